// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_row.h"
// clang-format on

#include <algorithm>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "document/object_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "simulation/render_item_unit.h"
#include "text/text_block.h"
#include "text/text_members.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "ui/controls/layer_list.h"

namespace {

// Names typed into the name field keep this many characters.
constexpr int kRenameLength = 63;
// Appended to a member's name to find the animation track a row stands for, in rename, setLocked
// and trackOfRow.
constexpr const char* kTrackEnding = "_AnimTrack";

// The render-status buttons in creation order, with their picture and texts,
// and which of them each status number shows.
struct StatusButton {
    // Picture id given to the button as both its normal and its on picture.
    int picture;
    const char* tip;
    // Long help text, or null when the button has none; the constructor then skips setToolTipHelp.
    const char* help;
};
// Indexed by the enum below, so its entries must stay in the enum's order; statusButtonOf maps a
// render status to an index.
const StatusButton kStatusButtons[6] = {
    {20816, "This project is Queued and ready to render.",
     "It will be rendered in the next batch.\r\rIf you do not want to render this project\rin the "
     "next batch, click the Q to change\rthe status to \"Waiting.\""},
    {20821, "This project is waiting to be rendered.",
     "If you'd like to render this project click\rthe dash to change the status to \"Queued\""},
    {20817, "This project is currently rendering.", nullptr},
    {20818, "Rendering this project failed with an error.",
     "While rendering this project, an error occurred.\rThe system may have run out of memory\ror "
     "the software may have crashed.\r\rIt will not be rendered in the next batch.\r\rClick the "
     "exclamation point to reset the status to Not Rendered."},
    {20819, "This project has been partially rendered.",
     "A user interrupted this rendering.\r\rIt will not be be rendered in the next batch.\r\rClick "
     "the partially filled circle to reset the status to Not Rendered."},
    {20820, "This project has rendered successfully.",
     "If you'd like to render this project again,\rclick the check mark to change the status to "
     "Not Rendered."},
};
// Positions in kStatusButtons and in a render row's status_ array, one per status picture.
enum { kQueuedButton, kWaitingButton, kRenderingButton, kErrorButton, kPartialButton, kDoneButton };

// Any status not listed here, a queued one among them, shows the Q button. Example: kRenderedError
// gives kErrorButton, index 3, so setBounds shows status_[3] and hides the other five.
int statusButtonOf(int status) {
    switch (status) {
        case kNotQueued:
            return kWaitingButton;
        case kRenderedOK:
            return kDoneButton;
        case kRenderedError:
            return kErrorButton;
        case kRenderedPartial:
            return kPartialButton;
        case kRendering:
            return kRenderingButton;
        default:
            return kQueuedButton;
    }
}

// Text block objects are recognized only through the scene model's isNullPrimitiveObjectOfTypeOne
// test. setMember, textBlock, rightColumnCount and buildMemberMenu all rely on it.
bool isTextBlockObject(const SceneMember* member) {
    return isNullPrimitiveObjectOfTypeOne(member);
}

// Cluster objects never show a twirl, even with child rows; see updateTwirl and refreshFromScene.
bool isCluster(SceneMember* member) {
    Object* object = asObject(member);
    return object != nullptr && object->kind() == ObjectKind::Cluster;
}

// pruneEmptyRows uses this to find group nulls left with no child rows.
bool isGroupNull(SceneMember* member) {
    auto* object = dynamic_cast<ObjectP*>(asObject(member));
    return object != nullptr && object->primitiveType() == kPrimitiveGroupNull;
}

// An object with fragments gets the link button for fragments and one more right-hand column.
bool hasFragments(SceneMember* member) {
    Object* object = asObject(member);
    return object != nullptr && object->hasOption(kObjectHasFragments);
}

// The button spans x to x + w and is 20 pixels tall; the caller's normal, on and state values are
// set in that order.
qvPictureButton* makeButton(VividLayer* row, int id, int x, int w, int normal, int on, int state) {
    auto* button = new qvPictureButton(qvRect(x, 0, x + w, 20), row, id, false, 0, 0, w, 20);
    button->setPicture(normal);
    button->setOnPicture(on);
    button->setButtonState(state);
    return button;
}

// A toggle that notifies at the press, after the pre-click, and steps over
// rows while its button is held.
void makePressToggle(qvDragCtl* button, bool rowStep) {
    button->setNotifyOnPress(true);
    button->setPreClickNotify(true);
    // Visibility and lock pass true; select-children and link pass false, so they get no idle
    // mouse moves while held.
    button->wantsIdleMouseMoves = rowStep;
}

// A 20-pixel three-state button that starts in state 0. isTrackSolo and isEditorSolo read state 1,
// and the ghost getters read state 2.
qvTriPictureButton* makeTriButton(VividLayer* row, int id, int x, int p0, int p1, int p2) {
    auto* button = new qvTriPictureButton(qvRect(x, 0, x + 20, 20), row, id);
    button->setPicture(p0);
    button->setState1Picture(p1);
    button->setState2Picture(p2);
    button->setState(0);
    makePressToggle(button, true);
    return button;
}

// Tolerates null because most buttons exist only for some row kinds.
void setOn(qvPictureButton* button, bool on) {
    if (button == nullptr) return;
    if (on)
        button->setOn();
    else
        button->setOff();
}

// Pixels between the list's left edge and a render row's status picture.
constexpr int kStatusMargin = 3;

// Moves a window only when its bounds change: a list lays out every row
// at each scroll step, and most controls stay where they are in their row.
void place(qvWindow* window, int x, int y, int w, int h) {
    if (window == nullptr) return;
    const qvRect rect(x, y, x + w, y + h);
    qvRect now;
    window->getBounds(now);
    if (!(now == rect)) window->setBounds(rect);
}

// Whether the window itself is shown, whatever its parents are.
bool shownItself(qvWindow* window) {
    // A window whose creation is deferred has no handle yet, so its own hidden flag is asked
    // instead.
    if (window->isCreatePending()) return !window->isHidden();
    // WS_VISIBLE is the window's own style bit. Unlike IsWindowVisible, it ignores whether the
    // parents are shown.
    return (GetWindowLongPtrA(window->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Shows or hides a window unless it already is.
void showWindow(qvWindow* window, bool on) {
    // Skipping the call when the state already matches avoids a show or hide at every layout pass.
    if (window == nullptr || shownItself(window) == on) return;
    if (on)
        window->show();
    else
        window->hide();
}

}  // namespace

// Prefixes three spaces per level, treating negative levels as zero; null text gives just the
// spaces. Example: levels 2 and "Cube" give six spaces then "Cube". The pointer refers to one
// static buffer, so it holds only until the next call; buildMemberMenu hands it straight to
// addItem.
const char* indentText(const char* text, int levels) {
    // The text lives in a buffer that grows with it: a deep level or a long
    // name gets the whole text instead of running past a fixed array.
    static std::string buffer;
    buffer.assign(static_cast<size_t>(std::max(levels, 0)) * 3, ' ');
    buffer += text != nullptr ? text : "";
    return buffer.c_str();
}

// --- Construction ---

VividLayer::VividLayer(const qvRect& rect, qvWindow* parentWindow, const char* name,
                       int baseCommandId, int kind)
    : qvDragCtl(rect, parentWindow, name, baseCommandId, kLayerDragKind), kind_(kind) {
    // The row and its controls get their windows when the list shows the
    // row (layoutRows) or someone asks for its handle: a list of a thousand
    // rows makes windows only for the few in view.
    deferCreate();
    const int base = baseCommandId;
    // Render rows get six status buttons plus text-batch and output buttons. Other kinds get
    // visibility, lock and twirl, plus track solo for track rows or the editor buttons for object
    // rows.
    if (kind_ == kLayerRenderRow) {
        for (int i = 0; i < 6; ++i) {
            const StatusButton& s = kStatusButtons[i];
            // All six status buttons share one command id and start hidden; setBounds later shows
            // only the one matching the render item's status.
            status_[i] = makeButton(this, base + kPartStatus, 0, 12, s.picture, s.picture, 5);
            // The help text first: the tip text then makes the one tip control.
            if (s.help != nullptr) status_[i]->setToolTipHelp(s.help);
            status_[i]->setToolTip(s.tip);
            status_[i]->hide();
        }
        textBatch_ = makeButton(this, base + kPartTextBatch, 0, 20, 20822, 20822, 2);
        textBatch_->setToolTipHelp(
            "The default is to render all Text Batches for the project,\rwhich will create one "
            "movie or image sequence\rfor each Text Batch Index.");
        textBatch_->setToolTip("Set which Text Batch Number(s) to use when rendering.");
        textBatch_->show();
        output_ = makeButton(this, base + kPartOutput, 0, 20, 20823, 20823, 2);
        output_->setToolTip("Change the output location and/or Quicktime options.");
        output_->show();
    } else {
        visibility_ = makeButton(this, base + kPartVisibility, 0, 20, 1174, 1175, 2);
        makePressToggle(visibility_, true);
        visibility_->setOn();
        visibility_->setToolTipHelp(
            "Turns off the visibility of the object in both\rthe 3D scene, and the 2D drawing "
            "window.\r\rNote that animation of an object's visibility\ris not done here, it is "
            "done in the Animation\rControls using a Visibility Action.");
        visibility_->setToolTip("Object Visibility");
        visibility_->show();
        // x runs left to right over the left columns: visibility at 0, track solo at 20 on track
        // rows, then lock.
        int x = 20;
        if (kind_ == kLayerTrackRow) {
            trackSolo_ = makeTriButton(this, base + kPartTrackSolo, x, 1177, 1178, 1179);
            trackSolo_->setToolTipHelp(
                "Solo makes all objects invisible except\rfor the ones with Solo enabled.  "
                "More\rthan one track can be soloed at a time.\r\rGhosting makes all "
                "tracks\rpartially transparent except\rfor the ones with Ghost enabled.\r\rThis "
                "setting only affects soloing in the\r3D Preview panel. It does not affect\rthe "
                "creation of the 3D objects.");
            trackSolo_->setToolTip("Track Solo and Ghosting");
            trackSolo_->show();
            x += 20;
        }
        lock_ = makeButton(this, base + kPartLock, x, 20, 1180, 1181, 2);
        makePressToggle(lock_, true);
        lock_->setToolTipHelp("Prevents selecting or editing\rof the locked object or track.");
        lock_->setToolTip("2D and 3D Lock");
        lock_->show();
        x += 20;
        // The twirl starts on, i.e. open. updateTwirl moves it before the name and hides it when
        // there is nothing to open.
        twirl_ = makeButton(this, base + kPartTwirl, x, 12, 20496, 20495, 5);
        twirl_->setOn();
        twirl_->show();
        if (kind_ == kLayerObjectRow) {
            // These are made at x 0; setBounds moves editor solo and drawing visibility to the two
            // slots at the row's right edge.
            editorSolo_ = makeTriButton(this, base + kPartEditorSolo, 0, 20492, 20493, 20494);
            editorSolo_->setToolTipHelp(
                "Solo makes all objects invisible except\rfor the ones with Solo enabled.  "
                "More\rthan one layer can be soloed at a time.\r\rGhosting makes all "
                "objects\rpartially transparent except\rfor the ones with Ghost enabled.\r\rThis "
                "setting only affects soloing in the\rObject Drawing panel. It does not "
                "affect\rthe "
                "creation of the 3D objects.");
            editorSolo_->setToolTip("2D Editor Solo and Ghosting");
            editorSolo_->show();
            drawingVisibility_ =
                makeButton(this, base + kPartDrawingVisibility, 0, 20, 20490, 20491, 2);
            makePressToggle(drawingVisibility_, true);
            drawingVisibility_->setOn();
            drawingVisibility_->setToolTipHelp(
                "Only affects the visibility in the Object\rDrawing panel.\r\rUsed to clean up the "
                "drawing window\rwithout affecting the 3D scene.");
            drawingVisibility_->setToolTip("Drawing Window Visibility");
            drawingVisibility_->show();
            // Select-children and link start hidden. setBounds shows select-children when the node
            // has children, and setMember shows link for text blocks or objects with fragments.
            selectChildren_ = makeButton(this, base + kPartSelectChildren, 0, 20, 20805, 20805, 2);
            selectChildren_->setDisabledPicture(20806);
            makePressToggle(selectChildren_, false);
            selectChildren_->setOn();
            selectChildren_->setToolTip("Select All Children");
            selectChildren_->hide();
            link_ = makeButton(this, base + kPartLink, 0, 20, 20829, 20830, 2);
            makePressToggle(link_, false);
            link_->setOn();
            link_->setToolTip("Link/Unlink Text Characters");
            link_->hide();
        }
    }
}

qvEditField* VividLayer::makeNameField() {
    // Made at the first rename: most rows are never renamed.
    if (nameField_ != nullptr) return nameField_;
    // Made off-screen at 1 by 1, then sized and placed by placeNameField; the command id follows
    // the row's id plus kPartName.
    nameField_ = new qvEditField(qvRect(-100, -100, -99, -99), this, getCommandId() + kPartName,
                                 false, false, false, false, 0, 0, 0, true, false);
    nameField_->setCommandId(getCommandId() + kPartName);
    // With commit-when-hidden, hiding the field commits its text; commitRename turns this off
    // around its own hide.
    nameField_->setCommitWhenHidden(true);
    nameField_->hide();
    placeNameField();
    return nameField_;
}

VividLayer* VividLayer::createLayerRow(const qvRect& rect, qvWindow* parentWindow,
                                       int baseCommandId, const char* text, int kind) {
    // With text, a new object of that name is created in the current scene and shown by the row;
    // moveLayers makes the Ctrl group row this way. Without a current scene the row has no member.
    auto* row = new VividLayer(rect, parentWindow, "VividLayer", baseCommandId, kind);
    if (text != nullptr) {
        if (SceneX* scene = currentScene()) row->setMember(createObjectP(scene, text, nullptr));
    }
    return row;
}

VividLayer::~VividLayer() {
    // A row owns its child rows, its render item and all its controls, so deleting a row deletes
    // its whole subtree.
    for (VividLayer* child : children_) delete child;
    children_.count = 0;
    delete renderItem_;
    renderItem_ = nullptr;
    for (qvPictureButton*& s : status_) {
        delete s;
        s = nullptr;
    }
    delete textBatch_;
    delete output_;
    delete visibility_;
    delete trackSolo_;
    delete lock_;
    delete twirl_;
    delete editorSolo_;
    delete drawingVisibility_;
    delete selectChildren_;
    delete link_;
    delete nameField_;
}

void VividLayer::rowMetrics(int& width, int& height, int& indent) {
    width = kRowWidth;
    height = kRowHeight;
    indent = kIndent;
}

void VividLayer::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLayer");
}

// The row's parent is a holder window whose parent is the list. The result is null when either is
// missing or the grandparent is not a VividLayerList.
VividLayerList* VividLayer::list() const {
    qvWindow* holder = parent;
    return holder != nullptr ? dynamic_cast<VividLayerList*>(holder->getParent()) : nullptr;
}

DAGNode* VividLayer::node() const {
    return dynamic_cast<DAGNode*>(member());
}

qvPictureButton* VividLayer::statusButton(int status) const {
    // Null for every kind but render rows, which alone have status buttons.
    return kind_ == kLayerRenderRow ? status_[statusButtonOf(status)] : nullptr;
}

// --- Member, item and text ---

SceneMember* VividLayer::member() const {
    // The member is reached through a name handle, not kept as a pointer.
    return static_cast<SceneMember*>(memberHandle_.member());
}

void VividLayer::setMember(SceneMember* newMember) {
    // A null member only resets the handle; the link button keeps whatever state and visibility it
    // had.
    if (newMember == nullptr) {
        memberHandle_.reset();
        return;
    }
    // The handle is set first because node() below reads the member through it.
    memberHandle_ = newMember->nameHandle();
    if (isTextBlockObject(newMember)) {
        if (TextBlock* block = textBlockOfObject(newMember)) {
            // For a text block the link button is on unless the block's characters are not linked.
            setOn(link_, block->linkState() != TextBlock::kNotLinked);
            if (link_ != nullptr) {
                link_->show();
                link_->setToolTip("Link/Unlink Text Characters");
            }
        }
    }
    if (hasFragments(newMember)) {
        // For an object with fragments the link button mirrors the node's kNodeLinkChildren flag.
        // This runs after the text block case, so its tooltip wins when both apply.
        setOn(link_, node() != nullptr && node()->hasNodeFlags(kNodeLinkChildren));
        if (link_ != nullptr) {
            link_->show();
            link_->setToolTip("Link/Unlink Fragments");
        }
    }
}

void VividLayer::abandonMember() {
    // The handle's use belongs to a freed table: forget it without a release.
    new (&memberHandle_) NameHandle();
    for (VividLayer* child : children_) child->abandonMember();
}

void VividLayer::setRenderItem(RenderItemUnit* item) {
    // Setting the same item again is a no-op; otherwise the row owns the new item and deletes the
    // old one.
    if (item == renderItem_) return;
    delete renderItem_;
    renderItem_ = item;
}

std::string VividLayer::displayText() const {
    // Render rows show their label, then the output file name after the last '/' (cut to 255
    // characters), followed by what buildOutputName returns, all in brackets. A variable index
    // other than -1 is added in parentheses. Example: label "Proj", path "/out/movie", variable
    // index 2 gives "Proj    [movie…]    (2)", with the output name in place of the dots.
    if (kind_ == kLayerRenderRow) {
        std::string text = label_.cString();
        if (renderItem_ != nullptr) {
            std::string path = renderItem_->outputPath.c_str();
            const size_t slash = path.rfind('/');
            std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            if (file.size() > 255) file.resize(255);
            text += "    [" + file +
                    RenderItemUnit::buildOutputName(renderItem_->outputType, true, -1) + "]";
            if (renderItem_->variableIndex != -1)
                text += "    (" + std::to_string(renderItem_->variableIndex) + ")";
        }
        return text;
    }
    SceneMember* shown = member();
    // Other rows show the member's name, or nothing without a member.
    return shown != nullptr ? shown->name() : "";
}

void VividLayer::rename(const char* newName) {
    if (newName == nullptr) return;
    if (kind_ == kLayerRenderRow) {
        // A render row's name is only its label; no scene object is touched.
        label_ = newName;
        return;
    }
    SceneMember* shown = member();
    // An unchanged name does nothing, not even the notify at the end.
    if (shown == nullptr || std::strcmp(newName, shown->name()) == 0) return;
    std::string name = newName;
    Scene* scene = shown->scene();
    // A name already taken in the scene is replaced by the scene's unique variant before use.
    if (scene != nullptr && scene->nameTable().contains(name.c_str(), true, true))
        scene->makeUniqueName(name);
    // A row that stands for a track renames the track found as old member name plus kTrackEnding,
    // giving it the new name; the member keeps its own name.
    if (representsTrack_) {
        SceneX* current = currentScene();
        SceneMember* track =
            current != nullptr
                ? current->findTrack((std::string(shown->name()) + kTrackEnding).c_str())
                : nullptr;
        if (track != nullptr) track->rename(name.c_str());
    } else {
        shown->rename(name.c_str());
    }
    // The click notification tells the list that the row changed.
    notify(kLayerClick, kEventOther);
}

bool VividLayer::isRenaming() const {
    return nameField_ != nullptr && !nameField_->isHidden();
}

void VividLayer::commitRename() {
    if (!isRenaming()) return;
    char text[kEditTextCapacity] = {};
    nameField_->getText(text, sizeof text);
    // Cuts the name to kRenameLength characters by writing the terminator at that index.
    text[kRenameLength] = '\0';
    // Commit-when-hidden is switched off for this hide, so hiding does not commit the text a
    // second time; it is then switched back on for later hides.
    nameField_->setCommitWhenHidden(false);
    nameField_->hide();
    nameField_->setCommitWhenHidden(true);
    rename(text);
    setNeedsRedraw();
}

// For a text block object, this sets *isBlockObject and looks the block up by the object's name.
// Otherwise it climbs from the parent while nodes are non-root objects and returns the first
// enclosing block object or text character's block. A text character row itself is not matched
// here; blockOfRow in the move code checks that case.
TextBlock* VividLayer::textBlock(bool* isBlockObject) const {
    if (isBlockObject != nullptr) *isBlockObject = false;
    SceneMember* shown = member();
    if (shown == nullptr || shown->scene() == nullptr) return nullptr;
    Scene& scene = *shown->scene();
    if (isTextBlockObject(shown)) {
        if (isBlockObject != nullptr) *isBlockObject = true;
        return findTextBlockByLabel(scene, shown->name());
    }
    DAGNode* n = node();
    for (DAGNode* up = n != nullptr ? n->parent() : nullptr;
         up != nullptr && !up->isRoot() && asObject(up) != nullptr; up = up->parent()) {
        if (isTextBlockObject(up)) return findTextBlockByLabel(scene, up->name());
        TextBlock* block = nullptr;
        if (isTextCharacterObject(up, &block)) return block;
    }
    return nullptr;
}

// --- Toggles ---

void VividLayer::setNodeFlag(unsigned flag, bool on) {
    // Does nothing when the member is not a DAG node.
    if (DAGNode* n = node()) n->setNodeFlags(flag, on);
}

bool VividLayer::isOpen() const {
    // Rows without a twirl, such as render rows, are never open, so the visible-index walks never
    // enter their children.
    return twirl_ != nullptr && !childrenSuppressed_ && twirl_->isOn();
}

void VividLayer::setOpen(bool open) {
    setOn(twirl_, open);
    // The button and the node's kNodeOpenHierarchy flag are set together; refreshFromScene reads
    // the flag back.
    setNodeFlag(kNodeOpenHierarchy, open);
}

// Suppressed children keep their rows, but isOpen reports closed and the twirl stays hidden.
void VividLayer::setChildrenSuppressed(bool on) {
    childrenSuppressed_ = on;
    if (twirl_ == nullptr) return;
    if (on)
        twirl_->hide();
    else
        twirl_->show();
}

bool VividLayer::isVisible() const {
    // A row without a visibility button counts as visible.
    return visibility_ == nullptr || visibility_->isOn();
}

void VividLayer::setVisible(bool on) {
    setOn(visibility_, on);
    setNodeFlag(kNodeVis, on);
}

bool VividLayer::isLocked() const {
    // A row without a lock button counts as unlocked.
    return lock_ != nullptr && lock_->isOn();
}

void VividLayer::setLocked(bool on) {
    setOn(lock_, on);
    setNodeFlag(kNodeLocked, on);
    // Only locking a row that stands for a track, and that has a member, goes on to the timeline.
    if (!on || !representsTrack_ || member() == nullptr) return;
    VividLayerList* owner = list();
    VividTrackManager* tracks = owner != nullptr ? owner->trackManager() : nullptr;
    TimelineRowControl* row =
        tracks != nullptr
            ? tracks->findRowByTrackName((std::string(member()->name()) + kTrackEnding).c_str())
            : nullptr;
    // The track is deselected and selectSegment(-1, …) clears its segment selection, so a locked
    // track keeps nothing selected.
    if (row != nullptr) {
        if (AnimTrack* track = row->track()) track->setSelected(false);
        row->selectSegment(-1, false, false);
    }
}

bool VividLayer::isTrackSolo() const {
    return trackSolo_ != nullptr && trackSolo_->getState() == 1;
}

bool VividLayer::isTrackGhost() const {
    return trackSolo_ != nullptr && trackSolo_->getState() == 2;
}

void VividLayer::setTrackSoloGhost(bool solo, bool ghost) {
    // Ghost wins over solo. Example: solo and ghost both true give state 2, so kNodeSolo is
    // cleared and kNodeSoloGhost set. Both flags are written every time, so the other one is
    // always cleared.
    const int state = ghost ? 2 : solo ? 1 : 0;
    if (trackSolo_ != nullptr) trackSolo_->setState(state);
    setNodeFlag(kNodeSolo, state == 1);
    setNodeFlag(kNodeSoloGhost, state == 2);
}

bool VividLayer::isDrawingVisible() const {
    return drawingVisibility_ == nullptr || drawingVisibility_->isOn();
}

void VividLayer::setDrawingVisible(bool on) {
    setOn(drawingVisibility_, on);
    setNodeFlag(kNodeEditorVis, on);
}

bool VividLayer::isEditorSolo() const {
    return editorSolo_ != nullptr && editorSolo_->getState() == 1;
}

bool VividLayer::isEditorGhost() const {
    return editorSolo_ != nullptr && editorSolo_->getState() == 2;
}

void VividLayer::setEditorSoloGhost(bool solo, bool ghost) {
    // Same rule as the track toggle: ghost wins, and both editor flags are written.
    const int state = ghost ? 2 : solo ? 1 : 0;
    if (editorSolo_ != nullptr) editorSolo_->setState(state);
    setNodeFlag(kNodeEditorSolo, state == 1);
    setNodeFlag(kNodeEditorSoloGhost, state == 2);
}

// Warp track rows are indented one more level (see level) and have their solo button disabled with
// one picture for every state. Turning this off re-enables the button but leaves those pictures.
void VividLayer::setWarpTrack(bool on) {
    warpTrack_ = on;
    if (trackSolo_ == nullptr) return;
    if (on) {
        trackSolo_->disable();
        trackSolo_->setPicture(1201);
        trackSolo_->setState1Picture(1201);
        trackSolo_->setState2Picture(1201);
        trackSolo_->setDisabledPicture(1201);
    } else {
        trackSolo_->enable();
    }
}

// offset is one of the kPart values, and the toggle at that part is copied from the other row
// through the setter, so node flags follow. Other parts are ignored.
void VividLayer::copyToggleFrom(int offset, VividLayer* other) {
    if (other == nullptr) return;
    switch (offset) {
        case kPartVisibility:
            setVisible(other->isVisible());
            break;
        case kPartLock:
            setLocked(other->isLocked());
            break;
        case kPartTrackSolo:
            setTrackSoloGhost(other->isTrackSolo(), other->isTrackGhost());
            break;
        case kPartDrawingVisibility:
            setDrawingVisible(other->isDrawingVisible());
            break;
        case kPartEditorSolo:
            setEditorSoloGhost(other->isEditorSolo(), other->isEditorGhost());
            break;
        default:
            break;
    }
}

void VividLayer::selectChildMembers() {
    VividLayerList* owner = list();
    VividObjectManager* objects = owner != nullptr ? owner->objectManager() : nullptr;
    // Asks the list's object manager to select the member's children; rows whose member is not an
    // object do nothing.
    if (objects != nullptr && asObject(member()) != nullptr)
        objects->selectChildren(asObject(member()), true);
}

// --- Selection ---

void VividLayer::setSelectedFlag(bool on) {
    selected_ = on;
    // The render item's selected field mirrors the row, so the two agree.
    if (renderItem_ != nullptr) renderItem_->selected = on;
}

void VividLayer::setSelected(bool on, bool alsoScene) {
    SceneMember* shown = member();
    Scene* scene = shown != nullptr ? shown->scene() : nullptr;
    // With alsoScene the member's scene selection is brought in line first. Removal goes through
    // toggleSelection only when the member is currently selected, so the toggle never adds it
    // back.
    if (alsoScene && scene != nullptr) {
        const bool inScene = scene->isSelected(shown);
        if (on && !inScene) scene->addToSelection(shown, 1, true, true);
        if (!on && inScene) scene->toggleSelection(shown, 1);
    }
    setSelectedFlag(on);
}

namespace {

// The track is found in the current scene by member name plus kTrackEnding; rows without a member
// give null.
AnimTrack* trackOfRow(const VividLayer& row) {
    SceneMember* shown = row.member();
    SceneX* scene = currentScene();
    if (shown == nullptr || scene == nullptr) return nullptr;
    return dynamic_cast<AnimTrack*>(
        scene->findTrack((std::string(shown->name()) + kTrackEnding).c_str()));
}

}  // namespace

bool VividLayer::isSelected() const {
    // Track rows ignore selected_ and report their animation track's selection; a row with no such
    // track is unselected.
    if (kind_ == kLayerTrackRow) {
        AnimTrack* track = trackOfRow(*this);
        return track != nullptr && track->isSelected();
    }
    return selected_;
}

// Returns only this row's own state. For track and render rows that is their own flag; for other
// rows it is the scene's selection of the member. With recursive and anyBelow, *anyBelow is set
// when some descendant is selected or has a selection below it, stopping at the first found.
bool VividLayer::isSelectedInScene(bool recursive, bool* anyBelow) const {
    bool own;
    if (kind_ == kLayerTrackRow) {
        own = isSelected();
    } else if (kind_ == kLayerRenderRow) {
        own = selected_;
    } else {
        SceneMember* shown = member();
        own = shown != nullptr && shown->scene() != nullptr && shown->scene()->isSelected(shown);
    }
    if (recursive && anyBelow != nullptr) {
        *anyBelow = false;
        for (VividLayer* child : children_) {
            bool below = false;
            if (child->isSelectedInScene(true, &below) || below) {
                *anyBelow = true;
                break;
            }
        }
    }
    return own;
}

void VividLayer::refreshSelection(bool recursive) {
    if (SceneMember* shown = member())
        setSelectedFlag(shown->scene() != nullptr && shown->scene()->isSelected(shown));
    bool below = false;
    isSelectedInScene(true, &below);
    // Partial means not selected itself but with something selected below. Example: an unselected
    // group whose child is selected in the scene becomes partial.
    partiallySelected_ = !isSelected() && below;
    if (recursive)
        for (VividLayer* child : children_) child->refreshSelection(true);
}

// Clears the scene selection and the row flag for this row and all rows below.
void VividLayer::deselectTree() {
    SceneMember* shown = member();
    if (shown != nullptr && shown->scene() != nullptr && shown->scene()->isSelected(shown))
        shown->scene()->toggleSelection(shown, 1);
    setSelectedFlag(false);
    for (VividLayer* child : children_) child->deselectTree();
}

// Searches from the last child back, so adjustDropTarget gets the lowest child that is not being
// moved.
VividLayer* VividLayer::lastUnselectedChild() const {
    for (int i = children_.count - 1; i >= 0; --i)
        if (!children_[i]->isSelected()) return children_[i];
    return nullptr;
}

// --- The row tree ---

VividLayer* VividLayer::childAt(int i) const {
    return i >= 0 && i < children_.count ? children_[i] : nullptr;
}

// Inserting a row also moves member nodes in the scene: a child node whose parent is not this
// row's node is given it as parent. An afterIndex of -2 appends and reparents only the new child.
// Any other index inserts after min(afterIndex, count - 1), so -1 goes to the front and too large
// an index appends, and then every child is reparented. Example: three children and afterIndex 7
// insert after index 2, at the end.
void VividLayer::addChild(VividLayer* child, int afterIndex) {
    if (child == nullptr) return;
    DAGNode* parentNode = node();
    auto reparent = [&](VividLayer* row) {
        auto* childNode = dynamic_cast<DAGNode*>(row->member());
        if (parentNode != nullptr && childNode != nullptr && childNode->parent() != parentNode)
            childNode->setParent(parentNode->nameHandle());
    };
    if (afterIndex == -2) {
        reparent(child);
        children_.append(child);
    } else {
        const int at = std::min(afterIndex, children_.count - 1);
        children_.insertAfter(child, at);
        for (VividLayer* row : children_) reparent(row);
    }
    updateTwirl();
}

// Changes only the row tree; the scene parent of the child's node is left as it is.
void VividLayer::addChildRow(VividLayer* child) {
    if (child == nullptr) return;
    children_.append(child);
    updateTwirl();
}

void VividLayer::prependChild(VividLayer* child) {
    // Puts the row at the front without reparenting or updating the twirl.
    if (child != nullptr) children_.insertAfter(child, -1);
}

// Out-of-range indexes are ignored; the removed row is deleted together with its subtree.
void VividLayer::deleteChildRow(int i) {
    if (i < 0 || i >= children_.count) return;
    VividLayer* child = children_[i];
    children_.remove(i);
    delete child;
    updateTwirl();
}

// Detaches without deleting, searching depth-first, and stops at the first match.
bool VividLayer::removeRow(VividLayer* row) {
    for (int i = 0; i < children_.count; ++i) {
        if (children_[i] == row) {
            children_.remove(i);
            return true;
        }
        if (children_[i]->removeRow(row)) return true;
    }
    return false;
}

// Works bottom-up and backwards, so removals do not shift children still to be visited. Child rows
// with no member and no children are deleted. A group null left with no child rows is added to
// emptiedGroups and drops its member, so the pass one level up deletes its row. Example: moving
// the only child out of group G leaves G empty; G is recorded and loses its member, and its parent
// then deletes G's row. Returns true when something was deleted or this row was emptied.
bool VividLayer::pruneEmptyRows(GrowArray<SceneMember*>& emptiedGroups) {
    bool deleted = false;
    for (int i = children_.count - 1; i >= 0; --i) {
        VividLayer* child = children_[i];
        child->pruneEmptyRows(emptiedGroups);
        if (child->member() == nullptr && child->childCount() == 0) {
            children_.remove(i);
            delete child;
            deleted = true;
        }
    }
    SceneMember* shown = member();
    if (isGroupNull(shown) && children_.count == 0) {
        emptiedGroups.append(shown);
        setMember(nullptr);
        return true;
    }
    return deleted;
}

// Searches depth-first and returns the direct holder of row, with *index set to row's position in
// it; the row itself is never its own match.
VividLayer* VividLayer::parentRowOf(VividLayer* row, int* index) {
    for (int i = 0; i < children_.count; ++i) {
        if (children_[i] == row) {
            if (index != nullptr) *index = i;
            return this;
        }
        if (VividLayer* found = children_[i]->parentRowOf(row, index)) return found;
    }
    return nullptr;
}

// Returns false when row lies nowhere below this row, and then leaves the outputs untouched.
bool VividLayer::findChildList(VividLayer* row, GrowArray<VividLayer*>** listOut, int* index) {
    int at = -1;
    VividLayer* holderRow = parentRowOf(row, &at);
    if (holderRow == nullptr) return false;
    if (listOut != nullptr) *listOut = &holderRow->children_;
    if (index != nullptr) *index = at;
    return true;
}

bool VividLayer::containsRow(const VividLayer* row) const {
    // A row counts as containing itself, which lets checkMove refuse a drop onto a moved row or
    // anything inside it.
    if (row == this) return true;
    for (VividLayer* child : children_)
        if (child->containsRow(row)) return true;
    return false;
}

bool VividLayer::containsName(const char* name) const {
    if (name == nullptr) return false;
    SceneMember* shown = member();
    // Rows without a member compare their display text instead.
    const std::string own = shown != nullptr ? std::string(shown->name()) : displayText();
    if (own == name) return true;
    for (VividLayer* child : children_)
        if (child->containsName(name)) return true;
    return false;
}

// Numbers rows in preorder from the caller's counter, which is bumped before each child and keeps
// counting after a miss, so a caller can carry it across siblings. Example: counter 0 on a row
// with children A (holding A1) and B gives the row 0, A 1, A1 2 and B 3.
VividLayer* VividLayer::rowAtIndex(int n, int& counter) {
    if (counter == n) return this;
    for (VividLayer* child : children_) {
        ++counter;
        if (VividLayer* found = child->rowAtIndex(n, counter)) return found;
    }
    return nullptr;
}

// Same numbering, but the children of closed rows are neither counted nor searched.
VividLayer* VividLayer::rowAtVisibleIndex(int n, int& counter) {
    if (counter == n) return this;
    if (!isOpen()) return nullptr;
    for (VividLayer* child : children_) {
        ++counter;
        if (VividLayer* found = child->rowAtVisibleIndex(n, counter)) return found;
    }
    return nullptr;
}

// The inverse of rowAtVisibleIndex; -1 means the row is not in this subtree or is hidden under a
// closed row.
int VividLayer::visibleIndexOf(const VividLayer* row, int& counter) const {
    if (row == this) return counter;
    if (!isOpen()) return -1;
    for (VividLayer* child : children_) {
        ++counter;
        const int found = child->visibleIndexOf(row, counter);
        if (found >= 0) return found;
    }
    return -1;
}

int VividLayer::visibleRowCount(bool recursive) const {
    // Counts this row plus, when recursive and open, every visible row below it; closed or
    // non-recursive calls give 1.
    int n = 1;
    if (recursive && isOpen())
        for (VividLayer* child : children_) n += child->visibleRowCount(true);
    return n;
}

VividLayer* VividLayer::firstSelectedVisible() {
    if (isSelected()) return this;
    if (!isOpen()) return nullptr;
    for (VividLayer* child : children_)
        if (VividLayer* found = child->firstSelectedVisible()) return found;
    return nullptr;
}

bool VividLayer::isAnySelected() const {
    if (isSelectedInScene(false, nullptr)) return true;
    for (VividLayer* child : children_)
        if (child->isAnySelected()) return true;
    return false;
}

// Appends in preorder and returns the index of the last appended row, as given by append.
int VividLayer::collectSelfAndDescendants(GrowArray<VividLayer*>& out) {
    int last = out.append(this);
    for (VividLayer* child : children_) last = child->collectSelfAndDescendants(out);
    return last;
}

void VividLayer::collectDescendants(GrowArray<VividLayer*>& out) {
    for (VividLayer* child : children_) child->collectSelfAndDescendants(out);
}

// Appends only the rows below row, not row itself; returns false when row is not in this subtree.
bool VividLayer::collectDescendantsOf(const VividLayer* row, GrowArray<VividLayer*>& out) {
    if (row == this) {
        collectDescendants(out);
        return true;
    }
    for (VividLayer* child : children_)
        if (child->collectDescendantsOf(row, out)) return true;
    return false;
}

void VividLayer::collectSelectedRows(GrowArray<VividLayer*>& out, bool intoSelected) {
    // Only fully selected rows are taken. The object manager's current object goes to the front,
    // so it comes first among the moved rows. With intoSelected false the walk stops at a taken
    // row, so its descendants travel with it instead of being listed too.
    const bool taken = isSelected() && !partiallySelected_;
    if (taken) {
        VividLayerList* owner = list();
        VividObjectManager* objects = owner != nullptr ? owner->objectManager() : nullptr;
        const bool current = objects != nullptr && member() != nullptr &&
                             static_cast<SceneMember*>(objects->currentObject()) == member();
        if (current)
            out.insertAfter(this, -1);
        else
            out.append(this);
        if (!intoSelected) return;
    }
    for (VividLayer* child : children_) child->collectSelectedRows(out, intoSelected);
}

// Takes each descendant out of out at most once, searching from the end.
void VividLayer::removeDescendantsFrom(GrowArray<VividLayer*>& out) {
    for (VividLayer* child : children_) {
        for (int i = out.count - 1; i >= 0; --i)
            if (out[i] == child) {
                out.remove(i);
                break;
            }
        child->removeDescendantsFrom(out);
    }
}

// y is relative to the holder. A row counts as in view when any part of it lies between the
// holder's top and its height, or when it has no parent.
bool VividLayer::inView(int y) const {
    if (parent == nullptr) return true;
    qvRect view;
    parent->getBounds(view);
    return y + kRowHeight > 0 && y < view.getHeight();
}

void VividLayer::hideTree() {
    showWindow(this, false);
    for (VividLayer* child : children_) child->hideTree();
}

void VividLayer::assignCommandIds(int& next) {
    // Each row takes a block of commandIdsPerRow ids from next, and each control gets the row's
    // base plus its part offset; all six status buttons share one. Preorder numbering keeps the
    // ids in display order. Example: next 0 gives this row 0 and its first child commandIdsPerRow.
    // moveLayers renumbers all rows after each move.
    const int base = next;
    setCommandId(base);
    auto renumber = [base](qvControl* control, int part) {
        if (control != nullptr) control->setCommandId(base + part);
    };
    renumber(nameField_, kPartName);
    renumber(twirl_, kPartTwirl);
    renumber(visibility_, kPartVisibility);
    renumber(lock_, kPartLock);
    renumber(trackSolo_, kPartTrackSolo);
    renumber(drawingVisibility_, kPartDrawingVisibility);
    renumber(editorSolo_, kPartEditorSolo);
    renumber(selectChildren_, kPartSelectChildren);
    renumber(link_, kPartLink);
    for (qvPictureButton* s : status_) renumber(s, kPartStatus);
    renumber(output_, kPartOutput);
    renumber(textBatch_, kPartTextBatch);
    next += commandIdsPerRow();
    for (VividLayer* child : children_) child->assignCommandIds(next);
}

void VividLayer::refreshFromScene() {
    DAGNode* n = node();
    if (n == nullptr) return;
    if (twirl_ != nullptr) {
        // The twirl is hidden for suppressed children, rows with no child rows and clusters;
        // otherwise it shows the node's open state.
        if (childrenSuppressed_ || children_.count == 0 || isCluster(n)) {
            twirl_->hide();
        } else {
            twirl_->show();
            setOn(twirl_, n->isOpenHierarchy(false));
        }
    }
    setOn(visibility_, n->hasNodeFlags(kNodeVis));
    setOn(lock_, n->hasNodeFlags(kNodeLocked));
    if (trackSolo_ != nullptr)
        trackSolo_->setState(n->hasNodeFlags(kNodeSolo)        ? 1
                             : n->hasNodeFlags(kNodeSoloGhost) ? 2
                                                               : 0);
    Scene* scene = n->scene();
    // A node both selected and locked is taken out of the scene selection before the row's flag is
    // read, so a locked row never shows as selected.
    if (scene != nullptr && scene->isSelected(n) && n->isLocked(true)) scene->toggleSelection(n, 1);
    if (drawingVisibility_ != nullptr) {
        setOn(drawingVisibility_, n->hasNodeFlags(kNodeEditorVis));
        if (editorSolo_ != nullptr)
            editorSolo_->setState(n->hasNodeFlags(kNodeEditorSolo)        ? 1
                                  : n->hasNodeFlags(kNodeEditorSoloGhost) ? 2
                                                                          : 0);
    }
    // Selection and the partial state are recomputed from the scene after the flags, then children
    // refresh the same way.
    setSelectedFlag(scene != nullptr && scene->isSelected(n));
    bool below = false;
    isSelectedInScene(true, &below);
    partiallySelected_ = !isSelected() && below;
    for (VividLayer* child : children_) child->refreshFromScene();
}

// A leaf row adds one indented item. A top-level node with children becomes a submenu whose
// children start at the same depth. Any other parent adds its own item and lists its children one
// level deeper, except a text block object, which is left out and has its children listed at its
// own depth. nextId grows by one per item.
void VividLayer::buildMemberMenu(qvMenu* menu, int menuDepth, int& nextId) const {
    SceneMember* shown = member();
    if (menu == nullptr || shown == nullptr) return;
    if (children_.count == 0) {
        menu->addItem(indentText(shown->name(), menuDepth), nextId++);
        return;
    }
    auto* n = dynamic_cast<DAGNode*>(shown);
    if (n != nullptr && isTopLevel(n)) {
        auto* sub =
            new qvMenu(qvRect(-100, -100, 43, -82), menu->getParent(), -1, false, true, nullptr);
        for (VividLayer* child : children_) child->buildMemberMenu(sub, menuDepth, nextId);
        menu->addSubmenu(shown->name(), sub);
        return;
    }
    int childDepth = menuDepth;
    if (!isTextBlockObject(shown)) {
        menu->addItem(indentText(shown->name(), menuDepth), nextId++);
        childDepth = menuDepth + 1;
    }
    for (VividLayer* child : children_) child->buildMemberMenu(menu, childDepth, nextId);
}

// --- Layout ---

int VividLayer::columns() const {
    // Fixed columns left of the indent: 3 for track rows, none for render rows and 2 for object
    // rows, matching the buttons the constructor puts at the left.
    return kind_ == kLayerTrackRow ? 3 : kind_ == kLayerRenderRow ? 0 : 2;
}

int VividLayer::level() const {
    // Warp tracks sit one indent level deeper than their depth.
    return depth_ + (warpTrack_ ? 1 : 0);
}

int VividLayer::nameAreaLeft() const {
    // A render row's status picture stands where the twirl would be, a few
    // pixels in from the list's edge, which would otherwise clip it.
    const int statusMargin = kind_ == kLayerRenderRow ? kStatusMargin : 0;
    // Example: an object row at level 1 starts its name area at 2 × kColumnWidth + kIndent, and a
    // render row at level 1 at kIndent + 3.
    return kColumnWidth * columns() + kIndent * level() + statusMargin;
}

int VividLayer::rightColumnCount() const {
    // Object rows count editor solo and drawing visibility, one more for a text block or fragments
    // (the link slot), and one more while select-children is shown; other kinds have none.
    if (kind_ != kLayerObjectRow) return 0;
    int n = 2;
    SceneMember* shown = member();
    if (isTextBlockObject(shown) || hasFragments(shown)) ++n;
    if (selectChildren_ != nullptr && !selectChildren_->isHidden()) ++n;
    return n;
}

// The twirl is repositioned because its place depends on the indent.
void VividLayer::setDepth(int newDepth) {
    depth_ = newDepth;
    updateTwirl();
}

void VividLayer::updateTwirl() {
    if (twirl_ == nullptr) return;
    if (!childrenSuppressed_ && children_.count > 0 && !isCluster(member())) {
        // The twirl fills the last indent step just left of the name area.
        place(twirl_, nameAreaLeft() - kIndent, 0, kIndent, kRowHeight);
        showWindow(twirl_, true);
    } else {
        showWindow(twirl_, false);
    }
}

void VividLayer::placeNameField() {
    // The field starts one pixel into the name area. Its width is the row width less one pixel,
    // the indent (row's own indent plus any status margin), and all left and right columns.
    const int w = bounds.getWidth(), h = bounds.getHeight();
    place(nameField_, nameAreaLeft() + 1, 0,
          w - 1 - (nameAreaLeft() - kColumnWidth * columns()) -
              kColumnWidth * (columns() + rightColumnCount()),
          h);
}

void VividLayer::setBounds(const qvRect& rect) {
    qvRect now;
    getBounds(now);
    // The base bounds are set only on a change; the controls are placed every time.
    if (!(now == rect)) qvDragCtl::setBounds(rect);
    const int w = rect.getWidth(), h = rect.getHeight(), r = w;
    placeNameField();
    if (kind_ == kLayerObjectRow) {
        // Right-hand controls take 20-pixel slots counted from the right edge: editor solo or
        // output in the first, drawing visibility or text batch in the second, select-children in
        // the third and link in the fourth.
        place(editorSolo_, r - 20, 0, 20, h);
        place(drawingVisibility_, r - 40, 0, 20, h);
    }
    if (kind_ == kLayerRenderRow) {
        // Only the status button matching the render item's status is shown; with no render item
        // every one stays hidden.
        const int shown = renderItem_ != nullptr ? statusButtonOf(renderItem_->renderStatus) : -1;
        for (int i = 0; i < 6; ++i) {
            place(status_[i], nameAreaLeft() - kIndent, 0, kIndent, h);
            showWindow(status_[i], i == shown);
        }
        place(output_, r - 20, 0, 20, h);
        place(textBatch_, r - 40, 0, 20, h);
    }
    if (selectChildren_ != nullptr) {
        place(selectChildren_, r - 60, 0, 20, h);
        DAGNode* n = node();
        // Select-children is shown only when the node has child nodes.
        showWindow(selectChildren_, n != nullptr && n->childCount(false) > 0);
    }
    if (link_ != nullptr && !link_->isHidden()) {
        place(link_, r - 80, 0, 20, h);
        // While the link button is on, select-children is disabled.
        if (selectChildren_ != nullptr) {
            if (link_->isOn())
                selectChildren_->disable();
            else
                selectChildren_->enable();
        }
    }
}

// Lays out this row and its open subtree in preorder, moving y down one row height for each row
// placed on screen. An offscreen row is parked far outside the holder and does not advance y.
// Children of a closed or suppressed row are hidden with hideTree and take no space.
void VividLayer::layoutRows(int x, int& y, int newDepth, int width, bool offscreen) {
    // The depth comes first, so that the name field takes the new indent.
    ++newDepth;
    depth_ = newDepth;
    if (offscreen) {
        setBounds(qvRect(-100000, -100000, -99990, -99990));
    } else {
        setBounds(qvRect(x, y, x + width, y + kRowHeight));
        // A row that comes into the holder's view gets its windows, where
        // setBounds has just placed them.
        if (isCreatePending() && inView(y)) makeWaitingHandles();
        y += kRowHeight;
    }
    showWindow(this, true);
    updateTwirl();
    // Rows without children stop here, after their twirl is updated.
    if (children_.count == 0) return;
    if (twirl_ != nullptr && !childrenSuppressed_ && twirl_->isOn()) {
        for (VividLayer* child : children_) child->layoutRows(x, y, newDepth, width, false);
    } else {
        for (VividLayer* child : children_) child->hideTree();
    }
}
