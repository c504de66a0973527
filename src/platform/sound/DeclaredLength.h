// What a sound file's header says about its length, read apart from the decoder: the decoder
// quietly shortens a WAV or AIFF to the bytes present, so only the header tells a take cut short
// from a whole one.
#pragma once

#include <cstdint>

namespace sound {

struct DeclaredLength {
    std::int64_t dataStart = -1;  // WAV/AIFF: where the sample data begins
    std::int64_t dataEnd = -1;    // WAV/AIFF: where the header says it ends (-1: not said)
    std::int64_t frames = -1;     // the frame count the header gives (-1: none)
    bool mp3FrameCount = false;   // an MP3 whose first frame (Xing, Info, VBRI) counts its frames
};

// Reads the header of the open file fd (by pread, leaving its offset alone). A file of another
// kind, or a header that cannot be walked, gives the defaults.
DeclaredLength readDeclaredLength(int fd);

}  // namespace sound
