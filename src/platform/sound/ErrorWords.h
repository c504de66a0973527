// What each failure code of the sound-editor component means, in the words a message shows after
// the code: "Cannot load file x.wav with error 7 (not a readable audio file)".
#pragma once

#include <QString>

namespace sound {

// The meaning of an err:: code; empty for a code the component does not give.
QString ErrorWords(int code);

// The code followed by its meaning in brackets: "7 (not a readable audio file)".
QString ErrorWithWords(int code);

}  // namespace sound
