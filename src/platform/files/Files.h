// File-system operations the windows use: existence tests, folders, moving and copying files,
// listing a folder by pattern, and the program folder. Failures throw std::runtime_error with a
// description that names the file.
#pragma once

#include <QString>
#include <QStringList>

namespace files {

bool FileExists(const QString& path);    // a plain file (or a link to one), not a folder
bool FolderExists(const QString& path);

// Creates the folder (and missing parents). An existing folder is fine; throws when the folder
// cannot be made.
void CreateFolder(const QString& path);

// Moves (renames) a file. The destination is a file path, or a folder ending in "/" to move the file
// into under its own name. Never replaces an existing file: throws "File already exists". Works
// across file systems (the copy is complete before the source goes away).
void MoveFile(const QString& source, const QString& destination);

// Copies a file, keeping its modification time; the destination is a file path or a folder ending
// in "/". With overwrite an existing destination is replaced (only once the copy is complete);
// without it an existing destination throws "File already exists".
void CopyFile(const QString& source, const QString& destination, bool overwrite = true);

// The names (without folder) of the plain files in the folder that match the pattern, sorted by
// name. The pattern has the wildcards * and ?, matches case-insensitively, and may hold several
// patterns separated by ";". As on the desktop platform the program came from, "*.*" (and any
// pattern ending in ".*") also matches names without a dot, and a pattern ending in "." matches
// names without an extension. Hidden files (names starting with ".") are not listed.
QStringList ListFiles(const QString& folder, const QString& pattern);

// The plain files of the folder that match the pattern but whose names are not valid UTF-8 text,
// so that ListFiles cannot give them: each name as its characters with every byte that is not part
// of one written as \xNN ("caf\xE9.wav"), sorted. Hidden files are left out, as by ListFiles.
QStringList FilesWithUnreadableNames(const QString& folder, const QString& pattern);

// The folder that holds the executable, without a trailing "/". Tests point it elsewhere.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // an empty text restores the executable's folder

}  // namespace files
