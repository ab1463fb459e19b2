/*
 * Checks that writeObjFile writes objects as OBJ text with "\r\n" line ends, and that
 * writeObjGroup writes one part of an ObjDB. The fixture builds simple custom objects along x,
 * writes them to one file in a temporary folder, and splits the text back into lines by their
 * first word. The cases cover the file head, index numbering that continues across objects,
 * per-part groups, polyline-only objects, baking transforms, a round trip through readObjFile, a
 * path that cannot be opened, and a face sequence written once per frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "formats/obj_format.h"
#include "geometry/obj_db.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// Each test has its own registered member classes, scene and temporary folder, and diagnostics are
// cleared first so diagnosticLines() holds only this test's messages.
class ObjWriterTest : public testing::Test {
protected:
    void SetUp() override { clearDiagnostics(); }

    // A custom object of n positions along x (x = 1 .. n) with one face of
    // all of them in part, and with the normal (0, 0, 1) when normals is set.
    ObjectP* object(const char* name, int n, std::vector<int> parts = {-1}, bool normals = false) {
        // Position i is (i + 1, i % 2, 0), so the written x of the k-th vertex is k. One face of
        // all n corners is added for each entry of parts. With normals set, every corner shares
        // one normal, and kHasNormals is set only in that case.
        PackedObjDB mesh;
        std::vector<int> corners, normalIndex;
        for (int i = 0; i < n; ++i) {
            corners.push_back(mesh.addPosition(Vector3D(i + 1, i % 2, 0)));
        }
        if (normals) {
            int k = mesh.addNormal(Vector3D(0, 0, 1));
            normalIndex.assign(corners.size(), k);
        }
        for (int part : parts) {
            mesh.addElement(kMeshFace, part, n, corners.data(), 0, nullptr,
                            static_cast<int>(normalIndex.size()), normalIndex.data(), -1);
        }
        if (normals) mesh.setFlags(mesh.flags() | PackedObjDB::kHasNormals);
        auto* made = new ObjectP(&scene, name, mesh);
        made->linkUnder(scene.root());
        return made;
    }

    std::string write(std::vector<Object*> list, bool bake = false) {
        GrowArray<Object*> objects;
        for (Object* o : list) objects.append(o);
        std::string path = folder / "out.obj";
        // The bake flag is passed through; the call is expected to return 0 before the file is
        // read back.
        EXPECT_EQ(0, writeObjFile(path.c_str(), objects, DetailLevel::Render, bake, "\r\n"));
        return readTestFile(path);
    }

    static std::vector<std::string> lines(const std::string& text, const char* start) {
        // getline splits on '\n' only, so every returned line still ends in the '\r' of "\r\n";
        // the expected strings carry it.
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // rfind with position 0 tests whether line starts with start.
            if (line.rfind(start, 0) == 0) out.push_back(line);
        }
        return out;
    }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

TEST_F(ObjWriterTest, WritesHeadBlocksAndIndicesThatRunOn) {
    std::string text = write({object("First", 8), object("Second", 4)});
    // The head must open the file at offset 0.
    EXPECT_EQ(0u, text.find("#\r\n# *** Quorvane Vividcaster generated OBJ file ***\r\n#\r\n"));
    EXPECT_NE(std::string::npos, text.find("# Object 'First'\r\n#\r\n# 8 vertices.\r\n"));
    EXPECT_NE(std::string::npos, text.find("v 1.000000 0.000000 0.000000\r\n"));
    std::vector<std::string> faces = lines(text, "f ");
    ASSERT_EQ(2u, faces.size());
    // An object's mesh holds a texture coordinate and a normal per vertex.
    EXPECT_EQ("f 1/1/1 2/2/2 3/3/3 4/4/4 5/5/5 6/6/6 7/7/7 8/8/8\r", faces[0]);
    // The second object's vertices are numbered 9 to 12, following the first object's 8, because
    // OBJ indices count across the whole file.
    EXPECT_EQ("f 9/9/9 10/10/10 11/11/11 12/12/12\r", faces[1]);
    EXPECT_EQ((std::vector<std::string>{"g First\r", "g Second\r"}), lines(text, "g "));
}

TEST_F(ObjWriterTest, PartsBecomeSectionsAndAnObjectWithoutPolygonsIsReported) {
    // Parts 0, 2 and 2 give the groups Section_1 and Section_3, each part number plus one. The
    // space in the name becomes an underscore, and the two faces of part 2 share one group line.
    std::string text = write({object("Front Face", 3, {0, 2, 2})});
    EXPECT_EQ((std::vector<std::string>{"g Front_Face-Section_1\r", "g Front_Face-Section_3\r"}),
              lines(text, "g "));
    EXPECT_EQ(3u, lines(text, "f ").size());

    // Only polylines: the block is written, no group.
    PackedObjDB mesh;
    int c[2] = {mesh.addPosition(Vector3D(0, 0, 0)), mesh.addPosition(Vector3D(1, 0, 0))};
    mesh.addElement(kMeshPolyline, -1, 2, c, 0, nullptr, 0, nullptr, -1);
    // The wire object is not linked under the root, yet it is still written from the list.
    auto* wire = new ObjectP(&scene, "Wire", mesh);
    text = write({wire});
    EXPECT_TRUE(lines(text, "g ").empty());
    EXPECT_EQ(2u, lines(text, "v ").size());
    std::vector<std::string> said = diagnosticLines();
    ASSERT_EQ(1u, said.size());
    // The object's block and its vertices are written, but no group; exactly one message reports
    // the missing polygons.
    EXPECT_EQ("write_obj: no geometry to export!\n", said[0]);
}

TEST_F(ObjWriterTest, BakingScalesPositionsAndKeepsNormalsUnit) {
    ObjectP* scaled = object("Scaled", 3, {-1}, true);
    // A scale of 2 along x and a 30-degree turn about y make the baked position differ from the
    // mesh's (3, 0, 0).
    scaled->transform().setScale(Vector3D(2, 1, 1));
    scaled->transform().setRotate(Vector3D(0, 30, 0));
    std::string text = write({scaled}, true);
    std::vector<std::string> positions = lines(text, "v ");
    ASSERT_EQ(3u, positions.size());
    double x, y, z;
    ASSERT_EQ(3, std::sscanf(positions[2].c_str(), "v %lf %lf %lf", &x, &y, &z));
    Vector3D expected;
    // The expected point is the third mesh position through the object's world matrix; y is not
    // compared.
    transformPoint(expected, scaled->worldMatrix(), Vector3D(3, 0, 0));
    EXPECT_NEAR(expected.x, x, 1e-5);
    EXPECT_NEAR(expected.z, z, 1e-5);
    for (const std::string& line : lines(text, "vn ")) {
        ASSERT_EQ(3, std::sscanf(line.c_str(), "vn %lf %lf %lf", &x, &y, &z));
        // Baking with a non-uniform scale must still give normals of length 1.
        EXPECT_NEAR(1.0, std::sqrt(x * x + y * y + z * z), 1e-5);
    }
    EXPECT_EQ(3u, lines(text, "vn ").size());

    // Not baked: the mesh's own coordinates.
    text = write({scaled}, false);
    // Unbaked, the third position is written as the mesh's own x = 3.
    EXPECT_EQ("v 3.000000 0.000000 0.000000\r", lines(text, "v ")[2]);
}

TEST_F(ObjWriterTest, ExportedSceneImportsWithTheSamePositions) {
    ObjectP* a = object("A", 5);
    ObjectP* b = object("B", 4, {1});
    std::string path = folder / "round.obj";
    GrowArray<Object*> objects;
    objects.append(a);
    objects.append(b);
    // Written unbaked, so the positions read back must equal the mesh coordinates. The objects
    // come back in the order written, with b in part 1.
    ASSERT_EQ(0, writeObjFile(path.c_str(), objects, DetailLevel::Render, 0, "\r\n"));
    GrowArray<Object*> created;
    ASSERT_EQ(0, readObjFile(path.c_str(), scene.root(), created));
    ASSERT_EQ(2, created.count);
    for (int k = 0; k < 2; ++k) {
        PackedObjDB& in = static_cast<ObjectP*>(created[k])->customMesh();
        PackedObjDB& out = (k == 0 ? a : b)->customMesh();
        ASSERT_EQ(out.positionCount(), in.positionCount());
        // Only x and y are compared; every z made by object() is 0.
        for (int i = 0; i < in.positionCount(); ++i) {
            EXPECT_NEAR(out.getPosition(i).x, in.getPosition(i).x, 1e-6);
            EXPECT_NEAR(out.getPosition(i).y, in.getPosition(i).y, 1e-6);
        }
    }
}

TEST_F(ObjWriterTest, AFileThatCannotBeMadeIsReportedAndKeepsNothing) {
    GrowArray<Object*> objects;
    objects.append(object("A", 3));
    // The folder "no-folder" is never created, so the file cannot be opened.
    std::string path = folder / "no-folder/out.obj";
    EXPECT_EQ(-1, writeObjFile(path.c_str(), objects, DetailLevel::Render, 0, "\r\n"));
    std::vector<std::string> said = diagnosticLines();
    ASSERT_EQ(1u, said.size());
    // The single diagnostic names the full path that failed.
    EXPECT_EQ("Cannot open '" + path + "'.\n", said[0]);
}

TEST_F(ObjWriterTest, AFaceSequenceIsWrittenOncePerFrameAndItsFrameComesBack) {
    new MaterialX(&scene, "defaultMtl");
    // The sequence holds three closed square faces of side 10, 15 and 20; each run ends on its
    // first anchor.
    auto* sequence = new ProfileM(&scene, "Cycle");
    for (int k = 0; k < 3; ++k) {
        std::string name = "Face" + std::to_string(k);
        auto* face = new ProfileI(&scene, name.c_str());
        InputProfile2 outline;
        outline.shapes.append(CompositeCurve2());
        Curve2 run;
        double side = 10 + 5 * k;
        for (Vector2D p : {Vector2D(0, 0), Vector2D(side, 0), Vector2D(side, side),
                           Vector2D(0, side), Vector2D(0, 0)})
            run.appendAnchor(p);
        outline.shapes[0].runs.append(run);
        outline.shapes[0].updateClosure();
        face->setInputProfile(outline);
        sequence->appendProfile(*face);
    }
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 side;
    side.shapes.append(CompositeCurve2());
    Curve2 edge;
    // The bevel profile is an open run of three anchors, used as the style's perimeter profile.
    for (Vector2D p : {Vector2D(0, 0), Vector2D(1, 1), Vector2D(1, 5)}) edge.appendAnchor(p);
    side.shapes[0].runs.append(edge);
    side.shapes[0].updateClosure();
    bevel->setInputProfile(side);
    auto* style = new ObjectXStyle(&scene, "S", 15);
    style->setPerimeterProfileByName("Bevel");
    auto* object = new ObjectX(&scene, "My Logo");
    object->setFaceByName("Cycle");
    object->setStyleByName("S");
    // Frame state is static on ProfileM, so it is reset here and again at the end to keep it from
    // leaking into other tests.
    ProfileM::resetFrames();
    ProfileM::setTotalFrames(3);
    ProfileM::setCurrentFrame(1);
    sequence->linkPorts();

    std::string text = write({object});
    std::vector<std::string> groups = lines(text, "g ");
    ASSERT_FALSE(groups.empty()) << text;
    // Group names carry the frame, from Frm1 for the first block to Frm3 for the last, and the
    // object's block is written three times.
    EXPECT_EQ(0u, groups.front().find("g My_Logo-Frm1-Section_"));
    EXPECT_EQ(0u, groups.back().find("g My_Logo-Frm3-Section_"));
    EXPECT_EQ(3u, lines(text, "# Object 'My Logo'").size());
    // Writing every frame must leave the current frame as it was set before the write.
    EXPECT_EQ(1, ProfileM::currentFrame());
    ProfileM::resetFrames();
}

// A position base of 10, a texture base of 20 and a normal base of 30 are added to the mesh's
// 0-based indices, so index 1 is written as 11, 21 or 31. The element kind picks "f", "l" or "p",
// and which index lists an element has picks the corner form: "a", "a/t", "a//n" or "a/t/n". Only
// part 0's four elements are written; the part 1 face and the part 2 face of 5000 corners are left
// out.
TEST(ObjGroup, CornerFormsFollowTheElementsLists) {
    ObjDB mesh;
    for (int i = 0; i < 5000; ++i) mesh.addPosition(Vector3D(i, 0, 0));
    mesh.addTexCoord(Vector3D(0, 0, 0));
    mesh.addNormal(Vector3D(0, 0, 1));
    int p[3] = {0, 1, 2}, z[3] = {0, 0, 0};
    mesh.addElement(kMeshFace, 0, 3, p, 0, nullptr, 0, nullptr, -1);
    mesh.addElement(kMeshFace, 0, 3, p, 3, z, 0, nullptr, -1);
    mesh.addElement(kMeshPolyline, 0, 3, p, 0, nullptr, 3, z, -1);
    mesh.addElement(kMeshPoints, 0, 3, p, 3, z, 3, z, -1);
    mesh.addElement(kMeshFace, 1, 3, p, 0, nullptr, 0, nullptr, -1);
    std::vector<int> many(5000);
    for (int i = 0; i < 5000; ++i) many[i] = i;
    mesh.addElement(kMeshFace, 2, 5000, many.data(), 0, nullptr, 0, nullptr, -1);

    std::string out;
    writeObjGroup(out, "G", mesh, 0, 10, 20, 30, "\n");
    EXPECT_EQ(
        "#\ng G\n#\nf 10 11 12\nf 10/20 11/20 12/20\nl 10//30 11//30 12//30\n"
        "p 10/20/30 11/20/30 12/20/30\n",
        out);
    // Part -1 takes every element; a face of 5000 corners is written whole.
    out.clear();
    // With bases of 1, the last corner of the 5000-corner face, index 4999, is written as 5000.
    // The line count subtracts the 3 head lines ("#", "g All", "#"), leaving the 6 element lines.
    writeObjGroup(out, "All", mesh, -1, 1, 1, 1, "\n");
    size_t last = out.rfind("\nf ");
    ASSERT_NE(std::string::npos, last);
    EXPECT_EQ(" 5000\n", out.substr(out.size() - 6));
    EXPECT_EQ(6, static_cast<int>(std::count(out.begin(), out.end(), '\n')) - 3);
}

}  // namespace
