/*
 * Shows the selected object's profile in a panel made of a tool bar and an OpenGL viewer that
 * looks through the current scene's "profile_cam" camera, and lets the user move its Splits and
 * give their pieces materials. The tool bar owns a ViewInteractor for navigation (mode 1) and a
 * ProfileHandleEditor for Split editing (mode 0). updateFromDocument rebuilds both, and place
 * resizes them. The viewer sends mouse input to whichever mode is active, reads the editor's
 * markers when it paints, and writes each picked handle back to the selection through the object
 * manager. Dragging a dock number button or a material swatch over the viewer starts a Split drag
 * for one dock, and a drop can fill that dock through the Material Docks panel. Every manager is
 * reached through the shared profilePanelDocument().
 */
#include "ui/editors/profile_panel.h"

#include <algorithm>
#include <string>

#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "gl/gl_profile_view.h"
#include "gl/gl_renderer.h"
#include "gl/gl_split_markers.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "toolkit/color.h"
#include "toolkit/control_factory.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/fill.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/key_state.h"
#include "toolkit/picture_button.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/palette_panel.h"
#include "ui/views/profile_handle_editor.h"
#include "ui/views/view_interactor.h"
#include "ui/views/viewport_rect.h"

namespace {

// The tool bar sits 7 pixels down and is 30 high; the viewer starts at 41, just under the
// one-pixel line drawn at 40.
constexpr int kToolbarTop = 7;
constexpr int kViewerTop = 41;
// The standard colour of window backgrounds.
constexpr int kWindowGrey = 1;

// Each helper below goes through profilePanelDocument() and answers null when the scene manager,
// or what it holds, is missing.
VividSceneManager* scenes() {
    return profilePanelDocument().scenes;
}

SceneX* currentScene() {
    return scenes() != nullptr ? scenes()->currentScene() : nullptr;
}

// Only the current scene's camera named "profile_cam" counts; a found member that isn't a Camera
// also gives null.
Camera* profileCamera() {
    SceneX* scene = currentScene();
    return scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera("profile_cam")) : nullptr;
}

VividObjectManager* objects() {
    return scenes() != nullptr ? scenes()->objectManager : nullptr;
}

VividCameraManager* cameras() {
    return scenes() != nullptr ? scenes()->cameraManager : nullptr;
}

// Spans the rect's own client pixels, 0 to width-1 and height-1 to 0; a 200 by 100 viewer gives 0,
// 199, 99, 0.
ViewportRect viewportOf(const qvRect& rect) {
    return ViewportRect(0, rect.getWidth() - 1, rect.getHeight() - 1, 0);
}

// A docks panel set in the document wins; otherwise the Material Docks holder from the frame
// manager link is asked. The result is null when there is no link or holder, or when the holder's
// panel is not a VividPalettePanel.
VividPalettePanel* docksPanel() {
    if (profilePanelDocument().docks != nullptr) return profilePanelDocument().docks;
    FrameManagerLink* link = frameManagerLink();
    qvPanel* holder = link != nullptr ? link->panelFrame(kPanelMaterialDocks, true) : nullptr;
    return holder != nullptr ? dynamic_cast<VividPalettePanel*>(holder->getPanel()) : nullptr;
}

// Process-wide: one viewer paints at a time.
bool drawingViewer = false;

}  // namespace

// A function-local static, built on first call and shared by every panel and helper in this file.
ProfilePanelDocument& profilePanelDocument() {
    static ProfilePanelDocument document;
    return document;
}

// ------------------------------------------------------------- tool bar

VividProfileToolbar::VividProfileToolbar(const qvRect& rect, qvWindow* parent)
    : qvWindow(rect, parent, "Profile Toolbar", true, false, false, false) {
    // The window is created before any child button is made on it.
    create();
    // Each entry names the field to fill, the button's left edge (every button is 24 by 22 at y
    // 5), its command id, its off and on pictures, and its tool tip.
    struct Button {
        qvPictureButton** field;
        int x, id, normal, on;
        const char* tip;
    } buttons[] = {
        {&visibilityButton, 0, kSplitVisibilityId, 168, 174,
         "Turn the visibility of Splits on or off"},
        {&splitButton, 36, kSplitToolId, 178, 179, "Create or move a Split"},
        {&moveButton, 72, kMoveToolId, 171, 189, "Move the profile side to side."},
        {&sizeButton, 96, kSizeToolId, 119, 120,
         "Move the profile bigger or smaller\rby dragging up or down."},
        {&zoomButton, 120, kZoomToolId, 170, 190,
         "Click to zoom in, Option/Alt click to zoom out.\r\rDouble click to Fit All."},
    };
    for (const Button& b : buttons) {
        qvPictureButton* button = makePictureButton(this, b.x, 5, 24, 22, b.id);
        button->setPicture(b.normal);
        button->setOnPicture(b.on);
        button->setToolTip(b.tip);
        *b.field = button;
    }
    splitButton->setToolTipHelp(
        "Click on a profile's edge to split it.\r\rCreate Splits to color bevels differently from "
        "sides.\r\rSlide an arrow along the edge to move the Split.\r\rDrag a Split arrow off the "
        "profile to delete it.");
    zoomButton->setUserData(1, 0);
    // Double-click notification makes handleEvent see kNotifyDoubleClick, which the zoom command
    // turns into Fit All.
    zoomButton->setDoubleClickNotify(true);
    // The bar starts with Splits shown and the Split tool pressed; pressedButton records it, so
    // the next pressToolButton releases it.
    visibilityButton->setButtonState(1);
    splitButton->setButtonState(1);
    pressedButton = splitButton;
}

VividProfileToolbar::~VividProfileToolbar() = default;

// Null when the tool bar is not a child of a profile panel; callers check before use.
VividProfilePanel* VividProfileToolbar::panel() const {
    return dynamic_cast<VividProfilePanel*>(parent);
}

bool VividProfileToolbar::splitsVisible() const {
    return visibilityButton->getButtonState() != 0;
}

// Bits 0 and 1 of the editor's flags follow the button, both set when on and both cleared when
// off. Without an editor only the button changes.
void VividProfileToolbar::setSplitsVisible(bool on) {
    visibilityButton->setButtonState(on ? 1 : 0);
    if (editor) {
        if (on)
            editor->flags |= 3;
        else
            editor->flags &= ~3;
    }
}

// Radio behaviour: the previously pressed button is released unless it is the same one. A null
// button leaves none pressed.
void VividProfileToolbar::pressToolButton(qvPictureButton* button) {
    if (pressedButton != nullptr && pressedButton != button) pressedButton->setButtonState(0);
    pressedButton = button;
    if (button != nullptr) button->setButtonState(1);
}

// Both editors are dropped first, so a scene without a profile camera leaves neither. A new editor
// clears the same two flag bits when the button shows Splits hidden.
void VividProfileToolbar::rebuildEditors(SceneX* scene, const qvRect& viewer) {
    interactor.reset();
    editor.reset();
    Camera* camera =
        scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera("profile_cam")) : nullptr;
    if (camera == nullptr) return;
    ViewportRect viewport = viewportOf(viewer);
    interactor = std::make_unique<ViewInteractor>(nullptr, camera, viewport, false);
    interactor->setManagers(scenes(), scenes() != nullptr ? scenes()->trackManager : nullptr);
    editor = std::make_unique<ProfileHandleEditor>(camera, viewport);
    if (!splitsVisible()) editor->flags &= ~3;
}

// Uses the current scene's camera, not the one held at rebuild, and does nothing without one.
void VividProfileToolbar::resizeEditors(const qvRect& viewer) {
    Camera* camera = profileCamera();
    if (camera == nullptr) return;
    ViewportRect viewport = viewportOf(viewer);
    if (interactor) interactor->updateCamera(camera, viewport);
    if (editor)
        editor->setCamera(camera, viewport.left, viewport.right, viewport.bottom, viewport.top);
}

// Codes 0 to 2 are Split edit modes: they force Splits visible and set editor mode code+1. Codes 3
// to 5 are navigation, with 3 as size (tool 3), 4 as move (tool 2) and 5 as zoom (tool 4). For
// example, code 4 reads views[1] and presses the move button with tool 2. Any other code is
// ignored, and toolCode maps these back.
void VividProfileToolbar::selectTool(int code) {
    if (code >= 0 && code <= 2) {
        if (!splitsVisible()) setSplitsVisible(true);
        pressToolButton(splitButton);
        mode = 0;
        if (editor) editor->setEditMode(code + 1);
        return;
    }
    const struct {
        qvPictureButton* button;
        int tool;
    } views[] = {{sizeButton, 3}, {moveButton, 2}, {zoomButton, 4}};
    if (code < 3 || code > 5) return;
    pressToolButton(views[code - 3].button);
    mode = 1;
    if (interactor) {
        interactor->setMode(2);
        interactor->setNavigationTool(views[code - 3].tool);
    }
}

// Only the visibility and Split commands, and a zoom double click that fits the camera, refresh
// the panel. Move and size only switch tools.
void VividProfileToolbar::handleSplitCommand(int commandId, int value) {
    VividProfilePanel* owner = panel();
    switch (commandId) {
        case kSplitVisibilityId:
            setSplitsVisible(!splitsVisible());
            if (owner != nullptr) owner->updateControls(0);
            break;
        case kSplitToolId:
            selectTool(0);
            if (owner != nullptr) owner->updateControls(0);
            break;
        case kMoveToolId:
            selectTool(4);
            break;
        case kSizeToolId:
            selectTool(3);
            break;
        case kZoomToolId:
            selectTool(5);
            if (value == 1 && editor) {
                editor->fitCameraToProfile();
                if (owner != nullptr) owner->updateControls(0);
            }
            break;
        default:
            break;
    }
}

bool VividProfileToolbar::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return qvWindow::handleEvent(event);
    // A double click on the zoom button arrives with value 1.
    int value = event.value == kNotifyDoubleClick ? 1 : event.value;
    // Every command is handled here and reported as unhandled (false); other events go to the
    // window base.
    handleSplitCommand(event.sourceId, value);
    return false;
}

// ---------------------------------------------------------------- viewer

VividProfileViewer::VividProfileViewer(const qvRect& rect, qvWindow* parent)
    : qvGLWindow(rect, parent, "VividProfileViewer", 0, false) {}

VividProfileViewer::~VividProfileViewer() = default;

VividProfilePanel* VividProfileViewer::panel() const {
    return dynamic_cast<VividProfilePanel*>(parent);
}

VividProfileToolbar* VividProfileViewer::toolbar() const {
    VividProfilePanel* owner = panel();
    return owner != nullptr ? owner->toolbar : nullptr;
}

// A hidden viewer is not invalidated, so no paint is queued for it.
void VividProfileViewer::requestRedraw() {
    if (!isHidden()) invalidate();
}

bool VividProfileViewer::onDraw(qvEvent& event) {
    // The flag is process-wide, so a paint that arrives while any viewer is drawing goes to the GL
    // window base instead of rendering again.
    if (drawingViewer) return qvGLWindow::onDraw(event);
    drawingViewer = true;
    ++paintCount;
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    SceneX* scene = currentScene();
    Camera* camera = profileCamera();
    VividSceneRenderer* document = scenes() != nullptr ? scenes()->renderer() : nullptr;
    bool drawn = false;
    qvPaintDevice device(this);
    // Rendering needs OpenGL, a scene, the profile camera, the scene renderer and a non-empty
    // client area; otherwise the area is filled grey below.
    if (useOpenGL && scene != nullptr && camera != nullptr && document != nullptr && w > 0 &&
        h > 0) {
        RenderSettings settings;
        document->presetProfileViewer(settings, scene, w, h);
        settings.cameraName = "profile_cam";
        ObjectX* object = nullptr;
        // The first selected member is drawn only if it is an ObjectX; otherwise the profile is
        // drawn with no object.
        if (scene->selectionCount() > 0) object = dynamic_cast<ObjectX*>(scene->selectedAt(0));
        VividProfileToolbar* bar = toolbar();
        ProfileHandleEditor* editor = bar != nullptr ? bar->editor.get() : nullptr;
        SplitMarkerEditor markers;
        // Split markers are filled and passed to the drawer only when the tool bar has an editor.
        if (editor != nullptr) editor->fillSplitMarkers(markers);
        if (!renderer_) renderer_ = std::make_unique<GLRenderer>();
        // The drawer captures locals by reference, so it is only valid during the renderToBgra
        // call below.
        renderer_->setSceneDrawer([&](Scene* s, RenderSettings& rs) {
            return drawProfileViewScene(s, rs, *camera, object,
                                        editor != nullptr ? &markers : nullptr);
        });
        // pw and ph go in as the client size and may come back changed; the blit uses the returned
        // size and rows.
        int pw = w, ph = h;
        drawn = renderer_->renderToBgra(pixels_, &pw, &ph, scene, settings);
        if (drawn) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = pw;
            info.bmiHeader.biHeight = ph;  // bottom-up rows, as OpenGL reads them
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(device.getHdc(), 0, 0, pw, ph, 0, 0, 0, ph, pixels_.data(), &info,
                              DIB_RGB_COLORS);
        }
    }
    // A failed or skipped render still paints, with the window grey, so the area never keeps stale
    // pixels.
    if (!drawn) {
        qvColor grey(kWindowGrey);
        qvBrush brush(grey);
        device.fillRect(qvRect(0, 0, w, h), brush);
    }
    drawingViewer = false;
    return true;
}

// Reads the editor's picked handle as index, kind and entry, and applies it to the whole
// selection. A finished drag passes -1 in place of the entry.
void VividProfileViewer::applyPickedHandle(bool finished) {
    VividProfileToolbar* bar = toolbar();
    VividObjectManager* manager = objects();
    if (bar == nullptr || !bar->editor || manager == nullptr) return;
    int index = -1, kind = -1, entry = -1;
    bar->editor->pickedHandle(&index, &kind, &entry);
    manager->applyProfileSettingToSelection(index, kind, false, finished ? -1 : entry);
}

// Holding Space turns any press into a temporary navigation drag, size with Ctrl and move
// otherwise. The previous tool code is kept for mouse up, and Ctrl and Alt are cleared so they
// don't alter it.
bool VividProfileViewer::onMouseDown(qvEvent& event) {
    VividProfileToolbar* bar = toolbar();
    temporaryTool = false;
    bool ctrl = event.controlDown != 0, alt = event.altDown != 0;
    if (bar != nullptr && (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0) {
        rememberedTool = panel()->toolCode();
        bar->selectTool(ctrl ? 3 : 4);
        temporaryTool = true;
        ctrl = alt = false;
    }
    pressPosition = lastPosition = event.position;
    buttonDown = true;
    moved = false;
    if (bar != nullptr) {
        // In Split mode the editor gets the press with Shift; in navigation mode Ctrl becomes the
        // alternate action, and Alt moves the origin.
        if (bar->mode == 0 && bar->editor) {
            bar->editor->mouseDown(event.position.x, event.position.y, event.shiftDown != 0);
        } else if (bar->mode == 1 && bar->interactor) {
            PointerState state;
            state.x = event.position.x;
            state.y = event.position.y;
            state.shift = event.shiftDown;
            state.alternate = ctrl;
            state.moveOrigin = alt;
            state.alt = alt;
            bar->interactor->mouseDown(state);
        }
    }
    requestRedraw();
    // Capturing the mouse lets moves and the release reach the viewer even outside its bounds.
    captureMouse();
    return false;
}

// Moves without a press from this viewer are ignored. During a temporary Space tool the modifier
// fields keep their defaults.
bool VividProfileViewer::onMouseMove(qvEvent& event) {
    if (!buttonDown) return true;
    VividProfileToolbar* bar = toolbar();
    lastPosition = event.position;
    moved = true;
    if (bar != nullptr) {
        if (bar->mode == 1 && bar->interactor) {
            PointerState state;
            state.x = event.position.x;
            state.y = event.position.y;
            state.shift = event.shiftDown;
            if (!temporaryTool) {
                state.alternate = event.controlDown;
                state.alt = state.moveOrigin = event.altDown;
            }
            bar->interactor->mouseDrag(state);
        } else if (bar->mode == 0 && bar->editor) {
            bar->editor->drag(event.position.x, event.position.y);
            // A Split drag is written to the selection live (not finished), and the 3D preview is
            // refreshed on each move.
            applyPickedHandle(false);
            panelLink().updateControls(kPanel3DPreview, 1);
        }
    }
    requestRedraw();
    return false;
}

bool VividProfileViewer::onMouseUp(qvEvent&) {
    VividProfileToolbar* bar = toolbar();
    // The tool that was active before the Space press is restored before the release is handled.
    if (temporaryTool && bar != nullptr) {
        bar->selectTool(rememberedTool);
        temporaryTool = false;
    }
    // Only a press that began here finishes a drag. The camera, preview and panel refreshes below
    // run on every release.
    const bool wasDown = buttonDown;
    buttonDown = false;
    if (bar != nullptr && wasDown) {
        if (bar->mode == 1 && bar->interactor) {
            bar->interactor->mouseUp(false, nullptr, true, false, false);
        } else if (bar->mode == 0 && bar->editor) {
            bar->editor->finishDrag();
            applyPickedHandle(true);
        }
    }
    releaseMouse();
    if (VividCameraManager* manager = cameras()) manager->rememberCurrentView();
    panelLink().updateControls(kPanel3DPreview, 1);
    if (VividProfilePanel* splits = panel())
        panelLink().refreshObjectStyleSwatch(splits->shownStyle());
    panelLink().updateControls(kPanelObjectDrawing, 0);
    panelLink().updateControls(kPanelObjectList, 0);
    requestRedraw();
    return false;
}

// A drag is only taken while the editor has a style loaded. A dock number button (ids from
// kFirstDockNumberId) picks its dock directly.
bool VividProfileViewer::dragEnter(qvWindow* dragged, const qvPoint& position) {
    VividProfileToolbar* bar = toolbar();
    if (bar == nullptr || !bar->editor || bar->editor->style() == nullptr) return false;
    dockIndex = -1;
    temporaryDock = -1;
    draggedSwatch_ = nullptr;
    int id = dragged != nullptr ? dragged->getCommandId() : 0;
    auto* swatch = dynamic_cast<VividSwatchControl*>(dragged);
    if (id >= kFirstDockNumberId && id < kFirstDockNumberId + kDockCount) {
        dockIndex = id - kFirstDockNumberId;
    } else if (swatch != nullptr && swatch->style() != nullptr) {
        // Nothing is made while the swatch only passes over: the dock that
        // shows the style, else an empty one kept for the drop.
        VividPalettePanel* docks = docksPanel();
        if (docks == nullptr) return false;
        int showing = -1;
        // The scan stops at the first dock showing the dragged style, and it reserves the first
        // empty dock seen before that as temporaryDock.
        for (int i = 0; i < kDockCount && showing < 0; ++i) {
            VividStyle* shown = docks->docks[i]->style();
            if (shown == nullptr && temporaryDock < 0) temporaryDock = i;
            if (shown == swatch->style()) showing = i;
        }
        int row = -1, column = -1;
        swatch->gridPosition(row, column);
        // A bin swatch dropped without Alt gives a copy of its material:
        // always the temporary dock.
        if (!swatch->wasAltAtPress() && column >= 0) showing = -1;
        // An empty reserved dock wins over the showing one. With the style in dock 2 and dock 1
        // empty, the scan sets temporaryDock 1 and then showing 2, so dock 1 is used.
        dockIndex = temporaryDock >= 0 ? temporaryDock : showing;
        if (dockIndex < 0) return false;
        if (showing >= 0 && temporaryDock >= 0 && showing < temporaryDock) {
            dockIndex = showing;
            temporaryDock = -1;
        }
        draggedSwatch_ = swatch;
    }
    // Any index outside the docks ends the drag unclaimed.
    if (dockIndex < 0 || dockIndex >= kDockCount) {
        dockIndex = -1;
        return false;
    }
    // dragKind 1 marks a Split drag. Tool 1 is editor mode 2, and the press at the entry point
    // starts the editor's drag for that dock's Split.
    dragKind = 1;
    bar->selectTool(1);
    bar->editor->setCurrentSplit(dockIndex);
    bar->editor->mouseDown(position.x, position.y, false);
    requestRedraw();
    return true;
}

// Feedback is left off; only a Split drag started in dragEnter moves the editor.
bool VividProfileViewer::dragOver(qvWindow*, const qvPoint& position, bool& showFeedback) {
    showFeedback = false;
    VividProfileToolbar* bar = toolbar();
    if (dragKind != 1 || bar == nullptr || !bar->editor) return false;
    bar->editor->drag(position.x, position.y);
    requestRedraw();
    return true;
}

// Clears the reserved dock and the editor's drag state, then re-applies its current edit mode.
void VividProfileViewer::dragLeave(qvWindow*, const qvPoint&) {
    dragKind = 0;
    requestRedraw();
    temporaryDock = -1;
    draggedSwatch_ = nullptr;
    VividProfileToolbar* bar = toolbar();
    if (bar != nullptr && bar->editor) {
        bar->editor->clearDragFlags();
        bar->editor->setEditMode(bar->editor->editMode());
    }
    if (VividProfilePanel* owner = panel()) owner->updateControls(0);
}

// The dragged material reaches a dock only when a dock was reserved, a handle was picked and a
// swatch was dragged. The Split drag is finished in every claimed case.
bool VividProfileViewer::drop(qvWindow*, const qvPoint&) {
    VividProfileToolbar* bar = toolbar();
    if (dragKind != 1 || bar == nullptr || !bar->editor) return false;
    int index = -1, kind = -1, entry = -1;
    bar->editor->pickedHandle(&index, &kind, &entry);
    auto* swatch = dynamic_cast<VividSwatchControl*>(draggedSwatch_);
    if (temporaryDock >= 0 && index >= 0 && swatch != nullptr) {
        VividPalettePanel* docks = docksPanel();
        SceneX* scene = currentScene();
        VividStyle* given = swatch->style();
        int row = -1, column = -1;
        swatch->gridPosition(row, column);
        auto* material = dynamic_cast<VividMaterialStyle*>(given);
        // "Drag = copy, Alt-drag = original": the copy is made now, for the
        // dock that receives it.
        VividMaterialManager* materials = paletteDocument().materials;
        // A bin swatch dropped without Alt gives a copy under a name unique in the scene, added to
        // the material library. Alt, or a swatch outside the bin, gives the style itself.
        if (!swatch->wasAltAtPress() && column >= 0 && material != nullptr && scene != nullptr &&
            materials != nullptr) {
            std::string name = makeUniqueMemberName(*scene, material->name(), nullptr);
            given = materials->library().add(
                std::make_unique<VividMaterialStyle>(scene, *material, name.c_str(), 2), -1, -1);
        }
        // setDock shows the style in the reserved dock and puts its material on that part of every
        // selected object, recording undo.
        if (docks != nullptr) docks->setDock(temporaryDock, given);
    }
    dragKind = 0;
    bar->editor->finishDrag();
    applyPickedHandle(true);
    // After a drop the Split tool (code 0) is pressed again, whatever tool was active before the
    // drag.
    bar->selectTool(0);
    panelLink().updateControls(kPanel3DPreview, 1);
    requestRedraw();
    temporaryDock = -1;
    draggedSwatch_ = nullptr;
    return true;
}

// ----------------------------------------------------------------- panel

VividProfilePanel::VividProfilePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividProfilePanel") {
    // The panel window exists before its children are made; the children's initial bounds are
    // placeholders until place() runs.
    create();
    setToolTip("This is where you assign materials\rto different parts of an object");
    setToolTipHelp(
        "Vector and Lathe Objects can have their\redges split into several pieces so each\rpiece "
        "can be colored by a different\rmaterial.\r\rPrimitives and Imported 3D objects\rdon't "
        "show up in this window.");
    toolbar = new VividProfileToolbar(qvRect(10, kToolbarTop, 160, kToolbarTop + 30), this);
    topLine = new qvFill(qvRect(0, 40, 1, 41), this, qvColor(4), false);
    bottomLine = new qvFill(qvRect(0, 40, 1, 41), this, qvColor(4), false);
    viewer = new VividProfileViewer(qvRect(0, kViewerTop, 10, kViewerTop + 10), this);
    place();
}

VividProfilePanel::~VividProfilePanel() = default;

// For a 250 by 300 client area the viewer spans y 41 to 300 (259 high) and the bottom line sits at
// 299. With no room below 41 the viewer is hidden.
void VividProfilePanel::place() {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    const int viewerHeight = std::max(0, h - kViewerTop);
    viewer->setBounds(qvRect(0, kViewerTop, w, kViewerTop + viewerHeight));
    if (viewerHeight > 0)
        viewer->show();
    else
        viewer->hide();
    qvRect viewerRect(0, 0, w, viewerHeight);
    // The editors get the viewer's own rect from 0,0, not its position in the panel.
    toolbar->resizeEditors(viewerRect);
    topLine->setBounds(qvRect(0, 40, w, 41));
    const int bottom = std::max(40, h - 1);
    bottomLine->setBounds(qvRect(0, bottom, w, bottom + 1));
    toolbar->setBounds(qvRect(10, kToolbarTop, 10 + w, kToolbarTop + 30));
    // The camera manager is given the viewer's width and height as the profile aspect.
    if (VividCameraManager* manager = cameras()) manager->setProfileAspect(w, viewerHeight, false);
}

bool VividProfilePanel::onSize(qvEvent& event) {
    qvPanelChild::onSize(event);
    place();
    return false;
}

bool VividProfilePanel::handleEvent(qvEvent& event) {
    if (event.kind != kEventCommand) return qvPanelChild::handleEvent(event);
    // Any command from a child refreshes the object style swatch with the style now shown; other
    // events go to the base.
    panelLink().refreshObjectStyleSwatch(shownStyle());
    return false;
}

// The editors are rebuilt for the current scene first, since the tool selection, camera fit and
// aspect below act on the new editor.
void VividProfilePanel::updateFromDocument(int) {
    qvRect r;
    viewer->getClientRect(r);
    toolbar->rebuildEditors(currentScene(), r);
    toolbar->resizeEditors(r);
    toolbar->selectTool(0);
    if (VividCameraManager* manager = cameras())
        manager->setProfileAspect(r.getWidth(), r.getHeight(), false);
    if (toolbar->editor) toolbar->editor->fitCameraToProfile();
    redrawViewer();
}

void VividProfilePanel::updateControls(int) {
    redrawViewer();
}

void VividProfilePanel::showObject(Object* object) {
    // An object that isn't an ObjectX shows no style.
    auto* drawn = dynamic_cast<ObjectX*>(object);
    showStyle(drawn != nullptr ? drawn->style() : nullptr);
}

void VividProfilePanel::showStyle(ObjectXStyle* style) {
    if (toolbar->editor) toolbar->editor->loadCurves(style, true);
    redrawViewer();
}

ObjectXStyle* VividProfilePanel::shownStyle() const {
    return toolbar->editor ? toolbar->editor->style() : nullptr;
}

void VividProfilePanel::selectTool(int code) {
    toolbar->selectTool(code);
}

// Inverts selectTool. Edit mode 2 gives 1, mode 3 gives 2, and any other gives 0; navigation tool
// 2 gives 4, tool 3 gives 3 and tool 4 gives 5. Anything else gives 0.
int VividProfilePanel::toolCode() const {
    if (toolbar->mode == 0 && toolbar->editor) {
        int m = toolbar->editor->editMode();
        return m == 2 ? 1 : m == 3 ? 2 : 0;
    }
    if (toolbar->mode == 1 && toolbar->interactor) {
        int t = toolbar->interactor->navigationTool();
        return t == 2 ? 4 : t == 3 ? 3 : t == 4 ? 5 : 0;
    }
    return 0;
}

void VividProfilePanel::redrawViewer() {
    if (!viewer->isHidden()) viewer->requestRedraw();
}

// Does nothing without an editor.
void VividProfilePanel::setSplitMaterial(int split, const char* material) {
    if (toolbar->editor) toolbar->editor->setSplitMaterial(split, material);
}

// The editor takes perimeter before shape, the reverse of this method's order. The result is null
// without an editor.
const ProfilePropertyEntry* VividProfilePanel::findSplit(int shape, bool perimeter) {
    return toolbar->editor ? toolbar->editor->findSplit(perimeter, shape) : nullptr;
}
