// Load Working Files and the script imports on the real main window: the recording picked in the
// scripted file-open dialog, the project-folder rules, the Excel import with and without the
// sheet picker, the Word import, and every refusal as a message with nothing loaded.
#include "MainWindowFixture.h"

#include "platform/office/Converter.h"
#include "support/AudioFixtures.h"
#include "support/CompoundFiles.h"
#include "support/OfficeTestFiles.h"
#include "workbench/BackgroundWork.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/frmFrame.h"
#include "workbench/frmSelectImportSheet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>

using office::test::fixture;

namespace {

// The carriage return is part of the expected text: refusals are compared as whole strings, so the
// line break before this closing sentence has to match too.
const QString kFix = QStringLiteral("\rPlease fix and reload working files.");

class ImportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(project.isValid());
        ProjectFolder.clear();
        SelectedSheetName.clear();
        ASSERT_TRUE(fixtures::AudioBuilder().tone(500, 440, 8000).write(project.filePath("take1.wav")));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        ProjectFolder.clear();
        SelectedSheetName.clear();
    }

    // Without a second name the fixture keeps its own. QFile::copy does not overwrite, so copying
    // to a name already in the project folder fails. A failed ASSERT here leaves only this helper,
    // and the test itself runs on.
    void copy(const char* fixtureName, const char* as = nullptr)
    {
        ASSERT_TRUE(QFile::copy(fixture(QString::fromLatin1(fixtureName)),
                                project.filePath(QString::fromLatin1(as ? as : fixtureName))));
    }

    // Picks take1.wav and runs the command; messages: the message boxes it is expected to show.
    // The backup folder of an earlier load goes first, as the user would move it away.
    void loadWorkingFiles(frmMain& main, int messages = 0)
    {
        // The import refuses a folder that contains BU_Source_Files, so without this a second load
        // in the same test would end in that message.
        QDir(project.filePath("BU_Source_Files")).removeRecursively();
        // An earlier load leaves its stage behind, and loadStarted() would then report that one
        // instead of this load.
        state.EditorStage.clear();
        // The answers are queued before the command runs, because the command does not return
        // until its dialogs have been answered.
        boxes->answerOpenFile(project.filePath("take1.wav"));
        for (int i = 0; i < messages; ++i)
            boxes->answerMessage(ui::Answer::Ok);
        main.mnuLoadFiles_Click();
    }

    // The script table's rows 1 to the row count, as "name|content|words".
    QStringList table() const
    {
        // Script rows are numbered from 1 and entry 0 is not read. Entries beyond the row count
        // may still hold old text and are left out, so a test that cares about them looks at
        // ScriptTable directly.
        QStringList rows;
        for (int i = 1; i <= state.ScriptRowCount; ++i)
            rows << state.ScriptTable[size_t(i)].FileName + u'|' + state.ScriptTable[size_t(i)].Content + u'|'
                        + state.ScriptTable[size_t(i)].Words;
        return rows;
    }

    // The comparison is exact. The load chain moves the stage on later, for example to "End
    // Silence Added", so ask right after the command returns.
    bool loadStarted() const { return state.EditorStage == QStringLiteral("Initial Load"); }

    QString lastMessage()
    {
        for (auto box = boxes->boxes().rbegin(); box != boxes->boxes().rend(); ++box)
            if (box->kind == test::ScriptedDialogs::Kind::Message)
                return box->text;
        return {};
    }

    QTemporaryDir project;
};

// The sheet picker that is open, if any.
frmSelectImportSheet* openPicker()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* picker = qobject_cast<frmSelectImportSheet*>(widget); picker && picker->isVisible())
            return picker;
    return nullptr;
}

// Lets the deferred deletions of closed windows happen.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The last field shows how words are counted: each single space separates. "Hello  world" with two
// spaces gives "Hello", an empty piece and "world", so 3.
const QStringList kIntroTable{"Intro_01|Welcome to the course|4", "1001|Hello world|2", "Outro|Hello  world|3"};

} // namespace

TEST_F(ImportTest, ExcelScriptFillsTheTableAndHandsOverToTheLoad)
{
    frmMain& main = load();
    copy("script.xlsx");
    // Row 4 lies just past the three imported rows. It shows that the import writes its own rows
    // and sets the count, but does not wipe the rest of the table.
    state.ScriptTable[4].FileName = QStringLiteral("left over");
    loadWorkingFiles(main);

    EXPECT_EQ(ProjectFolder, project.path());
    EXPECT_EQ(state.RecordingFileName, "take1.wav");
    EXPECT_EQ(main.txbAudio->text(), "take1.wav");
    EXPECT_EQ(state.ScriptFileName, "script.xlsx");
    EXPECT_EQ(main.txbScript->text(), "script.xlsx");
    EXPECT_EQ(table(), kIntroTable);
    EXPECT_EQ(state.ScriptTable[4].FileName, "left over");
    // The label counts rows of the sheet, header included: the three script rows are sheet rows 2
    // to 4.
    EXPECT_EQ(main.lbImporting->text(), "Importing Excel row 4 of 4");
    // The bar starts at the first imported sheet row, 2, and ends one past the last, 4 + 1 = 5, so
    // it is full only after row 4 is done.
    EXPECT_EQ(main.pbLoadingScript->minimum(), 2);
    EXPECT_EQ(main.pbLoadingScript->maximum(), 5);
    EXPECT_EQ(main.pbLoadingScript->value(), 5);
    EXPECT_TRUE(main.frLoadFiles->isHidden());
    // The panel is 9840 / 15 = 656 wide and 3015 / 15 = 201 high, centred across the frame with
    // its top at 280.
    const double panelWidth = 9840 / 15.0;
    EXPECT_EQ(main.DesignGeometry(main.frLoadFiles),
              (workbench::LayoutRect{(main.DesignGeometry(main.frCadenzo).width - panelWidth) / 2, 280, panelWidth, 3015 / 15.0}));
    EXPECT_TRUE(main.mnuProjectFolder->isEnabled());
    EXPECT_EQ(state.NamingStart, 1000);
    EXPECT_EQ(state.NamingIncrement, 5);
    EXPECT_TRUE(loadStarted());

    // Generated names, and a second import with fewer rows shrinks the count.
    main.SelectOption(main.opAutoNaming[1]);
    main.chImportSpecifiedRows->setChecked(true);
    // Start and end are sheet row numbers. Row 2 is Intro_01, so rows 3 and 4 are the second and
    // third script rows.
    main.txbImportStartRow->setText(QStringLiteral("3"));
    main.txbImportEndRow->setText(QStringLiteral("4"));
    loadWorkingFiles(main);
    // The generated numbers follow the imported rows and not the sheet rows: the first gets 1000,
    // the second 1000 + 5 = 1005.
    EXPECT_EQ(table(), (QStringList{"ACME_1000|Hello world|2", "ACME_1005|Hello  world|3"}));
    EXPECT_EQ(main.lbImporting->text(), "Importing Excel row 4 of 4");
}

TEST_F(ImportTest, TheDialogFilterFollowsTheSourceFormat)
{
    frmMain& main = load();
    // The order matches the indexes of opSourceFileFormat, since the loop uses one index for both
    // the option and its expected filter.
    const char* filters[] = {"Audio Files (*.wav)|*.wav", "Audio Files (*.mp3)|*.mp3",
                             "Audio Files (*.aif; *.aiff)|*.aif; *aiff",
                             "Audio Files (*.wav; *.mp3; *.aif; *aiff)|*.wav; *.mp3; *.aif; *aiff|"};
    for (int option = 0; option < 4; ++option) {
        main.SelectOption(main.opSourceFileFormat[size_t(option)]);
        // An answer without a value cancels the dialog. The box is still recorded with its filter,
        // and no file has to exist.
        boxes->answerOpenFile(std::nullopt);
        main.mnuLoadFiles_Click();
        EXPECT_EQ(boxes->boxes().back().filter, filters[option]);
        EXPECT_EQ(boxes->boxes().back().title, "");
        EXPECT_EQ(boxes->boxes().back().initialFolder, "");
    }
    // With no option selected the filter stays as it was.
    frmMain::ClearOption(main.opSourceFileFormat[3]);
    boxes->answerOpenFile(std::nullopt);
    main.mnuLoadFiles_Click();
    EXPECT_EQ(boxes->boxes().back().filter, filters[3]);
}

TEST_F(ImportTest, CancellingTheDialogOnlyEmptiesTheSegmentTable)
{
    frmMain& main = load();
    copy("script.xlsx");
    loadWorkingFiles(main);
    // The first load left "Initial Load" here, which would make the last check of this test fail.
    state.EditorStage.clear();
    // Giving the table as parent adds the row to it and hands over ownership. The row has to
    // disappear even though the dialog is cancelled.
    new QTreeWidgetItem(main.lvAudioDetails, QStringList{"1"});

    boxes->answerOpenFile(std::nullopt);
    main.mnuLoadFiles_Click();
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 0);
    EXPECT_EQ(ProjectFolder, project.path());
    EXPECT_EQ(main.txbAudio->text(), "take1.wav");
    EXPECT_EQ(table(), kIntroTable);
    EXPECT_FALSE(loadStarted());
}

TEST_F(ImportTest, AFolderWithABackupOrRawFolderIsRefusedAndNothingChanges)
{
    for (const char* sub : {"BU_Source_Files", "Raw_Files"}) {
        frmMain& main = load();
        QTemporaryDir used;
        ASSERT_TRUE(QDir(used.path()).mkdir(QString::fromLatin1(sub)));
        ASSERT_TRUE(QFile::copy(fixture("script.xlsx"), used.filePath("script.xlsx")));
        // Values of an earlier project are planted so that the checks can tell untouched from
        // cleared: a refused import must neither store the new choice nor empty the old one.
        ProjectFolder = QStringLiteral("/earlier/project");
        state.RecordingFileName = QStringLiteral("earlier.wav");

        // take2.wav is never created. The refusal rests on the folder's contents and comes before
        // the recording is needed.
        boxes->answerOpenFile(used.filePath("take2.wav")).answerMessage(ui::Answer::Ok);
        main.mnuLoadFiles_Click();
        EXPECT_EQ(lastMessage(), "The Project folder cannot contain a 'BU_Source_Files' or a 'Raw_Files' folder. "
                                 "Rename or move outside of the Project folder before proceeding.");
        EXPECT_EQ(boxes->boxes().back().title, "Cadenzo");
        EXPECT_EQ(ProjectFolder, "/earlier/project");
        EXPECT_EQ(state.RecordingFileName, "earlier.wav");
        EXPECT_EQ(state.ScriptRowCount, 0);
        EXPECT_FALSE(loadStarted());
        // Without this, a second pass that showed no message would still find the first pass's
        // text in lastMessage().
        boxes->clear();
    }
}

TEST_F(ImportTest, NoScriptInTheFolderIsAMessageAndNothingIsLoaded)
{
    frmMain& main = load();
    ProjectFolder = QStringLiteral("/earlier/project");
    state.RecordingFileName = QStringLiteral("earlier.wav");
    state.ScriptFileName = QStringLiteral("earlier.xlsx");
    state.ScriptRowCount = 2;
    for (int word = 0; word < 2; ++word) {
        main.SelectOption(main.OpScriptFormat[size_t(word)]);
        loadWorkingFiles(main, 1);
        EXPECT_EQ(lastMessage(), (word == 0 ? QStringLiteral("No Word file in Project folder.")
                                            : QStringLiteral("No Excel file in Project folder."))
                                     + kFix);
        // The project that was loaded stays the window's project.
        EXPECT_EQ(ProjectFolder, "/earlier/project");
        EXPECT_EQ(state.RecordingFileName, "earlier.wav");
        EXPECT_EQ(state.ScriptFileName, "earlier.xlsx");
        EXPECT_EQ(main.txbAudio->text(), "earlier.wav");
        EXPECT_EQ(main.txbScript->text(), "earlier.xlsx");
        EXPECT_EQ(state.ScriptRowCount, 2);
        EXPECT_TRUE(main.frLoadFiles->isHidden());
        EXPECT_FALSE(loadStarted());
    }
}

TEST_F(ImportTest, ThePickerListsTheSheetsAndReadsTheChosenOne)
{
    frmMain& main = load();
    copy("script.xlsx");
    main.chPromptSheet->setChecked(true);
    main.chIgnoreFirstRow->setChecked(false); // Main has no header
    loadWorkingFiles(main);

    // The command returns with the picker open and the main window usable.
    frmSelectImportSheet* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), "Select Worksheet to Import");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QStringList listed;
    for (int i = 0; i < picker->cbxSheetNames->count(); ++i)
        listed << picker->cbxSheetNames->itemText(i);
    EXPECT_EQ(listed, (QStringList{"Intro", "Main"}));
    EXPECT_EQ(picker->cbxSheetNames->currentText(), "Intro");
    EXPECT_TRUE(main.frLoadFiles->isVisible());
    EXPECT_FALSE(loadStarted());

    picker->cbxSheetNames->setCurrentIndex(1);
    picker->cbSelectSheet->click();
    settle();
    EXPECT_EQ(openPicker(), nullptr);
    EXPECT_EQ(SelectedSheetName, "Main");
    EXPECT_EQ(table(), (QStringList{"ACME_1000|First prompt|2", "ACME_1005|Second prompt|2", "ACME_1010|Third prompt|2"}));
    EXPECT_TRUE(loadStarted());

    // Without the prompt the first sheet is read, whatever was chosen before.
    main.chPromptSheet->setChecked(false);
    main.chIgnoreFirstRow->setChecked(true);
    loadWorkingFiles(main);
    EXPECT_EQ(openPicker(), nullptr);
    EXPECT_EQ(table(), kIntroTable);
}

TEST_F(ImportTest, ClosingThePickerEndsTheImportCleanly)
{
    frmMain& main = load();
    copy("script.xlsx");
    main.chPromptSheet->setChecked(true);
    loadWorkingFiles(main);
    ASSERT_NE(openPicker(), nullptr);
    ui::OuterWindow(openPicker())->close();
    settle();

    EXPECT_EQ(openPicker(), nullptr);
    EXPECT_EQ(state.ScriptRowCount, 0);
    EXPECT_EQ(SelectedSheetName, "");
    EXPECT_TRUE(main.frLoadFiles->isHidden());
    EXPECT_FALSE(loadStarted());
}

TEST_F(ImportTest, ASecondLoadWhileThePickerIsOpenEndsTheFirstImport)
{
    frmMain& main = load();
    copy("script.xlsx");
    main.chPromptSheet->setChecked(true);
    loadWorkingFiles(main);
    const QPointer<frmSelectImportSheet> first = openPicker();
    ASSERT_NE(first, nullptr);

    // Cancelling the second command's dialog still ends the waiting import.
    boxes->answerOpenFile(std::nullopt);
    main.mnuLoadFiles_Click();
    settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(main.frLoadFiles->isHidden());

    loadWorkingFiles(main);
    frmSelectImportSheet* second = openPicker();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cbxSheetNames->count(), 2); // a list of its own, not added to the first
    loadWorkingFiles(main);
    settle();
    frmSelectImportSheet* third = openPicker();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, second);
    third->cbSelectSheet->click();
    settle();
    EXPECT_EQ(SelectedSheetName, "Intro");
    EXPECT_EQ(table(), kIntroTable);
    EXPECT_TRUE(loadStarted());
}

TEST_F(ImportTest, ThePickerIsAChildWindowOfTheFrame)
{
    auto* frame = new frmFrame;
    frmMain& main = load();
    frame->showChild(&main, Qt::FramelessWindowHint);
    frame->resize(1000, 760);
    frame->show();
    copy("script.xlsx");
    main.chPromptSheet->setChecked(true);
    loadWorkingFiles(main);

    frmSelectImportSheet* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(ui::OuterWindow(picker));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), frame->mdiArea());
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), sub);
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowStaysOnTopHint));   // in front of the main window
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    EXPECT_EQ(picker->size(), QSize(261, 97));   // 3915 x 1455 twips
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main.isEnabled());

    // Closing the frame ends the waiting import with it.
    frame->close();
    settle();
    EXPECT_EQ(openPicker(), nullptr);
    EXPECT_FALSE(loadStarted());
    window.reset();
    delete frame;
}

// A LibreOffice that never finishes, on PATH while it lives; pid() is the one started.
struct HangingLibreOffice {
    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");
    HangingLibreOffice()
    {
        QFile program(bin.filePath("soffice"));
        program.open(QIODevice::WriteOnly);
        program.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(bin.filePath("soffice.pid")) + "'\nexec /bin/sleep 60\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin.path()));
    }
    ~HangingLibreOffice() { qputenv("PATH", path); }
    qint64 pid() const
    {
        QFile file(bin.filePath("soffice.pid"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }
    // Runs what once the converter has started (it has written its process id), whenever that is.
    void whenStarted(QTimer& poll, QObject* context, const std::function<void()>& what) const
    {
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, context, [this, &poll, what] {
            if (pid() == 0)
                return;
            poll.stop();
            what();
        });
        poll.start();
    }
};

TEST_F(ImportTest, ClosingTheFrameWhileAWorkbookIsReadEndsTheReadCleanly)
{
    // The frame is closed and the window deleted during the conversion.
    const HangingLibreOffice libreOffice;
    auto* frame = new frmFrame;
    frmMain& main = load();
    frame->showChild(&main, Qt::FramelessWindowHint);
    frame->show();
    copy("script.xls");
    QTimer closer;
    libreOffice.whenStarted(closer, frame, [&] {
        frame->close();
        window.reset();
    });
    loadWorkingFiles(main);

    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(lastMessage(), "");
    EXPECT_EQ(exitCodes.size(), 0u);
    EXPECT_TRUE(office::test::processIsGone(libreOffice.pid()));
    delete frame;
}

TEST_F(ImportTest, AFrameClosedDuringAReadClosesOnceTheReadHasStopped)
{
    // The frame takes the main window and its menus with it: it closes only when the command that
    // waits for the read (started from one of those menus) has its read back.
    const HangingLibreOffice libreOffice;
    auto* frame = new frmFrame;
    frmMain& main = load();
    frame->showChild(&main, Qt::FramelessWindowHint);
    frame->show();
    copy("script.xls");
    bool openWhileReading = false;
    QTimer closer;
    libreOffice.whenStarted(closer, frame, [&] {
        frame->close();
        openWhileReading = frame->isVisible();
    });
    loadWorkingFiles(main);

    EXPECT_TRUE(openWhileReading);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(lastMessage(), "");
    EXPECT_FALSE(loadStarted());
    EXPECT_EQ(exitCodes.size(), 0u);
    EXPECT_TRUE(office::test::processIsGone(libreOffice.pid()));
    window.reset();
    delete frame;
}

TEST_F(ImportTest, WordScriptFillsTheTable)
{
    frmMain& main = load();
    copy("script.docx");
    // Both formats are present, so the script name checked below shows that the format option
    // decides which file is read.
    copy("script.xlsx");
    main.SelectOption(main.OpScriptFormat[0]);
    main.SelectOption(main.opAutoNaming[1]); // not consulted: a two-column table names its rows
    loadWorkingFiles(main);

    EXPECT_EQ(state.ScriptFileName, "script.docx");
    const QStringList rows = table();
    ASSERT_EQ(rows.size(), 4);
    // Paragraphs of one cell are joined by a carriage return, which does not separate words:
    // "First", "paragraph\rSecond" and "paragraph" make 3. An empty text counts as 1.
    EXPECT_EQ(rows.mid(0, 3), (QStringList{"Intro_01|Welcome to the course|4",
                                           "Two_Paragraphs|First paragraph\rSecond paragraph|3", "Empty||1"}));
    EXPECT_TRUE(rows[3].startsWith("Runs|"));
    EXPECT_EQ(main.lbImporting->text(), "Importing Word row 4 of 4");
    // Here the first table row is already a script row, so the bar runs from 1 to 4 + 1 = 5.
    EXPECT_EQ(main.pbLoadingScript->minimum(), 1);
    EXPECT_EQ(main.pbLoadingScript->maximum(), 5);
    EXPECT_TRUE(main.mnuProjectFolder->isEnabled());
    EXPECT_TRUE(main.frLoadFiles->isHidden());
    EXPECT_TRUE(loadStarted());
}

TEST_F(ImportTest, OlderFormatsComeFirstAndLeaveNothingBehind)
{
    if (!office::Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is not installed";
    frmMain& main = load();
    QTemporaryDir temporary;
    // Declared after the temporary folder and therefore destroyed before it, so the folder still
    // exists for as long as this object does.
    const office::test::ScopedTempPath conversions(temporary.path());
    copy("script.xls");
    // "a.xlsx" sorts before "script.xls", so picking the latter shows that the older format wins
    // over the order of names. The Word half below does the same with "a.docx".
    copy("values.xlsx", "a.xlsx");
    loadWorkingFiles(main);
    EXPECT_EQ(state.ScriptFileName, "script.xls");
    EXPECT_EQ(table(), kIntroTable);

    copy("script.doc");
    copy("values.xlsx", "a.docx");
    main.SelectOption(main.OpScriptFormat[0]);
    loadWorkingFiles(main);
    EXPECT_EQ(state.ScriptFileName, "script.doc");
    // value(0) yields an empty string for an empty table, so a failed import shows as a mismatch
    // instead of an index out of range.
    EXPECT_EQ(table().value(0), "Intro_01|Welcome to the course|4");

    // Checked after both conversions, so a leftover from either the spreadsheet or the document is
    // noticed.
    EXPECT_TRUE(office::test::folderIsEmpty(temporary.path()));
    EXPECT_FALSE(office::test::processEnvironmentMentions(QFile::encodeName(temporary.path())));
}

TEST_F(ImportTest, ScriptsThatCannotBeUsedAreRefusedBeforeAnythingIsStored)
{
    const auto rows = [](int n, const QByteArray& name) {
        QByteArray xml;
        for (int r = 1; r <= n; ++r) {
            const QByteArray at = QByteArray::number(r);
            xml += "<row r=\"" + at + "\"><c r=\"A" + at + "\" t=\"inlineStr\"><is><t>" + (r == 3 ? name : "Name_" + at)
                + "</t></is></c><c r=\"B" + at + "\" t=\"inlineStr\"><is><t>Text</t></is></c></row>";
        }
        return office::test::sheetXml(xml);
    };
    const auto merged = [&](const QString& path) {
        QByteArray sheet = rows(5, "Name_3");
        sheet.replace("</worksheet>", "<mergeCells count=\"1\"><mergeCell ref=\"A3:A4\"/></mergeCells></worksheet>");
        sheet.replace("<c r=\"A4\" t=\"inlineStr\"><is><t>Name_4</t></is></c>", "");
        office::test::writeZip(path, office::test::workbookParts(sheet));
    };
    struct Case {
        const char* what;
        std::function<void(const QString& path)> write;
        QString message;
        QString file = QStringLiteral("script.xlsx");
    };
    const std::vector<Case> cases{
        {"501 rows", [&](const QString& path) { office::test::writeZip(path, office::test::workbookParts(rows(502, "Name_3"))); },
         "The script of the sheet \"Sheet1\" in script.xlsx has more than 500 rows from row 2 on; Cadenzo imports at most "
         "500 rows." + kFix},
        {"a name with a folder", [&](const QString& path) { office::test::writeZip(path, office::test::workbookParts(rows(4, "../Name"))); },
         "The file name of row 3 of the sheet \"Sheet1\" in script.xlsx cannot be used: the name contains \"/\"." + kFix},
        {"a name twice", [&](const QString& path) { office::test::writeZip(path, office::test::workbookParts(rows(4, "Name_2"))); },
         "Rows 2 and 3 of the sheet \"Sheet1\" in script.xlsx have the same file name \"Name_2\"; each row needs a name of "
         "its own." + kFix},
        {"not a zip", [](const QString& path) { QFile file(path); file.open(QIODevice::WriteOnly); file.write("plain text"); },
         "Cannot read the file \"%1\": it is plain text, not a spreadsheet (.xlsx or .xls): open it in a spreadsheet program "
         "and save it as .xlsx." + kFix},
        {"a row named like the recording", [&](const QString& path) { office::test::writeZip(path, office::test::workbookParts(rows(4, "Take1"))); },
         "The file name of row 3 of the sheet \"Sheet1\" in script.xlsx cannot be used: its file Take1.wav would replace the "
         "recording take1.wav." + kFix},
        {"merged name cells", merged,
         "Cell A4 of the sheet \"Sheet1\" in script.xlsx is part of the merged cells A3:A4 and holds no text of its own; each "
         "script row needs cells of its own." + kFix},
        {"a web page saved as .xls",
         [](const QString& path) { QFile file(path); file.open(QIODevice::WriteOnly); file.write("<html><body><table></table></body></html>"); },
         "Cannot read the file \"%1\": it is a web page (HTML), not a spreadsheet (.xlsx or .xls): open it in a spreadsheet "
         "program and save it as .xlsx." + kFix, QStringLiteral("script.xls")},
        {"a compound file of 40,960 roots", [](const QString& path) {
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write(office::test::manyRootCompoundFile(40960, 5 << 20));
         },
         "Cannot read the file \"%1\": it is not a spreadsheet (.xlsx or .xls)." + kFix, QStringLiteral("script.xls")},
        {"a million rows", [](const QString& path) {
             office::test::writeGeneratedWorkbook(path, 1000000, [](qint64 n) {
                 const QByteArray at = QByteArray::number(n);
                 return "<row r=\"" + at + "\"><c r=\"A" + at + "\"><v>" + at + "</v></c></row>";
             });
         },
         "The script of the sheet \"Sheet1\" in script.xlsx has more than 500 rows from row 2 on; Cadenzo imports at most "
         "500 rows." + kFix},
    };
    frmMain& main = load();
    state.ScriptRowCount = 1;
    state.ScriptTable[1].FileName = QStringLiteral("kept");
    for (const Case& c : cases) {
        for (const QString& name : QDir(project.path()).entryList({"*.xls*"}, QDir::Files))
            QFile::remove(project.filePath(name));
        const QString path = project.filePath(c.file);
        c.write(path);
        loadWorkingFiles(main, 1);
        EXPECT_EQ(lastMessage(), c.message.contains("%1") ? c.message.arg(path) : c.message) << c.what;
        EXPECT_EQ(table(), QStringList{"kept||"}) << c.what;
        EXPECT_TRUE(main.frLoadFiles->isHidden()) << c.what;
        EXPECT_FALSE(loadStarted()) << c.what;
        // Refused before the recording load, which would make the backup folder.
        EXPECT_FALSE(QDir(project.filePath("BU_Source_Files")).exists()) << c.what;
        EXPECT_EQ(exitCodes.size(), 0u) << c.what;
    }
}

TEST_F(ImportTest, ADocWithoutLibreOfficeSaysHowToProceed)
{
    frmMain& main = load();
    copy("script.doc");
    main.SelectOption(main.OpScriptFormat[0]);
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir nowhere;
    // PATH now names an empty folder, so a program looked up through it is not found, even on a
    // machine that has LibreOffice.
    qputenv("PATH", QFile::encodeName(nowhere.path()));
    loadWorkingFiles(main, 1);
    // The environment belongs to the whole process, so PATH is restored before the checks and a
    // failing one cannot leave it changed for later tests.
    qputenv("PATH", path);
    EXPECT_TRUE(lastMessage().contains("can be read only with LibreOffice (install the package")) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().endsWith(kFix));
    EXPECT_FALSE(loadStarted());
}

TEST_F(ImportTest, ScriptFilesThatCannotBeReadAsTheyAreSayWhatIsWrong)
{
    const bool libreOffice = office::Converter::installed().available();
    const QString password = QStringLiteral("Cannot read the file \"%1\": it is protected by a password and must be saved without one.") + kFix;
    struct Case {
        const char* fixture;
        bool word;
        bool withLibreOffice;
        QString message;   // %1: the file's path
    };
    const std::vector<Case> cases{
        {"formulas.xls", false, false,
         "Cell A5 of the sheet \"Script\" in formulas.xls holds a formula, and without LibreOffice a .xls workbook is read "
         "without the results of its formulas.\rPlease install LibreOffice (the package libreoffice-calc-nogui) or save the "
         "workbook as .xlsx, then reload working files."},
        {"damaged.xls", false, false, "Cannot read the file \"%1\": it is damaged or not a complete .xls or .doc file." + kFix},
        {"damaged.xls", false, true, "Cannot read the file \"%1\": it is damaged or not a complete .xls or .doc file." + kFix},
        {"case_names.xlsx", false, false,
         "Rows 2 and 3 of the sheet \"Script\" in case_names.xlsx would both be exported to the same file (Dup.wav and "
         "dup.wav): their names differ only by case. Each row needs a name of its own." + kFix},
        {"password.xls", false, false, password},
        {"password.xls", false, true, password},
        {"password.xlsx", false, false, password},
        {"password.xlsx", false, true, password},
        {"password.doc", true, false, password},
        {"password.doc", true, true, password},
        {"password.docx", true, true, password},
    };
    frmMain& main = load();
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir nowhere;
    for (const Case& c : cases) {
        if (c.withLibreOffice && !libreOffice)
            continue;
        for (const QString& name : QDir(project.path()).entryList({"*.xls*", "*.doc*"}, QDir::Files))
            QFile::remove(project.filePath(name));
        copy(c.fixture);
        main.SelectOption(main.OpScriptFormat[c.word ? 0 : 1]);
        if (!c.withLibreOffice)
            qputenv("PATH", QFile::encodeName(nowhere.path()));
        loadWorkingFiles(main, 1);
        qputenv("PATH", path);
        EXPECT_EQ(lastMessage(), c.message.contains("%1") ? c.message.arg(project.filePath(c.fixture)) : c.message)
            << c.fixture << (c.withLibreOffice ? " with" : " without") << " LibreOffice";
        EXPECT_FALSE(loadStarted()) << c.fixture;
        EXPECT_EQ(exitCodes.size(), 0u) << c.fixture;
    }

    // With LibreOffice the formulas are read: all sixteen rows come in.
    if (libreOffice) {
        for (const QString& name : QDir(project.path()).entryList({"*.xls*", "*.doc*"}, QDir::Files))
            QFile::remove(project.filePath(name));
        copy("formulas.xls");
        main.SelectOption(main.OpScriptFormat[1]);
        loadWorkingFiles(main);
        ASSERT_EQ(table().size(), 16);
        EXPECT_EQ(table()[3], "Row_5|Prompt 5|2");
        EXPECT_TRUE(loadStarted());
    }
}

TEST_F(ImportTest, NamesTooLongForAFileAreRefusedAtTheImport)
{
    frmMain& main = load();
    const QByteArray longName(252, 'n');   // 256 bytes with ".wav"
    office::test::writeZip(project.filePath("script.xlsx"),
                           office::test::workbookParts(office::test::sheetXml(
                               "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(251, 'm')
                               + "</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>Fits</t></is></c></row>"
                                 "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" + longName
                               + "</t></is></c><c r=\"B2\" t=\"inlineStr\"><is><t>Too long</t></is></c></row>")));
    main.chIgnoreFirstRow->setChecked(false);
    main.SelectOption(main.opAutoNaming[0]);
    loadWorkingFiles(main, 1);
    EXPECT_EQ(lastMessage(), "The file name of row 2 of the sheet \"Sheet1\" in script.xlsx cannot be used: with \".wav\" it "
                             "is 256 bytes long, more than the 255 bytes a file name may have." + kFix);
    EXPECT_FALSE(loadStarted());
}

TEST(BackgroundWork, TheWindowKeepsPaintingWhileTheWorkRuns)
{
    std::atomic<bool> timerRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
    timer.start(5);
    // The work waits until the timer has run on this thread: it would time out if the thread froze.
    const bool seen = workbench::WhileWindowPaints([&] {
        for (int i = 0; i < 6000 && !timerRan; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return bool(timerRan);
    });
    EXPECT_TRUE(seen);
    EXPECT_THROW(workbench::WhileWindowPaints([]() -> int { throw std::runtime_error("failed"); }), std::runtime_error);
}

TEST(BackgroundWork, AWindowsCloseIsHandledDuringTheWorkAndOtherInputDropped)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    std::atomic<bool> closed = false;
    struct CloseWatch : QObject {
        std::atomic<bool>* closed;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Close)
                *closed = true;
            return false;
        }
    } watch;
    watch.closed = &closed;
    window.installEventFilter(&watch);

    // A key that would press the button, then the window's close, both arriving during the work.
    QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(&window, new QCloseEvent);
    // The work ends when it sees the close; it would wait out its bound if the close waited for it.
    const bool seen = workbench::WhileWindowPaints([&] {
        for (int i = 0; i < 3000 && !closed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return bool(closed);
    }, workbench::WhileWorking::LetWindowsClose);
    EXPECT_TRUE(seen);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);
}
