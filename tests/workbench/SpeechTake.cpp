/*
 * Builds a speech recording whose row boundaries are known. Each sentence is spoken by espeak-ng
 * into a temporary WAV file, read back, trimmed to its audible samples and checked for long inner
 * gaps. The clips are then joined with the pauses between them, noise is laid over the whole, and
 * the boundaries are measured on the finished samples. That order matters, because noise can shift
 * the first or last audible sample. A failing step puts its reason in *why and returns an empty
 * result.
 */
#include "workbench/SpeechTake.h"

#include <QDir>
#include <QProcess>

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <random>

namespace test {

namespace {

// Gives an empty result if the file cannot be opened, and sets *rate only when it can. Of several
// channels only the first is kept.
std::optional<std::vector<short>> ReadMono16(const QString& path, int* rate)
{
    // Zeroed because libsndfile wants the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    // libsndfile counts in frames of one sample per channel, so the buffer needs frames times
    // channels.
    std::vector<short> frames(std::size_t(info.frames) * std::size_t(info.channels));
    sf_readf_short(file, frames.data(), info.frames);
    sf_close(file);
    *rate = info.samplerate;
    if (info.channels == 1)
        return frames;
    // Samples are interleaved: in a stereo file, frame 3 of the first channel is at index 6.
    std::vector<short> mono(std::size_t(info.frames));
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = frames[i * std::size_t(info.channels)];
    return mono;
}

// The threshold itself counts as audible. The sample arrives as an int, so the absolute value of
// -32768 does not overflow.
bool Audible(int sample, int threshold) { return std::abs(sample) >= threshold; }

// The longest run of samples below the threshold between the first and the last audible one.
std::size_t LongestInnerQuiet(const std::vector<short>& clip, int threshold)
{
    std::size_t longest = 0, run = 0;
    // A run counts only once an audible sample closes it, so trailing quiet is ignored. With
    // threshold 5, the samples 9 1 1 9 1 give 2. Leading quiet would count, but the caller passes
    // clips that begin on an audible sample.
    for (short s : clip) {
        if (Audible(s, threshold)) {
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    return longest;
}

}  // namespace

// Order and number matter to the fixture's test, which expects 24 rows and 13 words in the fifth.
QStringList ScriptSentences()
{
    return {
        QStringLiteral("Welcome to the studio."),
        QStringLiteral("Please press the green button to start."),
        QStringLiteral("Your call is important to us."),
        QStringLiteral("Goodbye."),
        QStringLiteral("The next train to the city leaves from platform four in ten minutes."),
        QStringLiteral("Thank you for waiting."),
        QStringLiteral("Select a language."),
        QStringLiteral("All our agents are busy right now, please stay on the line."),
        QStringLiteral("Main menu."),
        QStringLiteral("Your balance is low."),
        QStringLiteral("To hear these options again, press nine."),
        QStringLiteral("The door is closing."),
        QStringLiteral("Mind the gap between the train and the platform edge."),
        QStringLiteral("Recording started."),
        QStringLiteral("Battery almost empty, connect the charger soon."),
        QStringLiteral("Turn left."),
        QStringLiteral("In two hundred metres, take the second exit at the roundabout."),
        QStringLiteral("You have arrived."),
        QStringLiteral("Please enter your pin followed by the hash key."),
        QStringLiteral("Access denied."),
        QStringLiteral("The museum closes in fifteen minutes, please make your way to the exit."),
        QStringLiteral("Lights on."),
        QStringLiteral("Your order has been shipped and will arrive tomorrow."),
        QStringLiteral("End of messages."),
    };
}

std::optional<SpeechTake> MakeSpeechTake(const QString& folder, const QString& fileName, const QStringList& sentences,
                                         const SpeechTakeOptions& options, QString* why)
{
    // Without pauses in the options, 2000 ms is used throughout. The list is therefore never
    // empty, which the minimum below and the cycling further down rely on.
    const std::vector<double> pauses = options.pausesMs.empty() ? std::vector<double>{2000} : options.pausesMs;
    const double shortestPause = *std::min_element(pauses.begin(), pauses.end());

    int rate = 0;
    std::vector<std::vector<short>> clips;
    for (int i = 0; i < sentences.size(); ++i) {
        const QString clipPath = QDir(folder).filePath(QStringLiteral("spoken-%1.wav").arg(i));
        QProcess espeak;
        // The arguments go as a list without a shell, so spaces and commas in a sentence need no
        // quoting.
        espeak.start(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"), QStringLiteral("165"),
                      QStringLiteral("-w"), clipPath, sentences[i]});
        // The wait also fails if the program could not be started or takes longer than 30 seconds;
        // only after it succeeds does the exit code mean anything.
        if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
            *why = QStringLiteral("espeak-ng failed on \"%1\"").arg(sentences[i]);
            return std::nullopt;
        }
        int clipRate = 0;
        auto clip = ReadMono16(clipPath, &clipRate);
        QFile::remove(clipPath);
        // The rate is 0 until the first clip has set it. Later clips must match it, since their
        // samples are joined without conversion.
        if (!clip || (rate && clipRate != rate)) {
            *why = QStringLiteral("cannot read the speech of \"%1\"").arg(sentences[i]);
            return std::nullopt;
        }
        rate = clipRate;
        // Trim to the audible part, so the placed clip starts and ends on speech.
        const auto first = std::find_if(clip->begin(), clip->end(), [&](short s) { return Audible(s, options.threshold); });
        const auto last = std::find_if(clip->rbegin(), clip->rend(), [&](short s) { return Audible(s, options.threshold); });
        if (first == clip->end()) {
            *why = QStringLiteral("no audible speech for \"%1\"").arg(sentences[i]);
            return std::nullopt;
        }
        // The base of a reverse iterator points one past its element, so the last audible sample
        // is included.
        std::vector<short> audible(first, last.base());
        // A gap this long inside a sentence could pass for a pause between rows. The limit is 200
        // ms below the shortest pause: with 2000 ms, a gap of 1800 ms is already refused.
        if (LongestInnerQuiet(audible, options.threshold) * 1000.0 / rate >= shortestPause - 200) {
            *why = QStringLiteral("\"%1\" has a long inner pause").arg(sentences[i]);
            return std::nullopt;
        }
        clips.push_back(std::move(audible));
    }

    const auto toFrames = [rate](double ms) { return std::size_t(ms * rate / 1000.0); };
    // Summed as int, so speech plus noise cannot overflow before it is clamped: 32767 + 40 is held
    // to 32767.
    std::vector<int> mix(toFrames(options.leadMs));
    std::vector<std::pair<std::size_t, std::size_t>> placed;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // The first clip follows the lead directly. With three pauses, the gap before the fifth
        // clip uses the first pause again.
        if (i > 0)
            mix.resize(mix.size() + toFrames(pauses[(i - 1) % pauses.size()]), 0);
        placed.emplace_back(mix.size(), mix.size() + clips[i].size());
        mix.insert(mix.end(), clips[i].begin(), clips[i].end());
    }
    mix.resize(mix.size() + toFrames(options.tailMs), 0);

    // The fixed seed repeats the same noise on every run with the same standard library.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> noise(-options.noiseAmplitude, options.noiseAmplitude);
    std::vector<short> samples(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        samples[i] = short(std::clamp(mix[i] + noise(random), -32768, 32767));

    SpeechTake take;
    take.path = QDir(folder).filePath(fileName);
    take.sampleRate = rate;
    take.lengthMs = samples.size() * 1000.0 / rate;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // The boundaries as the noise left them: the first and last audible sample of the clip's place.
        std::size_t a = placed[i].first, b = placed[i].second;
        // An edge sample of 589 can drop to 560 under the noise, so the edges move inwards. They
        // need not move outwards, because what lies beyond is noise alone, below the threshold.
        while (a < b && !Audible(samples[a], options.threshold))
            ++a;
        while (b > a && !Audible(samples[b - 1], options.threshold))
            --b;
        SpokenRow row;
        row.text = sentences[int(i)];
        // Punctuation stays with its word, so "Turn left." counts as 2.
        row.words = int(sentences[int(i)].split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        row.startMs = a * 1000.0 / rate;
        row.endMs = b * 1000.0 / rate;
        take.rows.push_back(row);
    }

    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(take.path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!out) {
        *why = QStringLiteral("cannot write %1").arg(take.path);
        return std::nullopt;
    }
    const bool written = sf_writef_short(out, samples.data(), sf_count_t(samples.size())) == sf_count_t(samples.size());
    // Closed before the result is looked at, so the file is released on failure too.
    sf_close(out);
    if (!written) {
        *why = QStringLiteral("cannot write %1").arg(take.path);
        return std::nullopt;
    }
    return take;
}

}  // namespace test
