// The pause-detection parameters from the preference texts: the threshold in dB turned into a
// percent of full scale (one decimal, as the hidden percent box shows it) and from that displayed
// percent into a sample threshold, and the minimum pause in whole milliseconds.
#pragma once

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace workbench {

// The threshold text taken as a number of dB in the locale. Empty when it is not a number or
// lies above 0 dB, where the sample threshold would not fit its 16-bit argument.
std::optional<double> ReadThresholdDecibels(const QString& text, const QLocale& locale = QLocale());

// 10^(dB / 20) × 100 with exactly one decimal and a leading zero, in the locale's form
// (-35 -> "1.8", -67 -> "0.0", 0 -> "100.0").
QString ThresholdPercentText(double decibels, const QLocale& locale = QLocale());

// The largest whole number not above percent × 32767 / 100 (1.8 -> 589, 3.2 -> 1048).
qint32 SampleThreshold(double percent);

// The minimum-pause text taken as a number in the locale, rounded to a whole number with halves
// to the even neighbour. Empty when it is not a number or does not fit 32 bits.
std::optional<qint32> ReadMinimumPause(const QString& text, const QLocale& locale = QLocale());

}  // namespace workbench
