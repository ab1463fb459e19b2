/*
 * Helpers that sit around a scene. Name checks go through the scene's name table and, for the
 * swatch kinds, also look for a file in the user's library folder. askValidMemberName switches
 * between a cleaning prompt and a uniqueness prompt until the user gives an acceptable name or
 * returns to the starting text. Render progress is shared state: the callback and its user data
 * sit behind a mutex, and the cancel flag and reason are atomics that any render thread may poll.
 * Picking walks the candidate objects, steps into clusters, and keeps the hit with the smallest
 * ray parameter.
 */
#include "scene/model/scene_utilities.h"

#include <omp.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/afile_io.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "core/thread_team.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "scene/model/object_c.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"

// --- Names ---

std::string unusedMemberName(Scene& scene, const std::string& name) {
    // The check here ignores case, so "box" taken makes "Box" come back made unique even though
    // the exact text is free.
    if (!memberNameExists(scene, name.c_str(), false)) return name;
    return makeUniqueMemberName(scene, name.c_str(), nullptr);
}

std::string makeUniqueMemberName(Scene& scene, const char* name, Scene* second) {
    std::string out = name;
    // makeUniqueNameWith edits out in place. When second is given, the result also has to be free
    // there.
    scene.makeUniqueNameWith(second, out);
    return out;
}

bool memberNameExists(Scene& scene, const char* name, bool caseSensitive) {
    return scene.nameTable().contains(name, caseSensitive, true);
}

bool askNewName(const char* prompt, std::string& name) {
    // The field is pre-filled with at most 255 characters. substr is harmless on a shorter name.
    std::string text = name.substr(0, SceneMember::kMaxNameLength);
    // On cancel or empty input, name keeps its old value, because only the copy in text was
    // edited.
    if (!uiHooks().askText(prompt, text) || text.empty()) return false;
    name = text.substr(0, SceneMember::kMaxNameLength);
    return true;
}

std::string swatchLibraryFile(const char* name, NameCheckKind kind) {
    struct Library {
        const char* folder;
        const char* extension;
    } libraries[] = {
        {"Material Swatches", ".qvm"},
        {"Object Style Swatches", ".qvs"},
        {"Light Swatches", ".qvl"},
        {"Lighting Style Swatches", ".qvi"},
    };
    // Member (0) and any code outside 1..4 give an empty path. For example, Light (3) selects
    // libraries[2] and its ".qvl" extension.
    int k = static_cast<int>(kind);
    if (k < 1 || k > 4) return "";
    PathName folder;
    // An empty result also means the library folder could not be obtained.
    if (!userLibraryFolder(folder, "Quorvane Swatches", libraries[k - 1].folder, false)) return "";
    // For example, the name "Red" with kind Material gives "<folder>/Red.qvm".
    return std::string(folder.c_str()) + "/" + name + libraries[k - 1].extension;
}

namespace {

bool nameClashes(const std::string& name, NameCheckKind kind) {
    // Only the library kinds check for an existing swatch file; the scene check below runs for
    // every kind.
    if (kind != NameCheckKind::Member) {
        std::string file = swatchLibraryFile(name.c_str(), kind);
        if (!file.empty() && pathExists(file.c_str())) return true;
    }
    // Without a current scene, only a library file can clash. The scene test is case sensitive,
    // unlike the one in unusedMemberName.
    SceneX* scene = currentScene();
    return scene != nullptr && memberNameExists(*scene, name.c_str(), true);
}

std::string cleaned(const std::string& name) {
    char text[SceneMember::kMaxNameLength + 1];
    // snprintf keeps at most 255 characters plus the terminator. A longer name therefore comes out
    // different and goes through the illegal-characters prompt.
    std::snprintf(text, sizeof text, "%s", name.c_str());
    sanitizeName(text, sizeof text);
    return text;
}

std::string uniqueSuggestion(const std::string& name) {
    std::string suggestion = name;
    // Without a current scene, the suggestion is the name unchanged.
    if (SceneX* scene = currentScene()) scene->makeUniqueNameWith(nullptr, suggestion);
    return suggestion;
}

// The user's answers decide how often the check asks; a caller that keeps
// answering with new names is asked at most this many times.
constexpr int kMaxQuestions = 1000;

}  // namespace

bool askValidMemberName(std::string& name, NameCheckKind kind) {
    const std::string start = name;
    bool foundFree = false;
    // One counter covers both kinds of question. The inner loop advances it too, so kMaxQuestions
    // bounds the total.
    for (int questions = 0; questions < kMaxQuestions; ++questions) {
        std::string clean = cleaned(name);
        // Any difference counts as illegal, including the truncation to 255 characters.
        if (clean != name) {
            std::string text = "\r'" + name +
                               "' contains illegal characters.\r(\\ / : * ? \" < > |)\r\r"
                               "Please type a new name.\r\rSuggestion: " +
                               clean;
            showAlert(text.c_str());
            // askNewName's answer is not tested: on cancel, clean still holds the suggestion, so
            // cancelling accepts the cleaned name.
            askNewName("New Name:", clean);
            name = clean;
            // Coming back to the exact starting text ends the check with false.
            if (name == start) return false;
            // A newly typed name has not yet been tested for clashes.
            foundFree = false;
            continue;
        }
        // foundFree is set only after the inner loop saw a free name. The next pass re-cleans that
        // name and accepts it without a second clash test.
        if (foundFree || !nameClashes(name, kind)) return true;
        // Taken: the user is offered a free name until the answer is free,
        // which then goes through the whole check again.
        do {
            std::string suggestion = uniqueSuggestion(name);
            std::string text =
                "\r'" + name +
                "' already exists.\r\rPlease type a new name.\r\rSuggestion: " + suggestion;
            showAlert(text.c_str());
            askNewName("New Name:", suggestion);
            name = suggestion;
            if (name == start) return false;
        } while (nameClashes(name, kind) && ++questions < kMaxQuestions);
        // If the cap ended the inner loop, questions is already kMaxQuestions, and the outer
        // increment ends the loop with false.
        foundFree = true;
    }
    return false;
}

// --- Render progress ---

namespace {

// One lock covers the callback and its user data together, so a reader never pairs one callback
// with another registration's data.
std::mutex progressMutex;
RenderProgressCallback progressCallback = nullptr;
void* progressUserData = nullptr;
// Read by every render thread while the render window may set it.
std::atomic<bool> cancelFlag{false};
std::atomic<int> cancelReason{0};

}  // namespace

void setRenderProgressCallback(RenderProgressCallback callback, void* userData) {
    std::lock_guard<std::mutex> lock(progressMutex);
    progressCallback = callback;
    progressUserData = userData;
}

void setRenderCancel(bool cancel, int reason) {
    // The reason is stored before the flag. With these sequentially consistent atomics, a thread
    // that sees the flag set and then reads the reason gets this reason or a later one.
    cancelReason.store(reason);
    cancelFlag.store(cancel);
}

uint8_t reportRenderProgress(int done, int total) {
    // Only the thread that is master of both OpenMP and the thread team calls back, so the
    // callback never runs concurrently with itself. Every thread still polls the cancel flag
    // below.
    if (omp_get_thread_num() == 0 && thread_team::currentWorker() == 0) {
        RenderProgressCallback callback;
        void* userData;
        {
            std::lock_guard<std::mutex> lock(progressMutex);
            callback = progressCallback;
            userData = progressUserData;
        }
        if (callback != nullptr) callback(userData, done, total);
    }
    // The answer is 1 or 0.
    return cancelFlag.load() ? 1 : 0;
}

int renderCancelReason() {
    return cancelReason.load();
}

// --- Predicates ---

bool isObjectMember(const SceneMember* member) {
    return member != nullptr && member->memberType() == MemberType::Object;
}

bool isGroupMarkerName(const char* text) {
    // The length test plus a 12-character compare demand the whole marker; the bare "|VIVID_GROUP"
    // also counts.
    return text != nullptr && std::strlen(text) > 11 && std::strncmp(text, "|VIVID_GROUP", 12) == 0;
}

int groupMarkerIndex(const char* text) {
    // The prefix itself is not compared: any text of 12 or more characters is read from its 13th
    // character on.
    if (text == nullptr || std::strlen(text) < 12) return 0;
    int index = 0;
    // For example, "|VIVID_GROUP7" gives 7, and "|VIVID_GROUPx" gives 0.
    return std::sscanf(text + 12, "%d", &index) == 1 ? index : 0;
}

// --- Pivots ---

Vector3D nodeWorldPivot(DAGNode& node) {
    Vector3D pivot;
    // The transform's origin is mapped through the node's world matrix.
    transformPoint(pivot, node.worldMatrix(), node.transform().origin());
    return pivot;
}

int moveNodePivotTo(DAGNode& node, double x, double y, double z) {
    Vector3D pivot = nodeWorldPivot(node);
    Transform& t = node.transform();
    // The world-space offset is added to the local translate. For example, a pivot at (1,0,0) with
    // target (4,0,0) adds (3,0,0), which lands exactly only while the parent neither turns nor
    // scales.
    t.setTranslate(t.translate() + (Vector3D(x, y, z) - pivot));
    return 0;
}

// --- Picking ---

namespace {

// Tests one object; keeps the nearest hit.
void pickObject(Object* object, const Object* candidate, const ViewPickSettings& view,
                const Vector3D& start, const Vector3D& end, Object** best, int* bestElement,
                double* bestParameter) {
    // Objects without preview geometry cannot be hit.
    if (object == nullptr || object->baseGeometry(DetailLevel::Preview) == nullptr) return;
    // Visibility is taken from the candidate, which is the cluster itself when a cluster member is
    // tested.
    if (!candidate->isVisibleInHierarchy()) return;
    int element = -1;
    // The parameter starts at the best hit so far, and the result replaces the best only when
    // strictly smaller. With equal parameters, the object tested first wins.
    double parameter = *bestParameter;
    if (!object->pickSegment(start, end, &element, &parameter, nullptr, nullptr, nullptr,
                             view.pickOptions[0], view.pickOptions[1]))
        return;
    if (parameter < *bestParameter) {
        *bestParameter = parameter;
        *best = object;
        *bestElement = element;
    }
}

}  // namespace

bool pickAlongRay(const ViewPickSettings& view, Scene& scene, const double ray[6], Object** object,
                  int* element, double, double, double, const GrowArray<SceneMember*>* candidates) {
    GrowArray<SceneMember*> all;
    // Candidate precedence is the explicit list, then the view's filter, then every object of the
    // scene copied into all.
    if (candidates == nullptr) candidates = view.filter;
    if (candidates == nullptr) {
        for (int i = 0; i < scene.objectCount(); ++i) all.append(scene.objectAt(i));
        candidates = &all;
    }
    Vector3D start(ray[0], ray[1], ray[2]);
    Vector3D end(ray[3], ray[4], ray[5]);
    Object* best = nullptr;
    int bestElement = -1;
    // Starting at 1.0, only hits with a parameter below 1.0 are kept.
    double bestParameter = 1.0;
    SceneHooks& hooks = sceneHooks();
    for (SceneMember* member : *candidates) {
        Object* candidate = asObject(member);
        if (candidate == nullptr || !candidate->isVisible(true) || !candidate->isDrawable() ||
            !hooks.isObjectRenderable(*candidate) || !candidate->isShownAsUnit())
            continue;
        // A cluster is hit through its members: each named member is tested, and a handle that no
        // longer resolves gives a null object, which pickObject skips.
        if (candidate->kind() == ObjectKind::Cluster) {
            for (const NameHandle& handle : static_cast<ObjectC*>(candidate)->memberHandles())
                pickObject(asObject(memberOf(handle)), candidate, view, start, end, &best,
                           &bestElement, &bestParameter);
        } else {
            pickObject(candidate, candidate, view, start, end, &best, &bestElement, &bestParameter);
        }
    }
    if (object != nullptr) *object = best;
    if (element != nullptr) *element = bestElement;
    // The outputs are written even on a miss: the object becomes null and the element -1.
    return best != nullptr;
}

// --- Sets ---

std::string numberedSetName(int index) {
    // For example, 3 gives "Set 3".
    return index == 0 ? "Default Set" : "Set " + std::to_string(index);
}

int centerDefaultSetOrigin(Scene& scene, int index) {
    // Only index 0 is accepted; any other index, or no object named "Default Set", gives -1.
    if (index != 0) return -1;
    Object* object = scene.findObject("Default Set");
    if (object == nullptr) return -1;
    object->centerOrigin(nullptr);
    return 0;
}

// --- One-line helpers ---

int writeObjectToFile(const char* path, Object* object) {
    if (object == nullptr) return -1;
    AFileIO io(object);
    int result = io.openOutput(path);
    // A failed open returns its code before anything is written.
    if (result != 0) return result;
    return object->writeCommands(io);
}

int writeObjectTo(CommandIO& stream, Object* object) {
    return object != nullptr ? object->writeCommands(stream) : -1;
}

int reportSkippedMap(const char* path) {
    // The leading '\r' and the path go to standard output, and the answer is always 0.
    std::printf("\rVIVIDCASTER: Skipping Missing Map '%s'\n", path);
    return 0;
}

int centerObjectOrigin(int, Object* object) {
    if (object == nullptr) return -1;
    object->centerOrigin(nullptr);
    return 0;
}
