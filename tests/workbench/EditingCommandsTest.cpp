// The selection display, Delete, Flatten, Insert Silence, Undo (also by Ctrl+Z in a text box), the
// zoom commands, the vertical scale and the menu enabler, with the real editor.
#include "EditorWindowFixture.h"

#include "shell/frmFrame.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <cstring>

namespace {

using sound::SoundEditor;

// Fills the whole take with a steady level of 8000, far above the threshold of 100 that pauses()
// uses, so a pause found later in such a take comes from an edit.
fixtures::AudioBuilder toneTake(int ms)
{
    fixtures::AudioBuilder take(8000);
    take.level(ms, 8000);
    return take;
}

class EditingTest : public EditorWindowTest {
protected:
    // The pauses the editor finds below a level of 100 lasting at least 200 ms.
    std::vector<std::pair<int, int>> pauses()
    {
        // The signal is connected before the detection is requested, so its arrival cannot be
        // missed. It is disconnected afterwards because the lambda holds a reference to this local
        // flag, which is gone once the function returns.
        bool done = false;
        const auto connection = QObject::connect(window->EDT, &SoundEditor::SilencePosDetectionDone, window.get(),
                                                 [&done] { done = true; });
        window->EDT->SilencePositionsDetect(100, 200, 0);
        EXPECT_TRUE(waitFor([&] { return done; }));
        QObject::disconnect(connection);
        std::vector<std::pair<int, int>> found;
        // The positions are read back from the editor after the done signal, as start and finish
        // in milliseconds.
        for (int i = 0; i < window->EDT->GetSilencePositionsCount(); ++i) {
            int start = 0, finish = 0;
            window->EDT->GetSilencePosition(i, start, finish);
            found.emplace_back(start, finish);
        }
        return found;
    }
};

TEST_F(MainWindowTest, TheSelectionShowsItsTimesAndProposesAnInsertLength)
{
    // No take is loaded here. The test emits the editor's signal itself and checks the window's
    // handler alone.
    frmMain& main = load();
    main.txbSilence->setText("1500");
    struct Case {
        int available, begin, end;
        bool rangeCommands;
        const char *from, *to, *length, *insert;
    };
    // Times are in milliseconds: 3723004 is 3600000 + 120000 + 3000 + 4, shown as 01:02:03.004,
    // and less 60000 it leaves 3663004. An end before the begin gives a negative length and keeps
    // the range commands off. When begin equals end, the insert length is the minimum pause text
    // instead of 0.
    const Case cases[] = {
        {1, 1000, 1000, false, "00:00:01.000", "00:00:01.000", "00:00:00.000", "1500"},
        {1, 1000, 1001, true, "00:00:01.000", "00:00:01.001", "00:00:00.001", "1"},
        {1, 2000, 1500, false, "00:00:02.000", "00:00:01.500", "-00:00:00.500", "-500"},
        {1, 60000, 3723004, true, "00:01:00.000", "01:02:03.004", "01:01:03.004", "3663004"},
        // No selection: the commands off, the texts as they were.
        {0, 5, 9, false, "00:01:00.000", "01:02:03.004", "01:01:03.004", "3663004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " " << c.begin << " " << c.end);
        // Both buttons start in the opposite state, so a handler that left them alone would fail
        // the case.
        main.cbDeleteSelection->setEnabled(!c.rangeCommands);
        main.cbFlattenSelection->setEnabled(!c.rangeCommands);
        // The labels and buttons are checked right after the emit, without running the event loop,
        // so the handler has to finish within it.
        emit main.EDT->SelectionChanged(c.available, c.begin, c.end);
        EXPECT_EQ(main.cbDeleteSelection->isEnabled(), c.rangeCommands);
        EXPECT_EQ(main.cbFlattenSelection->isEnabled(), c.rangeCommands);
        EXPECT_EQ(main.LabelSelectionBegin->text(), c.from);
        EXPECT_EQ(main.LabelSelectionEnd->text(), c.to);
        EXPECT_EQ(main.LabelSelectionDuration->text(), c.length);
        EXPECT_EQ(main.txbInsertSilence->text(), c.insert);
    }
    // A cursor copies the minimum pause text unchanged.
    main.txbSilence->setText("1500 ms");
    emit main.EDT->SelectionChanged(1, 10, 10);
    EXPECT_EQ(main.txbInsertSilence->text(), "1500 ms");
}

TEST_F(EditingTest, NotificationCode3DropsTheSelection)
{
    frmMain& main = loadedWith(toneTake(3000));
    select(1, 1000, 2000);
    // Code 1 is the counter-check: it must leave the selection in place, so the drop below is due
    // to code 3.
    emit main.EDT->WaveformNotification(1, 0, 3000, 0, 0, 0);
    EXPECT_EQ(selection().available, 1);
    emit main.EDT->WaveformNotification(3, 0, 0, 0, 0, 0);
    EXPECT_EQ(selection().available, 0);
    // The view drops its selection at once, but the button follows when the window hears of the
    // change, hence the wait.
    EXPECT_TRUE(waitFor([&] { return !main.cbDeleteSelection->isEnabled(); }));
}

TEST_F(EditingTest, DeleteRemovesTheRangeAndDropsTheSelectionAtOnce)
{
    frmMain& main = loadedWith(toneTake(3000));
    // A view that differs from the full 0 to 3000 makes it visible that the click saved this range
    // and not a default.
    main.EDT->WaveformDisplay().SetVisibleRange(500, 2500);
    select(1, 1000, 2000);
    ASSERT_TRUE(main.cbDeleteSelection->isEnabled());
    main.cbDeleteSelection->click();
    EXPECT_EQ(selection().available, 0) << "removed without waiting for the edit";
    EXPECT_EQ(state.SavedVisibleRange.first, 500);
    EXPECT_EQ(state.SavedVisibleRange.last, 2500);
    // The edit is still pending here: the selection is gone and the view is saved, but the length
    // changes only when the edit is done. Cutting 1000 to 2000 then leaves 3000 - 1000 = 2000 ms.
    EXPECT_EQ(duration(), 3000);
    // Connecting after the click is early enough because the done signal arrives through the event
    // loop. The helper also stops the reload timer, so no reload chain disturbs the checks that
    // follow.
    EXPECT_EQ(waitForEdit(), 1);
    EXPECT_EQ(duration(), 2000);
    EXPECT_EQ(main.lbStatus->text(), "Status1: Idle");
    EXPECT_FALSE(main.cbDeleteSelection->isEnabled());
}

TEST_F(EditingTest, DeleteStopsPlaybackFirst)
{
    frmMain& main = loadedWith(toneTake(5000));
    bool started = false, stopped = false;
    // Both connections are made before the click on Play, so neither signal can slip past.
    QObject::connect(main.EDT, &SoundEditor::SoundPlaybackStarted, &main, [&] { started = true; });
    QObject::connect(main.EDT, &SoundEditor::SoundPlaybackStopped, &main, [&] { stopped = true; });
    main.CommandPlay->click();
    ASSERT_TRUE(waitFor([&] { return started; }));
    // The range lies well ahead of the playback position, so the take is still playing when Delete
    // is clicked.
    select(1, 3000, 4000);
    main.cbDeleteSelection->click();
    EXPECT_EQ(waitForEdit(), 1);
    // The stop may be reported before or after the edit is done. The flag covers both, since the
    // wait returns at once if it is already set.
    EXPECT_TRUE(waitFor([&] { return stopped; }));
    EXPECT_EQ(main.lbStatus->text(), "Status1: Idle");
    EXPECT_FALSE(main.TimerPlaybackPos->isActive());
    EXPECT_EQ(duration(), 4000);
}

TEST_F(EditingTest, FlattenSilencesTheRangeAndKeepsTheSelection)
{
    frmMain& main = loadedWith(toneTake(3000));
    main.EDT->WaveformDisplay().SetVisibleRange(0, 2000);
    select(1, 1000, 2000);
    main.cbFlattenSelection->click();
    EXPECT_EQ(state.SavedVisibleRange.first, 0);
    EXPECT_EQ(state.SavedVisibleRange.last, 2000);
    EXPECT_EQ(waitForEdit(), 1);
    // Flattening replaces sound by silence of equal length, so the duration stays 3000 and the
    // selection still fits the same range.
    EXPECT_EQ(duration(), 3000);
    const Selection kept = selection();
    EXPECT_EQ(kept.available, 1);
    EXPECT_EQ(kept.begin, 1000);
    EXPECT_EQ(kept.end, 2000);
    // The flattened 1000 ms exceed the 200 ms minimum, so exactly one pause is expected. Its edges
    // may be off by 1 ms.
    const auto found = pauses();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].first, 1000, 1);
    EXPECT_NEAR(found[0].second, 2000, 1);
}

TEST_F(EditingTest, InsertSilenceGoesToTheCursorOrTheStart)
{
    frmMain& main = loadedWith(toneTake(3000));
    // This has to be set before the cursor is placed, because placing it copies this text into the
    // insert length.
    main.txbSilence->setText("1500");
    main.EDT->WaveformDisplay().SetVisibleRange(0, 2000);
    select(1, 1000, 1000);
    ASSERT_EQ(main.txbInsertSilence->text(), "1500");
    main.cbInsertSilence->click();
    // Insert drops the cursor too, and the next two inserts rely on that to go to the start.
    EXPECT_EQ(selection().available, 0);
    EXPECT_EQ(state.SavedVisibleRange.last, 2000);
    EXPECT_EQ(waitForEdit(), 1);
    // 3000 + 1500 = 4500, with the silence running from the cursor at 1000 to 2500.
    EXPECT_EQ(duration(), 4500);
    auto found = pauses();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].first, 1000, 1);
    EXPECT_NEAR(found[0].second, 2500, 1);

    // Without a cursor the silence goes to the start; halves round to the even neighbour.
    main.txbInsertSilence->setText("250.5");
    main.cbInsertSilence->click();
    EXPECT_EQ(waitForEdit(), 1);
    // 250.5 rounds down to 250, giving 4500 + 250 = 4750. Next, 251.5 rounds up to 252, giving
    // 5002, and the unit after the number is accepted.
    EXPECT_EQ(duration(), 4750);
    main.txbInsertSilence->setText("251.5 ms");
    main.cbInsertSilence->click();
    EXPECT_EQ(waitForEdit(), 1);
    EXPECT_EQ(duration(), 5002);
    found = pauses();
    // The two inserts at the start join into one pause of 250 + 252 = 502 ms. The earlier pause
    // moves back by that amount and remains the second one.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].first, 0);
    EXPECT_NEAR(found[0].second, 502, 1);
}

TEST_F(EditingTest, AnInsertLengthOfNothingOrBeyond32BitsIsRefusedAndChangesNothing)
{
    frmMain& main = loadedWith(toneTake(3000));
    int editsStarted = 0;
    QObject::connect(main.EDT, &SoundEditor::SoundEditStarted, &main, [&] { ++editsStarted; });
    main.EDT->WaveformDisplay().SetVisibleRange(0, 2000);
    // A marker that differs from the visible 0 to 2000, so a refused insert that still saved the
    // view would be noticed.
    state.SavedVisibleRange = {7, 9};
    // 0.5 rounds to the even neighbour 0 and so counts as nothing. 2147483648 is one more than the
    // largest signed 32-bit value.
    const char* refusedTexts[] = {"", "0", "0.5", "-500", "abc", "2147483648", "1e12"};
    for (const char* text : refusedTexts) {
        SCOPED_TRACE(text);
        // Boxes from the previous text are cleared, so the count of one below belongs to this
        // text.
        boxes->clear();
        select(1, 1000, 1000);
        // The text is set after the cursor, because selecting a cursor overwrites it with the
        // minimum pause.
        main.txbInsertSilence->setText(QString::fromLatin1(text));
        // The answer is prepared before the click, since the message box opens and is answered
        // during it.
        boxes->answerMessage(ui::Answer::Ok);
        main.cbInsertSilence->click();
        ASSERT_EQ(boxes->boxes().size(), 1u);
        EXPECT_EQ(boxes->boxes()[0].title, "Cadenzo");
        EXPECT_FALSE(boxes->boxes()[0].text.isEmpty());
        EXPECT_EQ(selection().available, 1) << "the cursor stays";
        EXPECT_EQ(state.SavedVisibleRange.first, 7);
        EXPECT_EQ(state.SavedVisibleRange.last, 9);
    }
    // Edit events arrive late, so a count of zero means something only after the event loop has
    // had time to deliver them.
    settle(200);
    EXPECT_EQ(editsStarted, 0);
    EXPECT_EQ(duration(), 3000);
    EXPECT_FALSE(main.EDT->IsUndoAvailable());
}

TEST_F(EditingTest, UndoByButtonAndByMenuEvenWhileTheButtonIsDisabled)
{
    frmMain& main = loadedWith(toneTake(3000));
    EXPECT_TRUE(waitFor([&] { return !main.cbUndo->isEnabled(); })) << "nothing to undo yet";
    // Two edits of different size make the order of undoing visible: 3000 becomes 2000 and then
    // 1500, and the undos go back through 2000 to 3000.
    select(1, 0, 1000);
    main.cbDeleteSelection->click();
    ASSERT_EQ(waitForEdit(), 1);
    select(1, 0, 500);
    main.cbDeleteSelection->click();
    ASSERT_EQ(waitForEdit(), 1);
    ASSERT_EQ(duration(), 1500);

    EXPECT_TRUE(waitFor([&] { return main.cbUndo->isEnabled(); })) << "the menu enabler follows the editor";
    // A marker again: Delete would replace it with the current view, while Undo must leave it.
    state.SavedVisibleRange = {11, 22};
    main.cbUndo->click();
    EXPECT_EQ(waitForEdit(), 1);
    EXPECT_EQ(duration(), 2000);
    EXPECT_EQ(state.SavedVisibleRange.first, 11) << "undo saves no view";

    // The enabler would switch the button on again while an undo is available, so it is stopped
    // before the button is disabled by hand.
    main.TimerMenuEnabler->stop();
    main.cbUndo->setEnabled(false);
    EXPECT_TRUE(main.mnuUndo->isEnabled());
    main.mnuUndo->trigger();
    EXPECT_EQ(waitForEdit(), 1);
    EXPECT_EQ(duration(), 3000);
}

// In the frame, as the program runs: Ctrl+Z in a text box undoes the last audio edit once, and the
// box keeps its text.
TEST_F(EditingTest, CtrlZInATextBoxUndoesTheAudioEdit)
{
    auto* frame = new frmFrame; // made first: loading the window puts its menus in the frame
    frmMain& main = loadedWith(toneTake(3000));
    ASSERT_NE(frame->showChild(&main, Qt::FramelessWindowHint), nullptr);
    frame->show();
    frame->activateWindow();
    // Keyboard focus goes to a widget only in an active window, and the key presses below depend
    // on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // Counts finished undo operations only, so the deletes that prepare each round do not add to
    // it.
    int undos = 0;
    QObject::connect(main.EDT, &SoundEditor::SoundEditDone, &main, [&](int operation, int) {
        undos += operation == sound::op::Undo;
    });
    main.cbContent_Click(); // shows the prompt's text box
    ASSERT_TRUE(main.txbContent->isVisible());
    // The list names the base type because the loop handles both a line edit and a text edit. The
    // casts below pick the matching way to read the text.
    for (QWidget* box : std::initializer_list<QWidget*>{main.txbInsertSilence, main.txbContent}) {
        SCOPED_TRACE(box->objectName().toStdString());
        select(1, 0, 1000);
        main.cbDeleteSelection->click();
        ASSERT_EQ(waitForEdit(), 1);
        ASSERT_EQ(duration(), 2000);

        box->setFocus();
        ASSERT_TRUE(waitFor([&] { return box->hasFocus(); }));
        // Typing gives the box something of its own to undo, so an unchanged text afterwards
        // proves that the key went to the audio edit.
        QTest::keyClicks(box, "12");
        const QString typed = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box)->text()
                                                             : qobject_cast<QTextEdit*>(box)->toPlainText();
        undos = 0;
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(waitForEdit(), 1);
        // Leaves time for a second undo to show up, in case the key were handled both by the box
        // and by the menu.
        settle(200);
        EXPECT_EQ(undos, 1);
        // The undo restores the full 3000 ms, which is also the starting point the next box needs.
        EXPECT_EQ(duration(), 3000);
        const QString now = qobject_cast<QLineEdit*>(box) ? qobject_cast<QLineEdit*>(box)->text()
                                                           : qobject_cast<QTextEdit*>(box)->toPlainText();
        EXPECT_EQ(now, typed) << "the box's own undo did not run";
    }
    // The release has to come before the delete. Otherwise the fixture's pointer would destroy the
    // window a second time.
    static_cast<void>(window.release()); // the frame owns it now
    delete frame;
}

TEST_F(EditingTest, ZoomCommandsChangeTheViewOnly)
{
    frmMain& main = loadedWith(toneTake(10000));
    int edits = 0;
    QObject::connect(main.EDT, &SoundEditor::SoundEditStarted, &main, [&] { ++edits; });
    ASSERT_EQ(view().first, 0);
    ASSERT_EQ(view().last, 10000);

    main.cbZoomIn->click();
    const View in = view();
    EXPECT_LT(in.last - in.first, 10000);
    main.mnuZoomIn->trigger();
    const View further = view();
    EXPECT_LT(further.last - further.first, in.last - in.first);
    main.mnuZoomOut->trigger();
    // Only the width is compared: one step out must cancel one step in, whichever part of the take
    // is then in view.
    EXPECT_EQ(view().last - view().first, in.last - in.first);
    main.cbZoomOut->click();
    EXPECT_EQ(view().last - view().first, 10000);

    main.cbZoomIn->click();
    main.cbZoomFull->click();
    EXPECT_EQ(view().first, 0);
    EXPECT_EQ(view().last, 10000);

    EXPECT_TRUE(waitFor([&] { return !main.cbZoomSelection->isEnabled(); }));
    select(1, 2000, 3000);
    EXPECT_TRUE(waitFor([&] { return main.cbZoomSelection->isEnabled(); })) << "the menu enabler follows the selection";
    main.cbZoomSelection->click();
    EXPECT_EQ(view().first, 2000);
    EXPECT_EQ(view().last, 3000);
    select(1, 2500, 2500);
    EXPECT_TRUE(waitFor([&] { return main.cbZoomSelection->isEnabled(); })) << "a cursor enables it too";
    select(0, 0, 0);
    EXPECT_TRUE(waitFor([&] { return !main.cbZoomSelection->isEnabled(); }));

    // Gives a late edit event time to arrive before the count is checked. The saved range still at
    // 0 shows that zooming does not store the view as the edit commands do.
    settle(100);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(state.SavedVisibleRange.first, 0);
    EXPECT_EQ(state.SavedVisibleRange.last, 0);
}

TEST_F(MainWindowTest, TheSliderSetsOnlyTheVerticalScaleOfTheDisplaySettings)
{
    frmMain& main = load();
    sound::DisplaySettings pattern{};
    // Each byte differs from its neighbours, so a write outside the scale's four bytes shows up in
    // the comparison below.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = std::uint8_t(i + 1);
    main.EDT->WaveformDisplay().SetSettings(pattern);

    struct Case {
        int value;
        float scale;
        const char* tip;
    };
    // The percentage is 550 minus the slider value, so a higher slider means a smaller scale: 500
    // gives 50 and 0.5, 50 gives 500 and 5.0. The pair 451 and 450 checks a single step around
    // 100.
    const Case cases[] = {{500, 0.5f, "50"}, {50, 5.0f, "500"}, {451, 0.99f, "99"}, {450, 1.0f, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        main.slWAVFormScale->setValue(c.value);
        sound::DisplaySettings now{};
        main.EDT->WaveformDisplay().GetSettings(now);
        float scale = 0;
        // The settings are a plain byte array, so the float is copied out instead of read through
        // a cast pointer, which could break alignment and aliasing rules.
        std::memcpy(&scale, now.data() + sound::kVerticalScaleOffset, sizeof scale);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(main.slWAVFormScale->toolTip(), c.tip);
        EXPECT_EQ(state.VerticalScalePercent, 550 - c.value);
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Skips the four bytes of the scale. All others must still hold the pattern, also
            // after several slider moves, since the settings are not reset between cases.
            if (i < sound::kVerticalScaleOffset || i >= sound::kVerticalScaleOffset + 4) {
                ASSERT_EQ(now[i], pattern[i]) << "byte " << i;
            }
        }
    }
}

} // namespace
