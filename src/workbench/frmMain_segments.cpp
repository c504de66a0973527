// The segment table: script row i gets the audio between pause i-1 and pause i, with its length,
// the length projected from its words and the variance between them; a click on a row brings its
// start into view and plays from there.
#include "workbench/frmMain.h"

#include "platform/basic/Numbers.h"
#include "platform/sound/SoundEditor.h"
#include "workbench/SegmentRows.h"

#include <QColor>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <stdexcept>

namespace {

constexpr int kStartMsecColumn = 3;
constexpr int kContentColumn = 2;
constexpr int kFlaggedColumns[] = {7, 9, 10};  // Actual, Projected, Variance

void SetBackground(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

}  // namespace

void frmMain::BuildSegmentTable()
{
    lvAudioDetails->clear();
    const double wordsPerMinute = workbench::LeadingNumberOrInfinity(txbSpeed->text());
    const double tolerance = workbench::LeadingNumberOrInfinity(txbVariance->text());
    const auto time = [](qint32 ms) { return sound::SoundEditor::FormatPosition(ms, 0, 1); };
    const int columns = lvAudioDetails->columnCount();

    QList<QTreeWidgetItem*> items;
    items.reserve(state.ScriptRowCount);
    for (int i = 1; i <= state.ScriptRowCount; ++i) {
        const workbench::ScriptEntry& entry = state.ScriptTable[std::size_t(i)];
        const workbench::SegmentRow row =
            workbench::MakeSegmentRow(state.PauseTable, i, entry.Words, wordsPerMinute, tolerance);
        auto* item = new QTreeWidgetItem(QStringList{
            QString::number(i), entry.FileName, entry.Content, QString::number(row.start), time(row.start),
            QString::number(row.end), time(row.end), time(row.actual), entry.Words,
            row.projected ? time(*row.projected) : QString(), row.varianceText});
        for (int c = 0; c < columns; ++c)
            item->setTextAlignment(c, Qt::Alignment::fromInt(lvAudioDetails->headerItem()->textAlignment(c)));
        if (row.flagged) {
            for (int c : kFlaggedColumns)
                item->setForeground(c, QColor(255, 0, 0));
        }
        items.append(item);
    }
    lvAudioDetails->addTopLevelItems(items);

    txbNberFileNames->setText(QString::number(state.ScriptRowCount));
    const QColor agreement = txbNberFileNames->text() == txbNberAudioFiles->text() ? QColor(0, 255, 0) : QColor(255, 0, 0);
    SetBackground(txbNberFileNames, agreement);
    SetBackground(txbNberAudioFiles, agreement);

    // A remembered row beyond this script (from a longer project) selects nothing.
    if (state.SelectedRow >= 1 && state.SelectedRow <= state.ScriptRowCount) {
        QTreeWidgetItem* selected = lvAudioDetails->topLevelItem(state.SelectedRow - 1);
        lvAudioDetails->scrollToItem(selected);
        lvAudioDetails->setCurrentItem(selected);
    }

    txbSilence->setEnabled(true);
    txbThreshold->setEnabled(true);
    txbSpeed->setEnabled(true);
    txbVariance->setEnabled(true);
    cbContent->setEnabled(true);
}

void frmMain::lvAudioDetails_ItemClick(QTreeWidgetItem* item)
{
    lvAudioDetails->setCurrentItem(item);
    // The cell holds the start as this table wrote it, in plain decimal.
    const qint32 start = basic::ToInt32(basic::LeadingNumber(item->text(kStartMsecColumn)));
    int first = 0, last = 0;
    EDT->WaveformDisplay().GetVisibleRange(first, last);
    state.SavedVisibleRange = {first, last};
    if (const auto view = workbench::RowClickView(start, first, last))
        EDT->WaveformDisplay().SetVisibleRange(view->first, view->last);
    pbWAVFormBuilding->repaint();
    EDT->PlayRange(start, EDT->GetSoundDuration());
    state.ClickedRowStart = start;
    state.SelectedRow = qint16(lvAudioDetails->indexOfTopLevelItem(item) + 1);
    txbContent->setPlainText(item->text(kContentColumn));
}

void frmMain::lvAudioDetails_MouseUp()
{
    if (opPlayfromlistview[1]->isChecked())
        EDT->StopSound();
}
