// Renaming after a workbook list: column A of the first sheet holds each file's present name,
// column B its new name. The files lie in the workbook's folder, which becomes the project folder.
#include "rename/frmDuvuzaZir.h"

#include "platform/files/Files.h"
#include "platform/office/Workbook.h"
#include "platform/ui/Dialogs.h"
#include "rename/ListRename.h"
#include "rename/SortedListBox.h"
#include "shell/Support.h"

#include <QFileInfo>

#include <exception>

using namespace renaming;

namespace {

// The rows a list may hold.
constexpr int kMostRows = 301;

}  // namespace

void frmDuvuzaZir::cbRenamePerList_Click()
{
    // Empties the selected list before the dialog opens, so it stays empty when the user cancels.
    cbRemoveAll_Click();

    const std::optional<QString> picked = ui::OpenFileDialog(QStringLiteral("Excel Files (*.xls; *.xlsx)|*.xls; *.xlsx|"),
                                                             QStringLiteral("Select an Attachment"));
    if (!picked || picked->isEmpty())
        return;

    std::vector<RenamePair> rows;
    // Only reading happens inside the try block. No file has been renamed yet, so each early
    // return here needs no undoing.
    try {
        const office::Workbook list(*picked);
        ProjectFolder = QFileInfo(*picked).absolutePath();
        if (files::FolderExists(InFolder(ProjectFolder, OriginalFilesName))) {
            ui::MessageBox(QStringLiteral("The Project folder cannot contain an 'Original_Files' folder. Rename or move "
                                          "outside of the Project folder before proceeding."));
            return;
        }
        // The first empty cell in column A ends the list: with rows 1 to 3 filled and row 4 empty,
        // row 5 is not read. Row 1 already counts as an entry, not as a heading.
        for (int row = 1; !list.cellText(1, row, 1).isEmpty(); ++row) {
            // Row 301 is still accepted; a filled row 302 stops everything.
            if (row > kMostRows) {
                ui::MessageBox(QStringLiteral("The list has more than %1 rows, so nothing was renamed.").arg(kMostRows));
                return;
            }
            rows.push_back({list.cellText(1, row, 1), list.cellText(1, row, 2)});
        }
    } catch (const std::exception& e) {
        ui::MessageBox(QStringLiteral("The list cannot be read: %1").arg(QString::fromUtf8(e.what())));
        return;
    }

    // The whole list is checked against the folder's present names before any file is touched.
    // Refused rows are reported and the others go ahead.
    const ListPlan plan = PlanListRename(rows, NamesIn(InFolder(ProjectFolder, QString())));
    if (!plan.refused.empty()) {
        QStringList lines;
        // Entries count from 0 and sheet rows from 1, so entry 0 is reported as row 1.
        for (const Refusal& refusal : plan.refused)
            lines << QStringLiteral("Row %1: %2").arg(refusal.entry + 1).arg(refusal.reason);
        ui::MessageBox(MessageWithLines(QStringLiteral("These rows of the list are left out; their files keep their names:"),
                                        lines));
    }

    QStringList copied;
    const ListOutcome outcome = CarryOutListRename(ProjectFolder, rows, plan, [&](int entry) {
        copied << rows[entry].NewName;
        lbxSelectedFiles->addName(rows[entry].NewName);
        // Paints at once, because control does not return to the event loop during the run and the
        // growing list would otherwise not show.
        repaint();
    });
    // The lists show the project folder, so that what is selected names its files.
    ShowFolderWithSelected(ProjectFolder, outcome.failure.isEmpty() ? copied : QStringList());

    // The lists are refreshed by now, with nothing selected after a failure. An empty leftOver
    // means that the undo succeeded completely; otherwise its lines are shown.
    if (!outcome.failure.isEmpty()) {
        if (outcome.leftOver.isEmpty())
            ui::MessageBox(QStringLiteral("Renaming stopped: %1\nNothing was renamed: the listed files have their old "
                                          "names again.")
                               .arg(outcome.failure));
        else
            ui::MessageBox(MessageWithLines(QStringLiteral("Renaming stopped: %1\nNot everything could be undone:")
                                                .arg(outcome.failure),
                                            outcome.leftOver));
        return;
    }
    ui::MessageBox(QStringLiteral("Renaming completed."));
}
