// The export of the segment table, one WAV file per row written one after the other through the
// sound editor; the move of the recording and the script into "BU_Source_Files" once every row is
// written; the numbered source backup that saves the edited sound over the recording; and opening
// the project folder in the file browser.
//
// The window works on the folder of the project it loaded (state.LoadedProjectFolder), never on
// one that another window has put into ProjectFolder since; the export puts ProjectFolder back to
// it for the batch window it opens.
//
// Every ExportSound call is noted in exportRun_.pending; its SoundExportDone (one per call, in call
// order) moves it to exportRun_.done and enables EDTTimerSoundExportDone, whose handler continues
// the export or reports a failed write. An export and a backup never overlap: a backup or an
// export asked for while a backup's save is still written follows that save.
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/files/Files.h"
#include "platform/files/DesktopOpen.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Twips.h"
#include "shell/Support.h"
#include "workbench/BackgroundWork.h"
#include "workbench/DesignControls.h"
#include "workbench/ChainTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

#include <optional>
#include <stdexcept>

using namespace workbench;

namespace {

// The export panel's base size and the places of its label and bar inside it, in twips.
constexpr double kExportPanelWidth = 8400;
constexpr double kExportPanelHeight = 1335;
constexpr double kExportPanelTop = 280; // pixels of the main window's surface

// The segment table's columns that the export reads.
constexpr int kFileNameColumn = 1;
constexpr int kStartColumn = 3;
constexpr int kEndColumn = 5;

constexpr int kExportRate = 44100;
constexpr int kWavFormat = 1;
constexpr int kWav24Bit = 2;

// The regular file under a name (device, inode), or none.
std::optional<std::pair<quint64, quint64>> fileUnder(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::pair<quint64, quint64>{quint64(info.st_dev), quint64(info.st_ino)};
}

} // namespace

void frmMain::createExportParts()
{
    frExportFiles = NewFrame(this, "frExportFiles", QStringLiteral("Exporting Individual Files..."));
    ui::PaintOwnBackground(frExportFiles); // shown in front of the main panel
    lbExporting = NewLabel(frExportFiles, "lbExporting", QStringLiteral("Exporting Individual Files..."),
                           Qt::AlignCenter);
    lbExporting->setGeometry(ui::TwipsRect(240, 300, 7920, 255));
    pbExporting = new QProgressBar(frExportFiles);
    pbExporting->setObjectName(QStringLiteral("pbExporting"));
    pbExporting->setGeometry(ui::TwipsRect(240, 690, 7920, 375));
    pbExporting->setRange(0, 100);
    pbExporting->setTextVisible(false);
    SetDesignGeometry(frExportFiles, {0, kExportPanelTop, ui::TwipsToPixels(kExportPanelWidth),
                                      ui::TwipsToPixels(kExportPanelHeight)});
    frExportFiles->hide();

    EDTTimerSoundExportDone = ui::NewOneShotTimer(this, "EDTTimerSoundExportDone");

    connect(EDTTimerSoundExportDone, &QTimer::timeout, this, &frmMain::EDTTimerSoundExportDone_Timer);
    connect(EDT, &sound::SoundEditor::SoundExportDone, this, &frmMain::EDT_SoundExportDone);
    // An edit or a load while the rows are written changes the sound under the export.
    connect(EDT, &sound::SoundEditor::SoundEditStarted, this, &frmMain::soundEditedDuringExport);
    connect(EDT, &sound::SoundEditor::SoundLoadingStarted, this, &frmMain::soundLoadedDuringWrites);

    connect(mnuExport, &QAction::triggered, this, &frmMain::mnuExport_Click);
    connect(mnuBackupSourceFile, &QAction::triggered, this, &frmMain::mnuBackupSourceFile_Click);
    connect(mnuProjectFolder, &QAction::triggered, this, &frmMain::mnuProjectFolder_Click);
    connect(mnuBatchProcessor, &QAction::triggered, this, &frmMain::mnuBatchProcessor_Click);
}

// ---- Export

void frmMain::mnuExport_Click()
{
    forgetWritesOfAClosedSound();
    if (state.ExportStarted) {
        ui::MessageBox(QStringLiteral("The files are already being exported."));
        return;
    }
    exportWaiting_ = false;
    confirmedCounts_.reset();
    if (!confirmCounts())
        return;
    // Just after an edit the backup's save over the recording may still be written: the export
    // follows it, as it does a new table that the edit's chain is building.
    if (backupInWork()) {
        exportWaiting_ = true;
        return;
    }
    startExport();
}

// The first step of the export: the question when the two counts differ. A Yes holds for the
// counts it was given to while the export waits.
bool frmMain::confirmCounts()
{
    const std::pair<QString, QString> counts{txbNberFileNames->text(), txbNberAudioFiles->text()};
    if (counts.first == counts.second || counts == confirmedCounts_)
        return true;
    const ui::Answer answer = ui::MessageBox(
        QStringLiteral("The file numbers are different so something is incorrect. Do you want proceed anyway?"),
        ui::Buttons::YesNo, ui::Icon::None, QStringLiteral("Warning!"));
    if (answer != ui::Answer::Yes)
        return false;
    confirmedCounts_ = counts;
    return true;
}

bool frmMain::backupInWork() const
{
    return backupCopying_ || backupAgain_ || exportRun_.backupPending();
}

bool frmMain::tableBeingRebuilt() const
{
    return changesSinceDetection_ > 0 || detectionRunning_;
}

// A backup or an export that waits for the backup's save, or an export that waits for the table
// after an edit, starts once nothing it waits for is in work any more.
void frmMain::startWaitingWork()
{
    if (exportRun_.backupPending() || backupCopying_)
        return;
    if (backupAgain_) {
        backupAgain_ = false;
        const QPointer<frmMain> alive(this);
        mnuBackupSourceFile_Click();
        if (!alive)
            return;
    }
    if (!exportWaiting_ || backupInWork() || tableBeingRebuilt())
        return;
    exportWaiting_ = false;
    forgetWritesOfAClosedSound();
    if (state.ExportStarted || !confirmCounts())
        return;
    startExport();
}

// The checks on the rows, then the first row.
void frmMain::startExport()
{
    std::vector<SegmentRowCells> rows;
    rows.reserve(lvAudioDetails->topLevelItemCount());
    for (int i = 0; i < lvAudioDetails->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvAudioDetails->topLevelItem(i);
        rows.push_back({item->text(kFileNameColumn), item->text(kStartColumn), item->text(kEndColumn)});
    }
    // The count box shows the segments found, so the rows past them have no audio.
    std::optional<int> segments = basic::TextAsInt32(txbNberAudioFiles->text());
    const QString folder = state.LoadedProjectFolder;
    ExportPlan plan = PlanExport(folder, state.RecordingFileName, state.ScriptFileName, rows, segments);
    if (!plan.refusal.isEmpty()) {
        ui::MessageBox(plan.refusal);
        return;
    }
    if (EDT->GetSoundDuration() == 0) {
        ui::MessageBox(QStringLiteral("There is nothing to export: no recording is loaded."));
        return;
    }
    // The rows' times would cut the edited sound at the places of the sound before the edit.
    if (changesSinceDetection_ > 0) {
        ui::MessageBox(QStringLiteral("The recording has been edited and the segment table is being rebuilt. Export "
                                      "the files once the new table is shown."));
        return;
    }

    state.ExportStarted = true;
    exportRun_.items = std::move(plan.items);
    exportRun_.projectFolder = folder;
    exportRun_.recordingFileName = state.RecordingFileName;
    exportRun_.scriptFileName = state.ScriptFileName;
    exportRun_.rowsWritten = 0;
    exportRun_.interrupted = false;

    LayoutRect panel = DesignGeometry(frExportFiles);
    panel.top = kExportPanelTop;
    panel.left = (DesignGeometry(frCadenzo).width - panel.width) / 2;
    SetDesignGeometry(frExportFiles, panel);
    frExportFiles->show();
    frExportFiles->raise();

    pbExporting->setMaximum(int(exportRun_.items.size()));

    state.ExportRowIndex = 1;
    ExportSegmentFile(1);
}

// The channel count of the preferences, taken as a whole number; -1 (refused by the editor) when
// the text is not one.
int frmMain::exportChannels() const
{
    return basic::TextAsInt32(cbxChannels->currentText()).value_or(-1);
}

void frmMain::ExportSegmentFile(int row)
{
    const int channels = exportChannels();
    EDT->ExportSettings().OutputFormat = kWavFormat;
    EDT->ExportSettings().WAVSettings().SampleFormat = kWav24Bit;
    const ExportItem& item = exportRun_.items.at(row - 1);
    state.ExportRowWritten = true;
    ExportRun::Write write;
    write.target = item.path;
    write.fileBefore = fileUnder(item.path);
    exportRun_.pending.push_back(write);
    EDT->ExportSound(kExportRate, channels, 0, item.from, item.to, item.path);

    pbExporting->setValue(row);
    lbExporting->setText(QStringLiteral("Exporting file %1 of %2").arg(row).arg(pbExporting->maximum()));
    repaint();
}

void frmMain::EDT_SoundExportDone(int result)
{
    if (!exportRun_.pending.empty()) {
        ExportRun::Write write = exportRun_.pending.front();
        exportRun_.pending.pop_front();
        write.result = result;
        if (result != sound::kResultSucceeded)
            write.error = EDT->GetLastError();
        exportRun_.done.push_back(write);
    }
    EDTTimerSoundExportDone->start();
}

void frmMain::soundEditedDuringExport()
{
    if (state.ExportStarted)
        exportRun_.interrupted = true;
    // The export asked for before this edit would cut the sound after it at the old places.
    exportWaiting_ = false;
}

// A load drops the done events of the writes still waiting in the editor: none of them comes.
// The editor starts a load only after the write in work has ended, so the disk tells whether it
// was completed.
void frmMain::soundLoadedDuringWrites()
{
    dropPendingWrites();
    if (state.ExportStarted) {
        exportRun_.interrupted = true;
        EDTTimerSoundExportDone->start();
    }
}

// Closing the sound drops the done events of its writes, as a load does, but raises no event:
// the commands look for writes that can no longer end before they start.
void frmMain::forgetWritesOfAClosedSound()
{
    if (EDT->GetSoundDuration() != 0 || (exportRun_.pending.empty() && !state.ExportStarted))
        return;
    dropPendingWrites();
    if (state.ExportStarted)
        stopExport(ExportInterruptedMessage(exportRun_.items, exportRun_.rowsWritten));
}

// Forgets the writes whose done events will not come, and what waited for them; a row file that
// was completed counts.
void frmMain::dropPendingWrites()
{
    backupAgain_ = false;
    exportWaiting_ = false;
    for (const ExportRun::Write& write : exportRun_.pending) {
        if (write.kind != ExportRun::Write::Kind::Row || !state.ExportStarted)
            continue;
        const auto now = fileUnder(write.target);
        if (now && now != write.fileBefore)
            ++exportRun_.rowsWritten;
    }
    exportRun_.pending.clear();
}

void frmMain::EDTTimerSoundExportDone_Timer()
{
    EDTTimerSoundExportDone->stop();
    while (!exportRun_.done.empty()) {
        const ExportRun::Write write = exportRun_.done.front();
        exportRun_.done.pop_front();
        const bool written = write.result == sound::kResultSucceeded;

        if (write.kind == ExportRun::Write::Kind::Backup) {
            if (!written)
                ui::MessageBox(QStringLiteral("The sound could not be saved over the recording %1: %2. The recording "
                                              "keeps its earlier content, which is also in %3.")
                                   .arg(write.target, ExportFailureReason(write.error), write.backupCopy));
            continue;
        }
        if (!state.ExportStarted)
            continue;
        const int rowCount = int(exportRun_.items.size());
        if (!written) {
            const ExportItem& item = exportRun_.items.at(state.ExportRowIndex - 1);
            stopExport(RowNotWrittenMessage(item, write.error, exportRun_.rowsWritten, rowCount));
            continue;
        }
        ++exportRun_.rowsWritten;
        if (exportRun_.interrupted) {
            stopExport(ExportInterruptedMessage(exportRun_.items, exportRun_.rowsWritten));
            continue;
        }
        if (state.ExportRowIndex < rowCount) {
            ++state.ExportRowIndex;
            ExportSegmentFile(state.ExportRowIndex);
            continue;
        }
        finishExport();
    }
    // Stopped by a load, which left no row to wait for.
    if (state.ExportStarted && exportRun_.interrupted && exportRun_.pending.empty())
        stopExport(ExportInterruptedMessage(exportRun_.items, exportRun_.rowsWritten));
    startWaitingWork();
}

// An export that cannot go on: the files written so far stay, the recording and the script stay
// in the project folder, and the main window stays in front.
void frmMain::stopExport(const QString& message)
{
    state.ExportStarted = false;
    exportRun_.items.clear();
    frExportFiles->hide();
    ui::MessageBox(message);
}

void frmMain::finishExport()
{
    state.ExportStarted = false;
    exportRun_.items.clear();
    if (!state.ExportRowWritten)
        return;
    // The batch window opens on the folder of the files just written.
    ProjectFolder = exportRun_.projectFolder;
    moveSourceIntoBackupFolder(QStringLiteral("recording"), exportRun_.recordingFileName);
    moveSourceIntoBackupFolder(QStringLiteral("script"), exportRun_.scriptFileName);
    hideMainWindow();
    mnuBatchProcessor_Click();
}

void frmMain::moveSourceIntoBackupFolder(const QString& what, const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QString& folder = exportRun_.projectFolder;
    try {
        files::CreateFolder(BackupFolder(folder));
        files::MoveFile(folder + QLatin1Char('/') + fileName, BackupFolder(folder));
    } catch (const std::exception& e) {
        ui::MessageBox(SourceNotMovedMessage(what, fileName, QString::fromStdString(e.what())));
    }
}

// ---- Source backup

void frmMain::mnuBackupSourceFile_Click()
{
    // While the lead and tail pauses are still being added there is nothing to keep.
    if (state.EditorStage != kStageEndSilenceAdded)
        return;
    forgetWritesOfAClosedSound();

    const QString name = state.RecordingFileName;
    const QString folder = state.LoadedProjectFolder;
    if (state.ExportStarted) {
        ui::MessageBox(QStringLiteral("The recording %1 cannot be backed up while the files are being exported; "
                                      "it has not been saved.")
                           .arg(name));
        return;
    }
    const QString source = folder + QLatin1Char('/') + name;
    if (!files::FileExists(source)) {
        QString text = QStringLiteral("The recording %1 cannot be backed up: it is no longer in the project folder %2.")
                           .arg(name, folder);
        if (files::FileExists(BackupFolder(folder) + name))
            text += QStringLiteral(" It was moved into \"BU_Source_Files\" after the export.");
        ui::MessageBox(text);
        return;
    }
    if (EDT->GetSoundDuration() == 0) {
        ui::MessageBox(QStringLiteral("The recording %1 cannot be backed up: no sound is loaded.").arg(name));
        return;
    }
    // The sound is saved only over the file it was loaded from.
    if (QFileInfo(EDT->LoadedFile()) != QFileInfo(source)) {
        ui::MessageBox(QStringLiteral("The recording %1 in the project folder %2 is not the sound being edited, so it "
                                      "has not been backed up or saved over.")
                           .arg(name, folder));
        return;
    }

    // A backup asked for while the previous one's copy runs, or its save is still written, follows
    // it: the two never share a number, and the new copy holds the sound as the previous one
    // saved it.
    if (backupCopying_ || exportRun_.backupPending()) {
        backupAgain_ = true;
        return;
    }
    const QString copy = NumberedBackupPath(folder, name, state.BackupCounter);
    // The copy of a long take takes a while: it runs on a thread of its own, and the window goes on
    // painting and running the chain's timers (the table is rebuilt meanwhile). The user's input
    // waits, so no edit, export or load starts before the sound is saved over the recording.
    const QPointer<frmMain> alive(this);
    backupCopying_ = true;
    std::optional<QString> failure;
    try {
        WhileWindowPaints([&] {
            files::CreateFolder(BackupFolder(folder));
            files::CopyFile(source, copy, true);
            return true;
        });
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    if (!alive)
        return;
    backupCopying_ = false;
    // Once this backup's save is under way (or it has failed), what waits for it follows.
    const auto followUp = qScopeGuard([&] {
        if (alive)
            startWaitingWork();
    });
    if (failure) {
        ui::MessageBox(QStringLiteral("The recording %1 could not be copied into \"BU_Source_Files\" (%2), so the "
                                      "edited sound has not been saved over it.")
                           .arg(name, *failure));
        return;
    }
    ++state.BackupCounter;
    state.ExportRowWritten = false;

    const int channels = exportChannels();
    EDT->ExportSettings().OutputFormat = kWavFormat;
    EDT->ExportSettings().WAVSettings().SampleFormat = kWav24Bit;
    ExportRun::Write save;
    save.kind = ExportRun::Write::Kind::Backup;
    save.target = source;
    save.backupCopy = copy;
    exportRun_.pending.push_back(save);
    EDT->ExportSound(kExportRate, channels, 0, 0, -1, source);
}

// ---- Project folder

void frmMain::mnuProjectFolder_Click()
{
    const QString& folder = state.LoadedProjectFolder;
    if (!files::FolderExists(folder)) {
        ui::MessageBox(QStringLiteral("The project folder %1 does not exist.").arg(folder));
        return;
    }
    if (!files::OpenInDesktop(folder))
        ui::MessageBox(QStringLiteral("The project folder %1 could not be opened in the file browser.").arg(folder));
}
