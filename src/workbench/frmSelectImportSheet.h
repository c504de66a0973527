// The sheet picker: a small modal dialog that lists a workbook's sheets in tab order and lets the
// user choose the one to import. OK records the choice in SelectedSheetName; closing the dialog
// any other way (its close box, Escape) cancels the import.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

class frmSelectImportSheet : public QDialog {
    Q_OBJECT
public:
    explicit frmSelectImportSheet(QWidget* parent = nullptr);

    // Lists the names and selects the first.
    void ListSheets(const QStringList& names);

    void cbSelectSheet_Click();

    QComboBox* cbxSheetNames;
    QPushButton* cbSelectSheet;
};
