/*
 * Tests that export objects to the DXF text format and check the result. A fixture builds custom
 * mesh objects and materials in a scene, writes them with writeDxfFile and reads the file back as
 * text. The value helper pulls out the lines that follow a given group code. Tests cover the exact
 * entity text, layer and colour choices, a write-then-read round trip, a failed write, the colour
 * palette lookups and layer-name cleaning.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/color.h"
#include "formats/dxf_format.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

class DxfWriterTest : public testing::Test {
protected:
    // A custom object with one face per entry of faces, each a list of
    // corners (x, y, z triples) with its part.
    struct Face {
        int part;
        std::vector<double> xyz;
    };
    ObjectP* object(const char* name, const std::vector<Face>& faces, int kind = kMeshFace) {
        PackedObjDB mesh;
        for (const Face& f : faces) {
            std::vector<int> corners;
            // Only whole triples become corners, because of the `i + 2 < size` bound; nine values
            // give corners at i = 0, 3 and 6, and one or two trailing values are ignored.
            for (size_t i = 0; i + 2 < f.xyz.size(); i += 3) {
                corners.push_back(mesh.addPosition(Vector3D(f.xyz[i], f.xyz[i + 1], f.xyz[i + 2])));
            }
            // The element gets the given kind and part with its position indices only; both other
            // index lists are passed empty.
            mesh.addElement(kind, f.part, static_cast<int>(corners.size()), corners.data(), 0,
                            nullptr, 0, nullptr, -1);
        }
        // Linking under the scene root makes the object a member of the scene tree that the writer
        // is given.
        auto* made = new ObjectP(&scene, name, mesh);
        made->linkUnder(scene.root());
        return made;
    }
    MaterialX* material(const char* name, float r, float g, float b) {
        auto* made = new MaterialX(&scene, name);
        made->setBaseColor(ColorRGBA(r, g, b, 1));
        return made;
    }

    // Every call writes to the same out.dxf in the temporary folder, so each call replaces the
    // previous output. The helper expects a return of 0 and hands back the file's whole text.
    std::string write(std::vector<Object*> list, bool bake = false, const char* end = "\r\n") {
        GrowArray<Object*> objects;
        for (Object* o : list) objects.append(o);
        std::string path = folder / "out.dxf";
        EXPECT_EQ(0, writeDxfFile(path.c_str(), objects, bake, DetailLevel::Render, end));
        return readTestFile(path);
    }

    // The values of every group code line equal to code (as written).
    static std::vector<std::string> values(const std::string& text, const std::string& code) {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // A trailing carriage return is dropped so that CRLF and LF files match the same code.
            // The comparison is exact, so "  8" and "8" count as different codes.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line != code) continue;
            // If a code line is the last line and has no value after it, the scan stops and the
            // code adds nothing.
            if (!std::getline(in, line)) break;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        return out;
    }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

// The expected opening of every file, with group codes padded exactly as the writer pads them.
const std::string kHead =
    "999\r\nCREATED_BY_QUORVANE_3D-VIVIDCASTER\r\n999\r\nDXF_FILE\r\n  0\r\nSECTION\r\n  2\r\n"
    "ENTITIES\r\n";
// The text begins with "0" and not "  0" because the last entity line already ends just before it;
// EOF has its own padding of three spaces.
const std::string kTail = "0\r\nENDSEC\r\n   0\r\nEOF\r\n";

// Corner (1, 2, 3) is written as x 1, y -3, z 2, so y is the negated z and z is the old y. The
// fourth corner (13/23/33) repeats the third. Part 0 becomes layer Sec_1, and red becomes colour
// index 1.
TEST_F(DxfWriterTest, ATriangleIsAFaceOnItsSectionsLayerInItsMaterialsColour) {
    material("Red", 1, 0, 0);
    ObjectP* box = object("Box", {{0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}});
    box->setMaterial(0, "Red", true);
    box->transform().setTranslate(Vector3D(100, 0, 0));  // not baked: not written
    EXPECT_EQ(kHead +
                  "0\r\n3DFACE\r\n  8\r\nBox-Sec_1\r\n62\r\n   1\r\n"
                  "10\r\n1.000000\r\n20\r\n-3.000000\r\n30\r\n2.000000\r\n"
                  "11\r\n4.000000\r\n21\r\n-6.000000\r\n31\r\n5.000000\r\n"
                  "12\r\n7.000000\r\n22\r\n-9.000000\r\n32\r\n8.000000\r\n"
                  "13\r\n7.000000\r\n23\r\n-9.000000\r\n33\r\n8.000000\r\n" +
                  kTail,
              write({box}));
    // Baked: through the world matrix.
    std::string baked = write({box}, true);
    // With baking, the x of 1 is moved by the translation of 100, giving 101. The one face gives
    // exactly one code-10 line.
    EXPECT_EQ((std::vector<std::string>{"101.000000"}), values(baked, "10"));
}

TEST_F(DxfWriterTest, PartsBecomeLayersAndObjectsWithoutFacesAreLeftOut) {
    material("Green", 0, 1, 0);
    // "My Logo (v.2)" is cleaned to "My_Logo__v_2_". Parts 0 and 2 become Sec_1 and Sec_3, so the
    // layer number is the part plus one.
    ObjectP* logo = object("My Logo (v.2)", {{0, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}},
                                             {2, {0, 0, 0, 1, 0, 0, 1, 1, 0}},
                                             {2, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 2, 0}}});
    logo->setMaterial(0, "Green", true);
    logo->setMaterial(2, "Green", true);
    // A polyline has no faces, so Wire adds no entity and no layer line, even though it comes
    // first in the list.
    ObjectP* wire = object("Wire", {{0, {0, 0, 0, 1, 0, 0, 2, 0, 0}}}, kMeshPolyline);
    // A face with part -1 lands on the layer "Vivid_Export", as the last expected layer shows. Its
    // colour is also 252.
    ObjectP* loose = object("Loose", {{-1, {0, 0, 0, 1, 0, 0, 1, 1, 0}}});
    std::string text = write({wire, logo, loose});
    // A pentagon is cut into a quadrilateral and a triangle. Later parts of
    // an object that is not extruded are grey.
    EXPECT_EQ(
        (std::vector<std::string>{"My_Logo__v_2_-Sec_1", "My_Logo__v_2_-Sec_3",
                                  "My_Logo__v_2_-Sec_3", "My_Logo__v_2_-Sec_3", "Vivid_Export"}),
        values(text, "  8"));
    // Only the first part's face gets green, index 3. The remaining four faces, including Loose's,
    // get 252.
    EXPECT_EQ((std::vector<std::string>{"   3", "   252", "   252", "   252", "   252"}),
              values(text, "62"));
    EXPECT_EQ(0u, text.find(kHead));
    EXPECT_EQ(text.size() - kTail.size(), text.rfind(kTail));
}

TEST_F(DxfWriterTest, WrittenFilesReadBackWithEitherLineEnd) {
    material("Blue", 0, 0, 1);
    ObjectP* shape = object(
        "Shape", {{0, {0, 0, 0, 4, 0, 0, 4, 2, 1, 0, 2, 1}}, {0, {1, 1, 1, 2, 1, 1, 2, 3, 5}}});
    shape->setMaterial(0, "Blue", true);
    // The same object is written with each line ending, and both files must read back the same
    // way.
    for (const char* end : {"\r\n", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        std::string path = folder / "round.dxf";
        GrowArray<Object*> objects;
        objects.append(shape);
        // The bake argument is 0, so positions are written untransformed.
        ASSERT_EQ(0, writeDxfFile(path.c_str(), objects, 0, DetailLevel::Render, end));
        SceneX into;
        GrowArray<Object*> created;
        ASSERT_EQ(0, readDxfFile(path.c_str(), into.root(), created));
        // The reader makes one object per layer, named after that layer.
        ASSERT_EQ(1, created.count);
        EXPECT_STREQ("Shape-Sec_1", created[0]->name());
        PackedObjDB& mesh = static_cast<ObjectP*>(created[0])->customMesh();
        ASSERT_EQ(2, mesh.elementCount());
        int kind, part;
        GrowArray<int> p, t, n;
        mesh.readElement(1, kind, part, p, t, n, nullptr);
        ASSERT_EQ(4, p.count);  // the triangle comes back with its third corner twice
        Vector3D third, fourth;
        // The corners are compared in world space, so the check holds whatever local placement the
        // reader gives the new object. The third corner (2, 3, 5) comes back unchanged, which
        // shows the reader undoes the writer's axis swap.
        transformPoint(third, created[0]->worldMatrix(), mesh.getPosition(p[2]));
        transformPoint(fourth, created[0]->worldMatrix(), mesh.getPosition(p[3]));
        EXPECT_NEAR(2.0, third.x, 1e-6);
        EXPECT_NEAR(3.0, third.y, 1e-6);
        EXPECT_NEAR(5.0, third.z, 1e-6);
        EXPECT_NEAR(5.0, fourth.z, 1e-6);
        // Blue was written as index 5, and the reader makes a material named after that index with
        // its palette colour.
        auto* color = dynamic_cast<MaterialX*>(into.findMaterial("DXF color 5"));
        ASSERT_NE(nullptr, color);
        EXPECT_TRUE(color->getBaseColor().nearlyEquals(ColorRGBA(0, 0, 1, 1)));
    }
}

TEST_F(DxfWriterTest, AFileThatCannotBeMadeFailsAndKeepsTheOldOne) {
    std::string path = folder / "kept.dxf";
    writeTestFile(path, "old");
    GrowArray<Object*> objects;
    objects.append(object("A", {{0, {0, 0, 0, 1, 0, 0, 1, 1, 0}}}));
    std::string missing = folder / "no-folder/out.dxf";
    // The target folder does not exist, so the write returns -1, and kept.dxf in the same folder
    // must still hold its old text.
    EXPECT_EQ(-1, writeDxfFile(missing.c_str(), objects, 0, DetailLevel::Render, "\r\n"));
    EXPECT_EQ("old", readTestFile(path));
}

TEST(DxfPalette, NearestColoursAndTheRowsOfTheTable) {
    struct Near {
        float r, g, b;
        // Each case gives the palette index that nearestDxfColor must pick for a colour. Black
        // gives 8 rather than 7, a grey of 0.5 gives 252 and 0.6 gives 253, and a dark red of 0.65
        // gives 12.
        int index;
    } nearest[] = {
        {0.5f, 0.5f, 0.5f, 252},
        {1, 1, 1, 7},
        {0, 0, 0, 8},
        {0, 0, 1, 5},
        {1, 0, 0, 1},
        {1, 1, 0, 2},
        {0.6f, 0.6f, 0.6f, 253},
        {0.65f, 0, 0, 12},
    };
    for (const Near& c : nearest) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        EXPECT_EQ(c.index, nearestDxfColor(c.r, c.g, c.b));
    }
    struct Row {
        // Each row gives the colour that dxfColorToRgb must return for an index, within 0.0005 per
        // channel. The valid range goes from 1 up to and including 256.
        int index;
        float r, g, b;
    } rows[] = {
        {1, 1, 0, 0},
        {7, 1, 1, 1},
        {8, 0, 0, 0},
        {9, 0, 0, 1},
        {10, 1, 0, 0},
        {11, 1, 0.498f, 0.498f},
        {12, 0.651f, 0, 0},
        {13, 0.651f, 0.325f, 0.325f},
        {14, 0.498f, 0, 0},
        {16, 0.298f, 0, 0},
        {18, 0.149f, 0, 0},
        {19, 0.149f, 0.075f, 0.075f},
        {20, 1, 0.247f, 0},
        {21, 1, 0.624f, 0.498f},
        {30, 1, 0.498f, 0},
        {40, 1, 0.749f, 0},
        {50, 1, 1, 0},
        {60, 0.749f, 1, 0},
        {62, 0.496f, 0.651f, 0},
        {90, 0, 1, 0},
        {130, 0, 1, 1},
        {170, 0, 0, 1},
        {210, 1, 0, 1},
        {250, 0.196f, 0.196f, 0.196f},
        {255, 0.867f, 0.867f, 0.867f},
        {256, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ColorRGBA rgba;
        ASSERT_EQ(0, dxfColorToRgb(row.index, rgba));
        EXPECT_TRUE(rgba.nearlyEquals(ColorRGBA(row.r, row.g, row.b, 1), 0.0005f))
            << rgba.r << " " << rgba.g << " " << rgba.b << " " << rgba.a;
    }
    // Indices outside 1 to 256 return -1 and leave the colour exactly as it was, alpha included.
    for (int outside : {0, -1, 257}) {
        ColorRGBA rgba(0.1f, 0.2f, 0.3f, 0.4f);
        EXPECT_EQ(-1, dxfColorToRgb(outside, rgba));
        EXPECT_TRUE(rgba.nearlyEquals(ColorRGBA(0.1f, 0.2f, 0.3f, 0.4f)));
    }
}

TEST(DxfLayerName, BlanksAndPunctuationBecomeUnderscores) {
    std::string name = "Vivid Export";
    sanitizeDxfName(name);
    EXPECT_EQ("Vivid_Export", name);
    // Blanks, !, parentheses, commas, dots and both slashes become underscores, while '-', '_' and
    // ':' are kept.
    name = "a!b(c)d,e.f/g\\h-i_j:k";
    sanitizeDxfName(name);
    EXPECT_EQ("a_b_c_d_e_f_g_h-i_j:k", name);
}

}  // namespace
