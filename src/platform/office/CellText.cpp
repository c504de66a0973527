#include "platform/office/CellText.h"

#include <QDate>
#include <charconv>
#include <cmath>

namespace office {

QString numberText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    text.replace(u'e', u'E');
    return text;
}

DateKind dateKindOf(int numberFormatId, const QString& formatCode)
{
    if (formatCode.isEmpty()) {
        if ((numberFormatId >= 14 && numberFormatId <= 17) || numberFormatId == 22
            || (numberFormatId >= 27 && numberFormatId <= 36) || (numberFormatId >= 50 && numberFormatId <= 58))
            return DateKind::Date;
        if ((numberFormatId >= 18 && numberFormatId <= 21) || (numberFormatId >= 45 && numberFormatId <= 47))
            return DateKind::Time;
        return DateKind::None;
    }
    // Look at the first section's format letters only: quoted text, escaped characters, fill and
    // padding characters and bracketed colours or locales say nothing about dates.
    bool year = false, day = false, month = false, hour = false, second = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode[i].toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            i = formatCode.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = formatCode.indexOf(u']', i);
            if (close < 0)
                break;
            const QString inner = formatCode.mid(i + 1, close - i - 1).toLower();
            // Elapsed time: [h]:mm, [mm]:ss, [ss].
            if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                                     || inner.count(u's') == inner.size()))
                hour = true;
            i = close;
        } else if (c == u'y') {
            year = true;
        } else if (c == u'd') {
            day = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'h') {
            hour = true;
        } else if (c == u's') {
            second = true;
        }
    }
    // "m" is minutes next to hours or seconds and a month otherwise.
    if (year || day || (month && !hour && !second))
        return DateKind::Date;
    if (hour || second)
        return DateKind::Time;
    return DateKind::None;
}

QString dateText(double serial, DateKind kind, bool epoch1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return numberText(serial);
    auto days = qint64(std::floor(serial));
    qint64 seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QChar(u'0'))
                             .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                             .arg(seconds % 60, 2, 10, QChar(u'0'));
    if (kind == DateKind::Time && days == 0)
        return time;
    QString date;
    if (epoch1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(u"yyyy-MM-dd");
    } else if (days == 60) {
        // The 1900 date system counts a 29 February 1900 that the calendar does not have.
        date = QStringLiteral("1900-02-29");
    } else {
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(u"yyyy-MM-dd");
    }
    return seconds == 0 ? date : date + u' ' + time;
}

} // namespace office
