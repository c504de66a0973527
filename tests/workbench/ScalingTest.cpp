/*
 * Starts the frame with a stored scale and checks that the frame and the main window inside it
 * take their sizes from it. SetUp builds a settings file in a temporary folder and writes the test
 * parameter to F13 of row 18 before the frame exists, because MDIForm_Load has to find it there.
 * TearDown deletes the frame first and then resets the hooks, the settings objects, the program
 * folder and ScaleFactor, which are process-wide and would carry over into the next run.
 */
#include "platform/files/Files.h"
#include "platform/ui/Twips.h"
#include "shell/SettingsConnection.h"
#include "shell/SettingsFile.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"
#include "support/DialogScript.h"
#include "support/QtPrinters.h"
#include "workbench/Scaling.h"
#include "workbench/frmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScalingTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(folder.isValid());
        files::SetProgramFolder(folder.path());
        BuildText = "Build 682";
        CreateSettingsFile(folder.filePath("Cadenzo.mdb"), "k3y");
        ConnectionText = MakeConnectionText(folder.path(), "k3y");
        AdminConnection().Open(ConnectionText);
        AdminConnection().Execute(QString("UPDATE Admin SET  F13 = %1 WHERE F1 = 18").arg(GetParam()));
        AdminConnection().Close();
        InstallMainWindowInFrame();
    }
    void TearDown() override
    {
        delete Frame();
        SetFrameHooks({});
        ReleaseAdminObjects();
        files::SetProgramFolder({});
        ScaleFactor = 1.0;
    }

    QTemporaryDir folder;
    test::DialogScript boxes;  // a start shows no box
};

TEST_P(ScalingTest, TheFrameAndTheMainWindowTakeTheStoredScale)
{
    const double scale = GetParam() / 100.0;
    auto* frame = new frmFrame;
    frame->MDIForm_Load();
    frame->show();

    EXPECT_DOUBLE_EQ(ScaleFactor, scale);
    EXPECT_EQ(frame->windowTitle(), QString::fromUtf8("Cadenzo \u2013 Build 682"));
    EXPECT_DOUBLE_EQ(frame->widthTwips(), 14075 * scale);
    EXPECT_DOUBLE_EQ(frame->heightTwips(), 11200 * scale);
    // Twips are scaled first and rounded to pixels last: at 80 percent the width is 14075 x 0.8 =
    // 11260 twips before WholePixels.
    EXPECT_EQ(frame->size(), QSize(ui::WholePixels(14075 * scale), ui::WholePixels(11200 * scale)));

    frmMain& main = MainWindow();
    EXPECT_EQ(main.windowTitle(), "Cadenzo");
    // Exactly one child must exist before it is taken by index.
    ASSERT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* child = frame->mdiArea()->subWindowList()[0];
    EXPECT_EQ(child->widget(), &main);
    EXPECT_TRUE(child->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(child->geometry(),
              QRect(0, 0, ui::WholePixels(13750 * scale), ui::WholePixels(10250 * scale)));
    EXPECT_TRUE(main.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Percent, ScalingTest, ::testing::Values(100, 80));

}  // namespace
