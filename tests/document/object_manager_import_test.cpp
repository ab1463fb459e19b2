/*
 * Tests the object manager's model import, export, transform, centring and reload commands in a
 * fixture that provides a scene, scripted dialog answers (ui.nextPath, ui.editExport) and a list
 * of captured alerts. Import tests put fake readers in place with setModelReader, and
 * resetModelFormatTable puts the built-in table back. Export tests put fake writers in place with
 * setModelWriter and check that the root scale is multiplied while a writer runs and restored
 * afterwards. Undo step counts taken before and after a command show whether it recorded a step.
 * An empty ui.nextPath acts as a cancelled dialog.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "document/object_manager_fixture.h"
#include "document/object_manager_ops.h"
#include "extrusion/objectx/object_x.h"
#include "scene/files/scene_files.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "test_support/temp_folder.h"

namespace {

// Compares each axis to within 1e-9, because positions and scales come out of transform arithmetic
// as doubles.
void expectNear(const Vector3D& expected, const Vector3D& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-9);
    EXPECT_NEAR(expected.y, actual.y, 1e-9);
    EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

// A reader that makes one cube at (10, 20, 30) of scale 2 below the parent.
int cubeReader(const char*, SceneMember* parent, GrowArray<Object*>& created, const float*) {
    // A unique member name lets the scale test import twice and get two separate cubes.
    std::string name = makeUniqueMemberName(*parent->scene(), "Imported Cube", nullptr);
    ObjectP* cube = createCubePrimitive(parent->scene(), name.c_str(), 10, 10, 10);
    // Links the cube under the parent the manager passed in, so it lands where the import put it.
    cube->linkUnder(asDAGNode(parent));
    cube->transform().setTranslate(Vector3D(10, 20, 30));
    cube->transform().setScale(Vector3D(2, 2, 2));
    // Appending is how the manager learns what was read; a reader that appends nothing leads to
    // the "No valid objects" alert.
    created.append(cube);
    return 0;
}

// Extension matching ignores case (".Qvo" gives kind 0, ".OBJ" gives kind 3). ".objx" and ".ob"
// are refused with 204. For "/models.obj/ship" the dot is only in a folder name, so the extension
// reported is empty.
TEST_F(ObjectCommandsTest, ImportChooserTakesKindsByExtensionIgnoringCase) {
    struct Case {
        const char* path;
        int result;
        int kind;
        const char* message;  // part of the alert, or null for none
    };
    const Case cases[] = {
        {"/models/ship.OBJ", 0, 3, nullptr},
        {"/models/ship.Qvo", 0, 0, nullptr},
        {"/models/ship.3DS", 0, 6, nullptr},
        {"/models/ship.fbx", 0, 7, nullptr},
        {"/models/ship.objx", 204, -1, "extension: .objx\r"},
        {"/models/ship.ob", 204, -1, "extension: .ob\r"},
        {"/models.obj/ship", 204, -1, "extension: \r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears earlier alerts so the single alert asserted below comes from this case alone.
        defaultUiHooks().reset();
        // Starts at 9 so a refused path can be seen to leave the last format untouched, as the
        // check below expects.
        manager.transfer.lastImportFormat = 9;
        ui.nextPath = c.path;
        PathName path;
        int kind = -1;
        EXPECT_EQ(c.result, manager.chooseImportFile(path, kind));
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(c.result == 0 ? c.kind : 9, manager.transfer.lastImportFormat);
        if (c.message == nullptr) {
            EXPECT_TRUE(alerts().empty());
            EXPECT_STREQ(c.path, path.c_str());
        } else {
            ASSERT_EQ(1u, alerts().size());
            // Each expected message ends in "\r", so ".ob" cannot match inside an alert about
            // ".objx".
            EXPECT_NE(std::string::npos, alerts()[0].find(c.message)) << alerts()[0];
            EXPECT_NE(std::string::npos, alerts()[0].find("in the import dialog."));
        }
    }
}

// The chooser and the import both return 209 on cancel, but a cancelled export returns 0. The
// editExport changes never reach the settings, which keep the fixture defaults checked below.
TEST_F(ObjectCommandsTest, CancellingEitherModelDialogChangesNoSetting) {
    ui.nextPath.clear();
    ui.editExport = [](ModelTransferSettings& s) {
        s.exportScale = 4.0f;
        s.exportObjectSet = 2;
    };
    PathName path;
    int kind = 0;
    EXPECT_EQ(209, manager.chooseImportFile(path, kind));
    int steps = undoSteps();
    EXPECT_EQ(209, manager.import3DModel());
    EXPECT_EQ(steps, undoSteps()) << "a cancelled import records no step";
    EXPECT_EQ(0, manager.exportObjects());
    EXPECT_EQ(9, manager.transfer.lastImportFormat);
    EXPECT_FLOAT_EQ(1.0f, manager.transfer.importScale);
    EXPECT_EQ(1, manager.transfer.importMoveToCenter);
    EXPECT_FLOAT_EQ(1.0f, manager.transfer.exportScale);
    EXPECT_EQ(0, manager.transfer.exportObjectSet);
}

// The chooser accepts ".fbx" as kind 7, but readModelFile has no reader for it and tags it
// "Unknown", and that word appears in the alert.
TEST_F(ObjectCommandsTest, AnFbxFilePassesTheChooserAndFailsNamingTheTagUnknown) {
    ui.nextPath = "/models/ship.fbx";
    EXPECT_EQ(-1, manager.import3DModel());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ(
        "\rThis Unknown file was unable to be imported.\rPerhaps the wrong format was "
        "selected,\ror the file is of an unsupported version.",
        alerts()[0]);
}

// Kinds 1 to 6 each write their own tag. Only kinds 5 and 6 get a pointer to the smoothing angle,
// and it holds 40.
TEST_F(ObjectCommandsTest, ReadDispatchWritesTheTagAndGivesSmoothedKindsTheAngle) {
    struct Case {
        int kind;
        const char* tag;
        bool getsAngle;
    };
    const Case cases[] = {{1, "FACT", false}, {2, "C4D", false}, {3, "OBJ", false},
                          {4, "DXF", false},  {5, "LWO", true},  {6, "3DS", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        bool sawAngle = false;
        float angle = 0;
        setModelReader(static_cast<ModelFormat>(c.kind),
                       [&](const char*, SceneMember*, GrowArray<Object*>&, const float* a) {
                           sawAngle = a != nullptr;
                           if (a != nullptr) angle = *a;
                           return 7;
                       });
        // Prefilled with x's so the test can tell that the tag was overwritten with a terminated
        // string.
        char tag[64] = "xxxxxxxxxxxxxxxx";
        GrowArray<Object*> created;
        EXPECT_EQ(7, manager.readModelFile(c.kind, tag, "/m", scene().root(), created));
        EXPECT_STREQ(c.tag, tag);
        EXPECT_EQ(c.getsAngle, sawAngle);
        if (c.getsAngle) {
            EXPECT_FLOAT_EQ(40.0f, angle);
        }
    }
    // With the fake readers gone, kind 4 still writes "DXF" but returns -1. Kind 12 is outside the
    // table and gives "Unknown".
    resetModelFormatTable();
    char tag[64];
    GrowArray<Object*> created;
    EXPECT_EQ(-1, manager.readModelFile(4, tag, "/m", scene().root(), created))
        << "a kind without a reader";
    EXPECT_STREQ("DXF", tag);
    EXPECT_EQ(-1, manager.readModelFile(12, tag, "/m", scene().root(), created));
    EXPECT_STREQ("Unknown", tag);
}

TEST_F(ObjectCommandsTest, ImportScaleOfOneSkipsTheScaleStepAndAHalfHalvesAboutTheOrigin) {
    setModelReader(ModelFormat::OBJ, cubeReader);
    ui.nextPath = "/models/cube.obj";
    // With centring off, the cube stays at the reader's (10, 20, 30), so the scale step alone
    // decides where it ends up.
    manager.transfer.importMoveToCenter = 0;

    // The dialog answers scale 0.25: set the wanted scale in the reader.
    setModelReader(ModelFormat::OBJ, [this](const char* p, SceneMember* parent,
                                            GrowArray<Object*>& created, const float* a) {
        // The reader sets importScale while it runs, so the manager uses this value once reading
        // is done.
        manager.transfer.importScale = 1.0f;
        return cubeReader(p, parent, created, a);
    });
    int steps = undoSteps();
    ASSERT_EQ(0, manager.import3DModel());
    // A scale of 1 skips the scaling step, so only the content step is added.
    EXPECT_EQ(steps + 1, undoSteps()) << "the content step only";
    ASSERT_EQ(1, scene().selectionCount());
    Object* first = asObject(scene().selectedAt(0));
    ASSERT_NE(nullptr, first);
    expectNear(Vector3D(2, 2, 2), first->transform().scale());
    expectNear(Vector3D(10, 20, 30), nodeWorldPivot(*first));
    EXPECT_EQ(kModelOBJ, static_cast<ObjectP*>(first)->fileType());
    EXPECT_TRUE(scene().isSelected(first));

    setModelReader(ModelFormat::OBJ, [this](const char* p, SceneMember* parent,
                                            GrowArray<Object*>& created, const float* a) {
        // A scale of 0.5 takes the cube's scale from 2 to 1 and its position from (10, 20, 30) to
        // (5, 10, 15), which means it is scaled about the origin.
        manager.transfer.importScale = 0.5f;
        return cubeReader(p, parent, created, a);
    });
    ASSERT_EQ(0, manager.import3DModel());
    ASSERT_EQ(1, scene().selectionCount());
    Object* second = asObject(scene().selectedAt(0));
    ASSERT_NE(nullptr, second);
    // The second import makes a new object, and the selection moves to it.
    EXPECT_NE(first, second);
    expectNear(Vector3D(1, 1, 1), second->transform().scale());
    expectNear(Vector3D(5, 10, 15), nodeWorldPivot(*second));
}

TEST_F(ObjectCommandsTest, ImportOfAnEmptyFileSaysNoValidObjects) {
    // The reader returns 0 but appends nothing, so the import fails with -1 and the alert starts
    // with the no-objects text.
    setModelReader(ModelFormat::OBJ,
                   [](const char*, SceneMember*, GrowArray<Object*>&, const float*) { return 0; });
    ui.nextPath = "/models/empty.obj";
    EXPECT_EQ(-1, manager.import3DModel());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ(0u, alerts()[0].find("\rNo valid objects were found in this file."));
}

// A difference of up to 0.0009 on any axis counts as equal and records no undo step. Larger
// differences move only the axes they affect.
TEST_F(ObjectCommandsTest, ApplyTransformWithinToleranceRecordsNothingAndMovesOnlyDifferingAxes) {
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 10, 10, 10);
    cube->transform().setTranslate(Vector3D(1, 2, 3));
    cube->transform().setRotate(Vector3D(10, 20, 30));
    Transform target = cube->transform();
    // Every component here is within 0.0009 of the current value, so nothing changes.
    target.setTranslate(Vector3D(1.0009, 1.9991, 3.0005));
    target.setRotate(Vector3D(10.0009, 20, 30));
    target.setScale(Vector3D(1, 0.9991, 1));
    int steps = undoSteps();
    manager.applyTransform(target, cube);
    EXPECT_EQ(steps, undoSteps());
    expectNear(Vector3D(1, 2, 3), cube->transform().translate());

    // y (2 to 7) and scale y (1 to 3) now go past the tolerance. z is 0.0005 off and stays at 3,
    // and rotate x stays at 10.
    target.setTranslate(Vector3D(1, 7, 3.0005));
    target.setScale(Vector3D(1, 3, 1));
    manager.applyTransform(target, cube);
    EXPECT_EQ(steps + 1, undoSteps());
    expectNear(Vector3D(1, 7, 3), nodeWorldPivot(*cube));
    expectNear(Vector3D(10, 20, 30), cube->transform().rotate());
    expectNear(Vector3D(1, 3, 1), cube->transform().scale());
}

// The null is at x = 100 and the cube is at local (50, 40, 10) under it. Both are selected, so
// only the null moves, and the cube follows through its parent with its local translate unchanged.
TEST_F(ObjectCommandsTest, CenteringMovesASelectedNullWithItsSelectedChildNotTheChildAlone) {
    ObjectP* null = createNullPrimitive(&scene(), "Holder", 0);
    null->transform().setTranslate(Vector3D(100, 0, 0));
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 20, 20, 20);
    cube->linkUnder(null);
    cube->transform().setTranslate(Vector3D(50, 40, 10));
    scene().select(null, 1);
    scene().addToSelection(cube, 1, false, false);

    // The expected centre is the middle of the union of both world bounds, with the null as a
    // point.
    Vector3D before = nodeWorldPivot(*cube);
    // The null counts as a point at its placement.
    Box3D box = cube->worldBounds();
    box.unite(null->worldBounds());
    Vector3D centre((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                    (box.minZ + box.maxZ) / 2);
    manager.centerSelectedObjects(false);

    expectNear(Vector3D(50, 40, 10), cube->transform().translate());
    expectNear(Vector3D(100 - centre.x, -centre.y, -centre.z), null->transform().translate());
    Vector3D after = nodeWorldPivot(*cube);
    expectNear(Vector3D(before.x - centre.x, before.y - centre.y, before.z - centre.z), after);

    // With the depth kept only x and y move.
    manager.centerSelectedObjects(true);
    expectNear(after, nodeWorldPivot(*cube));
}

// A selection holding only a group gives nothing to centre, and the child cube stays where it was.
TEST_F(ObjectCommandsTest, SelectingOnlyAGroupCentresNothing) {
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 20, 20, 20);
    cube->transform().setTranslate(Vector3D(50, 40, 10));
    auto* group = new Group(&scene(), "Parts");
    cube->linkUnder(group);
    scene().select(group, 1);
    manager.centerSelectedObjects(false);
    expectNear(Vector3D(50, 40, 10), nodeWorldPivot(*cube));
}

// Builds a holder null with a cube child and scales the root by 2, so an export's temporary
// scaling and its restore can both be seen on the root.
class ExportTest : public ObjectCommandsTest {
protected:
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        holder = createNullPrimitive(&scene(), "Set", 0);
        cube = createCubePrimitive(&scene(), "Cube", 10, 10, 10);
        cube->linkUnder(holder);
        scene().root()->transform().setScale(Vector3D(2, 2, 2));
    }
    ObjectP* holder = nullptr;
    ObjectP* cube = nullptr;
    TempFolder folder;
};

// Object set 1 with nothing selected returns 203 before any writer runs, and the root keeps its
// scale of 2.
TEST_F(ExportTest, SelectedObjectsWithAnEmptySelectionGive203AndKeepTheRootScale) {
    ui.nextPath = folder.path() + "/out.obj";
    ui.editExport = [](ModelTransferSettings& s) {
        s.exportObjectSet = 1;
        s.exportScale = 3.0f;
    };
    bool wrote = false;
    setModelWriter(ModelFormat::OBJ, [&](const char*, GrowArray<Object*>&,
                                         const ModelWriteOptions&) { return wrote = true, 0; });
    EXPECT_EQ(203, manager.exportObjects());
    EXPECT_FALSE(wrote);
    expectNear(Vector3D(2, 2, 2), scene().root()->transform().scale());
}

// An export scale of 3 on top of a root scale of 2 gives 6 while the writer runs, and the root
// goes back to 2 afterwards. The writer receives only the cube under the holder. Quality 1 gives
// highQuality false, the line end is "\r\n" and ".obj" records format 3.
TEST_F(ExportTest, WritersGetTheObjectsUnderTheSetsWithTheRootScaledWhileTheyRun) {
    ui.nextPath = folder.path() + "/out.obj";
    ui.editExport = [](ModelTransferSettings& s) {
        s.exportScale = 3.0f;
        s.exportQuality = 1;
        s.exportBakeTransforms = 0;
    };
    Vector3D scaleDuringWrite;
    GrowArray<Object*> written;
    ModelWriteOptions seen;
    setModelWriter(ModelFormat::OBJ,
                   [&](const char*, GrowArray<Object*>& list, const ModelWriteOptions& options) {
                       scaleDuringWrite = scene().root()->transform().scale();
                       written = list;
                       seen = options;
                       return 0;
                   });
    EXPECT_EQ(0, manager.exportObjects());
    expectNear(Vector3D(6, 6, 6), scaleDuringWrite);
    expectNear(Vector3D(2, 2, 2), scene().root()->transform().scale());
    ASSERT_EQ(1, written.count) << "the set node itself is not exported";
    EXPECT_EQ(cube, written[0]);
    EXPECT_FALSE(seen.highQuality);
    EXPECT_FALSE(seen.bake);
    EXPECT_STREQ("\r\n", seen.lineEnd);
    EXPECT_EQ(3, manager.transfer.exportFormat);
}

// When the writer throws, the root scale is back at 2 before the exception reaches the caller.
TEST_F(ExportTest, AWriterThatThrowsLeavesTheRootScaleAsItWas) {
    ui.nextPath = folder.path() + "/out.dxf";
    ui.editExport = [](ModelTransferSettings& s) { s.exportScale = 5.0f; };
    setModelWriter(ModelFormat::DXF,
                   [](const char*, GrowArray<Object*>&, const ModelWriteOptions&) -> int {
                       throw std::bad_alloc();
                   });
    EXPECT_THROW(manager.exportObjects(), std::bad_alloc);
    expectNear(Vector3D(2, 2, 2), scene().root()->transform().scale());
}

TEST_F(ExportTest, FbxAndUnknownExtensionsFailWithoutAFile) {
    struct Case {
        const char* name;
        int result;
    };
    // On export ".OBJ" fails like ".ply", although the import chooser accepted it. None of these
    // creates a file or leaves the root scaled.
    for (const Case& c : {Case{"/out.fbx", -1}, Case{"/out.OBJ", -1}, Case{"/out.ply", -1}}) {
        SCOPED_TRACE(c.name);
        ui.nextPath = folder.path() + c.name;
        EXPECT_EQ(c.result, manager.exportObjects());
        EXPECT_FALSE(std::filesystem::exists(ui.nextPath));
        expectNear(Vector3D(2, 2, 2), scene().root()->transform().scale());
    }
    // With nothing collected an FBX export is 203 like any other kind.
    cube->linkUnder(scene().root());
    ui.nextPath = folder.path() + "/out.fbx";
    EXPECT_EQ(203, manager.exportObjects());
}

// A ".qvo" export read back as kind 0 gives the tag "QVO" and one new object under the given
// parent, distinct from the cube.
TEST_F(ExportTest, ObjectFilesRoundTripThroughTheBuiltInReaderAndWriter) {
    ui.nextPath = folder.path() + "/out.qvo";
    cube->transform().setTranslate(Vector3D(4, 5, 6));
    ASSERT_EQ(0, manager.exportObjects());
    ASSERT_TRUE(std::filesystem::exists(ui.nextPath));

    ObjectP* parent = createNullPrimitive(&scene(), "Into", 0);
    char tag[64];
    GrowArray<Object*> created;
    ASSERT_EQ(0, manager.readModelFile(0, tag, ui.nextPath.c_str(), parent, created));
    EXPECT_STREQ("QVO", tag);
    ASSERT_EQ(1, created.count);
    EXPECT_NE(cube, created[0]);
    EXPECT_EQ(parent, created[0]->parent());
}

// Reloading copies geometry from the object in the file that has the target's original name, and
// records one undo step. The file read is kept in cache and reused for later reloads of the same
// path.
TEST_F(ObjectCommandsTest, ReloadingAnImportedObjectCopiesTheGeometryOfItsOriginalName) {
    TempFolder folder;
    ObjectP* source = createCubePrimitive(&scene(), "Source", 30, 30, 30);
    ObjectP* holder = createNullPrimitive(&scene(), "Set", 0);
    source->linkUnder(holder);
    std::string path = folder.path() + "/parts.qvo";
    GrowArray<SceneMember*> one;
    one.append(source);
    ASSERT_EQ(0, exportObjectsToFile(path.c_str(), one));

    ObjectP* target = createCubePrimitive(&scene(), "Target", 1, 1, 1);
    target->setFileName(PathName(path.c_str()));
    target->setFileType(kModelQVO);
    target->setOriginalName("Source");
    std::unique_ptr<SceneX> cache;
    int steps = undoSteps();
    EXPECT_EQ(0, manager.reloadModelObject(cache, path.c_str(), target));
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_NE(nullptr, cache);
    SceneX* read = cache.get();

    target->setOriginalName("Elsewhere");
    // No object in the file is named "Elsewhere", so the reload fails with -1 but keeps the cached
    // scene.
    EXPECT_EQ(-1, manager.reloadModelObject(cache, path.c_str(), target));
    EXPECT_EQ(read, cache.get()) << "one file is read once";

    SceneX empty;
    // An empty scene gives 207. The cached scene, which holds "Source", gives 0.
    EXPECT_EQ(207, manager.copyGeometryFromScene(empty, target));
    EXPECT_EQ(0, manager.copyGeometryFromScene(*cache, target));
}

}  // namespace

namespace {

// replaceImportedModel returns 203 with no selection, 202 with two objects and 204 for a
// non-polygon object, each before any dialog. For a single polygon object it rewrites that object
// from the chosen file.
TEST_F(ObjectCommandsTest, ReplaceModelChecksTheCurrentObjectThenTakesTheNewFilesGeometry) {
    TempFolder folder;
    std::string path = folder / "tri.obj";
    // Three vertices and one face in group "Wing", so the replaced mesh should have one element
    // and take "Wing" as its original name.
    writeTestFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\ng Wing\nf 1 2 3\n");
    // Restores the built-in readers so the real OBJ reader parses the file.
    resetModelFormatTable();
    manager.transfer.importScale = 1.0f;

    // Each selection change below is followed by refreshSelection before replaceImportedModel is
    // called.
    manager.refreshSelection(false);
    EXPECT_EQ(203, manager.replaceImportedModel());
    // An imported object: a custom mesh of two triangles.
    PackedObjDB square;
    int c[4];
    // i & 1 gives x and i >> 1 gives y, so i = 3 gives corner (1, 1, 0) and the four corners form
    // a unit square.
    for (int i = 0; i < 4; ++i) c[i] = square.addPosition(Vector3D(i & 1, i >> 1, 0));
    // Triangles 0-1-3 and 0-3-2 split the square along its diagonal.
    int t1[3] = {c[0], c[1], c[3]}, t2[3] = {c[0], c[3], c[2]};
    square.addElement(kMeshFace, -1, 3, t1, 0, nullptr, 0, nullptr, -1);
    square.addElement(kMeshFace, -1, 3, t2, 0, nullptr, 0, nullptr, -1);
    ObjectP* a = new ObjectP(&scene(), "A", square);
    ObjectP* b = createCubePrimitive(&scene(), "B", 10, 10, 10);
    scene().select(a, 1);
    scene().addToSelection(b, 1, false, false);
    manager.refreshSelection(false);
    EXPECT_EQ(202, manager.replaceImportedModel());

    // An object that is no polygon object is refused before any dialog.
    ObjectX* vector = new ObjectX(&scene(), "V");
    scene().select(vector, 1);
    manager.refreshSelection(false);
    int dialogs = ui.importDialogs;
    EXPECT_EQ(204, manager.replaceImportedModel());
    EXPECT_EQ(dialogs, ui.importDialogs);

    scene().select(a, 1);
    manager.refreshSelection(false);
    ui.nextPath = path;
    int objects = scene().objectCount();
    ASSERT_EQ(0, manager.replaceImportedModel());
    // The replacement changes object A in place rather than adding a new object, and A stays
    // selected.
    EXPECT_EQ(objects, scene().objectCount()) << "nothing new in the scene";
    EXPECT_EQ(kModelOBJ, a->fileType());
    EXPECT_STREQ(path.c_str(), a->fileName().c_str());
    EXPECT_STREQ("Wing", a->originalName());
    PackedObjDB* mesh = a->baseGeometry(DetailLevel::Render);
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(1, mesh->elementCount());
    EXPECT_TRUE(scene().isSelected(a));
}

}  // namespace
