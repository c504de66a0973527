/*
 * Reads the two numbers of the naming scheme as a pair, both or neither, and builds a name from
 * them. Callers must test the optional before they pass its value to GeneratedName.
 */
#include "workbench/Naming.h"

#include "platform/basic/Numbers.h"

#include <stdexcept>

namespace workbench {

std::optional<NamingNumbers> ReadNamingNumbers(const QString& startText, const QString& incrementText)
{
    try {
        return NamingNumbers{basic::ToInt32(basic::LeadingNumber(startText)),
                             basic::ToInt16(basic::LeadingNumber(incrementText))};
    } catch (const std::runtime_error&) {
        return std::nullopt; // "Overflow": the number does not fit its range
    }
}

QString GeneratedName(const QString& prefix, const NamingNumbers& numbers, int k, const QString& suffix)
{
    // Start 100 and increment 10 give 120 for k = 2. An increment of 0 repeats one name, which
    // CheckFileNames refuses from the second row on.
    const qint64 number = qint64(numbers.start) + qint64(k) * numbers.increment;
    return prefix + QString::number(number) + suffix;
}

} // namespace workbench
