/*
 * Answers the host's queries about bit rates, codecs and formats by index, giving 0 or an empty
 * string for an index out of range. The codec calls read the list stored by EnumerateCodecs(), so
 * until that has run they report no codecs.
 */
#include "platform/sound/ExportSettings.h"

namespace sound {

int MP3Settings::GetCBRBitratesCount(int frequency) const
{
    return static_cast<int>(mp3Bitrates(frequency).size());
}

int MP3Settings::GetCBRBitrate(int frequency, int index) const
{
    const auto rates = mp3Bitrates(frequency);
    return index >= 0 && index < static_cast<int>(rates.size()) ? rates[static_cast<std::size_t>(index)] : 0;
}

int ACMSettings::EnumerateCodecs()
{
    m_codecs = wavCodecs();
    return GetCodecsCount();
}

int ACMSettings::GetCodecsCount() const
{
    return static_cast<int>(m_codecs.size());
}

QString ACMSettings::GetCodecName(int index) const
{
    return index >= 0 && index < GetCodecsCount() ? m_codecs[static_cast<std::size_t>(index)].name : QString();
}

int ACMSettings::GetFormatsCount(int codec) const
{
    return codec >= 0 && codec < GetCodecsCount() ? static_cast<int>(m_codecs[static_cast<std::size_t>(codec)].formats.size()) : 0;
}

QString ACMSettings::GetFormatName(int codec, int index) const
{
    // GetFormatsCount() gives 0 for a bad codec, so this one test covers both indexes before the
    // list is accessed.
    if (index < 0 || index >= GetFormatsCount(codec))
        return QString();
    return m_codecs[static_cast<std::size_t>(codec)].formats[static_cast<std::size_t>(index)].name;
}

}  // namespace sound
