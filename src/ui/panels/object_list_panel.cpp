// The Object List panel: construction, layout, the divider, the rows of the
// layer list and the preview.

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/object_list_panel.h"
// clang-format on

#include <algorithm>
#include <cstring>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "services/default_scene.h"
#include "toolkit/caption.h"
#include "toolkit/color.h"
#include "toolkit/drawing_items.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_button.h"
#include "toolkit/system_services.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/view_set.h"
#include "ui/panels/object_editor_panel.h"
#include "ui/panels/panel_access.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"

namespace {

// Control ids, matched against event.sourceId in handleEvent. View Set button i gets
// kFirstViewSetId + i, so with kViewSetCount 8 the buttons take ids 5 through 12.
enum : int { kShelfId = 1, kPreviewId = 2, kLayerListId = 3, kFirstViewSetId = 5 };
// handleEvent returns false for an event with this value before it looks at the source.
constexpr int kPreNotice = -12345;
// refreshFromDocument creates this camera when the scene lacks it. updateControls takes its
// absence as a sign that the panel must refresh from the document.
const char* const kPreviewCamera = "|ObjectPreviewCam";
const char* const kTrackEnding = "_AnimTrack";
// Must equal the length of kTrackEnding, 10 characters; trackBaseName uses it both for the size
// check and for the compare.
constexpr int kTrackEndingLength = 10;
// The width of the frame dividers, and the divider cursor.
constexpr int kDividerWidth = 4;
// The cursor onMouseMove shows over the divider; -1 puts back the default cursor.
constexpr int kDividerCursor = 364;
// Slots read through panelOfSlot. The drawing slot is cast to VividObjectEditorPanel and the
// preview slot to Vivid3DPanel.
constexpr int kDrawingPanelSlot = 14;
constexpr int kPreviewPanelSlot = 1;

// Falls back to frame 0 when the document has no track manager.
double currentFrame() {
    VividTrackManager* tracks = documentTracks();
    return tracks != nullptr ? tracks->getCurrentFrame() : 0.0;
}

// Null when the document has no scene manager, so callers test the result before use.
VividObjectManager* objectManager() {
    VividSceneManager* scenes = documentScenes();
    return scenes != nullptr ? scenes->objectManager : nullptr;
}

// Whether the preview draws the object itself: an object drawn through its
// fragments is not, a fragment is only when its parent animates them.
bool isAnimatedAsUnit(Object& object) {
    if (object.hasOption(kObjectHasFragments) && object.hasOption(kObjectAnimateFragments))
        return false;
    if (object.hasOption(kObjectIsFragment)) {
        Object* parent = asObject(object.parent());
        return parent != nullptr && parent->hasOption(kObjectAnimateFragments);
    }
    return true;
}

// True only for the same handles in the same order. updateControls uses the result to tell the
// preview whether its members changed.
bool sameHandles(const GrowArray<NameHandle>& a, const GrowArray<NameHandle>& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i)
        if (!a[i].equals(b[i])) return false;
    return true;
}

}  // namespace

// --- Rules the panel follows ---

std::string trackBaseName(const char* trackName) {
    // A null name is handled as an empty one.
    std::string name = trackName != nullptr ? trackName : "";
    // The name must be strictly longer than the ending. "Arm_AnimTrack" (13 characters) becomes
    // "Arm", while "_AnimTrack" on its own is returned unchanged.
    if (name.size() > static_cast<size_t>(kTrackEndingLength) &&
        name.compare(name.size() - kTrackEndingLength, kTrackEndingLength, kTrackEnding) == 0)
        name.resize(name.size() - kTrackEndingLength);
    return name;
}

int dividerPreviewHeight(int y, int offset, int clientHeight) {
    // The 41 is the shelf band above the preview. Example: y 300 with offset 2 gives 257; in a
    // 500-pixel panel the cap is 379, so the result is 257.
    int h = std::max(y - offset - 41, 20);
    h = std::min(h, clientHeight - 121);
    // In a panel lower than 141 pixels the upper bound wins; a negative
    // height would turn the layout over.
    return std::max(h, 0);
}

// storeViewSet records these bits and applyViewSet writes them back one by one through
// kViewSetFlags.
int viewSetMask(const VividLayer& row) {
    int mask = 0;
    if (row.isVisible()) mask |= kNodeVis;
    if (row.isLocked()) mask |= kNodeLocked;
    if (row.isDrawingVisible()) mask |= kNodeEditorVis;
    if (row.isEditorSolo()) mask |= kNodeEditorSolo;
    if (row.isEditorGhost()) mask |= kNodeEditorSoloGhost;
    // The open-hierarchy bit comes from the member's node, not from the row. A member that is not
    // a DAGNode leaves the bit clear.
    auto* node = dynamic_cast<DAGNode*>(row.member());
    if (node != nullptr && node->hasNodeFlags(kNodeOpenHierarchy)) mask |= kNodeOpenHierarchy;
    return mask;
}

// Appends to out without clearing it; updateControls passes a fresh array.
void collectPreviewMembers(SceneX& scene, GrowArray<NameHandle>& out) {
    for (int i = 0; i < scene.objectCount(); ++i) {
        Object* object = scene.objectAt(i);
        // Skips empty object slots and null primitive objects.
        if (object == nullptr || isNullPrimitiveObject(object)) continue;
        if (!isAnimatedAsUnit(*object)) continue;
        out.append(object->nameHandle());
    }
}

// An unused button gets the fixed "store" hint. A used one names its set and mentions the
// Option-click reset.
std::string viewSetToolTip(const char* name, bool used) {
    if (!used) return "Click to store the current view and\rlock state for the Object List.";
    return std::string("Click to activate '") + name + "' (reset by Option clicking)";
}

// --- Construction ---

VividObjectListPanel::VividObjectListPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividObjectListPanel") {
    setName("This panel lists every object in the scene");
    setTitleText(
        "Drag layers onto a Set to assign them to that Set.\r\rDouble click a layer to change "
        "its name.\r\rThe red layer is the primary selection.\rThe green layers are secondary "
        "selections.");
    // The children are built after create(), and their sizes come from the client rectangle it
    // then reports.
    create();
    qvRect client;
    getClientRect(client);
    // Widths under 200 are raised to 200 for this first layout only; the onSize call below uses
    // the real width.
    const int w = std::max(client.getWidth(), 200);

    // The shelf takes the band from y 5 to 41. onSize, onDraw and dividerPreviewHeight all place
    // the preview's top at 41.
    shelf_ = new VividToolShelf(qvRect(5, 5, w - 5, 41), this, kShelfId, false, true, false);
    // Tool kinds 4, 6 and 8; kind 4 is also the tool selected at the end of the constructor.
    for (int kind : {4, 6, 8}) shelf_->addToolButton(kind);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfShading);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfChangeCameraView);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfAutoFit);
    qvRect shelfBounds;
    shelf_->getBounds(shelfBounds);
    shelf_->setBounds(shelfBounds);
    shelf_->show();

    // This is the same rectangle onSize gives the preview: from y 41 down by previewHeight_, which
    // is 185 by default.
    preview_ = new VividSceneView(qvRect(0, 41, w, 41 + previewHeight_), this, kPreviewId,
                                  kPreviewCamera, false, true);
    preview_->setIsMainView(false);
    preview_->setAllowsSelection(false);
    preview_->setAcceptsDrops(false);
    preview_->setAutoFit(true);
    preview_->setDisplayListOption(true);
    preview_->setDrawHidden(true);
    // The preview starts with a transparent background. updateControls later copies the background
    // colour of the 3D panel's first view.
    preview_->settings().backgroundOpacity = 0.0;
    // The shelf and the preview are linked to each other in both directions.
    shelf_->attachView(preview_);
    preview_->setToolShelf(shelf_);
    preview_->show();

    // A placeholder rectangle; onSize sets the real position to the left of the buttons.
    caption_ = new qvCaption(qvRect(0, 0, 53, 20), this, "View Sets:", 0, 0, nullptr, false, 0, 0,
                             nullptr, 0);
    caption_->show();
    // Each index gets one view set and one picture button, so viewSets_ and buttons_ stay the same
    // length. Button i shows picture 20581 + i when off and 20589 + i when on.
    for (int i = 0; i < kViewSetCount; ++i) {
        viewSets_.append(new VividViewSet);
        auto* button = new qvPictureButton(qvRect(0, 0, 20, 20), this, kFirstViewSetId + i, false,
                                           0, 0, 20, 20);
        button->setPicture(20581 + i);
        button->setOnPicture(20589 + i);
        button->setToolTip(viewSetToolTip("", false).c_str());
        button->show();
        buttons_.append(button);
    }
    // A one-pixel separator above the layer list; onSize positions it.
    line_ = new qvFill(qvRect(0, 0, w, 1), this, qvColor(0, 0, 0, 0), false);
    line_->show();
    layerList_ = new VividLayerList(qvRect(0, 0, w, 100), this, kLayerListId, 1, true);
    // refreshTrackLayers sets these same managers again before each rebuild.
    layerList_->setManagers(documentScenes() != nullptr ? documentScenes()->objectManager : nullptr,
                            documentTracks());
    layerList_->show();
    shelf_->selectMode(0);
    shelf_->selectTool(4, -1, true);

    // Lays out first so the children are in their final places. Then the panel and the editor
    // panel in the drawing slot refresh from the same scene.
    qvEvent empty;
    onSize(empty);
    refreshFromDocument(documentScene());
    if (auto* drawing = dynamic_cast<VividObjectEditorPanel*>(panelOfSlot(kDrawingPanelSlot)))
        drawing->refreshFromDocument(documentScene());
    refreshViewSetButtons();
}

// Deletes every child it created. Each array count is reset so that no deleted pointer stays
// counted; the view sets go last, through freeViewSets.
VividObjectListPanel::~VividObjectListPanel() {
    delete shelf_;
    delete preview_;
    delete caption_;
    for (qvPictureButton* button : buttons_) delete button;
    buttons_.count = 0;
    delete line_;
    delete layerList_;
    freeViewSets();
}

// applyUIState calls this before it appends eight new sets.
void VividObjectListPanel::freeViewSets() {
    for (VividViewSet* set : viewSets_) delete set;
    viewSets_.count = 0;
}

// An out-of-range index gives null, and the callers test for it.
VividViewSet* VividObjectListPanel::viewSet(int i) const {
    return i >= 0 && i < viewSets_.count ? viewSets_[i] : nullptr;
}

// --- Layout and the divider ---

bool VividObjectListPanel::onSize(qvEvent&) {
    qvRect client;
    getClientRect(client);
    // Example: w 400, p 185. The caption spans x 182 to 235, the eight buttons span 235 to 395 at
    // 20 pixels each, the line lies at y 260 and the list starts at y 261.
    const int w = client.getWidth(), h = client.getHeight(), p = previewHeight_;
    preview_->setBounds(qvRect(0, 41, w, 41 + p));
    caption_->setBounds(qvRect(w - 218, p + 51, w - 218 + 53, p + 71));
    for (int i = 0; i < buttons_.count; ++i)
        buttons_[i]->setBounds(qvRect(w - 165 + 20 * i, p + 51, w - 145 + 20 * i, p + 71));
    line_->setBounds(qvRect(0, p + 75, w, p + 76));
    // The max keeps the list's bottom from rising above its top when the panel is shorter than p +
    // 76.
    layerList_->setBounds(qvRect(0, p + 76, w, std::max(h, p + 76)));
    setNeedsRedraw();
    return true;
}

bool VividObjectListPanel::onDraw(qvEvent&) {
    // Everything is drawn offscreen first and copied to the screen in one step at the end.
    qvPaintDevice screen(this);
    qvOffscreenDevice device(this);
    paintBackground(device);
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), top = previewHeight_ + 41;
    // A dark grey at 0.237 of full 16-bit intensity.
    const int grey = static_cast<int>(0.237 * 65535);
    qvBrush bar(qvColor(grey, grey, grey, 0));
    // The bar is kDividerWidth + 2 = 6 pixels high, the same band that onMouseDown and onMouseMove
    // test.
    device.fillRect(qvRect(0, top, w, top + kDividerWidth + 2), bar);
    qvColor gripColour(5);
    qvPen grip(1, &gripColour);
    grip.selectInto(&device);
    // Two 10-pixel grip lines centred on the width, at top + 1 and top + 3.
    const int x0 = static_cast<int>(w * 0.5 - 5), x1 = static_cast<int>(w * 0.5 + 5);
    for (int y : {top + 1, top + 3}) {
        device.moveTo(x0, y);
        device.lineTo(x1, y);
    }
    grip.deselect();
    device.copyTo(screen);
    return true;
}

bool VividObjectListPanel::onMouseDown(qvEvent& event) {
    const int y = event.position.y, top = previewHeight_ + 41;
    // The hit band runs from top to top + 6 inclusive. dragOffset_ keeps the grab point within the
    // bar, so the divider does not jump when the drag starts.
    if (y >= top && y <= top + 2 + kDividerWidth) {
        dragging_ = true;
        captureMouse();
        dragStart_ = event.position;
        dragOffset_ = y - top;
    }
    return true;
}

bool VividObjectListPanel::onMouseMove(qvEvent& event) {
    const int y = event.position.y, top = previewHeight_ + 41;
    // Without a drag only the cursor changes. During a drag the height follows the pointer and
    // onSize lays everything out again.
    if (!dragging_) {
        setCursorResource(y >= top && y <= top + 2 + kDividerWidth ? kDividerCursor : -1);
        return true;
    }
    qvRect client;
    getClientRect(client);
    previewHeight_ = dividerPreviewHeight(y, dragOffset_, client.getHeight());
    qvEvent empty;
    onSize(empty);
    return true;
}

bool VividObjectListPanel::onMouseUp(qvEvent&) {
    // Runs on every mouse-up, whether or not a drag was under way.
    setCursorResource(-1);
    releaseMouse();
    dragging_ = false;
    return true;
}

// --- Commands ---

bool VividObjectListPanel::handleEvent(qvEvent& event) {
    if (event.value == kPreNotice) return false;
    const int source = event.sourceId;
    if (source == kLayerListId) {
        // Layer-list values: 2 defers a row rebuild to onIdle. 1 reorders the scene's objects to
        // the rows and syncs the track order. Any other value refreshes the selection and the
        // controls.
        if (event.value == 2) {
            trackRowsPending_ = true;
        } else if (event.value == 1) {
            reorderSceneObjects();
            layerList_->syncTrackOrder(documentScene(), documentTracks());
        } else {
            if (VividObjectManager* objects = objectManager()) objects->refreshSelection(true);
            updateControls(0);
        }
    } else if (source >= kFirstViewSetId && source < kFirstViewSetId + kViewSetCount) {
        // The button index is source minus 5; the modifier keys choose store, apply or clear.
        viewSetClicked(source - kFirstViewSetId, event.shiftDown != 0, event.altDown != 0);
    }
    // Every path returns false.
    return false;
}

void VividObjectListPanel::onIdle() {
    // updateControls also calls onIdle at its end, so a pending rebuild runs there as well.
    if (!trackRowsPending_) return;
    trackRowsPending_ = false;
    if (VividObjectManager* objects = objectManager()) objects->refreshSelection(false);
    refreshTrackLayers();
}

// --- Refresh ---

void VividObjectListPanel::abandonGoneScene() {
    SceneX* scene = documentScene();
    // Does nothing while the rows still name members of the current document scene.
    if (handlesScene_ == scene) return;
    if (handlesScene_ != nullptr) {
        // The handles name entries of the gone scene's freed name table:
        // they are let go of without being released.
        layerList_->abandonRows();
        previewMembers_.data = nullptr;
        previewMembers_.count = previewMembers_.capacity = 0;
        // The old sets are replaced but not deleted, so their destructors never run on handles
        // into the gone scene.
        for (VividViewSet*& set : viewSets_) set = new VividViewSet;
    }
    handlesScene_ = scene;
}

// Unlike abandonGoneScene, this runs while the scene still exists, so the handles are released
// normally.
void VividObjectListPanel::releaseScene() {
    layerList_->clear();
    // Fresh arrays: a lowered count would keep the handles in their slots.
    previewMembers_ = GrowArray<NameHandle>(0, 10);
    preview_->setViewMembers(previewMembers_, false);
    for (VividViewSet*& set : viewSets_) {
        delete set;
        set = new VividViewSet;
    }
    // With handlesScene_ null, the next abandonGoneScene only records the new scene.
    handlesScene_ = nullptr;
}

void VividObjectListPanel::refreshFromDocument(SceneX* scene) {
    abandonGoneScene();
    if (scene != nullptr) {
        // Camera view 4 and lens preset 3 are applied again on every refresh, not only when the
        // camera is created.
        if (scene->findCamera(kPreviewCamera) == nullptr) new CameraX(scene, kPreviewCamera);
        auto* camera = dynamic_cast<Camera*>(scene->findCamera(kPreviewCamera));
        setStandardView(camera, 4, false, 0, 0, false);
        setLensPreset(camera, 3);
        preview_->setCamera(scene, kPreviewCamera);
    }
    // Empties the rows and the members. updateControls rebuilds the rows when the list is empty
    // and the scene has objects.
    previewMembers_.count = 0;
    layerList_->clear();
    refreshViewSetButtons();
}

void VividObjectListPanel::updateFromDocument(int) {
    abandonGoneScene();
    previewMembers_.count = 0;
    refreshFromDocument(documentScene());
}

// kind 1 only redraws the preview. kind 2 forces a row rebuild. kind 3 also refits the preview
// when Auto-Fit is on.
void VividObjectListPanel::updateControls(int kind) {
    SceneX* scene = documentScene();
    // Without a scene there is nothing to list.
    if (scene == nullptr) {
        layerList_->clear();
        previewMembers_.count = 0;
        preview_->setViewMembers(previewMembers_, false);
        return;
    }
    // A missing preview camera sends the panel through a full refresh first.
    if (scene->findCamera(kPreviewCamera) == nullptr) updateFromDocument(0);
    if (kind == 1) {
        preview_->setNeedsRedraw();
        return;
    }
    if (kind == 2) refreshTrackLayers();
    if (layerList_->rowCount() == 0 && scene->objectCount() > 0) refreshTrackLayers();
    layerList_->refreshRowStates();
    layerList_->positionRows();
    if (auto* drawing = panelOfSlot(kDrawingPanelSlot)) drawing->updateControls(0);
    layerList_->setNeedsRedraw();

    // Gathered fresh each time and compared with the last set, so the preview learns whether its
    // members changed; then the new set replaces the old.
    GrowArray<NameHandle> members{0, 10};
    collectPreviewMembers(*scene, members);
    const bool changed = !sameHandles(members, previewMembers_);
    preview_->setViewMembers(members, changed);
    previewMembers_ = members;

    if (auto* preview3D = dynamic_cast<Vivid3DPanel*>(panelOfSlot(kPreviewPanelSlot))) {
        float colour[4];
        preview3D->firstViewBackgroundColor(colour);
        preview_->setBackgroundColor(colour[0], colour[1], colour[2], colour[3]);
    }
    auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading));
    // Shading on maps to mode 2 and off to 0, the same values storeUIState writes as viewQuality.
    preview_->settings().shadingMode = shading != nullptr && shading->isOn() ? 2 : 0;
    refreshViewSetButtons();
    if (kind == 3 && preview_->autoFit()) preview_->frameMembers(false, false, true);
    preview_->setNeedsRedraw();
    // Runs any deferred track-row rebuild now.
    onIdle();
}

// --- Rows ---

void VividObjectListPanel::refreshTrackLayers() {
    // Rebuilds every row from the scene's tracks, in track order.
    layerList_->clear();
    layerList_->setManagers(documentScenes() != nullptr ? documentScenes()->objectManager : nullptr,
                            documentTracks());
    SceneX* scene = documentScene();
    if (scene == nullptr) return;
    const double frame = currentFrame();
    for (int i = 0; i < scene->trackCount(); ++i) {
        auto* track = dynamic_cast<AnimTrack*>(scene->trackAt(i));
        if (track == nullptr) continue;
        const std::string base = trackBaseName(track->name());
        // Example: a track "Arm" is renamed "Arm_AnimTrack", and its node is named "Arm".
        const std::string trackName = base + kTrackEnding;
        // The track's own rename would rename its node too.
        if (trackName != track->name()) track->SceneMember::rename(trackName.c_str());
        GrowArray<SceneMember*> objects{0, 10};
        track->collectObjects(objects, frame, false);
        SceneMember* node = track->trackNode();
        const AnimTrackType type = track->trackType();
        // A track with a node gets its node renamed to the base name. A non-object track without a
        // node gets no row. An object track without a node gets a new null object, named after the
        // base with an open hierarchy, as its node.
        if (node != nullptr) {
            if (base != node->name()) node->rename(base.c_str());
        } else if (type != AnimTrackType::Object) {
            continue;
        } else {
            ObjectP* made = createNullPrimitive(scene, base.c_str(), 0);
            if (made == nullptr) continue;
            made->setOpenHierarchy(true);
            track->setTrackNodeByName(made->name());
            node = made;
        }
        const bool warp = type == AnimTrackType::Warp;
        const bool object = type == AnimTrackType::Object;
        // The row flags follow the track type. Camera rows cannot be dragged.
        VividLayer* row = layerList_->addRow(node, objects, true, warp, object || warp, object, 1);
        if (type == AnimTrackType::Camera && row != nullptr) row->setDraggable(false);
    }
    // Afterwards the scene's object order follows the new rows.
    reorderSceneObjects();
    layerList_->layout();
}

void VividObjectListPanel::reorderSceneObjects() {
    SceneX* scene = documentScene();
    if (scene == nullptr) return;
    GrowArray<VividLayer*> rows{0, 10};
    layerList_->collectLayers(rows);
    // Walks the rows from last to first, taking each member's object out and inserting it again at
    // position -1. Members not in the scene's object list are skipped.
    for (int i = rows.count - 1; i >= 0; --i) {
        SceneMember* member = rows[i]->member();
        if (member == nullptr || scene->indexOfObject(member->name()) < 0) continue;
        std::unique_ptr<Object> object = scene->takeObject(member->name());
        scene->insertObject(std::move(object), -1);
    }
}

void VividObjectListPanel::rebuildObjectRow(SceneMember* object) {
    VividLayer* row = layerList_->findLayer(object);
    auto* node = dynamic_cast<DAGNode*>(object);
    // Nothing is done unless the member has a row and is a DAGNode.
    if (row == nullptr || node == nullptr) return;
    // Child rows are deleted from last to first so that the indexes still to be deleted stay
    // valid.
    for (int i = row->childCount() - 1; i >= 0; --i) row->deleteChildRow(i);
    Object* asObj = asObject(object);
    const bool cluster = asObj != nullptr && asObj->kind() == ObjectKind::Cluster;
    for (int i = 0; i < node->childCount(false); ++i) {
        VividLayer* child = layerList_->createRow(1);
        child->setMember(node->childAt(i));
        row->addChildRow(child);
    }
    // A cluster keeps its child rows, but they are marked suppressed.
    if (cluster) row->setChildrenSuppressed(true);
    layerList_->positionRows();
    layerList_->setNeedsRedraw();
}

void VividObjectListPanel::refitPreview(bool force) {
    // force frames the members even when Auto-Fit is off.
    if (force || preview_->autoFit()) preview_->frameMembers(false, false, force);
}

void VividObjectListPanel::syncPreviewSelection(bool force) {
    if (documentScene() == nullptr) return;
    layerList_->refreshRowStates();
    layerList_->setNeedsRedraw();
    refitPreview(force);
    preview_->setNeedsRedraw();
}

void VividObjectListPanel::onFrameChanged() {
    VividTrackManager* tracks = documentTracks();
    // Only a track manager with a per-segment track needs the rows rebuilt on a frame change; the
    // rebuild waits for onIdle.
    if (tracks == nullptr || !tracks->hasPerSegmentTrack()) return;
    trackRowsPending_ = true;
}

bool VividObjectListPanel::syncTrackOrder() {
    return layerList_->syncTrackOrder(documentScene(), documentTracks());
}

bool VividObjectListPanel::containsMember(SceneMember* member) const {
    return layerList_->containsMember(member);
}

bool VividObjectListPanel::isMemberVisible(SceneMember* member) const {
    VividLayer* row = layerList_->findLayer(member);
    return row != nullptr && row->isVisible();
}

bool VividObjectListPanel::groupLayers(const char* name) {
    return layerList_->group(name) != nullptr;
}

bool VividObjectListPanel::ungroupLayers(bool undo) {
    return layerList_->ungroup(undo);
}

void VividObjectListPanel::fillParentMenu(qvMenu* menu, SceneMember* excludedTrack) {
    if (menu == nullptr) return;
    menu->clearItems();
    // Fixed items take ids 1 and 2. The rows' own items are built from nextId, which starts at 3.
    menu->addItem("No Parent", 1);
    menu->addSeparator();
    menu->addItem("Camera", 2);
    menu->addSeparator();
    SceneX* scene = documentScene();
    if (scene == nullptr) return;
    int nextId = 3;
    // The rows follow the scene's tracks that have one.
    int row = 0;
    // The row index advances only for tracks that refreshTrackLayers gives a row: those with a
    // node, and object tracks. This keeps rows and tracks lined up, and the walk stops at the
    // first missing row.
    for (int i = 0; i < scene->trackCount(); ++i) {
        auto* track = dynamic_cast<AnimTrack*>(scene->trackAt(i));
        if (track == nullptr) continue;
        if (track->trackNode() == nullptr && track->trackType() != AnimTrackType::Object) continue;
        VividLayer* layer = layerList_->rowAt(row++);
        if (layer == nullptr) break;
        // Non-object tracks and the excluded track use up a row but add no items.
        if (track->trackType() != AnimTrackType::Object || track == excludedTrack) continue;
        layer->buildMemberMenu(menu, 0, nextId);
    }
}
