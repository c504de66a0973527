// The length of silence that Insert Silence asks for, read from the text of its box: the text's
// leading number rounded to the nearest millisecond (a half to the even neighbour). A length the
// recording cannot take is refused with the message to show, and nothing is inserted.
#pragma once

#include <QString>
#include <QtGlobal>

namespace workbench {

struct InsertLength {
    qint32 length = 0;   // valid when refusal is empty
    QString refusal;     // the message to show instead of inserting
};

// soundDurationMs is the recording's present length: the silence must leave its length within
// 32-bit milliseconds.
InsertLength ReadInsertLength(const QString& text, qint32 soundDurationMs);

} // namespace workbench
