// The main window with its load chain wired to a real sound editor: counts the editor's done
// events, runs the chain to its end and reads back the Silences rows.
#pragma once

#include "MainWindowFixture.h"

#include "platform/sound/SoundEditor.h"
#include "support/AudioFixtures.h"
#include "workbench/MainWindowState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <vector>

class ChainTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        ProjectFolder.clear();
        MainWindowTest::TearDown();
    }

    // The loaded window, without the support-only delay, with the test's folder as project folder.
    frmMain& open()
    {
        frmMain& main = attach(load());
        main.chRecalcTimer->setChecked(false);
        return main;
    }

    // Counts the editor's done events of the window that the helpers below then work on.
    frmMain& attach(frmMain& main)
    {
        win = &main;
        ProjectFolder = folder.path();
        main.state.LoadedProjectFolder = folder.path();
        using sound::SoundEditor;
        QObject::connect(main.EDT, &SoundEditor::SoundEditDone, [this](int, int result) {
            editResults.push_back(result);
            editDurations.push_back(win->EDT->GetSoundDuration());
        });
        QObject::connect(main.EDT, &SoundEditor::SilencePosDetectionDone, [this](int) { ++detections; });
        QObject::connect(main.EDT, &SoundEditor::WaveformAnalysisDone, [this] { ++analyses; });
        return main;
    }

    // Script rows 1 to n: file name, content and word count.
    struct Row {
        QString name, content, words;
    };
    void setScript(const std::vector<Row>& rows)
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            win->state.ScriptTable[i + 1] = {rows[i].name, rows[i].content, rows[i].words};
        win->state.ScriptRowCount = qint16(rows.size());
    }
    void setScript(int count)
    {
        std::vector<Row> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({QStringLiteral("row%1").arg(i), QStringLiteral("Line %1").arg(i), QStringLiteral("3")});
        setScript(rows);
    }

    // Whether the chain has nothing more to run: no step waiting on its timer, no busy box.
    bool idle() const
    {
        for (QTimer* timer : {win->TimerReload, win->TimerDisplayWaveform, win->EDTTimerSilencePosDetectionDone,
                              win->ProcessDelayTimer})
            if (timer->isActive())
                return false;
        return !win->txbCalculating->isVisible();
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
    // Lets the event loop run for a while (to see that nothing more happens).
    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Waits until the given number of detections has come to a built table.
    bool waitForDetections(int count) { return waitFor([&] { return detections >= count && idle(); }); }

    // Loads the recording through the chain and waits for its first table.
    bool runChain(const QString& fileName)
    {
        win->state.RecordingFileName = fileName;
        win->LoadSourceSound();
        return waitForDetections(detections + 1);
    }

    int silencesCount() const
    {
        db::Connection connection;
        connection.Open(ConnectionText);
        db::Recordset record;
        record.Open(QStringLiteral("SELECT COUNT(*) AS n FROM Silences"), connection);
        const int n = record.Fields(QStringLiteral("n")).toInt();
        record.Close();
        connection.Close();
        return n;
    }
    workbench::SilencePosition silencesRow(int nber) const
    {
        db::Connection connection;
        connection.Open(ConnectionText);
        db::Recordset record;
        record.Open(QStringLiteral("SELECT * FROM Silences WHERE Nber = %1").arg(nber), connection);
        const workbench::SilencePosition row{record.Fields(QStringLiteral("StartAt")).toInt(),
                                             record.Fields(QStringLiteral("FinishAt")).toInt()};
        record.Close();
        connection.Close();
        return row;
    }

    QString cell(int row, int column) const { return win->lvAudioDetails->topLevelItem(row - 1)->text(column); }

    frmMain* win = nullptr;
    std::vector<int> editResults;
    std::vector<int> editDurations;
    int detections = 0;
    int analyses = 0;
};

// Writes a recording of that many segments at level, each between two pauses.
inline bool writeSegmentedTake(const QString& path, int segments, int level, int segmentMs, int pauseMs)
{
    fixtures::AudioBuilder audio;
    audio.silence(pauseMs);
    for (int i = 0; i < segments; ++i)
        audio.level(segmentMs, level).silence(pauseMs);
    return audio.write(path);
}
