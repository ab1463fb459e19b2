/*
 * Tests the FACT format code, which stores models in IFF chunks: 12-byte extended numbers, index
 * widths, fan-split face records, and the reading and writing of groups. A fixture builds GINF,
 * CORD, face and GATR chunks by hand with ByteWriter, iffChunk and iffForm. It reads them into a
 * scene with readFactBytes and inspects the objects, meshes and materials that come out. Other
 * tests write scene objects or a single group, then walk the bytes with iffWalk or read them back.
 * Damaged inputs must give fewer objects and leave the scene's existing members alone.
 */
#include "formats/fact_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "formats/byte_writer.h"
#include "geometry/transform.h"
#include "model_file_test_support.h"
#include "scene/model/material_stack.h"

namespace {

TEST(FactNumbers, ExtendedValuesAreWrittenAndReadBack) {
    std::uint8_t bytes[12];
    doubleToExtended(1.0, bytes);
    const std::uint8_t one[12] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0xFF, 0x3F};
    EXPECT_EQ(0, std::memcmp(one, bytes, 12));
    // Negative zero comes out as all zero bytes, so the sign of zero is not kept. That is why the
    // round-trip list below has no -0.0.
    doubleToExtended(-0.0, bytes);
    for (std::uint8_t b : bytes) EXPECT_EQ(0, b);
    doubleToExtended(-std::numeric_limits<double>::infinity(), bytes);
    EXPECT_EQ(0xFF, bytes[10]);
    EXPECT_EQ(0xFF, bytes[11]);  // sign and exponent 0x7FFF
    double back;
    extendedToDouble(bytes, back);
    EXPECT_EQ(-std::numeric_limits<double>::infinity(), back);
    // Every value, including the smallest subnormal and the negated smallest normal, must come
    // back bit for bit, so EXPECT_EQ is used and not a tolerance.
    for (double v : {1.0, M_PI, -2.5, 1e-300, 1e300, std::numeric_limits<double>::denorm_min(),
                     -std::numeric_limits<double>::min()}) {
        doubleToExtended(v, bytes);
        extendedToDouble(bytes, back);
        EXPECT_EQ(v, back);
    }
}

TEST(FactNumbers, IndexWidthsAndFansOfFaceRecords) {
    struct Width {
        long long count;
        int width;
    } widths[] = {{255, 1},      {256, 2},      {65535, 2}, {65536, 3},
                  {16777215, 3}, {16777216, 4}, {-1, 4}};
    // The width is the number of bytes needed to hold the count: 255 fits in one, 256 needs two,
    // and a negative count takes four.
    for (const Width& w : widths) EXPECT_EQ(w.width, factIndexWidth(w.count)) << w.count;

    struct Fan {
        int n;
        std::vector<std::vector<int>> records;  // the 1-based indices of each record
    } fans[] = {
        {2, {}},
        {3, {{1, 2, 3, 0}}},
        {4, {{1, 2, 3, 4}}},
        {5, {{1, 2, 3, 4}, {1, 4, 5, 0}}},
        {6, {{1, 2, 3, 4}, {1, 4, 5, 6}}},
    };
    const std::uint8_t colour[3] = {1, 2, 3};
    for (const Fan& fan : fans) {
        int corners[6] = {0, 1, 2, 3, 4, 5};
        ByteWriter out;
        // A count of 300 is above 255, so the indices take two bytes. The loop below reads them
        // big-endian from byte 6 of each record.
        std::size_t size = writeFactFan(out, fan.n, corners, 300, colour);
        ASSERT_EQ(out.size(), size);
        ASSERT_EQ(fan.records.size() * 14, size) << fan.n;
        for (std::size_t r = 0; r < fan.records.size(); ++r) {
            const std::uint8_t* p = out.bytes().data() + 14 * r;
            EXPECT_EQ(0, p[1]);
            EXPECT_EQ(0xFF, p[2]);
            // Byte 5 of each record must equal the last byte of the colour passed in.
            EXPECT_EQ(3, p[5]);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(fan.records[r][k], p[6 + 2 * k] << 8 | p[7 + 2 * k]);
        }
    }
}

class FactTest : public testing::Test {
protected:
    // Diagnostics are cleared before each test so that messages from an earlier test cannot leak
    // into this one.
    void SetUp() override { clearDiagnostics(); }

    std::vector<Object*> read(const Bytes& bytes, SceneX& into) {
        GrowArray<Object*> created;
        // The read must return 0 even for the damaged files in the last test; only the list of
        // created objects shrinks.
        EXPECT_EQ(0, readFactBytes(bytes.data(), bytes.size(), "model.fac", into.root(), created));
        return std::vector<Object*>(created.begin(), created.end());
    }
    std::vector<Object*> read(const Bytes& bytes) { return read(bytes, scene); }

    // A group header's GINF: counts, the name and the child count, an identity world matrix.
    static Bytes groupInfo(const std::string& name, int children = 0) {
        // The layout is two u32 counts, 32 zero bytes, a length byte at offset 40, the name from
        // offset 41 padded to 31 bytes, then 6 zero bytes. That gives 78 bytes, and four matrices
        // of 16 × 12 bytes bring it to 846, where the child count starts; the total is 858. The
        // name must be at most 31 bytes.
        ByteWriter w;
        w.u32(0);
        w.u32(0);
        w.zeros(32);
        w.u8(static_cast<std::uint8_t>(name.size()));
        w.raw(name.data(), name.size());
        w.zeros(31 - name.size() + 4 + 2);
        for (int m = 0; m < 4; ++m) {
            double values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            writeExtendedMatrix(w, values);
        }
        w.u32(static_cast<std::uint32_t>(children));
        w.u32(static_cast<std::uint32_t>(children));
        w.u32(0);
        return iffChunk("GINF", w.bytes());
    }
    // Point i is (i, i % 3, i % 2), so point 4 is (4, 1, 0) and point 1 is (1, 1, 1).
    static Bytes coordinates(int n) {
        Bytes b;
        for (int i = 0; i < n; ++i)
            for (float v : {float(i), float(i % 3), float(i % 2)}) putBE(b, floatBits(v), 4);
        return iffChunk("CORD", b);
    }
    // Each record is a six-byte head followed by the indices, each written big-endian in width
    // bytes.
    static Bytes faceRecord(std::vector<int> indices, int width = 1) {
        Bytes b = {0, 0, 0xFF, 9, 9, 9};
        for (int i : indices) putBE(b, static_cast<std::uint64_t>(i), width);
        return b;
    }
    // A GATR of the given length: base colour (1, 0.5, 0) from offset 2, alpha byte a, the
    // transparency bytes t18 and t19.
    static Bytes attributes(std::size_t length, std::uint8_t a, std::uint8_t t18,
                            std::uint8_t t19) {
        Bytes b(length, 0);
        b[1] = 10;
        b[2] = a;
        b[3] = 255;
        b[4] = 128;
        b[5] = 0;
        b[18] = t18;
        b[19] = t19;
        return iffChunk("GATR", b);
    }
    static std::string materialOf(Object* object) {
        MaterialStack* stack = object->materialStack(0, true);
        Material* m = stack != nullptr ? stack->firstMaterial() : nullptr;
        return m != nullptr ? m->name() : "";
    }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

TEST_F(FactTest, ReadsGroupsFacesAndAttributes) {
    new ObjectP(&scene, "Part7");
    Bytes groupChunks = iffForm("GHDR", [] {
        Bytes b = groupInfo("Part7");
        // Part7 already exists in the scene, so the object that is read gets a name starting with
        // "Part7." and not the bare name.
        append(b, attributes(60, 0xFF, 0xFF, 51));  // 60 bytes: 58 read, 2 skipped
        return b;
    }());
    append(groupChunks, iffChunk("ZERO", {}));
    // ZERO and TVRT are chunks the reader passes over, so the expected mesh does not depend on
    // them.
    append(groupChunks, iffChunk("TVRT", Bytes(120, 0xEE)));
    append(groupChunks, coordinates(10));
    // Index 0 marks a missing corner, so this record gives a triangle of points 4, 6 and 8. The
    // indices are 1-based, which is why 5 gives x 4.
    Bytes faces = faceRecord({5, 0, 7, 9});
    append(faces, Bytes{0, 3, 0, 0, 0, 2, 0xAB, 0xCD});  // a record of another kind, skipped
    append(faces, faceRecord({1, 2, 3, 4}));
    append(faces, faceRecord({1, 2, 11, 0}));  // vertex 11 does not exist: dropped
    append(groupChunks, iffChunk("ELEM", faces));
    // The 24 bytes of this CORD chunk sit inside the skipped form, so they never become
    // coordinates.
    Bytes file = iffForm("FHDR", iffChunk("CORD", Bytes(24, 0)));  // a skipped form
    append(file, iffForm("GRUP", groupChunks));
    std::vector<Object*> objects = read(iffForm("3DFL", file));
    ASSERT_EQ(1u, objects.size());
    Object* object = objects[0];
    EXPECT_EQ(0u, std::string(object->name()).rfind("Part7.", 0)) << object->name();
    PackedObjDB& mesh = meshOf(object);
    ASSERT_EQ(2, mesh.elementCount());
    const int* c = mesh.elementIndices(0);
    EXPECT_EQ(3, mesh.elements()[0].cornerCount);
    EXPECT_EQ(4, mesh.getPosition(c[0]).x);
    EXPECT_EQ(6, mesh.getPosition(c[1]).x);
    EXPECT_EQ(8, mesh.getPosition(c[2]).x);
    // Index 2 is point 1, at (1, 1, 1); its z of 1 is read as -1.
    EXPECT_EQ(-1, mesh.getPosition(mesh.elementIndices(1)[1]).z);  // z is negated
    auto* material = dynamic_cast<MaterialX*>(scene.findMaterial(materialOf(object).c_str()));
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(std::string(object->name()) + " Material", material->name());
    // The amount 51 is 0.2 of 255.
    EXPECT_NEAR(0.2, material->getTransparencyAmount(), 1e-6);  // FF, then the amount 51
    EXPECT_NEAR(128 / 255.0, material->getBaseColor().g, 1e-6);

    // Another alpha byte keeps the inverted reading; data before any group goes to
    // "FACT default".
    Bytes early = coordinates(3);
    append(early, iffChunk("ELEM", faceRecord({1, 2, 3, 0})));
    append(early, attributes(58, 0x80, 0x33, 0));
    SceneX other;
    std::vector<Object*> first = read(iffForm("3DFL", early), other);
    ASSERT_EQ(1u, first.size());
    EXPECT_STREQ("FACT default", first[0]->name());
    auto* inverted = dynamic_cast<MaterialX*>(other.findMaterial(materialOf(first[0]).c_str()));
    ASSERT_NE(nullptr, inverted);
    // With alpha byte 0x80, the value 0x33 (51) is read inverted: 1 - 0.2 gives 0.8.
    EXPECT_NEAR(0.8, inverted->getTransparencyAmount(), 1e-6);
}

TEST_F(FactTest, GroupsOfPartsAndFramesAreNamedAndLinked) {
    PackedObjDB mesh;
    int c[4];
    for (int k = 0; k < 4; ++k) c[k] = mesh.addPosition(Vector3D(k, k % 2, 1));
    mesh.addElement(kMeshFace, 0, 4, c, 0, nullptr, 0, nullptr, -1);
    mesh.addElement(kMeshFace, 2, 3, c, 0, nullptr, 0, nullptr, -1);
    auto* object = new ObjectP(&scene, "Logo", mesh);
    object->linkUnder(scene.root());
    object->transform().setTranslate(Vector3D(5, 0, 0));
    // The sequence object comes from the test support code; its frames are written as groups named
    // Seq-Frm1 to Seq-Frm3.
    ObjectX* sequence = sequenceObject(scene, "Seq");
    GrowArray<Object*> list;
    list.append(object);
    list.append(sequence);
    std::string path = folder / "out.fac";
    ASSERT_EQ(0, writeFactFile(path.c_str(), list, DetailLevel::Render));
    // Writing leaves the profile frame at 1, and it is reset so that later tests start clean.
    EXPECT_EQ(1, ProfileM::currentFrame());
    ProfileM::resetFrames();

    Bytes bytes = fileBytes(path);
    // The top FORM's length field at offset 4 counts everything after the 8-byte header.
    EXPECT_EQ(bytes.size() - 8, be32(bytes, 4));
    std::vector<std::string> names;
    std::vector<int> children;
    std::vector<double> localX;  // the translation of each group's local matrix
    for (const IffEntry& e : iffWalk(bytes)) {
        if (e.tag != "GINF") continue;
        // 858 is the GINF size traced in groupInfo: 78 bytes of header and name, 768 of matrices
        // and 12 of counts.
        EXPECT_EQ(858u, e.length);
        const std::uint8_t* g = bytes.data() + e.offset;
        names.emplace_back(reinterpret_cast<const char*>(g + 41), g[40]);
        // The child count sits at offset 846, right after the four matrices.
        children.push_back(static_cast<int>(be32(bytes, e.offset + 846)));
        double x;
        // The third matrix starts at 78 + 2 × 192 = 462. Element 12, its x translation, is 12 × 12
        // bytes further on.
        extendedToDouble(g + 462 + 12 * 12, x);
        localX.push_back(x);
    }
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ("Logo-Section 1", names[0]);
    EXPECT_EQ("Logo-Section 3", names[1]);
    // The first section reports one child and the second none.
    EXPECT_EQ((std::vector<int>{1, 0}), std::vector<int>(children.begin(), children.begin() + 2));
    EXPECT_EQ(5, localX[0]);
    EXPECT_EQ(0, localX[1]);  // a further section has the identity
    std::vector<std::string> frames;
    for (std::size_t i = 2; i < names.size(); ++i)
        if (names[i].rfind("Seq-Frm", 0) == 0) frames.push_back(names[i].substr(0, 8));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ("Seq-Frm1", frames.front());
    EXPECT_EQ("Seq-Frm3", frames.back());
    EXPECT_EQ(0u, names[2].find("Seq-Frm1-Section "));
}

TEST_F(FactTest, AGroupWrittenHereReadsBack) {
    PackedObjDB mesh;
    int p[5];
    for (int k = 0; k < 5; ++k)
        p[k] = mesh.addPosition(Vector3D(std::cos(k), std::sin(k), 0.5 * k));
    int up = mesh.addNormal(Vector3D(0, 0, 1)), side = mesh.addNormal(Vector3D(1, 0, 0));
    int n1[5] = {up, up, up, up, up}, n2[3] = {side, side, side};
    mesh.addElement(kMeshFace, 0, 5, p, 0, nullptr, 5, n1, -1);
    // Both elements use the same positions, but their normals differ, so no corner can be shared
    // between them.
    mesh.addElement(kMeshFace, 0, 3, p, 0, nullptr, 3, n2, -1);  // same positions, other normals
    mesh.setFlags(mesh.flags() | PackedObjDB::kHasNormals);
    auto* material = new MaterialX(&scene, "Paint");
    material->setBaseColor(ColorRGBA(1, 0.5f, 0.25f, 1));
    material->setTransparencyAmount(0.4);
    ByteWriter out;
    // A FORM header with a zero length is written first. patchChunkLength later fills in the
    // length at offset 4 once the group has been written.
    out.tag("FORM");
    out.u32(0);
    out.tag("3DFL");
    Transform transform;
    Matrix4x4 world = identityMatrix();
    world[12] = 2;
    world[14] = 3;
    std::string longName(40, 'n');
    // The 40-character name checks truncation: GINF keeps 31 bytes, as the length byte of 31
    // shows.
    writeFactGroup(out, mesh, 0, longName.c_str(), 0, world, world, transform, 1, 0.5, 0.25, 1,
                   material);
    patchChunkLength(out, 4);
    Bytes bytes = out.bytes();
    for (const IffEntry& e : iffWalk(bytes)) {
        if (e.tag != "GINF") continue;
        EXPECT_EQ(8u, be32(bytes, e.offset));  // 5 + 3 corners, none shared
        EXPECT_EQ(31, bytes[e.offset + 40]);
    }

    SceneX back;
    std::vector<Object*> objects = read(bytes, back);
    ASSERT_EQ(1u, objects.size());
    EXPECT_EQ(std::string(31, 'n'), objects[0]->name());
    PackedObjDB& read = meshOf(objects[0]);
    // The fan split turns the pentagon into a quadrilateral and a triangle; with the triangle,
    // that makes three elements.
    EXPECT_EQ(3, read.elementCount());  // the pentagon as a quadrilateral and a triangle
    // The object that is read has its pivot at the origin and carries the world translation of (2,
    // 0, 3) in its matrix. The positions therefore match the original local values.
    Vector3D pivot = objects[0]->transform().origin();
    EXPECT_EQ(0, pivot.x);
    EXPECT_EQ(0, pivot.y);
    EXPECT_EQ(0, pivot.z);
    const Matrix4x4& placed = objects[0]->transform().matrix();
    EXPECT_NEAR(2, placed[12], 1e-9);
    EXPECT_NEAR(3, placed[14], 1e-9);
    for (int i = 0; i < read.positionCount(); ++i) {
        Vector3D q = read.getPosition(i);
        bool found = false;
        for (int k = 0; k < 5; ++k)
            found = found || (std::abs(q.x - std::cos(k)) < 1e-6 &&
                              std::abs(q.y - std::sin(k)) < 1e-6 && std::abs(q.z - 0.5 * k) < 1e-6);
        EXPECT_TRUE(found) << i;
    }
    auto* paint = dynamic_cast<MaterialX*>(back.findMaterial(materialOf(objects[0]).c_str()));
    ASSERT_NE(nullptr, paint);
    EXPECT_NEAR(1.0, paint->getBaseColor().r, 1e-6);
    // Colour and transparency pass through bytes, so 0.5 and 0.4 come back only to within 0.01.
    EXPECT_NEAR(0.5, paint->getBaseColor().g, 0.01);
    EXPECT_NEAR(0.4, paint->getTransparencyAmount(), 0.01);
}

TEST_F(FactTest, ReadsTheFixtureFile) {
    std::vector<Object*> objects =
        read(fileBytes(SOLIDARIUM_SOURCE_DIR "/tests/formats/fixtures/group.fac"));
    ASSERT_EQ(1u, objects.size());
    EXPECT_STREQ("Quad", objects[0]->name());
    EXPECT_EQ(1, meshOf(objects[0]).elementCount());
    EXPECT_EQ("Quad Material", materialOf(objects[0]));
}

TEST_F(FactTest, DamagedFilesGiveFewerObjects) {
    // The length is set to 0xFFFFFFFF with only 30 bytes following, so the chunk claims far more
    // data than exists.
    Bytes huge = iffChunk("CORD", {});
    huge[4] = huge[5] = huge[6] = huge[7] = 0xFF;  // claims 4 GB
    append(huge, Bytes(30, 1));
    Bytes wide = coordinates(3);
    Bytes record = {0, 0, 0xFF, 0, 0, 0};
    // Written with width 1, each index becomes 0xFF, far past the three coordinates, so no face
    // survives.
    for (int k = 0; k < 4; ++k) putBE(record, 0xFFFFFFFFu, 1);
    append(wide, iffChunk("ELEM", record));
    // A FORM with only two bytes of content is too short to hold its four-byte type.
    Bytes shortForm = iffChunk("FORM", {'G', 'R'});
    // The open scene keeps what it had: only the reader's own empty default group goes.
    auto* kept = new ObjectP(&scene, "FACT default");
    for (const Bytes& bytes : {huge, iffForm("3DFL", wide), shortForm}) {
        std::vector<Object*> objects = read(bytes);
        EXPECT_TRUE(objects.empty());
        EXPECT_EQ(kept, memberNamed(scene, "FACT default"));
    }

    PackedObjDB mesh;
    int c[4];
    for (int k = 0; k < 4; ++k) c[k] = mesh.addPosition(Vector3D(k, k % 2, 1));
    mesh.addElement(kMeshFace, 0, 4, c, 0, nullptr, 0, nullptr, -1);
    auto* object = new ObjectP(&scene, "Quad", mesh);
    object->linkUnder(scene.root());
    GrowArray<Object*> list;
    list.append(object);
    std::string path = folder / "quad.fac";
    ASSERT_EQ(0, writeFactFile(path.c_str(), list, DetailLevel::Render));
    // The bytes of a freshly written one-quad file go to mutateAndRead with a callback that calls
    // the reader and ignores its return code.
    mutateAndRead(fileBytes(path), [](const Bytes& b, SceneX& s, GrowArray<Object*>& created) {
        readFactBytes(b.data(), b.size(), "x.fac", s.root(), created);
    });
}

}  // namespace
