// The wizard's window: its opening, the folder and filter refreshes, the four move buttons, the
// two layouts and Close.
#include "WizardFixture.h"

#include "platform/ui/Twips.h"
#include "shell/frmFrame.h"
#include "support/CaptionCheck.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStorageInfo>

#include <cstdio>

TEST_F(WizardTest, OpensOnTheWorkingFolderCentredOnTheMainWindow)
{
    const QString folder = makeFolder("takes", {"b.wav", "A.wav", "c.TXT", ".hidden.wav"});
    QDir(folder).mkdir("sub");
    frmDuvuzaZir& w = open(folder);

    EXPECT_EQ(w.windowTitle(), QStringLiteral(u"DuvuzaZir \u2022 "));
    // Half of what the main window has left over on each axis: (20000 - 13750) / 2 = 3125 and
    // (15000 - 10250) / 2 = 2375 twips.
    EXPECT_EQ(w.geometry(), ui::TwipsRect(3125, 2375, 13750, 10250));
    // The shared state keeps the folder with a closing slash, while the folder list reports it
    // without one.
    EXPECT_EQ(state.CurrentFolder, folder + u'/');
    EXPECT_EQ(w.Directorylb->path(), folder);
    EXPECT_EQ(w.Drivelb->drive(), QStorageInfo(folder).rootPath());
    // Neither the hidden file nor the sub-folder made above is listed.
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"A.wav", "b.wav", "c.TXT"}));
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);
    EXPECT_EQ(w.txbFileExtFilter->text(), "*.*");
    EXPECT_EQ(w.txbStartingAt->text(), "1");
    EXPECT_EQ(w.cbAdd->text(), "     Add       >>>");
    EXPECT_EQ(w.cbFlip->text(), "  Flip Horizontal");
    EXPECT_EQ(w.cbRenamePerList->text(), "  Rename  Per List");
    // isVisibleTo tells whether a button would appear once the wizard itself is shown, so these
    // checks do not depend on the window being on screen. Each preview button starts out visible
    // and the button that carries out the change starts hidden.
    EXPECT_TRUE(w.cbPreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbRename->isVisibleTo(&w));
    EXPECT_FALSE(w.cbCancel->isVisibleTo(&w));
    EXPECT_TRUE(w.cbReDatePreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbReDate->isVisibleTo(&w));
    EXPECT_EQ(w.lbxAvailableFiles->geometry(), ui::TwipsRect(2880, 720, 3135, 8055));
    EXPECT_EQ(w.lbxAvailableFiles->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(WizardTest, TheFilterAndTheFolderRefreshBothLists)
{
    const QString folder = makeFolder("takes", {"a.wav", "b.mp3", "c.txt", "README"});
    makeFolder("takes/sub", {"inner.wav"});
    frmDuvuzaZir& w = open(folder);
    // README comes after c.txt, so the order ignores case; by character code the capital R would
    // come first.
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"a.wav", "b.mp3", "c.txt", "README"}));

    // Fills the selected list first, so that the check after the filter change shows that it is
    // emptied and not merely still empty.
    w.cbAddAll->click();
    w.txbFileExtFilter->setText("*.wav;*.mp3");
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"a.wav", "b.mp3"}));
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);
    // A pattern has to match the whole name: *.w does not find a.wav by its beginning. An empty
    // filter, next, lists everything, README without an extension included.
    w.txbFileExtFilter->setText("*.w");
    EXPECT_EQ(w.lbxAvailableFiles->count(), 0);
    w.txbFileExtFilter->setText("");
    EXPECT_EQ(w.lbxAvailableFiles->count(), 4);
    w.txbFileExtFilter->setText("*.wav");

    // The user opens the sub-folder in the folder list.
    w.cbAddAll->click();
    int row = 0;
    // The loop has no other end than finding the row, so the sub-folder must exist before the
    // wizard is opened.
    while (w.Directorylb->folderAt(row) != folder + "/sub")
        ++row;
    // Sends the list's own signal in place of a double click, which runs the same handlers.
    emit w.Directorylb->itemActivated(w.Directorylb->item(row));
    EXPECT_EQ(w.Directorylb->path(), folder + "/sub");
    EXPECT_EQ(state.CurrentFolder, folder + "/sub/");
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"inner.wav"}));
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);

    // Its parent is listed above it, "/" at the top.
    EXPECT_EQ(w.Directorylb->folderAt(0), "/");
    // A folder that does not exist is refused, and the list stays where it was.
    EXPECT_FALSE(w.Directorylb->setPath(folder + "/missing"));
    EXPECT_EQ(w.Directorylb->path(), folder + "/sub");
}

// A name that is no UTF-8 text cannot be listed: the file is named with its odd bytes, once for each
// file while its folder is shown, however often the filter refreshes the lists.
TEST_F(WizardTest, FilesWhoseNamesAreNotUtf8AreNamedNotLeftOutSilently)
{
    const QString folder = makeFolder("takes", {"ok.wav", "notes.txt"});
    makeFolder("takes/sub", {});
    for (const QByteArray& name : {QByteArray("caf\xE9.wav"), QByteArray("\xFF.txt")}) {
        const QByteArray path = QFile::encodeName(folder) + '/' + name;
        FILE* raw = std::fopen(path.constData(), "w");
        ASSERT_NE(raw, nullptr);
        std::fclose(raw);
    }
    const QString heading = "These files of " + folder
        + "/ are not listed: their names are not valid UTF-8 text, so the wizard can neither show them exactly nor "
          "rename or re-date them. The bytes that are no character are written as \\xNN:";
    answer(2);

    frmDuvuzaZir& w = open(folder);
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"notes.txt", "ok.wav"}));
    for (const char* filter : {"*.w", "*.wa", "*.wav", "*.*"})
        w.txbFileExtFilter->setText(filter);
    w.txbFileExtFilter->setText("*.wav");
    int row = 0;
    while (w.Directorylb->folderAt(row) != folder + "/sub")
        ++row;
    emit w.Directorylb->itemActivated(w.Directorylb->item(row));
    w.Directorylb->setPath(folder);

    EXPECT_EQ(shown(), (QStringList{heading + "\n\\xFF.txt\ncaf\\xE9.wav", heading + "\ncaf\\xE9.wav"}));
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"ok.wav"}));
}

TEST_F(WizardTest, ChoosingAVolumeOpensItsMountPoint)
{
    // The test needs a second mounted volume; where /dev/shm is only a directory of the root
    // volume, choosing / would change nothing.
    if (QStorageInfo("/dev/shm").rootPath() != "/dev/shm")
        GTEST_SKIP() << "no second file system at /dev/shm";
    QTemporaryDir other("/dev/shm/wizard-XXXXXX");
    frmDuvuzaZir& w = open(other.path());
    EXPECT_EQ(w.Drivelb->drive(), "/dev/shm");
    w.Drivelb->setCurrentIndex(w.Drivelb->findData("/"));
    EXPECT_EQ(w.Directorylb->path(), "/");
    // The root already ends in a slash, and no second one is added.
    EXPECT_EQ(state.CurrentFolder, "/");
}

TEST_F(WizardTest, MoveButtonsKeepBothListsSorted)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {"c.wav", "b.wav", "A.wav", "d.wav"}));
    const QStringList all = w.lbxAvailableFiles->names();

    // With nothing selected, Add moves nothing.
    w.cbAdd->click();
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);
    select(w.lbxAvailableFiles, {"b.wav"});
    w.cbAdd->click();
    // A.wav belongs before the b.wav already there and d.wav after it, so appending the moved
    // names would fail the order check below.
    select(w.lbxAvailableFiles, {"A.wav", "d.wav"});
    w.cbAdd->click();
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"A.wav", "b.wav", "d.wav"}));
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"c.wav"}));
    EXPECT_TRUE(w.lbxSelectedFiles->selectedItems().isEmpty());

    select(w.lbxSelectedFiles, {"b.wav"});
    w.cbRemove->click();
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"b.wav", "c.wav"}));

    w.cbAddAll->click();
    EXPECT_EQ(w.lbxAvailableFiles->count(), 0);
    // Add All on an empty list must do no harm: Remove All afterwards gives back exactly the names
    // seen at the start, without loss or duplicates.
    w.cbAddAll->click();
    w.cbRemoveAll->click();
    EXPECT_EQ(w.lbxAvailableFiles->names(), all);
    EXPECT_EQ(w.lbxSelectedFiles->count(), 0);
}

TEST_F(WizardTest, EveryCaptionShowsWhole)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {}));
    EXPECT_EQ(test::CutCaptions(&w), QStringList());
    EXPECT_EQ(test::ControlsOnFrameBorders(&w), QStringList());
    w.cbFlip->click();
    EXPECT_EQ(test::CutCaptions(&w).filter(QStringLiteral("cbFlip")), QStringList());
}

TEST_F(WizardTest, FlipSwitchesBetweenSideBySideAndStacked)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {}));
    // Kept to show that flipping moves the Add button without resizing it.
    const QSize buttonSize = w.cbAdd->size();
    w.cbFlip->click();
    EXPECT_EQ(w.cbFlip->text(), "  Flip Vertical");
    // Stacked lists span the outer edges of the two columns: from 2880 to 7200 + 3135 = 10335, a
    // width of 7455. The upper list ends at 720 + 3570 = 4290 and the lower starts at 5160, which
    // leaves the gap in which the buttons stand at 4440.
    EXPECT_EQ(w.lbxAvailableFiles->geometry(), ui::TwipsRect(2880, 720, 7455, 3570));
    EXPECT_EQ(w.lbxSelectedFiles->geometry(), ui::TwipsRect(2880, 5160, 7455, 3570));
    EXPECT_EQ(w.cbRemoveAll->pos(), QPoint(ui::WholePixels(6700), ui::WholePixels(4440)));
    EXPECT_EQ(w.cbFlip->pos(), QPoint(ui::WholePixels(9000), ui::WholePixels(4440)));
    EXPECT_EQ(w.cbAdd->size(), buttonSize);

    w.cbFlip->click();
    EXPECT_EQ(w.cbFlip->text(), "  Flip Horizontal");
    // Flipping back gives the height of the side-by-side layout, 7860, not the 8055 the list has
    // when the wizard opens.
    EXPECT_EQ(w.lbxAvailableFiles->geometry(), ui::TwipsRect(2880, 720, 3135, 7860));
    EXPECT_EQ(w.lbxSelectedFiles->geometry(), ui::TwipsRect(7200, 720, 3135, 7860));
    EXPECT_EQ(w.cbAdd->pos(), QPoint(ui::WholePixels(6100), ui::WholePixels(1680)));
}

TEST_F(WizardTest, CloseUnloadsTheWindowAndShowsTheMainWindow)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {"a.wav"}));
    EXPECT_EQ(frmDuvuzaZir::Loaded(), &w);
    w.cbClose->click();
    // Close leaves the deletion to the event loop, which does not run here, so the pending
    // deletions are carried out by hand. From then on w refers to a destroyed window, and only the
    // QPointer may be asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(frmDuvuzaZir::Loaded(), nullptr);
    EXPECT_EQ(mainWindow.returns, 1);
}

TEST_F(WizardTest, ShowOpensABorderlessChildOfTheFrameOnce)
{
    QDir::setCurrent(makeFolder("takes", {"a.wav"}));
    frmFrame frame;
    frame.resize(1600, 1200);
    frmDuvuzaZir* shown = frmDuvuzaZir::Show(mainWindow);
    // The fixture's QPointer becomes null when Close destroys the window, so TearDown has nothing
    // left to delete.
    window = shown;
    auto* sub = qobject_cast<QMdiSubWindow*>(shown->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), frame.mdiArea());
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The same place as in the opening test: it follows from the size the main window reports, not
    // from the size of the frame.
    EXPECT_EQ(sub->geometry(), ui::TwipsRect(3125, 2375, 13750, 10250));
    // A wizard opened through Show works on the program-wide state, not on the fixture's own.
    EXPECT_EQ(&shown->state(), &SharedRenameWizardState());
    EXPECT_EQ(frmDuvuzaZir::Show(mainWindow), shown);

    shown->cbClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmDuvuzaZir::Loaded(), nullptr);
    // The sub-window around the wizard has to go too, or an empty one would stay behind in the
    // frame.
    EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(mainWindow.returns, 1);
}
