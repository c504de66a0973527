// The batch window's controls in their design state, their placement in twips and the wiring of
// their handlers; showing the window and closing it.
#include "batch/frmBatchProcessor.h"

#include "platform/sound/SoundEditor.h"
#include "platform/ui/Captions.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/EndSignals.h"
#include "shell/frmFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The one open batch window. A QPointer turns null by itself when the window is destroyed, so
// Loaded() gives no dangling pointer after a close.
QPointer<frmBatchProcessor> loadedWindow;

// Left and top count from the corner of the control's parent, so a control moved to another frame
// needs new numbers.
void Place(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(ui::TwipsRect(left, top, width, height));
}

QLabel* MakeLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                  double height, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(alignment);
    Place(label, left, top, width, height);
    return label;
}

// A control with a caption (or a text box with its text) at its design place.
template <class Control>
Control* Make(QWidget* parent, const QString& caption, double left, double top, double width, double height)
{
    // Works for widgets with a constructor taking a text and a parent, such as buttons, group
    // boxes and line edits. QComboBox and QProgressBar have none, so they are created directly and
    // placed with Place.
    auto* control = new Control(caption, parent);
    Place(control, left, top, width, height);
    return control;
}

// A frame without caption and border: only a container.
QFrame* MakePlainFrame(QWidget* parent, double left, double top, double width, double height)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    Place(frame, left, top, width, height);
    return frame;
}

// One option group, exclusive on its own. Left to themselves the sample rates would share their
// exclusivity with the bit depths and channels of the frames nested beside them, and a click on the
// rate already selected would clear it.
template <std::size_t N>
void MakeGroup(QWidget* owner, const std::array<QRadioButton*, N>& options)
{
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* option : options)
        group->addButton(option);
}

}  // namespace

// Works on a copy of the box's palette, so the other colors stay. Base is the role that text boxes
// paint their background with.
void frmBatchProcessor::SetBackColor(QWidget* box, const QColor& color)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color);
    box->setPalette(palette);
}

BatchState& SharedBatchState()
{
    // Created on the first call and kept until the program ends, so a window that is closed and
    // opened again works on the same state.
    static BatchState state;
    return state;
}

frmBatchProcessor* frmBatchProcessor::Loaded()
{
    return loadedWindow.data();
}

// Keeps the window single: an open one is brought to the front and returned, and only otherwise is
// a new one built. The host passed in is used only for a new window; an open one keeps the host it
// was built with.
frmBatchProcessor* frmBatchProcessor::Show(BatchWindowHost& host)
{
    if (frmBatchProcessor* window = Loaded()) {
        // The batch widget may sit inside an MDI sub-window, so it is the enclosing window that
        // has to be shown and raised.
        QWidget* outer = ui::OuterWindow(window);
        outer->show();
        outer->raise();
        outer->activateWindow();
        return window;
    }
    auto* window = new frmBatchProcessor(SharedBatchState(), host);
    // Without a frame the widget stays a top-level window of its own. The flags leave out the
    // minimize and maximize buttons, as the layout has a fixed size.
    if (frmFrame* frame = Frame())
        frame->mdiArea()->addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                   | Qt::WindowCloseButtonHint);
    // Runs after the handlers are connected and before the window is shown, so changes it makes to
    // the boxes set off their handlers and the user sees only the result.
    window->Form_Load();
    ui::OuterWindow(window)->show();
    return window;
}

frmBatchProcessor::frmBatchProcessor(BatchState& state, BatchWindowHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host)
{
    setObjectName(QStringLiteral("frmBatchProcessor"));
    setWindowTitle(QStringLiteral("Convert and Resample Recorded WAV Files"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The fixed geometry in twips is laid out for captions at 8 points of the design font.
    setFont(ui::DesignFont(8));

    EDTX = new sound::SoundEditor(this);
    EDTXTimerSoundLoadingDone = ui::NewOneShotTimer(this, "EDTXTimerSoundLoadingDone");
    TimerEDTXSoundEditDone = ui::NewOneShotTimer(this, "TimerEDTXSoundEditDone");
    EDTXTimerSoundExportDone = ui::NewOneShotTimer(this, "EDTXTimerSoundExportDone");

    BuildDirectoriesFrame();
    BuildSilenceFrame();
    BuildNormalizationFrame();
    BuildOutputFrame();
    BuildStatusFrame();

    cbClose = Make<QPushButton>(this, QStringLiteral("Close"), 10080, 7560, 2055, 495);
    cbClose->setToolTip(QStringLiteral("Exit Batch Processing"));

    // Beyond the right edge of the window until the support access code brings it into view.
    txbDebug = new QPlainTextEdit(this);
    txbDebug->setReadOnly(true);
    txbDebug->setLineWrapMode(QPlainTextEdit::NoWrap);
    txbDebug->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txbDebug->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(txbDebug, 13680, 1320, 4335, 3405);
    txbDebug->hide();

    ConnectHandlers();
    connect(&ProgramEnd::instance(), &ProgramEnd::EndRequested, this, [this] { StopRunForExit(); });
    ui::FitCaptions(this);
    ui::FramesThroughCaptions(this);
    loadedWindow = this;
}

frmBatchProcessor::~frmBatchProcessor()
{
    // A window destroyed during a run (the program ends) leaves no file under its temporary name;
    // the editor stops first, so that it no longer reads the file when its name changes.
    if (running_)
        AbandonRun();
    else
        StopEditor();
}

void frmBatchProcessor::BuildDirectoriesFrame()
{
    frDirectories = Make<QGroupBox>(this, QString(), 240, 120, 13200, 1095);
    lbConcatenationText = MakeLabel(
        frDirectories,
        QStringLiteral("All the files located in the Project folder will be moved to the Raw_Files folder, then "
                       "processed and saved in the Project folder."),
        120, 180, 12960, 255, Qt::AlignCenter);
    Label4 = MakeLabel(frDirectories, QStringLiteral("Project Folder"), 120, 630, 1215, 255,
                       Qt::AlignRight | Qt::AlignVCenter);
    txbProjectFolder = Make<QLineEdit>(frDirectories, QString(), 1440, 585, 6960, 315);
    // The user cannot type a folder here but can still select and copy the path.
    txbProjectFolder->setReadOnly(true);
    Label10 = MakeLabel(frDirectories, QStringLiteral("Number of Files"), 8520, 630, 1335, 255, Qt::AlignCenter);
    txbProjectFiles = Make<QLineEdit>(frDirectories, QString(), 9960, 585, 855, 315);
    txbProjectFiles->setReadOnly(true);
    txbProjectFiles->setAlignment(Qt::AlignCenter);
    cbBrowse = Make<QPushButton>(frDirectories, QStringLiteral("Browse"), 11040, 540, 1935, 405);
}

void frmBatchProcessor::BuildStatusFrame()
{
    frStatus = Make<QGroupBox>(this, QString(), 8760, 1320, 4695, 6060);

    Label15 = MakeLabel(frStatus, QStringLiteral("Selected Steps:"), 480, 360, 1935, 255);
    lbCutEnd = MakeLabel(frStatus, QStringLiteral("Cut Start and/or End of File"), 840, 720, 3615, 255);
    lbSetSilences = MakeLabel(frStatus, QStringLiteral("Set Silences"), 840, 1080, 3615, 255);
    lbNormalize = MakeLabel(frStatus, QStringLiteral("Normalize"), 840, 1440, 3615, 255);
    lbHissFilter = MakeLabel(frStatus, QStringLiteral("Hiss Filter"), 840, 1800, 3615, 255);
    lbResample = MakeLabel(frStatus, QStringLiteral("Resample and/or Convert"), 840, 2160, 3615, 255);
    // A disabled label is drawn grey, so at the start no step reads as selected.
    for (QLabel* step : {lbCutEnd, lbSetSilences, lbNormalize, lbHissFilter, lbResample})
        step->setEnabled(false);

    Label19 = MakeLabel(frStatus, QStringLiteral("Forced delay (msec) between steps "), 480, 2640, 2895, 255);
    txbDelay = Make<QLineEdit>(frStatus, QStringLiteral("0"), 3480, 2595, 735, 285);
    // Hidden, the box still exists and keeps its text "0" for code that reads it.
    Label19->hide();
    txbDelay->hide();

    lbConversion = MakeLabel(frStatus, QStringLiteral("Batch Processing Progress"), 240, 3120, 4215, 255,
                             Qt::AlignCenter);
    // Starting from the label's own font keeps the family and size inherited from the window and
    // changes only the weight.
    QFont bold = lbConversion->font();
    bold.setBold(true);
    lbConversion->setFont(bold);
    QPalette green = lbConversion->palette();
    // QLabel draws its text with the WindowText role.
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    lbConversion->setPalette(green);

    pbConversion = new QProgressBar(frStatus);
    pbConversion->setTextVisible(false);
    pbConversion->setRange(0, 100);
    pbConversion->setValue(0);
    Place(pbConversion, 240, 3480, 4215, 255);

    txbFileToConvert = Make<QLineEdit>(frStatus, QString(), 240, 3960, 4215, 285);
    txbFileToConvert->setReadOnly(true);

    cbProcess = Make<QPushButton>(frStatus, QStringLiteral("Process"), 1320, 4680, 2055, 495);
    cbProcess->setToolTip(QStringLiteral("Process the Files in the Project Folder"));
}

void frmBatchProcessor::BuildSilenceFrame()
{
    frSilenceFunction = Make<QGroupBox>(this, QStringLiteral("Silence Specifications"), 240, 1320, 8220, 1935);
    // Every control below has this frame as its parent, so their positions count from the frame's
    // corner.
    QWidget* f = frSilenceFunction;

    chCutEnd = Make<QCheckBox>(f, QStringLiteral("Cut the first"), 240, 405, 1095, 255);
    txbCutStart = Make<QLineEdit>(f, QStringLiteral("50"), 1440, 360, 615, 285);
    Label20 = MakeLabel(f, QStringLiteral("msec. and the last"), 2160, 405, 1335, 255);
    txbCutEnd = Make<QLineEdit>(f, QStringLiteral("300"), 3600, 360, 615, 285);
    Label17 = MakeLabel(f, QStringLiteral("msec. of recording before applying filters."), 4320, 405, 3015, 255);

    chSilenceEnds = Make<QCheckBox>(f, QStringLiteral("Set silence at START of file to"), 240, 885, 2535, 255);
    txbSetSilenceStart = Make<QLineEdit>(f, QStringLiteral("500"), 2760, 840, 615, 285);
    Label8 = MakeLabel(f, QStringLiteral("msec. and at END of file to "), 3480, 885, 1935, 255);
    txbSetSilenceEnd = Make<QLineEdit>(f, QStringLiteral("500"), 5500, 840, 615, 285);
    Label3 = MakeLabel(f, QStringLiteral("msec."), 6195, 885, 495, 255);
    txbSilenceThreshold = Make<QLineEdit>(f, QStringLiteral("0"), 7200, 840, 735, 285);
    SetBackColor(txbSilenceThreshold, QColor(255, 255, 0));
    txbSilenceThreshold->hide();

    Label9 = MakeLabel(f, QStringLiteral("Threshold:"), 1560, 1380, 1095, 255, Qt::AlignRight | Qt::AlignVCenter);
    // The design values match: 10^(-26 / 20) x 100 = 5.01, shown as 5.0. They are written out in
    // both boxes because no handler is connected yet to derive one from the other.
    txbSilencedB = Make<QLineEdit>(f, QStringLiteral("-26"), 2760, 1320, 615, 285);
    Label1 = MakeLabel(f, QStringLiteral("dB  or"), 3480, 1365, 495, 255);
    txbSilencePerc = Make<QLineEdit>(f, QStringLiteral("5.0"), 4080, 1305, 615, 285);
    Label2 = MakeLabel(f, QStringLiteral("%RMS"), 4800, 1365, 495, 255);
    Label14 = MakeLabel(f, QStringLiteral("(Note: Anything under the Threshold is considered Silence.)"), 5520, 1320,
                        2535, 495);
    // The note is too long for one line of 2535 twips, and the label's height of 495 leaves room
    // for a second.
    Label14->setWordWrap(true);
}

void frmBatchProcessor::BuildNormalizationFrame()
{
    frNormalizationFunction = Make<QGroupBox>(this, QStringLiteral("Normalization and Filtering"), 240, 3360, 8220, 1335);
    QWidget* f = frNormalizationFunction;

    chNormalize = Make<QCheckBox>(f, QStringLiteral("Normalize to a Maximum Value of"), 240, 360, 2655, 195);
    // 0 dB is 10^0 x 100 = 100 percent, so this pair of boxes starts out matching as well.
    txbNormdB = Make<QLineEdit>(f, QStringLiteral("0.0"), 3000, 280, 735, 285);
    Label13 = MakeLabel(f, QStringLiteral("dB  or "), 3840, 360, 495, 255);
    txbNormPerc = Make<QLineEdit>(f, QStringLiteral("100.0"), 4400, 280, 735, 285);
    Label12 = MakeLabel(f, QStringLiteral("%RMS"), 5240, 360, 495, 255);

    // Only the stored settings tick the hiss filter; the user cannot.
    chHissFilter = Make<QCheckBox>(f, QStringLiteral("Hiss Filter"), 240, 840, 1335, 195);
    chHissFilter->setEnabled(false);
    cbRecordBackgroundNoise = Make<QPushButton>(f, QStringLiteral("Record Background Noise"), 1560, 840, 2535, 255);
    cbRecordBackgroundNoise->setEnabled(false);
}

void frmBatchProcessor::BuildOutputFrame()
{
    frOutputSpecs = Make<QGroupBox>(this, QStringLiteral("Output File Specifications"), 240, 4800, 8220, 3855);

    frFormat = Make<QGroupBox>(frOutputSpecs, QStringLiteral("Format"), 360, 360, 1095, 3135);
    const QString formats[] = {QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("ACM"),
                               QStringLiteral("AIFF")};
    for (int i = 0; i < 4; ++i)
        opFormat[i] = Make<QRadioButton>(frFormat, formats[i], 120, 480 + 480 * i, 735, 255);
    opFormat[0]->setChecked(true);

    // Always ticked and never shown: every file is written in the chosen format.
    chConvert = Make<QCheckBox>(frOutputSpecs, QStringLiteral("Resample and/or Convert Files"), 2160, 120, 2895, 195);
    chConvert->setChecked(true);
    chConvert->setEnabled(false);
    chConvert->hide();

    frResampleSettings = Make<QGroupBox>(frOutputSpecs, QStringLiteral("Specifications"), 1800, 360, 5655, 3135);
    const QString rates[] = {QStringLiteral("8 kHz"),  QStringLiteral("11 kHz"),   QStringLiteral("22 kHz"),
                             QStringLiteral("32 kHz"), QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz"),
                             QStringLiteral("96 kHz"), QStringLiteral("192 kHz")};
    for (int i = 0; i < 8; ++i)
        opFrequency[i] = Make<QRadioButton>(frResampleSettings, rates[i], 240, 240 + 360 * i, 1215, 255);
    opFrequency[5]->setChecked(true);

    frRate = MakePlainFrame(frResampleSettings, 2280, 120, 1695, 1935);
    const QString depths[] = {QStringLiteral("8 bits"), QStringLiteral("16 bits"), QStringLiteral("24 bits"),
                              QStringLiteral("32 bits"), QStringLiteral("32 bits floating")};
    for (int i = 0; i < 5; ++i)
        opRate[i] = Make<QRadioButton>(frRate, depths[i], 120, 120 + 360 * i, 1575, 255);
    opRate[2]->setChecked(true);

    Frame11 = MakePlainFrame(frResampleSettings, 4440, 120, 1095, 735);
    opChannel[0] = Make<QRadioButton>(Frame11, QStringLiteral("Mono"), 120, 120, 975, 255);
    opChannel[1] = Make<QRadioButton>(Frame11, QStringLiteral("Stereo"), 120, 480, 975, 255);
    opChannel[1]->setChecked(true);
    MakeGroup(this, opFormat);
    MakeGroup(this, opFrequency);
    MakeGroup(this, opRate);
    MakeGroup(this, opChannel);

    frKbps = Make<QGroupBox>(frResampleSettings, QStringLiteral("Constant Bit Rate (kbps)"), 1560, 2520, 2655, 975);
    cbxOutputCBR = new QComboBox(frKbps);
    cbxOutputCBR->setEditable(true);
    Place(cbxOutputCBR, 720, 360, 1335, 315);
    frKbps->hide();

    frACMCodecs = Make<QGroupBox>(frOutputSpecs, QStringLiteral("ACM Codecs"), 5880, 1560, 4815, 2175);
    Label6 = MakeLabel(frACMCodecs, QStringLiteral("Audio Encoder  (Codec)"), 420, 480, 3075, 255);
    cbxCodecs = new QComboBox(frACMCodecs);
    Place(cbxCodecs, 360, 720, 3555, 315);
    Label7 = MakeLabel(frACMCodecs, QStringLiteral("Audio Encoder Format"), 360, 1320, 3495, 315);
    cbxCodecFormats = new QComboBox(frACMCodecs);
    Place(cbxCodecFormats, 360, 1620, 3555, 315);
    frACMCodecs->hide();
}

// Passing this as the context ends each connection together with the window, so no lambda runs on
// a destroyed one. Call it once only: a second call would connect everything again and run each
// handler twice.
void frmBatchProcessor::ConnectHandlers()
{
    connect(cbBrowse, &QPushButton::clicked, this, [this] { cbBrowse_Click(); });
    connect(cbClose, &QPushButton::clicked, this, [this] { cbClose_Click(); });
    connect(cbProcess, &QPushButton::clicked, this, [this] { cbProcess_Click(); });

    connect(EDTX, &sound::SoundEditor::SoundLoadingDone, this, [this](int result) { EDTX_SoundLoadingDone(result); });
    connect(EDTX, &sound::SoundEditor::AudibleRangeDetected, this,
            [this](int first, int last) { EDTX_AudibleRangeDetected(first, last); });
    connect(EDTX, &sound::SoundEditor::SoundEditDone, this,
            [this](int operation, int result) { EDTX_SoundEditDone(operation, result); });
    connect(EDTX, &sound::SoundEditor::SoundExportDone, this, [this](int result) { EDTX_SoundExportDone(result); });
    connect(EDTXTimerSoundLoadingDone, &QTimer::timeout, this, [this] { EDTXTimerSoundLoadingDone_Timer(); });
    connect(TimerEDTXSoundEditDone, &QTimer::timeout, this, [this] { TimerEDTXSoundEditDone_Timer(); });
    connect(EDTXTimerSoundExportDone, &QTimer::timeout, this, [this] { EDTXTimerSoundExportDone_Timer(); });

    // The change handlers run for the program's changes as for the user's.
    connect(txbSilencedB, &QLineEdit::textChanged, this, [this] { txbSilencedB_Change(); });
    connect(txbSilencePerc, &QLineEdit::textChanged, this, [this] { txbSilencePerc_Change(); });
    connect(txbNormdB, &QLineEdit::textChanged, this, [this] { txbNormdB_Change(); });
    connect(txbNormPerc, &QLineEdit::textChanged, this, [this] { txbNormPerc_Change(); });
    // QLineEdit has no signal for gaining the focus, so eventFilter watches these boxes.
    for (QLineEdit* box : {txbSilencedB, txbSilencePerc, txbNormdB, txbNormPerc})
        box->installEventFilter(this);
    // A QLabel has no clicked signal; its mouse events are watched instead.
    Label15->installEventFilter(this);

    // toggled fires on a change of state, by the user or by setChecked. Setting a box to the state
    // it already has runs no handler.
    connect(chCutEnd, &QCheckBox::toggled, this, [this] { chCutEnd_Click(); });
    connect(chSilenceEnds, &QCheckBox::toggled, this, [this] { chSilenceEnds_Click(); });
    connect(chNormalize, &QCheckBox::toggled, this, [this] { chNormalize_Click(); });
    connect(chHissFilter, &QCheckBox::toggled, this, [this] { chHissFilter_Click(); });
    connect(chConvert, &QCheckBox::toggled, this, [this] { chConvert_Click(); });

    for (int i = 0; i < int(opFormat.size()); ++i)
        connect(opFormat[i], &QRadioButton::toggled, this, [this, i](bool selected) {
            // A change of choice fires toggled twice, for the button that goes off and the one
            // that comes on; only the second counts.
            if (selected)
                opFormat_Click(i);
        });
    for (int i = 0; i < int(opFrequency.size()); ++i)
        connect(opFrequency[i], &QRadioButton::toggled, this, [this, i](bool selected) {
            if (selected)
                opFrequency_Click(i);
        });
    // This also fires when the program changes the list: the first entry added to an empty list
    // selects index 0, and clearing the list gives -1.
    connect(cbxCodecs, &QComboBox::currentIndexChanged, this, [this] { cbxCodecs_Click(); });
}

// Turns focus and mouse events of the watched controls into calls of their handlers. The handlers
// run before the control itself sees the event, which is still passed on to it afterwards.
bool frmBatchProcessor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Coming back from another application is no entering of the box.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            if (watched == txbSilencedB)
                txbSilencedB_GotFocus();
            else if (watched == txbSilencePerc)
                txbSilencePerc_GotFocus();
            else if (watched == txbNormdB)
                txbNormdB_GotFocus();
            else if (watched == txbNormPerc)
                txbNormPerc_GotFocus();
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another application or opening the box's context menu is no leaving of the
        // box, so its text is not rewritten at that moment.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Only three of the four boxes do something on leaving; txbSilencedB keeps its text as
            // typed.
            if (watched == txbSilencePerc)
                txbSilencePerc_LostFocus();
            else if (watched == txbNormPerc)
                txbNormPerc_LostFocus();
            else if (watched == txbNormdB)
                txbNormdB_LostFocus();
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Label15) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the label is not a click, as with a button.
        if (mouse->button() == Qt::LeftButton && Label15->rect().contains(mouse->position().toPoint()))
            Label15_Click();
    }
    return QWidget::eventFilter(watched, event);
}

// The title bar's close button and a close() from code both arrive here, so this is the one place
// that decides.
void frmBatchProcessor::closeEvent(QCloseEvent* event)
{
    // While a run holds Close disabled the window cannot be closed in any other way either.
    if (!cbClose->isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    // The deletion after a close is deferred, so another close event could still arrive; the flag
    // keeps AfterClose to a single run.
    if (!closed_) {
        closed_ = true;
        AfterClose();
    }
}
