/*
 * Shows and edits the settings of the scene's primary selected object, and applies each edit to
 * every selected object. The constructor builds a fixed header and then one group of collapsible
 * panes for each object kind, all hidden. showSelection picks the group that matches the selected
 * object's kind, places it below the header and fills its controls. handleCommand sends header
 * commands (ids 1–18) to runPanelCommand and every other notification to applyControlEdit.
 * applyControlEdit records undo, changes the selected objects and then asks linked panels to
 * update. The two function-local singletons, the shared scale-lock flag and the per-object scale
 * bases carry state between these calls.
 */
#include "ui/panels/object_panel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "simulation/flag_cluster.h"
#include "text/text_block.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/control_factory.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/palette_color.h"
#include "toolkit/picture_button.h"
#include "toolkit/slider.h"
#include "toolkit/twirly_pane.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/ui_strings.h"

namespace {

// Width of every pane, in panel pixels.
constexpr int kPanelWidth = 336;
constexpr int kPaneGap = 5;
// Notification value for the press that begins an edit; applyControlEdit only records undo on it
// and changes nothing.
constexpr int kPressValue = kNotifyPreClick;

// Falls back when the interface string is missing or empty, so a caption is never blank because of
// an absent table entry.
const char* interfaceText(int index, const char* fallback) {
    const char* text = uiString(index);
    return text && *text ? text : fallback;
}

bool inRange(int id, int low, int high) {
    return id >= low && id <= high;
}

// Index 0 selects x, 1 selects y, and any other value, including 3 or a negative number, selects
// z.
double& axis(Vector3D& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

double axis(const Vector3D& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

bool isTextBlockObject(const Object* object) {
    return isNullPrimitiveObjectOfTypeOne(object);
}

}  // namespace

// Function-local static built on first use and shared by every panel; its scenes pointer may be
// null, which every accessor below allows for.
ObjectPanelDocument& objectPanelDocument() {
    static ObjectPanelDocument document;
    return document;
}

// Holds panel settings that outlive a single panel, such as scaleLock, which buildInfoPanes and
// showInfoValues read.
ObjectPanelState& objectPanelState() {
    static ObjectPanelState state;
    return state;
}

void resetObjectPanelState() {
    // Replaces the whole state with a default-constructed one, including the scale lock.
    objectPanelState() = ObjectPanelState();
}

// Returns 1 for edits that need a selection undo record before they apply, 2 for edits that need a
// style undo record, and 0 when the press notification has already recorded undo. For example, 23
// (pivot reset) gives 1, 57 falls in 56–59 and gives 2, and 24 (position X) gives 0.
int undoKindBeforeEdit(int id) {
    static const int selectionIds[] = {23,  27,  31,  32,  36,  37,  203, 205, 305, 306,
                                       307, 308, 309, 310, 607, 608, 612, 616, 631, 632};
    // Linear scan of a short list; duplicates would do no harm.
    for (int s : selectionIds)
        if (s == id) return 1;
    if (id == 49 || id == 51 || id == 52 || inRange(id, 56, 59)) return 2;
    return 0;
}

const char* VividObjectPanel::helpTitle() {
    // The help strings use carriage returns as line breaks.
    return "This is where you find the settings to\rchange the shape of your object";
}

const char* VividObjectPanel::helpText() {
    return "The controls in this panel will change based\ron which object is the primary "
           "selection.\r\rThe primary selection is the object with\rthe red bounding box.  "
           "Secondary\rselections have green bounding boxes.\r\rThe settings for only the "
           "primary selection\rare shown in this panel; but if you\rchange a setting, all "
           "selected objects\rare changed.\r\rFor example if you select several objects,\reach "
           "with a different bevel, and change only\rthe Depth setting, all selected objects "
           "will\rreceive the new Depth but their bevels\rwill remain different.";
}

// --- Building ----------------------------------------------------------------

VividObjectPanel::VividObjectPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividObjectPanel") {
    // The native window is created before any background colour or child control is set on it.
    create();
    setBackgroundColor(twirlyPaneContentColor(), false);
    buildHeader();
    // Runs after buildHeader but before any pane exists, so it recolours only the header controls.
    for (qvWindow* child : getChildren())
        child->setBackgroundColor(twirlyPaneContentColor(), false);
    // Every set starts empty; panes are appended in creation order, and that is also their
    // top-to-bottom order when stacked.
    for (GrowArray<qvTwirlyPane*>& set : sets_) set = GrowArray<qvTwirlyPane*>(0, 10);
    // The Info pane, plus the smoothness pane when requested, goes into each set first, so it sits
    // above the kind-specific panes. The same control ids recur in several sets, which is why
    // findControl searches only the visible set.
    buildInfoPanes(kPrimitivePanes, false, true, true, false);
    buildPrimitivePane(kPrimitivePanes);
    buildInfoPanes(kGroupPanes, false, false, false, true);
    buildInfoPanes(kImportedPanes, false, false, true, true);
    buildInfoPanes(kTextPanes, true, true, true, false);
    buildExtrusionPane(kTextPanes);
    buildInfoPanes(kVectorPanes, true, true, true, false);
    buildExtrusionPane(kVectorPanes);
    buildInfoPanes(kLathePanes, true, true, true, false);
    buildLathePane(kLathePanes);
    buildInfoPanes(kLayerCyclingPanes, true, true, true, false);
    buildExtrusionPane(kLayerCyclingPanes);
    buildLayerCyclingPane(kLayerCyclingPanes);
    buildInfoPanes(kFlagPanes, false, true, true, false, "Flagpole Smoothness");
    buildFlagPanes(kFlagPanes);
    // The reduced flag set gets only the shared Info and smoothness panes.
    buildInfoPanes(kReducedFlagPanes, false, true, true, false, "Flagpole Smoothness");
    // Every pane starts hidden; only the set that showSelection picks is shown later.
    for (GrowArray<qvTwirlyPane*>& set : sets_)
        for (qvTwirlyPane* pane : set) pane->hide();
    refresh(true, false);
}

VividObjectPanel::~VividObjectPanel() {
    for (GrowArray<qvTwirlyPane*>& set : sets_)
        for (int i = set.count - 1; i >= 0; --i) delete set[i];
    delete fileName_;
    delete fileLabel_;
    delete convert_;
    delete editText_;
    delete replace_;
    delete reload_;
    delete selectChildren_;
    delete nameField_;
    for (qvFill* rule : rules_) delete rule;
    delete kindCaption_;
}

// Lays out the header at fixed coordinates. Reload, Edit Text and Convert all start at x 212, and
// the calls in showSelection show only one of them at a time. Reload and Replace are always shown
// together.
void VividObjectPanel::buildHeader() {
    kindCaption_ = new qvCaption(qvRect(0, 10, 340, 30), this, "", 2, kCaptionCentred, nullptr,
                                 false, 0, 0, nullptr, 0);
    const qvColor text(paletteColor(8));
    kindCaption_->setTextColor(&text);
    const qvColor ruleColor(paletteColor(7));
    rules_[0] = new qvFill(qvRect(5, 32, 331, 33), this, ruleColor, false);
    rules_[1] = new qvFill(qvRect(5, 34, 331, 35), this, ruleColor, false);
    nameField_ = makeEditField(this, 5, 42, 175, 13, "", false);
    addToTabOrder(nameField_);
    selectChildren_ = makePictureButton(this, 187, 42, 20, 20, 14);
    selectChildren_->setPicture(20805);
    selectChildren_->setOnPicture(20805);
    selectChildren_->setPressedPicture(20806);
    selectChildren_->setToolTip("Select All Children");
    // Hidden until showHeader finds an object with children.
    selectChildren_->hide();
    reload_ = makeButton(this, 212, 42, 56, 15, "Reload");
    reload_->setToolTip("Reload Layer");
    reload_->setToolTipHelp(
        "Finds the original Adobe Illustrator file and\rreloads the vector paths for all "
        "selected objects\rbased on their original layer names.\r\rFor this feature to work, "
        "the Open By\rLayers option must have been used when\rfirst opening the Illustrator "
        "file.\r\rExample:\r- Create an Illustrator file with each object\r  on a separate "
        "layer.\r- Open the Illustrator file with Open By Layers\r  turned on.\r- The program "
        "creates a 3D model for each layer.\r- Change the Illustrator file. Resave.\r- Click "
        "Reload to update the 3D model with the\r  changes made in the Illustrator file.\r\r"
        "Multiple objects can be selected and reloaded\rat one time.\r\rThe position of the "
        "paths on the Illustrator page\ris important.  If you move the paths in Illustrator\r"
        "you will also move your 3D objects.");
    replace_ = makeButton(this, 272, 42, 56, 16, "Replace");
    replace_->setToolTip("Replace Object");
    replace_->setToolTipHelp(
        "Lets you swap an entire Adobe Illustrator file\rfor one of your 3D vector objects.\r\r"
        "You can only replace one 3D object at a time.\r\rMake sure the replacement file "
        "contains the\rpaths for only one vector object.  Everything\rin the Illustrator file "
        "will become one single\rvector object.");
    editText_ = makeButton(this, 212, 42, 117, 17, "Edit Text");
    editText_->setToolTip("Open the 3D Text window");
    editText_->setToolTipHelp(
        "You can also open the 3D Text window by\rdouble clicking on some text in either the\r"
        "Object Drawing panel or the 3D Preview panel.");
    convert_ = makeButton(this, 212, 42, 117, 18, "Convert to Outlines");
    convert_->setToolTip("Convert this text block to regular extruded objects.");
    convert_->setToolTipHelp(
        "Once converted, the text cannot be edited,\rbut the objects can be moved to other "
        "tracks.");
    fileLabel_ = makeCaption(this, 5, 68, 50, "Filename:");
    fileLabel_->setToolTip("The vector paths came from this file");
    fileName_ = makeCaption(this, 57, 68, 250, "Big fancy file.ai");
    rules_[2] = new qvFill(qvRect(5, 86, 331, 87), this, ruleColor, false);
    // Panes begin 5 pixels below the third rule, whose bottom edge is at 87, giving 92.
    contentTop_ = 87 + 5;
    for (qvControl* c : std::initializer_list<qvControl*>{reload_, replace_, editText_, convert_,
                                                          fileLabel_, fileName_})
        c->hide();
}

// Each pane is created at contentTop_ with its built height; stackCurrentSet decides its real
// vertical position when the set is shown. The open or closed state is applied again after
// construction.
qvTwirlyPane* VividObjectPanel::newPane(int set, const char* title, int height, bool open) {
    auto* pane = new qvTwirlyPane(qvRect(0, contentTop_, kPanelWidth, contentTop_ + height), this,
                                  1, title, open, false, 0);
    if (open)
        pane->open(false);
    else
        pane->close(false);
    sets_[set].append(pane);
    return pane;
}

void VividObjectPanel::buildInfoPanes(int set, bool meshing, bool smoothness, bool hardShading,
                                      bool open, const char* smoothnessTitle) {
    // Pane height by option: 223 with meshing controls, 150 with the hard shading row only, and
    // 128 otherwise. For example, the group set (no meshing, no hard shading) gets 128, and the
    // imported set gets 150.
    const int height = meshing ? 223 : hardShading ? 150 : 128;
    qvTwirlyPane* pane = newPane(set, "Info", height, open);
    int y = 18;
    // Control 19 is the hard shading angle. Without this row, y stays at 18 and the transform
    // columns move up by 22.
    if (hardShading) {
        pane->setToolTip("Additional controls for the 3D objects");
        pane->setToolTipHelp(
            "The Position, Rotation and Scale data\rdisplayed here is an object's "
            "coordinates\rin 3D space.  It is not data from the\rObject Drawing panel.\r\rMoving "
            "objects in the Object Drawing panel will\rnot change these coordinates. ");
        pane->addCaption(8, y + 2, "Hard Shading Angle");
        qvEditField* angle = pane->addEditField(120, y, 19, "40", 38);
        angle->setRange(0, 180);
        angle->setToolTip("Sets where surfaces\rappear smooth or with\ran edge");
        y += 22;
    }
    struct Column {
        const char* caption;
        const char* tip;
        int firstId;
        double value, step1, step2, low, high;
        int resetId;
        const char* resetTip;
    };
    // Column ids must agree with applyCommonEdit and showTransformValues: the three axis entries
    // start at firstId, and the reset button follows them. Id 32, between rotation reset 31 and
    // scale 33, belongs to the lock button. Scale is shown in percent, from 0.1 to 10000, with a
    // default of 100.
    static const Column columns[] = {
        {"Pivot", "The object's 3D center of rotation", 20, 0, 10, 50, -1e9, 1e9, 23,
         "Find the geometric center of the object or its children"},
        {"Position", "The object's 3D location in space", 24, 0, 10, 50, -1e9, 1e9, 27,
         "Reset position values to zero"},
        {"Rotation", "The 3D direction an object is facing", 28, 0, 10, 45, -1e9, 1e9, 31,
         "Reset rotation values to zero"},
        {"Scale %", "The 3D scale of an object", 33, 100, 1, 5, 0.1, 10000, 36,
         "Reset scale values to 100%"},
    };
    static const char* axes[] = {"X", "Y", "Z"};
    for (int c = 0; c < 4; ++c) {
        const Column& col = columns[c];
        // Columns sit at x 6, 87, 168 and 249. Their entries are at y offsets 18, 40 and 62, and
        // the Reset button is at 86.
        const int x = 6 + c * 81;
        qvCaption* caption = pane->addCaption(x, y, col.caption);
        caption->setToolTip(col.tip);
        for (int a = 0; a < 3; ++a) {
            qvCapEd* entry = pane->addCapEd(x, y + 18 + a * 22, 12, col.firstId + a, axes[a],
                                            col.value, col.low, col.high);
            entry->getEntry()->setSteps(col.step1, col.step2, 0);
        }
        qvButton* reset = pane->addButton(x, y + 86, col.resetId, "Reset", false);
        reset->setToolTip(col.resetTip);
    }
    // Lands at x 311, beside the Y entry of the Scale column (y plus 40).
    qvPictureButton* lock = pane->addPictureButton(6 + 3 * 81 + 62, y + 40, 11, 15, 32);
    lock->setOnPicture(20641);
    lock->setPicture(20642);
    lock->setToolTip("Lock Scale");
    lock->setToolTipHelp(
        "When clicked the three scale values\rare locked at their current "
        "proportions.");
    // Matches the shared lock flag at build time; showInfoValues re-syncs it each time values are
    // shown.
    if (objectPanelState().scaleLock)
        lock->setOn();
    else
        lock->setOff();
    if (meshing) {
        // Meshing controls start below the Reset buttons. Preview uses ids 38–40 and Final uses
        // 41–43, laid out at x 60, 130 and 200, with a range of 1–100 and a default of 20.
        // showInfoValues puts tile x, tile y and edge meshing into these three entries, in that
        // order.
        int my = y + 112;
        qvCheckbox* box = pane->addCheckbox(6, my, 37, "Meshing", false);
        box->setToolTip("Subdivide surfaces into smaller polygons");
        box->setToolTipHelp(
            "Used to keep a warped object smooth.\r\rSmaller values create more "
            "polygons.\r\rSet the Shading Mode to Wireframe to\rsee the meshing "
            "on an object.");
        const struct {
            const char* caption;
            const char* tip;
            int firstId;
        } rows[] = {{"Preview", "Set the mesh size for interactive previews", 38},
                    {"Final", "Set the mesh size for final rendering", 41}};
        for (int r = 0; r < 2; ++r) {
            int ry = my + 20 + r * 24;
            pane->addCaption(6, ry + 2, rows[r].caption)->setToolTip(rows[r].tip);
            for (int a = 0; a < 3; ++a) {
                qvCapEd* entry =
                    pane->addCapEd(60 + a * 70, ry, 12, rows[r].firstId + a, axes[a], 20, 1, 100);
                entry->getEntry()->setSteps(1, 5, 0);
            }
        }
    }
    // Smoothness is a separate pane in the same set, opened by default. Its sliders are 44
    // (preview, default 10) and 45 (final, default 50), both ranging 0–100.
    if (!smoothness) return;
    qvTwirlyPane* smooth = newPane(set, smoothnessTitle, 57, true);
    smooth->setToolTip("Control how many short lines are\rused to make curved 3D objects");
    smooth->setToolTipHelp(
        "Higher values makes smoother curves.\r\rObject smoothing is not pixel "
        "smoothing.\rPixel smoothing is called Anti-aliasing\rand is "
        "controlled in the Output Panel.");
    qvSlider* preview = smooth->addSlider(6, 20, 44, "Preview", 0, 100, 10, 0);
    preview->setToolTip("Set the smoothing for interactive previews");
    preview->setToolTipHelp(
        "Keeping this number low will\rcreate fewer polygons, which "
        "keeps\rthe interaction speed fast.");
    qvSlider* final = smooth->addSlider(170, 20, 45, "Final", 0, 100, 50, 0);
    final->setToolTip("Set the smoothing for final rendering");
    final->setToolTipHelp(
        "Only use a high value when the objects get close to\rthe camera. You don't need a high "
        "value if objects are\rsmall or far away.\r\rChanges to this parameter won't be seen "
        "until you\rrender a preview or render the final images.");
}

// --- Access ------------------------------------------------------------------

VividSceneManager* VividObjectPanel::scenes() const {
    // Every accessor here yields null when the document has no scene manager, so callers check
    // before use.
    return objectPanelDocument().scenes;
}

VividObjectManager* VividObjectPanel::objects() const {
    VividSceneManager* s = scenes();
    return s ? s->objectManager : nullptr;
}

VividTrackManager* VividObjectPanel::tracks() const {
    VividSceneManager* s = scenes();
    return s ? s->trackManager : nullptr;
}

SceneX* VividObjectPanel::scene() const {
    VividSceneManager* s = scenes();
    return s ? s->currentScene() : nullptr;
}

bool VividObjectPanel::inSetMode() const {
    VividTrackManager* t = tracks();
    // Without a track manager, set mode counts as off.
    return t != nullptr && t->setMode;
}

// Maps the header command ids 15–18 to their buttons; any other id gives null.
qvButton* VividObjectPanel::headerButton(int id) const {
    switch (id) {
        case 15:
            return reload_;
        case 16:
            return replace_;
        case 17:
            return editText_;
        case 18:
            return convert_;
        default:
            return nullptr;
    }
}

qvControl* VividObjectPanel::findControl(int id) {
    // Searches only the panes of the visible set and returns the first row with the id. Controls
    // in hidden sets, and every control when no set is shown, count as absent.
    if (current_ == kNoPaneSet) return nullptr;
    for (qvTwirlyPane* pane : sets_[current_])
        if (qvControl* row = pane->findRow(id)) return row;
    return nullptr;
}

// Tries caption-entry, then edit field, then slider; an absent control or another control type
// reads as 0.0.
double VividObjectPanel::entryValue(int id) {
    qvControl* c = findControl(id);
    if (auto* entry = dynamic_cast<qvCapEd*>(c)) return entry->getEntry()->getDouble();
    if (auto* field = dynamic_cast<qvEditField*>(c)) return field->getDouble();
    if (auto* slider = dynamic_cast<qvSlider*>(c)) return slider->getValue();
    return 0.0;
}

// Does nothing when the control is absent or of another type, so shared ids can be written
// whatever set is shown.
void VividObjectPanel::setEntry(int id, double value) {
    qvControl* c = findControl(id);
    if (auto* entry = dynamic_cast<qvCapEd*>(c)) entry->getEntry()->setDouble(value);
    if (auto* field = dynamic_cast<qvEditField*>(c)) field->setDouble(value);
    if (auto* slider = dynamic_cast<qvSlider*>(c)) slider->setValue(value);
}

bool VividObjectPanel::isChecked(int id) {
    qvControl* c = findControl(id);
    // Checkbox state, or the on state of a picture button such as the scale lock.
    if (auto* box = dynamic_cast<qvCheckbox*>(c)) return box->isChecked();
    if (auto* button = dynamic_cast<qvPictureButton*>(c)) return button->isOn();
    return false;
}

// --- Showing -----------------------------------------------------------------

void VividObjectPanel::showPaneSet(int set) {
    // Hides every set except the target; stackCurrentSet then positions and shows the target's
    // panes. Passing kNoPaneSet hides them all.
    for (int s = 0; s < kPaneSetCount; ++s)
        if (s != set)
            for (qvTwirlyPane* pane : sets_[s]) pane->hide();
    current_ = set;
    stackCurrentSet();
}

// Panes are stacked from contentTop_, each starting 5 pixels below the bottom of the previous one.
// A 223-high Info pane placed at 92 ends at 315, so the next pane starts at 320; a closed pane may
// be shorter. With no set shown, the preferred height is just contentTop_.
void VividObjectPanel::stackCurrentSet() {
    int y = contentTop_;
    if (current_ != kNoPaneSet) {
        for (qvTwirlyPane* pane : sets_[current_]) {
            pane->moveToY(y);
            pane->show();
            qvRect r;
            pane->getBounds(r);
            y = r.getBottom() + kPaneGap;
        }
    }
    setPreferredHeight(y, true);
    invalidate();
}

void VividObjectPanel::clearPanel() {
    // Returns the header to its empty state and hides every pane.
    kindCaption_->setText("");
    selectChildren_->hide();
    for (qvControl* c : std::initializer_list<qvControl*>{reload_, replace_, editText_, convert_,
                                                          fileLabel_, fileName_})
        c->hide();
    fileName_->setText("");
    showPaneSet(kNoPaneSet);
}

void VividObjectPanel::showHeader(const char* caption, bool reload, bool editText, bool convert,
                                  const char* fileName, Object* object) {
    kindCaption_->setText(caption);
    // The select-children button appears only for an object that has children.
    if (object != nullptr && object->childCount(false) > 0) {
        selectChildren_->show();
        selectChildren_->enable();
    } else {
        selectChildren_->hide();
    }
    if (reload) {
        reload_->show();
        replace_->show();
    } else {
        reload_->hide();
        replace_->hide();
    }
    if (editText)
        editText_->show();
    else
        editText_->hide();
    if (convert)
        convert_->show();
    else
        convert_->hide();
    // A null file name hides both the label and the name and clears the old text; an empty string
    // still shows them.
    if (fileName != nullptr) {
        fileLabel_->show();
        fileName_->show();
        fileName_->setText(fileName);
    } else {
        fileLabel_->hide();
        fileName_->hide();
        fileName_->setText("");
    }
}

namespace {

// The file name without its folder.
const char* leafName(const char* path) {
    // A null path gives an empty name rather than a null pointer.
    if (path == nullptr) return "";
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    // Uses whichever separator comes last, so "a/b\\c.ai" and "a\\b/c.ai" both give "c.ai".
    if (back != nullptr && (slash == nullptr || back > slash)) slash = back;
    return slash ? slash + 1 : path;
}

}  // namespace

// Only a top-level object can head a track, found by its name plus "_AnimTrack". Camera, light and
// warp tracks get a header with no panes and return true. A missing track or any other track type
// returns false, so showSelection goes on to treat the object as a primitive.
bool VividObjectPanel::showTrackHeader(Object* object) {
    SceneX* s = scene();
    if (s == nullptr || topAncestor(object) != object) return false;
    std::string trackName = std::string(object->name()) + "_AnimTrack";
    auto* track = dynamic_cast<AnimTrack*>(s->findTrack(trackName.c_str()));
    if (track == nullptr) return false;
    const char* caption = nullptr;
    switch (track->trackType()) {
        case AnimTrackType::Camera:
            caption = "Camera Track";
            break;
        case AnimTrackType::Light:
            caption = "Light Track";
            break;
        case AnimTrackType::Warp:
            caption = "";
            break;
        default:
            return false;
    }
    showHeader(caption, false, false, false, nullptr, nullptr);
    showPaneSet(kNoPaneSet);
    return true;
}

void VividObjectPanel::showSelection() {
    SceneX* s = scene();
    // The primary selection is the first selected member; for a group with children, its first
    // child is shown instead.
    SceneMember* member = s && s->selectionCount() > 0 ? s->selectedAt(0) : nullptr;
    if (member != nullptr && member->storedType() == MemberType::Group) {
        DAGNode* node = asDAGNode(member);
        if (node != nullptr && node->childCount(false) > 0) member = node->childAt(0);
    }
    Object* object = asObject(member);
    // A non-object or empty selection disables the name field and forgets the remembered name and
    // scale bases.
    if (object == nullptr) {
        nameField_->setText("");
        nameField_->disable();
        shownName_.clear();
        scaleBases_.clear();
        clearPanel();
        return;
    }
    // Scale bases from an earlier edit are dropped when an object with another name is shown.
    if (shownName_ != object->name()) scaleBases_.clear();
    shownName_ = object->name();
    if (VividObjectManager* om = objects()) (void)om->currentObject();
    nameField_->enable();
    nameField_->setText(object->name());
    switch (object->kind()) {
        case ObjectKind::Extruded: {
            auto* x = static_cast<ObjectX*>(object);
            Profile* face = x->faceProfile();
            // An extruded object without a face profile leaves the rest of the panel as it was.
            if (face == nullptr) return;
            // Extruded objects divide by face profile: animated becomes layer cycling, text
            // becomes 3D text, long extrusion becomes lathe, and all others are vector objects.
            if (face->profileKind() == ProfileKind::Animated) {
                const char* file = nullptr;
                if (auto* cycle = dynamic_cast<ProfileM*>(face)) file = cycle->currentFilename();
                showHeader(interfaceText(38, "Layer Cycling Object"), true, false, false,
                           leafName(file), object);
                showPaneSet(kLayerCyclingPanes);
                rebuildBevelMenus(false, false);
                showExtrusionValues(x);
                showLayerCyclingValues(x);
            } else if (face->profileKind() == ProfileKind::Text) {
                showHeader(interfaceText(39, "3D Text"), false, true, false, nullptr, object);
                showPaneSet(kTextPanes);
                rebuildBevelMenus(false, false);
                showExtrusionValues(x);
            } else if (x->usesLongExtrusion()) {
                showHeader(interfaceText(40, "3D Lathe Object"), false, false, false, nullptr,
                           object);
                showPaneSet(kLathePanes);
                showLatheValues(x);
            } else {
                // The source file name is read into a 260-character buffer after refreshing the
                // selection, and it is shown as returned, not shortened by leafName.
                char file[260] = {};
                if (VividObjectManager* om = objects()) {
                    om->refreshSelection(false);
                    om->currentSourceFileName(file, sizeof file);
                }
                showHeader(interfaceText(35, "Vector Object"), true, false, false, file, object);
                showPaneSet(kVectorPanes);
                rebuildBevelMenus(false, false);
                showExtrusionValues(x);
            }
            break;
        }
        case ObjectKind::Primitive: {
            // Track heads are handled first; when one is shown, the rest of this method is
            // skipped.
            if (showTrackHeader(object)) return;
            auto* p = static_cast<ObjectP*>(object);
            const int type = p->primitiveType();
            if (type == kPrimitiveCustom) {
                showHeader(interfaceText(36, "Imported Object"), true, false, false,
                           leafName(p->fileName().c_str()), object);
                showPaneSet(kImportedPanes);
            } else if (type == kPrimitiveNull || type == kPrimitiveGroupNull) {
                // A top-level null is captioned as a set in set mode, or as an object track
                // otherwise. Below the top, the caption is text block, group or null. Group panes
                // appear in set mode, or for a nested null that is not a text block. For example,
                // a nested group null outside set mode shows "Group Object" with group panes,
                // while a top-level one shows "Object Track" with none.
                const bool top = topAncestor(object) == object;
                const bool textBlock = isTextBlockObject(object);
                const char* caption = textBlock                     ? "Text Block Object"
                                      : type == kPrimitiveGroupNull ? "Group Object"
                                                                    : "Null Object";
                if (top) caption = inSetMode() ? "Vividcaster Set" : "Object Track";
                showHeader(caption, false, false, textBlock, nullptr, object);
                if (inSetMode() || (!top && !textBlock))
                    showPaneSet(kGroupPanes);
                else
                    showPaneSet(kNoPaneSet);
                // For a text block with character objects and a visible set, values come from this
                // branch and the method returns. Otherwise the shared showInfoValues call at the
                // end uses the block object itself.
                if (textBlock) {
                    GrowArray<ObjectX*> chars;
                    if (VividObjectManager* om = objects())
                        if (TextBlock* block = textBlockOfObject(object))
                            om->collectTextBlockObjects(block, nullptr, chars);
                    if (chars.count > 0 && current_ != kNoPaneSet) {
                        showInfoValues(inSetMode() ? object : chars[0]);
                        return;
                    }
                }
            } else {
                showHeader(interfaceText(37, "3D Primitive"), false, false, false, nullptr, object);
                showPaneSet(kPrimitivePanes);
                showPrimitiveValues(p);
            }
            break;
        }
        case ObjectKind::Cluster: {
            // A cluster that is not a flag cluster is reported and leaves the panel as it was.
            auto* flag = dynamic_cast<FlagCluster*>(object);
            if (flag == nullptr) {
                uiHooks().showAlert("Unknown object type. Please alert support@quorvane.example",
                                    nullptr);
                return;
            }
            showHeader(interfaceText(34, "Vexilla"), false, false, false, nullptr, object);
            showPaneSet(kFlagPanes);
            showFlagValues(flag);
            break;
        }
        default:
            uiHooks().showAlert("Unknown object type. Please alert support@quorvane.example",
                                nullptr);
            return;
    }
    // Info values are filled only when a pane set is visible, because the setEntry calls need
    // controls in that set.
    if (current_ != kNoPaneSet) showInfoValues(object);
}

void VividObjectPanel::showTransformValues(Object* object) {
    Transform& t = object->transform();
    // Scale is stored as a factor and shown in percent, so 1.5 appears as 150.
    const Vector3D values[4] = {t.origin(), t.translate(), t.rotate(), t.scale() * 100.0};
    const int firstIds[4] = {20, 24, 28, 33};
    for (int c = 0; c < 4; ++c) {
        setEntry(firstIds[c], values[c].x);
        setEntry(firstIds[c] + 1, values[c].y);
        setEntry(firstIds[c] + 2, values[c].z);
    }
}

void VividObjectPanel::showInfoValues(Object* object) {
    if (auto* field = dynamic_cast<qvEditField*>(findControl(19))) {
        const double angle = object->hardShadingAngle();
        auto* p = dynamic_cast<ObjectP*>(object);
        // A negative angle means no explicit angle. Primitives other than custom show AUTO;
        // imported objects and every non-primitive object show FILE.
        if (angle >= 0)
            field->setDouble(angle);
        else
            field->setText(p != nullptr && p->primitiveType() != kPrimitiveCustom ? "AUTO"
                                                                                  : "FILE");
    }
    showTransformValues(object);
    // Meshing values exist only on extruded objects; other kinds leave entries 37–43 unchanged.
    if (auto* x = dynamic_cast<ObjectX*>(object)) {
        if (auto* box = dynamic_cast<qvCheckbox*>(findControl(37))) {
            if (x->meshingOn())
                box->check();
            else
                box->uncheck();
        }
        setEntry(38, x->draftTileResolution().x);
        setEntry(39, x->draftTileResolution().y);
        setEntry(40, x->draftEdgeMeshing());
        setEntry(41, x->bestTileResolution().x);
        setEntry(42, x->bestTileResolution().y);
        setEntry(43, x->bestEdgeMeshing());
    }
    setEntry(44, object->smoothness(DetailLevel::Preview));
    setEntry(45, object->smoothness(DetailLevel::Render));
    if (auto* lock = dynamic_cast<qvPictureButton*>(findControl(32))) {
        if (objectPanelState().scaleLock)
            lock->setOn();
        else
            lock->setOff();
    }
}

// Uses the same primary-selection rule as showSelection but rewrites only the twelve transform
// entries, leaving the header and pane set alone.
void VividObjectPanel::refreshTransformValues() {
    SceneX* s = scene();
    if (current_ == kNoPaneSet || s == nullptr || s->selectionCount() == 0) return;
    SceneMember* member = s->selectedAt(0);
    if (member != nullptr && member->storedType() == MemberType::Group) {
        DAGNode* node = asDAGNode(member);
        if (node != nullptr && node->childCount(false) > 0) member = node->childAt(0);
    }
    if (Object* object = asObject(member)) showTransformValues(object);
}

// --- The edit protocol -------------------------------------------------------

bool VividObjectPanel::handleCommand(qvEvent& event) {
    // The base tabbed window sees the event first. The method returns false if the base handled it
    // or it is a command, and true for any other event kind.
    if (qvTabbedWindow::handleEvent(event)) return false;
    if (event.kind != kEventCommand) return true;
    const int id = event.sourceId;
    // Ids 1–18 are header and panel commands, including the header buttons 15–18; every other id
    // is a control edit.
    if (id >= 1 && id <= 18)
        runPanelCommand(id, event.value);
    else
        applyControlEdit(id, event.value);
    return false;
}

namespace {

// Whether an ancestor of the object is selected: walking up from its parent,
// the first selected ancestor counts; outside sets mode a text-block object on
// the way is passed over. A text-block object tests only its own parent.
bool selectedAncestor(SceneX& scene, Object* object, bool setMode) {
    DAGNode* parent = object->parent();
    if (isNullPrimitiveObjectOfTypeOne(object))
        return parent != nullptr && !parent->isRoot() && scene.isSelected(parent);
    // Stops at the root, so selecting the root itself never counts as a selected ancestor.
    for (DAGNode* node = parent; node != nullptr && !node->isRoot(); node = node->parent()) {
        if (!setMode && isNullPrimitiveObjectOfTypeOne(node)) continue;
        if (scene.isSelected(node)) return true;
    }
    return false;
}

// Covers pivot, position, rotation, scale, their resets and the lock, 20–36. applyCommonEdit skips
// these for an object whose ancestor is also selected, so that object is left unchanged and is not
// counted as moved.
bool isTransformId(int id) {
    return inRange(id, 20, 36);
}

}  // namespace

void VividObjectPanel::applyControlEdit(int id, int value) {
    SceneX* s = scene();
    VividObjectManager* om = objects();
    if (s == nullptr || om == nullptr) return;
    // The press notification only records undo, choosing style undo for the listed ids, and
    // returns before anything changes.
    if (value == kPressValue) {
        static const int styleIds[] = {47, 48, 53, 54, 55, 704, 706};
        bool styleStep = false;
        for (int sid : styleIds) styleStep = styleStep || sid == id;
        if (styleStep)
            om->recordUndoForSelectionStyles();
        else
            om->recordUndoForSelection();
        return;
    }
    // Ignores notifications from controls outside the visible set; id 0 is let through.
    if (findControl(id) == nullptr && id != 0) return;
    switch (undoKindBeforeEdit(id)) {
        case 1:
            om->recordUndoForSelection();
            break;
        case 2:
            om->recordUndoForSelectionStyles();
            break;
        default:
            break;
    }
    // An Enter-style notification (value 1) on the hard shading field records a selection undo of
    // its own.
    if (id == 19 && value == 1) om->recordUndoForSelection();
    // The lock toggles once per notification, before the loop, so every selected object sees the
    // same lock state.
    if (id == 32) {
        auto* lock = dynamic_cast<qvPictureButton*>(findControl(32));
        objectPanelState().scaleLock = !objectPanelState().scaleLock;
        if (lock != nullptr) {
            if (objectPanelState().scaleLock)
                lock->setOn();
            else
                lock->setOff();
        }
    }
    const bool setMode = inSetMode();
    bool refreshWanted = false;
    ObjectXStyle* lastStyle = nullptr;
    GrowArray<SceneMember*> moved;
    int cursor = 0;
    // Visits each selected object through the manager's cursor. Outside set mode, text-block
    // objects are skipped, and their characters are edited instead.
    while (Object* object = om->nextSelectedObject(cursor)) {
        if (!setMode && isTextBlockObject(object)) continue;
        const bool ancestor = selectedAncestor(*s, object, setMode);
        auto* x = dynamic_cast<ObjectX*>(object);
        ObjectXStyle* style = x ? x->style() : nullptr;
        // Ends as the style of the last object visited, which may be null; it goes to the style
        // swatch refresh.
        lastStyle = style;
        // Edits go by id range: 200–207 layer cycling, 700–707 lathe, 300–311 primitive, 600–633
        // flag, and 46–59 extrusion. Anything else goes to the common Info edits.
        if (inRange(id, 200, 207)) {
            if (x != nullptr) applyLayerCyclingEdit(x, id);
        } else if (inRange(id, 700, 707)) {
            if (style != nullptr) applyLatheEdit(style, id);
        } else if (inRange(id, 300, 311)) {
            if (auto* p = dynamic_cast<ObjectP*>(object)) applyPrimitiveEdit(p, id);
            // Primitive edits always ask for a full refresh, because they can change the object's
            // shape and bounds.
            refreshWanted = true;
        } else if (inRange(id, 600, 633)) {
            if (auto* flag = dynamic_cast<FlagCluster*>(object)) applyFlagEdit(flag, id);
        } else if (inRange(id, 46, 59)) {
            if (x != nullptr && style != nullptr) {
                if ((id == 46 || id == 50) &&
                    applyBevelMenuEdit(style, id,
                                       static_cast<qvMenu*>(findControl(id))->getSelectedId()))
                    return;
                applyExtrusionEdit(x, style, id);
            }
        } else if (applyCommonEdit(object, id, value, ancestor)) {
            moved.append(object);
            // Resets change several entries at once, so they too ask for a full refresh.
            if (id == 23 || id == 27 || id == 31 || id == 36) refreshWanted = true;
        }
    }
    // The moved objects' positions are stored in the tracks once, after all objects have been
    // edited.
    if (moved.count > 0)
        if (VividTrackManager* t = tracks())
            t->storeCurrentPositions(false, true, false, &moved, 0, false);
    // -1 tells refreshOtherPanels to refresh the selection and the drawing panel first.
    refreshOtherPanels(refreshWanted ? -1 : id, value, lastStyle);
}

// Returns true only when the object's transform changed, which makes applyControlEdit record it as
// moved.
bool VividObjectPanel::applyCommonEdit(Object* object, int id, int value, bool ancestorSelected) {
    if (isTransformId(id) && ancestorSelected) return false;
    Transform& t = object->transform();
    auto* x = dynamic_cast<ObjectX*>(object);
    switch (id) {
        case 19: {
            char text[kEditTextCapacity] = {};
            if (auto* field = dynamic_cast<qvEditField*>(findControl(19))) field->getText(text);
            char* end = nullptr;
            // Only a whole base-10 positive integer counts. "45" sets 45.0, while "", "0", "-3",
            // "12.5", "45x" and "AUTO" all set -1 and display AUTO.
            const long n = std::strtol(text, &end, 10);
            const bool positive = end != text && *end == '\0' && n > 0;
            object->setHardShadingAngle(positive ? static_cast<double>(n) : -1.0, true);
            if (!positive)
                if (auto* field = dynamic_cast<qvEditField*>(findControl(19)))
                    field->setText("AUTO");
            return false;
        }
        case 20:
        case 21:
        case 22: {
            Vector3D o = t.origin();
            // id - 20 picks the axis, so 21 edits pivot y; the same pattern serves position (24)
            // and rotation (28).
            axis(o, id - 20) = entryValue(id);
            t.setOrigin(o);
            return true;
        }
        case 23: {
            // The entries are rewritten after centering so they show the computed pivot.
            object->centerOrigin(nullptr);
            const Vector3D o = t.origin();
            for (int a = 0; a < 3; ++a) setEntry(20 + a, axis(o, a));
            return true;
        }
        case 24:
        case 25:
        case 26: {
            Vector3D p = t.translate();
            axis(p, id - 24) = entryValue(id);
            t.setTranslate(p);
            return true;
        }
        case 27:
            t.setTranslate(Vector3D(0, 0, 0));
            for (int a = 0; a < 3; ++a) setEntry(24 + a, 0);
            return true;
        case 28:
        case 29:
        case 30: {
            Vector3D r = t.rotate();
            axis(r, id - 28) = entryValue(id);
            t.setRotate(r);
            return true;
        }
        case 31:
            t.setRotate(Vector3D(0, 0, 0));
            for (int a = 0; a < 3; ++a) setEntry(28 + a, 0);
            return true;
        case 33:
        case 34:
        case 35: {
            const int ax = id - 33;
            // Each object keeps its own base, taken at the notification that
            // starts an edit, so that the notifications that follow scale
            // every selected object from its own proportions.
            auto found = scaleBases_.find(object);
            if (value != 0 || found == scaleBases_.end())
                found = scaleBases_.insert_or_assign(object, t.scale()).first;
            // Example with the lock on: the base is (1, 2, 0.5) and 150 is typed on X. The factor
            // is 1.5 and the ratio is 1.5, so y becomes 3 and z becomes 0.75, and the entries show
            // 300 and 75. A zero base axis, or one already equal to the factor, gives a ratio of
            // 1.
            const Vector3D base = found->second;
            const double factor = entryValue(id) * 0.01;
            Vector3D scale = t.scale();
            axis(scale, ax) = factor;
            if (objectPanelState().scaleLock) {
                const double ratio =
                    axis(base, ax) == 0 || axis(base, ax) == factor ? 1.0 : factor / axis(base, ax);
                for (int a = 0; a < 3; ++a) {
                    if (a == ax) continue;
                    axis(scale, a) = axis(base, a) * ratio;
                    setEntry(33 + a, axis(scale, a) * 100.0);
                }
            }
            t.setScale(scale);
            return true;
        }
        case 36:
            // Resetting scale gives the factor 1, shown as 100 percent.
            t.setScale(Vector3D(1, 1, 1));
            for (int a = 0; a < 3; ++a) setEntry(33 + a, 100);
            return true;
        case 37:
            if (x) {
                // The checkbox state, not the notification value, decides whether meshing is on.
                x->setMeshingOn(isChecked(37));
                x->pushSettings();
            }
            return false;
        case 38:
        case 39:
            if (x) {
                Vector2D tile = x->draftTileResolution();
                (id == 38 ? tile.x : tile.y) = entryValue(id);
                x->setDraftTileResolution(tile);
            }
            return false;
        case 40:
            if (x) {
                x->setDraftEdgeMeshing(entryValue(40));
                x->pushSettings();
            }
            return false;
        case 41:
        case 42:
            if (x) {
                Vector2D tile = x->bestTileResolution();
                (id == 41 ? tile.x : tile.y) = entryValue(id);
                x->setBestTileResolution(tile);
            }
            return false;
        case 43:
            if (x) {
                x->setBestEdgeMeshing(entryValue(43));
                x->pushSettings();
            }
            return false;
        case 44:
            // Slider values go straight through as smoothness, in the 0–100 range set at build
            // time.
            object->setPreviewSmoothness(entryValue(44));
            return false;
        case 45:
            object->setRenderSmoothness(entryValue(45));
            return false;
        default:
            return false;
    }
}

// Sets clampToRange only for the duration of the frame re-evaluation, then restores the caller's
// value.
void VividObjectPanel::reevaluateFrame(bool clamp) {
    if (VividTrackManager* t = tracks()) {
        const bool kept = t->clampToRange;
        t->clampToRange = clamp;
        t->setCurrentFrame(-1, true, 0, true);
        t->clampToRange = kept;
    }
}

void VividObjectPanel::refreshOtherPanels(int id, int value, ObjectXStyle* lastStyle) {
    PanelLink& link = panelLink();
    // -1 means a full refresh: the selection is refreshed and the drawing panel is updated with
    // mode 3.
    if (id == -1) {
        if (VividObjectManager* om = objects()) om->refreshSelection(false);
        if (link.hasPanel(kPanelObjectDrawing)) link.updateControls(kPanelObjectDrawing, 3);
    }
    if (lastStyle != nullptr) link.refreshObjectStyleSwatch(lastStyle);
    // Ids 0 and 1 and press notifications stop here, after the swatch refresh, leaving the list
    // and preview panels alone.
    if (id == 1 || id == 0 || value == kPressValue) return;
    if (link.hasPanel(kPanelObjectList)) {
        link.syncPreviewSelection(false);
        link.updateControls(kPanelObjectList, 1);
    }
    // Each linked panel in this fixed list is updated only if it is present.
    for (int slot : {kPanel3DPreview, kPanelObjectDrawing, kPanelMaterialDocks,
                     kPanelMaterialSplits, kPanelAnimationControls})
        if (link.hasPanel(slot)) link.updateControls(slot, 0);
}
