// The menu bar, which the main window carries and the frame shows, and the shell's menu commands:
// About, the manual, the change history, the tutorials and Quit.
#include "workbench/frmMain.h"

#include "platform/files/Files.h"
#include "platform/files/DesktopOpen.h"
#include "platform/ui/Dialogs.h"
#include "shell/Config.h"
#include "shell/ErrorTrap.h"
#include "shell/Support.h"
#include "shell/frmAbout.h"
#include "shell/frmFrame.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// The name goes on the menu and also on its menuAction, the action that stands for it in the bar
// or in a parent menu, so a lookup by name finds the one or the other according to the type asked
// for.
QMenu* newMenu(QWidget* parent, const char* name, const QString& caption)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// The menu owns the item. An empty key sequence means no shortcut, and an item made with enabled =
// false ignores its shortcut as well until it is enabled.
QAction* newItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {},
                 bool enabled = true)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(shortcut);
    item->setEnabled(enabled);
    return item;
}

// Takes off all slashes at the end, not just one: "a//" becomes "a". An empty text ends the loop
// at once and comes back empty.
QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

} // namespace

// Builds the menus as children of the main window and connects the commands handled here. It has
// to run before connectPlayback, which connects mnuPlayfromListView, and before
// installMenusInFrame, which hands the finished menus to the frame.
void frmMain::createMenus()
{
    mnuFile = newMenu(this, "mnuFile", QStringLiteral("File"));
    mnuLoadFiles = newItem(mnuFile, "mnuLoadFiles", QStringLiteral("Load Working Files..."), QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuBackupSourceFile = newItem(mnuFile, "mnuBackupSourceFile", QStringLiteral("Backup Source File"),
                                  QKeySequence(Qt::CTRL | Qt::Key_S), false);
    mnuExport = newItem(mnuFile, "mnuExport", QStringLiteral("Export Individual Audio Files"),
                        QKeySequence(Qt::CTRL | Qt::Key_E), false);
    mnuQuit = newItem(mnuFile, "mnuQuit", QStringLiteral("Quit"));

    mnuWindows = newMenu(this, "mnuWindows", QStringLiteral("Windows"));
    mnuBatchProcessor = newItem(mnuWindows, "mnuBatchProcessor", QStringLiteral("Batch Processor"),
                                QKeySequence(Qt::CTRL | Qt::Key_B));
    mnuDuvuzaZirard = newItem(mnuWindows, "mnuDuvuzaZirard", QStringLiteral("Rename Wizard"), QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuProjectFolder = newItem(mnuWindows, "mnuProjectFolder", QStringLiteral("Open Project Folder"),
                               QKeySequence(Qt::CTRL | Qt::Key_P), false);
    mnuPreferences = newItem(mnuWindows, "mnuPreferences", QStringLiteral("Preferences"), QKeySequence(Qt::CTRL | Qt::Key_F1));

    mnuTools = newMenu(this, "mnuTools", QStringLiteral("Tools"));
    // The caption names the mode that the next use selects, so this text belongs to the design
    // state in which opPlayfromlistview[1] is checked; mnuPlayfromListView_Click swaps both
    // together.
    mnuPlayfromListView = newItem(mnuTools, "mnuPlayfromListView", QStringLiteral("Play Continuously on Mouse Click"),
                                  QKeySequence(Qt::CTRL | Qt::Key_M));
    mnuZoomIn = newItem(mnuTools, "mnuZoomIn", QStringLiteral("Zoom In"), QKeySequence(Qt::Key_F1));
    mnuZoomOut = newItem(mnuTools, "mnuZoomOut", QStringLiteral("Zoom Out"), QKeySequence(Qt::Key_F2));
    mnuUndo = newItem(mnuTools, "mnuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));

    mnuHelp = newMenu(this, "mnuHelp", QStringLiteral("Help"));
    mnuHelpAbout = newItem(mnuHelp, "mnuHelpAbout", QStringLiteral("About..."));
    mnuManual = newItem(mnuHelp, "mnuManual", QStringLiteral("Manual"));
    mnuHistory = newItem(mnuHelp, "mnuHistory", QStringLiteral("Change History"));
    mnuTutorials = newMenu(mnuHelp, "mnuTutorials", QStringLiteral("Open Tutorials"));
    // Passing mnuHelp as the parent settles ownership alone; this call is what makes the tutorials
    // appear as a submenu of Help.
    mnuHelp->addMenu(mnuTutorials);
    mnuTutorialPresentation = newItem(mnuTutorials, "mnuTutorialPresentation", QStringLiteral("Cadenzo Presentation"));
    mnuTutorialBP = newItem(mnuTutorials, "mnuTutorialBP", QStringLiteral("Batch Processing"));
    mnuTutorialBasicScriptFormatting = newItem(mnuTutorials, "mnuTutorialBasicScriptFormatting",
                                               QStringLiteral("Script Formatting"));

    connect(mnuQuit, &QAction::triggered, this, &frmMain::mnuQuit_Click);
    connect(mnuPreferences, &QAction::triggered, this, &frmMain::mnuPreferences_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
    connect(mnuManual, &QAction::triggered, this, &frmMain::mnuManual_Click);
    connect(mnuHistory, &QAction::triggered, this, &frmMain::mnuHistory_Click);
    connect(mnuTutorialPresentation, &QAction::triggered, this, &frmMain::mnuTutorialPresentation_Click);
    connect(mnuTutorialBP, &QAction::triggered, this, &frmMain::mnuTutorialBP_Click);
    connect(mnuTutorialBasicScriptFormatting, &QAction::triggered, this, &frmMain::mnuTutorialBasicScriptFormatting_Click);
    // The window list is rebuilt each time the menu is about to open, so nothing has to follow
    // windows as they open, close or change their title.
    connect(mnuWindows, &QMenu::aboutToShow, this, &frmMain::updateWindowList);
}

// The order here is the order in the frame's menu bar. installMenusInFrame and setMenusVisible
// both walk this list, so a new top-level menu must be added to it; mnuTutorials is absent because
// it hangs below Help.
QList<QMenu*> frmMain::Menus() const
{
    return {mnuFile, mnuWindows, mnuTools, mnuHelp};
}

void frmMain::installMenusInFrame()
{
    frmFrame* frame = Frame();
    if (!frame)
        return;
    // addMenu does not take ownership: the menus remain children of the main window although the
    // frame displays them.
    for (QMenu* menu : Menus())
        frame->menuBar()->addMenu(menu);
    // The main window may be hidden at this moment, so the menus just added are brought in line
    // with it at once.
    setMenusVisible(isVisible());
}

// The frame shows the menus of the main window only while it is shown: a hidden main window
// answers no shortcut.
void frmMain::setMenusVisible(bool visible)
{
    for (QMenu* menu : Menus())
        menu->menuAction()->setVisible(visible);
}

// Below its items the Windows menu lists the frame's open windows by title, the active one marked.
void frmMain::updateWindowList()
{
    // removeAction only detaches an action, so the delete is needed too. The old entries go before
    // the test for a frame, so none of them survives when there is no frame.
    for (QAction* action : windowListActions_) {
        mnuWindows->removeAction(action);
        delete action;
    }
    windowListActions_.clear();
    frmFrame* frame = Frame();
    if (!frame)
        return;
    QMdiArea* area = frame->mdiArea();
    // The separator is kept in windowListActions_ with the entries, so the next rebuild removes it
    // too and separators do not pile up.
    windowListActions_ << mnuWindows->addSeparator();
    // Creation order keeps each window at its place in the list, whichever one was activated last.
    for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isHidden())
            continue;
        // The title comes from the widget inside the subwindow; the subwindow's own title serves
        // when it holds no widget.
        QAction* entry = mnuWindows->addAction(window->widget() ? window->widget()->windowTitle() : window->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(window == area->activeSubWindow());
        // The area is the context object, so the connection ends with it. The entry captures a
        // plain window pointer, which is one more reason to rebuild the list at each opening.
        connect(entry, &QAction::triggered, area, [area, window] { area->setActiveSubWindow(window); });
        windowListActions_ << entry;
    }
}

// ---- Help

void frmMain::mnuHelpAbout_Click()
{
    ShowAbout();
}

void frmMain::mnuManual_Click()
{
    ErrorTrap trap("frmMain", "mnuManual_Click");
    trap.run([&] {
        trap.line(80);
        const QString manual = files::ProgramFolder() + QStringLiteral("/Cadenzo_Manual.pdf");
        if (!files::FileExists(manual)) {
            trap.line(100);
            ui::MessageBox(QStringLiteral("The manual cannot be found."), ui::Buttons::Ok, ui::Icon::Critical,
                           QStringLiteral("No PDF!"));
            return;
        }
        trap.line(130);
        files::OpenInDesktop(manual);
    });
}

void frmMain::mnuHistory_Click()
{
    ErrorTrap trap("frmMain", "mnuHistory_Click");
    trap.run([&] {
        trap.line(60);
        ui::MessageBox(QStringLiteral("Cadenzo will now open your default browser."));
        trap.line(90);
        // The added path starts with a slash, so those at the end of the configured address are
        // cut first: stored with none, one or two of them, it gives the same result with a single
        // slash at the join.
        files::OpenWebAddress(withoutTrailingSlash(ReadConfig().webSite)
                              + QStringLiteral("/resources/Cadenzo_Change_History.txt"));
    });
}

namespace {

// Shared body of the three tutorial commands. The member pointer picks the Config field to open,
// and the configuration is read at the click, after the message; procedure gives the trap the name
// of the calling handler.
void openTutorial(const char* procedure, QString Config::*address)
{
    ErrorTrap trap("frmMain", procedure);
    trap.run([&] {
        trap.line(90);
        ui::MessageBox(QStringLiteral("Cadenzo will now open your default browser to access YouTube."));
        trap.line(120);
        files::OpenWebAddress(ReadConfig().*address);
    });
}

} // namespace

void frmMain::mnuTutorialPresentation_Click()
{
    openTutorial("mnuTutorialPresentation_Click", &Config::tutorialPresentation);
}

void frmMain::mnuTutorialBP_Click()
{
    openTutorial("mnuTutorialBP_Click", &Config::tutorialBatchProcessing);
}

void frmMain::mnuTutorialBasicScriptFormatting_Click()
{
    openTutorial("mnuTutorialBasicScriptFormatting_Click", &Config::tutorialScriptFormatting);
}

// Ends the program at once: no unload handler runs and nothing is saved.
void frmMain::mnuQuit_Click()
{
    EndProgram(0);
}
