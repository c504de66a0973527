/*
 * Turns the main panel's design sizes into placements at a given scale. A table built once lists
 * each control with its container, its base rectangle and, for some labels, the box it sits
 * against. MainPanelPlacements walks the table in order, scales the values marked for scaling and
 * takes an anchored label's left edge from the box already placed, so a box must stand above its
 * labels in the table. The window sizes, column widths and table heights are separate calculations
 * that share only the scale factor, and nothing here is rounded.
 */
#include "workbench/MainLayout.h"

#include <algorithm>
#include <optional>

namespace workbench {

namespace {

// One base value: scaled by the factor, or kept as it is.
struct Base {
    double value;
    // Plain braces such as {260} make a scaled value through this default; only fixed() clears it.
    // At a factor of 1.5, {260} becomes 390 while fixed(255) stays 255.
    bool scaled = true;
    double at(double sf) const { return scaled ? value * sf : value; }
};
Base fixed(double v) { return {v, false}; }

enum class Anchor { Own, Before, After };

struct Row {
    const char* container;
    const char* control;
    Anchor anchor;
    const char* box; // the box a label is placed against
    // left counts for Anchor::Own alone; the other two anchors carry 0 here and get their left
    // edge from the box.
    Base left, top, width, height;
};

Row own(const char* c, const char* n, Base l, Base t, Base w, Base h)
{
    return {c, n, Anchor::Own, nullptr, l, t, w, h};
}
Row before(const char* c, const char* n, const char* box, Base t, Base w, Base h)
{
    return {c, n, Anchor::Before, box, {0}, t, w, h};
}
Row after(const char* c, const char* n, const char* box, Base t, Base w, Base h)
{
    return {c, n, Anchor::After, box, {0}, t, w, h};
}

// Value labels and caption labels keep their base size; most text boxes keep their height, and
// those in frSpecs and frFiles their width too.
const std::vector<Row>& rows()
{
    // Built on the first call and kept for the rest of the run, so references into it stay valid.
    // Control names must be unique across all containers, because the lookups of a label's box go
    // by control name alone.
    static const std::vector<Row> table = {
        own("frCadenzo", "slWAVFormScale", {260}, {240}, {315}, {3375}),
        own("frCadenzo", "frAction", {480}, {3960}, {7935}, {375}),
        own("frAction", "cbZoomIn", {360}, {0}, {1400}, {360}),
        own("frAction", "cbZoomOut", {1800}, {0}, {1400}, {360}),
        own("frAction", "cbZoomSelection", {3240}, {0}, {1400}, {360}),
        own("frAction", "cbZoomFull", {4680}, {0}, {1400}, {360}),
        own("frAction", "cbUndo", {6480}, {0}, {1400}, {360}),
        own("frCadenzo", "frLocations", {840}, {4440}, {7530}, {660}),
        own("frLocations", "LabelTotalDuration", {720}, {260}, fixed(1080), fixed(255)),
        before("frLocations", "Label37", "LabelTotalDuration", {260}, fixed(615), fixed(255)),
        own("frLocations", "LabelSelectionDuration", {3120}, {240}, fixed(1080), fixed(255)),
        before("frLocations", "Label36", "LabelSelectionDuration", {260}, fixed(975), fixed(255)),
        own("frLocations", "LabelSelectionBegin", {4800}, {240}, fixed(1080), fixed(255)),
        before("frLocations", "Label34", "LabelSelectionBegin", {260}, fixed(435), fixed(255)),
        own("frLocations", "LabelSelectionEnd", {6240}, {240}, fixed(1080), fixed(255)),
        before("frLocations", "Label18", "LabelSelectionEnd", {260}, fixed(315), fixed(255)),
        own("frCadenzo", "frSpecs", {840}, {5100}, {12450}, {660}),
        own("frSpecs", "txbSilence", {960}, {240}, fixed(735), fixed(285)),
        before("frSpecs", "Label32", "txbSilence", {260}, fixed(735), fixed(255)),
        after("frSpecs", "Label33", "txbSilence", {260}, fixed(615), fixed(255)),
        own("frSpecs", "txbThreshold", {3600}, {240}, fixed(735), fixed(285)),
        before("frSpecs", "Label10", "txbThreshold", {260}, fixed(855), fixed(255)),
        after("frSpecs", "Label13", "txbThreshold", {260}, fixed(615), fixed(255)),
        own("frSpecs", "txbSpeed", {7440}, {240}, fixed(735), fixed(285)),
        before("frSpecs", "Label38", "txbSpeed", {260}, fixed(855), fixed(255)),
        own("frSpecs", "txbVariance", {9330}, {240}, fixed(735), fixed(285)),
        before("frSpecs", "Label16", "txbVariance", {260}, fixed(855), fixed(255)),
        own("frSpecs", "cbProcess", {11040}, {210}, {1140}, {315}),
        own("frCadenzo", "lvAudioDetails", {120}, {5880}, {13200}, {4215}),
        own("frCadenzo", "frEdit", {11880}, {180}, {1395}, {2475}),
        own("frEdit", "cbDeleteSelection", {120}, {240}, {1155}, {435}),
        own("frEdit", "cbFlattenSelection", {120}, {840}, {1155}, {435}),
        own("frEdit", "txbInsertSilence", {320}, {1440}, {735}, fixed(285)),
        own("frEdit", "cbInsertSilence", {120}, {1800}, {1155}, {435}),
        own("frCadenzo", "frTransport", {11880}, {2700}, {1395}, {1875}),
        own("frTransport", "CommandPlay", {120}, {320}, {1140}, {315}),
        own("frTransport", "CommandPause", {120}, {810}, {1140}, {315}),
        own("frTransport", "CommandStop", {120}, {1320}, {1140}, {315}),
        own("frCadenzo", "lbStatus", {8640}, {3840}, {3015}, {195}),
        own("frCadenzo", "pbWAVFormBuilding", {8520}, {4060}, {3135}, {255}),
        own("frCadenzo", "frFiles", {8520}, {4440}, {3135}, {660}),
        own("frFiles", "txbNberFileNames", {860}, {240}, fixed(735), fixed(285)),
        before("frFiles", "Label41", "txbNberFileNames", {260}, fixed(600), fixed(255)),
        own("frFiles", "txbNberAudioFiles", {2160}, {240}, fixed(735), fixed(285)),
        before("frFiles", "Label42", "txbNberAudioFiles", {260}, fixed(495), fixed(255)),
        own("frCadenzo", "txbCalculating", {4920}, {7200}, fixed(3735), fixed(495)),
        own("frCadenzo", "txbContent", {140}, {9240}, {13140}, {800}),
        own("frCadenzo", "cbContent", {11880}, {4660}, {1360}, {440}),
    };
    return table;
}

std::optional<Placement> find(const std::vector<Placement>& placed, const QString& name)
{
    for (const Placement& p : placed)
        if (p.control == name)
            return p;
    return std::nullopt;
}

} // namespace

// ApplyScaling writes out the same base sizes for both windows, so a change here needs the same
// change there.
WindowSize FrameWindowSize(double sf) { return {14075 * sf, 11200 * sf}; }
WindowSize MainWindowSize(double sf) { return {13750 * sf, 10250 * sf}; }

std::vector<Placement> MainPanelPlacements(double sf)
{
    std::vector<Placement> placed;
    // The panel comes first, and in the table each frame stands before the controls it contains,
    // so a container is always listed before its contents.
    placed.push_back({"frmMain", "frCadenzo", {3 * sf, 1 * sf, 900 * sf, 684 * sf}});
    for (const Row& row : rows()) {
        LayoutRect r{0, row.top.at(sf), row.width.at(sf), row.height.at(sf)};
        if (row.anchor == Anchor::Own) {
            r.left = row.left.at(sf);
        } else {
            // The box is always placed earlier in the table.
            const Placement box = *find(placed, row.box);
            // A placement holds only the resulting rectangle, so the box's table row is looked up
            // again for its base width. The result needs no test against end(), since the box was
            // placed from this same table.
            const Row& boxRow = *std::find_if(rows().begin(), rows().end(), [&](const Row& x) {
                return QString(x.control) == row.box;
            });
            // Both widths are taken unscaled, which is right because every anchored label and its
            // box have a fixed width. At 1.5, txbSilence starts at 960 × 1.5 = 1440, so Label32
            // starts at 1440 - 735 = 705 and Label33 at 1440 + 735 = 2175. A scaled width in one
            // of these rows would leave a gap or an overlap.
            r.left = row.anchor == Anchor::Before ? box.rect.left - row.width.value
                                                  : box.rect.left + boxRow.width.value;
        }
        placed.push_back({row.container, row.control, r});
    }
    return placed;
}

std::vector<ColumnHeader> SegmentTableColumns(double sf)
{
    // At scale 1 the widths add up to 12870 twips, within the 13200 of lvAudioDetails; a wider
    // column has to fit in the remaining 330.
    return {
        {"Row", 750 * sf, false},        {"File Name", 1700 * sf, false},
        {"Content", 4400 * sf, false},   {"Start_msec", 10, true},
        {"Start Audio", 1000 * sf, true}, {"End_msec", 10, true},
        {"End Audio", 1000 * sf, true},  {"Actual", 1000 * sf, true},
        {"Words", 1000 * sf, true},      {"Projected", 1000 * sf, true},
        {"Variance", 1000 * sf, true},
    };
}

double SegmentTableHeight(double sf, bool contentShown)
{
    // The table starts at 5880 and txbContent at 9240. With 3255 the table ends at 9135, just
    // above the content box; with 4215, the height in the layout table, it ends at 10095 and takes
    // up that space.
    return (contentShown ? 3255 : 4215) * sf;
}

} // namespace workbench
