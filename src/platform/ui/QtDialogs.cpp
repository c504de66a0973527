#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace ui {

namespace {

// Only CR LF pairs become a single line feed; a lone CR stays.
QString ForDisplay(const QString& text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A message box wraps its text at blanks only, and a longer word (a file name or a path) widens it
// past the screen, where its end is cut off. Such a word gets an invisible break opportunity (a
// zero-width space) after each of its characters, so that it wraps at the box's edge instead.
QString WithBreaksInLongWords(const QString& text)
{
    constexpr int kLongestWhole = 30;  // characters
    QString shown;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    QStringList word;
    const auto endWord = [&] {
        shown += word.size() > kLongestWhole ? word.join(QChar(0x200B)) : word.join(QString());
        word.clear();
    };
    qsizetype from = 0;
    for (qsizetype to = characters.toNextBoundary(); to != -1; from = to, to = characters.toNextBoundary()) {
        const QString character = text.mid(from, to - from);
        if (character.front().isSpace()) {
            endWord();
            shown += character;
        } else {
            word << character;
        }
    }
    endWord();
    return shown;
}

QString ShownTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Cadenzo") : title;
}

QMessageBox::StandardButtons QtButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enumeration.
    return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The argument is the result of exec(), which for a standard button is that button's value.
Answer FromQt(int button, Buttons offered)
{
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    }
    // The box was closed without a button: the answer of its Escape key.
    return offered == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

}  // namespace

QWidget* DialogOwner()
{
    // A box shown over a modal dialog belongs to that dialog, then to the active window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* focus = QApplication::focusWidget())
        return focus->window();
    // No window of the program is active (the user is in another program): the program's own
    // main window, the first shown top-level window that is not a dialog or a popup.
    QWidget* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        if (window->windowType() != Qt::Dialog && window->windowType() != Qt::Sheet)
            return window;
        if (!shown)
            shown = window;
    }
    return shown;
}

Answer QtDialogs::message(const QString& title, const QString& text, Buttons buttons, Icon icon)
{
    QMessageBox box(QtIcon(icon), ShownTitle(title), WithBreaksInLongWords(ForDisplay(text)), QtButtons(buttons),
                    DialogOwner());
    box.setTextFormat(Qt::PlainText);
    return FromQt(box.exec(), buttons);
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt, const QString& defaultText,
                                        bool masked)
{
    QInputDialog dialog(DialogOwner());
    dialog.setWindowTitle(ShownTitle(title));
    dialog.setLabelText(ForDisplay(prompt));
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::openFile(const QString& title, const QString& filter, const QString& initialFolder)
{
    QFileDialog dialog(DialogOwner(), title, initialFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = QtNameFilters(filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QStringList QtNameFilters(const QString& filter)
{
    QStringList parts = filter.split(u'|');
    // A closing separator leaves a blank last part, as in "Sound|*.wav|", which would otherwise
    // count as another description. An empty filter also splits into one blank part and so ends as
    // an empty list.
    if (!parts.isEmpty() && parts.constLast().trimmed().isEmpty())
        parts.removeLast();
    // Matches one parenthesised group at the very end, with the blanks around it.
    static const QRegularExpression ownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // A last description without a partner serves as its own pattern.
        const QString patternText = i + 1 < parts.size() ? parts[i + 1] : parts[i];
        QStringList patterns;
        for (QString pattern : patternText.split(u';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern.isEmpty())
                continue;
            // The spelling given comes first and duplicates are dropped: "*.Mp3" yields "*.Mp3
            // *.mp3 *.MP3", while "*.*" stays single.
            for (const QString& form : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(form))
                    patterns << form;
        }
        if (patterns.isEmpty())
            continue;
        QString label = description;
        label.remove(ownPatterns);
        // "Waves (*.wav)" with "*.wav" becomes "Waves (*.wav *.WAV)"; an empty label is replaced
        // by the patterns. Both texts go in through one arg() call, so a "%1" or "%2" inside a
        // description is not taken for a placeholder.
        result << QStringLiteral("%1 (%2)").arg(label.isEmpty() ? patterns.join(u' ') : label, patterns.join(u' '));
    }
    return result;
}

}  // namespace ui
