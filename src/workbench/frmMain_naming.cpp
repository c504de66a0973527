// The naming-scheme preview: the first three names the scheme gives, redrawn whenever one of the
// four scheme boxes changes, and the two scheme numbers the script imports share.
#include "workbench/frmMain.h"

#include "shell/ErrorTrap.h"
#include "workbench/Naming.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace workbench;

// A start or increment that does not fit its range shows no names and leaves the numbers as
// they were.
void frmMain::UpdateNamePreview()
{
    const std::optional<NamingNumbers> numbers = ReadNamingNumbers(txbStarting->text(), txbIncrement->text());
    if (!numbers) {
        for (QLineEdit* box : txbPreview)
            box->clear();
        return;
    }
    state.NamingStart = numbers->start;
    state.NamingIncrement = numbers->increment;
    for (int j = 0; j < int(txbPreview.size()); ++j) {
        const QString extension = opSourceFileFormat[0]->isChecked() ? QStringLiteral(".wav") : QStringLiteral(".mp3");
        txbPreview[j]->setText(GeneratedName(txbPrefix->text(), *numbers, j, txbSuffix->text()) + extension);
    }
}

void frmMain::txbPrefix_Change()
{
    ErrorTrap trap("frmMain", "txbPrefix_Change");
    trap.run([&] { UpdateNamePreview(); });
}

void frmMain::txbStarting_Change()
{
    ErrorTrap trap("frmMain", "txbStarting_Change");
    trap.run([&] { UpdateNamePreview(); });
}

void frmMain::txbIncrement_Change()
{
    ErrorTrap trap("frmMain", "txbIncrement_Change");
    trap.run([&] { UpdateNamePreview(); });
}

void frmMain::txbSuffix_Change()
{
    ErrorTrap trap("frmMain", "txbSuffix_Change");
    trap.run([&] { UpdateNamePreview(); });
}

void frmMain::txbStarting_LostFocus()
{
    ErrorTrap trap("frmMain", "txbStarting_LostFocus");
    trap.run([&] {
        if (const std::optional<NamingNumbers> numbers = ReadNamingNumbers(txbStarting->text(), txbIncrement->text())) {
            state.NamingStart = numbers->start;
            state.NamingIncrement = numbers->increment;
        }
    });
}
