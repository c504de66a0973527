/*
 * Computes new names from old ones as plain string work, with no access to files and no state
 * between calls. The steps that take a position or a count receive it as text and read it through
 * WholeLeadingNumber; when it cannot be used they return the name unchanged together with a
 * message. Positions count from 1, while the string calls count from 0, hence the - 1 in them.
 */
#include "rename/RenameSteps.h"

#include "platform/basic/Numbers.h"

#include <cmath>
#include <stdexcept>

namespace renaming {

QString NumberText(int index)
{
    return QString::number(index);
}

// Repeats one letter instead of counting on: 0 is A, 25 is Z, 26 is AA, 27 is BB and 52 is AAA.
// The index must not be negative.
QString LetterCode(int index)
{
    return QString(index / 26 + 1, QChar(u'A' + index % 26));
}

qsizetype ExtensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return -1;
    const qsizetype after = name.size() - dot - 1;
    // Only one to four characters after the last dot count as an extension: "a.flac" gives 1, but
    // "a." and "a.backup" give -1.
    return after >= 1 && after <= 4 ? dot : -1;
}

SuffixResult AddSuffix(const QString& name, const QString& suffix)
{
    const qsizetype dot = ExtensionStart(name);
    if (dot < 0)
        return {name + suffix, false};
    // "take.wav" with "_1" becomes "take_1.wav"; the flag tells that an extension was found.
    return {name.left(dot) + suffix + name.mid(dot), true};
}

QString SearchReplace(const QString& name, const QString& searchFor, const QString& replaceWith, bool caseSensitive)
{
    QString result = name;
    return result.replace(searchFor, replaceWith, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

std::optional<qint64> WholeLeadingNumber(const QString& text)
{
    double value = 0;
    try {
        // A text that the number reader rejects by throwing becomes an empty result, so callers
        // need no try block.
        value = basic::LeadingNumber(text);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    // Far beyond any name length, and still exact as an integer.
    if (value != std::floor(value) || std::fabs(value) > 1e12)
        return std::nullopt;
    return static_cast<qint64>(value);
}

StepResult InsertString(const QString& name, const QString& text, const QString& startingAt)
{
    const std::optional<qint64> start = WholeLeadingNumber(startingAt);
    if (!start)
        return {name, QStringLiteral("Starting at Character # must be a whole number.")};
    // One past the end is allowed and appends: "abc" takes positions 1 to 4.
    if (*start < 1 || *start > name.size() + 1)
        return {name, QStringLiteral("Cannot insert at character %1 of %2: the name has %3 characters.")
                          .arg(*start)
                          .arg(name)
                          .arg(name.size())};
    return {name.left(*start - 1) + text + name.mid(*start - 1), {}};
}

StepResult RemoveCharacters(const QString& name, const QString& count, const QString& startingAt)
{
    const std::optional<qint64> start = WholeLeadingNumber(startingAt);
    if (!start)
        return {name, QStringLiteral("Starting at Character # must be a whole number.")};
    const std::optional<qint64> removed = WholeLeadingNumber(count);
    if (!removed || *removed < 0)
        return {name, QStringLiteral("Remove # Characters must be a whole number, 0 or more.")};
    // The range may end at the last character but not beyond. For "abcde", 2 from character 4
    // gives 6, which equals size + 1 and leaves "abc"; 3 from there is refused.
    if (*start < 1 || *start + *removed > name.size() + 1)
        return {name, QStringLiteral("Cannot remove %1 characters from character %2 of %3: the name has %4 characters.")
                          .arg(*removed)
                          .arg(*start)
                          .arg(name)
                          .arg(name.size())};
    return {name.left(*start - 1) + name.mid(*start - 1 + *removed), {}};
}

QString ChangeExtension(const QString& name, const QString& from, const QString& to)
{
    // Any ending can match, with or without a dot, and case counts: ".wav" leaves "take.WAV" as it
    // is.
    if (!name.endsWith(from, Qt::CaseSensitive))
        return name;
    return name.left(name.size() - from.size()) + to;
}

}  // namespace renaming
