// The selected objects of a scene as the object manager's edits walk them:
// the selection in order, each object followed by the members its children
// refer to (objects that are parts of another object, without option 0x08,
// left out), each group by its children; every object once.
//
// Used by the import, Illustrator, text and style edits of the object
// manager (stand-in until the manager's own snapshot walk is shared).
#pragma once

#include <vector>

class Object;
class SceneX;

// Without withReferences only the selected objects themselves and the
// children of selected groups.
std::vector<Object*> selectedObjectsOf(SceneX& scene, bool withReferences = true);

// Whether the scene's objects live in sets (the track manager's set mode).
// Stand-in: false until the object manager reaches the track manager.
bool objectsInSetMode();
