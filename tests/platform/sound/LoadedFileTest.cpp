// The file the editor's sound came from: named once a load commits its sound, kept through edits,
// gone with the sound.
#include "EditorHarness.h"
#include "support/AudioFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using fixtures::AudioBuilder;
using sound::SoundEditor;

TEST(LoadedFile, NamesTheFileOfTheCommittedSound)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.wav"));
    const QString second = dir.filePath(QStringLiteral("second.wav"));
    const QString broken = dir.filePath(QStringLiteral("broken.wav"));
    ASSERT_TRUE(AudioBuilder(8000).tone(1000, 440, 8000).write(first));
    ASSERT_TRUE(AudioBuilder(8000).tone(2000, 440, 8000).write(second));
    QFile noSound(broken);
    ASSERT_TRUE(noSound.open(QIODevice::WriteOnly));
    noSound.write("not a sound");
    noSound.close();

    SoundEditor editor;
    EventLog log(editor);
    EXPECT_EQ(editor.LoadedFile(), QString());
    ASSERT_EQ(loadAndWait(editor, log, first), 1);
    EXPECT_EQ(editor.LoadedFile(), first);

    // An edit keeps it; a load keeps the earlier one until its own sound is in.
    editor.InsertSilence(0, 500);
    ASSERT_TRUE(log.waitFor("EditDone"));
    EXPECT_EQ(editor.LoadedFile(), first);
    ASSERT_EQ(editor.LoadSound(second), 0);
    EXPECT_EQ(editor.LoadedFile(), first);
    ASSERT_TRUE(log.waitFor("LoadDone", 2));
    EXPECT_EQ(editor.LoadedFile(), second);

    // A failed load and a closed sound leave none.
    ASSERT_EQ(loadAndWait(editor, log, broken), 0);
    EXPECT_EQ(editor.LoadedFile(), QString());
    ASSERT_EQ(loadAndWait(editor, log, first), 1);
    editor.CloseSound();
    EXPECT_EQ(editor.LoadedFile(), QString());
}
