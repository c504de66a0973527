// The file-naming scheme of the preferences: a prefix, a start number, an increment and a suffix.
// Name k (counted from 0) is the prefix, start + k × increment in decimal, and the suffix. The
// script imports name their rows with it and the preferences panel previews its first names.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace workbench {

struct NamingNumbers {
    qint32 start = 0;
    qint16 increment = 0;
};

// The two numbers from their box texts: each the leading number of its text, rounded to the
// nearest whole number with halves to the even neighbour ("2.5" -> 2, "1,000" -> 1, "" -> 0).
// Empty when a number does not fit: the start in 32 bits, the increment in 16 bits.
std::optional<NamingNumbers> ReadNamingNumbers(const QString& startText, const QString& incrementText);

// Name k of the scheme. The number is formed in 64 bits, so it never wraps around.
QString GeneratedName(const QString& prefix, const NamingNumbers& numbers, int k, const QString& suffix);

} // namespace workbench
