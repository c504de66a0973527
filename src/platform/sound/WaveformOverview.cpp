/*
 * Summarises a sequence as the lowest and highest sample per channel of each fixed-size block, so
 * that peaks of long ranges can be drawn without reading every frame. buildOverview makes the
 * summary and rangePeaks uses it while it still matches the sequence.
 */
#include "platform/sound/WaveformOverview.h"

#include <algorithm>

namespace sound {

std::shared_ptr<const WaveformOverview> buildOverview(const Sequence& seq, const std::function<bool(int)>& progress)
{
    auto ov = std::make_shared<WaveformOverview>();
    ov->source = seq;
    ov->channels = seq.channels();
    const std::int64_t K = WaveformOverview::kFramesPerEntry;
    // Rounded up, so a last partial block gets an entry too.
    const std::int64_t n = (seq.frames() + K - 1) / K;
    ov->lo.resize(static_cast<std::size_t>(n * ov->channels));
    ov->hi.resize(ov->lo.size());
    int lastPercent = -1;
    for (std::int64_t e = 0; e < n; ++e) {
        seq.peaks(e * K, std::min(seq.frames(), (e + 1) * K), &ov->lo[e * ov->channels], &ov->hi[e * ov->channels]);
        // Asked every 1024 entries: with 2560 entries it reports 0, 40 and 80. 100 is not
        // reported, and a refusal yields null.
        if (progress && (e & 1023) == 0) {
            const int percent = static_cast<int>(e * 100 / n);
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent))
                    return nullptr;
            }
        }
    }
    return ov;
}

void rangePeaks(const Sequence& seq, const WaveformOverview* ov, std::int64_t begin, std::int64_t end, float* lo, float* hi)
{
    const std::int64_t K = WaveformOverview::kFramesPerEntry;
    const int ch = seq.channels();
    // Short ranges are read exactly, as is any sequence the overview was not built from.
    if (!ov || !ov->source.sameAs(seq) || end - begin < 4 * K) {
        seq.peaks(begin, end, lo, hi);
        return;
    }
    const std::int64_t e0 = std::max<std::int64_t>(0, begin / K);
    // Rounded outwards to whole entries, so the peaks may include frames just outside the range.
    const std::int64_t e1 = std::min(ov->entries(), (end + K - 1) / K);
    for (int c = 0; c < ch; ++c) {
        lo[c] = ov->lo[e0 * ch + c];
        hi[c] = ov->hi[e0 * ch + c];
    }
    for (std::int64_t e = e0 + 1; e < e1; ++e) {
        for (int c = 0; c < ch; ++c) {
            lo[c] = std::min(lo[c], ov->lo[e * ch + c]);
            hi[c] = std::max(hi[c], ov->hi[e * ch + c]);
        }
    }
}

}  // namespace sound
