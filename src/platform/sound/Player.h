// Playback of a sound editor's committed sound through QAudioSink, or, with no output device, a
// silent sink that runs the same clock. Reports every start, pause, stop and end as the editor's
// events, queued, in the order they happen.
#pragma once

#include "platform/sound/Sequence.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

class QAudioSink;
class QIODevice;

namespace sound {

class SoundEditor;

class Player : public QObject {
    Q_OBJECT

public:
    explicit Player(SoundEditor& editor);
    ~Player() override;

    // Plays frames [from, to) of sound; a playback already running is stopped first (Stopped).
    void play(const Sequence& sound, std::int64_t from, std::int64_t to);
    bool pause();
    bool resume();
    bool stop();  // false when nothing plays or is paused

    bool active() const { return m_state != State::Idle; }
    const Sequence& sound() const { return m_sound; }  // while active
    std::int64_t positionFrame() const;                // while active
    std::int64_t positionMs() const;                   // where the last playback stopped when idle

private:
    enum class State { Idle, Playing, Paused };

    bool startSink();
    void finish(bool reachedEnd);
    void tick();
    void post(void (SoundEditor::*signal)());

    SoundEditor& m_editor;
    State m_state = State::Idle;
    Sequence m_sound;
    std::int64_t m_from = 0;
    std::int64_t m_to = 0;
    std::int64_t m_lastPositionMs = 0;
    std::unique_ptr<QIODevice> m_source;
    std::unique_ptr<QAudioSink> m_sink;
    // The silent sink: elapsed time while playing.
    QElapsedTimer m_clock;
    qint64 m_clockBaseUs = 0;
    bool m_silent = false;
    bool m_toldNoOutput = false;
    QTimer m_ticker;
};

}  // namespace sound
