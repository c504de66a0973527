// Failure codes, edit-operation numbers and the display-settings record of the sound-editor component.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sound {

// Codes reported by SoundEditor::GetLastError (and returned by calls refused at once).
namespace err {
inline constexpr int None = 0;
inline constexpr int OutOfMemory = -2;           // the take does not fit in memory
inline constexpr int NoSound = 1;                // the call needs a loaded sound
inline constexpr int InvalidRange = 2;           // a range whose end lies before its begin
inline constexpr int InvalidArgument = 3;        // a length, level, threshold or option out of range
inline constexpr int NothingToUndo = 4;
inline constexpr int FileNotFound = 5;
inline constexpr int CannotOpenFile = 6;         // a folder, or a file that cannot be opened for reading
inline constexpr int UnsupportedFile = 7;        // not a sound file that can be read, or a damaged header
inline constexpr int ReadFailed = 8;             // the file broke off or could not be decoded while reading
inline constexpr int WriteFailed = 9;            // the export target could not be written
inline constexpr int UnsupportedExportFormat = 10;  // an output format, sample format, bit rate or codec that cannot be written
inline constexpr int Internal = 11;              // an unexpected failure inside the component
inline constexpr int NotPlaying = 12;            // pause without a playback, resume without a pause
}  // namespace err

// Operation numbers carried by SoundEditStarted, SoundEditProgress and SoundEditDone.
namespace op {
inline constexpr int DeleteRange = 1;
inline constexpr int InsertSilence = 2;
inline constexpr int ChangeLevel = 3;
inline constexpr int Undo = 4;
inline constexpr int RemoveSilence = 14;
inline constexpr int HissFilter = 16;
inline constexpr int Normalize = 19;
}  // namespace op

// Result values of the done events.
inline constexpr int kResultFailed = 0;
inline constexpr int kResultSucceeded = 1;

// The waveform view's settings record, exchanged whole by GetSettings/SetSettings. Only the
// vertical scale (a 32-bit float, 1.0 = 100 %) has a meaning here; every other byte is kept as
// the host hands it over.
using DisplaySettings = std::array<std::uint8_t, 100>;
inline constexpr std::size_t kVerticalScaleOffset = 76;

}  // namespace sound
