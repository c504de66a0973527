/*
 * Splits the work in two: PlanListRename asks the folder about names and sorts the rows without
 * touching a file, and CarryOutListRename does the file work for the planned rows. The plan holds
 * indices into the rows, so both calls need the same unchanged vector. While the list is carried
 * out, each finished move and copy is noted in order, and the undo works from those notes.
 */
#include "rename/ListRename.h"

#include "platform/files/FileNames.h"
#include "platform/files/Files.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <exception>

namespace renaming {

// The test keeps the root folder right: "/" and "a.wav" give "/a.wav", not "//a.wav".
QString InFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

ListPlan PlanListRename(const std::vector<RenamePair>& rows, const FolderNames& folder)
{
    const int count = static_cast<int>(rows.size());
    // An empty text means the row is still in; the later passes test this and write a reason to
    // drop a row.
    std::vector<QString> refusal(count);
    QHash<QString, int> firstRowOf;
    for (int i = 0; i < count; ++i) {
        const RenamePair& row = rows[i];
        if (!files::FileNameProblem(row.OldName).isEmpty() || !folder.isFile(row.OldName))
            refusal[i] = QStringLiteral("%1 is not a file of the folder").arg(row.OldName);
        else if (firstRowOf.contains(row.OldName))
            refusal[i] = QStringLiteral("%1 is listed in row %2 already").arg(row.OldName).arg(firstRowOf.value(row.OldName) + 1);
        else if (const QString problem = NewNameProblem(row.NewName); !problem.isEmpty())
            refusal[i] = QStringLiteral("the new name \"%1\" cannot be used: %2").arg(row.NewName, problem);
        else if (row.NewName == OriginalFilesName)
            refusal[i] = QStringLiteral("the new name \"%1\" is kept for the folder of the original files").arg(row.NewName);
        // A refused row counts too. If row 1 is refused because its new name is "Original_Files",
        // a row 2 with the same old name is still refused as listed in row 1.
        if (!firstRowOf.contains(row.OldName))
            firstRowOf.insert(row.OldName, i);
    }

    QHash<QString, QList<int>> byNewName;
    for (int i = 0; i < count; ++i)
        if (refusal[i].isEmpty())
            byNewName[rows[i].NewName] << i;
    for (const QList<int>& sharing : byNewName) {
        if (sharing.size() < 2)
            continue;
        // No row of the group wins. If rows 2, 5 and 7 share a name, the reason for row 2 names
        // "5, 7"; the + 1 turns an index into a row number.
        for (int i : sharing) {
            QStringList others;
            for (int j : sharing)
                if (j != i)
                    others << QString::number(j + 1);
            refusal[i] = QStringLiteral("\"%1\" is also the new name in row %2")
                             .arg(rows[i].NewName, others.join(QStringLiteral(", ")));
        }
    }

    // A new name may be taken only by a file that this list parks; a row left out keeps its file in
    // place, which may take the new name of another: repeat until nothing changes.
    for (bool changed = true; changed;) {
        // Take a to b and b to c, with c in the folder but not listed. The first pass refuses b,
        // since c is taken; the second no longer finds b parked and refuses a; the third changes
        // nothing and ends the loop. A row that keeps its name passes, as its own file is parked.
        changed = false;
        QSet<QString> parked;
        for (int i = 0; i < count; ++i)
            if (refusal[i].isEmpty())
                parked.insert(rows[i].OldName);
        for (int i = 0; i < count; ++i) {
            if (!refusal[i].isEmpty() || parked.contains(rows[i].NewName) || !folder.taken(rows[i].NewName))
                continue;
            refusal[i] = QStringLiteral("a file named \"%1\" is already in the folder").arg(rows[i].NewName);
            changed = true;
        }
    }

    ListPlan plan;
    for (int i = 0; i < count; ++i) {
        if (refusal[i].isEmpty())
            plan.rows.push_back(i);
        else
            plan.refused.push_back({i, refusal[i]});
    }
    return plan;
}

ListOutcome CarryOutListRename(const QString& folder, const std::vector<RenamePair>& rows, const ListPlan& plan,
                               const std::function<void(int entry)>& copied)
{
    ListOutcome outcome;
    const QString originals = InFolder(folder, OriginalFilesName);
    try {
        // This has a try block of its own because a failure here comes before any file has moved,
        // so there is nothing to undo.
        files::CreateFolder(originals);
    } catch (const std::exception& e) {
        outcome.failure = QString::fromUtf8(e.what());
        return outcome;
    }

    std::vector<int> parked;
    std::vector<int> copies;
    try {
        // All files are parked before the first copy is made, so a swap of a and b finds both
        // names free.
        for (int i : plan.rows) {
            files::MoveFile(InFolder(folder, rows[i].OldName), originals + u'/');
            parked.push_back(i);
        }
        for (int i : plan.rows) {
            files::CopyFile(InFolder(originals, rows[i].OldName), InFolder(folder, rows[i].NewName), false);
            // Noted only after the copy has succeeded, but before the callback runs: if the
            // callback throws a std::exception, this copy is removed with the others.
            copies.push_back(i);
            copied(i);
        }
        return outcome;
    } catch (const std::exception& e) {
        outcome.failure = QString::fromUtf8(e.what());
    }

    // The copies go first: a copy may carry the old name of a parked file.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it)
        if (!QFile::remove(InFolder(folder, rows[*it].NewName)))
            outcome.leftOver << QStringLiteral("The copy %1 is left in the folder.").arg(rows[*it].NewName);
    // Each move has its own try block, so that one file that cannot go back does not keep the rest
    // from returning.
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
        try {
            files::MoveFile(InFolder(originals, rows[*it].OldName), InFolder(folder, rows[*it].OldName));
        } catch (const std::exception&) {
            outcome.leftOver << QStringLiteral("%1 is in %2.").arg(rows[*it].OldName, originals);
        }
    }
    // rmdir removes only an empty folder, so files that could not be moved back are not lost with
    // it. The folder gets a line of its own only when no other line was added.
    if (!QDir().rmdir(originals) && files::FolderExists(originals) && outcome.leftOver.isEmpty())
        outcome.leftOver << QStringLiteral("The folder %1 is left in place.").arg(originals);
    return outcome;
}

}  // namespace renaming
