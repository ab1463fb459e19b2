// Writing a scene as its keyword block and reading it back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "core/afile_io.h"
#include "core/mem_cmd_io.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/scene_file.h"
#include "test_support/temp_folder.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

// Copies the text into a memory block of exactly its size, with no terminating zero, and reads it
// command by command through a MemCmdIO bound to a SceneFile for the scene. It returns the first
// nonzero result of readNextCommand, or 0 once the input closes. The
// MemberEndThatNamesAnotherClassFails test shows a mismatched end line coming back as -1.
int readSceneText(SceneX& scene, const std::string& text) {
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    SceneFile file(scene);
    MemCmdIO io(&file);
    // Reading starts at offset 0 of the block.
    io.setInput(&block, 0);
    // The loop stops at the first nonzero result, so any later commands in the text are never read
    // after an error.
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}

// Each test registers the member classes and gets a temporary folder for written files. SetUp
// installs a one-entry built-in library and TearDown frees it.
class SceneBlockTest : public ::testing::Test {
protected:
    // Library profiles read their outline from the built-in library: a
    // one-entry library stands in for it.
    void SetUp() override {
        // The library's only entry is a ProfileI named "Bevel, Flat". The ProfileL that
        // buildRichScene gives lib index 0 reads its outline from this entry.
        auto* library = new SceneX("library");
        new ProfileI(library, "Bevel, Flat");
        // The test keeps no pointer to the library. freeBuiltinScene in TearDown is what releases
        // it.
        setBuiltinScene(library);
    }
    void TearDown() override { freeBuiltinScene(); }

    // Members are built in declaration order, so registration is in place before the folder and
    // for the whole fixture lifetime.
    MemberClassesRegistered registered;
    TempFolder folder;
};

// One member of every class, groups nested three deep, and nodes whose
// parents come later in the file.
void buildRichScene(SceneX& scene) {
    // The name holds double quotes, so the writer must escape them. BlockListsMembersInWriteOrder
    // checks the escaped form at the head of the block.
    scene.setName("Rich \"scene\"");
    // timeBase is cast to AnimGlobals to set the frame end. The round trip test checks the value
    // 90 after reading.
    static_cast<AnimGlobals*>(scene.timeBase())->setFrameEnd(90);
    auto* camera = new CameraX(&scene, "Camera");
    camera->transform().setTranslate(Vector3D(0, 0, 100));
    auto* file = new ImageFile(&scene, "Wood File");
    file->setPath("/maps/wood.png");
    auto* map = new ImageMap(&scene, "Wood");
    // The map links to its file by name, so the ImageFile named "Wood File" is created first.
    map->relinkImageFileByName("Wood File");
    new MaterialX(&scene, "Oak");
    auto* block = new TextBlock(&scene, "Hello Block");
    // The official name "Hello" differs from the member name "Hello Block". findTextBlockByLabel
    // looks up by the official name after reading.
    block->setOfficialName("Hello");
    auto* style = new ObjectXStyle(&scene, "Style", 15);
    // The profile named "Bevel" is only created near the end of this function.
    style->setPerimeterProfileByName("Bevel");
    // Inner is listed before the groups it belongs to.
    auto* inner = new Group(&scene, "Inner");
    // The groups are created inner first, so Inner's block is written before the blocks of the
    // groups it is linked under.
    auto* middle = new Group(&scene, "Middle");
    auto* outer = new Group(&scene, "Outer");
    // The rotation on Outer and the scale on Inner both feed into Child's world matrix, which is
    // compared after the round trip.
    outer->transform().setRotate(Vector3D(0, 45, 0));
    middle->linkUnder(outer);
    inner->linkUnder(middle);
    inner->transform().setScale(Vector3D(1, 2, 3));
    // Child is listed before its parent object.
    auto* child = new ObjectP(&scene, "Child");
    auto* cube = new ObjectP(&scene, "Cube");
    // All three offsets are exact binary fractions.
    cube->transform().setTranslate(Vector3D(1.5, -2.25, 0.125));
    cube->linkUnder(inner);
    child->linkUnder(cube);
    child->setLocked(true);
    auto* extruded = new ObjectX(&scene, "Text");
    // The face profile "Letter" and the style are given by name. The ProfileT named "Letter" is
    // created further down.
    extruded->setFaceByName("Letter");
    extruded->setStyleByName("Style");
    auto* light = new LightX(&scene, "Key");
    // The light hangs under Outer beside Middle, so Outer ends up with five descendants.
    light->linkUnder(outer);
    light->setVisible(false);
    (new ProfileL(&scene, "Bevel"))->setLibIndex(0);
    new ProfileT(&scene, "Letter");
    auto* track = new AnimTrack(&scene, "Cube Track", AnimTrackType::Object);
    // The track is bound to its node by name, and the round trip test expects it to resolve to the
    // read Cube.
    track->setTrackNodeByName("Cube");
}

}  // namespace

// The scene is written, read into an empty scene, and written again, and the two texts must match
// byte for byte. The checks that follow confirm that parents, references and world placement were
// rebuilt rather than just echoed.
TEST_F(SceneBlockTest, WrittenSceneReadsBackAndWritesTheSameBytes) {
    SceneX original;
    buildRichScene(original);
    original.markDefaultsForWrite(1);
    original.setWriteAll(true);
    // writeScene returns the text it wrote, so the two writes can be compared as strings.
    std::string first = writeScene(original, folder / "first.qvp");

    SceneX copy;
    // readScene returns 0 when the whole file was read.
    ASSERT_EQ(0, readScene(copy, folder / "first.qvp"));
    // The copy needs writeAll too. Without it only marked members are written, as
    // OnlyMarkedMembersAreWritten shows.
    copy.setWriteAll(true);
    std::string second = writeScene(copy, folder / "second.qvp");
    EXPECT_EQ(first, second);

    EXPECT_STREQ("Rich \"scene\"", copy.name());
    EXPECT_EQ(90, static_cast<AnimGlobals*>(copy.timeBase())->getFrameEnd());
    EXPECT_EQ(copy.findGroup("Middle"), copy.findGroup("Inner")->parent());
    EXPECT_EQ(copy.findGroup("Outer"), copy.findGroup("Middle")->parent());
    EXPECT_EQ(copy.root(), copy.findGroup("Outer")->parent());
    EXPECT_EQ(copy.findObject("Cube"), copy.findObject("Child")->parent());
    EXPECT_EQ(copy.findGroup("Outer"), copy.findLight("Key")->parent());
    // childCount(true) counts every descendant. Middle, Inner, Cube, Child and Key give 5.
    EXPECT_EQ(5, copy.findGroup("Outer")->childCount(true));
    auto* text = static_cast<ObjectX*>(copy.findObject("Text"));
    EXPECT_EQ(copy.findProfile("Letter"), text->faceProfile());
    EXPECT_EQ(copy.findObjectStyle("Style"), text->style());
    auto* map = static_cast<ImageMap*>(copy.findImageMap("Wood"));
    EXPECT_EQ(copy.findImageFile("Wood File"), map->imageFile());
    // The lookup by path goes through the map's linked file, so it succeeds only if the link was
    // restored.
    EXPECT_EQ(map, findImageMapByFile(copy, "/maps/wood.png"));
    EXPECT_EQ(copy.findTextBlock("Hello Block"), findTextBlockByLabel(copy, "Hello"));
    EXPECT_EQ(copy.findObject("Cube"),
              static_cast<AnimTrack*>(copy.findTrack("Cube Track"))->trackNode());
    // The world placement survives too.
    Matrix4x4 expected = original.findObject("Child")->worldMatrix();
    Matrix4x4 actual = copy.findObject("Child")->worldMatrix();
    // The text keeps six decimals, as "currFrame 12.000000" shows. The 16 world-matrix entries are
    // therefore compared within 1e-5 rather than exactly.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-5);
}

// The order list names one block of each class and ends with the closing line of the scene.
TEST_F(SceneBlockTest, BlockListsMembersInWriteOrder) {
    SceneX scene;
    buildRichScene(scene);
    scene.setWriteAll(true);
    std::string text = writeScene(scene, folder / "order.qvp");
    const char* const order[] = {"begin AnimGlobals",  "begin CameraX",   "begin ImageFile",
                                 "begin ImageMap",     "begin MaterialX", "begin TextBlock",
                                 "begin ObjectXStyle", "begin Group",     "begin ObjectP",
                                 "begin ObjectX",      "begin LightX",    "begin ProfileL",
                                 "begin ProfileT",     "begin AnimTrack", "end SceneX"};
    size_t at = 0;
    for (const char* line : order) {
        SCOPED_TRACE(line);
        // Each search starts where the previous label was found, so a label that appears only
        // earlier in the text fails the assert.
        size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found);
        at = found;
    }
    // The text must start with the scene's opening line indented by one space. The escaped name
    // follows at two spaces, and then the AnimGlobals block comes first.
    EXPECT_EQ(0u, text.find(" begin SceneX\n  name \"Rich \\\"scene\\\"\"\n  begin AnimGlobals\n"));
    // Fields inside a member block are indented three spaces. Cube's block carries this parent
    // line because Cube is linked under Inner.
    EXPECT_NE(std::string::npos, text.find("   parent \"Inner\"\n"));
}

TEST_F(SceneBlockTest, OnlyMarkedMembersAreWritten) {
    SceneX scene;
    new ObjectP(&scene, "Cube");
    new ObjectP(&scene, "__scratch");
    // With writeAll off and nothing marked, neither object is written and only the scene's default
    // name "scene" appears.
    EXPECT_EQ(" begin SceneX\n  name \"scene\"\n end SceneX\n", writeScene(scene, folder / "a"));

    static_cast<AnimGlobals*>(scene.timeBase())->setCurrentFrame(12);
    scene.setWriteAll(true);
    // With writeAll on, the AnimGlobals block and its current frame appear, written with six
    // decimals.
    std::string text = writeScene(scene, folder / "b");
    EXPECT_NE(std::string::npos, text.find("begin AnimGlobals"));
    EXPECT_NE(std::string::npos, text.find("currFrame 12.000000"));
    EXPECT_NE(std::string::npos, text.find("name \"Cube\""));
    // Temporary members are never written.
    EXPECT_EQ(std::string::npos, text.find("__scratch"));
}

// The block is read into a scene that already holds Cube, Tex and Face. Read members whose names
// clash get "_DUPLICATE_FOUND.1" appended. Every later reference in the block (parent, imageFile,
// face, trackNode) resolves to the renamed read member, never to the existing one.
TEST_F(SceneBlockTest, ClashingNamesAreRenamedAndLaterLinesFollowTheRename) {
    SceneX scene;
    auto* oldCube = new ObjectP(&scene, "Cube");
    auto* oldFile = new ImageFile(&scene, "Tex");
    oldFile->setPath("/old.png");
    new ProfileL(&scene, "Face");
    const std::string block = R"(begin SceneX
 begin ImageFile
  name "Tex"
  image "/new.png"
 end ImageFile
 begin ImageMap
  name "Map"
  imageFile "Tex"
 end ImageMap
 begin ObjectP
  name "Cube"
 end ObjectP
 begin ObjectP
  name "Child"
  parent "Cube"
 end ObjectP
 begin ObjectX
  name "Letter A"
  face "Face"
 end ObjectX
 begin ProfileL
  name "Face"
 end ProfileL
 begin AnimTrack
  name "Track"
  trackNode "Cube"
 end AnimTrack
end SceneX
)";
    ASSERT_EQ(0, readSceneText(scene, block));
    SceneX& s = scene;
    Object* readCube = s.findObject("Cube_DUPLICATE_FOUND.1");
    ASSERT_NE(nullptr, readCube);
    // The existing Cube keeps its name and gets no children from the block.
    EXPECT_EQ(oldCube, s.findObject("Cube"));
    EXPECT_EQ(readCube, s.findObject("Child")->parent());
    EXPECT_EQ(0, oldCube->childCount(false));
    auto* map = static_cast<ImageMap*>(s.findImageMap("Map"));
    ASSERT_NE(nullptr, map->imageFile());
    // The path "/new.png" proves the map points at the ImageFile read from the block, not the
    // older "Tex".
    EXPECT_EQ("/new.png", map->imageFile()->path());
    // A reference to a member that the block holds further on follows its
    // rename as well.
    auto* letter = static_cast<ObjectX*>(s.findObject("Letter A"));
    ASSERT_NE(nullptr, letter->faceProfile());
    // The face reference comes before the ProfileL block it names, yet it still lands on the
    // renamed read profile.
    EXPECT_STREQ("Face_DUPLICATE_FOUND.1", letter->faceProfile()->name());
    EXPECT_EQ(readCube, static_cast<AnimTrack*>(s.findTrack("Track"))->trackNode());
}

// A is placed under B, and then B under A is refused with a message while B stays under the root.
// The read still returns 0, so the refusal is reported but is not a read error.
TEST_F(SceneBlockTest, ParentCycleFromAFileIsRefused) {
    SceneX scene;
    const std::string block = R"(begin SceneX
 begin Group
  name "A"
  parent "B"
 end Group
 begin Group
  name "B"
  parent "A"
 end Group
end SceneX
)";
    ASSERT_EQ(0, readSceneText(scene, block));
    EXPECT_NE(std::string::npos, std::string(commandMessage()).find("cannot be placed under"));
    Group* a = scene.findGroup("A");
    Group* b = scene.findGroup("B");
    EXPECT_EQ(b, a->parent());
    EXPECT_EQ(scene.root(), b->parent());
    // The world matrix is computed, without endless recursion.
    EXPECT_EQ(1.0, a->worldMatrix()[15]);
}

// The same hidden name read three times gets suffixes .1 and .2 in read order. findGroup must
// return each of the three groups by its own name.
TEST_F(SceneBlockTest, HiddenNamesReadTwiceStayUnique) {
    SceneX scene;
    const std::string group = " begin Group\n  name \"|G\"\n end Group\n";
    ASSERT_EQ(0, readSceneText(scene, "begin SceneX\n" + group + group + group + "end SceneX\n"));
    ASSERT_EQ(3, scene.groupCount());
    const char* names[] = {"|G", "|G_DUPLICATE_FOUND.1", "|G_DUPLICATE_FOUND.2"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(names[i], scene.groupAt(i)->name());
        EXPECT_EQ(scene.groupAt(i), scene.findGroup(names[i]));
    }
    // Renaming one renames that one only.
    ASSERT_EQ(0, scene.groupAt(1)->rename("|Other"));
    EXPECT_STREQ("|Other", scene.groupAt(1)->name());
    EXPECT_STREQ("|G_DUPLICATE_FOUND.2", scene.groupAt(2)->name());
    EXPECT_STREQ("|G", scene.groupAt(0)->name());
}

TEST_F(SceneBlockTest, ADeepHierarchyLoadsInEitherOrder) {
    // 20,000 levels, written parents first and children first. Linking
    // once took time quadratic in the depth.
    const int depth = 20000;
    for (bool parentsFirst : {true, false}) {
        SCOPED_TRACE(parentsFirst);
        std::string text = "begin SceneX\n";
        for (int n = 0; n < depth; ++n) {
            // When parentsFirst is false, i runs from depth-1 down to 0. Each parent line then
            // names a group whose block comes later.
            int i = parentsFirst ? n : depth - 1 - n;
            text += " begin Group\n  name \"L" + std::to_string(i) + "\"\n";
            if (i > 0) text += "  parent \"L" + std::to_string(i - 1) + "\"\n";
            text += " end Group\n";
        }
        text += "end SceneX\n";
        SceneX scene;
        ASSERT_EQ(0, readSceneText(scene, text));
        // Only L0 has no parent line, so it is the root's one direct child.
        EXPECT_EQ(1, scene.root()->childCount(false));
        DAGNode* node = scene.findGroup(("L" + std::to_string(depth - 1)).c_str());
        int levels = 0;
        // Walking up from L19999 takes 19999 steps to reach L0 and one more to reach the root,
        // which makes 20000.
        while (node != nullptr && !node->isRoot()) {
            node = node->parent();
            ++levels;
        }
        EXPECT_EQ(depth, levels);
    }
}

TEST_F(SceneBlockTest, GroupWithoutANameKeepsAHiddenName) {
    SceneX scene;
    ASSERT_EQ(0, readSceneText(scene, "begin SceneX begin Group end Group end SceneX"));
    ASSERT_EQ(1, scene.groupCount());
    // rfind with position 0 tests only for the prefix, since the rest of the generated name is not
    // fixed here.
    EXPECT_EQ(0u, std::string(scene.groupAt(0)->name()).rfind("|VIVID_GROUP", 0));
    // Hidden members are kept by every save.
    scene.markDefaultsForWrite(0);
    EXPECT_TRUE(scene.groupAt(0)->writeMark());
}

TEST_F(SceneBlockTest, MemberEndThatNamesAnotherClassFails) {
    SceneX scene;
    // The end line names Group while an ObjectP block is open, so the read fails with -1.
    EXPECT_EQ(-1, readSceneText(scene, "begin SceneX begin ObjectP end Group"));
}

// The read name contains a quote, which is cleaned to "_" and gives "a_b". That name is taken, so
// the read object is renamed and the existing one keeps "a_b".
TEST_F(SceneBlockTest, NameThatCleansToATakenNameIsRenamed) {
    SceneX scene;
    auto* existing = new ObjectP(&scene, "a_b");
    ASSERT_EQ(0, readSceneText(
                     scene, "begin SceneX begin ObjectP name \"a\\\"b\" end ObjectP end SceneX"));
    EXPECT_EQ(existing, scene.findObject("a_b"));
    EXPECT_NE(nullptr, scene.findObject("a_b_DUPLICATE_FOUND.1"));
}
