/*
 * Checks that readObjFile turns OBJ text into objects under the scene's root, each holding a
 * PackedObjDB mesh. Each test writes its text to one file in a temporary folder, imports it, then
 * reads elements, positions, texture coordinates and normals back from the meshes. Diagnostic
 * lines are cleared before every test, so saw() looks only at messages printed during that test.
 * The cases cover face reference forms, line continuations, groups and their pivots, default
 * names, a missing file, the installed sample models, and cut or randomly changed files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "formats/obj_format.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// The assimp test models, where Debian's assimp-testmodels installs them.
const char kAssimpModels[] = "/usr/share/assimp/models/";

// Each test gets its own registered member classes, scene and temporary folder, and every import
// goes under that scene's root.
class ObjImportTest : public testing::Test {
protected:
    void SetUp() override { clearDiagnostics(); }

    // Imports text as a file below the scene's Root.
    std::vector<Object*> import(const std::string& text) {
        // Every call writes the same model.obj, so each import replaces the text of the one
        // before; the objects already made stay in the scene.
        std::string path = folder / "model.obj";
        writeTestFile(path, text);
        return importPath(path);
    }
    std::vector<Object*> importPath(const std::string& path) {
        GrowArray<Object*> created;
        // The reader is expected to return 0 even for damaged text, so the cut and changed files
        // in DamagedFilesReadWithoutFault must also read without an error result.
        EXPECT_EQ(0, readObjFile(path.c_str(), scene.root(), created));
        return std::vector<Object*>(created.begin(), created.end());
    }

    // Assumes every imported object is an ObjectP with a custom mesh.
    static PackedObjDB& meshOf(Object* object) {
        return static_cast<ObjectP*>(object)->customMesh();
    }
    // The positions of element e's corners.
    static std::vector<Vector3D> corners(Object* object, int e) {
        // readElement fills p with position indices, t with texture-coordinate indices and n with
        // normal indices; kind and part are not used here.
        PackedObjDB& mesh = meshOf(object);
        int kind, part;
        GrowArray<int> p, t, n;
        mesh.readElement(e, kind, part, p, t, n, nullptr);
        std::vector<Vector3D> out;
        for (int i : p) out.push_back(mesh.getPosition(i));
        return out;
    }
    static std::vector<double> xs(const std::vector<Vector3D>& points) {
        std::vector<double> out;
        for (const Vector3D& v : points) out.push_back(v.x);
        return out;
    }
    // Compares whole diagnostic lines, so the expected text must include the trailing newline.
    static bool saw(const std::string& line) {
        std::vector<std::string> lines = diagnosticLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Declared before scene, so it is constructed before the scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

// The x of each position is its 1-based index, so a corner's x shows which position it resolved
// to; for example, -1 counts back from the end to position 3.
const char kThree[] = "v 1 0 0\nv 2 0 0\nv 3 1 0\n";

TEST_F(ObjImportTest, FaceCornersResolveAbsoluteRelativeAndContinuedReferences) {
    // Each case is appended to kThree, so the face always sees three positions, or four where the
    // case adds one. A trailing backslash joins the next line to the face, with or without a space
    // before it, at the end of the file, or before an empty line. "fo" is also read as a face.
    struct Case {
        const char* faces;
        std::vector<double> x;  // the x of each corner of the one face
    } cases[] = {
        {"f 1 2 3\n", {1, 2, 3}},
        {"f -3 -2 -1\n", {1, 2, 3}},
        {"f 0 1 2\n", {1, 2}},  // 0 is one past the last position
        {"v 4 1 0\nf 1 2 \\\n3 4\n", {1, 2, 3, 4}},
        {"f 1 2\\\n3\n", {1, 2, 3}},
        {"f 1 2 3 \\", {1, 2, 3}},  // a continuation at the end of the file
        {"f 1 2 3 \\\n\n", {1, 2, 3}},
        {"fo 3 2 1\n", {3, 2, 1}},
    };
    // All cases import into the same scene, so the diagnostics checked after the loop collect the
    // messages from every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faces);
        std::vector<Object*> objects = import(std::string(kThree) + c.faces);
        ASSERT_EQ(1u, objects.size());
        ASSERT_EQ(1, meshOf(objects[0]).elementCount());
        EXPECT_EQ(c.x, xs(corners(objects[0], 0)));
    }
    // Reference 0 in "f 0 1 2" resolves to index 3, one past the three positions. That corner is
    // dropped and reported here, leaving a face of two corners.
    EXPECT_TRUE(saw("OBJ Import: vertex reference 3 out of range !\n"));
}

TEST_F(ObjImportTest, SecondFieldIsTextureOrElseNormal) {
    const char kTex[] = "vt 0.25 0.5\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\n";
    std::vector<Object*> objects = import(std::string(kThree) + kTex);
    ASSERT_EQ(1u, objects.size());
    PackedObjDB& mesh = meshOf(objects[0]);
    ASSERT_GT(mesh.texCoordCount(), 0);
    int kind, part;
    GrowArray<int> p, t, n;
    mesh.readElement(0, kind, part, p, t, n, nullptr);
    ASSERT_EQ(3, t.count);
    // The two-component "vt 0.25 0.5" is read with z set to 0.
    EXPECT_NEAR(0.25, mesh.getTexCoord(t[0]).x, 1e-6);
    EXPECT_NEAR(0.5, mesh.getTexCoord(t[0]).y, 1e-6);
    EXPECT_EQ(0.0, mesh.getTexCoord(t[0]).z);

    // No texture coordinates but normals: the second fields are normals,
    // and the file's normals are kept.
    for (const char* faces : {"f 1/1 2/2 3/3\n", "f 1//1 2//2 3//3\n"}) {
        SCOPED_TRACE(faces);
        objects = import(std::string(kThree) + "vn 0 0 2\nvn 0 0 2\nvn 0 0 2\n" + faces);
        ASSERT_EQ(1u, objects.size());
        EXPECT_EQ(-1.0, objects[0]->hardShadingAngle());
        PackedObjDB& m = meshOf(objects[0]);
        m.readElement(0, kind, part, p, t, n, nullptr);
        ASSERT_EQ(3, n.count);
        EXPECT_NEAR(1.0, m.getNormal(n[0]).z, 1e-6);
    }
}

TEST_F(ObjImportTest, GroupsBecomeObjectsWithCentredPivots) {
    // The face before any "g" line, the face after the bare "g", and the face after the second "g
    // a" all end up in "a", giving it three elements. "g b extra" names the object by its first
    // word only, and "g empty" has no faces and makes no object.
    std::vector<Object*> objects = import(
        "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 10 0 4\nv 12 0 4\nv 12 2 4\n"
        "vn 0 0 1\n"  // never referenced: normals are built
        "f 1 2 3\n"
        "g a\ng\nf 1 2 3\n"
        "g b extra\nf 4 5 6\n"
        "g empty\n"
        "g a\nf 3 2 1\n");
    ASSERT_EQ(2u, objects.size());
    EXPECT_STREQ("a", objects[0]->name());
    EXPECT_STREQ("b", objects[1]->name());
    EXPECT_EQ(3, meshOf(objects[0]).elementCount());
    EXPECT_EQ(1, meshOf(objects[1]).elementCount());
    EXPECT_GT(meshOf(objects[0]).normalCount(), 0);
    EXPECT_EQ(scene.root(), objects[1]->parent());
    EXPECT_EQ(folder / "model.obj", static_cast<ObjectP*>(objects[1])->fileName().c_str());
    // The pivot is the centre of b's bounds: x from 10 to 12 gives 11, y from 0 to 2 gives 1, and
    // z is 4. The mean of the three x values would be 11.33, not 11.
    Vector3D origin = objects[1]->transform().origin();
    EXPECT_NEAR(11.0, origin.x, 1e-9);
    EXPECT_NEAR(1.0, origin.y, 1e-9);
    EXPECT_NEAR(4.0, origin.z, 1e-9);
    EXPECT_TRUE(saw("OBJ import done.\n"));
}

TEST_F(ObjImportTest, FileWithoutGroupsGivesOneUniquelyNamedDefaultObject) {
    std::vector<Object*> first = import(std::string(kThree) + "f 1 2 3\n");
    ASSERT_EQ(1u, first.size());
    EXPECT_STREQ("OBJ default", first[0]->name());
    // The second import lands in the same scene, so its default object must get a name other than
    // the first one's.
    std::vector<Object*> second = import(std::string(kThree) + "f 1 2 3\n");
    ASSERT_EQ(1u, second.size());
    EXPECT_STRNE("OBJ default", second[0]->name());
    // A group with no faces yields no objects at all.
    EXPECT_EQ(0u, import(std::string(kThree) + "g nothing\n").size());
    GrowArray<Object*> created;
    // A file that cannot be opened returns -1 and appends nothing to created.
    EXPECT_EQ(-1, readObjFile((folder / "missing.obj").c_str(), scene.root(), created));
    EXPECT_EQ(0, created.count);
}

TEST_F(ObjImportTest, ReadsTheAssimpModels) {
    std::string models = kAssimpModels;
    // The test is skipped rather than failed when the sample models are not installed.
    if (!std::filesystem::exists(models + "OBJ/box.obj"))
        GTEST_SKIP() << "assimp-testmodels is not installed";
    std::vector<Object*> box = importPath(models + "OBJ/box.obj");
    ASSERT_EQ(1u, box.size());
    EXPECT_STREQ("OBJ default", box[0]->name());
    EXPECT_EQ(6, meshOf(box[0]).elementCount());

    std::vector<Object*> spider = importPath(models + "OBJ/spider.obj");
    ASSERT_EQ(19u, spider.size());
    EXPECT_STREQ("HLeib01", spider[0]->name());
    EXPECT_STREQ("OK", spider[1]->name());
    for (Object* object : spider) EXPECT_EQ(-1.0, object->hardShadingAngle());

    // Clears the messages from the earlier models so the two out-of-range reports are known to
    // come from malformed.obj.
    clearDiagnostics();
    std::vector<Object*> malformed = importPath(models + "invalid/malformed.obj");
    ASSERT_EQ(1u, malformed.size());
    EXPECT_EQ(6, meshOf(malformed[0]).elementCount());
    EXPECT_TRUE(saw("OBJ Import: vertex reference 11 out of range !\n"));
    EXPECT_TRUE(saw("OBJ Import: vertex reference 8 out of range !\n"));
    EXPECT_EQ(0u, importPath(models + "invalid/empty.obj").size());
}

// Cut at every length and with bytes changed at random, each model reads
// without a fault, and never makes more objects than the whole file.
TEST_F(ObjImportTest, DamagedFilesReadWithoutFault) {
    // SOLIDARIUM_SOURCE_DIR comes from the build, so the fixture is found wherever the tests run
    // from.
    std::vector<std::string> files = {std::string(SOLIDARIUM_SOURCE_DIR) +
                                      "/tests/formats/fixtures/cube.obj"};
    std::string malformed = std::string(kAssimpModels) + "invalid/malformed.obj";
    if (std::filesystem::exists(malformed)) files.push_back(malformed);
    // A fixed seed gives the same byte changes on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    // A linear congruential step on 32-bit unsigned values; wrapping past 2^32 is well defined.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string whole = readTestFile(file);
        ASSERT_FALSE(whole.empty());
        // The object count of the undamaged file is the bound that every cut copy is held to.
        size_t most = import(whole).size();
        // Lengths go 0, 7, 14 and so on, never past the whole size; the whole file is included
        // only when its size is a multiple of 7.
        for (size_t length = 0; length <= whole.size(); length += 7) {
            EXPECT_LE(import(whole.substr(0, length)).size(), most);
        }
        for (int round = 0; round < 200; ++round) {
            std::string changed = whole;
            // Each round overwrites four bytes at random positions, using bits 16 and up of a step
            // as the new byte. Only the absence of a fault and the 0 result from import() are
            // checked.
            for (int k = 0; k < 4; ++k) changed[next() % changed.size()] = char(next() >> 16);
            import(changed);
        }
    }
}

}  // namespace
