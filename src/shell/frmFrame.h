// The frame window: the one top-level window, a multiple-document frame whose child windows are the
// main window and the tool windows. It knows the main window only through the hooks that the
// workbench installs.
#pragma once

#include <QMainWindow>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

// What the frame needs from the main window's side.
struct FrameHooks {
    std::function<void()> applyScaling;    // lays out the frame and the main window at ScaleFactor
    std::function<QWidget*()> mainWindow;  // the main window (loaded on first use)
};
void SetFrameHooks(FrameHooks hooks);

class frmFrame : public QMainWindow {
    Q_OBJECT
public:
    frmFrame();
    ~frmFrame() override;

    // Reads the scale from settings row 18, lays out the windows, sets the title and shows the main
    // window inside the frame. Guarded: a failure is reported and ends the program.
    void MDIForm_Load();

    QMdiArea* mdiArea() const { return mdiArea_; }

    // Shows a window as a child of the frame: borderless and at the top-left corner of the client
    // area with its own size when frameless, else with the given title-bar flags.
    QMdiSubWindow* showChild(QWidget* window, Qt::WindowFlags flags);

    // Outer size in twips; kept unrounded, placed in whole pixels.
    double widthTwips() const { return widthTwips_; }
    double heightTwips() const { return heightTwips_; }
    void setWidthTwips(double width);
    void setHeightTwips(double height);

    // Sizes the frame to its twips where they fit the screen's available area, else to the area;
    // the client area then scrolls, so every control stays within reach.
    void fitToScreen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QMdiArea* mdiArea_;
    double widthTwips_ = 0;
    double heightTwips_ = 0;
    bool shownOnce_ = false;
};

// The frame of this run, or nullptr before Main has made it (or after it is gone).
frmFrame* Frame();
