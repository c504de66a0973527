// Runs a SoundEditor call to its done event from a benchmark or a command-line tool.
#pragma once

#include "platform/sound/SoundEditor.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace bench {

// Calls start, then spins the event loop until `signal` of editor has fired `count` times.
template <typename Signal>
bool runToDone(sound::SoundEditor& editor, Signal signal, const std::function<void()>& start, int count = 1,
               int timeoutMs = 120000)
{
    int fired = 0;
    QEventLoop loop;
    const auto connection = QObject::connect(&editor, signal, [&] {
        if (++fired == count)
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    start();
    if (fired < count)
        loop.exec();
    QObject::disconnect(connection);
    return fired >= count;
}

inline bool load(sound::SoundEditor& editor, const QString& path)
{
    int result = 0;
    const auto c = QObject::connect(&editor, &sound::SoundEditor::SoundLoadingDone, [&result](int r) { result = r; });
    const bool done = runToDone(editor, &sound::SoundEditor::SoundLoadingDone, [&] { editor.LoadSound(path); });
    QObject::disconnect(c);
    return done && result == 1;
}

}  // namespace bench
