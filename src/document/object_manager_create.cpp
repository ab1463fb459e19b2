// The commands that put new objects into the scene: nulls, groups,
// primitives, flags, lathe and vector objects and 3D text, with the
// placement on tracks, the selection and the refresh they share.
#include <algorithm>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/busy_cursor.h"
#include "core/vector.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/primitive_outlines.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "simulation/flag_cluster.h"
#include "simulation/flag_unit.h"
#include "text/text_block.h"
#include "text/text_members.h"
#include "text/text_objects.h"

namespace {

// Builds new scene members and fits them into the document. Each create command first calls
// beginPlacement, which records undo when asked, notes the timeline row of the current selection
// and clears the selection. It then builds the object and parents it to the scene root. When
// interactive, it hands the object to placeOnTracks, selects it with selectOnly and repaints
// through refreshAfterEdit, deleting what it built if placement returns non-zero. Non-interactive
// calls stop after building. The 3D Text command instead runs a dialog and keeps its options
// across calls in a function-local TextDialogMemory and in the text manager.
constexpr int kObjectControlsPanel = 4;
constexpr int kObjectDrawingPanel = 14;
constexpr int kPreviewPanel = 1;
// The change flag that has an object's geometry rebuilt.
constexpr unsigned kRebuildFlag = 0x20u;
// The commands that restart the timeline's playback.
constexpr int kPlayCommand = 10084;
constexpr int kPlayWorkRangeCommand = 10089;
// The narrowest the 3D Text dialog opens.
constexpr int kTextDialogMinWidth = 970;

// The name made unique in scene when the scene holds it already.
std::string uniqueName(SceneX& scene, const char* base) {
    // contains is asked with both flags true, and only a clash makes makeUniqueName rewrite the
    // string, so a free base such as "Flag.1" is kept exactly as given.
    std::string name = base;
    if (scene.nameTable().contains(name.c_str(), true, true)) scene.makeUniqueName(name);
    return name;
}

// Nulls and groups get their own base names; every other primitive type, sphere included, shares
// "Primitive.1", which uniqueName then varies.
const char* primitiveBaseName(int type) {
    if (type == kNullPrimitive) return "Null.1";
    if (type == kGroupNullPrimitive) return "Group.1";
    return "Primitive.1";
}

// The lathe object's side: one open cubic from (0, 0) to (0, height)
// bulging to width.
void buildLatheSide(InputProfile2& outline, double width, double height) {
    // The outline is emptied first, so the single shape built here is always shapes[0] and the
    // fixed indexes below hold.
    outline.clear();
    outline.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = outline.shapes[0];
    shape.runs.append(Curve2());
    Curve2& run = shape.runs[0];
    run.setKind(kCurveBezier);
    run.setFlags(kAttachedHead | kAttachedTail);
    run.appendAnchor(Vector2D(0, 0));
    // With width 20 and height 100, as the lathe command passes, the two fixed handles sit at (20,
    // 33.33) and (20, 66.67) between the anchors (0, 0) and (0, 100).
    run.appendPoint(curvePointAt(Vector2D(width, height / 3.0), kHandleFixed));
    run.appendPoint(curvePointAt(Vector2D(width, height * 2.0 / 3.0), kHandleFixed));
    run.appendAnchor(Vector2D(0, height));
    // updateClosure runs only after all four points are appended, so it sees the finished run.
    shape.updateClosure();
}

}  // namespace

// A function-local static: the remembered centering, whitespace and option choices live for the
// whole process and are shared by every manager instance rather than kept per scene.
VividObjectManager::TextDialogMemory& VividObjectManager::textDialogMemory() {
    static TextDialogMemory memory;
    return memory;
}

// Falls back to 40.0 when there is no scene manager or it has no preferences.
double VividObjectManager::preferredHardShadingAngle() const {
    VividPrefs* prefs = scenes_ != nullptr ? scenes_->prefs() : nullptr;
    return prefs != nullptr ? prefs->hardShadingAngle : 40.0;
}

// Must run before the new object exists, because it reads the row from the current selection and
// then clears that selection and the cached current object and style. With no scene it returns a
// default Placement and records nothing; without a track manager the row fields are left
// untouched.
VividObjectManager::Placement VividObjectManager::beginPlacement(bool recordUndo) {
    Placement placement;
    SceneX* s = scene();
    if (s == nullptr) return placement;
    if (recordUndo) recordUndoContent(*s, true);
    if (tracks_ != nullptr) {
        TimelineRowControl* row =
            tracks_->findRowForSelection(&placement.row, &placement.rowObject, false, false);
        // No row for the selection leaves row at -1, which placeOnTracks reads as no track to
        // join.
        if (row == nullptr) {
            placement.row = -1;
            placement.rowObject = nullptr;
        } else {
            placement.row = tracks_->trackIndexOfRow(row);
        }
    }
    s->clearSelection(true);
    current_.reset();
    currentStyle_.reset();
    placement.countBefore = s->objectCount();
    return placement;
}

// Returns 0 on success and -1 only when addObjectsToTrack refuses the objects; callers then delete
// what they built. Without grouping and with newTrack, tracks holding the objects are made (one
// per object with oneTrackEach). With grouping and newTrack, or with no row, an empty track is
// made and the objects are added to it. Otherwise they join the selection's row beside rowObject.
// With no track manager or scene it returns 0 and places nothing.
int VividObjectManager::placeOnTracks(Placement& placement, bool newTrack,
                                      const GrowArray<SceneMember*>& objects, bool oneTrackEach,
                                      bool anchorOnNewTrack) {
    SceneX* s = scene();
    if (tracks_ == nullptr || s == nullptr) return 0;
    int row = placement.row;
    // Without grouping a new track is made with the objects on it below;
    // an empty one made here as well would stay behind.
    const bool ownTrack = !tracks_->grouping && newTrack;
    if (!ownTrack && (row < 0 || newTrack)) {
        GrowArray<SceneMember*> none;
        tracks_->createTrack("Object Track.1", none, AnimTrackType::Object, true, false, true, 0,
                             true, -1);
        // The track just made is taken to be the last one, so row now points at it, is no longer
        // negative, and the objects go on to addObjectsToTrack below.
        row = tracks_->trackCount() - 1;
        // The selection's object belongs to another track: the objects go
        // in beside the new track's node instead.
        if (anchorOnNewTrack) {
            AnimTrack* made = tracks_->getTrack(row);
            placement.rowObject = made != nullptr ? made->trackNode() : nullptr;
        }
    }
    if (ownTrack || row < 0) {
        // Only the objects the command made: the empty track's node came
        // after them and stays with its own track.
        if (oneTrackEach) {
            for (SceneMember* object : objects) {
                GrowArray<SceneMember*> one;
                one.append(object);
                tracks_->createTrack("Object Track.1", one, AnimTrackType::Object, true, true, true,
                                     0, true, -1);
            }
        } else {
            tracks_->createTrack("Object Track.1", objects, AnimTrackType::Object, true, true, true,
                                 0, true, -1);
        }
        // Only this path refreshes the tracks itself before returning.
        tracks_->refreshTracks(nullptr);
        return 0;
    }
    if (tracks_->addObjectsToTrack(row, objects, placement.rowObject, false, false) != 0) return -1;
    return 0;
}

void VividObjectManager::selectOnly(const GrowArray<SceneMember*>& objects) {
    SceneX* s = scene();
    if (s == nullptr) return;
    s->clearSelection(true);
    for (SceneMember* object : objects) s->addToSelection(object, 0, true, true);
}

// The second argument is ignored. With checkEmptyTracks the UI first drops stale layer rows, and
// only if that changed nothing are empty tracks removed. A change is taken from either
// removeEmptyTracks's result or a drop in the track count, and any change triggers a second layer
// refresh. Always returns 0, and ends by re-applying the current frame.
int VividObjectManager::refreshAfterEdit(bool checkEmptyTracks, bool) {
    ObjectManagerUi& windows = ui();
    windows.refreshTrackLayers();
    windows.refreshTrackMenus();
    if (checkEmptyTracks) {
        bool changed = windows.dropStaleLayerRows();
        if (tracks_ != nullptr && !changed) {
            const int before = tracks_->trackCount();
            changed = tracks_->removeEmptyTracks(false) || tracks_->trackCount() != before;
        }
        if (changed) windows.refreshTrackLayers();
    }
    windows.updatePanel(kPreviewPanel, 0);
    windows.refreshTimelineRows();
    refreshSelection(false);
    if (tracks_ != nullptr && scene() != nullptr)
        tracks_->setCurrentFrame(tracks_->getCurrentFrame(), false, 0, true);
    return 0;
}

// --- Primitives, nulls and groups ---

int VividObjectManager::createPrimitive(SceneX* target, bool interactive, int type, bool newTrack,
                                        bool recordUndo, ObjectP** out) {
    // out is cleared first, so every failing return leaves it null; the non-interactive return
    // hands back the built object.
    if (out != nullptr) *out = nullptr;
    SceneX* s = target != nullptr ? target : scene();
    if (s == nullptr) return -1;
    BusyCursor busy;
    // Undo is recorded inside beginPlacement, before the object is built, so the recorded content
    // predates the new object.
    Placement placement = beginPlacement(recordUndo);
    std::string name = uniqueName(*s, primitiveBaseName(type));
    auto* object = new ObjectP(s, name.c_str());
    object->setPrimitiveType(type);
    // Only spheres start with primValue1 at 50.0; every other type starts at 0.0.
    object->setPrimValue1(type == kSpherePrimitive ? 50.0 : 0.0);
    object->setOriginalName("");
    if (s->root() != nullptr) object->setParentByName(s->root()->name());
    object->setFileName(PathName());
    if (out != nullptr) *out = object;
    // Non-interactive callers get the object unplaced and unselected, with the selection already
    // cleared by beginPlacement.
    if (!interactive) return 0;

    GrowArray<SceneMember*> made;
    made.append(object);
    // On failure the object is deleted and out reset, so the caller is not left holding a pointer
    // to a deleted member.
    if (placeOnTracks(placement, newTrack, made, false) != 0) {
        deleteMember(object);
        if (out != nullptr) *out = nullptr;
        return -1;
    }
    selectOnly(made);
    // Empty tracks are checked for unless the primitive is a null or a group.
    refreshAfterEdit(type != kNullPrimitive && type != kGroupNullPrimitive);
    ui().updatePanel(kObjectControlsPanel, 0);
    ui().updatePanel(kObjectDrawingPanel, 0);
    refreshSelection(false);
    return 0;
}

int VividObjectManager::createNullObject(SceneX* s, bool interactive, bool newTrack,
                                         bool recordUndo) {
    return createPrimitive(s, interactive, kNullPrimitive, newTrack, recordUndo);
}

int VividObjectManager::createGroupObject(SceneX* s, bool interactive, bool newTrack,
                                          bool recordUndo) {
    return createPrimitive(s, interactive, kGroupNullPrimitive, newTrack, recordUndo);
}

// --- Flags ---

int VividObjectManager::createFlag(SceneX* target, bool interactive, bool newTrack, double size,
                                   const FlagUnit* unit) {
    SceneX* s = target != nullptr ? target : scene();
    if (s == nullptr) return -1;
    BusyCursor busy;
    // Unlike the other create commands, this one always records undo.
    Placement placement = beginPlacement(true);
    std::string name = uniqueName(*s, "Flag.1");
    auto* flag = new FlagCluster(s, name.c_str(), unit);
    // size is written to both scale axes of the unit, so a flag starts with equal X and Y scale.
    flag->unit().scaleX = size;
    flag->unit().scaleY = size;
    if (s->root() != nullptr) flag->setParentByName(s->root()->name());
    // The non-interactive path skips shading, geometry, track placement and selection.
    if (!interactive) return 0;

    flag->setHardShadingAngle(preferredHardShadingAngle(), false);
    flag->updateHierarchyGeometry(DetailLevel::Preview);
    GrowArray<SceneMember*> onRow;
    onRow.append(flag);
    GrowArray<NameHandle> referenced;
    // Objects the flag references, other than the flag itself, go on the same track row as the
    // flag; handles that resolve to nothing or to non-objects are skipped.
    flag->collectReferencedMembers(referenced, false);
    for (const NameHandle& h : referenced) {
        SceneMember* m = memberOf(h);
        if (m != nullptr && m != flag && asObject(m) != nullptr) onRow.append(m);
    }
    // anchorOnNewTrack is true, so when an empty track is made the objects go in beside that
    // track's node rather than beside the selection's object.
    if (placeOnTracks(placement, newTrack, onRow, false, true) != 0) {
        deleteMember(flag);
        return -1;
    }
    // The rebuild flag is set only after placement has succeeded.
    flag->addChangeFlags(kRebuildFlag);
    GrowArray<SceneMember*> alone;
    alone.append(flag);
    // Only the flag ends up selected, not the members placed with it.
    selectOnly(alone);
    refreshAfterEdit(true);
    ui().updatePanel(kObjectControlsPanel, 0);
    ui().updatePanel(kObjectDrawingPanel, 0);
    refreshSelection(false);
    return 0;
}

// --- Lathe and vector objects ---

ObjectX* VividObjectManager::createLatheOrVectorObject(bool lathe, SceneX* target, bool interactive,
                                                       ObjectX* templateObject, bool defaultShape,
                                                       bool newTrack, bool recordUndo) {
    SceneX* current = scene();
    SceneX* s = target != nullptr ? target : current;
    // Both scenes must exist: the profiles, style and unique names all live in the current scene,
    // while only the object itself is built in the target.
    if (s == nullptr || current == nullptr) return nullptr;
    BusyCursor busy;
    Placement placement = beginPlacement(recordUndo);

    std::string name = uniqueName(*current, lathe ? "Lathe Object.1" : "Vector Object.1");
    auto* object = new ObjectX(s, name.c_str());

    std::string faceName = uniqueName(*current, (name + "-faceProfile").c_str());
    auto* face = new ProfileI(current, faceName.c_str());
    // A lathe face is always a 50 by 50 ellipse; a vector face gets a 100 by 100 ellipse only with
    // defaultShape and is otherwise left empty.
    if (lathe || defaultShape) {
        const int size = lathe ? 50 : 100;
        face->setPrimitiveShape(static_cast<int>(PrimitiveOutline::Ellipse), size, size);
    }
    object->setFaceByName(face->name());

    std::string styleName = uniqueName(*current, (name + "-style").c_str());
    ObjectXStyle* startStyle = object->style();
    ObjectXStyle* source = nullptr;
    // The template's style is copied only when its extrusion style matches that of the style the
    // new object starts with. Otherwise the scene's "defaultObjXStyle" is copied, and without that
    // an empty style is made with flags 0.
    if (templateObject != nullptr && templateObject->style() != nullptr && startStyle != nullptr &&
        templateObject->style()->extrusionStyle() == startStyle->extrusionStyle())
        source = templateObject->style();
    if (source == nullptr)
        source = dynamic_cast<ObjectXStyle*>(current->findObjectStyle("defaultObjXStyle"));
    ObjectXStyle* style = source != nullptr ? new ObjectXStyle(current, styleName.c_str(), *source)
                                            : new ObjectXStyle(current, styleName.c_str(), 0u);
    object->setStyleByName(style->name());

    ProfileI* perimeter = nullptr;
    if (lathe) {
        object->setExtrusionStyle(ExtrusionStyle::VividLong);
        std::string perimName = uniqueName(*current, (name + "-perimProfile").c_str());
        // Without defaultShape a lathe gets no perimeter profile of its own and keeps whatever the
        // copied style names.
        if (defaultShape) {
            perimeter = new ProfileI(current, perimName.c_str());
            // The side is built at width 20 and height 100, mirrored, then shifted by 10 on the
            // first axis, so its anchors move from (0, 0) and (0, 100) to (10, 0) and (10, 100).
            // outlineEdited comes after all of these changes.
            buildLatheSide(perimeter->outline(), 20, 100);
            perimeter->outline().setMirror(true);
            perimeter->outline().translate(10, 0);
            perimeter->outlineEdited();
            style->setPerimeterProfileByName(perimeter->name());
        }
        style->setBuildAxis(BuildAxis::Z);
    }
    if (s->root() != nullptr) object->setParentByName(s->root()->name());
    if (interactive) {
        object->setHardShadingAngle(preferredHardShadingAngle(), false);
        object->updateHierarchyGeometry();
    }
    // The object is selected in the current scene even on the non-interactive path, which returns
    // right after.
    current->select(object, 0);
    if (!interactive) return object;

    GrowArray<SceneMember*> made;
    made.append(object);
    // On failure everything this call made is removed: the object, its style, its face and, for a
    // default lathe, its perimeter.
    if (placeOnTracks(placement, newTrack, made, false) != 0) {
        deleteMember(object);
        // A style is no member the scene's delete takes.
        delete style;
        deleteMember(face);
        if (perimeter != nullptr) deleteMember(perimeter);
        return nullptr;
    }
    object->addChangeFlags(kRebuildFlag);
    selectOnly(made);
    refreshAfterEdit(true);
    ui().updatePanel(kObjectControlsPanel, 0);
    ui().updatePanel(kObjectDrawingPanel, 0);
    // captureSelectedObjects runs after the object has become the only selection, so it sees just
    // the new object.
    if (tracks_ != nullptr) tracks_->captureSelectedObjects();
    refreshSelection(false);
    return object;
}

// Undo is recorded here and false is passed on, so the content is recorded once. The object is
// then built interactively in the current scene, with no template and no new track.
ObjectX* VividObjectManager::createObjectFromProfile(bool defaultShape, bool lathe) {
    SceneX* s = scene();
    if (s == nullptr) return nullptr;
    recordUndoContent(*s, true);
    return createLatheOrVectorObject(lathe, s, true, nullptr, defaultShape, false, false);
}

// --- 3D text ---

void VividObjectManager::fitTextDialogRect(int& left, int& top, int& width, int& height,
                                           int screenWidth, int screenHeight) {
    // Shrinks to the screen, widens to at least kTextDialogMinWidth, then slides the origin so the
    // rect fits. Example: width 1200 on a 1024-wide screen becomes 1024 and left is clamped to 0,
    // while width 800 becomes 970. On a 900-wide screen the width still becomes 970 and left is
    // clamped to 0.
    width = std::min(width, screenWidth);
    height = std::min(height, screenHeight);
    width = std::max(width, kTextDialogMinWidth);
    left = std::max(0, std::min(left, screenWidth - width));
    top = std::max(0, std::min(top, screenHeight - height));
}

// Any kept block is released first, so a null block just clears it. The copy is made in a separate
// SceneX created on first use and reused afterwards, not in the document's scene.
void VividObjectManager::keepTextEditBlock(const TextBlock* block) {
    keptTextBlock_.reset();
    if (block == nullptr) return;
    if (!keptTextScene_) keptTextScene_ = std::make_unique<SceneX>("Kept Text");
    keptTextBlock_ = std::make_unique<TextBlock>(keptTextScene_.get(), block->name(), *block);
}

// Returns false only when the object has no text block. Otherwise it opens the 3D Text dialog on
// that block with no position, not in outline mode and with no outline list.
bool VividObjectManager::editTextOfObject(Object* object) {
    TextBlock* block = textBlockOfObject(object);
    if (block == nullptr) return false;
    create3DText(block, nullptr, false, 0, 0);
    return true;
}

// Always returns 0. With a null block a new one is made, and it is deleted again if the dialog is
// not shown. With third set the dialog runs in outline mode: the accepted text is appended to
// outlines and its block deleted. The dialog rect, last font and options carry between calls
// through the text manager and textDialogMemory.
int VividObjectManager::create3DText(TextBlock* block, const Vector3D* position, bool third,
                                     GrowArray<CompositeCurve2>* outlines, int fifth) {
    SceneX* s = scene();
    if (s == nullptr) return 0;
    // Undo is recorded before the block is made or changed.
    recordUndoContent(*s, true);
    TextDialogMemory& memory = textDialogMemory();
    VividTextManager* texts = scenes_ != nullptr ? scenes_->textManager : nullptr;
    ObjectManagerUi& windows = ui();

    TextDialogRequest request;
    request.left = texts != nullptr ? texts->dialogLeft : 100;
    request.top = texts != nullptr ? texts->dialogTop : 100;
    // A stored width or height of 0 or less counts as unset and takes 990 or 500; the position
    // falls back to 100, 100 only when there is no text manager.
    request.width = texts != nullptr && texts->dialogWidth > 0 ? texts->dialogWidth : 990;
    request.height = texts != nullptr && texts->dialogHeight > 0 ? texts->dialogHeight : 500;
    int screenWidth = 0, screenHeight = 0;
    windows.screenSize(screenWidth, screenHeight);
    fitTextDialogRect(request.left, request.top, request.width, request.height, screenWidth,
                      screenHeight);

    const bool isNew = block == nullptr;
    std::string fontName;
    if (isNew) {
        // The official name is the unique "TextBlock" name; the scene member gets that name plus "
        // Block", made unique again in case it clashes.
        std::string blockName = uniqueName(*s, "TextBlock");
        std::string memberName = uniqueName(*s, (blockName + " Block").c_str());
        block = new TextBlock(s, memberName.c_str());
        block->setOfficialName(blockName.c_str());
        // Outline mode never turns whitespace creation on; otherwise the last remembered choice
        // applies.
        block->CreateWhitespaces = third ? false : memory.createWhitespaces;
        if (texts != nullptr) fontName = texts->lastFontUsed;
    } else {
        memory.createWhitespaces = block->CreateWhitespaces;
        // If the track holding the first selected object cannot be converted, the edit is
        // abandoned before the dialog opens.
        if (tracks_ != nullptr &&
            !tracks_->convertTrackIfNeeded(tracks_->findTrackIndexOfObject(firstSelectedObject())))
            return 0;
        block->renumberChars();
        GrowArray<ObjectX*> chars;
        collectTextBlockObjects(block, nullptr, chars);
        // When the number of character objects differs from the block's character count,
        // whitespace creation is remembered as off.
        if (chars.count != block->charCount()) memory.createWhitespaces = false;
    }
    if (position != nullptr) {
        block->Origin[0] = position->x;
        block->Origin[1] = position->y;
        block->Origin[2] = position->z;
    } else if (isNew) {
        block->Origin[0] = block->Origin[1] = block->Origin[2] = 0.0;
    }
    // Missing fonts are checked only when the dialog flag is already set, that is on a call made
    // while a dialog is running; a false result from reportMissingFonts aborts.
    if (textDialogOpen_ && !windows.reportMissingFonts(*block, true)) return 0;

    bool wasPlaying = false, workRange = false;
    if (windows.timelineExists()) {
        wasPlaying = windows.timelineIsPlaying();
        workRange = windows.timelinePlaysWorkRange();
        // Playback is stopped for the dialog, with its mode noted so that it can be restarted the
        // same way afterwards.
        windows.stopTimelinePlayback();
    }
    // A new non-outline block takes the remembered centering; otherwise the block's own centering
    // is used and its lockTopBaseline is remembered.
    if (isNew && !third) {
        request.centering = memory.centering;
    } else {
        request.centering = block->CenterTextBlock;
        memory.lockTopBaseline = block->lockTopBaseline;
    }
    // A locked top baseline forces centering on both the request and the block.
    if (memory.lockTopBaseline) {
        request.centering = true;
        block->CenterTextBlock = true;
    }
    request.block = block;
    // fontName is a local string, so this pointer is valid only during this call; it is empty
    // unless a new block found a last-used font.
    request.fontName = fontName.c_str();
    request.createWhitespaces = block->CreateWhitespaces;
    request.thirdOption = memory.thirdOption;
    request.outline = third;
    request.fifth = fifth;
    request.keptBlock = keptTextBlock_.get();
    request.keptFirst = keptTextFirst_;
    request.keptSecond = keptTextSecond_;

    // Set before the dialog runs so that any call made meanwhile sees it; it is cleared only after
    // the refresh below.
    textDialogOpen_ = true;
    const bool shown = windows.runTextDialog(request);
    if (!shown && isNew) {
        // Without a dialog nothing was typed: the new block goes again.
        deleteMember(block);
        block = nullptr;
        third = false;
    }
    // An accepted empty text leaves the scene with its block.
    if (shown) block = request.block;
    // Existing blocks whose link state is not 2 are set to 1, whether the dialog was shown or not.
    if (!isNew && block != nullptr && block->linkState() != 2) block->setLinkState(1);
    if (shown) {
        // The kept block is re-copied only when the dialog hands back a different pointer, because
        // keepTextEditBlock frees the one it holds before copying.
        if (request.keptBlock != keptTextBlock_.get()) keepTextEditBlock(request.keptBlock);
        keptTextFirst_ = request.keptFirst;
        keptTextSecond_ = request.keptSecond;
        if (texts != nullptr) {
            texts->dialogLeft = request.endLeft;
            texts->dialogTop = request.endTop;
            texts->dialogWidth = request.endWidth;
            texts->dialogHeight = request.endHeight - 32;
        }
        if (request.changed) {
            if (block != nullptr) block->CenterTextBlock = request.centering;
            // When the dialog has not already refreshed the objects, the views are refreshed here
            // without the empty-track check.
            if (!request.refreshedObjects) {
                refreshAfterEdit(false);
                ui().updatePanel(kObjectControlsPanel, 0);
            }
        }
        if (texts != nullptr && block != nullptr) {
            std::string last = block->lastFontName();
            // An empty last font name leaves the stored one unchanged.
            if (!last.empty()) texts->lastFontUsed = last;
        }
        memory.centering = request.centering;
        memory.createWhitespaces = request.createWhitespaces;
        memory.thirdOption = request.thirdOption;
    }
    refreshAfterEdit(true);
    refreshSelection(false);
    textDialogOpen_ = false;

    // Playback resumes in the same mode it had before the dialog.
    if (wasPlaying) windows.sendTimelineCommand(workRange ? kPlayWorkRangeCommand : kPlayCommand);
    // In outline mode the accepted text leaves as outlines, and its block,
    // which never had objects, goes.
    if (third && block != nullptr) {
        // Outlines are appended only when the dialog was shown, reported a change and a list was
        // given; the block is deleted in every case.
        if (shown && request.changed && outlines != nullptr) appendTextOutlines(*block, *outlines);
        deleteMember(block);
    }
    relinkTextBlocks();
    refreshAfterEdit(true);
    ui().updatePanel(kObjectControlsPanel, 0);
    // When the first selected object is a text character, the selection moves to its parent node
    // unless that parent is the root, so a single letter is not left as the selection.
    if (s->selectionCount() > 0 && isTextCharacterObject(s->selectedAt(0))) {
        if (auto* node = dynamic_cast<DAGNode*>(s->selectedAt(0)))
            if (node->parent() != nullptr && !node->parent()->isRoot())
                s->select(node->parent(), 0);
    }
    refreshSelection(false);
    return 0;
}
