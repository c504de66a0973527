/*
 * Rewrites a statement in two passes: one character scan replaces the yes/no words, then a pattern
 * removes the star from a leading DELETE. The scan copies quoted and bracketed sections whole, so
 * a text such as 'True' reaches the database unchanged.
 */
#include "platform/db/StatementDialect.h"

#include <QRegularExpression>

namespace db {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// The bare words True and False, outside quoted texts and bracketed or quoted names.
QString replaceYesNoWords(const QString& statement)
{
    QString out;
    out.reserve(statement.size());
    const qsizetype length = statement.size();
    qsizetype pos = 0;
    while (pos < length) {
        const QChar c = statement[pos];
        if (c == '\'' || c == '"' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            qsizetype end = pos + 1;
            while (end < length) {
                if (statement[end] == close) {
                    // A doubled quote stays inside the section, as in 'it''s'; a bracketed name
                    // ends at its first "]".
                    if (close != ']' && end + 1 < length && statement[end + 1] == close) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Steps past the closing character; for a section that is never closed, the limit
            // keeps the end within the statement.
            end = qMin(end + 1, length);
            out += QStringView(statement).mid(pos, end - pos);
            pos = end;
            continue;
        }
        // Taking the longest run of word characters keeps names such as TrueCount or is_false
        // intact.
        if (isWordChar(c)) {
            qsizetype end = pos;
            while (end < length && isWordChar(statement[end]))
                ++end;
            const QStringView word = QStringView(statement).mid(pos, end - pos);
            if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                out += QLatin1String("-1");
            else if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                out += QLatin1Char('0');
            else
                out += word;
            pos = end;
            continue;
        }
        out += c;
        ++pos;
    }
    return out;
}

}  // namespace

QString ToSqlite(const QString& statement)
{
    // Anchored to the start, so a star elsewhere, as in SELECT * FROM t, is left alone.
    static const QRegularExpression deleteAll(QStringLiteral("^(\\s*DELETE)\\s+\\*\\s+(FROM\\b)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString sql = replaceYesNoWords(statement);
    sql.replace(deleteAll, QStringLiteral("\\1 \\2"));
    return sql;
}

}  // namespace db
