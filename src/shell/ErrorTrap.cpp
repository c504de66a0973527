#include "shell/ErrorTrap.h"

QString ErrorTrap::message(const QString& description) const
{
    // Joined, not formatted: a description may itself hold "%1".
    return QString::fromUtf8(objectName_) + u'.' + QString::fromUtf8(procedureName_) + QStringLiteral(": ") + description
        + QStringLiteral(", Line ") + QString::number(line_);
}

void ErrorTrap::report(const std::exception_ptr& failure) const
{
    ReportFatalError(message(FailureDescription(failure)));
}
