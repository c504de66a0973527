// A batch run that does not reach its end: ended by a signal it can handle (a clean end), killed
// outright (the next opening of its folder puts right what it left and says so), or its window
// destroyed in the middle.
#include "BatchWindowFixture.h"

#include "batch/InterruptedRun.h"
#include "platform/files/AtomicWrite.h"
#include "support/AudioFixtures.h"
#include "support/HeldWrite.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gmock/gmock.h>

#include <csignal>
#include <map>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace {

const QString RawFilesRefused = QStringLiteral(
    "The Project folder cannot contain a 'Raw_Files' folder at the beginning of the Batch Processing. Close the "
    "Batch Processing window, rename the 'Raw_Files' folder or move it outside of the Project folder before "
    "proceeding.");

void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The temporary name the atomic writer gives a file while it writes target; empty when it cannot
// write that name at all.
QString WriterTemporaryName(const QString& target)
{
    QString seen;
    try {
        files::WriteAtomically(target, [&](const QString& temp) {
            seen = QFileInfo(temp).fileName();
            throw std::runtime_error("only the name was wanted");
        });
    } catch (const std::exception&) {
    }
    return seen;
}

TEST(WriteTemporaryNames, TheWritersOwnNamesAreKnownAndNoUserFileIsTakenForOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString longName = QString(240, u'x') + QStringLiteral(".wav");
    const QString wideName = QString(84, QChar(0x540D)) + QStringLiteral(".w");
    for (const QString& target : {QStringLiteral("take.wav"), QStringLiteral("clip..aiff"), longName, wideName}) {
        SCOPED_TRACE(target.toStdString());
        const QString temp = WriterTemporaryName(folder.filePath(target));
        ASSERT_FALSE(temp.isEmpty());
        EXPECT_TRUE(batch::IsWriteTemporaryOf(temp, target)) << temp.toStdString();
        EXPECT_FALSE(batch::IsWriteTemporaryOf(temp, QStringLiteral("other.wav")));
    }
    for (const char* name : {".take.wav.notes", ".take.wav.tmp", ".take.wav.0123abcg.tmp", "take.wav.0123abcd.tmp",
                             ".take.wav.0123abcd.tmp~", "..0123abcd.tmp"})
        EXPECT_FALSE(batch::IsWriteTemporaryOf(name, "take.wav")) << name;
}

class InterruptedRunTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        ProjectFolder = temp.filePath(QStringLiteral("project"));
        ASSERT_TRUE(QDir().mkpath(ProjectFolder + QStringLiteral("/Raw_Files")));
    }

    QString project(const QString& name) const { return ProjectFolder + u'/' + name; }
    QString raw(const QString& name) const { return ProjectFolder + QStringLiteral("/Raw_Files/") + name; }
    QStringList rawFiles() const
    {
        return QDir(ProjectFolder + QStringLiteral("/Raw_Files")).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList projectFiles() const { return QDir(ProjectFolder).entryList(QDir::Files | QDir::Hidden); }
    QStringList hiddenProjectFiles() const
    {
        QStringList hidden;
        for (const QString& name : projectFiles())
            if (name.startsWith(u'.'))
                hidden << name;
        return hidden;
    }
};

TEST_F(InterruptedRunTest, OpeningAFolderLeftByAKilledRunGivesBackTheNameAndSaysHowToGoOn)
{
    // a.wav was processed, b.wav was in work (its output half written), c.wav not reached; d.wav
    // was in work too, but a file of its own name has come meanwhile.
    WriteText(project("a.wav"), "output of a");
    WriteText(raw("a.wav"), "source a");
    WriteText(raw("ZZ_TEMP_b.wav"), "source b");
    WriteText(raw("c.wav"), "source c");
    WriteText(raw("ZZ_TEMP_d.wav"), "source d");
    WriteText(raw("d.wav"), "another d");
    WriteText(project(".b.wav.0123abcd.tmp"), "half of b");
    WriteText(project(".b.mp3.89abcdef.tmp"), "half of b");
    // Hidden files that are no unfinished output of the files in work stay.
    WriteText(project(".b.wav.notes"), "the user's notes");
    WriteText(project(".c.wav.0123abcd.tmp"), "not of this run's file in work");
    boxes->answerMessage(ui::Answer::Ok);

    frmBatchProcessor& w = open();

    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(boxes->boxes()[0].text,
              QStringLiteral("An earlier Batch Processing run in this folder was interrupted before it ended.\n\n"
                             "The file that was in work has its own name again in %1/Raw_Files:\nb.wav\n\n"
                             "These files in %1/Raw_Files could not be given their own names back and were left as "
                             "they are:\nZZ_TEMP_d.wav (d.wav is taken)\n\n"
                             "The unfinished output of that run was removed from the Project folder:\n"
                             ".b.mp3.89abcdef.tmp\n.b.wav.0123abcd.tmp\n\n"
                             "'Raw_Files' holds 5 files; these 4 have no output in the Project folder yet:\n"
                             "b.wav\nc.wav\nd.wav\nZZ_TEMP_d.wav\n\n"
                             "To go on, move the files still to be processed from 'Raw_Files' back into the Project "
                             "folder, then rename the 'Raw_Files' folder or move it outside of the Project folder "
                             "and open the Batch Processing again; or process them from 'Raw_Files': Browse and "
                             "pick one of them.")
                  .arg(ProjectFolder));
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("a.wav", "b.wav", "c.wav", "d.wav", "ZZ_TEMP_d.wav"));
    EXPECT_EQ(fixtures::fileBytes(raw("b.wav")), "source b");
    EXPECT_EQ(fixtures::fileBytes(raw("d.wav")), "another d");
    EXPECT_EQ(fixtures::fileBytes(raw("ZZ_TEMP_d.wav")), "source d");
    EXPECT_THAT(projectFiles(), UnorderedElementsAre("a.wav", ".b.wav.notes", ".c.wav.0123abcd.tmp"));
    // The folder is refused as any folder with "Raw_Files", without a second box.
    EXPECT_TRUE(w.cbProcess->isVisibleTo(&w));
    EXPECT_FALSE(w.cbProcess->isVisibleTo(&w) && w.cbProcess->isEnabled());
    EXPECT_FALSE(state.ListReady);
}

TEST_F(InterruptedRunTest, BrowseIntoSuchAFolderExplainsItEvenWithNoSourceLeftInIt)
{
    // MP3 outputs only: nothing in the project folder matches the picked extension any more.
    WriteText(project("x.mp3"), "output of x");
    WriteText(raw("x.wav"), "source x");
    WriteText(raw("ZZ_TEMP_y.wav"), "source y");
    const QString other = makeFolder("other", {"pick.wav"});
    const QString projectFolder = ProjectFolder;
    ProjectFolder = other;
    frmBatchProcessor& w = open();
    boxes->answerOpenFile(projectFolder + "/x.mp3");
    boxes->answerMessage(ui::Answer::Ok);

    w.cbBrowse_Click();

    ASSERT_EQ(boxes->boxes().size(), 2u);
    const QString text = boxes->boxes()[1].text;
    EXPECT_THAT(text.toStdString(), HasSubstr("was interrupted"));
    EXPECT_THAT(text.toStdString(),
                HasSubstr(("its own name again in " + projectFolder + "/Raw_Files:\ny.wav").toStdString()));
    EXPECT_THAT(text.toStdString(),
                HasSubstr("'Raw_Files' holds 2 files; this one has no output in the Project folder yet:\ny.wav"));
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("x.wav", "y.wav"));
    EXPECT_FALSE(state.ListReady);
}

TEST_F(InterruptedRunTest, AFolderHeldByARunStillGoingOnIsNotTouchedAndTheUserIsToldSo)
{
    WriteText(project("a.wav"), "output of a");
    WriteText(raw("ZZ_TEMP_a.wav"), "source a");
    WriteText(raw(batch::RunMarkName), "");
    batch::RawFolderLock otherRun;
    ASSERT_TRUE(otherRun.take(ProjectFolder + QStringLiteral("/Raw_Files")));
    const QString held = ProjectFolder
        + "/Raw_Files is in use by another Batch Processing run that is still going on. Nothing in the folder was "
          "changed. Wait until that run has ended, or Browse to another folder.";

    // At opening, and on Browse from another folder into it.
    const QString projectFolder = ProjectFolder;
    ProjectFolder = makeFolder("other", {"pick.wav"});
    frmBatchProcessor& w = open();
    boxes->answerOpenFile(projectFolder + "/a.wav");
    boxes->answerMessage(ui::Answer::Ok);
    w.cbBrowse_Click();
    boxes->answerMessage(ui::Answer::Ok);
    open();

    const auto& shown = boxes->boxes();
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& box : {shown[1], shown[2]}) {
        EXPECT_EQ(box.text, held);
        EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    }
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("ZZ_TEMP_a.wav", batch::RunMarkName));
    EXPECT_FALSE(state.ListReady);
}

TEST_F(InterruptedRunTest, ProcessWaitsForAFolderThatAnotherRunHolds)
{
    ASSERT_TRUE(QDir(ProjectFolder + QStringLiteral("/Raw_Files")).removeRecursively());
    WriteText(project("a.wav"), "source a");
    frmBatchProcessor& w = open();
    batch::RawFolderLock otherRun;
    ASSERT_TRUE(otherRun.take(ProjectFolder + QStringLiteral("/Raw_Files")));
    boxes->answerMessage(ui::Answer::Ok);

    w.cbProcess->click();

    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text,
              ProjectFolder + "/Raw_Files is in use by another Batch Processing run. No file was processed.");
    EXPECT_THAT(projectFiles(), ElementsAre("a.wav"));
    EXPECT_TRUE(w.cbProcess->isEnabled());
    EXPECT_TRUE(w.cbClose->isEnabled());
}

TEST_F(InterruptedRunTest, AWindowDestroyedInTheMiddleOfARunLeavesNoTemporaryName)
{
    ASSERT_TRUE(QDir(ProjectFolder + QStringLiteral("/Raw_Files")).removeRecursively());
    fixtures::AudioBuilder take(44100, 2);
    take.noise(60000, 8000);
    ASSERT_TRUE(take.write(project("long.wav")));
    const QByteArray original = fixtures::fileBytes(project("long.wav"));
    frmBatchProcessor& w = open();
    w.cbProcess->click();
    ASSERT_THAT(rawFiles(), UnorderedElementsAre("ZZ_TEMP_long.wav", batch::RunMarkName));  // its load is under way

    delete &w;

    // The mark stays: the run did not reach its end.
    EXPECT_THAT(rawFiles(), UnorderedElementsAre("long.wav", batch::RunMarkName));
    EXPECT_EQ(fixtures::fileBytes(raw("long.wav")), original);
    // The run no longer holds its folder.
    batch::RawFolderLock next;
    EXPECT_TRUE(next.take(ProjectFolder + QStringLiteral("/Raw_Files")));
}

// The batch run in a program of its own (the program's signal handling installed), on takes made
// here; the folder is looked at while the program runs and after it has ended.
class EndedRunTest : public InterruptedRunTest {
protected:
    void SetUp() override
    {
        InterruptedRunTest::SetUp();
        ASSERT_TRUE(QDir(ProjectFolder + QStringLiteral("/Raw_Files")).removeRecursively());
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
            fixtures::AudioBuilder take(44100, 2);
            take.silence(500).noise(20000, 6000, unsigned(name[0])).silence(500);
            ASSERT_TRUE(take.write(project(name)));
            originals[name] = fixtures::fileBytes(project(name));
        }
    }

    // Starts the run and sends the signal while a file is in work: whileWriting, with the first
    // output held in the middle of its write (filled under its temporary name); otherwise once a
    // file is under its temporary name in "Raw_Files", which it is for most of the run. False when
    // the run ended first.
    bool endInTheMiddle(int signal, bool whileWriting)
    {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{programFolder(), ProjectFolder};
        if (whileWriting)
            arguments << ProjectFolder + QStringLiteral("/.");
        child.start(QStringLiteral(BATCH_CHILD), arguments);
        if (!child.waitForStarted(60000))
            return false;
        QByteArray out;
        bool caught = false;
        if (whileWriting) {
            caught = test::WaitUntilHolding(child, out);
        } else {
            QElapsedTimer clock;
            clock.start();
            while (!caught && child.state() == QProcess::Running && clock.elapsed() < 60000) {
                caught = rawFiles().filter(QStringLiteral("ZZ_TEMP_")).size() == 1;
                if (!caught)
                    child.waitForFinished(1);
            }
        }
        if (caught)
            ::kill(pid_t(child.processId()), signal);
        child.waitForFinished(60000);
        out += child.readAllStandardOutput();
        output = QString::fromLocal8Bit(out);
        return caught;
    }

    // Every source lies in "Raw_Files" or still in the project folder, byte for byte.
    void expectEverySourceWhole()
    {
        for (const auto& [name, bytes] : originals) {
            SCOPED_TRACE(name.toStdString());
            if (rawFiles().contains(name))
                EXPECT_EQ(fixtures::fileBytes(raw(name)), bytes);
            else
                EXPECT_EQ(fixtures::fileBytes(project(name)), bytes);
        }
    }

    QProcess child;
    QString output;
    std::map<QString, QByteArray> originals;
};

TEST_F(EndedRunTest, AfterAKillTheNextOpeningGivesTheFileItsNameBack)
{
    ASSERT_TRUE(endInTheMiddle(SIGKILL, true)) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const QStringList inWork = rawFiles().filter(QStringLiteral("ZZ_TEMP_"));
    ASSERT_EQ(inWork.size(), 1);
    const QString name = inWork[0].mid(8);
    // The kill met the output in the middle of its write.
    ASSERT_FALSE(hiddenProjectFiles().isEmpty());
    boxes->answerMessage(ui::Answer::Ok);

    open();

    ASSERT_EQ(boxes->boxes().size(), 1u);
    const std::string text = boxes->boxes()[0].text.toStdString();
    EXPECT_THAT(text, HasSubstr("was interrupted"));
    EXPECT_THAT(text, HasSubstr(("has its own name again in " + ProjectFolder + "/Raw_Files:\n" + name).toStdString()));
    EXPECT_THAT(text, HasSubstr("The unfinished output of that run was removed from the Project folder"));
    // The files of "Raw_Files" that have no output yet are named, the one that was in work first.
    EXPECT_THAT(text, HasSubstr(("output in the Project folder yet:\n" + name).toStdString()));
    EXPECT_TRUE(rawFiles().filter(QStringLiteral("ZZ_TEMP_")).isEmpty());
    EXPECT_TRUE(hiddenProjectFiles().isEmpty());
    expectEverySourceWhole();
}

class SignalledRunTest : public EndedRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalledRunTest, ASignalEndsTheRunCleanly)
{
    ASSERT_TRUE(endInTheMiddle(GetParam(), false)) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_THAT(output.toStdString(), Not(HasSubstr("finished")));
    EXPECT_TRUE(rawFiles().filter(QStringLiteral("ZZ_TEMP_")).isEmpty()) << rawFiles().join(' ').toStdString();
    EXPECT_TRUE(hiddenProjectFiles().isEmpty());
    EXPECT_FALSE(rawFiles().isEmpty());
    expectEverySourceWhole();


    // The next opening explains the folder instead of refusing it: what "Raw_Files" holds and
    // which of its files have no output yet.
    QStringList waiting;
    for (const QString& name : rawFiles())
        if (!name.startsWith(u'.') && !QFile::exists(project(name)))
            waiting << name;
    ASSERT_FALSE(waiting.isEmpty());
    boxes->answerMessage(ui::Answer::Ok);
    frmBatchProcessor& w = open();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const std::string text = boxes->boxes()[0].text.toStdString();
    EXPECT_THAT(text, HasSubstr("An earlier Batch Processing run in this folder was interrupted before it ended."));
    EXPECT_THAT(text, HasSubstr("'Raw_Files' holds 4 files"));
    EXPECT_THAT(text, HasSubstr(("output in the Project folder yet:\n" + waiting.join(u'\n')).toStdString()));
    EXPECT_THAT(text, HasSubstr("To go on, move the files still to be processed"));
    EXPECT_FALSE(w.cbProcess->isVisibleTo(&w) && w.cbProcess->isEnabled());
    EXPECT_FALSE(state.ListReady);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledRunTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

}  // namespace
