// The main window, the splitting workbench: a borderless child of the frame that fills its client
// area from the top-left corner and carries every menu, which shows in the frame's menu bar. Its
// controls are members under their design names; its variables live in a MainWindowState that
// outlives the widget. The .cpp files are split by concern:
//   frmMain.cpp              set-up, unload, the editor's loading, editing and analysis events
//   frmMain_controls.cpp     the main panel's controls in their design state
//   frmMain_layout.cpp       ApplyScaling, placing in twips, the content toggle
//   frmMain_preferences.cpp  the preferences panel and settings rows 17 to 19
//   frmMain_naming.cpp       the naming-scheme preview
//   frmMain_menu.cpp         the menu bar and the shell's menu commands
//   frmMain_chain.cpp        the load chain: load, analysis, lead and tail pauses
//   frmMain_detection.cpp    pause detection and the Silences rows
//   frmMain_segments.cpp     the segment table and row playback
//   frmMain_rename.cpp       the rename wizard's hand-over
//   frmMain_import.cpp       Load Working Files, the loading panel and the script imports
//   frmMain_playback.cpp     the transport buttons, the playback events and the position timer
//   frmMain_editing.cpp      the selection, the edits, undo, zoom and the vertical scale
//   frmMain_export.cpp       export of the segment files, source backup, project folder
//   frmMain_batch.cpp        opening the batch window and the return from it
#pragma once

#include "workbench/ExportRun.h"
#include "workbench/MainLayout.h"
#include "workbench/MainWindowState.h"

#include <QHash>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class BatchWindowHost;
class RenameWizardHost;
class frmSelectImportSheet;

namespace sound {
class SoundEditor;
}

namespace office {
class Workbook;
struct Converter;
}

namespace workbench {
struct ImportedScript;
struct NamingScheme;
}

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(workbench::MainWindowState& state, QWidget* parent = nullptr);
    ~frmMain() override;

    workbench::MainWindowState& state;

    // ---- Set-up, unload and the editor's loading, editing and analysis events (frmMain.cpp)
    void Form_Load();
    void Form_Unload(int& cancel);
    void EDT_SoundLoadingStarted();
    void EDT_SoundLoadingProgress(int percent);
    void EDT_SoundLoadingDone(int result);
    void EDT_SoundEditStarted(int operation);
    void EDT_SoundEditProgress(int operation, int percent);
    void EDT_SoundEditDone(int operation, int result);
    void EDT_WaveformAnalysisStarted();
    void EDT_WaveformAnalysisProgress(int percent);
    void EDT_WaveformAnalysisDone(int result, int durationMs, int sampleRate, int channels);

    // ---- Layout (frmMain_layout.cpp)
    void cbContent_Click();
    // Places a control at a rectangle in its container's units (pixels on the window's own
    // surface, twips inside a frame), keeping the unrounded values.
    void SetDesignGeometry(QWidget* control, const workbench::LayoutRect& rect);
    workbench::LayoutRect DesignGeometry(QWidget* control) const;
    // Replaces the segment table's column headers; widths in twips.
    void SetSegmentTableColumns(const std::vector<workbench::ColumnHeader>& columns);
    double SegmentTableColumnWidth(int column) const; // twips, unrounded

    // ---- Preferences panel and settings rows 17 to 19 (frmMain_preferences.cpp)
    void mnuPreferences_Click();
    void cbPreferencesLoad_Click();
    void cbPreferencesSave_Click();
    void cbPreferencesIgnore_Click();
    void lbRecalcTimer_Click();
    void opAutoNaming_Click(int index);
    void OpScriptFormat_Click(int index);
    void opSourceFileFormat_Click(int index);
    void slScaling_Change();
    // A check box's state as the settings store keeps it: 0 unticked, 1 ticked, 2 greyed.
    static int CheckValue(const QCheckBox* box);
    static void SetCheckValue(QCheckBox* box, int value);
    // Selects an option of a group and runs the group's click handler, as a user's click does
    // (also when the option was selected already).
    void SelectOption(QRadioButton* option);
    // Clears an option without selecting another one of its group.
    static void ClearOption(QRadioButton* option);

    // ---- Naming-scheme preview (frmMain_naming.cpp)
    void UpdateNamePreview();
    void txbPrefix_Change();
    void txbStarting_Change();
    void txbIncrement_Change();
    void txbSuffix_Change();
    void txbStarting_LostFocus();

    // ---- Menu commands of the shell (frmMain_menu.cpp)
    void mnuHelpAbout_Click();
    void mnuManual_Click();
    void mnuHistory_Click();
    void mnuTutorialPresentation_Click();
    void mnuTutorialBP_Click();
    void mnuTutorialBasicScriptFormatting_Click();
    void mnuQuit_Click();

    // ---- Export of the segment files, source backup and project folder (frmMain_export.cpp)
    void mnuExport_Click();
    void EDT_SoundExportDone(int result);
    void EDTTimerSoundExportDone_Timer();
    void mnuBackupSourceFile_Click();
    void mnuProjectFolder_Click();
    QGroupBox* frExportFiles;
    QProgressBar* pbExporting;
    QLabel* lbExporting;
    QTimer* EDTTimerSoundExportDone;
    // The export's and the backup's writes in flight; see ExportRun.
    const workbench::ExportRun& exportRun() const { return exportRun_; }

    // ---- The batch window's hand-over (frmMain_batch.cpp)
    void mnuBatchProcessor_Click();
    // The outer width and height in twips; the batch window opens centred on them.
    QSizeF MainWindowSizeTwips() const;
    // The batch window has closed: hide the export panel, show this window again, close the
    // sound, empty the segment table at its collapsed height, collapse the content box, and reset
    // the total duration, the two counts ("0" on white) and the status.
    void ReturnFromBatch();
    // What the batch window is given to reach this window.
    BatchWindowHost& BatchHost();

    // ---- The rename wizard's hand-over (frmMain_rename.cpp)
    void mnuDuvuzaZirard_Click();
    // The wizard has closed: this window shows itself again, as it was.
    void ReturnFromRenameWizard();
    RenameWizardHost& RenameHost();

    // ---- The sound editor
    sound::SoundEditor* EDT;

    // ---- Main panel
    QGroupBox* frCadenzo;
    QSlider* slWAVFormScale;
    QFrame* Picture1;
    QLabel* lbStatus;
    QProgressBar* pbWAVFormBuilding;
    QLineEdit* txbCalculating;
    QTreeWidget* lvAudioDetails;
    QTextEdit* txbContent;
    QPushButton* cbContent;

    QGroupBox* frAction;
    QPushButton* cbZoomIn;
    QPushButton* cbZoomOut;
    QPushButton* cbZoomSelection;
    QPushButton* cbZoomFull;
    QPushButton* cbUndo;

    QGroupBox* frLocations;
    QLabel* LabelTotalDuration;
    QLabel* Label37;
    QLabel* LabelSelectionDuration;
    QLabel* Label36;
    QLabel* LabelSelectionBegin;
    QLabel* Label34;
    QLabel* LabelSelectionEnd;
    QLabel* Label18;

    QGroupBox* frSpecs;
    QLineEdit* txbSilence;
    QLabel* Label32;
    QLabel* Label33;
    QLineEdit* txbThreshold;
    QLabel* Label10;
    QLabel* Label13;
    QLineEdit* txbSpeed;
    QLabel* Label38;
    QLineEdit* txbVariance;
    QLabel* Label16;
    QPushButton* cbProcess;
    QLineEdit* txbSilenceThreshold; // hidden
    QLineEdit* txbSilencePerc;      // hidden, outside the panels

    QGroupBox* frEdit;
    QPushButton* cbDeleteSelection;
    QPushButton* cbFlattenSelection;
    QLineEdit* txbInsertSilence;
    QPushButton* cbInsertSilence;

    QGroupBox* frTransport;
    QPushButton* CommandPlay;
    QPushButton* CommandPause;
    QPushButton* CommandStop;

    QGroupBox* frFiles;
    QLineEdit* txbNberFileNames;
    QLabel* Label41;
    QLineEdit* txbNberAudioFiles;
    QLabel* Label42;

    // ---- Preferences panel
    QGroupBox* frPreferences;
    QGroupBox* frRecalcTimer;
    QCheckBox* chRecalcTimer;
    QLineEdit* txbRecalcTimer;
    QLabel* lbRecalcTimer;
    QGroupBox* frScaling;
    QSlider* slScaling;
    QLineEdit* txbScaling;
    QPushButton* cbPreferencesLoad;
    QPushButton* cbPreferencesIgnore;
    QPushButton* cbPreferencesSave;
    QGroupBox* Frame10;
    std::array<QRadioButton*, 4> opSourceFileFormat;
    QComboBox* cbxChannels;
    QLabel* Label11;
    QGroupBox* Frame9;
    std::array<QRadioButton*, 2> OpScriptFormat;
    QGroupBox* frExcelSpecific;
    QCheckBox* chIgnoreFirstRow;
    QCheckBox* chPromptSheet;
    QCheckBox* chImportSpecifiedRows;
    QLineEdit* txbImportStartRow;
    QLabel* Label43;
    QLineEdit* txbImportEndRow;
    QGroupBox* Frame8;
    QTextEdit* Text2;
    std::array<QRadioButton*, 2> opPlayfromlistview;
    QGroupBox* Frame6;
    QCheckBox* chBUSource;
    QGroupBox* frNaming;
    std::array<QRadioButton*, 2> opAutoNaming;
    QGroupBox* frAutoNumber;
    QLabel* lbPrefix;
    QLineEdit* txbPrefix;
    QLabel* lbStart;
    QLineEdit* txbStarting;
    QLabel* lbIncr;
    QLineEdit* txbIncrement;
    QLabel* lbSuffix;
    QLineEdit* txbSuffix;
    QLabel* lbPreview;
    std::array<QLineEdit*, 3> txbPreview;
    QLineEdit* txbFormat; // hidden, unused

    // ---- Hidden controls outside both panels (kept through rows 17 and 18)
    QComboBox* cbxFrequency;
    QLabel* Label7;
    QComboBox* cbxBits;
    QLabel* Label12;
    QComboBox* cbxBitRate;
    QLabel* lbBitRate;
    QGroupBox* frRowEach;
    std::array<QRadioButton*, 2> opRowEach;

    // ---- Timers (one-shot, 100 ms)
    QTimer* TimerReload;
    QTimer* TimerDisplayWaveform;

    // ---- Menus
    QMenu* mnuFile;
    QAction* mnuLoadFiles;
    QAction* mnuBackupSourceFile;
    QAction* mnuExport;
    QAction* mnuQuit;
    QMenu* mnuWindows;
    QAction* mnuBatchProcessor;
    QAction* mnuDuvuzaZirard;
    QAction* mnuProjectFolder;
    QAction* mnuPreferences;
    QMenu* mnuTools;
    QAction* mnuPlayfromListView;
    QAction* mnuZoomIn;
    QAction* mnuZoomOut;
    QAction* mnuUndo;
    QMenu* mnuHelp;
    QAction* mnuHelpAbout;
    QAction* mnuManual;
    QAction* mnuHistory;
    QMenu* mnuTutorials;
    QAction* mnuTutorialPresentation;
    QAction* mnuTutorialBP;
    QAction* mnuTutorialBasicScriptFormatting;

    // The four menus in menu-bar order.
    QList<QMenu*> Menus() const;

    // ---- Load Working Files and the script imports (frmMain_import.cpp)
    void mnuLoadFiles_Click();
    void Import_Excel();
    // Reads the open workbook's sheet into the script table and hands over to the recording load.
    void Continue_Import_Excel();
    void Import_Word();

    // The loading panel, shown while a script is imported.
    QGroupBox* frLoadFiles;
    QLabel* Label28;
    QLineEdit* txbAudio;
    QLabel* Label29;
    QLineEdit* txbScript;
    QLabel* lbImporting;
    QProgressBar* pbLoadingScript;

private:
    void createScriptImport();
    void showLoadingPanel();
    // The first step of an import: the first file of the incoming folder that pattern lists, else
    // the first of fallback, becomes the script and the loading panel is shown. False, after the
    // message noScript, when the folder has neither.
    bool startScriptImport(const QString& pattern, const QString& fallback, const QString& noScript);
    // The naming scheme of the preferences; its numbers, when they can be used, become the window's.
    workbench::NamingScheme readNaming();
    // Stores the rows in the script table, showing each as it goes in on the bar from firstRow to
    // lastRow, and hands over to the recording load.
    void finishImport(const workbench::ImportedScript& script, const QString& caption, int firstRow, int lastRow);
    // Ends an import that will not load anything: the message, then abandonImport.
    void refuseImport(const QString& message);
    // Drops the incoming project and the workbook and hides the panel; the loaded project stays.
    void abandonImport();
    void releaseWorkbook();

    // The project that Load Working Files is importing. It becomes the window's project (its
    // folder, ProjectFolder, the recording and script names) only when its whole script is read
    // and the recording load takes over, so that a refused import leaves every command on the
    // loaded one.
    struct IncomingProject {
        QString folder;
        QString recordingFileName;
        QString scriptFileName;
        QString scriptPath() const { return folder + QLatin1Char('/') + scriptFileName; }
    };
    IncomingProject incoming_;

    // The dialog's filter, kept while no source format is selected.
    QString cmdlgFilter_;
    // The workbook of an Excel import, open from its opening until its rows are read.
    std::shared_ptr<office::Workbook> importWorkbook_;
    // The sheet picker of an Excel import that waits for its sheet.
    QPointer<frmSelectImportSheet> sheetPicker_;
    void showSheetPicker(const QStringList& sheets);
    // Ends an import that waits in the sheet picker, as the picker's close box does.
    void closeSheetPicker();
    // Set while an office file is read on its thread; the window's unload (the frame's close,
    // which reaches the window during the read) sets it, which ends the read at once, our own or
    // a LibreOffice conversion, and the read's result is then dropped without a message.
    std::shared_ptr<std::atomic<bool>> readStop_;
    // What the reads of the import use to read an older format.
    office::Converter importConverter();
public:
    // Ends an office file's read that runs on its thread (the frame is closing).
    void stopScriptRead();
private:
    // Runs a read of the import on its thread while the window paints and a close of the frame
    // can reach it. Such a close is held while the read runs: it stops the read, and the frame
    // closes once the read has ended, so that nothing that waits on the stack for the read (the
    // menu that started the command) is deleted under it.
    template <typename Work>
    auto whileReading(Work&& work) -> decltype(work());
    // Runs a read of the import through whileReading; a file the office readers cannot read is
    // refused like a script that cannot be used. Empty when the read was refused (with the message,
    // unless the read was stopped), when it was stopped, or when the window is gone: the import
    // then ends at once, without touching the window.
    template <typename Read>
    auto readScriptFile(Read&& read, const std::shared_ptr<std::atomic<bool>>& stop)
        -> std::optional<decltype(read())>;
    bool readRunning_ = false;
    bool closeAfterRead_ = false;
    // An import is running; a command that arrives meanwhile (from a nested message loop) is ignored.
    bool importRunning_ = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createMainPanel();
    void createPreferencesPanel();
    void createHiddenControls();
    void createMenus();
    void installMenusInFrame();
    void setMenusVisible(bool visible);
    void updateWindowList();
    void showFailureMessage();

    // Makes the buttons one option group; a user's click or SelectOption runs the handler.
    void makeOptionGroup(const std::vector<QRadioButton*>& options, std::function<void(int)> handler);

    QHash<const QWidget*, workbench::LayoutRect> designGeometry_;
    QHash<QButtonGroup*, std::function<void(int)>> optionHandlers_;
    std::vector<double> columnWidths_;
    QList<QAction*> windowListActions_;

    // ---- Load chain, pause detection and the segment table (frmMain_chain.cpp,
    //      frmMain_detection.cpp, frmMain_segments.cpp)
public:
    void LoadSourceSound();
    void TimerReload_Timer();
    void TimerDisplayWaveform_Timer();
    void cbProcess_Click();
    void StartPauseDetection();
    void EDT_SilencePosDetectionDone(int result);
    void EDTTimerSilencePosDetectionDone_Timer();
    void BuildSegmentTable();
    void lvAudioDetails_ItemClick(QTreeWidgetItem* item);
    void lvAudioDetails_MouseUp();

    QTimer* EDTTimerSilencePosDetectionDone; // one-shot, 100 ms
    // The support-only process delay between the count and the table, run as a one-shot timer
    // so that the window keeps handling its messages.
    QTimer* ProcessDelayTimer;

private:
    void createChainConnections();
    // Stops what the recording in the editor still has pending: the chain's timers, a table
    // waiting for its delay, playback.
    void stopWorkOfTheLoadedRecording();
    // Restarts the timer when its step came due inside another step's message handling.
    bool deferInsideChainStep(QTimer* timer);
    // Ends the chain on bad input: the busy box goes, the message says why.
    void stopChainWithMessage(const QString& message);
    void finishPauseDetection();

    int chainStepDepth_ = 0;
    // Counts the loads started, so that a chain step interrupted by a new load does not go on.
    quint64 loadsStarted_ = 0;
    // Edits begun since the pause detection was asked for, less those that failed: while it is
    // above 0 the segment table's times belong to the sound as it was before an edit.
    int changesSinceDetection_ = 0;
    // A pause detection is asked for and its table is not built yet.
    bool detectionRunning_ = false;

    // ==== Playback transport, selection, editing and zoom
public:
    // ---- Playback transport and playback position (frmMain_playback.cpp)
    void CommandPlay_Click();
    void CommandPause_Click();
    void CommandStop_Click();
    void EDT_SoundPlaybackStarted();
    void EDT_SoundPlaybackPaused();
    void EDT_SoundPlaybackStopped();
    void EDT_SoundPlaybackDone();
    void EDT_AudioOutputUnavailable();
    void TimerPlaybackPos_Timer();
    void mnuPlayfromListView_Click();
    QTimer* TimerPlaybackPos; // repeating, 100 ms, from the start of a playback to its end

    // ---- Selection, editing and zoom (frmMain_editing.cpp)
    void EDT_SelectionChanged(int available, int begin, int end);
    void EDT_WaveformNotification(int code, int arg1, int arg2, int arg3, int arg4, int arg5);
    void cbDeleteSelection_Click();
    void cbFlattenSelection_Click();
    void cbInsertSilence_Click();
    void cbUndo_Click();
    void mnuUndo_Click();
    void cbZoomIn_Click();
    void mnuZoomIn_Click();
    void cbZoomOut_Click();
    void mnuZoomOut_Click();
    void cbZoomFull_Click();
    void cbZoomSelection_Click();
    void slWAVFormScale_Scroll();
    void TimerMenuEnabler_Timer();
    QTimer* TimerMenuEnabler; // repeating, 100 ms, from the window's load to its unload

private:
    void connectPlayback();
    void connectEditing();
    void editAsked();

    // ---- Export, backup and the batch hand-over (frmMain_export.cpp, frmMain_batch.cpp)
    void createExportParts();
    bool confirmCounts();
    void startExport();
    // The backup's copy runs, its save is still written, or a backup waits for them.
    bool backupInWork() const;
    // An edit has not come to its new segment table yet.
    bool tableBeingRebuilt() const;
    void startWaitingWork();
    void ExportSegmentFile(int row);
    void stopExport(const QString& message);
    void finishExport();
    void moveSourceIntoBackupFolder(const QString& what, const QString& fileName);
    void soundEditedDuringExport();
    void soundLoadedDuringWrites();
    void forgetWritesOfAClosedSound();
    void dropPendingWrites();
    void hideMainWindow();
    void showMainWindow();
    int exportChannels() const;
    workbench::ExportRun exportRun_;
    // The numbered copy of a backup runs beside the window; a backup asked for meanwhile (by the
    // chain) follows it.
    bool backupCopying_ = false;
    bool backupAgain_ = false;
    // An export asked for while the backup's save was written, or then the table rebuilt, starts
    // by itself once they are done; an edit, a load or the window's hiding ends the wait.
    bool exportWaiting_ = false;
    // The counts that the export's question was answered Yes for.
    std::optional<std::pair<QString, QString>> confirmedCounts_;
    std::shared_ptr<BatchWindowHost> batchHost_; // shared: the type is complete only in frmMain_batch.cpp
    void connectRenameWizard();
    std::shared_ptr<RenameWizardHost> renameHost_; // shared: the type is complete only in frmMain_rename.cpp
};

// The main window of the run, created and loaded on first use.
frmMain& MainWindow();

// Gives the frame the main window and the layout routine.
void InstallMainWindowInFrame();
