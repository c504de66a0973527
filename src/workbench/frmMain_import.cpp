// Load Working Files and the script imports: the recording is picked and its folder becomes the
// project folder, then the first workbook or document there fills the script table and the
// recording load takes over. The office files are read on a thread of their own while the
// loading panel stays on screen, and a close of the frame meanwhile ends the read and the program;
// a script that cannot be used is refused with a message before anything of it is stored and
// before the recording is loaded (which makes the backup folder). The picked folder and recording become the window's project only at
// that hand-over: until then every command still works on the project that is loaded.
#include "workbench/frmMain.h"

#include "platform/files/Files.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/ErrorTrap.h"
#include "shell/Support.h"
#include "workbench/BackgroundWork.h"
#include "workbench/DesignControls.h"
#include "workbench/ScriptImport.h"
#include "workbench/frmSelectImportSheet.h"
#include "shell/frmFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <array>
#include <optional>

using namespace workbench;

namespace {

// The dialog's filter for each option of the source format.
const std::array<QString, 4> kAudioFilters{
    QStringLiteral("Audio Files (*.wav)|*.wav"),
    QStringLiteral("Audio Files (*.mp3)|*.mp3"),
    QStringLiteral("Audio Files (*.aif; *.aiff)|*.aif; *aiff"),
    QStringLiteral("Audio Files (*.wav; *.mp3; *.aif; *aiff)|*.wav; *.mp3; *.aif; *aiff|"),
};

// The first file of the folder that the pattern lists, else the first of the fallback.
QString firstScript(const QString& projectFolder, const QString& pattern, const QString& fallback)
{
    const QString folder = projectFolder.isEmpty() ? QStringLiteral("/") : projectFolder;
    QStringList names = files::ListFiles(folder, pattern);
    if (names.isEmpty())
        names = files::ListFiles(folder, fallback);
    return names.isEmpty() ? QString() : names.first();
}

// A file that the office readers cannot read is refused like a script that cannot be used.
template <typename Read>
auto refusingUnreadable(Read&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const ScriptRefusal&) {
        // A refusal already carries its message for the user, so it passes on unchanged and the
        // clause below adds nothing to it.
        throw;
    } catch (const std::runtime_error& failure) {
        // Only runtime errors become refusals. Exceptions of other types keep their type and are
        // not taken by the importers' ScriptRefusal handlers.
        throw ScriptRefusal(QString::fromStdString(failure.what()) + kFixAndReload);
    }
}

} // namespace

template <typename Work>
auto frmMain::whileReading(Work&& work) -> decltype(work())
{
    using Result = decltype(work());
    const QPointer<frmMain> alive(this);
    readRunning_ = true;
    std::optional<Result> result;
    std::exception_ptr failure;
    try {
        result.emplace(WhileWindowPaints(std::forward<Work>(work), WhileWorking::LetWindowsClose));
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) {
        readRunning_ = false;
        if (closeAfterRead_) {
            closeAfterRead_ = false;
            if (frmFrame* frame = Frame())
                frame->close();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

template <typename Read>
auto frmMain::readScriptFile(Read&& read, const std::shared_ptr<std::atomic<bool>>& stop)
    -> std::optional<decltype(read())>
{
    const QPointer<frmMain> alive(this);
    std::optional<decltype(read())> result;
    try {
        result.emplace(whileReading([&] { return refusingUnreadable(read); }));
    } catch (const ScriptRefusal& refusal) {
        if (alive && !*stop)
            refuseImport(refusal.message());
        return std::nullopt;
    }
    // The window may have been closed while the file was read: its result is of no use then.
    if (!alive || *stop)
        return std::nullopt;
    return result;
}

void frmMain::createScriptImport()
{
    frLoadFiles = NewFrame(this, "frLoadFiles", QStringLiteral("Loading Script File..."));
    ui::PaintOwnBackground(frLoadFiles); // shown in front of the main panel
    frLoadFiles->hide();
    // The panel lies on the window's own surface, which counts in pixels; its children in twips.
    SetDesignGeometry(frLoadFiles, {0, 0, 9840 / ui::TwipsPerPixel, 3015 / ui::TwipsPerPixel});
    Label28 = NewLabel(frLoadFiles, "Label28", QStringLiteral("Audio"));
    SetDesignGeometry(Label28, {960, 900, 975, 255});
    txbAudio = NewTextBox(frLoadFiles, "txbAudio");
    SetDesignGeometry(txbAudio, {2040, 840, 6735, 285});
    Label29 = NewLabel(frLoadFiles, "Label29", QStringLiteral("File Names"));
    SetDesignGeometry(Label29, {960, 1380, 975, 255});
    txbScript = NewTextBox(frLoadFiles, "txbScript");
    SetDesignGeometry(txbScript, {2040, 1320, 6735, 285});
    lbImporting = NewLabel(frLoadFiles, "lbImporting", QStringLiteral("Importing Script File..."));
    SetDesignGeometry(lbImporting, {2040, 2040, 2655, 255});
    pbLoadingScript = new QProgressBar(frLoadFiles);
    pbLoadingScript->setObjectName(QStringLiteral("pbLoadingScript"));
    pbLoadingScript->setRange(0, 100);
    pbLoadingScript->setValue(0);
    pbLoadingScript->setTextVisible(false);
    SetDesignGeometry(pbLoadingScript, {2040, 2280, 6735, 255});

    connect(mnuLoadFiles, &QAction::triggered, this, &frmMain::mnuLoadFiles_Click);
}

void frmMain::mnuLoadFiles_Click()
{
    if (importRunning_)
        return;
    // Two imports never run at once: one that waits for its sheet ends first.
    closeSheetPicker();
    const QPointer<frmMain> alive(this);
    importRunning_ = true;
    const auto done = qScopeGuard([&] {
        if (alive)
            importRunning_ = false;
    });

    // The command's own steps give up silently when they fail; the imports report for themselves.
    try {
        lvAudioDetails->clear();
        repaint();

        for (size_t i = 0; i < kAudioFilters.size(); ++i) {
            if (opSourceFileFormat[i]->isChecked()) {
                cmdlgFilter_ = kAudioFilters[i];
                break;
            }
        }
        const std::optional<QString> picked = ui::OpenFileDialog(cmdlgFilter_);
        if (!picked || picked->isEmpty())
            return;

        const QString fileTitle = picked->section(QLatin1Char('/'), -1);
        const QString folder = picked->left(picked->size() - fileTitle.size() - 1);
        if (files::FolderExists(folder + QStringLiteral("/BU_Source_Files"))
            || files::FolderExists(folder + QStringLiteral("/Raw_Files"))) {
            ui::MessageBox(QStringLiteral("The Project folder cannot contain a 'BU_Source_Files' or a 'Raw_Files' folder. "
                                          "Rename or move outside of the Project folder before proceeding."));
            return;
        }
        incoming_ = {folder, fileTitle, {}};
        txbAudio->setText(fileTitle);
    } catch (const std::exception&) {
        return;
    }

    if (OpScriptFormat[0]->isChecked())
        Import_Word();
    else
        Import_Excel();
}

void frmMain::showLoadingPanel()
{
    // The left edge is worked out anew at each showing: a frCadenzo width of 1000 and a panel
    // width of 656 give 172.
    const LayoutRect panel = DesignGeometry(frLoadFiles);
    SetDesignGeometry(frLoadFiles, {(DesignGeometry(frCadenzo).width - panel.width) / 2, 280, panel.width, panel.height});
    // Until the rows come in, the bar only says that the file is being read.
    lbImporting->setText(QStringLiteral("Importing Script File..."));
    // A range of 0 to 0 is Qt's busy indicator, which shows activity without a percentage.
    pbLoadingScript->setRange(0, 0);
    frLoadFiles->show();
    frLoadFiles->raise();
    // Paints at once instead of waiting for the event loop, so the panel is on screen before the
    // reading starts.
    repaint();
}

bool frmMain::startScriptImport(const QString& pattern, const QString& fallback, const QString& noScript)
{
    incoming_.scriptFileName = firstScript(incoming_.folder, pattern, fallback);
    if (incoming_.scriptFileName.isEmpty()) {
        refuseImport(noScript + kFixAndReload);
        return false;
    }
    txbScript->setText(incoming_.scriptFileName);
    showLoadingPanel();
    return true;
}

NamingScheme frmMain::readNaming()
{
    const NamingScheme naming{txbPrefix->text(), ReadNamingNumbers(txbStarting->text(), txbIncrement->text()),
                              txbSuffix->text()};
    if (naming.numbers) {
        state.NamingStart = naming.numbers->start;
        state.NamingIncrement = naming.numbers->increment;
    }
    return naming;
}

void frmMain::Import_Excel()
{
    ErrorTrap trap("frmMain", "Import_Excel");
    trap.run([&] {
        if (!startScriptImport(QStringLiteral("*.xls"), QStringLiteral("*.xlsx"),
                               QStringLiteral("No Excel file in Project folder.")))
            return;

        releaseWorkbook();
        const QString path = incoming_.scriptPath();
        const office::Converter converter = importConverter();
        // The workbook is kept only by a window that is still there.
        std::optional<std::shared_ptr<office::Workbook>> book = readScriptFile(
            [path, converter] { return std::make_shared<office::Workbook>(path, converter); }, converter.stop);
        if (!book)
            return;
        importWorkbook_ = std::move(*book);

        if (chPromptSheet->isChecked()) {
            showSheetPicker(importWorkbook_->sheetNames());
            return;
        }
        Continue_Import_Excel();
    });
}

void frmMain::Continue_Import_Excel()
{
    if (!importWorkbook_)
        throw std::runtime_error("No workbook is open for the import");
    const std::shared_ptr<office::Workbook> book = importWorkbook_;
    const bool promptSheet = chPromptSheet->isChecked();
    const QString sheetName = SelectedSheetName;
    const RowPreferences rows{chImportSpecifiedRows->isChecked(), txbImportStartRow->text(), txbImportEndRow->text(),
                              chIgnoreFirstRow->isChecked()};
    const bool namesFromSheet = opAutoNaming[0]->isChecked();
    const NamingScheme naming = readNaming();

    const QString recording = incoming_.recordingFileName;
    const QString scriptFile = incoming_.scriptFileName;
    // The first cell read of a sheet reads the whole sheet, which may be long. The workbook was
    // opened with this stop, which ends its reads too.
    const std::optional<ImportedScript> script = readScriptFile(
        [=] {
            const int sheet = promptSheet ? book->sheetNumber(sheetName) : 1;
            if (sheet == 0)
                throw ScriptRefusal(QStringLiteral("%1 has no sheet \"%2\".").arg(QFileInfo(book->path()).fileName(), sheetName)
                                    + kFixAndReload);
            ImportedScript read = ReadSheetScript(*book, sheet, rows, namesFromSheet, naming);
            CheckFileNames(read, recording, scriptFile);
            return read;
        },
        importConverter().stop);
    if (!script)
        return;

    const int first = script->rows.empty() ? 1 : script->rows.front().row;
    const int last = script->rows.empty() ? 0 : script->rows.back().row;
    finishImport(*script, QStringLiteral("Importing Excel row "), first, last);
}

void frmMain::Import_Word()
{
    ErrorTrap trap("frmMain", "Import_Word");
    trap.run([&] {
        if (!startScriptImport(QStringLiteral("*.doc"), QStringLiteral("*.docx"),
                               QStringLiteral("No Word file in Project folder.")))
            return;
        const NamingScheme naming = readNaming();

        const QString path = incoming_.scriptPath();
        const office::Converter converter = importConverter();
        const QString recording = incoming_.recordingFileName;
        const QString scriptFile = incoming_.scriptFileName;
        // A .doc is converted by LibreOffice first, which takes a while.
        const std::optional<ImportedScript> script = readScriptFile(
            [=] {
                const office::Document document(path, converter, ScriptDocumentScope());
                ImportedScript read = ReadDocumentScript(document, naming);
                CheckFileNames(read, recording, scriptFile);
                return read;
            },
            converter.stop);
        if (!script)
            return;

        finishImport(*script, QStringLiteral("Importing Word row "), 1, int(script->rows.size()));
    });
}

void frmMain::finishImport(const ImportedScript& script, const QString& caption, int firstRow, int lastRow)
{
    pbLoadingScript->setMaximum(lastRow + 1);
    pbLoadingScript->setMinimum(firstRow);
    pbLoadingScript->setValue(firstRow);
    // The whole script is read: the picked folder, recording and script become the project.
    state.LoadedProjectFolder = incoming_.folder;
    ProjectFolder = incoming_.folder;
    state.RecordingFileName = incoming_.recordingFileName;
    state.ScriptFileName = incoming_.scriptFileName;
    incoming_ = {};
    for (size_t i = 0; i < script.rows.size(); ++i) {
        const ScriptRow& row = script.rows[i];
        ScriptEntry& entry = state.ScriptTable[i + 1];
        entry.FileName = row.FileName;
        entry.Content = row.Content;
        entry.Words = row.Words;
        pbLoadingScript->setValue(row.row + 1);
        lbImporting->setText(caption + QString::number(row.row) + QStringLiteral(" of ") + QString::number(lastRow));
        frLoadFiles->repaint();
    }
    releaseWorkbook();
    state.ScriptRowCount = qint16(script.rows.size());
    mnuProjectFolder->setEnabled(true);
    frLoadFiles->hide();
    repaint();
    LoadSourceSound();
}

void frmMain::refuseImport(const QString& message)
{
    releaseWorkbook();
    ui::MessageBox(message);
    abandonImport();
}

void frmMain::abandonImport()
{
    releaseWorkbook();
    incoming_ = {};
    // The panel's boxes name the project that stays loaded.
    txbAudio->setText(state.RecordingFileName);
    txbScript->setText(state.ScriptFileName);
    frLoadFiles->hide();
    repaint();
}

void frmMain::releaseWorkbook()
{
    // Harmless when no workbook is held, so every way out of an import can call it.
    importWorkbook_.reset();
}

office::Converter frmMain::importConverter()
{
    if (!readStop_ || *readStop_)
        readStop_ = std::make_shared<std::atomic<bool>>(false);
    office::Converter converter = office::Converter::installed();
    converter.stop = readStop_;
    return converter;
}

void frmMain::stopScriptRead()
{
    if (readStop_)
        *readStop_ = true;
}

void frmMain::showSheetPicker(const QStringList& sheets)
{
    auto* picker = new frmSelectImportSheet;
    picker->ListSheets(sheets);
    const QPointer<frmMain> alive(this);
    picker->continueImport = [alive] {
        if (alive)
            alive->Continue_Import_Excel();
    };
    // Closed without OK: the import ends, nothing is read or loaded.
    connect(picker, &frmSelectImportSheet::closedWithoutChoice, this, [this] { abandonImport(); });
    sheetPicker_ = picker;
    if (frmFrame* frame = Frame()) {
        // A child window of the frame with a fixed dialog border, placed in the middle of it. It
        // stays in front: a click on the main window, which fills the frame, would hide it.
        QMdiSubWindow* sub = frame->showChild(picker, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                                          | Qt::WindowStaysOnTopHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        const QRect area = frame->mdiArea()->viewport()->rect();
        sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
        frame->mdiArea()->setActiveSubWindow(sub);
    } else {
        picker->setAttribute(Qt::WA_DeleteOnClose);
        picker->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        picker->show();
    }
    picker->cbxSheetNames->setFocus();
}

void frmMain::closeSheetPicker()
{
    if (sheetPicker_)
        ui::OuterWindow(sheetPicker_)->close();
}
