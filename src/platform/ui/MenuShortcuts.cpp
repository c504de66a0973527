#include "platform/ui/MenuShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace ui {

namespace {

QAction* findIn(const QList<QAction*>& actions, QKeyCombination key)
{
    for (QAction* action : actions) {
        if (!action->isVisible() || !action->isEnabled())
            continue;
        if (QMenu* menu = action->menu()) {
            if (QAction* found = findIn(menu->actions(), key))
                return found;
            continue;
        }
        for (const QKeySequence& shortcut : action->shortcuts())
            if (shortcut.count() == 1 && shortcut[0] == key)
                return action;
    }
    return nullptr;
}

// Leaves a shortcut-override request unanswered where a menu item carries the key: the key then
// goes to the window's shortcuts, which run the item, and never reaches the control as a key press.
// The shortcuts answer only in the platform's active window, though, and a window can get keys
// without being it: after a dialog has closed where no window manager hands the activation back,
// the keys go to the window under the pointer (the frame, with the sheet picker that the closed
// file dialog led to). Such a key reaches the control as a key press, and the item runs from there.
class MenuShortcutsFirst : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (QAction* item = MenuItemForKey(widget->window(), *static_cast<QKeyEvent*>(event))) {
                if (type == QEvent::ShortcutOverride) {
                    event->ignore();
                } else {
                    event->accept();
                    item->trigger();
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QAction* MenuItemForKey(const QWidget* window, const QKeyEvent& key)
{
    if (!window)
        return nullptr;
    const QKeyCombination combination = key.keyCombination();
    if (combination.key() == Qt::Key_unknown || combination.key() == 0)
        return nullptr;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible() && !bar->isNativeMenuBar())
            continue;
        if (QAction* found = findIn(bar->actions(), combination))
            return found;
    }
    return nullptr;
}

void GiveMenuShortcutsPriority()
{
    static QPointer<MenuShortcutsFirst> filter;
    if (filter || !qApp)
        return;
    filter = new MenuShortcutsFirst(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace ui
