/*
 * Checks the C4D writer and reader at the byte level. Written files are split back into chunks by
 * a small big-endian parser, and files built by hand with the Bytes builder are fed straight to
 * readC4DBytes. Every file starts with a 16-byte header (tag, 32-bit total, second tag, version),
 * followed by chunks that each open with an 8-byte id and length. The C4DFormatTest fixture owns
 * one SceneX, a temp folder and the registered member classes; its helpers make custom-mesh and
 * extruded objects and materials, write them, and read bytes back into that same scene. The read
 * tests check names, materials, placement, and that refused or damaged input yields fewer objects
 * or none.
 */
#include "formats/c4d_format.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// --- Reading what was written ---

uint32_t be32(const std::string& bytes, size_t at) {
    // Builds the value from the four bytes at `at`, most significant first, so the caller must
    // keep at + 4 within bytes; bytes 00 00 14 46 give 5190.
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<uint8_t>(bytes[at + k]);
    return v;
}
float beFloat(const std::string& bytes, size_t at) {
    // Reinterprets the big-endian bits as a float through memcpy rather than a pointer cast, so
    // bits 3F800000 give 1.0f.
    uint32_t bits = be32(bytes, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A chunk of a written file: its id and content, and the chunks of that
// content for the ids that hold lists.
struct Chunk {
    // children is filled by chunkList only for the list ids 5703 and 5020; for every other id it
    // stays empty and content holds the raw bytes.
    uint32_t id = 0;
    std::string content;
    std::vector<Chunk> children;

    // Returns the first child with the id, or null when there is none; the pointer lives only as
    // long as children is left unchanged.
    const Chunk* find(uint32_t want) const {
        for (const Chunk& c : children)
            if (c.id == want) return &c;
        return nullptr;
    }
    // Ids in file order, the closing 0 chunk included, so tests can check both the order and the
    // end.
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (const Chunk& c : children) out.push_back(c.id);
        return out;
    }
};

// The chunks of a list up to and with its end chunk.
std::vector<Chunk> chunkList(const std::string& bytes) {
    // Reads 8-byte heads (id, then length) and takes length bytes of content after each. A length
    // past the buffer trips the EXPECT_LE, substr then clamps to what is left, and `at` overshoots
    // so the loop stops. A tail shorter than 8 bytes also ends the loop, and the final EXPECT_EQ
    // then reports the leftover bytes.
    std::vector<Chunk> out;
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        Chunk c;
        c.id = be32(bytes, at);
        uint32_t length = be32(bytes, at + 4);
        EXPECT_LE(at + 8 + length, bytes.size());
        c.content = bytes.substr(at + 8, length);
        at += 8 + length;
        // The tests treat 5703 as a material and 5020 as an object; both are parsed again as chunk
        // lists of their own.
        if (c.id == 5703 || c.id == 5020) c.children = chunkList(c.content);
        out.push_back(c);
        // The end chunk is pushed before the break, so callers see it as the last entry.
        if (c.id == 0) break;
    }
    EXPECT_EQ(bytes.size(), at) << "bytes after the end chunk";
    return out;
}

// --- Bytes built by hand ---

class Bytes {
public:
    // Appends big-endian values to `bytes`, and each call returns *this so calls chain. The
    // integer writers keep only the low 1, 2 or 4 bytes, so negatives come out in two's
    // complement: i32(-1) writes FF FF FF FF.
    Bytes& i8(int v) { return put(1, static_cast<uint32_t>(v)); }
    Bytes& i16(int v) { return put(2, static_cast<uint32_t>(v)); }
    Bytes& i32(int64_t v) { return put(4, static_cast<uint32_t>(v)); }
    Bytes& f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return put(4, bits);
    }
    // A 16-bit length followed by the raw characters, with no terminator; only the low 16 bits of
    // the size are kept.
    Bytes& text(const std::string& s) {
        i16(static_cast<int>(s.size()));
        bytes += s;
        return *this;
    }
    Bytes& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // A chunk of the content, its length as given or the content's.
    Bytes& chunk(int id, const Bytes& content, int64_t length = -1) {
        // A length given explicitly lets a test claim more or fewer bytes than the content holds,
        // as the damaged-chunk cases do.
        i32(id).i32(length < 0 ? static_cast<int64_t>(content.bytes.size()) : length);
        bytes += content.bytes;
        return *this;
    }
    // The end chunk is eight zero bytes: id 0 and length 0.
    Bytes& end() { return i32(0).i32(0); }

    std::string bytes;

private:
    Bytes& put(int n, uint32_t v) {
        // Writes from the highest byte down, so put(2, 0x1234) appends 12 34.
        for (int k = n - 1; k >= 0; --k) bytes.push_back(static_cast<char>(v >> (8 * k)));
        return *this;
    }
};

// The total at offset 4 is left at 0 here, and the read tests still expect files built with it to
// be accepted; 5190 is the version written files carry.
Bytes fileHeader(int version = 5190) {
    Bytes b;
    b.bytes = "MC50";
    b.i32(0);
    b.bytes += "DOK5";
    b.i32(version);
    return b;
}

// The name chunk holds only the text, with no preview. Chunk 5900 is added only when color is set
// and 5908 only when specular is set. The list closes with an end chunk as a written material
// does.
Bytes materialChunk(const std::string& name, bool color, bool specular) {
    Bytes m;
    m.chunk(5704, Bytes().text(name));
    if (color) {
        Bytes c;
        // The first three floats are the colour that the materials test expects back as base
        // colour (0.25, 0.5, 0.75).
        c.f32(0.25f).f32(0.5f).f32(0.75f).f32(1).text("").f32(0).i32(2).vec(.5f, .5f, .5f);
        for (int v : {-1, 0, 0, 0, 0, 1, 0}) c.i32(v);
        m.chunk(5900, c);
    }
    if (specular) {
        Bytes s;
        s.vec(1, 1, 1).f32(1).text("tex").f32(0).i32(2).vec(.5f, .5f, .5f);
        for (int v : {-1, 0, 0, 0, 0, 1, 0}) s.i32(v);
        // From these values the materials test expects sharpness 50 and brightness 0.4 on reading.
        s.f32(0.75f).f32(0.4f).i32(0);
        m.chunk(5908, s);
    }
    return m.end();
}

// An object header placing the object at origin with the axes of a quarter
// turn about y (file coordinates).
Bytes objectHeader(const std::string& name) {
    // Two integers and seven vectors make 8 + 84 bytes, and the name's 2-byte length makes 94.
    // Tests therefore find the name at offset 94 and its length as the content size minus 94.
    Bytes h;
    h.i32(0).i32(4);
    h.vec(10, 20, -30);  // V1: scene (10, 20, 30)
    h.vec(0, 0, 1);      // V2: scene x axis (0, 0, -1)
    h.vec(0, 1, 0);      // V3
    h.vec(-1, 0, 0);     // V4, stored (-x, -y, z): scene z axis (1, 0, 0)
    h.vec(0, 0, 0).vec(1, 1, 1).vec(0, 0, 0);
    return h.text(name);
}

// Points (file coordinates) and quadrilaterals with 16-bit indices.
Bytes points(const std::vector<float>& xyz) {
    // The count is xyz.size() / 3, so a trailing partial triple would be written but not counted.
    Bytes p;
    p.i32(static_cast<int64_t>(xyz.size() / 3)).i32(0);
    for (float v : xyz) p.f32(v);
    return p;
}
// Four 16-bit corner indices per quadrilateral, counted as corners.size() / 4.
Bytes quads(const std::vector<int>& corners) {
    Bytes q;
    q.i32(static_cast<int64_t>(corners.size() / 4)).i32(0);
    for (int c : corners) q.i16(c);
    return q;
}
// The material number is the last field, at 8 + 13 * 4 + 3 + 4 = 67 bytes in; the materials test
// reads it at that offset.
Bytes materialLink(int number) {
    Bytes l;
    l.i32(0).i32(0);
    for (int k = 0; k < 13; ++k) l.f32(0);
    l.i8(1).i8(0).i8(0).i32(2).i32(number);
    return l;
}

// An object of one square, polygons before points as the writer puts them.
Bytes squareObject(const std::string& name, int material) {
    // A unit square in the file plane z = 0, chunks in the writer's order: an empty 5100 first,
    // then header, polygons, points, material link and end.
    Bytes o;
    o.chunk(5100, Bytes());
    o.chunk(5021, objectHeader(name));
    o.chunk(5602, quads({0, 1, 2, 3}));
    o.chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    o.chunk(5616, materialLink(material));
    return o.end();
}

// registered is declared before scene, so the member classes are registered before SceneX is built
// and are torn down after it.
class C4DFormatTest : public testing::Test {
protected:
    // Tests compare diagnosticLines() against exactly their own lines, so lines from earlier tests
    // must be gone.
    void SetUp() override { clearDiagnostics(); }

    // A custom object with one face per entry: its part and corners.
    struct Face {
        int part;
        std::vector<double> xyz;
    };
    // Each Face adds its own positions, so corners are never shared between faces. A coordinate
    // list that ends short of a triple drops the leftover values. Each face becomes one element of
    // the given kind and part, and the object is linked under the scene root.
    ObjectP* object(const char* name, const std::vector<Face>& faces, int kind = kMeshFace) {
        PackedObjDB mesh;
        for (const Face& f : faces) {
            std::vector<int> corners;
            for (size_t i = 0; i + 2 < f.xyz.size(); i += 3)
                corners.push_back(mesh.addPosition(Vector3D(f.xyz[i], f.xyz[i + 1], f.xyz[i + 2])));
            mesh.addElement(kind, f.part, static_cast<int>(corners.size()), corners.data(), 0,
                            nullptr, 0, nullptr, -1);
        }
        auto* made = new ObjectP(&scene, name, mesh);
        made->linkUnder(scene.root());
        return made;
    }
    // An extruded square of side 10 with a flat bevel, with a style of its
    // own (objects take their materials from their style).
    ObjectX* extruded(const char* name) {
        // The default material and the two profiles are made once per scene and shared by every
        // extruded object; each object gets a style of its own, named after it.
        if (scene.findMaterial("defaultMtl") == nullptr) new MaterialX(&scene, "defaultMtl");
        if (scene.findProfile("Face") == nullptr) {
            auto* face = new ProfileI(&scene, "Face");
            InputProfile2 outline;
            outline.shapes.append(CompositeCurve2());
            Curve2 run;
            // The outline repeats its first anchor to close the square of side 10.
            for (Vector2D p : {Vector2D(0, 0), Vector2D(10, 0), Vector2D(10, 10), Vector2D(0, 10),
                               Vector2D(0, 0)})
                run.appendAnchor(p);
            outline.shapes[0].runs.append(run);
            outline.shapes[0].updateClosure();
            face->setInputProfile(outline);
            auto* bevel = new ProfileI(&scene, "Bevel");
            InputProfile2 side;
            side.shapes.append(CompositeCurve2());
            Curve2 edge;
            for (Vector2D p : {Vector2D(0, 0), Vector2D(0, 5)}) edge.appendAnchor(p);
            side.shapes[0].runs.append(edge);
            side.shapes[0].updateClosure();
            bevel->setInputProfile(side);
        }
        std::string styleName = std::string("Style of ") + name;
        auto* style = new ObjectXStyle(&scene, styleName.c_str(), 15);
        style->setPerimeterProfileByName("Bevel");
        auto* made = new ObjectX(&scene, name);
        made->setFaceByName("Face");
        made->setStyleByName(styleName.c_str());
        made->linkUnder(scene.root());
        return made;
    }
    MaterialX* material(const char* name, float r, float g, float b) {
        auto* made = new MaterialX(&scene, name);
        made->setBaseColor(ColorRGBA(r, g, b, 1));
        return made;
    }

    // Every call writes the same out.c4d in the temp folder, replacing the last one, and expects
    // writeC4DFile to return 0.
    std::string write(std::vector<Object*> list) {
        GrowArray<Object*> objects;
        for (Object* o : list) objects.append(o);
        std::string path = folder / "out.c4d";
        EXPECT_EQ(0, writeC4DFile(path.c_str(), objects, 40.0f, DetailLevel::Render));
        return readTestFile(path);
    }
    // The chunks after the header, checked to close with 2000, 4000 and the
    // end chunk.
    std::vector<Chunk> chunksOf(const std::string& file) {
        EXPECT_GE(file.size(), 16u);
        std::vector<Chunk> top = chunkList(file.substr(16));
        EXPECT_GE(top.size(), 3u);
        if (top.size() >= 3) {
            EXPECT_EQ(2000u, top[top.size() - 3].id);
            EXPECT_EQ(132u, top[top.size() - 3].content.size());
            EXPECT_EQ(4000u, top[top.size() - 2].id);
            EXPECT_EQ(163u, top[top.size() - 2].content.size());
            EXPECT_EQ(0u, top.back().id);
        }
        return top;
    }
    // Reads into the fixture's scene root, so names made unique in one read count against later
    // reads; the path given is only recorded as a name.
    std::vector<Object*> read(const std::string& bytes, int expected = 0) {
        GrowArray<Object*> created;
        EXPECT_EQ(expected, readC4DBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), "/models/in.c4d", scene.root(), created));
        return std::vector<Object*>(created.begin(), created.end());
    }
    // Valid only for objects the reader or object() made, since it casts to ObjectP without
    // checking.
    static PackedObjDB& meshOf(Object* object) {
        return static_cast<ObjectP*>(object)->customMesh();
    }
    // Empty when the object has no material stack or the stack has no first material.
    static std::string materialOf(Object* object) {
        MaterialStack* stack = object->materialStack(0, true);
        Material* first = stack != nullptr ? stack->firstMaterial() : nullptr;
        return first != nullptr ? first->name() : "";
    }
    // World positions of element e's corners.
    static std::vector<Vector3D> corners(Object* object, int e) {
        PackedObjDB& mesh = meshOf(object);
        int kind, part;
        GrowArray<int> p, t, n;
        mesh.readElement(e, kind, part, p, t, n, nullptr);
        std::vector<Vector3D> out;
        for (int i : p) {
            Vector3D world;
            transformPoint(world, object->worldMatrix(), mesh.getPosition(i));
            out.push_back(world);
        }
        return out;
    }
    // Objects plus materials, compared before and after a read to show that a refused read adds
    // nothing.
    int members() { return scene.objectCount() + scene.materialCount(); }

    MemberClassesRegistered registered;
    SceneX scene;
    TempFolder folder;
};

void expectNear(const Vector3D& expected, const Vector3D& actual, double tolerance = 1e-4) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(C4DFormatTest, AWrittenFileHasTheLayoutItsChunksCount) {
    material("Blue", 0, 0, 1);
    ObjectX* logo = extruded("Logo");
    logo->setMaterial(0, "Blue", true);
    std::string file = write({logo});
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ("MC50", file.substr(0, 4));
    EXPECT_EQ("DOK5", file.substr(8, 4));
    EXPECT_EQ(5190u, be32(file, 12));
    std::vector<Chunk> top = chunksOf(file);
    ASSERT_GE(top.size(), 5u);

    // N counts every byte after the header: the materials and objects and
    // 319 for the fixed chunks and the end chunk.
    size_t materialsAndObjects = 0;
    // The last three top-level chunks are the fixed ones, so i + 3 < size covers the materials and
    // objects only, each counted with its 8-byte head.
    for (size_t i = 0; i + 3 < top.size(); ++i) materialsAndObjects += 8 + top[i].content.size();
    EXPECT_EQ(materialsAndObjects + 319, be32(file, 4));
    EXPECT_EQ(file.size() - 16, be32(file, 4));

    const Chunk& blue = top[0];
    ASSERT_EQ(5703u, blue.id);
    // 8 + 1481 for the name, 8 + 66, 8 + 78 and 8 for the end make 1657, which is 4 + 1653.
    EXPECT_EQ(4 + 1653u, blue.content.size());
    EXPECT_EQ((std::vector<uint32_t>{5704, 5900, 5908, 0}), blue.ids());
    const Chunk* name = blue.find(5704);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(4 + 1477u, name->content.size());
    EXPECT_EQ(66u, blue.find(5900)->content.size());
    EXPECT_EQ(78u, blue.find(5908)->content.size());
    // In the layout materialChunk builds, offset 8 is the third colour float, the blue of (0, 0,
    // 1).
    EXPECT_FLOAT_EQ(1.0f, beFloat(blue.find(5900)->content, 8));

    // The preview: 1458 bytes of a 64 x 64 JPEG.
    std::string preview = name->content.substr(2 + 4 + 12 + 1 + 4);
    ASSERT_EQ(1458u, preview.size());
    EXPECT_EQ(1458u, be32(name->content, 2 + 4 + 12 + 1));
    // Only the JPEG header is decoded, which is enough to read the image size.
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(preview.data()), preview.size());
    ASSERT_EQ(JPEG_HEADER_OK, jpeg_read_header(&info, TRUE));
    EXPECT_EQ(64u, info.image_width);
    EXPECT_EQ(64u, info.image_height);
    jpeg_destroy_decompress(&info);

    // Each object: L + 20 v + its polygon chunks + 251 bytes, 16 more with
    // 5629.
    for (size_t i = 1; i + 3 < top.size(); ++i) {
        const Chunk& object = top[i];
        ASSERT_EQ(5020u, object.id);
        const Chunk* header = object.find(5021);
        const Chunk* pointChunk = object.find(5600);
        ASSERT_NE(nullptr, header);
        ASSERT_NE(nullptr, pointChunk);
        // The name length is what the header holds beyond its fixed 94 bytes.
        size_t nameLength = header->content.size() - 94;
        size_t v = be32(pointChunk->content, 0);
        size_t polygonBytes = 0;
        for (const Chunk& c : object.children)
            if (c.id == 5601 || c.id == 5602 || c.id == 5653 || c.id == 5654)
                polygonBytes += 8 + c.content.size();
        // The part test shows 5629 only on sections after an object's first.
        size_t extra = object.find(5629) != nullptr ? 16 : 0;
        EXPECT_EQ(nameLength + 20 * v + polygonBytes + 251 + extra, object.content.size());
        // Polygons come before the points, the material link after them.
        std::vector<uint32_t> ids = object.ids();
        EXPECT_EQ(5100u, ids.front());
        EXPECT_EQ(0u, ids.back());
        EXPECT_EQ(5616u, ids[ids.size() - 2]);
    }
}

TEST_F(C4DFormatTest, PolygonChunksFollowThePointCount) {
    // 70,000 points in quadrilaterals only; a small object of both kinds.
    std::vector<Face> many;
    // 17,500 quadrilaterals with unshared corners make 70,000 points, more than a 16-bit index (0
    // to 65535) can address. The big object's polygons are expected in 5654, while the small
    // object's come in 5602 and 5601.
    for (int i = 0; i < 17500; ++i) {
        double x = i;
        many.push_back({0, {x, 0, 0, x + 0.5, 0, 0, x + 0.5, 1, 0, x, 1, 0}});
    }
    ObjectP* big = object("Big", many);
    ObjectP* small = object(
        "Small", {{0, {0, 0, 0, 1, 0, 0, 1, 1, 0}}, {0, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}}});
    std::vector<Chunk> top = chunksOf(write({big, small}));
    ASSERT_EQ(5u, top.size());
    std::vector<uint32_t> bigIds = top[0].ids();
    EXPECT_EQ((std::vector<uint32_t>{5100, 5021, 5654, 5618, 5600, 5612, 5616, 0}), bigIds);
    EXPECT_EQ(70000u, be32(top[0].find(5600)->content, 0));
    EXPECT_EQ((std::vector<uint32_t>{5100, 5021, 5602, 5601, 5618, 5600, 5612, 5616, 0}),
              top[1].ids());
}

TEST_F(C4DFormatTest, MaterialsAreWrittenOnceAndObjectsCarryTheirNumbers) {
    material("Gold", 1, 0.8f, 0);
    ObjectX* first = extruded("First");
    ObjectX* second = extruded("Second");
    ObjectX* plain = extruded("Plain");
    first->setMaterial(0, "Gold", true);
    second->setMaterial(0, "Gold", true);
    std::vector<Chunk> top = chunksOf(write({first, second, plain}));
    int materials = 0;
    std::vector<uint32_t> numbers;
    for (const Chunk& c : top) {
        if (c.id == 5703) {
            ++materials;
            // The first two bytes of the name chunk are the text length, 4 for "Gold".
            EXPECT_EQ(4u, be32(c.find(5704)->content, 0) >> 16) << "the name's length";
        }
        // Only the first section of each object is counted, so each extruded object contributes
        // one number, read at offset 67 of its link.
        if (c.id == 5020 && c.find(5021)->content.find("Section 1") != std::string::npos)
            numbers.push_back(be32(c.find(5616)->content, 67));
    }
    // "defaultMtl" is never written; its objects carry 0.
    EXPECT_EQ(1, materials);
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 0}), numbers);
}

TEST_F(C4DFormatTest, EachPartIsAnObjectAndOnlyTheFirstKeepsThePlacement) {
    // Parts 0 and 2 become the sections named 1 and 3, that is, part + 1.
    ObjectP* two =
        object("Two", {{0, {0, 0, 0, 1, 0, 0, 1, 1, 0}}, {2, {5, 0, 0, 6, 0, 0, 6, 1, 0}}});
    two->transform().setTranslate(Vector3D(100, 0, 0));
    // A polyline has no faces, so this object is expected to be left out with a diagnostic while
    // Two is still written.
    ObjectP* wire = object("Wire", {{0, {0, 0, 0, 1, 0, 0, 2, 0, 0}}}, kMeshPolyline);
    std::string file = write({wire, two});
    std::vector<Chunk> top = chunksOf(file);
    ASSERT_EQ(5u, top.size());
    const Chunk* first = top[0].find(5021);
    const Chunk* second = top[1].find(5021);
    EXPECT_EQ("Two-Section 1", first->content.substr(94));
    EXPECT_EQ("Two-Section 3", second->content.substr(94));
    // Offset 8 is V1's x, just past the two leading integers; the first section carries the
    // translation of 100.
    EXPECT_FLOAT_EQ(100.0f, beFloat(first->content, 8));  // V1: the world origin
    EXPECT_FLOAT_EQ(0.0f, beFloat(second->content, 8));
    EXPECT_EQ(nullptr, top[0].find(5629));
    EXPECT_NE(nullptr, top[1].find(5629));
    // An object without faces is said and left out; the rest is written.
    EXPECT_EQ(std::vector<std::string>{"write_c4d: no geometry to export!\r\n"}, diagnosticLines());
}

TEST_F(C4DFormatTest, WrittenFilesReadBackWhole) {
    material("Red", 1, 0, 0);
    ObjectX* logo = extruded("Logo");
    logo->setMaterial(0, "Red", true);
    logo->transform().setTranslate(Vector3D(3, -4, 5));
    logo->transform().setRotate(Vector3D(0, 30, 0));
    std::string path = folder / "round.c4d";
    GrowArray<Object*> objects;
    objects.append(logo);
    ASSERT_EQ(0, writeC4DFile(path.c_str(), objects, 40.0f, DetailLevel::Render));

    SceneX into;
    GrowArray<Object*> created;
    ASSERT_EQ(0, readC4DFile(path.c_str(), into.root(), created));
    ASSERT_GE(created.count, 1);
    PackedObjDB* source = logo->baseGeometry(DetailLevel::Render);
    int faces = 0;
    // Faces are summed over every object made, since each part of the source may come back as an
    // object of its own.
    for (Object* made : created) faces += meshOf(made).elementCount();
    EXPECT_LE(source->elementCount(), faces);
    Object* front = created[0];
    EXPECT_EQ("Red", materialOf(front));
    // Every corner of the first section lies where a corner of the source
    // lies in the world.
    std::vector<Vector3D> sourceWorld;
    for (int i = 0; i < source->positionCount(); ++i) {
        Vector3D p;
        transformPoint(p, logo->worldMatrix(), source->getPosition(i));
        sourceWorld.push_back(p);
    }
    PackedObjDB& mesh = meshOf(front);
    ASSERT_GT(mesh.elementCount(), 0);
    bool allNonZero = true;
    for (int e = 0; e < mesh.elementCount(); ++e) {
        for (const Vector3D& c : corners(front, e)) {
            // Squared distance to the nearest source corner; under 1e-6 means within 0.001 units.
            double best = 1e30;
            for (const Vector3D& s : sourceWorld) {
                double dx = s.x - c.x, dy = s.y - c.y, dz = s.z - c.z;
                best = std::min(best, dx * dx + dy * dy + dz * dz);
            }
            EXPECT_LT(best, 1e-6);
            allNonZero = allNonZero && (c.x != 0 || c.y != 0 || c.z != 0);
        }
    }
    EXPECT_TRUE(allNonZero) << "no corner may fall back to the origin";
    EXPECT_TRUE(mesh.flags() & PackedObjDB::kHasTexCoords);
    auto* red = dynamic_cast<MaterialX*>(into.findMaterial("Red"));
    ASSERT_NE(nullptr, red);
    EXPECT_TRUE(red->getBaseColor().nearlyEquals(ColorRGBA(1, 0, 0, 1)));
}

TEST_F(C4DFormatTest, MaterialsTakeTheirSubChunksOrDefaults) {
    // With Steel2 already in the scene, the material read from the file has to take another name.
    new MaterialX(&scene, "Steel2");
    Bytes file = fileHeader();
    file.chunk(5703, materialChunk("Steel2", true, true));
    file.chunk(5703, materialChunk("Plain", false, false));
    std::string longName(40, 'n');
    file.chunk(5703, materialChunk(longName, true, false));
    // Material numbers count the file's materials from 1 in order: 1 is Steel2, 2 is Plain, 3 is
    // the long name.
    file.chunk(5020, squareObject("Steel2", 1));
    file.chunk(5020, squareObject("Other", 2));
    file.chunk(5020, squareObject(longName + "-object", 3));
    file.end();
    std::vector<Object*> made = read(file.bytes);
    ASSERT_EQ(3u, made.size());
    // Names are kept whole.
    EXPECT_EQ(longName + "-object", made[2]->name());
    EXPECT_EQ(longName, materialOf(made[2]));

    // A name ending in a digit gets "." before it is made unique; an
    // object's name is made unique only.
    auto* steel = dynamic_cast<MaterialX*>(scene.findMaterial("Steel2.1"));
    ASSERT_NE(nullptr, steel);
    EXPECT_TRUE(steel->getBaseColor().nearlyEquals(ColorRGBA(0.25f, 0.5f, 0.75f, 1)));
    double sharpness = 0, brightness = 0;
    steel->getSpecular(&sharpness, &brightness);
    EXPECT_NEAR(50.0, sharpness, 1e-4);
    EXPECT_NEAR(0.4, brightness, 1e-6);
    auto* plain = dynamic_cast<MaterialX*>(scene.findMaterial("Plain"));
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->getBaseColor().nearlyEquals(ColorRGBA(0, 0, 0, 1)));
    plain->getSpecular(&sharpness, &brightness);
    // Plain has neither 5900 nor 5908, so these are the defaults: black, sharpness 200 and
    // brightness 0.
    EXPECT_NEAR(200.0, sharpness, 1e-9);
    EXPECT_NEAR(0.0, brightness, 1e-9);

    EXPECT_STREQ("Steel2.2", made[0]->name()) << "the material took Steel2.1 first";
    EXPECT_STREQ("Steel2", static_cast<ObjectP*>(made[0])->originalName());
    EXPECT_EQ("Steel2.1", materialOf(made[0]));
    EXPECT_EQ("Plain", materialOf(made[1]));
    // Placed by the header's origin and axes: file point (1, 0, 0) is scene
    // (1, 0, 0), on the x axis (0, 0, -1) from (10, 20, 30).
    std::vector<Vector3D> square = corners(made[1], 0);
    ASSERT_EQ(4u, square.size());
    // File V1 (10, 20, -30) is scene (10, 20, 30). File point (1, 1, 0) goes 1 along the x axis
    // (0, 0, -1) and 1 up, to (10, 21, 29).
    expectNear(Vector3D(10, 20, 30), square[0]);
    expectNear(Vector3D(10, 20, 29), square[1]);
    expectNear(Vector3D(10, 21, 29), square[2]);
}

TEST_F(C4DFormatTest, PolygonsBeforeTheirPointsAndTextureCoordinatesReadWhole) {
    // A quadrilateral and a triangle, then texture coordinates, then points.
    std::string path = std::string(SOLIDARIUM_SOURCE_DIR) + "/tests/formats/fixtures/square.c4d";
    GrowArray<Object*> created;
    ASSERT_EQ(0, readC4DFile(path.c_str(), scene.root(), created));
    ASSERT_EQ(1, created.count);
    EXPECT_STREQ("Square", created[0]->name());
    EXPECT_EQ("Red", materialOf(created[0]));
    PackedObjDB& mesh = meshOf(created[0]);
    ASSERT_EQ(2, mesh.elementCount());
    ASSERT_TRUE(mesh.flags() & PackedObjDB::kHasTexCoords);
    int kind, part;
    GrowArray<int> p, t, n;
    mesh.readElement(0, kind, part, p, t, n, nullptr);
    ASSERT_EQ(4, p.count);
    ASSERT_EQ(4, t.count);
    // Placed at (1, 2, 3) with the identity axes.
    const double expected[4][4] = {{1, 2, 0, 0}, {2, 2, 1, 0}, {2, 3, 1, 1}, {1, 3, 0, 1}};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        Vector3D world;
        transformPoint(world, created[0]->worldMatrix(), mesh.getPosition(p[c]));
        expectNear(Vector3D(expected[c][0], expected[c][1], 3), world);
        EXPECT_NEAR(expected[c][2], mesh.getTexCoord(t[c]).x, 1e-6);
        EXPECT_NEAR(expected[c][3], mesh.getTexCoord(t[c]).y, 1e-6);
    }
}

TEST_F(C4DFormatTest, RefusedHeadersAndEmptyFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"version 4999", fileHeader(4999).chunk(5020, squareObject("A", 0)).end().bytes, -1},
        {"another tag", "MC51" + fileHeader().bytes.substr(4), -1},
        {"a short header", fileHeader().bytes.substr(0, 15), -1},
        {"nothing", std::string(), -1},
        {"an end chunk first", fileHeader().end().chunk(5020, squareObject("A", 0)).bytes, 0},
        {"no chunk", fileHeader().bytes, 0},
    };
    int before = members();
    for (const Case& c : cases) {
        // Each case must return its result, make no object and leave the member count where it
        // was.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(read(c.bytes, c.result).empty());
        EXPECT_EQ(before, members());
    }
}

TEST_F(C4DFormatTest, DamagedChunksGiveFewerObjectsNeverMore) {
    // Despite its name this object has a header and, added below, polygons but no points; it
    // serves the "no points at all" case.
    Bytes pointsOnly;
    pointsOnly.chunk(5021, objectHeader("Bad"));
    Bytes longerHeader = objectHeader("Long");
    longerHeader.i32(77).i32(78);  // fields the reader does not know
    Bytes shortPoints = points({0, 0, 0, 1, 0, 0, 1, 1, 0});
    // Drops the last float, so the point chunk is 4 bytes shorter than its count of 3 needs.
    shortPoints.bytes.resize(shortPoints.bytes.size() - 4);
    struct Case {
        const char* what;
        Bytes object;
        int faces;  // of the object made; -1 for none
        const char* material;
    } cases[] = {
        {"a point index beyond the points",
         Bytes()
             .chunk(5021, objectHeader("A"))
             .chunk(5602, quads({0, 1, 2, 3, 0, 1, 2, 9}))
             .chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}))
             .end(),
         1, ""},
        {"a material number beyond the table",
         Bytes()
             .chunk(5021, objectHeader("A"))
             .chunk(5602, quads({0, 1, 2, 3}))
             .chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}))
             .chunk(5616, materialLink(7))
             .end(),
         1, ""},
        {"a header longer than its fields",
         Bytes()
             .chunk(5021, longerHeader)
             .chunk(5602, quads({0, 1, 2, 3}))
             .chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}))
             .chunk(5616, materialLink(1))
             .end(),
         1, "M"},
        {"points shorter than their count",
         Bytes()
             .chunk(5021, objectHeader("A"))
             .chunk(5602, quads({0, 1, 2, 3}))
             .chunk(5600, shortPoints)
             .end(),
         -1, ""},
        {"a polygon count beyond its chunk",
         Bytes()
             .chunk(5021, objectHeader("A"))
             .chunk(5602, Bytes().i32(0x40000000).i32(0).i16(0).i16(1).i16(2).i16(3))
             .chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}))
             .end(),
         -1, ""},
        {"a sub-chunk longer than its object",
         Bytes()
             .chunk(5021, objectHeader("A"))
             .chunk(5600, points({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}))
             .chunk(5602, quads({0, 1, 2, 3}), 1000)
             .end(),
         -1, ""},
        {"no points at all", pointsOnly.chunk(5602, quads({0, 1, 2, 3})).end(), -1, ""},
    };
    // Every case reads in a fresh scene with one material, M, numbered 1. Even when no object
    // comes out, the read still returns 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneX fresh;
        Bytes file = fileHeader();
        file.chunk(5703, materialChunk("M", true, false));
        file.chunk(5020, c.object);
        file.end();
        GrowArray<Object*> created;
        EXPECT_EQ(0, readC4DBytes(reinterpret_cast<const uint8_t*>(file.bytes.data()),
                                  file.bytes.size(), "/d.c4d", fresh.root(), created));
        if (c.faces < 0) {
            EXPECT_EQ(0, created.count);
            continue;
        }
        ASSERT_EQ(1, created.count);
        EXPECT_EQ(c.faces, meshOf(created[0]).elementCount());
        EXPECT_EQ(c.material, materialOf(created[0]));
    }

    // A top-level chunk that claims more than the file holds ends the file.
    Bytes file = fileHeader();
    file.chunk(5020, squareObject("Kept", 0));
    // The second object claims 100,000 bytes; reading stops there, and the object before it is
    // kept.
    file.chunk(5020, squareObject("Cut", 0), 100000);
    std::vector<Object*> made = read(file.bytes);
    ASSERT_EQ(1u, made.size());
    EXPECT_STREQ("Kept", made[0]->name());
}

TEST_F(C4DFormatTest, CutAndChangedFilesNeverFault) {
    ObjectX* logo = extruded("Logo");
    material("Green", 0, 1, 0);
    logo->setMaterial(0, "Green", true);
    std::string written = write({logo, object("Part", {{1, {0, 0, 0, 1, 0, 0, 1, 1, 0}}})});
    // A fixed seed makes every run try the same changes. Return values are ignored, so the test
    // fails only if a read faults.
    std::mt19937 random(58);
    // Cuts the file at about 400 evenly spaced lengths, from empty to one byte short.
    for (size_t cut = 0; cut < written.size(); cut += 1 + written.size() / 400) {
        SceneX fresh;
        GrowArray<Object*> created;
        readC4DBytes(reinterpret_cast<const uint8_t*>(written.data()), cut, "/cut.c4d",
                     fresh.root(), created);
    }
    for (int round = 0; round < 300; ++round) {
        std::string changed = written;
        for (int k = 0; k < 6; ++k)
            changed[16 + random() % (changed.size() - 16)] = static_cast<char>(random() % 256);
        SceneX fresh;
        GrowArray<Object*> created;
        readC4DBytes(reinterpret_cast<const uint8_t*>(changed.data()), changed.size(),
                     "/changed.c4d", fresh.root(), created);
    }
}

}  // namespace
