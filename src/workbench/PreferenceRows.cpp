/*
 * Builds the UPDATE statements for three preference rows and vets the numbers that go in and out
 * of them. Each statement ties struct fields to numbered columns by position in the text and picks
 * its row by F1, so a field and its column number must be changed together.
 */
#include "workbench/PreferenceRows.h"

#include "platform/basic/Numbers.h"
#include "shell/SettingsConnection.h"

#include <stdexcept>

namespace workbench {

namespace {

QString num(double value) { return basic::FormatDecimal(value); }
QString yesNo(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

QString DetectionRowStatement(const DetectionRow& r)
{
    return "UPDATE Admin SET " + QString(" F2 = ") + num(r.silence) + ", F3 = " + num(r.threshold)
           + ", F4 = " + num(r.speed) + ", F5 = " + num(r.variance) + ", F6 = " + num(r.frequency)
           + ", F7 = " + num(r.bits) + ", F8 = " + num(r.channels) + ", F9 = " + num(r.bitRate)
           + " WHERE F1 = 17";
}

QString OptionsRowStatement(const OptionsRow& r)
{
    // Check states are written as numbers because they can have a third value; the plain switches
    // go through yesNo.
    return "UPDATE Admin SET " + QString(" F2 = ") + QString::number(r.importSpecifiedRows)
           + ", F3 = " + num(r.importStartRow) + ", F4 = " + num(r.importEndRow)
           + ", F5 = " + QString::number(r.backupSource) + ", F6 = " + yesNo(r.playContinuously)
           + ", F7 = " + QString::number(r.promptSheet) + ", F8 = " + QString::number(r.ignoreFirstRow)
           + ", F9 = " + QString::number(r.recalcTimer) + ", F10 = " + num(r.recalcTimerLength)
           + ", F11 = " + yesNo(r.scriptInWord) + ", F12 = " + yesNo(r.onePromptPerRow)
           + ", F13 = " + QString::number(r.scalePercent) + " WHERE F1 = 18";
}

QString NamingRowStatement(const NamingRow& r)
{
    // Prefix and suffix are free text, so they pass through QuoteForSql before they are set
    // between single quotes.
    return "UPDATE Admin SET " + QString(" F2 = ") + yesNo(r.namesFromScript) + ", F3 = '"
           + QuoteForSql(r.prefix) + "', F4 = " + num(r.start) + ", F5 = " + num(r.increment)
           + ", F6 = '" + QuoteForSql(r.suffix) + "', F7 = " + QString::number(r.sourceFormat)
           + " WHERE F1 = 19";
}

std::optional<double> SavableNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    // LeadingNumber reads a text without a number as 0, so the start is checked here first: "-.5"
    // passes and gives -0.5, while "", "-" and "abc" give nothing.
    if (i == text.size() || text[i] < u'0' || text[i] > u'9')
        return std::nullopt;
    try {
        return basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        return std::nullopt; // "Overflow"
    }
}

double UsableScalePercent(double stored)
{
    // Both limits are included and fractions are kept: 150.5 stays, 99 and 250 become 100.
    return stored >= 100 && stored <= 200 ? stored : 100;
}

} // namespace workbench
