/*
 * Turns the texts of the run's boxes into checked numbers and puts together the messages of a run.
 * The parsing functions catch the overflow errors of the number helpers and give back an empty or
 * infinite value, so a caller tests a result instead of handling an exception.
 */
#include "batch/BatchRun.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace batch {

std::optional<qint32> LengthOfText(const QString& text)
{
    try {
        const qint32 ms = basic::ToInt32(basic::LeadingNumber(text));
        if (ms < 0)
            return std::nullopt;
        return ms;
    } catch (const std::runtime_error&) {
        return std::nullopt;  // too large for a double or for 32 bits
    }
}

QString LengthRefused(const QString& text)
{
    return QStringLiteral("\"%1\" cannot be used as a length. Enter a number of milliseconds from 0 to 2147483647.")
        .arg(text);
}

double LevelOfText(const QString& text)
{
    try {
        return basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        return std::numeric_limits<double>::infinity();
    }
}

std::optional<qint16> SampleThresholdOfPercent(const QString& text, const QLocale& locale)
{
    const auto percent = basic::TextAsNumber(text, locale);
    if (!percent)
        return std::nullopt;
    // 5 percent gives 5 x 32767 / 100 = 1638.35 and so 1638.
    const double threshold = std::floor(*percent * 32767.0 / 100.0);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too; the
    // cast below needs a value within 16 bits.
    if (!(threshold >= 0 && threshold <= 32767))
        return std::nullopt;
    return static_cast<qint16>(threshold);
}

QString FileProgressCaption(int finishedPosition, int count)
{
    return QStringLiteral("Batch Processing File %1 of %2 ...").arg(finishedPosition).arg(count);
}

QString RunDoneCaption(int processed)
{
    return QString::number(processed) + QStringLiteral(" Files Have Been Processed!");
}

QString RunProblemsReport(const QStringList& problems, const QString& rawFolder)
{
    constexpr int kShown = 20;
    // With 23 problems, 20 lines are kept and "... and 3 more." follows.
    QStringList lines = problems.mid(0, kShown);
    if (problems.size() > kShown)
        lines << QStringLiteral("... and %1 more.").arg(problems.size() - kShown);
    return QStringLiteral("Not every file was processed:\n\n") + lines.join(u'\n')
        + QStringLiteral("\n\nThe source files are in %1.").arg(rawFolder);
}

}  // namespace batch
