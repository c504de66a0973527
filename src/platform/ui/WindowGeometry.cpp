/*
 * Applies twip sizes to whichever widget is outermost, so a window must already be in its frame
 * when it is placed.
 */
#include "platform/ui/WindowGeometry.h"

#include "platform/ui/Twips.h"

#include <QMdiSubWindow>

namespace ui {

QWidget* OuterWindow(QWidget* window)
{
    // A sub-window counts only if this is its content widget, not some other child.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->widget() == window)
        return sub;
    return window;
}

void SetOuterSizeTwips(QWidget* window, double width, double height)
{
    OuterWindow(window)->resize(WholePixels(width), WholePixels(height));
}

void SetOuterGeometryTwips(QWidget* window, double left, double top, double width, double height)
{
    OuterWindow(window)->setGeometry(TwipsRect(left, top, width, height));
}

}  // namespace ui
