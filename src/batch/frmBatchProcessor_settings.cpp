// The batch window's settings rows: row 12 (silence frame), 13 (normalization frame) and 14
// (output frame) of the Admin table, read into the controls at opening and written from them when
// a run starts. Only the dB forms of the levels are stored; the percent boxes and the threshold
// follow through the level boxes' change handlers.
#include "batch/BatchSettings.h"
#include "batch/OptionGroup.h"
#include "batch/frmBatchProcessor.h"

#include "platform/basic/Numbers.h"
#include "shell/ErrorTrap.h"
#include "shell/SettingsConnection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

namespace {

constexpr const char* kForm = "frmBatchProcessor";

// Reads from the row that OpenRow fetched, and throws when the query found no row or gives no such
// column.
db::Variant Field(const char* name)
{
    return AdminRecordset().Fields(QString::fromLatin1(name));
}

// A check box's stored state; Null reads as unticked.
bool Ticked(const db::Variant& value)
{
    return !value.isNull() && value.toInt() != 0;
}

// A text box's stored text; Null reads as "0".
QString BoxText(const db::Variant& value)
{
    return value.isNull() ? QStringLiteral("0") : value.toString();
}

// A stored option index, when it names one of the group's options.
std::optional<int> OptionIndex(const db::Variant& value, int options)
{
    // The column may come back as a number or as text, and text is read in the user's locale. Null
    // leaves this empty, so the check below gives nullopt.
    std::optional<double> number;
    if (value.type() == db::Variant::Type::Number)
        number = value.toDouble();
    else if (value.type() == db::Variant::Type::Text)
        number = basic::TextAsNumber(value.toString());
    // Callers subscript the option array with the result, so fractions, negatives and indexes past
    // the end are refused here: with 3 options, 2 passes, while 3, -1 and 1.5 do not. The range
    // test also has to come before the cast to int.
    if (!number || *number != std::floor(*number) || *number < 0 || *number >= options)
        return std::nullopt;
    return int(*number);
}

// Needs a CloseRow before the next call, because both Open calls throw on an object that is still
// open. The record set copies the row, so Field reads memory and not the file.
void OpenRow(int row)
{
    AdminConnection().Open(ConnectionText, QString(), QString(), -1);
    SqlText = QStringLiteral("SELECT * FROM Admin WHERE F1 = %1").arg(row);
    AdminRecordset().Open(SqlText, AdminConnection(), 2, -1, -1);
}

void CloseRow()
{
    AdminRecordset().Close();
    AdminConnection().Close();
    ReleaseAdminObjects();
}

}  // namespace

// Runs the handler once in either case. QLineEdit emits textChanged only when the text differs, so
// loading "0" into a box that already shows "0" would otherwise leave the values derived from it
// uncomputed.
void frmBatchProcessor::SetLevelText(QLineEdit* box, const QString& text, const std::function<void()>& handler)
{
    if (box->text() == text)
        handler();
    else
        box->setText(text);  // its textChanged signal runs the handler
}

// Opens, reads and closes each row before the next one. An exception leaves the block at once:
// controls filled earlier keep their new values, and the later ones stay as they were.
void frmBatchProcessor::Save_LoadProcessor_Data()
{
    ErrorTrap trap(kForm, "Save_LoadProcessor_Data");
    trap.run([&] {
        trap.line(10);
        // The stored dB texts convert into their percent boxes, not the other way.
        state_.SilenceUnit = QStringLiteral("dB");
        // txbNormdB_Change returns at once under any other unit, so the flag has to be set before
        // row 13 is read.
        state_.NormUnit = QStringLiteral("dB");

        trap.line(20);
        OpenRow(12);
        trap.line(30);
        chSilenceEnds->setChecked(Ticked(Field("F3")));
        chCutEnd->setChecked(Ticked(Field("F4")));
        txbSetSilenceStart->setText(BoxText(Field("F5")));
        txbSetSilenceEnd->setText(BoxText(Field("F6")));
        // The handler fills the percent box first and then derives the threshold from that box's
        // text. The percent box's own handler does nothing while the unit is "dB".
        SetLevelText(txbSilencedB, BoxText(Field("F7")), [this] { txbSilencedB_Change(); });
        txbCutEnd->setText(BoxText(Field("F8")));
        txbCutStart->setText(BoxText(Field("F9")));
        trap.line(40);
        CloseRow();

        trap.line(50);
        OpenRow(13);
        trap.line(60);
        chNormalize->setChecked(Ticked(Field("F3")));
        SetLevelText(txbNormdB, BoxText(Field("F4")), [this] { txbNormdB_Change(); });
        chHissFilter->setChecked(Ticked(Field("F5")));
        trap.line(70);
        CloseRow();

        trap.line(80);
        OpenRow(14);
        trap.line(90);
        chConvert->setChecked(true);
        frFormat->setEnabled(true);
        frResampleSettings->setEnabled(true);

        trap.line(100);
        // An index that names no option of its group leaves the design selection.
        if (const auto format = OptionIndex(Field("F4"), int(opFormat.size())))
            SelectOption(opFormat[*format], [this, format] { opFormat_Click(*format); });
        trap.line(110);
        if (const auto frequency = OptionIndex(Field("F5"), int(opFrequency.size())))
            SelectOption(opFrequency[*frequency], [this, frequency] { opFrequency_Click(*frequency); });
        trap.line(120);
        if (const auto rate = OptionIndex(Field("F6"), int(opRate.size())))
            SelectOption(opRate[*rate], {});
        if (const auto channel = OptionIndex(Field("F7"), int(opChannel.size())))
            SelectOption(opChannel[*channel], {});

        trap.line(130);
        if (const db::Variant bitRate = Field("F8"); !bitRate.isNull())
            SelectEntry(cbxOutputCBR, bitRate.toString());
        trap.line(140);
        // Null and empty text both leave the combo box with the entry it already shows.
        if (const db::Variant codec = Field("F9"); !codec.isNull() && !codec.toString().isEmpty())
            SelectEntry(cbxCodecs, codec.toString());
        trap.line(150);
        if (const db::Variant format = Field("F10"); !format.isNull() && !format.toString().isEmpty())
            SelectEntry(cbxCodecFormats, format.toString());
        trap.line(160);
        CloseRow();

        trap.line(170);
        // setChecked emits no clicked signal, so the handlers are called directly to bring the
        // inputs and the step names in line with the boxes. This has to follow the loading of all
        // three rows.
        chCutEnd_Click();
        chSilenceEnds_Click();
        chNormalize_Click();
        chHissFilter_Click();
        chConvert_Click();
    });
}

// Writes the three rows over one connection. They are separate statements and not a batch, so when
// one throws, the rows before it stay written and the later ones keep their old values.
void frmBatchProcessor::Save_BatchProcessor_Data()
{
    ErrorTrap trap(kForm, "Save_BatchProcessor_Data");
    trap.run([&] {
        trap.line(10);
        AdminConnection().Open(ConnectionText, QString(), QString(), -1);

        trap.line(20);
        batch::SilenceRow silence;
        silence.silenceEnds = chSilenceEnds->isChecked() ? 1 : 0;
        silence.cutEnd = chCutEnd->isChecked() ? 1 : 0;
        silence.setSilenceStart = txbSetSilenceStart->text();
        silence.setSilenceEnd = txbSetSilenceEnd->text();
        silence.silenceDb = txbSilencedB->text();
        silence.cutEndLength = txbCutEnd->text();
        silence.cutStartLength = txbCutStart->text();
        AdminConnection().Execute(batch::Row12Statement(silence), -1);

        trap.line(30);
        batch::NormalizationRow normalization;
        normalization.normalize = chNormalize->isChecked() ? 1 : 0;
        normalization.normDb = txbNormdB->text();
        normalization.hissFilter = chHissFilter->isChecked() ? 1 : 0;
        AdminConnection().Execute(batch::Row13Statement(normalization), -1);

        trap.line(40);
        batch::OutputRow output;
        output.convert = chConvert->isChecked() ? 1 : 0;
        // The options are stored by position, the same index that OptionIndex checks at loading,
        // so reordering a group changes what a stored row selects. The combo boxes below are
        // stored by their text instead.
        output.format = batch::SelectedIndex(opFormat);
        output.frequency = batch::SelectedIndex(opFrequency);
        output.rate = batch::SelectedIndex(opRate);
        output.channel = batch::SelectedIndex(opChannel);
        output.bitRate = cbxOutputCBR->currentText();
        output.codec = cbxCodecs->currentText();
        output.codecFormat = cbxCodecFormats->currentText();

        trap.line(50);
        AdminConnection().Execute(batch::Row14Statement(output), -1);

        trap.line(60);
        AdminConnection().Close();
        ReleaseAdminObjects();
    });
}
