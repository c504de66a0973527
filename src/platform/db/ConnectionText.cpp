/*
 * Writes and reads the semicolon-separated settings that name a database and its password. The
 * builder quotes a value where the parser would otherwise cut or trim it, and the parser undoes
 * that quoting, so a built text gives back the same path and password. The parser moves one
 * position from left to right, taking a key up to "=" and then a quoted or plain value.
 */
#include "platform/db/ConnectionText.h"

#include <stdexcept>

namespace db {
namespace {

QString quotedIfNeeded(const QString& value)
{
    // An "=" inside a value needs no quotes, because the key ends at the first "=" and a plain
    // value runs on to the next ";".
    const bool needsQuotes = value.contains(';') || value.contains('"') || value.contains('\'')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes)
        return value;
    QString doubled = value;
    // Only the wrapping quote is doubled: a"b becomes "a""b", while a single quote inside stays as
    // it is.
    doubled.replace('"', QStringLiteral("\"\""));
    return '"' + doubled + '"';
}

}  // namespace

QString BuildConnectionText(const QString& dataSource, const QString& databasePassword)
{
    return QStringLiteral("Provider=SQLCipher;Data Source=") + quotedIfNeeded(dataSource)
        + QStringLiteral(";Persist Security Info=False;Database Password=") + quotedIfNeeded(databasePassword);
}

ConnectionTarget ParseConnectionText(const QString& text)
{
    ConnectionTarget target;
    bool haveSource = false;
    qsizetype pos = 0;
    const qsizetype length = text.size();
    while (pos < length) {
        while (pos < length && (text[pos] == ';' || text[pos].isSpace()))
            ++pos;
        if (pos >= length)
            break;
        // A tail without "=" ends the reading without an error; what was read before it still
        // counts.
        const qsizetype equals = text.indexOf('=', pos);
        if (equals < 0)
            break;
        const QString key = text.mid(pos, equals - pos).trimmed();
        pos = equals + 1;
        while (pos < length && text[pos].isSpace() && text[pos] != ';')
            ++pos;

        QString value;
        if (pos < length && (text[pos] == '"' || text[pos] == '\'')) {
            const QChar quote = text[pos++];
            while (pos < length) {
                if (text[pos] == quote) {
                    if (pos + 1 < length && text[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
            // Anything between the closing quote and the next ";" is dropped.
            while (pos < length && text[pos] != ';')
                ++pos;
        } else {
            const qsizetype end = text.indexOf(';', pos);
            value = text.mid(pos, end < 0 ? -1 : end - pos).trimmed();
            pos = end < 0 ? length : end;
        }

        // A repeated key overwrites the earlier value, so the last one counts.
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0) {
            target.dataSource = value;
            haveSource = true;
        } else if (key.endsWith(QLatin1String("Database Password"), Qt::CaseInsensitive)) {
            target.password = value;
        }
    }
    if (!haveSource || target.dataSource.isEmpty())
        throw std::runtime_error("The connection text names no settings database (Data Source)");
    return target;
}

}  // namespace db
