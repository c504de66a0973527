#include "shell/Support.h"

#include "platform/basic/Text.h"
#include "platform/files/Files.h"
#include "platform/ui/Dialogs.h"
#include "shell/Config.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QTime>
#include <QWidget>

#include <cstdlib>
#include <new>
#include <stdexcept>

QString BuildText;
NullableNumber ScaleFactor(1.0);
QString ProjectFolder;
QString SelectedSheetName;

NullableNumber::operator double() const
{
    // Reading a null as a number throws, so the value stored beside the flag is not mistaken for a
    // real one.
    if (null_)
        throw std::runtime_error("Invalid use of Null");
    return value_;
}

namespace {

const QString LineEnd = QStringLiteral("\r\n");

std::function<void(int)>& EndProgramHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// Holds back timer events and queued calls meant for the program's windows (and the objects they
// own) while the fatal message is shown; the dialog's own events pass.
class WindowsQuiet : public QObject {
public:
    WindowsQuiet()
    {
        if (qApp)
            qApp->installEventFilter(this);
    }
    ~WindowsQuiet() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Returning false lets an event through; MetaCall is how Qt delivers queued calls.
        if (event->type() != QEvent::Timer && event->type() != QEvent::MetaCall)
            return false;
        // The nearest widget at or above the receiver decides. A timer owned by the main window is
        // stopped, one owned by a dialog passes, and so does an object with no widget above it. A
        // stopped event is dropped, not delivered later.
        for (const QObject* o = receiver; o; o = o->parent()) {
            if (const auto* widget = qobject_cast<const QWidget*>(o))
                return !qobject_cast<const QDialog*>(widget->window());
        }
        return false;
    }
};

QString FatalText(const QString& message, bool logged)
{
    const QString folder = files::ProgramFolder();
    const QString address = ReadConfig().supportAddress;
    // The request to write to support only when there is an address to write to.
    if (address.trimmed().isEmpty())
        return QStringLiteral("Error: ") + message + LineEnd + LineEnd +
               (logged ? QStringLiteral("The error has been written to the Error.log file (located in the ") + folder +
                             QStringLiteral(" folder).")
                       : QStringLiteral("This error could not be written to the Error.log file in the ") + folder +
                             QStringLiteral(" folder."));
    if (logged)
        return QStringLiteral("Error: ") + message + LineEnd + LineEnd +
               QStringLiteral("If this error persists after restarting the program and/or the PC,") + LineEnd +
               QStringLiteral("please e-mail the Error.log file (located in the ") + folder +
               QStringLiteral(" folder)") + LineEnd + QStringLiteral("to ") + address +
               QStringLiteral(" for assistance.");
    return QStringLiteral("Error: ") + message + LineEnd + LineEnd +
           QStringLiteral("This error could not be written to the Error.log file in the ") + folder +
           QStringLiteral(" folder.") + LineEnd + QStringLiteral("Please note this message and e-mail it") +
           LineEnd + QStringLiteral("to ") + address + QStringLiteral(" for assistance.");
}

}  // namespace

bool WriteErrorLog(const QString& text)
{
    QFile log(files::ProgramFolder() + QStringLiteral("/Error.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Blank text gets no time in front, so an empty string writes an empty line that separates
    // entries.
    const QString line = basic::Trim(text).isEmpty()
                             ? text
                             : basic::FormatLogTime(QTime::currentTime()) + u' ' + text;
    const QByteArray bytes = (line + LineEnd).toUtf8();
    // Compares bytes, since UTF-8 can need more of them than there are characters. The flush
    // brings out a failure that buffering would hide.
    return log.write(bytes) == bytes.size() && log.flush();
}

void ReportFatalError(const QString& message)
{
    // Entered once per run: a failure while the message is shown adds its lines to the log and ends
    // the program at once.
    static bool reporting = false;
    const bool first = !reporting;
    reporting = true;

    bool logged = WriteErrorLog(message);
    // The call stands to the left of && so that each line is tried even after an earlier one
    // failed; the other way round, the first failure would skip the rest.
    logged = WriteErrorLog(BuildText) && logged;
    logged = WriteErrorLog(QStringLiteral("Program terminated with error")) && logged;
    logged = WriteErrorLog(basic::FormatLogDate(QDate::currentDate())) && logged;
    logged = WriteErrorLog(QString()) && logged;

    // Only the outermost entry clears the flag; a nested one leaves it set for the report still in
    // progress.
    struct Done {
        bool first;
        ~Done()  // reached only when a test hook replaces the exit
        {
            if (first)
                reporting = false;
        }
    } done{first};
    if (first) {
        WindowsQuiet quiet;
        ui::MessageBox(FatalText(message, logged), ui::Buttons::Ok, ui::Icon::Critical,
                       QStringLiteral("An error has occured in the program execution!"));
    }
    EndProgram(1);
}

// Never returns to its caller: a hook that comes back is followed by a throw, and otherwise the
// process ends.
void EndProgram(int exitCode)
{
    if (auto& hook = EndProgramHook()) {
        hook(exitCode);
        throw ProgramEnded{exitCode};
    }
    // Ends at once without running destructors or exit handlers, so whatever must last has to be
    // written before this call.
    std::_Exit(exitCode);
}

// An empty function takes the hook away and brings back the real exit.
void SetEndProgramHook(std::function<void(int exitCode)> hook)
{
    EndProgramHook() = std::move(hook);
}

QString FailureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        // Has to come before the std::exception handler, which would catch it as well.
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void ReportUntrappedFailure(const QString& source, const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProgramEnded&) {
        // An ending already under way goes on unchanged; other failures leave the handler and are
        // reported below it.
        throw;
    } catch (...) {
    }
    ReportFatalError(source + QStringLiteral(": ") + FailureDescription(failure));
}

// Names the place of a failure as window and object: a button cbRename inside a window named
// frmDuvuzaZir gives "frmDuvuzaZir.cbRename".
QString UntrappedFailureSource(const QObject* receiver)
{
    if (!receiver)
        return QStringLiteral("Cadenzo");
    const auto className = [](const QObject* o) { return QString::fromLatin1(o->metaObject()->className()); };
    const auto windowName = [&](const QObject* o) -> QString {
        if (o->objectName().startsWith(QStringLiteral("frm")))
            return o->objectName();
        if (className(o).startsWith(QStringLiteral("frm")))
            return className(o);
        return {};
    };
    const auto ownName = [&](const QObject* o) { return o->objectName().isEmpty() ? className(o) : o->objectName(); };

    // Climbs from the receiver itself to the first object whose own name or class begins with frm.
    const QObject* window = receiver;
    while (window && windowName(window).isEmpty())
        window = window->parent();
    QString name = window ? windowName(window) : QString();
    // Without such an ancestor a widget falls back on its top-level window; an object that is no
    // widget is left with its own name alone.
    if (!window) {
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            window = widget->window();
        name = window ? ownName(window) : QString();
    }
    // A receiver that is itself the window is named once, not twice.
    if (!window || window == receiver)
        return ownName(receiver);
    return name + u'.' + ownName(receiver);
}
