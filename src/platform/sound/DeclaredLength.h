// What a sound file's header says about its length, read apart from the decoder: the decoder
// quietly shortens a WAV or AIFF to the bytes present, so only the header tells a take cut short
// from a whole one.
#pragma once

#include <array>
#include <cstdint>

namespace sound {

struct DeclaredLength {
    std::int64_t dataStart = -1;  // WAV/AIFF: where the sample data begins
    std::int64_t dataEnd = -1;    // WAV/AIFF: where the header says it ends (-1: not said); saturated
    std::int64_t frames = -1;     // the frame count the header gives (-1: none); saturated
    bool mp3FrameCount = false;   // an MP3 whose first frame (Xing, Info, VBRI) counts its frames
    // A header that puts its samples outside their own chunk: nothing can be read as sound.
    bool damaged = false;
    // A WAV or RF64 whose data size is 0 over sample data that goes on (a recorder that never
    // filled it in): the size field at sizeFieldAt, sizeFieldBytes long (4 in the data chunk, 8
    // in ds64), read as the bytes of wholeSize, takes the data to the end of the file.
    std::int64_t sizeFieldAt = -1;
    int sizeFieldBytes = 0;
    std::array<unsigned char, 8> wholeSize{};
};

// Reads the header of the open file fd (by pread, leaving its offset alone). A file of another
// kind, or a header that cannot be walked, gives the defaults.
DeclaredLength readDeclaredLength(int fd);

}  // namespace sound
