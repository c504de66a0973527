// The step parameters as the user meets them: the level pairs converting live with their unit
// flags and focus rules, the step switches, and the debug box behind the support access code.
#include "BatchWindowFixture.h"

#include "shell/SupportAccess.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// Opens the window before each test, so a test can rely on 5.0 percent and a threshold of 1638
// without typing anything first.
class BatchParametersTest : public BatchWindowTest {
protected:
    void SetUp() override
    {
        BatchWindowTest::SetUp();
        open();  // the design rows: -26 dB and 0.0 dB
    }
    frmBatchProcessor& w() { return *window; }
};

TEST_F(BatchParametersTest, OpeningDerivesThePercentBoxesAndTheThreshold)
{
    EXPECT_EQ(w().txbSilencedB->text(), "-26");
    EXPECT_EQ(w().txbSilencePerc->text(), "5.0");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "1638");
    EXPECT_EQ(w().txbNormdB->text(), "0.0");
    EXPECT_EQ(w().txbNormPerc->text(), "100.0");
    EXPECT_EQ(state.SilenceUnit, "dB");
    EXPECT_EQ(state.NormUnit, "dB");
}

TEST_F(BatchParametersTest, TypingInTheSilenceDbBox)
{
    // The -6 row shows the rounding best: 50.1187 percent is displayed as 50.1, and 0.501 * 32767
    // = 16416.27 gives 16416. The -26 row has to stay last, because the check after the loop
    // expects its 5.0 and 1638 to be still in place.
    const struct {
        const char* dB;
        const char* percent;
        const char* threshold;
    } cases[] = {{"-40", "1.0", "327"}, {"-6", "50.1", "16416"}, {"0", "100.0", "32767"}, {"-26", "5.0", "1638"}};
    for (const auto& c : cases) {
        type(w().txbSilencedB, c.dB);
        EXPECT_EQ(w().txbSilencePerc->text(), c.percent) << c.dB;
        EXPECT_EQ(w().txbSilenceThreshold->text(), c.threshold) << c.dB;
    }
    // A lone minus sign converts nothing; the threshold is taken again from the unchanged percent.
    w().txbSilenceThreshold->setText("0");
    type(w().txbSilencedB, "-");
    EXPECT_EQ(w().txbSilencePerc->text(), "5.0");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "1638");
}

TEST_F(BatchParametersTest, TypingInTheSilencePercentBox)
{
    // Typing here switches the unit flag to Perc, which makes this box the source for the other
    // two. 10 percent of full scale is 20 * log10(0.1) = -20.0 dB, and 3276.7 is cut, not rounded,
    // to 3276.
    type(w().txbSilencePerc, "10");
    EXPECT_EQ(state.SilenceUnit, "Perc");
    EXPECT_EQ(w().txbSilencedB->text(), "-20.0");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "3276");
    type(w().txbSilencePerc, "50");
    EXPECT_EQ(w().txbSilencedB->text(), "-6.0");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "16383");

    // Left empty or at 0 the box becomes 0.001, its partner -100.0 and the threshold 0.
    for (const char* text : {"", "0"}) {
        // A level of 0 has no finite decibel value, so the smallest entry stands in for it: 20 *
        // log10(0.00001) = -100.0, and 0.001 percent of 32767 is 0.33, cut to 0. The checks come
        // after the box has lost the focus.
        type(w().txbSilencePerc, text);
        leave(w().txbSilencePerc);
        EXPECT_EQ(w().txbSilencePerc->text(), "0.001") << text;
        EXPECT_EQ(w().txbSilencedB->text(), "-100.0") << text;
        EXPECT_EQ(w().txbSilenceThreshold->text(), "0") << text;
    }
}

TEST_F(BatchParametersTest, APartnerSetByTheProgramDoesNotConvertBack)
{
    // The unit flag is what stops the two boxes from converting each other in a circle. setText
    // emits textChanged just as typing does, so without the flag the -40 would come back as 1.0
    // percent with a threshold of 327.
    type(w().txbSilencePerc, "10");
    w().txbSilencedB->setText("-40");  // the flag names the percent box
    EXPECT_EQ(w().txbSilencePerc->text(), "10");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "3276");
}

TEST_F(BatchParametersTest, TheNormalizationPair)
{
    // 20 * log10(0.6) = -4.437, shown with one decimal as -4.4.
    type(w().txbNormPerc, "60");
    EXPECT_EQ(w().txbNormdB->text(), "-4.4");
    EXPECT_EQ(w().txbSilenceThreshold->text(), "1638");  // untouched by this pair

    type(w().txbNormdB, "-1");
    EXPECT_EQ(w().txbNormPerc->text(), "89.1");
    // Leaving the box rewrites -1 with one decimal as -1.0, and that rewrite must not disturb the
    // partner's 89.1.
    leave(w().txbNormdB);
    EXPECT_EQ(w().txbNormdB->text(), "-1.0");
    EXPECT_EQ(w().txbNormPerc->text(), "89.1");

    // Text that is no number is left as typed, both while typing and on leaving, and the partner
    // keeps its last converted value.
    type(w().txbNormdB, "loud");
    leave(w().txbNormdB);
    EXPECT_EQ(w().txbNormdB->text(), "loud");
    EXPECT_EQ(w().txbNormPerc->text(), "89.1");

    type(w().txbNormPerc, "0");
    leave(w().txbNormPerc);
    EXPECT_EQ(w().txbNormPerc->text(), "0.001");
    EXPECT_EQ(w().txbNormdB->text(), "-100.0");
}

TEST_F(BatchParametersTest, StepSwitchesEnableTheirInputsAndShowTheirNames)
{
    frmBatchProcessor& win = w();
    const struct {
        QCheckBox* box;
        std::vector<QWidget*> inputs;
        QLabel* name;
        const char* caption;
    } steps[] = {
        {win.chCutEnd, {win.txbCutEnd, win.txbCutStart}, win.lbCutEnd, "Cut Start and/or End of File"},
        {win.chSilenceEnds,
         {win.txbSetSilenceStart, win.txbSetSilenceEnd, win.txbSilencedB, win.txbSilencePerc},
         win.lbSetSilences,
         "Set Silences"},
        {win.chNormalize, {win.txbNormdB, win.txbNormPerc}, win.lbNormalize, "Normalize"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(step.name->text(), step.caption);
        // Ticked comes before unticked so that the second pass is a real change for each box.
        // setChecked emits nothing when the state stays the same, so for a box that is already
        // ticked the first pass checks the state the window opened with.
        for (bool ticked : {true, false}) {
            step.box->setChecked(ticked);
            for (QWidget* input : step.inputs)
                EXPECT_EQ(input->isEnabled(), ticked) << step.caption;
            EXPECT_EQ(step.name->isEnabled(), ticked) << step.caption;
            EXPECT_EQ(step.name->font().bold(), ticked) << step.caption;
        }
    }
    // The loop has just left the silence step unticked, yet the threshold box stays enabled: it
    // does not follow that switch. isVisibleTo asks whether the box would show along with its
    // window, so the answer does not depend on the window being on screen.
    EXPECT_TRUE(win.txbSilenceThreshold->isEnabled());
    EXPECT_FALSE(win.txbSilenceThreshold->isVisibleTo(&win));

    // The conversion is always on; the hiss filter cannot be clicked.
    EXPECT_TRUE(win.chConvert->isChecked());
    EXPECT_FALSE(win.chConvert->isVisibleTo(&win));
    EXPECT_TRUE(win.lbResample->isEnabled());
    EXPECT_TRUE(win.lbResample->font().bold());
    EXPECT_TRUE(win.frFormat->isEnabled());
    EXPECT_FALSE(win.chHissFilter->isEnabled());
    EXPECT_FALSE(win.lbHissFilter->isEnabled());
    EXPECT_FALSE(win.cbRecordBackgroundNoise->isEnabled());
}

// Adds a stored support code to the opened window, and a way to click a label, which has no
// clicked signal of its own.
class DebugBoxTest : public BatchParametersTest {
protected:
    void SetUp() override
    {
        BatchParametersTest::SetUp();
        // The window is already open at this point, so the tests count on the code being looked up
        // at the click.
        StoreSupportCode(programFolder() + "/Cadenzo.ini", "Op3n-Sesame");
    }
    // sendEvent delivers at once, so the answer for the input box has to be queued before this is
    // called. The release event carries NoButton as its held buttons because the left one is
    // already up by then.
    void clickLabel15()
    {
        const QPointF at(2, 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w().Label15, &press);
        QCoreApplication::sendEvent(w().Label15, &release);
    }
};

TEST_F(DebugBoxTest, OnlyTheSupportAccessCodeBringsTheDebugBoxIntoView)
{
    // The first answer differs from the stored code only in letter case, so the comparison has to
    // be exact; the other two are an empty answer and no answer at all.
    for (std::optional<QString> wrong : {std::optional<QString>("op3n-sesame"), std::optional<QString>(""),
                                         std::optional<QString>()}) {
        boxes->answerInput(wrong);
        clickLabel15();
        EXPECT_FALSE(w().txbDebug->isVisibleTo(&w()));
    }
    boxes->answerInput(QString("Op3n-Sesame"));
    clickLabel15();
    EXPECT_TRUE(w().txbDebug->isVisibleTo(&w()));
    // At 15 twips to the pixel, 8760 / 15 = 584 and 1320 / 15 = 88.
    EXPECT_EQ(w().txbDebug->geometry().topLeft(), QPoint(584, 88));  // 8760, 1320 twips

    // Three wrong answers and one right one make four boxes, so a wrong answer brings up no
    // further message. ASSERT ends the test here if the count is off.
    ASSERT_EQ(boxes->boxes().size(), 4u);
    for (const auto& box : boxes->boxes()) {
        EXPECT_EQ(box.text, "Password:");
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.defaultText, "");
        EXPECT_TRUE(box.masked);
    }
}

}  // namespace
