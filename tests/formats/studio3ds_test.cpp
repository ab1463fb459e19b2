/*
 * Checks the 3DS reader and writer. Small helpers build chunks byte by byte: a 2-byte id, then a
 * 4-byte little-endian length that counts the 6 header bytes, then the data. Hand-built files nest
 * an editor chunk inside an outer chunk and test mesh naming, material parts, dropped faces and
 * damaged lengths; sample models test real files. Writing checks the head chunks, some fixed byte
 * runs, the read-back geometry and material, and the refusal of an object with too many triangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "formats/studio3ds_format.h"
#include "materials/material.h"
#include "model_file_test_support.h"
#include "scene/model/material_stack.h"

namespace {

// The length includes the header; empty data gives a length of 6.
Bytes chunk(std::uint16_t id, const Bytes& data) {
    Bytes b;
    putLE(b, id, 2);
    putLE(b, data.size() + 6, 4);
    append(b, data);
    return b;
}
// A null-terminated string, as the chunks expect.
Bytes cstr(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}
// A 2-byte point count, then each coordinate as its 4-byte float bits; the four points of kSquare
// make 2 + 48 data bytes.
Bytes vertices(const std::vector<std::array<float, 3>>& points) {
    Bytes b;
    putLE(b, points.size(), 2);
    for (auto& p : points)
        for (float v : p) putLE(b, floatBits(v), 4);
    return chunk(0x4110, b);
}
// Faces (a, b, c) and their sub-chunks.
Bytes faces(const std::vector<std::array<int, 3>>& list, const Bytes& groups = {}) {
    Bytes b;
    putLE(b, list.size(), 2);
    for (auto& f : list) {
        for (int c : f) putLE(b, static_cast<std::uint64_t>(c), 2);
        putLE(b, 7, 2);
    }
    append(b, groups);
    return chunk(0x4120, b);
}
// The material name, a 2-byte count, then a 2-byte index per face.
Bytes faceGroup(const std::string& material, const std::vector<int>& list) {
    Bytes b = cstr(material);
    putLE(b, list.size(), 2);
    for (int f : list) putLE(b, static_cast<std::uint64_t>(f), 2);
    return chunk(0x4130, b);
}
// A name sub-chunk and a colour sub-chunk holding three bytes, wrapped in one material chunk.
Bytes material(const std::string& name) {
    Bytes b = chunk(0xA000, cstr(name));
    append(b, chunk(0xA020, chunk(0x0011, {255, 128, 0})));
    return chunk(0xAFFF, b);
}
Bytes namedMesh(const std::string& name, const Bytes& meshChunks) {
    Bytes b = cstr(name);
    append(b, chunk(0x4100, meshChunks));
    return chunk(0x4000, b);
}
// The outer header takes bytes 0 to 5 and the editor chunk's header bytes 6 to 11, so bytes 8 to
// 11 are the editor chunk's length.
Bytes file(const Bytes& editorChunks) {
    return chunk(0x4D4D, chunk(0x3D3D, editorChunks));
}

const std::vector<std::array<float, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

class Studio3dsTest : public testing::Test {
protected:
    std::vector<Object*> readBytes(const Bytes& bytes) {
        GrowArray<Object*> created;
        EXPECT_EQ(0, read3dsBytes(bytes.data(), bytes.size(), "model.3ds", scene.root(), created,
                                  nullptr));
        return std::vector<Object*>(created.begin(), created.end());
    }
    std::vector<Object*> readPath(const std::string& path) {
        GrowArray<Object*> created;
        EXPECT_EQ(0, read3dsFile(path.c_str(), scene.root(), created, nullptr));
        return std::vector<Object*>(created.begin(), created.end());
    }
    // Returns the first material of material stack 0, or "" when there is no stack or no material.
    static std::string materialOf(Object* object) {
        MaterialStack* stack = object->materialStack(0, true);
        Material* m = stack != nullptr ? stack->firstMaterial() : nullptr;
        return m != nullptr ? m->name() : "";
    }
    // Each quad q has corners (q, 0), (q+1, 0), (q+1, 1) and (q, 1), with z = 0.5q. A texture
    // coordinate is added with each position, so the same indices c serve as both position and
    // texture indices.
    ObjectP* object(const char* name, int quads, int part = 0) {
        PackedObjDB mesh;
        for (int q = 0; q < quads; ++q) {
            int c[4];
            for (int k = 0; k < 4; ++k) {
                c[k] = mesh.addPosition(Vector3D(q + (k == 1 || k == 2), k >= 2, 0.5 * q));
                mesh.addTexCoord(Vector3D(0.25 * k, 0.125 * k, 0));
            }
            mesh.addElement(kMeshFace, part, 4, c, 4, c, 0, nullptr, -1);
        }
        mesh.setFlags(mesh.flags() | PackedObjDB::kHasTexCoords);
        auto* made = new ObjectP(&scene, name, mesh);
        made->linkUnder(scene.root());
        return made;
    }
    int write(std::vector<Object*> list, const std::string& path) {
        GrowArray<Object*> objects;
        for (Object* o : list) objects.append(o);
        return write3dsFile(path.c_str(), objects, false, DetailLevel::Render);
    }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

TEST_F(Studio3dsTest, ReadsTheSampleFilesMeshesAndMaterials) {
    // Sample model paths come from the shared test support.
    std::vector<Object*> boxes = readPath(assimpModel("3DS/test1.3ds"));
    std::vector<std::string> names, materials;
    for (Object* o : boxes) {
        names.push_back(o->name());
        materials.push_back(materialOf(o));
        EXPECT_EQ(12, meshOf(o).elementCount()) << o->name();
        // Every face of a box points away from its centre.
        EXPECT_EQ(12, facesFacingOut(o)) << o->name();
    }
    EXPECT_EQ((std::vector<std::string>{"Box01", "Box02", "Box04", "Box05", "Box06", "Box07",
                                        "Box08", "Box09", "Box10"}),
              names);
    for (const std::string& m : materials)
        EXPECT_TRUE(m == "1 - Default" || m == "2 - Default" || m == "3 - Default") << m;
    EXPECT_NE(nullptr, scene.findMaterial("3 - Default"));

    std::vector<Object*> rock = readPath(assimpModel("3DS/fels.3ds"));
    ASSERT_EQ(1u, rock.size());
    EXPECT_EQ(768, meshOf(rock[0]).elementCount());

    std::vector<Object*> animated = readPath(assimpModel("3DS/CameraRollAnim.3ds"));
    ASSERT_EQ(1u, animated.size());
    EXPECT_EQ(12, meshOf(animated[0]).elementCount());

    EXPECT_TRUE(readPath(assimpModel("invalid/empty.3ds")).empty());
    GrowArray<Object*> created;
    EXPECT_EQ(-1, read3dsFile((folder / "missing.3ds").c_str(), scene.root(), created, nullptr));
}

TEST_F(Studio3dsTest, NamesMaterialsAndPartsOfHandBuiltMeshes) {
    // A square mesh of two triangles, put into the editor chunk twice with empty names.
    Bytes mesh = vertices(kSquare);
    append(mesh, faces({{0, 1, 2}, {0, 2, 3}}));
    Bytes editor = namedMesh("", mesh);
    append(editor, namedMesh("", mesh));
    std::vector<Object*> unnamed = readBytes(file(editor));
    ASSERT_EQ(2u, unnamed.size());
    // Unnamed meshes are numbered in reading order.
    EXPECT_STREQ("Object 1", unnamed[0]->name());
    EXPECT_STREQ("Object 2", unnamed[1]->name());
    EXPECT_EQ("", materialOf(unnamed[0]));  // faces no group names have no material

    // Faces of materials 0 and 2 of three: two objects of one base name; a group naming no
    // material read gives its faces none.
    Bytes parts = material("Red");
    append(parts, material("Green"));
    append(parts, material("Blue"));
    Bytes partMesh = vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}});
    Bytes groups = faceGroup("Red", {0});
    append(groups, faceGroup("Blue", {1}));
    append(groups, faceGroup("Nothing", {2}));
    append(partMesh, faces({{0, 1, 2}, {0, 2, 3}, {1, 4, 2}}, groups));
    append(parts, namedMesh("Mesh", partMesh));
    // The test expects the object without a material first and named exactly "Mesh", then the Red
    // and Blue parts. The Red part gets a unique name that starts with "Mesh", and the Blue part
    // keeps "Mesh" as its original name.
    std::vector<Object*> split = readBytes(file(parts));
    ASSERT_EQ(3u, split.size());
    EXPECT_STREQ("Mesh", split[0]->name());
    EXPECT_EQ("", materialOf(split[0]));
    EXPECT_EQ("Red", materialOf(split[1]));
    EXPECT_EQ("Blue", materialOf(split[2]));
    EXPECT_STRNE("Mesh", split[1]->name());
    EXPECT_EQ(0u, std::string(split[1]->name()).rfind("Mesh", 0));
    EXPECT_STREQ("Mesh", static_cast<ObjectP*>(split[2])->originalName());

    // Neither a main nor an editor chunk first: nothing.
    Bytes other = file(namedMesh("M", mesh));
    // Changing the outer chunk's first id byte leaves neither expected chunk at the start, so
    // nothing is read.
    other[0] = 0x12;
    EXPECT_TRUE(readBytes(other).empty());
}

TEST_F(Studio3dsTest, WrapsTextureCoordinatesArithmetically) {
    struct Case {
        float in, out;
    } cases[] = {{-0.25f, 0.75f}, {1.0f, 1.0f}, {2.5f, 0.5f}, {2.0f, 1.0f},  {-1.0f, 0.0f},
                 {0.0f, 0.0f},    {1e9f, 1.0f}, {3e7f, 1.0f}, {2e10f, 0.0f}, {-2e10f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.out, wrap3dsTexCoord(c.in)) << c.in;
    EXPECT_EQ(0.0f, wrap3dsTexCoord(std::nanf("")));
}

TEST_F(Studio3dsTest, DamagedChunksEndTheirLevelAndBadFacesAreDropped) {
    Bytes good = vertices(kSquare);
    append(good, faces({{0, 1, 2}, {0, 2, 3}, {0, 9, 2}}));  // vertex 9 does not exist
    std::vector<Object*> dropped = readBytes(file(namedMesh("Good", good)));
    ASSERT_EQ(1u, dropped.size());
    // Only the face that names vertex 9 of four is dropped, leaving 2 of 3.
    EXPECT_EQ(2, meshOf(dropped[0]).elementCount());

    Bytes claims = file(namedMesh("Good", good));
    Bytes bad4gb = claims, len0 = claims, len5 = claims;
    // putLE appends, so a header claiming 0xFFFFFFFF bytes is added after the file, with only 3
    // zero bytes behind it.
    putLE(bad4gb, 0x4110, 2);
    putLE(bad4gb, 0xFFFFFFFFu, 4);
    bad4gb.resize(bad4gb.size() + 3);
    // The editor chunk's length set to 0 and to 5.
    std::memset(&len0[8], 0, 4);
    std::memset(&len5[8], 0, 4);
    len5[8] = 5;
    Bytes manyFaces;  // 65,535 faces claimed in a 20-byte chunk
    putLE(manyFaces, 0xFFFF, 2);
    // 2 count bytes and 12 zero bytes make 14 data bytes, or a 20-byte chunk; that is room for
    // only 1.5 of the 8-byte faces claimed.
    putLE(manyFaces, 0, 12);
    Bytes tiny = vertices(kSquare);
    append(tiny, chunk(0x4120, manyFaces));
    for (const Bytes& bytes : {bad4gb, len0, len5, file(namedMesh("Tiny", tiny))}) {
        // A fresh scene per damaged file keeps their objects apart. Each read must still return 0
        // and make at most one object.
        SceneX other;
        GrowArray<Object*> created;
        EXPECT_EQ(
            0, read3dsBytes(bytes.data(), bytes.size(), "x.3ds", other.root(), created, nullptr));
        EXPECT_LE(created.count, 1);
    }

    for (const char* name :
         {"3DS/test1.3ds", "3DS/CameraRollAnim.3ds", "3DS/cubes_with_alpha.3DS"}) {
        // The sample files are also damaged at random and read; only the absence of a fault is
        // checked.
        mutateAndRead(fileBytes(assimpModel(name)),
                      [](const Bytes& b, SceneX& s, GrowArray<Object*>& created) {
                          read3dsBytes(b.data(), b.size(), "x.3ds", s.root(), created, nullptr);
                      });
    }
}

TEST_F(Studio3dsTest, WritesAFileThatReadsBack) {
    auto* red = new MaterialX(&scene, "Red");
    red->setBaseColor(ColorRGBA(0.5f, 1.0f, 0.2f, 1.0f));
    red->setSpecular(50, 0.456);
    red->setTransparencyAmount(0.25);
    ObjectP* left = object("Cylinder-Left", 3, 0);
    left->setMaterial(0, "Red", true);
    std::string path = folder / "out.3ds";
    ASSERT_EQ(0, write(std::vector<Object*>{left}, path));
    Bytes bytes = fileBytes(path);
    // One main chunk holding the editor chunk.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(0x4D, bytes[0]);
    // The outer length equals the file size, and the editor chunk's length is that size less the
    // outer 6-byte header.
    EXPECT_EQ(bytes.size(), bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24);
    EXPECT_EQ(0x3D, bytes[6]);
    EXPECT_EQ(bytes.size() - 6, bytes[8] | bytes[9] << 8 | bytes[10] << 16 | bytes[11] << 24);
    std::string text(bytes.begin(), bytes.end());
    // Colour bytes and percentages truncated: 0.5 * 255 = 127, 0.2 * 255 = 51, 45 %, 25 %.
    EXPECT_NE(std::string::npos, text.find(std::string("\x11\x00\x09\x00\x00\x00\x7f\xff\x33", 9)));
    EXPECT_NE(std::string::npos, text.find(std::string("\x30\x00\x08\x00\x00\x00\x2d\x00", 8)));
    EXPECT_NE(std::string::npos, text.find(std::string("\x30\x00\x08\x00\x00\x00\x19\x00", 8)));
    EXPECT_NE(std::string::npos, text.find(std::string("Cylinder\0", 9)));
    // The written name must stop before the '-' of "Cylinder-Left".
    EXPECT_EQ(std::string::npos, text.find("Cylinder-"));
    // Six triangles, each in smoothing group 1; the identity axes.
    EXPECT_NE(std::string::npos, text.find(std::string("\x50\x41\x1e\x00\x00\x00", 6) +
                                           std::string("\x01\x00\x00\x00", 4)));
    Bytes axes = chunk(0x4160, {});
    for (float v : {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) putLE(axes, floatBits(v), 4);
    // The empty chunk's length of 6 plus twelve 4-byte floats gives 54, set in the low length
    // byte.
    axes[2] = 54;
    EXPECT_NE(std::string::npos, text.find(std::string(axes.begin(), axes.end())));

    // Read into a separate scene, so a "Red" material found there can only have come from the
    // file.
    SceneX back;
    GrowArray<Object*> created;
    ASSERT_EQ(0, read3dsFile(path.c_str(), back.root(), created, nullptr));
    ASSERT_EQ(1, created.count);
    EXPECT_STREQ("Red", materialOf(created[0]).c_str());
    PackedObjDB& mine = left->customMesh();
    PackedObjDB& theirs = meshOf(created[0]);
    // Three quads are written as six triangles.
    EXPECT_EQ(6, theirs.elementCount());
    // Every written corner comes back with its position and texture coordinate.
    for (int i = 0; i < mine.positionCount(); ++i) {
        Vector3D p = mine.getPosition(i), t = mine.getTexCoord(i);
        bool found = false;
        for (int j = 0; j < theirs.positionCount() && !found; ++j) {
            Vector3D q = theirs.getPosition(j), s = theirs.getTexCoord(j);
            found = std::abs(p.x - q.x) < 1e-6 && std::abs(p.y - q.y) < 1e-6 &&
                    std::abs(p.z - q.z) < 1e-6 && std::abs(t.x - s.x) < 1e-6 &&
                    std::abs(t.y - s.y) < 1e-6;
        }
        EXPECT_TRUE(found) << i;
    }
}

TEST_F(Studio3dsTest, RefusesAnObjectTooLargeAfterTriangulation) {
    // Recorded hook calls are cleared so only this write's alerts are counted.
    defaultUiHooks().reset();
    // 40,000 quadrilaterals are 80,000 triangles.
    ObjectP* big = object("Big", 40000);
    std::string path = folder / "big.3ds";
    // The file is given old contents first, so the test can check that a refused export leaves it
    // unchanged.
    writeTestFile(path, "old");
    EXPECT_EQ(kModelExportRefused, write(std::vector<Object*>{big}, path));
    EXPECT_EQ("old", readTestFile(path));
    std::vector<UiHookCall> calls;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Alert) calls.push_back(call);
    // Exactly one alert must be raised, with the text below.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(
        "\rWarning: This export contains more data per object than the file format supports. Use "
        "settings that create fewer polygons or export to a different file format.",
        calls[0].text);
}

}  // namespace
