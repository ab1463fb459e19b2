/*
 * Tests the LWO reader and writer. Small helpers build LWO2 and LWOB files byte by byte, each part
 * wrapped by iffChunk and the whole by iffForm. The fixture reads those bytes through readLwoBytes
 * into a scene and checks the objects, triangle counts, materials and texture coordinates that
 * come out. Other tests read sample files, write a box and read it back, and feed cut or damaged
 * bytes, where only the absence of a fault counts.
 */
#include "formats/lwo_format.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/byte_writer.h"
#include "formats/model_io_support.h"
#include "geometry/transform.h"
#include "model_file_test_support.h"
#include "scene/model/material_stack.h"

namespace {

// A zero-terminated string padded to an even length: "ab" gives a, b, 0 and one pad byte (4
// bytes), "abc" needs no pad (4 bytes), and "" gives two zero bytes.
Bytes s0(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    if (b.size() % 2 == 1) b.push_back(0);
    return b;
}
// Each point is three big-endian float bit patterns, 12 bytes per point.
Bytes points(const std::vector<std::array<float, 3>>& list) {
    Bytes b;
    for (auto& p : list)
        for (float v : p) putBE(b, floatBits(v), 4);
    return iffChunk("PNTS", b);
}
// Four zero bytes, twelve zero bytes, the padded name, then the word 0xFFFF.
Bytes layer(const std::string& name) {
    Bytes b;
    putBE(b, 0, 4);
    putBE(b, 0, 12);
    append(b, s0(name));
    putBE(b, 0xFFFF, 2);
    return iffChunk("LAYR", b);
}
// LWO2 polygons: each a list of point indices.
Bytes polygons(const std::vector<std::vector<int>>& list) {
    // The type "FACE" comes first, so with the 8-byte chunk header the first count word starts at
    // byte 12; each corner index is written as a plain 2-byte word.
    Bytes b;
    putText(b, "FACE");
    for (auto& p : list) {
        putBE(b, p.size(), 2);
        for (int i : p) putBE(b, static_cast<std::uint64_t>(i), 2);
    }
    return iffChunk("POLS", b);
}
// A PTAG chunk of type SURF: pairs of 2-byte words, the polygon index then the index into TAGS.
Bytes polygonTags(const std::vector<std::pair<int, int>>& pairs) {
    Bytes b;
    putText(b, "SURF");
    for (auto& p : pairs) {
        putBE(b, static_cast<std::uint64_t>(p.first), 2);
        putBE(b, static_cast<std::uint64_t>(p.second), 2);
    }
    return iffChunk("PTAG", b);
}
// A TXUV map of dimension 2 named "uv"; each entry is a point index and two float coordinates.
Bytes uvMap(const std::vector<std::pair<std::uint32_t, std::array<float, 2>>>& entries) {
    Bytes b;
    putText(b, "TXUV");
    putBE(b, 2, 2);
    append(b, s0("uv"));
    for (auto& e : entries) {
        // Indices below 0xFF00 take two bytes; larger ones take four, led by 0xFF, as
        // writeLwoIndex does in IndicesAndStrings. 0xFFFFFF becomes FF FF FF FF, which reads back
        // as 0xFFFFFF.
        if (e.first < 0xFF00) {
            putBE(b, e.first, 2);
        } else {
            putBE(b, 0xFF000000u | e.first, 4);
        }
        putBE(b, floatBits(e.second[0]), 4);
        putBE(b, floatBits(e.second[1]), 4);
    }
    return iffChunk("VMAP", b);
}
Bytes tags(const std::vector<std::string>& names) {
    Bytes b;
    for (auto& n : names) append(b, s0(n));
    return iffChunk("TAGS", b);
}
// A surface subchunk has a 2-byte length, not the 4-byte one of iffChunk, so it is built by hand:
// a float and a zero 2-byte word, 6 bytes of data.
Bytes fraction(const char* tag, float v) {
    Bytes b;
    putText(b, tag);
    putBE(b, 6, 2);
    putBE(b, floatBits(v), 4);
    putBE(b, 0, 2);
    return b;
}
Bytes surface(const std::string& name, const Bytes& subChunks) {
    Bytes b = s0(name);
    // The empty second string adds two zero bytes before the subchunks.
    append(b, s0(""));
    append(b, subChunks);
    return iffChunk("SURF", b);
}

// Points 0 to 3 make a unit square; point 4 at x 2 is used only by the triangle.
const std::vector<std::array<float, 3>> kFive = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};

class LwoTest : public testing::Test {
protected:
    // Expects the reader to return 0 and gives the created objects in the order the reader
    // appended them.
    std::vector<Object*> read(const Bytes& bytes, SceneX& into) {
        GrowArray<Object*> created;
        EXPECT_EQ(0, readLwoBytes(bytes.data(), bytes.size(), "model.lwo", into.root(), created,
                                  nullptr));
        return std::vector<Object*>(created.begin(), created.end());
    }
    std::vector<Object*> read(const Bytes& bytes) { return read(bytes, scene); }
    std::vector<Object*> readPath(const std::string& path) {
        GrowArray<Object*> created;
        EXPECT_EQ(0, readLwoFile(path.c_str(), scene.root(), created, nullptr));
        return std::vector<Object*>(created.begin(), created.end());
    }
    // Gives "" when the object has no stack or the stack has no first material.
    static std::string materialOf(Object* object) {
        MaterialStack* stack = object->materialStack(0, true);
        Material* m = stack != nullptr ? stack->firstMaterial() : nullptr;
        return m != nullptr ? m->name() : "";
    }
    // The texture coordinate of the vertex at position x, y (z 0) of the object's mesh.
    static Vector3D texCoordAt(Object* object, double x, double y) {
        PackedObjDB& mesh = meshOf(object);
        for (int i = 0; i < mesh.positionCount(); ++i) {
            Vector3D p = mesh.getPosition(i);
            if (std::abs(p.x - x) < 1e-6 && std::abs(p.y - y) < 1e-6) return mesh.getTexCoord(i);
        }
        // No position matched; -1 is outside every coordinate the tests expect.
        return Vector3D(-1, -1, -1);
    }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

TEST(LwoElements, IndicesAndStrings) {
    const std::uint8_t two[] = {0x12, 0x34}, four[] = {0xFF, 0x01, 0x23, 0x45};
    ByteReader a(two, 2), b(four, 4);
    // A first byte below 0xFF is a 2-byte index; 0xFF starts a 4-byte index whose low three bytes
    // are the value.
    EXPECT_EQ(0x1234u, readLwoIndex(a));
    EXPECT_EQ(0x012345u, readLwoIndex(b));
    EXPECT_TRUE(b.atEnd());
    ByteWriter out;
    writeLwoIndex(out, 0xFEFF);
    writeLwoIndex(out, 0xFF00);
    // 0xFEFF fits in two bytes, while 0xFF00 needs the long form FF 00 FF 00.
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0x00, 0xFF, 0x00}), out.bytes());
    // Strings take an even number of bytes; one without its zero byte ends with the data.
    const std::uint8_t text[] = {'a', 'b', 0, 0, 'c', 0, 'd', 'e'};
    ByteReader s(text, sizeof text);
    std::string value;
    // The count is the bytes consumed, pad included: "ab", its zero and a pad make 4.
    EXPECT_EQ(4u, readLwoString(s, value));
    EXPECT_EQ("ab", value);
    EXPECT_EQ(2u, readLwoString(s, value));
    EXPECT_EQ("c", value);
    EXPECT_EQ(2u, readLwoString(s, value));
    EXPECT_EQ("de", value);
    // Duplicates give the first match; a name not present gives -1.
    EXPECT_EQ(1, findTagName({"x", "y", "y"}, "y"));
    EXPECT_EQ(-1, findTagName({"x"}, "z"));
}

TEST_F(LwoTest, ReadsTheSampleFiles) {
    std::vector<Object*> box = readPath(assimpModel("LWO/LWO2/boxuv.lwo"));
    ASSERT_EQ(1u, box.size());
    EXPECT_STREQ("Object 1", box[0]->name());
    EXPECT_EQ(12, meshOf(box[0]).elementCount());
    EXPECT_GT(meshOf(box[0]).texCoordCount(), 0);
    EXPECT_EQ("boxSurface", materialOf(box[0]));
    EXPECT_EQ(12, facesFacingOut(box[0]));

    std::vector<Object*> sphere = readPath(assimpModel("LWO/LWOB/sphere_with_mat_gloss_10pc.lwo"));
    ASSERT_EQ(1u, sphere.size());
    EXPECT_EQ(528, meshOf(sphere[0]).elementCount());
    auto* material = dynamic_cast<MaterialX*>(scene.findMaterial("Default"));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ("Default", materialOf(sphere[0]));
    EXPECT_NEAR(1.0, material->getBaseColor().r, 1e-3);
    EXPECT_NEAR(0.502, material->getBaseColor().g, 1e-3);
    EXPECT_NEAR(0.753, material->getBaseColor().b, 1e-3);
    double sharpness = 0, brightness = 0;
    material->getSpecular(&sharpness, &brightness);
    EXPECT_NEAR(14.375, sharpness, 1e-3);

    // An empty file reads as no objects; a missing one makes the reader return -1.
    EXPECT_TRUE(readPath(assimpModel("invalid/empty.lwo")).empty());
    GrowArray<Object*> created;
    EXPECT_EQ(-1, readLwoFile((folder / "missing.lwo").c_str(), scene.root(), created, nullptr));
}

TEST_F(LwoTest, LayersTagsAndMapsOfHandBuiltFiles) {
    // Tags 0 and 2 used: two objects; a count word 0x8004 is four corners; the map, after the
    // polygons, places its entries at their points.
    Bytes chunks = tags({"Red", "Green", "Blue"});
    append(chunks, layer(""));
    append(chunks, points(kFive));
    Bytes pols = polygons({{0, 1, 2, 3}, {1, 4, 2}});
    // Sets the high byte of the quadrilateral's count word from 0x00 to 0x80; the reader is
    // expected to still take four corners.
    pols[12] = 0x80;  // the first count word becomes 0x8004
    append(chunks, pols);
    // Polygon 0 takes tag 0 ("Red") and polygon 1 tag 2 ("Blue"); "Green" is never used, so two
    // objects result.
    append(chunks, polygonTags({{0, 0}, {1, 2}}));
    // Point 0 gets (0.25, 0.5) and point 3 gets (0.75, 1); the entry for 0xFFFFFF names no point
    // of the five.
    append(chunks, uvMap({{0, {0.25f, 0.5f}}, {3, {0.75f, 1.0f}}, {0xFFFFFF, {9, 9}}}));
    append(chunks, uvMap({{1, {0.5f, 0.5f}}}));  // a second map is ignored
    append(chunks, surface("Red", [] {
               Bytes b;
               putText(b, "COLR");
               // Length 14 is three floats (12 bytes) and a 2-byte word.
               putBE(b, 14, 2);
               for (float v : {1.0f, 0.5f, 0.25f}) putBE(b, floatBits(v), 4);
               putBE(b, 0, 2);
               append(b, fraction("DIFF", 0.5f));
               append(b, fraction("GLOS", 0.4f));
               Bytes longer;  // an envelope of four more bytes: read within its length
               putText(longer, "TRAN");
               putBE(longer, 10, 2);
               putBE(longer, floatBits(0.25f), 4);
               putBE(longer, 0, 6);
               append(b, longer);
               // REFL reads as 0.125 only if the reader resumed at the end of TRAN's declared 10
               // bytes.
               append(b, fraction("REFL", 0.125f));
               return b;
           }()));
    // "Blue" has no SURF chunk, so this material is created in the scene before reading.
    new MaterialX(&scene, "Blue");
    std::vector<Object*> objects = read(iffForm("LWO2", chunks));
    ASSERT_EQ(2u, objects.size());
    EXPECT_STREQ("Object 1", objects[0]->name());
    EXPECT_STREQ("Object 2", objects[1]->name());
    EXPECT_EQ(2, meshOf(objects[0]).elementCount());  // the quadrilateral, triangulated
    EXPECT_EQ("Red", materialOf(objects[0]));
    EXPECT_EQ("Blue", materialOf(objects[1]));
    Vector3D t0 = texCoordAt(objects[0], 0, 0), t1 = texCoordAt(objects[0], 1, 0),
             t3 = texCoordAt(objects[0], 0, 1), t4 = texCoordAt(objects[1], 2, 0);
    EXPECT_EQ(0.25, t0.x);
    EXPECT_EQ(0.5, t0.y);
    // Point 1 has no entry in the first map, and the second map's 0.5 is not used, so its u stays
    // 0.
    EXPECT_EQ(0, t1.x);
    EXPECT_EQ(0.75, t3.x);
    EXPECT_EQ(1.0, t3.y);
    EXPECT_EQ(0, t4.x);
    auto* red = dynamic_cast<MaterialX*>(scene.findMaterial("Red"));
    ASSERT_NE(nullptr, red);
    // The base colour is the COLR colour scaled by DIFF: 1.0 × 0.5 gives 0.5 and 0.5 × 0.5 gives
    // 0.25.
    EXPECT_NEAR(0.5, red->getBaseColor().r, 1e-6);
    EXPECT_NEAR(0.25, red->getBaseColor().g, 1e-6);
    double sharpness = 0, brightness = 0;
    red->getSpecular(&sharpness, &brightness);
    EXPECT_NEAR(81.2, sharpness, 1e-4);
    EXPECT_NEAR(0.25, red->getTransparencyAmount(), 1e-6);
    EXPECT_NEAR(0.125, red->getReflectivityAmount(), 1e-6);

    // LWOB: every PNTS starts a layer "LWO group"; polygons take surface - 1 as their tag.
    Bytes old = iffChunk("SRFS", s0("Only"));
    // Two passes make two PNTS chunks, hence two groups.
    for (int k = 0; k < 2; ++k) {
        append(old, points(kFive));
        Bytes p;
        // An LWOB polygon is a count word, the corner indices, then a 2-byte surface number.
        auto polygon = [&p](std::vector<int> corners, int surface) {
            putBE(p, corners.size(), 2);
            for (int i : corners) putBE(p, static_cast<std::uint64_t>(i), 2);
            putBE(p, static_cast<std::uint16_t>(surface), 2);
        };
        // Four corners (3, 0, 1, 2) on surface 1.
        polygon({3, 0, 1, 2}, 1);
        // A polygon of a negative surface is followed by its count of detail polygons, skipped.
        polygon({3, 1, 2}, -1);
        // One detail polygon follows, the triangle 4, 1, 2, which the reader skips.
        putBE(p, 1, 2);
        polygon({4, 1, 2}, 1);
        append(old, iffChunk("POLS", p));
    }
    // A fresh scene, so names made by the LWO2 part cannot collide with these.
    SceneX other;
    std::vector<Object*> groups = read(iffForm("LWOB", old), other);
    ASSERT_EQ(2u, groups.size());
    EXPECT_STREQ("LWO group", groups[0]->name());
    EXPECT_STREQ("LWO group", static_cast<ObjectP*>(groups[1])->originalName());
    // The second group's name clashes with the first, so it gets a name starting "LWO group."
    // while originalName keeps the plain name.
    EXPECT_EQ(0u, std::string(groups[1]->name()).rfind("LWO group.", 0));
    EXPECT_EQ(3, meshOf(groups[0]).elementCount());  // the quadrilateral's two and one triangle
}

TEST(LwoLayer, AQuadrilateralIsListedLastCornerFirst) {
    PackedObjDB mesh;
    int c[4];
    // Point k has x equal to k, so each x found in PNTS names the point it came from.
    for (int k = 0; k < 4; ++k) c[k] = mesh.addPosition(Vector3D(k, k * k, 0));
    mesh.addElement(kMeshFace, 0, 4, c, 0, nullptr, 0, nullptr, -1);
    ByteWriter out;
    Transform transform;
    writeLwoLayer(out, mesh, 0, 0, "L", 0, identityMatrix(), identityMatrix(), transform, 1, 1, 1,
                  1, nullptr, 40, false, 0, {});
    Bytes bytes = out.bytes();
    std::vector<float> xs;  // the x of each point, as listed in PNTS
    std::vector<int> listed;
    for (const IffEntry& e : iffWalk(bytes)) {
        if (e.tag == "PNTS") {
            // Points are 12 bytes each, and their first 4 bytes are the x.
            for (std::size_t p = e.offset; p < e.offset + e.length; p += 12) {
                std::uint32_t bits = be32(bytes, p);
                float x;
                std::memcpy(&x, &bits, 4);
                xs.push_back(x);
            }
        }
        if (e.tag == "POLS") {
            // After the 4-byte "FACE" type, bytes 4 and 5 are the count word and the indices start
            // at byte 6.
            EXPECT_EQ(4, bytes[e.offset + 5]);
            for (int k = 0; k < 4; ++k)
                listed.push_back(
                    xs.at(bytes[e.offset + 6 + 2 * k] << 8 | bytes[e.offset + 7 + 2 * k]));
        }
    }
    // The writer lists the quadrilateral's corners in reverse: 3, 2, 1, 0.
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0}), listed);
}

TEST_F(LwoTest, AFileWrittenHereReadsBack) {
    PackedObjDB mesh;
    // A box of six quadrilaterals facing out, with texture coordinates.
    const double corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    for (auto& c : corner) mesh.addPosition(Vector3D(c[0], c[1], c[2]));
    for (auto& c : corner) mesh.addTexCoord(Vector3D(c[0] * 0.5, c[1] * 0.25, 0));
    for (auto& f : faces) mesh.addElement(kMeshFace, 0, 4, f, 4, f, 0, nullptr, -1);
    mesh.setFlags(mesh.flags() | PackedObjDB::kHasTexCoords);
    auto* box = new ObjectP(&scene, "Box", mesh);
    box->linkUnder(scene.root());
    ASSERT_EQ(6, facesFacingOut(box));
    new MaterialX(&scene, "Paint");
    box->setMaterial(0, "Paint", true);
    GrowArray<Object*> list;
    list.append(box);
    std::string path = folder / "box.lwo";
    ASSERT_EQ(0, writeLwoFile(path.c_str(), list, 40.0f, false, DetailLevel::Render));

    Bytes bytes = fileBytes(path);
    // The FORM length counts everything after the 8-byte FORM header.
    EXPECT_EQ(bytes.size() - 8, be32(bytes, 4));
    for (const IffEntry& e : iffWalk(bytes)) {
        if (e.tag == "SURF") {
            std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(e.offset),
                             bytes.begin() + static_cast<std::ptrdiff_t>(e.offset + e.length));
            std::size_t at = text.find("SMAN");
            ASSERT_NE(std::string::npos, at);
            // Skips the 4-byte tag and 2-byte length to reach the smoothing angle, which is stored
            // in radians from the 40 degrees passed to writeLwoFile.
            std::uint32_t bits = be32(bytes, e.offset + at + 6);
            float radians;
            std::memcpy(&radians, &bits, 4);
            EXPECT_NEAR(40 * M_PI / 180, radians, 1e-6);
        }
    }

    SceneX back;
    std::vector<Object*> objects = read(bytes, back);
    ASSERT_EQ(1u, objects.size());
    // Each of the six quadrilaterals reads back as two triangles.
    EXPECT_EQ(12, meshOf(objects[0]).elementCount());
    EXPECT_EQ(12, facesFacingOut(objects[0]));
    EXPECT_EQ("Paint", materialOf(objects[0]));
    // Corners 2 and 6 both sit at x 1, y 1 and both have the texture coordinate (0.5, 0.25), so
    // either match passes.
    Vector3D t = texCoordAt(objects[0], 1, 1);
    EXPECT_NEAR(0.5, t.x, 1e-6);
    EXPECT_NEAR(0.25, t.y, 1e-6);
}

TEST_F(LwoTest, DamagedFilesGiveFewerObjects) {
    Bytes huge = tags({"A"});
    append(huge, layer("L"));
    append(huge, points(kFive));
    Bytes claim = polygons({{0, 1, 2}});
    // Bytes 4 to 7 are the chunk's length, set to 0xFFFFFFFF.
    claim[4] = claim[5] = claim[6] = claim[7] = 0xFF;  // claims 4 GB
    append(huge, claim);
    // No LAYR chunk, a corner index of 0xFFFF among five points, and a tag for polygon 0xFFFF when
    // only one polygon exists.
    Bytes badIndex = tags({"A"});
    append(badIndex, points(kFive));
    append(badIndex, polygons({{0, 1, 0xFFFF}}));
    append(badIndex, polygonTags({{0xFFFF, 0}}));
    for (const Bytes& bytes : {iffForm("LWO2", huge), iffForm("LWO2", badIndex)}) {
        SceneX other;
        // Only the count is bounded: at most one object, and no fault.
        EXPECT_LE(read(bytes, other).size(), 1u);
    }
    for (const std::string& path :
         {assimpModel("LWO/LWO2/boxuv.lwo"), assimpModel("LWO/LWOB/sphere_with_mat_gloss_10pc.lwo"),
          std::string(SOLIDARIUM_SOURCE_DIR "/tests/formats/fixtures/layers.lwo")}) {
        // Cuts and random byte changes of each file; the reader's result is ignored.
        mutateAndRead(fileBytes(path), [](const Bytes& b, SceneX& s, GrowArray<Object*>& created) {
            readLwoBytes(b.data(), b.size(), "x.lwo", s.root(), created, nullptr);
        });
    }
}

}  // namespace
