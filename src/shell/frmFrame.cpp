#include "shell/frmFrame.h"

#include "platform/db/Connection.h"
#include "platform/ui/MenuShortcuts.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/ErrorTrap.h"
#include "shell/SettingsConnection.h"
#include "shell/Support.h"

#include <QMdiArea>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <stdexcept>

namespace {

FrameHooks hooks;
frmFrame* theFrame = nullptr;

}  // namespace

void SetFrameHooks(FrameHooks newHooks)
{
    hooks = std::move(newHooks);
}

frmFrame* Frame()
{
    return theFrame;
}

frmFrame::frmFrame() : mdiArea_(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmFrame"));
    setCentralWidget(mdiArea_);
    // A frame smaller than its windows (a small screen, a large scale) scrolls them.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    theFrame = this;
    // The menu bar's shortcuts run their items also while a text box has the focus.
    ui::GiveMenuShortcutsPriority();
}

frmFrame::~frmFrame()
{
    // Clears the pointer only if it still names this frame, so a frame made later stays
    // registered.
    if (theFrame == this)
        theFrame = nullptr;
}

void frmFrame::setWidthTwips(double width)
{
    widthTwips_ = width;
    resize(ui::WholePixels(width), height());
    fitToScreen();
}

void frmFrame::setHeightTwips(double height)
{
    heightTwips_ = height;
    resize(width(), ui::WholePixels(height));
    fitToScreen();
}

void frmFrame::fitToScreen()
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn)
        return;
    const QSize wanted(widthTwips_ > 0 ? ui::WholePixels(widthTwips_) : width(),
                       heightTwips_ > 0 ? ui::WholePixels(heightTwips_) : height());
    // The decoration is known once the window manager has framed the shown window.
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins decoration(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
    const QRect fitted = ui::FitOnScreen(QRect(inner.topLeft(), wanted), decoration, shownOn->availableGeometry());
    if (fitted.size() != size())
        resize(fitted.size());
    if (isVisible() && fitted.topLeft() != inner.topLeft())
        move(fitted.topLeft() - QPoint(decoration.left(), decoration.top()));
}

void frmFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // On the first showing only: a size the user gives the frame later stays.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    fitToScreen();
    // Again once the window manager has put its frame around the window.
    QTimer::singleShot(300, this, &frmFrame::fitToScreen);
}

QMdiSubWindow* frmFrame::showChild(QWidget* window, Qt::WindowFlags flags)
{
    // Read before the area takes the window in, so that a frameless child can be given its own
    // size again.
    const QSize size = window->size();
    QMdiSubWindow* sub = mdiArea_->addSubWindow(window, flags);
    if (flags.testFlag(Qt::FramelessWindowHint))
        sub->setGeometry(QRect(QPoint(0, 0), size));
    sub->show();
    return sub;
}

void frmFrame::MDIForm_Load()
{
    ErrorTrap trap("frmFrame", "MDIForm_Load");
    trap.run([&] {
        trap.line(30);
        AdminConnection().Open(ConnectionText, QString(), QString(), -1);
        SqlText = QStringLiteral("SELECT * FROM Admin WHERE F1 = 18");
        AdminRecordset().Open(SqlText, AdminConnection(), 2, -1, -1);
        const db::Variant percent = AdminRecordset().Fields(QStringLiteral("F13"));
        if (percent.isNull())
            ScaleFactor.setNull();  // the layout's first use of it fails
        else
            ScaleFactor = percent.toDouble() / 100;
        AdminRecordset().Close();
        AdminConnection().Close();

        trap.line(130);
        // Both hooks are checked before either runs, so the layout is not started without a main
        // window to show.
        if (!hooks.applyScaling || !hooks.mainWindow)
            throw std::runtime_error("The main window is not available");
        hooks.applyScaling();

        trap.line(140);
        setWindowTitle(QStringLiteral(u"Cadenzo \u2013 ") + BuildText);
        showChild(hooks.mainWindow(), Qt::FramelessWindowHint);
    });
}
