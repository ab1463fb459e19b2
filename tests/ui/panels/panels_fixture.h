// The fixture of the main panels' tests: a top window on the test display in
// which the tests make a panel alone, a scene manager whose new scene holds
// the word "Solid" as bevelled 3D text in front of the main camera, and a
// document interface that keeps the render windows a render opens.
#pragma once

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/scene_renderer.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/render_state.h"
#include "ui/output/render_window.h"
#include "ui/views/scene_view.h"

// Keeps the render windows a render opens, as the application's document
// windows; windowsBefore counts windows the test pretends are open.
class RenderWindowKeeper : public DocumentUi {
public:
    void openRenderWindow(RenderWindowHandle* handle) override {
        auto* window = reinterpret_cast<VividRenderWindow*>(handle);
        windows.emplace_back(window);
        window->fitToImage();
        window->show();
        window->redrawTree(true);
    }
    int documentWindowCount() override { return windowsBefore + static_cast<int>(windows.size()); }
    // As in the program: the panels' scene views let go of the closing
    // scene's names before its name table goes.
    void releaseLibraries(bool) override {
        if (panels != nullptr) panels->releaseViewCachesOfTree();
    }
    std::vector<std::unique_ptr<VividRenderWindow>> windows;
    int windowsBefore = 0;
    qvWindow* panels = nullptr;  // the window the tests make their panels in
};

// The rows of the Object List, as it hands them to the scene views: every
// object of the current scene.
inline bool everyObjectAsRows(GrowArray<SceneMember*>& rows) {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    SceneX* scene = scenes != nullptr ? scenes->currentScene() : nullptr;
    if (scene == nullptr) return false;
    for (int i = 0; i < scene->objectCount(); ++i) rows.append(scene->objectAt(i));
    return true;
}

// The number of warning beeps the default hooks heard.
inline int beepCount() {
    int n = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Beep) ++n;
    return n;
}

class PanelsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        sceneViewDocument() = SceneViewDocument();
        sceneViewDocument().scenes = scenes.get();
        sceneViewDocument().collectLayerRows = everyObjectAsRows;
        keeper.panels = top.get();
        installDocumentUi(&keeper);
        SceneX& s = *scenes->currentScene();
        render_fixtures::addRoundBevelStyle(s);
        const char* word = "Solid";
        for (int k = 0; k < 5; ++k)
            render_fixtures::addGlyph(s, font, word[k], k, 16.0)
                ->transform()
                .setTranslate(Vector3D(-40 + 16 * k, -8, 0));
        scenes->renderer()->setOutputSize(160, 120);
        scenes->renderer()->setAntiAliasCode(1);
        MoveWindow(topHwnd(), 0, 0, 700, 500, TRUE);
        drainQueue();
    }
    void TearDown() override {
        keeper.windows.clear();
        installDocumentUi(nullptr);
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        scenes.reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    VividSceneRenderer& renderer() { return *scenes->renderer(); }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    RenderWindowKeeper keeper;
    quorvane::Font font{false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr};
};

// The number of pixels of image that differ from colour by more than a
// little in some channel.
inline int pixelsApartFrom(const ImageBuffer& image, const ColorRGBA& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            const float k = 1.0f - c.a;
            const float r = c.r + colour.r * k, g = c.g + colour.g * k, b = c.b + colour.b * k;
            if (std::fabs(r - colour.r) > 0.05f || std::fabs(g - colour.g) > 0.05f ||
                std::fabs(b - colour.b) > 0.05f)
                ++n;
        }
    return n;
}
