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

namespace {

// Whether a character boundary lies before position i of the text (not between the two halves of
// a surrogate pair).
bool AtBoundary(const QString& text, qsizetype i)
{
    return i <= 0 || i >= text.size() || !(text[i - 1].isHighSurrogate() && text[i].isLowSurrogate());
}

}  // namespace

qsizetype CharacterCount(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (!AtBoundary(text, i + 1))
            ++i;
    return count;
}

qsizetype CharacterOffset(const QString& text, qsizetype k)
{
    qsizetype i = 0;
    for (; k > 0 && i < text.size(); --k)
        i += AtBoundary(text, i + 1) ? 1 : 2;
    return i;
}

qsizetype ExtensionStart(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return -1;
    const qsizetype after = CharacterCount(name.mid(dot + 1));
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
    if (searchFor.isEmpty())
        return name;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString result;
    qsizetype done = 0;
    for (qsizetype at = name.indexOf(searchFor, 0, cs); at >= 0; at = name.indexOf(searchFor, at, cs)) {
        const qsizetype end = at + searchFor.size();
        if (!AtBoundary(name, at) || !AtBoundary(name, end)) {
            ++at;
            continue;
        }
        result += name.mid(done, at - done) + replaceWith;
        done = at = end;
    }
    return result + name.mid(done);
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
    const qsizetype length = CharacterCount(name);
    if (*start < 1 || *start > length + 1)
        return {name, QStringLiteral("Cannot insert at character %1 of %2: the name has %3 characters.")
                          .arg(*start)
                          .arg(name)
                          .arg(length)};
    const qsizetype at = CharacterOffset(name, *start - 1);
    return {name.left(at) + text + name.mid(at), {}};
}

StepResult RemoveCharacters(const QString& name, const QString& count, const QString& startingAt)
{
    const std::optional<qint64> start = WholeLeadingNumber(startingAt);
    if (!start)
        return {name, QStringLiteral("Starting at Character # must be a whole number.")};
    const std::optional<qint64> removed = WholeLeadingNumber(count);
    if (!removed || *removed < 0)
        return {name, QStringLiteral("Remove # Characters must be a whole number, 0 or more.")};
    const qsizetype length = CharacterCount(name);
    if (*start < 1 || *start + *removed > length + 1)
        return {name, QStringLiteral("Cannot remove %1 characters from character %2 of %3: the name has %4 characters.")
                          .arg(*removed)
                          .arg(*start)
                          .arg(name)
                          .arg(length)};
    const qsizetype from = CharacterOffset(name, *start - 1);
    const qsizetype to = CharacterOffset(name, *start - 1 + *removed);
    return {name.left(from) + name.mid(to), {}};
}

QString ChangeExtension(const QString& name, const QString& from, const QString& to)
{
    if (!name.endsWith(from, Qt::CaseSensitive) || !AtBoundary(name, name.size() - from.size()))
        return name;
    return name.left(name.size() - from.size()) + to;
}

}  // namespace renaming
