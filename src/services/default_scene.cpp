/*
 * Builds scenes from nothing: the content of a new document and three preview scenes, each with a
 * "dflt_cam" made by addDefaultCamera. Lights are copied from a source scene or made from the
 * kDefaultLights table, and objects are copied from the built-in scene. Members are created with
 * new and handed the scene, and no pointer to them is kept here. The file also places any camera
 * on a standard view or lens preset, and copies built-in profiles into a scene.
 */
#include "services/default_scene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

// One row of kCameras. The target is always the origin and the roll 0, so a row gives only lens,
// projection and orbit position.
struct CameraPlacement {
    const char* name;
    const char* lensType;
    CameraProjection projection;
    double aperture;
    double lens;  // 0: keep
    Vector3D eye;
    double distance;
    double tumbleLeftRight;
    double tumbleUpDown;
};

// The working cameras after "dflt_cam", and the hidden standard views.
// "|CamRight" looks from -x, the mirror image of "|CamLeft".
const CameraPlacement kCameras[] = {
    {"profile_cam", "0", CameraProjection::Orthographic, 200, 0, {0, 0, 500}, 500, 0, 0},
    {"lighting_cam", "4", CameraProjection::Perspective, 35, 85, {0, 0, 9}, 9, 0, 0},
    {"|CamAlt1", "3", CameraProjection::Perspective, 35, 50, {300, 500, 500}, 768, 30, -20},
    {"|CamAlt2", "3", CameraProjection::Perspective, 35, 50, {-300, 500, 500}, 768, -30, -20},
    {"|CamFront", "0", CameraProjection::Orthographic, 200, 0, {0, 0, 500}, 500, 0, 0},
    {"|CamBack", "0", CameraProjection::Orthographic, 200, 0, {0, 0, -500}, 500, 180, 0},
    {"|CamLeft", "0", CameraProjection::Orthographic, 200, 0, {500, 0, 0}, 500, 90, 0},
    {"|CamRight", "0", CameraProjection::Orthographic, 200, 0, {-500, 0, 0}, 500, -90, 0},
    {"|CamTop", "0", CameraProjection::Orthographic, 200, 0, {0, 500, 0}, 500, 0, -90},
    {"|CamBottom", "0", CameraProjection::Orthographic, 200, 0, {0, -500, 0}, 500, 0, 90},
};

// Sets the camera's lens and orbit from the row in the order listed. A lens of 0 leaves the
// camera's lens as it is, as the orthographic rows do.
void place(Camera& camera, const CameraPlacement& p) {
    camera.setTarget(Vector3D(0, 0, 0));
    camera.setLensType(p.lensType);
    camera.setProjection(p.projection);
    camera.setAperture(p.aperture);
    if (p.lens > 0) camera.setLens(p.lens);
    camera.setEye(p.eye);
    camera.setDistance(p.distance);
    camera.setTumbleLeftRight(p.tumbleLeftRight);
    camera.setTumbleUpDown(p.tumbleUpDown);
    camera.setRoll(0);
}

// "dflt_cam" of a scene: at eye, looking at the origin, its placement
// translated to the eye as well.
CameraX* addDefaultCamera(SceneX& scene, const Vector3D& eye, CameraProjection projection) {
    // Setting the translation to the eye as well keeps the camera's transform at the same point as
    // its eye.
    auto* camera = new CameraX(&scene, "dflt_cam");
    camera->setTarget(Vector3D(0, 0, 0));
    camera->setEye(eye);
    camera->transform().setTranslate(eye);
    camera->setProjection(projection);
    camera->setFieldOfView(50);
    camera->setClip(0.1, 30000);
    return camera;
}

// One default light. When rotate is clear the light's transform is left as it is, and visible can
// only hide a light, never show one.
struct LightValues {
    LightType type;
    ColorRGBA color;
    double intensity;
    bool rotate;
    Vector3D rotation;
    bool visible;
};

// The default lights by their index in the scene's light list.
const LightValues kDefaultLights[] = {
    {LightType::Ambient, {0.099992f, 0.099992f, 0.099992f, 1}, 1.0, false, {}, true},
    {LightType::Directional, {1, 1, 1, 1}, 1.0, true, {-38.1, -42.2, 0}, true},
    {LightType::Directional, {1, 0.87f, 0.698f, 1}, 0.8, true, {48.38, 94.154, 0}, true},
    {LightType::Directional, {1, 0.71f, 0.63f, 1}, 0.3, true, {10.588, -170, 0}, true},
    {LightType::Directional, {0.39215f, 0.333f, 0.25882f, 1}, 0.8, true, {0, 180, 0}, false},
    {LightType::Directional, {0.39215f, 0.333f, 0.25882f, 1}, 0.8, true, {0, 180, 0}, false},
    {LightType::Directional, {0.39215f, 0.333f, 0.25882f, 1}, 0.8, true, {0, 180, 0}, false},
};

// Matched to kDefaultLights by index; both have seven entries, and mode 1 uses only the first
// three.
const char* const kDefaultLightNames[] = {"Ambient", "Light 1", "Light 2", "Light 3",
                                          "Light 4", "Light 5", "Light 6"};

// The lights of source visible with their parents, copied under their own
// names; false when there is no source.
bool copyVisibleLights(SceneX& scene, SceneX* source) {
    // False only for a null source. A source with no visible lights still gives true, so the
    // preview scene then has no lights.
    if (source == nullptr) return false;
    for (int i = 0; i < source->lightCount(); ++i) {
        DAGNode* node = source->lightAt(i);
        auto* light = dynamic_cast<LightX*>(node);
        // Nodes in the light list that are not LightX are skipped.
        if (light != nullptr && light->isVisibleInHierarchy()) new LightX(&scene, *light, 0);
    }
    return true;
}

MaterialX* addAlwaysWrittenDefaultMaterial(SceneX& scene) {
    auto* material = new MaterialX(&scene, "defaultMtl");
    material->setAlwaysWrite(true);
    return material;
}

// Centres the object's pivot on its local box (raised by lift in y) and
// moves it back by as much, so that it stays where it was.
void centrePivot(Object& object, double lift) {
    // An empty box (minX above maxX) leaves centre at its default value. For a box spanning x -10
    // to 30 with lift 0, the origin x becomes 10 and the translation -10.
    Box3D box = object.localBounds(DetailLevel::Preview);
    Vector3D centre;
    if (box.minX <= box.maxX)
        centre = Vector3D((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                          (box.minZ + box.maxZ) / 2);
    centre.y += lift;
    object.transform().setOrigin(centre);
    object.transform().setTranslate(Vector3D(-centre.x, -centre.y, -centre.z));
}

}  // namespace

// Order: "dflt_cam" at (300, 200, 300), the ten cameras of kCameras, "defaultMtl",
// "defaultObjXStyle", the optional bevel, and then the seven default lights.
std::unique_ptr<SceneX> buildNewScene(const char* name, bool withBevelProfile) {
    auto scene = std::make_unique<SceneX>(name);
    addDefaultCamera(*scene, Vector3D(300, 200, 300), CameraProjection::Perspective);
    for (const CameraPlacement& p : kCameras) place(*new CameraX(scene.get(), p.name), p);

    addAlwaysWrittenDefaultMaterial(*scene);
    auto* style =
        new ObjectXStyle(scene.get(), "defaultObjXStyle",
                         kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole);
    style->setAlwaysWrite(true);
    if (withBevelProfile) {
        SceneMember* bevel =
            copyBuiltinProfileInto(scene.get(), findBuiltinProfileIndex("Bevel, Medium"));
        if (bevel != nullptr) {
            style->setPerimeterProfileByName(bevel->name());
            style->setHoleProfileByName(bevel->name());
        }
    }
    addDefaultLights(*scene, 0);
    return scene;
}

void addDefaultLights(SceneX& scene, int mode) {
    // Mode 1 makes three lights and every other mode makes seven.
    int count = mode == 1 ? 3 : 7;
    // setDefaultLightValues then sets lights by index from 0, so the values reach these new lights
    // when the scene had no lights before.
    for (int i = 0; i < count; ++i) new LightX(&scene, kDefaultLightNames[i]);
    setDefaultLightValues(scene, mode);
}

void setDefaultLightValues(SceneX& scene, int mode) {
    int count = mode == 1 ? 3 : 7;
    // Stops at the end of the scene's light list, so a scene with fewer lights than count is set
    // only as far as it goes.
    for (int i = 0; i < count && i < scene.lightCount(); ++i) {
        // A light the user deleted is not there to reset.
        auto* light = dynamic_cast<LightX*>(scene.lightAt(i));
        if (light == nullptr) continue;
        const LightValues& v = kDefaultLights[i];
        light->setLightType(static_cast<int>(v.type));
        light->setFalloff(static_cast<int>(LightFalloff::None));
        light->setColor(v.color);
        light->setIntensity(v.intensity);
        if (v.rotate) light->transform().setRotate(v.rotation);
        // Lights 4 to 6 are hidden; the others keep whatever visibility they already had.
        if (!v.visible) light->setVisible(false);
    }
}

// A grey ambient light at 0.25 and one white directional light at 0.8, rotated -90 about x.
void addDirectionPreviewLights(SceneX& scene) {
    auto* ambient = new LightX(&scene, "Ambient");
    ambient->setLightType(static_cast<int>(LightType::Ambient));
    ambient->setFalloff(static_cast<int>(LightFalloff::None));
    ambient->setColor(ColorRGBA(0.25f, 0.25f, 0.25f, 1));
    ambient->setIntensity(1);
    auto* key = new LightX(&scene, "Light 1");
    key->setLightType(static_cast<int>(LightType::Directional));
    key->setFalloff(static_cast<int>(LightFalloff::None));
    key->setColor(ColorRGBA(1, 1, 1, 1));
    key->setIntensity(0.8);
    key->transform().setRotate(Vector3D(-90, 0, 0));
}

// "ballMtl" is made in both branches, so the scene always has it. The camera frames the visible
// objects only after the ball has been added.
std::unique_ptr<SceneX> buildBallPreviewScene(const char* name, SceneX* lightSource) {
    auto scene = std::make_unique<SceneX>(name);
    CameraX* camera = addDefaultCamera(*scene, Vector3D(0, 0, 300), CameraProjection::Orthographic);
    if (!copyVisibleLights(*scene, lightSource)) addDefaultLights(*scene, 1);
    // Without a built-in "sphere" the scene holds no ball, and the camera frames whatever visible
    // objects there are.
    if (Object* ball = findBuiltinObject("sphere")) {
        auto* copy = new ObjectP(scene.get(), "ball", static_cast<const ObjectP&>(*ball));
        new MaterialX(scene.get(), "ballMtl");
        copy->setMaterial(0, "ballMtl", true);
    } else {
        new MaterialX(scene.get(), "ballMtl");
    }
    camera->frameVisibleObjects(0.1, false, false, false);
    return scene;
}

std::unique_ptr<SceneX> buildDirectionPreviewScene(const char* name, SceneX* lightSource) {
    auto scene = std::make_unique<SceneX>(name);
    // The direction preview uses a fixed orthographic width of 125 and does not frame its objects.
    CameraX* camera = addDefaultCamera(*scene, Vector3D(0, 0, 100), CameraProjection::Orthographic);
    camera->setOrthoWidth(125);
    if (!copyVisibleLights(*scene, lightSource)) addDirectionPreviewLights(*scene);
    // The group must exist before the arrow is made, because the arrow finds its parent by the
    // name "parent".
    new Group(scene.get(), "parent");
    if (Object* icon = findBuiltinObject("directionIcon")) {
        auto* arrow = new ObjectP(scene.get(), "arrow", static_cast<const ObjectP&>(*icon));
        arrow->setParentByName("parent");
        // The pivot is centred with a lift of 10 in y before the arrow is rotated -90 about x, so
        // it turns about that raised centre.
        centrePivot(*arrow, 10);
        arrow->transform().setRotate(Vector3D(-90, 0, 0));
    }
    addAlwaysWrittenDefaultMaterial(*scene);
    return scene;
}

std::unique_ptr<SceneX> buildStylePreviewScene(const char* name, SceneX* lightSource) {
    auto scene = std::make_unique<SceneX>(name);
    // Every camera value here is a literal and the camera is never framed, so the view fits the
    // sample object only as the built-in scene shapes it.
    auto* camera = new CameraX(scene.get(), "dflt_cam");
    camera->setTarget(Vector3D(2.614763, 3.730833, -3.153439));
    camera->setEye(Vector3D(300, 500, 500));
    camera->transform().setTranslate(Vector3D(300, 500, 500));
    camera->setMode(CameraMode::Orbit);
    camera->setLensType("5");
    camera->setProjection(CameraProjection::Perspective);
    camera->setAspect(0.876712328767123);
    camera->setLens(200);
    camera->setAperture(35);
    camera->setDistance(288.081814);
    camera->setTumbleLeftRight(42.121212);
    camera->setTumbleUpDown(-22.222222);
    camera->setClip(0.1, 30000);
    camera->setOrthoWidth(59.354035);
    if (!copyVisibleLights(*scene, lightSource)) addDefaultLights(*scene, 0);
    new Group(scene.get(), "parent");
    if (Object* sample = findBuiltinObject("defaultObjXStyleObject")) {
        auto* copy = new ObjectX(scene.get(), static_cast<const ObjectX&>(*sample), 2);
        // The copy takes the name "oStyleObject" in place of the built-in object's name.
        copy->rename("oStyleObject");
        centrePivot(*copy, 0);
    }
    addAlwaysWrittenDefaultMaterial(*scene);
    return scene;
}

namespace {

struct StandardView {
    Vector3D eye;
    double distance;
    double tumbleLeftRight;
    double tumbleUpDown;
};

// Indexed by the view number of setStandardView: 0 front, 1 and 2 the sides, 3 top, 4 to 7 the
// corners, 8 back, 9 bottom, and 10 the lighting view at distance 9 like "lighting_cam". View 4
// matches "|CamAlt1" (eye (300, 500, 500), distance 768).
const StandardView kStandardViews[] = {
    {{0, 0, 500}, 500, 0, 0},
    {{500, 0, 0}, 500, 90, 0},
    {{-500, 0, 0}, 500, -90, 0},
    {{0, 500, 0}, 500, 0, -90},
    {{300, 500, 500}, 768, 30, -20},
    {{300, -500, 500}, 768, 30, 20},
    {{-300, 500, 500}, 768, -30, -20},
    {{-300, -500, 500}, 768, -30, 20},
    {{0, 0, -500}, 500, 180, 0},
    {{0, -500, 0}, 500, 0, 90},
    {{0, 0, 9}, 9, 0, 0},
};

}  // namespace

// The width and height parameters are ignored. The camera is moved first, and framing only adjusts
// it afterwards.
void setStandardView(Camera* camera, int view, bool frameVisible, int, int, bool fit) {
    if (camera == nullptr || view < 0 || view > 10) return;
    const StandardView& v = kStandardViews[view];
    camera->setTarget(Vector3D(0, 0, 0));
    camera->setEye(v.eye);
    camera->setDistance(v.distance);
    camera->setTumbleLeftRight(v.tumbleLeftRight);
    camera->setTumbleUpDown(v.tumbleUpDown);
    camera->setRoll(0);
    // View 10 is never framed, even with fit set, so the lighting view keeps its fixed distance.
    if (!fit || view == 10) return;
    if (frameVisible)
        camera->frameVisibleObjects(0.1, false, false, false);
    else
        camera->frameSelection(0.1, false, false);
}

void setLensPreset(Camera* camera, int preset) {
    // Indexed by preset minus 1, so preset 1 gives 12 and preset 6 gives 1000.
    static const double kLenses[] = {12, 28, 50, 85, 200, 1000};
    if (camera == nullptr || preset < 0 || preset > 6) return;
    char text[8];
    // The lens type is the preset's digit as text, "0" to "6", which fits the 8-byte buffer.
    std::snprintf(text, sizeof text, "%d", preset);
    camera->setLensType(text);
    // Preset 0 leaves the lens value unchanged.
    if (preset == 0) {
        camera->setProjection(CameraProjection::Orthographic);
        camera->setAperture(200);
        return;
    }
    camera->setProjection(CameraProjection::Perspective);
    camera->setAperture(35);
    camera->setLens(kLenses[preset - 1]);
}

void applyLensText(Camera* camera, const char* text) {
    if (camera == nullptr || text == nullptr) return;
    // "#85" gives a perspective camera with lens 85 and lens type "#85". "3" applies preset 3
    // (lens 50). Text that atoi reads as 0, such as "abc", applies preset 0 (orthographic), and a
    // number above 6, such as "12", does nothing.
    if (text[0] != '#') {
        setLensPreset(camera, std::atoi(text));
        return;
    }
    camera->setProjection(CameraProjection::Perspective);
    camera->setAperture(35);
    camera->setLens(std::atof(text + 1));
    camera->setLensType(text);
}

SceneMember* copyBuiltinProfileInto(SceneX* scene, int index) {
    auto* source = static_cast<Profile*>(builtinProfileAt(index));
    if (scene == nullptr || source == nullptr) return nullptr;
    // When the scene already has a profile of that name, it is returned and no copy is made.
    if (SceneMember* existing = scene->findProfile(source->name())) return existing;
    // A member of another kind that holds the name keeps it.
    std::string name = source->name();
    // makeUniqueName rewrites name, so the new profile can end up named differently from the
    // built-in one.
    if (scene->nameTable().contains(name.c_str(), true, true)) scene->makeUniqueName(name);
    auto* profile = new ProfileL(scene, name.c_str());
    // The new profile records the built-in index it came from and gets its own copy of the outline
    // when the source has one.
    profile->setLibIndex(index);
    if (InputProfile2* outline = source->inputProfile()) profile->setInputProfile(*outline);
    return profile;
}

Object* createObjectFromBuiltin(SceneX& scene, const char* name) {
    Object* source = findBuiltinObject(name);
    // A missing built-in object, or one that is not a primitive, gives null and adds nothing to
    // the scene.
    if (source == nullptr || source->kind() != ObjectKind::Primitive) return nullptr;
    return new ObjectP(&scene, name, static_cast<const ObjectP&>(*source));
}
