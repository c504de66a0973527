/*
 * Plays a range of a sequence through Qt's audio output, or against a clock when no output can be
 * started. The sink pulls rendered samples from a SequenceSource, while a timer sends the position
 * to the editor's waveform display. play sets the range before it starts the sink, pause and
 * resume switch the state, and finish does the teardown for both a stop and a reached end. Editor
 * events go through post, so their handlers run later from the event loop.
 */
#include "platform/sound/Player.h"

#include "platform/sound/SoundEditor.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sound {

namespace {

// Pulls frames of a sequence as 32-bit float or 16-bit samples.
class SequenceSource : public QIODevice {
public:
    SequenceSource(Sequence seq, std::int64_t from, std::int64_t to, bool int16)
        : m_seq(std::move(seq)), m_pos(from), m_end(to), m_int16(int16)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_pos >= m_end; }
    // The base class adds what QIODevice itself has already buffered.
    qint64 bytesAvailable() const override { return (m_end - m_pos) * frameBytes() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        // Only whole frames are delivered. At the end, or when maxlen is smaller than one frame,
        // the result is 0.
        const std::int64_t frames = std::min<std::int64_t>(maxlen / frameBytes(), m_end - m_pos);
        if (frames <= 0)
            return 0;
        const int ch = m_seq.channels();
        m_buffer.resize(static_cast<std::size_t>(frames * ch));
        m_seq.render(m_pos, frames, m_buffer.data());
        if (m_int16) {
            auto* out = reinterpret_cast<std::int16_t*>(data);
            // Full scale 1.0 would become 32768, one more than 16 bits can hold, so the value is
            // clamped to 32767.
            for (std::size_t i = 0; i < m_buffer.size(); ++i)
                out[i] = static_cast<std::int16_t>(std::clamp(std::lround(m_buffer[i] * 32768.0f), -32768L, 32767L));
        } else {
            std::copy(m_buffer.begin(), m_buffer.end(), reinterpret_cast<float*>(data));
        }
        m_pos += frames;
        return frames * frameBytes();
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 frameBytes() const { return m_seq.channels() * (m_int16 ? 2 : 4); }

    Sequence m_seq;
    std::int64_t m_pos;
    std::int64_t m_end;
    bool m_int16;
    std::vector<float> m_buffer;
};

constexpr int kTickMs = 20;

}  // namespace

Player::Player(SoundEditor& editor) : m_editor(editor)
{
    m_ticker.setInterval(kTickMs);
    connect(&m_ticker, &QTimer::timeout, this, &Player::tick);
}

// Defined here because the header only forward-declares QAudioSink, and unique_ptr needs the full
// type to delete it. Members are destroyed in reverse order, so the sink goes before the source it
// reads from.
Player::~Player() = default;

// Queued delivery keeps the order of the calls and lets the current state change complete before a
// handler can call back into the player.
void Player::post(void (SoundEditor::*signal)())
{
    QMetaObject::invokeMethod(&m_editor, [e = &m_editor, signal] { (e->*signal)(); }, Qt::QueuedConnection);
}

std::int64_t Player::positionMs() const
{
    return active() ? m_sound.msFromFrames(positionFrame()) : m_lastPositionMs;
}

std::int64_t Player::positionFrame() const
{
    // On the silent path this is the time banked by earlier pauses plus, only while playing, the
    // running clock. At 44100 Hz, 1.5 s gives 66150 frames after m_from.
    qint64 us = 0;
    if (m_silent)
        us = m_clockBaseUs + (m_state == State::Playing ? m_clock.nsecsElapsed() / 1000 : 0);
    else if (m_sink)
        us = m_sink->processedUSecs();
    const std::int64_t frames = static_cast<std::int64_t>(std::llround(us * 1e-6 * m_sound.sampleRate()));
    return std::min(m_from + frames, m_to);
}

bool Player::startSink()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    QAudioFormat format;
    format.setSampleRate(m_sound.sampleRate());
    format.setChannelCount(m_sound.channels());
    // Float is tried first, then 16-bit; a device that takes neither at this rate and channel
    // count counts as no output.
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return false;
    m_source = std::make_unique<SequenceSource>(m_sound, m_from, m_to, format.sampleFormat() == QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    QAudioSink* sink = m_sink.get();
    connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State s) {
        // Only the current sink's drained buffer ends the playback.
        if (sink == m_sink.get() && s == QAudio::IdleState && m_source && m_source->atEnd())
            finish(true);
    });
    m_sink->start(m_source.get());
    // A sink that fails to start is dropped here, and play then falls back to the silent clock.
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        m_sink.reset();
        m_source.reset();
        return false;
    }
    return true;
}

void Player::play(const Sequence& sound, std::int64_t from, std::int64_t to)
{
    // This teardown bypasses finish: the last position is not updated and the display gets no -1,
    // since a new start follows directly. Stopped is posted before the new Started.
    if (active()) {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_source.reset();
        m_ticker.stop();
        m_state = State::Idle;
        post(&SoundEditor::SoundPlaybackStopped);
    }
    m_sound = sound;
    m_from = from;
    // An end before the start makes the range empty; such a playback starts and is finished at the
    // bottom of this method.
    m_to = std::max(from, to);
    m_state = State::Playing;
    // startSink copies m_sound, m_from and m_to into the source, so they must be set by now.
    m_silent = !startSink();
    if (m_silent) {
        // The editor is told once per player, not at each silent playback.
        if (!m_toldNoOutput) {
            m_toldNoOutput = true;
            post(&SoundEditor::AudioOutputUnavailable);
        }
        m_clockBaseUs = 0;
        m_clock.start();
    }
    post(&SoundEditor::SoundPlaybackStarted);
    m_ticker.start();
    m_editor.WaveformDisplay().playPositionChanged(from);
    if (m_from == m_to)
        finish(true);
}

bool Player::pause()
{
    if (m_state != State::Playing)
        return false;
    if (m_silent) {
        // Banks the time played so far. After 2 s of play, a 5 s pause and 1 more second, the
        // position is 3 s, because resume restarts the clock and so drops the pause.
        m_clockBaseUs += m_clock.nsecsElapsed() / 1000;
    } else {
        m_sink->suspend();
    }
    m_state = State::Paused;
    post(&SoundEditor::SoundPlaybackPaused);
    return true;
}

bool Player::resume()
{
    if (m_state != State::Paused)
        return false;
    if (m_silent)
        m_clock.restart();
    else
        m_sink->resume();
    m_state = State::Playing;
    post(&SoundEditor::SoundPlaybackStarted);
    return true;
}

bool Player::stop()
{
    if (!active())
        return false;
    finish(false);
    return true;
}

void Player::finish(bool reachedEnd)
{
    // The position has to be taken first: it depends on the sink, the sound and the state, which
    // are all cleared below.
    m_lastPositionMs = m_sound.msFromFrames(reachedEnd ? m_to : positionFrame());
    m_ticker.stop();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_source.reset();
    m_sound = Sequence();
    m_state = State::Idle;
    m_editor.WaveformDisplay().playPositionChanged(-1);
    post(reachedEnd ? &SoundEditor::SoundPlaybackDone : &SoundEditor::SoundPlaybackStopped);
}

// Also runs while paused, when it only repeats the position. The end can be noticed here or by the
// sink's state handler; finish clears sink and state, so the other one then does nothing.
void Player::tick()
{
    if (m_state == State::Idle)
        return;
    const std::int64_t pos = positionFrame();
    // The silent sink ends on its clock; a real sink when its buffer has drained.
    if (m_state == State::Playing && pos >= m_to && (m_silent || (m_source && m_source->atEnd() && m_sink->state() != QAudio::ActiveState))) {
        finish(true);
        return;
    }
    m_editor.WaveformDisplay().playPositionChanged(pos);
}

}  // namespace sound
