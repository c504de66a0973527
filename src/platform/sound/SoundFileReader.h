// Reads a sound file (WAV, AIFF/AIFC, MP3 and whatever else libsndfile decodes) into a sequence of
// sample blocks at the source's own integer width (int16 for 16 bits or less, packed 24-bit,
// int32), float for float sources; more than two channels are mixed down to stereo. Large
// uncompressed files are read on several threads.
#pragma once

#include "platform/sound/Sequence.h"

#include <QString>

#include <functional>

namespace sound {

struct ReadResult {
    Sequence sequence;
    int error = 0;          // err:: code; 0 on success
    bool cancelled = false;
};

// progress(percent) is called as reading advances; returning false cancels the read.
ReadResult readSoundFile(const QString& absolutePath, const std::function<bool(int)>& progress = {});

}  // namespace sound
