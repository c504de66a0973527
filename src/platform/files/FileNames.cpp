/*
 * Tests a name against one rule after another and returns the first problem found, so a name with
 * several faults reports just one.
 */
#include "platform/files/FileNames.h"

namespace files {

QString FileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    // Only these two exact names are refused; "..." or "..a" passes.
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("the name \"%1\" names a folder").arg(name);
    if (name.contains(u'/'))
        return QStringLiteral("the name contains \"/\"");
    if (name.contains(u'\\'))
        return QStringLiteral("the name contains \"\\\"");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name contains a control character");
    return {};
}

}  // namespace files
