// The object manager's bridge to model files: choosing the file and its
// kind, running the kind's reader or writer, and the two placement helpers
// that imports apply to new objects.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "animation/track_manager/track_manager.h"
#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "document/model_format_table.h"
#include "document/object_manager.h"
#include "document/object_manager_ops.h"
#include "document/scene_manager.h"
#include "scene/files/scene_files.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {

// Tolerance that applyTransform uses to decide whether a component must change: a component
// changes only when it differs from the target by more than 0.001, so a pivot x of 1.0004 against
// a target of 1.0 is left alone.
constexpr double kPlacementTolerance = 0.001;

// The path's extension with its dot ("" when the file name has none).
std::string extensionOf(const char* path) {
    // Only '/' counts as a separator, and the dot is searched for after it, so a dot in a folder
    // name is ignored: "/a.b/model" gives "" and "/x/cube.OBJ" gives ".OBJ", with the case kept.
    const char* name = std::strrchr(path, '/');
    name = name != nullptr ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr ? std::string(dot) : std::string();
}

// Restores the scene root's scale and the arrow cursor on every way out of
// an export, an exception from a writer included.
class ExportScaleGuard {
public:
    // The scale is copied when the guard is built, and saved() hands back that copy, so
    // exportObjects can multiply it while the destructor still sets back the value from before the
    // export.
    explicit ExportScaleGuard(DAGNode& root) : root_(root), saved_(root.transform().scale()) {}
    ~ExportScaleGuard() {
        root_.transform().setScale(saved_);
        restoreArrowCursor();
    }
    ExportScaleGuard(const ExportScaleGuard&) = delete;
    ExportScaleGuard& operator=(const ExportScaleGuard&) = delete;
    const Vector3D& saved() const { return saved_; }

private:
    DAGNode& root_;
    Vector3D saved_;
};

// Walks from the object's parent upward and stops before the root, so a selected root never
// counts. centerSelectedObjects uses it to skip an object when a selected ancestor of it is also
// being centred.
bool selectedAncestorBelowRoot(SceneX& scene, Object* object, bool setMode) {
    for (DAGNode* up = object->parent(); up != nullptr && !up->isRoot(); up = up->parent()) {
        // Outside set mode a text's null is no unit of its own: its
        // characters move each on their own.
        if (!setMode && isNullPrimitiveObjectOfTypeOne(up)) continue;
        if (scene.isSelected(up)) return true;
    }
    return false;
}

}  // namespace

// Returns 209 when the dialog is cancelled, 204 when the extension matches no format, and 0 once
// path and kind are filled. The dialog starts at the last format that was successfully chosen.
int VividObjectManager::chooseImportFile(PathName& path, int& kind) {
    int chosenKind = transfer.lastImportFormat;
    float scale = transfer.importScale;
    uint8_t center = transfer.importMoveToCenter;
    PathName chosen;
    if (!ui().chooseModelToImport("Select 3D Object to Import", chosenKind, scale, center,
                                  chosen)) {
        return 209;
    }
    // Saved before the extension is checked, so a file rejected below still keeps the scale and
    // centring chosen in the dialog.
    transfer.importScale = scale;
    transfer.importMoveToCenter = center;

    // The table's extensions are four characters long: only the first four
    // are lower-cased, so a longer extension never matches.
    std::string extension = extensionOf(chosen.c_str());
    for (size_t i = 0; i < extension.size() && i < 4; ++i) {
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[i])));
    }
    // The lookup gives a negative number when nothing matches, and the alert then shows the
    // extension as lower-cased above.
    int found = modelFormatOfExtension(extension.c_str());
    if (found < 0) {
        std::string text = "\rUnable to open file with extension: " + extension +
                           "\r\rBe sure to select the correct file type\rin the import dialog.\r";
        showAlert(text.c_str());
        return 204;
    }
    // Updated only on success, so the next import dialog opens at this kind.
    transfer.lastImportFormat = found;
    kind = found;
    path = chosen.c_str();
    return 0;
}

int VividObjectManager::readModelFile(int kind, char* tag, const char* path, SceneMember* parent,
                                      GrowArray<Object*>& created) {
    // The tag is written before the kind is checked, so the caller's failure alert can still name
    // the format. The 8 passed here means at most seven characters are written, and tag must hold
    // at least 8 bytes.
    std::snprintf(tag, 8, "%s", modelFormatTag(kind));
    if (kind < 0 || kind >= kModelFormatCount || kind == static_cast<int>(ModelFormat::FBX)) {
        return -1;
    }
    auto format = static_cast<ModelFormat>(kind);
    ModelReader reader = modelReader(format);
    if (!reader) return -1;
    float angle = static_cast<float>(defaultHardShadingAngle());
    // Only LWO and 3DS readers are given the default hard-shading angle; every other reader gets a
    // null angle.
    bool smoothed = format == ModelFormat::LWO || format == ModelFormat::ThreeDS;
    int result = reader(path, parent, created, smoothed ? &angle : nullptr);
    // Whatever the result, a mesh without texture coordinates gets them
    // from its normals once.
    for (Object* object : created) {
        if (object != nullptr && object->kind() == ObjectKind::Primitive) {
            static_cast<ObjectP*>(object)->assignSphericalTexCoords();
        }
    }
    return result;
}

int VividObjectManager::import3DModel(SceneX* target, PathName* chosenPath, int* chosenKind,
                                      bool newTrack) {
    // A null target means the current scene. When target is another scene, as with
    // replaceImportedModel's scratch scene, selection, centring, file type, track placement and
    // refresh are all skipped, and only the scale is applied.
    SceneX* current = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    SceneX* scene = target != nullptr ? target : current;
    if (scene == nullptr) return -1;
    // Counted before the dialog opens and handed to the placement as the object count from before
    // the import.
    int objectsBefore = scene->objectCount();

    PathName path;
    int kind = 0;
    // A cancelled dialog or an unknown extension returns chooseImportFile's own code, 209 or 204,
    // rather than -1.
    int chosen = chooseImportFile(path, kind);
    if (chosen != 0) return chosen;
    // Recorded only once a file was chosen: a cancelled dialog leaves no
    // step that changes nothing.
    recordUndoContent(*scene, true);
    if (chosenPath != nullptr) *chosenPath = path;
    if (chosenKind != nullptr) *chosenKind = kind;

    // An interactive import goes on the timeline beside the selection.
    Placement placement;
    if (scene == current) placement = beginPlacement(false);
    placement.countBefore = objectsBefore;
    BusyCursor busy;
    if (scene == current) clearSelection();
    char tag[64] = {};
    GrowArray<Object*> created;
    int result = readModelFile(kind, tag, path.c_str(), scene->root(), created);
    // A reader error and a file that yields no objects get different alerts, and both return -1.
    if (result != 0 || created.count == 0) {
        if (result != 0) {
            std::string text = std::string("\rThis ") + tag +
                               " file was unable to be imported.\rPerhaps the wrong format was "
                               "selected,\ror the file is of an unsupported version.";
            showAlert(text.c_str());
        } else {
            showAlert(
                "\rNo valid objects were found in this file.\rPerhaps the wrong format was "
                "selected,\ror the file is of an unsupported version.");
        }
        restoreArrowCursor();
        return -1;
    }

    if (scene == current) {
        for (Object* object : created) {
            // A kind of 0 is never stored on the primitives.
            if (kind != 0 && object->kind() == ObjectKind::Primitive) {
                static_cast<ObjectP*>(object)->setFileType(kind);
            }
            scene->addToSelection(object, 1, false, false);
        }
        // The selection was cleared above and then filled only with the created objects, so
        // centring moves just these.
        if (transfer.importMoveToCenter != 0) centerSelectedObjects(false);
    }
    if (transfer.importScale != 1.0f) {
        // Each object's scale and world pivot are multiplied by the factor. With a factor of 2, a
        // pivot of (1,0,3) becomes a target translation of (2,0,6) and a scale of (1,1,1) becomes
        // (2,2,2). applyTransform then changes only the components that differ by more than the
        // tolerance.
        double factor = transfer.importScale;
        for (Object* object : created) {
            Transform scaled = object->transform();
            scaled.setOrder("trs");
            scaled.setRotationOrder("xyz");
            Vector3D scale = object->transform().scale();
            scaled.setScale(Vector3D(scale.x * factor, scale.y * factor, scale.z * factor));
            Vector3D pivot = nodeWorldPivot(*object);
            scaled.setTranslate(Vector3D(pivot.x * factor, pivot.y * factor, pivot.z * factor));
            applyTransform(scaled, object);
        }
    }
    if (scene == current) {
        // Shift held while confirming gives every object a track of its own.
        GrowArray<SceneMember*> objects;
        for (Object* object : created) objects.append(object);
        // If track placement fails, every created object is deleted again and the import returns
        // -1.
        if (placeOnTracks(placement, newTrack, objects, ui().isShiftDown()) != 0) {
            for (Object* object : created) deleteMember(object);
            restoreArrowCursor();
            return -1;
        }
    }
    // Runs for a scratch scene as well as for the current one.
    relinkTextBlocks();
    if (scene == current) {
        refreshAfterEdit(true);
        afterObjectsCreated(false, false);
        refreshSelection(false);
    }
    restoreArrowCursor();
    return 0;
}

// Returns 203 when there is no current object, 202 when more than one object is selected, and 204
// when the current object is not a primitive. Otherwise it returns import3DModel's code, or
// copyGeometryFromScene's 207.
int VividObjectManager::replaceImportedModel() {
    Object* current = currentObject();
    if (current == nullptr) return 203;
    if (selectedObjectCount() > 1) return 202;
    if (current->kind() != ObjectKind::Primitive) return 204;
    auto* object = static_cast<ObjectP*>(current);
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;

    // The new file is read into a scratch scene: scaled, but neither
    // selected, tracked nor centred.
    SceneX scratch;
    PathName path;
    int kind = 0;
    // scratch is not the current scene, so import3DModel applies only the import scale here.
    int result = import3DModel(&scratch, &path, &kind);
    if (result == 0) {
        recordUndoForMember(object, 0);
        clearSelection();
        // Only the scratch scene's first object gives geometry, and its name is stored as the
        // original name. reloadModelObject later looks up that name in the reread file.
        result = copyGeometryFromScene(scratch, object);
        if (result == 0) {
            object->setFileType(kind);
            object->setFileName(path);
            object->setOriginalName(scratch.objectAt(0)->name());
            if (scene != nullptr) scene->addToSelection(object, 1, false, false);
        }
    }
    // Runs on every way out, a cancelled dialog included.
    refreshSelection(false);
    return result;
}

// Returns 0 when the dialog is cancelled, -1 when the extension is unknown, when there is no scene
// or root, or when the format has no writer. It returns kNothingToExport when no object qualifies,
// and otherwise the writer's result.
int VividObjectManager::exportObjects() {
    ModelTransferSettings chosen = transfer;
    PathName path;
    // The "Best"/"Draft" layout: the track manager always exists once the
    // application has started.
    if (!ui().chooseModelExportFile("Export 3D Objects to:", chosen, true, path)) {
        return 0;
    }
    // The dialog's settings replace the stored ones only once the user confirms.
    transfer = chosen;
    // Unlike the import path, the extension is looked up without lower-casing.
    int kind = modelFormatOfExtension(extensionOf(path.c_str()).c_str());
    if (kind < 0) return -1;
    transfer.exportFormat = kind;

    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || scene->root() == nullptr) return -1;
    BusyCursor busy;
    auto set = static_cast<ExportObjectSet>(transfer.exportObjectSet);
    GrowArray<Object*> candidates;
    if (set == ExportObjectSet::Selected) {
        for (int i = 0; i < scene->selectionCount(); ++i) {
            if (Object* object = asObject(scene->selectedAt(i))) candidates.append(object);
        }
    } else {
        for (int i = 0; i < scene->objectCount(); ++i) {
            if (Object* object = scene->objectAt(i)) candidates.append(object);
        }
    }

    DAGNode& root = *scene->root();
    // Built before the root is scaled, so every return after this, kNothingToExport and a missing
    // writer included, restores the scale and the cursor.
    ExportScaleGuard guard(root);
    const Vector3D& saved = guard.saved();
    double factor = transfer.exportScale;
    // The root is scaled for the length of the write: a saved scale of (1,1,1) with an export
    // scale of 0.5 gives (0.5,0.5,0.5).
    root.transform().setScale(Vector3D(saved.x * factor, saved.y * factor, saved.z * factor));

    GrowArray<Object*> list;
    for (Object* object : candidates) {
        // The visibility filter applies only to the whole-scene candidates; the Selected set is
        // never filtered by visibility.
        if (set == ExportObjectSet::Visible && !object->isVisibleInHierarchy()) continue;
        // Children of the root itself are the set nodes, which hold objects
        // but are not exported themselves.
        DAGNode* parent = object->parent();
        if (parent == nullptr || parent->isRoot()) continue;
        list.append(object);
    }
    if (list.count == 0) return kNothingToExport;

    // No writer exists for FBX: nothing is written, and saying so lets the
    // caller tell the user (answering 0 would claim a file that is not
    // there).
    ModelWriter writer = modelWriter(static_cast<ModelFormat>(kind));
    if (!writer) return -1;
    ModelWriteOptions options;
    // Any export quality other than 1 asks for high quality.
    options.highQuality = transfer.exportQuality != 1;
    options.angle = static_cast<float>(defaultHardShadingAngle());
    options.bake = transfer.exportBakeTransforms != 0;
    // Every format is written with CR LF line ends.
    options.lineEnd = "\r\n";
    return writer(path.c_str(), list, options);
}

int VividObjectManager::reloadModelObject(std::unique_ptr<SceneX>& cache, const char* path,
                                          ObjectP* object) {
    // cache holds one parsed file, named after the object's file name. It is reread only when it
    // is empty or holds another name, so reloading several objects from one file parses that file
    // once.
    if (object == nullptr) return -1;
    const char* fileName = object->fileName().c_str();
    if (!cache || std::strcmp(cache->name(), fileName) != 0) {
        cache = std::make_unique<SceneX>(fileName);
        char tag[64] = {};
        GrowArray<Object*> created;
        // The reader's result is ignored; a failed read leaves the cache without the object, and
        // the lookup below then returns -1.
        readModelFile(object->fileType(), tag, path, cache->root(), created);
    }
    Object* source = cache->findObject(object->originalName());
    if (source == nullptr || source->kind() != ObjectKind::Primitive) return -1;
    // Undo is recorded only once a matching primitive has been found, so a failed reload leaves no
    // undo step.
    recordUndoForMember(object, 0);
    object->copyGeometryFrom(*static_cast<ObjectP*>(source));
    return 0;
}

int VividObjectManager::copyGeometryFromScene(SceneX& scene, ObjectP* object) {
    // Only the first object of the scene is used. The method returns 207 when the scene is empty,
    // the target is null or that first object is not a primitive.
    Object* source = scene.objectCount() > 0 ? scene.objectAt(0) : nullptr;
    if (object == nullptr || source == nullptr || source->kind() != ObjectKind::Primitive) {
        return 207;
    }
    object->copyGeometryFrom(*static_cast<ObjectP*>(source));
    return 0;
}

void VividObjectManager::centerSelectedObjects(bool keepDepth) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    // Undo covers every selected object and their tracks, including those the filter below skips.
    std::vector<Object*> selected = selectedObjects();
    GrowArray<SceneMember*> undo;
    for (Object* object : selected) undo.append(object);
    appendTracks(undo);
    recordUndoForMembers(undo, 0);

    bool setMode = inSetMode();
    GrowArray<SceneMember*> moving;
    for (Object* object : selected) {
        bool textNull = isNullPrimitiveObjectOfTypeOne(object);
        // A text's null moves only in set mode, and even then not when its parent is selected,
        // because the parent carries it.
        if (textNull && !setMode) continue;
        DAGNode* parent = object->parent();
        if (textNull && parent != nullptr && scene->isSelected(parent)) continue;
        if (selectedAncestorBelowRoot(*scene, object, setMode)) continue;
        moving.append(object);
    }
    // keepDepth is passed through to centerObjectsAtOrigin unchanged.
    if (moving.count > 0) centerObjectsAtOrigin(moving, keepDepth);
}

void VividObjectManager::applyTransform(const Transform& target, Object* object) {
    // With a null object, the current object is only the one compared with target; the flagged
    // components are then applied to every selected object.
    Object* subject = object != nullptr ? object : currentObject();
    if (subject == nullptr) return;

    Vector3D pivot = nodeWorldPivot(*subject);
    const Transform& own = subject->transform();
    // The rows are ordered pivot, rotation, scale, so flags[0], flags[1] and flags[2] become the
    // move, rotate and scale masks below.
    const double here[3][3] = {{pivot.x, pivot.y, pivot.z},
                               {own.rotate().x, own.rotate().y, own.rotate().z},
                               {own.scale().x, own.scale().y, own.scale().z}};
    const double wanted[3][3] = {{target.translate().x, target.translate().y, target.translate().z},
                                 {target.rotate().x, target.rotate().y, target.rotate().z},
                                 {target.scale().x, target.scale().y, target.scale().z}};
    bool flags[3][3] = {};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            flags[c][axis] = std::fabs(here[c][axis] - wanted[c][axis]) > kPlacementTolerance;
            any = any || flags[c][axis];
        }
    }
    // When nothing differs beyond the tolerance, no undo step is recorded.
    if (!any) return;

    GrowArray<SceneMember*> undo;
    if (object != nullptr) {
        undo.append(object);
        appendTracks(undo);
        recordUndoForMembers(undo, 0);
        applyTransformComponents(*object, target, flags[0], flags[1], flags[2]);
        return;
    }
    std::vector<Object*> selected = selectedObjects();
    appendTracks(undo);
    for (Object* each : selected) undo.append(each);
    recordUndoForMembers(undo, 0);
    for (Object* each : selected)
        applyTransformComponents(*each, target, flags[0], flags[1], flags[2]);
}

void applyTransformComponents(DAGNode& node, const Transform& target, const bool move[3],
                              const bool rotate[3], const bool scale[3]) {
    // The pivot is moved before rotation and scale are set, and an unflagged axis keeps its
    // present world pivot value.
    if (move[0] || move[1] || move[2]) {
        Vector3D pivot = nodeWorldPivot(node);
        const Vector3D& to = target.translate();
        moveNodePivotTo(node, move[0] ? to.x : pivot.x, move[1] ? to.y : pivot.y,
                        move[2] ? to.z : pivot.z);
    }
    // Picks per axis: mine (1,2,3), theirs (4,5,6) and flags (true,false,true) give (4,2,6).
    auto mix = [](const Vector3D& mine, const Vector3D& theirs, const bool flag[3]) {
        return Vector3D(flag[0] ? theirs.x : mine.x, flag[1] ? theirs.y : mine.y,
                        flag[2] ? theirs.z : mine.z);
    };
    Transform& own = node.transform();
    if (rotate[0] || rotate[1] || rotate[2])
        own.setRotate(mix(own.rotate(), target.rotate(), rotate));
    if (scale[0] || scale[1] || scale[2]) own.setScale(mix(own.scale(), target.scale(), scale));
}
