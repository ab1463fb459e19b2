// The fixture of the scene views' tests: a top window on the test display,
// a scene manager with the built-in scene whose views the tests make, and
// helpers that wait for a state or read a dialog.
#pragma once

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/text_objects.h"
#include "text/fonts/font.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"

// The texts of a dialog's static controls, one after the other.
inline std::string dialogTexts(HWND dialog) {
    std::string out;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "static") == 0) out += windowText(child);
    }
    return out;
}

class SceneViewsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        scenes->renderer()->setOutputSize(640, 480);
        scenes->renderer()->setPixelAspectCode(3);
        sceneViewDocument() = SceneViewDocument();
        sceneViewDocument().scenes = scenes.get();
    }
    void TearDown() override {
        owned.clear();
        views.reset();
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        scenes.reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    VividSceneView* addView(const char* camera, bool withOpenGL, int id = 8) {
        auto* view =
            new VividSceneView(qvRect(0, 0, 200, 150), top.get(), id, camera, false, withOpenGL);
        view->show();
        owned.emplace_back(view);
        return view;
    }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividMultiSceneView> views;
    // The views; the container does not own them.
    std::vector<std::unique_ptr<VividSceneView>> owned;
};
