/*
 * Covers scene utility functions that talk to the user through the default UI hooks and reach the
 * scene through the default scene hooks. It tests member name validation with its prompts and
 * suggestions, swatch library paths under HOME, render progress and cancel across OpenMP threads,
 * group marker and set names, pivot moves, and picking through a camera. The fixture resets both
 * hook sets around every test and makes its own scene current, so recorded calls and queued
 * answers never cross tests. PickTest builds on it with two cubes placed on the camera axis.
 */
#include "scene/model/scene_utilities.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "scene/model/object_c.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "services/view_picking.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

class SceneUtilitiesTest : public ::testing::Test {
protected:
    // Clears recorded calls and queued answers first, then points the scene hooks at this
    // fixture's scene for the functions that look up the current scene.
    void SetUp() override {
        defaultUiHooks().reset();
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(&scene);
    }
    // Resets again so no recorded call or scene setting from this test stays in the global hooks
    // after the fixture's scene is gone.
    void TearDown() override {
        defaultUiHooks().reset();
        defaultSceneHooks().reset();
    }

    // Returns the text of every Alert call in the order recorded, skipping calls of other kinds.
    std::vector<std::string> alerts() {
        std::vector<std::string> texts;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) texts.push_back(call.text);
        return texts;
    }

    // Declared before scene, so it is constructed first and destroyed last, bracketing the scene's
    // whole life.
    MemberClassesRegistered registered;
    SceneX scene;
};

// The scene holds "Cube", yet "cube" passes unchanged and with no UI call at all.
TEST_F(SceneUtilitiesTest, AValidNameIsAcceptedAsItIs) {
    new ObjectP(&scene, "Cube");
    std::string name = "cube";  // the clash test is case-sensitive
    EXPECT_TRUE(askValidMemberName(name, NameCheckKind::Member));
    EXPECT_EQ("cube", name);
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

// Each case queues its answers, then asks about "a/b". An empty answer accepts the suggestion a_b.
// Giving back the starting name returns false and leaves the name alone. A new answer with illegal
// characters is checked and prompted again. The first alert is always the same message.
TEST_F(SceneUtilitiesTest, IllegalCharactersAreReplacedInTheSuggestion) {
    struct Case {
        std::vector<std::string> answers;  // "" cancels
        bool accepted;
        std::string name;
    } cases[] = {
        // Cancelling accepts the suggestion.
        {{""}, true, "a_b"},
        {{"Fine"}, true, "Fine"},
        // Answering with the starting name gives up.
        {{"a/b"}, false, "a/b"},
        // A new answer is checked again.
        {{"c:d", "cd"}, true, "cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers[0]);
        defaultUiHooks().reset();
        for (const std::string& answer : c.answers) defaultUiHooks().queueTextAnswer(answer);
        std::string name = "a/b";
        EXPECT_EQ(c.accepted, askValidMemberName(name, NameCheckKind::Member));
        EXPECT_EQ(c.name, name);
        ASSERT_FALSE(alerts().empty());
        EXPECT_EQ(
            "\r'a/b' contains illegal characters.\r(\\ / : * ? \" < > |)\r\rPlease type "
            "a new name.\r\rSuggestion: a_b",
            alerts()[0]);
    }
}

// No answer is queued here; the call still returns true with the suggestion Cube.1, after exactly
// one alert.
TEST_F(SceneUtilitiesTest, ATakenNameIsOfferedUnique) {
    new ObjectP(&scene, "Cube");
    std::string name = "Cube";
    EXPECT_TRUE(askValidMemberName(name, NameCheckKind::Member));
    EXPECT_EQ("Cube.1", name);
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("\r'Cube' already exists.\r\rPlease type a new name.\r\rSuggestion: Cube.1",
              alerts()[0]);
}

// HOME is pointed at a temporary folder so the swatch path lands inside it. Once the swatch file
// exists, "Oak" clashes for a Material and is numbered, but stays free for a Light. HOME is
// restored at the end.
TEST_F(SceneUtilitiesTest, LibraryNamesClashWithTheirSwatchFiles) {
    TempFolder home;
    const char* saved = std::getenv("HOME");
    std::string savedHome = saved != nullptr ? saved : "";
    setenv("HOME", home.path().c_str(), 1);
    std::string file = swatchLibraryFile("Oak", NameCheckKind::Material);
    EXPECT_EQ(home / "Documents/Quorvane/Quorvane Swatches 5/Material Swatches/Oak.qvm", file);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    { std::ofstream(file) << "x"; }
    std::string name = "Oak";
    EXPECT_TRUE(askValidMemberName(name, NameCheckKind::Material));
    EXPECT_EQ("Oak.1", name);
    name = "Oak";
    EXPECT_TRUE(askValidMemberName(name, NameCheckKind::Light));
    EXPECT_EQ("Oak", name);
    setenv("HOME", savedHome.c_str(), 1);
}

// The callback is a captureless lambda passed as a plain function pointer, so the counter it bumps
// must be static rather than a captured local.
TEST_F(SceneUtilitiesTest, ProgressIsReportedFromThreadZeroOnly) {
    static std::atomic<int> reports{0};
    reports = 0;
    setRenderProgressCallback(
        [](void*, int, int) {
            ++reports;
            return 0;
        },
        nullptr);
    // With cancel set, every thread's report returns 1, but only one call reaches the callback.
    setRenderCancel(true, -10000);
    std::atomic<int> cancelled{0};
#pragma omp parallel num_threads(4)
    {
        if (reportRenderProgress(1, 2) == 1) ++cancelled;
    }
    // The runtime may give fewer than four threads, so the second region counts the threads
    // actually made. That count must match the number of cancelled reports.
    int threads = 0;
#pragma omp parallel num_threads(4)
    {
#pragma omp single
        threads = omp_get_num_threads();
    }
    EXPECT_EQ(1, reports.load());
    EXPECT_EQ(threads, cancelled.load());
    EXPECT_EQ(-10000, renderCancelReason());
    setRenderCancel(false, 0);
    EXPECT_EQ(0, reportRenderProgress(2, 2));
    setRenderProgressCallback(nullptr, nullptr);
}

// The index comes from digits after the full marker, and is 0 when there are none or the name is
// too short. Set 0 is named "Default Set", others "Set n". This scene yields -1 from
// centerDefaultSetOrigin for both set 0 and set 1.
TEST_F(SceneUtilitiesTest, GroupMarkersAndSetNames) {
    EXPECT_TRUE(isGroupMarkerName("|VIVID_GROUP"));
    EXPECT_EQ(0, groupMarkerIndex("|VIVID_GROUP"));
    EXPECT_EQ(7, groupMarkerIndex("|VIVID_GROUP7"));
    EXPECT_FALSE(isGroupMarkerName("|VIVID_GROU"));
    EXPECT_EQ(0, groupMarkerIndex("short"));
    EXPECT_EQ("Default Set", numberedSetName(0));
    EXPECT_EQ("Set 3", numberedSetName(3));
    EXPECT_EQ(-1, centerDefaultSetOrigin(scene, 1));
    EXPECT_EQ(-1, centerDefaultSetOrigin(scene, 0));
}

// The target is a world point. Even with the parent shifted 10 along x and the origin at (1, 1,
// 1), the world pivot must come out at (4, 5, 6).
TEST_F(SceneUtilitiesTest, MovingAPivotPutsItOnThePoint) {
    auto* group = new Group(&scene, "Frame");
    group->transform().setTranslate(Vector3D(10, 0, 0));
    auto* cube = new ObjectP(&scene, "Cube");
    cube->linkUnder(group);
    cube->transform().setOrigin(Vector3D(1, 1, 1));
    EXPECT_EQ(0, moveNodePivotTo(*cube, 4, 5, 6));
    Vector3D pivot = nodeWorldPivot(*cube);
    EXPECT_NEAR(4.0, pivot.x, 1e-9);
    EXPECT_NEAR(5.0, pivot.y, 1e-9);
    EXPECT_NEAR(6.0, pivot.z, 1e-9);
}

// Two cubes of size 10 on the view axis of a camera looking down -z.
class PickTest : public SceneUtilitiesTest {
protected:
    // The base SetUp runs first, so hooks are reset and the scene is current before any member is
    // made.
    void SetUp() override {
        SceneUtilitiesTest::SetUp();
        near = cube("Near", 20);
        far = cube("Far", -20);
        camera = new CameraX(&scene, "cam");
        // Cubes at z = 20 and z = -20 both lie in front of a camera at distance 100.
        camera->setDistance(100);
    }
    ObjectP* cube(const char* name, double z) {
        auto* c = new ObjectP(&scene, name);
        c->setPrimitiveType(kPrimitiveCube);
        c->setPrimValue1(10);
        c->setPrimValue2(10);
        c->setPrimValue3(10);
        c->transform().setTranslate(Vector3D(0, 0, z));
        return c;
    }

    ObjectP* near = nullptr;
    ObjectP* far = nullptr;
    CameraX* camera = nullptr;
    // Default view settings, with no filter until CandidatesLimitThePick sets one.
    ViewPickSettings view;
};

// In a 101 x 101 view, pixel (50, 50) is the centre and looks down the axis. Hiding the near cube
// exposes the far one. The corner pixel misses both cubes, and a miss reports element part -1.
TEST_F(PickTest, TheNearestObjectWins) {
    Object* hit = nullptr;
    int element = -2;
    EXPECT_TRUE(pickAtViewPoint(view, *camera, 101, 101, 50, 50, &hit, &element, false, nullptr));
    EXPECT_EQ(near, hit);
    near->setVisible(false);
    EXPECT_EQ(far, objectAtViewPoint(view, *camera, 101, 101, 50, 50, false, nullptr));
    // Away from the axis nothing is hit.
    EXPECT_EQ(nullptr, objectAtViewPoint(view, *camera, 101, 101, 0, 0, false, nullptr));
    EXPECT_EQ(-1, elementPartAtViewPoint(view, *camera, 101, 101, 0, 0, nullptr));
}

// A 1 x 1 view has only pixel (0, 0), which maps to its centre. A 1 x 101 view is centred at (0,
// 50). A 0 x 0 view picks nothing.
TEST_F(PickTest, ViewsOfOnePixelArePickedAtTheirCentre) {
    EXPECT_EQ(near, objectAtViewPoint(view, *camera, 1, 1, 0, 0, false, nullptr));
    EXPECT_EQ(near, objectAtViewPoint(view, *camera, 1, 101, 0, 50, false, nullptr));
    EXPECT_EQ(nullptr, objectAtViewPoint(view, *camera, 0, 0, 0, 0, false, nullptr));
}

// With only the far cube as a candidate, it wins though the near cube is in front. A filter set in
// the view settings has the same effect as the candidates argument.
TEST_F(PickTest, CandidatesLimitThePick) {
    GrowArray<SceneMember*> only;
    only.append(far);
    EXPECT_EQ(far, objectAtViewPoint(view, *camera, 101, 101, 50, 50, false, &only));
    view.filter = &only;
    EXPECT_EQ(far, objectAtViewPoint(view, *camera, 101, 101, 50, 50, false, nullptr));
}

}  // namespace
