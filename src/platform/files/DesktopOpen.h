// Opening files, folders and web addresses with the desktop's own applications.
#pragma once

#include <QString>

namespace files {

// Opens a file with the application registered for it, or a folder in the file browser. False when
// the desktop could not be asked to open it.
bool OpenInDesktop(const QString& fileOrFolder);

// Opens a web address in the default browser. False for an empty or malformed address, or when the
// desktop could not be asked to open it.
bool OpenWebAddress(const QString& address);

}  // namespace files
