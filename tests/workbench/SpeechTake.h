// A realistic take for the end-to-end tests: script rows spoken by espeak-ng, laid end to end with
// pauses of different lengths between them and a little background noise throughout, written as
// one 16-bit mono WAV file, with the known start and end of each row's speech.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace test {

struct SpokenRow {
    QString text;
    int words = 0;
    double startMs = 0;  // first sample at or above the threshold
    double endMs = 0;    // just after the last sample at or above it
};

struct SpeechTake {
    QString path;
    int sampleRate = 0;
    double lengthMs = 0;
    std::vector<SpokenRow> rows;
};

struct SpeechTakeOptions {
    int threshold = 589;        // the sample threshold the boundaries are measured at (-35 dB)
    int noiseAmplitude = 40;    // peak of the uniform background noise, well below the threshold
    double leadMs = 400;        // noise before the first row
    double tailMs = 600;        // noise after the last row
    std::vector<double> pausesMs;  // between rows, cycled; each must exceed the minimum pause
};

// Twenty-four script sentences of 1 to 13 words.
QStringList ScriptSentences();

// Speaks every sentence and writes the take into folder under fileName. Empty (with a reason in
// *why) when espeak-ng fails or a sentence has an inner quiet stretch as long as the shortest pause.
std::optional<SpeechTake> MakeSpeechTake(const QString& folder, const QString& fileName, const QStringList& sentences,
                                         const SpeechTakeOptions& options, QString* why);

}  // namespace test
