// The texts the main window shows for the sound editor's loading, editing and analysis events.
#pragma once

#include <QString>

namespace workbench {

// The message for a load or edit that failed with the editor's failure code.
QString EditorFailureMessage(int code);

} // namespace workbench
