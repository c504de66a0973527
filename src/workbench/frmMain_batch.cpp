// The main window's side of the batch window: opening it from the menu (and at the end of an
// export), and the return when it closes.
#include "workbench/frmMain.h"

#include "batch/frmBatchProcessor.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/Support.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

using namespace workbench;

namespace {

// Hands the batch window's calls on to the main window.
class MainWindowBatchHost final : public BatchWindowHost {
public:
    explicit MainWindowBatchHost(frmMain& main) : main_(main) {}
    QSizeF MainWindowSizeTwips() const override { return main_.MainWindowSizeTwips(); }
    void ReturnFromBatch() override { main_.ReturnFromBatch(); }

private:
    frmMain& main_;
};

void SetWhiteCount(QLineEdit* box)
{
    box->setText(QStringLiteral("0"));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    box->setPalette(palette);
}

} // namespace

BatchWindowHost& frmMain::BatchHost()
{
    if (!batchHost_)
        batchHost_ = std::make_shared<MainWindowBatchHost>(*this);
    return *batchHost_;
}

void frmMain::mnuBatchProcessor_Click()
{
    forgetWritesOfAClosedSound();
    // The batch would take the files of an export that is still being written.
    if (state.ExportStarted) {
        ui::MessageBox(QStringLiteral("The files are being exported. Open the batch processor once the export is done."));
        return;
    }
    hideMainWindow();
    frmBatchProcessor::Show(BatchHost());
}

QSizeF frmMain::MainWindowSizeTwips() const
{
    const QWidget* outer = ui::OuterWindow(const_cast<frmMain*>(this));
    return {ui::PixelsToTwips(outer->width()), ui::PixelsToTwips(outer->height())};
}

void frmMain::ReturnFromBatch()
{
    frExportFiles->hide();
    showMainWindow();
    EDT->CloseSound();
    // Closing the sound drops the done events of whatever it was still writing or detecting.
    dropPendingWrites();
    detectionRunning_ = false;

    lvAudioDetails->clear();
    LayoutRect table = DesignGeometry(lvAudioDetails);
    table.height = SegmentTableHeight(ScaleFactor, false);
    SetDesignGeometry(lvAudioDetails, table);
    txbContent->hide();
    cbContent->setText(QStringLiteral("Expand Content"));
    LabelTotalDuration->setText(QStringLiteral("00:00:00.000"));
    SetWhiteCount(txbNberFileNames);
    SetWhiteCount(txbNberAudioFiles);
    lbStatus->setText(QStringLiteral("Status: Idle"));
}

void frmMain::hideMainWindow()
{
    // A hidden window starts no export of its own.
    exportWaiting_ = false;
    ui::OuterWindow(this)->hide();
}

void frmMain::showMainWindow()
{
    QWidget* outer = ui::OuterWindow(this);
    outer->show();
    outer->raise();
}
