// A batch of renames in one folder, planned as a whole before any file moves: which entries can
// be carried out, in which order, and where a cycle (a swap) passes through a temporary name; and
// carrying a plan out, undoing the moves made when one fails. A rename never replaces a file that
// is not part of the same batch.
#pragma once

#include "rename/RenameSteps.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace renaming {

// What a plan needs to know of the folder.
struct FolderNames {
    std::function<bool(const QString&)> taken;   // anything by that name: a file, a folder, a link
    std::function<bool(const QString&)> isFile;  // a plain file by that name
};
// The names of a real folder (ending in "/").
FolderNames NamesIn(const QString& folder);

// The problem with a new name that comes from a rule or a list, for a message; empty when it is
// usable: a single component of whole characters, not beginning with "." and at most 255 bytes.
QString NewNameProblem(const QString& name);

struct RenameMove {
    int entry = 0;
    QString from;
    QString to;
    bool operator==(const RenameMove&) const = default;
};

struct Refusal {
    int entry = 0;
    QString reason;
};

struct RenamePlan {
    std::vector<RenameMove> moves;  // in the order to make them
    std::vector<Refusal> refused;   // by entry; these files keep their names
};

// Entries whose new name is their old name need no move. An entry is refused when its file is not
// in the folder, its new name is no single usable name, another entry gets the same new name, or
// the new name is taken by a file that is not moved away in the same batch.
RenamePlan PlanRenames(const std::vector<RenamePair>& pairs, const FolderNames& folder);

using MoveFunction = std::function<void(const QString& from, const QString& to)>;

struct RenameOutcome {
    QString failure;                 // empty when every move was made
    std::vector<QString> names;      // by entry: the name its file carries now
    QStringList stranded;            // after a failure, files not back under their old names: "a.wav is now named b.wav"
};

// Makes the moves in order (full paths: folder, ending in "/", and the name). When one fails, the
// moves already made are undone from the last to the first.
RenameOutcome CarryOut(const QString& folder, const std::vector<RenamePair>& pairs, const RenamePlan& plan,
                       const MoveFunction& move);
RenameOutcome CarryOut(const QString& folder, const std::vector<RenamePair>& pairs, const RenamePlan& plan);

// A message of a heading and one line per file; beyond the first 20 lines it tells how many more.
QString MessageWithLines(const QString& heading, const QStringList& lines);

}  // namespace renaming
