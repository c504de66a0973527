#include "platform/sound/SoundFileWriter.h"

#include "platform/files/AtomicWrite.h"
#include "platform/sound/OutputFormats.h"
#include "platform/sound/SoundTypes.h"

#include <lame/lame.h>
#include <sndfile.h>
#include <soxr.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

namespace {

// The file a sink writes into: the temporary file of an atomic write, by descriptor (libsndfile
// writes through it, the MP3 sink appends and then rewrites its first frame).
class OutputFile {
public:
    // Without O_CREAT the file must already exist. O_APPEND has to stay out as well: on Linux
    // pwrite on such a descriptor appends whatever the offset, so the MP3 info frame would land at
    // the end.
    explicit OutputFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC)) {}
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool writeAll(const void* data, std::size_t size) { return writeFrom(-1, data, size); }
    bool writeAt(long long offset, const void* data, std::size_t size) { return writeFrom(offset, data, size); }
    bool close()
    {
        if (m_fd < 0)
            return true;
        // The result matters because some file systems report a failed write only at close. The
        // descriptor is dropped even then, so the destructor does not close it a second time.
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    // Writes everything, appending when offset is negative.
    bool writeFrom(long long offset, const void* data, std::size_t size)
    {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            // pwrite leaves the file position alone, so rewriting the start does not disturb
            // appending. Either call may write less than asked: if 600 of 1000 bytes go out, the
            // next round starts 600 further on with 400 left.
            const ssize_t n = offset < 0 ? ::write(m_fd, p, size) : ::pwrite(m_fd, p, size, offset);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            p += n;
            if (offset >= 0)
                offset += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Negative if the open failed or after close.
    int m_fd;
};

// A target the user made read-only stays as it is: the rename of an atomic write would replace it
// (even for root).
bool isWriteProtected(const QString& path)
{
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    // A path that does not exist yet is not protected, since stat fails. The mode bits are tested
    // apart from access because access grants root writing even to a 0444 file; 0444 & 0222 is 0,
    // so that file counts as protected.
    return ::stat(target.constData(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0);
}

// Ends an atomic write early; the write's result code is kept beside it.
struct WriteAbandoned {};

// Frames rendered per round; also the most that LAME gets in one call, and the basis of the buffer
// sizes.
constexpr std::int64_t kChunkFrames = 16384;

// Plain WAV and AIFF count their sizes in 32 bits: a file of at most 4 GiB - 1 bytes.
constexpr std::int64_t kPlainFileLimit = 0xFFFFFFFFll;
std::atomic<std::int64_t> plainFileLimit{kPlainFileLimit};
// A block codec's file may end in up to one block more than the frames written.
constexpr std::int64_t kLongestCodecBlock = 4096;
// Room for a block codec's header and the chunks around its data.
constexpr std::int64_t kCodecHeaderAllowance = 65536;
// The disk writes of an export are started and waited for in windows of this size behind it.
constexpr std::int64_t kWritebackWindow = std::int64_t(8) << 20;

struct Target {
    bool mp3 = false;
    int sfFormat = 0;   // major | subtype for libsndfile
    int bits = 0;       // integer quantisation; 0 writes float
    int rate = 0;
    int channels = 0;
    int kbps = 0;
};

bool isBlockCodec(int sfFormat)
{
    switch (sfFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_G721_32:
        return true;
    default:
        return false;
    }
}

// Bytes per sample of the sample formats whose data size the frames give exactly; 0 for the block
// codecs.
int exactBytesPerSample(int sfFormat)
{
    switch (sfFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

// A block codec's bytes per frame, rounded up for its block headers.
double codecBytesPerFrame(const Target& t)
{
    const double perSample = (t.sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_GSM610 ? 0.21 : 0.53;
    return perSample * t.channels;
}

// The WAV codecs have no form past the plain limit: refused before anything is written when even
// their estimate is past it (a file that still comes out larger fails its read-back check).
int checkCodecSize(const Target& t, std::int64_t frames)
{
    if (t.mp3 || !isBlockCodec(t.sfFormat))
        return err::None;
    const double bytes = static_cast<double>(frames + kLongestCodecBlock) * codecBytesPerFrame(t) + kCodecHeaderAllowance;
    return bytes <= static_cast<double>(plainFileLimit.load()) ? err::None : err::UnsupportedExportFormat;
}

// The exact size of a WAV or AIFF of frames whose samples begin at dataOffset: libsndfile writes
// nothing after them but the pad byte of an odd data size. Saturates.
std::int64_t plainFileBytes(const Target& t, std::int64_t dataOffset, std::int64_t frames)
{
    const std::int64_t perFrame = static_cast<std::int64_t>(exactBytesPerSample(t.sfFormat)) * t.channels;
    if (frames > (std::numeric_limits<std::int64_t>::max() - dataOffset - 1) / perFrame)
        return std::numeric_limits<std::int64_t>::max();
    const std::int64_t data = frames * perFrame;
    return dataOffset + data + (data & 1);
}

// Starts the disk writes of a file a window behind its writer and waits for the window before
// that, so that never more than two windows wait to be written: the final sync, and a cancel that
// waits for the step under way, then take about one window's write however long the file.
class Writeback {
public:
    explicit Writeback(int fd) : m_fd(fd) {}
    void advance()
    {
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end < 0 || end - m_started < kWritebackWindow)
            return;
        // Errors (a file system without it) only lose the pacing; the final sync reports failures.
        ::sync_file_range(m_fd, m_started, end - m_started, SYNC_FILE_RANGE_WRITE);
        if (m_started > m_waited)
            ::sync_file_range(m_fd, m_waited, m_started - m_waited,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        m_waited = m_started;
        m_started = end;
    }

private:
    int m_fd;
    off_t m_started = 0;  // writes started up to here
    off_t m_waited = 0;   // and finished up to here
};

// The frames a resampled range turns into (the resampler gives this to within a frame).
std::int64_t framesAfterResampling(std::int64_t frames, int fromRate, int toRate)
{
    return fromRate == toRate ? frames
                              : std::llround(static_cast<long double>(frames) * toRate / fromRate);
}

// Fills in what the request left at 0 and settles the sample format. checkExportRequest must have
// passed first: the subtype is dereferenced and the codec indices are used here without another
// check.
int resolveTarget(const ExportRequest& r, int soundRate, int soundChannels, Target& t)
{
    t.rate = r.sampleRate > 0 ? r.sampleRate : soundRate;
    t.channels = r.channels > 0 ? r.channels : std::min(soundChannels, 2);
    switch (r.outputFormat) {
    case format::WAV:
    case format::AIFF: {
        const bool wav = r.outputFormat == format::WAV;
        const auto sub = wav ? wavSubtype(r.wavSampleFormat) : aiffSubtype(r.aiffSampleFormat);
        t.sfFormat = (wav ? SF_FORMAT_WAV : SF_FORMAT_AIFF) | *sub;
        switch (*sub) {
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_S8: t.bits = 8; break;
        case SF_FORMAT_PCM_16: t.bits = 16; break;
        case SF_FORMAT_PCM_24: t.bits = 24; break;
        case SF_FORMAT_PCM_32: t.bits = 32; break;
        // Every other subtype is handed to libsndfile as float samples.
        default: t.bits = 0; break;
        }
        break;
    }
    case format::Codec: {
        const Codec& codec = wavCodecs()[static_cast<std::size_t>(r.codecIndex)];
        const CodecFormat& f = codec.formats[static_cast<std::size_t>(r.codecFormatIndex)];
        if (r.sampleRate <= 0)
            t.rate = f.sampleRate;
        if (r.channels <= 0)
            t.channels = f.channels;
        t.sfFormat = SF_FORMAT_WAV | codec.subtype;
        // Codecs are fed samples already rounded to 16 bits, whatever width they store.
        t.bits = 16;
        break;
    }
    case format::MP3: {
        t.mp3 = true;
        // The permitted bit rates depend on the sample rate, so this test has to wait until t.rate
        // is settled. A request of 128000.0 rounds to 128000 and, if listed, gives 128 kbps.
        const auto rates = mp3Bitrates(t.rate);
        const int bps = static_cast<int>(std::lround(r.mp3Bitrate));
        if (std::find(rates.begin(), rates.end(), bps) == rates.end())
            return err::UnsupportedExportFormat;
        t.kbps = bps / 1000;
        break;
    }
    default:
        return err::UnsupportedExportFormat;
    }
    if (t.channels < 1 || t.channels > 2 || t.rate < 1)
        return err::UnsupportedExportFormat;
    // libsndfile judges the combination of format, rate and channels before any file is touched.
    // For MP3 the same judgement falls to LAME in openSink.
    if (!t.mp3) {
        SF_INFO info{};
        info.samplerate = t.rate;
        info.channels = t.channels;
        info.format = t.sfFormat;
        if (!sf_format_check(&info))
            return err::UnsupportedExportFormat;
    }
    return err::None;
}

// Where converted frames go: a libsndfile file or the MP3 encoder.
class Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(const float* frames, std::int64_t count) = 0;
    // Frames rendered in double precision, so that 32-bit sources reach a 32-bit target exactly.
    virtual bool writeExact(const double* frames, std::int64_t count, int channels)
    {
        m_narrowed.assign(frames, frames + count * channels);
        return write(m_narrowed.data(), count);
    }
    virtual bool finish() = 0;

private:
    std::vector<float> m_narrowed;
};

class SndSink : public Sink {
public:
    SndSink(SNDFILE* f, int channels, int bits) : m_file(f), m_channels(channels), m_bits(bits) {}
    ~SndSink() override
    {
        if (m_file)
            sf_close(m_file);
    }
    bool write(const float* frames, std::int64_t count) override
    {
        if (count <= 0)
            return true;
        if (m_bits == 0)
            return sf_writef_float(m_file, frames, count) == count;
        // Rounded to the target width here, so that libsndfile's shift to that width is exact.
        const std::int64_t n = count * m_channels;
        m_ints.resize(static_cast<std::size_t>(n));
        const float scale = std::ldexp(1.0f, m_bits - 1);
        const float lo = -scale;
        const float hi = m_bits == 32 ? 2147483520.0f : scale - 1.0f;  // the largest float below 2^31
        const unsigned shift = static_cast<unsigned>(32 - m_bits);
        int* out = m_ints.data();
        for (std::int64_t i = 0; i < n; ++i) {
            const float v = frames[i] * scale;
            const float q = std::clamp(v + (v >= 0.0f ? 0.5f : -0.5f), lo, hi);
            out[i] = static_cast<int>(static_cast<unsigned>(static_cast<int>(q)) << shift);
        }
        return sf_writef_int(m_file, out, count) == count;
    }
    bool writeExact(const double* frames, std::int64_t count, int channels) override
    {
        if (count <= 0)
            return true;
        if (m_bits == 0)
            return Sink::writeExact(frames, count, channels);
        const std::int64_t n = count * channels;
        m_ints.resize(static_cast<std::size_t>(n));
        const double scale = std::ldexp(1.0, m_bits - 1);
        const double lo = -scale;
        const double hi = scale - 1.0;
        const unsigned shift = static_cast<unsigned>(32 - m_bits);
        int* out = m_ints.data();
        for (std::int64_t i = 0; i < n; ++i) {
            const double v = frames[i] * scale;
            const double q = std::clamp(v + (v >= 0.0 ? 0.5 : -0.5), lo, hi);
            out[i] = static_cast<int>(static_cast<unsigned>(static_cast<int>(q)) << shift);
        }
        return sf_writef_int(m_file, out, count) == count;
    }
    bool finish() override
    {
        const bool ok = sf_error(m_file) == SF_ERR_NO_ERROR;
        const bool closed = sf_close(m_file) == 0;
        m_file = nullptr;
        return ok && closed;
    }

private:
    // Null after finish, which keeps the destructor from closing it twice.
    SNDFILE* m_file;
    int m_channels;
    int m_bits;
    std::vector<int> m_ints;
};

class Mp3Sink : public Sink {
public:
    Mp3Sink(lame_t lame, OutputFile& out, int channels) : m_lame(lame), m_out(out), m_channels(channels) {}
    // The sink owns the encoder but only borrows the output file, which must outlive it.
    ~Mp3Sink() override { lame_close(m_lame); }
    bool write(const float* frames, std::int64_t count) override
    {
        // Resampled blocks can exceed kChunkFrames, so they are split to keep the buffer bounded.
        for (std::int64_t done = 0; done < count;) {
            const int n = static_cast<int>(std::min<std::int64_t>(count - done, kChunkFrames));
            // LAME's worst case is 1.25 bytes per sample plus 7200; a full chunk of 16384 frames
            // needs 27680.
            m_buffer.resize(static_cast<std::size_t>(n) * 5 / 4 + 7200);
            const float* p = frames + done * m_channels;
            // The interleaved call takes stereo pairs, so mono goes through the planar call with
            // the same pointer for both sides.
            const int bytes = m_channels == 1
                ? lame_encode_buffer_ieee_float(m_lame, p, p, n, m_buffer.data(), static_cast<int>(m_buffer.size()))
                : lame_encode_buffer_interleaved_ieee_float(m_lame, p, n, m_buffer.data(), static_cast<int>(m_buffer.size()));
            // Zero bytes is normal while LAME is still filling a frame. The sign is tested first
            // because a negative code would turn into a huge size.
            if (bytes < 0 || !m_out.writeAll(m_buffer.data(), static_cast<std::size_t>(bytes)))
                return false;
            done += n;
        }
        return true;
    }
    bool finish() override
    {
        m_buffer.resize(7200);
        // Drains the samples LAME still holds; the info frame is complete only after this.
        const int bytes = lame_encode_flush(m_lame, m_buffer.data(), static_cast<int>(m_buffer.size()));
        if (bytes < 0 || !m_out.writeAll(m_buffer.data(), static_cast<std::size_t>(bytes)))
            return false;
        // The info frame at the start carries the encoder delay and padding, so that decoders
        // give back exactly the frames that went in.
        std::vector<unsigned char> tag(4096);
        const std::size_t tagBytes = lame_get_lametag_frame(m_lame, tag.data(), tag.size());
        // LAME returns 0 when there is no info frame and the needed size when the buffer is too
        // small, so only a frame that fits is written.
        return tagBytes == 0 || (tagBytes <= tag.size() && m_out.writeAt(0, tag.data(), tagBytes));
    }

private:
    lame_t m_lame;
    OutputFile& m_out;
    int m_channels;
    std::vector<unsigned char> m_buffer;
};

// Opens the sink of a file of frames frames. A WAV whose exact size is past the plain limit is
// written as RF64 (which libsndfile reads back whole, as every RF64 reader does); an AIFF that
// large has no such form and is refused.
int openSink(Target& t, OutputFile& out, std::int64_t frames, std::unique_ptr<Sink>& sink)
{
    if (t.mp3) {
        lame_t lame = lame_init();
        if (!lame)
            return err::UnsupportedExportFormat;
        lame_set_in_samplerate(lame, t.rate);
        lame_set_out_samplerate(lame, t.rate);
        lame_set_num_channels(lame, t.channels);
        lame_set_mode(lame, t.channels == 1 ? MONO : JOINT_STEREO);
        lame_set_VBR(lame, vbr_off);
        lame_set_brate(lame, t.kbps);
        lame_set_bWriteVbrTag(lame, 1);
        lame_set_write_id3tag_automatic(lame, 0);
        if (lame_init_params(lame) < 0 || lame_get_brate(lame) != t.kbps || lame_get_out_samplerate(lame) != t.rate) {
            lame_close(lame);
            return err::UnsupportedExportFormat;
        }
        sink = std::make_unique<Mp3Sink>(lame, out, t.channels);
        return err::None;
    }
    SF_INFO info{};
    info.samplerate = t.rate;
    info.channels = t.channels;
    info.format = t.sfFormat;
    SNDFILE* f = sf_open_fd(out.fd(), SFM_WRITE, &info, SF_FALSE);
    if (!f)
        return err::WriteFailed;
    // libsndfile has written the header: where it ends and the samples give the file's size.
    if (exactBytesPerSample(t.sfFormat) > 0) {
        const off_t dataOffset = ::lseek(out.fd(), 0, SEEK_CUR);
        if (dataOffset < 0) {
            sf_close(f);
            return err::WriteFailed;
        }
        if (plainFileBytes(t, dataOffset, frames) > plainFileLimit.load()) {
            sf_close(f);
            if ((t.sfFormat & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
                return err::UnsupportedExportFormat;
            if (::ftruncate(out.fd(), 0) != 0 || ::lseek(out.fd(), 0, SEEK_SET) != 0)
                return err::WriteFailed;
            t.sfFormat = SF_FORMAT_RF64 | (t.sfFormat & SF_FORMAT_SUBMASK);
            info.format = t.sfFormat;
            f = sf_open_fd(out.fd(), SFM_WRITE, &info, SF_FALSE);
            if (!f)
                return err::WriteFailed;
        }
    }
    sink = std::make_unique<SndSink>(f, t.channels, t.bits);
    return err::None;
}

// Mono by averaging, stereo by duplicating.
template <typename T>
void convertChannels(const T* in, int inCh, std::int64_t frames, T* out, int outCh)
{
    if (outCh == 1 && inCh == 2) {
        for (std::int64_t f = 0; f < frames; ++f)
            out[f] = T(0.5) * (in[f * 2] + in[f * 2 + 1]);
    } else {
        for (std::int64_t f = 0; f < frames; ++f)
            out[f * 2] = out[f * 2 + 1] = in[f];
    }
}

struct SoxrDeleter {
    void operator()(soxr_t s) const { soxr_delete(s); }
};

int writeFrames(const Sequence& seq, std::int64_t begin, std::int64_t end, const Target& t, Sink& sink,
                Writeback& writeback, const std::function<bool()>& cancelled, std::int64_t& written)
{
    const int inCh = seq.channels();
    std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter> resampler;
    if (t.rate != seq.sampleRate()) {
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        resampler.reset(soxr_create(seq.sampleRate(), t.rate, static_cast<unsigned>(t.channels), &error, &io, &quality, nullptr));
        if (error || !resampler)
            return err::Internal;
    }
    written = 0;
    const auto put = [&](const float* frames, std::int64_t count) {
        written += count;
        if (!sink.write(frames, count))
            return false;
        writeback.advance();
        return true;
    };
    std::vector<float> rendered(static_cast<std::size_t>(kChunkFrames * inCh));
    std::vector<float> converted(static_cast<std::size_t>(kChunkFrames * t.channels));
    // One piece of output whatever the rates: the resampler then takes only the input that fills it.
    std::vector<float> resampled(resampler ? static_cast<std::size_t>(kChunkFrames * t.channels) : 0);

    auto resample = [&](const float* in, std::size_t frames) -> bool {
        // A null input flushes the resampler's tail.
        for (;;) {
            if (cancelled && cancelled())
                return false;
            std::size_t used = 0, produced = 0;
            if (soxr_process(resampler.get(), in, frames, &used, resampled.data(), kChunkFrames, &produced))
                return false;
            if (!put(resampled.data(), static_cast<std::int64_t>(produced)))
                return false;
            if (in) {
                in += used * t.channels;
                frames -= used;
                if (frames == 0)
                    return true;
            } else if (produced == 0) {
                return true;
            }
        }
    };

    std::vector<double> exact, exactConverted;
    if (!resampler) {
        exact.resize(rendered.size());
        exactConverted.resize(converted.size());
    }
    for (std::int64_t pos = begin; pos < end; pos += kChunkFrames) {
        if (cancelled && cancelled())
            return err::Internal;
        const std::int64_t n = std::min(kChunkFrames, end - pos);
        if (!resampler) {
            seq.render(pos, n, exact.data());
            const double* frames = exact.data();
            if (inCh != t.channels) {
                convertChannels(exact.data(), inCh, n, exactConverted.data(), t.channels);
                frames = exactConverted.data();
            }
            written += n;
            if (!sink.writeExact(frames, n, t.channels))
                return cancelled && cancelled() ? err::Internal : err::WriteFailed;
            writeback.advance();
            continue;
        }
        seq.render(pos, n, rendered.data());
        const float* frames = rendered.data();
        if (inCh != t.channels) {
            convertChannels(rendered.data(), inCh, n, converted.data(), t.channels);
            frames = converted.data();
        }
        if (!resample(frames, static_cast<std::size_t>(n)))
            return cancelled && cancelled() ? err::Internal : err::WriteFailed;
    }
    if (resampler && !resample(nullptr, 0))
        return cancelled && cancelled() ? err::Internal : err::WriteFailed;
    if (std::llabs(written - framesAfterResampling(end - begin, seq.sampleRate(), t.rate)) > (resampler ? 1 : 0))
        return err::WriteFailed;
    return sink.finish() ? err::None : err::WriteFailed;
}

}  // namespace

bool readsBackWhole(const QString& path, int sampleRate, int channels, std::int64_t frames)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return false;
    sf_close(f);
    if (info.samplerate != sampleRate || info.channels != channels)
        return false;
    if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG && isBlockCodec(info.format))
        return info.frames >= frames && info.frames < frames + kLongestCodecBlock;
    return info.frames == frames;
}

void setPlainFileLimit(std::int64_t bytes)
{
    plainFileLimit = bytes > 0 ? bytes : kPlainFileLimit;
}

int checkExportRequest(const ExportRequest& r)
{
    if (r.sampleRate < 0 || r.sampleRate > 768000 || r.channels < 0 || r.channels > 2)
        return err::InvalidArgument;
    switch (r.outputFormat) {
    case format::WAV:
        return wavSubtype(r.wavSampleFormat) ? err::None : err::UnsupportedExportFormat;
    case format::AIFF:
        return aiffSubtype(r.aiffSampleFormat) ? err::None : err::UnsupportedExportFormat;
    case format::MP3:
        // Only the mode and the sign are tested here; whether the bit rate is permitted depends on
        // the sample rate and is left to resolveTarget.
        return r.mp3EncodeMode == 1 && r.mp3Bitrate > 0.0 ? err::None : err::UnsupportedExportFormat;
    case format::Codec: {
        const auto& codecs = wavCodecs();
        if (r.codecIndex < 0 || r.codecIndex >= static_cast<int>(codecs.size()))
            return err::UnsupportedExportFormat;
        const auto& formats = codecs[static_cast<std::size_t>(r.codecIndex)].formats;
        return r.codecFormatIndex >= 0 && r.codecFormatIndex < static_cast<int>(formats.size())
            ? err::None : err::UnsupportedExportFormat;
    }
    default:
        return err::UnsupportedExportFormat;
    }
}

int writeSoundFile(const Sequence& seq, std::int64_t begin, std::int64_t end, const ExportRequest& request,
                   const QString& path, const std::function<bool()>& cancelled, std::mutex* placing)
{
    if (const int e = checkExportRequest(request))
        return e;
    if (seq.isNull())
        return err::NoSound;
    Target target;
    if (const int e = resolveTarget(request, seq.sampleRate(), seq.channels(), target))
        return e;
    const bool resampled = target.rate != seq.sampleRate();
    // Within a frame when resampled: the size is reckoned with one more.
    const std::int64_t frames = framesAfterResampling(end - begin, seq.sampleRate(), target.rate) + (resampled ? 1 : 0);
    if (const int e = checkCodecSize(target, frames))
        return e;
    if (path.isEmpty())
        return err::WriteFailed;
    if (isWriteProtected(path))
        return err::WriteFailed;
    int result = err::None;
    const auto abandon = [&result](int error) {
        result = error;
        throw WriteAbandoned{};
    };
    // Held from the last cancel check until the rename is done (released on return).
    std::unique_lock<std::mutex> placement;
    try {
        files::WriteAtomically(path, [&](const QString& temporary) {
            OutputFile out(temporary);
            if (!out.isOpen())
                abandon(err::WriteFailed);
            std::unique_ptr<Sink> sink;
            if (const int e = openSink(target, out, frames, sink))
                abandon(e);
            Writeback writeback(out.fd());
            std::int64_t written = 0;
            if (const int e = writeFrames(seq, begin, end, target, *sink, writeback, cancelled, written))
                abandon(e);
            sink.reset();
            // On disk before the last cancel check, so that the sync after it has nothing left to do.
            if (cancelled && cancelled())
                abandon(err::Internal);
            if (::fsync(out.fd()) != 0 || !out.close() || !readsBackWhole(temporary, target.rate, target.channels, written))
                abandon(err::WriteFailed);
            if (placing)
                placement = std::unique_lock(*placing);
            if (cancelled && cancelled())
                abandon(err::Internal);
        });
    } catch (const WriteAbandoned&) {
        return result;
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (const std::runtime_error&) {
        return err::WriteFailed;  // no temporary file, no sync or no rename
    }
    return err::None;
}

}  // namespace sound
