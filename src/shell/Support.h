// The support module: the program's shared state, the error log, the fatal-error report and the
// end of the program.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QObject;

// A number that can be Null, as a stored setting can be: reading a Null value as a number throws
// std::runtime_error("Invalid use of Null").
class NullableNumber {
public:
    NullableNumber(double value = 0) : value_(value) {}
    NullableNumber& operator=(double value)
    {
        value_ = value;
        null_ = false;
        return *this;
    }
    void setNull() { null_ = true; }
    bool isNull() const { return null_; }
    operator double() const;

private:
    double value_;
    bool null_ = false;
};

// Shared state for the whole run.
extern QString BuildText;          // "Build 682", set by Main
extern NullableNumber ScaleFactor;  // the scale percent of settings row 18 divided by 100
extern QString ProjectFolder;       // the current project folder, without a trailing "/"
extern QString SelectedSheetName;   // the worksheet chosen in the sheet picker

// Appends one line to "Error.log" in the program folder: a text that is not blank gets the time
// "HH:MM" and a blank in front, a blank text is written as it is. The file is open only during the
// call. Returns false when the log cannot be written.
bool WriteErrorLog(const QString& text);

// The single reporter of unexpected failures: writes the message, BuildText, the termination line,
// the date and an empty line to the log, shows the critical message that names the log (or, when
// the log cannot be written, says so), and ends the program. While the box is shown no timer or
// queued call of any window runs.
[[noreturn]] void ReportFatalError(const QString& message);

// Ends the process at once with std::_Exit: no close handler, timer or destructor runs any more.
[[noreturn]] void EndProgram(int exitCode);

// Thrown by EndProgram instead of ending the process while a test has set an end-program hook.
// Error traps let it pass.
struct ProgramEnded {
    int exitCode;
};

// For tests: the hook runs in place of the process exit (which then throws ProgramEnded). An empty
// hook restores the real exit.
void SetEndProgramHook(std::function<void(int exitCode)> hook);

// The description of a failure: the exception's text ("Out of memory" for an allocation failure).
QString FailureDescription(const std::exception_ptr& failure);

// A failure that met no error trap is reported like one, under "source: description".
[[noreturn]] void ReportUntrappedFailure(const QString& source, const std::exception_ptr& failure);

// The name under which a failure in an event of this receiver is reported: the window (the nearest
// object named or classed "frm...", else the top-level widget) and the receiver's own name, such as
// "frmMain.cbContent".
QString UntrappedFailureSource(const QObject* receiver);
