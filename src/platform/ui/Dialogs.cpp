/*
 * Free functions forward to whichever dialog service is current, so callers never hold one
 * themselves.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/QtDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

namespace {

// Not owned: an installed service must outlive its installation.
Dialogs* installed = nullptr;

}  // namespace

Dialogs& CurrentDialogs()
{
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

// Passing the returned pointer back in later restores the earlier service.
Dialogs* InstallDialogs(Dialogs* dialogs)
{
    Dialogs* previous = installed;
    installed = dialogs;
    return previous;
}

// The text comes first here but the title comes first in the service.
Answer MessageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return CurrentDialogs().message(title, text, buttons, icon);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                bool masked)
{
    return CurrentDialogs().input(title, prompt, defaultText, masked);
}

std::optional<QString> OpenFileDialog(const QString& filter, const QString& title, const QString& initialFolder)
{
    auto picked = CurrentDialogs().openFile(title, filter, initialFolder);
    // Cancelling leaves the current folder unchanged.
    if (picked)
        QDir::setCurrent(QFileInfo(*picked).absolutePath());
    return picked;
}

}  // namespace ui
