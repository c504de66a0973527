// A loaded main window whose sound editor holds a take made by the test, for the playback and
// editing tests. loadedWith() loads the take straight into the editor and holds back the reload
// chain its load starts; the chain fixture's open() and runChain() run the whole chain instead.
#pragma once

#include "ChainFixture.h"

#include "platform/sound/SoundEditor.h"
#include "support/AudioFixtures.h"

#include <QPushButton>
#include <QTimer>

class EditorWindowTest : public ChainTest {
protected:
    // The window with the take loaded and the transport enabled, as after the first analysis.
    frmMain& loadedWith(const fixtures::AudioBuilder& take)
    {
        frmMain& main = load();
        const QString file = path("take1.wav");
        EXPECT_TRUE(take.write(file));
        // The reload is held back as the window's handler enables it: its 100 ms may pass within
        // one turn of the event loop on a busy machine.
        bool done = false;
        const auto connection = QObject::connect(main.EDT, &sound::SoundEditor::SoundLoadingDone, &main, [&done, &main] {
            done = true;
            main.TimerReload->stop();
        });
        EXPECT_EQ(main.EDT->LoadSound(file), 0);
        EXPECT_TRUE(waitFor([&] { return done; }));
        QObject::disconnect(connection);
        for (QPushButton* button : {main.CommandPlay, main.CommandPause, main.CommandStop})
            button->setEnabled(true);
        return main;
    }

    // Waits for the next SoundEditDone and returns its result; the reload it starts is held back.
    int waitForEdit()
    {
        int result = -1;
        frmMain* main = window.get();
        const auto connection = QObject::connect(main->EDT, &sound::SoundEditor::SoundEditDone, main,
                                                 [&result, main](int, int r) {
                                                     result = r;
                                                     main->TimerReload->stop();
                                                 });
        const bool arrived = waitFor([&] { return result != -1; });
        QObject::disconnect(connection);
        EXPECT_TRUE(arrived) << "no SoundEditDone";
        return result;
    }

    // Sets the selection in the view and waits until the window has heard of it.
    void select(int available, int begin, int end)
    {
        bool heard = false;
        const auto connection = QObject::connect(window->EDT, &sound::SoundEditor::SelectionChanged, window.get(),
                                                 [&heard](int, int, int) { heard = true; });
        window->EDT->WaveformDisplay().SetSelection(available, begin, end);
        EXPECT_TRUE(waitFor([&] { return heard; })) << "no SelectionChanged";
        QObject::disconnect(connection);
    }

    int duration() const { return window->EDT->GetSoundDuration(); }

    struct Selection {
        int available = 0, begin = 0, end = 0;
    };
    Selection selection() const
    {
        Selection s;
        window->EDT->WaveformDisplay().GetSelection(s.available, s.begin, s.end);
        return s;
    }
    struct View {
        int first = 0, last = 0;
    };
    View view() const
    {
        View v;
        window->EDT->WaveformDisplay().GetVisibleRange(v.first, v.last);
        return v;
    }
};
