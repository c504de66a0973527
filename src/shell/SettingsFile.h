// Makes the settings file that ships beside the program: tables Admin and Silences and the Admin
// rows 12, 13, 14, 17, 18 and 19 holding the controls' design values, so that the first start reads
// back the windows as designed.
#pragma once

#include <QString>

// Creates the file at path, keyed with the password. The file appears only when complete; an
// existing file is never replaced (that throws, as does any failure to write).
void CreateSettingsFile(const QString& path, const QString& password);
