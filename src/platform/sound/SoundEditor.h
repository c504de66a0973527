// The sound-editor component that a window hosts (the main window's EDT, the batch window's EDTX):
// loading, editing with undo, pause detection, export, the waveform view and playback.
//
// Long calls (LoadSound, the edits, Undo, AnalyzeWaveform, SilencePositionsDetect, ExportSound)
// return at once (0 = accepted) and run on the editor's own worker threads, each on the sound as
// the calls before it left it. Their events are queued to the GUI thread: started, progress...,
// then exactly one done per call. Done events come in call order, with one exception: an export
// is written beside the calls after it, so the done events of a later AnalyzeWaveform or
// SilencePositionsDetect may come before its SoundExportDone. Exports keep their order among
// themselves, and a load, an edit or an undo raises its events only after every export called
// before it is done. The result is committed just before the done event, so GetSoundDuration
// already tells the new length inside SoundEditDone. LoadSound and CloseSound cancel whatever is
// running or waiting; those calls then raise no further events.
//
// Positions and lengths are whole milliseconds; an end of -1 means the end of the sound. A range is
// clamped to the sound; a range whose end lies before its begin fails with err::InvalidRange.
// Thresholds are sample magnitudes 0 to 32767 in 16-bit units.
#pragma once

#include "platform/sound/Effects.h"
#include "platform/sound/ExportSettings.h"
#include "platform/sound/Sequence.h"
#include "platform/sound/SoundTypes.h"
#include "platform/sound/WaveformDisplay.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QWidget;

namespace sound {

class EditorWorker;
class Player;

class SoundEditor : public QObject {
    Q_OBJECT

public:
    explicit SoundEditor(QObject* parent = nullptr);
    ~SoundEditor() override;

    // Set-up calls the hosts make; none of them changes anything here (the editor is ready when
    // constructed, and a missing audio output is told through AudioOutputUnavailable).
    int InitEditor(QWidget* host);
    int SetStartupOption(int option);
    int SetStartupValue(int value);
    int SetLoadOption(int option);  // 0: the whole file is read into memory (the one mode)

    // Loads a file, absolute or relative to the current folder. Returns 0 when the load started
    // (SoundLoadingStarted, Progress, Done follow), or at once err::FileNotFound / CannotOpenFile
    // (a folder, a FIFO, a device: anything but a regular file) with no event.
    int LoadSound(const QString& path);
    // After a load whose file ends before its header says (SoundLoadingDone 1 with what was there):
    // true, with the milliseconds read and those the header gives (INT_MAX for a promise past
    // that). False after a whole load, a failed one, CloseSound or a new LoadSound.
    bool GetLoadShortfall(int& readMs, int& declaredMs) const;
    // The message for such a load: "<fileName> ends early: 7.8 s of 15.6 s could be read.", and
    // "... of more than 2147483.6 s ..." for a promise of INT_MAX.
    static QString FormatShortfall(const QString& fileName, int readMs, int declaredMs);
    int CloseSound();                 // synchronous; afterwards GetSoundDuration gives 0
    int GetSoundDuration() const;     // ms; 0 without a sound
    int GetLastError() const;         // the last failure code (err::)
    // The absolute path of the file the committed sound was loaded from; empty without a sound.
    // Edits keep it; a load changes it when its sound is committed, CloseSound clears it.
    const QString& LoadedFile() const { return m_loadedFile; }
    // "HH:MM:SS.mmm" (withMilliseconds 1) or "HH:MM:SS"; "-" in front when negative.
    // format 0 is the one layout.
    static QString FormatPosition(int ms, int format = 0, int withMilliseconds = 1);

    // Playback of the committed sound: SoundPlaybackStarted (also after ResumeSound), Paused,
    // Stopped (StopSound, a new PlayRange, a load, or an edit that changes the sound) and Done (the
    // end of the range), each once and in order. A call that cannot act returns a code and raises
    // nothing: PlayRange without a sound (err::NoSound) or with its end before its begin
    // (err::InvalidRange), PauseSound and ResumeSound out of turn (err::NotPlaying); StopSound
    // with nothing playing is silent. Without an output device a silent sink keeps the same clock
    // and AudioOutputUnavailable is raised once.
    int PlaySound();
    int PlayRange(int from, int to);  // to -1: to the end
    int PauseSound();
    int ResumeSound();
    int StopSound();
    int GetPlaybackPosition() const;  // ms of what is heard now; where it stopped after a playback

    // Edits: SoundEditStarted(op), SoundEditProgress(op, %), SoundEditDone(op, result).
    int DeleteRange(int begin, int end);
    int InsertSilence(int position, int length);  // length 0 changes nothing; negative fails
    // Removes the runs inside [begin, end) whose level stays below threshold for at least
    // minimumMs (at least one frame).
    int RemoveSilence(int begin, int end, int threshold, int minimumMs);
    bool IsUndoAvailable() const;
    int Undo();                        // SoundEditDone(op::Undo, 0) with err::NothingToUndo when none

    // Pause detection (option must be 0): AudibleRangeDetected(first, last) then
    // SilencePosDetectionDone(result). A pause is a maximal run below threshold lasting at least
    // minimumPauseMs; the audible range is the first and last frame at or above it ((0, 0) when
    // nothing is). Pauses come in the order of the recording.
    int SilencePositionsDetect(int threshold, int minimumPauseMs, int option);
    int GetSilencePositionsCount() const;
    int GetSilencePosition(int index, int& start, int& finish) const;

    // Writes [from, to] of the sound in the format of ExportSettings() at sampleRate (Hz) and
    // channels (1 or 2); 0 keeps the sound's own (for a codec: its format's). option must be 0.
    // SoundExportDone(result) follows every call; a target is replaced only by a complete file.
    int ExportSound(int sampleRate, int channels, int option, int from, int to, const QString& path);

    sound::WaveformDisplay& WaveformDisplay() { return m_display; }
    sound::Effects& Effects() { return m_effects; }
    sound::ExportSettings& ExportSettings() { return m_exportSettings; }

signals:
    void SoundLoadingStarted();
    void SoundLoadingProgress(int percent);
    void SoundLoadingDone(int result);
    void SoundEditStarted(int operation);
    void SoundEditProgress(int operation, int percent);
    void SoundEditDone(int operation, int result);
    void WaveformAnalysisStarted();
    void WaveformAnalysisProgress(int percent);
    void WaveformAnalysisDone(int result, int durationMs, int sampleRate, int channels);  // of the sound analysed
    void SelectionChanged(int available, int begin, int end);
    void WaveformNotification(int code, int arg1, int arg2, int arg3, int arg4, int arg5);
    void SoundPlaybackStarted();
    void SoundPlaybackPaused();
    void SoundPlaybackStopped();
    void SoundPlaybackDone();
    void SilencePosDetectionDone(int result);
    void AudibleRangeDetected(int start, int end);
    void SoundExportDone(int result);
    void AudioOutputUnavailable();  // once per editor, the first time playback finds no output device

private:
    friend class sound::Effects;
    friend class sound::WaveformDisplay;
    friend class Player;

    // What the worker's jobs see: the sound after every job submitted so far.
    struct Head {
        Sequence sound;
        std::vector<Sequence> undo;
        // Puts the current sound on the undo stack and makes next the sound.
        void replace(Sequence next)
        {
            undo.push_back(std::move(sound));
            sound = std::move(next);
        }
    };
    // An edit changes head (pushing the previous sound on its undo stack) and returns an err::
    // code; progress(percent) returns false once the edit is cancelled.
    using EditFunction = std::function<int(Head& head, const std::function<bool(int)>& progress)>;

    // A skip condition returning an error code drops the call without events (only GetLastError
    // tells it); it is checked on the worker, after the calls queued before it.
    using SkipCondition = std::function<int(const Head&)>;
    int submitEdit(int operation, EditFunction edit, SkipCondition skip = {});
    int startAnalysis();
    void deliver(int generation, std::function<void()> fn);
    bool isCurrent(int generation) const { return generation == m_generation.load(); }
    int cancelAll();
    void commitSound(const Sequence& sound, int undoCount, bool replaced = false);

    std::atomic<int> m_generation{0};
    std::mutex m_placing;  // held by cancelAll and by an export while it renames its file into place
    std::unique_ptr<EditorWorker> m_worker;
    Head m_head;  // worker thread only

    // Committed state, GUI thread only.
    Sequence m_sound;
    QString m_loadedFile;
    QString m_loadingFile;  // of the latest LoadSound, until its sound is committed
    int m_undoCount = 0;
    int m_lastError = err::None;
    struct Shortfall {
        int readMs = 0;
        int declaredMs = 0;
    };
    Shortfall m_shortfall;
    struct Pause {
        int start;
        int finish;
    };
    std::vector<Pause> m_pauses;

    sound::ExportSettings m_exportSettings;
    sound::Effects m_effects;
    sound::WaveformDisplay m_display;
    std::unique_ptr<Player> m_player;
};

}  // namespace sound
