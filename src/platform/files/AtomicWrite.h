// Writing a file so that it appears under its final name only when it is complete: the content goes
// to a temporary file in the same folder, which is flushed to disk and then renamed over the target.
// A failed write leaves an existing target untouched and no temporary file behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace files {

enum class Replace { Existing, Never };

// Calls writeTo with the path of an empty temporary file in the target's folder (a hidden name,
// so folder listings do not show it); writeTo fills it and throws on failure. Then the file is
// synced and renamed over the target. With Replace::Never an existing target makes it throw
// "File already exists" and keeps the target, on file systems without no-replace renames too.
// A replaced target's permissions are kept.
void WriteAtomically(const QString& target, const std::function<void(const QString& tempPath)>& writeTo,
                     Replace replace = Replace::Existing);

// Writes bytes to the target the same way.
void WriteFileAtomically(const QString& target, const QByteArray& bytes, Replace replace = Replace::Existing);

// For the tests that end a process in the middle of a write: called, on the writing thread, with
// the temporary file's path once it holds the whole content and before it is synced and renamed
// into place. Null (the default) calls nothing.
using FilledTemporaryHook = void (*)(const QString& tempPath);
void SetFilledTemporaryHook(FilledTemporaryHook hook);

// Whether a file name (without folder) is the shape of the temporary names these writes use:
// ".<the start of the target's name>.<8 hex digits>.tmp". The start of the name is cut, at a whole
// character, so that the temporary name stays within the file system's limit on name length.
bool IsTemporaryName(const QString& fileName);
// The start of the target's name that a temporary name carries; empty for any other name.
QString TemporaryNameStem(const QString& fileName);

}  // namespace files
