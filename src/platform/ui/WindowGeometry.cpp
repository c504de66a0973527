#include "platform/ui/WindowGeometry.h"

#include "platform/ui/Twips.h"

#include <QMdiSubWindow>

#include <algorithm>

namespace ui {

QWidget* OuterWindow(QWidget* window)
{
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

QRect FitOnScreen(const QRect& client, const QMargins& decoration, const QRect& available)
{
    const QRect room = available.marginsRemoved(decoration);
    if (room.isEmpty())
        return client;
    const QSize size = client.size().boundedTo(room.size());
    QPoint at = client.topLeft();
    at.setX(std::clamp(at.x(), room.left(), room.right() + 1 - size.width()));
    at.setY(std::clamp(at.y(), room.top(), room.bottom() + 1 - size.height()));
    return {at, size};
}

}  // namespace ui
