// Writes and moves that never replace a file, on file systems that refuse the no-replace rename
// (as NFS and many FUSE mounts do) or hard links too, simulated through the system-call seam; and
// temporary names that stay within the limit on name length.
#include "platform/files/AtomicWrite.h"
#include "platform/files/FileNames.h"
#include "platform/files/Files.h"
#include "platform/files/SystemCalls.h"
#include "FolderFixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;

namespace {

// A file system as a mount shows it: which calls it refuses, and unlinks that fail on request.
struct Mount {
    const char* what;
    bool refusesNoReplace;
    bool refusesLinks;
};

class NoReplaceTest : public FolderTest {
protected:
    void TearDown() override { SetSystemCalls(RealSystemCalls()); }

    void mount(const Mount& m)
    {
        FileSystemCalls calls = RealSystemCalls();
        if (m.refusesNoReplace)
            calls.renameNoReplace = [](const char*, const char*) { return errno = EINVAL, -1; };
        if (m.refusesLinks)
            calls.link = [](const char*, const char*) { return errno = EPERM, -1; };
        SetSystemCalls(calls);
    }
};

const Mount kMounts[] = {
    {"local", false, false},
    {"no no-replace rename", true, false},
    {"no no-replace rename, no hard links", true, true},
};

}  // namespace

TEST_F(NoReplaceTest, WritesAndMovesNeverReplaceOnAnyMount)
{
    for (const Mount& m : kMounts) {
        SCOPED_TRACE(m.what);
        mount(m);
        write("keep.wav", "keep");
        WriteFileAtomically(path("new.wav"), "new", Replace::Never);
        EXPECT_EQ(read("new.wav"), "new");
        EXPECT_THROW(WriteFileAtomically(path("keep.wav"), "other", Replace::Never), std::runtime_error);
        EXPECT_EQ(read("keep.wav"), "keep");

        CopyFile(path("new.wav"), path("copy.wav"), false);
        EXPECT_EQ(read("copy.wav"), "new");
        EXPECT_THROW(CopyFile(path("new.wav"), path("keep.wav"), false), std::runtime_error);
        EXPECT_EQ(read("keep.wav"), "keep");

        MoveFile(path("copy.wav"), path("moved.wav"));
        EXPECT_EQ(read("moved.wav"), "new");
        EXPECT_THROW(MoveFile(path("moved.wav"), path("keep.wav")), std::runtime_error);
        EXPECT_EQ(read("keep.wav"), "keep");
        EXPECT_EQ(read("moved.wav"), "new");
        // No temporary file, reservation or second name is left.
        EXPECT_EQ(everything(), (QStringList{"keep.wav", "moved.wav", "new.wav"}));
        for (const QString& name : everything())
            QFile::remove(path(name));
    }
}

TEST_F(NoReplaceTest, AMoveWhoseOldNameCannotBeRemovedKeepsOneName)
{
    write("take.wav", "take");
    mount(kMounts[1]);
    // The first unlink (the old name after the link) fails; taking the new name off works.
    FileSystemCalls calls = SystemCalls();
    int unlinks = 0;
    calls.unlink = [&unlinks](const char* name) { return ++unlinks == 1 ? (errno = EBUSY, -1) : ::unlink(name); };
    SetSystemCalls(calls);
    try {
        MoveFile(path("take.wav"), path("line 1.wav"));
        ADD_FAILURE() << "the move was reported as made";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Cannot move %1 to %2: %3").arg(path("take.wav"), path("line 1.wav"),
                                                                  QString::fromLocal8Bit(strerror(EBUSY))));
    }
    EXPECT_EQ(everything(), QStringList{"take.wav"});

    // Neither name can be removed: the message says the file has both.
    calls.unlink = [](const char*) { return errno = EBUSY, -1; };
    SetSystemCalls(calls);
    try {
        MoveFile(path("take.wav"), path("line 1.wav"));
        ADD_FAILURE() << "the move was reported as made";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith("; the file now has both names")) << e.what();
    }
}

// A move to another file system whose source cannot be removed after the copy says why: the copy
// is whole, the source stays, and the reason is the system's own.
TEST_F(NoReplaceTest, AMoveToAnotherFileSystemThatCannotRemoveItsSourceSaysWhy)
{
    for (const int error : {EBUSY, EIO}) {
        SCOPED_TRACE(strerror(error));
        write("take.wav", "take");
        const QByteArray source = QFile::encodeName(path("take.wav"));
        FileSystemCalls calls = RealSystemCalls();
        calls.renameNoReplace = [source, real = calls.renameNoReplace](const char* from, const char* to) {
            return source == from ? (errno = EXDEV, -1) : real(from, to);
        };
        calls.unlink = [source, error](const char* name) { return source == name ? (errno = error, -1) : ::unlink(name); };
        SetSystemCalls(calls);
        try {
            MoveFile(path("take.wav"), path("line 1.wav"));
            ADD_FAILURE() << "the move was reported as made";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Cannot remove %1 after copying it to %2: %3")
                          .arg(path("take.wav"), path("line 1.wav"), QString::fromLocal8Bit(strerror(error))));
        }
        EXPECT_EQ(read("take.wav"), "take");
        EXPECT_EQ(read("line 1.wav"), "take");
        EXPECT_EQ(everything(), (QStringList{"line 1.wav", "take.wav"}));
        SetSystemCalls(RealSystemCalls());
        QFile::remove(path("take.wav"));
        QFile::remove(path("line 1.wav"));
    }
}

TEST_F(NoReplaceTest, TemporaryNamesStayWithinTheLimitInWholeCharacters)
{
    const QString cjk = QString(84, QChar(0x540D)) + ".w";  // 254 bytes
    const QString emoji = QString::fromUtf8("🎵");
    struct Case {
        const char* what;
        QString target;
        QString stem;  // the start of the target's name that the temporary name carries
    };
    const Case cases[] = {
        {"short", "take.wav", "take.wav"},
        {"84 CJK characters", cjk, QString(80, QChar(0x540D))},  // 240 of the 241 bytes left
        {"255 bytes", QString(255, u'a'), QString(241, u'a')},
        {"an emoji that does not fit whole", QString(240, u'a') + emoji + ".wav", QString(240, u'a')},
        {"80 CJK characters and .wav", QString(80, QChar(0x540D)) + ".wav", QString(80, QChar(0x540D)) + "."},
    };
    for (const Case& c : cases) {
        QString temporary;
        for (const Replace replace : {Replace::Existing, Replace::Never}) {
            if (replace == Replace::Never)
                QFile::remove(path(c.target));
            WriteAtomically(path(c.target), [&](const QString& temp) {
                temporary = QFileInfo(temp).fileName();
                QFile file(temp);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("complete");
            }, replace);
            EXPECT_EQ(read(c.target), "complete") << c.what;
            EXPECT_LE(QFile::encodeName(temporary).size(), 255) << c.what;
            EXPECT_TRUE(temporary.startsWith(u'.' + c.stem + u'.')) << c.what << ": " << temporary.toStdString();
            EXPECT_EQ(temporary.size(), c.stem.size() + 14) << c.what;
            EXPECT_TRUE(IsTemporaryName(temporary)) << c.what;
            EXPECT_EQ(everything(), QStringList{c.target}) << c.what;
        }
        QFile::remove(path(c.target));
    }
}

TEST(TemporaryName, IsRecognisedByItsShape)
{
    for (const char* name : {".take.wav.0123abcd.tmp", "..0123abcd.tmp", ".名前.wav.ffffffff.tmp", ".a.b.00000000.tmp"})
        EXPECT_TRUE(IsTemporaryName(QString::fromUtf8(name))) << name;
    for (const char* name : {"take.wav.0123abcd.tmp", ".take.wav.0123abc.tmp", ".take.wav.0123ABCD.tmp",
                             ".take.wav.0123abcd.tmp.wav", ".take.wav.0123abcdtmp", ".hidden.wav", "a.tmp"})
        EXPECT_FALSE(IsTemporaryName(QString::fromUtf8(name))) << name;
}

TEST_F(NoReplaceTest, ACopyCarriesThePermissionsAndTheExactModificationTime)
{
    write("a.wav", "a");
    const QByteArray source = QFile::encodeName(path("a.wav"));
    ASSERT_EQ(::chmod(source.constData(), 0640), 0);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'710'513'005, 123'456'789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.constData(), times, 0), 0);
    for (const Mount& m : kMounts) {
        mount(m);
        CopyFile(path("a.wav"), path("b.wav"), false);
        struct stat copy {};
        ASSERT_EQ(::stat(QFile::encodeName(path("b.wav")).constData(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 07777, 0640u) << m.what;
        EXPECT_EQ(copy.st_mtim.tv_sec, 1'710'513'005) << m.what;
        EXPECT_EQ(copy.st_mtim.tv_nsec, 123'456'789) << m.what;
        QFile::remove(path("b.wav"));
    }
}
