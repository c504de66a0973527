/*
 * Words the sound editor's failure codes for the user: running out of memory gets advice on
 * splitting the file, other codes appear as their number.
 */
#include "workbench/EditorMessages.h"

#include "platform/sound/SoundTypes.h"

namespace workbench {

QString EditorFailureMessage(int code)
{
    if (code == sound::err::OutOfMemory)
        return QStringLiteral("Not enough memory to handle this file. Try splitting the file in 10-20 minutes "
                              "segments. Specify the Excel rows corresponding to each segment in Preferences.");
    return QStringLiteral("Cannot complete the operation due to the following error: ") + QString::number(code);
}

} // namespace workbench
