// Menu shortcuts that work whichever control has the keyboard focus. A text box claims many
// Ctrl keys for its own editing (Ctrl+E moves to the end of the line, Ctrl+Z undoes typing); in
// a window with a menu bar, a key that an enabled, shown menu item carries runs that item once
// instead, and the box keeps its text. This holds in the window's child windows too, and while
// the window gets keys without being the platform's active window.
#pragma once

class QAction;
class QKeyEvent;
class QWidget;

namespace ui {

// Gives menu shortcuts priority over the focused control's own keys, in every window of the
// application. Idempotent; the filter lives as long as the application.
void GiveMenuShortcutsPriority();

// The enabled, shown menu item of window's menu bar whose shortcut is the key, or nullptr.
QAction* MenuItemForKey(const QWidget* window, const QKeyEvent& key);

}  // namespace ui
