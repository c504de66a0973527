// The sheet picker: a small child window of the frame that lists a workbook's sheets in tab order
// and lets the user choose the one to import. It does not block the main window. OK records the
// choice in SelectedSheetName, unloads the picker and goes on with the import; closing it any
// other way (its close box, the frame closing, a new Load Working Files) ends that import.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

class frmSelectImportSheet : public QWidget {
    Q_OBJECT
public:
    explicit frmSelectImportSheet(QWidget* parent = nullptr);

    // Lists the names and selects the first.
    void ListSheets(const QStringList& names);

    // Guarded: a failure of the import it goes on with is reported under the picker's name.
    void cbSelectSheet_Click();

    QComboBox* cbxSheetNames;
    QPushButton* cbSelectSheet;

    // What OK goes on with, once the picker is unloaded.
    std::function<void()> continueImport;

signals:
    // The picker was closed without OK.
    void closedWithoutChoice();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool chosen_ = false;
};
