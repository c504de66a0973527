#include "workbench/frmSelectImportSheet.h"

#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/ErrorTrap.h"
#include "shell/Support.h"
#include "workbench/DesignControls.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>

frmSelectImportSheet::frmSelectImportSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSelectImportSheet"));
    setWindowTitle(QStringLiteral("Select Worksheet to Import"));
    setFont(workbench::DesignFont());
    setFixedSize(ui::TwipsRect(0, 0, 3915, 1455).size());

    cbxSheetNames = new QComboBox(this);
    cbxSheetNames->setObjectName(QStringLiteral("cbxSheetNames"));
    cbxSheetNames->setEditable(false);
    cbxSheetNames->setGeometry(ui::TwipsRect(480, 240, 3135, 315));

    cbSelectSheet = workbench::NewButton(this, "cbSelectSheet", QStringLiteral("OK"));
    cbSelectSheet->setGeometry(ui::TwipsRect(2640, 840, 975, 375));
    cbSelectSheet->setDefault(true);
    connect(cbSelectSheet, &QPushButton::clicked, this, &frmSelectImportSheet::cbSelectSheet_Click);

    setTabOrder(cbxSheetNames, cbSelectSheet);
}

// addItems appends, so a second call keeps the earlier names. With no names the index is -1, which
// leaves the box without a selection.
void frmSelectImportSheet::ListSheets(const QStringList& names)
{
    cbxSheetNames->addItems(names);
    cbxSheetNames->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void frmSelectImportSheet::cbSelectSheet_Click()
{
    ErrorTrap trap("frmSelectImportSheet", "cbSelectSheet_Click");
    trap.run([&] {
        SelectedSheetName = cbxSheetNames->currentText();
        chosen_ = true;
        // Taken before the unload: the picker goes away with it.
        const std::function<void()> next = continueImport;
        ui::OuterWindow(this)->close();   // the frame's child window that holds the picker, or the picker itself
        if (next)
            next();
    });
}

void frmSelectImportSheet::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!chosen_) {
        chosen_ = true;   // once
        emit closedWithoutChoice();
    }
}
