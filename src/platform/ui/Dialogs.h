// The dialog service: every message box, input box and file-open dialog of the program goes
// through it, so that tests can install a scripted implementation that records and answers them.
#pragma once

#include <QString>
#include <optional>

namespace ui {

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal message box; returns the button the user chose.
    virtual Answer message(const QString& title, const QString& text, Buttons buttons, Icon icon) = 0;
    // A modal input box; empty on Cancel (an accepted empty text is an empty string).
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& defaultText, bool masked) = 0;
    // A modal file-open dialog; the picked file's full path, empty on Cancel. The filter is in
    // the "Description|*.wav;*.mp3|All files|*.*" form.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter,
                                            const QString& initialFolder) = 0;
};

// The installed service: the Qt dialogs unless another one is installed.
Dialogs& CurrentDialogs();
// Installs a service (nullptr: the Qt dialogs again); returns the one installed before. The caller
// keeps ownership.
Dialogs* InstallDialogs(Dialogs* dialogs);

// A message box. Without a title of its own a box is titled "Cadenzo", has an OK button and no icon.
Answer MessageBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  const QString& title = QStringLiteral("Cadenzo"));

// An input box; std::nullopt when the user cancels. In masked mode the typed text is not shown.
std::optional<QString> InputBox(const QString& prompt, const QString& title = {},
                                const QString& defaultText = {}, bool masked = false);

// The file-open dialog. After a pick the process's current folder is the picked file's folder.
std::optional<QString> OpenFileDialog(const QString& filter, const QString& title = {},
                                      const QString& initialFolder = {});

}  // namespace ui
