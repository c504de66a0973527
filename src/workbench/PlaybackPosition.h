// The arithmetic of the playback-position timer: the progress percent and the automatic scrolling
// of the waveform view. Both work in 64 bits, so takes of any length that the editor can hold
// give the right figures.
#pragma once

#include <QtGlobal>

#include <optional>

namespace workbench {

// position × 100 / total rounded to the nearest whole number (a half to the even neighbour) and
// limited to 0..100. total must not be 0.
int PlaybackPercent(qint32 position, qint32 total);

struct ViewRange {
    qint32 first = 0;
    qint32 last = 0;
};

// The view to show when the play position has come within a tenth of the view's width of its
// right edge: the same width moved right by four fifths of it, each end rounded to the nearest
// millisecond (a half to the even neighbour). Empty while the position is further left.
std::optional<ViewRange> ScrolledViewRange(qint32 position, qint32 first, qint32 last);

} // namespace workbench
