/*
 * Builds and runs a scene view's toolbar: a row of mode, tool and option controls, and below it
 * the sub-tool row of the current tool. addToolButton creates controls from the static tables into
 * toolButtons_ and, for tools, adds hidden sub-tool controls tagged with the owning button's
 * index. setBounds lays out both rows, showing only the current tool's sub-tools. handleEvent
 * turns control commands into selectMode, selectTool and selectSubTool, which switch buttons on
 * and off and push the change to every attached view through syncToolFromShelf. lastSubTools_ runs
 * parallel to toolButtons_, so a tool reopens on the sub-tool it last had.
 */
#include "ui/views/tool_shelf.h"

#include <cstring>

#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "render/scene/camera.h"
#include "services/default_scene.h"
#include "toolkit/background_chooser.h"
#include "toolkit/checkbox.h"
#include "toolkit/device.h"
#include "toolkit/event.h"
#include "toolkit/menu.h"
#include "toolkit/menu_slider.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_slider.h"
#include "toolkit/slider.h"
#include "toolkit/system_services.h"
#include "ui/controls/ui_strings.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "ui/views/scene_view_top_menu.h"
#include "ui/views/view_interactor.h"

namespace {

// These set the shared picture button size and the width a null gap entry adds to the sub-tool row
// in setBounds.
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kGapWidth = 7;
// The command ids of the grid colour menu.
constexpr int kLineLight = 2, kLineMedium = 1, kLineDark = 3, kShowGrid = 100, kHideGrid = 101;

// Only ids in this range get sub-tool rows in addToolButton, are accepted by selectTool and take
// part in its one-on-at-a-time switching.
bool isTool(int kind) {
    return kind >= static_cast<int>(ToolKind::Tumble) && kind <= static_cast<int>(ToolKind::Split);
}

// selectSubTool checks this range before it searches the sub-tool controls.
bool isSubTool(int kind) {
    return kind >= static_cast<int>(ToolKind::ObjectSelect) &&
           kind <= static_cast<int>(ToolKind::SplitSub);
}

// A mode, tool or sub-tool button: its pictures (0 for none) and tip.
struct ButtonSpec {
    // kind is the control's command id and also the key into kHelpTexts.
    int kind;
    // These are picture resources; on is also used as the hover picture, and makePictureButton
    // skips a setter for a 0 id.
    int normal, on, pressed, disabled;
    const char* tip;
};

// addToolButton walks this table; a kind missing from it gets no picture button from here, only
// perhaps an option control from the switch.
const ButtonSpec kToolButtons[] = {
    {0, 104, 103, 103, 356, "Camera Mode (C)"},
    {1, 109, 107, 107, 0, "Object Mode (O)"},
    {3, 110, 108, 108, 312, "Light Mode (L)"},
    {4, 127, 115, 115, 128, "Tumble (T)"},
    {5, 122, 123, 123, 121, "Roll (R)"},
    {6, 116, 117, 117, 207, "Track (M) or Spacebar"},
    {7, 171, 189, 189, 0, "Pan (M) or Spacebar"},
    {8, 119, 120, 120, 118, "Dolly (D) or Control+Spacebar"},
    {9, 170, 190, 190, 316, "Zoom (Z) Hold Option/Alt to zoom out"},
    {11, 125, 126, 126, 124, "Scale (S)"},
    {13, 1600, 20627, 20627, 0, "Selection Tools (V)\rRepeat V to cycle through sub-tools"},
    {14, 1604, 20628, 20628, 0, "Pen Tools (P)\rRepeat P to cycle through sub-tools"},
    {15, 1612, 20631, 20631, 0, "Pencil Tool (N)"},
    {16, 1616, 20632, 20632, 0, "Cornering Tool (C) -\rRepeat C to cycle through sub-tools"},
    {17, 1620, 20633, 20633, 0, "Shape Tools (S) -\rRepeat S to cycle through sub-tools"},
    {18, 1636, 20634, 20634, 0, "Text Tool (T)"},
};

// The sub-tool rows, by owning tool; kind 0 is a 7-pixel gap.
struct SubToolSpec {
    // tool is the owning tool's id, which addToolButton matches before calling addSubToolButtons.
    int tool;
    int kind;
    int normal, on;
    const char* tip;
};

// The table order is the row order: entries are appended in order and setBounds places them left
// to right, so gaps fall where the kind 0 entries stand.
const SubToolSpec kSubTools[] = {
    {13, 38, 1600, 1601, "Object Selection (V)"},
    {13, 39, 28318, 28319, "Path Selection (O)"},
    {13, 40, 1602, 1603, "Point Selection (A)"},
    {14, 41, 1604, 1605, "Bezier Pen (P)"},
    {14, 0, 0, 0, nullptr},
    {14, 45, 20629, 20630, "Auto-Curve Pen (P)"},
    {14, 0, 0, 0, nullptr},
    {14, 42, 1606, 1607, "Add Point (P)"},
    {14, 43, 1608, 1609, "Subtract Point (P)"},
    {14, 44, 1610, 1611, "Convert Point (P)"},
    {15, 46, 1612, 1613, "Pencil (N) - The slider determines curve tightness."},
    {16, 48, 20598, 20599, "Point Bevel (C)"},
    {16, 49, 1616, 1617, "Point Rounding (C)"},
    {16, 50, 20600, 20601, "Point Curvature (C)"},
    {17, 51, 1620, 1621, "Square Shape (S)"},
    {17, 52, 1622, 1623, "Rectangle Shape (S)"},
    {17, 53, 1624, 1625, "Rounded Rectangle Shape (S)"},
    {17, 54, 1626, 1627, "Circle Shape (S)"},
    {17, 55, 1628, 1629, "Ellipse Shape (S)"},
    {17, 56, 1630, 1631, "Polygon Shape (S)"},
    {17, 57, 1632, 1633, "Star Shape (S)"},
    {17, 58, 1634, 1635, "Cross Shape (S)"},
    {17, 59, 20624, 20625, "Gear Shape (S)"},
    {18, 60, 1636, 1637, "Text Tool (T)"},
};

// The explanatory texts shown under the tool tips, by control id.
struct HelpText {
    int id;
    const char* text;
};

// setHelp matches these ids against a control's command id, so tool, sub-tool and option controls
// share one id space; 18 and 60 carry the same text for the Text tool and its one sub-tool.
const HelpText kHelpTexts[] = {
    {0, "Select this mode then use the\rmanipulation tools to change\rthe camera's view."},
    {1,
     "Select this mode then use the\rmanipulation tools to change the\rposition of the selected "
     "objects."},
    {3,
     "Select this mode then use the\rmanipulation tools to change the\rdirection of the "
     "lights."},
    {16,
     " Click on a corner and drag out\ra rounding circle.\r\rSelect multiple corners to "
     "round\rthem all at once.\r\rOnce a corner is rounded you can\rclick on other corners to "
     "round\rthem the same amount.\r\rRounding can be changed by\rdragging on the rounding "
     "circle\rafter reselecting the object."},
    {17,
     "Option/Alt dragging creates\rthe shape from the center.\r\rShift dragging "
     "constrains the\rshape to 1:1 proportions."},
    {18,
     "The position of the text in the\rdrawing window affects the\rposition of the 3D text in "
     "the\r3D scene, so it's best to create\rtext close to the origin."},
    {60,
     "The position of the text in the\rdrawing window affects the\rposition of the 3D text in "
     "the\r3D scene, so it's best to create\rtext close to the origin."},
    {20,
     "This button controls draft\rpreviews only.\r\rTo see final render quality click\rthe "
     "Render Preview button."},
    {32,
     "Use this option to move logo\relements forward or backward\rwhile keeping them in "
     "register."},
    {34,
     "Auto-Fit keeps objects centered in the\rpreview window. It refreshes after\revery "
     "change to the object's geometry\ror a change in what's selected.\r\rIf you do not see "
     "anything in the\rpreview window, turn Auto-Fit on."},
    {38,
     "Selects all paths on a single layer.\r\rUse the red bounding box to scale,\rmove and "
     "rotate the selected objects.\r\rDouble click inside the red bounding\rbox to scale, move "
     "and rotate by numbers.\r\rOption/Alt dragging will make copies\rof the objects.\r\rShift "
     "constrains drags to 45 and 90 degrees.\r\rDouble click this tool to Select All."},
    {39,
     "Selects a single path at a time.\r\rExample:\rThe letter O is made from two paths, "
     "so\rthe Path Selection tool will let you move\rthe hole independently from the "
     "outside.\r\rOption/Alt dragging makes copies of the path."},
    {40,
     "Lets you select and edit points\rand control handles.\r\rCommand/Control - "
     "constrains\rthe direction of a control handle.\r\rOption/Alt - gives you the "
     "Convert\rAnchor Point tool.\r\rShift - constrains drags to 45\rand 90 degrees.\r\rDouble "
     "click a point to delete it.\rDouble click a path to add a point."},
    {41,
     "Make straight lines by clicking without dragging.\r\rMake curves by clicking down to set "
     "an anchor\rpoint, dragging out a direction handle, then\rletting up on your mouse. Repeat "
     "to make more\ranchor points.\r\rChange the shape of the curves by dragging\rthe handles "
     "and moving the anchor points.\r\rDouble click a point to delete it.\rDouble click a path "
     "to add a point.\r\rCreate corners by holding Option/Alt then\rdragging one handle.\r\rTo "
     "draw a hole, select the outside path\rthen draw inside it."},
    {45,
     "Make curves by clicking to set anchor\rpoints. The shape of the curve depends\ron the "
     "position of the anchor points.\r\rDrag points to move them.\r\rMake a corner point by "
     "holding down the\rCmd/Control key and dragging on a point to\rloosen or tighten the "
     "curve."},
    {42,
     "Click on a path to add a point.\r\rHolding Shift with this tool deletes a point.\r\rYou "
     "can also add a point by double\rclicking on a path with the Pen tool\ror the Point "
     "Selection tool."},
    {43,
     "Click on a path to delete a point.\r\rHolding Shift with this tool adds a point.\r\rYou "
     "can also subtract a point by double\rclicking on a point with the Pen tool or\r the Point "
     "Selection tool."},
    {44,
     "Drag on a control handle to turn a smooth\rpoint into a corner point.\r\rDrag on an "
     "anchor point to turn a corner\rpoint into a smooth point.\r\rClick on an anchor point to "
     "remove both\rcontrol handles.\r\rYou can also get to the convert tool by\rholding down "
     "the Option/Alt key when\rusing a pen or point tool."},
    {46,
     "Drag with the Pencil tool to draw curves.\r\rStart drawing on the endpoint of an "
     "open\rpath to extend the path.\r\rEdit existing paths by beginning and ending\rthe pencil "
     "line anywhere along the path.\r\rDraw in the center of a selected path\rto make holes."},
};

// The loop does not stop at a match, so with duplicate ids the later text would win; an id with no
// entry sets nothing.
void setHelp(qvControl* control, int id) {
    for (const HelpText& h : kHelpTexts)
        if (h.id == id) control->setToolTipHelp(h.text);
}

// Buttons start at y 5 with the shared size and x 0, and setBounds moves them later. Zero picture
// ids and a null tip are skipped.
qvPictureButton* makePictureButton(qvWindow* parent, int id, int normal, int on, int pressed,
                                   int disabled, const char* tip) {
    auto* button = new qvPictureButton(qvRect(0, 5, kButtonWidth, 5 + kButtonHeight), parent, id,
                                       false, 0, 0, 0, 0);
    if (normal) button->setPicture(normal);
    if (on) {
        button->setOnPicture(on);
        button->setOnHoverPicture(on);
    }
    if (pressed) button->setPressedPicture(pressed);
    if (disabled) button->setDisabledPicture(disabled);
    if (tip) button->setToolTip(tip);
    button->show();
    return button;
}

// The result may be null, which selectAllObjects checks.
VividSceneManager* sceneManager() {
    return sceneViewDocument().scenes;
}

}  // namespace

// showSubTools decides whether sub-tool rows are built and laid out. The two fit flags are stored
// before create() and later passed to camera framing in applyCameraViewCommand.
VividToolShelf::VividToolShelf(const qvRect& rect, qvWindow* parent, int id, bool showSubTools,
                               bool fitFlag1, bool fitFlag2)
    : qvControl(rect, parent, "Toolbar", id), showSubTools_(showSubTools) {
    fitFlags_[0] = fitFlag1;
    fitFlags_[1] = fitFlag2;
    create();
}

// Gap entries in subToolButtons_ are null, and deleting them does nothing.
VividToolShelf::~VividToolShelf() {
    for (qvControl* c : subToolButtons_) delete c;
    for (qvControl* c : toolButtons_) delete c;
}

// buffer must have room for the class name and its terminator, since strcpy checks no length.
void VividToolShelf::getClassName(char* buffer) {
    std::strcpy(buffer, "VividToolShelf");
}

bool VividToolShelf::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    return false;
}

// Makes the control for one id, either a picture button from kToolButtons or one of the option
// controls in the switch. The new control gets its help text and goes to the end of toolButtons_
// with -1 as its remembered sub-tool. A tool id also brings its sub-tool controls, tagged with the
// new index. An id that yields no control adds nothing.
void VividToolShelf::addToolButton(int kind) {
    qvControl* control = nullptr;
    for (const ButtonSpec& b : kToolButtons) {
        if (b.kind != kind) continue;
        qvPictureButton* button =
            makePictureButton(this, kind, b.normal, b.on, b.pressed, b.disabled, b.tip);
        // Zoom, Arrow and the selection sub-tools act on a double click.
        if (kind == 9 || kind == 13) button->setDoubleClickNotify(true);
        if (kind == 4) button->setOn();
        control = button;
    }
    switch (kind) {
        case kShelfShading: {
            qvPictureButton* button =
                makePictureButton(this, kind, 208, 1021, 1021, 0, "Click to change Shading Mode");
            button->setButtonState(1);
            button->setOn();
            control = button;
            break;
        }
        case kShelfBackground:
        case kShelfBackgroundAlt: {
            // Both background ids make a chooser whose command id is kShelfBackground, so
            // handleEvent and findToolButton see a single id; the last argument tells which of the
            // two was asked for.
            auto* chooser = new qvBackgroundChooser(qvRect(0, 9, 83, 37), this, kShelfBackground,
                                                    kind == kShelfBackground);
            chooser->setToolTip("Background Color and Image");
            chooser->show();
            control = chooser;
            break;
        }
        case kShelfChangeCameraView: {
            auto* menu = new qvMenu(qvRect(0, 7, 60, 24), this, kind, false, false, nullptr);
            fillViewMenu(menu, false);
            menu->setLabel("Views", false, false);
            menu->setToolTip("Change Camera View");
            menu->show();
            control = menu;
            break;
        }
        case kShelfLineColor: {
            // The opacity sliders run from 0 to 100 and start at 100, which handleLineColor turns
            // into an alpha of 1.0.
            auto* slider =
                new qvMenuSlider(qvRect(0, 7, 98, 38), this, kind, 0.0, 100.0, 100.0, true, true);
            qvMenu* menu = slider->getMenu();
            menu->addItem("Light", kLineLight);
            menu->addItem("Medium", kLineMedium);
            menu->addItem("Dark", kLineDark);
            menu->addSeparator();
            menu->addItem("Show Grid", kShowGrid);
            menu->addItem("Hide Grid", kHideGrid);
            // The second group starts at index 3, after the three colour items, so one colour and
            // one grid choice are selected together, as the two selectId calls set.
            menu->setSecondGroupStart(3);
            menu->selectId(kLineMedium);
            menu->selectId(kShowGrid);
            menu->setLabel("Grid Color", false, false);
            menu->setToolTip("Set Color of Lines and Paths");
            if (slider->getTopSlider())
                slider->getTopSlider()->setToolTip("Set the Selected Object Opacity");
            if (slider->getBottomSlider())
                slider->getBottomSlider()->setToolTip("Set the Unselected Object Opacity");
            slider->show();
            control = slider;
            break;
        }
        case kShelfObjectAxes:
        case kShelfAutoFit: {
            const bool axes = kind == kShelfObjectAxes;
            auto* box = new qvCheckbox(qvRect(0, 5, axes ? 140 : 60, 22), this,
                                       axes ? "Drag Using Object's Axes" : "Auto-Fit", kind, true,
                                       false, nullptr, false, 0);
            box->setToolTip(axes ? "Change the object's transform\rusing its local orientation"
                                 : "Object List Auto-Fit");
            // Auto-Fit starts checked, while the axes box starts clear.
            if (!axes) box->check();
            box->show();
            control = box;
            break;
        }
        default:
            break;
    }
    if (!control) return;
    setHelp(control, kind);
    toolButtons_.append(control);
    // lastSubTools_ stays index-aligned with toolButtons_, and -1 means no sub-tool is remembered
    // yet.
    lastSubTools_.append(-1);
    // The owner passed is the new control's index, which setBounds and selectTool compare
    // subToolOwners_ against.
    if (showSubTools_ && isTool(kind)) addSubToolButtons(kind, toolButtons_.count - 1);
    relayout();
}

// Appends one entry per kSubTools row of this tool to subToolButtons_ and subToolOwners_. Gaps get
// null entries so the two lists stay aligned. The Pencil sub-tool gets a slider running from 1 to
// 100 and starting at 50 instead of a button. Each control starts hidden until setBounds shows the
// current tool's row.
void VividToolShelf::addSubToolButtons(int tool, int owner) {
    for (const SubToolSpec& s : kSubTools) {
        if (s.tool != tool) continue;
        qvControl* control = nullptr;
        if (s.kind == static_cast<int>(ToolKind::PencilSub)) {
            auto* slider =
                new qvPictureSlider(qvRect(0, 5, 34, 32), this, s.kind, 1.0, 100.0, 50.0, false);
            slider->setPicture(s.normal);
            slider->setOnPicture(s.on);
            slider->setToolTip(s.tip);
            control = slider;
        } else if (s.kind != 0) {
            qvPictureButton* button =
                makePictureButton(this, s.kind, s.normal, s.on, s.on, 0, s.tip);
            // Ids 38 to 40 are the selection sub-tools in kSubTools, and handleEvent turns their
            // double click into select all.
            if (s.kind >= 38 && s.kind <= 40) button->setDoubleClickNotify(true);
            control = button;
        }
        if (control) {
            setHelp(control, s.kind);
            control->hide();
        }
        subToolButtons_.append(control);
        subToolOwners_.append(owner);
    }
}

void VividToolShelf::addSpace(int pixels) {
    // The space follows the most recently added control; one added before any control gets index
    // -1 and never matches in setBounds.
    spaces_.append(Space{toolButtons_.count - 1, pixels});
    relayout();
}

void VividToolShelf::attachView(VividSceneView* view) {
    if (view) views_.append(view);
}

// Setting the current bounds again runs setBounds, which recomputes the whole layout.
void VividToolShelf::relayout() {
    qvRect r;
    getBounds(r);
    setBounds(r);
}

// Lays out the top row from x 5 in toolButtons_ order, bottom-aligned on kControlRow, with the
// line colour control 7 pixels lower and any spaces_ gaps after their buttons. Three 24-pixel
// buttons with a 10-pixel space after index 1 put the third at x 5+24+24+10 = 63. The current
// tool's sub-tools then go on kSubToolRow, where null entries advance by kGapWidth and every other
// row is hidden.
void VividToolShelf::setBounds(const qvRect& rect) {
    qvControl::setBounds(rect);
    if (toolButtons_.count == 0) return;
    int x = 5;
    for (int i = 0; i < toolButtons_.count; ++i) {
        qvControl* c = toolButtons_[i];
        qvRect b;
        c->getBounds(b);
        const int w = b.getWidth(), h = b.getHeight();
        const int bottom = kControlRow + (c->getCommandId() == kShelfLineColor ? 7 : 0);
        c->setBounds(qvRect(x, bottom - h, x + w, bottom));
        x += w;
        for (const Space& s : spaces_)
            if (s.button == i) x += s.width;
    }
    if (!showSubTools_) return;
    // When the current tool has no button, owner is -1, which matches no entry, so every sub-tool
    // is hidden.
    const int owner = indexOfToolButton(currentTool_);
    x = currentTool_ == static_cast<int>(ToolKind::Pencil) ? 0 : 5;
    for (int i = 0; i < subToolButtons_.count; ++i) {
        qvControl* c = subToolButtons_[i];
        if (subToolOwners_[i] != owner) {
            if (c) c->hide();
            continue;
        }
        if (!c) {
            x += kGapWidth;
            continue;
        }
        qvRect b;
        c->getBounds(b);
        const int w = b.getWidth(), h = b.getHeight();
        c->setBounds(qvRect(x, kSubToolRow - h, x + w, kSubToolRow));
        c->show();
        x += w;
    }
}

int VividToolShelf::indexOfToolButton(int id) const {
    for (int i = 0; i < toolButtons_.count; ++i)
        if (toolButtons_[i]->getCommandId() == id) return i;
    return -1;
}

qvControl* VividToolShelf::findToolButton(int id) {
    const int i = indexOfToolButton(id);
    return i >= 0 ? toolButtons_[i] : nullptr;
}

qvControl* VividToolShelf::findSubToolButton(int id) {
    // Null gap entries are skipped, and the first control with the id is returned.
    for (qvControl* c : subToolButtons_)
        if (c && c->getCommandId() == id) return c;
    return nullptr;
}

// The result is true only when a disabled button was enabled; a missing or already enabled button
// gives false.
bool VividToolShelf::enableToolButton(int id) {
    qvControl* c = findToolButton(id);
    if (!c || !c->isDisabled()) return false;
    c->enable();
    return true;
}

// The list grows with zeros when needed, and a negative index, from a tool without a button, is
// ignored.
void VividToolShelf::rememberSubTool(int buttonIndex, int subTool) {
    if (buttonIndex < 0) return;
    while (lastSubTools_.count <= buttonIndex) lastSubTools_.append(0);
    lastSubTools_[buttonIndex] = subTool;
}

int VividToolShelf::rememberedSubTool(int buttonIndex) const {
    // An index outside the list gives -1, the same as nothing remembered.
    return buttonIndex >= 0 && buttonIndex < lastSubTools_.count ? lastSubTools_[buttonIndex] : -1;
}

// --- Classification ----------------------------------------------------------

bool VividToolShelf::isNavigationTool(int tool, int subTool) const {
    // A negative tool or sub-tool means the current one, so the argument-less calls in the
    // selection methods ask about the present state. The same rule holds for the classifiers below
    // and for cursorForTool.
    return ::isNavigationTool(static_cast<ToolKind>(tool < 0 ? currentTool_ : tool),
                              static_cast<ToolKind>(subTool < 0 ? currentSubTool_ : subTool));
}

bool VividToolShelf::usesPointHandles(int tool, int subTool) const {
    return ::usesPointHandles(static_cast<ToolKind>(tool < 0 ? currentTool_ : tool),
                              static_cast<ToolKind>(subTool < 0 ? currentSubTool_ : subTool));
}

bool VividToolShelf::isCurveTool(int tool, int subTool) const {
    return ::isCurveTool(static_cast<ToolKind>(tool < 0 ? currentTool_ : tool),
                         static_cast<ToolKind>(subTool < 0 ? currentSubTool_ : subTool));
}

bool VividToolShelf::showsSelectionHandles(int tool, int subTool) const {
    return ::showsSelectionHandles(static_cast<ToolKind>(tool < 0 ? currentTool_ : tool),
                                   static_cast<ToolKind>(subTool < 0 ? currentSubTool_ : subTool));
}

bool VividToolShelf::allowsDoubleClickOpen() const {
    return currentMode_ != static_cast<int>(ToolKind::Light) &&
           currentTool_ != static_cast<int>(ToolKind::Zoom) &&
           currentTool_ != static_cast<int>(ToolKind::ZoomOut);
}

void VividToolShelf::cursorForTool(int tool, int subTool) {
    if (isHidden()) return;
    const int id = toolCursorId(static_cast<ToolKind>(tool < 0 ? currentTool_ : tool),
                                static_cast<ToolKind>(subTool < 0 ? currentSubTool_ : subTool));
    // Cursor ids of 0 or below become -1, and a hidden shelf leaves the cursor unchanged.
    setCursorResource(id > 0 ? id : -1);
}

// --- Selection -------------------------------------------------------------

void VividToolShelf::tellViews(bool changed) {
    for (VividSceneView* v : views_) v->syncToolFromShelf(changed, true, false);
}

// Accepts mode ids 0 to 3 that have a button. An enabled mode button becomes the only one on among
// the enabled mode buttons. Each view's interactor then switches mode, and the views learn whether
// the handle or curve classification changed. The tool buttons are enabled to suit the requested
// mode even when its button is disabled, and the return value tells whether the mode was actually
// selected.
bool VividToolShelf::selectMode(int mode) {
    qvControl* button = findToolButton(mode);
    if (!button || mode < 0 || mode > 3) return false;
    const bool selected = !button->isDisabled();
    if (selected) {
        const bool handlesBefore = usesPointHandles(), curveBefore = isCurveTool();
        for (int m = 0; m <= 3; ++m) {
            auto* b = dynamic_cast<qvPictureButton*>(findToolButton(m));
            if (!b || b->isDisabled()) continue;
            if (m == mode)
                b->setOn();
            else
                b->setOff();
        }
        currentMode_ = mode;
        // Mode 0 gives camera, 3 gives light rotation, and 1 or 2 give object mode.
        const int interactorMode = mode == 0   ? kModeCamera
                                   : mode == 3 ? kModeLightRotation
                                               : kModeObjects;
        const bool changed = handlesBefore != usesPointHandles() || curveBefore != isCurveTool();
        for (VividSceneView* v : views_) {
            if (v->interactor()) v->interactor()->setMode(interactorMode);
            v->syncToolFromShelf(changed, true, false);
        }
    }
    // The tool buttons follow the mode whatever the mode button's state.
    auto enable = [&](int id, bool on) {
        qvControl* c = findToolButton(id);
        if (!c) return;
        if (on)
            c->enable();
        else
            c->disable();
        c->redraw();
    };
    // In light mode only button 4 of these stays enabled, and button 11 is also disabled in camera
    // mode.
    const bool camera = mode == 0, light = mode == 3;
    enable(4, true);
    enable(5, !light);
    enable(6, !light);
    enable(8, !light);
    enable(11, !camera && !light);
    return selected;
}

// The current tool's sub-tool is remembered first, even when the request then fails. A valid,
// enabled tool becomes the only tool button on. Its sub-tool is then chosen in order, each choice
// overriding the one before: the first control of its row, then the requested subTool or, failing
// that, the remembered one. With notify, each interactor gets the drag code for the tool and the
// views are told of any change.
bool VividToolShelf::selectTool(int tool, int subTool, bool notify) {
    qvControl* button = findToolButton(tool);
    if (!button) return false;
    rememberSubTool(indexOfToolButton(currentTool_), currentSubTool_);
    if (!isTool(tool) || button->isDisabled()) {
        if (notify) cursorForTool();
        return false;
    }
    const bool handlesBefore = usesPointHandles(), curveBefore = isCurveTool(),
               frameBefore = showsSelectionHandles();
    for (qvControl* c : toolButtons_) {
        auto* b = dynamic_cast<qvPictureButton*>(c);
        if (!b || !isTool(c->getCommandId()) || c->isDisabled()) continue;
        if (c->getCommandId() == tool)
            b->setOn();
        else
            b->setOff();
    }
    currentTool_ = tool;
    if (showSubTools_) {
        const int owner = indexOfToolButton(tool);
        for (int i = 0; i < subToolButtons_.count; ++i)
            if (subToolOwners_[i] == owner && subToolButtons_[i]) {
                selectSubTool(subToolButtons_[i]->getCommandId(), false);
                break;
            }
    }
    const int remembered = rememberedSubTool(indexOfToolButton(tool));
    if (subTool != -1)
        selectSubTool(subTool, false);
    else if (remembered != -1)
        selectSubTool(remembered, false);
    if (notify) {
        int code;
        switch (static_cast<ToolKind>(tool)) {
            case ToolKind::Tumble:
                code = kToolTumbleDrag;
                break;
            case ToolKind::Roll:
                code = kToolRollDrag;
                break;
            case ToolKind::Track:
            case ToolKind::Hand:
                code = kToolTrackDrag;
                break;
            case ToolKind::Dolly:
                code = kToolDollyDrag;
                break;
            case ToolKind::Zoom:
            case ToolKind::ZoomOut:
                code = kToolZoomDrag;
                break;
            case ToolKind::Scale:
                code = kToolScaleDrag;
                break;
            case ToolKind::Split:
                code = kToolSplitDrag;
                break;
            default:
                code = kToolSelectDrag;
                break;
        }
        // changed is always false for a navigation tool, whatever the classifications do.
        const bool changed = !isNavigationTool() &&
                             (handlesBefore != usesPointHandles() || curveBefore != isCurveTool() ||
                              frameBefore != showsSelectionHandles());
        for (VividSceneView* v : views_) {
            if (v->interactor()) v->interactor()->setNavigationTool(code);
            v->syncToolFromShelf(changed, true, false);
        }
        cursorForTool();
    }
    relayout();
    return true;
}

// An id outside the sub-tool range, without a control or with a disabled one is refused, though
// the layout is still redone. Otherwise it becomes current and the only picture button on in the
// sub-tool row; the Pencil slider is not a picture button and is left alone. With notify, a switch
// between PenSub and PenAuto counts as a change, as do changes in the handle or curve
// classification.
bool VividToolShelf::selectSubTool(int subTool, bool notify) {
    qvControl* button = isSubTool(subTool) ? findSubToolButton(subTool) : nullptr;
    if (!button || button->isDisabled()) {
        if (notify) cursorForTool();
        relayout();
        return false;
    }
    const int before = currentSubTool_;
    const bool handlesBefore = usesPointHandles(), curveBefore = isCurveTool();
    currentSubTool_ = subTool;
    for (qvControl* c : subToolButtons_) {
        auto* b = dynamic_cast<qvPictureButton*>(c);
        if (!b || c->isDisabled()) continue;
        if (c->getCommandId() == subTool)
            b->setOn();
        else
            b->setOff();
    }
    if (notify) {
        const int pen = static_cast<int>(ToolKind::PenSub),
                  autoPen = static_cast<int>(ToolKind::PenAuto);
        const bool penSwitch =
            (before == pen && subTool == autoPen) || (before == autoPen && subTool == pen);
        tellViews(penSwitch || handlesBefore != usesPointHandles() || curveBefore != isCurveTool());
        cursorForTool();
    }
    relayout();
    return true;
}

// --- Commands ----------------------------------------------------------------

void VividToolShelf::selectAllObjects() {
    // Reached from double clicks on tool 13 and on the selection sub-tools, and does nothing
    // without a scene or object manager.
    VividSceneManager* scenes = sceneManager();
    if (!scenes || !scenes->objectManager) return;
    scenes->objectManager->selectAll(false, false);
    scenes->objectManager->refreshSelection(false);
}

// Every view gets the chooser's colour with the chooser's own opacity rather than the fourth
// colour component. A null or empty image path is passed as an empty string.
void VividToolShelf::handleBackground() {
    auto* chooser = dynamic_cast<qvBackgroundChooser*>(findToolButton(kShelfBackground));
    if (!chooser) return;
    float colour[4];
    chooser->getColorAndOpacity(colour);
    const char* path = chooser->getImagePath();
    for (VividSceneView* v : views_) {
        v->setBackgroundColor(colour[0], colour[1], colour[2],
                              static_cast<float>(chooser->getOpacity()));
        v->setBackgroundImage(path && *path ? path : "", nullptr, chooser->isChecked());
        v->invalidate();
    }
    chooser->redraw();
}

// part tells which piece of the menu slider sent the command. Slider values are percentages, so 75
// becomes an alpha of 0.75 for selected (top) or other (bottom) objects. A menu choice sets every
// view's colour scheme and grid. It then copies the first view's background colour and alphas back
// into the chooser and sliders, and finally re-applies the chooser colour to each view with that
// view's own background opacity.
void VividToolShelf::handleLineColor(int part) {
    auto* slider = dynamic_cast<qvMenuSlider*>(findToolButton(kShelfLineColor));
    if (!slider) return;
    if (part == qvMenuSlider::kTopSliderId || part == qvMenuSlider::kBottomSliderId) {
        const bool top = part == qvMenuSlider::kTopSliderId;
        const double opacity = slider->getSliderValue(top) * 0.01;
        for (VividSceneView* v : views_) {
            if (top)
                v->settings().selectedAlpha2D = opacity;
            else
                v->settings().otherAlpha2D = opacity;
            v->invalidate();
        }
        return;
    }
    if (part != qvMenuSlider::kMenuId) return;
    // grid starts as kShowGrid in case getSelectedId leaves it unwritten.
    int grid = kShowGrid;
    const int scheme = slider->getMenu()->getSelectedId(&grid);
    for (VividSceneView* v : views_) {
        v->setColorScheme(scheme);
        v->setShowGrid(grid == kShowGrid);
    }
    auto* chooser = dynamic_cast<qvBackgroundChooser*>(findToolButton(kShelfBackground));
    if (views_.count > 0) {
        const ColorRGBA& c = views_[0]->backgroundColor();
        // The chooser colour is set fully opaque here; the views' own opacities are applied below.
        if (chooser) chooser->setColor(c.r, c.g, c.b, 1.0f);
        slider->setSliderValue(views_[0]->settings().selectedAlpha2D * 100.0, true);
        slider->setSliderValue(views_[0]->settings().otherAlpha2D * 100.0, false);
    }
    for (VividSceneView* v : views_) {
        if (chooser) {
            float colour[4];
            chooser->getColorAndOpacity(colour);
            v->setBackgroundColor(colour[0], colour[1], colour[2],
                                  static_cast<float>(v->settings().backgroundOpacity));
        }
        v->invalidate();
    }
}

bool VividToolShelf::handleEvent(qvEvent& event) {
    // Only command events with message WM_NULL are handled here, and anything else goes to
    // qvControl.
    if (event.getKind() != kEventCommand || event.message != WM_NULL)
        return qvControl::handleEvent(event);
    const int id = event.sourceId, value = event.value;
    const bool doubleClick = value == kNotifyDoubleClick;
    // Ids 0 to 3 are modes, 4 to 18 tools, and 38 to 61 sub-tools; the rest are the option
    // controls, and unknown ids go to qvControl. Each handled command notifies with kEventOther
    // and returns false.
    if (id >= 0 && id <= 3) {
        selectMode(id);
    } else if (id >= 4 && id <= 18) {
        selectTool(id, -1, true);
        // A double click on tool 9 frames all members in every view, and one on tool 13 selects
        // all objects.
        if (id == 9 && doubleClick) {
            for (VividSceneView* v : views_) {
                v->frameMembers(false, false, false);
                v->invalidate();
            }
        }
        if (id == 13 && doubleClick) selectAllObjects();
    } else if (id == kShelfShading) {
        if (auto* b = dynamic_cast<qvPictureButton*>(findToolButton(id))) {
            b->toggle();
            for (VividSceneView* v : views_) {
                v->settings().shadingMode = b->isOn() ? 2 : 0;
                v->invalidate();
            }
        }
    } else if (id == kShelfBackground) {
        handleBackground();
    } else if (id == kShelfChangeCameraView) {
        applyCameraViewCommand(value, 0, fitFlags_[0], fitFlags_[1]);
    } else if (id == kShelfLineColor) {
        handleLineColor(value);
    } else if (id == kShelfObjectAxes) {
        auto* box = dynamic_cast<qvCheckbox*>(findToolButton(id));
        if (mainView_ && box) mainView_->setObjectAxisMode(box->isChecked() ? 1 : 0);
    } else if (id == kShelfAutoFit) {
        auto* box = dynamic_cast<qvCheckbox*>(findToolButton(id));
        if (box)
            for (VividSceneView* v : views_) v->setAutoFit(box->isChecked());
    } else if (id >= 38 && id <= 61) {
        selectSubTool(id, true);
        // Only sub-tools 38 to 40 turn a double click into select all.
        if (id <= 40 && doubleClick) selectAllObjects();
    } else {
        return qvControl::handleEvent(event);
    }
    notify(0, kEventOther);
    return false;
}

// For every view with a camera, the two fit commands call frameSelection with 0.1 and the two fit
// flags. Any other command found in kCodes sets that standard view, passing true as the last
// argument when fitAll is 0. A command found in neither place changes nothing but still
// invalidates the view, and negative values return at once.
void VividToolShelf::applyCameraViewCommand(int value, int fitAll, bool fitFlag1, bool fitFlag2) {
    if (value < 0) return;
    // Maps menu command ids to setStandardView codes, which are not in order: 10513 gives code 8
    // and 10518 gives code 1.
    static const struct {
        int command, code;
    } kCodes[] = {{10512, 0}, {10513, 8}, {10514, 4}, {10515, 6}, {10516, 5},
                  {10517, 7}, {10518, 1}, {10519, 2}, {10520, 3}, {10521, 9}};
    for (VividSceneView* v : views_) {
        Camera* camera = v->findCamera();
        if (!camera) continue;
        if (value == VividCameraManager::kFitAllCommand ||
            value == VividCameraManager::kFitSelectedCommand) {
            camera->frameSelection(0.1, fitFlag1, fitFlag2);
        } else {
            for (const auto& c : kCodes)
                if (c.command == value) {
                    ::setStandardView(camera, c.code, false, 0, 0, fitAll == 0);
                    break;
                }
        }
        v->invalidate();
    }
}
