// The naming steps on single names, and the date arithmetic and texts of re-dating.
#include "rename/ReDate.h"
#include "rename/RenameSteps.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace renaming;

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

TEST(RenameStepsTest, ChangeExtensionComparesExactly)
{
    EXPECT_EQ(ChangeExtension("Intro.wav", ".wav", ".mp3"), "Intro.mp3");
    EXPECT_EQ(ChangeExtension("Intro.WAV", ".wav", ".mp3"), "Intro.WAV");
    // The dot belongs to the extension being compared, so a name that is merely wav does not
    // match.
    EXPECT_EQ(ChangeExtension("wav", ".wav", ".mp3"), "wav");
}

TEST(ReDateTest, HoursMoveTheLocalCalendarAndClock)
{
    const QDateTime modified(QDate(2024, 3, 15), QTime(14, 30, 5));
    EXPECT_EQ(ShiftedTime(modified, -240), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
    EXPECT_EQ(ShiftedTime(modified, 12), QDateTime(QDate(2024, 3, 16), QTime(2, 30, 5)));
    // In zones with the European clock change, the night to 31 March 2024 lacks an hour. Noon must
    // still lead to noon, so the 24 hours are counted on the local clock, not as elapsed time. The
    // next check does the same over the extra hour in October.
    EXPECT_EQ(ShiftedTime(QDateTime(QDate(2024, 3, 30), QTime(12, 0)), 24), QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    EXPECT_EQ(ShiftedTime(QDateTime(QDate(2024, 10, 26), QTime(12, 0)), 48), QDateTime(QDate(2024, 10, 28), QTime(12, 0)));
    // This is more than 11,000 years ahead, which is answered with no value instead of a date.
    EXPECT_FALSE(ShiftedTime(modified, 99'999'999).has_value());

    EXPECT_EQ(HoursOfText("-240", QLocale::c()), -240);
    // HoursOfText needs the entire text to be a whole number, whereas HoursOfLeadingNumber below
    // takes the 5 from 5x and reads an empty text as 0. Both refuse a fraction.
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
