// The dialog service on Qt's own message box, input dialog and file dialog.
#pragma once

#include "platform/ui/Dialogs.h"

#include <QStringList>

namespace ui {

class QtDialogs final : public Dialogs {
public:
    Answer message(const QString& title, const QString& text, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& defaultText,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& initialFolder) override;
};

// Turns a filter of the "Description|*.wav; *.mp3|All files|*.*" form into Qt name filters
// ("Description (*.wav *.WAV *.mp3 *.MP3)", "All files (*.*)"). A description's own pattern list in
// parentheses is replaced by the patterns; each pattern with letters is offered in lower and upper
// case too, since file names on Linux are case-sensitive.
QStringList QtNameFilters(const QString& filter);

}  // namespace ui
