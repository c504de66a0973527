// The batch window's opening, Browse and Close: which folder it works on, what an interrupted run
// left in that folder, the list of files of the next run, the "Raw_Files" folder that receives
// them, and the return to the main window.
#include "batch/BatchFolder.h"
#include "batch/InterruptedRun.h"
#include "batch/frmBatchProcessor.h"

#include "platform/files/Files.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/ErrorTrap.h"
#include "shell/Support.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr const char* kForm = "frmBatchProcessor";
constexpr double kWidth = 13750;
constexpr double kHeight = 10250;

const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Green(0, 128, 0);

const QString RawFilesRefused = QStringLiteral(
    "The Project folder cannot contain a 'Raw_Files' folder at the beginning of the Batch Processing. Close the "
    "Batch Processing window, rename the 'Raw_Files' folder or move it outside of the Project folder before "
    "proceeding.");

// The files that Browse offers: the audio files the batch can process, or any file.
const QString BrowseFilter =
    QStringLiteral("Audio files (*.wav;*.mp3;*.aif;*.aiff)|*.wav;*.mp3;*.aif;*.aiff|All files (*.*)|*.*");

}  // namespace

void frmBatchProcessor::Form_Load()
{
    ErrorTrap trap(kForm, "Form_Load");
    trap.run([&] {
        trap.line(10);
        const QSizeF main = host_.MainWindowSizeTwips();
        ui::SetOuterGeometryTwips(this, (main.width() - kWidth) / 2, (main.height() - kHeight) / 2, kWidth, kHeight);

        trap.line(20);
        EDTX->InitEditor(this);
        EDTX->SetStartupValue(100);

        trap.line(30);
        Save_LoadProcessor_Data();

        trap.line(40);
        txbProjectFolder->setText(ProjectFolder);
        // A new window holds no list of its own yet.
        state_.ListReady = false;

        trap.line(50);
        if (ProjectFolder.isEmpty() || !files::FolderExists(ProjectFolder)) {
            ShowNoFiles();
            return;
        }

        trap.line(55);
        // Before the folder is counted: an interrupted run may have left its sources there.
        const bool explained = ExplainInterruptedRun(ProjectFolder);

        trap.line(60);
        const QString pattern = batch::PatternForExtension(QStringLiteral("wav"));
        int count = int(files::ListFiles(ProjectFolder, pattern).size());
        txbProjectFiles->setText(QString::number(count));

        trap.line(70);
        if (count == 0) {
            ShowNoFilesIn(pattern);
            return;
        }

        trap.line(80);
        const QString raw = batch::RawFolderOf(ProjectFolder);
        if (files::FolderExists(raw)) {
            RefuseRawFolder(explained);
            return;
        }

        trap.line(90);
        MakeRawFolder(raw);

        trap.line(100);
        const QStringList list = files::ListFiles(ProjectFolder, pattern);
        count = int(list.size());
        txbProjectFiles->setText(QString::number(count));
        if (count == 0) {
            // The files went away meanwhile: nothing to run on, and the new folder goes again.
            ReleaseCreatedRawFolder();
            SetBackColor(txbProjectFiles, Red);
            cbProcess->hide();
            return;
        }

        trap.line(110);
        TakeList(list);
        TellUnreadableNames(pattern);
    });
}

void frmBatchProcessor::cbBrowse_Click()
{
    // A dialog that fails or is cancelled ends Browse without a message and without a change.
    std::optional<QString> picked;
    try {
        picked = ui::OpenFileDialog(BrowseFilter, QStringLiteral("Select a Script"), ProjectFolder);
    } catch (...) {
        return;
    }
    if (!picked || picked->isEmpty())
        return;

    ErrorTrap trap(kForm, "cbBrowse_Click");
    trap.run([&] {
        trap.line(10);
        txbProjectFolder->setText(*picked);

        trap.line(20);
        if (const auto extension = batch::ExtensionOfPickedFile(*picked))
            state_.PickedExtension = *extension;

        trap.line(30);
        txbProjectFolder->setText(batch::FolderOfPickedFile(*picked));

        trap.line(40);
        ProjectFolder = txbProjectFolder->text();

        trap.line(50);
        // The list of the folder shown before is of no use any more, nor is its empty "Raw_Files".
        ReleaseCreatedRawFolder();
        ForgetList();

        trap.line(55);
        const bool explained = ExplainInterruptedRun(ProjectFolder);

        trap.line(60);
        const QString pattern = batch::PatternForExtension(state_.PickedExtension);
        const QStringList list = files::ListFiles(ProjectFolder, pattern);
        const int count = int(list.size());
        const QString raw = batch::RawFolderOf(ProjectFolder);
        if (files::FolderExists(raw)) {
            RefuseRawFolder(explained);
            txbProjectFiles->setText(QString::number(count));
            SetBackColor(txbProjectFolder, White);
            SetBackColor(txbProjectFiles, White);
            return;
        }

        trap.line(70);
        if (count == 0) {
            txbProjectFiles->setText(QStringLiteral("0"));
            ShowNoFilesIn(pattern);
            return;
        }

        trap.line(80);
        MakeRawFolder(raw);

        trap.line(90);
        TakeList(list);

        trap.line(100);
        txbProjectFolder->setText(ProjectFolder);
        SetBackColor(txbProjectFolder, White);
        txbProjectFiles->setText(QString::number(count));
        SetBackColor(txbProjectFiles, White);
        TellUnreadableNames(pattern);
    });
}

void frmBatchProcessor::cbClose_Click()
{
    ErrorTrap trap(kForm, "cbClose_Click");
    trap.run([&] {
        trap.line(10);
        // The close handler does the rest, as for a close by the title bar.
        ui::OuterWindow(this)->close();
    });
}

void frmBatchProcessor::AfterClose()
{
    ErrorTrap trap(kForm, "cbClose_Click");
    trap.run([&] {
        trap.line(20);
        ReleaseCreatedRawFolder();
        trap.line(30);
        host_.ReturnFromBatch();
    });
}

bool frmBatchProcessor::ExplainInterruptedRun(const QString& folder)
{
    if (batch::RawFolderHeldByRun(folder)) {
        ui::MessageBox(batch::HeldByRunMessage(batch::RawFolderOf(folder)), ui::Buttons::Ok, ui::Icon::Exclamation);
        return true;
    }
    const std::optional<batch::InterruptedRun> run = batch::RecoverInterruptedRun(folder);
    if (!run)
        return false;
    ui::MessageBox(batch::InterruptedRunMessage(*run), ui::Buttons::Ok, ui::Icon::Exclamation);
    return true;
}

void frmBatchProcessor::TellUnreadableNames(const QString& pattern)
{
    const QStringList names = files::FilesWithUnreadableNames(ProjectFolder, pattern);
    if (!names.isEmpty())
        ui::MessageBox(batch::UnreadableNamesMessage(names), ui::Buttons::Ok, ui::Icon::Exclamation);
}

void frmBatchProcessor::ShowNoFiles()
{
    SetBackColor(txbProjectFolder, Red);
    SetBackColor(txbProjectFiles, Red);
    cbProcess->hide();
}

void frmBatchProcessor::ShowNoFilesIn(const QString& pattern)
{
    ShowNoFiles();
    TellUnreadableNames(pattern);
}

void frmBatchProcessor::RefuseRawFolder(bool explained)
{
    if (!explained)
        ui::MessageBox(RawFilesRefused);
    ShowRefused();
}

void frmBatchProcessor::MakeRawFolder(const QString& raw)
{
    files::CreateFolder(raw);
    state_.RawFolder = raw;
    state_.CreatedRawFolder = raw;
}

void frmBatchProcessor::TakeList(const QStringList& list)
{
    state_.FileList = list;
    state_.ListReady = true;
    ShowReady(int(list.size()));
}

void frmBatchProcessor::ShowRefused()
{
    // The folder shown has no list of its own: Process stays in view but is not offered.
    ForgetList();
    cbProcess->show();
    cbProcess->setEnabled(false);
}

void frmBatchProcessor::ShowReady(int count)
{
    lbConversion->setText(QStringLiteral("Batch Processing Progress..."));
    QPalette palette = lbConversion->palette();
    palette.setColor(QPalette::WindowText, Green);
    lbConversion->setPalette(palette);
    QFont font = lbConversion->font();
    font.setBold(false);
    lbConversion->setFont(font);

    pbConversion->setMinimum(0);
    pbConversion->setMaximum(batch::ProgressMaximum(count));
    pbConversion->setValue(0);

    cbProcess->show();
    cbProcess->setEnabled(!ranHere_);
}

void frmBatchProcessor::ForgetList()
{
    state_.FileList.clear();
    state_.RawFolder.clear();
    state_.ListReady = false;
}

void frmBatchProcessor::ReleaseCreatedRawFolder()
{
    const QString created = state_.CreatedRawFolder;
    if (created.isEmpty())
        return;
    state_.CreatedRawFolder.clear();
    const QDir folder(created);
    if (!folder.exists())
        return;
    if (!folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return;  // files lie in it: it is no longer only this window's
    // rmdir never removes a folder that holds anything.
    if (QDir().rmdir(created) && state_.RawFolder == created)
        ForgetList();
}
