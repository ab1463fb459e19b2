// The primitive and flag panes of the Object Controls panel.
#include <cmath>

#include "animation/track_manager/track_manager.h"
#include "document/scene_manager.h"
#include "scene/model/object_p.h"
#include "simulation/flag_cluster.h"
#include "simulation/flag_unit.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "toolkit/twirly_pane.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/object_panel.h"

namespace {

// One size assignment: value `target` := value `source` before the change
// times factor (values numbered 1 to 3).
struct SizeStep {
    // Value numbers run from 1 to 3 and index the sizes taken before the change; a target of 0
    // marks the end of a step list, which is what zero-initialized unused steps hold.
    int target, source;
    // Scale applied to the source value, for example 0.5 to turn a width into a radius or 2 to
    // turn a radius into a width.
    double factor;
};

// Pairs a new primitive type with the old one it was converted from, plus up to four assignments
// run in order; unused trailing steps are zero, so their target of 0 stops the loop in
// convertPrimitiveSizes.
struct SizeConversion {
    int newType, oldType;
    SizeStep steps[4];
};

// Each row is keyed by (new type, old type), and only the first matching row is used; a pair with
// no row, such as a type switched to itself, leaves the sizes as they are. Because every step
// reads the snapshot taken before the change, a later step can overwrite an earlier one. For Slab
// from Sphere with radius 50, values 1 and 3 become 100, and value 2 is first set to 100 and then
// to 50 * 0.1 = 5.
const SizeConversion kConversions[] = {
    {kPrimitiveSphere, kPrimitivePlane, {{1, 1, 0.5}}},
    {kPrimitiveSphere, kPrimitiveCube, {{1, 1, 0.5}}},
    {kPrimitiveSphere, kPrimitiveSlab, {{1, 1, 0.5}}},
    {kPrimitiveSphere, kPrimitiveCylinder, {}},
    {kPrimitiveSphere, kPrimitiveCone, {}},
    {kPrimitiveSphere, kPrimitiveTorus, {{1, 1, 1.0}}},
    {kPrimitiveSphere, kPrimitivePyramid3, {{1, 1, 0.5}}},
    {kPrimitiveSphere, kPrimitivePyramid4, {{1, 1, 0.5}}},
    {kPrimitivePlane, kPrimitiveSphere, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePlane, kPrimitiveCube, {}},
    {kPrimitivePlane, kPrimitiveSlab, {{2, 1, 1.0}}},
    {kPrimitivePlane, kPrimitiveCylinder, {{1, 1, 2}, {2, 2, 1.0}}},
    {kPrimitivePlane, kPrimitiveCone, {{1, 1, 2}, {2, 2, 1.0}}},
    {kPrimitivePlane, kPrimitiveTorus, {{1, 1, 2}, {2, 2, 2}}},
    {kPrimitivePlane, kPrimitivePyramid3, {}},
    {kPrimitivePlane, kPrimitivePyramid4, {}},
    {kPrimitiveCube, kPrimitiveSphere, {{1, 1, 2}, {2, 1, 2}, {3, 1, 2}}},
    {kPrimitiveCube, kPrimitivePlane, {{3, 1, 1.0}}},
    {kPrimitiveCube, kPrimitiveSlab, {{2, 1, 1.0}}},
    {kPrimitiveCube, kPrimitiveCylinder, {{1, 1, 2}, {3, 1, 2}}},
    {kPrimitiveCube, kPrimitiveCone, {{1, 1, 2}, {3, 1, 2}}},
    {kPrimitiveCube, kPrimitiveTorus, {{1, 1, 2}, {3, 2, 2}, {2, 1, 2}}},
    {kPrimitiveCube, kPrimitivePyramid3, {{3, 1, 1.0}}},
    {kPrimitiveCube, kPrimitivePyramid4, {{3, 1, 1.0}}},
    {kPrimitiveSlab, kPrimitiveSphere, {{1, 1, 2}, {2, 1, 2}, {3, 1, 2}, {2, 1, 0.1}}},
    {kPrimitiveSlab, kPrimitivePlane, {{3, 1, 1.0}, {2, 2, 0.05}}},
    {kPrimitiveSlab, kPrimitiveCube, {{2, 1, 0.05}}},
    {kPrimitiveSlab, kPrimitiveCylinder, {{1, 1, 2}, {3, 1, 2}, {2, 2, 0.05}}},
    {kPrimitiveSlab, kPrimitiveCone, {{1, 1, 2}, {3, 1, 2}, {2, 2, 0.05}}},
    {kPrimitiveSlab, kPrimitiveTorus, {{1, 1, 2}, {3, 2, 2}, {2, 1, 2}, {2, 1, 0.1}}},
    {kPrimitiveSlab, kPrimitivePyramid3, {{3, 1, 1.0}, {2, 2, 0.05}}},
    {kPrimitiveSlab, kPrimitivePyramid4, {{3, 1, 1.0}, {2, 2, 0.05}}},
    {kPrimitiveCylinder, kPrimitiveSphere, {{2, 1, 2}}},
    {kPrimitiveCylinder, kPrimitivePlane, {{1, 1, 0.5}}},
    {kPrimitiveCylinder, kPrimitiveCube, {{1, 3, 0.5}}},
    {kPrimitiveCylinder, kPrimitiveSlab, {{1, 3, 0.5}, {2, 3, 1.0}}},
    {kPrimitiveCylinder, kPrimitiveCone, {}},
    {kPrimitiveCylinder, kPrimitiveTorus, {{1, 1, 1.0}, {2, 1, 2}}},
    {kPrimitiveCylinder, kPrimitivePyramid3, {{1, 1, 0.5}, {2, 2, 1.0}}},
    {kPrimitiveCylinder, kPrimitivePyramid4, {{1, 1, 0.5}, {2, 2, 1.0}}},
    {kPrimitiveCone, kPrimitiveSphere, {{2, 1, 2}}},
    {kPrimitiveCone, kPrimitivePlane, {{1, 1, 0.5}}},
    {kPrimitiveCone, kPrimitiveCube, {{1, 3, 0.5}}},
    {kPrimitiveCone, kPrimitiveSlab, {{1, 3, 0.5}, {2, 3, 1.0}}},
    {kPrimitiveCone, kPrimitiveCylinder, {}},
    {kPrimitiveCone, kPrimitiveTorus, {{1, 1, 1.0}, {2, 1, 2}}},
    {kPrimitiveCone, kPrimitivePyramid3, {{1, 1, 0.5}, {2, 2, 1.0}}},
    {kPrimitiveCone, kPrimitivePyramid4, {{1, 1, 0.5}, {2, 2, 1.0}}},
    {kPrimitiveTorus, kPrimitiveSphere, {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 0.25}}},
    {kPrimitiveTorus, kPrimitivePlane, {{1, 1, 0.5}, {2, 2, 0.5}, {3, 1, 0.125}}},
    {kPrimitiveTorus, kPrimitiveCube, {{1, 1, 0.5}, {2, 3, 0.5}, {3, 1, 0.125}}},
    {kPrimitiveTorus, kPrimitiveSlab, {{1, 1, 0.5}, {2, 3, 0.5}, {3, 1, 0.125}}},
    {kPrimitiveTorus, kPrimitiveCylinder, {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 0.25}}},
    {kPrimitiveTorus, kPrimitiveCone, {{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 0.25}}},
    {kPrimitiveTorus, kPrimitivePyramid3, {{1, 1, 0.5}, {2, 1, 0.5}, {3, 1, 0.125}}},
    {kPrimitiveTorus, kPrimitivePyramid4, {{1, 1, 0.5}, {2, 1, 0.5}, {3, 1, 0.125}}},
    {kPrimitivePyramid3, kPrimitiveSphere, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid3, kPrimitivePlane, {{1, 1, 1.0}}},
    {kPrimitivePyramid3, kPrimitiveCube, {}},
    {kPrimitivePyramid3, kPrimitiveSlab, {{2, 1, 1.0}}},
    {kPrimitivePyramid3, kPrimitiveCylinder, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid3, kPrimitiveCone, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid3, kPrimitiveTorus, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid3, kPrimitivePyramid4, {}},
    {kPrimitivePyramid4, kPrimitiveSphere, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid4, kPrimitivePlane, {{1, 1, 1.0}}},
    {kPrimitivePyramid4, kPrimitiveCube, {}},
    {kPrimitivePyramid4, kPrimitiveSlab, {{2, 1, 1.0}}},
    {kPrimitivePyramid4, kPrimitiveCylinder, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid4, kPrimitiveCone, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid4, kPrimitiveTorus, {{1, 1, 2}, {2, 1, 2}}},
    {kPrimitivePyramid4, kPrimitivePyramid3, {}},
};

// Null-tolerant wrapper, so callers can pass a dynamic_cast result straight in without checking it
// first.
void setChecked(qvCheckbox* box, bool on) {
    if (box == nullptr) return;
    if (on)
        box->check();
    else
        box->uncheck();
}

// Null-tolerant show/hide toggle, used for sliders and face checkboxes that may not exist in the
// current pane set.
void showControl(qvControl* c, bool on) {
    if (c == nullptr) return;
    if (on)
        c->show();
    else
        c->hide();
}

}  // namespace

// Expects the object to already carry its new type while p1 to p3 hold the sizes from before the
// type change; applyPrimitiveEdit keeps this order. Only the sizes named by the matching row's
// steps are written, and the others keep their old values.
void convertPrimitiveSizes(ObjectP& object, int oldType, double p1, double p2, double p3) {
    // Snapshot indexed by source - 1, so steps never read values written by earlier steps in the
    // same row.
    const double before[3] = {p1, p2, p3};
    for (const SizeConversion& c : kConversions) {
        if (c.newType != object.primitiveType() || c.oldType != oldType) continue;
        for (const SizeStep& step : c.steps) {
            // Ends the row at the first unused step; a row with all four steps filled simply runs
            // to the end of the array.
            if (step.target == 0) break;
            const double v = before[step.source - 1] * step.factor;
            if (step.target == 1)
                object.setPrimValue1(v);
            else if (step.target == 2)
                object.setPrimValue2(v);
            else
                object.setPrimValue3(v);
        }
        // Stops after the first matching row so that no second row for the same pair could apply.
        return;
    }
}

// Maps face checkbox index 0 to 5 to the object's face index. Cube and slab use a reordered table,
// for example box 1 goes to face 3, and every other type maps each box to itself. An index outside
// 0 to 5 gives -1. The cube table must stay equal to the cube/slab faceIndex in
// showPrimitiveValues, or a checkbox would show one face and toggle another.
int primitiveFaceOfBox(int type, int box) {
    static const int cubeFaces[6] = {0, 3, 1, 4, 5, 2};
    if (box < 0 || box > 5) return -1;
    return type == kPrimitiveCube || type == kPrimitiveSlab ? cubeFaces[box] : box;
}

// Item numbers 1 to 4 match the ids of the Cloth Presets menu items; any other value, including 0
// when no menu is found, gives null, and the caller then changes nothing.
const ClothPreset* clothPreset(int item) {
    static const ClothPreset presets[4] = {
        {1, 90, 1, 1, 1, 5, 7},
        {1, 50, 1, 20, 1, 5, 7},
        {1, 30, 1, 20, 20, 5, 7},
        {1, 90, 1, 1, 50, 5, 2},
    };
    return item >= 1 && item <= 4 ? &presets[item - 1] : nullptr;
}

// Returns the change-flag mask that applyFlagEdit passes to addChangeFlags for each flag control
// id. The combined values are unions of the base masks: 6144 is 2048 | 4096, 2080 is 2048 | 32,
// and 6176 holds all three. Ids not listed return 0.
unsigned flagChangeBits(int id) {
    if ((id >= 601 && id <= 605) || (id >= 621 && id <= 627)) return 2048;
    if (id == 607 || id == 608) return 6144;
    if ((id >= 609 && id <= 611) || (id >= 628 && id <= 632)) return 2080;
    if (id >= 612 && id <= 620) return 4096;
    if (id == 606) return 6176;
    return 0;
}

// --- Building ----------------------------------------------------------------

void VividObjectPanel::buildPrimitivePane(int set) {
    // Primitive pane whose control ids 301 to 310 are decoded by applyPrimitiveEdit and filled by
    // showPrimitiveValues.
    qvTwirlyPane* pane = newPane(set, "Primitive Settings", 150, true);
    // The type menu's item ids are used directly as primitive type values, because
    // showPrimitiveValues selects primitiveType() and applyPrimitiveEdit stores getSelectedId();
    // Slab's id of 12 has to stay equal to that type's value.
    qvMenu* type = pane->addMenu(6, 20, 301, 135);
    const struct {
        const char* text;
        int id;
    } types[] = {{"Sphere", 1}, {"Plane", 2},       {"Cube", 3},
                 {"Slab", 12},  {"Cylinder", 4},    {"Cone", 5},
                 {"Torus", 6},  {"Pyramid (3)", 7}, {"Pyramid (4)", 8}};
    for (const auto& t : types) type->addItem(t.text, t.id);
    static const char* sizes[] = {"Size 1", "Size 2", "Size 3"};
    // Ids 302 to 304 hold sizes 1 to 3. The 1 to 1000 range set here is reset and adjusted on
    // every showPrimitiveValues call.
    for (int i = 0; i < 3; ++i) pane->addSlider(6, 46 + i * 24, 302 + i, sizes[i], 1, 1000, 100, 0);
    // Six face checkboxes, ids 305 to 310, whose captions and visibility are replaced per type by
    // showPrimitiveValues.
    for (int i = 0; i < 6; ++i) {
        char title[16];
        // The 16-byte buffer easily holds "Face 6" and its terminator.
        std::snprintf(title, sizeof title, "Face %d", i + 1);
        pane->addCheckbox(250, 20 + i * 20, 305 + i, title, true);
    }
}

void VividObjectPanel::buildFlagPanes(int set) {
    // Flag pane with control ids 601 to 611, matching the cases in applyFlagEdit and
    // showFlagValues.
    qvTwirlyPane* flag = newPane(set, "Flag Settings", 223, true);
    flag->addSlider(6, 20, 601, "Width", 1, 200, 64, 0);
    flag->addSlider(6, 44, 602, "Height", 1, 200, 48, 0);
    flag->addCaption(6, 68, "Meshing Direction");
    qvMenu* mesh = flag->addMenu(6, 84, 603, 100);
    mesh->addItem("Right", 1);
    mesh->addItem("Left", 2);
    flag->addSlider(6, 110, 604, "Horiz Mesh Count", 2, 50, 21, 0);
    flag->addSlider(6, 134, 605, "Vert Mesh Count", 2, 50, 21, 0);
    flag->addFill(170, 68, 150, 22);
    // Quick Size menu, id 606, with items 1 to 4; it is never set from the flag's state, and
    // flagQuickSize restores this label after each use so the menu works as a one-shot action.
    qvMenu* quick = flag->addMenu(172, 70, 606, 140);
    static const char* quickSizes[] = {"Small", "Medium", "Large", "Huge"};
    for (int i = 0; i < 4; ++i) quick->addItem(quickSizes[i], i + 1);
    quick->setLabel("Quick Size", false, false);
    flag->addCaption(172, 96, "Lock Edges");
    qvMenu* edges = flag->addMenu(172, 112, 607, 140);
    static const char* edgeNames[] = {"Left",           "Right",          "Top",      "Bottom",
                                      "Left And Right", "Top And Bottom", "All Sides"};
    // Item ids start at 2, so Left is 2 and All Sides is 8; these ids are stored straight into
    // lockEdge and compared with the kLockEdge constants in flagQuickSize.
    for (int i = 0; i < 7; ++i) edges->addItem(edgeNames[i], i + 2);
    flag->addCaption(172, 138, "Lock Points");
    qvMenu* points = flag->addMenu(172, 154, 608, 140);
    static const char* pointNames[] = {"None",
                                       "All Edge Points",
                                       "Corners Only",
                                       "Corners And One Center",
                                       "Corners And Two Centers",
                                       "Two Centers"};
    // Lock Points ids run from 1 (None) to 6 and are stored straight into lockPoints.
    for (int i = 0; i < 6; ++i) points->addItem(pointNames[i], i + 1);
    flag->addCaption(6, 160, "Flag Alignment");
    static const char* nudges[] = {"Nudge X", "Nudge Y", "Nudge Z"};
    for (int i = 0; i < 3; ++i) {
        // Nudge entries use ids 609 to 611 for x, y and z, with a range of plus or minus 1e9 that
        // is in effect unbounded.
        qvCapEd* e = flag->addCapEd2(6 + i * 54, 196, 0, 609 + i, nudges[i], 0, -1e9, 1e9);
        e->getEntry()->setSteps(1, 10, 0);
    }

    // Pole pane, ids 612 to 620.
    qvTwirlyPane* pole = newPane(set, "Flag Pole", 202, true);
    pole->addCheckbox(6, 20, 612, "Show Flag Pole", true);
    pole->addSlider(6, 40, 613, "Pole Length", 0, 500, 100, 0);
    pole->addSlider(6, 64, 614, "Pole Radius", 0, 10, 5, 1);
    pole->addSlider(6, 88, 615, "Pivot Offset", -500, 500, 50, 0);
    pole->addCheckbox(6, 112, 616, "Show End Caps", true);
    static const char* capNames[] = {"None", "Ball", "Cube"};
    const struct {
        const char* caption;
        int menuId, sliderId, selected;
    } caps[] = {{"Top Cap And Style", 617, 618, 2}, {"Bottom Cap And Style", 619, 620, 1}};
    for (int c = 0; c < 2; ++c) {
        const int x = 6 + c * 165;
        pole->addCaption(x, 134, caps[c].caption);
        qvMenu* menu = pole->addMenu(x, 150, caps[c].menuId, 80);
        for (int i = 0; i < 3; ++i) menu->addItem(capNames[i], i + 1);
        menu->selectId(caps[c].selected);
        // Cap Scale is shown as a percentage; showFlagValues multiplies the stored scale by 100
        // and applyFlagEdit divides by 100, so the default of 200 means a scale of 2.
        pole->addSlider(x, 174, caps[c].sliderId, "Cap Scale", 0, 500, 200, 0);
    }

    qvTwirlyPane* cloth = newPane(set, "Cloth Settings", 117, true);
    cloth->addFill(6, 18, 150, 22);
    // Preset menu id 621; picking an item copies a preset into the six entries below via
    // clothPreset.
    qvMenu* presets = cloth->addMenu(8, 20, 621, 140);
    static const char* presetNames[] = {"Stiff Flag", "Loose Flag", "Limp Flag", "Rubbery Flag"};
    for (int i = 0; i < 4; ++i) presets->addItem(presetNames[i], i + 1);
    presets->setLabel("Cloth Presets", false, false);
    const struct {
        const char* label;
        double value, step1, step2, low, high;
    } entries[] = {{"Cloth Stretch", 1, 0.1, 1, 0, 100}, {"Cloth Bend", 1, 1, 10, 0, 100},
                   {"Cloth Shear", 1, 1, 10, 0, 100},    {"Cloth Weight", 1, 0.1, 0.2, 0, 5},
                   {"Cloth Conform", 7, 1, 10, 0, 100},  {"Air Friction", 5, 1, 10, 0, 100}};
    for (int i = 0; i < 6; ++i) {
        // Lays the six entries out in two columns (i % 2) and three rows (i / 2), with ids 622 to
        // 627 in the same order as the entries table.
        qvCapEd* e =
            cloth->addCapEd2(6 + (i % 2) * 165, 46 + (i / 2) * 22, 80, 622 + i, entries[i].label,
                             entries[i].value, entries[i].low, entries[i].high);
        e->getEntry()->setSteps(entries[i].step1, entries[i].step2, 0);
    }

    qvTwirlyPane* env = newPane(set, "Environmental Settings", 104, true);
    // Pre-roll is entered in seconds; applyFlagEdit also derives a frame count from it.
    env->addSlider(6, 20, 628, "Pre-Roll (seconds)", 0, 10, 4, 1);
    // Slow-motion is a percentage, so 100 means a sloMo factor of 1.
    env->addSlider(6, 44, 629, "Slow-Motion", 1, 200, 100, 0);
    env->addSlider(6, 68, 630, "Wind Variation", -10, 10, 0, 0);
    env->addCheckbox(180, 20, 631, "Use Relative Forces", false);
    env->addCheckbox(180, 44, 632, "Prevent Self-Collision", false);
}

// --- Showing -----------------------------------------------------------------

void VividObjectPanel::showPrimitiveValues(ObjectP* object) {
    // The menu is selected before the sliders are looked up, so it still updates if a slider is
    // missing.
    const int type = object->primitiveType();
    if (auto* menu = dynamic_cast<qvMenu*>(findControl(301))) menu->selectId(type);
    qvSlider* sliders[3];
    for (int i = 0; i < 3; ++i) {
        sliders[i] = dynamic_cast<qvSlider*>(findControl(302 + i));
        // Stops before any layout is applied if a size slider is missing, since every later step
        // indexes all three sliders.
        if (sliders[i] == nullptr) return;
        // Resets each slider to linear 1 to 1000 so that a scale or range left by a previous type
        // does not carry over.
        sliders[i]->setNonlinear(false, 0);
        sliders[i]->setRangeAndDecimals(1, 1000, 0);
    }
    struct Layout {
        // A null title hides that slider, and an empty faces entry hides that checkbox.
        const char* titles[3];  // null: hidden
        int nonlinear;          // slider index with a non-linear scale, or -1
        double middle;
        const char* faces[6];
        int faceIndex[6];
    };
    // Default layout, used for the sphere and any unlisted type: one Radius slider on a non-linear
    // scale centred at 100, and no face checkboxes.
    Layout l = {{"Radius", nullptr, nullptr}, 0, 100, {}, {}};
    switch (type) {
        case kPrimitivePlane:
            l = {{"Width", "Height", nullptr}, -1, 0, {}, {}};
            break;
        case kPrimitiveCube:
        case kPrimitiveSlab:
            // Cube and slab share labels; faceIndex must match cubeFaces in primitiveFaceOfBox.
            l = {{"Width", "Height", "Depth"},
                 -1,
                 0,
                 {"Front", "Back", "Top", "Bottom", "Right", "Left"},
                 {0, 3, 1, 4, 5, 2}};
            break;
        case kPrimitiveCylinder:
            l = {{"Radius", "Height", nullptr}, 0, 100, {"Sides", "Top", "Bottom"}, {0, 1, 2}};
            break;
        case kPrimitiveCone:
            l = {{"Radius", "Height", nullptr}, 0, 100, {"Sides", "Bottom"}, {0, 1}};
            break;
        case kPrimitiveTorus:
            l = {{"Width", "Depth", "Radius"}, 2, 10, {}, {}};
            break;
        case kPrimitivePyramid3:
            l = {{"Width", "Height", nullptr},
                 -1,
                 0,
                 {"Right", "Left", "Back", "Bottom"},
                 {0, 1, 2, 3}};
            break;
        case kPrimitivePyramid4:
            l = {{"Width", "Height", nullptr},
                 -1,
                 0,
                 {"Front", "Back", "Right", "Left", "Bottom"},
                 {0, 1, 2, 3, 4}};
            break;
        default:
            break;
    }
    // Only the torus narrows its third slider, Radius, to 1 to 100, and that slider also gets the
    // non-linear scale centred at 10.
    if (type == kPrimitiveTorus) sliders[2]->setRangeAndDecimals(1, 100, 0);
    for (int i = 0; i < 3; ++i) {
        showControl(sliders[i], l.titles[i] != nullptr);
        if (l.titles[i] != nullptr) sliders[i]->setTitle(l.titles[i]);
    }
    // The non-linear scale is applied after the range and visibility, and only to the slider the
    // layout names.
    if (l.nonlinear >= 0) sliders[l.nonlinear]->setNonlinear(true, l.middle);
    for (int b = 0; b < 6; ++b) {
        auto* box = dynamic_cast<qvCheckbox*>(findControl(305 + b));
        if (box == nullptr) continue;
        showControl(box, l.faces[b] != nullptr);
        if (l.faces[b] == nullptr) continue;
        box->setCaption(l.faces[b]);
        // The checkbox state comes from the face mapped through faceIndex, not from the box
        // number.
        setChecked(box, object->faceOn(l.faceIndex[b]));
    }
    // Values are set last, after ranges and scales, so each slider shows them on its final range.
    sliders[0]->setValue(object->primValue1());
    sliders[1]->setValue(object->primValue2());
    sliders[2]->setValue(object->primValue3());
}

// Copies the flag unit into the panel, using the same scales as applyFlagEdit: cap scales and
// sloMo times 100. Quick Size (606) and Cloth Presets (621) are left alone because they are action
// menus.
void VividObjectPanel::showFlagValues(FlagCluster* flag) {
    const FlagUnit& u = flag->unit();
    setEntry(601, u.width);
    setEntry(602, u.height);
    if (auto* m = dynamic_cast<qvMenu*>(findControl(603))) m->selectId(u.meshType);
    setEntry(604, u.nu);
    setEntry(605, u.nv);
    if (auto* m = dynamic_cast<qvMenu*>(findControl(607))) m->selectId(u.lockEdge);
    if (auto* m = dynamic_cast<qvMenu*>(findControl(608))) m->selectId(u.lockPoints);
    setEntry(609, u.flagNudge.x);
    setEntry(610, u.flagNudge.y);
    setEntry(611, u.flagNudge.z);
    setChecked(dynamic_cast<qvCheckbox*>(findControl(612)), u.showFlagpole);
    setEntry(613, u.flagpoleLength);
    setEntry(614, u.flagpoleRadius);
    // Only the y part of flagOffset is shown; applyFlagEdit and flagQuickSize always store x and z
    // as 0.
    setEntry(615, u.flagOffset.y);
    setChecked(dynamic_cast<qvCheckbox*>(findControl(616)), u.showFlagpoleCap);
    if (auto* m = dynamic_cast<qvMenu*>(findControl(617))) m->selectId(u.flagpoleTopCapStyle);
    setEntry(618, u.flagpoleTopCapScale * 100.0);
    if (auto* m = dynamic_cast<qvMenu*>(findControl(619))) m->selectId(u.flagpoleBottomCapStyle);
    setEntry(620, u.flagpoleBottomCapScale * 100.0);
    setEntry(622, u.stretch);
    setEntry(623, u.bend);
    setEntry(624, u.shear);
    setEntry(625, u.mass);
    setEntry(626, u.accuracySteps);
    setEntry(627, u.airFriction);
    setEntry(628, u.preRollTime);
    setEntry(629, u.sloMo * 100.0);
    setEntry(630, u.windVariation);
    setChecked(dynamic_cast<qvCheckbox*>(findControl(631)), u.useLocalForces);
    // Any self-collision mode other than none shows as checked, while unchecking in applyFlagEdit
    // stores kCollisionNone.
    setChecked(dynamic_cast<qvCheckbox*>(findControl(632)), u.selfCollision != kCollisionNone);
}

// --- Edits -------------------------------------------------------------------

void VividObjectPanel::applyPrimitiveEdit(ObjectP* object, int id) {
    // Type change. The old type and sizes are captured before setPrimitiveType, because
    // convertPrimitiveSizes reads the new type from the object and needs the sizes as they were.
    if (id == 301) {
        auto* menu = dynamic_cast<qvMenu*>(findControl(301));
        if (menu == nullptr) return;
        const int oldType = object->primitiveType();
        const double p1 = object->primValue1(), p2 = object->primValue2(),
                     p3 = object->primValue3();
        object->setPrimitiveType(menu->getSelectedId());
        convertPrimitiveSizes(*object, oldType, p1, p2, p3);
    } else if (id >= 302 && id <= 304) {
        const double v = entryValue(id);
        if (id == 302)
            object->setPrimValue1(v);
        else if (id == 303)
            object->setPrimValue2(v);
        else
            object->setPrimValue3(v);
    } else if (id >= 305 && id <= 310) {
        // Box ids 305 to 310 become indices 0 to 5, then go through the per-type face mapping.
        object->setFaceOn(primitiveFaceOfBox(object->primitiveType(), id - 305), isChecked(id));
    } else {
        // Ids outside 301 to 310 return without setting change flags or refreshing.
        return;
    }
    // Every handled edit ends here: change flag 1, couplePrimValues, then a full redisplay,
    // because a type change can alter titles, ranges and visible faces.
    object->addChangeFlags(1);
    object->couplePrimValues();
    showPrimitiveValues(object);
}

// Works on local copies of width, height, radius and nudge, then writes them back and mirrors them
// into the entries. Width and height are truncated to whole units, as in applyFlagEdit.
void VividObjectPanel::flagQuickSize(FlagCluster* flag, int item) {
    FlagUnit& u = flag->unit();
    double width = u.width, height = u.height, radius = u.flagpoleRadius;
    Vector3D nudge = u.flagNudge;
    ::flagQuickSize(item, u.lockEdge, width, height, u.flagpoleLength, radius, nudge);
    u.width = std::trunc(width);
    u.height = std::trunc(height);
    u.flagpoleRadius = radius;
    setEntry(601, u.width);
    setEntry(602, u.height);
    setEntry(614, radius);
    u.setFlagNudge(nudge.x, nudge.y, nudge.z);
    setEntry(609, nudge.x);
    setEntry(610, nudge.y);
    setEntry(611, nudge.z);
    // Lock edges left, right or left and right put the pole offset at half the pole length, for
    // example 50 for a length of 100; other lock edges use 0.
    const bool side = u.lockEdge == kLockEdgeLeft || u.lockEdge == kLockEdgeRight ||
                      u.lockEdge == kLockEdgeLeftRight;
    const double offset = side ? u.flagpoleLength * 0.5 : 0.0;
    u.flagOffset = Vector3D(0, offset, 0);
    setEntry(615, offset);
    // Restores the label so the menu shows "Quick Size" rather than the size just picked.
    if (auto* menu = dynamic_cast<qvMenu*>(findControl(606)))
        menu->setLabel("Quick Size", false, false);
}

// Writes one control's value into the flag unit, then marks changes, rebuilds preview geometry,
// refreshes the object's track and updates linked panels.
void VividObjectPanel::applyFlagEdit(FlagCluster* flag, int id) {
    FlagUnit& u = flag->unit();
    // Returns 0 when the menu is missing, which clothPreset rejects but the plain menu fields
    // store as is.
    auto menuId = [&](int control) {
        auto* m = dynamic_cast<qvMenu*>(findControl(control));
        return m ? m->getSelectedId() : 0;
    };
    // Read for every id, but only the slider and entry cases use it.
    const double v = entryValue(id);
    switch (id) {
        case 601:
            u.width = std::trunc(v);
            break;
        case 602:
            u.height = std::trunc(v);
            break;
        case 603:
            u.meshType = menuId(603);
            break;
        case 604:
            u.nu = static_cast<int>(v);
            break;
        case 605:
            u.nv = static_cast<int>(v);
            break;
        case 606:
            flagQuickSize(flag, menuId(606));
            break;
        case 607:
            u.lockEdge = menuId(607);
            break;
        case 608:
            u.lockPoints = menuId(608);
            break;
        case 609:
            u.setFlagNudge(v, u.flagNudge.y, u.flagNudge.z);
            break;
        case 610:
            u.setFlagNudge(u.flagNudge.x, v, u.flagNudge.z);
            break;
        case 611:
            u.setFlagNudge(u.flagNudge.x, u.flagNudge.y, v);
            break;
        case 612:
            u.showFlagpole = isChecked(612);
            break;
        case 613:
            u.flagpoleLength = v;
            break;
        case 614:
            u.flagpoleRadius = v;
            break;
        case 615:
            u.flagOffset = Vector3D(0, v, 0);
            break;
        case 616:
            u.showFlagpoleCap = isChecked(616);
            break;
        case 617:
            u.flagpoleTopCapStyle = menuId(617);
            break;
        case 618:
            u.flagpoleTopCapScale = v / 100.0;
            break;
        case 619:
            u.flagpoleBottomCapStyle = menuId(619);
            break;
        case 620:
            u.flagpoleBottomCapScale = v / 100.0;
            break;
        case 621:
            if (const ClothPreset* p = clothPreset(menuId(621))) {
                u.stretch = p->stretch;
                u.bend = p->bend;
                u.shear = p->shear;
                u.mass = p->mass;
                u.accuracySteps = p->accuracySteps;
                u.airFriction = p->airFriction;
                setEntry(622, u.stretch);
                setEntry(623, u.bend);
                setEntry(624, u.shear);
                setEntry(625, u.mass);
                setEntry(626, u.accuracySteps);
                setEntry(627, u.airFriction);
            }
            break;
        case 622:
            u.stretch = v;
            break;
        case 623:
            u.bend = v;
            break;
        case 624:
            u.shear = v;
            break;
        case 625:
            u.mass = v;
            break;
        case 626:
            u.accuracySteps = static_cast<int>(v);
            break;
        case 627:
            u.airFriction = v;
            break;
        case 628:
            u.preRollTime = v;
            // Frames are whole seconds times rate, truncated; for example 4 seconds at a rate of
            // 30 gives 120.
            u.preRollFrames = static_cast<int>(std::trunc(v * u.simulationRate));
            break;
        case 629:
            // Converts the percentage slider back to a factor, so 50 gives 0.5.
            u.sloMo = v / 100.0;
            break;
        case 630:
            u.windVariation = v;
            break;
        case 631:
            u.useLocalForces = isChecked(631);
            break;
        case 632:
            // The checkbox only switches between none and the fast mode.
            u.selfCollision = isChecked(632) ? kCollisionFast : kCollisionNone;
            break;
        default:
            // Unknown ids return before any change flags or refresh.
            return;
    }
    // Even a preset pick that matched nothing still reaches this point and sets its flags.
    flag->addChangeFlags(flagChangeBits(id));
    flag->baseGeometry(DetailLevel::Preview);
    if (VividTrackManager* t = tracks()) t->refreshTrackOfObject(flag);
    PanelLink& link = panelLink();
    // Linked panels are updated only when they are open.
    if (link.hasPanel(kPanelAnimationTimeline)) link.updateControls(kPanelAnimationTimeline, 0);
    if (link.hasPanel(kPanelObjectList)) link.updateControls(kPanelObjectList, 1);
}
