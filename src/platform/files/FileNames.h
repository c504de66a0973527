// The rules for a file name: one that comes from outside (a script row, a rename list, a rename
// rule) must be a single path component, so that it cannot name a file in another folder, and made
// of whole characters; and no name the program writes is longer than the file systems take.
#pragma once

#include <QString>

namespace files {

// Empty when the name is a usable single component; otherwise what is wrong with it, as a phrase
// for a message ("the name is empty", "the name contains \"/\"", ...).
QString FileNameProblem(const QString& name);

// The longest file name, in bytes of UTF-8, that Linux file systems take.
constexpr qsizetype kLongestFileName = 255;
// The bytes the name takes as a file name (UTF-8).
qsizetype FileNameBytes(const QString& name);

}  // namespace files
