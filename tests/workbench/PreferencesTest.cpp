// The preferences panel on a real settings file: load, save and ignore, the refused non-numbers,
// the scale message, the option dependencies and the support-only fields.
#include "MainWindowFixture.h"

#include "shell/SupportAccess.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

using Answer = ui::Answer;

TEST_F(MainWindowTest, SaveWritesTheRowsAndLoadBringsThemBackInAnyLocale)
{
    frmMain& main = load();
    // Under this default a locale-aware conversion would write -35,5, so the period expected in
    // the rows and in the reloaded boxes shows that neither direction follows the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    main.mnuPreferences_Click();
    main.txbThreshold->setText("-35.5");
    // The save takes the leading number and drops the rest: F4 holds 150, and the fresh window
    // shows 150 without the unit.
    main.txbSpeed->setText("150 wpm");
    main.cbxChannels->setEditText("2");
    main.chPromptSheet->setChecked(true);
    // Option 0 of a pair is stored as True and option 1 as False, hence F6 and F11 of row 18 are
    // True and F2 of row 19 is False. The source file format is stored as its index, 3.
    main.SelectOption(main.opPlayfromlistview[0]);
    main.SelectOption(main.OpScriptFormat[0]);
    main.SelectOption(main.opAutoNaming[1]);
    main.txbPrefix->setText("Day's_");
    main.txbSuffix->setText("_v2");
    main.txbStarting->setText("12.5");
    main.SelectOption(main.opSourceFileFormat[3]);
    main.cbPreferencesSave_Click();
    EXPECT_FALSE(main.frPreferences->isVisible());
    EXPECT_TRUE(main.frCadenzo->isVisible());

    EXPECT_EQ(stored(17, "F3").toString(), "-35.5");
    EXPECT_EQ(stored(17, "F4").toString(), "150");
    EXPECT_EQ(stored(17, "F8").toString(), "2");
    EXPECT_EQ(stored(18, "F7").toString(), "1");
    EXPECT_TRUE(stored(18, "F6").isTrue());
    EXPECT_TRUE(stored(18, "F11").isTrue());
    EXPECT_FALSE(stored(19, "F2").isTrue());
    EXPECT_EQ(stored(19, "F3").toString(), "Day's_");
    EXPECT_EQ(stored(19, "F4").toString(), "12.5");
    EXPECT_EQ(stored(19, "F6").toString(), "_v2");
    EXPECT_EQ(stored(19, "F7").toString(), "3");

    // A fresh window loads what was saved.
    frmMain& again = load();
    EXPECT_EQ(again.txbThreshold->text(), "-35.5");
    EXPECT_EQ(again.txbSpeed->text(), "150");
    EXPECT_TRUE(again.chPromptSheet->isChecked());
    EXPECT_TRUE(again.opPlayfromlistview[0]->isChecked());
    EXPECT_TRUE(again.OpScriptFormat[0]->isChecked());
    EXPECT_TRUE(again.opAutoNaming[1]->isChecked());
    // The frame's state is not stored itself; it follows from option 1 of the naming pair being
    // loaded.
    EXPECT_TRUE(again.frAutoNumber->isEnabled());
    EXPECT_EQ(again.txbPrefix->text(), "Day's_");
    EXPECT_EQ(again.txbStarting->text(), "12.5");
    EXPECT_TRUE(again.opSourceFileFormat[3]->isChecked());
    // Saving again without a change writes the same values.
    again.mnuPreferences_Click();
    again.cbPreferencesSave_Click();
    EXPECT_EQ(stored(17, "F3").toString(), "-35.5");
    // The default locale belongs to the whole process and would outlive this test.
    QLocale::setDefault(QLocale::c());
}

TEST_F(MainWindowTest, SaveRefusesABoxThatDoesNotStartWithANumber)
{
    frmMain& main = load();
    main.mnuPreferences_Click();
    main.txbVariance->setText("");
    // A valid change next to the bad box: F3 must stay -35, which shows that the boxes are checked
    // before the first row is written, not row by row.
    main.txbThreshold->setText("-40");
    // The answer is queued before the click that raises the message.
    boxes->answerMessage(Answer::Ok);
    main.cbPreferencesSave_Click();
    // Fatal on failure, because the next lines index the first box.
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(boxes->boxes()[0].text,
              "The value of \"Variance\" is not a number. Please correct it; the preferences have not been saved.");
    EXPECT_EQ(stored(17, "F3").toString(), "-35") << "nothing is written";
    EXPECT_TRUE(main.frPreferences->isVisible());

    // Variance is corrected first so that the check gets as far as Increment. A digit later in the
    // text does not help: "x5" has to start with the number.
    main.txbVariance->setText("50");
    main.txbIncrement->setText("x5");
    boxes->answerMessage(Answer::Ok);
    main.cbPreferencesSave_Click();
    EXPECT_TRUE(boxes->boxes().back().text.contains("\"Increment\""));
    EXPECT_EQ(stored(17, "F3").toString(), "-35");
}

TEST_F(MainWindowTest, IgnoreBringsBackTheStoredValues)
{
    frmMain& main = load();
    // Changed before the panel opens. Ignore must still give 1500, so it reads the stored rows
    // again; a copy of the boxes taken at opening would bring back 900.
    main.txbSilence->setText("900");
    main.mnuPreferences_Click();
    main.txbPrefix->setText("Other_");
    main.chBUSource->setChecked(false);
    main.cbPreferencesIgnore_Click();
    EXPECT_EQ(main.txbSilence->text(), "1500");
    EXPECT_EQ(main.txbPrefix->text(), "ACME_");
    EXPECT_TRUE(main.chBUSource->isChecked());
    EXPECT_FALSE(main.frPreferences->isVisible());
    EXPECT_TRUE(main.frCadenzo->isVisible());
}

TEST_F(MainWindowTest, StoredValuesLoadAsTheRowsSay)
{
    execute("UPDATE Admin SET  F6 = NULL, F7 = 2, F8 = 2, F11 = 0, F12 = False WHERE F1 = 18");
    // Empty columns have defaults: the texts load as "", the starting number and the increment as
    // 1, and the naming flag as not True, which selects option 1.
    execute("UPDATE Admin SET  F2 = NULL, F3 = NULL, F4 = NULL, F5 = NULL, F6 = NULL, F7 = 0 WHERE F1 = 19");
    frmMain& main = load();
    EXPECT_TRUE(main.opPlayfromlistview[1]->isChecked()) << "an empty play mode is not True";
    EXPECT_FALSE(main.chPromptSheet->isChecked()) << "values above 1 load unticked";
    EXPECT_FALSE(main.chIgnoreFirstRow->isChecked());
    EXPECT_TRUE(main.OpScriptFormat[1]->isChecked()) << "0 is not True";
    // Unlike the play mode and script format pairs, where a value that is not True selects option
    // 1, this pair is left with neither option selected.
    EXPECT_FALSE(main.opRowEach[0]->isChecked());
    EXPECT_FALSE(main.opRowEach[1]->isChecked()) << "option 1 is not touched";
    EXPECT_TRUE(main.opAutoNaming[1]->isChecked());
    EXPECT_EQ(main.txbPrefix->text(), "");
    EXPECT_EQ(main.txbStarting->text(), "1");
    EXPECT_EQ(main.txbIncrement->text(), "1");
    EXPECT_EQ(main.txbSuffix->text(), "");
    EXPECT_TRUE(main.opSourceFileFormat[0]->isChecked());
    EXPECT_TRUE(main.cbxBitRate->isHidden());

    // The same two columns with exactly 1, the value that ticks the boxes.
    execute("UPDATE Admin SET  F7 = 1, F8 = 1 WHERE F1 = 18");
    main.cbPreferencesLoad_Click();
    EXPECT_TRUE(main.chPromptSheet->isChecked());
    EXPECT_TRUE(main.chIgnoreFirstRow->isChecked());
}

TEST_F(MainWindowTest, AScaleOutsideTheSliderRangeLoadsAs100)
{
    // Far above the slider's range: the load falls back to 100 instead of stopping at the nearest
    // end.
    execute("UPDATE Admin SET  F13 = 5000 WHERE F1 = 18");
    frmMain& main = load();
    EXPECT_EQ(main.slScaling->value(), 100);
    EXPECT_EQ(main.txbScaling->text(), "100%");
    EXPECT_DOUBLE_EQ(ScaleFactor, 1.0);

    execute("UPDATE Admin SET  F13 = 175 WHERE F1 = 18");
    // A load takes the stored percentage over at once, 175 / 100 = 1.75, whereas a save leaves
    // ScaleFactor alone.
    main.cbPreferencesLoad_Click();
    EXPECT_EQ(main.slScaling->value(), 175);
    EXPECT_EQ(main.txbScaling->text(), "175%");
    EXPECT_DOUBLE_EQ(ScaleFactor, 1.75);
}

TEST_F(MainWindowTest, AMovedScaleIsAnnouncedOnceAndStored)
{
    frmMain& main = load();
    main.mnuPreferences_Click();
    main.cbPreferencesSave_Click(); // not moved: no message
    EXPECT_TRUE(boxes->boxes().empty());

    main.mnuPreferences_Click();
    main.slScaling->setValue(140);
    EXPECT_EQ(main.txbScaling->text(), "140%");
    boxes->answerMessage(Answer::Ok);
    main.cbPreferencesSave_Click();
    ASSERT_EQ(boxes->boxes().size(), 1u);
    EXPECT_EQ(boxes->boxes()[0].text, "The new scale will be effective next time Cadenzo is launched.");
    EXPECT_EQ(stored(18, "F13").toString(), "140");
    EXPECT_DOUBLE_EQ(ScaleFactor, 1.0) << "the layout keeps the scale of the start";

    // After the save 140 is the stored value, so an untouched slider no longer counts as moved.
    main.mnuPreferences_Click();
    main.cbPreferencesSave_Click();
    EXPECT_EQ(boxes->boxes().size(), 1u) << "no second message";
}

TEST_F(MainWindowTest, OptionDependencies)
{
    frmMain& main = load();
    main.SelectOption(main.opSourceFileFormat[0]);
    // isHidden reads the widget's own state. isVisible would also be false because the preferences
    // panel around it has not been shown, and so could not tell the cases apart.
    EXPECT_TRUE(main.cbxBitRate->isHidden());
    EXPECT_TRUE(main.lbBitRate->isHidden());
    main.opSourceFileFormat[1]->click(); // as the user does
    EXPECT_FALSE(main.cbxBitRate->isHidden());
    EXPECT_FALSE(main.lbBitRate->isHidden());
    for (int other : {2, 3}) {
        main.SelectOption(main.opSourceFileFormat[other]);
        EXPECT_TRUE(main.cbxBitRate->isHidden());
    }

    // Ticked before the Word format disables it, so that the save below can show that a disabled
    // box still writes its value, 1 in F2.
    main.chImportSpecifiedRows->setChecked(true);
    main.OpScriptFormat[0]->click();
    for (QWidget* excelOnly : std::initializer_list<QWidget*>{main.chIgnoreFirstRow, main.chPromptSheet,
                                                              main.chImportSpecifiedRows, main.txbImportStartRow,
                                                              main.txbImportEndRow})
        EXPECT_FALSE(excelOnly->isEnabled()) << excelOnly->objectName().toStdString();
    EXPECT_TRUE(main.chImportSpecifiedRows->isChecked()) << "values stay";
    main.mnuPreferences_Click();
    main.cbPreferencesSave_Click();
    EXPECT_EQ(stored(18, "F2").toString(), "1") << "saved all the same";
    main.OpScriptFormat[1]->click();
    EXPECT_TRUE(main.txbImportEndRow->isEnabled());

    main.opAutoNaming[1]->click();
    EXPECT_TRUE(main.frAutoNumber->isEnabled());
    main.txbPrefix->setText("X_");
    main.opAutoNaming[0]->click();
    EXPECT_FALSE(main.frAutoNumber->isEnabled());
    // The name is the prefix, the starting number 1000 and the extension. Switching the automatic
    // naming off disables the frame but does not clear what was built while it was on.
    EXPECT_EQ(main.txbPreview[0]->text(), "X_1000.mp3") << "the preview keeps its last names";
}

TEST_F(MainWindowTest, TheSupportAccessCodeUnlocksTheProcessTimerUntilThePanelIsShownAgain)
{
    {
        QFile ini(path("Cadenzo.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Support]\nAccessCodeSalt=\nAccessCodeHash=\n");
    }
    StoreSupportCode(path("Cadenzo.ini"), "s3cret");
    frmMain& main = load();
    main.mnuPreferences_Click();
    auto clickLabel = [&] {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, main.lbRecalcTimer->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, main.lbRecalcTimer->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(main.lbRecalcTimer, &press);
        QApplication::sendEvent(main.lbRecalcTimer, &release);
    };

    for (std::optional<QString> wrong : {std::optional<QString>("wrong"), std::optional<QString>(""),
                                         std::optional<QString>(std::nullopt), std::optional<QString>("S3CRET")}) {
        boxes->answerInput(wrong);
        clickLabel();
        EXPECT_FALSE(main.txbRecalcTimer->isEnabled());
        EXPECT_FALSE(main.chRecalcTimer->isEnabled());
    }
    const auto& ask = boxes->boxes().front();
    EXPECT_EQ(ask.kind, test::ScriptedDialogs::Kind::Input);
    EXPECT_EQ(ask.text, "Password:");
    EXPECT_EQ(ask.title, "");
    EXPECT_EQ(ask.defaultText, "");
    EXPECT_TRUE(ask.masked);

    boxes->answerInput(QString("s3cret"));
    clickLabel();
    EXPECT_TRUE(main.txbRecalcTimer->isEnabled());
    EXPECT_TRUE(main.chRecalcTimer->isEnabled());
    main.mnuPreferences_Click();
    EXPECT_FALSE(main.txbRecalcTimer->isEnabled());
    EXPECT_FALSE(main.chRecalcTimer->isEnabled());
}

TEST_F(MainWindowTest, ThePanelShowsCentredOverTheHiddenMainPanel)
{
    frmMain& main = load();
    main.mnuPreferences_Click();
    EXPECT_FALSE(main.frCadenzo->isVisible());
    EXPECT_TRUE(main.frPreferences->isVisible());
    // Equal margins on both sides: 2 x 8.5 + 900 = 917 across and 2 x 31.5 + 620 = 683 down. The
    // halves are kept, not rounded.
    EXPECT_EQ(main.DesignGeometry(main.frPreferences), (workbench::LayoutRect{8.5, 31.5, 900, 620}));
}

} // namespace

// The boxes kept beyond the window's edge are out of the Tab order: from Suffix, Tab goes round the
// shown controls only, and a key never types into a box the user cannot see.
TEST_F(MainWindowTest, TabNeverReachesTheBoxesBeyondTheWindowsEdge)
{
    frmMain& main = load();
    main.opSourceFileFormat[1]->click(); // .mp3 shows the bit-rate box, still beyond the edge
    ASSERT_TRUE(main.cbxBitRate->isVisible());
    main.opAutoNaming[1]->click(); // the naming scheme's boxes, Suffix among them
    main.mnuPreferences_Click();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.txbSuffix->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.txbSuffix->hasFocus(); }));
    const QString bitRate = main.cbxBitRate->currentText();
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        const QRect shown = QRect(focus->mapTo(&main, QPoint(0, 0)), focus->size());
        EXPECT_TRUE(main.rect().intersects(shown)) << i << " " << focus->objectName().toStdString();
    }
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(main.cbxBitRate->currentText(), bitRate);
    for (QComboBox* hidden : {main.cbxFrequency, main.cbxBits, main.cbxBitRate})
        EXPECT_EQ(hidden->focusPolicy(), Qt::NoFocus);
}
