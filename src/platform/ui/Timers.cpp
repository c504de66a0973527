#include "platform/ui/Timers.h"

#include <QTimer>

namespace ui {

QTimer* NewOneShotTimer(QObject* parent, const char* name, int interval)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

}  // namespace ui
