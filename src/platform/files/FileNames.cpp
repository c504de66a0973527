#include "platform/files/FileNames.h"

#include <QFile>

namespace files {

QString FileNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("the name \"%1\" names a folder").arg(name);
    if (name.contains(u'/'))
        return QStringLiteral("the name contains \"/\"");
    if (name.contains(u'\\'))
        return QStringLiteral("the name contains \"\\\"");
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name contains a control character");
        // Half of a character outside the Basic Multilingual Plane cannot be written as a file name.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return QStringLiteral("the name contains an incomplete character");
    }
    return {};
}

qsizetype FileNameBytes(const QString& name)
{
    return QFile::encodeName(name).size();
}

}  // namespace files
