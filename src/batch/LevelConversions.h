// The batch window's level arithmetic: a level in dB and the same level in percent of full scale,
// the silence threshold in sample units, and the display forms of both level pairs. Each function
// returns no value where the conversion fails (a text that is no number, the logarithm of zero or
// of a negative number, an overflow); the window then leaves the target box as it is.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace batch {

// Percent of full scale for a level in dB: 10^(dB / 20) x 100.
std::optional<double> DbToPercent(double dB);
// The level in dB for a percent of full scale: 20 x log10(percent / 100); none for 0 or below.
std::optional<double> PercentToDb(double percent);
// The sample threshold for a percent of full scale: the largest whole number not above
// percent x 32767 / 100; none outside the 32-bit range.
std::optional<qint64> ThresholdFromPercentValue(double percent);

// The normalization pair's display: one decimal, leading zero, no grouping ("89.1", "-4.4").
QString FormatNormLevel(double value, const QLocale& locale = QLocale());

// The conversions as the level boxes run them, from the text of the box the user changed to the
// text of its partner. A dB text is taken as a number in the locale; a percent text is read by
// its leading number for the dB side and taken as a number in the locale for the threshold.
std::optional<QString> SilencePercentText(const QString& dBText, const QLocale& locale = QLocale());
std::optional<QString> SilenceDbText(const QString& percentText, const QLocale& locale = QLocale());
std::optional<QString> SilenceThresholdText(const QString& percentText, const QLocale& locale = QLocale());
std::optional<QString> NormPercentText(const QString& dBText, const QLocale& locale = QLocale());
std::optional<QString> NormDbText(const QString& percentText, const QLocale& locale = QLocale());

// What a percent box holds after the user leaves it: a text whose leading number is 0 becomes
// 0.001 (the smallest level the dB side can show), anything else stays as typed.
QString PercentTextOnLeaving(const QString& text, const QLocale& locale = QLocale());
// What the normalization dB box holds after the user leaves it: the number in the "0.0" form, or
// the text unchanged when it is no number.
QString NormDbTextOnLeaving(const QString& text, const QLocale& locale = QLocale());

}  // namespace batch
