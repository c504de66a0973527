#include "platform/basic/Text.h"

namespace basic {

QString Trim(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // In a text of blanks alone first reaches last, the second loop never runs, and the result is
    // empty.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString FormatLogTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString FormatLogDate(const QDate& date, const QLocale& locale)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(locale.monthName(date.month(), QLocale::ShortFormat))
        .arg(date.year(), 4, 10, QChar(u'0'));
}

QStringList ListedLines(const QStringList& lines, const QString& ending)
{
    constexpr qsizetype kShown = 20;
    QStringList listed = lines.mid(0, kShown);
    if (lines.size() > kShown)
        listed << QStringLiteral("... and %1 more").arg(lines.size() - kShown) + ending;
    return listed;
}

}  // namespace basic
