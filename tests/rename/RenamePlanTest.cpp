// The rename plan on a simulated folder (every move must find its target free), and carrying a
// plan out in a real folder, with the undo when a move fails.
#include "rename/RenamePlan.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace renaming;

namespace {

// A folder as names and contents; the content of each file is its original name.
struct Folder {
    // Maps the current name to the content. QMap compares keys by case, so take.wav and Take.wav
    // are two names here.
    QMap<QString, QString> files;
    QStringList folders;

    // Both functions look at this object when they are called, so they see the moves made so far,
    // and the Folder must outlive them. Subfolders count as taken names but not as files that can
    // be renamed.
    FolderNames names() const
    {
        return {[this](const QString& name) { return files.contains(name) || folders.contains(name); },
                [this](const QString& name) { return files.contains(name); }};
    }

    // Makes the moves; a move onto a taken name or from a missing one fails the test.
    void carryOut(const RenamePlan& plan)
    {
        for (const RenameMove& move : plan.moves) {
            ASSERT_TRUE(files.contains(move.from)) << "missing " << move.from.toStdString();
            // Asks anew before each move, so a name that an earlier move has freed is fine as a
            // target. A failed ASSERT ends carryOut only; the caller's checks still run.
            ASSERT_FALSE(names().taken(move.to)) << "would replace " << move.to.toStdString();
            files.insert(move.to, files.take(move.from));
        }
    }
};

Folder FolderOf(const QStringList& names, const QStringList& folders = {})
{
    Folder folder;
    for (const QString& name : names)
        folder.files.insert(name, name);
    folder.folders = folders;
    return folder;
}

// The indexes into the pairs, in the order the plan reports them; the tests expect them ascending,
// even where the refusal of a later entry caused that of an earlier one.
std::vector<int> RefusedEntries(const RenamePlan& plan)
{
    std::vector<int> entries;
    for (const Refusal& refusal : plan.refused)
        entries.push_back(refusal.entry);
    return entries;
}

}  // namespace

TEST(RenamePlanTest, BatchesEndWithEveryFileUnderItsNewNameAndNothingReplaced)
{
    // refused lists indexes into pairs, and temporaries is the number of moves onto a temporary
    // name.
    struct Case {
        const char* what;
        QStringList files;
        std::vector<RenamePair> pairs;
        std::vector<int> refused;
        int temporaries;
    };
    // A chain needs no temporary name, since its last link can move first: 3 to 4, 2 to 3, 1 to 2.
    // Each cycle needs exactly one, whatever its length, so two swaps need two. When two entries
    // want the same name, both are refused. A refusal also spreads backwards: b cannot move to
    // out, so a cannot become b.
    const std::vector<Case> cases = {
        {"plain", {"a.wav", "b.wav"}, {{"a.wav", "x.wav"}, {"b.wav", "y.wav"}}, {}, 0},
        {"chain", {"x.wav", "x_0.wav"}, {{"x.wav", "x_0.wav"}, {"x_0.wav", "x_0_1.wav"}}, {}, 0},
        {"long chain", {"1", "2", "3"}, {{"1", "2"}, {"2", "3"}, {"3", "4"}}, {}, 0},
        {"swap", {"a.wav", "b.wav"}, {{"a.wav", "b.wav"}, {"b.wav", "a.wav"}}, {}, 1},
        {"cycle of three with a tail", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}, {"d", "e"}}, {}, 1},
        {"two swaps", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "c"}}, {}, 2},
        {"unchanged name", {"a.wav", "b.wav"}, {{"a.wav", "a.wav"}, {"b.wav", "c.wav"}}, {}, 0},
        {"case only", {"take.wav"}, {{"take.wav", "Take.wav"}}, {}, 0},
        {"outside file", {"a.wav", "b.wav", "keep.wav"}, {{"a.wav", "keep.wav"}, {"b.wav", "c.wav"}}, {0}, 0},
        {"unchanged entry keeps its name", {"a.wav", "b.wav"}, {{"a.wav", "a.wav"}, {"b.wav", "a.wav"}}, {1}, 0},
        {"shared new name", {"a", "b", "c"}, {{"a", "x"}, {"b", "x"}, {"c", "y"}}, {0, 1}, 0},
        {"refusal spreads to the chain behind it", {"a", "b", "c", "out"}, {{"a", "b"}, {"b", "out"}, {"c", "z"}}, {0, 1}, 0},
        {"missing file", {"a"}, {{"gone", "b"}, {"a", "gone"}}, {0}, 0},
        {"empty new name", {"a", "b"}, {{"a", ""}, {"b", "c"}}, {0}, 0},
        {"slash", {"a", "b"}, {{"a", "../a"}, {"b", "sub/b"}}, {0, 1}, 0},
        {"backslash and dots", {"a", "b", "c"}, {{"a", "x\\a"}, {"b", ".."}, {"c", "."}}, {0, 1, 2}, 0},
        {"control character", {"a"}, {{"a", "a\nb"}}, {0}, 0},
        {"too long", {"a"}, {{"a", QString(256, u'x')}}, {0}, 0},
    };
    for (const Case& c : cases) {
        // The first temporary name is already taken by a file that is not in the batch, so a plan
        // that needs one has to pick another.
        Folder folder = FolderOf(c.files + QStringList{"Cadenzo_Rename_Temp_1"});
        const RenamePlan plan = PlanRenames(c.pairs, folder.names());
        EXPECT_EQ(RefusedEntries(plan), c.refused) << c.what;
        int temporaries = 0;
        // Counts the moves onto a temporary name only; the move away from it has the final name as
        // its target.
        for (const RenameMove& move : plan.moves)
            temporaries += move.to.startsWith("Cadenzo_Rename_Temp_") ? 1 : 0;
        EXPECT_EQ(temporaries, c.temporaries) << c.what;
        folder.carryOut(plan);
        for (int i = 0; i < int(c.pairs.size()); ++i) {
            const bool refused = std::find(c.refused.begin(), c.refused.end(), i) != c.refused.end();
            if (!refused) {
                // The content is the file's original name, so this finds the right file under the
                // new name, including entries whose name does not change.
                EXPECT_EQ(folder.files.value(c.pairs[i].NewName), c.pairs[i].OldName) << c.what << ": entry " << i;
            } else if (c.files.contains(c.pairs[i].OldName)) {
                // A refused file must still be where it was. An entry whose file never existed has
                // nothing to check.
                EXPECT_EQ(folder.files.value(c.pairs[i].OldName), c.pairs[i].OldName) << c.what << ": entry " << i;
            }
        }
        EXPECT_EQ(folder.files.value("Cadenzo_Rename_Temp_1"), "Cadenzo_Rename_Temp_1") << c.what;
        // One more than the case's files for the one with the temporary name; a lost or additional
        // file would change the number.
        EXPECT_EQ(folder.files.size(), c.files.size() + 1) << c.what;
    }
}

TEST(RenamePlanTest, RefusalsSayWhy)
{
    const Folder folder = FolderOf({"a.wav", "b.wav", "c.wav", "keep.wav"}, {"sub"});
    // One entry for each reason. A subfolder blocks a name just as a file does, and with the same
    // words.
    const RenamePlan plan = PlanRenames(
        {{"a.wav", "keep.wav"}, {"b.wav", "x/y.wav"}, {"c.wav", "sub"}, {"gone.wav", "d.wav"}}, folder.names());
    ASSERT_EQ(plan.refused.size(), 4u);
    EXPECT_EQ(plan.refused[0].reason, "a file named \"keep.wav\" is already in the folder");
    EXPECT_EQ(plan.refused[1].reason, "the new name \"x/y.wav\" cannot be used: the name contains \"/\"");
    EXPECT_EQ(plan.refused[2].reason, "a file named \"sub\" is already in the folder");
    EXPECT_EQ(plan.refused[3].reason, "the file is not in the folder");
    EXPECT_TRUE(plan.moves.empty());

    const RenamePlan shared = PlanRenames({{"a.wav", "x.wav"}, {"b.wav", "x.wav"}}, folder.names());
    ASSERT_EQ(shared.refused.size(), 2u);
    // The reason given to one entry names the other file that wants the same name.
    EXPECT_EQ(shared.refused[0].reason, "\"x.wav\" is also the new name of b.wav");
}

namespace {

// Three real files in a temporary folder, each containing its own name, so that after the moves
// the content tells which file is which.
class CarryOutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Ends with a slash, so that a file name can simply be appended.
        folder = dir.path() + u'/';
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
    }
    // Includes hidden files, so that nothing left behind goes unnoticed.
    QStringList everything() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QByteArray content(const QString& name) const
    {
        QFile file(folder + name);
        // The marker keeps a missing file apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString folder;
    // a and b swap, c gets a new name.
    const std::vector<RenamePair> pairs = {{"a.wav", "b.wav"}, {"b.wav", "a.wav"}, {"c.wav", "d.wav"}};
};

}  // namespace

TEST_F(CarryOutTest, SwapsThroughATemporaryName)
{
    const RenamePlan plan = PlanRenames(pairs, NamesIn(folder));
    const RenameOutcome outcome = CarryOut(folder, pairs, plan);
    EXPECT_EQ(outcome.failure, "");
    // One name per pair, in the order of the pairs: the name each file ends up with.
    EXPECT_EQ(outcome.names, (std::vector<QString>{"b.wav", "a.wav", "d.wav"}));
    EXPECT_EQ(everything(), (QStringList{"a.wav", "b.wav", "d.wav"}));
    // Without the swap the listing would look the same, so only the contents show that a and b
    // changed places.
    EXPECT_EQ(content("a.wav"), "b.wav");
    EXPECT_EQ(content("b.wav"), "a.wav");
    EXPECT_EQ(content("d.wav"), "c.wav");
}

TEST_F(CarryOutTest, AFailedMoveUndoesTheMovesMadeBeforeIt)
{
    const RenamePlan plan = PlanRenames(pairs, NamesIn(folder));
    // Another program takes the temporary name of the swap after the plan was made, once c has
    // its new name.
    ASSERT_EQ(plan.moves.size(), 4u);
    // The plan has one move for c and three for the swap. With c first, one move is already made
    // when the second one fails, so there is something to undo.
    ASSERT_EQ(plan.moves[0].to, "d.wav");
    QFile intruder(folder + plan.moves[1].to);
    ASSERT_TRUE(intruder.open(QIODevice::WriteOnly));
    intruder.close();

    const RenameOutcome outcome = CarryOut(folder, pairs, plan);
    EXPECT_THAT(outcome.failure.toStdString(), ::testing::HasSubstr("File already exists"));
    EXPECT_TRUE(outcome.stranded.isEmpty());
    EXPECT_EQ(outcome.names, (std::vector<QString>{"a.wav", "b.wav", "c.wav"}));
    // The other program's file stays where it is: the undo touches only what the batch itself
    // moved.
    EXPECT_EQ(everything(), (QStringList{"Cadenzo_Rename_Temp_1", "a.wav", "b.wav", "c.wav"}));
    EXPECT_EQ(content("a.wav"), "a.wav");
    EXPECT_EQ(content("b.wav"), "b.wav");
    EXPECT_EQ(content("c.wav"), "c.wav");
}

TEST_F(CarryOutTest, WhatCannotBeUndoneIsNamed)
{
    const RenamePlan plan = PlanRenames(pairs, NamesIn(folder));
    // The swap's middle move fails (c has its new name, a is under the temporary one), and so
    // does every undo.
    int moves = 0;
    const RenameOutcome outcome = CarryOut(folder, pairs, plan, [&](const QString& from, const QString& to) {
        // The undo goes through this function too and is counted with the rest. Calls 1 and 2
        // really move c and a; from call 3 on each one throws, including those meant to move them
        // back.
        if (++moves >= 3)
            throw std::runtime_error("Cannot move: Permission denied");
        QFile::rename(from, to);
    });
    EXPECT_EQ(outcome.failure, "Cannot move: Permission denied");
    // b.wav is not listed, because its move failed and it still has its old name.
    EXPECT_EQ(outcome.stranded, (QStringList{"a.wav is now named Cadenzo_Rename_Temp_1", "c.wav is now named d.wav"}));
    // names tells where each file really is after the failed undo: the first is under the
    // temporary name, the third under d.wav.
    EXPECT_EQ(content(outcome.names[0]), "a.wav");
    EXPECT_EQ(content(outcome.names[2]), "c.wav");
}
