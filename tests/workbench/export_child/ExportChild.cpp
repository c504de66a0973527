// A program for the tests that kill an export: it loads a recording into a main window, fills the
// segment table with rows of equal length, and exports them (mode "export") or saves the sound
// over the recording (mode "backup"), printing one line per completed write. The test kills it
// in the middle of a write: the write whose temporary file's path starts with the hold prefix
// stops once its file is filled (see support/HeldWrite.h).
//
// export_child <program folder> <project folder> <recording> <rows> <row ms> <gap ms> <lead ms> <mode> [hold prefix]
#include "platform/files/Files.h"
#include "platform/sound/SoundEditor.h"
#include "support/ScriptedDialogs.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"
#include "support/HeldWrite.h"
#include "workbench/MainLayout.h"
#include "workbench/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 9 && args.size() != 10) {
        std::fprintf(stderr, "usage: export_child program project recording rows rowMs gapMs leadMs mode [holdPrefix]\n");
        return 2;
    }
    const QString programFolder = args[1];
    const QString recording = args[3];
    const int rows = args[4].toInt();
    const int rowMs = args[5].toInt();
    const int gapMs = args[6].toInt();
    const int leadMs = args[7].toInt();
    const QString mode = args[8];
    test::HoldWritesStartingWith(args.value(9));

    // A box would wait for a user: it is answered at once and reported.
    test::ScriptedDialogs boxes;
    ui::InstallDialogs(&boxes);
    files::SetProgramFolder(programFolder);
    ConnectionText = MakeConnectionText(programFolder, QStringLiteral("k3y"));
    ProjectFolder = args[2];
    ScaleFactor = 1.0;

    workbench::MainWindowState state;
    state.LoadedProjectFolder = ProjectFolder;
    frmMain main(state);
    main.Form_Load();
    main.SetSegmentTableColumns(workbench::SegmentTableColumns(1.0));

    QObject::connect(main.EDT, &sound::SoundEditor::SoundLoadingDone, &main, [&](int result) {
        main.TimerReload->stop();
        if (result != sound::kResultSucceeded) {
            std::printf("load failed\n");
            std::fflush(stdout);
            app.exit(3);
            return;
        }
        state.RecordingFileName = recording;
        state.EditorStage = QStringLiteral("End Silence Added");
        for (int row = 1; row <= rows; ++row) {
            auto* item = new QTreeWidgetItem(main.lvAudioDetails);
            const int start = leadMs + (row - 1) * (rowMs + gapMs);
            item->setText(1, QStringLiteral("Intro_%1").arg(row, 2, 10, QLatin1Char('0')));
            item->setText(3, QString::number(start));
            item->setText(5, QString::number(start + rowMs));
        }
        main.txbNberFileNames->setText(QString::number(rows));
        main.txbNberAudioFiles->setText(QString::number(rows));
        if (mode == QStringLiteral("backup"))
            main.mnuBackupSourceFile_Click();
        else
            main.mnuExport_Click();
        std::printf("started\n");
        std::fflush(stdout);
    });
    QObject::connect(main.EDT, &sound::SoundEditor::SoundExportDone, &main, [&](int result) {
        std::printf("written %d\n", result);
        std::fflush(stdout);
    });
    QObject::connect(main.EDTTimerSoundExportDone, &QTimer::timeout, &main, [&] {
        for (const auto& box : boxes.boxes())
            std::printf("box %s\n", qPrintable(box.text));
        if (!state.ExportStarted && main.exportRun().pending.empty()) {
            std::printf("finished\n");
            std::fflush(stdout);
            app.exit(0);
        }
    });

    if (main.EDT->LoadSound(ProjectFolder + QLatin1Char('/') + recording) != 0)
        return 3;
    return app.exec();
}
