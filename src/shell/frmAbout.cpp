/*
 * Builds the About window, draws its logo and keeps it to one open copy. ShowAbout creates the
 * window, hands it to the frame's area when a frame exists, then calls Form_Load and shows the
 * outer window. Form_Load must come after the hand-over, since it sizes and moves the outer window
 * and not the widget itself. A further call while the window is open only brings it forward.
 */
#include "shell/frmAbout.h"

#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/Config.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                  double height, double points)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(ui::TwipsRect(left, top, width, height));
    return label;
}

// Becomes null by itself when the window is deleted, which closing does, so the next ShowAbout
// builds a new one.
QPointer<frmAbout> openAbout;

}  // namespace

frmAbout::frmAbout()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Cadenzo"));
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Cadenzo"), 5160, 120, 1815, 375, 12);
    lbVersion = MakeLabel(this, "lbVersion", QString(), 3960, 720, 3015, 255, 8.25);
    Label2 = MakeLabel(this, "Label2", ReadConfig().supportAddress, 4440, 1200, 2535, 255, 8.25);
}

void frmAbout::Form_Load()
{
    QWidget* outer = ui::OuterWindow(this);
    const QRect place = ui::TwipsRect(2000, 2000, 7320, 3885);
    outer->setFixedSize(place.size());
    outer->move(place.topLeft());
    lbVersion->setText(BuildText);
}

void frmAbout::paintEvent(QPaintEvent*)
{
    // The logo: a deep blue field with a waveform that breaks into separate takes.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, width(), height());
    field.setColorAt(0, QColor(18, 32, 74));
    field.setColorAt(1, QColor(48, 92, 160));
    painter.fillRect(rect(), field);

    const double middle = height() * 0.55;
    // The wave spans 4 to 46 percent of the width; the leftmost label starts at 3960 of 7320
    // twips, about 54 percent, so the two do not meet.
    const double left = width() * 0.04;
    const double span = width() * 0.42;
    QPainterPath wave;
    wave.moveTo(left, middle);
    for (int i = 0; i <= 240; ++i) {
        const double t = i / 240.0;
        // Four takes: t * 4 without its whole part runs from 0 to 1 in each. The first 0.8 swells
        // and fades as half a sine, the rest is a flat gap. At i = 24, t is 0.1, segment 0.4 and
        // the envelope 1, its peak; at i = 54, segment is 0.9 and the envelope 0.
        const double segment = std::fmod(t * 4, 1.0);
        const double envelope = segment < 0.8 ? std::sin(segment / 0.8 * M_PI) : 0;
        wave.lineTo(left + t * span, middle - envelope * height() * 0.25 * std::sin(t * 90));
    }
    painter.setPen(QPen(QColor(120, 220, 255), 2));
    painter.drawPath(wave);
}

void ShowAbout()
{
    if (openAbout) {
        QWidget* outer = ui::OuterWindow(openAbout);
        outer->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(outer))
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            outer->activateWindow();
        return;
    }
    auto* about = new frmAbout;
    openAbout = about;
    if (frmFrame* frame = Frame()) {
        QMdiSubWindow* sub = frame->mdiArea()->addSubWindow(
            about, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        // The subwindow is what the user closes; deleting it also deletes the About widget inside
        // it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    about->Form_Load();
    ui::OuterWindow(about)->show();
}
