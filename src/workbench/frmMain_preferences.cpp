// The preferences panel: its controls, the option dependencies, the support-only process timer,
// and the load, save and ignore of settings rows 17, 18 and 19. The other parts of the window read
// the controls directly, so a change takes effect at once; Save makes it persist.
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/db/Connection.h"
#include "platform/ui/Panels.h"
#include "platform/ui/Dialogs.h"
#include "shell/ErrorTrap.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"
#include "shell/SupportAccess.h"
#include "workbench/DesignControls.h"
#include "workbench/PreferenceRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>

#include <cmath>
#include <optional>
#include <stdexcept>

using namespace workbench;

namespace {

// The selector limits the grey background and bold font to push buttons, so the style does not
// spread to other widgets that take their style from this one, such as its tool tip.
QPushButton* panelButton(QWidget* parent, const char* name, const QString& caption)
{
    QPushButton* button = NewButton(parent, name, caption);
    button->setStyleSheet(QStringLiteral("QPushButton { background: rgb(128, 128, 128); font: bold 12pt; }"));
    return button;
}

// "0%": the whole percentage of a fraction followed by a percent sign.
QString wholePercent(double fraction)
{
    // Rounding matters because a fraction rarely has an exact binary form: 1.15 * 100 comes out
    // just below 115, and plain truncation would show "114%".
    return QString::number(std::llround(fraction * 100)) + QLatin1Char('%');
}

} // namespace

void frmMain::createPreferencesPanel()
{
    frPreferences = NewFrame(this, "frPreferences");
    ui::PaintOwnBackground(frPreferences); // shown in front of the main panel
    frPreferences->hide();
    QGroupBox* panel = frPreferences;
    auto at = [this](QWidget* control, double left, double top, double width, double height) {
        SetDesignGeometry(control, {left, top, width, height});
    };

    frRecalcTimer = NewFrame(panel, "frRecalcTimer", QStringLiteral("Process Timer (Reserved for Support. Do not modify.)"));
    at(frRecalcTimer, 240, 240, 6360, 840);
    chRecalcTimer = NewCheckBox(frRecalcTimer, "chRecalcTimer", QStringLiteral("Add"), true);
    chRecalcTimer->setEnabled(false);
    at(chRecalcTimer, 240, 360, 855, 285);
    txbRecalcTimer = NewTextBox(frRecalcTimer, "txbRecalcTimer", QStringLiteral("1000"), true);
    txbRecalcTimer->setEnabled(false);
    at(txbRecalcTimer, 1140, 360, 855, 285);
    lbRecalcTimer = NewLabel(frRecalcTimer, "lbRecalcTimer", QStringLiteral("msec. to Process Timer"));
    lbRecalcTimer->installEventFilter(this);
    at(lbRecalcTimer, 2100, 375, 2535, 255);

    frScaling = NewFrame(panel, "frScaling", QStringLiteral("Window Scaling"));
    at(frScaling, 240, 1200, 6360, 840);
    slScaling = new QSlider(Qt::Horizontal, frScaling);
    slScaling->setObjectName(QStringLiteral("slScaling"));
    slScaling->setRange(100, 200);
    slScaling->setSingleStep(1);
    slScaling->setPageStep(1);
    at(slScaling, 240, 360, 4800, 360);
    txbScaling = NewTextBox(frScaling, "txbScaling", QStringLiteral("153%"), true);
    txbScaling->setReadOnly(true);
    at(txbScaling, 5160, 360, 975, 285);

    Frame10 = NewFrame(panel, "Frame10", QStringLiteral("Source File Format"));
    at(Frame10, 240, 2160, 6360, 1320);
    const char* formats[] = {".wav", ".mp3", ".aiff", "Any"};
    for (int i = 0; i < 4; ++i) {
        opSourceFileFormat[i] = NewOption(Frame10, "opSourceFileFormat", i, QString::fromLatin1(formats[i]));
        at(opSourceFileFormat[i], 240 + i * 1500, 360, 1320, 285);
    }
    opSourceFileFormat[1]->setChecked(true);
    Label11 = NewLabel(Frame10, "Label11", QStringLiteral("Channels"));
    at(Label11, 240, 870, 855, 255);
    cbxChannels = NewComboBox(Frame10, "cbxChannels", {"1", "2"}, QStringLiteral("1"));
    at(cbxChannels, 1140, 840, 855, 315);

    Frame9 = NewFrame(panel, "Frame9", QStringLiteral("Script"));
    at(Frame9, 240, 3600, 6360, 2640);
    OpScriptFormat[0] = NewOption(Frame9, "OpScriptFormat", 0, QStringLiteral("Script in Word"));
    OpScriptFormat[1] = NewOption(Frame9, "OpScriptFormat", 1, QStringLiteral("Script in Excel"));
    at(OpScriptFormat[0], 240, 360, 2655, 285);
    at(OpScriptFormat[1], 3240, 360, 2655, 285);
    OpScriptFormat[1]->setChecked(true);
    frExcelSpecific = NewFrame(Frame9, "frExcelSpecific");
    at(frExcelSpecific, 240, 720, 5880, 1740);
    chIgnoreFirstRow = NewCheckBox(frExcelSpecific, "chIgnoreFirstRow", QStringLiteral("Ignore First Row (Header)"), true);
    at(chIgnoreFirstRow, 240, 240, 5400, 285);
    chPromptSheet = NewCheckBox(frExcelSpecific, "chPromptSheet", QStringLiteral(" Prompt for Sheet to Import"), false);
    at(chPromptSheet, 240, 660, 5400, 285);
    chImportSpecifiedRows = NewCheckBox(frExcelSpecific, "chImportSpecifiedRows", QStringLiteral(" Only Import Rows"), false);
    at(chImportSpecifiedRows, 240, 1080, 2100, 285);
    txbImportStartRow = NewTextBox(frExcelSpecific, "txbImportStartRow", QStringLiteral("101"), true);
    at(txbImportStartRow, 2400, 1080, 855, 285);
    Label43 = NewLabel(frExcelSpecific, "Label43", QStringLiteral("to"), Qt::AlignCenter);
    at(Label43, 3300, 1095, 375, 255);
    txbImportEndRow = NewTextBox(frExcelSpecific, "txbImportEndRow", QStringLiteral("195"), true);
    at(txbImportEndRow, 3720, 1080, 855, 285);

    Frame6 = NewFrame(panel, "Frame6", QStringLiteral("Source File"));
    at(Frame6, 240, 6360, 6360, 720);
    chBUSource = NewCheckBox(Frame6, "chBUSource", QStringLiteral(" Backup Source File Automatically When Edited"), true);
    at(chBUSource, 240, 300, 5880, 285);

    Frame8 = NewFrame(panel, "Frame8", QStringLiteral("Play Individual Files"));
    at(Frame8, 6840, 240, 6420, 1800);
    Text2 = new QTextEdit(Frame8);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    Text2->setFrameShape(QFrame::NoFrame);
    Text2->setPlainText(QStringLiteral("Use CTRL-M to alternate without opening the Preferences window."));
    Text2->selectAll();
    Text2->setAlignment(Qt::AlignCenter);
    Text2->moveCursor(QTextCursor::Start);
    QPalette note = Text2->palette();
    note.setColor(QPalette::Base, note.color(QPalette::Button));
    Text2->setPalette(note);
    at(Text2, 240, 300, 5940, 600);
    opPlayfromlistview[0] = NewOption(Frame8, "opPlayfromlistview", 0, QStringLiteral("Play continuously once clicked"));
    opPlayfromlistview[1] = NewOption(Frame8, "opPlayfromlistview", 1, QStringLiteral("Play only when mouse down"));
    at(opPlayfromlistview[0], 240, 1020, 5940, 285);
    at(opPlayfromlistview[1], 240, 1380, 5940, 285);
    opPlayfromlistview[1]->setChecked(true);

    frNaming = NewFrame(panel, "frNaming", QStringLiteral("File Naming"));
    at(frNaming, 6840, 2160, 6420, 4920);
    opAutoNaming[0] = NewOption(frNaming, "opAutoNaming", 0,
                                QStringLiteral("Use File Names in first column of Script file"));
    opAutoNaming[1] = NewOption(frNaming, "opAutoNaming", 1,
                                QStringLiteral("Let Cadenzo create File Names based on scheme below:"));
    at(opAutoNaming[0], 240, 360, 5940, 285);
    at(opAutoNaming[1], 240, 720, 5940, 285);
    opAutoNaming[0]->setChecked(true);
    frAutoNumber = NewFrame(frNaming, "frAutoNumber");
    at(frAutoNumber, 240, 1080, 5940, 3600);
    constexpr Qt::Alignment beforeBox = Qt::AlignRight | Qt::AlignVCenter;
    lbPrefix = NewLabel(frAutoNumber, "lbPrefix", QStringLiteral("Prefix (If Any)"), beforeBox);
    at(lbPrefix, 120, 255, 1560, 255);
    txbPrefix = NewTextBox(frAutoNumber, "txbPrefix", QStringLiteral("ACME_"));
    at(txbPrefix, 1800, 240, 3000, 285);
    lbStart = NewLabel(frAutoNumber, "lbStart", QStringLiteral("Start at"), beforeBox);
    at(lbStart, 120, 615, 1560, 255);
    txbStarting = NewTextBox(frAutoNumber, "txbStarting", QStringLiteral("1000"), true);
    at(txbStarting, 1800, 600, 1200, 285);
    lbIncr = NewLabel(frAutoNumber, "lbIncr", QStringLiteral("Increment"), beforeBox);
    at(lbIncr, 120, 975, 1560, 255);
    txbIncrement = NewTextBox(frAutoNumber, "txbIncrement", QStringLiteral("5"), true);
    at(txbIncrement, 1800, 960, 1200, 285);
    lbSuffix = NewLabel(frAutoNumber, "lbSuffix", QStringLiteral("Suffix (If Any)"), beforeBox);
    at(lbSuffix, 120, 1335, 1560, 255);
    txbSuffix = NewTextBox(frAutoNumber, "txbSuffix");
    at(txbSuffix, 1800, 1320, 3000, 285);
    txbFormat = NewTextBox(frAutoNumber, "txbFormat");
    txbFormat->setEnabled(false);
    txbFormat->hide();
    at(txbFormat, 3240, 600, 1560, 285);
    lbPreview = NewLabel(frAutoNumber, "lbPreview", QStringLiteral("Preview of the first 3 file names which will be created:"));
    lbPreview->setEnabled(false);
    at(lbPreview, 120, 1800, 5640, 255);
    for (int j = 0; j < 3; ++j) {
        txbPreview[j] = NewTextBox(frAutoNumber, "txbPreview");
        txbPreview[j]->setObjectName(QStringLiteral("txbPreview(%1)").arg(j));
        txbPreview[j]->setReadOnly(true);
        at(txbPreview[j], 1800, 2160 + j * 420, 3000, 285);
    }

    cbPreferencesLoad = panelButton(panel, "cbPreferencesLoad", QStringLiteral("Load"));
    cbPreferencesLoad->hide();
    at(cbPreferencesLoad, 1800, 7800, 2040, 615);
    cbPreferencesIgnore = panelButton(panel, "cbPreferencesIgnore", QStringLiteral("Ignore"));
    at(cbPreferencesIgnore, 4440, 7800, 2040, 615);
    cbPreferencesSave = panelButton(panel, "cbPreferencesSave", QStringLiteral("Save"));
    at(cbPreferencesSave, 7020, 7800, 2040, 615);

    // Handlers are connected after the design values are in place, so that those raise no change.
    makeOptionGroup({opSourceFileFormat.begin(), opSourceFileFormat.end()},
                    [this](int index) { opSourceFileFormat_Click(index); });
    makeOptionGroup({OpScriptFormat.begin(), OpScriptFormat.end()}, [this](int index) { OpScriptFormat_Click(index); });
    makeOptionGroup({opPlayfromlistview.begin(), opPlayfromlistview.end()}, nullptr);
    makeOptionGroup({opAutoNaming.begin(), opAutoNaming.end()}, [this](int index) { opAutoNaming_Click(index); });
    connect(slScaling, &QSlider::valueChanged, this, &frmMain::slScaling_Change);
    connect(cbPreferencesLoad, &QPushButton::clicked, this, &frmMain::cbPreferencesLoad_Click);
    connect(cbPreferencesIgnore, &QPushButton::clicked, this, &frmMain::cbPreferencesIgnore_Click);
    connect(cbPreferencesSave, &QPushButton::clicked, this, &frmMain::cbPreferencesSave_Click);
    connect(txbPrefix, &QLineEdit::textChanged, this, &frmMain::txbPrefix_Change);
    connect(txbStarting, &QLineEdit::textChanged, this, &frmMain::txbStarting_Change);
    connect(txbIncrement, &QLineEdit::textChanged, this, &frmMain::txbIncrement_Change);
    connect(txbSuffix, &QLineEdit::textChanged, this, &frmMain::txbSuffix_Change);
    txbStarting->installEventFilter(this);
}

// The panel and frCadenzo take turns on the window: opening hides frCadenzo, and Save and Ignore
// swap them back.
void frmMain::mnuPreferences_Click()
{
    frCadenzo->hide();
    const double width = kPreferencesWidth / 15, height = kPreferencesHeight / 15; // pixels
    // The panel is a direct child of the window, so this geometry is in pixels and unrounded. A
    // window 1001 wide with a panel 900 wide gives a left of 50.5; SetDesignGeometry rounds the
    // edges to 51 and 951, which keeps the width at 900.
    SetDesignGeometry(frPreferences, {(this->width() - width) / 2, (this->height() - height) / 2, width, height});
    // Locks the process timer again, so the support code is needed anew after each opening of the
    // panel.
    txbRecalcTimer->setEnabled(false);
    chRecalcTimer->setEnabled(false);
    frPreferences->show();
    frPreferences->raise();
}

// ---- Option dependencies

void frmMain::opAutoNaming_Click(int /*index*/)
{
    // Disabling the frame disables the scheme boxes inside it too. Their texts stay, and Save
    // still requires numbers in "Start at" and "Increment".
    frAutoNumber->setEnabled(!opAutoNaming[0]->isChecked());
}

// These five controls apply to Excel scripts alone. With Word selected they are disabled but keep
// their values, and Save goes on checking and storing them, so the two row boxes must hold numbers
// even then.
void frmMain::OpScriptFormat_Click(int /*index*/)
{
    const bool excel = OpScriptFormat[1]->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{chIgnoreFirstRow, chPromptSheet, chImportSpecifiedRows,
                                                            txbImportStartRow, txbImportEndRow})
        control->setEnabled(excel);
}

// The bit rate is offered for .mp3 alone. Hiding the box does not clear it: its value is still
// checked and saved with the other formats.
void frmMain::opSourceFileFormat_Click(int /*index*/)
{
    const bool mp3 = opSourceFileFormat[1]->isChecked();
    cbxBitRate->setVisible(mp3);
    lbBitRate->setVisible(mp3);
}

// Changes the text and nothing else: at 153 the box shows "153%", while ScaleFactor keeps the
// value from the last load.
void frmMain::slScaling_Change()
{
    txbScaling->setText(wholePercent(slScaling->value() / 100.0));
}

// The code is asked for masked and checked against its hash; Cancel or a wrong code changes nothing.
void frmMain::lbRecalcTimer_Click()
{
    if (!AskForSupportAccess())
        return;
    // The controls stay unlocked until the panel is opened the next time.
    txbRecalcTimer->setEnabled(true);
    chRecalcTimer->setEnabled(true);
}

// ---- Check states

int frmMain::CheckValue(const QCheckBox* box)
{
    // The numbers 0, 1 and 2 are the form in which check states are stored in the settings rows;
    // SetCheckValue turns them back.
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    // Reached only by a value outside the enumeration; it counts as unchecked.
    return 0;
}

// Reverse of CheckValue. A number other than 0, 1 or 2 throws before the box is touched; in Load
// that ends the reading at this field, with the fields read before it already in their controls.
void frmMain::SetCheckValue(QCheckBox* box, int value)
{
    if (value < 0 || value > 2)
        throw std::runtime_error("Invalid property value");
    // The third state is allowed only while the box shows it. For 0 and 1 it is switched off, so
    // the user's clicks alternate between checked and unchecked.
    box->setTristate(value == 2);
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
}

// ---- Load, save, ignore

void frmMain::cbPreferencesLoad_Click()
{
    // Reads rows 17, 18 and 19 one after the other through a single recordset, which is closed
    // before each new query. Values go straight into the controls as they are read, so a failure
    // halfway leaves the earlier ones changed.
    ErrorTrap trap("frmMain", "PreferencesLoad");
    trap.run([&] {
        db::Connection& connection = AdminConnection();
        // State 0 is a closed connection; one that is already open is used as it stands.
        if (connection.State() == 0)
            connection.Open(ConnectionText, QString(), QString(), -1);
        db::Recordset& row = AdminRecordset();
        // Reads from the row that is open at the moment of the call, so it can be used only
        // between an Open and its Close.
        auto field = [&](const char* name) { return row.Fields(QString::fromLatin1(name)); };

        SqlText = QStringLiteral("SELECT * FROM Admin WHERE F1 = 17");
        row.Open(SqlText, connection, 2, -1, -1);
        txbSilence->setText(field("F2").toString());
        txbThreshold->setText(field("F3").toString());
        txbSpeed->setText(field("F4").toString());
        txbVariance->setText(field("F5").toString());
        // The stored value goes into the edit field as text, so it need not be one of the entries
        // in the list.
        cbxFrequency->setEditText(field("F6").toString());
        cbxBits->setEditText(field("F7").toString());
        cbxChannels->setEditText(field("F8").toString());
        cbxBitRate->setEditText(field("F9").toString());
        row.Close();

        SqlText = QStringLiteral("SELECT * FROM Admin WHERE F1 = 18");
        row.Open(SqlText, connection, 2, -1, -1);
        SetCheckValue(chImportSpecifiedRows, field("F2").toInt16());
        txbImportStartRow->setText(field("F3").toString());
        txbImportEndRow->setText(field("F4").toString());
        SetCheckValue(chBUSource, field("F5").toInt16());
        // The stored value is a truth value and the option an index, with true for index 0, "Play
        // continuously once clicked". The script format in F11 and the naming choice in row 19 are
        // turned round in the same way.
        SelectOption(opPlayfromlistview[field("F6").isTrue() ? 0 : 1]);
        const db::Variant promptSheet = field("F7");
        // Anything above 1 counts as unchecked, here and for the header row below. The test is
        // made on the double, so a value such as 40000, too large for 16 bits, becomes 0 without
        // reaching toInt16.
        SetCheckValue(chPromptSheet, promptSheet.toDouble() > 1 ? 0 : promptSheet.toInt16());
        const db::Variant ignoreFirstRow = field("F8");
        SetCheckValue(chIgnoreFirstRow, ignoreFirstRow.toDouble() > 1 ? 0 : ignoreFirstRow.toInt16());
        SetCheckValue(chRecalcTimer, field("F9").toInt16());
        txbRecalcTimer->setText(field("F10").toString());
        SelectOption(OpScriptFormat[field("F11").isTrue() ? 0 : 1]);
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so switching
        // this option off goes through ClearOption.
        if (field("F12").isTrue())
            opRowEach[0]->setChecked(true);
        else
            ClearOption(opRowEach[0]);
        const double percent = UsableScalePercent(field("F13").toDouble());
        slScaling->setValue(basic::ToInt32(percent));
        // Taken back from the slider and not from the row, so it holds what the slider really
        // shows; a Save without moving the slider then finds no difference and gives no notice.
        state.SavedScalePercent = qint16(slScaling->value());
        // The slider signals only when its value changes, so the text is also written here for the
        // case where it already stood at the loaded value. A percent of 153 gives the text "153%"
        // and a ScaleFactor of 1.53.
        txbScaling->setText(wholePercent(percent / 100));
        ScaleFactor = percent / 100;
        row.Close();

        SqlText = QStringLiteral("SELECT * FROM Admin WHERE F1 = 19");
        row.Open(SqlText, connection, 2, -1, -1);
        const bool namesFromScript = field("F2").isTrue();
        SelectOption(opAutoNaming[namesFromScript ? 0 : 1]);
        // Set directly, so the state of the frame does not depend on whether SelectOption raises
        // opAutoNaming_Click.
        frAutoNumber->setEnabled(!namesFromScript);
        // Each write counts as a change of its box (also when the text stays the same) and runs the
        // naming preview with the other boxes as they stand.
        auto write = [](QLineEdit* box, const QString& text, auto change, frmMain* window) {
            // setText with an equal text emits no textChanged, so the handler is called by hand.
            // With "1000" in the box, a stored "1000" takes the direct call and a stored "500"
            // goes through the signal; the handler runs once either way.
            if (box->text() == text)
                (window->*change)();
            else
                box->setText(text);
        };
        const db::Variant prefix = field("F3");
        write(txbPrefix, prefix.isNull() ? QString() : prefix.toString(), &frmMain::txbPrefix_Change, this);
        // A Null start or increment becomes "1", as the preview needs a number in both; a Null
        // prefix or suffix becomes empty text.
        const db::Variant start = field("F4");
        write(txbStarting, start.isNull() ? QStringLiteral("1") : start.toString(), &frmMain::txbStarting_Change, this);
        const db::Variant increment = field("F5");
        write(txbIncrement, increment.isNull() ? QStringLiteral("1") : increment.toString(),
              &frmMain::txbIncrement_Change, this);
        const db::Variant suffix = field("F6");
        write(txbSuffix, suffix.isNull() ? QString() : suffix.toString(), &frmMain::txbSuffix_Change, this);
        const qint16 format = field("F7").toInt16();
        // The number is used as an index into the four options, so it is checked first: 4 throws
        // "Control array element '4' doesn't exist" and leaves the format selection as it was.
        if (format < 0 || format > 3)
            throw std::runtime_error(QStringLiteral("Control array element '%1' doesn't exist").arg(format).toStdString());
        SelectOption(opSourceFileFormat[format]);

        row.Close();
        // The connection has to be closed here because Save calls Open on it without looking at
        // its state.
        connection.Close();
        ReleaseAdminObjects();
    });
}

namespace {

// Pairs the text of a box with the name to show in the message, so one loop can check all the
// numeric fields.
struct NumberBox {
    QString name; // as the user sees the field
    QString text;
};

} // namespace

// Works in a fixed order: check the numbers, announce a new scale, gather the values from the
// controls, write the three rows, and close the panel last.
void frmMain::cbPreferencesSave_Click()
{
    ErrorTrap trap("frmMain", "cbPreferencesSave_Click");
    trap.run([&] {
        // Every numeric box must hold a number: a text that does not start with one is refused with
        // a message naming the field, and nothing is written.
        const NumberBox boxes[] = {
            {QStringLiteral("Duration"), txbSilence->text()},
            {QStringLiteral("Threshold"), txbThreshold->text()},
            {QStringLiteral("Words/min"), txbSpeed->text()},
            {QStringLiteral("Variance"), txbVariance->text()},
            {QStringLiteral("Frequency"), cbxFrequency->currentText()},
            {QStringLiteral("Bits"), cbxBits->currentText()},
            {QStringLiteral("Channels"), cbxChannels->currentText()},
            {QStringLiteral("Bit Rate"), cbxBitRate->currentText()},
            {QStringLiteral("Only Import Rows (first row)"), txbImportStartRow->text()},
            {QStringLiteral("Only Import Rows (last row)"), txbImportEndRow->text()},
            {QStringLiteral("msec. to Process Timer"), txbRecalcTimer->text()},
            {QStringLiteral("Start at"), txbStarting->text()},
            {QStringLiteral("Increment"), txbIncrement->text()},
        };
        // Holds the numbers in the order of boxes. The code below picks them by index, 0 to 7 for
        // the detection row, 8 to 10 for the options and 11 and 12 for the naming, so a box
        // inserted in the middle shifts the indexes after it.
        double values[std::size(boxes)];
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            const std::optional<double> value = SavableNumber(boxes[i].text);
            if (!value) {
                ui::MessageBox(QStringLiteral("The value of \"%1\" is not a number. Please correct it; the preferences "
                                              "have not been saved.")
                                   .arg(boxes[i].name));
                // Stops at the first box that fails and leaves the panel open with the entries as
                // typed, so the user can correct it and save again.
                return;
            }
            values[i] = *value;
        }

        // Zero is a value the slider cannot give, and it raises no notice. With 120 loaded and the
        // slider at 150 the message appears once; the new value is remembered, so a second Save at
        // 150 is silent.
        if (state.SavedScalePercent != 0 && state.SavedScalePercent != slScaling->value()) {
            state.SavedScalePercent = qint16(slScaling->value());
            ui::MessageBox(QStringLiteral("The new scale will be effective next time Cadenzo is launched."));
        }

        // The eight values follow the order in which Load reads row 17, from F2 (silence) to F9
        // (bit rate).
        const DetectionRow detection{values[0], values[1], values[2], values[3],
                                     values[4], values[5], values[6], values[7]};
        OptionsRow options;
        options.importSpecifiedRows = CheckValue(chImportSpecifiedRows);
        options.importStartRow = values[8];
        options.importEndRow = values[9];
        options.backupSource = CheckValue(chBUSource);
        options.playContinuously = opPlayfromlistview[0]->isChecked();
        options.promptSheet = CheckValue(chPromptSheet);
        options.ignoreFirstRow = CheckValue(chIgnoreFirstRow);
        options.recalcTimer = CheckValue(chRecalcTimer);
        options.recalcTimerLength = values[10];
        options.scriptInWord = OpScriptFormat[0]->isChecked();
        options.onePromptPerRow = opRowEach[0]->isChecked();
        // Stored as a whole percent, 150 and not 1.5; Load divides by 100 to get ScaleFactor.
        options.scalePercent = slScaling->value();
        NamingRow naming;
        naming.namesFromScript = opAutoNaming[0]->isChecked();
        naming.prefix = txbPrefix->text();
        naming.start = values[11];
        naming.increment = values[12];
        naming.suffix = txbSuffix->text();
        // Starts from 3, "Any", which stands if none of the first three formats is checked. The
        // loop counts down, so the lowest checked index is the one that remains: with .mp3
        // selected the result is 1.
        naming.sourceFormat = 3;
        for (int i = 2; i >= 0; --i)
            if (opSourceFileFormat[i]->isChecked())
                naming.sourceFormat = i;

        // The connection is opened only after all values have been gathered, so an input that is
        // refused above never touches the database.
        db::Connection& connection = AdminConnection();
        connection.Open(ConnectionText, QString(), QString(), -1);
        connection.Execute(DetectionRowStatement(detection), -1);
        connection.Execute(OptionsRowStatement(options), -1);
        connection.Execute(NamingRowStatement(naming), -1);
        connection.Close();
        ReleaseAdminObjects();

        // Reached only if the three statements ran without an exception; otherwise the rest of the
        // lambda is skipped and the panel stays open with the user's entries.
        frPreferences->hide();
        frCadenzo->show();
    });
}

// The controls hold the edits directly and there is no copy to drop, so discarding them means
// loading the stored rows again. That also resets ScaleFactor and the remembered scale percent to
// the stored values.
void frmMain::cbPreferencesIgnore_Click()
{
    ErrorTrap trap("frmMain", "cbPreferencesIgnore_Click");
    trap.run([&] {
        cbPreferencesLoad_Click();
        frPreferences->hide();
        frCadenzo->show();
    });
}
