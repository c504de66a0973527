#include "platform/files/FileTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace files;

namespace {

class FileTimesTest : public ::testing::Test {
protected:
    // The file is closed when this returns, so its bytes are on disk before a test changes its
    // times.
    QString make(const QString& name)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("take");
        return file.fileName();
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(FileTimesTest, SetsTheModificationTimeAndKeepsTheAccessTime)
{
    const QString path = make("take.wav");
    // An access time far from the present makes it visible if setting the modification time also
    // touches this one.
    const QDateTime accessed(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
    }
    // The times cover a whole second, a half second that must not be cut off, and a moment before
    // 1970, which is negative when counted from the Unix epoch.
    for (const QDateTime& time : {QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)),
                                  QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 500)),
                                  QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40))}) {
        SetModificationTime(path, time);
        EXPECT_EQ(QFileInfo(path).lastModified(), time);
        EXPECT_EQ(ModificationTime(path), time);
        EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileAccessTime), accessed);
    }
    // The contents are read last, because reading may itself move the access time.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "take");
}

TEST_F(FileTimesTest, RefusesWhatIsNoWritableFile)
{
    const QDateTime time(QDate(2024, 3, 15), QTime(14, 30, 5));
    EXPECT_THROW(SetModificationTime(dir.filePath("missing.wav"), time), std::runtime_error);
    EXPECT_THROW(ModificationTime(dir.filePath("missing.wav")), std::runtime_error);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_THROW(SetModificationTime(dir.filePath("folder"), time), std::runtime_error);
    // The file exists here; the invalid date alone must cause the refusal.
    EXPECT_THROW(SetModificationTime(make("a.wav"), QDateTime()), std::runtime_error);

    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write a read-only file";
    const QString path = make("read-only.wav");
    const QDateTime before = QFileInfo(path).lastModified();
    // POSIX lets an owner set explicit times without write permission, so the refusal has to come
    // from asking for write access to the file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    try {
        SetModificationTime(path, time);
        ADD_FAILURE() << "a read-only file was re-dated";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), QStringLiteral("Cannot set the time of %1: Permission denied").arg(path).toUtf8().constData());
    }
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
}

TEST_F(FileTimesTest, MovesTheModificationTimeByElapsedSecondsToTheNanosecond)
{
    const QString path = make("take.wav");
    const QByteArray name = QFile::encodeName(path);
    const struct timespec set[2] = {{1'577'934'245, 0}, {1'711'762'200, 987'654'321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), set, 0), 0);
    qint64 expected = 1'711'762'200;
    for (const qint64 seconds : {qint64(0), qint64(86'400), qint64(-240 * 3600), qint64(0)}) {
        MoveModificationTime(path, seconds);
        expected += seconds;
        struct stat now {};
        ASSERT_EQ(::stat(name.constData(), &now), 0);
        EXPECT_EQ(now.st_mtim.tv_sec, expected) << seconds;
        EXPECT_EQ(now.st_mtim.tv_nsec, 987'654'321) << seconds;
        EXPECT_EQ(now.st_atim.tv_sec, 1'577'934'245) << seconds;
    }
    EXPECT_THROW(MoveModificationTime(dir.filePath("missing.wav"), 3600), std::runtime_error);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_THROW(MoveModificationTime(dir.filePath("folder"), 3600), std::runtime_error);
}
