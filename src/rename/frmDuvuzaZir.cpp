// The rename wizard's controls in their design state, their placement in twips and the wiring of
// their handlers; showing the window, its opening and its closing.
#include "rename/frmDuvuzaZir.h"

#include "platform/ui/Captions.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "rename/SortedListBox.h"
#include "shell/frmFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

// The window's design size in twips, which Form_Load uses both to size the window and to centre
// it.
constexpr double kWidth = 13750;
constexpr double kHeight = 10250;

// Empties itself when the window is destroyed, so Loaded() cannot return a dangling pointer and
// the destructor has nothing to reset.
QPointer<frmDuvuzaZir> loadedWindow;

// Positions and sizes throughout this layout are twips, 1/1440 of an inch, relative to the parent;
// pixels appear only in the rectangle handed to setGeometry.
void Place(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(ui::TwipsRect(left, top, width, height));
}

// Returns the widget with its own type, so that a control can be created, named and assigned to
// its typed member in one expression.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFont DesignFont()
{
    return ui::DesignFont(8.25);
}

// The parent given here owns the label and deletes it, as with the other Make helpers; callers
// keep plain pointers that they must not delete.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
                  double height, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = Named(new QLabel(caption, parent), name);
    label->setAlignment(alignment);
    Place(label, left, top, width, height);
    return label;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                       Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* box = Named(new QLineEdit(text, parent), name);
    // Callers pass only the horizontal alignment; the vertical part is added here so that no text
    // box can lack it.
    box->setAlignment(alignment | Qt::AlignVCenter);
    Place(box, left, top, width, 285);
    return box;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, double left, double top,
                        double width, double height = 255)
{
    // A box made two lines high wraps its caption onto the second line.
    auto* box = Named(new ui::WrappingCheckBox(caption, parent), name);
    Place(box, left, top, width, height);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, double left, double top,
                        double width, double height = 495)
{
    // The narrow buttons carry captions of two lines.
    auto* button = Named(new ui::WrappingButton(caption, parent), name);
    // Keeps a button from becoming the one that Enter presses by default in a dialog.
    button->setAutoDefault(false);
    Place(button, left, top, width, height);
    return button;
}

// The light grey buttons with the bold design font.
QPushButton* MakeGreyButton(QWidget* parent, const char* name, const QString& caption, double left, double top,
                            double width, double height = 495)
{
    QPushButton* button = MakeButton(parent, name, caption, left, top, width, height);
    // Works on a copy of the button's own palette, so the other colour roles stay as they were and
    // only the button face turns grey.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(192, 192, 192));
    button->setPalette(palette);
    // Starts from the design font and not from the button's present one, so the size is the same
    // 8.25 points as in the rest of the window.
    QFont bold = DesignFont();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

}  // namespace

RenameWizardState& SharedRenameWizardState()
{
    // Created on the first call and kept until the program ends. It therefore outlives every
    // wizard window, which holds only a reference to it, and the last Preview is still there for
    // the next window.
    static RenameWizardState state;
    return state;
}

frmDuvuzaZir* frmDuvuzaZir::Loaded()
{
    return loadedWindow.data();
}

// Allows one wizard at a time: a loaded window is brought forward and keeps the host it was made
// with, so the host passed in then goes unused. Otherwise the new window gets its place in the
// frame first, then Form_Load sets its geometry and contents, and only then is it shown, so the
// user does not see it move or fill.
frmDuvuzaZir* frmDuvuzaZir::Show(RenameWizardHost& host)
{
    if (frmDuvuzaZir* window = Loaded()) {
        QWidget* outer = ui::OuterWindow(window);
        outer->show();
        outer->raise();
        outer->activateWindow();
        return window;
    }
    // Made without a parent. Inside the frame, addSubWindow wraps it in a subwindow that takes it
    // over; as a window of its own it is freed through WA_DeleteOnClose.
    auto* window = new frmDuvuzaZir(SharedRenameWizardState(), host);
    if (frmFrame* frame = Frame())
        frame->mdiArea()->addSubWindow(window, Qt::SubWindow | Qt::FramelessWindowHint);
    else
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->Form_Load();
    ui::OuterWindow(window)->show();
    return window;
}

frmDuvuzaZir::frmDuvuzaZir(RenameWizardState& state, RenameWizardHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host)
{
    setObjectName(QStringLiteral("frmDuvuzaZir"));
    setWindowTitle(QStringLiteral(u"DuvuzaZir \u2022 "));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(DesignFont());

    BuildFilePicking();
    BuildRenameSteps();
    BuildReDate();
    cbRenamePerList = MakeGreyButton(this, "cbRenamePerList", QStringLiteral("  Rename  Per List"), 7200, 8840, 3075);

    ConnectHandlers();
    ui::FitCaptions(this);
    ui::FramesThroughCaptions(this);
    loadedWindow = this;
}

frmDuvuzaZir::~frmDuvuzaZir() = default;

// Lays out the side-by-side arrangement. The available list spans 2880 to 6015 twips, the buttons
// 6100 to 7075, and the selected list starts at 7200; a wider list or button would soon overlap
// its neighbour. cbFlip_Click holds its own copy of these positions, so a change here has to be
// made there as well.
void frmDuvuzaZir::BuildFilePicking()
{
    Drivelb = Named(new DriveListBox(this), "Drivelb");
    Place(Drivelb, 120, 240, 2535, 315);
    Directorylb = Named(new FolderListBox(this), "Directorylb");
    Place(Directorylb, 120, 720, 2535, 9315);

    lbListsHelp = MakeLabel(
        this, "lbListsHelp",
        QStringLiteral("Select file(s) in either list using Click, Shift-Click, or Control-Click, then Add or Remove."),
        2880, 360, 8055, 255, Qt::AlignCenter);
    lbxAvailableFiles = Named(new SortedListBox(this), "lbxAvailableFiles");
    Place(lbxAvailableFiles, 2880, 720, 3135, 8055);
    lbxSelectedFiles = Named(new SortedListBox(this), "lbxSelectedFiles");
    Place(lbxSelectedFiles, 7200, 720, 3135, 8055);

    cbAdd = MakeButton(this, "cbAdd", QStringLiteral("     Add       >>>"), 6100, 1680, 975);
    cbAddAll = MakeButton(this, "cbAddAll", QStringLiteral("Add All >>>>>>"), 6100, 2280, 975);
    cbRemove = MakeButton(this, "cbRemove", QStringLiteral("Remove <<<"), 6100, 4440, 975);
    cbRemoveAll = MakeButton(this, "cbRemoveAll", QStringLiteral("Remove All <<<<<<"), 6100, 5040, 975);
    // The caption doubles as the layout flag. cbFlip_Click compares it, leading spaces included,
    // with "  Flip Vertical" and takes any other text, such as this one, to mean that the lists
    // are side by side.
    cbFlip = MakeButton(this, "cbFlip", QStringLiteral("  Flip Horizontal"), 6100, 6960, 975);

    lbFilterHelp = MakeLabel(
        this, "lbFilterHelp",
        QStringLiteral("File Extension Filter - Multiple useable separated by semicolon, no space: *.txt;*.doc;*.rtf"),
        2880, 9120, 3495, 495);
    lbFilterHelp->setWordWrap(true);
    // Written before ConnectHandlers runs, so this first text does not trigger the relisting that
    // later changes of the filter cause.
    txbFileExtFilter = MakeTextBox(this, "txbFileExtFilter", QStringLiteral("*.*"), 2880, 9720, 3375);

    cbClose = MakeGreyButton(this, "cbClose", QStringLiteral("Close"), 8160, 9420, 1150);
}

void frmDuvuzaZir::BuildRenameSteps()
{
    cbClear = MakeGreyButton(this, "cbClear", QStringLiteral("Clear All Fields"), 10800, 120, 2355);

    lbAddPrefix = MakeLabel(this, "lbAddPrefix", QStringLiteral("Add Prefix"), 10440, 720, 3015, 255);
    txbAddPrefix = MakeTextBox(this, "txbAddPrefix", QString(), 10440, 960, 3015);
    chIncrNumberPrefix = MakeCheckBox(this, "chIncrNumberPrefix", QStringLiteral("Incr. Number (1_)"), 10440, 1320, 1695);
    chIncrLetterPrefix = MakeCheckBox(this, "chIncrLetterPrefix", QStringLiteral("Incr. Letter (A_)"), 12000, 1320, 1455);

    lbAddSuffix = MakeLabel(this, "lbAddSuffix", QStringLiteral("Add Suffix"), 10440, 1800, 3015, 255);
    txbAddSuffix = MakeTextBox(this, "txbAddSuffix", QString(), 10440, 2040, 3015);
    chIncrNumberSuffix = MakeCheckBox(this, "chIncrNumberSuffix", QStringLiteral("Incr. Number (_1)"), 10440, 2400, 1695);
    chIncrLetterSuffix = MakeCheckBox(this, "chIncrLetterSuffix", QStringLiteral("Incr. Letter (_A)"), 12000, 2400, 1455);

    lbSearchFor = MakeLabel(this, "lbSearchFor", QStringLiteral("Search For"), 10440, 3000, 2055, 255);
    txbSearchFor = MakeTextBox(this, "txbSearchFor", QString(), 10440, 3240, 2055);
    chCaseSensitive = MakeCheckBox(this, "chCaseSensitive", QStringLiteral("Case Sensitive"), 12600, 3600, 975, 375);
    lbReplaceWith = MakeLabel(this, "lbReplaceWith", QStringLiteral("Replace With"), 10440, 3720, 2055, 255);
    txbReplaceWith = MakeTextBox(this, "txbReplaceWith", QString(), 10440, 3960, 2055);

    lbInsert = MakeLabel(this, "lbInsert", QStringLiteral("Insert String"), 11040, 4680, 1455, 255);
    txbInsert = MakeTextBox(this, "txbInsert", QString(), 10440, 4920, 2055);
    lbStartingAt = MakeLabel(this, "lbStartingAt", QStringLiteral("Starting at Character #"), 12600, 4920, 855, 495,
                             Qt::AlignCenter);
    lbStartingAt->setWordWrap(true);
    // Character positions count from 1 in InsertString, so this start value puts the inserted text
    // in front of the name.
    txbStartingAt = MakeTextBox(this, "txbStartingAt", QStringLiteral("1"), 12600, 5400, 735, Qt::AlignHCenter);
    lbRemove = MakeLabel(this, "lbRemove", QStringLiteral("Remove # Characters"), 10440, 5400, 2055, 255);
    txbRemove = MakeTextBox(this, "txbRemove", QString(), 10440, 5640, 2055);

    lbSourceExt = MakeLabel(this, "lbSourceExt", QStringLiteral("Change Extension"), 10440, 6360, 1335, 255);
    txbSourceExt = MakeTextBox(this, "txbSourceExt", QString(), 10440, 6600, 1335);
    lbTargetExt = MakeLabel(this, "lbTargetExt", QStringLiteral("To"), 12120, 6360, 1335, 255);
    txbTargetExt = MakeTextBox(this, "txbTargetExt", QString(), 12120, 6600, 1335);

    cbCancel = MakeGreyButton(this, "cbCancel", QStringLiteral("Cancel"), 10440, 7440, 1150);
    cbPreview = MakeGreyButton(this, "cbPreview", QStringLiteral("Preview"), 11400, 7440, 1150);
    cbRename = MakeGreyButton(this, "cbRename", QStringLiteral("Rename"), 12300, 7440, 1150);
    // Only Preview is visible at the start. The three do not fit side by side: Cancel spans 10440
    // to 11590, Preview 11400 to 12550 and Rename 12300 to 13450, so Preview overlaps both, while
    // Cancel and Rename leave a gap between them.
    cbCancel->hide();
    cbRename->hide();
}

// Uses the same three-button pattern as the renaming steps, with the same horizontal positions and
// again only Preview visible. The row at 9420 is shared with cbClose, which ends at 9310 and so
// stays clear of Cancel at 10440.
void frmDuvuzaZir::BuildReDate()
{
    lbAddRemove = MakeLabel(this, "lbAddRemove", QStringLiteral("Add/Remove"), 10245, 8760, 1095, 255,
                            Qt::AlignRight | Qt::AlignVCenter);
    txbDateModified = MakeTextBox(this, "txbDateModified", QString(), 11385, 8685, 495, Qt::AlignHCenter);
    lbHours = MakeLabel(this, "lbHours", QStringLiteral("hrs. to 'Date Modified'"), 11925, 8760, 1695, 255);
    txbNewDate = MakeTextBox(this, "txbNewDate", QString(), 10920, 9075, 2175, Qt::AlignHCenter);

    cbReDateCancel = MakeGreyButton(this, "cbReDateCancel", QStringLiteral("Cancel"), 10440, 9420, 1150);
    cbReDatePreview = MakeGreyButton(this, "cbReDatePreview", QStringLiteral("Preview"), 11400, 9420, 1150);
    cbReDate = MakeGreyButton(this, "cbReDate", QStringLiteral("Re-Date"), 12300, 9420, 1150);
    cbReDateCancel->hide();
    cbReDate->hide();
}

// Runs once, from the constructor; a second call would connect each handler twice and make every
// click act twice.
void frmDuvuzaZir::ConnectHandlers()
{
    // A new drive reaches the file lists in two steps: Drivelb_Change sets the path of
    // Directorylb, whose pathChanged then runs Directorylb_Change.
    connect(Drivelb, &DriveListBox::driveChanged, this, &frmDuvuzaZir::Drivelb_Change);
    connect(Directorylb, &FolderListBox::pathChanged, this, &frmDuvuzaZir::Directorylb_Change);
    // textChanged also reports text set by code, so the file list follows the filter whoever
    // changes it. Each change relists the folder and empties the selected list.
    connect(txbFileExtFilter, &QLineEdit::textChanged, this, &frmDuvuzaZir::txbFileExtFilter_Change);
    connect(cbAdd, &QPushButton::clicked, this, &frmDuvuzaZir::cbAdd_Click);
    connect(cbAddAll, &QPushButton::clicked, this, &frmDuvuzaZir::cbAddAll_Click);
    connect(cbRemove, &QPushButton::clicked, this, &frmDuvuzaZir::cbRemove_Click);
    connect(cbRemoveAll, &QPushButton::clicked, this, &frmDuvuzaZir::cbRemoveAll_Click);
    connect(cbFlip, &QPushButton::clicked, this, &frmDuvuzaZir::cbFlip_Click);
    connect(cbClose, &QPushButton::clicked, this, &frmDuvuzaZir::cbClose_Click);

    connect(cbClear, &QPushButton::clicked, this, &frmDuvuzaZir::cbClear_Click);
    connect(cbPreview, &QPushButton::clicked, this, &frmDuvuzaZir::cbPreview_Click);
    connect(cbCancel, &QPushButton::clicked, this, &frmDuvuzaZir::cbCancel_Click);
    connect(cbRename, &QPushButton::clicked, this, &frmDuvuzaZir::cbRename_Click);
    // The rules between inputs answer the user's changes only, not the changes they make themselves.
    connect(chIncrNumberPrefix, &QCheckBox::clicked, this, &frmDuvuzaZir::chIncrNumberPrefix_Click);
    connect(chIncrLetterPrefix, &QCheckBox::clicked, this, &frmDuvuzaZir::chIncrLetterPrefix_Click);
    // textEdited stays silent on setText, just as clicked does on setChecked. A handler can thus
    // reset another input without setting off that input's handler; textChanged or toggled here
    // would break this.
    connect(txbAddPrefix, &QLineEdit::textEdited, this, &frmDuvuzaZir::txbAddPrefix_Change);
    connect(chIncrNumberSuffix, &QCheckBox::clicked, this, &frmDuvuzaZir::chIncrNumberSuffix_Click);
    connect(chIncrLetterSuffix, &QCheckBox::clicked, this, &frmDuvuzaZir::chIncrLetterSuffix_Click);
    connect(txbAddSuffix, &QLineEdit::textEdited, this, &frmDuvuzaZir::txbAddSuffix_Change);
    // QLineEdit has no signal for a mouse click, and its editingFinished also fires on Return, so
    // eventFilter watches these four boxes for clicks and for loss of focus.
    for (QLineEdit* box : {txbInsert, txbRemove, txbSourceExt, txbTargetExt})
        box->installEventFilter(this);

    connect(cbReDatePreview, &QPushButton::clicked, this, &frmDuvuzaZir::cbReDatePreview_Click);
    connect(cbReDateCancel, &QPushButton::clicked, this, &frmDuvuzaZir::cbReDateCancel_Click);
    connect(cbReDate, &QPushButton::clicked, this, &frmDuvuzaZir::cbReDate_Click);

    connect(cbRenamePerList, &QPushButton::clicked, this, &frmDuvuzaZir::cbRenamePerList_Click);
}

// Turns raw events of the watched boxes into calls of their click and lost-focus handlers. It only
// listens: the event goes on to the box afterwards, so a handler runs before the box itself has
// dealt with the event.
bool frmDuvuzaZir::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == txbInsert || watched == txbRemove)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* box = static_cast<QWidget*>(watched);
        // A click counts only when the left button is released over the box, so a press that is
        // dragged outside does nothing. The mouse position is relative to the watched box, the
        // same coordinates as rect().
        if (mouse->button() == Qt::LeftButton && box->rect().contains(mouse->position().toPoint())) {
            if (watched == txbInsert)
                txbInsert_Click();
            else
                txbRemove_Click();
        }
    } else if (event->type() == QEvent::FocusOut && (watched == txbSourceExt || watched == txbTargetExt)) {
        // Another application or a menu taking the focus does not leave the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving with Tab or by clicking another control runs the handler; switching to another
        // program and back does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == txbSourceExt)
                txbSourceExt_LostFocus();
            else
                txbTargetExt_LostFocus();
        }
    }
    // The base class returns false, which lets the box process the event as usual. Returning true
    // would swallow it and disturb the cursor and focus handling of the box.
    return QWidget::eventFilter(watched, event);
}

void frmDuvuzaZir::Form_Load()
{
    const QSizeF main = host_.MainWindowSizeTwips();
    ui::SetOuterGeometryTwips(this, (main.width() - kWidth) / 2, (main.height() - kHeight) / 2, kWidth, kHeight);

    cbClear_Click();

    // The drive and folder lists open on the working folder and its volume; the enumerator lists
    // that folder with the pattern "*.*".
    Filelb.setPath(Directorylb->path());
    Filelb.setPattern(QStringLiteral("*.*"));
    state_.CurrentFolder = Filelb.path().endsWith(u'/') ? Filelb.path() : Filelb.path() + u'/';
    FillAvailableList();
}

void frmDuvuzaZir::cbClose_Click()
{
    // The close handler does the rest, as for any other close of the window.
    ui::OuterWindow(this)->close();
}

// Every way of closing ends here, and the close is never refused. The flag is set before
// AfterClose, so a further close event, even one caused by the host during that call, does not
// notify the host twice.
void frmDuvuzaZir::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!closed_) {
        closed_ = true;
        AfterClose();
    }
}

void frmDuvuzaZir::AfterClose()
{
    // Runs inside the close event, while this window still exists; its deletion through
    // WA_DeleteOnClose comes later.
    host_.ReturnFromRenameWizard();
}
