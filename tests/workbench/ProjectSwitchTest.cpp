// One project at a time: a first project loaded through the window's own chain, then a Load
// Working Files on a second folder. A refused import leaves every command on the first project
// and the second folder byte for byte as it was; an accepted one stops what the first recording
// still had pending, so that nothing of it shows up once the new load has started.
#include "ChainFixture.h"
#include "FolderChecks.h"

#include "batch/frmBatchProcessor.h"
#include "support/AudioFixtures.h"
#include "support/OfficeTestFiles.h"
#include "workbench/frmSelectImportSheet.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kSegmentMs = 600;
constexpr int kPauseMs = 2000;

QByteArray inlineCell(const QByteArray& ref, const QByteArray& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A workbook with a header row, the names in column A and a prompt in column B.
void writeWorkbook(const QString& path, const QList<QByteArray>& names)
{
    QByteArray rows = "<row r=\"1\">" + inlineCell("A1", "Name") + inlineCell("B1", "Text") + "</row>";
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        rows += "<row r=\"" + r + "\">" + inlineCell("A" + r, names[i]) + inlineCell("B" + r, "Prompt " + r) + "</row>";
    }
    office::test::writeZip(path, office::test::workbookParts(office::test::sheetXml(rows)));
}

void writeTake(const QString& path, int segments, int level)
{
    ASSERT_TRUE(writeSegmentedTake(path, segments, level, kSegmentMs, kPauseMs));
}

// Closes the sheet picker once it is shown, without OK.
void closePickerWhenShown()
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* picker = qobject_cast<frmSelectImportSheet*>(widget);
            if (picker && picker->isVisible()) {
                poll->stop();
                poll->deleteLater();
                picker->close();
                return;
            }
        }
    });
    poll->start();
}

const QList<QByteArray> kNamesA{"A_one", "A_two", "A_three"};

class ProjectSwitchTest : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        ASSERT_TRUE(projects.isValid());
        makeProjects("1");
    }

    // Project A (a recording of three segments and its workbook) and folder B (a recording of
    // two segments), in fresh folders.
    void makeProjects(const QString& suffix)
    {
        a = projects.filePath("A" + suffix);
        b = projects.filePath("B" + suffix);
        ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
        writeTake(a + "/take_a.wav", 3, 8000);
        writeWorkbook(a + "/script.xlsx", kNamesA);
        writeTake(b + "/take_b.wav", 2, 12000);
    }
    void TearDown() override
    {
        delete frmBatchProcessor::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChainTest::TearDown();
    }

    // Load Working Files on a recording; messages: the boxes it is expected to show.
    void loadWorkingFiles(frmMain& main, const QString& recording, int messages = 0)
    {
        boxes->answerOpenFile(recording);
        for (int i = 0; i < messages; ++i)
            boxes->answerMessage(ui::Answer::Ok);
        main.mnuLoadFiles_Click();
    }

    // The window with project A loaded through its chain, its table built.
    frmMain& loadProjectA()
    {
        frmMain& main = open();
        main.chBUSource->setChecked(true); // the backup runs in the chain, and Process is enabled
        loadWorkingFiles(main, a + "/take_a.wav");
        EXPECT_TRUE(waitForDetections(detections + 1));
        EXPECT_EQ(tableNames(main), kNamesA);
        return main;
    }

    static QList<QByteArray> tableNames(const frmMain& main)
    {
        QList<QByteArray> names;
        for (int i = 0; i < main.lvAudioDetails->topLevelItemCount(); ++i)
            names << main.lvAudioDetails->topLevelItem(i)->text(1).toUtf8();
        return names;
    }

    QTemporaryDir projects;
    QString a, b;
};

TEST_F(ProjectSwitchTest, ARefusedLoadLeavesEveryCommandOnTheLoadedProject)
{
    struct Refusal {
        const char* what;
        std::function<void(frmMain&)> prepare; // writes B's script, sets the preferences
        int messages;
        QString message; // the start of the refusal's message
    };
    const auto rowsOf = [](int n) {
        QList<QByteArray> names;
        for (int i = 1; i <= n; ++i)
            names << "B_" + QByteArray::number(i);
        return names;
    };
    const std::vector<Refusal> refusals{
        {"no workbook", [](frmMain&) {}, 1, "No Excel file in Project folder."},
        {"a name with a folder", [&](frmMain&) { writeWorkbook(b + "/script.xlsx", {"B_1", "../B_2"}); }, 1,
         "The file name of row 3 of the sheet"},
        {"an unreadable workbook",
         [&](frmMain&) {
             QFile file(b + "/script.xlsx");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("plain text");
         },
         1, "Cannot read the file"},
        {"501 rows", [&](frmMain&) { writeWorkbook(b + "/script.xlsx", rowsOf(501)); }, 1,
         "The script of the sheet \"Sheet1\" in script.xlsx has more than 500 rows"},
        {"the sheet picker closed",
         [&](frmMain& main) {
             writeWorkbook(b + "/script.xlsx", rowsOf(2));
             main.chPromptSheet->setChecked(true);
             closePickerWhenShown();
         },
         0, ""},
        {"no document", [](frmMain& main) { main.SelectOption(main.OpScriptFormat[0]); }, 1,
         "No Word file in Project folder."},
        {"a Word row without its second cell",
         [&](frmMain& main) {
             main.SelectOption(main.OpScriptFormat[0]);
             const QByteArray cell = "<w:tc><w:p><w:r><w:t>B_1</w:t></w:r></w:p></w:tc>";
             office::test::writeZip(b + "/script.docx",
                                    office::test::documentParts("<w:tbl><w:tr>" + cell + cell + "</w:tr><w:tr>" + cell
                                                                + "</w:tr></w:tbl><w:p/>"));
         },
         1, "Row 2 of the table in script.docx has no cell in column 2"},
    };

    int round = 1;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        if (round > 1)
            makeProjects(QString::number(round));
        ++round;
        frmMain& main = loadProjectA();
        const int paddedDuration = main.EDT->GetSoundDuration();
        const int firstCopy = 100 + state.BackupCounter - 1; // made by the chain's backup
        ASSERT_TRUE(QFile::exists(a + "/BU_Source_Files/take_a_" + QString::number(firstCopy) + ".wav"));

        refusal.prepare(main);
        const auto before = test::folderSnapshot(b);
        const std::size_t boxesBefore = boxes->boxes().size();
        loadWorkingFiles(main, b + "/take_b.wav", refusal.messages);
        if (refusal.messages > 0) {
            ASSERT_EQ(boxes->boxes().size(), boxesBefore + 2);
            EXPECT_TRUE(boxes->boxes().back().text.startsWith(refusal.message)) << boxes->boxes().back().text.toStdString();
        }
        settle(300);

        // The window still holds project A.
        EXPECT_EQ(ProjectFolder, a);
        EXPECT_EQ(state.RecordingFileName, "take_a.wav");
        EXPECT_EQ(state.ScriptFileName, "script.xlsx");
        EXPECT_EQ(state.ScriptRowCount, 3);
        EXPECT_EQ(state.ScriptTable[1].FileName, "A_one");
        EXPECT_EQ(main.txbAudio->text(), "take_a.wav");
        EXPECT_EQ(main.txbScript->text(), "script.xlsx");
        EXPECT_EQ(main.EDT->LoadedFile(), a + "/take_a.wav");
        EXPECT_EQ(main.EDT->GetSoundDuration(), paddedDuration);
        EXPECT_TRUE(main.frLoadFiles->isHidden());

        // Backup Source File, Process and Export all work on project A.
        main.mnuBackupSourceFile->trigger();
        ASSERT_TRUE(waitFor([&] { return main.exportRun().pending.empty(); }));
        EXPECT_TRUE(QFile::exists(a + "/BU_Source_Files/take_a_" + QString::number(firstCopy + 1) + ".wav"));
        ASSERT_TRUE(main.cbProcess->isEnabled());
        main.cbProcess->click();
        ASSERT_TRUE(waitForDetections(detections + 1));
        EXPECT_EQ(tableNames(main), kNamesA);
        EXPECT_EQ(main.txbNberAudioFiles->text(), "3");
        main.mnuExport->trigger();
        ASSERT_TRUE(waitFor([&] { return !state.ExportStarted && frmBatchProcessor::Loaded() != nullptr; }));

        for (const QByteArray& name : kNamesA)
            EXPECT_TRUE(QFile::exists(a + "/" + name + ".wav")) << name.constData();
        for (const char* moved : {"take_a.wav", "script.xlsx"})
            EXPECT_TRUE(QFile::exists(a + "/BU_Source_Files/" + moved)) << moved;
        EXPECT_EQ(frmBatchProcessor::Loaded()->txbProjectFolder->text(), a);
        EXPECT_EQ(test::folderSnapshot(b), before);
        EXPECT_EQ(boxes->boxes().size(), boxesBefore + 1 + refusal.messages);

        delete frmBatchProcessor::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        boxes->clear();
    }
}

TEST_F(ProjectSwitchTest, ANewLoadNeverShowsWhatTheOldChainStillHadPending)
{
    const int durationB = 2 * kSegmentMs + 3 * kPauseMs;

    // Each timer is caught at the moment the window's handler of an event starts it (the test's
    // handler is connected after the window's): there it is held back through the import, so that
    // it is still pending when the new load takes over.
    using Hook = std::function<QMetaObject::Connection(frmMain&, const std::function<void()>&)>;
    struct Pending {
        const char* what;
        QTimer* frmMain::*timer;
        Hook startedBy;
        bool lastRound; // only in the chain's last round, once both pauses are in
    };
    const Pending cases[] = {
        {"the reload step", &frmMain::TimerReload,
         [](frmMain& m, const std::function<void()>& f) { return QObject::connect(m.EDT, &sound::SoundEditor::SoundEditDone, f); },
         true},
        {"the display step", &frmMain::TimerDisplayWaveform,
         [](frmMain& m, const std::function<void()>& f) {
             return QObject::connect(m.EDT, &sound::SoundEditor::WaveformAnalysisDone, f);
         },
         true},
        {"the detection's results", &frmMain::EDTTimerSilencePosDetectionDone,
         [](frmMain& m, const std::function<void()>& f) {
             return QObject::connect(m.EDT, &sound::SoundEditor::SilencePosDetectionDone, f);
         },
         false},
        {"the table after the support delay", &frmMain::ProcessDelayTimer,
         [](frmMain& m, const std::function<void()>& f) {
             return QObject::connect(m.EDTTimerSilencePosDetectionDone, &QTimer::timeout, f);
         },
         false},
    };
    int round = 1;
    for (const Pending& pending : cases) {
        SCOPED_TRACE(pending.what);
        makeProjects("_pending" + QString::number(round++));
        writeWorkbook(b + "/script.xlsx", {"B_1", "B_2"});
        frmMain& main = open();
        if (pending.timer == &frmMain::ProcessDelayTimer) {
            main.chRecalcTimer->setChecked(true);
            main.txbRecalcTimer->setText("1500");
        }
        // What the window shows once the new load has taken over.
        QList<QByteArray> shownNames;
        QStringList shownCounts;
        QObject::connect(main.lvAudioDetails->model(), &QAbstractItemModel::rowsInserted, [&] {
            if (ProjectFolder == b)
                shownNames << tableNames(main);
        });
        QObject::connect(main.txbNberAudioFiles, &QLineEdit::textChanged, [&](const QString& text) {
            if (ProjectFolder == b)
                shownCounts << text;
        });

        // Project A's chain, stopped where the timer waits.
        QTimer* timer = main.*pending.timer;
        bool held = false;
        const QMetaObject::Connection hook = pending.startedBy(main, [&] {
            if (held || !timer->isActive())
                return;
            if (pending.lastRound && state.EditorStage != "End Silence Added")
                return;
            timer->start(5000);
            held = true;
        });
        loadWorkingFiles(main, a + "/take_a.wav");
        ASSERT_TRUE(waitFor([&] { return held; }));
        QObject::disconnect(hook);

        // If it still were pending, it would come due now, before the new recording is in.
        main.chRecalcTimer->setChecked(false);
        loadWorkingFiles(main, b + "/take_b.wav");
        ASSERT_EQ(ProjectFolder, b);
        if (timer->isActive()) {
            timer->stop();
            QMetaObject::invokeMethod(timer, "timeout");
        }
        EXPECT_TRUE(waitFor([&] { return !shownNames.isEmpty() && idle(); }));
        settle(1800);

        EXPECT_EQ(shownNames, (QList<QByteArray>{"B_1", "B_2"}));
        EXPECT_EQ(shownCounts, QStringList{"2"});
        EXPECT_EQ(silencesCount(), 3);
        EXPECT_EQ(main.EDT->GetSoundDuration(), durationB + 2 * 1500); // padded once at each end
        EXPECT_EQ(main.EDT->LoadedFile(), b + "/take_b.wav");
        boxes->clear();
    }
}

} // namespace
