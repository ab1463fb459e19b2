// The content of a new scene, the preview scenes of swatch thumbnails, and
// the standard camera views and lens presets.
//
// Every scene made from nothing gets three working cameras and eight hidden
// standard views, seven lights, the material "defaultMtl" and the object
// style "defaultObjXStyle" (with the bevel "Bevel, Medium" when asked).
// The preview scenes hold a ball for material thumbnails, an arrow for
// light directions and a sample extruded object for object styles; their
// objects are copied from the built-in scene (scene/files/builtin_scene.h).
#pragma once

#include <memory>

class Camera;
class Object;
class SceneMember;
class SceneX;

// A new scene with the default cameras, lights, material and style.
std::unique_ptr<SceneX> buildNewScene(const char* name, bool withBevelProfile);
// "Ambient", "Light 1" and "Light 2", and unless mode is 1 "Light 3" to
// "Light 6", with their default values.
void addDefaultLights(SceneX& scene, int mode);
// Sets the lights at index 0 to 2 (and 3 to 6 unless mode is 1) of the
// scene's light list to the default values; an index the scene has no light
// for, or a light of another class, is skipped.
void setDefaultLightValues(SceneX& scene, int mode);
// "Ambient" and "Light 1" of the direction preview.
void addDirectionPreviewLights(SceneX& scene);

// The preview scenes. Each takes the lights of lightSource that are
// visible with their parents, or makes its own when none is given.
std::unique_ptr<SceneX> buildBallPreviewScene(const char* name, SceneX* lightSource);
std::unique_ptr<SceneX> buildDirectionPreviewScene(const char* name, SceneX* lightSource);
std::unique_ptr<SceneX> buildStylePreviewScene(const char* name, SceneX* lightSource);

// Places a camera on a standard view 0..10 (front, sides, top, four
// corners, back, bottom, the lighting view); with fit, views other than 10
// then frame the visible objects or the selection. Other views and a null
// camera do nothing.
void setStandardView(Camera* camera, int view, bool frameVisible, int width, int height, bool fit);
// Lens preset 0 (orthographic) or 1..6 (perspective, lens 12 to 1000).
void setLensPreset(Camera* camera, int preset);
// "#<lens>" sets that lens on a perspective camera; any other text applies
// the preset of its number.
void applyLensText(Camera* camera, const char* text);

// The scene's profile of the name of built-in profile index, or a new
// library profile of that name with the built-in outline. Null for an index
// without a profile or a null scene.
SceneMember* copyBuiltinProfileInto(SceneX* scene, int index);
// A new primitive named name, copied from the built-in object of that name;
// null when there is none.
Object* createObjectFromBuiltin(SceneX& scene, const char* name);
