// The main window's side of the rename wizard: opening it from the menu, and showing this window
// again when it closes (nothing here is reset).
#include "workbench/frmMain.h"

#include "rename/frmDuvuzaZir.h"

#include <QAction>

namespace {

class MainWindowRenameHost final : public RenameWizardHost {
public:
    explicit MainWindowRenameHost(frmMain& main) : main_(main) {}
    QSizeF MainWindowSizeTwips() const override { return main_.MainWindowSizeTwips(); }
    void ReturnFromRenameWizard() override { main_.ReturnFromRenameWizard(); }

private:
    frmMain& main_;
};

} // namespace

RenameWizardHost& frmMain::RenameHost()
{
    if (!renameHost_)
        renameHost_ = std::make_shared<MainWindowRenameHost>(*this);
    return *renameHost_;
}

void frmMain::connectRenameWizard()
{
    connect(mnuDuvuzaZirard, &QAction::triggered, this, &frmMain::mnuDuvuzaZirard_Click);
}

void frmMain::mnuDuvuzaZirard_Click()
{
    hideMainWindow();
    frmDuvuzaZir::Show(RenameHost());
}

void frmMain::ReturnFromRenameWizard()
{
    showMainWindow();
}
