// The naming-scheme preview in the preferences panel: it follows the four scheme boxes only.
#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

class NamingPreviewTest : public MainWindowTest {
protected:
    // Reads the three boxes as they stand, so load() must have created the window first.
    QStringList preview() const
    {
        return {window->txbPreview[0]->text(), window->txbPreview[1]->text(), window->txbPreview[2]->text()};
    }
    // The boxes change one after the other and the preview passes through mixed schemes on the
    // way; only the names after the last box count.
    void scheme(const QString& prefix, const QString& start, const QString& increment, const QString& suffix)
    {
        window->txbPrefix->setText(prefix);
        window->txbStarting->setText(start);
        window->txbIncrement->setText(increment);
        window->txbSuffix->setText(suffix);
    }
};

TEST_F(NamingPreviewTest, Cases)
{
    frmMain& main = load();
    main.SelectOption(main.opSourceFileFormat[0]);
    // Choosing a format does not redraw, and setting a box to the text it already holds is no
    // change. Clearing the prefix makes sure that the first case changes a box and so picks up
    // .wav.
    main.txbPrefix->clear();
    struct Case {
        const char *prefix, *start, *increment, *suffix;
        QStringList names;
    };
    // Numbers are read up to the first character that does not fit, so 1,000 gives 1 and the names
    // 1, 6 and 11. Halves go to the even neighbour: 2.5 starts at 2, but 3.5 at 4. An empty
    // increment counts as 0 and repeats the name.
    const Case cases[] = {
        {"ACME_", "1000", "5", "", {"ACME_1000.wav", "ACME_1005.wav", "ACME_1010.wav"}},
        {"ACME_", "1000", "", "", {"ACME_1000.wav", "ACME_1000.wav", "ACME_1000.wav"}},
        {"", "1,000", "5", "", {"1.wav", "6.wav", "11.wav"}},
        {"", "2.5", "1", "", {"2.wav", "3.wav", "4.wav"}},
        {"", "3.5", "1", "", {"4.wav", "5.wav", "6.wav"}},
        {"", "12abc", "1", "", {"12.wav", "13.wav", "14.wav"}},
        {"", "10", "-5", "", {"10.wav", "5.wav", "0.wav"}},
        {"", "0", "-5", "", {"0.wav", "-5.wav", "-10.wav"}},
        {" a ", "7", "1", " z", {" a 7 z.wav", " a 8 z.wav", " a 9 z.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.increment);
        scheme(c.prefix, c.start, c.increment, c.suffix);
        EXPECT_EQ(preview(), c.names);
    }
    // The window's state holds the numbers of the last case, 7 and 1.
    EXPECT_EQ(main.state.NamingStart, 7);
    EXPECT_EQ(main.state.NamingIncrement, 1);
}

TEST_F(NamingPreviewTest, TheExtensionFollowsTheSourceFormatAtTheLastChangeOfABox)
{
    frmMain& main = load();
    scheme("ACME_", "1000", "5", "");
    for (int format : {1, 2, 3}) {
        main.SelectOption(main.opSourceFileFormat[format]);
        // The suffix is changed only to force a redraw after the format; with format 2 the name
        // reads ACME_10002.mp3.
        main.txbSuffix->setText(QString::number(format));
        EXPECT_EQ(main.txbPreview[0]->text(), "ACME_1000" + QString::number(format) + ".mp3");
    }
    // Format 3 is still chosen here, so this redraw leaves an .mp3 name for the next check to find
    // unchanged.
    main.txbSuffix->setText("");
    main.SelectOption(main.opSourceFileFormat[0]);
    EXPECT_EQ(main.txbPreview[0]->text(), "ACME_1000.mp3") << "choosing .wav does not redraw";
    main.txbPrefix->setText("ACME_x");
    EXPECT_EQ(main.txbPreview[0]->text(), "ACME_x1000.wav");
}

TEST_F(NamingPreviewTest, NumbersOutOfRangeShowNoNamesAndKeepTheSchemeNumbers)
{
    frmMain& main = load();
    scheme("N", "20", "2", "");
    // Too large for the 32-bit start, so the names go blank while the state keeps the 20 read
    // before.
    main.txbStarting->setText("99999999999");
    EXPECT_EQ(preview(), QStringList({"", "", ""}));
    EXPECT_EQ(main.state.NamingStart, 20);
    main.txbStarting->setText("2147483647");
    // The start now fits, but 40000 is above 32767, the most the 16-bit increment can hold.
    main.txbIncrement->setText("40000");
    EXPECT_EQ(preview(), QStringList({"", "", ""}));
    main.txbIncrement->setText("1");
    // Only the start itself must fit in 32 bits; the names after it count on beyond that limit.
    EXPECT_EQ(preview(), QStringList({"N2147483647.mp3", "N2147483648.mp3", "N2147483649.mp3"}));
}

TEST_F(NamingPreviewTest, LeavingTheStartBoxTakesTheNumbers)
{
    frmMain& main = load();
    // Zeroed by hand, so that the 1000 and 5 can only come from the boxes when the handler reads
    // them.
    main.state.NamingStart = 0;
    main.state.NamingIncrement = 0;
    main.txbStarting_LostFocus();
    EXPECT_EQ(main.state.NamingStart, 1000);
    EXPECT_EQ(main.state.NamingIncrement, 5);
}

} // namespace
