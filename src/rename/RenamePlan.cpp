#include "rename/RenamePlan.h"

#include "platform/basic/Text.h"
#include "platform/files/FileNames.h"
#include "platform/files/Files.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <exception>

namespace renaming {

namespace {

QString TemporaryName(int number)
{
    return QStringLiteral("Cadenzo_Rename_Temp_%1").arg(number);
}

}  // namespace

FolderNames NamesIn(const QString& folder)
{
    // The folder is captured by value, so the functions stay usable after this call. exists()
    // follows a link and is false when its target is gone; the second test makes such a link count
    // as a taken name.
    return {[folder](const QString& name) {
                const QFileInfo info(folder + name);
                return info.exists() || info.isSymLink();
            },
            [folder](const QString& name) { return files::FileExists(folder + name); }};
}

QString NewNameProblem(const QString& name)
{
    const QString problem = files::FileNameProblem(name);
    if (!problem.isEmpty())
        return problem;
    // A hidden file: it would vanish from the wizard's lists and from the desktop's folder views.
    if (name.startsWith(u'.'))
        return QStringLiteral("the name begins with \".\"");
    if (files::FileNameBytes(name) > files::kLongestFileName)
        return QStringLiteral("the name is longer than %1 bytes").arg(files::kLongestFileName);
    return {};
}

RenamePlan PlanRenames(const std::vector<RenamePair>& pairs, const FolderNames& folder)
{
    RenamePlan plan;
    const int count = static_cast<int>(pairs.size());
    std::vector<QString> refusal(count);
    // An entry whose name does not change is neither moving nor refused. Its file counts as
    // staying, so another entry that wants its name is turned down.
    std::vector<bool> moving(count, false);

    QHash<QString, int> firstWithOld;
    for (int i = 0; i < count; ++i) {
        const RenamePair& pair = pairs[i];
        if (pair.NewName == pair.OldName)
            continue;
        if (!files::FileNameProblem(pair.OldName).isEmpty() || !folder.isFile(pair.OldName))
            refusal[i] = QStringLiteral("the file is not in the folder");
        else if (firstWithOld.contains(pair.OldName))
            refusal[i] = QStringLiteral("the file is listed twice");
        else if (const QString problem = NewNameProblem(pair.NewName); !problem.isEmpty())
            refusal[i] = QStringLiteral("the new name \"%1\" cannot be used: %2").arg(pair.NewName, problem);
        // Refused entries are recorded too, so a second listing of a file is refused even when the
        // first one does not go. The inner lookup keeps the first index.
        firstWithOld.insert(pair.OldName, firstWithOld.value(pair.OldName, i));
        moving[i] = refusal[i].isEmpty();
    }

    // Two entries that would get one name: neither goes, so that no file replaces another.
    QHash<QString, QList<int>> byNewName;
    for (int i = 0; i < count; ++i)
        if (moving[i])
            byNewName[pairs[i].NewName] << i;
    for (auto it = byNewName.cbegin(); it != byNewName.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        for (int i : it.value()) {
            QStringList others;
            for (int j : it.value())
                if (j != i)
                    others << pairs[j].OldName;
            refusal[i] = QStringLiteral("\"%1\" is also the new name of %2").arg(it.key(), others.join(QStringLiteral(", ")));
            moving[i] = false;
        }
    }

    // A new name may only be taken by a file that moves away in this batch. Refusing an entry keeps
    // its file in place, which can take the new name of another: repeat until nothing changes.
    for (bool changed = true; changed;) {
        // The set is built before the pass, so a refusal shows its effect on other entries in the
        // next one. Entries only ever stop moving, which ends the loop after at most count + 1
        // passes.
        changed = false;
        QSet<QString> vacated;
        for (int i = 0; i < count; ++i)
            if (moving[i])
                vacated.insert(pairs[i].OldName);
        for (int i = 0; i < count; ++i) {
            if (!moving[i] || vacated.contains(pairs[i].NewName) || !folder.taken(pairs[i].NewName))
                continue;
            refusal[i] = QStringLiteral("a file named \"%1\" is already in the folder").arg(pairs[i].NewName);
            moving[i] = false;
            changed = true;
        }
    }

    for (int i = 0; i < count; ++i)
        if (!refusal[i].isEmpty())
            plan.refused.push_back({i, refusal[i]});

    // Each moving entry waits for at most one other: the one whose file has its new name. These
    // links form chains, carried out from their free end, and cycles, opened by a temporary name.
    QHash<QString, int> movingWithOld;
    // Among the entries still moving, old names and new names are each unique by now, so no link
    // below is overwritten.
    for (int i = 0; i < count; ++i)
        if (moving[i])
            movingWithOld.insert(pairs[i].OldName, i);
    // Both hold -1 for no entry. With entry 0 as a to b and entry 1 as b to c, waitingFor[0] is 1
    // and waitedOnBy[1] is 0.
    std::vector<int> waitingFor(count, -1);
    std::vector<int> waitedOnBy(count, -1);
    for (int i = 0; i < count; ++i) {
        if (!moving[i])
            continue;
        if (const auto it = movingWithOld.constFind(pairs[i].NewName); it != movingWithOld.cend()) {
            waitingFor[i] = it.value();
            waitedOnBy[it.value()] = i;
        }
    }

    std::vector<bool> planned(count, false);
    // Walks from an entry whose target is free to the one that wants the name it gives up: in the
    // example above b to c comes first, then a to b. In a cycle the walk stops at the entry
    // already planned.
    const auto follow = [&](int entry) {
        for (int k = entry; k >= 0 && !planned[k]; k = waitedOnBy[k]) {
            plan.moves.push_back({k, pairs[k].OldName, pairs[k].NewName});
            planned[k] = true;
        }
    };
    // Starts at the free end of each chain. Moving entries not planned after this loop belong to
    // cycles.
    for (int i = 0; i < count; ++i)
        if (moving[i] && waitingFor[i] < 0)
            follow(i);

    // A temporary name must not meet any name of the batch, refused entries included, nor one in
    // the folder. The number runs on from cycle to cycle, so two cycles never share a name.
    QSet<QString> inUse;
    for (const RenamePair& pair : pairs)
        inUse << pair.OldName << pair.NewName;
    int temporaryNumber = 0;
    for (int i = 0; i < count; ++i) {
        if (!moving[i] || planned[i])
            continue;
        QString temporary;
        do
            temporary = TemporaryName(++temporaryNumber);
        while (inUse.contains(temporary) || folder.taken(temporary));
        plan.moves.push_back({i, pairs[i].OldName, temporary});
        // Marked before the walk, since this is what stops it on coming round. A swap of a and b
        // gives three moves: a to the temporary name, b to a, the temporary name to b.
        planned[i] = true;
        follow(waitedOnBy[i]);
        plan.moves.push_back({i, temporary, pairs[i].NewName});
    }
    return plan;
}

RenameOutcome CarryOut(const QString& folder, const std::vector<RenamePair>& pairs, const RenamePlan& plan,
                       const MoveFunction& move)
{
    RenameOutcome outcome;
    for (const RenamePair& pair : pairs)
        outcome.names.push_back(pair.OldName);

    // Counts the finished moves; the one that throws is not included, so the undo starts at the
    // last that succeeded.
    std::size_t made = 0;
    for (; made < plan.moves.size(); ++made) {
        const RenameMove& step = plan.moves[made];
        try {
            move(folder + step.from, folder + step.to);
        } catch (const std::exception& e) {
            outcome.failure = QString::fromUtf8(e.what());
            break;
        }
        outcome.names[step.entry] = step.to;
    }
    if (outcome.failure.isEmpty())
        return outcome;

    while (made > 0) {
        const RenameMove& step = plan.moves[--made];
        // An entry in a cycle may have two moves. If the undo from b to the temporary name fails,
        // the file is still b, and the earlier move, which expects the temporary name, is passed
        // over.
        if (outcome.names[step.entry] != step.to)
            continue;  // an earlier undo of this file failed; it stays where it is
        try {
            move(folder + step.to, folder + step.from);
            outcome.names[step.entry] = step.from;
        } catch (const std::exception&) {
        }
    }
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (outcome.names[i] != pairs[i].OldName)
            outcome.stranded << QStringLiteral("%1 is now named %2").arg(pairs[i].OldName, outcome.names[i]);
    return outcome;
}

QString MessageWithLines(const QString& heading, const QStringList& lines)
{
    QString text = heading;
    for (const QString& line : basic::ListedLines(lines, QStringLiteral(".")))
        text += u'\n' + line;
    return text;
}

RenameOutcome CarryOut(const QString& folder, const std::vector<RenamePair>& pairs, const RenamePlan& plan)
{
    return CarryOut(folder, pairs, plan, [](const QString& from, const QString& to) { files::MoveFile(from, to); });
}

}  // namespace renaming
