// One row of the segment table: script row i receives the audio between pause i-1 and pause i;
// its actual length is compared with the length projected from its word count at the speaker's
// pace, and the row is flagged when the variance exceeds the tolerance.
#pragma once

#include "workbench/PauseTable.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

namespace workbench {

struct SegmentRow {
    qint32 start = 0;   // FinishAt of pause i-1, ms
    qint32 end = 0;     // StartAt of pause i, ms
    qint32 actual = 0;  // end - start
    // Words × 60000 / words per minute, whole ms. Empty when the pace is not a positive number,
    // the word count is not a number, or the length does not fit 32 bits.
    std::optional<qint32> projected;
    // " 12 %", "-13 %"; empty when there is no projected length or it is 0.
    QString varianceText;
    // |variance| above the tolerance; never without a variance text.
    bool flagged = false;
};

// The leading number of a box's text, as the pace, tolerance and delay boxes are read; plus or
// minus infinity for a number too large for a double.
double LeadingNumberOrInfinity(const QString& text);

// The projected length of a row of the given word count (taken as a number in the locale).
std::optional<qint32> ProjectedLength(const QString& words, double wordsPerMinute,
                                      const QLocale& locale = QLocale());

// The largest whole number not above percent, with a leading blank when zero or positive and a
// minus sign when negative, followed by " %".
QString VarianceText(double percent);

// Row number row (from 1) against the pause table; wordsPerMinute and tolerance are the leading
// numbers of their boxes.
SegmentRow MakeSegmentRow(std::span<const SilencePosition> pauses, int row, const QString& words,
                          double wordsPerMinute, double tolerance, const QLocale& locale = QLocale());

// Where the waveform view goes when a row starting at rowStart is clicked while it shows first to
// last: the same width with the row's start a quarter from the left. Empty when that would begin
// at or before 0, where the view stays.
std::optional<VisibleRange> RowClickView(qint32 rowStart, qint32 first, qint32 last);

}  // namespace workbench
