// How the file operations describe a failure: "what was tried: why", the why in the desktop
// platform's words where it has one ("File not found", "Permission denied").
#pragma once

#include <QString>

namespace files {

[[noreturn]] void Fail(const QString& what, const QString& reason);

// The reason for a system error number.
QString SystemReason(int error);

}  // namespace files
