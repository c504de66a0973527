// The main window's set-up and unload, and how it reports the sound editor's loading, editing and
// analysis: a numbered status text, the progress bar, the busy box, failure messages and the
// one-shot timer that each completion enables (the next step always starts from that timer).
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/sound/SoundEditor.h"
#include "platform/ui/Captions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"
#include "workbench/DesignControls.h"
#include "workbench/EditorMessages.h"
#include "workbench/Scaling.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <cstring>

using namespace workbench;

namespace {

QString percentText(const char* head, int percent)
{
    return QString::fromLatin1(head) + QString::number(percent) + QLatin1Char('%');
}

} // namespace

frmMain::frmMain(MainWindowState& windowState, QWidget* parent) : QWidget(parent), state(windowState)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Cadenzo"));
    setFont(DesignFont());

    EDT = new sound::SoundEditor(this);
    EDT->setObjectName(QStringLiteral("EDT"));

    createHiddenControls();
    createMainPanel();
    createPreferencesPanel();
    createMenus();
    createScriptImport();

    TimerReload = ui::NewOneShotTimer(this, "TimerReload");
    TimerDisplayWaveform = ui::NewOneShotTimer(this, "TimerDisplayWaveform");
    createChainConnections();

    using sound::SoundEditor;
    connect(EDT, &SoundEditor::SoundLoadingStarted, this, &frmMain::EDT_SoundLoadingStarted);
    connect(EDT, &SoundEditor::SoundLoadingProgress, this, &frmMain::EDT_SoundLoadingProgress);
    connect(EDT, &SoundEditor::SoundLoadingDone, this, &frmMain::EDT_SoundLoadingDone);
    connect(EDT, &SoundEditor::SoundEditStarted, this, &frmMain::EDT_SoundEditStarted);
    connect(EDT, &SoundEditor::SoundEditProgress, this, &frmMain::EDT_SoundEditProgress);
    connect(EDT, &SoundEditor::SoundEditDone, this, &frmMain::EDT_SoundEditDone);
    connect(EDT, &SoundEditor::WaveformAnalysisStarted, this, &frmMain::EDT_WaveformAnalysisStarted);
    connect(EDT, &SoundEditor::WaveformAnalysisProgress, this, &frmMain::EDT_WaveformAnalysisProgress);
    connect(EDT, &SoundEditor::WaveformAnalysisDone, this, &frmMain::EDT_WaveformAnalysisDone);

    connectPlayback();
    connectEditing();
    createExportParts();
    connectRenameWizard();
    ui::FramesThroughCaptions(this);
}

frmMain::~frmMain() = default;

void frmMain::Form_Load()
{
    installMenusInFrame();
    if (frmFrame* frame = Frame())
        frame->installEventFilter(this); // closing the frame unloads this window

    frCadenzo->show();
    ui::OuterWindow(this)->move(0, 0);

    EDT->InitEditor(this);
    EDT->SetStartupOption(1);

    // The picture box keeps its place and takes the scaled size; the view takes its inner size.
    const double sf = ScaleFactor;
    // The scaled size has to be set before contentsRect is read, since the waveform view is
    // created with that inner size.
    SetDesignGeometry(Picture1, {kPictureLeft, kPictureTop, kPictureWidth * sf, kPictureHeight * sf});
    const QRect inner = Picture1->contentsRect();
    EDT->WaveformDisplay().Create(frCadenzo, basic::ToInt32(50 * sf), basic::ToInt32(20 * sf), inner.width(),
                                  inner.height());

    // The block is read, two bytes at offset 50 are set to zero and the block is written back, so
    // the other settings keep their values. memcpy places the 16-bit value without relying on the
    // alignment of that offset.
    sound::DisplaySettings settings{};
    EDT->WaveformDisplay().GetSettings(settings);
    const qint16 zero = 0;
    std::memcpy(settings.data() + 50, &zero, sizeof zero);
    EDT->WaveformDisplay().SetSettings(settings);

    state.VerticalScalePercent = 100;
    slWAVFormScale->setValue(450);
    state.SelectedRow = 1;

    // Runs the Load button's own handler, so the preferences are read at start-up by the same path
    // as on a click.
    cbPreferencesLoad_Click();
}

// Unloads every window loaded after the frame, the most recently loaded first; this window is
// already closing.
void frmMain::Form_Unload(int& /*cancel*/)
{
    stopScriptRead();
    frmFrame* frame = Frame();
    if (!frame)
        return;
    const QWidget* own = ui::OuterWindow(this);
    const QList<QMdiSubWindow*> windows = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (windows[i] != own)
            windows[i]->close();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame() && event->type() == QEvent::Close) {
        if (readRunning_) {
            // The import's read stops, and the frame closes once it has (whileReading).
            closeAfterRead_ = true;
            stopScriptRead();
            event->ignore();
            return true;
        }
        int cancel = 0;
        Form_Unload(cancel);
    } else if (watched == lbRecalcTimer && event->type() == QEvent::MouseButtonRelease) {
        lbRecalcTimer_Click();
        return true;
    } else if (watched == txbStarting && event->type() == QEvent::FocusOut) {
        txbStarting_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// The menus sit in the frame's menu bar, outside this widget, so they have to be shown and hidden
// along with it by hand.
void frmMain::showEvent(QShowEvent* event)
{
    setMenusVisible(true);
    QWidget::showEvent(event);
}

void frmMain::hideEvent(QHideEvent* event)
{
    setMenusVisible(false);
    QWidget::hideEvent(event);
}

// Each button's id is its position in the vector, and that is the index the handler receives, so
// the order of the vector matters. The handler is also stored by group, for SelectOption. An empty
// handler leaves a group that only keeps its buttons exclusive.
void frmMain::makeOptionGroup(const std::vector<QRadioButton*>& options, std::function<void(int)> handler)
{
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < int(options.size()); ++i)
        group->addButton(options[i], i);
    if (handler) {
        optionHandlers_.insert(group, handler);
        connect(group, &QButtonGroup::idClicked, this, [handler](int id) { handler(id); });
    }
}

// setChecked does not emit idClicked, so the stored handler is called here directly. It therefore
// runs exactly once per call, even if the option was already checked.
void frmMain::SelectOption(QRadioButton* option)
{
    option->setChecked(true);
    QButtonGroup* group = option->group();
    if (group && optionHandlers_.contains(group))
        optionHandlers_.value(group)(group->id(option));
}

void frmMain::ClearOption(QRadioButton* option)
{
    QButtonGroup* group = option->group();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the change and then restored.
    if (group)
        group->setExclusive(false);
    option->setChecked(false);
    if (group)
        group->setExclusive(true);
}

// ---- Editor events

void frmMain::showFailureMessage()
{
    // Reads the editor's last error at the moment of the call, so it belongs in the handler of the
    // failed event, ahead of further calls to the editor.
    ui::MessageBox(EditorFailureMessage(EDT->GetLastError()));
}

void frmMain::EDT_SoundLoadingStarted()
{
    lbStatus->setText(QStringLiteral("Status6: Loading... 0%"));
    txbCalculating->setText(QStringLiteral("Loading Audio File..."));
    txbCalculating->show();
    // repaint draws at once, where update would wait for the event loop; the texts thus show even
    // if the work that follows holds the loop up.
    repaint();
    pbWAVFormBuilding->setValue(0);
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

void frmMain::EDT_SoundLoadingProgress(int percent)
{
    // A repeated percentage costs no repaint. The start handler sets the bar to 0, so a first
    // report of 0 is dropped as well and the start text stays.
    if (percent == pbWAVFormBuilding->value())
        return;
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->setValue(percent);
    lbStatus->setText(percentText("Status5: Loading... ", percent));
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

void frmMain::EDT_SoundLoadingDone(int result)
{
    lbStatus->setText(QStringLiteral("Status4: Idle"));
    lbStatus->repaint();
    pbWAVFormBuilding->hide();
    int readMs = 0, declaredMs = 0;
    if (result == 0) {
        showFailureMessage();
        EDT->CloseSound();
    } else if (EDT->GetLoadShortfall(readMs, declaredMs)) {
        // The take is cut short (a recorder that stopped, a copy broken off): it is worked on as far
        // as it goes, and the user knows it is not whole.
        ui::MessageBox(sound::SoundEditor::FormatShortfall(state.RecordingFileName, readMs, declaredMs),
                       ui::Buttons::Ok, ui::Icon::Exclamation);
    }
    // Also after a failure: the reload step finds no sound and ends the chain.
    TimerReload->start();
}

void frmMain::EDT_SoundEditStarted(int /*operation*/)
{
    lbStatus->setText(QStringLiteral("Status3: Editing...  0%"));
    pbWAVFormBuilding->setValue(0);
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

void frmMain::EDT_SoundEditProgress(int /*operation*/, int percent)
{
    if (percent == pbWAVFormBuilding->value())
        return;
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->setValue(percent);
    lbStatus->setText(percentText("Status2: Editing... ", percent));
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

// Only a result of 1 counts as success. The chain then goes on from TimerReload, with the count of
// changes left as it is, because the table's times no longer fit the sound.
void frmMain::EDT_SoundEditDone(int /*operation*/, int result)
{
    lbStatus->setText(QStringLiteral("Status1: Idle"));
    pbWAVFormBuilding->hide();
    // A failed edit ends the chain here: no timer, no new table, and the busy box goes.
    if (result == 1) {
        TimerReload->start();
    } else {
        // The sound is as it was before the edit, so the table still fits it.
        if (changesSinceDetection_ > 0)
            --changesSinceDetection_;
        txbCalculating->hide();
        showFailureMessage();
    }
}

// Changes the text of the busy box without showing it, so the box appears here only if an earlier
// step left it visible.
void frmMain::EDT_WaveformAnalysisStarted()
{
    lbStatus->setText(QStringLiteral("Status12: Analyzing waveform..."));
    txbCalculating->setText(QStringLiteral("Analyzing Audio File..."));
    repaint();
    pbWAVFormBuilding->setValue(0);
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

void frmMain::EDT_WaveformAnalysisProgress(int percent)
{
    if (percent == pbWAVFormBuilding->value())
        return;
    pbWAVFormBuilding->show();
    pbWAVFormBuilding->setValue(percent);
    lbStatus->setText(percentText("Status7: Analyzing waveform... ", percent));
    pbWAVFormBuilding->repaint();
    lbStatus->repaint();
}

void frmMain::EDT_WaveformAnalysisDone(int /*result*/, int /*durationMs*/, int /*sampleRate*/, int /*channels*/)
{
    // The timer can fire only once control is back in the event loop, so the bar, the status and
    // the transport buttons are set before the next step runs.
    TimerDisplayWaveform->start();
    pbWAVFormBuilding->hide();
    lbStatus->setText(QStringLiteral("Status13: Idle"));
    CommandPlay->setEnabled(true);
    CommandPause->setEnabled(true);
    CommandStop->setEnabled(true);
}

// ---- The main window of the run

namespace {

// A QPointer turns null when the window is deleted, so the next MainWindow call builds a new one
// instead of using a dangling pointer.
QPointer<frmMain> mainWindow;

// The state lives in a function-local static, made on first use and kept to the end of the run, so
// a window that is built again finds the earlier values.
MainWindowState& stateOfRun()
{
    static MainWindowState state;
    return state;
}

} // namespace

frmMain& MainWindow()
{
    if (!mainWindow) {
        // The pointer is set before Form_Load runs, so a call to MainWindow from within the
        // loading gets this window and does not build a second one.
        mainWindow = new frmMain(stateOfRun());
        mainWindow->Form_Load();
    }
    return *mainWindow;
}

void InstallMainWindowInFrame()
{
    // Registering the hooks creates no window; the lambda does that when it is first called,
    // through MainWindow.
    SetFrameHooks({&ApplyScaling, [] { return static_cast<QWidget*>(&MainWindow()); }});
}
