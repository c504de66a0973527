#include "platform/ui/WindowGeometry.h"

#include "platform/ui/Twips.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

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

namespace {

// Whether any part of the control lies inside each of its containers.
bool ShowsInsideItsContainers(const QWidget* control)
{
    QRect area = control->rect();
    for (const QWidget* w = control; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        area.translate(w->pos());
        area &= w->parentWidget()->rect();
        if (area.isEmpty())
            return false;
    }
    return true;
}

class FocusWhileInside : public QObject {
public:
    explicit FocusWhileInside(QWidget* control) : QObject(control), control_(control)
    {
        for (QWidget* w : allOf(control))
            policies_.push_back({w, w->focusPolicy()});
        for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
            w->installEventFilter(this);
        update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    static QList<QWidget*> allOf(QWidget* control)
    {
        QList<QWidget*> all = control->findChildren<QWidget*>();
        all.prepend(control);
        return all;
    }

    void update()
    {
        const bool inside = ShowsInsideItsContainers(control_);
        for (const auto& [widget, policy] : policies_) {
            if (!widget)
                continue;
            widget->setFocusPolicy(inside ? policy : Qt::NoFocus);
            if (!inside && widget->hasFocus())
                widget->clearFocus();
        }
    }

    QWidget* control_;
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> policies_;
};

}  // namespace

void NoFocusWhileOutside(QWidget* control)
{
    new FocusWhileInside(control);
}

}  // namespace ui
