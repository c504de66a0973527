#include "batch/BatchFolder.h"

#include "platform/basic/Text.h"

namespace batch {

QString FolderOfPickedFile(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return path;
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

std::optional<QString> ExtensionOfPickedFile(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) takes the whole text as the name.
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype point = name.lastIndexOf(u'.');
    if (point < 0)
        return std::nullopt;
    return name.mid(point + 1);
}

QString PathInFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString RawFolderOf(const QString& projectFolder)
{
    return PathInFolder(projectFolder, RawFolderName);
}

QString PatternForExtension(const QString& extension)
{
    return QStringLiteral("*.") + extension;
}

int ProgressMaximum(int count)
{
    // One file would give 0, and a QProgressBar with the range 0 to 0 shows a busy indicator.
    return count == 1 ? 1 : count - 1;
}

QString NameList(const QStringList& names)
{
    return basic::ListedLines(names).join(u'\n');
}

QString UnreadableNamesMessage(const QStringList& names)
{
    return QStringLiteral("These files of the Project folder are left out of the Batch Processing: their names are "
                          "not valid UTF-8 text, so they can be neither shown exactly nor processed. They stay in the "
                          "Project folder as they are; rename them to include them. The bytes that are no character "
                          "are written as \\xNN:\n")
        + NameList(names);
}

}  // namespace batch
