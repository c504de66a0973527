// The main window acts only on the folder of the project it loaded. The rename wizard's list
// rename and the batch window's Browse point the shared project folder at another folder R, which
// holds a take and a script of the same names as the project's and a file named like its first
// row; afterwards the window's export, backup and Open Project Folder still act on the loaded
// project A, and R stays byte for byte as those windows left it.
#include "ChainFixture.h"
#include "FolderChecks.h"

#include "batch/frmBatchProcessor.h"
#include "rename/frmDuvuzaZir.h"
#include "support/AudioFixtures.h"
#include "support/OfficeTestFiles.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr int kSegmentMs = 600;
constexpr int kPauseMs = 2000;
const QList<QByteArray> kNamesA{"A_one", "A_two", "A_three"};

QByteArray inlineCell(const QByteArray& ref, const QByteArray& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// A workbook whose first sheet holds the rows, column A first.
void writeWorkbook(const QString& path, const QList<QList<QByteArray>>& rows)
{
    QByteArray xml;
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray r = QByteArray::number(i + 1);
        xml += "<row r=\"" + r + "\">";
        for (int c = 0; c < rows[i].size(); ++c)
            xml += inlineCell(QByteArray(1, char('A' + c)) + r, rows[i][c]);
        xml += "</row>";
    }
    office::test::writeZip(path, office::test::workbookParts(office::test::sheetXml(xml)));
}

void writeTake(const QString& path, int segments, int level)
{
    ASSERT_TRUE(writeSegmentedTake(path, segments, level, kSegmentMs, kPauseMs));
}

class LoadedFolderTest : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        ASSERT_TRUE(folders.isValid());
        a = folders.filePath("A");
        r = folders.filePath("R");
        ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(r));
        writeTake(a + "/take.wav", 3, 8000);
        QList<QList<QByteArray>> script{{"Name", "Text"}};
        for (const QByteArray& name : kNamesA)
            script << QList<QByteArray>{name, "Prompt " + name};
        writeWorkbook(a + "/script.xlsx", script);

        // R: its own take and script under the same names, a file named like A's first row, and
        // a rename list.
        writeTake(r + "/take.wav", 2, 12000);
        writeWorkbook(r + "/script.xlsx", {{"Name", "Text"}, {"R_one", "Other prompt"}});
        QFile own(r + "/A_one.wav");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("R's own file");
        own.close();
        QFile old(r + "/old.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("renamed by the list");
        old.close();
        writeWorkbook(r + "/list.xlsx", {{"old.txt", "new.txt"}});
    }
    void TearDown() override
    {
        delete frmBatchProcessor::Loaded();
        delete frmDuvuzaZir::Loaded();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChainTest::TearDown();
    }

    // Project A loaded through Load Working Files and the window's chain, its table built.
    frmMain& loadProjectA()
    {
        frmMain& main = open();
        main.chBUSource->setChecked(true); // as shipped: the chain keeps a numbered copy
        boxes->answerOpenFile(a + "/take.wav");
        main.mnuLoadFiles_Click();
        EXPECT_TRUE(waitForDetections(detections + 1));
        EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), kNamesA.size());
        EXPECT_TRUE(waitFor([&] { return main.exportRun().pending.empty(); }));
        return main;
    }

    // Rename Per List on R's list in the wizard, then its Close.
    void renamePerListInR(frmMain& main)
    {
        main.mnuDuvuzaZirard->trigger();
        frmDuvuzaZir* wizard = frmDuvuzaZir::Loaded();
        ASSERT_NE(wizard, nullptr);
        boxes->answerOpenFile(r + "/list.xlsx");
        boxes->answerMessage(ui::Answer::Ok);
        wizard->cbRenamePerList->click();
        ASSERT_EQ(boxes->boxes().back().text, "Renaming completed.");
        ASSERT_TRUE(QFile::exists(r + "/new.txt"));
        wizard->cbClose_Click();
        ASSERT_TRUE(waitFor([] { return frmDuvuzaZir::Loaded() == nullptr; }));
        ASSERT_TRUE(main.isVisible());
    }

    QTemporaryDir folders;
    QString a, r;
};

TEST_F(LoadedFolderTest, AfterAListRenameInAnotherFolderTheCommandsActOnTheLoadedProject)
{
    frmMain& main = loadProjectA();
    const int copies = state.BackupCounter;
    renamePerListInR(main);
    ASSERT_EQ(ProjectFolder, r);
    const QStringList before = test::folderSnapshot(r);
    boxes->clear();

    test::FolderRecorder desktop;
    main.mnuProjectFolder->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(a)});

    const QByteArray saved = fixtures::fileBytes(a + "/take.wav");
    main.mnuBackupSourceFile->trigger();
    ASSERT_TRUE(waitFor([&] { return main.exportRun().pending.empty(); }));
    EXPECT_EQ(fixtures::fileBytes(a + QStringLiteral("/BU_Source_Files/take_%1.wav").arg(100 + copies)), saved);
    EXPECT_EQ(state.BackupCounter, copies + 1);

    main.mnuExport->trigger();
    ASSERT_TRUE(waitFor([&] { return !state.ExportStarted && frmBatchProcessor::Loaded() != nullptr; }));
    EXPECT_TRUE(boxes->boxes().empty()) << test::Describe(boxes->boxes().front()).toStdString();
    for (const QByteArray& name : kNamesA)
        EXPECT_EQ(fixtures::readFacts(a + "/" + name + ".wav").frames, std::int64_t(kSegmentMs) * 441 / 10)
            << name.constData();
    for (const char* moved : {"take.wav", "script.xlsx"})
        EXPECT_TRUE(QFile::exists(a + "/BU_Source_Files/" + QString::fromLatin1(moved))) << moved;
    // The batch window opens on the files just written.
    EXPECT_EQ(ProjectFolder, a);
    EXPECT_EQ(frmBatchProcessor::Loaded()->txbProjectFolder->text(), a);
    EXPECT_EQ(test::folderSnapshot(r), before);
}

TEST_F(LoadedFolderTest, AfterTheBatchWindowsBrowseTheCommandsActOnTheLoadedProject)
{
    frmMain& main = loadProjectA();
    main.mnuBatchProcessor->trigger();
    frmBatchProcessor* batch = frmBatchProcessor::Loaded();
    ASSERT_NE(batch, nullptr);
    boxes->answerOpenFile(r + "/take.wav");
    batch->cbBrowse_Click();
    ASSERT_EQ(ProjectFolder, r);
    ASSERT_EQ(batch->txbProjectFolder->text(), r);
    // Its Close empties the main window and closes the sound.
    batch->cbClose_Click();
    ASSERT_TRUE(waitFor([] { return frmBatchProcessor::Loaded() == nullptr; }));
    ASSERT_TRUE(main.isVisible());
    const QStringList before = test::folderSnapshot(r);
    boxes->clear();

    test::FolderRecorder desktop;
    main.mnuProjectFolder->trigger();
    EXPECT_EQ(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(a)});

    boxes->answerMessage(ui::Answer::Ok).answerMessage(ui::Answer::Ok);
    main.mnuBackupSourceFile->setEnabled(true);
    main.mnuBackupSourceFile->trigger();
    main.mnuExport->setEnabled(true);
    main.mnuExport->trigger();
    ASSERT_EQ(boxes->boxes().size(), 2u);
    EXPECT_EQ(boxes->boxes()[0].text, "The recording take.wav cannot be backed up: no sound is loaded.");
    EXPECT_EQ(boxes->boxes()[1].text, "There is nothing to export: the segment table is empty.");
    EXPECT_TRUE(waitFor([&] { return main.exportRun().pending.empty(); }));
    EXPECT_EQ(ProjectFolder, r) << "the main window leaves the batch window's folder alone";
    EXPECT_EQ(test::folderSnapshot(r), before);
    EXPECT_TRUE(QFile::exists(a + "/take.wav"));
}

} // namespace

