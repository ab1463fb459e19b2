/*
 * Edits the bevel profiles of the first selected extruded object in an inset view.
 * buildTempProfiles copies the style's perimeter and hole profiles into temporary profiles placed
 * by the layout, and the inherited vector tools edit those copies. applyProfileEdit maps an edited
 * copy back through the inverse placement into the style's profile, and into a preference bevel of
 * that name, after the press, key, paste and undo paths. Before a press, paste or deletion changes
 * a bevel counted as locked, the user is offered a named copy that the selected styles then point
 * at. Each paint first fills the render settings with the material split bands. A split button or
 * material swatch dragged over the view drives the handle editor to drop a split on a bevel
 * interval, and presses near the border move or resize the inset within its container.
 */
#include "ui/views/scene_view_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "extrusion/profiles/profile_property.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "text/profile_t.h"
#include "toolkit/alert.h"
#include "toolkit/key_state.h"
#include "toolkit/question_dialog.h"
#include "toolkit/system_services.h"
#include "toolkit/value_prompts.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/profile_handle_editor.h"

namespace {

// Names the copies take in the edited object's scene; the view deletes them itself while it owns
// them.
constexpr char kTempPerimeterName[] = "__QuoTempPerimProfile";
constexpr char kTempHoleName[] = "__QuoTempHoleProfile";
// Cursor resources shown while the inset is moved or resized from its border.
constexpr int kMoveCursor = 362;
constexpr int kResizeCursor = 766;
// The key code that toggles the maximised inset.
constexpr int kMaximiseKey = 96;
// The Material Docks' numbered buttons, one command id a split.
constexpr int kFirstSplitCommandId = 10807;
// With the first id above, the dock buttons' ids run from 10807 to 10812, one for each split index
// 0 to 5.
constexpr int kSplitCount = 6;
// Where the split editor's plane shows the perimeter bevel: mirrored about
// x = -16.5.
constexpr double kPlaneMirror = 33.0;

// Null when the document has no scene manager, so every caller tests the result.
VividPrefs* prefs() {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    return scenes != nullptr ? scenes->prefs() : nullptr;
}

// A copy of a bevel profile of the same class in scene, named name.
Profile* copyProfile(Scene* scene, const char* name, Profile& source) {
    // The source's class is tried in this order. A profile of any other class gives null, and
    // buildTempProfiles then leaves that side without a temporary copy.
    if (auto* file = dynamic_cast<ProfileI*>(&source)) return new ProfileI(scene, name, *file);
    if (auto* library = dynamic_cast<ProfileL*>(&source))
        return new ProfileL(scene, name, *library);
    if (auto* sequence = dynamic_cast<ProfileM*>(&source))
        return new ProfileM(scene, name, *sequence);
    if (auto* character = dynamic_cast<ProfileT*>(&source))
        return new ProfileT(scene, name, *character);
    return nullptr;
}

Matrix4x4 product(const Matrix4x4& first, const Matrix4x4& then) {
    Matrix4x4 out;
    multiplyMatrices(out, first, then);
    return out;
}

Matrix4x4 mirrorX() {
    Matrix4x4 m;
    // A scale of -1 on x alone mirrors across the y axis.
    setScale(m, -1.0, 1.0, 1.0);
    return m;
}

Matrix4x4 turnZ(double degrees) {
    Matrix4x4 m;
    // A rotation about the z axis, so outlines turn within their own plane.
    setAxisAngleRotationDegrees(m, Vector3D(0, 0, 1), degrees);
    return m;
}

Matrix4x4 moveBy(double x, double y) {
    return translationMatrix(Vector3D(x, y, 0));
}

Matrix4x4 inverseOf(const Matrix4x4& m) {
    Matrix4x4 out;
    invertMatrix(out, m);
    return out;
}

// Whether a member of either scene holds the name, in any case.
bool nameTaken(Scene* scene, Scene* second, const std::string& name) {
    return (scene != nullptr && memberNameExists(*scene, name.c_str(), false)) ||
           (second != nullptr && memberNameExists(*second, name.c_str(), false));
}

// Does nothing when the document gives no updatePanel hook.
void updatePanel(int panel, int flag) {
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.updatePanel != nullptr) doc.updatePanel(panel, flag);
}

// The colour a part's material shows with, grey without one.
ColorRGBA partColour(ObjectXStyle& style, int part) {
    // Only the first item of the part's material stack counts, and only when it is a MaterialX.
    // The alpha is forced to 1 so the overlay bands draw solid.
    GrowArray<MaterialStack>& parts = style.partMaterials(true);
    if (part >= 0 && part < parts.count)
        if (const MaterialStackItem* item = parts[part].getItem(0))
            if (auto* material = dynamic_cast<MaterialX*>(item->material())) {
                ColorRGBA c = material->getBaseColor();
                c.a = 1.0f;
                return c;
            }
    return ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
}

// A shape turned to run from bottom to top, its runs measured, as the split
// editor walks it.
CompositeCurve2 splitCurve(const CompositeCurve2& shape) {
    CompositeCurve2 curve = shape;
    curve.orientBottomToTop();
    for (Curve2& run : curve.effectiveRuns()) run.updateLength();
    return curve;
}

Vector2D unit(const Vector2D& v) {
    const double length = std::hypot(v.x, v.y);
    // A zero-length vector falls back to straight up, (0, 1), so offsets along a normal stay
    // finite. For example, (3, 4) becomes (0.6, 0.8).
    return length > 0.0 ? Vector2D(v.x / length, v.y / length) : Vector2D(0.0, 1.0);
}

}  // namespace

// Whether the point lies within band pixels of any edge of a width by height area. corner gets 0
// for top-left, 1 for top-right, 2 for bottom-right, 3 for bottom-left, and -1 on a plain edge.
// For example, with width 200 and band 4, x = 197 is on the right edge, and with y = 2 it is also
// on the top, giving corner 1. When several corner tests hold in a tiny area, the last assignment
// wins.
bool nearInsetEdge(const qvPoint& point, int width, int height, int band, int* corner) {
    const bool left = point.x <= band, right = point.x >= width - band;
    const bool top = point.y <= band, bottom = point.y >= height - band;
    *corner = -1;
    if (top && left) *corner = 0;
    if (top && right) *corner = 1;
    if (bottom && right) *corner = 2;
    if (bottom && left) *corner = 3;
    return left || right || top || bottom;
}

// A file bevel counts as locked when the preferences hold a user bevel style of its name, and a
// library bevel when it has a library index. Sequence and character profiles are always locked.
// Any other class, or null, is not.
bool isLockedBevel(Profile* profile) {
    if (auto* file = dynamic_cast<ProfileI*>(profile)) {
        VividPrefs* p = prefs();
        return p != nullptr && p->findBevelStyle(file->name()) != nullptr;
    }
    if (auto* library = dynamic_cast<ProfileL*>(profile)) return library->libIndex() >= 0;
    return dynamic_cast<ProfileM*>(profile) != nullptr ||
           dynamic_cast<ProfileT*>(profile) != nullptr;
}

VividSceneViewProfile::VividSceneViewProfile(const qvRect& rect, qvWindow* parent, int id,
                                             const char* cameraName, bool withOpenGL)
    : VividSceneViewVector(rect, parent, id, cameraName, withOpenGL) {
    syncSceneSelection = false;
    setAcceptsDrops(false);
    int before = profileLayout();
    VividSceneView::setProfileLayout(1);
    // Temporary profiles are built here only when the layout really changes to 1. A view whose
    // layout was already 1 gets none until a later rebuild.
    if (before != 1) buildTempProfiles(true);
}

VividSceneViewProfile::~VividSceneViewProfile() {
    // A maximised view gives its edges back first.
    if (insetMaximised) toggleMaximised(false);
    // The editor's plane mapping captures this view, so it is cleared before the view goes away.
    if (interactor() != nullptr && interactor()->handleEditor() != nullptr)
        interactor()->handleEditor()->setPlaneMapping(nullptr);
    deleteTempProfiles();
}

Matrix4x4 VividSceneViewProfile::perimeterPlacementFor(int layout) {
    // Layout 1 (side by side) combines a mirror in x with a move of -20 in x. Any other layout
    // also turns by -90 degrees about z and moves 20 in y, putting the perimeter above the origin.
    if (layout == 1) return product(mirrorX(), moveBy(-20, 0));
    return product(product(mirrorX(), turnZ(-90)), moveBy(0, 20));
}

Matrix4x4 VividSceneViewProfile::holePlacementFor(int layout) {
    // The hole takes the other half: 20 in x side by side, or turned and -20 in y when stacked.
    if (layout == 1) return moveBy(20, 0);
    return product(turnZ(-90), moveBy(0, -20));
}

void VividSceneViewProfile::setProfileLayout(int flag) {
    // Placements depend on the layout, so the temporary profiles are rebuilt only on a real
    // change.
    bool changed = flag != profileLayout();
    VividSceneView::setProfileLayout(flag);
    if (changed) buildTempProfiles(true);
}

void VividSceneViewProfile::setViewMembers(const GrowArray<NameHandle>& handles, bool frame) {
    VividSceneView::setViewMembers(handles, frame);
    collectSelection();
    buildTempProfiles(true);
    // The split editor reloads the edited style's curves so its handles match the freshly copied
    // bevels.
    if (editedObject != nullptr && interactor() != nullptr)
        if (interactor()->handleEditor() != nullptr)
            interactor()->handleEditor()->loadCurves(editedObject->style(), false);
    fitToProfile(nullptr);
    requestRedraw();
}

void VividSceneViewProfile::releaseViewCaches() {
    // The temporary profiles are freed first, so every render-settings pointer and flag that
    // refers to them is cleared in the same call.
    deleteTempProfiles();
    editedObject = nullptr;
    perimeterShown_ = holeShown_ = holeBevelSeparate = false;
    RenderSettings& s = settings();
    s.editedProfile = s.secondProfile = nullptr;
    s.showEditedProfile = s.showSecondProfile = false;
    // The split editor's curves are the edited style's.
    if (interactor() != nullptr && interactor()->handleEditor() != nullptr)
        interactor()->handleEditor()->loadCurves(nullptr, false);
    VividSceneViewVector::releaseViewCaches();
}

// --- Temporary profiles ---

ObjectX* VividSceneViewProfile::firstEditableObject() const {
    // Returns the first selected member, in selection order, that is an extruded ObjectX visible
    // in the editor. Returns null without a scene or without such a member.
    VividSceneManager* scenes = sceneViewDocument().scenes;
    SceneX* scene = scenes != nullptr ? scenes->currentScene() : nullptr;
    if (scene == nullptr) return nullptr;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        auto* object = dynamic_cast<ObjectX*>(scene->selectedAt(i));
        if (object != nullptr && object->kind() == ObjectKind::Extruded &&
            object->isEditorVisible(true))
            return object;
    }
    return nullptr;
}

void VividSceneViewProfile::deleteTempProfiles() {
    // Only copies this view made, and so owns, are deleted; a lathe's borrowed bevelViewProfile is
    // only forgotten. The always-write flag given when a copy was made is taken back before its
    // deletion.
    for (auto [profile, owned] :
         {std::pair<Profile**, bool*>{&tempPerimeterProfile, &ownsTempPerimeter},
          {&tempHoleProfile, &ownsTempHole}}) {
        if (*profile != nullptr && *owned) {
            (*profile)->setAlwaysWrite(false);
            delete *profile;
        }
        *profile = nullptr;
        *owned = false;
    }
}

void VividSceneViewProfile::placeTemp(Profile* temp, const InputProfile2& bevelOutline,
                                      const Matrix4x4& placement) {
    // Replaces the temporary profile's own outline with the bevel outline, moved by placement, so
    // the copy shows the bevel at its layout spot. A temporary profile without an input profile is
    // left untouched.
    InputProfile2* outline = temp->inputProfile();
    if (outline == nullptr) return;
    outline->assign(bevelOutline);
    outline->transform(placement, false, false);
    // The selection of the replaced points is cleared after their outline is swapped.
    ProfileEditor(*temp).clearSelection();
    temp->outlineEdited();
}

// Without force this does nothing while the first editable object is still the edited one.
// Otherwise it resets every flag and render-settings pointer. A lathe, or an object with no style,
// then shows only its borrowed bevel view profile. An extrusion gets owned copies of its perimeter
// and hole profiles at the layout's placements.
void VividSceneViewProfile::buildTempProfiles(bool force) {
    ObjectX* object = firstEditableObject();
    if (!force && object == editedObject) return;
    deleteTempProfiles();
    bevelEditorMode = perimeterShown_ = holeShown_ = holeBevelSeparate = false;
    RenderSettings& s = settings();
    s.show2DOverlay = false;
    s.profileEditView = false;
    s.showEditedProfile = s.showSecondProfile = false;
    s.editedProfile = s.secondProfile = nullptr;
    GrowArray<Profile*> shown(0, 2);
    setOutlineProfiles(shown);
    editedObject = object;
    // bevelEditorMode is set even when no object is found; isMemberEditable then still guards
    // index 1.
    bevelEditorMode = true;
    if (object == nullptr) return;
    perimeterShown_ = true;
    ObjectXStyle* style = object->style();
    if (object->usesLongExtrusion() || style == nullptr) {
        // A lathe's face is its bevel: it is shown and edited as it is.
        tempPerimeterProfile = object->bevelViewProfile();
    } else {
        perimeterPlacement = perimeterPlacementFor(profileLayout());
        holePlacement = holePlacementFor(profileLayout());
        // The inverses are kept so mappedBack can return edited copies to the bevel's own
        // coordinates.
        perimeterInverse = inverseOf(perimeterPlacement);
        holeInverse = inverseOf(holePlacement);
        Scene* scene = object->scene();
        struct Copy {
            Profile* source;
            const char* name;
            const Matrix4x4& placement;
            Profile** temp;
            bool* owned;
        };
        for (const Copy& c : {Copy{style->perimeterProfile(), kTempPerimeterName,
                                   perimeterPlacement, &tempPerimeterProfile, &ownsTempPerimeter},
                              Copy{style->holeProfile(), kTempHoleName, holePlacement,
                                   &tempHoleProfile, &ownsTempHole}}) {
            // A missing source, or a profile class copyProfile does not know, leaves that copy
            // null, and the loop goes on to the other side.
            if (c.source == nullptr) continue;
            Profile* copy = copyProfile(scene, c.name, *c.source);
            if (copy == nullptr) continue;
            copy->setAlwaysWrite(true);
            *c.temp = copy;
            *c.owned = true;
            if (InputProfile2* outline = copy->inputProfile()) {
                // The copy's open shapes are oriented on a separate outline, which placeTemp then
                // assigns back into the same copy with the placement applied.
                InputProfile2 oriented(*outline);
                oriented.orientOpenShapes();
                placeTemp(copy, oriented, c.placement);
            }
        }
        // The hole counts as shown for every extruded style, even without a hole profile; the
        // settings below then hide the second profile while its copy is null.
        holeShown_ = true;
        // The hole is edited on its own only when the style does not track the perimeter profile.
        holeBevelSeparate = !style->tracksProfile();
    }
    // Index 0 is the perimeter and index 1 the hole, the indices isMemberEditable tests. The
    // perimeter entry may be null.
    shown.append(tempPerimeterProfile);
    if (holeShown_) shown.append(tempHoleProfile);
    setOutlineProfiles(shown);
    s.profileEditView = true;
    s.editedProfile = tempPerimeterProfile;
    s.showEditedProfile = tempPerimeterProfile != nullptr;
    s.secondProfile = tempHoleProfile;
    s.showSecondProfile = holeShown_ && tempHoleProfile != nullptr;
}

void VividSceneViewProfile::rebuildProfile() {
    buildTempProfiles(true);
    if (holeBevelSeparate && tempHoleProfile != nullptr) {
        ProfileEditor(*tempHoleProfile).clearSelection();
        updateSelectionFrame(false);
    }
}

// Outside bevel-editor mode, and for every index other than 1, the result is true.
bool VividSceneViewProfile::isMemberEditable(int i) const {
    // The hole is edited in its own right only when it does not follow the
    // perimeter; otherwise presses on it reach the perimeter.
    return !bevelEditorMode || i != 1 || holeBevelSeparate;
}

// --- Writing back ---

InputProfile2 VividSceneViewProfile::mappedBack(Profile* temp, const Matrix4x4& inverse) {
    // Undoes placeTemp: it copies the edited outline, orients it from bottom to top and applies
    // the inverse placement. A null copy or outline gives an empty profile.
    InputProfile2 out;
    if (temp == nullptr || temp->inputProfile() == nullptr) return out;
    out.assign(*temp->inputProfile());
    out.orientBottomToTop();
    out.transform(inverse, false, false);
    return out;
}

// Callers must have an editedObject with a style. The Pencil and Shape tools count as a change
// whatever the outline; other tools compare the mapped-back copy with the style's perimeter
// outline.
bool VividSceneViewProfile::perimeterChanged(bool pencilOrShape) {
    if (!perimeterShown_ || tempPerimeterProfile == nullptr) return false;
    Profile* target = editedObject->style()->perimeterProfile();
    if (target == nullptr || target->inputProfile() == nullptr) return false;
    return pencilOrShape ||
           !mappedBack(tempPerimeterProfile, perimeterInverse).equals(*target->inputProfile());
}

bool VividSceneViewProfile::holeChanged(bool pencilOrShape) {
    // Only a hole edited apart from the perimeter can count as changed.
    if (!holeShown_ || !holeBevelSeparate || tempHoleProfile == nullptr) return false;
    Profile* target = editedObject->style()->holeProfile();
    if (target == nullptr || target->inputProfile() == nullptr) return false;
    return pencilOrShape ||
           !mappedBack(tempHoleProfile, holeInverse).equals(*target->inputProfile());
}

// Replaces the style profile's outline, clears its selection, orients its open shapes and marks it
// edited. A preference user bevel of the same name, when it is a different object, then takes the
// same outline.
void VividSceneViewProfile::writeBack(Profile* styleProfile, const InputProfile2& outline) {
    InputProfile2* target = styleProfile->inputProfile();
    if (target == nullptr) return;
    target->assign(outline);
    ProfileEditor(*styleProfile).clearSelection();
    target->orientOpenShapes();
    styleProfile->outlineEdited();
    // A user-drawn bevel of the same name keeps the same outline.
    if (VividPrefs* p = prefs()) {
        if (ProfileI* user = p->findBevelStyle(styleProfile->name())) {
            if (user != styleProfile && user->inputProfile() != nullptr) {
                user->inputProfile()->assign(*target);
                user->outlineEdited();
            }
        }
    }
}

bool VividSceneViewProfile::applyProfileEdit(bool force) {
    // The result is always true. Lathes and objects without a style are edited in their own
    // profile, so nothing is written back.
    if (editedObject == nullptr || editedObject->usesLongExtrusion() ||
        editedObject->style() == nullptr)
        return true;
    ObjectXStyle* style = editedObject->style();
    const bool pencilOrShape = activeTool() == ToolKind::Pencil || activeTool() == ToolKind::Shape;
    Profile* perimeter = style->perimeterProfile();
    Profile* hole = style->holeProfile();
    // oneProfile: both sides are the same profile, so writing one side must refresh the other
    // side's copy.
    const bool oneProfile = perimeter != nullptr && perimeter == hole;
    // The perimeter wins: the hole is tested only when the perimeter is missing, has no copy, or
    // is unchanged, so one call writes at most one side.
    if (perimeter != nullptr && tempPerimeterProfile != nullptr &&
        (force || perimeterChanged(pencilOrShape))) {
        InputProfile2 outline = mappedBack(tempPerimeterProfile, perimeterInverse);
        writeBack(perimeter, outline);
        // The copy that was edited stays as it is: the points a gesture holds
        // live in it.
        tempPerimeterProfile->outlineEdited();
        // A tracking or shared hole shows the perimeter's new outline, placed at the hole's spot.
        if (holeShown_ && tempHoleProfile != nullptr && (style->tracksProfile() || oneProfile))
            placeTemp(tempHoleProfile, outline, holePlacement);
    } else if (hole != nullptr && tempHoleProfile != nullptr && holeChanged(pencilOrShape)) {
        InputProfile2 outline = mappedBack(tempHoleProfile, holeInverse);
        writeBack(hole, outline);
        tempHoleProfile->outlineEdited();
        if (oneProfile && tempPerimeterProfile != nullptr)
            placeTemp(tempPerimeterProfile, outline, perimeterPlacement);
    }
    return true;
}

// --- Locked bevels ---

bool VividSceneViewProfile::editTouchesLockedBevel() {
    const bool pointOrCurve = usesPointHandles(activeTool(), activeSubTool()) ||
                              isCurveTool(activeTool(), activeSubTool());
    // Only the Arrow tool and tools with point or curve handles edit bevel points; any other tool
    // never touches a locked bevel.
    if (activeTool() != ToolKind::Arrow && !pointOrCurve) return false;
    if (editedObject == nullptr || editedObject->usesLongExtrusion() ||
        editedObject->style() == nullptr)
        return false;
    const bool pencilOrShape = activeTool() == ToolKind::Pencil || activeTool() == ToolKind::Shape;
    ObjectXStyle* style = editedObject->style();
    // The perimeter is tested first, and a change there decides the answer.
    if (perimeterChanged(pencilOrShape)) return isLockedBevel(style->perimeterProfile());
    if (holeChanged(pencilOrShape)) return isLockedBevel(style->holeProfile());
    return false;
}

// sceneX is the scene x of the press. A negative x picks the perimeter (only when shown),
// otherwise the separate hole, and otherwise the perimeter. The result is true when the press may
// go on; an unlocked bevel first gets pending edits written.
bool VividSceneViewProfile::confirmEditLockedBevel(double sceneX) {
    if (editedObject == nullptr || editedObject->style() == nullptr) return true;
    if (editedObject->usesLongExtrusion()) {
        applyProfileEdit(false);
        return true;
    }
    ObjectXStyle* style = editedObject->style();
    Profile* bevel = nullptr;
    bool perimeter = true;
    if (sceneX < 0.0) {
        if (perimeterShown_) bevel = style->perimeterProfile();
    } else if (holeShown_ && holeBevelSeparate) {
        bevel = style->holeProfile();
        perimeter = false;
    } else {
        bevel = style->perimeterProfile();
    }
    if (bevel == nullptr) return true;
    if (!isLockedBevel(bevel)) {
        applyProfileEdit(false);
        return true;
    }
    clearEditSelection(false);
    copyLockedBevel(bevel, perimeter);
    // The press that asked is dropped either way: the next one edits the
    // copy.
    return false;
}

// On No, or a cancelled name, the copies are rebuilt from the style, so the edit made on them is
// lost, and false is returned. On success true is returned.
bool VividSceneViewProfile::copyLockedBevel(Profile* bevel, bool perimeter) {
    int answer = askUser(nullptr,
                         "\rThis bevel is locked.\r\rWould you like to create a copy that you can "
                         "modify?",
                         "Yes", "No", nullptr, 0, "");
    auto drop = [this]() {
        buildTempProfiles(true);
        requestRedraw();
        return false;
    };
    if (answer != 1) return drop();
    Scene* scene = bevel->scene();
    VividPrefs* p = prefs();
    SceneX* userBevels = p != nullptr ? p->userBevels() : nullptr;
    std::string proposal = std::string("Based on ") + bevel->name();
    // The proposal is "Based on " and the bevel's name, made unique across the scene and the user
    // bevels when that name is taken.
    if (nameTaken(scene, userBevels, proposal))
        proposal = makeUniqueMemberName(*scene, proposal.c_str(), userBevels);
    char answerText[256] = {};
    // The loop runs until the user cancels or gives a name neither scene holds; each taken name is
    // reported and a unique variant is proposed.
    for (;;) {
        // The prompt text holds at most 255 characters; a longer proposal is cut short.
        std::snprintf(answerText, sizeof answerText, "%s", proposal.c_str());
        if (!promptForText(getTopWindow(), "Bevel Name", "Set bevel name:", -1, answerText,
                           answerText))
            return drop();
        if (!nameTaken(scene, userBevels, answerText)) break;
        showAlert("\rThat name is taken. Please try another.", this);
        proposal = makeUniqueMemberName(*scene, answerText, userBevels);
    }
    const std::string name = answerText;
    // One ProfileI of the new name goes into the bevel's scene and one into the preferences' user
    // bevels. Each takes the locked bevel's outline, and the name as filename and layer.
    for (Scene* target : {scene, static_cast<Scene*>(userBevels)}) {
        if (target == nullptr) continue;
        auto* copy = new ProfileI(target, name.c_str());
        if (bevel->inputProfile() != nullptr && copy->inputProfile() != nullptr)
            copy->inputProfile()->assign(*bevel->inputProfile());
        copy->setFilename(name.c_str());
        copy->setLayer(name.c_str());
        copy->outlineEdited();
    }
    ObjectXStyle* editedStyle = editedObject->style();
    const bool tied = editedStyle->tracksProfile();
    DrawingViewDocument& doc = drawingViewDocument();
    auto repoint = [&](ObjectXStyle* style) {
        if (style == nullptr) return;
        // A style that tracked its perimeter before, but no longer does after the repoint, also
        // gets its hole set to the new name.
        if (perimeter) {
            style->setPerimeterProfileByName(name.c_str());
            if (tied && !style->tracksProfile()) style->setHoleProfileByName(name.c_str());
        } else {
            style->setHoleProfileByName(name.c_str());
        }
    };
    // Every selected extruded object is repointed when the document has an object manager, and
    // otherwise only the edited one.
    if (doc.objects != nullptr) {
        int cursor = 0;
        while (Object* object = doc.objects->nextSelectedObject(cursor))
            if (auto* extruded = dynamic_cast<ObjectX*>(object)) repoint(extruded->style());
    } else {
        repoint(editedStyle);
    }
    // The copies are rebuilt from the repointed style, so the next press edits the new bevel.
    buildTempProfiles(true);
    updatePanel(kPanelObjectControls, 0);
    if (p != nullptr) p->saveUserBevels();
    applyProfileEdit(false);
    return true;
}

// --- Selection frame and undo ---

void VividSceneViewProfile::updateSelectionFrame(bool recentre) {
    // recentre writes pending edits first. The copies are rebuilt only when the edited object
    // changed, and the base always recentres.
    if (recentre) applyProfileEdit(false);
    buildTempProfiles(false);
    VividSceneViewVector::updateSelectionFrame(true);
}

void VividSceneViewProfile::recordEditUndo() {
    // Runs once each time undo is armed: the flag is cleared before anything else.
    if (!undoArmed) return;
    undoArmed = false;
    // Edits are written back with force, so the recorded profiles hold the current outline.
    applyProfileEdit(true);
    if (editedObject == nullptr || !bevelEditorMode || editedObject->style() == nullptr) return;
    ObjectXStyle* style = editedObject->style();
    GrowArray<SceneMember*> members(0, 4);
    // Undo covers only style profiles this view copied: the perimeter, and a separately edited
    // hole, plus the object's outline profile.
    if (perimeterShown_ && tempPerimeterProfile != nullptr && ownsTempPerimeter &&
        style->perimeterProfile() != nullptr)
        members.append(style->perimeterProfile());
    if (holeShown_ && ownsTempHole && holeBevelSeparate && style->holeProfile() != nullptr)
        members.append(style->holeProfile());
    if (Profile* face = editedObject->outlineProfile()) members.append(face);
    recordUndoForMembers(members, 0);
}

// --- Framing ---

void VividSceneViewProfile::fitToProfile(const GrowArray<Vector3D>* extraPoints) {
    // The fit covers the extra points plus fixed anchors: (20, 0) and (-20, 100) when the hole
    // bevel shows, and otherwise only the origin.
    GrowArray<Vector3D> points(0, 4);
    if (extraPoints != nullptr)
        for (const Vector3D& point : *extraPoints) points.append(point);
    if (showsHoleBevel()) {
        points.append(Vector3D(20, 0, 0));
        points.append(Vector3D(-20, 100, 0));
    } else {
        points.append(Vector3D(0, 0, 0));
    }
    fitToDrawing(false, &points);
}

// --- Edit commands ---

bool VividSceneViewProfile::canPaste() {
    ObjectScrap* scrap = drawingViewDocument().scrap;
    return scrap != nullptr && (!scrap->curveScrap().empty() || scrap->hasObjects());
}

bool VividSceneViewProfile::copy() {
    ObjectScrap* scrap = drawingViewDocument().scrap;
    if (scrap == nullptr) return false;
    GrowArray<CompositeCurve2> curves(0, 4);
    // Only the selected curves go to the scrap's curve list.
    copySelectedCurves(curves);
    scrap->setCurveScrap(std::vector<CompositeCurve2>(curves.begin(), curves.end()));
    return true;
}

bool VividSceneViewProfile::cut() {
    if (!copy()) return false;
    deleteSelection(true);
    applyProfileEdit(false);
    return true;
}

bool VividSceneViewProfile::duplicate() {
    // Pastes the just-copied curves with the preferences' duplication offset.
    return copy() && paste(true);
}

// Scrap curves are always added to the perimeter copy, never to the hole.
bool VividSceneViewProfile::paste(bool withOffset) {
    if (editedObject == nullptr) return false;
    // A paste changes the perimeter bevel: a locked one is offered as a copy
    // first, and a refusal leaves it as it was.
    if (isLockedBevel(editedObject->style() != nullptr ? editedObject->style()->perimeterProfile()
                                                       : nullptr) &&
        !editedObject->usesLongExtrusion()) {
        clearEditSelection(false);
        if (!copyLockedBevel(editedObject->style()->perimeterProfile(), true)) return false;
    }
    ObjectScrap* scrap = drawingViewDocument().scrap;
    if (scrap == nullptr || scrap->curveScrap().empty() || tempPerimeterProfile == nullptr ||
        tempPerimeterProfile->inputProfile() == nullptr) {
        beep();
        return false;
    }
    // Undo is recorded on the edited object before its outline changes.
    recordUndoForMember(editedObject, 0);
    // The preferences' duplication offset moves a duplicate off its source.
    double dx = 0.0, dy = 0.0;
    // With an offset of (10, 10), every pasted curve moves 10 right and 10 up in profile units;
    // without withOffset the curves keep their place.
    if (VividPrefs* p = prefs(); withOffset && p != nullptr) {
        dx = p->duplicationOffset[0];
        dy = p->duplicationOffset[1];
    }
    InputProfile2* outline = tempPerimeterProfile->inputProfile();
    for (const CompositeCurve2& curve : scrap->curveScrap()) {
        outline->shapes.append(curve);
        // Refers to the copy just appended to the outline, not to the scrap's curve.
        CompositeCurve2& added = outline->shapes[outline->shapes.count - 1];
        if (dx != 0.0 || dy != 0.0) added.translate(dx, dy);
        added.updateClosure();
    }
    tempPerimeterProfile->outlineEdited();
    // force writes the pasted curves back without comparing outlines.
    applyProfileEdit(true);
    fitToProfile(nullptr);
    updatePanel(kPanel3DPreview, 1);
    updatePanel(kPanelObjectList, 1);
    requestRedraw();
    return true;
}

// --- Keys, idle and drawing ---

void VividSceneViewProfile::updateDeletePanels() {
    for (int panel : {kPanel3DPreview, kPanelObjectDrawing, kPanelObjectList})
        updatePanel(panel, 1);
    updatePanel(kPanelMaterialSplits, 0);
}

bool VividSceneViewProfile::onKeyDown(qvEvent& event) {
    // The deletion keys; any other key goes to the maximise test or the base class.
    if (event.keyCode == 8 || event.keyCode == 1046) {
        // A deletion changes the bevel its points lie on: a locked one is
        // offered as a copy first, and a refusal keeps the points.
        if (selectedPoints.count > 0 && editedObject != nullptr && editedObject->style() &&
            !editedObject->usesLongExtrusion()) {
            ObjectXStyle* style = editedObject->style();
            bool onHole = false;
            // onHole becomes true when any edited profile is the separately edited hole copy; the
            // hole bevel is then the one tested for a lock.
            for (Profile* profile : editedProfiles)
                onHole = onHole || (profile == tempHoleProfile && holeBevelSeparate);
            Profile* bevel = onHole ? style->holeProfile() : style->perimeterProfile();
            if (isLockedBevel(bevel)) {
                clearEditSelection(false);
                copyLockedBevel(bevel, !onHole);
                return false;
            }
        }
        // The loop walks a copy of the selection, so changes deletePoint makes to selectedPoints
        // do not disturb it.
        GrowArray<CurvePoint*> points(selectedPoints);
        for (CurvePoint* point : points) deletePoint(point, true);
        applyProfileEdit(false);
        updateSelectionFrame(false);
        updateDeletePanels();
        // false tells the caller the key was handled, in the sense of the base's notHandled
        // result.
        return false;
    }
    if (event.keyCode == kMaximiseKey) {
        toggleMaximised(true);
        return false;
    }
    bool notHandled = VividSceneViewVector::onKeyDown(event);
    // A key the base handled may have moved points, so the edit is written back.
    if (!notHandled) applyProfileEdit(false);
    return notHandled;
}

void VividSceneViewProfile::onIdle() {
    VividSceneViewVector::onIdle();
}

bool VividSceneViewProfile::onDraw(qvEvent& event) {
    // The overlay is filled before the base paint, so the segments it puts into the render
    // settings are drawn in the same frame.
    fillSplitOverlay();
    VividSceneView::onDraw(event);
    return false;
}

// --- Material splits ---

bool VividSceneViewProfile::splitSide(int side, Profile** profile, const Matrix4x4** placement) {
    // Side 0 is the perimeter and any other side the hole. The output pointers are written
    // whenever the style is there, even when false is returned.
    if (editedObject == nullptr || editedObject->usesLongExtrusion()) return false;
    ObjectXStyle* style = editedObject->style();
    if (style == nullptr) return false;
    if (side == 0) {
        *profile = style->perimeterProfile();
        *placement = &perimeterPlacement;
        return perimeterShown_ && tempPerimeterProfile != nullptr && *profile != nullptr;
    }
    // A hole that is the perimeter's profile has no splits of its own.
    *profile = style->holeProfile();
    *placement = &holePlacement;
    return holeShown_ && tempHoleProfile != nullptr && *profile != nullptr &&
           *profile != style->perimeterProfile();
}

// Maps a view pixel to the split editor's bevel plane, and gives the scene length of one pixel in
// scale. Returns false without an edited object, with no perimeter shown, or with no positive
// scale.
bool VividSceneViewProfile::splitPlanePoint(double x, double y, Vector2D* point, double* scale) {
    if (editedObject == nullptr || !perimeterShown_) return false;
    const Vector3D at =
        sceneAt(qvPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))));
    double units = 0.0;
    // units is the scene length of one pixel at the origin, as every pixel size of the overlay
    // uses it.
    sceneToView(Vector3D(0, 0, 0), &units);
    if (units <= 0.0) return false;
    *scale = units;
    // Side by side the perimeter lies left of x = 0, stacked above y = 0.
    const bool perimeterHalf = profileLayout() == 1 ? at.x < 0.0 : at.y > 0.0;
    Profile* profile = nullptr;
    const Matrix4x4* placement = nullptr;
    Vector3D bevel;
    if (!perimeterHalf && splitSide(1, &profile, &placement)) {
        // The hole half maps back through the hole inverse unchanged.
        transformPoint(bevel, holeInverse, at);
        *point = Vector2D(bevel.x, bevel.y);
        return true;
    }
    // The perimeter, or a hole copy that shows the perimeter's outline.
    transformPoint(bevel, perimeterHalf || !holeShown_ ? perimeterInverse : holeInverse, at);
    *point = Vector2D(-bevel.x - kPlaneMirror, bevel.y);
    return true;
}

bool VividSceneViewProfile::intervalHandleAt(int side, int shape, int interval, Vector3D* point) {
    Profile* profile = nullptr;
    const Matrix4x4* placement = nullptr;
    if (!splitSide(side, &profile, &placement)) return false;
    InputProfile2* outline = profile->inputProfile();
    ObjectXStyle* style = editedObject->style();
    const ProfilePropertyEntry* entry =
        side == 0 ? style->perimeterProperty(shape) : style->holeProperty(shape);
    // The shape and interval indices are checked against the outline and the property entry before
    // any lookup.
    if (outline == nullptr || entry == nullptr || shape < 0 || shape >= outline->shapes.count ||
        interval < 0 || interval >= entry->intervals.count)
        return false;
    double units = 0.0;
    sceneToView(Vector3D(0, 0, 0), &units);
    const CompositeCurve2 curve = splitCurve(outline->shapes[shape]);
    const MaterialInterval& band = entry->intervals[interval];
    Vector2D at, normal;
    // The handle hangs off the point at the middle of the interval's parameter range.
    curve.pointAt(false, band.start + (band.end - band.start) / 2, at, normal);
    // The split editor picks an interval at this point beside its middle.
    const Vector2D along(normal.y, -normal.x);
    // The handle lies 9.5 pixels against along and 8 pixels down from that point, before
    // placement.
    const Vector3D handle(at.x - 9.5 * units * along.x, at.y - 9.5 * units * along.y - 8.0 * units,
                          0.0);
    transformPoint(*point, *placement, handle);
    return true;
}

void VividSceneViewProfile::fillSplitOverlay() {
    RenderSettings& s = settings();
    // The counts are reset, not freed, so the arrays are refilled on every paint.
    s.overlaySegments.count = 0;
    s.overlaySegmentColors.count = 0;
    s.showSmallOverlays = false;
    if (editedObject == nullptr || editedObject->style() == nullptr) return;
    ObjectXStyle& style = *editedObject->style();
    double units = 0.0;
    sceneToView(Vector3D(0, 0, 0), &units);
    // Without a positive pixel scale no overlay is drawn.
    if (units <= 0.0) return;
    const ColorRGBA black(0.0f, 0.0f, 0.0f, 1.0f);
    auto segment = [&s](const Vector3D& a, const Vector3D& b, const ColorRGBA& colour) {
        s.overlaySegments.append(a);
        s.overlaySegments.append(b);
        s.overlaySegmentColors.append(colour);
        s.overlaySegmentColors.append(colour);
    };
    // A square of half width h pixels, filled with colour and edged black.
    auto square = [&](const Vector3D& c, double h, const ColorRGBA& colour) {
        // The square is filled with horizontal lines one pixel apart inside the edges, then framed
        // in black. With h = 4, lines run at y = -3 to 3 pixels, seven in all.
        const double r = h * units;
        for (double y = -r + units; y < r; y += units)
            segment(Vector3D(c.x - r, c.y + y, 0), Vector3D(c.x + r, c.y + y, 0), colour);
        const Vector3D corners[4] = {Vector3D(c.x - r, c.y - r, 0), Vector3D(c.x + r, c.y - r, 0),
                                     Vector3D(c.x + r, c.y + r, 0), Vector3D(c.x - r, c.y + r, 0)};
        for (int i = 0; i < 4; ++i) segment(corners[i], corners[(i + 1) % 4], black);
    };
    ProfileHandleEditor* editor = interactor() != nullptr ? interactor()->handleEditor() : nullptr;
    for (int side = 0; side < 2; ++side) {
        Profile* profile = nullptr;
        const Matrix4x4* placement = nullptr;
        // A side with no split data, or whose profile has no outline, is skipped.
        if (!splitSide(side, &profile, &placement) || profile->inputProfile() == nullptr) continue;
        const InputProfile2& outline = *profile->inputProfile();
        auto place = [&](const Vector2D& p) {
            Vector3D out;
            transformPoint(out, *placement, Vector3D(p.x, p.y, 0));
            return out;
        };
        for (int i = 0; i < outline.shapes.count; ++i) {
            const ProfilePropertyEntry* entry =
                side == 0 ? style.perimeterProperty(i) : style.holeProperty(i);
            if (entry == nullptr || entry->intervals.count == 0) continue;
            const CompositeCurve2 curve = splitCurve(outline.shapes[i]);
            for (int k = 0; k < entry->intervals.count; ++k) {
                const MaterialInterval& band = entry->intervals[k];
                const ColorRGBA colour = partColour(style, band.part);
                // The interval as a band 3 pixels beside the outline.
                const int steps = std::max(2, static_cast<int>((band.end - band.start) * 64));
                Vector3D previous;
                for (int j = 0; j <= steps; ++j) {
                    Vector2D at, normal;
                    curve.pointAt(false, band.start + (band.end - band.start) * j / steps, at,
                                  normal);
                    const Vector2D n = unit(normal);
                    // Each sample moves 3 pixels along the unit normal before it is placed.
                    const Vector3D p =
                        place(Vector2D(at.x + 3 * units * n.x, at.y + 3 * units * n.y));
                    if (j > 0) segment(previous, p, colour);
                    previous = p;
                }
                // Each interval after the first gets a black tick across the outline at its start,
                // running from 6 pixels against the normal to 8 along it.
                if (k > 0) {
                    Vector2D at, normal;
                    curve.pointAt(false, band.start, at, normal);
                    const Vector2D n = unit(normal);
                    segment(place(Vector2D(at.x - 6 * units * n.x, at.y - 6 * units * n.y)),
                            place(Vector2D(at.x + 8 * units * n.x, at.y + 8 * units * n.y)), black);
                }
                Vector3D handle;
                if (!intervalHandleAt(side, i, k, &handle)) continue;
                // The interval a split is being dropped on stands out in
                // the split's colour.
                const bool target = splitDropState == 1 && editor != nullptr &&
                                    editor->faceHandle == 3 && editor->side == side &&
                                    editor->shape == i && editor->boundary == k;
                // A target square is 7 pixels half-wide in the dragged split's colour; the others
                // are 4 pixels in the band's colour.
                square(handle, target ? 7 : 4, target ? partColour(style, splitDropIndex) : colour);
            }
        }
    }
    // Small overlays are turned on only when at least one segment was added.
    s.showSmallOverlays = s.overlaySegments.count > 0;
}

ProfileHandleEditor* VividSceneViewProfile::splitEditor() {
    ProfileHandleEditor* editor = interactor() != nullptr ? interactor()->handleEditor() : nullptr;
    // Each call installs the plane mapping again, so the editor maps pointer positions through
    // this view's splitPlanePoint; the destructor clears it.
    if (editor != nullptr)
        editor->setPlaneMapping([this](double x, double y, Vector2D* point, double* scale) {
            return splitPlanePoint(x, y, point, scale);
        });
    return editor;
}

bool VividSceneViewProfile::dragEnter(qvWindow* dragged, const qvPoint& position) {
    // The drop state is reset on every entry, so a refused drag leaves nothing behind.
    splitDropState = 0;
    splitDropIndex = -1;
    borrowedDock = -1;
    VividSceneManager* scenes = sceneViewDocument().scenes;
    SceneX* scene = scenes != nullptr ? scenes->currentScene() : nullptr;
    auto* first = scene != nullptr && scene->selectionCount() > 0
                      ? dynamic_cast<ObjectX*>(scene->selectedAt(0))
                      : nullptr;
    ProfileHandleEditor* editor = splitEditor();
    // The drag is refused unless the first selected member is an ObjectX with a style, the editor
    // exists and the view has an edited style.
    if (first == nullptr || first->style() == nullptr || editor == nullptr ||
        editedObject == nullptr || editedObject->style() == nullptr)
        return false;
    const int id = dragged != nullptr ? dragged->getCommandId() : 0;
    auto* swatch = dynamic_cast<VividSwatchControl*>(dragged);
    PanelLink& panels = panelLink();
    // A dock button's command id gives its split index directly: id 10809 is split 2.
    if (id >= kFirstSplitCommandId && id < kFirstSplitCommandId + kSplitCount) {
        splitDropIndex = id - kFirstSplitCommandId;
    } else if (swatch != nullptr && swatch->dragKind() == kSwatchMaterial &&
               swatch->style() != nullptr) {
        // The dock that shows the material, else the first empty one, which
        // takes it for the drag.
        int empty = -1;
        // The search stops at the first dock that shows the material; the first empty dock is
        // remembered as a fallback.
        for (int i = 0; i < kSplitCount && splitDropIndex < 0; ++i) {
            VividStyle* shown = panels.dockStyle(i);
            if (shown == swatch->style()) splitDropIndex = i;
            if (shown == nullptr && empty < 0) empty = i;
        }
        if (splitDropIndex < 0 && empty >= 0) {
            panels.setDock(empty, swatch->style());
            // borrowedDock records the loan, so dragLeave can empty that dock again.
            borrowedDock = splitDropIndex = empty;
        }
    }
    if (splitDropIndex < 0) return false;
    splitDropState = 1;
    // The editor's mode is saved for dragLeave. Then mode 2 is set, the split made current, and a
    // press given at the entry point.
    splitModeBefore_ = editor->editMode();
    // The splits are picked on the bevels this view shows.
    editor->loadCurves(editedObject->style(), false);
    editor->setEditMode(2);
    editor->setCurrentSplit(splitDropIndex);
    editor->mouseDown(position.x, position.y, false);
    requestRedraw();
    return true;
}

bool VividSceneViewProfile::dragOver(qvWindow*, const qvPoint& position, bool& showFeedback) {
    // No drag feedback is asked of the window in any case.
    showFeedback = false;
    ProfileHandleEditor* editor = splitEditor();
    if (splitDropState != 1 || editor == nullptr) return false;
    editor->drag(position.x, position.y);
    requestRedraw();
    return true;
}

bool VividSceneViewProfile::drop(qvWindow*, const qvPoint&) {
    ProfileHandleEditor* editor = splitEditor();
    if (splitDropState != 1 || editor == nullptr) return false;
    splitDropState = 0;
    editor->finishDrag();
    int index = -1, kind = 0, entry = -1;
    // The editor's picked handle decides what the object manager applies to the selection; the
    // editor then returns to mode 1.
    editor->pickedHandle(&index, &kind, &entry);
    if (VividObjectManager* objects = drawingViewDocument().objects)
        objects->applyProfileSettingToSelection(index, kind, false, -1);
    editor->setEditMode(1);
    updatePanel(kPanel3DPreview, 1);
    requestRedraw();
    return true;
}

void VividSceneViewProfile::dragLeave(qvWindow*, const qvPoint&) {
    splitDropState = 0;
    // The editor goes back to the mode it had before the drag entered.
    if (ProfileHandleEditor* editor = splitEditor()) {
        editor->clearDragFlags();
        editor->setEditMode(splitModeBefore_);
    }
    requestRedraw();
    // A dock lent for the drag is emptied, and the docks are refreshed.
    if (borrowedDock >= 0) {
        panelLink().setDock(borrowedDock, nullptr);
        borrowedDock = -1;
        panelLink().refreshDocks();
    }
}

// --- The inset ---

void VividSceneViewProfile::setBounds(const qvRect& rect) {
    VividSceneViewVector::setBounds(rect);
    // After every resize the window is raised to the top of its siblings without being moved,
    // sized or activated.
    if (getHwnd() != nullptr)
        SetWindowPos(getHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Insets are fractions of the parent's client area. Maximising saves the four edges and sets 0 to
// 1 in both directions; the next call restores the saved edges.
void VividSceneViewProfile::toggleMaximised(bool relayout) {
    if (insetMaximised) {
        setInsetLeft(savedEdges[0]);
        setInsetRight(savedEdges[1]);
        setInsetTop(savedEdges[2]);
        setInsetBottom(savedEdges[3]);
        insetMaximised = false;
    } else {
        savedEdges[0] = insetLeft();
        savedEdges[1] = insetRight();
        savedEdges[2] = insetTop();
        savedEdges[3] = insetBottom();
        insetMaximised = true;
        setInsetLeft(0.0);
        setInsetRight(1.0);
        setInsetTop(0.0);
        setInsetBottom(1.0);
    }
    // Without relayout, as in the destructor, only the stored edges change.
    if (!relayout) return;
    if (auto* container = dynamic_cast<VividMultiSceneView*>(getParent())) container->relayout();
    requestRedraw();
    fitToProfile(nullptr);
}

qvPoint VividSceneViewProfile::parentPoint() const {
    // The cursor is read from the system and put into the parent's coordinates, because the view
    // moves during an inset drag and positions relative to it would shift.
    POINT p = {0, 0};
    GetCursorPos(&p);
    auto* self = const_cast<VividSceneViewProfile*>(this);
    qvWindow* parent = self->getParent();
    if (parent != nullptr) ScreenToClient(parent->getHwnd(), &p);
    return qvPoint(p.x, p.y);
}

bool VividSceneViewProfile::onMouseDown(qvEvent& event) {
    qvRect client;
    getClientRect(client);
    int corner = -1;
    // A press within kInsetBorderWidth of an edge starts an inset drag instead of an edit: a
    // corner resizes and a plain edge moves.
    if (nearInsetEdge(event.position, client.right - client.left, client.bottom - client.top,
                      kInsetBorderWidth, &corner)) {
        insetDragActive = true;
        insetEdgeGrab = corner;
        // The bounds and pointer at the press are the fixed start that every later move is
        // measured from.
        getBounds(insetDragBounds);
        insetDragPress = parentPoint();
        setCursorResource(corner >= 0 ? kResizeCursor : kMoveCursor);
        captureMouse();
        return false;
    }
    const int tool = static_cast<int>(activeTool());
    // Tools from Roll through Pick, in ToolKind order, count as navigation; they never lead to the
    // locked-bevel check, nor does a press with the space bar held.
    const bool navigation =
        tool >= static_cast<int>(ToolKind::Roll) && tool <= static_cast<int>(ToolKind::Pick);
    if (!navigation && !isSpaceDown()) {
        movedFlag = true;
        // A refused locked bevel drops the press before the base class sees it.
        if (!confirmEditLockedBevel(sceneAt(event.position).x)) return false;
    }
    return VividSceneViewVector::onMouseDown(event);
}

bool VividSceneViewProfile::onMouseMove(qvEvent& event) {
    if (insetDragActive) {
        qvPoint now = parentPoint();
        // Offsets are measured from the press and applied to the bounds saved then, so errors do
        // not build up over moves. For example, dragging corner 2 by (10, 5) moves the right edge
        // 10 and the bottom 5.
        const int dx = now.x - insetDragPress.x, dy = now.y - insetDragPress.y;
        qvRect r = insetDragBounds;
        if (insetEdgeGrab >= 0) {
            // Resizing ends the maximised state without restoring the saved edges.
            insetMaximised = false;
            setCursorResource(kResizeCursor);
            if (insetEdgeGrab == 0 || insetEdgeGrab == 3) r.left += dx;
            if (insetEdgeGrab == 1 || insetEdgeGrab == 2) r.right += dx;
            if (insetEdgeGrab == 0 || insetEdgeGrab == 1) r.top += dy;
            if (insetEdgeGrab == 2 || insetEdgeGrab == 3) r.bottom += dy;
        } else {
            setCursorResource(kMoveCursor);
            r.offset(dx, dy);
        }
        qvWindow* parent = getParent();
        qvRect area;
        if (parent != nullptr) parent->getClientRect(area);
        // Edges become fractions of the parent's client size, with a size of at least 1 to avoid
        // dividing by zero: a left edge at 200 in a parent 800 wide gives 0.25.
        const double w = std::max(1, area.right - area.left);
        const double h = std::max(1, area.bottom - area.top);
        setInsetLeft(r.left / w);
        setInsetRight(r.right / w);
        setInsetTop(r.top / h);
        setInsetBottom(r.bottom / h);
        if (auto* container = dynamic_cast<VividMultiSceneView*>(parent)) container->relayout();
        requestRedraw();
        fitToProfile(nullptr);
        return VividSceneViewVector::onMouseMove(event);
    }
    // Without a press, hovering over the border shows the resize or move cursor.
    if (!mouseIsDown) {
        qvRect client;
        getClientRect(client);
        int corner = -1;
        if (nearInsetEdge(event.position, client.right - client.left, client.bottom - client.top,
                          kInsetBorderWidth, &corner))
            setCursorResource(corner >= 0 ? kResizeCursor : kMoveCursor);
    }
    return VividSceneViewVector::onMouseMove(event);
}

bool VividSceneViewProfile::onMouseUp(qvEvent& event) {
    if (insetDragActive) {
        // Ends an inset drag and lets the shelf show its tool's cursor again.
        insetDragActive = false;
        releaseMouse();
        syncToolFromShelf(false, false, true);
        return false;
    }
    // Pending edits are written before the base sees the release. With the Pencil they are written
    // again after it, and the frame and panels are refreshed as after a deletion.
    applyProfileEdit(false);
    bool notHandled = VividSceneViewVector::onMouseUp(event);
    if (activeTool() == ToolKind::Pencil) {
        applyProfileEdit(false);
        updateSelectionFrame(false);
        updateDeletePanels();
    }
    return notHandled;
}
