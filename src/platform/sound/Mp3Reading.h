// Reads an MPEG audio file (layers I to III) through libmpg123, to the real end of its frames: the
// stream is scanned whole before it is decoded, so neither a missing frame count (a variable bit
// rate file without an Xing frame) nor a wrong one shortens or lengthens it. Decodes to 16 bits.
#pragma once

#include "platform/sound/SoundFileReader.h"

namespace sound {

// Reads the open file fd (by pread, leaving its offset alone). headerCountsFrames: the file's first
// frame counts its frames (Xing, Info, VBRI), so the length it promises is told when the stream
// ends before it. progress(percent) is asked after every block and every megabyte scanned;
// returning false cancels the read.
ReadResult readMp3(int fd, bool headerCountsFrames, const std::function<bool(int)>& progress);

}  // namespace sound
