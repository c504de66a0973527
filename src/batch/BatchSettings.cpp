/*
 * Builds the UPDATE statements as text, each aimed at one row of Admin by its F1 number. Typed
 * text enters a statement in one of two ways: through Number, which leaves a plain decimal, or
 * through QuoteForSql between apostrophes. The functions only return the statement and do not run
 * it.
 */
#include "batch/BatchSettings.h"

#include "platform/basic/Numbers.h"
#include "shell/SettingsConnection.h"

namespace batch {

namespace {

// A numeric box as stored: its leading number in decimal with a period.
QString Number(const QString& text)
{
    // A decimal comma would read as a separator in the SET list, so the period is used whatever
    // the locale. A number too large for a double makes LeadingNumber throw, and the exception
    // passes through the statement functions to their caller.
    return basic::FormatDecimal(basic::LeadingNumber(text));
}

}  // namespace

QString Row12Statement(const SilenceRow& row)
{
    return QStringLiteral("UPDATE Admin SET ") + QStringLiteral(" F3 = ") + QString::number(row.silenceEnds)
        + QStringLiteral(", F4 = ") + QString::number(row.cutEnd) + QStringLiteral(", F5 = ")
        + Number(row.setSilenceStart) + QStringLiteral(", F6 = ") + Number(row.setSilenceEnd)
        + QStringLiteral(", F7 = '") + QuoteForSql(row.silenceDb) + QStringLiteral("', F8 = ")
        + Number(row.cutEndLength) + QStringLiteral(", F9 = ") + Number(row.cutStartLength)
        + QStringLiteral("  WHERE F1 = 12");
}

QString Row13Statement(const NormalizationRow& row)
{
    return QStringLiteral("UPDATE Admin SET ") + QStringLiteral(" F3 = ") + QString::number(row.normalize)
        + QStringLiteral(", F4 = '") + QuoteForSql(row.normDb) + QStringLiteral("', F5 = ")
        + QString::number(row.hissFilter) + QStringLiteral("  WHERE F1 = 13");
}

QString Row14Statement(const OutputRow& row)
{
    return QStringLiteral("UPDATE Admin SET ") + QStringLiteral(" F3 = ") + QString::number(row.convert)
        + QStringLiteral(", F4 = ") + QString::number(row.format) + QStringLiteral(", F5 = ")
        + QString::number(row.frequency) + QStringLiteral(", F6 = ") + QString::number(row.rate)
        + QStringLiteral(", F7 = ") + QString::number(row.channel) + QStringLiteral(", F8 = '")
        + QuoteForSql(row.bitRate) + QStringLiteral("', F9 = '") + QuoteForSql(row.codec)
        + QStringLiteral("', F10 = '") + QuoteForSql(row.codecFormat) + QStringLiteral("'  WHERE F1 = 14");
}

}  // namespace batch
