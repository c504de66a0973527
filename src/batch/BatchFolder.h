// The batch window's folder rules: the folder and the extension of a file picked with Browse, the
// sub-folder that receives the unprocessed files, the pattern of the files of a run and the range
// of the progress bar.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace batch {

// The name of the sub-folder of the project folder that receives the unprocessed files.
inline const QString RawFolderName = QStringLiteral("Raw_Files");

// The folder of a picked file: the path up to its last "/", without it ("/" for a file at the root).
QString FolderOfPickedFile(const QString& path);
// The extension of a picked file, without its point: what follows the last "." of the file's own
// name. None when the name has no point; a point in a folder name does not count.
std::optional<QString> ExtensionOfPickedFile(const QString& path);

// A file or folder inside a folder.
QString PathInFolder(const QString& folder, const QString& name);
// The project folder's "Raw_Files" sub-folder.
QString RawFolderOf(const QString& projectFolder);
// The pattern of the files of a run: every name ending in "." and the extension ("*.wav").
QString PatternForExtension(const QString& extension);

// The progress bar's maximum for a run over count files: 1 for one file, count - 1 otherwise.
int ProgressMaximum(int count);

// Names one a line for a message: the first 20, then how many more.
QString NameList(const QStringList& names);

// What the user is told of the files of the folder that a run leaves out because their names are
// not valid UTF-8 text (as files::FilesWithUnreadableNames gives them).
QString UnreadableNamesMessage(const QStringList& names);

}  // namespace batch
