#include "platform/office/Converter.h"

#include "platform/office/ReadError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace office {

namespace {

// Neither the file handed to LibreOffice nor what it makes of it may be larger.
constexpr qint64 kMaxConvertedBytes = 200LL << 20;

// Whether a process of the group still runs; a finished one that waits to be collected does not count.
bool groupRuns(qint64 group)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid.toLongLong() <= 0 || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent group ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLongLong() == group && fields[0] != "Z" && fields[0] != "X")
            return true;
    }
    return false;
}

// Ends every process of the conversion's process group and waits briefly until they are gone.
void endProcessGroup(QProcess& process, qint64 group)
{
    if (group <= 0)
        return;
    ::kill(pid_t(-group), SIGKILL);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(5000);
    for (int i = 0; i < 100 && groupRuns(group); ++i)
        QThread::msleep(20);
}

} // namespace

Converter Converter::installed()
{
    Converter converter;
    converter.program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (converter.program.isEmpty())
        converter.program = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return converter;
}

Conversion xlsToXlsx()
{
    return {QStringLiteral("xlsx"), QStringLiteral("MS Excel 97"), QStringLiteral(".xls")};
}

Conversion docToDocx()
{
    return {QStringLiteral("docx"), QStringLiteral("MS Word 97"), QStringLiteral(".doc")};
}

Conversion rtfToDocx()
{
    return {QStringLiteral("docx"), QStringLiteral("Rich Text Format"), QStringLiteral("RTF")};
}

QByteArray convertWithLibreOffice(const QString& path, const Conversion& conversion, const Converter& converter)
{
    const QString& format = conversion.format;
    const QFileInfo source(path);
    if (!source.isFile())
        throw ReadError(QStringLiteral("it does not exist"));
    if (source.size() > kMaxConvertedBytes)
        throw ReadError(QStringLiteral("it is too large to be converted by LibreOffice"));

    // Everything the conversion writes stays inside this folder: the copy of the file (so that
    // LibreOffice leaves no lock file beside the user's), its profile, its temporary files and the
    // result. The folder goes when this function ends.
    QTemporaryDir work;
    if (!work.isValid())
        throw ReadError(QStringLiteral("no temporary folder can be made for its conversion (%1)").arg(work.errorString()));
    const QDir folder(work.path());
    for (const char* sub : {"in", "out", "tmp", "profile"})
        folder.mkpath(QString::fromLatin1(sub));
    const QString suffix = source.suffix().toLower();
    const QString input = folder.filePath(QStringLiteral("in/source") + (suffix.isEmpty() ? QString() : u'.' + suffix));
    if (!QFile::copy(path, input))
        throw ReadError(QStringLiteral("it cannot be copied for its conversion"));

    QProcess process;
    process.setProgram(converter.program);
    process.setArguments({QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nologo"),
                          QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"),
                          QStringLiteral("--infilter=") + conversion.inputFilter, QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder.filePath(QStringLiteral("out")),
                          input});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), folder.filePath(QStringLiteral("tmp")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(work.path());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A process group of its own, so that the helpers LibreOffice starts can be ended with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    checkStop(converter.stop);
    process.start();
    if (!process.waitForStarted(10000))
        throw ReadError(QStringLiteral("LibreOffice (%1) cannot be started for its conversion").arg(converter.program));
    const qint64 group = process.processId();
    QElapsedTimer clock;
    clock.start();
    bool finished = false, stopped = false;
    while (!finished && !stopped && clock.elapsed() < converter.timeoutMs) {
        finished = process.waitForFinished(int(std::min<qint64>(20, converter.timeoutMs - clock.elapsed())));
        stopped = isStopped(converter.stop);
    }
    endProcessGroup(process, group);
    if (stopped)
        throw ReadError(readStopped());
    if (!finished) {
        const int seconds = (converter.timeoutMs + 999) / 1000;
        throw ReadError(QStringLiteral("LibreOffice did not convert it within %1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s"));
    }

    QFile result(folder.filePath(QStringLiteral("out/source.") + format));
    if (process.exitStatus() != QProcess::NormalExit)
        throw ReadError(QStringLiteral("LibreOffice could not convert it to .%1").arg(format));
    // LibreOffice ends normally without a result when its filter cannot read the file.
    if (!result.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("it is damaged or not a complete %1 file (LibreOffice cannot read it)").arg(conversion.sourceKind));
    if (result.size() > kMaxConvertedBytes)
        throw ReadError(QStringLiteral("its conversion by LibreOffice is too large"));
    return result.readAll();
}

} // namespace office
