// A process killed in the middle of a write (SIGKILL, so nothing of it runs any more) leaves every
// file under its final name whole: the rows written before, the recording in place and unchanged,
// or the recording's old or new content after a backup's save.
#include "ExportFixture.h"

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

    // Runs the export program and kills it as soon as a hidden file whose name starts with the
    // prefix (the temporary file of a write in progress) appears in the project folder. False when
    // the program ended first.
    bool killWhileWriting(const QString& mode, const QString& temporaryPrefix)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(EXPORT_CHILD),
                    {folder.path(), project, QStringLiteral("take1.wav"), QString::number(kRows),
                     QString::number(kLongRowMs), QString::number(kLongGapMs), QString::number(kLongLeadMs), mode});
        if (!child.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        bool caught = false;
        while (!caught && child.state() == QProcess::Running && clock.elapsed() < 60000) {
            for (const QString& name : QDir(project).entryList(QDir::Files | QDir::Hidden))
                caught = caught || name.startsWith(temporaryPrefix);
            if (!caught)
                child.waitForFinished(1);
        }
        if (caught)
            child.kill();
        child.waitForFinished(10000);
        output = QString::fromLocal8Bit(child.readAllStandardOutput());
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
    EXPECT_GE(rowFiles, 2) << "rows 1 and 2 were written before row 3 began";
    EXPECT_LE(rowFiles, 3);
    // What the killed write left is a hidden temporary file, never a file under a final name.
    for (const QString& name : QDir(project).entryList(QDir::Files | QDir::Hidden)) {
        if (!visibleFiles().contains(name)) {
            EXPECT_TRUE(name.startsWith(QStringLiteral(".Intro_03.wav."))) << name.toStdString();
        }
    }
}

TEST_F(KilledExportTest, ABackupKilledWhileSavingLeavesTheOldOrTheNewRecordingWhole)
{
    ASSERT_TRUE(killWhileWriting(QStringLiteral("backup"), QStringLiteral(".take1.wav.")))
        << "the save ended before it was caught being written:\n" << output.toStdString();

    const QByteArray now = fixtures::fileBytes(inProject("take1.wav"));
    if (now != original) {
        const fixtures::FileFacts facts = fixtures::readFacts(inProject("take1.wav"));
        EXPECT_EQ(facts.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        EXPECT_EQ(facts.frames, recordingFrames);
    }
    // The numbered copy was complete before the save began.
    EXPECT_EQ(fixtures::fileBytes(inBackup("take1_100.wav")), original);
}

} // namespace
