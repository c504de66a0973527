// Re-dating: moving the last-modified time of the selected files by a number of hours, with a
// preview of the first file's new time.
#include "rename/frmDuvuzaZir.h"

#include "platform/basic/Numbers.h"
#include "platform/files/FileTimes.h"
#include "platform/files/Files.h"
#include "platform/ui/Dialogs.h"
#include "rename/ReDate.h"
#include "rename/RenamePlan.h"
#include "rename/SortedListBox.h"

#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

using namespace renaming;

namespace {

// Shared by the preview and by Re-Date, so both refuse unusable hours in the same words.
const QString kNotWhole = QStringLiteral("The hours must be a whole number.");

// Empty when there is no file at the path (any more).
std::optional<QDateTime> LastModified(const QString& path)
{
    // The throw for a file that is gone becomes an empty result here, so the loop in Re-Date can
    // note that file and go on with the next.
    try {
        return files::ModificationTime(path);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

}  // namespace

// Changes the buttons only; the hours and the previewed date stay in their boxes, so callers clear
// them where that is wanted.
void frmDuvuzaZir::ShowReDateWaiting()
{
    cbReDatePreview->show();
    cbReDateCancel->hide();
    cbReDate->hide();
}

void frmDuvuzaZir::cbReDatePreview_Click()
{
    if (lbxSelectedFiles->count() == 0) {
        ui::MessageBox(QStringLiteral("No file selected."));
        return;
    }
    // Starts at 1 so that a throw below leaves a value other than 0; control then passes the "No
    // Hours" test and reaches the whole-number test.
    double leading = 1;
    try {
        leading = basic::LeadingNumber(txbDateModified->text());
    } catch (const std::runtime_error&) {
        // Too large to be hours; the whole-number test below refuses it.
    }
    // Only this refusal empties the box; the later ones leave the typed hours standing so that
    // they can be corrected.
    if (leading == 0) {
        ui::MessageBox(QStringLiteral("No Hours indicated."));
        txbDateModified->clear();
        return;
    }
    const std::optional<qint64> hours = HoursOfText(txbDateModified->text(), QLocale());
    if (!hours) {
        ui::MessageBox(kNotWhole);
        return;
    }
    const QString name = lbxSelectedFiles->name(0);
    // The name is joined on without a separator, so CurrentFolder has to end with one.
    const QString path = state_.CurrentFolder + name;
    const std::optional<QDateTime> modified = LastModified(path);
    if (!modified) {
        ui::MessageBox(QStringLiteral("The file %1 is not in the folder %2.").arg(name, state_.CurrentFolder));
        return;
    }
    const std::optional<QDateTime> shifted = ShiftedTime(*modified, *hours);
    if (!shifted) {
        ui::MessageBox(QStringLiteral("The new date of %1 lies outside the years 100 to 9999.").arg(name));
        return;
    }
    txbNewDate->setText(PreviewDateText(*shifted, QLocale()));
    // The buttons switch only after every check has passed, so each early return above leaves
    // Preview on offer.
    cbReDatePreview->hide();
    cbReDateCancel->show();
    cbReDate->show();
}

// The preview wrote nothing but the text of the new date, so there is nothing on disk to take
// back.
void frmDuvuzaZir::cbReDateCancel_Click()
{
    ShowReDateWaiting();
    txbNewDate->clear();
    txbDateModified->clear();
}

void frmDuvuzaZir::cbReDate_Click()
{
    if (lbxSelectedFiles->count() == 0) {
        ShowReDateWaiting();
        ui::MessageBox(QStringLiteral("No file selected."));
        return;
    }
    // The hours as Re-Date reads them: the leading number of the box, changed since the preview or not.
    const std::optional<qint64> hours = HoursOfLeadingNumber(txbDateModified->text());
    if (!hours) {
        ui::MessageBox(kNotWhole);
        return;
    }
    // The selected names are read on their own: the pairs of a pending rename preview stay as they are.
    const QStringList names = lbxSelectedFiles->names();
    QStringList failures;
    for (const QString& name : names) {
        const QString path = state_.CurrentFolder + name;
        const std::optional<QDateTime> modified = LastModified(path);
        if (!modified) {
            failures << QStringLiteral("%1: the file is not in the folder").arg(name);
            continue;
        }
        const std::optional<QDateTime> shifted = ShiftedTime(*modified, *hours);
        if (!shifted) {
            failures << QStringLiteral("%1: the new date lies outside the years 100 to 9999").arg(name);
            continue;
        }
        // The file's time moves to the new clock time by the seconds between the two: a local date
        // text could not tell the two passes of the repeated autumn hour apart, nor hold the
        // fractions of a second, which stay as they are.
        try {
            files::MoveModificationTime(path, modified->secsTo(*shifted));
        } catch (const std::runtime_error& e) {
            failures << QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what()));
        }
    }
    ShowReDateWaiting();
    txbNewDate->clear();
    txbDateModified->clear();
    if (!failures.isEmpty())
        ui::MessageBox(MessageWithLines(QStringLiteral("These files keep their date:"), failures));
}

bool frmDuvuzaZir::SetFileDateTime(const QString& path, const QString& dateText, QString* failure)
{
    const auto fail = [failure](const QString& why) {
        if (failure)
            *failure = why;
        return false;
    };
    if (!files::FileExists(path))
        return fail(QStringLiteral("the file is not in the folder"));
    const std::optional<QDateTime> time = ReadGeneralDate(dateText, QLocale());
    if (!time)
        return fail(QStringLiteral("\"%1\" is not a date").arg(dateText));
    try {
        // A clock time of the repeated autumn hour keeps the pass the file is in where it can.
        const int offset = files::ModificationTime(path).offsetFromUtc();
        files::SetModificationTime(path, LocalClockTime(time->date(), time->time(), offset));
    } catch (const std::runtime_error& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}
