/*
 * Builds a fixed-size modal chooser whose list starts empty. ListSheets fills it and selects an
 * entry, and the OK click copies the current entry out and closes the dialog as accepted.
 */
#include "workbench/frmSelectImportSheet.h"

#include "platform/ui/Twips.h"
#include "shell/Support.h"
#include "workbench/DesignControls.h"

#include <QComboBox>
#include <QPushButton>

frmSelectImportSheet::frmSelectImportSheet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSelectImportSheet"));
    setWindowTitle(QStringLiteral("Select Worksheet to Import"));
    setFont(workbench::DesignFont());
    setModal(true);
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
    // Stored before accept() so that the name is set when the caller resumes; with nothing
    // selected it is an empty string.
    SelectedSheetName = cbxSheetNames->currentText();
    accept();
}
