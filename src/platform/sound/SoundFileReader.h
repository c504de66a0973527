// Reads a sound file (WAV, AIFF/AIFC and whatever else libsndfile decodes; MPEG audio through
// libmpg123) into a sequence of sample blocks at the source's own integer width (int16 for 16 bits
// or less, packed 24-bit, int32), float for float sources; more than two channels are mixed down
// to stereo. Large uncompressed files are read on several threads.
#pragma once

#include "platform/sound/Sequence.h"

#include <QString>

#include <functional>

namespace sound {

struct ReadResult {
    Sequence sequence;
    int error = 0;          // err:: code; 0 on success
    bool cancelled = false;
    // A file whose data ends before its header says: the frames the header promises (more than
    // the sequence holds); 0 for a whole file.
    std::int64_t declaredFrames = 0;
};

// Reads a regular file only (anything else fails with err::CannotOpenFile at once); a rate outside
// 1000 to 768000 Hz, no channels, or a header that places the samples outside their chunk is
// err::UnsupportedFile. progress(percent) is called after every block read, with the same percent
// again while it stands still; returning false cancels the read.
ReadResult readSoundFile(const QString& absolutePath, const std::function<bool(int)>& progress = {});

}  // namespace sound
