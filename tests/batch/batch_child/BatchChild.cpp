// A program for the tests that end a batch run from outside: it opens a batch window on a project
// folder, runs it with the program's own signal handling installed, and prints "started" when the
// run has begun and "finished" when it has ended by itself. The test kills it (SIGKILL) or asks it
// to end (SIGTERM, SIGINT, SIGHUP) in the middle. With a hold prefix, the write whose temporary
// file's path starts with it stops once its file is filled (see support/HeldWrite.h).
//
// batch_child <program folder> <project folder> [hold prefix]
#include "batch/frmBatchProcessor.h"

#include "platform/files/Files.h"
#include "support/ScriptedDialogs.h"
#include "shell/EndSignals.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"
#include "support/HeldWrite.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

namespace {

class NoMainWindow : public BatchWindowHost {
public:
    QSizeF MainWindowSizeTwips() const override { return {13750, 10250}; }
    void ReturnFromBatch() override {}
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: batch_child program project [holdPrefix]\n");
        return 2;
    }
    test::HoldWritesStartingWith(args.value(3));
    InstallEndSignals();
    // A box would wait for a user: it is answered at once.
    test::ScriptedDialogs boxes;
    ui::InstallDialogs(&boxes);
    files::SetProgramFolder(args[1]);
    ConnectionText = MakeConnectionText(args[1], QStringLiteral("pw"));
    ProjectFolder = args[2];

    NoMainWindow host;
    auto* window = new frmBatchProcessor(SharedBatchState(), host);
    window->Form_Load();
    // A slow output, so that the test meets every file in the middle of its work.
    window->opFrequency[7]->setChecked(true);
    window->opRate[4]->setChecked(true);
    window->opChannel[1]->setChecked(true);
    window->chNormalize->setChecked(true);
    window->cbProcess->click();
    std::printf("started\n");
    std::fflush(stdout);

    // A run ended by a signal has not finished by itself, whatever the window shows meanwhile.
    bool signalled = false;
    QObject::connect(&ProgramEnd::instance(), &ProgramEnd::EndRequested, &app, [&] { signalled = true; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (!signalled && !window->cbProcess->isVisibleTo(window)) {
            std::printf("finished\n");
            std::fflush(stdout);
            app.exit(0);
        }
    });
    watch.start(10);
    const int code = app.exec();
    delete window;
    return code;
}
