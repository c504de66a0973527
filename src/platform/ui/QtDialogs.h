// The dialog service on Qt's own message box, input dialog and file dialog.
#pragma once

#include "platform/ui/Dialogs.h"

#include <QStringList>

class QWidget;

namespace ui {

class QtDialogs final : public Dialogs {
public:
    Answer message(const QString& title, const QString& text, Buttons buttons, Icon icon) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& defaultText,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const QString& initialFolder) override;
};

// The window a box is shown over and centred on: the modal dialog or window the user works in,
// else, when none of the program's windows is active, its shown main window.
QWidget* DialogOwner();

// Turns a filter of the "Description|*.wav; *.mp3|All files|*.*" form into Qt name filters
// ("Description (*.wav *.WAV *.mp3 *.MP3)", "All files (*.*)"). A description's own pattern list in
// parentheses is replaced by the patterns; each pattern with letters is offered in lower and upper
// case too, since file names on Linux are case-sensitive.
QStringList QtNameFilters(const QString& filter);

}  // namespace ui
