// The media files of a scene and the import of object files.
#pragma once

#include "core/grow_array.h"
#include "core/name_table.h"
#include "scene/model/scene_hooks.h"

class SceneMember;
class SceneX;

// Checks that the scene's image files can be opened, searching for missing
// ones with search (asking the user when ask is set and the scene manager
// has not checked the media yet). With relink, every material first drops
// its cached media and every object style marks its materials in use. With
// the scene manager's skip flag set nothing is searched. Returns the
// search's result (-1 when a search was cancelled, else 0); missingOut is
// set when a file stayed missing.
int locateSceneMedia(SceneX& scene, const MediaSearchHook& search, bool* missingOut, bool ask,
                     bool relink);

// Reads the object file at path and adds its objects to the current scene
// under the node parent names, every clash of names made unique; the new
// objects are appended to added. Imported geometry keeps its stored normals
// (shading angle -1); other objects take the default shading angle. 0, -1
// when the file does not open or there is no current scene, or the read's
// error.
int importObjectsFromFile(const char* path, const NameHandle& parent,
                          GrowArray<SceneMember*>& added);
