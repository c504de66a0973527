// The menu keys in the frame as the program runs: from whichever text box has the focus they run
// their menu item once and leave the box's text alone, in the main window; the batch window and
// the rename wizard carry no menus, so there the keys stay their boxes' own.
#include "ExportFixture.h"

#include "rename/frmDuvuzaZir.h"
#include "shell/frmFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTest>

using exporttest::waitFor;

namespace {

class ShortcutsFromBoxesTest : public ExportTest {
protected:
    // The main window in a shown, active frame, as the program shows it.
    void SetUp() override
    {
        ExportTest::SetUp();
        frame = new frmFrame; // made first: loading the window puts its menus in the frame
    }
    void showInFrame(frmMain& main)
    {
        ASSERT_NE(frame->showChild(&main, Qt::FramelessWindowHint), nullptr);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        static_cast<void>(window.release()); // the frame owns it now
        // As the first segment table after a load leaves them.
        for (QLineEdit* box : {main.txbSilence, main.txbThreshold, main.txbSpeed, main.txbVariance})
            box->setEnabled(true);
    }
    void TearDown() override
    {
        delete frame;
        ExportTest::TearDown();
    }

    // Counts every run of every menu item of the main window.
    void countRuns(frmMain& main)
    {
        for (QMenu* menu : main.Menus())
            for (QAction* item : menu->findChildren<QAction*>())
                QObject::connect(item, &QAction::triggered, [this, item] { ++runs[item->objectName()]; });
    }

    // Types into the box, presses the key, and tells what the box held after the typing.
    static QString typeThenPress(QLineEdit* box, const QKeySequence& key)
    {
        box->setFocus();
        EXPECT_TRUE(waitFor([&] { return box->hasFocus(); }, 2000)) << box->objectName().toStdString();
        QTest::keyClicks(box, "7");
        const QString typed = box->text();
        QTest::keyClick(box, key[0].key(), key[0].keyboardModifiers());
        return typed;
    }

    frmFrame* frame = nullptr;
    std::map<QString, int> runs;
};

TEST_F(ShortcutsFromBoxesTest, CtrlEInTheDurationBoxExportsEveryRow)
{
    frmMain& main = loadProject(5);
    showInFrame(main);
    main.mnuExport->setEnabled(true); // as the pause detection leaves it
    const QString duration = main.txbSilence->text();
    main.txbSilence->setFocus();
    ASSERT_TRUE(waitFor([&] { return main.txbSilence->hasFocus(); }, 2000));
    main.txbSilence->setCursorPosition(0);

    QTest::keyClick(main.txbSilence, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(waitForExport(main));
    EXPECT_EQ(wavFilesInProject().size(), 5);
    for (int row = 1; row <= 5; ++row)
        expectRowFile(row);
    EXPECT_EQ(main.txbSilence->text(), duration);
}

// One table over the program's windows: the window, its box, the key and the menu item that runs
// (none where the window shows no menus).
TEST_F(ShortcutsFromBoxesTest, EveryWindowsBoxesAnswerTheMenuKeysOnce)
{
    frmMain& main = load();
    showInFrame(main);
    countRuns(main);
    const std::vector<std::pair<QKeySequence, QString>> mainKeys = {
        {QKeySequence(Qt::Key_F1), "mnuZoomIn"},
        {QKeySequence(Qt::Key_F2), "mnuZoomOut"},
        {QKeySequence(Qt::CTRL | Qt::Key_M), "mnuPlayfromListView"},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), "mnuUndo"},
    };
    for (QLineEdit* box : {main.txbSilence, main.txbThreshold, main.txbSpeed, main.txbVariance, main.txbInsertSilence}) {
        for (const auto& [key, item] : mainKeys) {
            SCOPED_TRACE((box->objectName() + " " + key.toString()).toStdString());
            runs.clear();
            const QString typed = typeThenPress(box, key);
            EXPECT_EQ(runs[item], 1);
            EXPECT_EQ(runs.size(), 1u);
            EXPECT_EQ(box->text(), typed);
        }
    }

    // The batch window and the rename wizard: the main window and its menus are hidden.
    const QKeySequence toolKeys[] = {Qt::CTRL | Qt::Key_E, Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_B,
                                     Qt::CTRL | Qt::Key_R, QKeySequence(Qt::Key_F1)};
    main.mnuBatchProcessor->trigger();
    frmBatchProcessor* batch = frmBatchProcessor::Loaded();
    ASSERT_NE(batch, nullptr);
    batch->chCutEnd->click(); // enables the cut boxes
    runs.clear();
    for (const QKeySequence& key : toolKeys) {
        SCOPED_TRACE(("batch " + key.toString()).toStdString());
        const QString typed = typeThenPress(batch->txbCutStart, key);
        EXPECT_EQ(batch->txbCutStart->text(), typed);
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(main.isVisible());
    batch->cbClose->click();
    ASSERT_TRUE(waitFor([&] { return main.isVisible(); }, 5000));

    main.mnuDuvuzaZirard->trigger();
    frmDuvuzaZir* wizard = frmDuvuzaZir::Loaded();
    ASSERT_NE(wizard, nullptr);
    runs.clear();
    for (const QKeySequence& key : toolKeys) {
        SCOPED_TRACE(("wizard " + key.toString()).toStdString());
        const QString typed = typeThenPress(wizard->txbAddPrefix, key);
        EXPECT_EQ(wizard->txbAddPrefix->text(), typed);
    }
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(main.isVisible());
}

} // namespace
