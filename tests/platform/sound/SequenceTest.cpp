// The sequence model against a plain sample vector: random edits render the same frames, and the
// summaries give the same peaks as the samples.
#include "platform/sound/LevelScan.h"
#include "platform/sound/Sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace sound;

namespace {

// A stereo int16 sequence of `blocks` blocks of `blockFrames` frames with random samples.
Sequence randomSequence(std::mt19937& gen, int blocks, int blockFrames, std::vector<float>& reference)
{
    // The whole int16 range, so that both extremes can occur.
    std::uniform_int_distribution<int> dist(-32768, 32767);
    std::vector<Span> spans;
    // Every block becomes one span that covers it whole at gain 1, so a fresh sequence has an edge
    // at each multiple of blockFrames.
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(blockFrames * 2));
        for (auto& s : samples) {
            s = static_cast<std::int16_t>(dist(gen));
            // Divided by 32768, so -32768 becomes exactly -1. Values are appended, so the caller
            // passes an empty vector.
            reference.push_back(s / 32768.0f);
        }
        spans.push_back(Span{SampleBlock::fromInt16(2, std::move(samples)), 0, blockFrames, 1.0f});
    }
    return Sequence(44100, 2, std::move(spans));
}

// The result is interleaved: channel c of frame f is at f * channels + c.
std::vector<float> renderAll(const Sequence& s)
{
    std::vector<float> out(static_cast<std::size_t>(s.frames() * s.channels()));
    s.render(0, s.frames(), out.data());
    return out;
}

}  // namespace

TEST(Sequence, RandomEditsRenderLikeAPlainBuffer)
{
    // A fixed seed repeats the same edits in each run, so a step number from a failure can be
    // reached again.
    std::mt19937 gen(7);
    std::vector<float> ref;
    Sequence seq = randomSequence(gen, 5, 1000, ref);
    std::vector<Sequence> history;
    std::vector<std::vector<float>> refHistory;

    for (int step = 0; step < 200; ++step) {
        const std::int64_t n = seq.frames();
        // Both ends are included, so edits at the very end and empty ranges with a == b turn up
        // too.
        std::uniform_int_distribution<std::int64_t> pos(0, n);
        std::int64_t a = pos(gen), b = pos(gen);
        if (a > b)
            std::swap(a, b);
        // Saved before the edit: entry h is the state that step h started from.
        history.push_back(seq);
        refHistory.push_back(ref);
        switch (std::uniform_int_distribution<int>(0, 4)(gen)) {
        case 0:
            seq = seq.removed(a, b);
            // Positions are frames and the reference holds two samples per frame, hence the factor
            // 2 here and below.
            ref.erase(ref.begin() + a * 2, ref.begin() + b * 2);
            break;
        case 1: {
            const std::int64_t len = std::uniform_int_distribution<std::int64_t>(0, 700)(gen);
            seq = seq.withSilenceInserted(a, len);
            ref.insert(ref.begin() + a * 2, static_cast<std::size_t>(len * 2), 0.0f);
            break;
        }
        case 2:
            seq = seq.withSilence(a, b);
            std::fill(ref.begin() + a * 2, ref.begin() + b * 2, 0.0f);
            break;
        case 3: {
            // Gains above 1 are not clamped in the reference, so the sequence has to keep values
            // beyond full scale as well.
            const float g = std::uniform_real_distribution<float>(0.1f, 1.5f)(gen);
            seq = seq.withGain(a, b, g);
            for (std::int64_t i = a * 2; i < b * 2; ++i)
                ref[i] *= g;
            break;
        }
        case 4: {
            // For a == b the second range below would begin at mid + 1, behind its own end.
            if (b - a < 2)
                break;
            // Two ranges removed at once, keeping the one frame between them.
            const std::int64_t mid = (a + b) / 2;
            // With a 10 and b 20, mid is 15: frames 10 to 14 and 16 to 19 go, frame 15 stays.
            seq = seq.withRangesRemoved({{a, mid}, {mid + 1, b}});
            std::vector<float> kept(ref.begin(), ref.begin() + a * 2);
            kept.insert(kept.end(), ref.begin() + mid * 2, ref.begin() + (mid + 1) * 2);
            kept.insert(kept.end(), ref.begin() + b * 2, ref.end());
            ref = kept;
            break;
        }
        }
        // The sizes must agree first, because the loop below indexes the rendered samples by the
        // reference's size.
        ASSERT_EQ(seq.frames() * 2, static_cast<std::int64_t>(ref.size())) << "step " << step;
        const auto rendered = renderAll(seq);
        for (std::size_t i = 0; i < ref.size(); ++i)
            ASSERT_NEAR(rendered[i], ref[i], 1e-5f) << "step " << step << " sample " << i;
    }
    // Every earlier sequence still renders as it did: undo is a pointer swap.
    for (std::size_t h = 0; h < history.size(); h += 37) {
        const auto rendered = renderAll(history[h]);
        ASSERT_EQ(rendered.size(), refHistory[h].size());
        for (std::size_t i = 0; i < rendered.size(); ++i)
            ASSERT_NEAR(rendered[i], refHistory[h][i], 1e-5f);
    }
}

TEST(Sequence, PeaksFromSummariesMatchTheSamples)
{
    std::mt19937 gen(3);
    std::vector<float> ref;
    // 15000 frames in three blocks. The gain range crosses the block edge at 5000, and the silence
    // lies before it in the first block.
    Sequence seq = randomSequence(gen, 3, 5000, ref).withGain(1200, 9000, 0.5f).withSilence(300, 700);
    // The reference lacks the gain and the silence, so the rendered samples serve as the truth
    // here.
    const auto rendered = renderAll(seq);
    // The whole sound, a single frame, a range across the first block edge, one that is all
    // silence, one that crosses both ends of the gain, and an empty one are among the cases.
    for (auto [a, b] : {std::pair<std::int64_t, std::int64_t>{0, 15000}, {1, 2}, {255, 257}, {4999, 5001},
                        {300, 700}, {1000, 13000}, {8000, 8000}}) {
        float lo[2], hi[2];
        seq.peaks(a, b, lo, hi);
        for (int c = 0; c < 2; ++c) {
            // An empty range is expected to give 0 for both peaks.
            float l = 0.0f, h = 0.0f;
            if (b > a) {
                // Starting from the first frame and not from 0 keeps a range that stays on one
                // side of zero honest: a single sample of 0.25 has both peaks at 0.25.
                l = h = rendered[a * 2 + c];
                for (std::int64_t f = a; f < b; ++f) {
                    l = std::min(l, rendered[f * 2 + c]);
                    h = std::max(h, rendered[f * 2 + c]);
                }
            }
            EXPECT_NEAR(lo[c], l, 1e-6f) << a << ".." << b;
            EXPECT_NEAR(hi[c], h, 1e-6f) << a << ".." << b;
        }
    }
}

// The fast scan (minimum above one chunk) and the frame-by-frame scan find the same long runs.
TEST(LevelScan, FastAndFullScansAgree)
{
    std::mt19937 gen(11);
    std::vector<std::int16_t> samples;
    // Quiet samples reach 50 at most, just under the level 51 given to the scans. Loud ones can
    // fall that low by chance, which adds very short quiet runs.
    std::uniform_int_distribution<int> loud(-20000, 20000), quiet(-50, 50), len(1, 3000);
    // Loud and quiet pieces alternate, loud first, with lengths on both sides of the 1000 frames
    // used as the minimum.
    for (int piece = 0; piece < 200; ++piece) {
        const bool isQuiet = piece % 2;
        const int n = len(gen);
        for (int i = 0; i < n; ++i)
            samples.push_back(static_cast<std::int16_t>(isQuiet ? quiet(gen) : loud(gen)));
    }
    const std::int64_t frames = static_cast<std::int64_t>(samples.size());
    std::vector<Span> spans{{SampleBlock::fromInt16(1, samples), 0, frames, 1.0f}};
    const Sequence seq = Sequence(44100, 1, std::move(spans)).withSilenceInserted(777, 400);

    const LevelScan fast = scanLevels(seq, 0, seq.frames(), 51, 1000);
    const LevelScan full = scanLevels(seq, 0, seq.frames(), 51, 1);
    // The full scan reports runs of any length, so the short ones are taken out before the two
    // lists are compared.
    std::vector<FrameRange> longOnes;
    for (const auto& r : full.quietRuns)
        if (r.length() >= 1000)
            longOnes.push_back(r);
    ASSERT_EQ(fast.quietRuns.size(), longOnes.size());
    for (std::size_t i = 0; i < longOnes.size(); ++i) {
        EXPECT_EQ(fast.quietRuns[i].begin, longOnes[i].begin);
        EXPECT_EQ(fast.quietRuns[i].end, longOnes[i].end);
    }
    // The first and last loud frame must not depend on the minimum run length.
    EXPECT_EQ(fast.firstLoud, full.firstLoud);
    EXPECT_EQ(fast.lastLoud, full.lastLoud);
    // Two empty lists would agree as well, so at least one long run has to be found.
    EXPECT_FALSE(fast.quietRuns.empty());
}
