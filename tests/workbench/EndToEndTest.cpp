// The main road on a real take: the main window started through the frame, Load Working Files on a
// folder with a workbook of 24 rows and a recording of them spoken by espeak-ng with pauses of
// different lengths and background noise; after the chain every row's audio lies where its speech
// is, and an edit rebuilds it all.
#include "ChainFixture.h"

#include "shell/frmFrame.h"
#include "support/AudioFixtures.h"
#include "support/OfficeTestFiles.h"
#include "workbench/SpeechTake.h"

#include <cmath>

namespace {

class EndToEndTest : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        InstallMainWindowInFrame();
        frame = new frmFrame;
        frame->MDIForm_Load();
        frame->show();
    }
    void TearDown() override
    {
        delete frame;
        SetFrameHooks({});
        ChainTest::TearDown();
    }

    // The script as the user keeps it: a workbook with a header row, names in column A and the
    // prompts in column B.
    void writeScript(const QString& path, const std::vector<Row>& rows)
    {
        const auto cellXml = [](const QString& ref, const QString& text) {
            return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(ref, text.toHtmlEscaped());
        };
        QString xml = QStringLiteral("<row r=\"1\">") + cellXml("A1", "Name") + cellXml("B1", "Text") + "</row>";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString r = QString::number(i + 2);
            xml += "<row r=\"" + r + "\">" + cellXml("A" + r, rows[i].name) + cellXml("B" + r, rows[i].content) + "</row>";
        }
        office::test::writeZip(path, office::test::workbookParts(office::test::sheetXml(xml.toUtf8())));
    }

    frmFrame* frame = nullptr;
};

TEST_F(EndToEndTest, SpokenRowsLineUpWithTheScriptAndAnEditRebuildsTheTable)
{
    if (!fixtures::espeakAvailable())
        GTEST_SKIP() << "espeak-ng is not installed";
    test::SpeechTakeOptions options;
    options.pausesMs = {1700, 2300, 3000, 1900, 2600};
    QString why;
    const auto take = test::MakeSpeechTake(folder.path(), "take.wav", test::ScriptSentences(), options, &why);
    ASSERT_TRUE(take) << why.toStdString();

    frmMain& main = attach(MainWindow());
    std::vector<Row> rows;
    for (std::size_t i = 0; i < take->rows.size(); ++i)
        rows.push_back({QString("prompt_%1").arg(i + 1, 3, 10, QChar('0')), take->rows[i].text,
                        QString::number(take->rows[i].words)});
    writeScript(folder.filePath("script.xlsx"), rows);
    ASSERT_EQ(main.txbThreshold->text(), "-35");
    ASSERT_EQ(main.txbSilence->text(), "1500");

    // Load Working Files: the recording is picked, the script read from the folder, the chain run.
    boxes->answerOpenFile(folder.filePath("take.wav"));
    main.mnuLoadFiles_Click();
    ASSERT_TRUE(waitForDetections(detections + 1));
    EXPECT_EQ(main.state.RecordingFileName, "take.wav");
    EXPECT_EQ(main.state.ScriptFileName, "script.xlsx");
    const int count = int(rows.size());
    const QString counted = QString::number(count);
    EXPECT_EQ(main.txbNberFileNames->text(), counted);
    EXPECT_EQ(main.txbNberAudioFiles->text(), counted);
    EXPECT_EQ(main.txbNberFileNames->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(main.txbNberAudioFiles->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(silencesCount(), count + 1);

    const auto expectRowsAt = [&](double shiftFrom6) {
        ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), count);
        for (int i = 1; i <= count; ++i) {
            SCOPED_TRACE(i);
            const auto& spoken = take->rows[std::size_t(i - 1)];
            const double shift = 1500 + (i >= 6 ? shiftFrom6 : 0);
            EXPECT_EQ(cell(i, 2), spoken.text);
            EXPECT_NEAR(cell(i, 3).toDouble(), spoken.startMs + shift, 20);
            EXPECT_NEAR(cell(i, 5).toDouble(), spoken.endMs + shift, 20);
            EXPECT_EQ(cell(i, 3).toInt(), main.state.PauseTable[std::size_t(i - 1)].FinishAt);
            EXPECT_EQ(cell(i, 5).toInt(), main.state.PauseTable[std::size_t(i)].StartAt);
        }
    };
    expectRowsAt(0);
    for (int i = 0; i <= count; ++i) {
        const auto stored = silencesRow(i);
        EXPECT_EQ(stored.StartAt, main.state.PauseTable[std::size_t(i)].StartAt) << i;
        EXPECT_EQ(stored.FinishAt, main.state.PauseTable[std::size_t(i)].FinishAt) << i;
    }

    // 700 ms more silence in the pause after row 5: the chain runs again and rows 6 on move.
    const int middle = (cell(5, 5).toInt() + cell(6, 3).toInt()) / 2;
    main.EDT->InsertSilence(middle, 700);
    ASSERT_TRUE(waitForDetections(2));
    EXPECT_EQ(main.txbNberAudioFiles->text(), counted);
    EXPECT_EQ(main.txbNberFileNames->palette().color(QPalette::Base), QColor(0, 255, 0));
    expectRowsAt(700);
    EXPECT_EQ(boxes->boxes().size(), 1u);  // the file-open dialog, and no message
}

}  // namespace
