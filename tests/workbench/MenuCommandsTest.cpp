// The shell's menu commands of the main window, and its unload when the frame closes.
#include "MainWindowFixture.h"

#include "shell/frmFrame.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>

namespace {

// Takes the place of the desktop for the addresses the program asks it to open.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    // Qt keeps one handler per scheme for the whole process and calls it by the slot's name, so
    // open must stay a slot that takes a QUrl. While a recorder lives, file and https addresses
    // end up in opened and no real browser or viewer starts.
    explicit DesktopRecorder(test::DialogScript& boxes) : boxes_(boxes)
    {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Takes both schemes back, so that no handler outlives the object it points to and later tests
    // are not recorded here.
    ~DesktopRecorder() override
    {
        for (const char* scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    struct Opened {
        QUrl url;
        // How many boxes had been shown when the address was opened. This is what lets a test
        // prove the order of a notice and its page, which the final counts alone cannot show.
        std::size_t boxesBefore;
    };
    std::vector<Opened> opened;

public slots:
    void open(const QUrl& url) { opened.push_back({url, boxes_->boxes().size()}); }

private:
    test::DialogScript& boxes_;
};

class MenuCommandsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base comes first because it points the program at the temporary folder and creates
        // the settings file. The ini is written before any test calls load(), and the local QFile
        // closes, and so flushes, when SetUp returns.
        MainWindowTest::SetUp();
        QFile ini(path("Cadenzo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Web]\nSite=https://cadenzo.test/\nTutorialPresentation=https://video.test/p\n"
                  "TutorialBatchProcessing=https://video.test/b\nTutorialScriptFormatting=https://video.test/s\n");
    }
};

TEST_F(MenuCommandsTest, ManualOpensThePdfOrSaysItIsMissing)
{
    frmMain& main = load();
    DesktopRecorder desktop(boxes);
    // One answer is scripted, for the box that the first trigger brings up while the folder holds
    // no manual.
    boxes->answerMessage(ui::Answer::Ok);
    main.mnuManual->trigger();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "No PDF!");
    EXPECT_EQ(boxes->boxes()[0].text, "The manual cannot be found.");
    EXPECT_EQ(boxes->boxes()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(desktop.opened.empty());

    // An empty file is enough here: the second trigger is expected to hand the path to the
    // desktop, not to read the PDF.
    QFile manual(path("Cadenzo_Manual.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    main.mnuManual->trigger();
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].url, QUrl::fromLocalFile(path("Cadenzo_Manual.pdf")));
}

TEST_F(MenuCommandsTest, WebPagesOpenOnlyAfterTheirNotice)
{
    frmMain& main = load();
    DesktopRecorder desktop(boxes);
    struct Page {
        QAction* item;
        const char* notice;
        const char* address;
    };
    // The history address is the Site entry of the ini with a fixed path behind it, while the
    // three tutorials use their own entries unchanged.
    const Page pages[] = {
        {main.mnuHistory, "Cadenzo will now open your default browser.",
         "https://cadenzo.test/resources/Cadenzo_Change_History.txt"},
        {main.mnuTutorialPresentation, "Cadenzo will now open your default browser to access YouTube.",
         "https://video.test/p"},
        {main.mnuTutorialBP, "Cadenzo will now open your default browser to access YouTube.", "https://video.test/b"},
        {main.mnuTutorialBasicScriptFormatting, "Cadenzo will now open your default browser to access YouTube.",
         "https://video.test/s"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.address);
        boxes->answerMessage(ui::Answer::Ok);
        // Boxes and opened addresses pile up over the loop, so each page is measured against the
        // count just before its trigger.
        const std::size_t before = boxes->boxes().size();
        page.item->trigger();
        ASSERT_EQ(boxes->boxes().size(), before + 1);
        EXPECT_EQ(boxes->boxes().back().text, page.notice);
        EXPECT_EQ(boxes->boxes().back().title, "Cadenzo");
        ASSERT_FALSE(desktop.opened.empty());
        EXPECT_EQ(desktop.opened.back().url, QUrl(page.address));
        // With 2 boxes before the trigger, the third must already be there when the address is
        // opened, so the recorded count is 3.
        EXPECT_EQ(desktop.opened.back().boxesBefore, before + 1) << "the notice comes first";
    }
}

// The real end of the process, in a child process of its own: the test's end-program hook would
// have to unwind through the menu action's Qt frames.
TEST_F(MenuCommandsTest, QuitEndsTheProgramAtOnce)
{
    frmMain& main = load();
    EXPECT_EXIT(
        {
            SetEndProgramHook({});
            main.mnuQuit->trigger();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(exitCodes.empty());
}

// Records the order in which windows are closed.
class CloseOrder : public QObject {
public:
    QStringList closed;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds only because the filter is installed on QMdiSubWindow objects alone; on
        // another kind of object it would be undefined.
        if (event->type() == QEvent::Close)
            closed << static_cast<QMdiSubWindow*>(watched)->widget()->windowTitle();
        // The event is passed on, so that watching does not keep a window from closing.
        return false;
    }
};

TEST_F(MenuCommandsTest, ClosingTheFrameUnloadsTheOtherWindowsMostRecentFirst)
{
    auto* frame = new frmFrame;
    frmMain& main = load();
    QMdiSubWindow* own = frame->showChild(&main, Qt::FramelessWindowHint);
    frame->show();
    // The About window is the second child and the tool below the third, which makes the order of
    // opening known.
    main.mnuHelpAbout->trigger();
    auto* tool = new QWidget;
    tool->setWindowTitle("Batch Processor");
    frame->showChild(tool, Qt::SubWindow);

    CloseOrder order;
    // Creation order does not change with activation, so the first entry is the main window's own
    // sub-window.
    const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(windows[0], own);
    for (QMdiSubWindow* sub : windows)
        sub->installEventFilter(&order);
    frame->close();
    // The window opened last closes first. The main window's sub-window is watched too, yet no
    // close event is expected for it.
    EXPECT_EQ(order.closed, QStringList({"Batch Processor", "About Cadenzo"}));
    // The release has to come before the delete. Otherwise TearDown would destroy the main window
    // a second time through its unique_ptr.
    static_cast<void>(window.release()); // the frame owns it now
    delete frame;
}

} // namespace

#include "MenuCommandsTest.moc"
