// Settings rows 17, 18 and 19 of table Admin, which keep the main window's preferences: the
// values the save writes and the UPDATE statements that write them, in the exact forms the
// settings store takes (numbers with a period, yes/no as True/False, texts quoted).
#pragma once

#include <QString>

#include <optional>

namespace workbench {

// Row 17: detection and timing values, the audio format of the exports.
struct DetectionRow {
    double silence = 0;    // minimum pause, ms
    double threshold = 0;  // dB
    double speed = 0;      // words per minute
    double variance = 0;   // percent
    double frequency = 0;  // Hz
    double bits = 0;
    double channels = 0;
    double bitRate = 0;    // kbit/s
};

// Row 18: import options, backup, play mode, process timer, script format, scale.
struct OptionsRow {
    int importSpecifiedRows = 0; // check states: 0, 1 (or 2, greyed)
    double importStartRow = 0;
    double importEndRow = 0;
    int backupSource = 0;
    bool playContinuously = false;
    int promptSheet = 0;
    int ignoreFirstRow = 0;
    int recalcTimer = 0;
    double recalcTimerLength = 0; // ms
    bool scriptInWord = false;
    bool onePromptPerRow = false;
    int scalePercent = 100;
};

// Row 19: file naming and source format.
struct NamingRow {
    bool namesFromScript = false;
    QString prefix;
    double start = 0;
    double increment = 0;
    QString suffix;
    int sourceFormat = 0; // 0 .wav, 1 .mp3, 2 .aiff, 3 any
};

QString DetectionRowStatement(const DetectionRow& row);
QString OptionsRowStatement(const OptionsRow& row);
QString NamingRowStatement(const NamingRow& row);

// The leading number of a box's text for saving: empty when the text does not start with a
// number (blanks, an optional sign, then a digit or a period and a digit) or when the number is
// too large to be a double, so that the save can refuse it instead of storing 0.
std::optional<double> SavableNumber(const QString& text);

// The scale percent the window uses for a stored value: the value itself within the slider's
// range of 100 to 200, otherwise 100, so that a bad row cannot make the window unusable.
double UsableScalePercent(double stored);

} // namespace workbench
