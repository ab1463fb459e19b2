// The built-in scene: the library of 107 bevel profiles, the primitive
// objects "sphere", "lightIcon" and "directionIcon" with their stored
// meshes, and the default materials, style and style sample object. It is
// compiled into the program as keyword text (see builtin_scene_text.h),
// read once at start-up and freed at exit; every scene's library profiles
// and preview objects are copied from it.
#pragma once

class Object;
class SceneMember;
class SceneX;

// Reads the built-in scene. -1 when it exists already (the first one is
// kept) or when its text does not read (then there is none); else 0.
int loadBuiltinScene();
void freeBuiltinScene();
// The built-in scene, or null.
SceneX* builtinScene();
// Deletes the current built-in scene and keeps scene (owned) instead.
void setBuiltinScene(SceneX* scene);

// The library profiles: the built-in scene's profiles, in order.
int builtinProfileCount();
// Null outside 0..count-1 or without a built-in scene.
const char* builtinProfileName(int i);
SceneMember* builtinProfileAt(int i);
// The index of the profile of that name (compared byte for byte); else the
// index of "Bevel, Medium"; -1 when that is missing too.
int findBuiltinProfileIndex(const char* name);
// The built-in scene's object of that name, or null.
Object* findBuiltinObject(const char* name);
