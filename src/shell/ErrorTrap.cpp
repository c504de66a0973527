/*
 * Words a caught failure with its place and passes it to ReportFatalError, from which control does
 * not return.
 */
#include "shell/ErrorTrap.h"

QString ErrorTrap::message(const QString& description) const
{
    return QStringLiteral("%1.%2: %3, Line %4")
        .arg(QString::fromUtf8(objectName_), QString::fromUtf8(procedureName_), description)
        .arg(line_);
}

void ErrorTrap::report(const std::exception_ptr& failure) const
{
    ReportFatalError(message(FailureDescription(failure)));
}
