// The batch run: Process with its checks, the move of the listed files into "Raw_Files", the load
// of each file under its "ZZ_TEMP_" name, the sequencer that chooses the next step after each
// completed one, the progress display and the end of the run.
//
// The load, edit and export events only start their one-shot timer; the step that follows starts
// in the timer's handler, never inside the event. A file whose load, edit or export fails, or
// that would leave no sound to write (nothing above the threshold, a cut longer than the sound),
// is not written: it keeps its own name in "Raw_Files", the run goes on with the next file, and
// the end of the run names every such file and why. The run holds its "Raw_Files" folder locked;
// a run that ends without cleaning up is put right by the next opening of its folder.
#include "batch/BatchFolder.h"
#include "batch/RunRules.h"
#include "batch/InterruptedRun.h"
#include "batch/OptionGroup.h"
#include "batch/OutputOptions.h"
#include "batch/frmBatchProcessor.h"

#include "platform/basic/Numbers.h"
#include "platform/files/Files.h"
#include "platform/sound/ErrorWords.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "shell/ErrorTrap.h"
#include "shell/Support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTimer>

#include <cmath>
#include <stdexcept>

namespace {

// Runs one batch as a chain of short handlers that hand over through state_, since no function
// loops over the files. Process checks the entries, moves the files and starts the load of the
// first one; each completion then stores its result, and the handler that follows picks the next
// step from StepName and the ticked boxes. Successful and skipped files meet in
// EDTXTimerSoundExportDone_Timer, which alone advances FileIndex or ends the run. The component's
// events are ignored unless running_ is set, so it must be true before the first load.
constexpr const char* kForm = "frmBatchProcessor";

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

// Markers for state_.StepName. The component reports only the kind of edit, so these texts tell a
// cut at the start from one at the end, and the silence edit at the end from the one at the start.
// A cleared StepName is a state too: the silence at the start is being set.
const QString StepCutFileStart = QStringLiteral("CutFileStart");
const QString StepCutFileEnd = QStringLiteral("CutFileEnd");
const QString StepSetSilenceEnd = QStringLiteral("Set Silence End");
const QString StepAllFiltersDone = QStringLiteral("All Filters Done");

QColor WindowBackground()
{
    return QApplication::palette().color(QPalette::Base);
}

QString Description(const std::exception& failure)
{
    return QString::fromUtf8(failure.what());
}

// What an edit operation was, for the message that names a failed file.
QString EditName(int operation)
{
    switch (operation) {
    case sound::op::DeleteRange: return QStringLiteral("cut");
    case sound::op::InsertSilence:
    case sound::op::RemoveSilence: return QStringLiteral("silence edit");
    case sound::op::HissFilter: return QStringLiteral("hiss filter");
    case sound::op::Normalize: return QStringLiteral("normalization");
    default: return QStringLiteral("edit %1").arg(operation);
    }
}

// The run in progress holds its "Raw_Files" folder, so that no other window or instance of the
// program takes its files for those of an interrupted run.
batch::RawFolderLock& RunLock()
{
    static batch::RawFolderLock lock;
    return lock;
}

QString LoadFailure(const QString& path, int code)
{
    return QStringLiteral("Cannot load file %1 with error %2").arg(path, sound::ErrorWithWords(code));
}

// Without a colour the label keeps the one it had, so a caller that needs a certain colour has to
// pass it.
void SetCaption(QLabel* label, const QString& text, bool bold, const QColor* colour = nullptr)
{
    label->setText(text);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *colour);
        label->setPalette(palette);
    }
}

}  // namespace

void frmBatchProcessor::cbProcess_Click()
{
    ErrorTrap trap(kForm, "cbProcess_Click");
    trap.run([&] {
        trap.line(10);
        if (running_ || ranHere_ || !state_.ListReady || state_.FileList.isEmpty())
            return;
        // No outside encoder is needed: the sound component writes MP3 itself. What the run needs
        // before anything is stored or moved is that the chosen sample rate and bit rate can be
        // written, or every file would fail at its export.
        if (opFormat[batch::Mp3FormatIndex]->isChecked()) {
            const auto problem = batch::Mp3OutputProblem(SelectedFrequency(), cbxOutputCBR->currentText(),
                                                         EDTX->ExportSettings().MP3Settings());
            if (problem) {
                ui::MessageBox(*problem, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("MP3 Output Not Possible!"));
                return;
            }
        }

        trap.line(15);
        if (!CheckLengthBoxes())
            return;

        trap.line(20);
        Save_BatchProcessor_Data();

        trap.line(30);
        if (!CheckLevelBoxes())
            return;

        trap.line(50);
        pbConversion->show();
        SetCaption(lbConversion, QStringLiteral("Batch Processing Progress..."), true);

        trap.line(60);
        SetRunControls(true);

        trap.line(70);
        if (!RunLock().take(state_.RawFolder)) {
            ui::MessageBox(QStringLiteral("%1 is in use by another Batch Processing run. No file was processed.")
                               .arg(state_.RawFolder),
                           ui::Buttons::Ok, ui::Icon::Exclamation);
            SetRunControls(false);
            SetCaption(lbConversion, QStringLiteral("Batch Processing Progress..."), false);
            return;
        }
        // The mark tells the next opening that the run did not reach its end, also after an end by a
        // signal that gave every file its name back. A failed move that left nothing behind is no run.
        batch::MarkRunStarted(state_.RawFolder);
        if (!MoveFilesIntoRawFolder()) {
            if (QDir(state_.RawFolder).isEmpty(QDir::Files | QDir::NoDotAndDotDot))
                batch::MarkRunEnded(state_.RawFolder);
            RunLock().release();
            SetRunControls(false);
            SetCaption(lbConversion, QStringLiteral("Batch Processing Progress..."), false);
            return;
        }

        trap.line(80);
        txbSilenceThreshold->setText(QString::number(*batch::SampleThresholdOfPercent(txbSilencePerc->text())));

        trap.line(90);
        running_ = true;
        state_.FilesProcessed = 0;
        state_.RunProblems.clear();
        state_.FileIndex = 0;
        EDTX_Load_File();
    });
}

// Stops at the first box that cannot be used and paints it red; boxes that pass get the normal
// background back, which clears the red of an earlier attempt. Both cut boxes depend on the one
// cut tick and both silence boxes on the one silence tick. With the tick off, a finite number is
// enough.
bool frmBatchProcessor::CheckLengthBoxes()
{
    const std::pair<QLineEdit*, bool> boxes[] = {
        {txbCutStart, chCutEnd->isChecked()},
        {txbCutEnd, chCutEnd->isChecked()},
        {txbSetSilenceStart, chSilenceEnds->isChecked()},
        {txbSetSilenceEnd, chSilenceEnds->isChecked()},
    };
    for (const auto& [box, used] : boxes) {
        // Every box is stored; the boxes of the ticked steps are also run with.
        const bool usable = used ? batch::LengthOfText(box->text()).has_value()
                                 : std::isfinite(batch::LevelOfText(box->text()));
        if (!usable) {
            ui::MessageBox(batch::LengthRefused(box->text()));
            SetBackColor(box, Red);
            return false;
        }
        SetBackColor(box, WindowBackground());
    }
    return true;
}

// Works in two passes: first the ranges, then whether the texts are strict numbers. The
// percentages are tested, but the range messages speak of dB and colour the dB boxes. As amplitude
// ratios, 10 % is -20 dB and 60 % about -4.4 dB, so both limits lie outside the typical values
// named. A level that is not a number passes both comparisons, and the second pass has to catch
// it.
bool frmBatchProcessor::CheckLevelBoxes()
{
    if (batch::LevelOfText(txbSilencePerc->text()) > 10) {
        ui::MessageBox(QStringLiteral("Silence Threshold is too high. Typical values are -26 dB to -40 dB."));
        SetBackColor(txbSilencedB, Red);
        return false;
    }
    SetBackColor(txbSilencedB, WindowBackground());

    if (batch::LevelOfText(txbNormPerc->text()) < 60) {
        ui::MessageBox(QStringLiteral("Normalization Maximum is too low. Typical values are -1.4 dB to -0.3 dB."));
        SetBackColor(txbNormdB, Red);
        return false;
    }
    SetBackColor(txbNormdB, WindowBackground());

    // The run takes both percentages as numbers in the locale: the threshold and the level.
    if (!batch::SampleThresholdOfPercent(txbSilencePerc->text())) {
        ui::MessageBox(QStringLiteral("The Silence Threshold \"%1\" % is not a number from 0 to 10.")
                           .arg(txbSilencePerc->text()));
        SetBackColor(txbSilencePerc, Red);
        return false;
    }
    SetBackColor(txbSilencePerc, WindowBackground());
    const auto level = basic::TextAsNumber(txbNormPerc->text());
    // The level must also fit a float: 1e39 is a valid double but beyond the float range, so it is
    // refused here.
    if (!level || !std::isfinite(static_cast<float>(*level))) {
        ui::MessageBox(QStringLiteral("The Normalization Maximum \"%1\" % is not a number.").arg(txbNormPerc->text()));
        SetBackColor(txbNormPerc, Red);
        return false;
    }
    SetBackColor(txbNormPerc, WindowBackground());
    return true;
}

// Locks or unlocks the controls as one set. EndRun does not use it, because after a run Process
// must not be enabled again.
void frmBatchProcessor::SetRunControls(bool running)
{
    frNormalizationFunction->setEnabled(!running);
    frSilenceFunction->setEnabled(!running);
    frOutputSpecs->setEnabled(!running);
    cbClose->setEnabled(!running);
    cbProcess->setEnabled(!running);
    // The run relies on the folder and the list it started with.
    cbBrowse->setEnabled(!running);
}

// All or nothing: either every listed file ends up in the raw folder, or those already moved are
// taken back and false is returned. With three files and a failure at the third, the first two go
// back and the third was never moved.
bool frmBatchProcessor::MoveFilesIntoRawFolder()
{
    const QString rawTarget = state_.RawFolder + u'/';
    QStringList moved;
    for (const QString& name : std::as_const(state_.FileList)) {
        try {
            files::MoveFile(batch::PathInFolder(ProjectFolder, name), rawTarget);
            // Noted only after the move succeeded, so the way back never touches the file that
            // failed.
            moved << name;
        } catch (const std::exception& failure) {
            // Nothing is processed: the files moved so far go back where they were.
            QStringList stranded;
            for (const QString& back : std::as_const(moved)) {
                try {
                    files::MoveFile(batch::PathInFolder(state_.RawFolder, back), ProjectFolder + u'/');
                } catch (const std::exception&) {
                    // A file that cannot go back is only noted, so the loop still tries the others
                    // and the message can list all that stayed behind.
                    stranded << batch::PathInFolder(state_.RawFolder, back);
                }
            }
            QString text = Description(failure) + QStringLiteral(".\n\nNo file was processed.");
            if (stranded.isEmpty())
                text += QStringLiteral(" The files are in the Project folder as before.");
            else
                text += QStringLiteral(" These files could not be moved back and are in %1:\n").arg(state_.RawFolder)
                    + stranded.join(u'\n');
            ui::MessageBox(text, ui::Buttons::Ok, ui::Icon::Exclamation);
            return false;
        }
    }
    return true;
}

void frmBatchProcessor::EDTX_Load_File()
{
    ErrorTrap trap(kForm, "EDTX_Load_File");
    trap.run([&] {
        trap.line(10);
        const QString name = state_.FileList.at(state_.FileIndex);
        state_.CurrentPath = batch::PathInFolder(state_.RawFolder, name);
        state_.FileFailed = false;
        state_.TempNameInUse = false;

        trap.line(20);
        txbFileToConvert->setText(name);

        trap.line(30);
        txbDebug->clear();

        trap.line(40);
        try {
            files::MoveFile(state_.CurrentPath, TempPathOfFile());
        } catch (const std::exception& failure) {
            SkipFile(Description(failure) + QStringLiteral(". The file was not processed."));
            return;
        }
        state_.TempNameInUse = true;

        trap.line(50);
        EDTX->SetLoadOption(0);

        trap.line(60);
        const int started = EDTX->LoadSound(TempPathOfFile());

        trap.line(70);
        if (started != 0)
            SkipFile(LoadFailure(state_.CurrentPath, EDTX->GetLastError()));
    });
}

void frmBatchProcessor::EDTX_SoundLoadingDone(int result)
{
    ErrorTrap trap(kForm, "EDTX_SoundLoadingDone");
    trap.run([&] {
        trap.line(10);
        if (!running_)
            return;
        state_.LoadResult = result;
        // The result is stored before the timer starts, because the handler has no other way to
        // learn it.
        EDTXTimerSoundLoadingDone->start();
    });
}

void frmBatchProcessor::EDTXTimerSoundLoadingDone_Timer()
{
    ErrorTrap trap(kForm, "EDTXTimerSoundLoadingDone_Timer");
    trap.run([&] {
        trap.line(10);
        EDTXTimerSoundLoadingDone->stop();

        trap.line(20);
        state_.SampleThreshold = basic::ToInt16(basic::LeadingNumber(txbSilenceThreshold->text()));

        trap.line(30);
        Wait_Forced_Delay();

        trap.line(40);
        txbDebug->setPlainText(QStringLiteral("File: ") + state_.FileList.at(state_.FileIndex));

        trap.line(45);
        if (state_.LoadResult != sound::kResultSucceeded) {
            SkipFile(LoadFailure(state_.CurrentPath, EDTX->GetLastError()));
            return;
        }
        int readMs = 0, declaredMs = 0;
        if (EDTX->GetLoadShortfall(readMs, declaredMs))
            state_.RunProblems << sound::SoundEditor::FormatShortfall(state_.CurrentPath, readMs, declaredMs)
                    + QStringLiteral(" Only that part was processed.");

        trap.line(50);
        StartStep(batch::FirstStep(Ticks(), basic::LeadingNumber(txbCutStart->text())), StepOfFile::First);
    });
}

void frmBatchProcessor::EDTX_AudibleRangeDetected(int first, int last)
{
    ErrorTrap trap(kForm, "EDTX_AudibleRangeDetected");
    trap.run([&] {
        trap.line(5);
        if (!running_)
            return;
        if (state_.nResult != 0) {
            SkipFile(QStringLiteral("Cannot process file %1: the silence detection failed with error %2")
                         .arg(state_.CurrentPath, sound::ErrorWithWords(state_.nResult)));
            return;
        }
        // A take that never reaches the threshold has no audible range: the silence steps would
        // leave nothing of it (or only its noise, raised by normalization).
        int pauseStart = 0, pauseFinish = 0;
        EDTX->GetSilencePosition(0, pauseStart, pauseFinish);
        if (batch::NothingAudible(first, last, EDTX->GetSilencePositionsCount(), pauseStart, pauseFinish,
                                  EDTX->GetSoundDuration())) {
            SkipFile(batch::NotProcessed(state_.CurrentPath, batch::NoSoundAboveThreshold));
            return;
        }

        trap.line(10);
        state_.vlAudibleStart = first;
        state_.vlAudibleEnd = last;

        trap.line(20);
        state_.vlStartSilenceTarget = basic::ToInt32(basic::LeadingNumber(txbSetSilenceStart->text()));
        state_.vlEndSilenceTarget = basic::ToInt32(basic::LeadingNumber(txbSetSilenceEnd->text()));

        trap.line(30);
        state_.vlDuration = EDTX->GetSoundDuration();

        trap.line(40);
        AppendDebug(QStringLiteral("GetSoundDuration done in AudibleRangeDetected"));

        trap.line(50);
        state_.StepName = StepSetSilenceEnd;
        Set_Silence_End();
    });
}

void frmBatchProcessor::EDTX_SoundEditDone(int operation, int result)
{
    ErrorTrap trap(kForm, "EDTX_SoundEditDone");
    trap.run([&] {
        trap.line(10);
        if (!running_)
            return;
        state_.LastEditOperation = static_cast<qint16>(operation);
        state_.EditResult = result;
        TimerEDTXSoundEditDone->start();
    });
}

// Leaves the same state as a successful InsertSilence, so the sequencer moves on although the
// component did no edit. It fits only while StepName is StepSetSilenceEnd or empty; with another
// name the file would be skipped with "Error 1".
void frmBatchProcessor::ContinueWithoutEdit()
{
    state_.LastEditOperation = sound::op::InsertSilence;
    state_.EditResult = sound::kResultSucceeded;
    TimerEDTXSoundEditDone->start();
}

void frmBatchProcessor::TimerEDTXSoundEditDone_Timer()
{
    ErrorTrap trap(kForm, "TimerEDTXSoundEditDone_Timer");
    trap.run([&] {
        trap.line(10);
        TimerEDTXSoundEditDone->stop();
        Wait_Forced_Delay();

        trap.line(15);
        if (state_.EditResult != sound::kResultSucceeded) {
            SkipFile(QStringLiteral("Cannot process file %1: the %2 failed with error %3")
                         .arg(state_.CurrentPath, EditName(state_.LastEditOperation),
                              sound::ErrorWithWords(EDTX->GetLastError())));
            return;
        }

        trap.line(20);
        switch (state_.LastEditOperation) {
        case sound::op::DeleteRange:
            trap.line(30);
            state_.vlDuration = EDTX->GetSoundDuration();
            // A cut that leaves nothing of the sound gives no file to write.
            if (state_.vlDuration <= 0) {
                SkipFile(batch::NotProcessed(state_.CurrentPath, batch::CutLongerThanSound));
                return;
            }
            if (state_.StepName == StepCutFileStart) {
                AppendDebug(QStringLiteral("vlDuration AFTER Cut_File_Start = ") + QString::number(state_.vlDuration));
                if (basic::LeadingNumber(txbCutEnd->text()) > 0)
                    StartStep(batch::Step::CutEnd);
                else
                    GoOnAfterCuts();
            } else {
                AppendDebug(QStringLiteral("vlDuration AFTER Cut_File_End = ") + QString::number(state_.vlDuration));
                GoOnAfterCuts();
            }
            break;
        case sound::op::InsertSilence:
        case sound::op::RemoveSilence:
            trap.line(40);
            if (state_.StepName == StepSetSilenceEnd) {
                Set_Silence_Start();
                state_.StepName.clear();
            } else if (state_.StepName.isEmpty()) {
                GoOnAfterSilences();
            } else {
                SkipFile(QStringLiteral("Error 1 (%1)").arg(state_.CurrentPath));
            }
            break;
        case sound::op::HissFilter:
            trap.line(50);
            StartStep(batch::StepAfterHissFilter(Ticks()));
            break;
        case sound::op::Normalize:
            trap.line(60);
            EDTX_Export_File();
            break;
        default:
            break;
        }
    });
}

void frmBatchProcessor::EDTX_SoundExportDone(int result)
{
    ErrorTrap trap(kForm, "EDTX_SoundExportDone");
    trap.run([&] {
        trap.line(10);
        if (!running_)
            return;
        state_.ExportResult = result;
        EDTXTimerSoundExportDone->start();
    });
}

void frmBatchProcessor::EDTXTimerSoundExportDone_Timer()
{
    ErrorTrap trap(kForm, "EDTXTimerSoundExportDone_Timer");
    trap.run([&] {
        trap.line(10);
        EDTXTimerSoundExportDone->stop();
        Wait_Forced_Delay();

        trap.line(15);
        if (!state_.FileFailed) {
            if (state_.ExportResult == sound::kResultSucceeded)
                ++state_.FilesProcessed;
            else
                state_.RunProblems << QStringLiteral("Cannot write file %1 with error %2")
                                          .arg(state_.OutputPath, ExportFailureText(EDTX->GetLastError()));
        }

        trap.line(20);
        const int count = int(state_.FileList.size());
        if (state_.FileIndex != count - 1) {
            trap.line(30);
            lbConversion->setText(batch::FileProgressCaption(state_.FileIndex + 1, count));
            pbConversion->setValue(state_.FileIndex);
            trap.line(40);
            RestoreOwnName();
            trap.line(50);
            ++state_.FileIndex;
            EDTX_Load_File();
            return;
        }

        trap.line(60);
        EndRun();
    });
}

void frmBatchProcessor::EndRun()
{
    frNormalizationFunction->setEnabled(true);
    frSilenceFunction->setEnabled(true);
    frOutputSpecs->setEnabled(true);
    cbBrowse->setEnabled(true);
    cbClose->setEnabled(true);
    cbClose->setGeometry(ui::TwipsRect(10080, 8520, 2055, 495));
    cbProcess->hide();
    pbConversion->hide();
    RestoreOwnName();
    running_ = false;
    ranHere_ = true;
    batch::MarkRunEnded(state_.RawFolder);
    RunLock().release();

    // Red when a file was left unprocessed or needs the user's attention.
    const QColor& colour = state_.RunProblems.isEmpty() ? Green : Red;
    SetCaption(lbConversion, batch::RunDoneCaption(state_.FilesProcessed), true, &colour);
    if (!state_.RunProblems.isEmpty())
        ui::MessageBox(batch::RunProblemsReport(state_.RunProblems, state_.RawFolder), ui::Buttons::Ok,
                       ui::Icon::Exclamation);
}

void frmBatchProcessor::StopRunForExit()
{
    if (!running_)
        return;
    AbandonRun();
    // An idle editor in its place: nothing of the run can start or arrive any more.
    EDTX = new sound::SoundEditor(this);
    SetRunControls(false);
    cbProcess->hide();
}

void frmBatchProcessor::AbandonRun()
{
    for (QTimer* timer : {EDTXTimerSoundLoadingDone, TimerEDTXSoundEditDone, EDTXTimerSoundExportDone})
        timer->stop();
    StopEditor();
    RestoreOwnName();
    running_ = false;
    ranHere_ = true;
    RunLock().release();
}

void frmBatchProcessor::StopEditor()
{
    delete EDTX;  // waits for its worker
    EDTX = nullptr;
}

QString frmBatchProcessor::ExportFailureText(int code) const
{
    const QStorageInfo disk(ProjectFolder);
    const int format = batch::SelectedIndex(opFormat);
    const qint64 needed = batch::LeastOutputBytes(format, EDTX->GetSoundDuration(), state_.vlFrequency,
                                                  state_.vlChannels, batch::SelectedIndex(opRate),
                                                  EDTX->ExportSettings().MP3Settings().CBRBitrate);
    return batch::ExportErrorText(code, disk.isValid() ? disk.bytesAvailable() : -1, needed);
}

// Gives up the current file; callers return right after it. The export timer is used instead of a
// direct call, so the handler that failed finishes before the next file starts. If the timer is
// already running, starting it again only restarts it, and the file still ends once.
void frmBatchProcessor::SkipFile(const QString& reason)
{
    state_.FileFailed = true;
    state_.RunProblems << reason;
    RestoreOwnName();
    EDTXTimerSoundExportDone->start();
}

// Depends on FileIndex: for "a.wav" it gives "ZZ_TEMP_a.wav" in the raw folder, and a different
// file as soon as the index changes.
QString frmBatchProcessor::TempPathOfFile() const
{
    return batch::PathInFolder(state_.RawFolder, batch::TempPrefix + state_.FileList.at(state_.FileIndex));
}

// May be called more than once for a file: after a skip, the second call from the export handler
// finds the flag false and does nothing. The flag is cleared before the attempt, so a failed
// rename is reported once and not repeated. Such a failure does not take the file out of
// FilesProcessed.
bool frmBatchProcessor::RestoreOwnName()
{
    if (!state_.TempNameInUse)
        return true;
    state_.TempNameInUse = false;
    try {
        files::MoveFile(TempPathOfFile(), state_.CurrentPath);
        return true;
    } catch (const std::exception& failure) {
        state_.RunProblems << Description(failure)
                + QStringLiteral(". The source file %1 is kept as %2.").arg(state_.CurrentPath, TempPathOfFile());
        return false;
    }
}

void frmBatchProcessor::Wait_Forced_Delay()
{
    // The clock is monotonic, so the wait holds across midnight too; a text that is no number
    // waits nothing.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const double delay = basic::TextAsNumber(txbDelay->text()).value_or(0) / 1000;
        // Written as a negated "less than" so that a negative delay, or one that is not a number,
        // ends the wait at once.
        if (!(double(clock.nsecsElapsed()) / 1e9 < delay))
            return;
    }
}

void frmBatchProcessor::AppendDebug(const QString& line)
{
    txbDebug->appendPlainText(line);
}

batch::StepTicks frmBatchProcessor::Ticks() const
{
    // The values are matched to the fields by position, and all are bools, so a changed order
    // would compile and silently run the wrong steps.
    return {chCutEnd->isChecked(), chSilenceEnds->isChecked(), chHissFilter->isChecked(), chNormalize->isChecked()};
}

void frmBatchProcessor::StartStep(batch::Step step, StepOfFile which)
{
    const bool first = which == StepOfFile::First;
    switch (step) {
    case batch::Step::CutStart:
        state_.StepName = StepCutFileStart;
        Cut_File_Start();
        break;
    case batch::Step::CutEnd:
        state_.StepName = StepCutFileEnd;
        Cut_File_End();
        break;
    case batch::Step::DetectSilences:
        state_.nResult = EDTX->SilencePositionsDetect(state_.SampleThreshold, 1, 0);
        if (first)
            AppendDebug(QStringLiteral("nResult for SilencePositionsDetect: ") + QString::number(state_.nResult));
        break;
    case batch::Step::HissFilter:
        Hiss_Filter();
        break;
    case batch::Step::Normalize:
        if (first)
            state_.StepName = StepAllFiltersDone;
        EDTX_Normalize();
        break;
    case batch::Step::Export:
        EDTX_Export_File();
        break;
    }
}

void frmBatchProcessor::GoOnAfterCuts()
{
    StartStep(batch::StepAfterCuts(Ticks()));
}

void frmBatchProcessor::GoOnAfterSilences()
{
    StartStep(batch::StepAfterSilences(Ticks()));
}

// Reads the option buttons at each call instead of state_.vlFrequency, which an export through a
// codec sets to 0.
int frmBatchProcessor::SelectedFrequency() const
{
    return batch::FrequencyValues[std::size_t(batch::SelectedIndex(opFrequency))];
}
