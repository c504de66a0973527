// Drives a SoundEditor in tests: records every event as text, in arrival order, and waits for
// events by spinning the event loop.
#pragma once

#include "platform/sound/SoundEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

struct EventLog {
    explicit EventLog(sound::SoundEditor& e) : editor(e)
    {
        using E = sound::SoundEditor;
        QObject::connect(&e, &E::SoundLoadingStarted, [this] { add("LoadStarted"); });
        // Progress goes into a list of its own, so the exact comparisons of events do not depend
        // on how many progress steps a load reports.
        QObject::connect(&e, &E::SoundLoadingProgress, [this](int p) { progress.append(p); });
        QObject::connect(&e, &E::SoundLoadingDone, [this](int r) { add(QStringLiteral("LoadDone %1").arg(r)); });
        QObject::connect(&e, &E::SoundEditStarted, [this](int op) { add(QStringLiteral("EditStarted %1").arg(op)); });
        // Packs the operation and its percentage into one number: operation 16 at 100 percent
        // becomes 16100. This works because percentages stay below 1000.
        QObject::connect(&e, &E::SoundEditProgress, [this](int op, int p) { editProgress.append(op * 1000 + p); });
        QObject::connect(&e, &E::SoundEditDone, [this](int op, int r) {
            add(QStringLiteral("EditDone %1 %2").arg(op).arg(r));
            // The duration is read inside the handler, so it shows what was committed when this
            // very done event arrived. Read after the wait, it would already include later edits.
            durationAtDone.append(editor.GetSoundDuration());
        });
        QObject::connect(&e, &E::WaveformAnalysisStarted, [this] { add("AnalysisStarted"); });
        QObject::connect(&e, &E::WaveformAnalysisDone, [this](int r, int, int, int) { add(QStringLiteral("AnalysisDone %1").arg(r)); });
        QObject::connect(&e, &E::AudibleRangeDetected, [this](int a, int b) { add(QStringLiteral("Audible %1 %2").arg(a).arg(b)); });
        QObject::connect(&e, &E::SilencePosDetectionDone, [this](int r) { add(QStringLiteral("DetectDone %1").arg(r)); });
        QObject::connect(&e, &E::SoundExportDone, [this](int r) { add(QStringLiteral("ExportDone %1").arg(r)); });
        QObject::connect(&e, &E::SelectionChanged, [this](int a, int b, int c) { add(QStringLiteral("Selection %1 %2 %3").arg(a).arg(b).arg(c)); });
        QObject::connect(&e, &E::WaveformNotification, [this](int code, int a, int b, int, int, int) {
            add(QStringLiteral("Notify %1 %2 %3").arg(code).arg(a).arg(b));
        });
        QObject::connect(&e, &E::SoundPlaybackStarted, [this] { add("PlayStarted"); });
        QObject::connect(&e, &E::SoundPlaybackPaused, [this] { add("PlayPaused"); });
        QObject::connect(&e, &E::SoundPlaybackStopped, [this] { add("PlayStopped"); });
        QObject::connect(&e, &E::SoundPlaybackDone, [this] { add("PlayDone"); });
        QObject::connect(&e, &E::AudioOutputUnavailable, [this] { add("NoAudioOutput"); });
    }

    void add(const QString& s) { events.append(s); }
    // Matches by prefix, so "EditDone" counts every operation and result, while "EditDone 1" would
    // also count "EditDone 16 1".
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const auto& s : events)
            n += s.startsWith(prefix);
        return n;
    }
    // The newest event of any kind, or a null string for an empty log. Callers compare it with a
    // full text, so an empty log simply fails the comparison.
    QString last() const { return events.isEmpty() ? QString() : events.last(); }

    // Spins the event loop until pred holds or timeoutMs passes (a bound for a fault only, far
    // above what a busy machine needs); returns pred().
    static bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return pred();
    }
    bool waitFor(const QString& prefix, int n = 1, int timeoutMs = 60000)
    {
        return waitUntil([&] { return count(prefix) >= n; }, timeoutMs);
    }
    // Lets queued events arrive for a while (to show that no more come).
    static void settle(int ms = 100)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    sound::SoundEditor& editor;
    QStringList events;
    QList<int> progress;
    QList<int> editProgress;
    QList<int> durationAtDone;
};

// Loads path into editor and waits for the load's done event; returns its result.
inline int loadAndWait(sound::SoundEditor& editor, EventLog& log, const QString& path)
{
    // Taken before the call, so the done event of an earlier load in the same log cannot satisfy
    // the wait.
    const int before = log.count("LoadDone");
    // A non-zero return is a refusal that raises no done event, so waiting would only run into the
    // timeout.
    if (editor.LoadSound(path) != 0)
        return -1;
    if (!log.waitFor("LoadDone", before + 1))
        return -1;
    // Looks at the newest event only, so no other call should be pending whose events could follow
    // the load's.
    return log.last() == QStringLiteral("LoadDone 1") ? 1 : 0;
}

// What a fresh editor tells after loading path: the load's result, the length, a shortfall (how much
// of what the header promised could be read) and the last error.
struct Loaded {
    int result = -1;
    int duration = 0;
    bool shortfall = false;
    int readMs = 0;
    int declaredMs = 0;
    int error = 0;
};

inline Loaded loadFresh(const QString& path)
{
    sound::SoundEditor editor;
    EventLog log(editor);
    Loaded l;
    l.result = loadAndWait(editor, log, path);
    l.duration = editor.GetSoundDuration();
    l.shortfall = editor.GetLoadShortfall(l.readMs, l.declaredMs);
    l.error = editor.GetLastError();
    return l;
}
