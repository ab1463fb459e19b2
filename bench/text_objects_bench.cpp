// Typing into 3D text: builds the character objects of a 200-character
// block on a track of the timeline, hangs them below the block's null, then
// changes its last character twice and rebuilds, as each key press does.
// Prints the times (milliseconds, best and median of the runs).
// Goal: the change under 50 ms on one core.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "animation/fake_timeline.h"
#include "animation/track_manager/track_manager.h"
#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/scene_manager.h"
#include "document/track_host.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "text/text_block.h"

namespace {

// One line of text laid out by glyph advances, as the editor does.
class LineLayout : public ObjectManagerUi {
public:
    void layoutTextBlock(TextBlock& block) override {
        double x = 0;
        for (int i = 0; i < block.charCount(); ++i) {
            TextChar* c = block.charAt(i);
            TextAttr* style = block.charStyle(i);
            quorvane::Font* font = block.fontAt(style->Index);
            c->charPosX = x;
            c->charPosY = 0;
            c->charWidth = font->glyphAdvance(c->code) * style->Size;
            x += c->charWidth;
        }
    }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-44s best %8.2f ms   median %8.2f ms\n", what, times.front(),
                times[times.size() / 2]);
}

}  // namespace

int main() {
    registerAllMemberClasses();
    if (builtinScene() == nullptr) loadBuiltinScene();
    LineLayout layout;
    auto font = loadDejaVuSans();
    if (font->failed()) {
        std::fprintf(stderr, "DejaVu Sans is missing\n");
        return 1;
    }

    std::string text;
    for (int i = 0; i < 200; ++i) text += static_cast<char>('A' + i % 26);
    std::vector<double> builds, firstChanges, changes;
    for (int run = 0; run < 7; ++run) {
        VividPrefs prefs;
        VividSceneManager scenes(&prefs);
        scenes.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        SceneX& scene = *scenes.currentScene();
        defaultSceneHooks().setCurrentScene(&scene);
        VividObjectManager manager(&scenes, nullptr, nullptr, &layout);
        DocumentTrackHost host(&scenes, &manager, nullptr);
        VividTrackManager tracks(&host);
        manager.setTrackManager(&tracks);

        auto* block = new TextBlock(&scene, "Typing Block");
        block->setOfficialName("Typing");
        block->addFont()->assign(*font);
        TextAttr style;
        style.Size = 72;
        for (unsigned char code : text) block->insertChar(block->charCount(), code, style, false);
        block->ensureEditorBlock(nullptr);
        layout.layoutTextBlock(*block);
        auto* templ = dynamic_cast<ObjectXStyle*>(scene.findObjectStyle("defaultObjXStyle"));

        auto start = std::chrono::steady_clock::now();
        manager.buildTextObjects(block, nullptr, templ, true, false, -1, nullptr, false, false,
                                 false, true, false);
        builds.push_back(millisecondsSince(start));
        block->renumberChars();
        manager.relinkTextBlocks();
        FakeTimeline timeline(scene);
        tracks.timeline = &timeline;

        // The first key press after the build also measures every
        // character's outline bounds for the track; the later ones find
        // them kept.
        for (const char code : {'y', 'z'}) {
            TextAttr last = *block->charStyle(block->charCount() - 1);
            block->removeChars(block->charCount() - 1, 1);
            block->insertChar(block->charCount(), static_cast<unsigned char>(code), last, false);
            start = std::chrono::steady_clock::now();
            manager.rebuildTextObjects(block, true, true);
            (code == 'y' ? firstChanges : changes).push_back(millisecondsSince(start));
            block->renumberChars();
        }
        tracks.timeline = nullptr;
        manager.setTrackManager(nullptr);
        defaultSceneHooks().setCurrentScene(nullptr);
    }
    report("build 200 character objects", builds);
    report("first change of the last character", firstChanges);
    report("change the last character (goal < 50 ms)", changes);
    return 0;
}
