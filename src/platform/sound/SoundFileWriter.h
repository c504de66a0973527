// Writes a range of a sequence to a file: channel conversion (mono by averaging, stereo by
// duplicating), resampling through soxr, WAV/AIFF and the WAV codecs through libsndfile, MP3 at a
// constant bit rate through LAME; always through an atomic write (files::WriteAtomically).
#pragma once

#include "platform/sound/Sequence.h"

#include <QString>

#include <functional>
#include <mutex>

namespace sound {

// What the host asked for, as ExportSettings and the ExportSound arguments hold it.
struct ExportRequest {
    int outputFormat = 1;
    int wavSampleFormat = 1;
    int aiffSampleFormat = 2;
    int mp3EncodeMode = 1;
    double mp3Bitrate = 128000.0;
    int codecIndex = 0;
    int codecFormatIndex = 0;
    int sampleRate = 0;  // 0: the sound's own rate (for a codec: its format's)
    int channels = 0;    // 0: the sound's own channels (for a codec: its format's)
};

// Checks the codes that do not depend on the sound; returns an err:: code or 0.
int checkExportRequest(const ExportRequest& request);

// Writes frames [begin, end) of seq to path; returns an err:: code or 0. An existing file at
// path is replaced only when the new one is complete and reads back with every frame written.
// A WAV past 4 GiB - 1 bytes is RF64, a smaller one plain WAV; an AIFF or a WAV codec that large is
// err::UnsupportedExportFormat. cancelled is asked between pieces of work (a few hundred
// kilobytes, or a window of disk writes); once it says true the write ends, removes its temporary
// file and leaves the target as it was. placing, when given, is held from the last ask until the
// file is renamed into place: whoever sets cancelled while holding it knows that the target is
// either replaced already or will never be.
int writeSoundFile(const Sequence& seq, std::int64_t begin, std::int64_t end, const ExportRequest& request,
                   const QString& path, const std::function<bool()>& cancelled = {}, std::mutex* placing = nullptr);

// Whether the file at path, opened as any reader opens it, holds exactly frames at that rate and
// channel count (a block codec may end in up to one block more). Every export checks its file so
// before it is renamed into place: a size field that wrapped or a short write never passes.
bool readsBackWhole(const QString& path, int sampleRate, int channels, std::int64_t frames);

// Lowers the file size above which a WAV is written as RF64 (and an AIFF is refused), so that tests
// can show the switch on a small file; 0 restores 4 GiB - 1.
void setPlainFileLimit(std::int64_t bytes);

}  // namespace sound
