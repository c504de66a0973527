// The rename wizard: the user picks a folder, narrows its files with a filter and moves names into
// the selected list; the selected files then get new names by up to ten steps (with a preview), a
// later or earlier modification time, or new names after a two-column workbook list. It acts on
// the main window only through RenameWizardHost.
#pragma once

#include "rename/FolderControls.h"
#include "rename/RenameSteps.h"

#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SortedListBox;

// The window-level values of the rename wizard. They live for the whole program run; each opening
// sets CurrentFolder afresh.
struct RenameWizardState {
    // The folder whose files the available list shows, ending in "/".
    QString CurrentFolder;
    // The pairs of the last Preview, entry i for the name at position i of the selected list, and
    // the index of the last one (-1 when that Preview found no file).
    std::vector<renaming::RenamePair> RenameList;
    int LastIndex = -1;
    // The folder in which the files of that Preview lie.
    QString PreviewFolder;
};

// The rename wizard's state for the program run.
RenameWizardState& SharedRenameWizardState();

// What the rename wizard needs from the main window, which the workbench supplies.
class RenameWizardHost {
public:
    virtual ~RenameWizardHost() = default;
    // The main window's outer width and height in twips; the wizard opens centred on them.
    virtual QSizeF MainWindowSizeTwips() const = 0;
    // Called once the wizard has closed: the main window shows itself again.
    virtual void ReturnFromRenameWizard() = 0;
};

class frmDuvuzaZir : public QWidget {
    Q_OBJECT

public:
    // Shows the wizard without blocking, as a borderless child of the frame when there is one. A
    // window that is not loaded is made afresh in its design state and runs Form_Load; a loaded
    // one is brought forward.
    static frmDuvuzaZir* Show(RenameWizardHost& host);
    // The loaded wizard, or nullptr.
    static frmDuvuzaZir* Loaded();

    // The window in its design state; Form_Load has not run yet.
    frmDuvuzaZir(RenameWizardState& state, RenameWizardHost& host, QWidget* parent = nullptr);
    ~frmDuvuzaZir() override;

    RenameWizardState& state() { return state_; }

    // Opening and closing.
    void Form_Load();
    void cbClose_Click();

    // Folder, filter and the two lists.
    void Drivelb_Change();
    void Directorylb_Change();
    void txbFileExtFilter_Change();
    void cbAdd_Click();
    void cbAddAll_Click();
    void cbRemove_Click();
    void cbRemoveAll_Click();
    void cbFlip_Click();

    // The renaming steps.
    void cbClear_Click();
    void cbPreview_Click();
    void cbCancel_Click();
    void cbRename_Click();
    void chIncrNumberPrefix_Click();
    void chIncrLetterPrefix_Click();
    void txbAddPrefix_Change();
    void chIncrNumberSuffix_Click();
    void chIncrLetterSuffix_Click();
    void txbAddSuffix_Change();
    void txbInsert_Click();
    void txbRemove_Click();
    void txbSourceExt_LostFocus();
    void txbTargetExt_LostFocus();

    // Re-dating.
    void cbReDatePreview_Click();
    void cbReDateCancel_Click();
    void cbReDate_Click();
    // Sets the last-modified time of the file at the path to the local time written in the date
    // text (the locale's general date form). False when there is no file, the text is no date or
    // the time cannot be set; failure then says why.
    bool SetFileDateTime(const QString& path, const QString& dateText, QString* failure = nullptr);

    // Renaming after a workbook list.
    void cbRenamePerList_Click();

    // The controls, named as the window's design names them.
    DriveListBox* Drivelb = nullptr;
    FolderListBox* Directorylb = nullptr;
    FileEnumerator Filelb;
    SortedListBox* lbxAvailableFiles = nullptr;
    SortedListBox* lbxSelectedFiles = nullptr;
    QPushButton* cbAdd = nullptr;
    QPushButton* cbAddAll = nullptr;
    QPushButton* cbRemove = nullptr;
    QPushButton* cbRemoveAll = nullptr;
    QPushButton* cbFlip = nullptr;
    QLineEdit* txbFileExtFilter = nullptr;
    QPushButton* cbClose = nullptr;
    QLabel* lbListsHelp = nullptr;
    QLabel* lbFilterHelp = nullptr;

    QPushButton* cbClear = nullptr;
    QLabel* lbAddPrefix = nullptr;
    QLineEdit* txbAddPrefix = nullptr;
    QCheckBox* chIncrNumberPrefix = nullptr;
    QCheckBox* chIncrLetterPrefix = nullptr;
    QLabel* lbAddSuffix = nullptr;
    QLineEdit* txbAddSuffix = nullptr;
    QCheckBox* chIncrNumberSuffix = nullptr;
    QCheckBox* chIncrLetterSuffix = nullptr;
    QLabel* lbSearchFor = nullptr;
    QLineEdit* txbSearchFor = nullptr;
    QCheckBox* chCaseSensitive = nullptr;
    QLabel* lbReplaceWith = nullptr;
    QLineEdit* txbReplaceWith = nullptr;
    QLabel* lbInsert = nullptr;
    QLineEdit* txbInsert = nullptr;
    QLabel* lbStartingAt = nullptr;
    QLineEdit* txbStartingAt = nullptr;
    QLabel* lbRemove = nullptr;
    QLineEdit* txbRemove = nullptr;
    QLabel* lbSourceExt = nullptr;
    QLineEdit* txbSourceExt = nullptr;
    QLabel* lbTargetExt = nullptr;
    QLineEdit* txbTargetExt = nullptr;
    QPushButton* cbCancel = nullptr;
    QPushButton* cbPreview = nullptr;
    QPushButton* cbRename = nullptr;

    QLabel* lbAddRemove = nullptr;
    QLineEdit* txbDateModified = nullptr;
    QLabel* lbHours = nullptr;
    QLineEdit* txbNewDate = nullptr;
    QPushButton* cbReDateCancel = nullptr;
    QPushButton* cbReDatePreview = nullptr;
    QPushButton* cbReDate = nullptr;

    QPushButton* cbRenamePerList = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildFilePicking();
    void BuildRenameSteps();
    void BuildReDate();
    void ConnectHandlers();

    // The steps of a Preview on the entries 0 to LastIndex. Insert and remove give false (after
    // saying why) when their position does not fit a name; the Preview then stops.
    void ApplyAddPrefix();
    void ApplyNumberPrefix();
    void ApplyLetterPrefix();
    void ApplyAddSuffix();
    void ApplyNumberSuffix();
    void ApplyLetterSuffix();
    void ApplySearchReplace();
    // Runs a step that can refuse over every new name; the first refusal is shown and stops it.
    bool ApplyToEveryName(const std::function<renaming::StepResult(const QString&)>& step);
    bool ApplyInsertString();
    bool ApplyRemoveCharacters();
    void ApplyChangeExtension();
    void RefreshPreviewList();
    void AppendSuffix(const std::function<QString(int index)>& suffix);

    void ShowRenameEditing();
    void ShowRenamePreviewed();
    void ShowReDateWaiting();
    void ShowOldNames();
    // Whether the selected list and the folder are still those of the last Preview.
    bool PreviewIsCurrent() const;

    // Moves the selected (or all) names of one list into the other, from the last to the first.
    static void MoveNames(SortedListBox* from, SortedListBox* to, bool all);
    // Shows a folder in the drive and folder lists and its files in the lists, with these names
    // moved into the selected list.
    void ShowFolderWithSelected(const QString& folder, const QStringList& selected);

    void AfterClose();

    // Fills the available list from the enumerator and names the files it cannot list, once for
    // each file while the same folder is shown.
    void FillAvailableList();

    RenameWizardState& state_;
    RenameWizardHost& host_;
    bool closed_ = false;
    QString unlistedFolder_;
    QSet<QString> unlistedTold_;
};
