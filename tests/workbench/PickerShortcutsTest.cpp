// The menu keys while the sheet picker is the frame's active child window: the shortcut of a
// shown, enabled menu item runs that item once, as it does from the main window's own boxes.
#include "MainWindowFixture.h"

#include "shell/frmFrame.h"
#include "support/AudioFixtures.h"
#include "support/OfficeTestFiles.h"
#include "workbench/frmSelectImportSheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <map>

namespace {

class PickerShortcutsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(project.isValid());
        ASSERT_TRUE(fixtures::AudioBuilder().tone(500, 440, 8000).write(project.filePath("take1.wav")));
        ASSERT_TRUE(QFile::copy(office::test::fixture("script.xlsx"), project.filePath("script.xlsx")));
        frame = new frmFrame; // made first: loading the window puts its menus in the frame
    }
    void TearDown() override
    {
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
        ProjectFolder.clear();
        SelectedSheetName.clear();
    }

    // The main window in the shown, active frame, as the program shows it.
    frmMain& showInFrame()
    {
        frmMain& main = load();
        EXPECT_NE(frame->showChild(&main, Qt::FramelessWindowHint), nullptr);
        frame->show();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        static_cast<void>(window.release()); // the frame owns it now
        return main;
    }

    // Load Working Files with the sheet prompt: the picker opens as the frame's active child.
    frmSelectImportSheet* openPicker(frmMain& main)
    {
        main.chPromptSheet->setChecked(true);
        boxes->answerOpenFile(project.filePath("take1.wav"));
        main.mnuLoadFiles_Click();
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* picker = qobject_cast<frmSelectImportSheet*>(widget); picker && picker->isVisible())
                return picker;
        return nullptr;
    }

    std::map<QString, int> runs;
    QTemporaryDir project;
    frmFrame* frame = nullptr;
};

// Both with the frame active and with the activation left elsewhere, as where no window manager
// hands it back to the frame once the file dialog of Load Working Files has closed: the keys then
// reach the frame, under the pointer, without the frame being the active window.
TEST_F(PickerShortcutsTest, TheMenuKeysRunTheirItemsWhileThePickerIsActive)
{
    frmMain& main = showInFrame();
    for (QMenu* menu : main.Menus())
        for (QAction* item : menu->findChildren<QAction*>())
            QObject::connect(item, &QAction::triggered, [this, item] { ++runs[item->objectName()]; });
    QWidget elsewhere; // holds the activation that the closed dialog did not hand back

    for (const bool frameActive : {true, false}) {
        SCOPED_TRACE(frameActive ? "frame active" : "activation elsewhere");
        boxes->clear();
        if (!frameActive) {
            elsewhere.show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        }
        frmSelectImportSheet* picker = openPicker(main);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(frame->mdiArea()->activeSubWindow()->widget(), picker);
        QWidget* box = picker->cbxSheetNames;
        if (frameActive)
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
        else
            ASSERT_EQ(QApplication::activeWindow(), &elsewhere);

        const std::pair<QKeySequence, QString> keys[] = {
            {QKeySequence(Qt::CTRL | Qt::Key_F1), "mnuPreferences"},
            {QKeySequence(Qt::CTRL | Qt::Key_M), "mnuPlayfromListView"},
            {QKeySequence(Qt::Key_F2), "mnuZoomOut"},
        };
        for (const auto& [key, item] : keys) {
            SCOPED_TRACE(key.toString().toStdString());
            runs.clear();
            QTest::keyClick(box, key[0].key(), key[0].keyboardModifiers());
            EXPECT_EQ(runs[item], 1);
            EXPECT_EQ(runs.size(), 1u);
        }
        EXPECT_TRUE(main.frPreferences->isVisible());
        EXPECT_EQ(picker->cbxSheetNames->currentText(), "Intro") << "the box keeps its choice";

        // Ctrl+L: Load Working Files, which first ends the import that waits in the picker.
        runs.clear();
        boxes->answerOpenFile(std::nullopt);
        const QPointer<frmSelectImportSheet> shown(picker);
        QTest::keyClick(box, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(runs["mnuLoadFiles"], 1);
        EXPECT_EQ(runs.size(), 1u);
        ASSERT_EQ(boxes->boxes().size(), 2u);
        EXPECT_EQ(boxes->boxes()[1].kind, test::ScriptedDialogs::Kind::OpenFile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }));
        main.cbPreferencesIgnore_Click();
    }
}

} // namespace
