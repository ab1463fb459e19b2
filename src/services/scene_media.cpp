/*
 * Two entry points around the scene's media and imports. locateSceneMedia wraps locateMissingMedia
 * with the scene hooks' checked and skip flags. importObjectsFromFile reads a file into a
 * temporary scene and resolves that scene's media through locateSceneMedia. It then merges the
 * temporary scene into the current scene and adjusts each new object's parent and shading angle.
 */
#include "services/scene_media.h"

#include <string>

#include "core/afile_io.h"
#include "core/busy_cursor.h"
#include "core/command_enabler.h"
#include "core/ui_hooks.h"
#include "extrusion/objectx/object_x_style.h"
#include "geometry/packed_obj_db.h"
#include "materials/image_file.h"
#include "materials/material.h"
#include "materials/missing_media.h"
#include "scene/files/member_copy.h"
#include "scene/files/scene_files.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"

int locateSceneMedia(SceneX& scene, const MediaSearchHook& search, bool* missingOut, bool ask,
                     bool relink) {
    SceneHooks& hooks = sceneHooks();
    if (relink) {
        // Clearing the checked flag lets a relink ask the user again even after an earlier check.
        hooks.setMediaChecked(false);
        for (int i = 0; i < scene.imageFileCount(); ++i)
            static_cast<ImageFile*>(scene.imageFileAt(i))->setCacheValid(false);
        for (int i = 0; i < scene.materialCount(); ++i)
            static_cast<Material*>(scene.materialAt(i))->setMediaFlags(true);
        for (int i = 0; i < scene.objectStyleCount(); ++i)
            static_cast<ObjectXStyle*>(scene.objectStyleAt(i))->markMaterialsUsed(true);
    }
    bool askUser = ask && !hooks.mediaChecked();
    int result = 0;
    if (!hooks.skipMissingMedia()) {
        MediaSearch mediaSearch;
        // An empty hook leaves mediaSearch as default-constructed.
        if (search) mediaSearch = search;
        result = locateMissingMedia(scene, mediaSearch, missingOut, askUser, relink);
    }
    // The flag is set in every case except an asked search that returned 0 or more, which leaves
    // it as it was.
    if (!(askUser && result >= 0)) hooks.setMediaChecked(true);
    return result;
}

int importObjectsFromFile(const char* path, const NameHandle& parent,
                          GrowArray<SceneMember*>& added) {
    SceneX* target = currentScene();
    if (target == nullptr) return -1;
    BusyCursor busy;
    // Restores the arrow cursor on every return, including early error returns. It is declared
    // after busy, so it is destroyed before busy.
    struct ArrowOnExit {
        ~ArrowOnExit() { uiHooks().setCursor(kArrowCursor); }
    } arrow;

    SceneX incoming("import");
    AFileIO io(&incoming);
    if (io.openInput(path) != 0) return -1;
    // Reads until the stream closes or its depth drops to 0. busy.step runs on every tenth
    // command, and each command's message is shown before its result is checked.
    for (int commands = 1; io.isOpen() && io.depth() > 0; ++commands) {
        int result = io.readNextCommand();
        if (commands % 10 == 0) busy.step();
        const char* message = commandMessage();
        if (message != nullptr && message[0] != '\0') showAlert(message);
        if (result == kStreamEnd) break;
        // Any other result is returned as it is, before the merge, so the target scene is left
        // unchanged.
        if (result != kStreamOk) return result;
    }
    reportCutShortBlock(io, 0);
    incoming.finishLoad();

    locateSceneMedia(incoming, sceneHooks().mediaSearch(), nullptr, true, false);
    // Objects at index before and above after the merge are taken as the imported ones, so this
    // relies on the merge appending new objects at the end of the list.
    int before = target->objectCount();
    mergeSceneInto(*target, incoming, alwaysAddNew, nullptr, false);
    for (int i = before; i < target->objectCount(); ++i) {
        Object* object = target->objectAt(i);
        added.append(object);
        object->setParent(parent);
        PackedObjDB* geometry = object->baseGeometry(DetailLevel::Preview);
        if (geometry == nullptr) continue;
        // Geometry with stored normals gets angle -1 and so keeps those normals; geometry without
        // them takes the default angle. An object without preview geometry is still parented and
        // reported in added, but its angle is not touched.
        if ((geometry->flags() & PackedObjDB::kHasNormals) != 0)
            object->setHardShadingAngle(-1.0, false);
        else
            object->setHardShadingAngle(defaultHardShadingAngle(), true);
    }
    return 0;
}
