// The batch window's step parameters: the two level pairs that convert between dB and percent as
// the user types, the step switches with their inputs and step names, and the support-only debug
// box.
#include "batch/LevelConversions.h"
#include "batch/frmBatchProcessor.h"

#include "platform/ui/Twips.h"
#include "shell/SupportAccess.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const QString UnitDb = QStringLiteral("dB");
const QString UnitPercent = QStringLiteral("Perc");

// A ticked step enables its inputs and shows its name enabled and bold.
void ShowStep(bool ticked, std::initializer_list<QWidget*> inputs, QLabel* stepName)
{
    for (QWidget* input : inputs)
        input->setEnabled(ticked);
    stepName->setEnabled(ticked);
    QFont font = stepName->font();
    font.setBold(ticked);
    stepName->setFont(font);
}

// Sets the box when the conversion gave a text; a failed conversion leaves the box as it is.
void SetIfConverted(QLineEdit* box, const std::optional<QString>& text)
{
    if (text)
        box->setText(*text);
}

}  // namespace

// Each pair converts only from the box its unit flag names, so that a box set by its partner's
// conversion does not convert back.

void frmBatchProcessor::txbSilencedB_Change()
{
    if (state_.SilenceUnit != UnitDb)
        return;
    SetIfConverted(txbSilencePerc, batch::SilencePercentText(txbSilencedB->text()));
    SetIfConverted(txbSilenceThreshold, batch::SilenceThresholdText(txbSilencePerc->text()));
}

void frmBatchProcessor::txbSilencePerc_Change()
{
    if (state_.SilenceUnit != UnitPercent)
        return;
    SetIfConverted(txbSilencedB, batch::SilenceDbText(txbSilencePerc->text()));
    SetIfConverted(txbSilenceThreshold, batch::SilenceThresholdText(txbSilencePerc->text()));
}

void frmBatchProcessor::txbNormdB_Change()
{
    if (state_.NormUnit != UnitDb)
        return;
    SetIfConverted(txbNormPerc, batch::NormPercentText(txbNormdB->text()));
}

void frmBatchProcessor::txbNormPerc_Change()
{
    if (state_.NormUnit != UnitPercent)
        return;
    SetIfConverted(txbNormdB, batch::NormDbText(txbNormPerc->text()));
}

void frmBatchProcessor::txbSilencedB_GotFocus()
{
    state_.SilenceUnit = UnitDb;
}

void frmBatchProcessor::txbSilencePerc_GotFocus()
{
    state_.SilenceUnit = UnitPercent;
}

void frmBatchProcessor::txbNormdB_GotFocus()
{
    state_.NormUnit = UnitDb;
}

void frmBatchProcessor::txbNormPerc_GotFocus()
{
    state_.NormUnit = UnitPercent;
}

void frmBatchProcessor::txbSilencePerc_LostFocus()
{
    txbSilencePerc->setText(batch::PercentTextOnLeaving(txbSilencePerc->text()));
}

void frmBatchProcessor::txbNormPerc_LostFocus()
{
    txbNormPerc->setText(batch::PercentTextOnLeaving(txbNormPerc->text()));
}

void frmBatchProcessor::txbNormdB_LostFocus()
{
    txbNormdB->setText(batch::NormDbTextOnLeaving(txbNormdB->text()));
}

void frmBatchProcessor::chCutEnd_Click()
{
    ShowStep(chCutEnd->isChecked(), {txbCutEnd, txbCutStart}, lbCutEnd);
}

void frmBatchProcessor::chSilenceEnds_Click()
{
    ShowStep(chSilenceEnds->isChecked(), {txbSetSilenceStart, txbSetSilenceEnd, txbSilencedB, txbSilencePerc},
             lbSetSilences);
}

void frmBatchProcessor::chNormalize_Click()
{
    ShowStep(chNormalize->isChecked(), {txbNormdB, txbNormPerc}, lbNormalize);
}

void frmBatchProcessor::chHissFilter_Click()
{
    ShowStep(chHissFilter->isChecked(), {}, lbHissFilter);
}

void frmBatchProcessor::chConvert_Click()
{
    ShowStep(chConvert->isChecked(), {frFormat, frResampleSettings}, lbResample);
}

void frmBatchProcessor::Label15_Click()
{
    if (!AskForSupportAccess())
        return;
    txbDebug->setGeometry(ui::TwipsRect(8760, 1320, 4335, 3405));
    txbDebug->show();
    txbDebug->raise();
}
