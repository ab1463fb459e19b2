// Small services around a scene that the application, the views and the
// renderers share: member names (checked, asked for), the render progress
// and cancel state, predicates tied to naming conventions, pivots, picking
// objects along a ray, and set names.
#pragma once

#include <cstdint>
#include <string>

#include "core/grow_array.h"
#include "core/vector.h"

class CommandIO;
class DAGNode;
class Object;
class Scene;
class SceneMember;
class SceneX;

// --- Names ---

// name made unique in scene and in second (which may be null).
std::string makeUniqueMemberName(Scene& scene, const char* name, Scene* second);
// name itself while no member of scene holds it, else name made unique.
std::string unusedMemberName(Scene& scene, const std::string& name);
// Whether a member of scene holds the name (entries without a member do
// not count).
bool memberNameExists(Scene& scene, const char* name, bool caseSensitive);
// The one-line name entry (at most 255 characters): true with the new text
// in name when the user confirms a text that is not empty; else false and
// name as it was.
bool askNewName(const char* prompt, std::string& name);

// Where askValidMemberName looks for clashes.
enum class NameCheckKind : int {
    Member = 0,         // the current scene
    Material = 1,       // and the material swatch library
    ObjectStyle = 2,    // and the object style swatch library
    Light = 3,          // and the light swatch library
    LightingStyle = 4,  // and the lighting style swatch library
};
// Checks a name the user gave: a name with illegal characters is cleaned
// and the user is asked to confirm or change the suggestion; a name that is
// taken (a member of the current scene, or a library file of that name for
// the library kinds) is made unique and offered the same way. true with the
// accepted name in name; false when the user ends up with the name the
// check started from.
bool askValidMemberName(std::string& name, NameCheckKind kind);
// The swatch library file a name would be stored in, for the library kinds.
std::string swatchLibraryFile(const char* name, NameCheckKind kind);

// --- Render progress ---

// Called with (user data, done, total) from OpenMP thread 0; answers are not
// used.
using RenderProgressCallback = int (*)(void* userData, int done, int total);
void setRenderProgressCallback(RenderProgressCallback callback, void* userData);
// The render front end clears it before a render; a closed render window
// sets it with reason -10000, a key press with reason 0.
void setRenderCancel(bool cancel, int reason);
// Reports progress (on the thread that started the parallel loop only:
// OpenMP thread 0, worker 0 of the thread team) and answers whether the render
// is to stop, on any thread.
uint8_t reportRenderProgress(int done, int total);
int renderCancelReason();

// --- Predicates ---

bool isObjectMember(const SceneMember* member);
// "|VIVID_GROUP" followed by the index of a group read without a name.
bool isGroupMarkerName(const char* text);
// The index after the marker; 0 when the text is shorter or no number
// follows.
int groupMarkerIndex(const char* text);

// --- Pivots ---

// The node's pivot (its Transform's origin) in world space.
Vector3D nodeWorldPivot(DAGNode& node);
// Moves the node so that its world pivot lands on the point (exactly when
// its parent neither turns nor scales). 0.
int moveNodePivotTo(DAGNode& node, double x, double y, double z);

// --- Picking ---

// What a view tells the pick: the members it restricts picking to (when
// given), its two pick options, and the output format of its renders.
struct ViewPickSettings {
    const GrowArray<SceneMember*>* filter = nullptr;
    bool pickOptions[2] = {false, false};
    int outputWidth = 640;
    int outputHeight = 480;
    double pixelAspect = 1.0;
};

// The nearest object hit by the segment ray (near point, then far point,
// world space) among candidates (the given list; else the view's filter;
// else every object of the scene). Clusters are hit through their members.
// The object and its element go to the outputs; false when nothing is hit.
bool pickAlongRay(const ViewPickSettings& view, Scene& scene, const double ray[6], Object** object,
                  int* element, double a, double b, double c,
                  const GrowArray<SceneMember*>* candidates);

// --- Sets ---

// "Default Set" for index 0, "Set <n>" for any other.
std::string numberedSetName(int index);
// Centres the origin of the scene's "Default Set" object; only index 0 is
// accepted. 0, or -1.
int centerDefaultSetOrigin(Scene& scene, int index);

// --- One-line helpers ---

// Writes the object's keyword lines to a new file at path. 0, the open
// error or the write's result.
int writeObjectToFile(const char* path, Object* object);
int writeObjectTo(CommandIO& stream, Object* object);
// Prints the skipped map's path to standard output; 0.
int reportSkippedMap(const char* path);
// Centres the object's origin on its descendants. -1 for null, else 0.
int centerObjectOrigin(int ignored, Object* object);
