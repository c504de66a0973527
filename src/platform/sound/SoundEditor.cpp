#include "platform/sound/SoundEditor.h"

#include "platform/sound/EditorWorker.h"
#include "platform/sound/LevelScan.h"
#include "platform/sound/Player.h"
#include "platform/sound/Positions.h"
#include "platform/sound/SoundFileReader.h"
#include "platform/sound/SoundFileWriter.h"
#include "platform/sound/WaveformOverview.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <climits>
#include <new>

namespace sound {

namespace {

// Positions are computed in 64 bits but the interface passes int, so values out of range saturate
// instead of wrapping: 3000000000 ms becomes 2147483647.
int clampToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

// Members initialise in declaration order, and m_player is declared last, so Player receives an
// editor whose other members already exist.
SoundEditor::SoundEditor(QObject* parent)
    : QObject(parent),
      m_worker(std::make_unique<EditorWorker>()),
      m_effects(*this),
      m_display(*this),
      m_player(std::make_unique<Player>(*this))
{
}

SoundEditor::~SoundEditor()
{
    cancelAll();
    // Everything the jobs use stays whole until both lanes are joined.
    m_worker->shutdown();
    m_player.reset();
}

int SoundEditor::InitEditor(QWidget*)
{
    return 0;
}

int SoundEditor::SetStartupOption(int)
{
    return 0;
}

int SoundEditor::SetStartupValue(int)
{
    return 0;
}

// The value is only checked, not stored, and a refusal does not touch m_lastError.
int SoundEditor::SetLoadOption(int option)
{
    return option == 0 ? 0 : err::InvalidArgument;
}

// Posts fn to the thread this object lives in; queued calls keep their posting order, which keeps
// the events in order. The generation is tested on arrival, not when posting: if a job of
// generation 4 has queued its done event and LoadSound then moves to 5, that event is dropped.
void SoundEditor::deliver(int generation, std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        this, [this, generation, fn = std::move(fn)] {
            if (isCurrent(generation))
                fn();
        },
        Qt::QueuedConnection);
}

int SoundEditor::cancelAll()
{
    int generation = 0;
    {
        // An export renaming its file into place finishes that first; every later one sees the cancel.
        std::lock_guard lock(m_placing);
        generation = ++m_generation;
    }
    m_worker->discardPending();
    return generation;
}

// Runs on the GUI thread and is where m_sound and m_undoCount change together. Since sameAs
// compares identity, an edit that failed or changed nothing hands back the same sequence and
// playback goes on.
void SoundEditor::commitSound(const Sequence& sound, int undoCount, bool replaced)
{
    // Playback does not follow an edit: it stops, with its event.
    if (m_player->active() && !m_player->sound().sameAs(sound))
        m_player->stop();
    // Set before the display is told, so a call back into the editor from there, such as
    // GetSoundDuration, already answers for the new sound.
    m_sound = sound;
    m_undoCount = undoCount;
    if (replaced)
        m_display.soundReplaced();
    else
        m_display.soundChanged();
}

int SoundEditor::LoadSound(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        m_lastError = err::FileNotFound;
        return m_lastError;
    }
    // Only regular files: a FIFO or a device could block the worker for good.
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode)
        || !info.isReadable()) {
        m_lastError = err::CannotOpenFile;
        return m_lastError;
    }
    const QString absolute = info.absoluteFilePath();
    m_loadingFile = absolute;
    const int gen = cancelAll();
    m_player->stop();
    m_shortfall = {};
    m_worker->submit([this, gen, absolute] {
        if (!isCurrent(gen))
            return;
        m_worker->waitBeside();  // a write of the previous sound, cancelled by now
        if (!isCurrent(gen))
            return;
        m_head = Head{};
        deliver(gen, [this] { emit SoundLoadingStarted(); });
        int lastPercent = 0;
        ReadResult read = readSoundFile(absolute, [this, gen, &lastPercent](int percent) {
            if (!isCurrent(gen))
                return false;
            if (percent != lastPercent) {
                lastPercent = percent;
                deliver(gen, [this, percent] { emit SoundLoadingProgress(percent); });
            }
            return true;
        });
        if (read.cancelled || !isCurrent(gen))
            return;
        m_head = Head{read.error ? Sequence() : read.sequence, {}};
        const Sequence loaded = m_head.sound;
        const int error = read.error;
        Shortfall shortfall;
        if (!error && read.declaredFrames > loaded.frames())
            shortfall = {clampToInt(loaded.msFromFrames(loaded.frames())), clampToInt(loaded.msFromFrames(read.declaredFrames))};
        deliver(gen, [this, loaded, error, shortfall] {
            if (error)
                m_lastError = error;
            m_pauses.clear();
            m_shortfall = shortfall;
            m_loadedFile = error ? QString() : m_loadingFile;
            commitSound(loaded, 0, true);
            emit SoundLoadingDone(error ? kResultFailed : kResultSucceeded);
        });
    });
    return 0;
}

bool SoundEditor::GetLoadShortfall(int& readMs, int& declaredMs) const
{
    readMs = m_shortfall.readMs;
    declaredMs = m_shortfall.declaredMs;
    return m_shortfall.declaredMs > m_shortfall.readMs;
}

QString SoundEditor::FormatShortfall(const QString& fileName, int readMs, int declaredMs)
{
    const auto seconds = [](int ms) { return QString::number(ms / 1000.0, 'f', 1); };
    // A promise past what a millisecond count holds is told as such.
    const QString promised = declaredMs == INT_MAX ? QStringLiteral("more than ") + seconds(declaredMs) : seconds(declaredMs);
    return QStringLiteral("%1 ends early: %2 s of %3 s could be read.").arg(fileName, seconds(readMs), promised);
}

int SoundEditor::CloseSound()
{
    cancelAll();
    m_player->stop();
    m_worker->submit([this] { m_head = Head{}; });
    m_pauses.clear();
    m_shortfall = {};
    m_loadedFile.clear();
    commitSound(Sequence(), 0, true);
    return 0;
}

int SoundEditor::GetSoundDuration() const
{
    return clampToInt(m_sound.durationMs());
}

int SoundEditor::GetLastError() const
{
    return m_lastError;
}

// Hours are not wrapped and fractions are cut, not rounded: 3723004 gives "01:02:03.004", and
// without milliseconds 1999 gives "00:00:01".
QString SoundEditor::FormatPosition(int ms, int, int withMilliseconds)
{
    const bool negative = ms < 0;
    // Widened before negating, since the negative of INT_MIN does not fit an int.
    const qint64 v = negative ? -static_cast<qint64>(ms) : ms;
    const QChar zero(u'0');
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(v / 3600000, 2, 10, zero)
                       .arg(v / 60000 % 60, 2, 10, zero)
                       .arg(v / 1000 % 60, 2, 10, zero);
    if (withMilliseconds)
        text += QStringLiteral(".%1").arg(v % 1000, 3, 10, zero);
    return negative ? QStringLiteral("-") + text : text;
}

int SoundEditor::submitEdit(int operation, EditFunction edit, SkipCondition skip)
{
    const int gen = m_generation.load();
    m_worker->submit([this, gen, operation, edit = std::move(edit), skip = std::move(skip)] {
        if (!isCurrent(gen))
            return;
        // An edit's events come after those of every export called before it.
        m_worker->waitBeside();
        if (!isCurrent(gen))
            return;
        if (skip) {
            if (const int reason = skip(m_head)) {
                deliver(gen, [this, reason] { m_lastError = reason; });
                return;
            }
        }
        deliver(gen, [this, operation] { emit SoundEditStarted(operation); });
        int lastPercent = 0;
        auto progress = [&](int percent) {
            if (!isCurrent(gen))
                return false;
            if (percent != lastPercent) {
                lastPercent = percent;
                deliver(gen, [this, operation, percent] { emit SoundEditProgress(operation, percent); });
            }
            return true;
        };
        int error = err::None;
        if (m_head.sound.isNull()) {
            error = err::NoSound;
        } else {
            try {
                error = edit(m_head, progress);
            } catch (const std::bad_alloc&) {
                error = err::OutOfMemory;
            } catch (...) {
                error = err::Internal;
            }
        }
        if (!isCurrent(gen))
            return;
        const Sequence committed = m_head.sound;
        const int undoCount = static_cast<int>(m_head.undo.size());
        deliver(gen, [this, operation] { emit SoundEditProgress(operation, 100); });
        deliver(gen, [this, operation, committed, undoCount, error] {
            if (error)
                m_lastError = error;
            commitSound(committed, undoCount);
            emit SoundEditDone(operation, error ? kResultFailed : kResultSucceeded);
        });
    });
    return 0;
}

int SoundEditor::DeleteRange(int begin, int end)
{
    return submitEdit(op::DeleteRange, [begin, end](Head& head, const auto&) {
        FrameRange r;
        if (const int e = frameRange(head.sound, begin, end, r))
            return e;
        // An empty range succeeds without adding an undo step.
        if (r.length() > 0)
            head.replace(head.sound.removed(r.begin, r.end));
        return err::None;
    });
}

int SoundEditor::InsertSilence(int position, int length)
{
    return submitEdit(op::InsertSilence, [position, length](Head& head, const auto&) {
        if (length < 0)
            return err::InvalidArgument;
        // The test below is on frames, not milliseconds, so a length that rounds to no frames adds
        // no undo step. At 8000 Hz, 250 ms is 2000 frames.
        const std::int64_t frames = head.sound.framesFromMs(length);
        if (frames > 0)
            head.replace(head.sound.withSilenceInserted(framePosition(head.sound, position), frames));
        return err::None;
    });
}

int SoundEditor::RemoveSilence(int begin, int end, int threshold, int minimumMs)
{
    return submitEdit(op::RemoveSilence, [=](Head& head, const std::function<bool(int)>& progress) {
        if (threshold < 0 || threshold > 32767 || minimumMs < 0)
            return err::InvalidArgument;
        FrameRange r;
        if (const int e = frameRange(head.sound, begin, end, r))
            return e;
        const LevelScan scan = scanLevels(head.sound, r.begin, r.end, threshold,
                                          head.sound.framesFromMs(minimumMs), progress);
        // The scan is cancelled through progress, which refuses only when the generation is stale;
        // submitEdit then returns before delivering, so this code is not reported.
        if (scan.cancelled)
            return err::Internal;
        // All runs go in a single replace, so one Undo brings them all back. Removing 0-800 and
        // 2000-2800 from 4000 frames leaves 2400.
        if (!scan.quietRuns.empty())
            head.replace(head.sound.withRangesRemoved(scan.quietRuns));
        return err::None;
    });
}

bool SoundEditor::IsUndoAvailable() const
{
    return m_undoCount > 0;
}

// With nothing to undo (once the edits queued before it have run) Undo raises no events at all:
// the windows answer every SoundEditDone with a reload or an error box, and an empty history is
// neither.
int SoundEditor::Undo()
{
    return submitEdit(
        op::Undo,
        [](Head& head, const auto&) {
            // The skip condition below guarantees a non-empty stack, which back() requires. The
            // undone sound is not kept, so there is no redo.
            head.sound = head.undo.back();
            head.undo.pop_back();
            return err::None;
        },
        [](const Head& head) { return head.undo.empty() ? err::NothingToUndo : err::None; });
}

// Does not go through submitEdit because it changes no sound. A bad argument is both returned at
// once and carried into the job, so the done event still follows.
int SoundEditor::SilencePositionsDetect(int threshold, int minimumPauseMs, int option)
{
    const int argumentError =
        threshold < 0 || threshold > 32767 || minimumPauseMs < 0 || option != 0 ? err::InvalidArgument : err::None;
    const int gen = m_generation.load();
    m_worker->submit([this, gen, threshold, minimumPauseMs, argumentError] {
        if (!isCurrent(gen))
            return;
        const Sequence& s = m_head.sound;
        int error = argumentError;
        if (!error && s.isNull())
            error = err::NoSound;
        std::vector<Pause> pauses;
        int first = 0, last = 0;
        if (!error) {
            const LevelScan scan = scanLevels(s, 0, s.frames(), threshold, s.framesFromMs(minimumPauseMs),
                                              [this, gen](int) { return isCurrent(gen); });
            if (scan.cancelled)
                return;
            pauses.reserve(scan.quietRuns.size());
            for (const auto& run : scan.quietRuns)
                pauses.push_back({clampToInt(s.msFromFrames(run.begin)), clampToInt(s.msFromFrames(run.end))});
            // A negative firstLoud means no frame reached the threshold, and the range stays (0,
            // 0). At 8000 Hz a first loud frame of 4000 is reported as 500 ms.
            if (scan.firstLoud >= 0) {
                first = clampToInt(s.msFromFrames(scan.firstLoud));
                last = clampToInt(s.msFromFrames(scan.lastLoud));
            }
        }
        // On an error the list is replaced by an empty one. It is set before the signal, so
        // handlers can already read the pauses.
        deliver(gen, [this, pauses = std::move(pauses), error, first, last] {
            if (error)
                m_lastError = error;
            m_pauses = pauses;
            emit AudibleRangeDetected(first, last);
        });
        // Delivered separately, so if a handler of AudibleRangeDetected loads or closes a sound,
        // the generation check drops this event.
        deliver(gen, [this, error] { emit SilencePosDetectionDone(error ? kResultFailed : kResultSucceeded); });
    });
    return argumentError;
}

// Edits leave the list alone, so the positions describe the sound as it was when scanned.
int SoundEditor::GetSilencePositionsCount() const
{
    return static_cast<int>(m_pauses.size());
}

// A bad index zeroes both outputs, so the caller never reads stale values; m_lastError is not set.
int SoundEditor::GetSilencePosition(int index, int& start, int& finish) const
{
    if (index < 0 || index >= GetSilencePositionsCount()) {
        start = finish = 0;
        return err::InvalidArgument;
    }
    start = m_pauses[static_cast<std::size_t>(index)].start;
    finish = m_pauses[static_cast<std::size_t>(index)].finish;
    return err::None;
}

int SoundEditor::ExportSound(int sampleRate, int channels, int option, int from, int to, const QString& path)
{
    ExportRequest request;
    request.outputFormat = m_exportSettings.OutputFormat;
    request.wavSampleFormat = m_exportSettings.WAVSettings().SampleFormat;
    request.aiffSampleFormat = m_exportSettings.AIFFSettings().SampleFormat;
    request.mp3EncodeMode = m_exportSettings.MP3Settings().EncodeMode;
    request.mp3Bitrate = m_exportSettings.MP3Settings().CBRBitrate;
    request.codecIndex = m_exportSettings.ACMSettings().CodecIndex;
    request.codecFormatIndex = m_exportSettings.ACMSettings().FormatIndex;
    request.sampleRate = sampleRate;
    request.channels = channels;
    int argumentError = option != 0 || path.isEmpty() ? err::InvalidArgument : checkExportRequest(request);
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    const int gen = m_generation.load();
    m_worker->submit([this, gen, request, from, to, absolute, argumentError] {
        if (!isCurrent(gen))
            return;
        int error = argumentError;
        const Sequence s = m_head.sound;
        if (!error && s.isNull())
            error = err::NoSound;
        FrameRange r;
        if (!error)
            error = frameRange(s, from, to, r);
        // The write runs on the side lane from the snapshot taken here, so that the analyses and
        // detections called after it need not wait for a whole-take save.
        m_worker->submitBeside([this, gen, s, r, request, absolute, error]() mutable {
            if (!isCurrent(gen))
                return;
            if (!error)
                error = writeSoundFile(s, r.begin, r.end, request, absolute, [this, gen] { return !isCurrent(gen); },
                                       &m_placing);
            deliver(gen, [this, error] {
                if (error)
                    m_lastError = error;
                emit SoundExportDone(error ? kResultFailed : kResultSucceeded);
            });
        });
    });
    return argumentError;
}

int SoundEditor::startAnalysis()
{
    const int gen = m_generation.load();
    m_worker->submit([this, gen] {
        if (!isCurrent(gen))
            return;
        deliver(gen, [this] { emit WaveformAnalysisStarted(); });
        const Sequence s = m_head.sound;
        std::shared_ptr<const WaveformOverview> overview;
        if (!s.isNull()) {
            try {
                overview = buildOverview(s, [this, gen](int percent) {
                    if (!isCurrent(gen))
                        return false;
                    deliver(gen, [this, percent] { emit WaveformAnalysisProgress(percent); });
                    return true;
                });
            } catch (const std::bad_alloc&) {
                overview.reset();
            }
            // A cancelled build must leave here, because a null overview for an existing sound is
            // reported below as out of memory.
            if (!isCurrent(gen))
                return;
        }
        const int error = s.isNull() ? err::NoSound : overview ? err::None : err::OutOfMemory;
        // Taken from the analysed sequence, not from m_sound; without a sound all three are 0.
        const int duration = clampToInt(s.durationMs()), rate = s.sampleRate(), channels = s.channels();
        if (!error)
            deliver(gen, [this] { emit WaveformAnalysisProgress(100); });
        deliver(gen, [this, overview, error, duration, rate, channels] {
            if (error)
                m_lastError = error;
            else
                m_display.analysed(overview);
            emit WaveformAnalysisDone(error ? kResultFailed : kResultSucceeded, duration, rate, channels);
        });
    });
    return 0;
}

int SoundEditor::PlaySound()
{
    return PlayRange(0, -1);
}

// Plays the committed sound, so edits still queued are not heard. Errors are only returned;
// m_lastError keeps its value.
int SoundEditor::PlayRange(int from, int to)
{
    if (m_sound.isNull())
        return err::NoSound;
    FrameRange r;
    if (const int e = frameRange(m_sound, from, to, r))
        return e;
    m_player->play(m_sound, r.begin, r.end);
    return 0;
}

int SoundEditor::PauseSound()
{
    return m_player->pause() ? 0 : err::NotPlaying;
}

int SoundEditor::ResumeSound()
{
    return m_player->resume() ? 0 : err::NotPlaying;
}

int SoundEditor::StopSound()
{
    m_player->stop();
    return 0;
}

int SoundEditor::GetPlaybackPosition() const
{
    return clampToInt(m_player->positionMs());
}

}  // namespace sound
