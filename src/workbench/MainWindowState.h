// The main window's variables: everything the window keeps beside its controls. The struct lives
// for the whole run, outside the widget, so that nothing in it is lost when the window is rebuilt.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace workbench {

// One script row; index 0 of the table is never used, rows are stored at 1 to the row count.
struct ScriptEntry {
    QString FileName; // without folder and extension
    QString Content;
    QString Words;    // the word count in decimal
};

// One detected pause, in milliseconds.
struct SilencePosition {
    qint32 StartAt = 0;
    qint32 FinishAt = 0;
};

// First and last millisecond of the waveform view.
struct VisibleRange {
    qint32 first = 0;
    qint32 last = 0;
};

constexpr int kScriptTableSize = 501;
constexpr int kPauseTableSize = 501;

struct MainWindowState {
    // Load chain: "Initial Load", "Start Silence Added" or "End Silence Added".
    QString EditorStage;
    QString RecordingFileName; // without folder
    // The folder of the project the window loaded, without a trailing "/": fixed when Load Working
    // Files hands over to the recording load. The window's load, export, backup and Open Project
    // Folder act on it, wherever the batch window's Browse or the rename wizard's list rename have
    // moved the shared ProjectFolder since.
    QString LoadedProjectFolder;

    // Script import.
    std::array<ScriptEntry, kScriptTableSize> ScriptTable;
    qint16 ScriptRowCount = 0;
    QString ScriptFileName;    // the workbook or document the last import read, without folder

    // Pause detection.
    std::array<SilencePosition, kPauseTableSize> PauseTable;

    // Segment table and row playback.
    qint16 SelectedRow = 1;
    qint32 ClickedRowStart = 0;
    VisibleRange SavedVisibleRange;

    // Export and source backup.
    bool ExportStarted = false;
    int ExportRowIndex = 0;
    bool ExportRowWritten = false;
    int BackupCounter = 0;

    // Waveform vertical scale, percent.
    qint16 VerticalScalePercent = 100;

    // Naming scheme.
    qint32 NamingStart = 0;
    qint16 NamingIncrement = 0;

    // The scale slider's position at the last preferences load (or at a save that found it
    // moved); 0 until the first load.
    qint16 SavedScalePercent = 0;
};

} // namespace workbench
