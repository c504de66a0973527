// The naming steps of the rename wizard on one name: the number and letter codes of an entry's
// index, the extension as the suffix steps see it, and the steps themselves. A step that cannot
// apply to a name (a position outside it) says why instead of guessing.
#pragma once

#include <QString>
#include <optional>

namespace renaming {

// One file's pair of names, both without folder.
struct RenamePair {
    QString OldName;
    QString NewName;
    bool operator==(const RenamePair&) const = default;
};

// "0", "1", ... "300": the index in decimal.
QString NumberText(int index);
// A for 0 ... Z for 25, AA for 26, BB for 27 ... ZZ for 51, AAA for 52: the letter of index mod 26,
// written index div 26 + 1 times.
QString LetterCode(int index);

// Names count characters (code points): a character outside the Basic Multilingual Plane, such as
// an emoji, is one character, never two halves. A combining mark is a character of its own.
qsizetype CharacterCount(const QString& text);
// Where character k (from 0; CharacterCount gives the end) starts in the text.
qsizetype CharacterOffset(const QString& text, qsizetype k);

// Where the extension starts: the last dot followed by one to four characters (archive.tar.gz has
// .gz, x.🎵🎵🎵 has three characters after its dot). -1 when the name has no such dot.
qsizetype ExtensionStart(const QString& name);

// Puts text before the extension, or at the end of a name without one (hadExtension false then:
// the window tells the user about that name).
struct SuffixResult {
    QString name;
    bool hadExtension = true;
};
SuffixResult AddSuffix(const QString& name, const QString& suffix);

// Replaces every occurrence, left to right without overlaps; the extension counts as part of the name.
// An occurrence that would cut a character in two is no occurrence.
QString SearchReplace(const QString& name, const QString& searchFor, const QString& replaceWith, bool caseSensitive);

// A step result: the new name, or what keeps the step from applying to this name.
struct StepResult {
    QString name;
    QString problem;  // empty when the step applied
};

// The leading number of a text when it is a whole number (the position and count boxes).
std::optional<qint64> WholeLeadingNumber(const QString& text);

// Inserts text before character start (1 puts it in front, length + 1 at the end).
StepResult InsertString(const QString& name, const QString& text, const QString& startingAt);
// Removes count characters from character start on; the whole range must lie inside the name.
StepResult RemoveCharacters(const QString& name, const QString& count, const QString& startingAt);

// Replaces the ending from by to when the name ends with it (in whole characters), case counting.
QString ChangeExtension(const QString& name, const QString& from, const QString& to);

}  // namespace renaming
