// The waveform view offscreen: mouse selection and its events, zoom and visible-range arithmetic,
// the settings record, and what a known signal draws.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include "platform/sound/WaveformView.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

using fixtures::AudioBuilder;
using sound::SoundEditor;
using sound::WaveformView;

namespace {

class ViewTest : public ::testing::Test {
protected:
    // A 10 s take: 5 s of a loud tone (about half of full scale), then 5 s of silence.
    void load(int channels = 1, int silentChannel = -1)
    {
        const QString path = dir.filePath(QStringLiteral("take.wav"));
        AudioBuilder b(8000, channels);
        b.silentChannel(silentChannel).tone(5000, 200, 16000).silence(5000);
        ASSERT_TRUE(b.write(path));
        ASSERT_EQ(loadAndWait(editor, log, path), 1);
        host.resize(420, 140);
        ASSERT_EQ(editor.WaveformDisplay().Create(&host, 10, 10, 400, 116), 0);
        host.show();
        editor.WaveformDisplay().AnalyzeWaveform();
        ASSERT_TRUE(log.waitFor("AnalysisDone"));
        log.events.clear();
    }
    QWidget* view() { return editor.WaveformDisplay().widget(); }
    void mouse(QEvent::Type type, int x, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF p(x, 60);
        QMouseEvent e(type, p, view()->mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
        QApplication::sendEvent(view(), &e);
    }
    std::tuple<int, int, int> selection()
    {
        int a = 0, b = 0, c = 0;
        editor.WaveformDisplay().GetSelection(a, b, c);
        return {a, b, c};
    }
    std::pair<int, int> range()
    {
        int a = 0, b = 0;
        editor.WaveformDisplay().GetVisibleRange(a, b);
        return {a, b};
    }
    QImage picture()
    {
        QApplication::processEvents();
        return view()->grab().toImage();
    }

    QTemporaryDir dir;
    QWidget host;
    SoundEditor editor;
    EventLog log{editor};
};

}  // namespace

TEST_F(ViewTest, MouseSelectionRaisesEventsAndSetsTheSelection)
{
    load();
    mouse(QEvent::MouseButtonPress, 200);  // 5000 ms on a 400-pixel view of 10 s
    mouse(QEvent::MouseButtonRelease, 200);
    ASSERT_TRUE(log.waitFor("Notify 2"));
    EXPECT_EQ(log.events, (QStringList{"Selection 1 5000 5000", "Notify 1 5000 0", "Notify 2 5000 5000"}));
    EXPECT_EQ(selection(), std::make_tuple(1, 5000, 5000));

    log.events.clear();
    mouse(QEvent::MouseButtonPress, 100);
    mouse(QEvent::MouseMove, 160);
    mouse(QEvent::MouseMove, 300);
    mouse(QEvent::MouseButtonRelease, 300);
    ASSERT_TRUE(log.waitFor("Notify 2"));
    EXPECT_EQ(log.events.last(), QStringLiteral("Notify 2 2500 7500"));
    EXPECT_TRUE(log.events.contains("Selection 1 2500 4000"));
    EXPECT_EQ(selection(), std::make_tuple(1, 2500, 7500));

    // Shift-click extends from where the range was started.
    mouse(QEvent::MouseButtonPress, 40, Qt::ShiftModifier);
    mouse(QEvent::MouseButtonRelease, 40, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_tuple(1, 1000, 2500));
    ASSERT_TRUE(log.waitFor("Notify 2 1000 2500"));

    log.events.clear();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view(), &escape);
    ASSERT_TRUE(log.waitFor("Notify 3"));
    editor.WaveformDisplay().SetSelection(0, 0, 0);
    ASSERT_TRUE(log.waitFor("Selection 0"));
    EXPECT_EQ(selection(), std::make_tuple(0, 0, 0));
    EXPECT_EQ(log.events, (QStringList{"Notify 3 0 0", "Selection 0 0 0"}));
}

TEST_F(ViewTest, ZoomAndVisibleRange)
{
    load();
    auto& d = editor.WaveformDisplay();
    EXPECT_EQ(range(), std::make_pair(0, 10000));
    d.ZoomIn();
    EXPECT_EQ(range(), std::make_pair(2500, 7500));
    d.ZoomIn();
    EXPECT_EQ(range(), std::make_pair(3750, 6250));
    d.ZoomOut();
    EXPECT_EQ(range(), std::make_pair(2500, 7500));
    d.ZoomOut();
    d.ZoomOut();
    EXPECT_EQ(range(), std::make_pair(0, 10000));

    // A range reaching past the end keeps its width inside the sound; one wider than it shows all.
    d.SetVisibleRange(9000, 12000);
    EXPECT_EQ(range(), std::make_pair(7000, 10000));
    d.SetVisibleRange(-500, 1500);
    EXPECT_EQ(range(), std::make_pair(0, 2000));
    d.SetVisibleRange(55000, 75000);
    EXPECT_EQ(range(), std::make_pair(0, 10000));
    d.SetVisibleRange(4000, -1);
    EXPECT_EQ(range(), std::make_pair(4000, 10000));
    d.SetVisibleRange(0, -1);
    EXPECT_EQ(range(), std::make_pair(0, 10000));

    // A cursor leaves the view alone; a range fills it.
    d.SetVisibleRange(1000, 3000);
    d.SetSelection(1, 6000, 6000);
    d.ZoomToSelection(1);
    EXPECT_EQ(range(), std::make_pair(1000, 3000));
    d.SetSelection(1, 6000, 8000);
    d.ZoomToSelection(1);
    EXPECT_EQ(range(), std::make_pair(6000, 8000));
    d.ZoomFull();
    EXPECT_EQ(range(), std::make_pair(0, 10000));

    // The whole-sound view follows an edit; a zoomed view near the end moves back inside.
    editor.InsertSilence(-1, 2000);
    ASSERT_TRUE(log.waitFor("EditDone"));
    EXPECT_EQ(range(), std::make_pair(0, 12000));
    d.SetVisibleRange(10000, 12000);
    editor.DeleteRange(0, 4000);
    ASSERT_TRUE(log.waitFor("EditDone", 2));
    EXPECT_EQ(range(), std::make_pair(6000, 8000));
    // A selection beyond the new end is cut to it.
    d.SetSelection(1, 7000, 8000);
    editor.DeleteRange(0, 1000);
    ASSERT_TRUE(log.waitFor("EditDone", 3));
    EXPECT_EQ(selection(), std::make_tuple(1, 7000, 7000));
    // Told after the edit's done event, queued from its handling.
    ASSERT_TRUE(log.waitFor("Selection 1 7000 7000"));

    // Closing the sound drops its selection and range; without a sound everything is harmless.
    d.SetVisibleRange(1000, 2000);
    log.events.clear();
    editor.CloseSound();
    ASSERT_TRUE(log.waitFor("Selection"));
    EXPECT_EQ(log.events, (QStringList{"Selection 0 0 0"}));
    EXPECT_EQ(range(), std::make_pair(0, 0));
    d.ZoomIn();
    d.ZoomToSelection(1);
    EXPECT_EQ(range(), std::make_pair(0, 0));
}

TEST_F(ViewTest, SettingsRecordRoundTrip)
{
    auto& d = editor.WaveformDisplay();
    sound::DisplaySettings record{};
    d.GetSettings(record);
    float scale = 0.0f;
    std::memcpy(&scale, record.data() + sound::kVerticalScaleOffset, sizeof scale);
    EXPECT_EQ(scale, 1.0f);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i * 7);
    scale = 2.5f;
    std::memcpy(record.data() + sound::kVerticalScaleOffset, &scale, sizeof scale);
    d.SetSettings(record);
    sound::DisplaySettings back{};
    d.GetSettings(back);
    EXPECT_EQ(back, record);
}

TEST_F(ViewTest, AKnownSignalDrawsWhereExpected)
{
    load();
    // Lane: y 16..115, centre 66; the tone swings 16000 / 32768 of the half height: 24 pixels.
    const QColor wave = WaveformView::waveColor(), back = WaveformView::backgroundColor();
    QImage img = picture();
    EXPECT_EQ(img.pixelColor(100, 66 - 20), wave);     // inside the tone's swing
    EXPECT_EQ(img.pixelColor(100, 66 + 20), wave);
    EXPECT_EQ(img.pixelColor(100, 66 - 30), back);     // above its peak
    EXPECT_EQ(img.pixelColor(300, 66 - 10), back);     // the silent half

    // Twice the vertical scale: 48 pixels.
    sound::DisplaySettings record{};
    editor.WaveformDisplay().GetSettings(record);
    const float two = 2.0f;
    std::memcpy(record.data() + sound::kVerticalScaleOffset, &two, sizeof two);
    editor.WaveformDisplay().SetSettings(record);
    img = picture();
    EXPECT_EQ(img.pixelColor(100, 66 - 45), wave);

    // A selection over the silent half lightens it; a cursor is a line of its own colour.
    editor.WaveformDisplay().SetSelection(1, 6000, 9000);
    img = picture();
    EXPECT_GT(img.pixelColor(300, 40).lightness(), back.lightness() + 30);
    EXPECT_EQ(img.pixelColor(200, 40), back);
    editor.WaveformDisplay().SetSelection(1, 7500, 7500);
    img = picture();
    EXPECT_EQ(img.pixelColor(300, 40), WaveformView::cursorColor());

    // Zoomed into the silent half there is no wave at all.
    editor.WaveformDisplay().SetSelection(0, 0, 0);
    editor.WaveformDisplay().SetVisibleRange(6000, 9000);
    img = picture();
    for (int x = 0; x < 400; x += 37)
        EXPECT_EQ(img.pixelColor(x, 30), back) << x;
}

TEST_F(ViewTest, StereoDrawsOneLanePerChannel)
{
    load(2, 0);  // the left channel silent
    const QImage img = picture();
    // Lanes of 50: left 16..65 (centre 41), right 66..115 (centre 91).
    EXPECT_EQ(img.pixelColor(100, 41 - 15), WaveformView::backgroundColor());
    EXPECT_EQ(img.pixelColor(100, 91 - 10), WaveformView::waveColor());
}

TEST_F(ViewTest, AnalysisWithoutASoundFails)
{
    editor.WaveformDisplay().AnalyzeWaveform();
    ASSERT_TRUE(log.waitFor("AnalysisDone"));
    EXPECT_EQ(log.events, (QStringList{"AnalysisStarted", "AnalysisDone 0"}));
    EXPECT_EQ(editor.WaveformDisplay().widget(), nullptr);
}

TEST_F(ViewTest, TheHostMayDestroyTheView)
{
    load();
    delete view();
    EXPECT_EQ(view(), nullptr);
    editor.WaveformDisplay().ZoomIn();
    editor.WaveformDisplay().SetSelection(1, 100, 200);
    EXPECT_EQ(selection(), std::make_tuple(1, 100, 200));
    // A second Create makes a new one.
    EXPECT_EQ(editor.WaveformDisplay().Create(&host, 0, 0, 200, 100), 0);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->geometry(), QRect(0, 0, 200, 100));
}

TEST_F(ViewTest, AZoomedViewScrollsWithItsScrollBarTheWheelAndTheArrowKeys)
{
    load();
    auto& d = editor.WaveformDisplay();
    auto* v = static_cast<WaveformView*>(view());
    QScrollBar* bar = v->scrollBar();
    EXPECT_FALSE(bar->isVisible()) << "the whole sound shows";

    d.ZoomIn();
    ASSERT_EQ(range(), std::make_pair(2500, 7500));
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(v->rect().contains(bar->geometry())) << "inside the view's own rectangle";
    EXPECT_EQ(bar->geometry().bottom(), v->height() - 1);
    EXPECT_EQ(bar->value(), 2500);
    EXPECT_EQ(bar->maximum(), 5000);
    EXPECT_EQ(bar->pageStep(), 5000);

    d.SetSelection(1, 3000, 4000);
    ASSERT_TRUE(log.waitFor("Selection"));
    log.events.clear();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(range(), std::make_pair(5000, 10000));
    bar->setValue(1000); // a drag of the thumb
    EXPECT_EQ(range(), std::make_pair(1000, 6000));

    const auto wheel = [&](int delta) {
        const QPointF at(200, 60);
        QWheelEvent e(at, v->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(v, &e);
    };
    wheel(-120); // towards the end by a tenth of the width
    EXPECT_EQ(range(), std::make_pair(1500, 6500));
    wheel(240);
    EXPECT_EQ(range(), std::make_pair(500, 5500));
    wheel(60); // half a notch waits for the other half
    EXPECT_EQ(range(), std::make_pair(500, 5500));
    wheel(60);
    EXPECT_EQ(range(), std::make_pair(0, 5000));

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(v, &right);
    EXPECT_EQ(range(), std::make_pair(500, 5500));
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(v, &left);
    EXPECT_EQ(range(), std::make_pair(0, 5000));

    // Clicks on the bar move the range only: no selection, no notification, no edit.
    const QPoint end(bar->width() - 3, bar->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, end, bar->mapToGlobal(end), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, end, bar->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QApplication::sendEvent(bar, &release);
    EXPECT_GT(range().first, 0);
    EventLog::settle(50);
    EXPECT_EQ(log.events, QStringList());
    EXPECT_EQ(selection(), std::make_tuple(1, 3000, 4000));

    // The program's own range changes move the bar with them; the whole sound hides it.
    d.SetVisibleRange(4000, 9000);
    EXPECT_EQ(bar->value(), 4000);
    d.ZoomFull();
    EXPECT_FALSE(bar->isVisible());
    wheel(-120);
    EXPECT_EQ(range(), std::make_pair(0, 10000));
}
