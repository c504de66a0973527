// The check for a file name that comes from outside (a script row, a rename list, a rename rule):
// it must be a single path component, so that it cannot name a file in another folder, and made of
// whole characters.
#pragma once

#include <QString>

namespace files {

// Empty when the name is a usable single component; otherwise what is wrong with it, as a phrase
// for a message ("the name is empty", "the name contains \"/\"", ...).
QString FileNameProblem(const QString& name);

}  // namespace files
