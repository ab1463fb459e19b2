#include <windows.h>

#include <chrono>
#include <cstdlib>

#include "animation/track_manager/track_manager.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_style.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/input_dialog.h"
#include "toolkit/key_state.h"
#include "toolkit/question_dialog.h"
#include "toolkit/system_services.h"
#include "toolkit/value_prompts.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/tool_kind.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"

namespace {

// Keys as the window procedures hand them on: the arrows, Home and Delete
// with 1000 added to their virtual-key code.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyHome = 1000 + VK_HOME;
constexpr int kKeyLeft = 1000 + VK_LEFT;
constexpr int kKeyUp = 1000 + VK_UP;
constexpr int kKeyRight = 1000 + VK_RIGHT;
constexpr int kKeyDown = 1000 + VK_DOWN;
constexpr int kKeyDelete = 1000 + VK_DELETE;

// The Object Controls panel's Delete command.
constexpr int kObjectControlsDelete = 10;

// A drag counts as moved once it is this far from the press in x and in y
// at the same time.
constexpr int kMoveThreshold = 5;

int tool(ToolKind kind) {
    return static_cast<int>(kind);
}

bool isNavigationTool(int t) {
    return t >= tool(ToolKind::Tumble) && t <= tool(ToolKind::Dolly);
}

// The shelf's keys: the mode or tool a letter chooses.
struct KeyChoice {
    char letter;
    bool mode;
    ToolKind kind;
};
constexpr KeyChoice kKeyChoices[] = {
    {'c', true, ToolKind::Camera},  {'o', true, ToolKind::Object}, {'l', true, ToolKind::Light},
    {'t', false, ToolKind::Tumble}, {'r', false, ToolKind::Roll},  {'m', false, ToolKind::Track},
    {'d', false, ToolKind::Dolly},  {'z', false, ToolKind::Zoom},  {'s', false, ToolKind::Scale},
    {'v', false, ToolKind::Arrow},
};

}  // namespace

// The pointer state handed to the interactor: Ctrl is its alternate, and
// during the space-bar navigation neither Ctrl nor Alt reaches it.
PointerState VividSceneView::pointerOf(const qvEvent& event) const {
    PointerState state;
    state.x = event.position.x;
    state.y = event.position.y;
    state.shift = event.shiftDown ? 1 : 0;
    state.alternate = event.controlDown && !spaceNavActive_ ? 1 : 0;
    state.alt = event.altDown && !spaceNavActive_ ? 1 : 0;
    state.groupSelect = pickOption_ ? 1 : 0;
    return state;
}

bool VividSceneView::handleEvent(qvEvent&) {
    return false;
}

// --- Mouse -------------------------------------------------------------------

bool VividSceneView::onMouseDown(qvEvent& event) {
    if (overlayMode_) return false;
    takeFocus(this);
    settings_.viewActive = true;
    beginSpaceNavigation();
    mouseIsDown_ = true;
    if (currentTool_ == tool(ToolKind::Split) && interactor_ &&
        interactor_->navigationTool() == kToolSplitDrag) {
        interactor_->handleEditor()->mouseDown(event.position.x, event.position.y,
                                               event.shiftDown != 0);
    } else if (interactor_) {
        interactor_->mouseDown(pointerOf(event));
    }
    pressPoint_ = event.position;
    currentPoint_ = event.position;
    if (currentTool_ == tool(ToolKind::Zoom) || currentTool_ == tool(ToolKind::Pick) ||
        currentTool_ == tool(ToolKind::Arrow)) {
        int* band = settings_.regionRect;
        band[0] = band[2] = event.position.x;
        band[1] = band[3] = event.position.y;
    }
    movedFlag_ = false;
    qvControl::onMouseDown(event);
    return true;
}

bool VividSceneView::onMouseMove(qvEvent& event) {
    if (overlayMode_) return false;
    if (!mouseIsDown_) return qvControl::onMouseMove(event);
    draggedSinceKey_ = true;
    if (!isMainView_ && (!interactor_ || interactor_->mode() != kModeCamera)) return true;
    currentPoint_ = event.position;
    const auto start = std::chrono::steady_clock::now();
    if (currentTool_ == tool(ToolKind::Split) && interactor_ &&
        interactor_->navigationTool() == kToolSplitDrag)
        interactor_->handleEditor()->drag(event.position.x, event.position.y);
    else if (interactor_)
        interactor_->mouseDrag(pointerOf(event));
    times_.interactorStep =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    PanelLink& panels = panelLink();
    if (panels.hasPanel(kPanel3DPreview)) {
        panels.updateControls(kPanel3DPreview, 1);
        if (panels.hasPanel(kPanelLightEditor)) panels.updateControls(kPanelLightEditor, 1);
    }
    if (!movedFlag_ && std::abs(event.position.x - pressPoint_.x) > kMoveThreshold &&
        std::abs(event.position.y - pressPoint_.y) > kMoveThreshold)
        movedFlag_ = true;
    if (interactor_ && interactor_->navigationTool() == kToolSelectDrag) {
        settings_.regionRect[2] = event.position.x;
        settings_.regionRect[3] = event.position.y;
    }
    invalidate();
    return qvControl::onMouseMove(event);
}

bool VividSceneView::onMouseUp(qvEvent& event) {
    mouseIsDown_ = false;
    if (overlayMode_) {
        setOverlayMode(false);
        onMouseEnter(qvPoint(0, 0));
        suppressClickNotify = true;
        qvControl::onMouseUp(event);
        suppressClickNotify = false;
        return false;
    }
    currentPoint_ = event.position;
    SceneViewDocument& doc = sceneViewDocument();
    const bool endedSpaceNav = spaceNavActive_;
    if (endedSpaceNav) {
        if (isSceneCamera() && doc.tracks)
            doc.tracks->storeCurrentPositions(true, false, false, nullptr, 0, false);
        endSpaceNavigation();
    }
    bool selectionClick = true;
    if (settings_.drawing2D &&
        (isNavigationTool(currentTool_) || currentTool_ == tool(ToolKind::Scale)))
        selectionClick = false;
    if (selectionClick && !endedSpaceNav && allowsSelection_ && interactor_) {
        int result = -1;
        interactor_->mouseUp(pickOption_, &result, event.altDown != 0, false, false);
    }
    PanelLink& panels = panelLink();
    if (isMainView_ && panels.hasPanel(kPanelLightEditor))
        panels.matchLightViewerCamera(findCamera());
    const int mode = toolShelf_ ? toolShelf_->currentMode() : -1;
    const bool drag =
        currentTool_ == tool(ToolKind::Zoom) ||
        (movedFlag_ && mode == tool(ToolKind::Camera) && currentTool_ != tool(ToolKind::Arrow));
    if (selectionClick && !drag && currentTool_ != tool(ToolKind::ZoomOut) &&
        viewMembers_.count > 0 && !endedSpaceNav && isMainView_) {
        VividObjectManager* objects = doc.scenes ? doc.scenes->objectManager : nullptr;
        if (objects) objects->refreshSelection(false);
    }
    VividCameraManager* cameras = doc.scenes ? doc.scenes->cameraManager : nullptr;
    if (isMainView_ && cameras) {
        cameras->rememberCurrentView();
        for (int& corner : settings_.regionRect) corner = -1;
    }
    if (movedFlag_ && mode == tool(ToolKind::Object)) {
        panels.syncPreviewSelection(false);
        panels.updateControls(kPanelObjectControls, 0);
    }
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    invalidate();
    return true;
}

bool VividSceneView::onDoubleClick(qvEvent& event) {
    if (!isMainView_) return onMouseUp(event);
    const bool mayOpen = toolShelf_ && toolShelf_->allowsDoubleClickOpen();
    onMouseUp(event);
    if (!mayOpen || !interactor_) return true;
    auto* picked = dynamic_cast<Object*>(interactor_->pickAt(event.position.x, event.position.y));
    if (picked && picked->hasOption(64)) picked = dynamic_cast<Object*>(picked->parent());
    SceneViewDocument& doc = sceneViewDocument();
    VividObjectManager* objects = doc.scenes ? doc.scenes->objectManager : nullptr;
    if (picked && objects) objects->editTextOfObject(picked);
    return true;
}

void VividSceneView::onMouseEnter(const qvPoint& point) {
    if (isMouseButtonDown() || overlayMode_) return;
    // A dialog or another top window keeps the keyboard focus. Without the
    // frame manager's main window the view's own top window stands for it.
    qvWindow* focus = focusedWindow();
    qvWindow* main = panelLink().mainWindow();
    if (!main) main = getTopWindow();
    if (focus && focus->getTopWindow() != main) return;
    PanelLink& panels = panelLink();
    if (panels.hasPanel(kPanelMaterialEditor)) panels.resetChannelPanes();
    idleCheckPending_ = true;
    onIdle();
    qvControl::onMouseEnter(point);
    takeFocus(this);
    settings_.viewActive = true;
    refreshCamera();
    invalidate();
    if (!toolShelf_) return;
    const int shelfTool = toolShelf_->currentTool();
    if (interactor_ && interactor_->fixedOrthoView() &&
        toolShelf_->currentMode() == tool(ToolKind::Camera) &&
        (shelfTool == tool(ToolKind::Tumble) || shelfTool == tool(ToolKind::Roll) ||
         shelfTool == tool(ToolKind::Scale)))
        toolShelf_->cursorForTool(tool(ToolKind::Track), tool(ToolKind::Track));
    else
        toolShelf_->cursorForTool(currentTool_, currentSubTool_);
}

void VividSceneView::onMouseLeave(const qvPoint& point) {
    if (isMouseButtonDown() || overlayMode_) return;
    settings_.viewActive = false;
    idleCheckPending_ = true;
    onIdle();
    setCursorResource(-1);
    qvControl::onMouseLeave(point);
}

void VividSceneView::onLoseFocus() {
    settings_.viewActive = false;
    invalidate();
}

// --- Temporary tools ---------------------------------------------------------

void VividSceneView::beginSpaceNavigation() {
    if (!isSpaceDown()) {
        spaceNavActive_ = false;
        return;
    }
    if (!interactor_) return;
    const bool control = isControlDown(), alt = isAltDown();
    if (!spaceNavActive_) {
        savedInteractorMode_ = interactor_->mode();
        savedInteractorTool_ = interactor_->navigationTool();
    }
    interactor_->setMode(kModeCamera);
    const bool canTumble = !interactor_->fixedOrthoView() && !settings_.drawing2D;
    ToolKind kind = ToolKind::Track;
    int navigation = kToolTrackDrag;
    if (control && alt) {
        kind = canTumble ? ToolKind::Roll : ToolKind::Dolly;
        navigation = canTumble ? kToolRollDrag : kToolDollyDrag;
    } else if (control) {
        kind = ToolKind::Dolly;
        navigation = kToolDollyDrag;
    } else if (alt && canTumble) {
        kind = ToolKind::Tumble;
        navigation = kToolTumbleDrag;
    }
    currentTool_ = tool(kind);
    interactor_->setNavigationTool(navigation);
    if (toolShelf_) toolShelf_->cursorForTool(currentTool_, currentSubTool_);
    spaceNavActive_ = true;
}

void VividSceneView::endSpaceNavigation() {
    if (interactor_) {
        interactor_->setMode(savedInteractorMode_);
        interactor_->setNavigationTool(savedInteractorTool_);
    }
    spaceNavActive_ = false;
}

void VividSceneView::onIdle() {
    if (idleCheckPending_) {
        idleCheckPending_ = false;
        if (spaceNavFromIdle_) endSpaceNavigation();
        if (savedTool_ != -1 && !isAltDown() && !isControlDown()) {
            currentTool_ = savedTool_;
            currentSubTool_ = savedSubTool_;
            spaceNavFromIdle_ = false;
            altZoom_ = false;
            savedTool_ = savedSubTool_ = -1;
            if (toolShelf_) toolShelf_->cursorForTool(currentTool_, currentSubTool_);
            syncToolFromShelf(false, true, true);
            return;
        }
    }
    if (focusedWindow() != this) return;
    if (interactive_ && isSpaceDown()) {
        spaceNavFromIdle_ = true;
        beginSpaceNavigation();
        return;
    }
    if (spaceNavFromIdle_) {
        spaceNavFromIdle_ = false;
        endSpaceNavigation();
        syncToolFromShelf(false, true, true);
    }
    const bool alt = isAltDown();
    if (!spaceNavFromIdle_ && !altZoom_ && alt && savedTool_ == -1 &&
        currentTool_ == tool(ToolKind::Zoom)) {
        savedTool_ = currentTool_;
        savedSubTool_ = currentSubTool_;
        altZoom_ = true;
        currentTool_ = currentSubTool_ = tool(ToolKind::ZoomOut);
        if (toolShelf_) toolShelf_->cursorForTool(currentTool_, currentSubTool_);
        return;
    }
    if (altZoom_ && !alt && savedSubTool_ != -1 && currentTool_ == tool(ToolKind::ZoomOut)) {
        altZoom_ = false;
        currentTool_ = savedTool_;
        currentSubTool_ = savedSubTool_;
        savedTool_ = savedSubTool_ = -1;
        if (toolShelf_) toolShelf_->cursorForTool(currentTool_, currentSubTool_);
    }
}

// --- Keys --------------------------------------------------------------------

bool VividSceneView::onKeyDown(qvEvent& event) {
    if (!interactive_) return false;
    draggedSinceKey_ = false;
    PanelLink& panels = panelLink();
    const int key = event.keyCode;
    if (key == kKeySpace) {
        if (panels.hasPanel(kPanelAnimationTimeline) && panels.spacePressTime() == 0)
            panels.setSpacePressTime(GetTickCount());
        onIdle();
        return false;
    }
    qvWindow* owner = getParent();
    if (event.controlDown) {
        if (owner) owner->onKeyDown(event);
        return true;
    }
    SceneViewDocument& doc = sceneViewDocument();
    if (key == kKeyBackspace || key == kKeyDelete) {
        if (panels.hasPanel(kPanelMaterialEditor) && panels.deleteMaterialSelection()) {
        } else if (event.altDown || !panels.hasPanel(kPanelObjectControls) || !isMainView_) {
            if (owner) owner->onKeyDown(event);
            return true;
        } else {
            panels.sendCommand(kPanelObjectControls, kObjectControlsDelete, 0);
        }
        onIdle();
        return false;
    }
    if (key == kKeyEscape) {
        if (allowsSelection_) commitEdit();
        onIdle();
        return false;
    }
    if (key == 'F' || key == 'f') {
        frameMembers(key == 'f', false, false);
        invalidate();
        onIdle();
        return false;
    }
    if (key < 128) {
        const char letter = static_cast<char>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key);
        for (const KeyChoice& choice : kKeyChoices) {
            if (choice.letter != letter) continue;
            if (toolShelf_) {
                if (choice.mode) {
                    toolShelf_->selectMode(tool(choice.kind));
                } else {
                    ToolKind kind = choice.kind;
                    if (kind == ToolKind::Track && !toolShelf_->findToolButton(tool(kind)))
                        kind = ToolKind::Hand;
                    toolShelf_->selectTool(tool(kind), -1, true);
                }
            }
            onIdle();
            return false;
        }
    }
    if (key == kKeyHome) {
        if (isMainView_ && panels.hasPanel(kPanelAnimationTimeline) && event.altDown &&
            doc.tracks) {
            panels.setCurrentFrame(event.shiftDown ? doc.tracks->getWorkFrameStart()
                                                   : doc.tracks->getFrameStart());
            onIdle();
            return false;
        }
        if (owner) owner->onKeyDown(event);
        return true;
    }
    int direction = -1;
    if (key == kKeyLeft) direction = 0;
    if (key == kKeyRight) direction = 1;
    if (key == kKeyUp) direction = 2;
    if (key == kKeyDown) direction = 3;
    if (direction < 0) {
        if (owner) owner->onKeyDown(event);
        return true;
    }
    if (!isMainView_) {
        onIdle();
        return false;
    }
    if (event.altDown) {
        if (doc.tracks) {
            GrowArray<SceneMember*> tracks(0, 10);
            doc.tracks->collectTracksAndNodes(tracks, false);
            recordUndoForMembers(tracks, 0);
            TimelineSegmentControl* first =
                doc.tracks->firstSelectedSegmentControl(nullptr, nullptr);
            TimelineRowControl* row =
                first ? doc.tracks->findRowOfSegmentControl(first, nullptr) : nullptr;
            if (row) {
                if (direction == 0 || direction == 2)
                    doc.tracks->selectPreviousSegment(row, event.shiftDown != 0);
                else
                    doc.tracks->selectNextSegment(row, event.shiftDown != 0);
            }
        }
    } else if (interactor_) {
        interactor_->nudge(direction, event.shiftDown != 0, pickOption_);
        if (doc.tracks) doc.tracks->storeCurrentPositions(true, true, false, nullptr, 0, true);
        invalidate();
        panels.updateControls(kPanelLightEditor, 0);
        panels.updateControls(kPanelObjectControls, 0);
    }
    onIdle();
    return false;
}

bool VividSceneView::onKeyUp(qvEvent& event) {
    PanelLink& panels = panelLink();
    if (isMouseButtonDown() || (event.keyCode == kKeySpace && draggedSinceKey_))
        panels.setSpacePressTime(0);
    draggedSinceKey_ = false;
    onIdle();
    qvWindow* owner = getParent();
    return owner ? owner->onKeyUp(event) : true;
}

void VividSceneView::commitEdit() {
    if (!allowsSelection_) return;
    SceneViewDocument& doc = sceneViewDocument();
    if (SceneX* s = scene()) s->clearSelection(true);
    if (doc.tracks) doc.tracks->selectSegmentsOfSelection();
    if (doc.scenes && doc.scenes->objectManager) doc.scenes->objectManager->refreshSelection(false);
    PanelLink& panels = panelLink();
    panels.updateControls(kPanel3DPreview, 0);
    panels.updateControls(kPanelObjectDrawing, 0);
    panels.updateControls(kPanelObjectList, 0);
}

// --- Swatch drops ------------------------------------------------------------

bool VividSceneView::dragEnter(qvWindow* dragged, const qvPoint& position) {
    if (!acceptsDrops_) return false;
    if (overlayMode_) setOverlayMode(false);
    onMouseEnter(position);
    auto* source = dynamic_cast<VividSwatchControl*>(dragged);
    if (!source || !source->style()) return false;
    int width = 0, height = 0;
    switch (source->dragKind()) {
        case kSwatchMaterial:
            dropKind_ = 1;
            width = height = 60;
            break;
        case kSwatchObjectStyle:
            dropKind_ = 2;
            width = 74;
            height = 83;
            break;
        case kSwatchLightingStyle:
            dropKind_ = 3;
            width = 120;
            height = 83;
            break;
        default:
            return false;
    }
    int* drop = settings_.marqueeRect;
    drop[0] = position.x;
    drop[1] = position.y;
    drop[2] = width;
    drop[3] = height;
    invalidate();
    return true;
}

bool VividSceneView::dragOver(qvWindow*, const qvPoint& position, bool&) {
    if (!acceptsDrops_) return false;
    if (dropKind_ >= 1 && dropKind_ <= 3) {
        settings_.marqueeRect[0] = position.x;
        settings_.marqueeRect[1] = position.y;
        invalidate();
    }
    return true;
}

void VividSceneView::dragLeave(qvWindow*, const qvPoint& position) {
    onMouseLeave(position);
    if (!acceptsDrops_) return;
    dropKind_ = 0;
    settings_.marqueeRect[0] = settings_.marqueeRect[1] = -1;
    invalidate();
}

// The drag does not say when it leaves after a drop: the drop itself ends
// the feedback, whatever its answer.
bool VividSceneView::drop(qvWindow* dragged, const qvPoint& position) {
    if (!acceptsDrops_) return false;
    settings_.marqueeRect[0] = settings_.marqueeRect[1] = -1;
    const int kind = dropKind_;
    dropKind_ = 0;
    auto* source = dynamic_cast<VividSwatchControl*>(dragged);
    VividStyle* style = source ? source->style() : nullptr;
    if (!style) return false;
    qvRect from, to;
    source->getRectInTopWindow(from);
    getRectInTopWindow(to);
    const int x = position.x + from.left - to.left, y = position.y + from.top - to.top;
    qvRect client;
    getClientRect(client);
    const int dropRect[4] = {x - 30, y - 30, x + 30, y + 30};
    const bool alt = isAltDown();
    Camera* camera = findCamera();
    ViewPickSettings pick;
    pick.outputWidth = settings_.outputWidth;
    pick.outputHeight = settings_.outputHeight;
    pick.pixelAspect = settings_.pixelAspect;
    // The drop hits only what the view draws when it draws a list.
    GrowArray<SceneMember*> listed(0, 10);
    if (settings_.drawListedMembersOnly) {
        for (const NameHandle& handle : settings_.memberList)
            if (SceneMember* member = memberOf(handle)) listed.append(member);
        pick.filter = &listed;
    }
    SceneViewDocument& doc = sceneViewDocument();
    SwatchTileManagers& managers = swatchTileManagers();
    PanelLink& panels = panelLink();
    if (kind == 1) {
        dropMaterialSwatch(&pick, style, dropRect, client.getWidth(), client.getHeight(), alt,
                           camera);
        if (managers.materials) managers.materials->library().setHighlight(style, false);
        VividObjectManager* objects = doc.scenes ? doc.scenes->objectManager : nullptr;
        if (objects && objects->firstSelectedObject()) refreshMaterialEditor();
        for (int slot :
             {kPanelMaterialDocks, kPanelMaterialEditor, kPanelMaterialSwatches, kPanelObjectList})
            panels.updateControls(slot, 0);
        panels.updateControls(kPanel3DPreview, 1);
        if (doc.scenes) doc.scenes->prepareRendererTextures();
        invalidate();
        return true;
    }
    if (kind == 2 && managers.objectStyles) {
        ObjectStyleDrop at;
        at.view = &pick;
        at.record = style;
        at.viewWidth = client.getWidth();
        at.viewHeight = client.getHeight();
        at.x = x;
        at.y = y;
        at.keepShared = alt;
        at.camera = camera;
        if (managers.objectStyles->applyStyleToSelectionAtPoint(at))
            refreshMaterialEditor();
        else
            managers.objectStyles->applyStyleAtPoint(at);
        managers.objectStyles->library().setHighlight(style, false);
        for (int slot : {kPanelObjectStyleSwatches, kPanelMaterialDocks, kPanelMaterialEditor,
                         kPanelMaterialSwatches})
            panels.updateControls(slot, 0);
        panels.updateControls(kPanel3DPreview, 1);
        panels.updateControls(kPanelObjectDrawing, 0);
        if (doc.scenes) doc.scenes->prepareRendererTextures();
        invalidate();
        return false;
    }
    if (kind == 3 && managers.lightingStyles) {
        auto* lighting = dynamic_cast<VividLightingStyle*>(style);
        if (lighting) managers.lightingStyles->applyStyle(lighting, scene());
        managers.lightingStyles->library().setHighlight(style, false);
        panels.updateControls(kPanelLightingStyleSwatches, 0);
        invalidate();
    }
    return false;
}

// --- Saved views -------------------------------------------------------------

void VividSceneView::saveCurrentView() {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    VividCameraManager* cameras = scenes ? scenes->cameraManager : nullptr;
    char name[kInputTextCapacity] = "My View";
    if (!promptForText(this, "View Name", "Enter View Name:", -1, name, name)) return;
    if (!cameras) return;
    if (cameras->findView(name)) {
        if (askUser(this, "\rThat name is in use. Do you want to replace this view?", "Yes", "No",
                    nullptr, 0, "") != 1)
            return;
        cameras->deleteView(name);
    }
    cameras->addView(name, findCamera());
}
