// The main panel and the hidden controls in their design state; ApplyScaling places them.
#include "workbench/frmMain.h"

#include "platform/ui/WindowGeometry.h"

#include "workbench/DesignControls.h"

#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

using namespace workbench;

namespace {

// Captions carry their own gap to the box: one before a box is right-aligned and ends in a space,
// as "Audio " does, and one after it is left-aligned and starts with a space, as " msec." does.
constexpr Qt::Alignment kBeforeBox = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kAfterBox = Qt::AlignLeft | Qt::AlignVCenter;

// The zoom buttons carry the design font in their own right.
QPushButton* zoomButton(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* button = NewButton(parent, name, caption);
    button->setFont(DesignFont());
    return button;
}

} // namespace

void frmMain::createMainPanel()
{
    frCadenzo = NewFrame(this, "frCadenzo");

    slWAVFormScale = new QSlider(Qt::Vertical, frCadenzo);
    slWAVFormScale->setObjectName(QStringLiteral("slWAVFormScale"));
    slWAVFormScale->setRange(50, 500);
    slWAVFormScale->setSingleStep(1);
    slWAVFormScale->setPageStep(5);
    slWAVFormScale->setTickInterval(10);
    slWAVFormScale->setTickPosition(QSlider::TicksBothSides);
    slWAVFormScale->setInvertedAppearance(true); // the smallest value at the top

    // The picture box reserves the view's place and gives it its inner size. The view lies a few
    // pixels off the box (its place scales, the box's does not) and draws the sunken border
    // itself, so the box draws nothing and lets clicks through: the two always look as one.
    Picture1 = new QFrame(frCadenzo);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setContentsMargins(2, 2, 2, 2);
    Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetDesignGeometry(Picture1, {kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight});

    frAction = NewFrame(frCadenzo, "frAction");
    cbZoomIn = zoomButton(frAction, "cbZoomIn", QStringLiteral("Zoom In"));
    cbZoomOut = zoomButton(frAction, "cbZoomOut", QStringLiteral("Zoom Out"));
    cbZoomSelection = zoomButton(frAction, "cbZoomSelection", QStringLiteral("Zoom Selection"));
    cbZoomSelection->setToolTip(QStringLiteral("Zoom to Selection"));
    cbZoomSelection->setEnabled(false);
    cbZoomFull = zoomButton(frAction, "cbZoomFull", QStringLiteral("Zoom Full"));
    cbZoomFull->setToolTip(QStringLiteral("Show Complete File"));
    cbUndo = NewButton(frAction, "cbUndo", QStringLiteral("Undo"));
    cbUndo->setToolTip(QStringLiteral("Undo Last Edit"));

    frLocations = NewFrame(frCadenzo, "frLocations");
    LabelTotalDuration = NewValueLabel(frLocations, "LabelTotalDuration");
    Label37 = NewLabel(frLocations, "Label37", QStringLiteral("Audio "), kBeforeBox);
    LabelSelectionDuration = NewValueLabel(frLocations, "LabelSelectionDuration");
    Label36 = NewLabel(frLocations, "Label36", QStringLiteral("Selection "), kBeforeBox);
    LabelSelectionBegin = NewValueLabel(frLocations, "LabelSelectionBegin");
    Label34 = NewLabel(frLocations, "Label34", QStringLiteral("From "), kBeforeBox);
    LabelSelectionEnd = NewValueLabel(frLocations, "LabelSelectionEnd");
    Label18 = NewLabel(frLocations, "Label18", QStringLiteral("To "), kBeforeBox);

    // The four preference boxes take input only once a segment table has been built.
    frSpecs = NewFrame(frCadenzo, "frSpecs");
    txbSilence = NewTextBox(frSpecs, "txbSilence", QStringLiteral("1500"), true);
    Label32 = NewLabel(frSpecs, "Label32", QStringLiteral("Duration  "), kBeforeBox);
    Label33 = NewLabel(frSpecs, "Label33", QStringLiteral(" msec."), kAfterBox);
    txbThreshold = NewTextBox(frSpecs, "txbThreshold", QStringLiteral("-35"), true);
    Label10 = NewLabel(frSpecs, "Label10", QStringLiteral("Threshold  "), kBeforeBox);
    Label13 = NewLabel(frSpecs, "Label13", QStringLiteral(" dB"), kAfterBox);
    txbSpeed = NewTextBox(frSpecs, "txbSpeed", QStringLiteral("150"), true);
    Label38 = NewLabel(frSpecs, "Label38", QStringLiteral("Words/min  "), kBeforeBox);
    txbVariance = NewTextBox(frSpecs, "txbVariance", QStringLiteral("50"), true);
    Label16 = NewLabel(frSpecs, "Label16", QStringLiteral("Variance  "), kBeforeBox);
    for (QLineEdit* box : {txbSilence, txbThreshold, txbSpeed, txbVariance})
        box->setEnabled(false);
    cbProcess = NewButton(frSpecs, "cbProcess", QStringLiteral("Process"));
    cbProcess->setEnabled(false);
    txbSilenceThreshold = NewTextBox(frSpecs, "txbSilenceThreshold");
    txbSilenceThreshold->hide();

    lvAudioDetails = new QTreeWidget(frCadenzo);
    lvAudioDetails->setObjectName(QStringLiteral("lvAudioDetails"));
    lvAudioDetails->setRootIsDecorated(false);
    lvAudioDetails->setUniformRowHeights(true);
    lvAudioDetails->setAllColumnsShowFocus(true);
    lvAudioDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    lvAudioDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvAudioDetails->header()->setMinimumSectionSize(0);
    lvAudioDetails->header()->setStretchLastSection(false);
    lvAudioDetails->setColumnCount(0);

    frEdit = NewFrame(frCadenzo, "frEdit");
    cbDeleteSelection = NewButton(frEdit, "cbDeleteSelection", QStringLiteral("Delete Selection"));
    cbDeleteSelection->setToolTip(QStringLiteral("Delete Selection From File"));
    cbDeleteSelection->setEnabled(false);
    cbFlattenSelection = NewButton(frEdit, "cbFlattenSelection", QStringLiteral("Flatten Selection"));
    cbFlattenSelection->setToolTip(QStringLiteral("Bring Selection Level to Zero"));
    cbFlattenSelection->setEnabled(false);
    txbInsertSilence = NewTextBox(frEdit, "txbInsertSilence", {}, true);
    cbInsertSilence = NewButton(frEdit, "cbInsertSilence", QStringLiteral("  Insert Silence"));
    cbInsertSilence->setToolTip(QStringLiteral("Insert Silence At Cursor Location (ms)"));

    frTransport = NewFrame(frCadenzo, "frTransport");
    CommandPlay = NewButton(frTransport, "CommandPlay", QStringLiteral("Play"));
    CommandPause = NewButton(frTransport, "CommandPause", QStringLiteral("Pause"));
    CommandStop = NewButton(frTransport, "CommandStop", QStringLiteral("Stop"));
    for (QPushButton* button : {CommandPlay, CommandPause, CommandStop})
        button->setEnabled(false);

    lbStatus = NewLabel(frCadenzo, "lbStatus", QStringLiteral("Status: Idle"), Qt::AlignCenter);

    pbWAVFormBuilding = new QProgressBar(frCadenzo);
    pbWAVFormBuilding->setObjectName(QStringLiteral("pbWAVFormBuilding"));
    pbWAVFormBuilding->setRange(0, 100);
    pbWAVFormBuilding->setValue(0);
    pbWAVFormBuilding->setTextVisible(false);
    pbWAVFormBuilding->hide();

    frFiles = NewFrame(frCadenzo, "frFiles", QStringLiteral("Files"));
    txbNberFileNames = NewTextBox(frFiles, "txbNberFileNames", {}, true);
    Label41 = NewLabel(frFiles, "Label41", QStringLiteral("Names "), kBeforeBox);
    txbNberAudioFiles = NewTextBox(frFiles, "txbNberAudioFiles", {}, true);
    Label42 = NewLabel(frFiles, "Label42", QStringLiteral("Audio "), kBeforeBox);
    for (QLineEdit* box : {txbNberFileNames, txbNberAudioFiles})
        box->setReadOnly(true);

    txbCalculating = NewTextBox(frCadenzo, "txbCalculating", QStringLiteral("Calculating..."), true);
    txbCalculating->setReadOnly(true);
    txbCalculating->hide();

    txbContent = new QTextEdit(frCadenzo);
    txbContent->setObjectName(QStringLiteral("txbContent"));
    txbContent->setReadOnly(true);
    txbContent->hide();

    cbContent = NewButton(frCadenzo, "cbContent", QStringLiteral("Expand Content"));
    cbContent->setEnabled(false);

    connect(cbContent, &QPushButton::clicked, this, &frmMain::cbContent_Click);
}

// Controls whose values only pass through the settings rows. They lie beyond the right edge of
// the window at every scale (the window's own surface counts in pixels).
void frmMain::createHiddenControls()
{
    constexpr double left = 2000;
    auto place = [&](QWidget* control, double top, double width, double height) {
        SetDesignGeometry(control, {left, top, width, height});
    };

    cbxFrequency = NewComboBox(this, "cbxFrequency",
                               {"8000", "11000", "22000", "32000", "44100", "48000", "96000", "192000"},
                               QStringLiteral("32000"));
    Label7 = NewLabel(this, "Label7", QStringLiteral("Frequency"));
    Label7->hide();
    cbxBits = NewComboBox(this, "cbxBits", {"8", "16", "24", "32"}, QStringLiteral("8"));
    Label12 = NewLabel(this, "Label12", QStringLiteral("Bits"));
    Label12->hide();
    cbxBitRate = NewComboBox(this, "cbxBitRate", {"96", "112", "128", "160", "192", "224", "256", "320"},
                             QStringLiteral("96"));
    lbBitRate = NewLabel(this, "lbBitRate", QStringLiteral("Bit Rate"));
    cbxBitRate->hide();
    lbBitRate->hide();

    frRowEach = NewFrame(this, "frRowEach");
    opRowEach[0] = NewOption(frRowEach, "opRowEach", 0, QStringLiteral("One Prompt per Row"));
    opRowEach[1] = NewOption(frRowEach, "opRowEach", 1, QStringLiteral("Prompt Over Several Rows"));
    opRowEach[0]->setChecked(true);
    opRowEach[1]->setEnabled(false);
    makeOptionGroup({opRowEach[0], opRowEach[1]}, nullptr);
    frRowEach->hide();

    txbSilencePerc = NewTextBox(this, "txbSilencePerc");
    txbSilencePerc->hide();

    place(Label7, 20, 67, 17);
    place(cbxFrequency, 40, 67, 21);
    place(Label12, 67, 67, 17);
    place(cbxBits, 87, 67, 21);
    place(lbBitRate, 113, 67, 17);
    place(cbxBitRate, 133, 67, 21);
    place(frRowEach, 160, 200, 60);
    SetDesignGeometry(opRowEach[0], {120, 240, 2700, 255});
    SetDesignGeometry(opRowEach[1], {120, 540, 2700, 255});
    place(txbSilencePerc, 227, 67, 19);
    // Out of sight, so out of the Tab order too: a key would type into a box the user cannot see.
    for (QWidget* outside : {static_cast<QWidget*>(cbxFrequency), static_cast<QWidget*>(cbxBits),
                             static_cast<QWidget*>(cbxBitRate), static_cast<QWidget*>(txbSilencePerc),
                             static_cast<QWidget*>(frRowEach)})
        ui::NoFocusWhileOutside(outside);
}
