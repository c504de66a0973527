// Re-dating in the window: the preview of the first file's new time, Re-Date of every selected
// file read back from the file system, and SetFileDateTime.
#include "LocalZone.h"
#include "WizardFixture.h"

#include "rename/ReDate.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class ReDateWindowTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault; taken after it, TearDown would restore US English instead.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(previousLocale);
        WizardTest::TearDown();
    }

    // setFileTime works only on an open file. The access time is pinned as well, so that a test
    // can show that re-dating leaves it alone. A failed ASSERT returns from this helper only; the
    // calling test goes on.
    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
    }
    // Builds a new QFileInfo for each call, so the time comes from the disk and not from an
    // earlier cached read.
    static QDateTime modified(const QString& path) { return QFileInfo(path).lastModified(); }

    // a.wav, b.wav and c.wav, modified a day apart, all selected.
    frmDuvuzaZir& openDated()
    {
        frmDuvuzaZir& w = openWithSelected({"a.wav", "b.wav", "c.wav"});
        // The files get their times after they were selected, so the expected results hold only if
        // the window reads the times later. Row i of the list pairs with times[i].
        for (int i = 0; i < 3; ++i)
            setModified(state.CurrentFolder + w.lbxSelectedFiles->name(i), times[i]);
        return w;
    }

    static inline const QDateTime accessed{QDate(2020, 1, 2), QTime(3, 4, 5)};
    const QDateTime times[3] = {QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5, 250)),
                                QDateTime(QDate(2024, 3, 16), QTime(14, 30, 5)),
                                QDateTime(QDate(2024, 3, 17), QTime(9, 0, 0))};
    // The seconds and nanoseconds of a file's last-modified time as the file system holds them.
    static std::pair<qint64, long> exactTime(const QString& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }
    static void setExactTime(const QString& path, qint64 seconds, long nanoseconds)
    {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // Clock changes on 31 March and 27 October 2024.
    LocalZone berlin{"Europe/Berlin"};
    QLocale previousLocale;
};

}  // namespace

TEST_F(ReDateWindowTest, PreviewShowsTheFirstFileAndReDateMovesEachFileFromItsOwnTime)
{
    frmDuvuzaZir& w = openDated();
    w.txbDateModified->setText("-240");
    w.cbReDatePreview->click();
    EXPECT_EQ(w.txbNewDate->text(), "03/05/2024  14:30:05");
    EXPECT_FALSE(w.cbReDatePreview->isVisibleTo(&w));
    EXPECT_TRUE(w.cbReDate->isVisibleTo(&w));
    EXPECT_TRUE(w.cbReDateCancel->isVisibleTo(&w));

    w.cbReDate->click();
    for (int i = 0; i < 3; ++i) {
        const QString path = state.CurrentFolder + w.lbxSelectedFiles->name(i);
        EXPECT_EQ(modified(path), times[i].addDays(-10)) << i;
        EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileAccessTime), accessed) << i;
    }
    EXPECT_EQ(w.txbDateModified->text(), "");
    EXPECT_EQ(w.txbNewDate->text(), "");
    EXPECT_TRUE(w.cbReDatePreview->isVisibleTo(&w));
    EXPECT_FALSE(w.cbReDate->isVisibleTo(&w));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ReDateWindowTest, PreviewCrossesMidnightAndCancelDropsIt)
{
    frmDuvuzaZir& w = openDated();
    w.txbDateModified->setText("12");
    w.cbReDatePreview->click();
    EXPECT_EQ(w.txbNewDate->text(), "03/16/2024  02:30:05");
    w.cbReDateCancel->click();
    EXPECT_EQ(w.txbNewDate->text(), "");
    EXPECT_EQ(w.txbDateModified->text(), "");
    EXPECT_TRUE(w.cbReDatePreview->isVisibleTo(&w));

    // 15:00 plus 9 hours lands exactly on midnight, and the preview still has to write out the
    // zero time.
    setModified(state.CurrentFolder + "a.wav", QDateTime(QDate(2024, 3, 15), QTime(15, 0)));
    w.txbDateModified->setText("9");
    w.cbReDatePreview->click();
    EXPECT_EQ(w.txbNewDate->text(), "03/16/2024  00:00:00");
    w.cbReDate->click();
    EXPECT_EQ(modified(state.CurrentFolder + "a.wav"), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));

    // Moved from its own 14:30:05 to 23:30:05 on the same day, not to the time previewed for
    // a.wav.
    EXPECT_EQ(modified(state.CurrentFolder + "b.wav"), times[1].addSecs(9 * 3600));

    // Zero hours after a preview: each file keeps its time.
    w.txbDateModified->setText("1");
    w.cbReDatePreview->click();
    // Re-Date goes by the box as it stands at the click. With the previewed 1, b.wav would move on
    // to 00:30:05 on March 17.
    w.txbDateModified->setText("0");
    w.cbReDate->click();
    EXPECT_EQ(modified(state.CurrentFolder + "b.wav"), times[1].addSecs(9 * 3600));
}

TEST_F(ReDateWindowTest, HoursMoveTheClockAndThePreviewShowsTheTimeTheFileGets)
{
    frmDuvuzaZir& w = openWithSelected({"a.wav"});
    const QString path = state.CurrentFolder + "a.wav";
    const auto utc = [](int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
    };
    struct Case {
        const char* what;
        qint64 from;  // seconds since 1970 UTC
        const char* hours;
        const char* preview;
        qint64 to;
    };
    const Case cases[] = {
        {"12:00 CET a day on", utc(3, 30, 11, 0), "24", "03/31/2024  12:00:00", utc(3, 31, 10, 0)},
        {"14:30:05 CEST ten days back", utc(4, 5, 12, 30, 5), "-240", "03/26/2024  14:30:05", utc(3, 26, 13, 30, 5)},
        {"into the spring gap", utc(3, 30, 1, 30), "24", "03/31/2024  03:30:00", utc(3, 31, 1, 30)},
        {"into the repeated hour from summer time", utc(10, 26, 0, 30), "24", "10/27/2024  02:30:00",
         utc(10, 27, 0, 30)},
        {"into the repeated hour from winter time", utc(10, 28, 1, 30), "-24", "10/27/2024  02:30:00",
         utc(10, 27, 1, 30)},
    };
    for (const Case& c : cases) {
        setExactTime(path, c.from, 250'000'000);
        w.txbDateModified->setText(c.hours);
        w.cbReDatePreview->click();
        EXPECT_EQ(w.txbNewDate->text(), c.preview) << c.what;
        w.cbReDate->click();
        EXPECT_EQ(exactTime(path), std::make_pair(c.to, 250'000'000L)) << c.what;
        EXPECT_EQ(renaming::PreviewDateText(modified(path), QLocale()), c.preview) << c.what;
    }

    // Zero hours after a preview keeps the time exactly, in either pass of the repeated hour.
    for (const qint64 seconds : {utc(10, 27, 0, 30), utc(10, 27, 1, 30)}) {
        setExactTime(path, seconds, 123'456'789);
        w.txbDateModified->setText("1");
        w.cbReDatePreview->click();
        w.txbDateModified->setText("0");
        w.cbReDate->click();
        EXPECT_EQ(exactTime(path), std::make_pair(seconds, 123'456'789L));
    }
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ReDateWindowTest, PreviewRefusesMissingFilesAndHours)
{
    frmDuvuzaZir& w = open(makeFolder("takes", {"a.wav"}));
    answer(6);
    w.txbDateModified->setText("5");
    w.cbReDatePreview->click();
    // click() also works on a button that is not visible, so Re-Date has to check the selection
    // itself; the second "No file selected." is its answer.
    w.cbReDate->click();
    w.cbAddAll->click();
    // "abc" is treated like an empty box or 0, while "5x", which starts with a digit, gets a
    // message of its own.
    for (const char* hours : {"", "abc", "0"}) {
        w.txbDateModified->setText(hours);
        w.cbReDatePreview->click();
        EXPECT_EQ(w.txbDateModified->text(), "");
    }
    w.txbDateModified->setText("5x");
    w.cbReDatePreview->click();
    EXPECT_EQ(shown(), (QStringList{"No file selected.", "No file selected.", "No Hours indicated.", "No Hours indicated.",
                                    "No Hours indicated.", "The hours must be a whole number."}));
    EXPECT_TRUE(w.cbReDatePreview->isVisibleTo(&w));
    EXPECT_EQ(w.txbNewDate->text(), "");
}

TEST_F(ReDateWindowTest, FilesThatKeepTheirTimeAreNamed)
{
    frmDuvuzaZir& w = openDated();
    // The file disappears behind the window's back while its name stays selected. c.wav comes
    // after it and must still be moved, from 9:00 to 10:00.
    ASSERT_TRUE(QFile::remove(state.CurrentFolder + "b.wav"));
    w.txbDateModified->setText("1");
    w.cbReDatePreview->click();
    answer();
    w.cbReDate->click();
    EXPECT_EQ(shown(), (QStringList{"These files keep their date:\nb.wav: the file is not in the folder"}));
    EXPECT_EQ(modified(state.CurrentFolder + "c.wav"), times[2].addSecs(3600));
}

TEST_F(ReDateWindowTest, SetFileDateTimeReadsTheLocalesGeneralDate)
{
    frmDuvuzaZir& w = openWithSelected({"a.wav"});
    const QString path = state.CurrentFolder + "a.wav";
    EXPECT_TRUE(w.SetFileDateTime(path, "3/5/2024 14:30:05"));
    EXPECT_EQ(modified(path), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
    EXPECT_TRUE(w.SetFileDateTime(path, "3/6/2024"));
    EXPECT_EQ(modified(path), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));

    QString why;
    EXPECT_FALSE(w.SetFileDateTime(path, "someday", &why));
    EXPECT_EQ(why, "\"someday\" is not a date");
    EXPECT_FALSE(w.SetFileDateTime(state.CurrentFolder + "missing.wav", "3/6/2024", &why));
    EXPECT_EQ(why, "the file is not in the folder");
    EXPECT_EQ(modified(path), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));

    // A clock time of the repeated autumn hour keeps the pass the file is in.
    const auto utc = [](int hour, int minute) {
        return QDateTime(QDate(2024, 10, 27), QTime(hour, minute), Qt::UTC).toSecsSinceEpoch();
    };
    setExactTime(path, utc(1, 10), 0);
    EXPECT_TRUE(w.SetFileDateTime(path, "10/27/2024 02:30:00"));
    EXPECT_EQ(exactTime(path).first, utc(1, 30));
}
