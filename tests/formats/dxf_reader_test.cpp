/*
 * Checks the DXF reader in three ways: readDxfText on text built line by line, readDxfFile on the
 * assimp sample models, and readDxfNumber directly. The helpers build group-code and value line
 * pairs. face emits a 3DFACE with layer code 8, an optional colour 62, and codes 10 to 33 for its
 * four corners, and entities wraps faces in an ENTITIES section closed by EOF. The fixture reads
 * into its own SceneX and checks one object per layer, corner positions after the axis change,
 * materials shared per colour, and that malformed text returns -1 with one diagnostic and no new
 * scene members.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/diagnostics.h"
#include "formats/dxf_format.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// The assimp test models, where Debian's assimp-testmodels installs them.
const std::string kAssimpDxf = "/usr/share/assimp/models/DXF/";

// Lines of a DXF text, each ended with end.
std::string dxfLines(const std::vector<std::string>& lines, const std::string& end = "\n") {
    // The end follows every line, the last one included, which lets a test try "\r\n", "\n" and
    // "\r" alike.
    std::string out;
    for (const std::string& line : lines) out += line + end;
    return out;
}

// A 3DFACE on layer with colour (none when empty) and corners given in the
// file's X, Y, Z.
std::vector<std::string> face(const std::string& layer, const std::string& color,
                              const std::vector<double>& xyz) {
    // The layer code is written as "  8" with leading blanks, as group codes often appear in
    // files.
    std::vector<std::string> out = {"0", "3DFACE", "  8", layer};
    if (!color.empty()) {
        out.push_back("62");
        out.push_back(color);
    }
    for (int c = 0; c < 4; ++c) {
        for (int axis = 0; axis < 3; ++axis) {
            // Corner c's axis gets code 10 * (axis + 1) + c, so corner 0's X is 10 and corner 3's
            // Z is 33; xyz must hold 12 values.
            out.push_back(std::to_string(10 * (axis + 1) + c));
            out.push_back(std::to_string(xyz[3 * c + axis]));
        }
    }
    return out;
}

// A square of side 2 at height z (file Z), its corner at (x, y).
std::vector<std::string> square(const std::string& layer, const std::string& color, double x,
                                double y, double z) {
    // Corners go counterclockwise in the file's XY plane.
    return face(layer, color, {x, y, z, x + 2, y, z, x + 2, y + 2, z, x, y + 2, z});
}

std::vector<std::string> entities(const std::vector<std::vector<std::string>>& faces) {
    std::vector<std::string> out = {"0", "SECTION", "  2", "ENTITIES"};
    for (const auto& f : faces) out.insert(out.end(), f.begin(), f.end());
    out.insert(out.end(), {"0", "ENDSEC", "0", "EOF"});
    return out;
}

class DxfReaderTest : public testing::Test {
protected:
    // Returns the reader's result as is, with the objects it made copied out; the path is recorded
    // on each object as its file name.
    int read(const std::string& text, std::vector<Object*>& out) {
        GrowArray<Object*> created;
        int result = readDxfText(text.data(), text.size(), "/models/in.dxf", scene.root(), created);
        out.assign(created.begin(), created.end());
        return result;
    }
    std::vector<Object*> readOk(const std::string& text) {
        std::vector<Object*> out;
        EXPECT_EQ(0, read(text, out));
        return out;
    }
    std::vector<Object*> readFile(const std::string& path) {
        GrowArray<Object*> created;
        EXPECT_EQ(0, readDxfFile(path.c_str(), scene.root(), created));
        return std::vector<Object*>(created.begin(), created.end());
    }

    static PackedObjDB& meshOf(Object* object) {
        return static_cast<ObjectP*>(object)->customMesh();
    }
    // The scene positions of element e's corners.
    static std::vector<Vector3D> corners(Object* object, int e) {
        PackedObjDB& mesh = meshOf(object);
        int kind, part;
        GrowArray<int> p, t, n;
        mesh.readElement(e, kind, part, p, t, n, nullptr);
        std::vector<Vector3D> out;
        for (int i : p) {
            Vector3D local = mesh.getPosition(i);
            Vector3D world;
            transformPoint(world, object->worldMatrix(), local);
            out.push_back(world);
        }
        return out;
    }
    static std::string materialOf(Object* object) {
        MaterialStack* stack = object->materialStack(0, true);
        Material* first = stack != nullptr ? stack->firstMaterial() : nullptr;
        return first != nullptr ? first->name() : "";
    }
    // A missing material is recorded as a failure, and the default ColorRGBA is returned so the
    // caller can go on.
    ColorRGBA colorOf(const char* material) {
        auto* found = dynamic_cast<MaterialX*>(scene.findMaterial(material));
        EXPECT_NE(nullptr, found) << material;
        return found != nullptr ? found->getBaseColor() : ColorRGBA();
    }
    int members() { return scene.objectCount() + scene.materialCount(); }

    MemberClassesRegistered registered;
    SceneX scene;
};

void expectNear(const Vector3D& expected, const Vector3D& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5);
    EXPECT_NEAR(expected.y, actual.y, 1e-5);
    EXPECT_NEAR(expected.z, actual.z, 1e-5);
}

TEST_F(DxfReaderTest, EachLayerBecomesAnObjectPivotedAtItsCentreWhateverTheLineEnds) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        SceneX fresh;
        // Layer A gets two faces and B one; objects come out in order of each layer's first face.
        std::string text = dxfLines(entities({square("A", "", 0, 0, 1), square("B", "", 10, 4, 3),
                                              square("A", "", 4, 0, 1)}),
                                    end);
        GrowArray<Object*> created;
        ASSERT_EQ(0,
                  readDxfText(text.data(), text.size(), "/models/in.dxf", fresh.root(), created));
        ASSERT_EQ(2, created.count);
        Object* a = created[0];
        Object* b = created[1];
        EXPECT_STREQ("A", a->name());
        EXPECT_STREQ("B", b->name());
        EXPECT_STREQ("A", static_cast<ObjectP*>(a)->originalName());
        EXPECT_STREQ("/models/in.dxf", static_cast<ObjectP*>(b)->fileName().c_str());
        EXPECT_EQ(fresh.root(), a->parent());
        ASSERT_EQ(2, meshOf(a).elementCount());
        ASSERT_EQ(1, meshOf(b).elementCount());
        // File (X, Y, Z) is scene (X, Z, -Y); the faces keep their corner order.
        std::vector<Vector3D> first = corners(a, 0);
        ASSERT_EQ(4u, first.size());
        // File (0, 0, 1) is scene (0, 1, 0), and file (2, 2, 1) is scene (2, 1, -2).
        expectNear(Vector3D(0, 1, 0), first[0]);
        expectNear(Vector3D(2, 1, 0), first[1]);
        expectNear(Vector3D(2, 1, -2), first[2]);
        expectNear(Vector3D(0, 1, -2), first[3]);
        expectNear(Vector3D(10, 3, -6), corners(b, 0)[3]);
        // Pivots at the centre of each object's world bounds.
        expectNear(Vector3D(3, 1, -1), a->transform().origin());
        expectNear(Vector3D(11, 3, -5), b->transform().origin());
    }
}

TEST_F(DxfReaderTest, ColourValuesMakeOneMaterialEachSharedByTheirLayers) {
    // Both names already exist, so colour 5's material and layer C's object must each be made
    // unique.
    new MaterialX(&scene, "DXF color 5");
    new MaterialX(&scene, "C");
    std::vector<Object*> made = readOk(dxfLines(entities({
        square("A", "5", 0, 0, 0),
        square("B", "5", 0, 0, 0),
        square("C", "300", 0, 0, 0),
        square("D", "   1", 0, 0, 0),
        square("E", "50", 0, 0, 0),
        square("F", "", 0, 0, 0),
    })));
    ASSERT_EQ(6u, made.size());
    // An existing name ending in a digit gets "." before it is made unique;
    // layer C's object is made unique without one.
    EXPECT_EQ("DXF color 5.1", materialOf(made[0]));
    EXPECT_EQ("DXF color 5.1", materialOf(made[1]));
    EXPECT_STREQ("C.1", made[2]->name());
    EXPECT_STREQ("C", static_cast<ObjectP*>(made[2])->originalName());
    EXPECT_EQ("DXF color 300", materialOf(made[2]));
    EXPECT_EQ("DXF color 1", materialOf(made[3]));
    // Colour 50 is not taken for the made-unique colour 5.
    EXPECT_EQ("DXF color 50", materialOf(made[4]));
    EXPECT_TRUE(colorOf("DXF color 5.1").nearlyEquals(ColorRGBA(0, 0, 1, 1)));
    EXPECT_TRUE(colorOf("DXF color 300").nearlyEquals(ColorRGBA(0, 0, 0, 1)));
    EXPECT_TRUE(colorOf("DXF color 1").nearlyEquals(ColorRGBA(1, 0, 0, 1)));
    EXPECT_TRUE(colorOf("DXF color 50").nearlyEquals(ColorRGBA(1, 1, 0, 1), 0.002f));
    // Four new materials, none for the layer without a colour.
    EXPECT_EQ(6, scene.materialCount());
}

TEST_F(DxfReaderTest, OnlyFacesOfTheEntitiesSectionAreRead) {
    std::vector<std::string> text = {
        // Coordinates and faces outside ENTITIES, and before any face.
        "0",  "SECTION", "2",  "HEADER", "10", "99",     "20", "99",      "30", "99",
        "0",  "3DFACE",  "8",  "Header", "0",  "ENDSEC", "0",  "SECTION", "2",  "ENTITIES",
        "10", "7",       "20", "7",      "30", "7",      "8",  "Loose",   "62", "3"};
    for (const auto& part : {square("Kept", "2", 0, 0, 0),
                             // A line after the face changes nothing of it.
                             std::vector<std::string>{"0", "LINE", "8", "Kept", "62", "1", "10",
                                                      "50", "20", "50", "30", "50", "11", "50"},
                             std::vector<std::string>{"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS",
                                                      "10", "5", "0", "ENDSEC", "0", "EOF"}})
        text.insert(text.end(), part.begin(), part.end());
    std::vector<Object*> made = readOk(dxfLines(text));
    ASSERT_EQ(1u, made.size());
    EXPECT_STREQ("Kept", made[0]->name());
    EXPECT_EQ("DXF color 2", materialOf(made[0]));
    expectNear(Vector3D(2, 0, 0), corners(made[0], 0)[1]);
    // Only colour 2 makes a material; the LINE's colour 1 makes none.
    EXPECT_EQ(1, scene.materialCount());
}

TEST_F(DxfReaderTest, ValuesAreWholeLinesEmptyOrLong) {
    std::string longValue(300, 'x');
    std::string layer(40, 'L');
    std::vector<std::string> lines = {"0", "SECTION", "2", "ENTITIES"};
    std::vector<std::string> f = square(layer, "4", 0, 0, 0);
    // Codes not read, with empty and long values, inside the face.
    f.insert(f.begin() + 4, {"70", "", "1", longValue, "999", "", "  5", "2F"});
    lines.insert(lines.end(), f.begin(), f.end());
    // An empty layer name is a layer like any other.
    for (const auto& g :
         {square("", "", 0, 0, 0), square("B", "", 0, 0, 0), square("", "", 5, 5, 5)})
        lines.insert(lines.end(), g.begin(), g.end());
    // Blank lines where a group code is due are passed over.
    lines.insert(lines.end(), {"0", "ENDSEC", "", "", "0", "EOF", ""});
    std::vector<Object*> made = readOk(dxfLines(lines));
    // The 40-character layer, the empty layer with two faces, and B, in order of first appearance.
    ASSERT_EQ(3u, made.size());
    EXPECT_EQ(layer, made[0]->name());
    EXPECT_EQ("DXF color 4", materialOf(made[0]));
    EXPECT_EQ(2, meshOf(made[1]).elementCount());
    EXPECT_STREQ("B", made[2]->name());
}

TEST_F(DxfReaderTest, MalformedFilesFailAndLeaveTheSceneAsItWas) {
    auto lines = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return dxfLines(out);
    };
    std::vector<std::string> open = {"0", "SECTION", "2", "ENTITIES"};
    std::vector<std::string> close = {"0", "ENDSEC", "0", "EOF"};
    std::vector<std::string> shortFace = square("S", "6", 0, 0, 0);
    // Removes code 33 and its value, so corner 4 lacks its Z.
    shortFace.resize(shortFace.size() - 2);  // no Z of corner 4
    const char* unclosed = "DXF import: the file ends inside its ENTITIES section.\n";
    struct Case {
        const char* what;
        std::string text;
        std::string said;  // the diagnostic line
    } cases[] = {
        {"EOF without ENDSEC", lines({open, square("A", "3", 0, 0, 0), {"0", "EOF"}}), unclosed},
        {"the file ends in ENTITIES", lines({open, square("A", "3", 0, 0, 0)}), unclosed},
        {"a face lacks a value before the next face",
         lines({open, square("A", "3", 0, 0, 0), shortFace, square("B", "1", 0, 0, 0), close}),
         "DXF import: the 3DFACE of line 36 lacks coordinates (1 missing).\n"},
        {"a face lacks a value before another entity",
         lines({open, shortFace, {"0", "LINE", "10", "1", "20", "1", "30", "1"}, close}),
         "DXF import: the 3DFACE of line 6 lacks coordinates (1 missing).\n"},
        {"a face lacks a value at ENDSEC", lines({open, shortFace, close}),
         "DXF import: the 3DFACE of line 6 lacks coordinates (1 missing).\n"},
        {"a face lacks a value at the end", lines({open, shortFace}),
         "DXF import: the 3DFACE of line 6 lacks coordinates (1 missing).\n"},
    };
    new MaterialX(&scene, "Existing");
    int before = members();
    // Even when whole faces came before the error, the read makes no object and adds no member.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearDiagnostics();
        std::vector<Object*> made;
        EXPECT_EQ(-1, read(c.text, made));
        EXPECT_EQ(std::vector<std::string>{c.said}, diagnosticLines());
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(before, members());
    }
}

TEST_F(DxfReaderTest, EmptyFilesAndFilesWithoutFacesGiveNoObject) {
    // A face without a layer has no object to go to, and its colour none
    // to colour.
    std::vector<std::string> noLayer = square("X", "3", 0, 0, 0);
    // Removes the "  8" code and its layer value.
    noLayer.erase(noLayer.begin() + 2, noLayer.begin() + 4);
    for (const std::string& text : {std::string(), std::string("\n\n\r\n"),
                                    dxfLines({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC"}),
                                    dxfLines(entities({noLayer}))}) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_TRUE(readOk(text).empty());
    }
    // None of these reads added a member; in particular, colour 3 made no material.
    EXPECT_EQ(0, members());
    GrowArray<Object*> created;
    EXPECT_EQ(-1, readDxfFile("/no/such/file.dxf", scene.root(), created));
}

TEST_F(DxfReaderTest, ManyLayersEachMakeTheirObject) {
    std::vector<std::vector<std::string>> faces;
    for (int i = 0; i < 25000; ++i)
        faces.push_back(square("Layer" + std::to_string(i), std::to_string(1 + i % 300), i, 0, 0));
    std::vector<Object*> made = readOk(dxfLines(entities(faces)));
    ASSERT_EQ(25000u, made.size());
    EXPECT_STREQ("Layer24999", made.back()->name());
    EXPECT_EQ("DXF color 300", materialOf(made[299]));
    EXPECT_EQ("DXF color 1", materialOf(made[300]));
    EXPECT_EQ(300, scene.materialCount());
}

TEST_F(DxfReaderTest, ReadsTheAssimpModels) {
    std::vector<Object*> egg = readFile(kAssimpDxf + "PinkEggFromLW.dxf");
    ASSERT_EQ(1u, egg.size());
    // The object name "0" is the models' layer name.
    EXPECT_STREQ("0", egg[0]->name());
    ASSERT_EQ(288, meshOf(egg[0]).elementCount());
    for (int e = 0; e < 288; ++e) ASSERT_EQ(4u, corners(egg[0], e).size());

    std::vector<Object*> lines = readFile(kAssimpDxf + "lineTest.dxf");
    ASSERT_EQ(1u, lines.size());
    EXPECT_STREQ("1", lines[0]->name());
    EXPECT_EQ("DXF color 1", materialOf(lines[0]));
    ASSERT_EQ(2, meshOf(lines[0]).elementCount());
    // The second face as written, its last two corners equal; the LINE
    // after it moves none of them.
    std::vector<Vector3D> second = corners(lines[0], 1);
    ASSERT_EQ(4u, second.size());
    // These are the file's corners after the axis change, with the last two alike.
    expectNear(Vector3D(-0.5, -0.5, 0.5), second[0]);
    expectNear(Vector3D(0.5, -0.5, 0.5), second[1]);
    expectNear(Vector3D(0, 0.5, 0.5), second[2]);
    expectNear(Vector3D(0, 0.5, 0.5), second[3]);

    int before = members();
    // Both models read without error, yield no object and leave the member count unchanged.
    EXPECT_TRUE(readFile(kAssimpDxf + "wuson.dxf").empty());
    EXPECT_TRUE(readFile(kAssimpDxf + "issue_2229.dxf").empty());
    EXPECT_EQ(before, members());
}

TEST_F(DxfReaderTest, CutAndChangedFilesNeverFault) {
    std::string egg = readTestFile(kAssimpDxf + "PinkEggFromLW.dxf");
    std::string line = readTestFile(kAssimpDxf + "lineTest.dxf");
    ASSERT_FALSE(egg.empty());
    ASSERT_FALSE(line.empty());
    // A fixed seed repeats the same changes on every run. Results are ignored; the test fails only
    // if a read faults.
    std::mt19937 random(58);
    for (const std::string* file : {&egg, &line}) {
        for (size_t cut = 0; cut < file->size(); cut += 1 + file->size() / 300) {
            SceneX fresh;
            GrowArray<Object*> created;
            readDxfText(file->data(), cut, "/cut.dxf", fresh.root(), created);
        }
        for (int round = 0; round < 200; ++round) {
            std::string changed = *file;
            for (int k = 0; k < 8; ++k) {
                // Unlike the C4D test, the changes may land anywhere in the text, the start
                // included.
                changed[random() % changed.size()] = static_cast<char>(random() % 256);
            }
            SceneX fresh;
            GrowArray<Object*> created;
            readDxfText(changed.data(), changed.size(), "/changed.dxf", fresh.root(), created);
        }
    }
}

TEST(DxfNumber, ReadsTheDecimalNumberALineStartsWith) {
    struct Case {
        const char* line;
        double value;
    } cases[] = {
        {"1.5", 1.5},    {"  \t-2.25", -2.25}, {"+3", 3},     {"4.5e2", 450}, {"6e", 6},
        {"7.5abc", 7.5}, {"8,5", 8},           {".25", 0.25}, {"", 0},        {"abc", 0},
        {"-", 0},        {"nan", 0},           {"0x10", 0},   {"inf", 0},     {"1e-2 9", 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_DOUBLE_EQ(c.value, readDxfNumber(c.line));
    }
}

}  // namespace
