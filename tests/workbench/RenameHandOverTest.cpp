// The rename wizard's hand-over: its menu item hides the main window and opens the wizard, and
// closing the wizard brings the main window back as it was.
#include "MainWindowFixture.h"

#include "rename/frmDuvuzaZir.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

namespace {

using RenameHandOverTest = MainWindowTest;

TEST_F(RenameHandOverTest, TheMenuOpensTheWizardAndItsCloseShowsTheMainWindowAgain)
{
    frmMain& main = load();
    main.show();
    main.txbThreshold->setText(QStringLiteral("-40"));
    ASSERT_EQ(main.mnuDuvuzaZirard->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));

    main.mnuDuvuzaZirard->trigger();
    EXPECT_TRUE(main.isHidden());
    frmDuvuzaZir* wizard = frmDuvuzaZir::Loaded();
    ASSERT_NE(wizard, nullptr);

    wizard->cbClose_Click();
    QElapsedTimer clock;
    clock.start();
    while (frmDuvuzaZir::Loaded() != nullptr && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(frmDuvuzaZir::Loaded(), nullptr);
    EXPECT_FALSE(main.isHidden());
    EXPECT_EQ(main.txbThreshold->text(), "-40");
}

} // namespace
