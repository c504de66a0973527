#include "platform/files/AtomicWrite.h"
#include "platform/files/FileNames.h"
#include "platform/files/Files.h"
#include "platform/files/DesktopOpen.h"
#include "FolderFixture.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

using namespace files;

namespace {

using FilesTest = FolderTest;

}  // namespace

TEST_F(FilesTest, ExistenceTellsFilesFromFolders)
{
    write("a.wav");
    QDir(dir.path()).mkdir("sub");
    EXPECT_TRUE(FileExists(path("a.wav")));
    EXPECT_FALSE(FileExists(path("sub")));
    EXPECT_FALSE(FileExists(path("missing")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(FolderExists(path("sub")));
    EXPECT_FALSE(FolderExists(path("a.wav")));

    CreateFolder(path("sub"));  // existing: fine
    // Missing parent folders are created along with the last one.
    CreateFolder(path("new/deeper"));
    EXPECT_TRUE(FolderExists(path("new/deeper")));
    // A file that already has the name is an error, unlike an existing folder.
    EXPECT_THROW(CreateFolder(path("a.wav")), std::runtime_error);
}

TEST_F(FilesTest, MoveNeverReplacesAndAcceptsAFolderDestination)
{
    write("take.wav", "take");
    write("other.wav", "other");
    QDir(dir.path()).mkdir("BU_Source_Files");

    // The refused move must leave both files with their own contents.
    EXPECT_THROW(MoveFile(path("take.wav"), path("other.wav")), std::runtime_error);
    EXPECT_EQ(read("other.wav"), "other");
    EXPECT_EQ(read("take.wav"), "take");

    // A destination ending in a slash names a folder, and the file keeps its name inside it.
    MoveFile(path("take.wav"), path("BU_Source_Files/"));
    EXPECT_FALSE(FileExists(path("take.wav")));
    EXPECT_EQ(read("BU_Source_Files/take.wav"), "take");

    MoveFile(path("other.wav"), path("renamed.wav"));
    EXPECT_EQ(read("renamed.wav"), "other");
    try {
        MoveFile(path("missing.wav"), path("x.wav"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).contains("missing.wav")) << e.what();
    }
}

TEST_F(FilesTest, MoveAcrossFileSystemsCompletesBeforeTheSourceGoes)
{
    // /dev/shm is normally a file system in memory. A rename cannot cross file systems, so a move
    // from there has to copy the data and then delete the source.
    QTemporaryDir other("/dev/shm/cadenzo-test-XXXXXX");
    if (!other.isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    const QString source = other.filePath("take.wav");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 3 << 20 is 3 * 1048576 = 3145728 bytes.
        file.write(QByteArray(3 << 20, 'a'));
    }
    MoveFile(source, path("take.wav"));
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(read("take.wav").size(), 3 << 20);
    // The hidden files are listed as well, so a temporary copy left beside the target would show
    // here.
    EXPECT_EQ(everything(), QStringList{"take.wav"});
    write("exists.wav");
    // The unnamed QFile creates an empty file and closes it at the end of the statement.
    QFile(other.filePath("b.wav")).open(QIODevice::WriteOnly);
    EXPECT_THROW(MoveFile(other.filePath("b.wav"), path("exists.wav")), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(other.filePath("b.wav")));
}

TEST_F(FilesTest, CopyReplacesOnlyWhenAskedAndKeepsTheModificationTime)
{
    write("a.wav", "new");
    write("b.wav", "old");
    // A stamp three days back makes a copy that merely got the current time stand out.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-3);
    {
        QFile file(path("a.wav"));
        file.open(QIODevice::ReadWrite);
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    EXPECT_THROW(CopyFile(path("a.wav"), path("b.wav"), false), std::runtime_error);
    EXPECT_EQ(read("b.wav"), "old");
    CopyFile(path("a.wav"), path("b.wav"), true);
    EXPECT_EQ(read("b.wav"), "new");
    // Whole seconds are compared, so a lost fraction of a second does not count as a difference.
    EXPECT_EQ(QFileInfo(path("b.wav")).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
    QDir(dir.path()).mkdir("Original_Files");
    CopyFile(path("a.wav"), path("Original_Files/"));
    EXPECT_EQ(read("Original_Files/a.wav"), "new");
    EXPECT_EQ(read("a.wav"), "new");
    EXPECT_EQ(everything(), (QStringList{"a.wav", "b.wav"}));
}

// A copy of several megabytes, within the folder (copied in the kernel) and into a folder of
// another file system where there is one (/dev/shm: read and write where the kernel refuses),
// holds every byte and keeps the permissions.
TEST_F(FilesTest, CopyOfALargeFileIsExactOnAnyFileSystem)
{
    QByteArray bytes(5 * 1024 * 1024 + 77, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 2654435761u) >> 13);
    write("take.wav", bytes);
    QFile::setPermissions(path("take.wav"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    QStringList targets{path("BU_Source_Files/take_100.wav")};
    QDir(dir.path()).mkdir("BU_Source_Files");
    std::unique_ptr<QTemporaryDir> shm;
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/cadenzo-copy-XXXXXX"));
        targets << shm->filePath("take_101.wav");
    }
    for (const QString& target : targets) {
        CopyFile(path("take.wav"), target, true);
        QFile copy(target);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << target.toStdString();
        EXPECT_TRUE(copy.readAll() == bytes) << target.toStdString();
        EXPECT_EQ(QFile::permissions(target), QFile::permissions(path("take.wav"))) << target.toStdString();
    }
}

TEST_F(FilesTest, ListMatchesPatternsLikeTheDesktopPlatform)
{
    for (const char* name : {"b.wav", "A.WAV", "c.Wav", "notes", "take.mp3", "x.wav.txt", "a.xlsx", ".hidden.wav"})
        write(name);
    // A folder whose name fits the pattern must not be listed.
    QDir(dir.path()).mkdir("folder.wav");

    // Matching ignores case, and a semicolon separates patterns. "*.*" and "notes.*" also accept a
    // name without a dot, while "*." accepts only such names. "*.xls" does not stretch to a.xlsx.
    // Names come sorted without regard to case, and the hidden file is left out.
    const struct {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"*.wav", {"A.WAV", "b.wav", "c.Wav"}},
        {"*.*", {"A.WAV", "a.xlsx", "b.wav", "c.Wav", "notes", "take.mp3", "x.wav.txt"}},
        {"*.", {"notes"}},
        {"notes.*", {"notes"}},
        {"*.wav;*.mp3", {"A.WAV", "b.wav", "c.Wav", "take.mp3"}},
        {"?.wav", {"A.WAV", "b.wav", "c.Wav"}},
        {"*.xls", {}},
        {"*.xls*", {"a.xlsx"}},
        {"missing", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListFiles(dir.path(), c.pattern), c.names) << c.pattern;
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(ListFiles(path("no-such-folder"), "*.*").isEmpty());
}

TEST_F(FilesTest, NamesThatAreNotUtf8AreToldByteForByte)
{
    const auto make = [this](const QByteArray& name) {
        const QByteArray full = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
    };
    for (const QByteArray& name : {QByteArray("caf\xE9.wav"), QByteArray("\xC0\xAF.wav"), QByteArray("\xED\xA0\x80.wav"),
                                   QByteArray("\xFF\xFE.mp3"), QByteArray(".\xE9hidden.wav"), QByteArray("ok.wav"),
                                   QByteArray("\xC3\xA9.wav")})
        make(name);
    ASSERT_EQ(::mkdir((QFile::encodeName(dir.path()) + "/\xE9" "folder.wav").constData(), 0755), 0);

    // Overlong forms and halves of a surrogate pair are no characters either.
    EXPECT_EQ(FilesWithUnreadableNames(dir.path(), "*.wav"),
              (QStringList{"\\xC0\\xAF.wav", "\\xED\\xA0\\x80.wav", "caf\\xE9.wav"}));
    EXPECT_EQ(FilesWithUnreadableNames(dir.path(), "*.mp3;?a?*"), (QStringList{"\\xFF\\xFE.mp3", "caf\\xE9.wav"}));
    EXPECT_EQ(ListFiles(dir.path(), "*.*"), (QStringList{"ok.wav", QString::fromUtf8("\xC3\xA9.wav")}));
    EXPECT_TRUE(FilesWithUnreadableNames(path("no-such-folder"), "*.*").isEmpty());
}

TEST_F(FilesTest, AtomicWriteLeavesTheTargetUntouchedOnFailure)
{
    write("out.wav", "previous");
    // The writer fails after part of the data is written. Its exception must reach the caller, the
    // old contents must stay and the temporary file must be gone.
    EXPECT_THROW(WriteAtomically(path("out.wav"),
                                 [](const QString& temp) {
                                     QFile file(temp);
                                     file.open(QIODevice::WriteOnly);
                                     file.write("half");
                                     throw std::runtime_error("disk trouble");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(read("out.wav"), "previous");
    EXPECT_EQ(everything(), QStringList{"out.wav"});

    QString seenTemp;
    WriteAtomically(path("out.wav"), [&](const QString& temp) {
        seenTemp = temp;
        // The temporary file has to lie in the target's folder, since a rename replaces the target
        // in one step only within a file system.
        EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(path("out.wav")).absolutePath());
        EXPECT_TRUE(ListFiles(dir.path(), "*.*").contains("out.wav"));
        // While the writer runs, a listing of the folder must not pick up the unfinished file.
        EXPECT_FALSE(ListFiles(dir.path(), "*.*").contains(QFileInfo(temp).fileName()));
        QFile file(temp);
        file.open(QIODevice::WriteOnly);
        file.write("complete");
    });
    EXPECT_EQ(read("out.wav"), "complete");
    EXPECT_FALSE(QFileInfo::exists(seenTemp));

    WriteFileAtomically(path("new.txt"), "bytes");
    EXPECT_EQ(read("new.txt"), "bytes");
    EXPECT_THROW(WriteFileAtomically(path("new.txt"), "again", Replace::Never), std::runtime_error);
    EXPECT_EQ(read("new.txt"), "bytes");
    // A missing folder is a failure; it is not created on the way.
    EXPECT_THROW(WriteFileAtomically(path("no-such-folder/x.txt"), "x"), std::runtime_error);
    EXPECT_EQ(everything(), (QStringList{"new.txt", "out.wav"}));
}

TEST(FileNameProblem, AcceptsOnlyOnePathComponent)
{
    for (const char* good : {"take1", "Line 12 - intro.wav", "a..b", ".wav", "ünïcödé", "a🎵b.wav", "e\u0301.wav"})
        EXPECT_TRUE(FileNameProblem(QString::fromUtf8(good)).isEmpty()) << good;
    const struct {
        QString name;
        const char* problem;
    } bad[] = {
        {"", "the name is empty"},
        {".", "the name \".\" names a folder"},
        {"..", "the name \"..\" names a folder"},
        {"../x", "the name contains \"/\""},
        {"a/b", "the name contains \"/\""},
        {"a\\b", "the name contains \"\\\""},
        {"a\tb", "the name contains a control character"},
        {QString("a") + QChar(0) + "b", "the name contains a control character"},
        {"line\r\n", "the name contains a control character"},
        {QString("a") + QChar(0xD83C) + ".wav", "the name contains an incomplete character"},
        {QString(QChar(0xDFB5)) + "e.wav", "the name contains an incomplete character"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(FileNameProblem(c.name), QString::fromUtf8(c.problem)) << c.problem;
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessSetForATest)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    // The trailing slash is dropped, so that callers get the same form as from applicationDirPath.
    SetProgramFolder("/tmp/somewhere/");
    EXPECT_EQ(ProgramFolder(), "/tmp/somewhere");
    // An empty path brings back the executable's folder. The setting outlives the test, so it has
    // to be undone here.
    SetProgramFolder({});
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
}

namespace {

// QDesktopServices calls its handler by slot name, which needs Q_OBJECT and a declared slot. As
// the class is defined in a .cpp file, the generated .moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

TEST(DesktopOpen, OpensFilesFoldersAndWebAddressesThroughTheDesktop)
{
    UrlCatcher catcher;
    for (const char* scheme : {"file", "https"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    EXPECT_TRUE(OpenInDesktop("/tmp/Cadenzo_Manual.pdf"));
    EXPECT_TRUE(OpenInDesktop("/tmp/project folder"));
    EXPECT_TRUE(OpenWebAddress("https://example.org/resources/Cadenzo_Change_History.txt"));
    EXPECT_FALSE(OpenWebAddress(""));
    EXPECT_FALSE(OpenInDesktop(""));
    for (const char* scheme : {"file", "https"})
        QDesktopServices::unsetUrlHandler(scheme);
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), "/tmp/Cadenzo_Manual.pdf");
    EXPECT_EQ(catcher.urls[1].toLocalFile(), "/tmp/project folder");
    EXPECT_EQ(catcher.urls[2].toString(), "https://example.org/resources/Cadenzo_Change_History.txt");
}

#include "FilesTest.moc"
