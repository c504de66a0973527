// The batch window's output frame: which option frames each format shows, the list of constant bit
// rates for the chosen sample rate, and the lists of codecs and codec formats.
#include "batch/OutputOptions.h"
#include "batch/frmBatchProcessor.h"

#include "platform/sound/SoundEditor.h"
#include "platform/ui/Twips.h"
#include "shell/ErrorTrap.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr const char* kForm = "frmBatchProcessor";

}  // namespace

void frmBatchProcessor::opFormat_Click(int Index)
{
    ErrorTrap trap(kForm, "opFormat_Click");
    trap.run([&] {
        switch (Index) {
        case 0:  // WAV
        case 3:  // AIFF
            trap.line(10);
            opFrequency[6]->show();
            opFrequency[7]->show();
            frResampleSettings->show();
            frRate->show();
            frKbps->hide();
            frACMCodecs->hide();
            break;
        case 1:  // MP3: its bit rates instead of the bit depths, up to 48 kHz
            trap.line(20);
            opFrequency[6]->hide();
            opFrequency[7]->hide();
            frResampleSettings->show();
            frRate->hide();
            trap.line(30);
            MP3_CBR_Enumerate();
            trap.line(40);
            frKbps->show();
            frKbps->move(frKbps->x(), ui::WholePixels(960));
            frACMCodecs->hide();
            break;
        case 2:  // ACM: the codec decides the rest
            trap.line(50);
            frResampleSettings->hide();
            frACMCodecs->show();
            frACMCodecs->move(ui::WholePixels(2200), ui::WholePixels(680));
            trap.line(60);
            ACM_Codecs();
            break;
        default:
            break;
        }
    });
}

void frmBatchProcessor::opFrequency_Click(int)
{
    MP3_CBR_Enumerate();
}

void frmBatchProcessor::MP3_CBR_Enumerate()
{
    ErrorTrap trap(kForm, "MP3_CBR_Enumerate");
    trap.run([&] {
        trap.line(10);
        // The two high rates are no MP3 rates: with one of them selected the rate computed last stays.
        for (int i = 0; i < batch::Mp3FrequencyOptions; ++i)
            if (opFrequency[i]->isChecked())
                state_.vlFrequency = batch::FrequencyValues[i];

        trap.line(20);
        const sound::MP3Settings& mp3 = EDTX->ExportSettings().MP3Settings();
        const int count = mp3.GetCBRBitratesCount(state_.vlFrequency);

        trap.line(30);
        cbxOutputCBR->clear();
        for (int i = count - 1; i >= 0; --i)
            cbxOutputCBR->addItem(batch::BitRateEntry(mp3.GetCBRBitrate(state_.vlFrequency, i)));

        trap.line(40);
        if (count > 0)
            cbxOutputCBR->setCurrentIndex(count - 1);
    });
}

void frmBatchProcessor::ACM_Codecs()
{
    ErrorTrap trap(kForm, "ACM_Codecs");
    trap.run([&] {
        trap.line(10);
        sound::ACMSettings& acm = EDTX->ExportSettings().ACMSettings();
        acm.EnumerateCodecs();
        const int count = acm.GetCodecsCount();

        trap.line(20);
        {
            const QSignalBlocker quiet(cbxCodecs);
            cbxCodecs->clear();
            for (int i = 0; i < count; ++i)
                cbxCodecs->addItem(acm.GetCodecName(i));
        }

        trap.line(30);
        if (count == 0) {
            cbxCodecFormats->clear();
            return;
        }
        SelectEntry(cbxCodecs, cbxCodecs->itemText(0));

        trap.line(40);
        UpdateCodecFormatsCombo(cbxCodecs->currentIndex());
    });
}

void frmBatchProcessor::UpdateCodecFormatsCombo(int codec)
{
    ErrorTrap trap(kForm, "UpdateCodecFormatsCombo");
    trap.run([&] {
        trap.line(10);
        cbxCodecFormats->clear();

        trap.line(20);
        const sound::ACMSettings& acm = EDTX->ExportSettings().ACMSettings();
        const int count = acm.GetFormatsCount(codec);
        for (int i = 0; i < count; ++i)
            cbxCodecFormats->addItem(acm.GetFormatName(codec, i));

        trap.line(30);
        if (count > 0)
            cbxCodecFormats->setCurrentIndex(0);
    });
}

void frmBatchProcessor::cbxCodecs_Click()
{
    ErrorTrap trap(kForm, "cbxCodecs_Click");
    trap.run([&] {
        trap.line(10);
        // Emptying the list also reports a change, to no entry.
        if (cbxCodecs->currentIndex() >= 0)
            UpdateCodecFormatsCombo(cbxCodecs->currentIndex());
    });
}

void frmBatchProcessor::SelectOption(QRadioButton* option, const std::function<void()>& handler)
{
    if (option->isChecked()) {
        if (handler)
            handler();
        return;
    }
    option->setChecked(true);  // its toggled signal runs the handler
}

void frmBatchProcessor::SelectEntry(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    if (list->currentIndex() != index) {
        list->setCurrentIndex(index);  // runs the list's handler through its signal
        return;
    }
    if (list->isEditable())
        list->setEditText(list->itemText(index));
    if (list == cbxCodecs)
        cbxCodecs_Click();
}
