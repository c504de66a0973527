// A process killed in the middle of a write (SIGKILL, so nothing of it runs any more) leaves every
// file under its final name whole: the rows written before, the recording in place and unchanged,
// or the recording's old or new content after a backup's save.
#include "ExportFixture.h"

#include "support/HeldWrite.h"

#include <QProcess>

namespace {

constexpr int kRows = 6;
constexpr int kLongRowMs = 20000;
constexpr int kLongGapMs = 500;
constexpr int kLongLeadMs = 500;

class KilledExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        fixtures::AudioBuilder audio(44100, 2);
        audio.silence(kLongLeadMs);
        for (int row = 1; row <= kRows; ++row)
            audio.level(kLongRowMs, rowLevel(row)).silence(kLongGapMs);
        ASSERT_TRUE(audio.write(inProject("take1.wav")));
        original = fixtures::fileBytes(inProject("take1.wav"));
        recordingFrames = audio.frames();
    }

    // Runs the export program with the write whose temporary file's name starts with the prefix
    // held once its file is filled, and kills it there. False when the program ended first.
    bool killWhileWriting(const QString& mode, const QString& temporaryPrefix)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(EXPORT_CHILD),
                    {folder.path(), project, QStringLiteral("take1.wav"), QString::number(kRows),
                     QString::number(kLongRowMs), QString::number(kLongGapMs), QString::number(kLongLeadMs), mode,
                     project + QLatin1Char('/') + temporaryPrefix});
        if (!child.waitForStarted(60000))
            return false;
        QByteArray out;
        const bool caught = test::WaitUntilHolding(child, out);
        if (caught)
            child.kill();
        child.waitForFinished(60000);
        out += child.readAllStandardOutput();
        output = QString::fromLocal8Bit(out);
        return caught;
    }

    // The visible files of the project folder.
    QStringList visibleFiles() const { return QDir(project).entryList(QDir::Files, QDir::Name); }

    QByteArray original;
    std::int64_t recordingFrames = 0;
    QString output;
};

TEST_F(KilledExportTest, AnExportKilledInTheMiddleLeavesNoHalfFileAndTheRecordingInPlace)
{
    ASSERT_TRUE(killWhileWriting(QStringLiteral("export"), QStringLiteral(".Intro_03.wav.")))
        << "the export ended before its third file was caught being written:\n" << output.toStdString();

    EXPECT_EQ(fixtures::fileBytes(inProject("take1.wav")), original);
    EXPECT_FALSE(QFile::exists(inBackup("take1.wav")));
    int rowFiles = 0;
    for (const QString& name : visibleFiles()) {
        if (name == QStringLiteral("take1.wav"))
            continue;
        ++rowFiles;
        const int row = name.mid(6, 2).toInt();
        ASSERT_TRUE(name == rowName(row) + QStringLiteral(".wav")) << name.toStdString();
        const fixtures::FileFacts facts = fixtures::readFacts(inProject(name));
        EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24) << name.toStdString();
        EXPECT_EQ(facts.frames, std::int64_t(kLongRowMs) * 441 / 10) << name.toStdString() << " is not whole";
    }
    EXPECT_EQ(rowFiles, 2) << "rows 1 and 2 were written before row 3 began";
    // What the killed write left is a hidden temporary file, never a file under a final name.
    int leftovers = 0;
    for (const QString& name : QDir(project).entryList(QDir::Files | QDir::Hidden)) {
        if (!visibleFiles().contains(name)) {
            ++leftovers;
            EXPECT_TRUE(name.startsWith(QStringLiteral(".Intro_03.wav."))) << name.toStdString();
        }
    }
    EXPECT_EQ(leftovers, 1);
}

TEST_F(KilledExportTest, ABackupKilledWhileSavingLeavesTheOldOrTheNewRecordingWhole)
{
    ASSERT_TRUE(killWhileWriting(QStringLiteral("backup"), QStringLiteral(".take1.wav.")))
        << "the save ended before it was caught being written:\n" << output.toStdString();

    // Killed with the new sound whole in its temporary file: the recording is still the old one,
    // and the new one is only under the hidden name.
    EXPECT_EQ(fixtures::fileBytes(inProject("take1.wav")), original);
    const QStringList hidden = QDir(project).entryList({QStringLiteral(".take1.wav.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(hidden.size(), 1) << hidden.join(' ').toStdString();
    const fixtures::FileFacts facts = fixtures::readFacts(inProject(hidden[0]));
    EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(facts.frames, recordingFrames);
    // The numbered copy was complete before the save began.
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_100.wav")), original);
}

} // namespace
