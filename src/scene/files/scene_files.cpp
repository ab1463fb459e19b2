#include "scene/files/scene_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/afile_io.h"
#include "core/busy_cursor.h"
#include "core/c_locale.h"
#include "core/command_enabler.h"
#include "core/file_system.h"
#include "core/name_table.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "scene/files/member_copy.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"

namespace {

void showCommandMessage() {
    const char* message = commandMessage();
    if (message != nullptr && message[0] != '\0') showAlert(message);
}

// An alert shown while the name lock is held during a load: the lock is let
// go while the user reads it, so no other thread waits on the dialog.
void showAlertUnlocked(std::unique_lock<NameTableLock>& names, const char* text) {
    names.unlock();
    showAlert(text);
    names.lock();
}

}  // namespace

void markDefaultsAlwaysWrite(SceneX& scene) {
    if (SceneMember* material = scene.findMaterial("defaultMtl")) material->setAlwaysWrite(true);
    if (SceneMember* style = scene.findObjectStyle("defaultObjXStyle")) style->setAlwaysWrite(true);
}

void reportCutShortBlock(CommandIO& stream, int depth) {
    if (stream.depth() <= depth + 1) return;
    CommandEnabler* open = stream.topObject();
    std::string text = std::string("Warning: the scene data ends inside a <<") +
                       (open != nullptr ? open->className() : "?") +
                       ">> block; the file may be cut short.";
    showAlert(text.c_str());
}

SceneX* loadSceneData(CommandIO& stream, SceneX* scene) {
    std::unique_ptr<SceneX> made;
    if (scene == nullptr) {
        made = std::make_unique<SceneX>();
        scene = made.get();
    }
    int depth = stream.depth();
    stream.pushObject(scene);
    {
        // Every member read links ports and names handles, each under the
        // name lock; held here once for the whole read, each of those takes
        // it again at the cost of a counter (the lock is recursive).
        std::unique_lock<NameTableLock> names(nameTableLock());
        while (stream.depth() > depth && stream.isOpen()) {
            int result = stream.readNextCommand();
            // A command that succeeded may still leave a warning (a refused
            // parent link, an outline file not read): the user sees it too.
            const char* message = commandMessage();
            if (message != nullptr && message[0] != '\0') showAlertUnlocked(names, message);
            if (result == kStreamOk) continue;
            if (result == kStreamEnd) break;
            std::string text =
                std::string("\rError loading scene data in file:\r  ") + stream.inputPath();
            while (stream.depth() > depth) stream.popObject();
            names.unlock();
            scene->finishLoad();
            showAlert(text.c_str());
            return nullptr;  // a scene made here goes with `made`
        }
    }
    reportCutShortBlock(stream, depth);
    while (stream.depth() > depth) stream.popObject();
    clearCommandMessage();
    if (scene->finishLoad() > 0) showCommandMessage();
    markDefaultsAlwaysWrite(*scene);
    made.release();
    return scene;
}

SceneX* loadSceneFile(const char* path) {
    AFileIO io(nullptr);
    if (io.openInput(path) != 0) return nullptr;
    return loadSceneData(io, nullptr);
}

int exportObjectsToFile(const char* path, const GrowArray<SceneMember*>& objects) {
    BusyCursor busy;
    struct ArrowOnExit {
        ~ArrowOnExit() { uiHooks().setCursor(kArrowCursor); }
    } arrow;

    // Everything is written to a file beside the target first.
    std::string temporary = std::string(path) + ".~export";
    if (temporary.size() > static_cast<size_t>(kMaxPathLength)) return -1;
    // The stream's root only matters to readers; the writers start below it.
    AFileIO io(nullptr);
    if (io.openOutput(temporary.c_str()) != 0) return -1;

    int result = 0;
    if (objects.count > 0 && objects[0] != nullptr) {
        auto* scene = static_cast<SceneX*>(objects[0]->scene());
        // A character of a text brings every character of that text.
        GrowArray<SceneMember*> list;
        std::vector<SceneMember*> blocks;
        for (SceneMember* object : objects) {
            if (object == nullptr) continue;
            if (isTextCharacter(object)) {
                SceneMember* block = textBlockOfCharacter(object);
                bool noted = false;
                for (SceneMember* b : blocks) noted = noted || b == block;
                if (block != nullptr && !noted) blocks.push_back(block);
                if (block != nullptr) continue;
            }
            list.append(object);
        }
        for (int i = 0; i < scene->objectCount(); ++i) {
            SceneMember* block = textBlockOfCharacter(scene->objectAt(i));
            for (SceneMember* b : blocks)
                if (block == b) list.append(scene->objectAt(i));
        }

        SceneX temporaryScene("export");
        mergeSceneInto(temporaryScene, *scene, nullptr, nullptr, false);
        temporaryScene.keepOnlyObjects(list);
        result = temporaryScene.writeMarkedMembers(io);
    }
    if (io.closeOutput() != 0 && result == 0) result = -1;
    if (result == 0 && std::rename(temporary.c_str(), path) != 0) result = -1;
    if (result != 0) deletePath(temporary.c_str());
    return result;
}

int readIntoObject(const char* path, Object* object) {
    if (object == nullptr) return -1;
    AFileIO io(object);
    if (io.openInput(path) != 0) return -1;
    while (io.isOpen() && io.depth() > 0) {
        int result = io.readNextCommand();
        if (result == kStreamEnd) break;
        if (result != kStreamOk) return result;
    }
    return 0;
}

void membersBounds(Vector3D& out, const GrowArray<SceneMember*>& members, Box3D* box) {
    out = boundsOfMembers(members, box);
}

Vector3D boundsOfMembers(const GrowArray<SceneMember*>& members, Box3D* out) {
    Box3D box;
    for (SceneMember* member : members) {
        if (member == nullptr || member->memberType() != MemberType::Object) continue;
        if (isBlankTextCharacter(member)) continue;
        Box3D b = static_cast<Object*>(member)->worldBounds();
        if (b.minX > b.maxX) continue;
        box.extend(Vector3D(b.minX, b.minY, b.minZ));
        box.extend(Vector3D(b.maxX, b.maxY, b.maxZ));
    }
    if (out != nullptr) *out = box;
    if (box.minX > box.maxX) return Vector3D();
    return Vector3D((box.minX + box.maxX) / 2.0, (box.minY + box.maxY) / 2.0,
                    (box.minZ + box.maxZ) / 2.0);
}

namespace {

// Moves each object of objects so that the world point c lands on the
// origin: its new world matrix is the old one followed by the translation
// by -c, carried into its parent's frame.
void moveBy(const GrowArray<SceneMember*>& objects, const Vector3D& c) {
    Matrix4x4 shift;
    setTranslation(shift, -c.x, -c.y, -c.z);
    for (SceneMember* member : objects) {
        if (member == nullptr || member->memberType() != MemberType::Object) continue;
        auto* object = static_cast<Object*>(member);
        Matrix4x4 world = object->worldMatrix();
        Matrix4x4 parentInverse;
        setIdentity(parentInverse);
        DAGNode* parent = object->parent();
        if (parent != nullptr) invertMatrix(parentInverse, parent->worldMatrix());
        Matrix4x4 local;
        multiplyMatrices(local, world, shift);
        multiplyMatrices(local, local, parentInverse);
        object->transform().setMatrix(local);
    }
}

void appendWithReferenced(Object* object, GrowArray<SceneMember*>& list) {
    list.append(object);
    GrowArray<NameHandle> referenced;
    object->collectReferencedMembers(referenced, false);
    for (const NameHandle& handle : referenced)
        if (SceneMember* member = memberOf(handle)) list.append(member);
}

}  // namespace

void centerObjectsAtOrigin(const GrowArray<SceneMember*>& objects, bool flat) {
    GrowArray<SceneMember*> list;
    for (SceneMember* member : objects)
        if (member != nullptr && member->memberType() == MemberType::Object)
            appendWithReferenced(static_cast<Object*>(member), list);
    for (SceneMember* member : list)
        if (DAGNode* node = asDAGNode(member)) node->localBounds(DetailLevel::Preview);
    Vector3D c = boundsOfMembers(list);
    if (flat) c.z = 0.0;
    moveBy(objects, c);
}

void centerObjectAtOrigin(Object* object, bool flat) {
    if (object == nullptr) return;
    GrowArray<SceneMember*> list;
    GrowArray<NameHandle> referenced;
    object->collectReferencedMembers(referenced, false);
    for (const NameHandle& handle : referenced)
        if (SceneMember* member = memberOf(handle)) list.append(member);
    Vector3D c = boundsOfMembers(list);
    if (flat) c.z = 0.0;
    GrowArray<SceneMember*> one;
    one.append(object);
    moveBy(one, c);
}
