#include "shell/Main.h"

#include "platform/basic/Text.h"
#include "platform/files/Files.h"
#include "platform/ui/Dialogs.h"
#include "shell/Config.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"

#include <QDate>

void Main()
{
    BuildText = QStringLiteral("Build 682");
    // The program runs on when its log cannot be written: the log is a record, not a requirement.
    WriteErrorLog(basic::FormatLogDate(QDate::currentDate()));
    WriteErrorLog(QStringLiteral("Program launched"));

    const QString folder = files::ProgramFolder();
    if (!files::FileExists(folder + QStringLiteral("/Cadenzo.mdb"))) {
        WriteErrorLog(QStringLiteral("Database file Cadenzo.mdb must be in ") + folder);
        WriteErrorLog(QStringLiteral("Program execution terminated - No database!"));
        ui::MessageBox(QStringLiteral("The database Cadenzo.mdb cannot be found.\r\n"
                                      "It has been moved or renamed.\r\n"
                                      "It must be located in the same directory as Cadenzo.exe.\r\n"
                                      "Please correct before restarting the application."),
                       ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Database Cannot Be Found!"));
        EndProgram(1);
    }

    // Cadenzo.ini holds the database's key: without it the database cannot be opened, and the
    // build's step that writes it anew makes a new key, so it comes with a new database too.
    if (!files::FileExists(ConfigPath())) {
        WriteErrorLog(QStringLiteral("Settings file Cadenzo.ini must be in ") + folder);
        WriteErrorLog(QStringLiteral("Program execution terminated - No settings file!"));
        ui::MessageBox(QStringLiteral("The settings file Cadenzo.ini cannot be found in %1.\r\n"
                                      "It holds the password of the database Cadenzo.mdb beside it.\r\n"
                                      "Put back the Cadenzo.ini that belongs to this Cadenzo.mdb, or make both anew: "
                                      "delete Cadenzo.mdb and run the build again (cmake --build build), whose "
                                      "make-settings-db step writes a new pair.\r\n"
                                      "Please correct before restarting the application.")
                           .arg(folder),
                       ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Settings Cannot Be Found!"));
        EndProgram(1);
    }

    ConnectionText = MakeConnectionText(folder, ReadConfig().databasePassword);

    auto* frame = new frmFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->MDIForm_Load();
    frame->show();
}
