// make-settings-db: writes the files that live beside the program when they are absent:
// Cadenzo.ini from its template, with a database password generated now, and Cadenzo.mdb at the
// design defaults, keyed with the password that Cadenzo.ini holds. An existing file is kept.
#include "shell/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

namespace {

// Every check in this program ends here on failure. Being [[noreturn]], it lets the callers carry
// on after a check without a return; the exception surfaces in main.
[[noreturn]] void fail(const QString& description)
{
    throw std::runtime_error(description.toStdString());
}

QString randomPassword()
{
    // Letters and digits only, so the password needs no escaping as an ini value and toLatin1
    // loses nothing.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString password;
    // sizeof counts the terminating zero of the string, hence the - 1: bounded draws an index from
    // 0 to 61 for the 62 characters.
    for (int i = 0; i < 32; ++i)
        password += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

// The ini holds the database password in the clear, so only its owner may read it.
void writeIni(const QString& iniPath, const QString& templatePath)
{
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1 cannot be read: %2").arg(templatePath, source.errorString()));
    QByteArray content = source.readAll();
    // Checked before anything is written, so that a template without the mark cannot yield an ini
    // that lacks the generated password.
    if (!content.contains("@DATABASE_PASSWORD@"))
        fail(QStringLiteral("%1 has no @DATABASE_PASSWORD@ to fill in").arg(templatePath));
    content.replace("@DATABASE_PASSWORD@", randomPassword().toLatin1());

    // Written beside the target, so that the rename stays within one file system and a failed
    // write leaves no partial Cadenzo.ini. QTemporaryFile creates its file for the owner alone.
    QTemporaryFile temporary(iniPath + QStringLiteral(".XXXXXX"));
    // A short write counts as a failure, and flush brings out errors such as a full disk before
    // the rename.
    if (!temporary.open() || temporary.write(content) != content.size() || !temporary.flush())
        fail(QStringLiteral("%1 cannot be written: %2").arg(iniPath, temporary.errorString()));
    temporary.close();
    if (!temporary.rename(iniPath))
        fail(QStringLiteral("%1 cannot be written: %2").arg(iniPath, temporary.errorString()));
    // The object follows the file to its new name and would delete Cadenzo.ini on leaving the
    // function. Until here, automatic removal cleans up after a failure.
    temporary.setAutoRemove(false);
}

void run(const QString& folder, const QString& templatePath)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("The program folder %1 cannot be made").arg(folder));
    const QString iniPath = QDir(folder).filePath(QStringLiteral("Cadenzo.ini"));
    const QString databasePath = QDir(folder).filePath(QStringLiteral("Cadenzo.mdb"));

    if (!QFileInfo::exists(iniPath)) {
        // A newly generated password would not open the existing database, so this stops before an
        // ini is written.
        if (QFileInfo::exists(databasePath))
            fail(QStringLiteral("%1 exists but Cadenzo.ini does not, so its password is unknown; restore "
                                "Cadenzo.ini, or delete %1 to have both made anew")
                     .arg(databasePath));
        writeIni(iniPath, templatePath);
        std::printf("Wrote %s\n", qPrintable(iniPath));
    }

    if (!QFileInfo::exists(databasePath)) {
        // Read back from the file, so a new ini and one that was already there take the same path.
        const QString password = QSettings(iniPath, QSettings::IniFormat).value("Database/Password").toString();
        if (password.isEmpty())
            fail(QStringLiteral("%1 gives no [Database] Password for Cadenzo.mdb").arg(iniPath));
        CreateSettingsFile(databasePath, password);
        std::printf("Wrote %s\n", qPrintable(databasePath));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: make-settings-db <program folder> <Cadenzo.ini template>\n");
        return 2;
    }
    try {
        run(arguments[1], arguments[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-settings-db: %s\n", error.what());
        return 1;
    }
    return 0;
}
