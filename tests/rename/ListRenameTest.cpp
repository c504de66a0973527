// Renaming after a workbook list: the check of the rows, carrying a list out with its undo, and
// the command in the window with a workbook made by the test.
#include "WizardFixture.h"

#include "platform/files/SystemCalls.h"
#include "rename/ListRename.h"

#include <cerrno>

#include <gmock/gmock.h>

using namespace renaming;

namespace {

// Stands in for a folder on disk with two questions: is the name taken, by a file or a folder, and
// is it a file. Both lambdas copy the lists, so temporaries may be passed.
FolderNames NamesOf(const QStringList& files, const QStringList& folders = {})
{
    return {[=](const QString& name) { return files.contains(name) || folders.contains(name); },
            [=](const QString& name) { return files.contains(name); }};
}

std::vector<int> Rows(const std::vector<Refusal>& refused)
{
    std::vector<int> rows;
    // Entries count from 0, the rows of the list from 1.
    for (const Refusal& refusal : refused)
        rows.push_back(refusal.entry + 1);
    return rows;
}

const QString kFilter = QStringLiteral("Excel Files (*.xls; *.xlsx)|*.xls; *.xlsx|");

}  // namespace

TEST(ListPlanTest, RowsThatCannotBeCarriedOutAreLeftOut)
{
    struct Case {
        const char* what;
        std::vector<RenamePair> rows;
        std::vector<int> leftOut;  // rows counted from 1
    };
    const QStringList files = {"a", "b", "c", "keep", "list.xlsx"};
    const std::vector<Case> cases = {
        {"plain", {{"a", "x"}, {"b", "y"}}, {}},
        {"swap and a name taken from a listed file", {{"a", "b"}, {"b", "a"}, {"c", "c"}}, {}},
        {"empty new name", {{"a", ""}, {"b", "y"}}, {1}},
        {"new name outside the folder", {{"a", "../a"}, {"b", "sub/b"}, {"c", "\\c"}}, {1, 2, 3}},
        {"old name outside the folder", {{"../a", "x"}, {"/etc/passwd", "y"}}, {1, 2}},
        {"missing file or a folder", {{"gone", "x"}, {"sub", "y"}}, {1, 2}},
        {"listed twice", {{"a", "x"}, {"a", "y"}}, {2}},
        {"shared new name", {{"a", "x"}, {"b", "x"}, {"c", "y"}}, {1, 2}},
        {"unlisted file would be replaced", {{"a", "keep"}, {"b", "list.xlsx"}, {"c", "z"}}, {1, 2}},
        {"left-out row keeps its file in the way", {{"a", "b"}, {"b", ""}}, {1, 2}},
        {"the folder of the originals", {{"a", "Original_Files"}}, {1}},
        {"hidden new names", {{"a", ".secret.wav"}, {"b", ".b"}, {"c", "c.wav"}}, {1, 2}},
        {"half a character", {{"a", QString::fromUtf8("🎵").left(1) + ".wav"}, {"b", QString::fromUtf8("🎵.wav")}}, {1}},
    };
    for (const Case& c : cases) {
        const ListPlan plan = PlanListRename(c.rows, NamesOf(files, {"sub"}));
        EXPECT_EQ(Rows(plan.refused), c.leftOut) << c.what;
        EXPECT_EQ(plan.rows.size() + plan.refused.size(), c.rows.size()) << c.what;
    }
    const ListPlan plan = PlanListRename({{"a", "keep"}, {"gone", "x"}, {"a", "z"}, {"b", ""}}, NamesOf(files));
    ASSERT_EQ(plan.refused.size(), 4u);
    EXPECT_EQ(plan.refused[0].reason, "a file named \"keep\" is already in the folder");
    EXPECT_EQ(plan.refused[1].reason, "gone is not a file of the folder");
    EXPECT_EQ(plan.refused[2].reason, "a is listed in row 1 already");
    EXPECT_EQ(plan.refused[3].reason, "the new name \"\" cannot be used: the name is empty");
}

TEST_F(WizardTest, AFailedCopyPutsTheOriginalsBack)
{
    const QString folder = makeFolder("project", {"a.wav", "b.wav", "c.wav"});
    // A chain: a.wav takes the name that b.wav gives up, so b.wav has to be out of the way before
    // a.wav is copied.
    const std::vector<RenamePair> rows = {{"a.wav", "b.wav"}, {"b.wav", "x.wav"}, {"c.wav", "y.wav"}};
    const ListPlan plan = PlanListRename(rows, NamesIn(folder + u'/'));
    ASSERT_TRUE(plan.refused.empty());
    // Another program takes a new name after the check.
    makeFolder("project", {"y.wav"});

    std::vector<int> copied;
    // The callback gets the entry, counted from 0, once its copy is made; entry 2 fails on the new
    // y.wav and is therefore not reported.
    const ListOutcome outcome = CarryOutListRename(folder, rows, plan, [&](int entry) { copied.push_back(entry); });
    EXPECT_THAT(outcome.failure.toStdString(), ::testing::HasSubstr("File already exists"));
    EXPECT_TRUE(outcome.leftOver.isEmpty());
    EXPECT_EQ(copied, (std::vector<int>{0, 1}));
    // The undo takes away x.wav, which this run made, but not the y.wav that came from elsewhere.
    EXPECT_EQ(filesIn(folder), (QStringList{"a.wav", "b.wav", "c.wav", "y.wav"}));
    EXPECT_EQ(content(folder + "/a.wav"), "a.wav");
    // Files made by the fixture contain their own name. b.wav held a copy of a.wav for a while, so
    // its content shows that the original is back and not just a file of that name.
    EXPECT_EQ(content(folder + "/b.wav"), "b.wav");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Original_Files"));
}

TEST_F(WizardTest, RenamePerListParksTheOriginalsAndCopiesThemBackUnderTheirNewNames)
{
    // The window starts in another folder, so the change to the list's folder can be seen below.
    frmDuvuzaZir& w = openWithSelected({"other.wav"}, "elsewhere");
    const QString folder = makeFolder("Spot", {"Take1.wav", "Take2.wav", "Take3.wav"});
    // The blank row ends the list: Take3.wav comes after it and keeps its name.
    writeList(folder + "/list.xlsx", {{"Take1.wav", "Intro.wav"}, {"Take2.wav", "Outro.wav"}, {"", ""}, {"Take3.wav", "x.wav"}});
    // The answers are queued before the click: the file for the dialog, then one for the closing
    // message.
    boxes->answerOpenFile(folder + "/list.xlsx");
    answer();
    w.cbRenamePerList->click();

    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[0].title, "Select an Attachment");
    EXPECT_EQ(boxes->boxes()[0].filter, kFilter);
    EXPECT_EQ(boxes->boxes()[1].text, "Renaming completed.");
    // The folder that holds the picked list becomes the project folder.
    EXPECT_EQ(ProjectFolder, folder);
    EXPECT_EQ(filesIn(folder), (QStringList{"Intro.wav", "list.xlsx", "Outro.wav", "Take3.wav"}));
    // Only renamed files are parked; Take3.wav and the list itself stay where they are.
    EXPECT_EQ(filesIn(folder + "/Original_Files"), (QStringList{"Take1.wav", "Take2.wav"}));
    EXPECT_EQ(content(folder + "/Intro.wav"), "Take1.wav");
    EXPECT_EQ(content(folder + "/Original_Files/Take2.wav"), "Take2.wav");
    // The lists show the project folder, the new names selected.
    EXPECT_EQ(state.CurrentFolder, folder + u'/');
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"Intro.wav", "Outro.wav"}));
    EXPECT_EQ(w.lbxAvailableFiles->names(), (QStringList{"list.xlsx", "Take3.wav"}));
}

TEST_F(WizardTest, RenamePerListLeavesOutRowsItCannotCarryOut)
{
    frmDuvuzaZir& w = open(makeFolder("elsewhere", {}));
    const QString folder = makeFolder("Spot", {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "keep.wav", "17"});
    // Written as raw sheet XML because the case needs a row without a B cell and a number, not
    // text, in A7.
    office::test::writeZip(folder + "/list.xlsx",
                   office::test::workbookParts(office::test::sheetXml(
                       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a.wav</t></is></c></row>"
                       "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>b.wav</t></is></c>"
                       "<c r=\"B2\" t=\"inlineStr\"><is><t>keep.wav</t></is></c></row>"
                       "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>c.wav</t></is></c>"
                       "<c r=\"B3\" t=\"inlineStr\"><is><t>../c.wav</t></is></c></row>"
                       "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>gone.wav</t></is></c>"
                       "<c r=\"B4\" t=\"inlineStr\"><is><t>x.wav</t></is></c></row>"
                       "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>d.wav</t></is></c>"
                       "<c r=\"B5\" t=\"inlineStr\"><is><t>e.wav</t></is></c></row>"
                       "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>e.wav</t></is></c>"
                       "<c r=\"B6\" t=\"inlineStr\"><is><t>d.wav</t></is></c></row>"
                       "<row r=\"7\"><c r=\"A7\"><v>17</v></c><c r=\"B7\" t=\"inlineStr\"><is><t>seventeen.wav</t></is></c></row>")));
    boxes->answerOpenFile(folder + "/list.xlsx");
    // Two messages are expected: the report of the rows left out, then the completion.
    answer(2);
    w.cbRenamePerList->click();

    // Row 1 has an old name but no B cell. It is reported as an empty new name and does not end
    // the list as a fully blank row does.
    EXPECT_EQ(shown(), (QStringList{"These rows of the list are left out; their files keep their names:\n"
                                    "Row 1: the new name \"\" cannot be used: the name is empty\n"
                                    "Row 2: a file named \"keep.wav\" is already in the folder\n"
                                    "Row 3: the new name \"../c.wav\" cannot be used: the name contains \"/\"\n"
                                    "Row 4: gone.wav is not a file of the folder",
                                    "Renaming completed."}));
    EXPECT_EQ(filesIn(folder),
              (QStringList{"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "keep.wav", "list.xlsx", "seventeen.wav"}));
    // Rows 5 and 6 swap two names, which works because both originals are parked before the copies
    // are made.
    EXPECT_EQ(content(folder + "/d.wav"), "e.wav");
    EXPECT_EQ(content(folder + "/e.wav"), "d.wav");
    EXPECT_EQ(content(folder + "/keep.wav"), "keep.wav");
    // The numeric cell was read as the name "17". Originals of refused rows are not parked.
    EXPECT_EQ(filesIn(folder + "/Original_Files"), (QStringList{"17", "d.wav", "e.wav"}));
    // The refused "../c.wav" would have landed here, one level above the project folder.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath("c.wav")));
    EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"d.wav", "e.wav", "seventeen.wav"}));
}

TEST_F(WizardTest, RenamePerListWorksOnMountsWithoutNoReplaceRenames)
{
    // As NFS and many FUSE mounts: renameat2 with flags is refused, and on some hard links too.
    for (const bool linksRefused : {false, true}) {
        files::FileSystemCalls calls = files::RealSystemCalls();
        calls.renameNoReplace = [](const char*, const char*) { return errno = EINVAL, -1; };
        if (linksRefused)
            calls.link = [](const char*, const char*) { return errno = EPERM, -1; };
        files::SetSystemCalls(calls);

        frmDuvuzaZir& w = open(makeFolder("elsewhere", {}));
        const QString longName = QString(84, QChar(0x540D)) + ".w";  // 254 bytes
        const QString folder = makeFolder(linksRefused ? "Spot2" : "Spot1", {"a.wav", "b.wav", "c.wav"});
        writeList(folder + "/list.xlsx", {{"a.wav", ".secret.wav"}, {"b.wav", longName}, {"c.wav", "b.wav"}});
        boxes->answerOpenFile(folder + "/list.xlsx");
        answer(2);
        w.cbRenamePerList->click();
        files::SetSystemCalls(files::RealSystemCalls());

        EXPECT_EQ(shown().mid(shown().size() - 2),
                  (QStringList{"These rows of the list are left out; their files keep their names:\n"
                               "Row 1: the new name \".secret.wav\" cannot be used: the name begins with \".\"",
                               "Renaming completed."}));
        EXPECT_EQ(filesIn(folder), (QStringList{"a.wav", "b.wav", "list.xlsx", longName}));
        EXPECT_EQ(content(folder + "/" + longName), "b.wav");
        EXPECT_EQ(content(folder + "/b.wav"), "c.wav");
        EXPECT_EQ(filesIn(folder + "/Original_Files"), (QStringList{"b.wav", "c.wav"}));
        EXPECT_EQ(w.lbxSelectedFiles->names(), (QStringList{"b.wav", longName}));
    }
}

TEST_F(WizardTest, RenamePerListCarriesOutAListOf301Rows)
{
    frmDuvuzaZir& w = open(makeFolder("elsewhere", {}));
    QStringList names;
    std::vector<std::pair<QString, QString>> rows;
    // 301 rows is the longest list accepted; the next test shows 302 refused.
    for (int i = 1; i <= 301; ++i) {
        names << QStringLiteral("take%1.wav").arg(i);
        rows.emplace_back(names.back(), QStringLiteral("line%1.wav").arg(i));
    }
    const QString folder = makeFolder("Spot", names);
    writeList(folder + "/list.xlsx", rows);
    boxes->answerOpenFile(folder + "/list.xlsx");
    answer();
    w.cbRenamePerList->click();
    EXPECT_EQ(shown(), QStringList{"Renaming completed."});
    EXPECT_EQ(filesIn(folder + "/Original_Files").size(), 301);
    EXPECT_EQ(content(folder + "/line301.wav"), "take301.wav");
    EXPECT_EQ(w.lbxSelectedFiles->count(), 301);
}

TEST_F(WizardTest, RenamePerListRefusesWithoutTouchingAFile)
{
    frmDuvuzaZir& w = open(makeFolder("elsewhere", {}));
    const QString folder = makeFolder("Spot", {"a.wav"});
    const QString list = folder + "/list.xlsx";

    // Cancelled dialog.
    boxes->answerOpenFile(std::nullopt);
    // Cancelling brings up no message, so no answer is queued for one.
    w.cbRenamePerList->click();

    // A file that is no workbook.
    makeFolder("Spot", {"list.xlsx"});
    // The file just made holds only its own name as text, so it has the right extension but cannot
    // be read as a workbook.
    boxes->answerOpenFile(list);
    answer();
    w.cbRenamePerList->click();

    // More than 301 rows.
    std::vector<std::pair<QString, QString>> rows(302, {"a.wav", "b.wav"});
    writeList(list, rows);
    boxes->answerOpenFile(list);
    answer();
    w.cbRenamePerList->click();

    // A folder left by an earlier run.
    QDir(folder).mkdir("Original_Files");
    // The list is valid now, so the folder made above is the only reason left to refuse.
    writeList(list, {{"a.wav", "b.wav"}});
    boxes->answerOpenFile(list);
    answer();
    w.cbRenamePerList->click();

    const QStringList texts = shown();
    // Four clicks but three messages, the cancelled dialog being the silent one.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_THAT(texts[0].toStdString(), ::testing::StartsWith("The list cannot be read: "));
    EXPECT_THAT(texts[0].toStdString(), ::testing::HasSubstr("list.xlsx"));
    EXPECT_EQ(texts[1], "The list has more than 301 rows, so nothing was renamed.");
    EXPECT_EQ(texts[2], "The Project folder cannot contain an 'Original_Files' folder. Rename or move outside of the "
                        "Project folder before proceeding.");
    // A refused run still leaves the project folder set to the list's folder.
    EXPECT_EQ(ProjectFolder, folder);
    EXPECT_EQ(filesIn(folder), (QStringList{"a.wav", "list.xlsx"}));
    // The folder that was already there must be neither filled nor removed.
    EXPECT_TRUE(QDir(folder + "/Original_Files").isEmpty());
}
