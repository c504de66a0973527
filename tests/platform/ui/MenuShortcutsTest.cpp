#include "platform/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>

namespace {

QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* rich = qobject_cast<QTextEdit*>(box))
        return rich->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(box))
        return spin->text();
    return {};
}

// A frame with a menu bar of the program's shortcut keys and a child window of every kind of
// text box, as the program's windows have them.
class MenuShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::GiveMenuShortcutsPriority();
        QMenu* file = frame.menuBar()->addMenu(QStringLiteral("File"));
        QMenu* tools = frame.menuBar()->addMenu(QStringLiteral("Tools"));
        const QKeySequence keys[] = {Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::Key_S, Qt::CTRL | Qt::Key_E,
                                     Qt::CTRL | Qt::Key_B, Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::Key_P,
                                     Qt::CTRL | Qt::Key_F1, Qt::CTRL | Qt::Key_M, QKeySequence(Qt::Key_F1),
                                     QKeySequence(Qt::Key_F2), Qt::CTRL | Qt::Key_Z};
        for (const QKeySequence& key : keys) {
            QAction* item = (key[0].key() == Qt::Key_Z ? tools : file)->addAction(key.toString());
            item->setShortcut(key);
            QObject::connect(item, &QAction::triggered, [this, key] { ++runs[key.toString()]; });
            items[key.toString()] = item;
        }
        auto* area = new QMdiArea;
        frame.setCentralWidget(area);
        auto* child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        boxes = {new QLineEdit(QStringLiteral("1500")), new QTextEdit(QStringLiteral("prompt")),
                 new QPlainTextEdit(QStringLiteral("log")), new QComboBox, new QSpinBox};
        auto* combo = static_cast<QComboBox*>(boxes[3]);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("32000"), QStringLiteral("44100")});
        for (QWidget* box : boxes)
            layout->addWidget(box);
        area->addSubWindow(child)->show();
        frame.resize(500, 400);
        frame.show();
        frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // Focuses the box, types into it and presses the key; the text the box had before the key.
    QString pressIn(QWidget* box, const QKeySequence& key)
    {
        box->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()); }));
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target, "12");
        const QString typed = textOf(box);
        QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
        return typed;
    }

    QMainWindow frame;
    std::vector<QWidget*> boxes;
    std::map<QString, QAction*> items;
    std::map<QString, int> runs;
};

TEST_F(MenuShortcutsTest, EveryMenuKeyRunsItsItemOnceFromEveryKindOfBoxAndTheBoxKeepsItsText)
{
    for (QWidget* box : boxes) {
        for (const auto& [name, item] : items) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(name, box->metaObject()->className()).toStdString());
            runs.clear();
            const QString typed = pressIn(box, item->shortcut());
            EXPECT_EQ(runs[name], 1);
            EXPECT_EQ(runs.size(), 1u) << "no other item ran";
            EXPECT_EQ(textOf(box), typed);
        }
    }
}

// Where no window manager hands the activation back once a dialog has closed, the keys go to the
// window under the pointer, which is then not the active window: they run the items all the same.
TEST_F(MenuShortcutsTest, TheKeysRunTheirItemsAlsoWhenTheFrameGetsThemWithoutBeingActive)
{
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    for (QWidget* box : boxes) {
        for (const auto& [name, item] : items) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(name, box->metaObject()->className()).toStdString());
            runs.clear();
            box->setFocus();
            QWidget* target = box->focusProxy() ? box->focusProxy() : box;
            const QString before = textOf(box);
            QTest::keyClick(target, item->shortcut()[0].key(), item->shortcut()[0].keyboardModifiers());
            EXPECT_EQ(runs[name], 1);
            EXPECT_EQ(runs.size(), 1u) << "no other item ran";
            EXPECT_EQ(textOf(box), before);
        }
    }
    EXPECT_EQ(QApplication::activeWindow(), &elsewhere);
}

TEST_F(MenuShortcutsTest, AKeyThatNoShownEnabledItemCarriesStaysTheBoxs)
{
    auto* line = static_cast<QLineEdit*>(boxes[0]);
    const QString before = line->text();
    items["Ctrl+Z"]->setEnabled(false);
    EXPECT_EQ(pressIn(line, items["Ctrl+Z"]->shortcut()), before + "12");
    EXPECT_EQ(runs["Ctrl+Z"], 0);
    EXPECT_EQ(line->text(), before) << "the box undid its own typing";

    // A menu that is not shown (its window is hidden) answers no key either.
    items["Ctrl+Z"]->setEnabled(true);
    for (QAction* menu : frame.menuBar()->actions())
        menu->setVisible(false);
    EXPECT_EQ(pressIn(line, items["Ctrl+Z"]->shortcut()), before + "12");
    EXPECT_EQ(runs["Ctrl+Z"], 0);
    EXPECT_EQ(line->text(), before);
}

}  // namespace
