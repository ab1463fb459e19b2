// Reading scenes from keyword streams, object files, and moving objects.
//
// An object file (".qvo") holds member blocks: the exported objects with
// the profiles, styles, materials and images they use. Reading one, or the
// member blocks of any keyword stream, goes into a scene pushed on the
// stream; warnings and errors reach the user through the alert hook.
#pragma once

#include "core/box.h"
#include "core/grow_array.h"
#include "core/vector.h"

class CommandIO;
class Object;
class SceneMember;
class SceneX;

// Gives "defaultMtl" and "defaultObjXStyle", when the scene has them, their
// always-write byte.
void markDefaultsAlwaysWrite(SceneX& scene);

// Reads member blocks from stream into scene (a new scene when null) until
// the stream ends or leaves the scene. The keyword streams' message is
// shown after a command that did not succeed; a failed read shows "Error
// loading scene data in file" and gives null (a scene made here is
// deleted). The default material and style get their always-write byte.
SceneX* loadSceneData(CommandIO& stream, SceneX* scene);
// After a load that pushed its scene on stream at depth + 1: when the data
// ended inside a member's block (the stream is deeper), warns the user that
// the file may be cut short. What was read is kept.
void reportCutShortBlock(CommandIO& stream, int depth);
// A new scene read from the file; null when it cannot be read.
SceneX* loadSceneFile(const char* path);

// Writes the objects (a text character brings its whole text) with what
// they use to an object file, through a temporary file renamed over the
// target once everything was written. 0, -1 when the file cannot be
// created, or the write's error (the old file is then kept).
int exportObjectsToFile(const char* path, const GrowArray<SceneMember*>& objects);
// Reads keyword commands of the file into object until its block ends.
// The first failing command's result, 0, or -1 when the file does not open.
int readIntoObject(const char* path, Object* object);

// The union of the members' world boxes, leaving out blank text characters;
// returns its centre (the origin for an empty list) and the box when asked.
Vector3D boundsOfMembers(const GrowArray<SceneMember*>& members, Box3D* box = nullptr);
// boundsOfMembers with the centre written to out.
void membersBounds(Vector3D& out, const GrowArray<SceneMember*>& members, Box3D* box);
// Moves the objects (with what their children refer to) so that their
// world box is centred at the origin (in x and y only with flat).
void centerObjectsAtOrigin(const GrowArray<SceneMember*>& objects, bool flat);
void centerObjectAtOrigin(Object* object, bool flat);
