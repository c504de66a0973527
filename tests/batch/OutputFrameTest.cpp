// The output frame keeping its option frames and lists in step with the chosen format.
#include "BatchWindowFixture.h"

#include "batch/OptionGroup.h"
#include "platform/sound/SoundEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

class OutputFrameTest : public BatchWindowTest {
protected:
    // The base set-up comes first, because it makes the program folder and the settings and clears
    // ProjectFolder. The window therefore opens without a project folder, which the output frame
    // does not need.
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        open();
    }
    frmBatchProcessor& w() { return *window; }
    // Tells whether the control would appear if the window were shown, since these tests never
    // show it.
    bool shown(const QWidget* control) { return control->isVisibleTo(window); }
};

TEST_F(OutputFrameTest, DesignState)
{
    EXPECT_TRUE(w().opFormat[0]->isChecked());
    EXPECT_TRUE(w().opFrequency[5]->isChecked());
    EXPECT_TRUE(w().opRate[2]->isChecked());
    EXPECT_TRUE(w().opChannel[1]->isChecked());
    EXPECT_FALSE(shown(w().frKbps));
    EXPECT_FALSE(shown(w().frACMCodecs));
    EXPECT_TRUE(shown(w().frRate));
    EXPECT_TRUE(w().cbxOutputCBR->isEditable());
    EXPECT_EQ(w().opFrequency[4]->text(), "44.1 kHz");
    EXPECT_EQ(w().opRate[4]->text(), "32 bits floating");
}

// A click on any option, the one selected included, leaves exactly one option of each group selected.
TEST_F(OutputFrameTest, AClickOnAnOptionKeepsOneOptionOfEachGroupSelected)
{
    const auto selected = [this] {
        return std::array<int, 3>{batch::SelectedIndex(w().opFrequency), batch::SelectedIndex(w().opRate),
                                  batch::SelectedIndex(w().opChannel)};
    };
    const auto count = [](const auto& group) {
        return std::count_if(group.begin(), group.end(), [](const QRadioButton* o) { return o->isChecked(); });
    };
    for (QRadioButton* option : {w().opFrequency[5], w().opFrequency[4], w().opFrequency[4], w().opRate[1],
                                 w().opRate[1], w().opChannel[0], w().opChannel[0], w().opFrequency[0]}) {
        option->click();
        EXPECT_TRUE(option->isChecked()) << option->text().toStdString();
        EXPECT_EQ(count(w().opFrequency), 1);
        EXPECT_EQ(count(w().opRate), 1);
        EXPECT_EQ(count(w().opChannel), 1);
    }
    EXPECT_EQ(selected(), (std::array<int, 3>{0, 1, 0}));
}

TEST_F(OutputFrameTest, Mp3ShowsItsBitRatesAndHidesTheHighSampleRates)
{
    // Chosen first so that MP3 has to hide a button that is already selected.
    w().opFrequency[6]->setChecked(true);  // 96 kHz, before MP3 is chosen
    w().opFormat[1]->setChecked(true);
    EXPECT_FALSE(shown(w().opFrequency[6]));
    EXPECT_FALSE(shown(w().opFrequency[7]));
    EXPECT_TRUE(w().opFrequency[6]->isChecked());  // stays selected while hidden
    EXPECT_FALSE(shown(w().frRate));
    EXPECT_TRUE(shown(w().frKbps));
    EXPECT_EQ(w().frKbps->geometry().top(), 64);  // 960 twips
    EXPECT_FALSE(shown(w().frACMCodecs));
    // The list belongs to the sample rate computed last: 48 kHz of the design selection.
    const sound::MP3Settings& mp3 = w().EDTX->ExportSettings().MP3Settings();
    // Although the 96 kHz button is still checked, the list is the one for 48000.
    EXPECT_EQ(w().cbxOutputCBR->count(), mp3.GetCBRBitratesCount(48000));

    w().opFrequency[1]->setChecked(true);
    // Choosing a rate that MP3 offers computes the frequency anew and refills the list.
    EXPECT_EQ(state.vlFrequency, 11025);
    EXPECT_EQ(w().cbxOutputCBR->count(), mp3.GetCBRBitratesCount(11025));
    // The bit rates come in bits per second, so they are divided by 1000 for the display.
    EXPECT_EQ(w().cbxOutputCBR->currentText(),
              QString::number(mp3.GetCBRBitrate(11025, 0) / 1000) + " kbps");

    w().opFormat[3]->setChecked(true);  // AIFF
    EXPECT_TRUE(shown(w().opFrequency[6]));
    EXPECT_TRUE(shown(w().frRate));
    EXPECT_FALSE(shown(w().frKbps));

    // The bit-rate list follows the sample rate whatever the format.
    w().opFrequency[2]->setChecked(true);
    EXPECT_EQ(w().cbxOutputCBR->count(), mp3.GetCBRBitratesCount(22050));
}

TEST_F(OutputFrameTest, AcmListsEveryCodecOnceAndItsFormats)
{
    // ACM is chosen, left and chosen again, so a list that was filled twice without being cleared
    // would hold each codec double.
    w().opFormat[2]->setChecked(true);
    w().opFormat[0]->setChecked(true);
    w().opFormat[2]->setChecked(true);
    EXPECT_FALSE(shown(w().frResampleSettings));
    EXPECT_TRUE(shown(w().frACMCodecs));
    // At 15 twips to the pixel, 2200 gives 146.67 and 680 gives 45.33, rounded to 147 and 45.
    EXPECT_EQ(w().frACMCodecs->geometry().topLeft(), QPoint(147, 45));  // 2200, 680 twips

    sound::ACMSettings& acm = w().EDTX->ExportSettings().ACMSettings();
    ASSERT_EQ(w().cbxCodecs->count(), acm.GetCodecsCount());
    // The position in the box must equal the codec's index, because the formats are looked up by
    // that index.
    for (int i = 0; i < acm.GetCodecsCount(); ++i)
        EXPECT_EQ(w().cbxCodecs->itemText(i), acm.GetCodecName(i));
    EXPECT_EQ(w().cbxCodecs->currentIndex(), 0);
    EXPECT_EQ(w().cbxCodecFormats->count(), acm.GetFormatsCount(0));
    EXPECT_EQ(w().cbxCodecFormats->currentIndex(), 0);

    const int last = w().cbxCodecs->count() - 1;
    // Another codec replaces the whole format list and selects its first entry, so no format of
    // the codec before stays chosen.
    w().cbxCodecs->setCurrentIndex(last);
    ASSERT_EQ(w().cbxCodecFormats->count(), acm.GetFormatsCount(last));
    EXPECT_EQ(w().cbxCodecFormats->itemText(0), acm.GetFormatName(last, 0));
    EXPECT_EQ(w().cbxCodecFormats->currentIndex(), 0);
}

}  // namespace
