// The batch window's output frame: which option frames each format shows, the list of constant bit
// rates for the chosen sample rate, the lists of codecs and codec formats, and the export of the
// file in work in the chosen format.
#include "batch/OptionGroup.h"
#include "batch/OutputOptions.h"
#include "batch/frmBatchProcessor.h"

#include "platform/sound/SoundEditor.h"
#include "platform/ui/Twips.h"
#include "shell/ErrorTrap.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

constexpr const char* kForm = "frmBatchProcessor";

}  // namespace

void frmBatchProcessor::EDTX_Export_File()
{
    ErrorTrap trap(kForm, "EDTX_Export_File");
    trap.run([&] {
        trap.line(10);
        AppendDebug(QStringLiteral("Enter Export"));

        trap.line(20);
        state_.vlFrequency = SelectedFrequency();
        state_.vlChannels = batch::ChannelValues[std::size_t(batch::SelectedIndex(opChannel))];

        trap.line(30);
        const int format = batch::SelectedIndex(opFormat);
        const QString name = state_.FileList.at(state_.FileIndex);
        state_.OutputPath = batch::OutputFilePath(ProjectFolder, name, format);

        trap.line(40);
        sound::ExportSettings& settings = EDTX->ExportSettings();
        settings.OutputFormat = batch::OutputFormatCodes[std::size_t(format)];
        const std::size_t rate = std::size_t(batch::SelectedIndex(opRate));
        switch (format) {
        case batch::Mp3FormatIndex:
            settings.MP3Settings().EncodeMode = 1;
            // Process has checked the entry against the rates at this sample rate.
            settings.MP3Settings().CBRBitrate = batch::BitRateOfEntry(cbxOutputCBR->currentText()).value_or(0);
            break;
        case batch::CodecFormatIndex:
            state_.vlFrequency = 0;
            state_.vlChannels = 0;
            settings.ACMSettings().CodecMode = 0;
            settings.ACMSettings().CodecIndex = cbxCodecs->currentIndex();
            settings.ACMSettings().FormatIndex = cbxCodecFormats->currentIndex();
            break;
        case batch::AiffFormatIndex:
            settings.AIFFSettings().SampleFormat = batch::AiffSampleFormats[rate];
            break;
        default:
            settings.WAVSettings().SampleFormat = batch::WavSampleFormats[rate];
            break;
        }

        trap.line(50);
        // A file of that name that is not this run's own (it was not listed, or an earlier file of
        // the run gave the same name) is never replaced.
        if (QFileInfo::exists(state_.OutputPath)) {
            SkipFile(QStringLiteral("%1 already exists and was left as it is; %2 was not processed.")
                         .arg(state_.OutputPath, state_.CurrentPath));
            return;
        }

        trap.line(60);
        state_.nResult = EDTX->ExportSound(state_.vlFrequency, state_.vlChannels, 0, 0, -1, state_.OutputPath);

        trap.line(70);
        AppendDebug(QStringLiteral("Exit Export"));
    });
}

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
