/*
 * Turns key presses and Edit commands in the main frame window into actions on the scene, the
 * object manager, the track manager and the panels. Keys first pass through setupKeyAction, a pure
 * mapping from key code and modifiers to a SetupKeyResult. runKey then refuses any result that
 * setupKeyChangesScene flags while a frame renders, and performs the rest. Copy, cut, duplicate
 * and paste offer each command to the Material Editor first and fall back to the scene through the
 * shared scrap_. pasteScrap adds the scrap's objects and curves, files them on timeline rows and
 * copies their keys from the originals.
 */
#include "ui/panels/frame_window.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "text/text_members.h"
#include "toolkit/alert.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/frame/frame_tree_node.h"
#include "toolkit/message_loop.h"
#include "toolkit/panel.h"
#include "toolkit/render_state.h"
#include "ui/animation/track_control.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/frame_manager.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/panel_access.h"

// Shared by every frame window. It stays true until a curve has been pasted with the nudge of (1,
// -1) that a duplication offset of zero in x and y forces, so the warning is asked at most up to
// that paste.
bool VividFrameWindow::askCurveOffset = true;

namespace {

// Virtual-key codes are compared as VK_ value plus 1000, apart from the plain character codes that
// the same functions compare directly, so a virtual key cannot match a letter or digit.
constexpr int kKeyOffset = 1000;
constexpr int kKeyDelete = kKeyOffset + VK_DELETE;
constexpr int kKeyHome = kKeyOffset + VK_HOME;
constexpr int kKeyLeft = kKeyOffset + VK_LEFT;
constexpr int kKeyUp = kKeyOffset + VK_UP;
constexpr int kKeyRight = kKeyOffset + VK_RIGHT;
constexpr int kKeyDown = kKeyOffset + VK_DOWN;
constexpr int kBackquote = 96;
constexpr int kRegisteredSign = 168;

// The application's Edit and File commands.
constexpr int kNewSceneCommand = 1001;
constexpr int kCutCommand = 2004;
constexpr int kCopyCommand = 2005;
constexpr int kPasteCommand = 2006;
constexpr int kPasteOnNewLayerCommand = 2007;
constexpr int kDuplicateCommand = 2013;

// The tool kinds of the scene views that the plain keys choose.
constexpr int kToolScale = 11, kToolPick = 12, kToolTumble = 4, kToolRoll = 5, kToolTrack = 6,
              kToolDolly = 8, kToolZoom = 9;

// Packs an action with its optional value and shift flag; value defaults to 0 and shift to false.
SetupKeyResult result(SetupKey action, int value = 0, bool shift = false) {
    SetupKeyResult r;
    r.action = action;
    r.value = value;
    r.shift = shift;
    return r;
}

// Keys that need no Control: letters choose a scene tool or mode, and Alt with Home, the arrows or
// Delete drives timeline segments. It is also the fallback for Control keys that controlKey does
// not match.
SetupKeyResult secondaryKey(int key, bool shift, bool alt) {
    // std::tolower is applied only below 128, so the offset virtual keys reach the checks below
    // unchanged and never go through tolower.
    switch (key < 128 ? std::tolower(key) : key) {
        case 's':
            return result(SetupKey::Tool, kToolScale);
        case 'v':
            return result(SetupKey::Tool, kToolPick);
        case 't':
            return result(SetupKey::Tool, kToolTumble);
        case 'r':
            return result(SetupKey::Tool, kToolRoll);
        case 'm':
            return result(SetupKey::Tool, kToolTrack);
        case 'd':
            return result(SetupKey::Tool, kToolDolly);
        case 'z':
            return result(SetupKey::Tool, kToolZoom);
        case 'c':
            return result(SetupKey::Mode, 0);
        case 'l':
            return result(SetupKey::Mode, 3);
        case 'o':
            return result(SetupKey::Mode, 1);
        default:
            break;
    }
    if (key == kKeyHome)
        return alt ? result(SetupKey::FirstFrame, shift ? 1 : 0) : result(SetupKey::None);
    if (key == kKeyLeft || key == kKeyUp)
        return alt ? result(SetupKey::SegmentStep, -1, shift) : result(SetupKey::None);
    if (key == kKeyRight || key == kKeyDown)
        return alt ? result(SetupKey::SegmentStep, 1, shift) : result(SetupKey::None);
    // Key 8 is treated the same as Delete here, but only with Alt.
    if ((key == kKeyDelete || key == 8) && alt) return result(SetupKey::DeleteSegments);
    return result(SetupKey::Unhandled);
}

// Control shortcuts. Digits are checked in both forms, the character and the offset key, and pick
// a zero-based workspace: Ctrl+3 gives value 2. Anything left unmatched falls through to
// secondaryKey.
SetupKeyResult controlKey(int key, bool shift, bool alt) {
    if (key >= '1' && key <= '9') return result(SetupKey::Workspace, key - '1');
    if (key >= kKeyOffset + '1' && key <= kKeyOffset + '9')
        return result(SetupKey::Workspace, key - kKeyOffset - '1');
    // Shift makes the frame step ten: Ctrl+Shift+Left gives -10, Ctrl+Right gives 1.
    if (key == kKeyLeft || key == kKeyUp) return result(SetupKey::FrameStep, shift ? -10 : -1);
    if (key == kKeyRight || key == kKeyDown) return result(SetupKey::FrameStep, shift ? 10 : 1);
    if (key == 13) return result(SetupKey::None);
    if (key == kRegisteredSign) return result(SetupKey::RenderTest);
    switch (key < 128 ? std::tolower(key) : key) {
        case 'x':
            return result(SetupKey::EditCommand, kCutCommand);
        case 'c':
            return shift ? result(SetupKey::None) : result(SetupKey::EditCommand, kCopyCommand);
        case 'v':
            return result(SetupKey::EditCommand, shift ? kPasteOnNewLayerCommand : kPasteCommand);
        case 'g':
            return result(SetupKey::GroupLayers, shift ? 1 : 0);
        case ',':
            return result(SetupKey::Preferences);
        case 'n':
            return result(SetupKey::EditCommand, kNewSceneCommand);
        case 'o':
            return result(SetupKey::OpenScene);
        case 'l':
            return result(SetupKey::LatheObject);
        case 'f':
            return shift ? result(SetupKey::None) : result(SetupKey::IllustratorFile);
        case 'i':
            return shift ? result(SetupKey::DumpStats) : result(SetupKey::ImportModel);
        case 'p':
            return shift ? result(SetupKey::None) : result(SetupKey::Primitive);
        case 't':
            return result(SetupKey::Text3D);
        case 'e':
            return result(SetupKey::ExportModel);
        case 's':
            return result(SetupKey::SaveProject);
        case 'z':
            return result(shift ? SetupKey::Redo : SetupKey::Undo);
        case 'y':
            return result(SetupKey::Redo);
        case 'a':
            return result(SetupKey::ObjectControls, shift ? 1002 : 1001);
        case 'd':
            return alt ? result(SetupKey::DuplicateRender)
                       : result(SetupKey::EditCommand, kDuplicateCommand);
        case 'r':
            return result(alt ? SetupKey::RenderTest : SetupKey::RenderFrame);
        case 'm':
            return result(SetupKey::None);
        default:
            break;
    }
    return secondaryKey(key, shift, alt);
}

}  // namespace

// Entry point of the mapping. With Control, only controlKey decides. Without it, Delete, key 8,
// space and key 27 are taken first, and the rest go to secondaryKey, so a plain Delete is always
// DeleteKey whatever Alt is.
SetupKeyResult setupKeyAction(int key, bool ctrl, bool shift, bool alt) {
    if (ctrl) return controlKey(key, shift, alt);
    if (key == kKeyDelete || key == 8) return result(SetupKey::DeleteKey, 0, shift);
    if (key == ' ') return result(SetupKey::SpaceTick);
    if (key == 27) return result(SetupKey::ClearSelection);
    return secondaryKey(key, shift, alt);
}

// Actions that runKey refuses while a frame renders. Tool, Mode, Workspace, Preferences,
// SaveProject, ExportModel, SpaceTick and RenderFrame are left out, so RenderFrame can still act
// as Stop.
bool setupKeyChangesScene(SetupKey action) {
    switch (action) {
        case SetupKey::EditCommand:
        case SetupKey::GroupLayers:
        case SetupKey::OpenScene:
        case SetupKey::LatheObject:
        case SetupKey::IllustratorFile:
        case SetupKey::ImportModel:
        case SetupKey::Primitive:
        case SetupKey::Text3D:
        case SetupKey::Undo:
        case SetupKey::Redo:
        case SetupKey::ObjectControls:
        case SetupKey::DuplicateRender:
        case SetupKey::RenderTest:
        case SetupKey::FrameStep:
        case SetupKey::DeleteKey:
        case SetupKey::ClearSelection:
        case SetupKey::FirstFrame:
        case SetupKey::SegmentStep:
        case SetupKey::DeleteSegments:
            return true;
        default:
            return false;
    }
}

// The unnamed bool is ignored and false is passed to the base in its place.
VividFrameWindow::VividFrameWindow(const qvRect& rect, qvWindow* parent, const char* title,
                                   bool setUpMode, bool, qvFrameTree* tree)
    : qvFrameWindow(rect, parent, title, setUpMode, false, tree) {
    // The previous default alert owner is kept so the destructor can restore it. Windows must
    // therefore be destroyed in the reverse order of their creation, or a stale owner is put back.
    previousAlertOwner_ = defaultAlertOwner;
    defaultAlertOwner = hwnd;
}

VividFrameWindow::~VividFrameWindow() {
    defaultAlertOwner = previousAlertOwner_;
}

bool VividFrameWindow::handleEvent(qvEvent& event) {
    // Whatever the base class does with the event, it is reported as handled.
    qvFrameWindow::handleEvent(event);
    return true;
}

bool VividFrameWindow::onOtherMessage(qvEvent& event) {
    if (event.message == WM_CLOSE) {
        // A frame being rendered is stopped before the program ends.
        if (renderInProgress()) panelLink().sendCommand(kPanelOutput, 11, 0);
        HWND frame = frameWindowHandle();
        // The close request is passed on to the outer frame window, and false is returned for
        // WM_CLOSE itself. Every other message returns true.
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ keys

bool VividFrameWindow::onKeyDown(qvEvent& event) {
    // Modifier fields are normalised to bool; the event is always reported as not handled.
    runKey(event.keyCode, event.controlDown != 0, event.shiftDown != 0, event.altDown != 0);
    return false;
}

// Runs for the backquote key. The cursor position is taken in screen coordinates and converted to
// the frame area's client coordinates, and the tree node at that point has its saved layout
// toggled. Nothing happens without a VividFrameManager or a frame area.
void VividFrameWindow::toggleFrameUnderPointer() {
    auto* manager = dynamic_cast<VividFrameManager*>(frameManagerLink());
    qvWindow* area = getFrameArea();
    if (manager == nullptr || area == nullptr) return;
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(area->getHwnd(), &p);
    manager->toggleSavedLayout(getTree().nodeAt(qvPoint(p.x, p.y)));
}

void VividFrameWindow::sendApplicationCommand(int id) {
    // SendMessageA is synchronous, so the application command has run by the time this returns.
    if (HWND frame = frameWindowHandle()) SendMessageA(frame, WM_COMMAND, id, 0);
}

void VividFrameWindow::refreshPreview() {
    panelLink().updateControls(kPanel3DPreview, 1);
}

// The backquote toggle runs before the mapping and before the render check, so it works during a
// render and whatever action the key also maps to.
void VividFrameWindow::runKey(int key, bool ctrl, bool shift, bool alt) {
    if (key == kBackquote) toggleFrameUnderPointer();
    SetupKeyResult k = setupKeyAction(key, ctrl, shift, alt);
    // While a frame renders, Render Frame is its Stop and nothing may change
    // the scene.
    if (renderInProgress() && setupKeyChangesScene(k.action)) {
        uiHooks().beep();
        return;
    }
    // Each case below checks the manager it uses for null itself, so a missing scene manager or
    // track manager makes that key do nothing.
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    VividTrackManager* tracks = documentTracks();
    PanelLink& panels = panelLink();
    switch (k.action) {
        case SetupKey::None:
        case SetupKey::Unhandled:
            break;
        case SetupKey::Workspace:
            // value is the zero-based workspace, added to the first workspace button's id.
            sendCommand(kFirstWorkspaceButtonId + k.value, 0, kEventCommand);
            break;
        case SetupKey::EditCommand:
            sendApplicationCommand(k.value);
            break;
        case SetupKey::GroupLayers:
            // The Object List groups its layers when it exists; Shift
            // ungroups them with an undo step.
            if (auto* list = dynamic_cast<VividObjectListPanel*>(panelOfSlot(kPanelObjectList))) {
                // value 0 groups the layers; any other value ungroups them.
                if (k.value == 0)
                    list->groupLayers(nullptr);
                else
                    list->ungroupLayers(true);
            }
            break;
        case SetupKey::Preferences:
            if (scenes_ != nullptr) scenes_->showPreferencesDialog();
            break;
        case SetupKey::OpenScene:
            if (scenes_ != nullptr) {
                PathName none;
                scenes_->openSceneDialog(none, 0);
            }
            break;
        case SetupKey::LatheObject:
            if (objects_ != nullptr) objects_->createLatheOrVectorObject(true);
            break;
        case SetupKey::IllustratorFile:
            if (objects_ != nullptr) objects_->openIllustratorFile();
            break;
        case SetupKey::ImportModel:
            if (objects_ != nullptr) objects_->import3DModel();
            break;
        case SetupKey::DumpStats:
            break;
        case SetupKey::Primitive:
            if (objects_ != nullptr) objects_->createPrimitive(scene, true);
            break;
        case SetupKey::Text3D:
            if (objects_ != nullptr) objects_->create3DText();
            break;
        case SetupKey::ExportModel:
            if (objects_ != nullptr) objects_->exportObjects();
            break;
        case SetupKey::SaveProject:
            if (scenes_ != nullptr) {
                PathName none;
                scenes_->saveProject(none, false, 0);
            }
            break;
        case SetupKey::Undo:
            if (scenes_ != nullptr) scenes_->undo();
            break;
        case SetupKey::Redo:
            if (scenes_ != nullptr) scenes_->redo();
            break;
        case SetupKey::ObjectControls:
            panels.sendCommand(kPanelObjectControls, 2, k.value);
            break;
        case SetupKey::DuplicateRender:
            sendApplicationCommand(kDuplicateCommand);
            panels.sendCommand(kPanel3DPreview, 6, 0);
            break;
        case SetupKey::RenderTest:
            panels.sendCommand(kPanel3DPreview, 6, 0);
            break;
        case SetupKey::RenderFrame:
            panels.sendCommand(kPanelOutput, 11, 0);
            break;
        case SetupKey::FrameStep:
            // Example: at frame 5 with the range starting at 0, a step of -10 gives -5, which is
            // clamped to 0. A forward step is clamped to the end frame. Steps need the Animation
            // Timeline panel.
            if (tracks != nullptr && panels.hasPanel(kPanelAnimationTimeline)) {
                double frame = tracks->getCurrentFrame() + k.value;
                if (k.value < 0 && frame < tracks->getFrameStart()) frame = tracks->getFrameStart();
                if (k.value > 0 && frame > tracks->getFrameEnd()) frame = tracks->getFrameEnd();
                panels.setCurrentFrame(frame);
            }
            break;
        case SetupKey::DeleteKey:
            // A material selection, when one is deleted, takes the key before anything else does.
            if (panels.deleteMaterialSelection()) break;
            if (alt) {
                runKey(key, false, shift, true);
            } else {
                panels.sendCommand(kPanelObjectControls, 10, 0);
            }
            break;
        case SetupKey::SpaceTick:
            // Only the first press is timed: a press time already set is kept until something else
            // resets it to 0.
            if (panels.hasPanel(kPanelAnimationTimeline) && panels.spacePressTime() == 0)
                panels.setSpacePressTime(GetTickCount());
            break;
        case SetupKey::ClearSelection:
            if (scene != nullptr) scene->clearSelection(true);
            if (objects_ != nullptr) objects_->refreshSelection(false);
            refreshPreview();
            break;
        case SetupKey::Tool:
            if (scenes_ != nullptr) scenes_->setInteractionTool(k.value);
            refreshPreview();
            break;
        case SetupKey::Mode:
            if (scenes_ != nullptr) scenes_->setInteractionMode(k.value);
            refreshPreview();
            break;
        case SetupKey::FirstFrame:
            if (tracks != nullptr && panels.hasPanel(kPanelAnimationTimeline))
                panels.setCurrentFrame(k.value == 1 ? tracks->getWorkFrameStart()
                                                    : tracks->getFrameStart());
            break;
        case SetupKey::SegmentStep:
        case SetupKey::DeleteSegments: {
            // Both segment actions first record undo for every track and node collected, then act
            // on the selection.
            if (tracks == nullptr) break;
            GrowArray<SceneMember*> all;
            tracks->collectTracksAndNodes(all, true);
            recordUndoForMembers(all, 0);
            if (k.action == SetupKey::DeleteSegments) {
                tracks->deleteSelectedSegments(false);
                tracks->refreshTracks(nullptr);
                break;
            }
            // The row holding the selection, where the step moves to the previous or next segment;
            // Shift is passed through as the step's shift flag.
            TimelineRowControl* row = tracks->findRowForSelection(nullptr, nullptr, true, false);
            if (k.value < 0)
                tracks->selectPreviousSegment(row, k.shift);
            else
                tracks->selectNextSegment(row, k.shift);
            break;
        }
    }
}

// ------------------------------------------------------------ edit commands

namespace {

// Edit commands are offered here first; a command the editor reports as done stops there.
qvWindow* materialEditor() {
    return panelOfSlot(kPanelMaterialEditor);
}

// True when the scrap holds any shader block or shader, so paste can be enabled with no objects in
// the scrap.
bool scrapHoldsMaterial(const ObjectScrap& scrap) {
    return scrap.shaderBlockCount() > 0 || scrap.shaderBlock() != nullptr ||
           scrap.shader() != nullptr;
}

// Objects in the order they are added, each once.
struct ObjectsOnce {
    // Keeps insertion order; seen only guards against adding the same pointer twice.
    GrowArray<Object*> list;
    std::unordered_set<const Object*> seen;

    void add(Object* object) {
        if (seen.insert(object).second) list.append(object);
    }
    // Every object below node, each after its parent, in child order.
    void addDescendants(const DAGNode& node) {
        // Children that are not Objects are still walked, so objects under them are reached.
        for (int c = 0; c < node.childCount(false); ++c) {
            DAGNode* child = node.childAt(c);
            if (auto* object = dynamic_cast<Object*>(child)) add(object);
            if (child != nullptr) addDescendants(*child);
        }
    }
};

// A NULL or GROUP_NULL primitive whose children are text characters: it
// stands for a text block.
bool standsForTextBlock(Object* object) {
    // A NULL or GROUP_NULL primitive with any text-character child counts; its other children do
    // not matter.
    if (!isNullPrimitiveObject(object)) return false;
    for (int c = 0; c < object->childCount(false); ++c)
        if (isTextCharacterObject(object->childAt(c))) return true;
    return false;
}

// Moves a pasted object by the duplication offset: a drawn object's outline
// by (x, y) and its translation by z, any other object's translation. Text
// characters and their blocks' nulls went with their blocks.
void moveByOffset(Object* object, const double* offset) {
    if (isTextCharacterObject(object) || standsForTextBlock(object)) return;
    // A drawn object with no face profile or outline falls through to the plain translation below.
    if (auto* drawn = dynamic_cast<ObjectX*>(object)) {
        Profile* face = drawn->faceProfile();
        // Only x and y go into the outline; z goes into the translation, so the object's
        // translation is not also shifted in x and y.
        if (InputProfile2* outline = face != nullptr ? face->inputProfile() : nullptr) {
            outline->translate(offset[0], offset[1]);
            face->outlineEdited();
            Vector3D t = drawn->transform().translate();
            drawn->transform().setTranslate(Vector3D(t.x, t.y, t.z + offset[2]));
            drawn->markGeometryChanged();
            return;
        }
    }
    Vector3D t = object->transform().translate();
    object->transform().setTranslate(Vector3D(t.x + offset[0], t.y + offset[1], t.z + offset[2]));
}

// Moves a key's placement by the duplication offset as moveByOffset moves
// the object: a drawn object's origin by (x, y) and translation by z, a
// text block's null its origin, any other object its translation.
void moveKeyByOffset(Transform& placement, Object* object, const double* offset) {
    // Example with offset (50, -50, 10): a drawn object's key gets origin +50 and -50 and
    // translation z +10; a text block's null gets origin +50, -50 and +10; any other object gets
    // translation +50, -50 and +10.
    const Vector3D o = placement.origin();
    const Vector3D t = placement.translate();
    if (dynamic_cast<ObjectX*>(object) != nullptr) {
        placement.setOrigin(Vector3D(o.x + offset[0], o.y + offset[1], o.z));
        placement.setTranslate(Vector3D(t.x, t.y, t.z + offset[2]));
    } else if (standsForTextBlock(object)) {
        placement.setOrigin(Vector3D(o.x + offset[0], o.y + offset[1], o.z + offset[2]));
    } else {
        placement.setTranslate(Vector3D(t.x + offset[0], t.y + offset[1], t.z + offset[2]));
    }
}

}  // namespace

bool VividFrameWindow::canCopy() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    // Copy needs a current scene with at least one selected member.
    return scene != nullptr && scene->selectionCount() > 0;
}

bool VividFrameWindow::canPaste() {
    return scrap_ != nullptr && (scrap_->hasObjects() || scrapHoldsMaterial(*scrap_));
}

bool VividFrameWindow::copySelection() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    // Beeps and leaves the scrap as it was when there is no scene, no scrap or no selection.
    if (scene == nullptr || scrap_ == nullptr || scene->selectionCount() == 0) {
        uiHooks().beep();
        return false;
    }
    VividTrackManager* tracks = documentTracks();
    const bool setsMode = tracks != nullptr && tracks->setMode;
    ObjectsOnce selected;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneMember* member = scene->selectedAt(i);
        auto* node = dynamic_cast<DAGNode*>(member);
        // Outside Set mode, any selected top-level node stops the whole copy with an alert, even
        // if objects were selected too.
        if (node != nullptr && isTopLevel(node) && !setsMode) {
            showAlert(
                "\rYou cannot copy Tracks. To duplicate a Track, select the track and then choose "
                "the Edit> Duplicate menu item.");
            return false;
        }
        auto* object = dynamic_cast<Object*>(member);
        if (object == nullptr) continue;
        selected.add(object);
        // A Set is copied with everything it holds: its node alone would
        // paste as nothing.
        if (setsMode && isTopLevel(node)) selected.addDescendants(*node);
    }
    // With no objects gathered the scrap is not touched, and false lets cut and duplicate skip
    // their own steps.
    if (selected.list.count == 0) return false;
    scrap_->copySelection(selected.list);
    return true;
}

bool VividFrameWindow::copy() {
    // copy returns true whether or not anything was copied.
    if (qvWindow* editor = materialEditor(); editor != nullptr && editor->copy()) return true;
    copySelection();
    return true;
}

bool VividFrameWindow::cut() {
    if (qvWindow* editor = materialEditor(); editor != nullptr && editor->cut()) return true;
    if (renderInProgress()) {
        uiHooks().beep();
        return true;
    }
    // Only what was copied is deleted: a refused copy keeps the selection.
    if (copySelection() && objects_ != nullptr) objects_->deleteSelectedObjects(true, true, true);
    return true;
}

bool VividFrameWindow::paste(bool asNewLayer) {
    return pasteScrap(false, asNewLayer);
}

bool VividFrameWindow::duplicateSelection(int withOffset) {
    // The editor's duplicate, when it succeeds, replaces the scene duplicate; otherwise a render
    // in progress blocks it.
    if (qvWindow* editor = materialEditor(); editor != nullptr && editor->duplicate()) return true;
    if (renderInProgress()) {
        uiHooks().beep();
        return true;
    }
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return true;
    VividTrackManager* tracks = documentTracks();
    if (scene->selectionCount() > 0) {
        auto* first = dynamic_cast<DAGNode*>(scene->selectedAt(0));
        // Only the first selected member decides whether this is a Track or Set duplicate.
        if (first != nullptr && isTopLevel(first)) {
            if (tracks == nullptr || !tracks->setMode) {
                // Outside Set mode the Track itself is duplicated, through the track manager.
                if (tracks != nullptr) tracks->duplicateSelectedTrack();
                return true;
            }
            copySelection();
            showAlert(
                "\rYou cannot duplicate Sets, but the contents of this one have been "
                "copied.\r\rSelect a Set and then choose\rEdit> Paste or type Ctrl+V.");
            return true;
        }
    }
    // An ordinary duplicate is a copy followed by a paste onto a new layer, offset when withOffset
    // is non-zero.
    if (copySelection()) pasteScrap(withOffset != 0, true);
    return true;
}

bool VividFrameWindow::pasteScrap(bool withOffset, bool onNewLayer) {
    // A paste the Material Editor takes does not touch the scene scrap.
    if (qvWindow* editor = materialEditor(); editor != nullptr && editor->paste(false)) return true;
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || scrap_ == nullptr || objects_ == nullptr) return false;
    if (renderInProgress()) {
        uiHooks().beep();
        return false;
    }
    VividPrefs* prefs = scenes_->prefs();
    // Fallback offset when there are no prefs; otherwise all three components come from the prefs.
    double offset[3] = {50.0, -50.0, 0.0};
    if (prefs != nullptr)
        for (int k = 0; k < 3; ++k) offset[k] = prefs->duplicationOffset[k];
    VividTrackManager* tracks = documentTracks();

    // The scene's content is recorded for undo before anything is pasted; countBefore marks where
    // the new objects start for track creation.
    recordUndoContent(*scene, true);
    int countBefore = scene->objectCount();

    // The timeline row the pasted objects go onto, its object, and the
    // member (its track's node) under which objects pasted at the scene's
    // root go.
    TimelineRowControl* rowControl = nullptr;
    SceneMember* rowObject = nullptr;
    SceneMember* rowParent = nullptr;
    if (tracks != nullptr) {
        rowControl = tracks->findRowForSelection(nullptr, &rowObject, false, false);
        // In Set mode, with no row found, the preferred default group row is selected and the
        // lookup tried again.
        if (rowControl == nullptr && tracks->setMode && prefs != nullptr &&
            prefs->defaultGroup >= 0) {
            tracks->selectRowAt(prefs->defaultGroup);
            rowControl = tracks->findRowForSelection(nullptr, &rowObject, false, false);
        }
        if (rowControl != nullptr && rowControl->track() != nullptr)
            rowParent = rowControl->track()->trackNode();
    }
    // -1 when there is no track manager; it is also what keeps addObjectsToTrack from being tried
    // below.
    const int row = tracks != nullptr ? tracks->trackIndexOfRow(rowControl) : -1;

    // The drawn object that takes the curves: the first selected one whose
    // parent is not selected too.
    ObjectX* curveTarget = nullptr;
    for (int i = 0; i < scene->selectionCount() && curveTarget == nullptr; ++i) {
        auto* drawn = dynamic_cast<ObjectX*>(scene->selectedAt(i));
        if (drawn == nullptr) continue;
        DAGNode* parent = drawn->parent();
        // A drawn object whose parent is also selected is skipped, so the outermost selected drawn
        // object takes the curves.
        if (parent == nullptr || !scene->isSelected(parent)) curveTarget = drawn;
    }

    GrowArray<Object*> scrapObjects;
    // scrapObjects and pasted are taken in the same order, so index i in one pairs with index i in
    // the other.
    scrap_->objects(scrapObjects);
    GrowArray<Object*> pasted;
    std::vector<Object*> copiedSets;
    scrap_->pasteObjects(pasted, *scene, withOffset, &copiedSets);
    std::vector<CompositeCurve2> curves = scrap_->curveScrap();
    // Only a whole paste pairs each pasted object with its scrap object.
    const bool complete = pasted.count > 0 && pasted.count == scrapObjects.count;

    // Pasted Sets hand their members to their own parent.
    std::vector<Object*> sets;
    // Only top-level pasted objects the scrap reported as copied Sets are handled. Each child is
    // moved under the Set's parent by name and takes the Set's transform.
    for (int i = pasted.count - 1; i >= 0; --i) {
        Object* set = pasted[i];
        if (!isTopLevel(set) ||
            std::find(copiedSets.begin(), copiedSets.end(), set) == copiedSets.end())
            continue;
        sets.push_back(set);
        DAGNode* setParent = set->parent();
        for (int c = set->childCount(false) - 1; c >= 0; --c) {
            DAGNode* child = set->childAt(c);
            if (child == nullptr) continue;
            if (setParent != nullptr) child->setParentByName(setParent->name());
            child->transform() = set->transform();
        }
    }

    // Nothing in the scrap at all; the paste returns false after the undo record was already made.
    if (pasted.count == 0 && curves.empty()) return false;

    bool madeTarget = false;
    // Curves go onto a new vector object when pasting on a new layer or when no drawn object was
    // selected.
    if (!curves.empty() && (onNewLayer || curveTarget == nullptr)) {
        curveTarget = objects_->createLatheOrVectorObject(false, scene, false, nullptr, false);
        madeTarget = curveTarget != nullptr;
        // The count is reset to just below the new target, so the target counts as a new object.
        countBefore = scene->objectCount() - (madeTarget ? 1 : 0);
    } else if (pasted.count > 0 && curves.empty()) {
        curveTarget = nullptr;
        scene->clearSelection(true);
    }

    if (!curves.empty() && curveTarget != nullptr) {
        bool skip = false;
        const bool noShift = offset[0] == 0.0 && offset[1] == 0.0;
        // The question is asked only for an offset paste whose x and y offsets are both zero; any
        // answer other than 1 skips adding the curves.
        if (askCurveOffset && withOffset && noShift) {
            skip = uiHooks().askUser(
                       "Pasting a curve directly on top of another curve without an offset may "
                       "cause problems.\r\rWould you like to paste with a small offset or cancel "
                       "the paste?",
                       "Paste", "Don't Paste", nullptr) != 1;
        }
        Profile* face = curveTarget->faceProfile();
        InputProfile2* outline = face != nullptr ? face->inputProfile() : nullptr;
        if (!skip && outline != nullptr) {
            // Existing shapes lose their selection so that only the pasted curves end up selected.
            for (CompositeCurve2& shape : outline->shapes) shape.clearSelection();
            for (const CompositeCurve2& curve : curves) {
                outline->shapes.append(curve);
                // The reference is taken after append, since append may move the stored shapes.
                CompositeCurve2& added = outline->shapes[outline->shapes.count - 1];
                if (withOffset) {
                    if (noShift) {
                        added.translate(1.0, -1.0);
                        askCurveOffset = false;
                    } else {
                        added.translate(offset[0], offset[1]);
                    }
                }
                added.startAtBreak();
                added.updateClosure();
                GrowArray<CurvePoint*> points;
                added.selectAllPoints(points, true);
            }
            // Closure is updated again for every shape once all curves are in, then the outline
            // and geometry are flagged as changed.
            for (CompositeCurve2& shape : outline->shapes) shape.updateClosure();
            face->outlineEdited();
            curveTarget->markGeometryChanged();
        }
    }

    // Offsets are applied after the curves, and only to pasted objects; the curves were offset
    // above.
    if (withOffset)
        for (Object* object : pasted) moveByOffset(object, offset);

    // Placing. A pasted Set gives its placement to the row's object and
    // goes; every other new object joins the selection and is remembered
    // with the parent it keeps on its track: the row's node for one at the
    // scene's root.
    struct Placed {
        Object* object;
        SceneMember* parent;
    };
    std::vector<Placed> placed;
    // keepOwnParent keeps a root object's own parent instead of the row's node.
    auto place = [&](Object* object, bool keepOwnParent) {
        DAGNode* parent = object->parent();
        const bool atRoot = parent == nullptr || parent == scene->root();
        placed.push_back({object, atRoot && !keepOwnParent ? rowParent : parent});
        scene->addToSelection(object, 0, true, true);
    };
    if (madeTarget) {
        if (prefs != nullptr) {
            curveTarget->setHardShadingAngle(prefs->hardShadingAngle, true);
            curveTarget->updateHierarchyGeometry();
        }
        // A new object for curves alone keeps its own parent.
        place(curveTarget, pasted.count == 0);
    }
    // Walking backwards lets a Set be removed at index i without shifting the entries not yet
    // visited. The same index leaves scrapObjects, keeping the pairing for the key copy below.
    for (int i = pasted.count - 1; i >= 0; --i) {
        Object* object = pasted[i];
        if (std::find(sets.begin(), sets.end(), object) == sets.end()) {
            place(object, false);
            continue;
        }
        if (auto* rowNode = dynamic_cast<DAGNode*>(rowObject))
            rowNode->transform() = object->transform();
        pasted.remove(i);
        if (i < scrapObjects.count) scrapObjects.remove(i);
        deleteMember(object);
        if (tracks != nullptr) tracks->storeCurrentPositions(false, true, false, nullptr, 0, true);
    }
    // The placing went from the last object to the first; the row keeps
    // the scrap's order.
    std::reverse(placed.begin() + (madeTarget ? 1 : 0), placed.end());

    if (tracks != nullptr && !placed.empty()) {
        GrowArray<SceneMember*> members;
        for (const Placed& p : placed) members.append(p.object);
        bool onRow =
            row >= 0 && tracks->addObjectsToTrack(row, members, rowObject, false, false) == 0;
        if (!onRow) {
            tracks->createTracksForNewObjects(countBefore, 0, false);
            if (int n = tracks->trackCount(); n > 0 && tracks->getTrack(n - 1) != nullptr)
                scene->select(tracks->getTrack(n - 1)->trackNode(), 0);
        }
        // Each object takes its parent and its placement at the current time
        // on the row that now holds it.
        for (const Placed& p : placed) {
            auto* holder =
                dynamic_cast<VividTrackControl*>(tracks->findRowOfObject(p.object, nullptr));
            if (holder != nullptr) holder->insertAtCurrentTime(p.object, p.parent);
        }
    }

    objects_->relinkTextBlocks();
    objects_->refreshAfterEdit(true);
    if (auto* list = dynamic_cast<VividObjectListPanel*>(panelOfSlot(kPanelObjectList)))
        list->refreshTrackLayers();

    // Each pasted object's key at the current frame takes the placements of
    // the key of the object it was copied from, moved as the object was.
    // An object whose original is gone (cut or renamed) or that has no key
    // at this frame keeps its own.
    if (complete && tracks != nullptr) {
        for (int i = 0; i < pasted.count && i < scrapObjects.count; ++i) {
            AnimElementCache* key = tracks->elementCacheAtCurrentFrame(pasted[i]);
            // The original is found by the scrap object's name. A match that is the pasted object
            // itself is not used as the source.
            Object* original = scene->findObject(scrapObjects[i]->name());
            AnimElementCache* source = original != nullptr && original != pasted[i]
                                           ? tracks->elementCacheAtCurrentFrame(original)
                                           : nullptr;
            if (key == nullptr || source == nullptr) continue;
            Transform start = source->start();
            // The copied placement is moved as moveByOffset moved the object, so key and object
            // agree.
            if (withOffset) moveKeyByOffset(start, pasted[i], offset);
            key->setStart(start);
            key->setTweak(source->tweak());
        }
        tracks->refreshTracks(nullptr);
    }

    objects_->refreshSelection(false);
    // The final refreshes run whenever the paste got past the empty-scrap check, whatever the
    // track handling did.
    panelLink().updateControls(kPanelObjectDrawing, 3);
    return true;
}
