// The scene the view benchmarks draw: the program's new scene with 50
// bevelled glyphs in five rows of ten, its texture cache for OpenGL, and the
// scene manager the views read it from.
#pragma once

#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/render_fixtures.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "ui/views/scene_view.h"

// A shown top-level window whose client area is width x height.
class BenchWindow : public qvWindow {
public:
    BenchWindow(int width, int height, const char* title)
        : qvWindow(qvRect(0, 0, width, height), nullptr, title, true, true, false, false) {
        create();
        setClientSize(width, height);
        show();
    }
};

class ViewBenchScene {
public:
    // characters glyphs: 50 in five rows of ten unless another count is
    // given, which fills rows of ten the same way.
    explicit ViewBenchScene(int characters = 50) : scenes(&prefs), cache(platform) {
        scenes.openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        sceneViewDocument().scenes = &scenes;
        initGLExtensions();
        installMediaCache(&cache);
        SceneX& s = scene();
        render_fixtures::addRoundBevelStyle(s);
        if (characters == 50) {
            render_fixtures::addGlyphRows(s, font,
                                          "SolidariumBevelledTextFiftyGlyphsInFiveRowsOfTen!");
            return;
        }
        const char* text = "SolidariumBevelledTextPlayedOnTheTimeline";
        for (int k = 0; k < characters; ++k)
            render_fixtures::addGlyph(s, font, text[k % 41], k, 40.0)
                ->transform()
                .setTranslate(Vector3D(-260 + 52 * (k % 10), -20, -160 + 60 * (k / 10)));
    }
    ViewBenchScene(const ViewBenchScene&) = delete;
    ViewBenchScene& operator=(const ViewBenchScene&) = delete;

    SceneX& scene() { return *scenes.currentScene(); }
    VividSceneManager& manager() { return scenes; }

    // Selects every object of the scene and lists them as a view's members.
    GrowArray<NameHandle> selectAllAsMembers() {
        SceneX& s = scene();
        GrowArray<NameHandle> members;
        for (int i = 0; i < s.objectCount(); ++i) {
            members.append(NameHandle(&s.nameTable(), s.objectAt(i)->name()));
            s.addToSelection(s.objectAt(i), 0, false, false);
        }
        return members;
    }

private:
    VividPrefs prefs;
    VividSceneManager scenes;
    GLTextureCachePlatform platform;
    TextureCache cache;
    quorvane::Font font{false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr};
};
