// The layout at the user's scale: ApplyScaling, placing controls with unrounded geometry, the
// segment table's column headers and the content toggle.
#include "workbench/frmMain.h"

#include "platform/ui/Twips.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/Support.h"
#include "shell/frmFrame.h"
#include "workbench/Scaling.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <cmath>
#include <stdexcept>

using namespace workbench;

void ApplyScaling()
{
    frmFrame* frame = Frame();
    if (!frame)
        throw std::runtime_error("The frame window is not loaded");

    // A stored scale outside the slider's range would make the window unusable; it counts as 100 %.
    // A Null scale fails here, as the first use of it.
    if (const double stored = ScaleFactor; !(stored >= 1 && stored <= 2))
        ScaleFactor = 1;

    frame->setWidthTwips(FrameWindowSize(ScaleFactor).width);
    frame->setHeightTwips(FrameWindowSize(ScaleFactor).height);

    // The first use of the main window loads it; its set-up and preferences load run here.
    frmMain& main = MainWindow();
    const double sf = ScaleFactor;
    const WindowSize size = MainWindowSize(sf);
    ui::SetOuterSizeTwips(&main, size.width, size.height);

    for (const Placement& placement : MainPanelPlacements(sf)) {
        auto* control = main.findChild<QWidget*>(placement.control);
        if (!control)
            throw std::runtime_error("The main window has no control " + placement.control.toStdString());
        main.SetDesignGeometry(control, placement.rect);
        if (control == main.lvAudioDetails)
            main.SetSegmentTableColumns(SegmentTableColumns(sf));
    }
}

void frmMain::SetDesignGeometry(QWidget* control, const LayoutRect& r)
{
    designGeometry_.insert(control, r);
    if (control->parentWidget() == this) {
        // The window's own surface counts in pixels; edges are rounded so that touching controls
        // still touch.
        const int left = int(std::lround(r.left));
        const int top = int(std::lround(r.top));
        control->setGeometry(left, top, int(std::lround(r.left + r.width)) - left,
                             int(std::lround(r.top + r.height)) - top);
    } else {
        control->setGeometry(ui::TwipsRect(r.left, r.top, r.width, r.height));
    }
}

LayoutRect frmMain::DesignGeometry(QWidget* control) const
{
    return designGeometry_.value(control);
}

void frmMain::SetSegmentTableColumns(const std::vector<ColumnHeader>& columns)
{
    lvAudioDetails->setColumnCount(0);
    lvAudioDetails->setColumnCount(int(columns.size()));
    QStringList labels;
    for (const ColumnHeader& column : columns)
        labels << column.text;
    lvAudioDetails->setHeaderLabels(labels);
    columnWidths_.clear();
    for (int i = 0; i < int(columns.size()); ++i) {
        lvAudioDetails->headerItem()->setTextAlignment(
            i, columns[i].centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        lvAudioDetails->setColumnWidth(i, ui::WholePixels(columns[i].width));
        columnWidths_.push_back(columns[i].width);
    }
}

double frmMain::SegmentTableColumnWidth(int column) const
{
    return column >= 0 && column < int(columnWidths_.size()) ? columnWidths_[column] : 0;
}

void frmMain::cbContent_Click()
{
    const bool expand = cbContent->text() == QLatin1String("Expand Content");
    LayoutRect list = DesignGeometry(lvAudioDetails);
    list.height = SegmentTableHeight(ScaleFactor, expand);
    SetDesignGeometry(lvAudioDetails, list);
    txbContent->setVisible(expand);
    cbContent->setText(expand ? QStringLiteral("Hide Content") : QStringLiteral("Expand Content"));
}
