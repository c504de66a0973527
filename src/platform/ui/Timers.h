// The windows' one-shot timers: an event that completes a step only enables one, and the next step
// starts when it fires, outside that event.
#pragma once

class QObject;
class QTimer;

namespace ui {

// A stopped single-shot timer owned by parent, named name, that fires interval ms after start().
QTimer* NewOneShotTimer(QObject* parent, const char* name, int interval = 100);

}  // namespace ui
