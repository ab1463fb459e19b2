// The object manager's side of Illustrator artwork: extruded objects with
// their own styles (coloured from the file when asked), layer-cycle
// objects, and re-reading a file for objects made from it before.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "animation/track_manager/track_manager.h"
#include "core/afile.h"
#include "core/box.h"
#include "core/color.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/object_manager_ops.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_geometry.h"
#include "extrusion/profiles/profile_sequence.h"
#include "formats/ai_parser.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {

// The alert shared by the import and the reloads when a parse gives no entry with a usable
// profile; the leading carriage return is kept as part of the message text.
const char kNoUsablePaths[] = "\rThere were no usable vector paths in this file.";
// The file kinds of the locate dialogs, and the panel told of reloads.
constexpr int kIllustratorFileType = 14;
constexpr int kAnyFileType = 34;
constexpr int kObjectControlsPanel = 4;
// The read buffer of the check that a source file still opens.
constexpr int kSourceProbeBuffer = 512000;

// The material of a colour of this parse, made (under the table entry's
// name, unique in the scene) the first time the colour is used.
const char* materialForColor(AIParser& parser, SceneX& scene, const AIColor& color) {
    // The material is cached on the parser's colour entry, so every path of this parse that uses
    // the same colour shares one material instead of getting a new one.
    AIColorEntry& entry = parser.colorIndex(color);
    if (entry.material == nullptr) {
        std::string name = entry.name;
        // makeUniqueName changes the local copy in place, so the material is created under the
        // adjusted name and the table entry keeps its own.
        if (memberNameExists(scene, name.c_str(), false)) scene.makeUniqueName(name);
        auto* material = new MaterialX(&scene, name.c_str());
        material->setBaseColor(
            ColorRGBA(color.rgba[0], color.rgba[1], color.rgba[2], color.rgba[3]));
        entry.material = material;
    }
    // The name returned is the material's own, which stays valid as long as the material does, not
    // the local string that goes out of scope.
    return entry.material->name();
}

// A single interval from 0 to 1 assigns the whole perimeter to one material part. Part 0 is used
// for stroke-only paths; part 1 is used when the fill already holds part 0.
GrowArray<MaterialInterval> wholePerimeter(int part) {
    GrowArray<MaterialInterval> one;
    one.append(MaterialInterval{0.0, 1.0, part});
    return one;
}

// Colours the style from the entry by its paint mode. A colour the entry
// lacks is the last one of its kind used in this import (none before the
// first).
void colorStyle(AIParser& parser, SceneX& scene, const AIPathEntry& entry, ObjectXStyle& style,
                std::string& lastFill, std::string& lastStroke) {
    // A present colour updates the running last value; an absent one returns it unchanged. For
    // example, if entry 1 is filled red and entry 2 has no fill, entry 2 also gets red. Before any
    // colour has been seen, the result is empty.
    auto pick = [&](const AIColor& color, std::string& last) -> std::string {
        if (!color.absent) last = materialForColor(parser, scene, color);
        return last;
    };
    // Stroke-only paths put the stroke material on part 0 and use it for the perimeter alone. They
    // set no front or back material.
    if (entry.paintMode == AIPaintMode::Stroked) {
        std::string stroke = pick(entry.stroke, lastStroke);
        if (stroke.empty()) return;
        style.setPartMaterial(0, stroke.c_str(), true);
        style.setPerimeterInterval(-1, wholePerimeter(0));
        return;
    }
    // A fill goes on part 0 and serves both the front and the back faces.
    std::string fill = pick(entry.fill, lastFill);
    if (!fill.empty()) {
        style.setPartMaterial(0, fill.c_str(), true);
        style.setFrontMaterialIndex(0);
        style.setBackMaterialIndex(0);
    }
    // Only paths that are both filled and stroked go on to the stroke, which takes part 1 so the
    // fill keeps part 0.
    if (entry.paintMode != AIPaintMode::FilledAndStroked) return;
    std::string stroke = pick(entry.stroke, lastStroke);
    if (stroke.empty()) return;
    style.setPartMaterial(1, stroke.c_str(), true);
    style.setPerimeterInterval(-1, wholePerimeter(1));
}

// The object counts as built only if its preview mesh has both elements and positions; an empty
// mesh fails either test.
bool hasGeometry(Object& object) {
    PackedObjDB* mesh = object.baseGeometry(DetailLevel::Preview);
    return mesh != nullptr && mesh->elementCount() > 0 && mesh->positionCount() > 0;
}

// The file name with its extension, without the folder.
const char* fileNameOf(const char* path) {
    // Only '/' is treated as a folder separator; a path without one is returned whole.
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// snprintf truncates to size-1 characters and terminates the text. A size of zero or less leaves
// out untouched.
void copyText(const char* text, char* out, int size) {
    if (size <= 0) return;
    std::snprintf(out, static_cast<size_t>(size), "%s", text);
}

}  // namespace

// The dialog always opens with colours off, groups kept whole and centring on, whatever the caller
// passed. The caller's choices are replaced only when the options are enabled, and path is set
// only when a file is chosen. Otherwise the result is 209.
int VividObjectManager::askIllustratorFile(PathName& path, IllustratorChoices& choices,
                                           bool optionsDisabled, void* owner, const char* title) {
    IllustratorChoices shown = choices;
    shown.useColors = 0;
    shown.dismantleGroups = 0;
    shown.moveToCenter = 1;
    PathName chosen;
    // With optionsDisabled the edited copy is thrown away, so a replace keeps the choices the
    // caller built.
    if (!ui().chooseIllustratorFile(shown, optionsDisabled, title, owner, chosen)) return 209;
    if (!optionsDisabled) choices = shown;
    path = chosen.c_str();
    return 0;
}

// Asks for a file, builds its objects inside one placement, and then places them on tracks. If
// placing fails, every object just built is deleted before returning -1.
int VividObjectManager::openIllustratorFile(int /*unused*/, bool asLayers, bool forceCentre,
                                            void* owner, bool newTrack) {
    PathName path;
    IllustratorChoices choices;
    // Opening as layers also asks for a layer cycle; the dialog may change both before the build.
    choices.openAsLayers = asLayers;
    choices.layerCycle = asLayers;
    int asked = askIllustratorFile(path, choices, false, owner,
                                   "\rSelect an Illustrator format vector file.");
    if (asked != 0) return asked;
    // One undo step takes back the whole import (none when the dialog was
    // cancelled); the new objects go on the timeline beside the selection.
    Placement placement = beginPlacement(true);
    clearSelection();
    GrowArray<Object*> created;
    int built = buildIllustratorObjects(
        path.c_str(), choices.openAsLayers != 0, choices.layerCycle != 0, choices.useColors != 0,
        choices.dismantleGroups != 0, choices.moveToCenter != 0 || forceCentre, &created);
    if (built != 0) return -1;
    // Shift held while confirming gives every object a track of its own.
    GrowArray<SceneMember*> objects;
    for (Object* object : created) objects.append(object);
    if (placeOnTracks(placement, newTrack, objects, ui().isShiftDown()) != 0) {
        // Deleting through deleteMember removes every object of this import, so a failed placement
        // leaves none of them in the scene.
        for (Object* object : created) deleteMember(object);
        return -1;
    }
    // The refreshes run only after placement has succeeded, in this order: the edit, then object
    // creation, then the selection.
    refreshAfterEdit(true);
    afterObjectsCreated(false, false);
    refreshSelection(false);
    return 0;
}

// Parses the file into the current scene and makes one extruded object per entry with a profile,
// each with its own copy of the default style. In layer-cycle mode it makes only the first object
// and gives it a cycle profile built from every entry. Created objects end up selected.
int VividObjectManager::buildIllustratorObjects(const char* path, bool asLayers, bool layerCycle,
                                                bool useColors, bool dismantleGroups,
                                                bool moveToCenter, GrowArray<Object*>* created) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return -1;
    AIParser parser(scene);
    parser.setInputFile(path);
    parser.parse(asLayers, nullptr, false, dismantleGroups);
    auto* templateStyle = dynamic_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    // A missing default style, or one that is not an ObjectXStyle, is raised as std::bad_alloc.
    if (templateStyle == nullptr) throw std::bad_alloc();
    std::vector<AIPathEntry>& entries = parser.results();

    if (moveToCenter) {
        Box2D box;
        // The box starts inverted so the first unite sets it. With no profiles it stays inverted,
        // and the check below skips centring.
        box.minX = box.minY = 1e20;
        box.maxX = box.maxY = -1e20;
        for (AIPathEntry& entry : entries) {
            if (entry.profile != nullptr) box.unite(entry.profile->bounds2D());
        }
        if (box.minX <= box.maxX && box.minY <= box.maxY) {
            // The shift is minus the box centre. For example, x from 10 to 30 gives dx = -20,
            // moving the artwork to be centred on 0.
            double dx = -(box.minX + box.maxX) / 2;
            double dy = -(box.minY + box.maxY) / 2;
            for (AIPathEntry& entry : entries) {
                if (entry.profile == nullptr) continue;
                InputProfile2& outline = entry.profile->outline();
                outline.translate(dx, dy);
                // The applied shift is stored on the outline so that reloadIllustratorLayer can
                // apply the same offset to the reloaded artwork.
                outline.originalOffset = Vector2D(dx, dy);
                entry.profile->outlineEdited();
            }
        }
    }

    // These strings are shared across all entries, so an entry without a colour inherits the
    // previous entry's colour.
    std::string lastFill, lastStroke;
    ObjectX* first = nullptr;
    int made = 0;
    for (AIPathEntry& entry : entries) {
        if (entry.profile == nullptr) continue;
        // makeUniqueName edits entry.name itself, so the object name and the "-style" name below
        // both derive from the unique name.
        if (memberNameExists(*scene, entry.name.c_str(), false)) scene->makeUniqueName(entry.name);
        auto* object = new ObjectX(scene, entry.name.c_str());
        // Layer cycles skip this check because their face is replaced by the cycle after the loop.
        if (!layerCycle) {
            ProfileGeometry* flat = entry.profile->flattenedOutline(
                true, false, true, 1.5, object->hardShadingAngle(), nullptr);
            // An empty flattened outline drops the object before any style exists, so there is
            // nothing else to delete.
            if (flat == nullptr || flat->loopCount() == 0) {
                deleteMember(object);
                continue;
            }
        }
        // For example, an entry named "Path 3" gets a style named "Path 3-style", or a unique
        // variant if that name is taken.
        std::string styleName = entry.name + "-style";
        if (memberNameExists(*scene, styleName.c_str(), false)) {
            styleName = makeUniqueMemberName(*scene, styleName.c_str(), nullptr);
        }
        auto* style = new ObjectXStyle(scene, styleName.c_str(), *templateStyle);
        if (entry.paintMode == AIPaintMode::Stroked) {
            // A stroke-only path has no face to fill, so only the perimeter and hole parts are
            // enabled.
            style->setPartEnabled(false, kStylePartFront | kStylePartBack);
            style->setPartEnabled(true, kStylePartPerimeter | kStylePartHole);
        }
        object->setStyleByName(style->name());
        object->setFaceByName(entry.profile->name());
        if (useColors) colorStyle(parser, *scene, entry, *style, lastFill, lastStroke);
        // This is the second emptiness check, made after the face and style are set; at this point
        // both the object and its new style must be removed.
        if (!layerCycle && !hasGeometry(*object)) {
            deleteMember(object);
            delete style;
            continue;
        }
        Box3D bounds = object->localBounds(DetailLevel::Preview);
        // The origin is placed at the centre of the preview bounds so transforms act around the
        // middle of the artwork.
        object->transform().setOrigin(Vector3D((bounds.minX + bounds.maxX) / 2,
                                               (bounds.minY + bounds.maxY) / 2,
                                               (bounds.minZ + bounds.maxZ) / 2));
        if (created != nullptr) created->append(object);
        // The first object replaces the selection and later ones are toggled into it, so the
        // selection ends as exactly the objects made here.
        if (made == 0) {
            scene->select(object, 1);
            first = object;
        } else {
            scene->toggleSelection(object, 1);
        }
        ++made;
        // In layer-cycle mode only one object is made; the remaining entries become frames of its
        // cycle below.
        if (layerCycle) break;
    }

    // When no entry produced an object, the import alerts and fails. In layer-cycle mode that also
    // means first is non-null whenever the code below runs.
    if (made == 0) {
        showAlert(kNoUsablePaths);
        return -1;
    }
    if (layerCycle) {
        std::string name = makeUniqueMemberName(*scene, "Layer Cycle ", nullptr);
        auto* cycle = new ProfileM(scene, name.c_str());
        // Profiles are appended in parse order, including the first object's own profile, which
        // the cycle face then replaces.
        for (AIPathEntry& entry : entries) {
            if (entry.profile != nullptr) cycle->appendProfile(*entry.profile);
        }
        first->setFaceByName(cycle->name());
    }
    return 0;
}

// Parses only the named layer into a scratch scene, so nothing from the parse is added to the
// document. The first result's outline then replaces the object's outline, keeping the shift
// applied at import.
int VividObjectManager::reloadIllustratorLayer(const char* path, ObjectX* object,
                                               const char* layer) {
    if (object == nullptr) return 205;
    auto scratch = std::make_unique<SceneX>("TempReplaceScene");
    AIParser parser(scratch.get());
    parser.setInputFile(path);
    parser.parse(true, layer, false, false);
    if (parser.results().empty()) {
        showAlert(
            "\rThe original layer is no longer available.\rCheck to see if it is now invisible "
            "or has been renamed.");
        return 205;
    }
    // Only the first result is used, even if the layer yields several paths.
    ProfileI* fresh = parser.results().front().profile;
    if (fresh == nullptr) {
        showAlert(kNoUsablePaths);
        // This returns 0 after the alert, with the object unchanged.
        return 0;
    }
    // The undo record is taken before the outline changes so that one undo step restores it.
    recordUndoForMember(object, 0);
    // A face that is not an OutlineProfile is left unchanged, and the result is still 0.
    if (auto* face = dynamic_cast<OutlineProfile*>(object->faceProfile())) {
        InputProfile2 outline = fresh->outline();
        outline.originalOffset = face->outline().originalOffset;
        // The previous offset is applied again. For example, (-20, -5) moves the fresh artwork to
        // where the centred original sat.
        outline.translate(outline.originalOffset.x, outline.originalOffset.y);
        face->outline().assign(outline);
        face->outline().normalizeBezierRuns();
        face->outlineEdited();
    }
    return 0;
}

// Parses every layer of the file into the current scene and refills the cycle with their profiles
// in file order. It fails with 205 when the first result has no profile.
int VividObjectManager::reloadLayerCycle(const char* path, ProfileM* cycle) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || cycle == nullptr) return 205;
    AIParser parser(scene);
    parser.setInputFile(path);
    parser.parse(true, nullptr, false, false);
    if (parser.results().empty() || parser.results().front().profile == nullptr) {
        showAlert(kNoUsablePaths);
        return 205;
    }
    recordUndoForMember(cycle, 0);
    // Clearing before appending makes the new file's layers replace the old frames rather than
    // being added after them.
    cycle->clearProfiles();
    for (AIPathEntry& entry : parser.results()) {
        if (entry.profile != nullptr) cycle->appendProfile(*entry.profile);
    }
    if (InputProfile2* outline = cycle->inputProfile()) outline->normalizeBezierRuns();
    cycle->outlineEdited();
    return 0;
}

// The first entry with a profile becomes the object's face. It takes over the old face's layer
// name when the old face was a file profile. With no usable entry the result is 207.
int VividObjectManager::replaceFaceFromIllustratorFile(const char* path, ObjectX* object) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || object == nullptr) return 207;
    AIParser parser(scene);
    parser.setInputFile(path);
    parser.parse(false, nullptr, true, false);
    for (AIPathEntry& entry : parser.results()) {
        if (entry.profile == nullptr) continue;
        // Undo is recorded only once a usable profile is found, so a file with nothing usable
        // leaves no undo step.
        recordUndoForMember(object, 0);
        if (auto* face = dynamic_cast<ProfileI*>(object->faceProfile())) {
            entry.profile->setLayer(face->layer().c_str());
        }
        object->setFaceByName(entry.profile->name());
        return 0;
    }
    showAlert(kNoUsablePaths);
    return 207;
}

// Checks are made in order: no current object gives 203, more than one selected gives 202, not
// extruded gives 204, no face gives 206. A face that is neither a cycle nor a file profile also
// gives 204.
int VividObjectManager::replaceIllustratorSource() {
    Object* current = currentObject();
    if (current == nullptr) return 203;
    if (selectedObjectCount() > 1) return 202;
    if (current->kind() != ObjectKind::Extruded) return 204;
    auto* object = static_cast<ObjectX*>(current);
    Profile* face = object->faceProfile();
    if (face == nullptr) return 206;
    const char* format = nullptr;
    IllustratorChoices choices;
    // The kind of face decides the prompt and how the new file is read: a cycle, a file face with
    // a layer, or a plain file face.
    auto* cycle = dynamic_cast<ProfileM*>(face);
    auto* fileFace = dynamic_cast<ProfileI*>(face);
    if (cycle != nullptr) {
        format = "\rSelect a new Illustrator file to Replace the Layer Cycling 0bject: %s";
        choices.layerCycle = 1;
        choices.openAsLayers = 1;
    } else if (fileFace != nullptr && !fileFace->layer().empty()) {
        format = "\rSelect a new Illustrator file to Replace the Layer Object: %s";
        choices.openAsLayers = 1;
    } else if (fileFace != nullptr) {
        format = "\rSelect a new Illustrator file to Replace the Object: %s";
    } else {
        return 204;
    }
    char prompt[512];
    // The format has one %s, which receives the object's name; the prompt is cut to 511
    // characters.
    std::snprintf(prompt, sizeof prompt, format, object->name());
    PathName path;
    // Only the file is asked for: the object keeps how it was opened.
    if (askIllustratorFile(path, choices, true, nullptr, prompt) != 0) return 209;
    // A cycle is reloaded in place from the new file; any other face is swapped for a profile of
    // the new file.
    int code = cycle != nullptr ? reloadLayerCycle(path.c_str(), cycle)
                                : replaceFaceFromIllustratorFile(path.c_str(), object);
    // The panel and selection are refreshed only on success; a failure code is returned as it is.
    if (code == 0) {
        ui().updatePanel(kObjectControlsPanel, 0);
        refreshSelection(false);
    }
    return code;
}

// Walks every selected object. Each one whose source file no longer opens is located by the user,
// and then every object with a reloadable source is reloaded. A cycle uses its current file, a
// layer face its file and layer, and a primitive its model file.
int VividObjectManager::relocateIllustratorFile() {
    Object* current = currentObject();
    if (current == nullptr) return 203;
    bool extrudedWithFace = current->kind() == ObjectKind::Extruded &&
                            static_cast<ObjectX*>(current)->faceProfile() != nullptr;
    if (!extrudedWithFace && current->kind() != ObjectKind::Primitive) return 204;

    // A source that no longer opens is looked for by the user; the answer
    // replaces it. False when the user skips the object.
    auto locate = [this](std::string& source, const char* format, int fileType) {
        AFile probe(source.c_str());
        // A source that opens is kept as it is, without asking.
        if (probe.openRead(kSourceProbeBuffer) == 0) return true;
        const char* name = fileNameOf(source.c_str());
        char prompt[512];
        std::snprintf(prompt, sizeof prompt, format, name);
        PathName chosen;
        // The dialog offers the old file name, without its folder, as the default.
        if (!ui().chooseFileToOpen(prompt, fileType, name, chosen)) return false;
        source = chosen.c_str();
        return true;
    };

    // Objects of one model file read it once.
    std::unique_ptr<SceneX> modelCache;
    // 204 is returned when nothing reloads. Otherwise the code of the last object handled is
    // returned, so a failure late in the loop wins over earlier successes.
    int result = 204;
    int reloaded = 0;
    int cursor = 0;
    while (Object* object = nextSelectedObject(cursor)) {
        int code = 0;
        if (object->kind() == ObjectKind::Extruded) {
            auto* extruded = static_cast<ObjectX*>(object);
            Profile* face = extruded->faceProfile();
            auto* cycle = dynamic_cast<ProfileM*>(face);
            auto* layerFace = dynamic_cast<ProfileI*>(face);
            // File faces without a layer are not layer objects and are skipped, like any other
            // face that is not a cycle.
            if (layerFace != nullptr && layerFace->layer().empty()) layerFace = nullptr;
            if (cycle == nullptr && layerFace == nullptr) continue;
            const char* file =
                cycle != nullptr ? cycle->currentFilename() : layerFace->filename().c_str();
            // A null filename becomes an empty string and goes to the probe like any other source.
            std::string source = file != nullptr ? file : "";
            if (!locate(source, "\rPlease locate Adobe Illustrator file: %s", kIllustratorFileType))
                continue;
            if (cycle != nullptr) {
                // The located path is stored before the reload, so the object keeps the new path
                // even if the reload fails.
                cycle->setCurrentFilename(source.c_str());
                code = reloadLayerCycle(source.c_str(), cycle);
            } else {
                layerFace->setFilename(source.c_str());
                std::string layer = layerFace->layer();
                code = reloadIllustratorLayer(source.c_str(), extruded, layer.c_str());
            }
        } else if (object->kind() == ObjectKind::Primitive) {
            auto* primitive = static_cast<ObjectP*>(object);
            // A primitive made in the program has no file to reload.
            if (primitive->fileName().isEmpty()) continue;
            std::string source = primitive->fileName().c_str();
            if (!locate(source, "\rPlease locate the file: %s", kAnyFileType)) continue;
            // The cache is shared by the loop, so primitives from the same model file read it only
            // once.
            code = reloadModelObject(modelCache, source.c_str(), primitive);
        } else {
            continue;
        }
        result = code;
        // reloaded counts successes only. For example, codes 0 then 205 give reloaded 1 but return
        // 205.
        if (code == 0) ++reloaded;
    }
    if (reloaded == 0) return 204;
    ui().updatePanel(kObjectControlsPanel, 0);
    refreshSelection(false);
    return result;
}

// Writes the source file name, without its folder, into out. Returns false with no current object,
// or when the object kind or face gives no file name.
bool VividObjectManager::currentSourceFileName(char* out, int size) {
    Object* current = currentObject();
    if (current == nullptr) return false;
    const char* file = nullptr;
    if (current->kind() == ObjectKind::Extruded) {
        Profile* face = static_cast<ObjectX*>(current)->faceProfile();
        // A file profile is tested before a cycle, so a face that is both reports its filename.
        if (auto* fileProfile = dynamic_cast<ProfileI*>(face)) {
            file = fileProfile->filename().c_str();
        } else if (auto* cycle = dynamic_cast<ProfileM*>(face)) {
            file = cycle->currentFilename();
        }
    } else if (current->kind() == ObjectKind::Primitive) {
        file = static_cast<ObjectP*>(current)->fileName().c_str();
    }
    if (file == nullptr) return false;
    copyText(fileNameOf(file), out, size);
    return true;
}

// Builds "file:layer" from the name without its folder. For example, "art.ai" and layer "Top" give
// "art.ai:Top", truncated to size.
void VividObjectManager::sourceLabel(const ProfileI& profile, char* out, int size) {
    std::string label = fileNameOf(profile.filename().c_str());
    label += ':';
    label += profile.layer();
    copyText(label.c_str(), out, size);
}

// Returns the position just past the copied text's terminator, so repeated calls pack names one
// after another separated by NULs. For example, "Top" returns out + 4.
char* copyProfileLayerName(const ProfileI& profile, char* out, int size) {
    copyText(profile.layer().c_str(), out, size);
    return out + std::strlen(out) + 1;
}
