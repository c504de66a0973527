// The batch window: it lists the audio files of the project folder for a run, keeps the run's step
// parameters and output format (with the live dB/percent conversions of the two levels), stores
// them in settings rows 12 to 14, and runs the batch: every listed file is parked in "Raw_Files",
// edited in the window's own sound editor and written back into the project folder. It acts on the
// main window only through BatchWindowHost.
#pragma once

#include "batch/StepChain.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QColor;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace sound {
class SoundEditor;
}

// The window-level values of the batch window. They live for the whole program run: closing the
// window keeps them, and the next opening starts from them.
struct BatchState {
    // The files of the next run (names without folder), built by an opening or a Browse that
    // reached the state Ready, and the "Raw_Files" folder they go to.
    QStringList FileList;
    QString RawFolder;
    // Whether FileList and RawFolder belong to the folder shown: only then is Process offered.
    bool ListReady = false;
    // The extension, without its point, of the file last picked with Browse.
    QString PickedExtension;
    // A "Raw_Files" folder that this window made; it is removed again while it is still empty,
    // so that opening and closing the window without a run does not block the folder.
    QString CreatedRawFolder;

    // Which box of each level pair the user entered last: "dB" or "Perc".
    QString SilenceUnit;
    QString NormUnit;

    // The output of the current export.
    qint32 vlFrequency = 0;
    qint32 vlChannels = 0;
    QString OutputPath;

    // The run's progress through the list and the steps of the file in work.
    qint16 FileIndex = 0;
    QString CurrentPath;
    qint16 SampleThreshold = 0;
    qint16 LastEditOperation = 0;
    QString StepName;
    qint32 vlDuration = 0;
    qint32 vlAudibleStart = 0;
    qint32 vlAudibleEnd = 0;
    qint32 vlStartSilenceTarget = 0;
    qint32 vlEndSilenceTarget = 0;
    qint32 vlSilenceAdjustment = 0;
    qint32 nResult = 0;

    // What the run checks beyond the steps: the results of the last load, edit and export events,
    // whether the file in work carries its "ZZ_TEMP_" name and whether it failed, how many files
    // were written, and what the user is told at the end.
    int LoadResult = 0;
    int EditResult = 0;
    int ExportResult = 0;
    bool TempNameInUse = false;
    bool FileFailed = false;
    int FilesProcessed = 0;
    QStringList RunProblems;
};

// The batch window's state for the program run.
BatchState& SharedBatchState();

// What the batch window needs from the main window, which the workbench supplies.
class BatchWindowHost {
public:
    virtual ~BatchWindowHost() = default;
    // The main window's outer width and height in twips; the batch window opens centred on them.
    virtual QSizeF MainWindowSizeTwips() const = 0;
    // Called once the batch window has closed (by Close or by its title bar): the main window
    // hides its export panel, shows itself again, closes its sound, empties the segment table
    // and gives it its collapsed height, collapses the content box, and resets its total duration,
    // its two counts (to "0" on white) and its status ("Status: Idle").
    virtual void ReturnFromBatch() = 0;
};

class frmBatchProcessor : public QWidget {
    Q_OBJECT

public:
    // Shows the batch window without blocking, as a child of the frame when there is one. A
    // window that is not loaded is made afresh in its design state and runs Form_Load; a loaded
    // one is brought forward.
    static frmBatchProcessor* Show(BatchWindowHost& host);
    // The loaded batch window, or nullptr.
    static frmBatchProcessor* Loaded();

    // The window in its design state; Form_Load has not run yet.
    frmBatchProcessor(BatchState& state, BatchWindowHost& host, QWidget* parent = nullptr);
    ~frmBatchProcessor() override;

    BatchState& state() { return state_; }

    // Opening, Browse and Close.
    void Form_Load();
    void cbBrowse_Click();
    void cbClose_Click();

    // The level boxes.
    void txbSilencedB_Change();
    void txbSilencePerc_Change();
    void txbNormdB_Change();
    void txbNormPerc_Change();
    void txbSilencedB_GotFocus();
    void txbSilencePerc_GotFocus();
    void txbNormdB_GotFocus();
    void txbNormPerc_GotFocus();
    void txbSilencePerc_LostFocus();
    void txbNormPerc_LostFocus();
    void txbNormdB_LostFocus();

    // The step switches.
    void chCutEnd_Click();
    void chSilenceEnds_Click();
    void chNormalize_Click();
    void chHissFilter_Click();
    void chConvert_Click();

    // The support access code that brings the debug box into view.
    void Label15_Click();

    // The output frame.
    void opFormat_Click(int Index);
    void opFrequency_Click(int Index);
    void MP3_CBR_Enumerate();
    void ACM_Codecs();
    void UpdateCodecFormatsCombo(int codec);
    void cbxCodecs_Click();

    // The run: Process, the load of each file, the sequencer after each completed step, the end of
    // each file and of the run. The load, edit and export events only start their one-shot
    // timer; the timer handlers go on.
    void cbProcess_Click();
    void EDTX_Load_File();
    void EDTX_SoundLoadingDone(int result);
    void EDTXTimerSoundLoadingDone_Timer();
    void EDTX_AudibleRangeDetected(int first, int last);
    void EDTX_SoundEditDone(int operation, int result);
    void TimerEDTXSoundEditDone_Timer();
    void EDTX_SoundExportDone(int result);
    void EDTXTimerSoundExportDone_Timer();
    void Wait_Forced_Delay();
    // Ends a run at once because the program ends: the editor stops, the file in work gets its
    // own name back and nothing further starts.
    void StopRunForExit();

    // The edit steps and the export of the file in work.
    void Cut_File_Start();
    void Cut_File_End();
    void Set_Silence_End();
    void Set_Silence_Start();
    void Remove_Silence_End();
    void Add_Silence_End();
    void Remove_Silence_Start();
    void Add_Silence_Start();
    void Hiss_Filter();
    void EDTX_Normalize();
    void EDTX_Export_File();

    // Settings rows 12 to 14: read into the controls, written from them.
    void Save_LoadProcessor_Data();
    void Save_BatchProcessor_Data();

    // The controls, named as the window's design names them.
    QGroupBox* frDirectories = nullptr;
    QLabel* lbConcatenationText = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txbProjectFolder = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* txbProjectFiles = nullptr;
    QPushButton* cbBrowse = nullptr;
    QPushButton* cbClose = nullptr;

    QGroupBox* frStatus = nullptr;
    QPushButton* cbProcess = nullptr;
    QLineEdit* txbFileToConvert = nullptr;
    QLabel* lbConversion = nullptr;
    QProgressBar* pbConversion = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* lbCutEnd = nullptr;
    QLabel* lbSetSilences = nullptr;
    QLabel* lbNormalize = nullptr;
    QLabel* lbHissFilter = nullptr;
    QLabel* lbResample = nullptr;
    QLabel* Label19 = nullptr;
    QLineEdit* txbDelay = nullptr;

    QGroupBox* frSilenceFunction = nullptr;
    QCheckBox* chCutEnd = nullptr;
    QLineEdit* txbCutStart = nullptr;
    QLabel* Label20 = nullptr;
    QLineEdit* txbCutEnd = nullptr;
    QLabel* Label17 = nullptr;
    QCheckBox* chSilenceEnds = nullptr;
    QLineEdit* txbSetSilenceStart = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* txbSetSilenceEnd = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txbSilenceThreshold = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txbSilencedB = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txbSilencePerc = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label14 = nullptr;

    QGroupBox* frNormalizationFunction = nullptr;
    QCheckBox* chNormalize = nullptr;
    QLineEdit* txbNormdB = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* txbNormPerc = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* chHissFilter = nullptr;
    QPushButton* cbRecordBackgroundNoise = nullptr;

    QGroupBox* frOutputSpecs = nullptr;
    QGroupBox* frFormat = nullptr;
    std::array<QRadioButton*, 4> opFormat{};
    QCheckBox* chConvert = nullptr;
    QGroupBox* frResampleSettings = nullptr;
    std::array<QRadioButton*, 8> opFrequency{};
    QFrame* frRate = nullptr;
    std::array<QRadioButton*, 5> opRate{};
    QFrame* Frame11 = nullptr;
    std::array<QRadioButton*, 2> opChannel{};
    QGroupBox* frKbps = nullptr;
    QComboBox* cbxOutputCBR = nullptr;
    QGroupBox* frACMCodecs = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cbxCodecs = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* cbxCodecFormats = nullptr;

    QPlainTextEdit* txbDebug = nullptr;

    sound::SoundEditor* EDTX = nullptr;

    // The run's one-shot timers (100 ms).
    QTimer* EDTXTimerSoundLoadingDone = nullptr;
    QTimer* TimerEDTXSoundEditDone = nullptr;
    QTimer* EDTXTimerSoundExportDone = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildDirectoriesFrame();
    void BuildStatusFrame();
    void BuildSilenceFrame();
    void BuildNormalizationFrame();
    void BuildOutputFrame();
    void ConnectHandlers();

    // The window's states after an opening or a Browse.
    void ShowNoFiles();
    void ShowRefused();
    void ShowReady(int count);
    void ForgetList();
    // The steps the opening and Browse share on the folder they open: no files to list (and the
    // names that cannot be listed); a "Raw_Files" folder already there, told unless an interrupted
    // run was explained; the "Raw_Files" folder made for the run; the list of the run taken.
    void ShowNoFilesIn(const QString& pattern);
    void RefuseRawFolder(bool explained);
    void MakeRawFolder(const QString& raw);
    void TakeList(const QStringList& list);
    // Removes the "Raw_Files" folder this window made while no file lies in it.
    void ReleaseCreatedRawFolder();
    void AfterClose();
    // Says that a run still going on holds the folder, or puts right what an interrupted run left
    // in it and says so; true when it showed either box.
    bool ExplainInterruptedRun(const QString& folder);
    // Names the files of the project folder that match the pattern but cannot be listed.
    void TellUnreadableNames(const QString& pattern);

    // The run's helpers.
    bool CheckLengthBoxes();
    bool CheckLevelBoxes();
    void SetRunControls(bool running);
    bool MoveFilesIntoRawFolder();
    void AppendDebug(const QString& line);
    batch::StepTicks Ticks() const;
    // Starts a step of the file in work. The cuts mark themselves in StepName. Only the first step
    // after the load marks a straight normalization ("All Filters Done") and writes the detection's
    // result to the debug box.
    enum class StepOfFile { First, Later };
    void StartStep(batch::Step step, StepOfFile which = StepOfFile::Later);
    void GoOnAfterCuts();
    void GoOnAfterSilences();
    // A silence step that needs no edit goes on as after a completed edit of that step.
    void ContinueWithoutEdit();
    int SelectedFrequency() const;
    QString TempPathOfFile() const;
    // Gives the file in work its own name back; false (with a problem noted) when that fails.
    bool RestoreOwnName();
    // The file in work is not written: the reason is noted for the end of the run and the run goes
    // on with the next file.
    void SkipFile(const QString& reason);
    void EndRun();
    // Stops the editor (waiting for the file it may still be reading) before a file's name changes.
    void StopEditor();
    // Ends a run where it stands: the timers and the editor stop, the file in work gets its own
    // name back and the run's folder is free again.
    void AbandonRun();
    // The code of a failed export with its meaning.
    QString ExportFailureText(int code) const;

    // Selecting an option or a list entry runs its handler, also when it was selected already.
    static void SelectOption(QRadioButton* option, const std::function<void()>& handler);
    void SelectEntry(QComboBox* list, const QString& text);
    static void SetBackColor(QWidget* box, const QColor& color);
    // Sets a level box's text; its change handler runs also when the text stays the same.
    static void SetLevelText(QLineEdit* box, const QString& text, const std::function<void()>& handler);

    BatchState& state_;
    BatchWindowHost& host_;
    bool closed_ = false;
    bool running_ = false;
    // After a run Process stays disabled, also after a Browse: a further run needs a new opening.
    bool ranHere_ = false;
};
