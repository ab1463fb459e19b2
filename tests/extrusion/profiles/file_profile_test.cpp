/*
 * Tests file profiles (ProfileI) and library profiles (ProfileL). Each is written as a text block
 * with writtenBlock and read back into a fresh scene with readIntoScene, which returns 0 on
 * success and -1 on failure. Also covers malformed blocks, filename and layer normalisation, and
 * primitive shapes replacing the outline. A library profile's outline comes from the built-in
 * scene by index rather than from the text.
 */
#include "extrusion/profiles/file_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/profiles/library_profile.h"
#include "scene/files/builtin_scene.h"
#include "test_support/member_classes.h"

namespace {

// Loads the built-in scene only when it is not loaded yet, so later tests reuse it.
class LibraryProfile : public ::testing::Test {
protected:
    void SetUp() override {
        if (builtinScene() == nullptr) loadBuiltinScene();
        ASSERT_NE(nullptr, builtinScene());
    }
    MemberClassesRegistered registered;
};

}  // namespace

TEST(FileProfile, WrittenAndReadBackKeepsFileLayerAndOutline) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "Logo");
    profile->setFilename("/home/user/art/logo.ai");
    // The embedded quotes check that the layer text is escaped on write and unescaped on read.
    profile->setLayer("Layer \"1\"");
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    // A quadratic Bézier: two anchors with one fixed control point between them.
    Curve2 quadratic;
    quadratic.setKind(kCurveBezier);
    quadratic.appendAnchor(Vector2D(0, 0));
    quadratic.appendPoint(curvePointAt(Vector2D(6, 9), kHandleFixed));
    quadratic.appendAnchor(Vector2D(12, 0));
    outline.shapes[0].runs.append(quadratic);
    // A triangle given by three corners.
    addPolygonShape(outline, {{20, 0}, {30, 0}, {30, 10}});
    profile->setInputProfile(outline);
    std::string text = writtenBlock(*profile);

    SceneX copy;
    ASSERT_EQ(0, readIntoScene(copy, text));
    auto* read = dynamic_cast<ProfileI*>(copy.findProfile("Logo"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ("/home/user/art/logo.ai", read->filename());
    EXPECT_EQ("Layer \"1\"", read->layer());
    ASSERT_EQ(2, read->outline().shapes.count);
    // The quadratic comes back as the cubic of the same curve: handles 2/3
    // of the way from each end towards the control point.
    const Curve2& cubic = read->outline().shapes[0].runs[0];
    // (0, 0) + 2/3 × (6, 9) = (4, 6), and (12, 0) + 2/3 × (-6, 9) = (8, 6).
    ASSERT_EQ(4, cubic.pointCount());
    EXPECT_NEAR(4.0, cubic.point(1)->x, 1e-9);
    EXPECT_NEAR(6.0, cubic.point(1)->y, 1e-9);
    EXPECT_NEAR(8.0, cubic.point(2)->x, 1e-9);
    EXPECT_NEAR(6.0, cubic.point(2)->y, 1e-9);
    EXPECT_NEAR(12.0, cubic.point(3)->x, 1e-9);
    const Curve2& linear = read->outline().shapes[1].runs[0];
    // The triangle reads back with four points: (20, 0), (30, 0), (30, 10) and a closing point.
    ASSERT_EQ(4, linear.pointCount());
    EXPECT_DOUBLE_EQ(30.0, linear.point(2)->x);
    EXPECT_DOUBLE_EQ(10.0, linear.point(2)->y);
    EXPECT_TRUE(read->outline().shapes[1].isClosed());

    // A second round trip changes nothing.
    std::string again = writtenBlock(*read);
    SceneX third;
    ASSERT_EQ(0, readIntoScene(third, again));
    // Writing what was read back gives the same text again.
    EXPECT_EQ(again, writtenBlock(*third.findProfile("Logo")));
}

TEST(FileProfile, BadLinesFailTheRead) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"load line", "begin ProfileI name \"A\" load end ProfileI"},
        {"other nested class", "begin ProfileI name \"A\" begin Curve2 end Curve2 end ProfileI"},
        {"wrong end word", "begin ProfileI name \"A\" end ProfileL"},
    };
    MemberClassesRegistered registered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneX scene;
        // Each malformed block makes the whole read fail.
        EXPECT_EQ(-1, readIntoScene(scene, c.text));
    }
}

TEST(FileProfile, MacPathsAndLibraryFileTextsReadAsPaths) {
    MemberClassesRegistered registered;
    SceneX scene;
    ASSERT_EQ(0, readIntoScene(scene,
                               "begin ProfileI name \"A\" filename \",0,0\" end ProfileI "
                               "begin ProfileI name \"B\" filename \"Disk:Art:logo.ai,3,4\" "
                               "end ProfileI"));
    // ",0,0" comes back as an empty filename.
    EXPECT_EQ("", static_cast<ProfileI*>(scene.findProfile("A"))->filename());
    // The trailing ",3,4" is dropped and the colons become slashes.
    EXPECT_EQ("Disk/Art/logo.ai", static_cast<ProfileI*>(scene.findProfile("B"))->filename());
}

TEST(FileProfile, LayerKeepsAtMost255Characters) {
    MemberClassesRegistered registered;
    SceneX scene;
    ProfileI profile(&scene, "P");
    profile.setLayer(std::string(255, 'a').c_str());
    EXPECT_EQ(255u, profile.layer().size());
    profile.setLayer(std::string(300, 'b').c_str());
    // A longer text keeps its first 255 characters.
    EXPECT_EQ(std::string(255, 'b'), profile.layer());
}

TEST(FileProfile, PrimitiveShapesReplaceTheOutline) {
    struct Case {
        int kind;
        bool closed;
        int profileUse;
        double minX, maxX, minY, maxY;
    } cases[] = {
        {1, false, 2, -20, 20, -10, 10},                     // arch
        {2, false, 0, 0, 20, -10, 10},                       // lathe outline
        {3, false, 2, 0, 15, -10, 10},                       // rounded lathe outline (anchors)
        {4, true, 2, -20, 20, -10, 10},                      // rectangle
        {5, true, 2, -20, 20, -10, 10},                      // ellipse
        {6, false, 2, -20, 20, -10, 10},                     // side outline
        {7, true, 2, -20, 20, -8.660254, 8.660254},          // hexagon: flat top and bottom
        {8, true, 2, -19.021130, 19.021130, -8.090170, 10},  // star: a point on top
        {9, true, 2, -20, 20, -10, 10},                      // plus
    };
    MemberClassesRegistered registered;
    SceneX scene;
    auto* profile = new ProfileI(&scene, "P");
    InputProfile2 old;
    addPolygonShape(old, {{0, 0}, {1, 0}, {1, 1}});
    addPolygonShape(old, {{5, 0}, {6, 0}, {6, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Restores the two-shape outline before each kind, so every case starts from the same
        // state and must replace both shapes with one.
        profile->setInputProfile(old);
        profile->setPrimitiveShape(c.kind, 40, 20);
        ASSERT_EQ(1, profile->outline().shapes.count);
        EXPECT_EQ(c.closed, profile->outline().shapes[0].isClosed());
        EXPECT_EQ(c.profileUse, profile->profileUse());
        Box2D anchors = profile->bounds(true);
        EXPECT_NEAR(c.minX, anchors.minX, 1e-5);
        EXPECT_NEAR(c.maxX, anchors.maxX, 1e-5);
        EXPECT_NEAR(c.minY, anchors.minY, 1e-5);
        EXPECT_NEAR(c.maxY, anchors.maxY, 1e-5);
    }
    profile->setPrimitiveShape(7, 40, 20);
    const Curve2& hexagon = profile->outline().shapes[0].runs[0];
    EXPECT_EQ(7, hexagon.pointCount());  // six corners and the closing point

    // Kind 0 leaves a single shape with no runs.
    profile->setPrimitiveShape(0, 40, 20);
    ASSERT_EQ(1, profile->outline().shapes.count);
    EXPECT_EQ(0, profile->outline().shapes[0].runs.count);
}

TEST_F(LibraryProfile, LibraryProfileReadsTheOutlineOfItsIndex) {
    // Index 6 of the built-in library is "Bevel, Small", so the read below refers to a known
    // entry.
    ASSERT_STREQ("Bevel, Small", builtinProfileName(6));
    SceneX scene;
    ASSERT_EQ(0,
              readIntoScene(scene, "begin ProfileL name \"My Bevel\" libIdx 6 load end ProfileL"));
    auto* profile = dynamic_cast<ProfileL*>(scene.findProfile("My Bevel"));
    ASSERT_NE(nullptr, profile);
    EXPECT_EQ(6, profile->libIndex());
    auto* entry = static_cast<Profile*>(builtinProfileAt(6));
    EXPECT_GT(profile->outline().shapes.count, 0);
    EXPECT_TRUE(entry->inputProfile()->equals(profile->outline()));
    // The outline is not written inline: the text gives libIdx 6 then load, and has no
    // InputProfile2 block.
    std::string text = writtenBlock(*profile);
    size_t index = text.find("libIdx 6");
    ASSERT_NE(std::string::npos, index);
    EXPECT_NE(std::string::npos, text.find("load", index));
    EXPECT_EQ(std::string::npos, text.find("InputProfile2"));
}

TEST_F(LibraryProfile, LibraryIndexOutsideTheLibraryFailsTheRead) {
    for (const char* index : {"107", "-1"}) {
        SCOPED_TRACE(index);
        SceneX scene;
        std::string text =
            std::string("begin ProfileL name \"L\" libIdx ") + index + " load end ProfileL";
        // Both 107 and -1 lie outside the library. The read fails and the message names the load
        // line of ProfileL.
        EXPECT_EQ(-1, readIntoScene(scene, text));
        EXPECT_NE(nullptr, std::strstr(commandMessage(), "<<load>> for class <<ProfileL>>"))
            << commandMessage();
        // The profile is still created, but with an empty outline.
        auto* profile = dynamic_cast<ProfileL*>(scene.findProfile("L"));
        ASSERT_NE(nullptr, profile);
        EXPECT_EQ(0, profile->outline().shapes.count);
    }
}

TEST_F(LibraryProfile, SettingTheIndexKeepsTheOutlineUntilReadOrAssigned) {
    SceneX scene;
    auto* profile = new ProfileL(&scene, "L");
    profile->setInputProfile(*static_cast<Profile*>(builtinProfileAt(6))->inputProfile());
    uint64_t stamp = profile->changeStamp();
    // Changing the index bumps the change stamp but keeps the outline of index 6. The outline is
    // not reloaded at this point.
    profile->setLibIndex(8);
    EXPECT_EQ(8, profile->libIndex());
    EXPECT_GT(profile->changeStamp(), stamp);
    EXPECT_TRUE(
        static_cast<Profile*>(builtinProfileAt(6))->inputProfile()->equals(profile->outline()));

    ProfileL other(&scene, "Other");
    // assign copies both the index and the outline as they stand.
    other.assign(*profile);
    EXPECT_EQ(8, other.libIndex());
    EXPECT_TRUE(profile->outline().equals(other.outline()));
}
