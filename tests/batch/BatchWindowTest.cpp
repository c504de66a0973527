// The batch window's opening states, Browse, Close and its place on the main window.
#include "BatchWindowFixture.h"

#include "shell/frmFrame.h"
#include "support/CaptionCheck.h"

#include <QRadioButton>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>

#include <gmock/gmock.h>

#include <cstdio>

using ::testing::UnorderedElementsAre;

namespace {

// Expected background of the folder and count boxes while the folder is unset, missing or without
// a matching file.
const QColor Red(255, 0, 0);
// Browse gives the boxes this fixed white when the picked folder holds matching files. The opening
// gives them the palette's colour instead, so the tests keep the two apart.
const QColor White(255, 255, 255);

const QString RawFilesRefused = QStringLiteral(
    "The Project folder cannot contain a 'Raw_Files' folder at the beginning of the Batch Processing. Close the "
    "Batch Processing window, rename the 'Raw_Files' folder or move it outside of the Project folder before "
    "proceeding.");

// Reads the colour from the application palette, because a box that was never recoloured takes its
// Base colour from there and the value can differ between platforms.
QColor designColour()
{
    return QApplication::palette().color(QPalette::Base);
}

// Asks with isVisibleTo because most tests never show the window, and isVisible is false for every
// child of a hidden window. Both halves count: a refused folder leaves the button visible but
// disabled, a folder without files hides it.
bool Offered(const QPushButton* button, const QWidget* window)
{
    return button->isVisibleTo(window) && button->isEnabled();
}

TEST_F(BatchWindowTest, EveryCaptionShowsWhole)
{
    frmBatchProcessor& w = open();
    EXPECT_EQ(test::CutCaptions(&w), QStringList());
    // Each format shows its own option frames; none of their options stands on a frame's border.
    for (QRadioButton* format : w.opFormat) {
        format->click();
        EXPECT_EQ(test::ControlsOnFrameBorders(&w), QStringList()) << format->text().toStdString();
    }
}

TEST_F(BatchWindowTest, WithoutAProjectFolderNothingIsOffered)
{
    // An unset path and a path that was never created must look the same. The count box stays
    // empty here, whereas an existing folder without matches shows "0". Both passes share one
    // BatchState, so the second also runs on what the first left behind.
    for (const QString& folder : {QString(), temp.filePath(QStringLiteral("missing"))}) {
        ProjectFolder = folder;
        frmBatchProcessor& w = open();
        EXPECT_EQ(w.txbProjectFolder->text(), folder);
        EXPECT_EQ(w.txbProjectFiles->text(), "");
        EXPECT_EQ(background(w.txbProjectFolder), Red);
        EXPECT_EQ(background(w.txbProjectFiles), Red);
        EXPECT_FALSE(w.cbProcess->isVisibleTo(&w));
        EXPECT_EQ(w.lbConversion->text(), "Batch Processing Progress");
        EXPECT_FALSE(state.ListReady);
    }
}

TEST_F(BatchWindowTest, AFolderWithoutWavFilesIsNotReady)
{
    // The file named just "wav" has no point, so it must not count as a WAV file.
    ProjectFolder = makeFolder("project", {"notes.txt", "take.mp3", "wav"});
    frmBatchProcessor& w = open();
    EXPECT_EQ(w.txbProjectFiles->text(), "0");
    EXPECT_EQ(background(w.txbProjectFolder), Red);
    EXPECT_EQ(background(w.txbProjectFiles), Red);
    EXPECT_FALSE(w.cbProcess->isVisibleTo(&w));
    // Raw_Files is made only once there is something to process, so a folder without WAV files
    // stays as it was.
    EXPECT_FALSE(QDir(ProjectFolder + "/Raw_Files").exists());
}

TEST_F(BatchWindowTest, ReadyFolderListsItsWavFilesAndMakesRawFiles)
{
    // The extension matches in either case, and the name that begins with a point is left out, so
    // five files give a list of three.
    ProjectFolder = makeFolder("project", {"a.wav", "B.WAV", "c.Wav", "script.xlsx", ".hidden.wav"});
    frmBatchProcessor& w = open();
    EXPECT_TRUE(boxes->boxes().empty());
    EXPECT_TRUE(QDir(ProjectFolder + "/Raw_Files").exists());
    EXPECT_EQ(state.RawFolder, ProjectFolder + "/Raw_Files");
    // The order in the list is left open, as it may follow the file system.
    EXPECT_THAT(state.FileList, UnorderedElementsAre("a.wav", "B.WAV", "c.Wav"));
    EXPECT_TRUE(state.ListReady);
    EXPECT_EQ(w.txbProjectFolder->text(), ProjectFolder);
    EXPECT_EQ(w.txbProjectFiles->text(), "3");
    EXPECT_EQ(background(w.txbProjectFolder), designColour());
    EXPECT_EQ(background(w.txbProjectFiles), designColour());
    EXPECT_EQ(w.pbConversion->minimum(), 0);
    // The maximum is the number of files less one, so three files give 2.
    EXPECT_EQ(w.pbConversion->maximum(), 2);
    EXPECT_EQ(w.pbConversion->value(), 0);
    // The trailing points, the green and the plain weight mark the ready state. The design caption
    // is bold and has no points, and it remains when the folder is refused.
    EXPECT_EQ(w.lbConversion->text(), "Batch Processing Progress...");
    EXPECT_EQ(w.lbConversion->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_FALSE(w.lbConversion->font().bold());
    EXPECT_TRUE(Offered(w.cbProcess, &w));
}

// One file less one would give 0, and a QProgressBar whose minimum and maximum are both 0 shows a
// busy indicator instead of a value. The maximum therefore stops at 1.
TEST_F(BatchWindowTest, OneFileGivesTheProgressBarAMaximumOfOne)
{
    ProjectFolder = makeFolder("project", {"only.wav"});
    frmBatchProcessor& w = open();
    EXPECT_EQ(w.pbConversion->maximum(), 1);
}

TEST_F(BatchWindowTest, AnEarlierRawFilesFolderIsRefusedAndProcessIsNotOffered)
{
    ProjectFolder = makeFolder("project", {"a.wav", "b.wav"});
    ASSERT_TRUE(QDir(ProjectFolder).mkdir("Raw_Files"));
    QFile earlier(ProjectFolder + "/Raw_Files/old.wav");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    // The answer must be queued before open(), since the message appears inside Form_Load.
    boxes->answerMessage(ui::Answer::Ok);

    frmBatchProcessor& w = open();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(boxes->boxes()[0].text, RawFilesRefused);
    EXPECT_EQ(boxes->boxes()[0].buttons, ui::Buttons::Ok);
    // The folder itself is usable, so the count and the normal colour still appear. The refusal
    // shows in the disabled button and in the empty list: the box says 2 while FileList holds
    // nothing.
    EXPECT_EQ(w.txbProjectFiles->text(), "2");
    EXPECT_EQ(background(w.txbProjectFolder), designColour());
    EXPECT_FALSE(state.ListReady);
    EXPECT_TRUE(state.FileList.isEmpty());
    EXPECT_TRUE(w.cbProcess->isVisibleTo(&w));
    EXPECT_FALSE(w.cbProcess->isEnabled());
    EXPECT_EQ(w.lbConversion->text(), "Batch Processing Progress");

    // Closing leaves a folder that holds earlier files alone.
    w.cbClose_Click();
    EXPECT_TRUE(QFile::exists(ProjectFolder + "/Raw_Files/old.wav"));
}

TEST_F(BatchWindowTest, BrowseListsThePickedExtensionInThePickedFolder)
{
    const QString first = makeFolder("first", {"a.wav"});
    const QString takes = makeFolder("Takes", {"Intro.mp3", "Outro.MP3", "music.wav", "readme"});
    ProjectFolder = first;
    frmBatchProcessor& w = open();
    ASSERT_TRUE(QDir(first + "/Raw_Files").exists());

    // One picked file decides two things: its folder becomes ProjectFolder and its extension
    // selects the files. Intro.mp3 thus brings in Outro.MP3 but neither music.wav nor readme.
    boxes->answerOpenFile(takes + "/Intro.mp3");
    w.cbBrowse_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Select a Script");

    // Browse writes the global ProjectFolder as well as the window's state, so both must have
    // moved to the new folder.
    EXPECT_EQ(ProjectFolder, takes);
    EXPECT_EQ(state.PickedExtension, "mp3");
    EXPECT_THAT(state.FileList, UnorderedElementsAre("Intro.mp3", "Outro.MP3"));
    EXPECT_EQ(state.RawFolder, takes + "/Raw_Files");
    EXPECT_TRUE(QDir(takes + "/Raw_Files").exists());
    // The first folder's own, still empty "Raw_Files" does not block it any more.
    EXPECT_FALSE(QDir(first + "/Raw_Files").exists());
    EXPECT_EQ(w.txbProjectFolder->text(), takes);
    EXPECT_EQ(w.txbProjectFiles->text(), "2");
    EXPECT_EQ(background(w.txbProjectFolder), White);
    EXPECT_EQ(background(w.txbProjectFiles), White);
    EXPECT_EQ(w.pbConversion->maximum(), 1);
    EXPECT_TRUE(Offered(w.cbProcess, &w));

    // Browsing into the same folder again is not refused because of the window's own folder.
    boxes->answerOpenFile(takes + "/Outro.MP3");
    w.cbBrowse_Click();
    EXPECT_TRUE(state.ListReady);
    EXPECT_TRUE(Offered(w.cbProcess, &w));
}

// Files whose names are no UTF-8 text cannot be listed for a run: they are named, not left out silently.
TEST_F(BatchWindowTest, FilesWhoseNamesAreNotUtf8AreNamedAtOpeningAndOnBrowse)
{
    const auto makeRaw = [](const QString& folder, const QByteArray& name) {
        FILE* file = std::fopen((QFile::encodeName(folder) + '/' + name).constData(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    };
    const QString mixed = makeFolder("mixed", {"a.wav", "b.mp3"});
    makeRaw(mixed, "caf\xE9.wav");
    makeRaw(mixed, "\xFF.mp3");
    const QString only = makeFolder("only", {"pick.aif"});
    makeRaw(only, "\xE9t\xE9.wav");
    const QString told = "These files of the Project folder are left out of the Batch Processing: their names are "
                         "not valid UTF-8 text, so they can be neither shown exactly nor processed. They stay in the "
                         "Project folder as they are; rename them to include them. The bytes that are no character "
                         "are written as \\xNN:\n";
    ProjectFolder = only;
    boxes->answerMessage(ui::Answer::Ok);
    frmBatchProcessor& w = open();  // nothing to run on: only the odd name matches
    EXPECT_FALSE(Offered(w.cbProcess, &w));

    ProjectFolder = mixed;
    boxes->answerMessage(ui::Answer::Ok);
    open();
    EXPECT_THAT(state.FileList, UnorderedElementsAre("a.wav"));
    boxes->answerOpenFile(mixed + "/b.mp3");
    boxes->answerMessage(ui::Answer::Ok);
    window->cbBrowse_Click();
    EXPECT_THAT(state.FileList, UnorderedElementsAre("b.mp3"));

    QStringList messages;
    for (const auto& box : boxes->boxes())
        if (box.kind == test::ScriptedDialogs::Kind::Message) {
            messages << box.text;
            EXPECT_EQ(box.icon, ui::Icon::Exclamation);
        }
    EXPECT_EQ(messages, (QStringList{told + "\\xE9t\\xE9.wav", told + "caf\\xE9.wav", told + "\\xFF.mp3"}));
}

// The opening without a folder leaves red boxes and a hidden button, and Browse has to undo both.
TEST_F(BatchWindowTest, BrowseMakesAFolderWithoutFolderReady)
{
    const QString takes = makeFolder("takes", {"one.wav", "two.wav"});
    frmBatchProcessor& w = open();  // no project folder yet
    boxes->answerOpenFile(takes + "/one.wav");
    w.cbBrowse_Click();
    EXPECT_EQ(w.txbProjectFiles->text(), "2");
    EXPECT_EQ(background(w.txbProjectFolder), White);
    EXPECT_EQ(background(w.txbProjectFiles), White);
    EXPECT_TRUE(Offered(w.cbProcess, &w));
}

TEST_F(BatchWindowTest, CancellingBrowseChangesNothing)
{
    ProjectFolder = makeFolder("project", {"a.wav"});
    frmBatchProcessor& w = open();
    // A copy, because the window works on the fixture's state itself and a reference would compare
    // the state with itself.
    const BatchState before = state;
    // An empty optional plays the cancelled file dialog.
    boxes->answerOpenFile(std::nullopt);
    w.cbBrowse_Click();
    EXPECT_EQ(ProjectFolder, temp.filePath("project"));
    EXPECT_EQ(state.FileList, before.FileList);
    EXPECT_EQ(state.RawFolder, before.RawFolder);
    // The folder made at the opening is still in use after a cancel, so it may be removed only
    // once another file has really been picked.
    EXPECT_TRUE(QDir(ProjectFolder + "/Raw_Files").exists());
    EXPECT_TRUE(Offered(w.cbProcess, &w));
}

TEST_F(BatchWindowTest, BrowseIntoARefusedFolderLeavesNothingOfTheEarlierFolderUsable)
{
    // Three files here against one in the other folder, so a count or list left over from the
    // first folder would show.
    const QString first = makeFolder("first", {"a.wav", "b.wav", "c.wav"});
    const QString other = makeFolder("other", {"x.wav"});
    ASSERT_TRUE(QDir(other).mkdir("Raw_Files"));
    QFile earlier(other + "/Raw_Files/x.wav");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    ProjectFolder = first;
    frmBatchProcessor& w = open();

    // The answers are used up in the order of the boxes: first the file dialog, then the refusal
    // message, which is why the message is boxes()[1] below.
    boxes->answerOpenFile(other + "/x.wav").answerMessage(ui::Answer::Ok);
    w.cbBrowse_Click();
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[1].text, RawFilesRefused);
    // The project folder changes even though the new folder is refused. List, raw folder and ready
    // flag are emptied together, so that no later step can pair the new folder with the earlier
    // files.
    EXPECT_EQ(ProjectFolder, other);
    EXPECT_EQ(w.txbProjectFolder->text(), other);
    EXPECT_EQ(w.txbProjectFiles->text(), "1");
    EXPECT_FALSE(state.ListReady);
    EXPECT_TRUE(state.FileList.isEmpty());
    EXPECT_TRUE(state.RawFolder.isEmpty());
    EXPECT_FALSE(w.cbProcess->isEnabled());
    // The refusal does not keep the window from removing its own empty folder in the place it
    // left.
    EXPECT_FALSE(QDir(first + "/Raw_Files").exists());
}

TEST_F(BatchWindowTest, BrowseWithoutAnExtension)
{
    // The point in the folder's name is deliberate: an extension sought in the whole path would be
    // "s/README" instead of empty.
    const QString folder = makeFolder("take.s", {"README", "LICENSE", "take.wav"});
    frmBatchProcessor& w = open();

    // At the first Browse the extension is empty: the names without an extension are listed.
    boxes->answerOpenFile(folder + "/README");
    w.cbBrowse_Click();
    EXPECT_EQ(state.PickedExtension, "");
    EXPECT_THAT(state.FileList, UnorderedElementsAre("README", "LICENSE"));

    // A later pick without a point keeps the extension picked before; a point in a folder name
    // is no extension.
    boxes->answerOpenFile(folder + "/take.wav").answerOpenFile(folder + "/LICENSE");
    // The two clicks take one answer each. The first sets the extension to "wav", and the second
    // picks LICENSE, which has none, so "wav" stays and the list holds take.wav rather than the
    // names without a point.
    w.cbBrowse_Click();
    w.cbBrowse_Click();
    EXPECT_EQ(state.PickedExtension, "wav");
    EXPECT_THAT(state.FileList, UnorderedElementsAre("take.wav"));
}

TEST_F(BatchWindowTest, BrowseOnAnEmptyMatchIsNotReady)
{
    const QString folder = makeFolder("gone", {"other.wav"});
    frmBatchProcessor& w = open();
    // This file is never created, so its extension matches nothing although the folder exists. The
    // window must then look as it does when it opens on a folder without WAV files.
    boxes->answerOpenFile(folder + "/vanished.aiff");
    w.cbBrowse_Click();
    EXPECT_EQ(w.txbProjectFiles->text(), "0");
    EXPECT_EQ(background(w.txbProjectFiles), Red);
    EXPECT_FALSE(w.cbProcess->isVisibleTo(&w));
    EXPECT_FALSE(QDir(folder + "/Raw_Files").exists());
    EXPECT_FALSE(state.ListReady);
}

TEST_F(BatchWindowTest, CloseReturnsToTheMainWindowAndFreesTheFolder)
{
    ProjectFolder = makeFolder("project", {"a.wav"});
    frmBatchProcessor& w = open();
    ASSERT_TRUE(QDir(ProjectFolder + "/Raw_Files").exists());

    w.cbClose_Click();
    // The window is deleted through a posted event and no event loop runs here, so the event is
    // sent by hand. The reference w must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window is unloaded";
    EXPECT_EQ(mainWindow.returns, 1);
    // Raw_Files is removed because it is still empty. Were it left, the next opening would take it
    // for an earlier one and refuse the folder.
    EXPECT_FALSE(QDir(ProjectFolder + "/Raw_Files").exists());
    EXPECT_EQ(ProjectFolder, temp.filePath("project"));
    EXPECT_TRUE(QFile::exists(ProjectFolder + "/a.wav"));

    // Opening again on the same folder is not refused.
    frmBatchProcessor& again = open();
    EXPECT_TRUE(Offered(again.cbProcess, &again));
}

TEST_F(BatchWindowTest, CloseKeepsARawFilesFolderThatHoldsFiles)
{
    ProjectFolder = makeFolder("project", {"a.wav"});
    frmBatchProcessor& w = open();
    // Stands for a file that a run has moved into the folder. Closing may remove Raw_Files only
    // while it is empty, or the recordings in it would be lost.
    QFile moved(ProjectFolder + "/Raw_Files/a.wav");
    ASSERT_TRUE(moved.open(QIODevice::WriteOnly));
    moved.close();
    w.cbClose_Click();
    EXPECT_TRUE(QFile::exists(ProjectFolder + "/Raw_Files/a.wav"));
    EXPECT_EQ(mainWindow.returns, 1);
}

TEST_F(BatchWindowTest, TheTitleBarClosesAsCloseDoes)
{
    ProjectFolder = makeFolder("project", {"a.wav"});
    QMdiArea frame;
    frmBatchProcessor& w = open();
    // The sub-window becomes the owner of the batch window, so closing it has to go through the
    // window's own closing for the return and the clean-up to happen.
    QMdiSubWindow* sub = frame.addSubWindow(&w);
    sub->show();

    sub->close();  // the sub-window's own close button
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(mainWindow.returns, 1);
    EXPECT_FALSE(QDir(ProjectFolder + "/Raw_Files").exists());
}

TEST_F(BatchWindowTest, NoCloseWhileCloseIsDisabled)
{
    frmBatchProcessor& w = open();
    w.cbClose->setEnabled(false);  // as during a run
    // QWidget::close gives false when the close event is ignored. The enabled state of cbClose is
    // thus the switch that also blocks closing by other ways.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(mainWindow.returns, 0);
    EXPECT_FALSE(window.isNull());
}

TEST_F(BatchWindowTest, OpensCentredOnTheMainWindowAtItsFixedSize)
{
    QMdiArea frame;
    frame.resize(1600, 1200);
    // Built by hand rather than with open(), because Form_Load places the sub-window and so needs
    // the window to be inside one already. The area is destroyed before TearDown and takes the
    // window with it, which sets the QPointer to null.
    window = new frmBatchProcessor(state, mainWindow);
    QMdiSubWindow* sub = frame.addSubWindow(window);

    window->Form_Load();
    // At 15 twips to the pixel, 13750 / 15 = 916.67 gives 917 and 10250 / 15 = 683.33 gives 683. A
    // main window of the same size leaves no offset.
    EXPECT_EQ(sub->geometry(), QRect(0, 0, 917, 683));

    // The main window grows by half, to 20625 by 15375 twips. The offsets of 229.17 and 170.83
    // pixels round to 229 and 171, while the batch window keeps its size.
    mainWindow.size = QSizeF(13750 * 1.5, 10250 * 1.5);
    window->Form_Load();
    // (20625 - 13750) / 2 = 3437.5 twips, (15375 - 10250) / 2 = 2562.5 twips.
    EXPECT_EQ(sub->geometry(), QRect(229, 171, 917, 683));
    EXPECT_EQ(window->windowTitle(), "Convert and Resample Recorded WAV Files");
}

TEST_F(BatchWindowTest, ShowOpensTheWindowInTheFrameOnceAndAgainAfterClose)
{
    ProjectFolder = makeFolder("project", {"a.wav", "b.wav"});
    // The frame must exist before Show, which is given only the main window and finds the frame by
    // itself.
    frmFrame frame;
    frmBatchProcessor* shown = frmBatchProcessor::Show(mainWindow);
    window = shown;
    ASSERT_NE(shown, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(shown->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), frame.mdiArea());
    EXPECT_FALSE(sub->isHidden());
    EXPECT_EQ(shown->txbProjectFiles->text(), "2");
    // Show works on the shared state, not on the fixture's own, so this test asks the window for
    // its results and leaves the fixture's state out.
    EXPECT_EQ(&shown->state(), &SharedBatchState());

    // A loaded window is only brought forward: no second opening, no refusal of its own folder.
    EXPECT_EQ(frmBatchProcessor::Show(mainWindow), shown);
    EXPECT_TRUE(boxes->boxes().empty());

    shown->cbClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Loaded turns null only through the deletion sent above. Until then Show would find the
    // closing window instead of making a new one.
    EXPECT_EQ(frmBatchProcessor::Loaded(), nullptr);
    EXPECT_EQ(mainWindow.returns, 1);
    window = frmBatchProcessor::Show(mainWindow);
    EXPECT_TRUE(window->cbProcess->isEnabled());
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(BatchWindowTest, DesignStateOfTheFolderAndRunControls)
{
    // Form_Load is not called, so these are the values from construction alone, before any folder
    // is looked at.
    frmBatchProcessor w(state, mainWindow);
    EXPECT_EQ(w.lbConcatenationText->text(),
              "All the files located in the Project folder will be moved to the Raw_Files folder, then processed "
              "and saved in the Project folder.");
    EXPECT_EQ(w.Label4->text(), "Project Folder");
    EXPECT_EQ(w.Label10->text(), "Number of Files");
    EXPECT_TRUE(w.txbProjectFolder->isReadOnly());
    EXPECT_TRUE(w.txbProjectFiles->isReadOnly());
    EXPECT_EQ(w.cbBrowse->text(), "Browse");
    EXPECT_EQ(w.cbClose->text(), "Close");
    EXPECT_EQ(w.cbClose->toolTip(), "Exit Batch Processing");
    EXPECT_EQ(w.cbProcess->text(), "Process");
    EXPECT_EQ(w.cbProcess->toolTip(), "Process the Files in the Project Folder");
    EXPECT_EQ(w.cbClose->geometry().top(), 504);  // 7560 twips
    EXPECT_TRUE(w.lbConversion->font().bold());
    EXPECT_EQ(w.lbConversion->text(), "Batch Processing Progress");
    EXPECT_TRUE(w.pbConversion->isVisibleTo(&w));
    EXPECT_EQ(w.txbDelay->text(), "0");
    EXPECT_FALSE(w.txbDelay->isVisibleTo(&w));
    EXPECT_FALSE(w.txbDebug->isVisibleTo(&w));
    EXPECT_GE(w.txbDebug->geometry().left(), 912);  // beyond the right edge
}

}  // namespace
