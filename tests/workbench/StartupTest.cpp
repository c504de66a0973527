// A real start through the frame: the stored scale, the layout it gives, the menus in the frame's
// menu bar and the controls at their design values after the first start.
#include "MainWindowFixture.h"

#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/sound/SoundEditor.h"
#include "shell/frmFrame.h"
#include "support/CaptionCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// One start: the percentage written to the database and what must come of it. The two differ when
// the stored value is out of range, as with 80, which runs at a factor of 1.0.
struct Scale {
    int storedPercent;
    double factor; // what the run uses
    QPoint view;   // where the waveform view lies in the main panel, pixels
};

// Starts the frame with the main window inside it, once for each scale. The stored percentage, the
// main window's installation and the frame's load have to come in that order, because loading lays
// everything out.
class StartupTest : public MainWindowTest, public ::testing::WithParamInterface<Scale> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Written before the frame loads, as a later change would come too late for the layout
        // under test.
        execute(QStringLiteral("UPDATE Admin SET  F13 = %1 WHERE F1 = 18").arg(GetParam().storedPercent));
        InstallMainWindowInFrame();
        frame = new frmFrame;
        frame->MDIForm_Load();
        frame->show();
    }
    // Takes things down in reverse: the frame goes first, then its hooks are cleared so that the
    // next test starts without them, and the base fixture comes last.
    void TearDown() override
    {
        delete frame;
        SetFrameHooks({});
        MainWindowTest::TearDown();
    }

    frmFrame* frame = nullptr;
};

TEST_P(StartupTest, TheWindowsAreLaidOutAtTheStoredScale)
{
    const double sf = GetParam().factor;
    EXPECT_DOUBLE_EQ(ScaleFactor, sf);
    EXPECT_DOUBLE_EQ(frame->widthTwips(), 14075 * sf);
    EXPECT_DOUBLE_EQ(frame->heightTwips(), 11200 * sf);

    frmMain& main = MainWindow();
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* child = frame->mdiArea()->subWindowList()[0];
    EXPECT_EQ(child->widget(), &main);
    EXPECT_EQ(child->geometry(), QRect(0, 0, ui::WholePixels(13750 * sf), ui::WholePixels(10250 * sf)));
    // The slider, its text and the saved percentage show the scale in use, not the stored one: a
    // stored 250 reads 100 here.
    EXPECT_EQ(main.slScaling->value(), qRound(sf * 100));
    EXPECT_EQ(main.txbScaling->text(), QString::number(qRound(sf * 100)) + "%");
    EXPECT_EQ(main.state.SavedScalePercent, qRound(sf * 100));

    // The main panel in pixels of the window's surface; the controls in twips of their frame.
    EXPECT_EQ(main.frCadenzo->geometry(), QRect(qRound(3 * sf), qRound(1 * sf), qRound(903 * sf) - qRound(3 * sf),
                                                qRound(685 * sf) - qRound(1 * sf)));
    EXPECT_EQ(main.DesignGeometry(main.lvAudioDetails), (workbench::LayoutRect{120 * sf, 5880 * sf, 13200 * sf, 4215 * sf}));
    EXPECT_EQ(main.lvAudioDetails->geometry(), ui::TwipsRect(120 * sf, 5880 * sf, 13200 * sf, 4215 * sf));
    // The label keeps its size and ends at 720 * sf, so its left edge is found by subtracting its
    // width: 105 twips at 100 %, 465 at 150 %.
    EXPECT_EQ(main.Label37->geometry(), ui::TwipsRect(720 * sf - 615, 260 * sf, 615, 255));
    // Starts where the silence box ends. That box moves with the scale but keeps its width of 735,
    // so the 735 is added after scaling.
    EXPECT_EQ(main.Label33->geometry(), ui::TwipsRect(960 * sf + 735, 260 * sf, 615, 255));
    EXPECT_EQ(main.txbSilence->geometry(), ui::TwipsRect(960 * sf, 240 * sf, 735, 285));
    // Unlike the text boxes, this button scales in size as well as in position.
    EXPECT_EQ(main.cbProcess->geometry(), ui::TwipsRect(11040 * sf, 210 * sf, 1140 * sf, 315 * sf));
    EXPECT_EQ(main.txbCalculating->geometry(), ui::TwipsRect(4920 * sf, 7200 * sf, 3735, 495));
    // Here it is the other way round: the picture box keeps its corner at 840, 240 and only its
    // size scales.
    EXPECT_EQ(main.DesignGeometry(main.Picture1), (workbench::LayoutRect{840, 240, 10875 * sf, 3375 * sf}));
    // The waveform view: inside the main panel, the picture box's inner size.
    QWidget* view = main.EDT->WaveformDisplay().widget();
    // The checks below dereference the view, so the test stops here without one.
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), main.frCadenzo);
    EXPECT_EQ(view->geometry(), QRect(GetParam().view, main.Picture1->contentsRect().size()));
    // The picture box's border takes 2 pixels on each side, 4 from the width.
    EXPECT_EQ(main.Picture1->contentsRect().width(), ui::WholePixels(10875 * sf) - 4);
    sound::DisplaySettings settings{};
    main.EDT->WaveformDisplay().GetSettings(settings);
    EXPECT_EQ(settings[50], 0);
    EXPECT_EQ(settings[51], 0);

    ASSERT_EQ(main.lvAudioDetails->columnCount(), 11);
    EXPECT_EQ(main.lvAudioDetails->headerItem()->text(0), "Row");
    EXPECT_EQ(main.lvAudioDetails->headerItem()->text(10), "Variance");
    EXPECT_DOUBLE_EQ(main.SegmentTableColumnWidth(0), 750 * sf);
    // Columns 3 and 5 hold the start and end in bare milliseconds. They stay 10 twips wide at
    // every scale, less than one pixel at 15 twips each, so in practice only the formatted times
    // beside them can be read.
    EXPECT_DOUBLE_EQ(main.SegmentTableColumnWidth(3), 10);
    EXPECT_DOUBLE_EQ(main.SegmentTableColumnWidth(5), 10);
    EXPECT_EQ(main.lvAudioDetails->columnWidth(1), ui::WholePixels(1700 * sf));
    EXPECT_EQ(main.lvAudioDetails->columnWidth(3), ui::WholePixels(10));
}

TEST_P(StartupTest, TheContentButtonTogglesTheBoxAndTheListHeight)
{
    const double sf = GetParam().factor;
    frmMain& main = MainWindow();
    // The button starts disabled, and click() does nothing on a disabled button.
    main.cbContent->setEnabled(true);
    main.cbContent->click();
    EXPECT_EQ(main.cbContent->text(), "Hide Content");
    EXPECT_TRUE(main.txbContent->isVisible());
    // Showing the content box takes 960 twips off the list's height, 4215 - 3255, before scaling.
    // The top edge and the width stay, and the second click gives the height back.
    EXPECT_EQ(main.DesignGeometry(main.lvAudioDetails), (workbench::LayoutRect{120 * sf, 5880 * sf, 13200 * sf, 3255 * sf}));
    main.cbContent->click();
    EXPECT_EQ(main.cbContent->text(), "Expand Content");
    EXPECT_FALSE(main.txbContent->isVisible());
    EXPECT_EQ(main.DesignGeometry(main.lvAudioDetails), (workbench::LayoutRect{120 * sf, 5880 * sf, 13200 * sf, 4215 * sf}));
}

// The frame keeps its design size where the screen has room for it, else takes the screen's
// available area, and its client area scrolls to every control (the offscreen screen is 800 x 800).
TEST_P(StartupTest, TheFrameFitsTheScreenAndScrollsToEveryControl)
{
    const double sf = GetParam().factor;
    const QRect available = frame->screen()->availableGeometry();
    const QSize design(ui::WholePixels(14075 * sf), ui::WholePixels(11200 * sf));
    const QSize decoration = frame->frameGeometry().size() - frame->size();
    EXPECT_EQ(frame->size(), design.boundedTo(available.size() - decoration));
    EXPECT_TRUE(available.contains(frame->frameGeometry()));

    frmMain& main = MainWindow();
    QMdiArea* area = frame->mdiArea();
    QApplication::processEvents();
    QScrollBar* across = area->horizontalScrollBar();
    QScrollBar* down = area->verticalScrollBar();
    const QSize window = ui::OuterWindow(&main)->size();
    EXPECT_EQ(down->isVisible(), window.height() > area->viewport()->height());
    EXPECT_EQ(across->isVisible(), window.width() > area->viewport()->width());
    across->setValue(across->maximum());
    down->setValue(down->maximum());
    QApplication::processEvents();
    // The segment table's bottom right corner is then inside the client area.
    const QPoint corner = main.lvAudioDetails->mapTo(area->viewport(), main.lvAudioDetails->rect().bottomRight());
    EXPECT_TRUE(area->viewport()->rect().contains(corner)) << corner.x() << "," << corner.y();
    // The placements inside stay as they are.
    EXPECT_EQ(main.lvAudioDetails->geometry(), ui::TwipsRect(120 * sf, 5880 * sf, 13200 * sf, 4215 * sf));
}

// Every caption shows whole and no control stands on a frame's border, at every scale; the
// preferences panel too.
TEST_P(StartupTest, EveryCaptionShowsWholeClearOfTheFrameBorders)
{
    frmMain& main = MainWindow();
    EXPECT_EQ(test::CutCaptions(main.frCadenzo), QStringList());
    EXPECT_EQ(test::ControlsOnFrameBorders(main.frCadenzo), QStringList());
    main.mnuPreferences_Click();
    EXPECT_EQ(test::CutCaptions(main.frPreferences), QStringList());
    EXPECT_EQ(test::ControlsOnFrameBorders(main.frPreferences), QStringList());
}

// The picture box draws nothing of its own: where it and the view do not overlap the panel
// shows as it would without the box, so no strip of a border shows beside the view at any scale.
TEST_P(StartupTest, TheViewAndItsPictureBoxLookAsOne)
{
    frmMain& main = MainWindow();
    QWidget* view = main.EDT->WaveformDisplay().widget();
    ASSERT_TRUE(view);
    const QRect box = main.Picture1->geometry();
    EXPECT_NE(box, view->geometry()) << "the box and the view differ in place at every scale";
    const QImage with = main.frCadenzo->grab(box).toImage();
    main.Picture1->hide();
    const QImage without = main.frCadenzo->grab(box).toImage();
    main.Picture1->show();
    // The slider, which overlaps the box at 200 %, is left out: its groove is drawn afresh.
    const QRect slider = main.slWAVFormScale->geometry().translated(-box.topLeft());
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (!slider.contains(x, y)) {
                ASSERT_EQ(with.pixel(x, y), without.pixel(x, y)) << x << "," << y;
            }
    EXPECT_TRUE(main.Picture1->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the slider stays reachable";
}

// The panels shown in front of the main panel paint their background: the white value labels
// under them do not show through.
TEST_P(StartupTest, ThePanelsInFrontHideWhatIsBehindThem)
{
    frmMain& main = MainWindow();
    for (QWidget* panel : {static_cast<QWidget*>(main.frLoadFiles), static_cast<QWidget*>(main.frExportFiles)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(panel->autoFillBackground());
        panel->setGeometry(main.frCadenzo->mapTo(&main, main.frLocations->geometry().topLeft()).x(),
                           main.frCadenzo->mapTo(&main, main.frLocations->geometry().topLeft()).y(), 600, 80);
        panel->show();
        panel->raise();
        const QImage shot = main.grab().toImage();
        const QPoint label = main.LabelSelectionDuration->mapTo(&main, main.LabelSelectionDuration->rect().center());
        ASSERT_TRUE(panel->geometry().contains(label));
        // The panel's own colour, as in an empty spot of it, not the label's white.
        const QPoint empty = panel->geometry().bottomRight() - QPoint(8, 8);
        EXPECT_NE(shot.pixelColor(label), QColor(Qt::white));
        EXPECT_EQ(shot.pixelColor(label), shot.pixelColor(empty));
        panel->hide();
    }
    EXPECT_TRUE(main.frPreferences->autoFillBackground());
}

INSTANTIATE_TEST_SUITE_P(Percent, StartupTest,
                         ::testing::Values(Scale{100, 1.0, {50, 20}}, Scale{150, 1.5, {75, 30}},
                                           Scale{200, 2.0, {100, 40}},
                                           Scale{125, 1.25, {62, 25}},
                                           // Outside the slider's range: taken as 100 %.
                                           Scale{80, 1.0, {50, 20}}, Scale{250, 1.0, {50, 20}}),
                         [](const auto& info) { return std::to_string(info.param.storedPercent); });

// A type of its own, so that its tests run only for the scale given to it below and not for all
// those of StartupTest.
class FirstStartTest : public StartupTest {};

TEST_P(FirstStartTest, TheMenusShowInTheFrame)
{
    frmMain& main = MainWindow();
    QStringList titles;
    // The titles are collected in menu bar order, so the comparison below also catches a menu in
    // the wrong place.
    for (QAction* menu : frame->menuBar()->actions()) {
        EXPECT_TRUE(menu->isVisible());
        titles << menu->text();
    }
    EXPECT_EQ(titles, QStringList({"File", "Windows", "Tools", "Help"}));

    struct Item {
        QAction* action;
        const char* caption;
        QKeySequence shortcut;
        bool enabled;
    };
    // An empty key sequence means the entry must have no shortcut. Tutorials is a submenu, so its
    // caption and state are read from its menu action.
    const Item items[] = {
        {main.mnuLoadFiles, "Load Working Files...", QKeySequence("Ctrl+L"), true},
        {main.mnuBackupSourceFile, "Backup Source File", QKeySequence("Ctrl+S"), false},
        {main.mnuExport, "Export Individual Audio Files", QKeySequence("Ctrl+E"), false},
        {main.mnuQuit, "Quit", {}, true},
        {main.mnuBatchProcessor, "Batch Processor", QKeySequence("Ctrl+B"), true},
        {main.mnuDuvuzaZirard, "Rename Wizard", QKeySequence("Ctrl+R"), true},
        {main.mnuProjectFolder, "Open Project Folder", QKeySequence("Ctrl+P"), false},
        {main.mnuPreferences, "Preferences", QKeySequence("Ctrl+F1"), true},
        {main.mnuPlayfromListView, "Play Continuously on Mouse Click", QKeySequence("Ctrl+M"), true},
        {main.mnuZoomIn, "Zoom In", QKeySequence("F1"), true},
        {main.mnuZoomOut, "Zoom Out", QKeySequence("F2"), true},
        {main.mnuUndo, "Undo", QKeySequence("Ctrl+Z"), true},
        {main.mnuHelpAbout, "About...", {}, true},
        {main.mnuManual, "Manual", {}, true},
        {main.mnuHistory, "Change History", {}, true},
        {main.mnuTutorials->menuAction(), "Open Tutorials", {}, true},
        {main.mnuTutorialPresentation, "Cadenzo Presentation", {}, true},
        {main.mnuTutorialBP, "Batch Processing", {}, true},
        {main.mnuTutorialBasicScriptFormatting, "Script Formatting", {}, true},
    };
    for (const Item& item : items) {
        // Names the entry in a failure message, which would otherwise not tell which pass of the
        // loop failed.
        SCOPED_TRACE(item.caption);
        EXPECT_EQ(item.action->text(), item.caption);
        EXPECT_EQ(item.action->shortcut(), item.shortcut);
        EXPECT_EQ(item.action->isEnabled(), item.enabled);
    }

    // Hidden for a tool window, the main window's menus leave the menu bar.
    ui::OuterWindow(&main)->hide();
    // The menus follow the outer window's visibility, so hiding that window is enough and no menu
    // is touched directly.
    EXPECT_FALSE(main.mnuFile->menuAction()->isVisible());
    ui::OuterWindow(&main)->show();
    EXPECT_TRUE(main.mnuFile->menuAction()->isVisible());

    // The Windows menu lists the open windows by title.
    emit main.mnuWindows->aboutToShow();
    // Read only after the signal above, because the window entries are filled in when the menu is
    // about to show.
    const QList<QAction*> entries = main.mnuWindows->actions();
    // Stops here if the list is too short, since the next lines index into it. The separator at
    // index 4 divides the four entries before it from the window titles.
    ASSERT_GE(entries.size(), 6);
    EXPECT_TRUE(entries[4]->isSeparator());
    EXPECT_EQ(entries[5]->text(), "Cadenzo");
}

TEST_P(FirstStartTest, TheControlsHoldTheirDesignValues)
{
    frmMain& main = MainWindow();
    EXPECT_TRUE(main.frCadenzo->isVisible());
    EXPECT_FALSE(main.frPreferences->isVisible());
    EXPECT_EQ(main.lbStatus->text(), "Status: Idle");
    EXPECT_FALSE(main.pbWAVFormBuilding->isVisible());
    // The text is already in place while the box is hidden, so showing it is all that is left to
    // do.
    EXPECT_FALSE(main.txbCalculating->isVisible());
    EXPECT_EQ(main.txbCalculating->text(), "Calculating...");
    EXPECT_EQ(main.slWAVFormScale->value(), 450);
    EXPECT_EQ(main.state.VerticalScalePercent, 100);
    EXPECT_EQ(main.state.SelectedRow, 1);
    for (QPushButton* off : {main.CommandPlay, main.CommandPause, main.CommandStop, main.cbProcess, main.cbContent,
                             main.cbDeleteSelection, main.cbFlattenSelection, main.cbZoomSelection})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    // Unlike the selection buttons above, this one is available without a recording.
    EXPECT_TRUE(main.cbInsertSilence->isEnabled());
    EXPECT_EQ(main.cbInsertSilence->text(), "  Insert Silence");
    EXPECT_EQ(main.cbContent->text(), "Expand Content");
    EXPECT_FALSE(main.txbContent->isVisible());
    EXPECT_EQ(main.LabelTotalDuration->text(), "00:00:00.000");
    // Stays disabled until a segment table is built, which is what enables it.
    EXPECT_FALSE(main.txbSilence->isEnabled());

    // Rows 17 to 19 as shipped.
    EXPECT_EQ(main.txbSilence->text(), "1500");
    EXPECT_EQ(main.txbThreshold->text(), "-35");
    // The pace and tolerance the segment table works with: at 150 words a minute, 12 words project
    // 4800 ms, and 50 is the deviation in percent allowed before cells turn red.
    EXPECT_EQ(main.txbSpeed->text(), "150");
    EXPECT_EQ(main.txbVariance->text(), "50");
    EXPECT_EQ(main.cbxFrequency->currentText(), "32000");
    EXPECT_EQ(main.cbxBits->currentText(), "8");
    EXPECT_EQ(main.cbxChannels->currentText(), "1");
    EXPECT_EQ(main.cbxBitRate->currentText(), "96");
    EXPECT_FALSE(main.chImportSpecifiedRows->isChecked());
    EXPECT_EQ(main.txbImportStartRow->text(), "101");
    EXPECT_EQ(main.txbImportEndRow->text(), "195");
    EXPECT_TRUE(main.chBUSource->isChecked());
    // In this mode a clicked row sounds only while the mouse button is held down.
    EXPECT_TRUE(main.opPlayfromlistview[1]->isChecked());
    EXPECT_FALSE(main.chPromptSheet->isChecked());
    EXPECT_TRUE(main.chIgnoreFirstRow->isChecked());
    // Checked yet disabled: the setting is on, but it cannot be changed here.
    EXPECT_TRUE(main.chRecalcTimer->isChecked());
    EXPECT_FALSE(main.chRecalcTimer->isEnabled());
    EXPECT_EQ(main.txbRecalcTimer->text(), "1000");
    EXPECT_TRUE(main.OpScriptFormat[1]->isChecked());
    EXPECT_TRUE(main.chPromptSheet->isEnabled());
    EXPECT_TRUE(main.opRowEach[0]->isChecked());
    EXPECT_TRUE(main.opAutoNaming[0]->isChecked());
    // Goes with the first naming option being chosen. The numbering boxes still hold their values
    // while their frame is disabled.
    EXPECT_FALSE(main.frAutoNumber->isEnabled());
    EXPECT_EQ(main.txbPrefix->text(), "ACME_");
    EXPECT_EQ(main.txbStarting->text(), "1000");
    EXPECT_EQ(main.txbIncrement->text(), "5");
    EXPECT_EQ(main.txbSuffix->text(), "");
    EXPECT_TRUE(main.opSourceFileFormat[1]->isChecked());
    // Tested with isHidden because the preferences panel is not showing. Inside it isVisible would
    // be false even for a box that was never hidden.
    EXPECT_FALSE(main.cbxBitRate->isHidden());
    // A preview is prefix, number, suffix and extension. The number grows by the increment: 1000
    // for the first, 1000 + 2 * 5 = 1010 for the third. The empty suffix adds nothing.
    EXPECT_EQ(main.txbPreview[0]->text(), "ACME_1000.mp3");
    EXPECT_EQ(main.txbPreview[2]->text(), "ACME_1010.mp3");
    // The state holds the same start and increment as numbers, so they must agree with the text
    // boxes above.
    EXPECT_EQ(main.state.NamingStart, 1000);
    EXPECT_EQ(main.state.NamingIncrement, 5);
    EXPECT_EQ(main.Text2->toPlainText(), "Use CTRL-M to alternate without opening the Preferences window.");
}

// Only 100 % is run, since captions and stored settings are the subject here and not the layout.
INSTANTIATE_TEST_SUITE_P(Percent, FirstStartTest, ::testing::Values(Scale{100, 1.0, {50, 20}}),
                         [](const auto& info) { return std::to_string(info.param.storedPercent); });

} // namespace
