#include "batch/OutputOptions.h"

namespace batch {

QString BitRateEntry(double bitsPerSecond, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(bitsPerSecond / 1000.0, 'g', 15) + QStringLiteral(" kbps");
}

}  // namespace batch
