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
// "File already exists" and keeps the target. A replaced target's permissions are kept.
void WriteAtomically(const QString& target, const std::function<void(const QString& tempPath)>& writeTo,
                     Replace replace = Replace::Existing);

// Writes bytes to the target the same way.
void WriteFileAtomically(const QString& target, const QByteArray& bytes, Replace replace = Replace::Existing);

}  // namespace files
