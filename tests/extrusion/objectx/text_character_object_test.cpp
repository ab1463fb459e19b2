// Extruded objects whose face is a character of a text block, built from DejaVu Sans glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "text/text_members.h"

namespace {

// Flat sides that start and end a hair inside the caps: 0.0049% of the depth.
constexpr double kInsetPercent = 0.0049;

// Each test gets a scene with a default material and a style "S". The style's perimeter profile
// "Flat" gives straight side walls.
class TextCharacterTest : public ::testing::Test {
protected:
    TextCharacterTest() {
        new MaterialX(&scene_, "defaultMtl");
        auto* bevel = new ProfileI(&scene_, "Flat");
        InputProfile2 side;
        // An open side at x = 0 running from kInsetPercent to 100 - kInsetPercent percent of the
        // depth.
        addPolygonShape(side, {{0, kInsetPercent}, {0, 100 - kInsetPercent}}, false);
        bevel->setInputProfile(side);
        style_ = new ObjectXStyle(&scene_, "S", 15);
        style_->setPerimeterProfileByName("Flat");
    }

    // Lays out text in style S with default attributes. It fills objects with the character
    // objects (one per character, as the printable-character test checks) and returns the text
    // block.
    TextBlock* build(const std::string& text, std::vector<ObjectX*>* objects) {
        return buildText(scene_, *font(), text, TextAttr(), "S", objects);
    }

    // A function-local static, so the font loads once and every test shares it.
    static quorvane::Font* font() {
        static std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
        return font.get();
    }

    // On a null mesh the EXPECT records a failure, and a shared empty mesh is returned so callers
    // never dereference null.
    static PackedObjDB& renderMesh(ObjectX* object) {
        auto* mesh = static_cast<PackedObjDB*>(object->geometryPort(DetailLevel::Render).value());
        EXPECT_NE(nullptr, mesh);
        static PackedObjDB empty;
        return mesh != nullptr ? *mesh : empty;
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
    ObjectXStyle* style_ = nullptr;
};

// The distance in the xy plane only, ignoring z.
double distanceXY(const PackedVertex& a, const PackedVertex& b) {
    return std::hypot(a.px - b.px, a.py - b.py);
}

// The vertices at the ends of the border edges of the cap on one side (front: z > 0): the
// edges that only one cap face has.
std::vector<PackedVertex> capBorder(const PackedObjDB& mesh, bool front) {
    // Rounds to 1e-4 units, so copies of a vertex in different faces at the same xy merge into one
    // key.
    auto key = [](const PackedVertex& v) {
        return std::make_pair(std::lround(v.px * 1e4), std::lround(v.py * 1e4));
    };
    std::map<std::pair<std::pair<long, long>, std::pair<long, long>>, int> uses;
    std::map<std::pair<long, long>, PackedVertex> at;
    for (int e = 0; e < mesh.elements().count; ++e) {
        // Tag -1 marks side faces, which sideEnds collects. Only cap faces count here.
        if (mesh.elements()[e].tag == -1) continue;
        const int* c = mesh.elementIndices(e);
        int n = mesh.elements()[e].cornerCount;
        // A face's side is taken from the z of its first corner.
        if ((mesh.vertices()[c[0]].pz > 0) != front) continue;
        for (int i = 0; i < n; ++i) {
            auto a = key(mesh.vertices()[c[i]]), b = key(mesh.vertices()[c[(i + 1) % n]]);
            at[a] = mesh.vertices()[c[i]];
            // Each edge is stored with its smaller key first, so both directions count towards the
            // same edge.
            ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
        }
    }
    std::map<std::pair<long, long>, PackedVertex> border;
    // An edge shared by two cap faces is counted twice. Only edges with a count of 1 lie on the
    // border.
    for (const auto& [edge, count] : uses) {
        if (count != 1) continue;
        border[edge.first] = at[edge.first];
        border[edge.second] = at[edge.second];
    }
    std::vector<PackedVertex> out;
    for (const auto& [k, v] : border) out.push_back(v);
    return out;
}

// The side vertices at a cap's depth (within the bevel's inset).
std::vector<PackedVertex> sideEnds(const PackedObjDB& mesh, bool front, double depth) {
    double z = front ? depth / 2 : -depth / 2;
    // The tolerance is the bevel's inset plus a small margin. For a depth of 10: 10 × 0.0049 / 100
    // = 0.00049, plus 1e-5.
    double inset = depth * kInsetPercent / 100 + 1e-5;
    std::vector<PackedVertex> out;
    for (int e = 0; e < mesh.elements().count; ++e) {
        if (mesh.elements()[e].tag != -1) continue;
        const int* c = mesh.elementIndices(e);
        for (int i = 0; i < mesh.elements()[e].cornerCount; ++i)
            if (std::fabs(mesh.vertices()[c[i]].pz - z) <= inset)
                out.push_back(mesh.vertices()[c[i]]);
    }
    return out;
}

// How many points of `from` lie farther than tolerance from every point of `to`, in x and y.
int unmatched(const std::vector<PackedVertex>& from, const std::vector<PackedVertex>& to,
              double tolerance) {
    int missing = 0;
    for (const PackedVertex& a : from) {
        bool found = false;
        // This compares every pair, so the cost is the product of the two sizes.
        for (const PackedVertex& b : to) found = found || distanceXY(a, b) <= tolerance;
        missing += !found;
    }
    return missing;
}

// The signed shoelace area summed over the front cap's faces (non-side faces with z > 0).
double capArea(const PackedObjDB& mesh) {
    double area = 0;
    for (int e = 0; e < mesh.elements().count; ++e) {
        const int* c = mesh.elementIndices(e);
        if (mesh.elements()[e].tag == -1 || mesh.vertices()[c[0]].pz <= 0) continue;
        for (int i = 0, n = mesh.elements()[e].cornerCount; i < n; ++i) {
            const PackedVertex& a = mesh.vertices()[c[i]];
            const PackedVertex& b = mesh.vertices()[c[(i + 1) % n]];
            area += (a.px * b.py - b.px * a.py) / 2;
        }
    }
    return area;
}

// The area of one flattened loop of a profile (shoelace over its positions).
double loopArea(const ProfileGeometry& loops, int index) {
    const ShapeLoop& loop = loops.loop(index);
    double area = 0;
    for (int i = 0, n = loop.positionIndices.count; i < n; ++i) {
        const Vector2D& a = *loops.position(loop.positionIndices[i]);
        const Vector2D& b = *loops.position(loop.positionIndices[(i + 1) % n]);
        area += (a.x * b.y - b.x * a.y) / 2;
    }
    return area;
}

}  // namespace

TEST_F(TextCharacterTest, TheCapsOfAnAKeepItsCounterOpen) {
    std::vector<ObjectX*> objects;
    build("A", &objects);
    ASSERT_EQ(1u, objects.size());
    EXPECT_TRUE(isTextCharacterObject(objects[0]));
    PackedObjDB& mesh = renderMesh(objects[0]);
    ProfileGeometry* loops =
        objects[0]->faceProfile()->flattenedOutline(false, false, false, 0.2, 30, nullptr);
    // An A has two loops: the outer outline and the counter.
    ASSERT_EQ(2, loops->loopCount());
    double outer = std::fabs(loopArea(*loops, 0));
    double counter = std::fabs(loopArea(*loops, 1));
    // The loop order is not assumed; the larger area is taken as the outer loop.
    if (counter > outer) std::swap(outer, counter);
    // The counter must be more than 2% of the outer area, so it is a real hole.
    EXPECT_GT(counter, 0.02 * outer);
    // If the cap filled the counter, its area would be near the outer area rather than outer minus
    // counter.
    EXPECT_NEAR(outer - counter, capArea(mesh), 0.01 * outer);
}

// Every printable character of the font extrudes, and its sides meet both caps along the
// caps' whole border: each border vertex has a side vertex on it and each side vertex at a
// cap's depth lies on the border.
TEST_F(TextCharacterTest, EveryPrintableCharacterExtrudesIntoCapsAndSidesThatMeet) {
    std::string text;
    // ASCII '!' to '~' is every printable character except the space: 94 characters.
    for (int c = '!'; c <= '~'; ++c) text += static_cast<char>(c);
    std::vector<ObjectX*> objects;
    build(text, &objects);
    ASSERT_EQ(text.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(std::string("character ") + text[i]);
        // Cleared for each character, so every diagnostic line reported belongs to that
        // character's mesh.
        clearDiagnostics();
        PackedObjDB& mesh = renderMesh(objects[i]);
        ASSERT_GT(mesh.elements().count, 0);
        for (const std::string& line : diagnosticLines()) ADD_FAILURE() << line;
        for (bool front : {true, false}) {
            SCOPED_TRACE(front ? "front" : "back");
            std::vector<PackedVertex> border = capBorder(mesh, front);
            std::vector<PackedVertex> sides = sideEnds(mesh, front, style_->depth());
            ASSERT_FALSE(border.empty());
            ASSERT_FALSE(sides.empty());
            // Checked both ways, so there is no border vertex without a side and no side end off
            // the border.
            EXPECT_EQ(0, unmatched(border, sides, 1e-3));
            EXPECT_EQ(0, unmatched(sides, border, 1e-3));
        }
    }
}

TEST_F(TextCharacterTest, BlankCharactersNeverConvert) {
    std::vector<ObjectX*> objects;
    TextBlock* block = build("A", &objects);
    // A glyph outline does not convert; an empty one does unless the character is blank.
    EXPECT_FALSE(objects[0]->canConvert());
    static_cast<ProfileT*>(objects[0]->faceProfile())->setGlyphOutline(InputProfile2());
    EXPECT_TRUE(objects[0]->canConvert());
    // Codes 1, 10, 13 and 32 count as blank, so even an empty outline does not convert for them.
    for (int code : {1, 10, 13, 32}) {
        SCOPED_TRACE(code);
        block->charAt(0)->code = static_cast<uint16_t>(code);
        EXPECT_FALSE(objects[0]->canConvert());
    }
}

TEST_F(TextCharacterTest, ConvertingMakesAnOrdinaryObjectWithUniqueNames) {
    std::vector<ObjectX*> objects;
    build("A", &objects);
    ObjectX* object = objects[0];
    Profile* glyph = object->faceProfile();
    // Both converted names start out as "Converted Same", which is taken.
    glyph->rename("Same");
    object->rename("Same.1");
    // This takes the plain "Converted Same", so the profile gets suffix .1 and the object, named
    // next, .2.
    new ProfileI(&scene_, "Converted Same");

    object->convertTextToProfile();
    EXPECT_STREQ("Converted Same.1", object->faceProfile()->name());
    EXPECT_STREQ("Converted Same.2", object->name());
    EXPECT_EQ(ProfileKind::File, object->faceProfile()->profileKind());
    EXPECT_FALSE(isTextCharacterObject(object));
    // The original glyph profile stays in the scene under its old name.
    EXPECT_EQ(glyph, scene_.findProfile("Same"));
    // The converted file profile keeps the glyph's shape count.
    EXPECT_EQ(static_cast<ProfileT*>(glyph)->outline().shapes.count,
              object->faceProfile()->inputProfile()->shapes.count);

    // Other objects are left as they are.
    object->convertTextToProfile();
    // The object's name does not change on the second call.
    EXPECT_STREQ("Converted Same.2", object->name());
}

TEST_F(TextCharacterTest, SetTextRenamesTheBlockAndTheCharacter) {
    std::vector<ObjectX*> objects;
    TextBlock* block = build("Hi", &objects);
    // Renaming through one character renames the whole block. The character object's name becomes
    // the new text followed by its own character.
    objects[1]->setText("Yo");
    EXPECT_EQ("Yo", block->officialName());
    EXPECT_STREQ("Yo i", objects[1]->name());

    auto* plain = new ObjectX(&scene_, "Plain");
    // An object that is not a text character keeps its name, and the block stays as it was.
    plain->setText("Yo");
    EXPECT_STREQ("Plain", plain->name());
    EXPECT_EQ("Yo", block->officialName());
}

TEST_F(TextCharacterTest, BoundsFollowTheLaidOutCharacter) {
    std::vector<ObjectX*> objects;
    TextBlock* block = build("HA", &objects);
    ObjectX* a = objects[1];
    TextChar* c = block->charAt(1);
    // A baseline of 2 and a shift of 3 move the centred bounds, as checked below.
    c->charBaseY = 2;
    c->charBaseShift = 3;
    Box3D local = a->localBounds(DetailLevel::Preview);
    // The preview box runs in x from 0 to the character's advance width, not over the glyph's ink.
    Box3D preview = a->previewBounds();
    EXPECT_EQ(0.0, preview.minX);
    EXPECT_EQ(c->charWidth, preview.maxX);
    EXPECT_EQ(local.minY, preview.minY);

    Box3D centred;
    Vector3D centre;
    // x runs from -w/2 to charWidth - w/2. y is lowered by the baseline of 2, and its top is
    // raised by the shift of 3. z is centred on the depth.
    a->centeredBounds(&centred, &centre);
    double w = local.maxX - local.minX;
    EXPECT_DOUBLE_EQ(-w / 2, centred.minX);
    EXPECT_DOUBLE_EQ(c->charWidth - w / 2, centred.maxX);
    EXPECT_DOUBLE_EQ(local.minY - 2, centred.minY);
    EXPECT_DOUBLE_EQ(local.maxY - 2 + 3, centred.maxY);
    EXPECT_DOUBLE_EQ(-(local.maxZ - local.minZ) / 2, centred.minZ);
    EXPECT_DOUBLE_EQ(3 + (local.maxY - local.minY) / 2, centre.y);

    // A character index outside the block acts as a character of width 0.
    static_cast<ProfileT*>(a->faceProfile())->setCharIndex(9);
    a->centeredBounds(&centred, &centre);
    EXPECT_EQ(-0.5, centred.minX);
    EXPECT_EQ(0.5, centred.maxY);
    // With no character, the x centre falls back to the middle of the local bounds.
    EXPECT_DOUBLE_EQ((local.minX + local.maxX) / 2, centre.x);
    EXPECT_EQ(0.0, a->previewBounds().maxX);
    EXPECT_FALSE(a->canConvert());
}

TEST_F(TextCharacterTest, CopiesInTheSameSceneGetACharacterOfTheirOwn) {
    std::vector<ObjectX*> objects;
    TextBlock* block = build("Hi", &objects);
    // A copy in the same scene adds a third character to the block at index 2, with the same code
    // 'i'. The original keeps index 1.
    auto* copy = new ObjectX(&scene_, *objects[1], 1);
    auto* face = static_cast<ProfileT*>(copy->faceProfile());
    ASSERT_NE(objects[1]->faceProfile(), face);
    ASSERT_EQ(3, block->charCount());
    EXPECT_EQ(2, face->charIndex());
    EXPECT_EQ('i', block->charAt(2)->code);
    EXPECT_EQ(1, static_cast<ProfileT*>(objects[1]->faceProfile())->charIndex());

    SceneX other;
    new MaterialX(&other, "defaultMtl");
    new TextBlock(&other, "Hi Block");
    // In another scene the copy keeps character index 1 and uses that scene's block "Hi Block".
    auto* away = new ObjectX(&other, *objects[1], 0);
    auto* awayFace = static_cast<ProfileT*>(away->faceProfile());
    ASSERT_NE(nullptr, awayFace);
    EXPECT_EQ(1, awayFace->charIndex());
    EXPECT_EQ(other.findTextBlock("Hi Block"), awayFace->textBlock());
}
