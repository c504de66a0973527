// Conversions through LibreOffice: what they read, and that they leave no process, profile or
// temporary file behind, also when the converter hangs or fails.
#include "support/OfficeTestFiles.h"
#include "platform/office/Document.h"
#include "platform/office/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office;
using namespace office::test;

namespace {

// A project folder holding a copy of the fixture, and a temporary folder of the test's own.
struct Scene {
    QTemporaryDir project;
    QTemporaryDir temp;
    // Declared after the project folder because its initializer uses that folder, and members are
    // initialized in order of declaration.
    QString file;

    // The conversion works on a copy, so the fixture stays available for the byte comparison
    // afterwards.
    explicit Scene(const QString& name) : file(project.filePath(name)) { QFile::copy(fixture(name), file); }
    QStringList projectFiles() const { return QDir(project.path()).entryList(QDir::Files | QDir::Hidden); }
};

// Called after the scoped temporary path has ended. It checks the temporary folder, the running
// processes, the project folder and finally the bytes of the user's file.
void expectNothingLeft(const Scene& scene, const QString& name)
{
    EXPECT_TRUE(folderIsEmpty(scene.temp.path())) << QDir(scene.temp.path()).entryList().join(' ').toStdString();
    // A process whose environment still mentions this test's temporary folder would be one that
    // outlived the conversion.
    EXPECT_FALSE(processEnvironmentMentions(QFile::encodeName(scene.temp.path())));
    EXPECT_EQ(scene.projectFiles(), QStringList({name}));   // no lock or backup file beside the user's
    QFile original(fixture(name)), copy(scene.file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), copy.readAll());
}

// A stand-in for the office program, written as a shell script.
QString fakeProgram(const QString& folder, const QByteArray& body)
{
    const QString path = QDir(folder).filePath("fake-soffice");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    // The script must be closed before it is run: its text may still be buffered, and Linux
    // refuses to execute a file that is open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

TEST(Converter, AnXlsIsReadWithItsFormulaResults)
{
    if (!Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is not installed";
    Scene scene("script.xls");
    {
        // The inner block destroys the workbook and the temporary path setting before the check
        // for leftovers.
        const ScopedTempPath temp(scene.temp.path());
        const Workbook book(scene.file);
        EXPECT_FALSE(book.formulasUnread());
        EXPECT_EQ(book.sheetNames(), QStringList({"Intro", "Main"}));
        EXPECT_EQ(book.cellText(1, 2, 3), "1002");
        EXPECT_EQ(book.cellText(1, 3, 1), "1001");
        EXPECT_EQ(book.cellText(1, 4, 2), "Hello  world");
        EXPECT_EQ(book.cellText(1, 5, 1), "");
        EXPECT_EQ(book.cellText(2, 3, 1), "Third prompt");
    }
    expectNothingLeft(scene, "script.xls");
}

TEST(Converter, ADocIsReadWithItsParagraphs)
{
    if (!Converter::installed().available())
        GTEST_SKIP() << "LibreOffice is not installed";
    Scene scene("script.doc");
    {
        const ScopedTempPath temp(scene.temp.path());
        const Document document(scene.file);
        ASSERT_GE(document.tableCount(), 1);
        EXPECT_EQ(document.rowCount(1), 4);
        EXPECT_EQ(document.columnCount(1), 2);
        EXPECT_EQ(document.cellText(1, 1, 1), "Intro_01");
        EXPECT_EQ(document.cellText(1, 1, 2), "Welcome to the course");
        // Paragraphs within one cell are joined by a carriage return.
        EXPECT_EQ(document.cellText(1, 2, 2), "First paragraph\rSecond paragraph");
        EXPECT_EQ(document.cellText(1, 3, 2), "");
    }
    expectNothingLeft(scene, "script.doc");
}

TEST(Converter, AHangingConverterIsEndedWithEverythingItStarted)
{
    Scene scene("script.doc");
    QTemporaryDir bin;
    const QString pidFile = bin.filePath("helper.pid");
    Converter converter;
    converter.program = fakeProgram(bin.path(), "sleep 30 &\necho $! > '" + QFile::encodeName(pidFile) + "'\nsleep 30\n");
    converter.timeoutMs = 1000; // time enough for the script to start its helper on a busy machine
    {
        const ScopedTempPath temp(scene.temp.path());
        try {
            Document(scene.file, converter);
            ADD_FAILURE() << "a hanging conversion gave a document";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("script.doc")) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("did not convert it within 1 second.")) << e.what();
        }
    }
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_TRUE(processIsGone(pid.readAll().trimmed().toLongLong()));
    expectNothingLeft(scene, "script.doc");
}

TEST(Converter, AConversionThatMakesNothingIsAFailure)
{
    Scene scene("script.xls");
    QTemporaryDir bin;
    Converter converter;
    converter.program = fakeProgram(bin.path(), "exit 0\n");
    {
        const ScopedTempPath temp(scene.temp.path());
        try {
            Workbook(scene.file, converter);
            ADD_FAILURE() << "an empty conversion gave a workbook";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("it is damaged or not a complete .xls file (LibreOffice cannot read it)"))
                << e.what();
        }
    }
    expectNothingLeft(scene, "script.xls");

    converter.program = bin.filePath("no-such-program");
    EXPECT_THROW(Workbook(scene.file, converter), std::runtime_error);
}
