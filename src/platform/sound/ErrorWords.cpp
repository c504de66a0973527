#include "platform/sound/ErrorWords.h"

#include "platform/sound/SoundTypes.h"

namespace sound {

QString ErrorWords(int code)
{
    switch (code) {
    case err::OutOfMemory: return QStringLiteral("the sound does not fit in memory");
    case err::NoSound: return QStringLiteral("no sound is loaded");
    case err::InvalidRange: return QStringLiteral("the range ends before it begins");
    case err::InvalidArgument: return QStringLiteral("a length, level or threshold out of range");
    case err::NothingToUndo: return QStringLiteral("nothing to undo");
    case err::FileNotFound: return QStringLiteral("the file was not found");
    case err::CannotOpenFile: return QStringLiteral("the file cannot be opened");
    case err::UnsupportedFile: return QStringLiteral("not a readable audio file");
    case err::ReadFailed: return QStringLiteral("the file is damaged or could not be read to its end");
    case err::WriteFailed: return QStringLiteral("the file could not be written");
    case err::UnsupportedExportFormat: return QStringLiteral("this output format cannot be written");
    case err::Internal: return QStringLiteral("an unexpected failure in the sound editor");
    case err::NotPlaying: return QStringLiteral("nothing is playing");
    default: return {};
    }
}

QString ErrorWithWords(int code)
{
    const QString words = ErrorWords(code);
    return words.isEmpty() ? QString::number(code) : QStringLiteral("%1 (%2)").arg(code).arg(words);
}

}  // namespace sound
