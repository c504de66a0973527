// The renaming pipeline: the inputs and the rules between them, Preview with its ten steps, Cancel,
// and Rename, which carries out the planned batch in the folder of the Preview.
#include "rename/frmDuvuzaZir.h"

#include "platform/ui/Dialogs.h"
#include "rename/RenamePlan.h"
#include "rename/SortedListBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace renaming;

// Puts the inputs back to their starting values. The start position returns to 1 instead of empty
// because Preview skips inserting and removing when that box has no text. The case-sensitive box,
// the file list and the pairs of a pending preview are left alone.
void frmDuvuzaZir::cbClear_Click()
{
    txbAddPrefix->clear();
    chIncrNumberPrefix->setChecked(false);
    chIncrLetterPrefix->setChecked(false);
    txbAddSuffix->clear();
    chIncrNumberSuffix->setChecked(false);
    chIncrLetterSuffix->setChecked(false);
    txbSearchFor->clear();
    txbReplaceWith->clear();
    txbInsert->clear();
    txbRemove->clear();
    txbStartingAt->setText(QStringLiteral("1"));
    txbSourceExt->clear();
    txbTargetExt->clear();
    txbDateModified->clear();
    txbNewDate->clear();
}

// Changes the buttons only; whoever leaves a preview has to put the right names back into the list
// as well.
void frmDuvuzaZir::ShowRenameEditing()
{
    cbPreview->show();
    cbCancel->hide();
    cbRename->hide();
}

void frmDuvuzaZir::ShowRenamePreviewed()
{
    cbPreview->hide();
    cbCancel->show();
    cbRename->show();
}

void frmDuvuzaZir::cbPreview_Click()
{
    ShowRenamePreviewed();
    repaint();

    state_.LastIndex = lbxSelectedFiles->count() - 1;
    if (state_.LastIndex == -1) {
        ShowRenameEditing();
        ui::MessageBox(QStringLiteral("No file selected."));
        return;
    }
    state_.RenameList.assign(state_.LastIndex + 1, RenamePair());
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i] = {lbxSelectedFiles->name(i), lbxSelectedFiles->name(i)};
    state_.PreviewFolder = state_.CurrentFolder;

    bool ran = false;
    const auto run = [&ran](bool condition) { return condition && (ran = true); };
    if (run(!txbAddPrefix->text().isEmpty()))
        ApplyAddPrefix();
    if (run(chIncrNumberPrefix->isChecked()))
        ApplyNumberPrefix();
    if (run(chIncrLetterPrefix->isChecked()))
        ApplyLetterPrefix();
    if (run(!txbAddSuffix->text().isEmpty()))
        ApplyAddSuffix();
    if (run(chIncrNumberSuffix->isChecked()))
        ApplyNumberSuffix();
    if (run(chIncrLetterSuffix->isChecked()))
        ApplyLetterSuffix();
    if (run(!txbSearchFor->text().isEmpty() && !txbReplaceWith->text().isEmpty()))
        ApplySearchReplace();
    // A step that does not fit a name says why; the Preview then stops with the old names.
    if ((run(!txbInsert->text().isEmpty() && !txbStartingAt->text().isEmpty()) && !ApplyInsertString())
        || (run(!txbRemove->text().isEmpty() && !txbStartingAt->text().isEmpty()) && !ApplyRemoveCharacters())) {
        ShowOldNames();
        ShowRenameEditing();
        return;
    }
    if (run(!txbSourceExt->text().isEmpty() && !txbTargetExt->text().isEmpty()))
        ApplyChangeExtension();
    if (!ran) {
        ui::MessageBox(QStringLiteral("Nothing to preview."));
        ShowRenameEditing();
        return;
    }
    // A new name that cannot be used is refused now: its file keeps its name, and the list shows so.
    QStringList refused;
    for (int i = 0; i <= state_.LastIndex; ++i) {
        RenamePair& pair = state_.RenameList[i];
        if (pair.NewName == pair.OldName)
            continue;
        if (const QString problem = NewNameProblem(pair.NewName); !problem.isEmpty()) {
            refused << QStringLiteral("%1: the new name \"%2\" cannot be used: %3").arg(pair.OldName, pair.NewName, problem);
            pair.NewName = pair.OldName;
        }
    }
    if (!refused.isEmpty()) {
        RefreshPreviewList();
        ui::MessageBox(MessageWithLines(QStringLiteral("These files will keep their names:"), refused));
    }
}

// Refills the list from the pairs. The box keeps an order of its own, so a row need not stand at
// its pair's index afterwards; the steps therefore go by the index in RenameList and not by the
// row.
void frmDuvuzaZir::RefreshPreviewList()
{
    lbxSelectedFiles->clear();
    QStringList names;
    for (int i = 0; i <= state_.LastIndex; ++i)
        names << state_.RenameList[i].NewName;
    lbxSelectedFiles->addNames(names);
}

void frmDuvuzaZir::ShowOldNames()
{
    lbxSelectedFiles->clear();
    QStringList names;
    for (int i = 0; i <= state_.LastIndex; ++i)
        names << state_.RenameList[i].OldName;
    lbxSelectedFiles->addNames(names);
}

void frmDuvuzaZir::ApplyAddPrefix()
{
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i].NewName = txbAddPrefix->text() + state_.RenameList[i].NewName;
    RefreshPreviewList();
}

// The number comes from the pair's index, counted from 0. It follows the order of the list when
// Preview was pressed, even if an earlier step has since changed how the names sort.
void frmDuvuzaZir::ApplyNumberPrefix()
{
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i].NewName = NumberText(i) + u'_' + state_.RenameList[i].NewName;
    RefreshPreviewList();
}

void frmDuvuzaZir::ApplyLetterPrefix()
{
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i].NewName = LetterCode(i) + u'_' + state_.RenameList[i].NewName;
    RefreshPreviewList();
}

// The common loop of the three suffix steps; they differ only in the function that gives the
// suffix for a pair's index.
void frmDuvuzaZir::AppendSuffix(const std::function<QString(int index)>& suffix)
{
    for (int i = 0; i <= state_.LastIndex; ++i) {
        QString& name = state_.RenameList[i].NewName;
        const SuffixResult result = AddSuffix(name, suffix(i));
        // A name without an extension is reported but still takes the result, and the loop goes
        // on. The message comes before the assignment, so it shows the name as it was before this
        // suffix.
        if (!result.hadExtension)
            ui::MessageBox(QStringLiteral("Abnormal Extension on file ") + name);
        name = result.name;
    }
    RefreshPreviewList();
}

void frmDuvuzaZir::ApplyAddSuffix()
{
    AppendSuffix([this](int) { return txbAddSuffix->text(); });
}

void frmDuvuzaZir::ApplyNumberSuffix()
{
    // The underscore is supplied here, whereas a typed suffix is used exactly as entered.
    AppendSuffix([](int i) { return u'_' + NumberText(i); });
}

void frmDuvuzaZir::ApplyLetterSuffix()
{
    AppendSuffix([](int i) { return u'_' + LetterCode(i); });
}

void frmDuvuzaZir::ApplySearchReplace()
{
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i].NewName = SearchReplace(state_.RenameList[i].NewName, txbSearchFor->text(),
                                                     txbReplaceWith->text(), chCaseSensitive->isChecked());
    RefreshPreviewList();
}

bool frmDuvuzaZir::ApplyToEveryName(const std::function<StepResult(const QString&)>& step)
{
    for (int i = 0; i <= state_.LastIndex; ++i) {
        const StepResult result = step(state_.RenameList[i].NewName);
        if (!result.problem.isEmpty()) {
            ui::MessageBox(result.problem);
            return false;
        }
        state_.RenameList[i].NewName = result.name;
    }
    RefreshPreviewList();
    return true;
}

bool frmDuvuzaZir::ApplyInsertString()
{
    return ApplyToEveryName(
        [&](const QString& name) { return InsertString(name, txbInsert->text(), txbStartingAt->text()); });
}

bool frmDuvuzaZir::ApplyRemoveCharacters()
{
    return ApplyToEveryName(
        [&](const QString& name) { return RemoveCharacters(name, txbRemove->text(), txbStartingAt->text()); });
}

void frmDuvuzaZir::ApplyChangeExtension()
{
    for (int i = 0; i <= state_.LastIndex; ++i)
        state_.RenameList[i].NewName =
            ChangeExtension(state_.RenameList[i].NewName, txbSourceExt->text(), txbTargetExt->text());
    RefreshPreviewList();
}

// Tells whether the list still shows what the last Preview produced, in the same folder. Cancel
// and Rename ask this first, because the selection can change while a preview is pending.
bool frmDuvuzaZir::PreviewIsCurrent() const
{
    if (state_.LastIndex < 0 || state_.CurrentFolder != state_.PreviewFolder
        || lbxSelectedFiles->count() != state_.LastIndex + 1)
        return false;
    QStringList previewed;
    for (int i = 0; i <= state_.LastIndex; ++i)
        previewed << state_.RenameList[i].NewName;
    // The box returns its names in its own order, so the copy is sorted by the same rule before
    // comparing; otherwise equal sets could look different. The pairs themselves keep their order.
    std::sort(previewed.begin(), previewed.end(), NameBefore);
    return previewed == lbxSelectedFiles->names();
}

// Restores the old names only while the list is still that of the preview; putting them back over
// a newer selection would show files from the wrong choice.
void frmDuvuzaZir::cbCancel_Click()
{
    if (PreviewIsCurrent())
        ShowOldNames();
    else
        // The lists no longer hold the previewed names: they show the folder's files afresh.
        Directorylb_Change();
    ShowRenameEditing();
}

void frmDuvuzaZir::cbRename_Click()
{
    if (!PreviewIsCurrent()) {
        Directorylb_Change();
        ShowRenameEditing();
        ui::MessageBox(QStringLiteral("The selected files have changed since the preview, so nothing was renamed. "
                                      "Select the files and preview again."));
        return;
    }
    const std::vector<RenamePair> pairs(state_.RenameList.begin(), state_.RenameList.begin() + state_.LastIndex + 1);
    // Planned against the names in the folder now, not those present at the Preview, so files that
    // arrived in between are taken into account.
    const RenamePlan plan = PlanRenames(pairs, NamesIn(state_.PreviewFolder));
    const RenameOutcome outcome = CarryOut(state_.PreviewFolder, pairs, plan);

    ShowRenameEditing();
    // The list takes the names the run ended with, after a failure too, and does so before any
    // message is shown.
    lbxSelectedFiles->clear();
    lbxSelectedFiles->addNames(QStringList(outcome.names.cbegin(), outcome.names.cend()));

    // An empty stranded list means the undoing succeeded completely; otherwise the files left
    // under other names are listed. The return keeps the refusals from being reported on top of a
    // stopped run.
    if (!outcome.failure.isEmpty()) {
        if (outcome.stranded.isEmpty())
            ui::MessageBox(QStringLiteral("Renaming stopped: %1\nNo file was renamed: the files renamed before "
                                          "have their old names again.")
                               .arg(outcome.failure));
        else
            ui::MessageBox(MessageWithLines(
                QStringLiteral("Renaming stopped: %1\nThese files in %2 could not get their old names back:")
                    .arg(outcome.failure, state_.PreviewFolder),
                outcome.stranded));
        return;
    }
    if (!plan.refused.empty()) {
        QStringList lines;
        // The entry is an index into pairs, and the old name is shown because the file still bears
        // it.
        for (const Refusal& refusal : plan.refused)
            lines << QStringLiteral("%1: %2").arg(pairs[refusal.entry].OldName, refusal.reason);
        ui::MessageBox(MessageWithLines(QStringLiteral("These files keep their names:"), lines));
    }
}

// Numbers, letters and typed text exclude one another as prefixes: choosing one drops the other
// two. The suffix handlers keep the same rule separately, so a prefix and a suffix can be
// combined.
void frmDuvuzaZir::chIncrNumberPrefix_Click()
{
    chIncrLetterPrefix->setChecked(false);
    txbAddPrefix->clear();
}

void frmDuvuzaZir::chIncrLetterPrefix_Click()
{
    chIncrNumberPrefix->setChecked(false);
    txbAddPrefix->clear();
}

void frmDuvuzaZir::txbAddPrefix_Change()
{
    chIncrNumberPrefix->setChecked(false);
    chIncrLetterPrefix->setChecked(false);
}

void frmDuvuzaZir::chIncrNumberSuffix_Click()
{
    chIncrLetterSuffix->setChecked(false);
    txbAddSuffix->clear();
}

void frmDuvuzaZir::chIncrLetterSuffix_Click()
{
    chIncrNumberSuffix->setChecked(false);
    txbAddSuffix->clear();
}

void frmDuvuzaZir::txbAddSuffix_Change()
{
    chIncrNumberSuffix->setChecked(false);
    chIncrLetterSuffix->setChecked(false);
}

// Inserting and removing share the start position, so turning to one empties the other.
void frmDuvuzaZir::txbInsert_Click()
{
    txbRemove->clear();
}

void frmDuvuzaZir::txbRemove_Click()
{
    txbInsert->clear();
}

// Supplies a missing leading dot, so "mp3" becomes ".mp3" while ".mp3" stays as it is.
void frmDuvuzaZir::txbSourceExt_LostFocus()
{
    if (!txbSourceExt->text().startsWith(u'.'))
        txbSourceExt->setText(u'.' + txbSourceExt->text());
}

void frmDuvuzaZir::txbTargetExt_LostFocus()
{
    if (!txbTargetExt->text().startsWith(u'.'))
        txbTargetExt->setText(u'.' + txbTargetExt->text());
}
