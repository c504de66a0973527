#include "ShellFixture.h"
#include "platform/basic/Text.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/Config.h"
#include "shell/Main.h"
#include "shell/SettingsFile.h"
#include "shell/frmAbout.h"
#include "shell/frmFrame.h"

#include <QScreen>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>

namespace {

class StartupTest : public ShellTest {
protected:
    void SetUp() override
    {
        // Comes first because writeConfig needs the temporary folder to be checked and ready.
        ShellTest::SetUp();
        writeConfig("[Database]\nPassword=k3y\n[Support]\nAddress=help@example.org\n");
        // Stands in for the workbench: sizes the frame from ScaleFactor and offers a main window.
        SetFrameHooks({[this] {
                           // The size depends on ScaleFactor at the moment of the call, so the
                           // scale has to be read from the database before the layout.
                           Frame()->setWidthTwips(14075 * ScaleFactor);
                           Frame()->setHeightTwips(11200 * ScaleFactor);
                           ++layouts;
                       },
                       [this] {
                           // Made without a parent, since the frame puts it into a sub-window of
                           // its own. The QPointer notices when it is destroyed along with the
                           // frame.
                           mainWindow = new QWidget;
                           mainWindow->resize(900, 680);
                           return mainWindow.data();
                       }});
    }
    void TearDown() override
    {
        // The frame goes first, while the hooks and the program folder are still set. The hooks
        // hold a pointer to this fixture, so they must be cleared before it ends.
        delete Frame();
        SetFrameHooks({});
        ShellTest::TearDown();
    }

    // Uses the password that SetUp writes into the ini file; the two must agree, or the load
    // cannot open the file.
    void createDatabase() { CreateSettingsFile(path("Cadenzo.mdb"), "k3y"); }
    void execute(const QString& statement)
    {
        // Borrows the program's own connection and closes it again, so that the load under test
        // starts from a closed one.
        AdminConnection().Open(MakeConnectionText(folder.path(), "k3y"));
        AdminConnection().Execute(statement);
        AdminConnection().Close();
    }
    // The load of a frame made here, as Main makes it; ends in ProgramEnded when it fails.
    void loadFrame()
    {
        // The password is read from the ini file at every call, so a test can rewrite the file
        // between two loads.
        ConnectionText = MakeConnectionText(folder.path(), ReadConfig().databasePassword);
        auto* frame = new frmFrame;
        frame->MDIForm_Load();
    }

    int layouts = 0;
    QPointer<QWidget> mainWindow;
};

TEST_F(StartupTest, WithoutTheDatabaseFourLinesTheBoxAndNoWindow)
{
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(Main(), ProgramEnded);

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    // Each log line starts with the time as hh:mm and a blank, six characters that mid(6) skips;
    // the pattern below checks them separately.
    EXPECT_EQ(lines[0].mid(6), basic::FormatLogDate(QDate::currentDate()));
    EXPECT_EQ(lines[1].mid(6), "Program launched");
    EXPECT_EQ(lines[2].mid(6), "Database file Cadenzo.mdb must be in " + folder.path());
    EXPECT_EQ(lines[3].mid(6), "Program execution terminated - No database!");
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d ").match(line).hasMatch());

    ASSERT_EQ(boxes->boxes().size(), 1u);
    const auto& box = boxes->boxes()[0];
    EXPECT_EQ(box.title, "Database Cannot Be Found!");
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_EQ(box.text, "The database Cadenzo.mdb cannot be found.\r\nIt has been moved or renamed.\r\n"
                        "It must be located in the same directory as Cadenzo.exe.\r\n"
                        "Please correct before restarting the application.");
    // The missing file is noticed before a frame exists, so there is nothing to lay out either.
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(layouts, 0);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
}

TEST_F(StartupTest, WithoutCadenzoIniTheBoxSaysSoAndHowToMakeItAgain)
{
    createDatabase();
    ASSERT_TRUE(QFile::remove(path("Cadenzo.ini")));
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(Main(), ProgramEnded);

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2].mid(6), "Settings file Cadenzo.ini must be in " + folder.path());
    EXPECT_EQ(lines[3].mid(6), "Program execution terminated - No settings file!");
    ASSERT_EQ(boxes->boxes().size(), 1u);
    const auto& box = boxes->boxes()[0];
    EXPECT_EQ(box.title, "Settings Cannot Be Found!");
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_TRUE(box.text.startsWith("The settings file Cadenzo.ini cannot be found in " + folder.path() + ".\r\n"))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("make-settings-db")) << box.text.toStdString();
    EXPECT_FALSE(box.text.contains("password,")) << box.text.toStdString();
    EXPECT_EQ(Frame(), nullptr);
}

TEST_F(StartupTest, AStartAddsTwoLogLinesAndShowsTheFrameWithTheMainWindow)
{
    createDatabase();
    // A line already in the log shows that a start appends: the two new lines follow it at 1 and
    // 2.
    WriteErrorLog("an earlier run");
    Main();

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].mid(6), basic::FormatLogDate(QDate::currentDate()));
    EXPECT_EQ(lines[2].mid(6), "Program launched");
    EXPECT_EQ(BuildText, "Build 682");
    EXPECT_EQ(ConnectionText, MakeConnectionText(folder.path(), "k3y"));

    frmFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("Cadenzo \u2013 Build 682"));
    EXPECT_DOUBLE_EQ(ScaleFactor, 1.0);
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(AdminConnection().State(), 0);
    EXPECT_EQ(AdminRecordset().State(), 0);

    ASSERT_TRUE(mainWindow);
    const auto children = frame->mdiArea()->subWindowList();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->widget(), mainWindow.data());
    EXPECT_TRUE(children[0]->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The borderless child sits in the top left corner and keeps the 900 by 680 pixels the hook
    // gave the main window.
    EXPECT_EQ(children[0]->geometry(), QRect(0, 0, 900, 680));
    EXPECT_TRUE(mainWindow->isVisible());
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(StartupTest, DatabaseFailuresAreReportedAtLineThirtyNamingTheFile)
{
    createDatabase();
    // The file opens, but the row the load looks for is gone; the message has to name both the
    // file and row 18.
    execute("DELETE FROM Admin WHERE F1 = 18");
    // One OK for each of the two failing loads.
    boxes->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    EXPECT_THROW(loadFrame(), ProgramEnded);
    ASSERT_EQ(logLines().size(), 5);
    EXPECT_TRUE(logLines()[0].contains(QRegularExpression(
        "^\\d\\d:\\d\\d frmFrame\\.MDIForm_Load: .*Cadenzo\\.mdb.*18.*, Line 30$")))
        << logLines()[0].toStdString();
    // A failed load leaves its connection and frame behind. Both are cleared away so that the
    // second attempt opens the file anew with the changed password.
    ReleaseAdminObjects();
    delete Frame();

    writeConfig("[Database]\nPassword=wrong\n");
    EXPECT_THROW(loadFrame(), ProgramEnded);
    // Each failure adds five lines, so the second report begins at index 5.
    ASSERT_EQ(logLines().size(), 10);
    EXPECT_TRUE(logLines()[5].contains(QRegularExpression("frmFrame\\.MDIForm_Load: .*Cadenzo\\.mdb.*, Line 30$")))
        << logLines()[5].toStdString();
    // The message names the file but must not give away the password that was tried.
    EXPECT_FALSE(logLines()[5].contains("wrong"));
    EXPECT_EQ(layouts, 0);
}

TEST_F(StartupTest, AnEmptyScaleFailsInTheLayoutAtLine130)
{
    createDatabase();
    execute("UPDATE Admin SET  F13 = Null WHERE F1 = 18");
    boxes->answerMessage(ui::Answer::Ok);
    EXPECT_THROW(loadFrame(), ProgramEnded);
    ASSERT_EQ(logLines().size(), 5);
    EXPECT_EQ(logLines()[0].mid(6), "frmFrame.MDIForm_Load: Invalid use of Null, Line 130");
}

TEST_F(StartupTest, TheScaleComesFromRow18)
{
    createDatabase();
    execute("UPDATE Admin SET  F13 = 125 WHERE F1 = 18");
    loadFrame();
    EXPECT_DOUBLE_EQ(ScaleFactor, 1.25);
    EXPECT_DOUBLE_EQ(Frame()->widthTwips(), 14075 * 1.25);
    EXPECT_DOUBLE_EQ(Frame()->heightTwips(), 14000);
    // In whole pixels, within the screen's available area.
    const QSize design(ui::WholePixels(14075 * 1.25), ui::WholePixels(14000));
    const QSize decoration = Frame()->frameGeometry().size() - Frame()->size();
    EXPECT_EQ(Frame()->size(), design.boundedTo(Frame()->screen()->availableGeometry().size() - decoration));
}

TEST_F(StartupTest, AboutOpensAtItsFixedPlaceAndSizeWhateverTheScale)
{
    createDatabase();
    // With a scale of 150 percent, the fixed geometry below would differ if the box were scaled.
    execute("UPDATE Admin SET  F13 = 150 WHERE F1 = 18");
    loadFrame();
    // The load is run without Main, so the test shows the frame itself; child windows count as
    // visible only inside a visible frame.
    Frame()->show();
    ShowAbout();
    auto* about = Frame()->findChild<frmAbout*>();
    ASSERT_NE(about, nullptr);
    QWidget* outer = ui::OuterWindow(about);
    EXPECT_NE(outer, about);  // a child window of the frame
    EXPECT_EQ(outer->geometry(), QRect(133, 133, 488, 259));
    // Equal limits keep the user from resizing it.
    EXPECT_EQ(outer->minimumSize(), outer->maximumSize());
    EXPECT_EQ(about->windowTitle(), "About Cadenzo");
    EXPECT_EQ(about->lbVersion->text(), "Build 682");
    EXPECT_EQ(about->Label1->text(), "Cadenzo");
    EXPECT_EQ(about->Label2->text(), "help@example.org");
    EXPECT_FALSE(outer->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(outer->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(mainWindow->isVisible());

    ShowAbout();  // brought forward, not opened twice
    EXPECT_EQ(Frame()->findChildren<frmAbout*>().size(), 1);

    outer->close();
    // The closed box is deleted only when its pending deletion is processed; before that, the
    // search below would still find it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Frame()->findChild<frmAbout*>(), nullptr);
    ShowAbout();
    ASSERT_NE(Frame()->findChild<frmAbout*>(), nullptr);
    // Opened again after closing, the new box takes the same place instead of the next free one in
    // the frame.
    EXPECT_EQ(ui::OuterWindow(Frame()->findChild<frmAbout*>())->geometry(), QRect(133, 133, 488, 259));
}

}  // namespace
