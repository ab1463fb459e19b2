/*
 * Tests the scene file layer: exporting chosen objects to a file and importing them under a
 * parent, loading scene text from memory or from disk, centring objects at the origin, and
 * checking image media. Each test gets the fixture's registered member classes and its own
 * temporary folder. The shared UI and scene hooks are reset before and after every test, because
 * the code under test reports through them and the tests read back the recorded calls. Tests set
 * the hooks' current scene to the target before every import.
 */
#include "scene/files/scene_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/afile_io.h"
#include "core/mem_cmd_io.h"
#include "core/ui_hooks.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/image_file.h"
#include "materials/material.h"
#include "scene/files/member_copy.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "services/scene_media.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// Sizes the block to exactly the string's length and copies the characters without adding a
// terminator, so a MemCmdIO reading it sees only the text given.
MemoryBlock blockOf(const std::string& text) {
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    return block;
}

class SceneFilesTest : public ::testing::Test {
protected:
    // The hooks are shared defaults, so resetting them on both sides keeps recorded calls, the
    // current scene, the media search and the skip flag from carrying over from one test to the
    // next.
    void SetUp() override {
        defaultUiHooks().reset();
        defaultSceneHooks().reset();
    }
    void TearDown() override {
        defaultUiHooks().reset();
        defaultSceneHooks().reset();
    }

    // Two primitives, one extruded object with its style and bevel, and a
    // material the extruded object does not use.
    void buildSource(SceneX& scene) {
        // The x offset of 10 lets the import test check that the world placement survives the
        // round trip.
        auto* cube = new ObjectP(&scene, "Cube");
        cube->setPrimitiveType(kPrimitiveCube);
        cube->transform().setTranslate(Vector3D(10, 0, 0));
        (new ObjectP(&scene, "Ball"))->setPrimitiveType(kPrimitiveSphere);
        // The profiles are made before the style and the text that refer to them by name: Edge
        // becomes the style's perimeter, Letter the text's face.
        new ProfileI(&scene, "Edge");
        new ProfileI(&scene, "Letter");
        auto* style = new ObjectXStyle(&scene, "Style", 15);
        style->setPerimeterProfileByName("Edge");
        auto* text = new ObjectX(&scene, "Text");
        text->setFaceByName("Letter");
        text->setStyleByName("Style");
        // Nothing refers to this material, so an import can show that only the members the chosen
        // objects use are carried.
        new MaterialX(&scene, "Unused");
    }

    MemberClassesRegistered registered;
    // Each test gets its own directory, and the / operator joins a file name onto it.
    TempFolder folder;
};

// The target already holds every exported name, so each imported member must be renamed with a
// ".1" suffix, including the style and profile that come along with the text.
TEST_F(SceneFilesTest, ExportedObjectsImportUnderUniqueNamesBelowTheParent) {
    SceneX source;
    buildSource(source);
    GrowArray<SceneMember*> chosen;
    chosen.append(source.findObject("Cube"));
    chosen.append(source.findObject("Text"));
    std::string path = folder / "chosen.qvo";
    ASSERT_EQ(0, exportObjectsToFile(path.c_str(), chosen));
    // The export is complete and written in one go: no temporary is left.
    EXPECT_FALSE(std::filesystem::exists(path + ".~export"));

    // Import into a scene that holds every name already.
    SceneX target;
    // The target is built the same way as the source, so every name in the file collides.
    buildSource(target);
    auto* holder = new Group(&target, "Holder");
    defaultSceneHooks().setCurrentScene(&target);
    // The count is taken before the import, so the check shows that exactly two objects came in
    // and no others.
    int before = target.objectCount();
    GrowArray<SceneMember*> added;
    ASSERT_EQ(0, importObjectsFromFile(path.c_str(), holder->nameHandle(), added));
    ASSERT_EQ(2, added.count);
    EXPECT_EQ(before + 2, target.objectCount());
    // The added list follows the chosen order: Cube first, then Text.
    EXPECT_STREQ("Cube.1", added[0]->name());
    EXPECT_STREQ("Text.1", added[1]->name());
    for (SceneMember* member : added)
        EXPECT_EQ(holder, static_cast<DAGNode*>(member)->parent()) << member->name();
    // The imported object keeps its own style and bevel, renamed as well.
    auto* text = static_cast<ObjectX*>(added[1]);
    ASSERT_NE(nullptr, text->style());
    EXPECT_STREQ("Style.1", text->style()->name());
    ASSERT_NE(nullptr, text->style()->perimeterProfile());
    EXPECT_STREQ("Edge.1", text->style()->perimeterProfile()->name());
    // Only what the chosen objects use came along.
    EXPECT_EQ(nullptr, target.findMaterial("Unused.1"));
    EXPECT_EQ(nullptr, target.findObject("Ball.1"));
    // The imported primitive was placed where it was.
    EXPECT_NEAR(10.0, static_cast<Object*>(added[0])->worldMatrix()[12], 1e-9);
}

// Exports only the text and checks the file and the import: the face keeps its plain name, and an
// empty target ends up with exactly the face and the bevel profiles.
TEST_F(SceneFilesTest, AnExtrudedObjectKeepsItsFaceNameThroughExportAndImport) {
    // The face was written as "Letter.1" and the import left a copy that
    // nothing used.
    SceneX source;
    buildSource(source);
    GrowArray<SceneMember*> chosen;
    chosen.append(source.findObject("Text"));
    std::string path = folder / "text.qvo";
    ASSERT_EQ(0, exportObjectsToFile(path.c_str(), chosen));
    std::string written = readTestFile(path);
    // The written block must name the face as plain "Letter" with no numbered suffix anywhere in
    // the file.
    EXPECT_NE(std::string::npos, written.find("name \"Letter\""));
    EXPECT_EQ(std::string::npos, written.find("Letter."));

    SceneX target;
    defaultSceneHooks().setCurrentScene(&target);
    GrowArray<SceneMember*> added;
    ASSERT_EQ(0, importObjectsFromFile(path.c_str(), NameHandle(), added));
    ASSERT_EQ(1, added.count);
    auto* text = static_cast<ObjectX*>(added[0]);
    ASSERT_NE(nullptr, text->faceProfile());
    EXPECT_STREQ("Letter", text->faceProfile()->name());
    // The face and the bevel, nothing else.
    EXPECT_EQ(2, target.profileCount());

    // A duplicate in one scene still gets a face of its own.
    SceneMember* copy = copyMemberInto(source, *source.findObject("Text"), 3);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(static_cast<ObjectX*>(source.findObject("Text"))->faceProfile(),
              static_cast<ObjectX*>(copy)->faceProfile());
}

// A path inside a folder that does not exist makes both export and import return -1.
TEST_F(SceneFilesTest, FilesThatCannotBeMadeOrOpenedGiveMinusOne) {
    SceneX source;
    buildSource(source);
    GrowArray<SceneMember*> chosen;
    chosen.append(source.findObject("Cube"));
    std::string missing = folder / "no such folder/x.qvo";
    EXPECT_EQ(-1, exportObjectsToFile(missing.c_str(), chosen));
    // The arrow cursor is back after the busy cursor.
    auto calls = defaultUiHooks().calls();
    ASSERT_FALSE(calls.empty());
    // The last recorded UI call must put the arrow cursor back, even though the export failed.
    EXPECT_EQ(UiHookKind::Cursor, calls.back().kind);
    EXPECT_EQ(kArrowCursor, calls.back().cursorId);

    GrowArray<SceneMember*> added;
    defaultSceneHooks().setCurrentScene(&source);
    EXPECT_EQ(-1, importObjectsFromFile(missing.c_str(), NameHandle(), added));
}

// Loads keyword text from memory. An unknown word inside a block does not stop the load, while a
// mismatched end does, and the failure is reported through the UI hooks.
TEST_F(SceneFilesTest, LoadingReportsThroughTheHooksAndGivesNullOnErrors) {
    MemoryBlock good = blockOf(
        "begin MaterialX\n name \"defaultMtl\"\nend MaterialX\n"
        "begin ObjectP\n name \"Cube\"\n unknownWord 1\nend ObjectP\n");
    // The reader is given no target here; loadSceneData drives it and places each block it reads.
    MemCmdIO io(nullptr);
    io.setInput(&good, 0);
    SceneX* scene = loadSceneData(io, nullptr);
    ASSERT_NE(nullptr, scene);
    EXPECT_NE(nullptr, scene->findObject("Cube"));
    // A material named defaultMtl comes back flagged to be written always.
    EXPECT_TRUE(scene->findMaterial("defaultMtl")->alwaysWrite());
    delete scene;

    defaultUiHooks().reset();
    // The block opens as ObjectP but closes as ObjectX, which makes the load fail.
    MemoryBlock bad = blockOf("begin ObjectP\n name \"Cube\"\nend ObjectX\n");
    MemCmdIO badIo(nullptr);
    badIo.setInput(&bad, 0);
    EXPECT_EQ(nullptr, loadSceneData(badIo, nullptr));
    auto calls = defaultUiHooks().calls();
    ASSERT_FALSE(calls.empty());
    // With memory input nothing follows the indent. The disk test below expects the file path
    // after this same prefix.
    EXPECT_EQ("\rError loading scene data in file:\r  ", calls.back().text);

    // A given scene survives a failed load.
    SceneX kept;
    MemCmdIO again(nullptr);
    again.setInput(&bad, 0);
    EXPECT_EQ(nullptr, loadSceneData(again, &kept));
    EXPECT_NE(nullptr, kept.findObject("Cube"));
}

// Two groups that name each other as parent must still load, and the refused link must be reported
// to the user.
TEST_F(SceneFilesTest, ARefusedParentCycleIsShownToTheUser) {
    // The links are made at the end of the load, after the last command.
    const char* texts[] = {
        "begin Group\n name \"A\"\n parent \"B\"\nend Group\n"
        "begin Group\n name \"B\"\n parent \"A\"\nend Group\n",
    };
    // Looping over an array lets more inputs share the same checks.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        defaultUiHooks().reset();
        MemoryBlock block = blockOf(text);
        MemCmdIO io(nullptr);
        io.setInput(&block, 0);
        std::unique_ptr<SceneX> scene(loadSceneData(io, nullptr));
        ASSERT_NE(nullptr, scene);
        bool shown = false;
        for (const auto& call : defaultUiHooks().calls())
            shown |= call.text.find("cannot be placed under") != std::string::npos;
        EXPECT_TRUE(shown);
    }
}

// Each input either stops early or names a material part outside the cube's range, which is
// reported as 0 to 5. In every case the load still returns a scene that holds the Cube it had
// read.
TEST_F(SceneFilesTest, CutShortBlocksAndPartsOutOfRangeAreReported) {
    struct Case {
        const char* text;
        const char* reported;
    } cases[] = {
        {"begin ObjectP\n name \"Cube\"\n", "ends inside a <<ObjectP>> block"},
        {"begin ObjectP\n name \"Cube\"\n material 99 \"defaultMtl\"\nend ObjectP\n",
         "material part 99 of <<Cube>> is outside 0 to 5"},
        {"begin ObjectP\n name \"Cube\"\n material -1 \"defaultMtl\"\nend ObjectP\n",
         "material part -1 of <<Cube>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        defaultUiHooks().reset();
        MemoryBlock block = blockOf(c.text);
        MemCmdIO io(nullptr);
        io.setInput(&block, 0);
        std::unique_ptr<SceneX> scene(loadSceneData(io, nullptr));
        ASSERT_NE(nullptr, scene);
        // What was read is kept.
        EXPECT_NE(nullptr, scene->findObject("Cube"));
        bool shown = false;
        for (const auto& call : defaultUiHooks().calls())
            shown |= call.text.find(c.reported) != std::string::npos;
        EXPECT_TRUE(shown);
    }
}

// Centres a cube that sits under a group translated by 100, and checks that both centring modes
// keep the cube under its group.
TEST_F(SceneFilesTest, CenteringMovesTheObjectsContentToTheOrigin) {
    SceneX scene;
    auto* group = new Group(&scene, "Frame");
    group->transform().setTranslate(Vector3D(100, 0, 0));
    auto* cube = new ObjectP(&scene, "Cube");
    cube->setPrimitiveType(kPrimitiveCube);
    cube->linkUnder(group);
    cube->transform().setTranslate(Vector3D(5, 7, 9));
    // The lambda builds a one-member list in place; a box with min no greater than max shows that
    // the cube has bounds to centre.
    Box3D box;
    boundsOfMembers(
        [&] {
            GrowArray<SceneMember*> l;
            l.append(cube);
            return l;
        }(),
        &box);
    ASSERT_LE(box.minX, box.maxX);
    GrowArray<SceneMember*> objects;
    objects.append(cube);
    // With false, all three axes are moved, so the centre lands on 0, 0, 0 even though the group
    // sits at x = 100.
    centerObjectsAtOrigin(objects, false);
    Vector3D centre = boundsOfMembers(objects);
    EXPECT_NEAR(0.0, centre.x, 1e-9);
    EXPECT_NEAR(0.0, centre.y, 1e-9);
    EXPECT_NEAR(0.0, centre.z, 1e-9);
    EXPECT_EQ(group, cube->parent());

    cube->transform().setTranslate(Vector3D(1, 2, 3));
    // With true, only x and y are moved: the local z of 3 is kept, so the centre's z stays 3.
    centerObjectsAtOrigin(objects, true);
    centre = boundsOfMembers(objects);
    EXPECT_NEAR(0.0, centre.x, 1e-9);
    EXPECT_NEAR(0.0, centre.y, 1e-9);
    EXPECT_NEAR(3.0, centre.z, 1e-9);
    Vector3D same;
    Box3D sameBox;
    // membersBounds must agree with boundsOfMembers on the centre and give a box whose z middle is
    // the same 3.
    membersBounds(same, objects, &sameBox);
    EXPECT_EQ(centre.z, same.z);
    EXPECT_NEAR(3.0, (sameBox.minZ + sameBox.maxZ) / 2, 1e-9);
}

// A missing image file leads to one call to the search hook. After the hooks are told to skip
// missing media, a second missing file does not call it again.
TEST_F(SceneFilesTest, MediaAreCheckedOnceUnlessTheUserIsAsked) {
    SceneX scene;
    int asked = 0;
    // The hook counts its calls and returns -1 every time, so no file is ever found.
    defaultSceneHooks().setMediaSearch([&asked](const char*, std::string&, bool) {
        ++asked;
        return -1;
    });
    auto* file = new ImageFile(&scene, "Wood");
    file->setPath((folder / "missing.png").c_str());
    bool missing = false;
    // The call still returns 0; the missing file is reported only through the flag.
    EXPECT_EQ(0,
              locateSceneMedia(scene, defaultSceneHooks().mediaSearch(), &missing, false, false));
    EXPECT_TRUE(missing);
    EXPECT_EQ(1, asked);
    EXPECT_TRUE(defaultSceneHooks().mediaChecked());
    // The skip flag is set on the hooks. The next call, made with its fourth argument true, leaves
    // asked at 1.
    defaultSceneHooks().setSkipMissingMedia(true);
    auto* other = new ImageFile(&scene, "Stone");
    other->setPath((folder / "gone.png").c_str());
    EXPECT_EQ(0, locateSceneMedia(scene, defaultSceneHooks().mediaSearch(), nullptr, true, false));
    EXPECT_EQ(1, asked);
}

}  // namespace

// Reads from real files, so the error texts can name the path and the line where reading stopped.
TEST_F(SceneFilesTest, ErrorsNameTheLineOfTheFileWhereReadingStopped) {
    TempFolder dir;
    // A value that does not read on line 5 of a scene file: the alert
    // before "Error loading scene data" names the line.
    std::string scene = dir / "bad.scene";
    writeTestFile(scene,
                  "begin ObjectP\n name \"Cube\"\n hardShadingAngle 30\n"
                  " # a note\n hardShadingAngle wide\nend ObjectP\n");
    EXPECT_EQ(nullptr, loadSceneFile(scene.c_str()));
    auto calls = defaultUiHooks().calls();
    // Exactly two UI calls are expected: the alert naming the keyword and line, then the loading
    // error with the path.
    ASSERT_EQ(2u, calls.size());
    EXPECT_NE(std::string::npos, calls[0].text.find("<<hardShadingAngle>>")) << calls[0].text;
    EXPECT_NE(std::string::npos, calls[0].text.find(", line 5.")) << calls[0].text;
    EXPECT_EQ("\rError loading scene data in file:\r  " + scene, calls[1].text);

    // An object file read into an object stops at its bad line the same way.
    std::string object = dir / "bad.object";
    writeTestFile(object, "name \"Ball\"\n\nhardShadingAngle\n  x\n");
    SceneX target;
    auto* ball = new ObjectP(&target, "Ball");
    EXPECT_EQ(-1, readIntoObject(object.c_str(), ball));
    // The line number is read from the message left by the last command, not from the UI hooks.
    std::string message = commandMessage();
    EXPECT_NE(std::string::npos, message.find(", line 4.")) << message;
}
