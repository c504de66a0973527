// The naming steps on single names, and the date arithmetic and texts of re-dating.
#include "rename/ReDate.h"
#include "rename/RenameSteps.h"
#include "support/QtPrinters.h"

#include "LocalZone.h"
#include "rename/RenamePlan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace renaming;

namespace {

const QString kNote = QString::fromUtf8("🎵");  // one character, two UTF-16 units

// Whether a text is made of whole characters (no half of a surrogate pair).
bool Whole(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

}  // namespace

TEST(RenameStepsTest, NumberAndLetterCodesCountFromZero)
{
    // The expected texts repeat one letter instead of counting like spreadsheet columns: the
    // letter is index % 26, written index / 26 + 1 times. So 27 gives BB, not AB, and 300 = 11 *
    // 26 + 14 gives twelve times O.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "A"}, {1, "B"}, {25, "Z"}, {26, "AA"}, {27, "BB"}, {51, "ZZ"}, {52, "AAA"}, {300, "OOOOOOOOOOOO"}};
    for (const auto& [index, letters] : cases)
        EXPECT_EQ(LetterCode(index), letters) << index;
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(300), "300");
}

TEST(RenameStepsTest, SuffixGoesBeforeAnExtensionOfOneToFourCharacters)
{
    struct Case {
        QString name;
        QString result;
        bool hadExtension;
    };
    // What follows the last dot decides, so archive.tar.gz is split before .gz. Five characters,
    // as in flac2, or none, as after a trailing dot, make no extension, and the suffix then goes
    // at the very end. A name with nothing before its dot still has an extension and takes the
    // suffix in front of it.
    const std::vector<Case> cases = {
        {"Intro.wav", "Intro_v2.wav", true},        {"notes.html", "notes_v2.html", true},
        {"archive.tar.gz", "archive.tar_v2.gz", true}, {"a.b", "a_v2.b", true},
        {"README", "README_v2", false},             {"x", "x_v2", false},
        {"ab", "ab_v2", false},                     {"dot.", "dot._v2", false},
        {"take.flac2", "take.flac2_v2", false},     {".wav", "_v2.wav", true},
    };
    for (const Case& c : cases) {
        const SuffixResult result = AddSuffix(c.name, "_v2");
        EXPECT_EQ(result.name, c.result) << c.name.toStdString();
        EXPECT_EQ(result.hadExtension, c.hadExtension) << c.name.toStdString();
    }
}

TEST(RenameStepsTest, SearchReplaceScansTheWholeNameWithoutOverlaps)
{
    // The extension is not spared: the a in wav is replaced too.
    EXPECT_EQ(SearchReplace("a-a.wav", "a", "b", false), "b-b.wbv");
    // The match at the first a uses up two characters, and the scan goes on behind them. The
    // single a left over cannot match again, which gives ba.
    EXPECT_EQ(SearchReplace("aaa.txt", "aa", "b", false), "ba.txt");
    // The last argument asks for exact case. With false, scene finds Scene; with true, the same
    // search leaves the name as it was.
    EXPECT_EQ(SearchReplace("Scene 2.wav", "scene", "Take", false), "Take 2.wav");
    EXPECT_EQ(SearchReplace("Scene 2.wav", "scene", "Take", true), "Scene 2.wav");
}

TEST(RenameStepsTest, InsertAndRemoveWithinTheNameOrSayWhyNot)
{
    struct Case {
        bool insert;
        QString name, text, start;
        QString result;  // empty: refused
    };
    // Positions count from 1 over the whole name, extension included. An insertion goes in front
    // of the given character, so a.wav with its 5 characters accepts 1 to 6, where 6 appends. A
    // removal must end within the name: from character 10 of Take01.wav one character can go, but
    // two would need an eleventh. Removing nothing is accepted even at 11, and a count without
    // digits is taken as 0.
    const std::vector<Case> cases = {
        {true, "Intro.wav", "_new", "6", "Intro_new.wav"},
        {true, "Scene 2.wav", "_new", "6", "Scene_new 2.wav"},
        {true, "a.wav", "X", "1", "Xa.wav"},
        {true, "a.wav", "X", "6", "a.wavX"},
        {true, "a.wav", "X", "7", ""},
        {true, "a.wav", "X", "0", ""},
        {true, "a.wav", "X", "abc", ""},
        {true, "a.wav", "X", "2.5", ""},
        {true, "a.wav", "X", " 2x", "aX.wav"},
        {false, "Take01.wav", "2", "5", "Take.wav"},
        {false, "Take01.wav", "0", "5", "Take01.wav"},
        {false, "Take01.wav", "none", "5", "Take01.wav"},
        {false, "Take01.wav", "1", "10", "Take01.wa"},
        {false, "Take01.wav", "0", "11", "Take01.wav"},
        {false, "Take01.wav", "2", "10", ""},
        {false, "Take01.wav", "1", "0", ""},
        {false, "Take01.wav", "-1", "2", ""},
        {false, "Take01.wav", "1e300", "2", ""},
    };
    for (const Case& c : cases) {
        const StepResult result = c.insert ? InsertString(c.name, c.text, c.start) : RemoveCharacters(c.name, c.text, c.start);
        const std::string what = (c.insert ? "insert " : "remove ") + c.text.toStdString() + " at " + c.start.toStdString();
        // A refused step hands back the name unchanged together with a problem text; a step that
        // went through leaves the problem empty, even when it changed nothing.
        if (c.result.isEmpty()) {
            EXPECT_FALSE(result.problem.isEmpty()) << what;
            EXPECT_EQ(result.name, c.name) << what;
        } else {
            EXPECT_EQ(result.problem, "") << what;
            EXPECT_EQ(result.name, c.result) << what;
        }
    }
    EXPECT_EQ(InsertString("a.wav", "X", "7").problem, "Cannot insert at character 7 of a.wav: the name has 5 characters.");
    EXPECT_EQ(RemoveCharacters("Take01.wav", "2", "10").problem,
              "Cannot remove 2 characters from character 10 of Take01.wav: the name has 10 characters.");
}

TEST(RenameStepsTest, RulesCountCharactersNotUtf16Units)
{
    struct Case {
        const char* what;
        QString result;
        QString expected;
    };
    const QString cjk = QString::fromUtf8("名前");
    const QString combining = QString::fromUtf8("e\u0301");  // e and a combining acute accent
    const Case cases[] = {
        {"remove 1 at 2", RemoveCharacters("a" + kNote + "b.wav", "1", "2").name, "ab.wav"},
        {"remove 1 at 1", RemoveCharacters(kNote + "e.wav", "1", "1").name, "e.wav"},
        {"remove the emoji and the next", RemoveCharacters("a" + kNote + kNote + "b", "2", "2").name, "ab"},
        {"insert at 2", InsertString(kNote + "e.wav", "_", "2").name, kNote + "_e.wav"},
        {"insert at the end", InsertString(kNote + kNote, "x", "3").name, kNote + kNote + "x"},
        {"insert into CJK", InsertString(cjk + ".wav", "_", "2").name, QString::fromUtf8("名_前.wav")},
        {"a combining mark is a character", RemoveCharacters(combining + "x.wav", "1", "2").name, "ex.wav"},
        {"suffix before three emoji", AddSuffix("x." + kNote + kNote + kNote, "_v").name, "x_v." + kNote + kNote + kNote},
        {"four emoji are an extension", AddSuffix("x." + kNote.repeated(4), "_v").name, "x_v." + kNote.repeated(4)},
        {"five emoji are none", AddSuffix("x." + kNote.repeated(5), "_v").name, "x." + kNote.repeated(5) + "_v"},
        {"search for an emoji", SearchReplace("a" + kNote + "b" + kNote + ".wav", kNote, "_", true), "a_b_.wav"},
        {"search for half an emoji", SearchReplace("a" + kNote + ".wav", kNote.right(1), "x", false), "a" + kNote + ".wav"},
        {"ending of half an emoji", ChangeExtension("a" + kNote, kNote.right(1), ".x"), "a" + kNote},
        {"ending of a whole emoji", ChangeExtension("a." + kNote, "." + kNote, ".wav"), "a.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    EXPECT_EQ(CharacterCount("a" + kNote + "b.wav"), 7);
    EXPECT_EQ(CharacterCount(combining), 2);
    EXPECT_EQ(ExtensionStart("x." + kNote + kNote + kNote), 1);
    EXPECT_EQ(InsertString(kNote + "e.wav", "X", "8").problem,
              "Cannot insert at character 8 of " + kNote + "e.wav: the name has 6 characters.");
    EXPECT_EQ(RemoveCharacters(kNote + kNote, "2", "2").problem,
              "Cannot remove 2 characters from character 2 of " + kNote + kNote + ": the name has 2 characters.");

    // No position or count cuts a character in two.
    for (const QString& name : {"a" + kNote + "b.wav", kNote + kNote + "." + kNote, cjk + kNote + combining}) {
        const qsizetype length = CharacterCount(name);
        for (qsizetype start = 1; start <= length + 1; ++start) {
            const StepResult inserted = InsertString(name, kNote, QString::number(start));
            EXPECT_TRUE(inserted.problem.isEmpty() && Whole(inserted.name) && CharacterCount(inserted.name) == length + 1)
                << name.toStdString() << " insert at " << start;
            for (qsizetype count = 0; start + count <= length + 1; ++count) {
                const StepResult removed = RemoveCharacters(name, QString::number(count), QString::number(start));
                EXPECT_TRUE(removed.problem.isEmpty() && Whole(removed.name) && CharacterCount(removed.name) == length - count)
                    << name.toStdString() << " remove " << count << " at " << start;
            }
        }
    }
}

TEST(RenameStepsTest, NewNamesMustBeWholeVisibleAndShortEnough)
{
    const QChar name(0x540D);  // three bytes in UTF-8
    const struct {
        QString name;
        const char* problem;
    } cases[] = {
        {QString(84, name) + ".w", ""},  // 254 bytes
        {QString(85, name) + ".w", "the name is longer than 255 bytes"},
        {kNote.repeated(63) + ".wav", "the name is longer than 255 bytes"},
        {kNote.repeated(62) + ".wa", ""},
        {"e\u0301.wav", ""},
        {".secret.wav", "the name begins with \".\""},
        {".wav", "the name begins with \".\""},
        {"..", "the name \"..\" names a folder"},
        {"a" + kNote.left(1) + ".wav", "the name contains an incomplete character"},
        {kNote.right(1) + "e.wav", "the name contains an incomplete character"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewNameProblem(c.name), QString::fromUtf8(c.problem)) << c.name.toStdString();
}

TEST(RenameStepsTest, ChangeExtensionComparesExactly)
{
    EXPECT_EQ(ChangeExtension("Intro.wav", ".wav", ".mp3"), "Intro.mp3");
    EXPECT_EQ(ChangeExtension("Intro.WAV", ".wav", ".mp3"), "Intro.WAV");
    // The dot belongs to the extension being compared, so a name that is merely wav does not
    // match.
    EXPECT_EQ(ChangeExtension("wav", ".wav", ".mp3"), "wav");
}

namespace {

// Clock changes in Berlin in 2024: 02:00 CET to 03:00 CEST on 31 March (01:00 UTC), and 03:00
// CEST back to 02:00 CET on 27 October (01:00 UTC), so 02:00 to 03:00 comes twice that day.
QDateTime BerlinFromUtc(int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second, ms), Qt::UTC).toLocalTime();
}

}  // namespace

TEST(ReDateTest, HoursMoveTheLocalClockAcrossBothClockChanges)
{
    const LocalZone berlin("Europe/Berlin");
    struct Case {
        const char* what;
        QDateTime from;
        qint64 hours;
        QDateTime clock;  // the local date and time of the result
        QDateTime utc;    // the moment of the result
    };
    const auto clock = [](int month, int day, int hour, int minute, int second = 0, int ms = 0) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute, second, ms), Qt::UTC);
    };
    const Case cases[] = {
        {"ten days back, away from a change", BerlinFromUtc(3, 15, 13, 30, 5), -240, clock(3, 5, 14, 30, 5),
         clock(3, 5, 13, 30, 5)},
        {"over midnight", BerlinFromUtc(3, 15, 13, 30, 5), 12, clock(3, 16, 2, 30, 5), clock(3, 16, 1, 30, 5)},
        {"a day on over the spring change", BerlinFromUtc(3, 30, 11, 0), 24, clock(3, 31, 12, 0), clock(3, 31, 10, 0)},
        {"ten days back over the spring change", BerlinFromUtc(4, 5, 12, 30, 5), -240, clock(3, 26, 14, 30, 5),
         clock(3, 26, 13, 30, 5)},
        {"two days on over the autumn change", BerlinFromUtc(10, 26, 10, 0), 48, clock(10, 28, 12, 0),
         clock(10, 28, 11, 0)},
        {"into the spring gap: forward by its hour", BerlinFromUtc(3, 30, 1, 30, 0, 250), 24,
         clock(3, 31, 3, 30, 0, 250), clock(3, 31, 1, 30, 0, 250)},
        {"back into the spring gap", BerlinFromUtc(4, 1, 0, 15), -24, clock(3, 31, 3, 15), clock(3, 31, 1, 15)},
        {"into the repeated hour from summer time: its summer pass", BerlinFromUtc(10, 26, 0, 30), 24,
         clock(10, 27, 2, 30), clock(10, 27, 0, 30)},
        {"into the repeated hour from winter time: its winter pass", BerlinFromUtc(10, 28, 1, 30), -24,
         clock(10, 27, 2, 30), clock(10, 27, 1, 30)},
        {"out of the repeated hour by the clock", BerlinFromUtc(10, 27, 0, 30), 1, clock(10, 27, 3, 30),
         clock(10, 27, 2, 30)},
        {"zero hours in the summer pass", BerlinFromUtc(10, 27, 0, 30, 0, 7), 0, clock(10, 27, 2, 30, 0, 7),
         clock(10, 27, 0, 30, 0, 7)},
        {"zero hours in the winter pass", BerlinFromUtc(10, 27, 1, 30, 0, 7), 0, clock(10, 27, 2, 30, 0, 7),
         clock(10, 27, 1, 30, 0, 7)},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> shifted = ShiftedTime(c.from, c.hours);
        ASSERT_TRUE(shifted.has_value()) << c.what;
        EXPECT_EQ(shifted->date(), c.clock.date()) << c.what;
        EXPECT_EQ(shifted->time(), c.clock.time()) << c.what;
        EXPECT_EQ(shifted->toMSecsSinceEpoch(), c.utc.toMSecsSinceEpoch()) << c.what;
    }
    EXPECT_FALSE(ShiftedTime(BerlinFromUtc(3, 15, 13, 30, 5), 99'999'999).has_value());
}

TEST(ReDateTest, AClockTimeShownTwiceKeepsThePreferredPassElseTheEarlier)
{
    const LocalZone berlin("Europe/Berlin");
    const QDate autumn(2024, 10, 27), spring(2024, 3, 31);
    const auto utc = [](const QDateTime& time) { return time.toUTC().time(); };
    EXPECT_EQ(utc(LocalClockTime(autumn, QTime(2, 30), 7200)), QTime(0, 30));
    EXPECT_EQ(utc(LocalClockTime(autumn, QTime(2, 30), 3600)), QTime(1, 30));
    EXPECT_EQ(utc(LocalClockTime(autumn, QTime(2, 30), 0)), QTime(0, 30));
    // A skipped clock time moves forward by the skip, whichever offset is preferred.
    for (const int preferred : {0, 3600, 7200})
        EXPECT_EQ(LocalClockTime(spring, QTime(2, 30), preferred), BerlinFromUtc(3, 31, 1, 30)) << preferred;
}

TEST(ReDateTest, HoursAreWholeNumbers)
{
    EXPECT_EQ(HoursOfText("-240", QLocale::c()), -240);
    EXPECT_FALSE(HoursOfText("5x", QLocale::c()).has_value());
    EXPECT_FALSE(HoursOfText("1.5", QLocale::c()).has_value());
    EXPECT_EQ(HoursOfLeadingNumber("5x"), 5);
    EXPECT_EQ(HoursOfLeadingNumber(""), 0);
    EXPECT_FALSE(HoursOfLeadingNumber("1.5").has_value());
}

TEST(ReDateTest, DateTextsFollowTheLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 30, 5));
    // The preview puts the month first in both locales, and only the separator changes: 5 March is
    // 03.05.2024 in German. Midnight is written out as well.
    EXPECT_EQ(PreviewDateText(time, us), "03/05/2024  14:30:05");
    EXPECT_EQ(PreviewDateText(time, german), "03.05.2024  14:30:05");
    EXPECT_EQ(PreviewDateText(QDateTime(QDate(2024, 3, 6), QTime(0, 0)), us), "03/06/2024  00:00:00");

    for (const QLocale& locale : {us, german, QLocale::c(), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::Japanese, QLocale::Japan)}) {
        for (const QDateTime& value : {time, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
                                       QDateTime(QDate(2024, 3, 6), QTime(0, 0))}) {
            // Writing and reading back must give the same moment. The values have no milliseconds,
            // since the texts stop at seconds, and midnight is among them because its text may
            // leave the time out.
            const QString text = GeneralDateText(value, locale);
            EXPECT_EQ(ReadGeneralDate(text, locale), value) << text.toStdString() << " in " << locale.name().toStdString();
        }
    }
    EXPECT_EQ(GeneralDateText(QDateTime(QDate(2024, 3, 6), QTime(0, 0)), us), "3/6/2024");
    EXPECT_EQ(GeneralDateText(time, us), "3/5/2024 14:30:05");
    EXPECT_FALSE(ReadGeneralDate("yesterday", us).has_value());
}
