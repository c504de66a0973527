// The wizard's file picking: the drive and folder lists, the filter, the four buttons that move
// names between the available and the selected list, and the two layouts of the lists.
#include "rename/frmDuvuzaZir.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "rename/RenamePlan.h"
#include "rename/SortedListBox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace {

void Place(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(ui::TwipsRect(left, top, width, height));
}

// A new place for a control that keeps its size.
void PlaceAt(QWidget* control, double left, double top)
{
    control->move(ui::WholePixels(left), ui::WholePixels(top));
}

}  // namespace

void frmDuvuzaZir::Drivelb_Change()
{
    // A volume whose mount point cannot be opened leaves the folder as it is.
    Directorylb->setPath(Drivelb->drive());
}

void frmDuvuzaZir::Directorylb_Change()
{
    lbxSelectedFiles->clear();
    lbxAvailableFiles->clear();
    Filelb.setPath(Directorylb->path());
    Filelb.setPattern(txbFileExtFilter->text());
    state_.CurrentFolder = Filelb.path().endsWith(u'/') ? Filelb.path() : Filelb.path() + u'/';
    FillAvailableList();
}

void frmDuvuzaZir::FillAvailableList()
{
    lbxAvailableFiles->addNames(Filelb.names());
    // Such a name cannot be shown, compared or given a new name character by character; the
    // file is left out, never silently. Typing a filter refreshes on every key, so each file is
    // named only once while its folder is shown.
    if (unlistedFolder_ != state_.CurrentFolder) {
        unlistedFolder_ = state_.CurrentFolder;
        unlistedTold_.clear();
    }
    QStringList untold;
    for (const QString& name : Filelb.unreadableNames())
        if (!unlistedTold_.contains(name)) {
            unlistedTold_.insert(name);
            untold << name;
        }
    if (!untold.isEmpty())
        ui::MessageBox(renaming::MessageWithLines(
            QStringLiteral("These files of %1 are not listed: their names are not valid UTF-8 text, so the wizard "
                           "can neither show them exactly nor rename or re-date them. The bytes that are no "
                           "character are written as \\xNN:")
                .arg(state_.CurrentFolder),
            untold));
}

void frmDuvuzaZir::txbFileExtFilter_Change()
{
    Directorylb_Change();
}

void frmDuvuzaZir::MoveNames(SortedListBox* from, SortedListBox* to, bool all)
{
    QStringList moved;
    for (int i = from->count() - 1; i >= 0; --i) {
        if (all || from->isNameSelected(i)) {
            moved << from->name(i);
            from->removeName(i);
        }
    }
    to->addNames(moved);
}

void frmDuvuzaZir::cbAdd_Click()
{
    MoveNames(lbxAvailableFiles, lbxSelectedFiles, false);
}

void frmDuvuzaZir::cbAddAll_Click()
{
    MoveNames(lbxAvailableFiles, lbxSelectedFiles, true);
}

void frmDuvuzaZir::cbRemove_Click()
{
    MoveNames(lbxSelectedFiles, lbxAvailableFiles, false);
}

void frmDuvuzaZir::cbRemoveAll_Click()
{
    MoveNames(lbxSelectedFiles, lbxAvailableFiles, true);
}

void frmDuvuzaZir::cbFlip_Click()
{
    if (cbFlip->text() == QStringLiteral("  Flip Vertical")) {
        Place(lbxAvailableFiles, 2880, 720, 3135, 7860);
        Place(lbxSelectedFiles, 7200, 720, 3135, 7860);
        PlaceAt(cbAdd, 6100, 1680);
        PlaceAt(cbAddAll, 6100, 2280);
        PlaceAt(cbRemove, 6100, 4440);
        PlaceAt(cbRemoveAll, 6100, 5040);
        PlaceAt(cbFlip, 6100, 6960);
        cbFlip->setText(QStringLiteral("  Flip Horizontal"));
    } else {
        Place(lbxAvailableFiles, 2880, 720, 7455, 3570);
        Place(lbxSelectedFiles, 2880, 5160, 7455, 3570);
        PlaceAt(cbAdd, 2880, 4440);
        PlaceAt(cbAddAll, 3960, 4440);
        PlaceAt(cbRemove, 5640, 4440);
        PlaceAt(cbRemoveAll, 6700, 4440);
        PlaceAt(cbFlip, 9000, 4440);
        cbFlip->setText(QStringLiteral("  Flip Vertical"));
    }
}

void frmDuvuzaZir::ShowFolderWithSelected(const QString& folder, const QStringList& selected)
{
    Drivelb->setDrive(folder);
    // Opening the folder refreshes the lists; a folder already open is refreshed here.
    if (Directorylb->path() == QDir::cleanPath(folder) || !Directorylb->setPath(folder))
        Directorylb_Change();
    QSet<QString> wanted(selected.cbegin(), selected.cend());
    QStringList moved;
    for (int i = lbxAvailableFiles->count() - 1; i >= 0; --i) {
        if (wanted.contains(lbxAvailableFiles->name(i))) {
            moved << lbxAvailableFiles->name(i);
            lbxAvailableFiles->removeName(i);
        }
    }
    lbxSelectedFiles->addNames(moved);
}
