#include "scene/files/builtin_scene.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "core/strings_io.h"
#include "scene/files/builtin_scene_text.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"

namespace {

// Recursive: the library profiles of the last array look the library up
// while the scene is read.
std::recursive_mutex builtinMutex;
std::unique_ptr<SceneX> builtin;

// Reads one array of lines into scene; false when a line fails.
bool readLines(SceneX& scene, const char* const* lines) {
    StringsIO io(&scene);
    if (io.setInput(lines) != 0) return false;
    while (io.isOpen()) {
        int result = io.readNextCommand();
        if (result == kStreamEnd) break;
        if (result != kStreamOk) return false;
    }
    return io.depth() <= 1;
}

}  // namespace

int loadBuiltinScene() {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    if (builtin != nullptr) return -1;
    auto scene = std::make_unique<SceneX>("BuiltinScene");
    for (const char* const* lines : {kBuiltinProfileLines, kBuiltinSphereLines,
                                     kBuiltinLightIconLines, kBuiltinDirectionIconLines}) {
        if (!readLines(*scene, lines)) return -1;
    }
    // The defaults hold a library profile, which takes its outline from the
    // library read so far.
    builtin = std::move(scene);
    if (!readLines(*builtin, kBuiltinDefaultsLines)) {
        builtin.reset();
        return -1;
    }
    builtin->finishLoad();
    return 0;
}

void freeBuiltinScene() {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    builtin.reset();
}

SceneX* builtinScene() {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    return builtin.get();
}

void setBuiltinScene(SceneX* scene) {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    builtin.reset(scene);
}

// The library is the file profiles at the front of the profile list; the
// profiles of the style sample object that follow them are no entries.
int builtinProfileCount() {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    SceneX* scene = builtin.get();
    if (scene == nullptr) return 0;
    int count = 0;
    while (count < scene->profileCount() &&
           std::strcmp(scene->profileAt(count)->className(), "ProfileI") == 0)
        ++count;
    return count;
}

SceneMember* builtinProfileAt(int i) {
    std::lock_guard<std::recursive_mutex> lock(builtinMutex);
    if (builtin == nullptr || i < 0 || i >= builtinProfileCount()) return nullptr;
    return builtin->profileAt(i);
}

const char* builtinProfileName(int i) {
    SceneMember* profile = builtinProfileAt(i);
    return profile != nullptr ? profile->name() : nullptr;
}

int findBuiltinProfileIndex(const char* name) {
    int count = builtinProfileCount();
    for (int i = 0; i < count; ++i)
        if (std::strcmp(builtinProfileName(i), name) == 0) return i;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(builtinProfileName(i), "Bevel, Medium") == 0) return i;
    return -1;
}

Object* findBuiltinObject(const char* name) {
    SceneX* scene = builtinScene();
    return scene != nullptr ? scene->findObject(name) : nullptr;
}
