/*
 * Names the application and wraps Qt's event delivery in a catch-all, which passes an escaping
 * exception and its receiver's name to the failure report.
 */
#include "app/CadenzoApplication.h"

#include "shell/Support.h"

CadenzoApplication::CadenzoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Cadenzo"));
}

bool CadenzoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportUntrappedFailure(UntrappedFailureSource(receiver), std::current_exception());
    }
}
