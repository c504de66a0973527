// The batch window's settings rows 12 (silence frame), 13 (normalization frame) and 14 (output
// frame) of the Admin table: the values the window writes and the UPDATE statements that store
// them. Numeric boxes are stored as the leading number of their text, texts between apostrophes.
#pragma once

#include <QString>

namespace batch {

struct SilenceRow {  // row 12
    int silenceEnds = 0;  // chSilenceEnds, 0 or 1
    int cutEnd = 0;       // chCutEnd
    QString setSilenceStart;
    QString setSilenceEnd;
    QString silenceDb;
    QString cutEndLength;
    QString cutStartLength;
};

struct NormalizationRow {  // row 13
    int normalize = 0;
    QString normDb;
    int hissFilter = 0;
};

struct OutputRow {  // row 14
    int convert = 1;
    int format = 0;
    int frequency = 5;
    int rate = 2;
    int channel = 1;
    QString bitRate;
    QString codec;
    QString codecFormat;
};

QString Row12Statement(const SilenceRow& row);
QString Row13Statement(const NormalizationRow& row);
QString Row14Statement(const OutputRow& row);

}  // namespace batch
