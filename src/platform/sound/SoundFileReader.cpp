/*
 * Reads a sound file through libsndfile into a Sequence with one span per block. readSoundFile
 * checks the header and the memory needed, then picks 16-bit or float samples and hands over to
 * readAll, which fills the blocks, mixes more than two channels down to stereo and reports
 * progress. Failures come back as a code in ReadResult, cancellation as its own flag, and neither
 * carries any sound.
 */
#include "platform/sound/SoundFileReader.h"

#include "platform/sound/SoundTypes.h"

#include <QFile>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>

namespace sound {

namespace {

// Frames per sample block: about 1.5 s at 44.1 kHz, a whole number of summary chunks.
constexpr std::int64_t kBlockFrames = 65536;

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// True for encodings finer than 16 bits, which would lose precision as int16. The rest, lossy
// formats included, take two bytes a sample instead of four.
bool keepsFloat(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_DWVW_24:
        return true;
    default:
        return false;
    }
}

// Returns 0 when the system does not tell, and the caller then skips its size check.
std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// Even source channels go left, odd ones right, each side averaged.
template <typename T>
void mixToStereo(const T* in, int inChannels, std::int64_t frames, T* out)
{
    // Needs at least two channels, or right would be 0. With five, channels 0, 2 and 4 are
    // averaged left, 1 and 3 right.
    const int left = (inChannels + 1) / 2;
    const int right = inChannels / 2;
    for (std::int64_t f = 0; f < frames; ++f) {
        const T* s = in + f * inChannels;
        double l = 0.0, r = 0.0;
        for (int c = 0; c < inChannels; c += 2)
            l += s[c];
        for (int c = 1; c < inChannels; c += 2)
            r += s[c];
        if constexpr (std::is_same_v<T, float>) {
            out[f * 2] = static_cast<float>(l / left);
            out[f * 2 + 1] = static_cast<float>(r / right);
        } else {
            // Summing in double cannot overflow 16 bits, and an average stays within the range of
            // its inputs. Rounding turns 302 / 3 into 101, not 100.
            out[f * 2] = static_cast<T>(std::lround(l / left));
            out[f * 2 + 1] = static_cast<T>(std::lround(r / right));
        }
    }
}

// Overloads let readAll pick the call by sample type; n counts frames, not single samples.
sf_count_t readFrames(SNDFILE* f, std::int16_t* dst, sf_count_t n) { return sf_readf_short(f, dst, n); }
sf_count_t readFrames(SNDFILE* f, float* dst, sf_count_t n) { return sf_readf_float(f, dst, n); }

template <typename T>
ReadResult readAll(SNDFILE* file, const SF_INFO& info, const std::function<bool(int)>& progress)
{
    ReadResult result;
    const int inCh = info.channels;
    const int outCh = std::min(inCh, 2);
    const bool mix = inCh > 2;
    // 0 stands for an unknown length; progress then stays at 0 percent.
    const sf_count_t expected = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;

    std::vector<Span> spans;
    std::vector<T> mixBuffer;
    if (mix)
        mixBuffer.resize(static_cast<std::size_t>(kBlockFrames * inCh));
    std::int64_t total = 0;
    int lastPercent = -1;
    for (;;) {
        // New for each block, because the block takes the vector over; mixBuffer is only scratch
        // and is reused.
        std::vector<T> samples(static_cast<std::size_t>(kBlockFrames * outCh));
        sf_count_t got = 0;
        // A read may return fewer frames than asked, so it is repeated until the block is full.
        // Only the last block can be short: 150000 frames give two of 65536 and one of 18928.
        while (got < kBlockFrames) {
            const sf_count_t n = mix
                ? readFrames(file, mixBuffer.data() + got * inCh, kBlockFrames - got)
                : readFrames(file, samples.data() + got * outCh, kBlockFrames - got);
            if (n <= 0)
                break;
            got += n;
        }
        // A failed read and the end of the file both stop the loop above, so the error is checked
        // first; a partly read sound is not returned.
        if (sf_error(file) != SF_ERR_NO_ERROR) {
            result.error = err::ReadFailed;
            return result;
        }
        // Reached when the length is an exact multiple of the block size.
        if (got == 0)
            break;
        if (mix)
            mixToStereo(mixBuffer.data(), inCh, got, samples.data());
        if (got < kBlockFrames) {
            samples.resize(static_cast<std::size_t>(got * outCh));
            samples.shrink_to_fit();
        }
        BlockPtr block;
        if constexpr (std::is_same_v<T, float>)
            block = SampleBlock::fromFloat(outCh, std::move(samples));
        else
            block = SampleBlock::fromInt16(outCh, std::move(samples));
        spans.push_back(Span{block, 0, got, 1.0f});
        total += got;
        if (progress) {
            // With 150000 frames expected the blocks report 43, 87 and 100. The cap covers files
            // longer than their header says.
            const int percent = expected > 0 ? static_cast<int>(std::min<sf_count_t>(100, total * 100 / expected)) : 0;
            if (percent != lastPercent) {
                lastPercent = percent;
                if (!progress(percent)) {
                    result.cancelled = true;
                    return result;
                }
            }
        }
        if (got < kBlockFrames)
            break;
    }
    result.sequence = Sequence(info.samplerate, outCh, std::move(spans));
    return result;
}

}  // namespace

ReadResult readSoundFile(const QString& absolutePath, const std::function<bool(int)>& progress)
{
    ReadResult result;
    // Zeroed because libsndfile expects format to be 0 when opening for reading, except for raw
    // files.
    SF_INFO info{};
    const QByteArray name = QFile::encodeName(absolutePath);
    SndFilePtr file(sf_open(name.constData(), SFM_READ, &info));
    if (!file) {
        // With no handle, sf_error tells why the last open failed: a system error means the file
        // could not be opened, anything else that its content was not accepted.
        result.error = sf_error(nullptr) == SF_ERR_SYSTEM ? err::CannotOpenFile : err::UnsupportedFile;
        return result;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        result.error = err::UnsupportedFile;
        return result;
    }
    const bool asFloat = keepsFloat(info.format);
    // Refuse at once a take that could never fit, rather than failing deep into the read.
    if (info.frames > 0 && info.frames < SF_COUNT_MAX) {
        // Computed in 64 bits from the stored layout after mixing: an hour of 44.1 kHz stereo
        // needs 635040000 bytes as 16-bit, twice that as float.
        const std::uint64_t need = static_cast<std::uint64_t>(info.frames) * std::min(info.channels, 2)
            * (asFloat ? sizeof(float) : sizeof(std::int16_t));
        const std::uint64_t ram = physicalMemoryBytes();
        if (ram > 0 && need > ram) {
            result.error = err::OutOfMemory;
            return result;
        }
    }
    try {
        result = asFloat ? readAll<float>(file.get(), info, progress) : readAll<std::int16_t>(file.get(), info, progress);
    } catch (const std::bad_alloc&) {
        // Unwinding has already released the blocks read so far, so only the error code is
        // returned.
        result = ReadResult{};
        result.error = err::OutOfMemory;
    }
    return result;
}

}  // namespace sound
