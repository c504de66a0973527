#include "platform/ui/Dialogs.h"
#include "platform/ui/QtDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/DialogScript.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace ui;
using test::ScriptedDialogs;

namespace {

// Runs `act` on the first modal dialog of type T once it is shown.
template <typename T>
void WhenShown(std::function<void(T*)> act)
{
    // On the heap, because this function returns before the dialog exists; the timer then fires
    // from the dialog's own event loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // With no modal dialog yet, or one of another type, the timer simply tries again 10 ms
        // later.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs, so that it cannot run twice if the action spins an
            // event loop. deleteLater is needed because the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

}  // namespace

TEST(ScriptedDialogs, RecordsEveryBoxAndAnswersInOrder)
{
    test::DialogScript script;
    // An empty string stands for OK with nothing typed, nullopt for Cancel; the checks below keep
    // the two apart.
    script->answerMessage(Answer::Yes).answerInput(QString()).answerInput(std::nullopt).answerOpenFile("/tmp/a.wav");

    EXPECT_EQ(MessageBox("Go on?", Buttons::YesNo, Icon::Question, "Check"), Answer::Yes);
    EXPECT_EQ(InputBox("Password:", "", "", true), QString(""));
    EXPECT_EQ(InputBox("Name:"), std::nullopt);
    EXPECT_EQ(OpenFileDialog("Audio Files (*.wav)|*.wav"), QString("/tmp/a.wav"));

    const auto& boxes = script->boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].title, "Check");
    EXPECT_EQ(boxes[0].text, "Go on?");
    EXPECT_EQ(boxes[0].buttons, Buttons::YesNo);
    EXPECT_EQ(boxes[0].icon, Icon::Question);
    EXPECT_TRUE(boxes[1].masked);
    EXPECT_EQ(boxes[1].text, "Password:");
    EXPECT_FALSE(boxes[2].masked);
    EXPECT_EQ(boxes[3].filter, "Audio Files (*.wav)|*.wav");
    // Picking a file moves the current folder to that file's folder, with scripted answers too.
    EXPECT_EQ(QDir::currentPath(), "/tmp");
}

TEST(ScriptedDialogs, DefaultBoxIsTitledCadenzoWithOkAndNoIcon)
{
    test::DialogScript script;
    script->answerMessage(Answer::Ok);
    MessageBox("Hello");
    ASSERT_EQ(script->boxes().size(), 1u);
    EXPECT_EQ(script->boxes()[0].title, "Cadenzo");
    EXPECT_EQ(script->boxes()[0].buttons, Buttons::Ok);
    EXPECT_EQ(script->boxes()[0].icon, Icon::None);
}

TEST(ScriptedDialogs, ABoxWithoutAScriptedAnswerIsUnexpected)
{
    ScriptedDialogs dialogs;
    Dialogs* previous = InstallDialogs(&dialogs);
    dialogs.answerInput("code");
    // An answer of the wrong kind is not used up: "code" stays queued for the InputBox below. The
    // unanswered boxes fall back to the declining button, No or Cancel.
    EXPECT_EQ(MessageBox("Delete?", Buttons::YesNo), Answer::No);   // the input answer does not fit
    EXPECT_EQ(MessageBox("Retry?", Buttons::RetryCancel), Answer::Cancel);
    EXPECT_EQ(InputBox("Password:"), QString("code"));
    EXPECT_EQ(OpenFileDialog("*.TXT"), std::nullopt);
    InstallDialogs(previous);

    const auto unexpected = dialogs.unexpectedBoxes();
    // Of the four boxes only the input found its answer; the file box comes third in this list.
    ASSERT_EQ(unexpected.size(), 3u);
    EXPECT_EQ(unexpected[0].text, "Delete?");
    EXPECT_EQ(unexpected[2].kind, ScriptedDialogs::Kind::OpenFile);
    EXPECT_NE(&CurrentDialogs(), &dialogs);
}

TEST(QtNameFilters, TurnsTheOriginalFilterFormIntoQtFilters)
{
    // Each pattern is followed by its form in the other case, and the list in the description's
    // brackets is rebuilt from the patterns.
    EXPECT_EQ(QtNameFilters("Audio Files (*.wav)|*.wav"), QStringList{"Audio Files (*.wav *.WAV)"});
    // The closing bar adds no empty filter, and "*aiff" is kept without a dot.
    EXPECT_EQ(QtNameFilters("Audio Files (*.wav; *.mp3; *.aif; *aiff)|*.wav; *.mp3; *.aif; *aiff|"),
              QStringList{"Audio Files (*.wav *.WAV *.mp3 *.MP3 *.aif *.AIF *aiff *AIFF)"});
    // "*.*" has no letters, so it appears once.
    EXPECT_EQ(QtNameFilters("Excel Files (*.xls; *.xlsx)|*.xls; *.xlsx|All files|*.*"),
              (QStringList{"Excel Files (*.xls *.XLS *.xlsx *.XLSX)", "All files (*.*)"}));
    // Without a bar the pattern is also its own description.
    EXPECT_EQ(QtNameFilters("*.TXT"), QStringList{"*.TXT (*.TXT *.txt)"});
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(QtDialogs, MessageBoxShowsTitleTextIconAndReturnsTheButton)
{
    QtDialogs dialogs;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // The click ends the modal loop, so the box's properties are copied out before it.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(dialogs.message("Delete", "Line one\r\nLine two", Buttons::YesNo, Icon::Critical), Answer::No);
    EXPECT_EQ(title, "Delete");
    // The CR LF pair arrives in the box as a single line feed.
    EXPECT_EQ(text, "Line one\nLine two");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

// A file name of 250 bytes wraps inside the box instead of widening it past the screen; the text
// shown is the whole text, with invisible break opportunities only in its long words.
TEST(QtDialogs, ALongNameWrapsInsideTheBox)
{
    const QString name = QStringLiteral("take_") + QString(241, u'y') + QStringLiteral(".wav");
    const QString wide = QString(80, QChar(0x540D)) + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    const QString text = QStringLiteral("These files keep their names:\n") + name + QStringLiteral(": too long\n") + wide;
    QtDialogs dialogs;
    QString shown;
    int width = 0;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message("Cadenzo", text, Buttons::Ok, Icon::None);
    EXPECT_LE(width, 600);
    QString joined = shown;
    EXPECT_EQ(joined.remove(QChar(0x200B)), text);
    // Short words and whole characters (the pair of the last one) stay as they are.
    EXPECT_TRUE(shown.startsWith("These files keep their names:\n"));
    EXPECT_TRUE(shown.endsWith(QString(QChar(0x200B)) + QString::fromUtf8("\xF0\x9F\x8E\xB5")));
}

// A box belongs to the window that shows it, also when no window of the program is active.
TEST(QtDialogs, ABoxIsParentedToTheProgramsWindowAndCentredOnIt)
{
    QMainWindow frame;
    frame.setGeometry(40, 30, 500, 400);
    frame.show();
    QWidget stray; // a hidden window is nobody's owner
    QtDialogs dialogs;
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "no active window");
        if (active) {
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        } else {
            QApplication::setActiveWindow(nullptr);
            ASSERT_EQ(QApplication::activeWindow(), nullptr);
        }
        EXPECT_EQ(DialogOwner(), &frame);
        QWidget* owner = nullptr;
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            owner = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        dialogs.message("Cadenzo", "Done.", Buttons::Ok, Icon::None);
        EXPECT_EQ(owner, &frame);
    }
}

TEST(QtDialogs, InputBoxTellsCancelFromAnEmptyAnswerAndMasks)
{
    QtDialogs dialogs;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    WhenShown<QInputDialog>([&](QInputDialog* dialog) {
        echo = dialog->textEchoMode();
        dialog->setTextValue("");
        dialog->accept();
    });
    EXPECT_EQ(dialogs.input("", "Password:", "", true), QString(""));
    EXPECT_EQ(echo, QLineEdit::Password);

    WhenShown<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(dialogs.input("Name", "Name:", "default", false), std::nullopt);

    WhenShown<QInputDialog>([](QInputDialog* dialog) { dialog->accept(); });
    // Accepted untouched, the box returns the default text it was opened with.
    EXPECT_EQ(dialogs.input("Name", "Name:", "default", false), QString("default"));
}

TEST(QtDialogs, OpenFileReturnsThePickAndMovesTheCurrentFolderThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString take = dir.filePath("take1.WAV");
    QFile(take).open(QIODevice::WriteOnly);

    QtDialogs qt;
    Dialogs* previous = InstallDialogs(&qt);
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->selectFile(take);
        // QFileDialog declares accept as protected, so it is invoked by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto picked = OpenFileDialog("Audio Files (*.wav)|*.wav", "", dir.path());
    InstallDialogs(previous);

    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, take);
    EXPECT_EQ(filters, QStringList{"Audio Files (*.wav *.WAV)"});
    // Compared with the canonical path, as the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}
