// The error trap of a guarded procedure. It keeps the last numbered line reached and, on a failure
// in the body or in anything the body calls that has no trap of its own, reports
// "object.procedure: description, Line n" through ReportFatalError, which ends the program.
//
//     void frmFrame::MDIForm_Load()
//     {
//         ErrorTrap trap("frmFrame", "MDIForm_Load");
//         trap.run([&] {
//             trap.line(30);
//             ...
//             trap.line(130);
//             ApplyScaling();
//         });
//     }
//
// Code below a guarded procedure reports failures by throwing (std::runtime_error with a
// description); the nearest guarded caller reports them under its own name and line.
#pragma once

#include "shell/Support.h"

#include <QString>
#include <exception>

class ErrorTrap {
public:
    ErrorTrap(const char* objectName, const char* procedureName)
        : objectName_(objectName), procedureName_(procedureName)
    {
    }

    void line(int number) { line_ = number; }
    int currentLine() const { return line_; }

    // Runs the body; a failure in it is reported (the program ends). Returns what the body returns.
    template <typename Body>
    auto run(Body&& body) -> decltype(body())
    {
        try {
            return body();
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            report(std::current_exception());
        }
    }

    // "object.procedure: description, Line n"
    QString message(const QString& description) const;
    [[noreturn]] void report(const std::exception_ptr& failure) const;

private:
    const char* objectName_;
    const char* procedureName_;
    int line_ = 0;
};
