// Renaming after a list (old name, new name per row) in one folder: the listed files are parked
// under their old names in the sub-folder "Original_Files" and copies come back under the new
// names. The rows are checked as a whole first; a failure later on undoes what was done, and
// whatever cannot be undone is named with the place where the file now is.
#pragma once

#include "rename/RenamePlan.h"

#include <functional>

namespace renaming {

inline const QString OriginalFilesName = QStringLiteral("Original_Files");

// A path in a folder given without or with its trailing "/".
QString InFolder(const QString& folder, const QString& name);

struct ListPlan {
    std::vector<int> rows;         // the entries to carry out, in list order
    std::vector<Refusal> refused;  // by entry: rows left out, with the reason
};

// A row is left out when its old name is no file of the folder (or is listed in an earlier row),
// its new name is no single usable name (or is "Original_Files"), another row gets the same new
// name, or the new name is taken by a file that is not parked by this list.
ListPlan PlanListRename(const std::vector<RenamePair>& rows, const FolderNames& folder);

struct ListOutcome {
    QString failure;     // empty when the list was carried out
    QStringList leftOver;  // after a failure: what could not be undone, as lines for a message
};

// Creates "Original_Files" in the folder (no trailing "/"), parks the planned files in it, then
// copies each back under its new name, calling copied(entry) after each copy. On a failure the
// copies made are removed, the parked files are moved back and the folder is removed again.
ListOutcome CarryOutListRename(const QString& folder, const std::vector<RenamePair>& rows, const ListPlan& plan,
                               const std::function<void(int entry)>& copied);

}  // namespace renaming
