// Batch runs for real: the window offscreen, its own sound editor, takes made by the test in a
// project folder, and the outputs read back with libsndfile.
#include "BatchWindowFixture.h"

#include "platform/sound/SoundEditor.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "support/AudioFixtures.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using fixtures::AudioBuilder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

// Runs the batch window end to end. A fixture writes takes with known levels and silences into a
// temporary project folder, opens the window on it, presses Process and pumps Qt events until the
// run is over. The tests then measure the outputs, compare the sources kept in Raw_Files byte for
// byte, and check captions, message boxes and the order of the sound editor's edits. A window must
// be open before its controls are set, and message answers are queued before the click that needs
// them.
constexpr int kRate = 44100;

// 5700 ms: 1000 ms of silence, 2000 ms at 8000, 200 ms of silence, 1000 ms at 4000, 1500 ms of
// silence. Every audible frame lies above the design threshold of 5 % (1638).
AudioBuilder LevelTake()
{
    // The audible part is 3200 ms including the inner gap, so expected lengths follow from the
    // ends alone: 1000 + 3200 + 1500 = 5700. The two levels differ so that a threshold or a gain
    // acting on only one of them would show.
    AudioBuilder b(kRate);
    b.silence(1000).level(2000, 8000).silence(200).level(1000, 4000).silence(1500);
    return b;
}

// What a mono 16-bit output tells about the steps: its length, its leading and trailing silence
// (below the design threshold) and its peak, in ms and 16-bit units.
struct Shape {
    std::int64_t frames = -1;
    double leadMs = 0;
    double trailMs = 0;
    double peak = 0;
};

// Scans the samples once for the largest magnitude and for the first and last frame at or above
// 1638. Lead is the index of the first such frame: index 44100 gives 1000 ms. Trail counts the
// frames after the last one, so sound that reaches the final frame gives 0. Samples are taken as
// frames, which holds for mono only.
Shape ShapeOf(const QString& path)
{
    Shape shape;
    const std::vector<double> samples = fixtures::readSamples(path);
    shape.frames = std::int64_t(samples.size());
    // With no audible frame both stay -1: trailMs then covers the whole file and leadMs becomes
    // slightly negative, about -0.02 ms.
    std::int64_t first = -1, last = -1;
    for (std::int64_t i = 0; i < shape.frames; ++i) {
        const double v = std::fabs(samples[std::size_t(i)]);
        shape.peak = std::max(shape.peak, v);
        if (v >= 1638) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    shape.leadMs = first * 1000.0 / kRate;
    shape.trailMs = (shape.frames - 1 - last) * 1000.0 / kRate;
    return shape;
}

// Spins the event loop until done() holds or timeoutMs passes; returns done().
bool EventLoopUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class BatchRunTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        // The folder must exist before a take is written into it. A fatal failure here in SetUp
        // keeps the test body from running.
        ProjectFolder = temp.filePath(QStringLiteral("project"));
        ASSERT_TRUE(QDir().mkpath(ProjectFolder));
    }

    QString project(const QString& name) const { return ProjectFolder + u'/' + name; }
    QString raw(const QString& name) const { return ProjectFolder + QStringLiteral("/Raw_Files/") + name; }
    // Hidden files are listed too, so a leftover temporary file cannot escape the exact
    // comparisons of folder contents.
    QStringList rawFiles() const { return QDir(ProjectFolder + QStringLiteral("/Raw_Files")).entryList(QDir::Files | QDir::Hidden); }
    QStringList projectFiles() const { return QDir(ProjectFolder).entryList(QDir::Files | QDir::Hidden); }

    // An assertion that fails here ends only this helper and marks the test as failed; the calling
    // test goes on to its next line.
    void writeTake(const QString& name, const AudioBuilder& take = LevelTake())
    {
        ASSERT_TRUE(take.write(project(name)));
    }

    // Opens the window on the project folder and records the edits its sound editor starts.
    frmBatchProcessor& openRun()
    {
        frmBatchProcessor& w = open();
        // The connection belongs to the editor as sender and ends with it. Edits are appended in
        // the order in which they start, which is what lets the tests check the sequence of steps.
        QObject::connect(w.EDTX, &sound::SoundEditor::SoundEditStarted, [this](int op) { edits.push_back(op); });
        return w;
    }

    // The output the exact comparisons need: 44.1 kHz, 16 bits, mono WAV.
    void plainOutput()
    {
        // Works on the window opened last, so openRun() has to come first. Equal source and output
        // rates avoid resampling, which keeps lengths and levels exact.
        window->opFrequency[4]->setChecked(true);
        window->opRate[1]->setChecked(true);
        window->opChannel[0]->setChecked(true);
    }

    // Presses Process and follows the run to its end (Process hidden), noting at the start of each
    // file's load the caption with the progress bar's value and the names in "Raw_Files" (the file
    // in work is there under its temporary name), and whether Close was enabled meanwhile.
    bool runToEnd(int timeoutMs = 60000)
    {
        frmBatchProcessor& w = *window;
        const auto note = QObject::connect(w.EDTX, &sound::SoundEditor::SoundLoadingStarted, [this, &w] {
            captions << QStringLiteral("%1 | %2").arg(w.lbConversion->text()).arg(w.pbConversion->value());
            closeEnabledDuringRun = closeEnabledDuringRun || w.cbClose->isEnabled();
            for (const QString& name : rawFiles())
                seenInRaw.insert(name);
        });
        w.cbProcess->click();
        const bool ended = EventLoopUntil([&] { return !w.cbProcess->isVisibleTo(&w); }, timeoutMs);
        QObject::disconnect(note);
        return ended;
    }

    std::vector<int> edits;
    QStringList captions;
    std::set<QString> seenInRaw;
    bool closeEnabledDuringRun = false;
};

TEST_F(BatchRunTest, ThreeFilesInTheDesignFormatWithProgressAndRawFiles)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        writeTake(name);
    const QByteArray original = fixtures::fileBytes(project("a.wav"));
    frmBatchProcessor& w = openRun();

    ASSERT_TRUE(runToEnd());
    EXPECT_THAT(captions, ElementsAre("Batch Processing Progress... | 0", "Batch Processing File 1 of 3 ... | 0",
                                      "Batch Processing File 2 of 3 ... | 1"));
    EXPECT_FALSE(closeEnabledDuringRun);

    EXPECT_EQ(w.lbConversion->text(), "3 Files Have Been Processed!");
    EXPECT_TRUE(w.lbConversion->font().bold());
    EXPECT_EQ(w.lbConversion->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_FALSE(w.pbConversion->isVisibleTo(&w));
    EXPECT_FALSE(w.cbProcess->isEnabled());
    EXPECT_TRUE(w.cbClose->isEnabled());
    EXPECT_EQ(w.cbClose->geometry().top(), ui::TwipsRect(10080, 8520, 2055, 495).top());
    EXPECT_TRUE(w.frOutputSpecs->isEnabled());
    EXPECT_TRUE(edits.empty());

    // Each file was in work under its temporary name; now every source is back under its own.
    EXPECT_TRUE(seenInRaw.count("ZZ_TEMP_a.wav") && seenInRaw.count("ZZ_TEMP_b.wav") && seenInRaw.count("ZZ_TEMP_c.wav"));
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("a.wav", "b.wav", "c.wav"));
    EXPECT_EQ(fixtures::fileBytes(raw("a.wav")), original);
    // The outputs alone in the project folder: 48 kHz, 24 bits, stereo.
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.wav", "b.wav", "c.wav"));
    const fixtures::FileFacts facts = fixtures::readFacts(project("b.wav"));
    EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(facts.sampleRate, 48000);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_NEAR(facts.frames, 5700 * 48, 1);
}

TEST_F(BatchRunTest, OneFileGoesStraightToTheEndCaptionAndCloseWaitsForTheRun)
{
    writeTake("only.wav");
    frmBatchProcessor& w = openRun();
    // Clicks directly instead of calling runToEnd(), because the held state has to be examined
    // before any event is processed. The run goes on only when the loop below pumps events.
    w.cbProcess->click();
    // During the run neither Close nor the title bar closes the window, and Browse is held too.
    EXPECT_FALSE(w.cbClose->isEnabled());
    EXPECT_FALSE(w.cbBrowse->isEnabled());
    EXPECT_FALSE(w.frSilenceFunction->isEnabled());
    // close() returns false when the window ignores the close event, and the main window must not
    // have been returned to either.
    EXPECT_FALSE(ui::OuterWindow(&w)->close());
    EXPECT_EQ(mainWindow.returns, 0);
    EXPECT_TRUE(EventLoopUntil([&] { return !w.cbProcess->isVisibleTo(&w); }));
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_TRUE(QFile::exists(project("only.wav")));

    // Browse after a run shows Process again, but a further run needs a new opening.
    const QString other = makeFolder("other", {"next.wav"});
    // The file choice is queued before Browse is called, so that the dialog has its answer when it
    // opens.
    boxes->answerOpenFile(other + "/next.wav");
    w.cbBrowse_Click();
    EXPECT_TRUE(w.cbProcess->isVisibleTo(&w));
    EXPECT_FALSE(w.cbProcess->isEnabled());
}

// One run per row over one take, with the output at the take's own format so that lengths,
// silences and levels can be read back exactly.
struct StepCase {
    // The defaults are filled into the boxes even where a step is not ticked, so the row without
    // steps also shows that unticked values have no effect. Rows use designated initialisers,
    // which must follow the order of declaration, so a new field has to be placed with care.
    const char* name;
    bool cut = false;
    const char* cutStart = "50";
    const char* cutEnd = "300";
    bool silences = false;
    const char* silenceStart = "500";
    const char* silenceEnd = "500";
    const char* silencePercent = nullptr;  // typed into the percent box; the design 5.0 otherwise
    bool normalize = false;
    const char* normPercent = "100.0";
    int ms = 0;
    double leadMs = 0;
    double trailMs = 0;
    double peak = 8000;
    // The operation numbers the editor must report, in order; an empty list means that no edit may
    // be started at all.
    std::vector<int> edits;
};

// googletest finds this by argument type and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class BatchStepsTest : public BatchRunTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BatchStepsTest, StepsGiveTheExpectedSound)
{
    const StepCase& c = GetParam();
    writeTake("take.wav");
    const QByteArray original = fixtures::fileBytes(project("take.wav"));
    frmBatchProcessor& w = openRun();
    plainOutput();
    w.chCutEnd->setChecked(c.cut);
    w.txbCutStart->setText(c.cutStart);
    w.txbCutEnd->setText(c.cutEnd);
    w.chSilenceEnds->setChecked(c.silences);
    w.txbSetSilenceStart->setText(c.silenceStart);
    w.txbSetSilenceEnd->setText(c.silenceEnd);
    if (c.silencePercent)
        type(w.txbSilencePerc, c.silencePercent);
    w.chNormalize->setChecked(c.normalize);
    w.txbNormPerc->setText(c.normPercent);

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_EQ(edits, c.edits);
    const Shape shape = ShapeOf(project("take.wav"));
    EXPECT_EQ(shape.frames, std::int64_t(c.ms) * kRate / 1000);
    EXPECT_NEAR(shape.leadMs, c.leadMs, 0.05);
    EXPECT_NEAR(shape.trailMs, c.trailMs, 0.05);
    EXPECT_NEAR(shape.peak, c.peak, 1);
    EXPECT_EQ(fixtures::fileBytes(raw("take.wav")), original);
}

// Expected values follow from the take. Cutting 50 and 300 ms gives 5700 - 350 = 5350, with ends
// of 950 and 1200. Silences of 500 each give 500 + 3200 + 500 = 4200, also after a cut, since they
// are set to a target. Ten percent is about 3277, below the level of 4000, so the result is the
// same as at five. Silences already at their targets start no edit, and 60 percent of 32767 is
// 19660.
const StepCase kStepCases[] = {
    {.name = "NoSteps", .ms = 5700, .leadMs = 1000, .trailMs = 1500, .edits = {}},
    {.name = "CutBothEnds", .cut = true, .ms = 5350, .leadMs = 950, .trailMs = 1200, .edits = {1, 1}},
    {.name = "CutStartZeroCutsOnlyTheEnd", .cut = true, .cutStart = "0", .ms = 5400, .leadMs = 1000, .trailMs = 1200,
     .edits = {1}},
    {.name = "CutEndZeroCutsOnlyTheStart", .cut = true, .cutEnd = "0", .ms = 5650, .leadMs = 950, .trailMs = 1500,
     .edits = {1}},
    {.name = "SilencesShortened", .silences = true, .ms = 4200, .leadMs = 500, .trailMs = 500, .edits = {14, 14}},
    {.name = "SilencesAtTenPercent", .silences = true, .silencePercent = "10", .ms = 4200, .leadMs = 500,
     .trailMs = 500, .edits = {14, 14}},
    {.name = "SilencesLengthened", .silences = true, .silenceStart = "1200", .silenceEnd = "2000", .ms = 6400,
     .leadMs = 1200, .trailMs = 2000, .edits = {2, 2}},
    {.name = "SilencesAlreadyAtTheirTargets", .silences = true, .silenceStart = "1000", .silenceEnd = "1500",
     .ms = 5700, .leadMs = 1000, .trailMs = 1500, .edits = {}},
    {.name = "NormalizeToFullScale", .normalize = true, .ms = 5700, .leadMs = 1000, .trailMs = 1500, .peak = 32767,
     .edits = {19}},
    {.name = "NormalizeToSixtyPercent", .normalize = true, .normPercent = "60", .ms = 5700, .leadMs = 1000,
     .trailMs = 1500, .peak = 19660, .edits = {19}},
    {.name = "CutThenSilencesThenNormalize", .cut = true, .silences = true, .normalize = true, .ms = 4200,
     .leadMs = 500, .trailMs = 500, .peak = 32767, .edits = {1, 1, 14, 14, 19}},
};

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Steps, BatchStepsTest, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRunTest, HissFilterRunsAfterTheSilencesAndBeforeNormalization)
{
    AudioBuilder take(kRate);
    // Two tones of equal level, one low and one high, stand side by side so that the filter's
    // effect on each can be measured apart.
    take.silence(1000).tone(1000, 500, 8000).tone(1000, 15000, 8000).silence(1000);
    writeTake("take.wav", take);
    frmBatchProcessor& w = openRun();
    plainOutput();
    // Only the stored settings tick the hiss filter.
    w.chHissFilter->setChecked(true);
    w.chSilenceEnds->setChecked(true);
    w.chNormalize->setChecked(true);

    ASSERT_TRUE(runToEnd());
    // The order matters for the level: the filter comes before normalization, so the gain is taken
    // from what is left after filtering.
    EXPECT_EQ(edits, (std::vector<int>{14, 14, 16, 19}));
    const std::vector<double> out = fixtures::readSamples(project("take.wav"));
    // Silences shortened to 500 ms leave 500 + 1000 + 1000 + 500 = 3000 ms. This has to be fatal
    // on failure, because the lambda below indexes the samples without a bounds check.
    ASSERT_EQ(out.size(), std::size_t(3000 * kRate / 1000));
    auto peak = [&](int fromMs, int toMs) {
        double p = 0;
        for (int i = fromMs * kRate / 1000; i < toMs * kRate / 1000; ++i)
            p = std::max(p, std::fabs(out[std::size_t(i)]));
        return p;
    };
    // The low tone now lies from 500 to 1500 ms and the high one from 1500 to 2500. Each window
    // starts 50 ms late to keep the transition out of the measurement.
    EXPECT_NEAR(peak(550, 1500), 32767, 400);   // the voice band, normalized
    EXPECT_LT(peak(1550, 2500), 32767 * 0.1);   // the hiss band, filtered away
}

struct FormatCase {
    const char* name;
    const char* source;
    int format;     // opFormat
    int frequency;  // opFrequency
    int rate;       // opRate
    int channel;    // opChannel
    // Null for the rows whose format needs no further choice; the test reads it only for formats 1
    // and 2.
    const char* choice;  // the bit-rate entry or the codec and its format
    const char* output;
    int sfFormat;
    int sampleRate;
    int channels;
};

void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class BatchFormatsTest : public BatchRunTest, public ::testing::WithParamInterface<FormatCase> {};

// Sets the four groups of radio buttons first and the lists last, as the entry is looked up in
// what the list holds at that moment.
TEST_P(BatchFormatsTest, TheOutputIsWrittenInTheChosenFormat)
{
    const FormatCase& c = GetParam();
    writeTake(c.source);
    frmBatchProcessor& w = openRun();
    w.opFormat[c.format]->setChecked(true);
    w.opFrequency[c.frequency]->setChecked(true);
    w.opRate[c.rate]->setChecked(true);
    w.opChannel[c.channel]->setChecked(true);
    // findText() gives -1 for an entry that is not there, which would clear the selection, so the
    // texts in the rows must match the list exactly.
    if (c.format == 1)
        w.cbxOutputCBR->setCurrentIndex(w.cbxOutputCBR->findText(c.choice));
    if (c.format == 2) {
        // The part before the bar names the codec and the part after it the format. The codec is
        // selected first because the format is then searched in that codec's list.
        const QStringList parts = QString(c.choice).split('|');
        w.cbxCodecs->setCurrentIndex(w.cbxCodecs->findText(parts[0]));
        w.cbxCodecFormats->setCurrentIndex(w.cbxCodecFormats->findText(parts[1]));
    }

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    // Exactly one file may be left in the project folder: the source has moved to Raw_Files even
    // when the output has a different extension.
    EXPECT_THAT(projectFiles(), ElementsAre(c.output));
    const fixtures::FileFacts facts = fixtures::readFacts(project(c.output));
    EXPECT_EQ(facts.format, c.sfFormat);
    EXPECT_EQ(facts.sampleRate, c.sampleRate);
    EXPECT_EQ(facts.channels, c.channels);
    const double seconds = double(facts.frames) / facts.sampleRate;
    EXPECT_NEAR(seconds, 5.7, 0.06);  // a block codec fills its last block
    // 16000 bytes per second over 5.7 s are 91200 bytes; the tolerance of 1600 is a tenth of a
    // second for headers and padding.
    if (c.format == 1) {
        // A constant 128 kbit/s.
        EXPECT_NEAR(double(QFileInfo(project(c.output)).size()), 128000 / 8 * 5.7, 128000 / 8 * 0.1);
    }
}

// The codec row picks the same frequency and channel buttons as the delivered settings, yet
// expects 22050 Hz mono, because the codec's own format decides. The MP3 row keeps the capitals of
// the base name and gets a lower-case extension.
const FormatCase kFormatCases[] = {
    {"Mp3At44kMono128", "TAKE.WAV", 1, 4, 2, 0, "128 kbps", "TAKE.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1},
    {"Aiff16BitAt22kStereo", "take.wav", 3, 2, 1, 1, nullptr, "take.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 2},
    {"ImaAdpcmCodec", "take.wav", 2, 5, 2, 1, "IMA ADPCM|22050 Hz, 4 bit, Mono", "take.wav",
     SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1},
    {"FloatWavAt96k", "take.wav", 0, 6, 4, 1, nullptr, "take.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 2},
};

INSTANTIATE_TEST_SUITE_P(Formats, BatchFormatsTest, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchRunTest, AnUnreadableFileIsReportedAndNothingIsLost)
{
    writeTake("a.wav");
    {
        QFile broken(project("b.wav"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("RIFF this is no sound at all");
    }
    writeTake("c.wav");
    const QByteArray brokenBytes = fixtures::fileBytes(project("b.wav"));
    frmBatchProcessor& w = openRun();
    boxes->answerMessage(ui::Answer::Ok);

    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const auto& box = boxes->boxes()[0];
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_THAT(box.text.toStdString(),
                HasSubstr(QString("Cannot load file %1 with error 7 (not a readable audio file)").arg(raw("b.wav")).toStdString()));
    EXPECT_THAT(box.text.toStdString(), HasSubstr(("The source files are in " + ProjectFolder + "/Raw_Files.").toStdString()));
    EXPECT_EQ(w.lbConversion->text(), "2 Files Have Been Processed!");
    EXPECT_EQ(w.lbConversion->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.wav", "c.wav"));
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("a.wav", "b.wav", "c.wav"));
    EXPECT_EQ(fixtures::fileBytes(raw("b.wav")), brokenBytes);
}

// Takes that leave nothing to write go through the same run as a normal one: only the normal one
// is written and counted; the others keep their own names in "Raw_Files", byte for byte, and the
// end report names each with its reason.
TEST_F(BatchRunTest, TakesThatLeaveNoSoundAreNotWrittenAndTheReportSaysWhy)
{
    struct Take {
        const char* name;
        AudioBuilder sound;
        const char* reason;  // nullptr: written
    };
    // The cut takes 5000 ms off the start and 300 ms off the end; the threshold is the design 5 %
    // (-26 dB, 1638); a peak of 1036 is -30 dBFS.
    std::vector<Take> takes;
    takes.push_back({"normal.wav", AudioBuilder(kRate).silence(5500).level(2000, 8000).silence(1500), nullptr});
    takes.push_back({"quiet.wav", AudioBuilder(kRate).tone(9000, 300, 1036), "no sound above the threshold"});
    takes.push_back({"short.wav", AudioBuilder(kRate).level(2000, 8000), "the cut is longer than the sound"});
    takes.push_back({"silent.wav", AudioBuilder(kRate).silence(9000), "no sound above the threshold"});
    std::map<QString, QByteArray> originals;
    for (const Take& take : takes) {
        writeTake(take.name, take.sound);
        originals[take.name] = fixtures::fileBytes(project(take.name));
    }
    frmBatchProcessor& w = openRun();
    plainOutput();
    w.chCutEnd->setChecked(true);
    w.txbCutStart->setText("5000");
    w.txbCutEnd->setText("300");
    w.chSilenceEnds->setChecked(true);
    w.chNormalize->setChecked(true);
    boxes->answerMessage(ui::Answer::Ok);

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_EQ(w.lbConversion->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_THAT(projectFiles(), ElementsAre("normal.wav"));
    const Shape shape = ShapeOf(project("normal.wav"));
    EXPECT_EQ(shape.frames, std::int64_t(3000) * kRate / 1000);
    EXPECT_NEAR(shape.peak, 32767, 1);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const std::string report = boxes->boxes()[0].text.toStdString();
    for (const Take& take : takes) {
        SCOPED_TRACE(take.name);
        EXPECT_EQ(fixtures::fileBytes(raw(take.name)), originals[take.name]);
        if (take.reason)
            EXPECT_THAT(report, HasSubstr((raw(take.name) + " was not processed: " + take.reason + ".").toStdString()));
        else
            EXPECT_THAT(report, Not(HasSubstr(raw(take.name).toStdString())));
    }
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("normal.wav", "quiet.wav", "short.wav", "silent.wav"));
}

// A take cut short is processed as far as it goes, and the end of the run says so.
TEST_F(BatchRunTest, ATakeCutShortIsProcessedAndReported)
{
    writeTake("a.wav");
    writeTake("b.wav");
    {
        QFile cut(project("b.wav"));
        ASSERT_TRUE(cut.resize(44 + 2 * 132300));  // the header and 3 s of the 5.7
    }
    openRun();
    plainOutput();
    boxes->answerMessage(ui::Answer::Ok);

    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_THAT(boxes->boxes()[0].text.toStdString(),
                HasSubstr((raw("b.wav") + " ends early: 3.0 s of 5.7 s could be read. Only that part was processed.")
                              .toStdString()));
    EXPECT_EQ(window->lbConversion->text(), "2 Files Have Been Processed!");
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.wav", "b.wav"));
    EXPECT_LT(fixtures::readFacts(project("b.wav")).frames, fixtures::readFacts(project("a.wav")).frames);
}

TEST_F(BatchRunTest, AnOutputNameTakenByAnotherFileIsNotReplaced)
{
    writeTake("a.wav");
    writeTake("b.wav");
    {
        QFile other(project("a.mp3"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's file");
    }
    frmBatchProcessor& w = openRun();
    w.opFrequency[4]->setChecked(true);
    w.opFormat[1]->setChecked(true);
    boxes->answerMessage(ui::Answer::Ok);

    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_THAT(boxes->boxes()[0].text.toStdString(),
                HasSubstr((project("a.mp3") + " already exists and was left as it is; " + raw("a.wav")
                           + " was not processed.").toStdString()));
    EXPECT_EQ(fixtures::fileBytes(project("a.mp3")), "someone else's file");
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.mp3", "b.mp3"));
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("a.wav", "b.wav"));
}

TEST_F(BatchRunTest, ANameTakenInRawFilesKeepsTheFileUnderItsOwnName)
{
    // Moving a.wav to its temporary name would meet the listed ZZ_TEMP_a.wav.
    writeTake("a.wav");
    writeTake("ZZ_TEMP_a.wav");
    const QByteArray original = fixtures::fileBytes(project("a.wav"));
    frmBatchProcessor& w = openRun();
    boxes->answerMessage(ui::Answer::Ok);

    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_THAT(boxes->boxes()[0].text.toStdString(), HasSubstr("File already exists. The file was not processed."));
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("a.wav", "ZZ_TEMP_a.wav"));
    EXPECT_EQ(fixtures::fileBytes(raw("a.wav")), original);
    EXPECT_THAT(projectFiles(), ElementsAre("ZZ_TEMP_a.wav"));
}

TEST_F(BatchRunTest, AFileThatCannotBeMovedStopsTheRunBeforeItStarts)
{
    writeTake("a.wav");
    writeTake("b.wav");
    writeTake("c.wav");
    frmBatchProcessor& w = openRun();
    // The file is removed after the window has listed it, so its move to Raw_Files fails for lack
    // of a source.
    ASSERT_TRUE(QFile::remove(project("c.wav")));
    boxes->answerMessage(ui::Answer::Ok);

    // No events are pumped here: the failure is reported within the click itself, before any file
    // is processed.
    w.cbProcess->click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text,
              QString("Cannot move %1 to %2: File not found.\n\nNo file was processed. The files are in the Project "
                      "folder as before.")
                  .arg(project("c.wav"), raw("c.wav")));
    // Raw_Files is empty and the two remaining takes are in the project folder, so a partial move
    // may not be left behind.
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.wav", "b.wav"));
    EXPECT_TRUE(rawFiles().isEmpty());
    EXPECT_TRUE(w.cbClose->isEnabled());
    EXPECT_TRUE(w.cbProcess->isEnabled());
    EXPECT_TRUE(w.frOutputSpecs->isEnabled());
}

TEST_F(BatchRunTest, ProcessRefusesChoicesTheRunCannotUse)
{
    struct Case {
        const char* name;
        std::function<void(frmBatchProcessor&)> choose;
        QString title;
        QString text;
        bool stored;  // the choices were stored before the refusal
    };
    // The percentages lie just outside the limits: 10.1 and 59.9 are refused, while 10 and 60 pass
    // in the step cases. The text 1e999 is too large for a double. MP3 choices and lengths are
    // refused before anything is stored, the three percentage cases after it.
    const std::vector<Case> cases{
        {"MP3 at 96 kHz",
         [](frmBatchProcessor& w) {
             w.opFrequency[6]->setChecked(true);
             w.opFormat[1]->setChecked(true);
         },
         "MP3 Output Not Possible!", "MP3 files cannot be written at 96000 Hz. Choose a sample rate of 48 kHz or below.",
         false},
        {"a bit rate typed into the list",
         [](frmBatchProcessor& w) {
             w.opFormat[1]->setChecked(true);
             w.cbxOutputCBR->setEditText("129 kbps");
         },
         "MP3 Output Not Possible!",
         "The bit rate \"129 kbps\" cannot be written in an MP3 file at 48000 Hz. Choose a bit rate from the list.",
         false},
        {"a length no setting can hold", [](frmBatchProcessor& w) { w.txbCutEnd->setText("1e999"); }, "Cadenzo",
         "\"1e999\" cannot be used as a length. Enter a number of milliseconds from 0 to 2147483647.", false},
        {"a negative silence of a ticked step",
         [](frmBatchProcessor& w) {
             w.chSilenceEnds->setChecked(true);
             w.txbSetSilenceEnd->setText("-200");
         },
         "Cadenzo", "\"-200\" cannot be used as a length. Enter a number of milliseconds from 0 to 2147483647.", false},
        {"a silence threshold of 10.1 %", [](frmBatchProcessor& w) { type(w.txbSilencePerc, "10.1"); }, "Cadenzo",
         "Silence Threshold is too high. Typical values are -26 dB to -40 dB.", true},
        {"a normalization maximum of 59.9 %", [](frmBatchProcessor& w) { type(w.txbNormPerc, "59.9"); }, "Cadenzo",
         "Normalization Maximum is too low. Typical values are -1.4 dB to -0.3 dB.", true},
        {"a silence threshold that is no number", [](frmBatchProcessor& w) { w.txbSilencePerc->setText("5abc"); },
         "Cadenzo", "The Silence Threshold \"5abc\" % is not a number from 0 to 10.", true},
    };
    writeTake("a.wav");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the delivered settings.
        AdminConnection().Open(ConnectionText, "", "", -1);
        AdminConnection().Execute("UPDATE Admin SET  F3 = 0, F4 = 0, F5 = 500, F6 = 500, F7 = '-26', F8 = 300, "
                                  "F9 = 50  WHERE F1 = 12", -1);
        AdminConnection().Execute("UPDATE Admin SET  F3 = 0, F4 = '0.0', F5 = 0  WHERE F1 = 13", -1);
        AdminConnection().Close();
        ReleaseAdminObjects();
        frmBatchProcessor& w = openRun();
        // Ticking normalization serves as a marker: the row was reset with F3 = 0, so a 1 read
        // back at the end proves that the choices were stored.
        w.chNormalize->setChecked(true);
        c.choose(w);
        // Boxes are cleared for each case, since the recorder is shared by the loop and exactly
        // one box is expected per click.
        boxes->clear();
        boxes->answerMessage(ui::Answer::Ok);
        w.cbProcess->click();
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->boxes()[0].title, c.title);
        EXPECT_EQ(boxes->boxes()[0].text, c.text);
        EXPECT_EQ(boxes->boxes()[0].icon, c.title == "Cadenzo" ? ui::Icon::None : ui::Icon::Critical);
        // Nothing moved, the window as before the click.
        EXPECT_THAT(projectFiles(), ElementsAre("a.wav"));
        EXPECT_TRUE(rawFiles().isEmpty());
        EXPECT_TRUE(w.cbProcess->isEnabled());
        EXPECT_TRUE(w.cbClose->isEnabled());

        AdminConnection().Open(ConnectionText, "", "", -1);
        AdminRecordset().Open("SELECT * FROM Admin WHERE F1 = 13", AdminConnection(), 2, -1, -1);
        EXPECT_EQ(AdminRecordset().Fields("F3").toInt(), c.stored ? 1 : 0);
        AdminRecordset().Close();
        AdminConnection().Close();
        ReleaseAdminObjects();
        w.cbClose_Click();
        // A deferred delete is otherwise carried out only by a running event loop; sending it here
        // removes the old window before the next case opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A take that sounds from its first frame to its last, 28358 frames (643.04 ms, a length of 643 ms in
// whole ms): the silences added go before its first frame and after its last.
TEST_F(BatchRunTest, SilencesGoAtTheTakesTrueStartAndEnd)
{
    constexpr int kFrames = 28358;
    {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(QFile::encodeName(project("take.wav")).constData(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(kFrames);
        for (int i = 0; i < kFrames; ++i)
            samples[std::size_t(i)] = i % 2 ? -8000 : 8000;
        ASSERT_EQ(sf_write_short(file, samples.data(), kFrames), kFrames);
        sf_close(file);
    }
    frmBatchProcessor& w = openRun();
    plainOutput();
    w.chSilenceEnds->setChecked(true);
    w.txbSetSilenceStart->setText("500");
    w.txbSetSilenceEnd->setText("500");

    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(w.lbConversion->text(), "1 Files Have Been Processed!");
    EXPECT_EQ(edits, (std::vector<int>{2, 2}));
    const std::vector<double> out = fixtures::readSamples(project("take.wav"));
    constexpr std::size_t kHalfSecond = kRate / 2;
    ASSERT_EQ(out.size(), kFrames + 2 * kHalfSecond);
    const auto silent = [&](std::size_t from, std::size_t to) {
        return std::all_of(out.begin() + std::ptrdiff_t(from), out.begin() + std::ptrdiff_t(to),
                           [](double v) { return v == 0; });
    };
    EXPECT_TRUE(silent(0, kHalfSecond));
    EXPECT_TRUE(silent(kHalfSecond + kFrames, out.size()));
    EXPECT_EQ(std::fabs(out[kHalfSecond]), 8000);
    EXPECT_EQ(std::fabs(out[kHalfSecond + kFrames - 1]), 8000);
}

// A run that reached its end takes its mark away: the next opening refuses the folder as before,
// with no word of an interrupted run.
TEST_F(BatchRunTest, AFinishedRunLeavesTheFolderToTheRawFilesRefusal)
{
    writeTake("a.wav");
    openRun();
    plainOutput();
    ASSERT_TRUE(runToEnd());
    EXPECT_THAT(rawFiles(), ElementsAre("a.wav"));
    boxes->answerMessage(ui::Answer::Ok);

    open();

    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text,
              "The Project folder cannot contain a 'Raw_Files' folder at the beginning of the Batch Processing. Close "
              "the Batch Processing window, rename the 'Raw_Files' folder or move it outside of the Project folder "
              "before proceeding.");
}

}  // namespace
