#include "ShellFixture.h"
#include "platform/basic/Text.h"
#include "shell/ErrorTrap.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <QWidget>
#include <QApplication>

#include <stdexcept>

namespace {

// Matches five characters of time and one space, six in all, which is why the tests below use
// mid(6) to reach the text behind the stamp.
const QRegularExpression TimeStamp(QStringLiteral("^\\d\\d:\\d\\d "));

using SupportTest = ShellTest;

// An empty line and one of spaces only go to the log as they are, while a line with text gets the
// stamp and keeps its own spaces.
TEST_F(SupportTest, LogLinesCarryTheTimeUnlessBlankAndAreAppended)
{
    ASSERT_FALSE(QFile::exists(path("Error.log")));
    EXPECT_TRUE(WriteErrorLog(""));
    EXPECT_TRUE(WriteErrorLog("   "));
    // The minute may change while the line is written, so the time is taken on both sides and
    // either one is accepted.
    const QTime before = QTime::currentTime();
    EXPECT_TRUE(WriteErrorLog("Program launched"));
    const QTime after = QTime::currentTime();
    EXPECT_TRUE(WriteErrorLog("  padded "));

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "   ");
    EXPECT_TRUE(lines[2] == before.toString("HH:mm") + " Program launched" ||
                lines[2] == after.toString("HH:mm") + " Program launched")
        << lines[2].toStdString();
    EXPECT_TRUE(TimeStamp.match(lines[3]).hasMatch());
    // The space that ends the stamp and the two that begin the text make three before "padded".
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("   padded ")));

    // A further write must leave the first four lines as they were, which shows that the file is
    // extended and not rewritten.
    WriteErrorLog("more");
    EXPECT_EQ(logLines().size(), 5);
    EXPECT_EQ(logLines().mid(0, 4), lines);
}

TEST_F(SupportTest, FatalReportWritesFiveLinesShowsTheBoxAndEnds)
{
    writeConfig("[Support]\nAddress=help@example.org\n");
    WriteErrorLog("earlier");
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(ReportFatalError("frmFrame.MDIForm_Load: Invalid use of Null, Line 130"), ProgramEnded);

    const QStringList lines = logLines();
    // One line from the earlier write and five from the report: the error, the build, the ending,
    // the date and an empty line that closes the block.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].endsWith(" frmFrame.MDIForm_Load: Invalid use of Null, Line 130"));
    EXPECT_TRUE(TimeStamp.match(lines[1]).hasMatch());
    EXPECT_EQ(lines[2].mid(6), "Build 682");
    EXPECT_EQ(lines[3].mid(6), "Program terminated with error");
    EXPECT_EQ(lines[4].mid(6), basic::FormatLogDate(QDate::currentDate()));
    EXPECT_EQ(lines[5], "");

    ASSERT_EQ(boxes->boxes().size(), 1u);
    const auto& box = boxes->boxes()[0];
    EXPECT_EQ(box.title, "An error has occured in the program execution!");
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_EQ(box.text, "Error: frmFrame.MDIForm_Load: Invalid use of Null, Line 130\r\n\r\n"
                        "If this error persists after restarting the program and/or the PC,\r\n"
                        "please e-mail the Error.log file (located in the " + folder.path() + " folder)\r\n"
                        "to help@example.org for assistance.");
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

TEST_F(SupportTest, WithoutASupportAddressTheBoxAsksForNoMail)
{
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(ReportFatalError("frmMain.Import_Excel: Overflow, Line 0"), ProgramEnded);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "Error: frmMain.Import_Excel: Overflow, Line 0\r\n\r\n"
                                      "The error has been written to the Error.log file (located in the " + folder.path()
                                          + " folder).");
}

TEST_F(SupportTest, FatalReportStillShowsAndEndsWhenTheLogCannotBeWritten)
{
    // A folder of that name makes every attempt to open the log fail, so the report has to take
    // its other path: the box says that the log could not be written, and the program still ends
    // with code 1.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Error.log"));  // not a file: cannot be opened for appending
    EXPECT_FALSE(WriteErrorLog("x"));
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(ReportFatalError("frmMain.Import_Excel: Disk full, Line 40"), ProgramEnded);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const QString text = boxes->boxes()[0].text;
    EXPECT_TRUE(text.startsWith("Error: frmMain.Import_Excel: Disk full, Line 40\r\n\r\n"));
    EXPECT_TRUE(text.contains("could not be written to the Error.log file in the " + folder.path()))
        << text.toStdString();
    EXPECT_EQ(exitCodes, std::vector<int>{1});
}

// Shows the box for a while with the event loop running, as a real box does.
class SlowBox : public ui::Dialogs {
public:
    ui::Answer message(const QString&, const QString&, ui::Buttons, ui::Icon) override
    {
        // A zero timer fires only when events are processed, so dialogTimerRan shows that the loop
        // below really ran. Without it, a count of no window ticks would prove nothing.
        QTimer::singleShot(0, &dialogTimerOwner, [this] { dialogTimerRan = true; });
        const QTime end = QTime::currentTime().addMSecs(150);
        while (QTime::currentTime() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return ui::Answer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }

    QObject dialogTimerOwner;  // not owned by a window: its timers go on
    bool dialogTimerRan = false;
};

TEST_F(SupportTest, NoWindowTimerRunsWhileTheFatalBoxIsShown)
{
    SlowBox slow;
    // The box lives on this test's stack, so the previous dialogs are kept here and put back
    // before it goes. EXPECT_THROW catches the exception, so the line that restores them is
    // reached.
    ui::Dialogs* previous = ui::InstallDialogs(&slow);
    QWidget window;
    window.setObjectName("frmBatchProcessor");
    auto* timer = new QTimer(&window);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
    // An interval of 0 would fire on every pass of the event loop, so even one tick during the 150
    // ms of the box would show up in the count.
    timer->start(0);
    EXPECT_THROW(ReportFatalError("frmBatchProcessor.Process: Overflow, Line 20"), ProgramEnded);
    ui::InstallDialogs(previous);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(slow.dialogTimerRan);
    QApplication::processEvents();
    EXPECT_GT(ticks, 0);  // the hold ends with the report
}

// Three procedures without a trap below a guarded one.
int Deepest(int value)
{
    // Zero passes and a positive value throws, so the caller's argument decides whether the chain
    // fails.
    if (value > 0)
        throw std::runtime_error("Type mismatch");
    return value;
}
int Middle(int value) { return Deepest(value) + 1; }
int Upper(int value) { return Middle(value) + 1; }

int Guarded(int value)
{
    ErrorTrap trap("frmBatchProcessor", "cbProcess_Click");
    return trap.run([&] {
        trap.line(10);
        int result = Upper(0);
        trap.line(20);
        result += Upper(value);
        trap.line(30);
        return result;
    });
}

TEST_F(SupportTest, AFailureDeepBelowIsReportedUnderTheGuardedProcedureAndItsLine)
{
    EXPECT_EQ(Guarded(0), 4);
    // A run without a failure must show no box.
    EXPECT_TRUE(boxes->boxes().empty());

    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(Guarded(1), ProgramEnded);
    // The log starts empty in this test, so the report's five lines are all there is and the error
    // is at index 0.
    ASSERT_EQ(logLines().size(), 5);
    EXPECT_EQ(logLines()[0].mid(6), "frmBatchProcessor.cbProcess_Click: Type mismatch, Line 20");
}

TEST_F(SupportTest, TheTrapPutsTheDescriptionInItsMessageAsItStands)
{
    ErrorTrap trap("frmMain", "Import_Excel");
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(trap.run([&] {
        trap.line(40);
        throw std::runtime_error("Cannot read the file \"/takes/%1 %2 %3.xlsx\": its cell F3 = 'X0' holds %4");
    }),
                 ProgramEnded);
    ASSERT_EQ(logLines().size(), 5);
    EXPECT_EQ(logLines()[0].mid(6),
              "frmMain.Import_Excel: Cannot read the file \"/takes/%1 %2 %3.xlsx\": its cell F3 = 'X0' holds %4, Line 40");
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith(
        "Error: frmMain.Import_Excel: Cannot read the file \"/takes/%1 %2 %3.xlsx\": its cell F3 = 'X0' holds %4, Line 40\r\n"));
}

TEST_F(SupportTest, TheInnermostTrapReportsOnceAndLineZeroBeforeTheFirstNumber)
{
    const auto inner = [] {
        ErrorTrap trap("frmMain", "Continue_Import_Excel");
        trap.run([] { throw std::bad_alloc(); });
    };
    ErrorTrap outer("frmMain", "Import_Excel");
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(outer.run([&] {
        outer.line(50);
        inner();
    }),
                 ProgramEnded);
    ASSERT_EQ(logLines().size(), 5);
    EXPECT_EQ(logLines()[0].mid(6), "frmMain.Continue_Import_Excel: Out of memory, Line 0");
}

// The source is the window's name, a dot and the receiver's name. The panel between them and the
// frame around the window are left out, a timer counts by its parent, and the window itself gives
// its name alone.
TEST(UntrappedFailureSource, NamesTheWindowAndTheReceiver)
{
    QWidget frame;
    frame.setObjectName("frmFrame");
    QWidget main(&frame);
    main.setObjectName("frmMain");
    QWidget panel(&main);
    panel.setObjectName("frCadenzo");
    QWidget button(&panel);
    button.setObjectName("cbContent");
    QTimer timer(&main);
    timer.setObjectName("TimerReload");
    QWidget loose;
    QWidget unnamed(&loose);

    EXPECT_EQ(UntrappedFailureSource(&button), "frmMain.cbContent");
    EXPECT_EQ(UntrappedFailureSource(&timer), "frmMain.TimerReload");
    EXPECT_EQ(UntrappedFailureSource(&main), "frmMain");
    // Without object names, the class names take their place on both sides of the dot.
    EXPECT_EQ(UntrappedFailureSource(&unnamed), "QWidget.QWidget");
}

TEST_F(SupportTest, AnUntrappedFailureIsReportedLikeATrappedOne)
{
    boxes->answerMessage(ui::Answer::Ok);
    try {
        throw std::runtime_error("Invalid procedure call or argument");
    } catch (...) {
        // std::current_exception() gives the failure only while the handler is active, so the
        // report is made inside the catch block.
        EXPECT_THROW(ReportUntrappedFailure("frmMain.cbContent", std::current_exception()), ProgramEnded);
    }
    ASSERT_EQ(logLines().size(), 5);
    // No trap kept a line number here, so the text ends without the ", Line n" part.
    EXPECT_EQ(logLines()[0].mid(6), "frmMain.cbContent: Invalid procedure call or argument");
}

}  // namespace
