// The segment table: cells, counts and colours, the pace and tolerance boxes, the remembered row,
// and row playback in both play modes.
#include "ChainFixture.h"

#include "support/AudioFixtures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using sound::SoundEditor;

const QColor red(255, 0, 0), green(0, 255, 0);

// Expected times go through the editor's own formatter, so a negative length such as -11500 needs
// no hand-written string.
QString Time(int ms) { return SoundEditor::FormatPosition(ms, 0, 1); }

// Base is the palette role a line edit paints behind its text; the count boxes show their red or
// green there.
QColor Background(const QLineEdit* box) { return box->palette().color(QPalette::Base); }

class SegmentTableTest : public ChainTest {
protected:
    // Hides the base class's open and calls it by its qualified name, since a plain call here
    // would recurse. The list gets a fixed place: 120, 5880, 13200 and 4215 twips at 15 to the
    // pixel are 8, 392, 880 and 281. The scrolling test depends on that height.
    frmMain& open()
    {
        frmMain& main = ChainTest::open();
        // As the layout leaves it at start-up.
        main.SetSegmentTableColumns(workbench::SegmentTableColumns(1.0));
        main.lvAudioDetails->setGeometry(8, 392, 880, 281);
        return main;
    }
    // Writes the pauses from entry 0 on and leaves later entries as they were. A row runs from the
    // end of its own pause to the start of the next one, so n rows need n + 1 pauses. The audio
    // count goes in before the build, whose colours depend on it.
    frmMain& build(std::initializer_list<workbench::SilencePosition> pauses, const QString& audioCount)
    {
        std::size_t i = 0;
        for (const auto& pause : pauses)
            state.PauseTable[i++] = pause;
        window->txbNberAudioFiles->setText(audioCount);
        window->BuildSegmentTable();
        return *window;
    }
    // Rows count from 1, as in the table's first column, while the tree counts its items from 0.
    bool redCell(int row, int column) const
    {
        return window->lvAudioDetails->topLevelItem(row - 1)->foreground(column).color() == QColor(255, 0, 0);
    }
};

TEST_F(SegmentTableTest, RowsLineUpWithThePausesBetweenThem)
{
    open();
    setScript({{"hello", "Hello there, welcome to the studio and the splitting of takes.", "12"},
               {"bye", "Bye now.", "3"},
               {"end", "The end of it.", "4"}});
    // Switched off first, so the enabled check at the end shows that the build turned them on.
    for (QLineEdit* box : {window->txbSilence, window->txbThreshold, window->txbSpeed, window->txbVariance})
        box->setEnabled(false);
    frmMain& main = build({{0, 1500}, {5000, 7000}, {10000, 11500}, {13000, 14500}}, "3");

    ASSERT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);
    // Row 1 lasts 5000 - 1500 = 3500 ms. Twelve words at 150 a minute take 12 * 60000 / 150 = 4800
    // ms. The difference is -27.08 %, shown as -28 because the percentage is rounded down.
    const QStringList row1 = {"1",    "hello",          "Hello there, welcome to the studio and the splitting of takes.",
                              "1500", "00:00:01.500",   "5000",
                              "00:00:05.000", "00:00:03.500", "12", "00:00:04.800", "-28 %"};
    for (int c = 0; c < 11; ++c)
        EXPECT_EQ(cell(1, c), row1[c]) << c;
    // Row 2: 3000 ms against 1200 projected is 150 % over a tolerance of 50: three cells in red.
    EXPECT_EQ(cell(2, 7), "00:00:03.000");
    EXPECT_EQ(cell(2, 9), "00:00:01.200");
    // A percentage of zero or more has a blank where the minus sign would stand.
    EXPECT_EQ(cell(2, 10), " 150 %");
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(redCell(2, c), c == 7 || c == 9 || c == 10) << c;
        EXPECT_FALSE(redCell(1, c)) << c;
    }
    EXPECT_EQ(main.txbNberFileNames->text(), "3");
    EXPECT_EQ(Background(main.txbNberFileNames), green);
    EXPECT_EQ(Background(main.txbNberAudioFiles), green);
    for (QWidget* control : std::initializer_list<QWidget*>{main.txbSilence, main.txbThreshold, main.txbSpeed,
                                                            main.txbVariance, main.cbContent})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(SegmentTableTest, AMissingPauseTurnsBothCountsRed)
{
    open();
    setScript(3);
    // Three rows need four pauses. Row 3 starts at 11500 and finds 0 as its end, so its length
    // comes out negative.
    frmMain& main = build({{0, 1500}, {5000, 7000}, {10000, 11500}}, "2");
    EXPECT_EQ(cell(3, 3), "11500");
    EXPECT_EQ(cell(3, 5), "0");
    EXPECT_EQ(cell(3, 7), Time(-11500));
    EXPECT_TRUE(redCell(3, 10));
    EXPECT_EQ(Background(main.txbNberFileNames), red);
    EXPECT_EQ(Background(main.txbNberAudioFiles), red);

    // One pause only: rows 2 and 3 run from 0 to 0, -100 %.
    build({{0, 1500}, {0, 0}, {0, 0}}, "0");
    // The zeros passed above replace the pauses of the first build; without them row 2 would still
    // run from 7000 to 10000.
    for (int row : {2, 3}) {
        EXPECT_EQ(cell(row, 3), "0");
        EXPECT_EQ(cell(row, 7), Time(0));
        EXPECT_EQ(cell(row, 10), "-100 %");
    }
}

TEST_F(SegmentTableTest, ThePaceIsTheLeadingNumberInEveryLocale)
{
    open();
    setScript({{"a", "a", "12"}});
    // A default-constructed QLocale takes the current default. It is kept to be put back at the
    // end, because the default is shared by the whole process.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Text after the leading number is dropped, and only the point is a decimal sign, although
    // German uses the comma. Twelve words take 4800 ms at 150, 720000 ms at 1 (from "1,5") and
    // 480000 ms at 1.5.
    const struct {
        const char* pace;
        const char* projected;
    } cases[] = {{"150abc", "00:00:04.800"}, {"1,5", "00:12:00.000"}, {"1.5", "00:08:00.000"}};
    for (const auto& c : cases) {
        window->txbSpeed->setText(c.pace);
        build({{0, 1000}, {5800, 7000}}, "1");
        EXPECT_EQ(cell(1, 9), c.projected) << c.pace;
    }
    QLocale::setDefault(before);
}

TEST_F(SegmentTableTest, WithoutAPaceOrAProjectedLengthTheCellsStayEmpty)
{
    open();
    setScript({{"a", "a", "12"}, {"b", "b", "0"}});
    // With a tolerance of 0 even a small deviation would be out of bounds, so an uncoloured cell
    // below shows that no comparison was made.
    window->txbVariance->setText("0");
    for (const char* pace : {"abc", "0", "-150"}) {
        SCOPED_TRACE(pace);
        window->txbSpeed->setText(pace);
        build({{0, 1000}, {5800, 7000}, {9000, 9500}}, "2");
        ASSERT_EQ(window->lvAudioDetails->topLevelItemCount(), 2);
        EXPECT_EQ(cell(1, 7), "00:00:04.800");
        EXPECT_EQ(cell(1, 9), "");
        EXPECT_EQ(cell(1, 10), "");
        EXPECT_FALSE(redCell(1, 10));
    }
    // A row of no words projects 0 ms: nothing to compare with.
    window->txbSpeed->setText("150");
    build({{0, 1000}, {5800, 7000}, {9000, 9500}}, "2");
    EXPECT_EQ(cell(2, 9), "00:00:00.000");
    EXPECT_EQ(cell(2, 10), "");
    EXPECT_FALSE(redCell(2, 10));
    // Row 1 lasts 5800 - 1000 = 4800 ms, exactly what 12 words at 150 project.
    EXPECT_EQ(cell(1, 10), " 0 %");
}

TEST_F(SegmentTableTest, AnEmptyScriptGivesAnEmptyTable)
{
    open();
    setScript(0);
    frmMain& main = build({{0, 1500}}, "0");
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 0);
    EXPECT_EQ(main.txbNberFileNames->text(), "0");
    EXPECT_EQ(Background(main.txbNberFileNames), green);
    EXPECT_TRUE(main.cbContent->isEnabled());
}

TEST_F(SegmentTableTest, TheRememberedRowIsShownAndSelectedIfTheScriptHasIt)
{
    open();
    setScript(60);
    // The remembered row counts from 1, so 40 is the item at index 39.
    state.SelectedRow = 40;
    frmMain& main = build({}, "59");
    QTreeWidgetItem* row40 = main.lvAudioDetails->topLevelItem(39);
    EXPECT_EQ(main.lvAudioDetails->currentItem(), row40);
    EXPECT_TRUE(row40->isSelected());
    // Sixty rows do not fit into 281 pixels, so the list has to scroll to bring row 40 into view.
    EXPECT_GT(main.lvAudioDetails->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(main.lvAudioDetails->viewport()->rect().intersects(main.lvAudioDetails->visualItemRect(row40)));

    // A row beyond a shorter script selects nothing.
    setScript(3);
    state.SelectedRow = 7;
    build({}, "2");
    EXPECT_EQ(main.lvAudioDetails->topLevelItemCount(), 3);
    EXPECT_TRUE(main.lvAudioDetails->selectedItems().isEmpty());
    EXPECT_EQ(state.SelectedRow, 7);
}

// A window with a 100 s recording loaded and a table of two rows starting at 60 s and at 2 s.
class RowPlaybackTest : public SegmentTableTest {
protected:
    void SetUp() override
    {
        SegmentTableTest::SetUp();
        open();
        ASSERT_TRUE(fixtures::AudioBuilder(2000).level(100000, 8000).write(path("take.wav")));
        setScript({{"late", "Sixty seconds in.", "3"}, {"early", "Two seconds in.", "3"}});
        ASSERT_TRUE(runChain("take.wav"));
        // Built after the chain has run, so the table rests on these pauses. The second pause ends
        // before it starts, which lets row 2 begin at 2 s although row 1 begins at 60 s.
        build({{0, 60000}, {70000, 2000}, {9000, 9500}}, "2");
        // Connected only now, so playback during loading is not counted. The lambdas write to this
        // fixture, so the editor must not emit once the fixture is gone.
        QObject::connect(window->EDT, &SoundEditor::SoundPlaybackStarted, [this] { ++started; });
        QObject::connect(window->EDT, &SoundEditor::SoundPlaybackStopped, [this] { ++stopped; });
    }

    // Sends the event to the viewport, where an item view receives its mouse input and whose
    // coordinates visualItemRect uses. On a release the set of held buttons is already empty.
    // sendEvent returns after the handlers have run, so state can be checked right away.
    void mouse(QEvent::Type type, int row)
    {
        QWidget* viewport = window->lvAudioDetails->viewport();
        const QPointF at = window->lvAudioDetails->visualItemRect(window->lvAudioDetails->topLevelItem(row - 1)).center();
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

    std::pair<int, int> view() const
    {
        int first = 0, last = 0;
        window->EDT->WaveformDisplay().GetVisibleRange(first, last);
        return {first, last};
    }

    int started = 0;
    int stopped = 0;
};

TEST_F(RowPlaybackTest, AClickBringsTheRowsStartIntoViewAndPlaysFromThere)
{
    frmMain& main = *window;
    main.EDT->WaveformDisplay().SetVisibleRange(0, 20000);
    main.lvAudioDetails_ItemClick(main.lvAudioDetails->topLevelItem(0));
    // The view keeps its width of 20000 ms and starts 5000 ms before the row. The range shown
    // before the click is what gets saved.
    EXPECT_EQ(view(), std::make_pair(55000, 75000));
    EXPECT_EQ(state.SavedVisibleRange.first, 0);
    EXPECT_EQ(state.SavedVisibleRange.last, 20000);
    EXPECT_EQ(state.SelectedRow, 1);
    EXPECT_EQ(state.ClickedRowStart, 60000);
    EXPECT_EQ(main.txbContent->toPlainText(), "Sixty seconds in.");
    ASSERT_TRUE(waitFor([&] { return started == 1; }));
    EXPECT_GE(main.EDT->GetPlaybackPosition(), 60000);

    // Near the start the view stays where it is; the row still plays.
    main.lvAudioDetails_ItemClick(main.lvAudioDetails->topLevelItem(1));
    // Row 2 starts at 2000, and 5000 ms before that would lie ahead of the recording's start.
    EXPECT_EQ(view(), std::make_pair(55000, 75000));
    EXPECT_EQ(state.SavedVisibleRange.first, 55000);
    EXPECT_EQ(state.SelectedRow, 2);
    EXPECT_EQ(main.lvAudioDetails->currentItem(), main.lvAudioDetails->topLevelItem(1));
    ASSERT_TRUE(waitFor([&] { return started == 2; }));
    main.EDT->StopSound();
}

TEST_F(RowPlaybackTest, InModeOneTheRowSoundsOnlyWhileTheButtonIsDown)
{
    frmMain& main = *window;
    main.SelectOption(main.opPlayfromlistview[1]);
    mouse(QEvent::MouseButtonPress, 1);
    EXPECT_EQ(state.ClickedRowStart, 60000);
    ASSERT_TRUE(waitFor([&] { return started == 1; }));
    // Waiting for the start first makes sure there is a playback for the release to stop.
    mouse(QEvent::MouseButtonRelease, 1);
    ASSERT_TRUE(waitFor([&] { return stopped == 1; }));

    // Mode 0: the release leaves it playing.
    main.SelectOption(main.opPlayfromlistview[0]);
    mouse(QEvent::MouseButtonPress, 2);
    EXPECT_EQ(state.ClickedRowStart, 2000);
    ASSERT_TRUE(waitFor([&] { return started == 2; }));
    mouse(QEvent::MouseButtonRelease, 2);
    // A stop that must not come cannot be waited for, so a late one is given time to be counted.
    settle(300);
    EXPECT_EQ(stopped, 1);
    main.EDT->StopSound();
}

}  // namespace
