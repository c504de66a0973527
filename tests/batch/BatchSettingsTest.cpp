// Settings rows 12 to 14: the statements as written, and the round trip through a real settings
// file from the controls to the rows and back into a window opened afresh.
#include "BatchWindowFixture.h"

#include "batch/BatchSettings.h"
#include "platform/sound/SoundEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// Checks how the window's choices become database rows and come back. The first two tests compare
// the UPDATE texts built from row structs with no database involved; the others save from one
// window, or change the rows directly, and then open a fresh window to see what it restores. Each
// direct access opens the shared admin connection and closes it again before a window is opened.
TEST(BatchSettingsStatements, DesignValuesInTheStatementForms)
{
    batch::SilenceRow silence{0, 1, "500", "500", "-26", "300", "50"};
    EXPECT_EQ(batch::Row12Statement(silence),
              "UPDATE Admin SET  F3 = 0, F4 = 1, F5 = 500, F6 = 500, F7 = '-26', F8 = 300, F9 = 50  WHERE F1 = 12");
    batch::NormalizationRow normalization{1, "-1.0", 0};
    EXPECT_EQ(batch::Row13Statement(normalization),
              "UPDATE Admin SET  F3 = 1, F4 = '-1.0', F5 = 0  WHERE F1 = 13");
    batch::OutputRow output{1, 1, 5, 2, 1, "320 kbps", "", ""};
    EXPECT_EQ(batch::Row14Statement(output),
              "UPDATE Admin SET  F3 = 1, F4 = 1, F5 = 5, F6 = 2, F7 = 1, F8 = '320 kbps', F9 = '', F10 = ''  "
              "WHERE F1 = 14");
}

// Number fields take the leading number of the text: "12abc" gives 12, " 7 ms" gives 7 and "abc"
// gives 0, so unquoted values always form valid SQL here. Text fields are quoted and each
// apostrophe is doubled, turning -2'6 into '-2''6'.
TEST(BatchSettingsStatements, NumbersAreLeadingNumbersAndTextsAreQuoted)
{
    batch::SilenceRow silence{1, 0, "12abc", "abc", "-2'6", "12.5", " 7 ms"};
    EXPECT_EQ(batch::Row12Statement(silence),
              "UPDATE Admin SET  F3 = 1, F4 = 0, F5 = 12, F6 = 0, F7 = '-2''6', F8 = 12.5, F9 = 7  WHERE F1 = 12");
    batch::OutputRow output{1, 2, 0, 0, 0, "", "Codec's", "It's 8 bit"};
    EXPECT_EQ(batch::Row14Statement(output),
              "UPDATE Admin SET  F3 = 1, F4 = 2, F5 = 0, F6 = 0, F7 = 0, F8 = '', F9 = 'Codec''s', F10 = 'It''s 8 "
              "bit'  WHERE F1 = 14");
}

class BatchSettingsTest : public BatchWindowTest {
protected:
    // Changes rows behind the window's back. The connection is closed and the shared objects
    // released, so the next opening starts afresh.
    void execute(const QString& statement)
    {
        AdminConnection().Open(ConnectionText, "", "", -1);
        AdminConnection().Execute(statement, -1);
        AdminConnection().Close();
        ReleaseAdminObjects();
    }
    db::Variant read(int row, const char* column)
    {
        AdminConnection().Open(ConnectionText, "", "", -1);
        AdminRecordset().Open(QString("SELECT * FROM Admin WHERE F1 = %1").arg(row), AdminConnection(), 2, -1, -1);
        // The value is taken while the recordset is still open; the closing steps then run from
        // the inside out, recordset before connection.
        const db::Variant value = AdminRecordset().Fields(column);
        AdminRecordset().Close();
        AdminConnection().Close();
        ReleaseAdminObjects();
        return value;
    }
};

// Fills every group of controls with values that differ from the delivered ones, saves, and
// compares a second window. Untidy numbers come back cleaned: 12abc as 12 and abc as 0.
TEST_F(BatchSettingsTest, ChoicesAreStoredAndRestored)
{
    frmBatchProcessor& w = open();
    w.chCutEnd->setChecked(true);
    w.chSilenceEnds->setChecked(true);
    w.chNormalize->setChecked(true);
    w.txbCutStart->setText("12abc");
    w.txbCutEnd->setText("12.5");
    w.txbSetSilenceStart->setText("250");
    w.txbSetSilenceEnd->setText("abc");
    type(w.txbSilencedB, "-3'0");
    // Replaces the text typed just before; only this last value may be found in the second window.
    type(w.txbSilencedB, "-40");
    type(w.txbNormdB, "-1.0");
    w.opFormat[1]->setChecked(true);  // MP3
    w.opFrequency[3]->setChecked(true);  // 32 kHz
    w.opRate[1]->setChecked(true);
    w.opChannel[0]->setChecked(true);
    // With more than two entries, index 1 is neither the first nor the last, so it cannot be
    // mistaken for a default selection. The frequency is set before this, because the rates on
    // offer depend on it.
    ASSERT_GT(w.cbxOutputCBR->count(), 2);
    const QString rate = w.cbxOutputCBR->itemText(1);
    w.cbxOutputCBR->setCurrentIndex(1);

    w.Save_BatchProcessor_Data();
    EXPECT_EQ(read(12, "F9").toString(), "12");
    EXPECT_EQ(read(12, "F8").toString(), "12.5");
    EXPECT_EQ(read(12, "F6").toString(), "0");
    EXPECT_EQ(read(14, "F3").toString(), "1");

    // From here on only the new window is examined, so what it shows comes from the stored rows.
    frmBatchProcessor& again = open();
    EXPECT_TRUE(again.chCutEnd->isChecked());
    EXPECT_TRUE(again.chSilenceEnds->isChecked());
    EXPECT_TRUE(again.chNormalize->isChecked());
    EXPECT_FALSE(again.chHissFilter->isChecked());
    EXPECT_EQ(again.txbCutStart->text(), "12");
    EXPECT_EQ(again.txbCutEnd->text(), "12.5");
    EXPECT_EQ(again.txbSetSilenceStart->text(), "250");
    EXPECT_EQ(again.txbSetSilenceEnd->text(), "0");
    EXPECT_EQ(again.txbSilencedB->text(), "-40");
    // Percent and threshold are derived from the decibels: -40 dB is a factor of 0.01, which is
    // 1.0 percent and 327 of 32767 with the fraction dropped. In the same way -1.0 dB gives 89.1
    // percent.
    EXPECT_EQ(again.txbSilencePerc->text(), "1.0");
    EXPECT_EQ(again.txbSilenceThreshold->text(), "327");
    EXPECT_EQ(again.txbNormdB->text(), "-1.0");
    EXPECT_EQ(again.txbNormPerc->text(), "89.1");
    EXPECT_TRUE(again.opFormat[1]->isChecked());
    EXPECT_TRUE(again.opFrequency[3]->isChecked());
    EXPECT_TRUE(again.opRate[1]->isChecked());
    EXPECT_TRUE(again.opChannel[0]->isChecked());
    EXPECT_TRUE(again.frKbps->isVisibleTo(&again));
    EXPECT_EQ(again.cbxOutputCBR->currentText(), rate);
    EXPECT_TRUE(again.lbCutEnd->font().bold());
    EXPECT_TRUE(again.txbCutStart->isEnabled());
}

// Both decibel fields are stored as text, so even input that is no number must return unchanged,
// apostrophe included.
TEST_F(BatchSettingsTest, AnApostropheInADbTextSurvives)
{
    frmBatchProcessor& w = open();
    type(w.txbSilencedB, "-2'6");
    type(w.txbNormdB, "it's");
    w.Save_BatchProcessor_Data();
    frmBatchProcessor& again = open();
    EXPECT_EQ(again.txbSilencedB->text(), "-2'6");
    EXPECT_EQ(again.txbNormdB->text(), "it's");
}

// Sets the value columns of all three rows to NULL. Opening must succeed without ending the
// program, and numbers must show as 0.
TEST_F(BatchSettingsTest, NullValuesReadAsZero)
{
    execute("UPDATE Admin SET F3 = NULL, F4 = NULL, F5 = NULL, F6 = NULL, F7 = NULL, F8 = NULL, F9 = NULL "
            "WHERE F1 = 12");
    execute("UPDATE Admin SET F3 = NULL, F4 = NULL, F5 = NULL WHERE F1 = 13");
    execute("UPDATE Admin SET F3 = NULL, F4 = NULL, F5 = NULL, F6 = NULL, F7 = NULL, F8 = NULL, F9 = NULL, "
            "F10 = NULL WHERE F1 = 14");
    frmBatchProcessor& w = open();
    EXPECT_FALSE(w.chSilenceEnds->isChecked());
    EXPECT_FALSE(w.chCutEnd->isChecked());
    EXPECT_EQ(w.txbSetSilenceStart->text(), "0");
    EXPECT_EQ(w.txbSetSilenceEnd->text(), "0");
    EXPECT_EQ(w.txbSilencedB->text(), "0");
    // A level of 0 dB is a factor of 1, hence 100.0 percent and the full 32767.
    EXPECT_EQ(w.txbSilencePerc->text(), "100.0");
    EXPECT_EQ(w.txbSilenceThreshold->text(), "32767");
    EXPECT_EQ(w.txbCutEnd->text(), "0");
    EXPECT_EQ(w.txbCutStart->text(), "0");
    EXPECT_FALSE(w.chNormalize->isChecked());
    EXPECT_EQ(w.txbNormdB->text(), "0");
    EXPECT_EQ(w.txbNormPerc->text(), "100.0");
    // Row 14 without values keeps the design choices and still ticks the conversion.
    EXPECT_TRUE(w.chConvert->isChecked());
    EXPECT_TRUE(w.opFormat[0]->isChecked());
    EXPECT_TRUE(w.opFrequency[5]->isChecked());
    EXPECT_TRUE(w.opRate[2]->isChecked());
    EXPECT_TRUE(w.opChannel[1]->isChecked());
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(BatchSettingsTest, ABitRateTheListDoesNotOfferLeavesTheFilledSelection)
{
    // Selects MP3 at 48 kHz with a rate that is not in the list, so the stored text finds no
    // match.
    execute("UPDATE Admin SET F4 = 1, F5 = 5, F8 = '999 kbps' WHERE F1 = 14");
    frmBatchProcessor& w = open();
    ASSERT_GT(w.cbxOutputCBR->count(), 0);
    // The list shows the rate of the highest index first; the entry of index 0 comes last and is selected.
    const sound::MP3Settings& mp3 = w.EDTX->ExportSettings().MP3Settings();
    const int count = mp3.GetCBRBitratesCount(48000);
    ASSERT_EQ(w.cbxOutputCBR->count(), count);
    EXPECT_EQ(w.cbxOutputCBR->currentIndex(), count - 1);
    // The list runs opposite to the editor's index: list position i holds rate count - 1 - i, so
    // the last entry is rate 0.
    EXPECT_EQ(w.cbxOutputCBR->itemText(count - 1),
              QString::number(mp3.GetCBRBitrate(48000, 0) / 1000) + " kbps");
    EXPECT_EQ(w.cbxOutputCBR->itemText(0),
              QString::number(mp3.GetCBRBitrate(48000, count - 1) / 1000) + " kbps");

    // As a counter-check, a rate that is on offer is stored. It is the first entry, so selecting
    // it differs from the fallback to the last.
    execute(QString("UPDATE Admin SET F8 = '%1' WHERE F1 = 14").arg(w.cbxOutputCBR->itemText(0)));
    frmBatchProcessor& again = open();
    EXPECT_EQ(again.cbxOutputCBR->currentIndex(), 0);
}

TEST_F(BatchSettingsTest, StoredCodecAndFormat)
{
    frmBatchProcessor& probe = open();
    probe.opFormat[2]->setChecked(true);
    // Two codecs are needed so that the stored choice differs from the first one, which is the
    // fallback tested at the end.
    ASSERT_GE(probe.cbxCodecs->count(), 2);
    const QString secondCodec = probe.cbxCodecs->itemText(1);
    // The codec is selected before the formats are counted, since the second list belongs to the
    // chosen codec.
    probe.cbxCodecs->setCurrentIndex(1);
    ASSERT_GE(probe.cbxCodecFormats->count(), 1);
    const QString lastFormat = probe.cbxCodecFormats->itemText(probe.cbxCodecFormats->count() - 1);
    probe.cbxCodecFormats->setCurrentIndex(probe.cbxCodecFormats->count() - 1);
    probe.Save_BatchProcessor_Data();

    frmBatchProcessor& w = open();
    EXPECT_TRUE(w.opFormat[2]->isChecked());
    EXPECT_TRUE(w.frACMCodecs->isVisibleTo(&w));
    EXPECT_FALSE(w.frResampleSettings->isVisibleTo(&w));
    EXPECT_EQ(w.cbxCodecs->currentText(), secondCodec);
    EXPECT_EQ(w.cbxCodecFormats->currentText(), lastFormat);

    // A codec that is not installed leaves the first one selected.
    execute("UPDATE Admin SET F9 = 'No Such Codec', F10 = '' WHERE F1 = 14");
    frmBatchProcessor& other = open();
    EXPECT_EQ(other.cbxCodecs->currentIndex(), 0);
    EXPECT_EQ(other.cbxCodecFormats->currentIndex(), 0);
}

// The last statement text is that of row 14, which shows that it is read last. The connection must
// report state 0 after loading and again after saving.
TEST_F(BatchSettingsTest, ReadingOpensAndClosesTheConnectionPerRow)
{
    frmBatchProcessor& w = open();
    EXPECT_EQ(SqlText, "SELECT * FROM Admin WHERE F1 = 14");
    EXPECT_EQ(AdminConnection().State(), 0);
    w.Save_BatchProcessor_Data();
    EXPECT_EQ(AdminConnection().State(), 0);
}

}  // namespace

namespace {

TEST_F(BatchSettingsTest, AMissingRowIsReportedUnderTheReaderAndEndsTheProgram)
{
    execute("DELETE * FROM Admin WHERE F1 = 13");
    boxes->answerMessage(ui::Answer::Ok);
    // Ending the program surfaces as an exception in the tests, so opening the window can be
    // observed to stop at the missing row.
    EXPECT_THROW(open(), ProgramEnded);
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].icon, ui::Icon::Critical);
    // Only the start of the message and its line entry are checked; the error text between them is
    // left open.
    EXPECT_TRUE(boxes->boxes()[0].text.startsWith("Error: frmBatchProcessor.Save_LoadProcessor_Data: "))
        << boxes->boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes->boxes()[0].text.contains(", Line 60")) << boxes->boxes()[0].text.toStdString();
    EXPECT_EQ(exitCodes.size(), 1u);
    // The exit was expected here, so its record is emptied before the fixture is torn down.
    exitCodes.clear();
}

}  // namespace
