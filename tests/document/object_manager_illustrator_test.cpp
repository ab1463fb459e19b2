#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/object_manager_fixture.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "formats/ai_parser.h"
#include "materials/material.h"
#include "scene/objects/material.h"
#include "scene/objects/material_stack.h"

namespace {

// One path of the artwork a test reader hands out.
struct Art {
    std::string name;
    std::string layer;
    int shape = 4;  // ProfileI::setPrimitiveShape kind; 0 gives an empty outline
    double x0 = 0, y0 = 0, width = 100, height = 100;
    AIPaintMode mode = AIPaintMode::Filled;
    AIColor fill;
    AIColor stroke;
};

AIColor color(float r, float g, float b) {
    AIColor c;
    c.rgba[0] = r;
    c.rgba[1] = g;
    c.rgba[2] = b;
    c.absent = false;
    return c;
}

Box2D outlineBounds(Profile& profile) {
    return profile.bounds(false);
}

class IllustratorTest : public ObjectCommandsTest {
protected:
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        setIllustratorReader([this](AIParser& parser, const AIParseRequest& request) {
            ++parses;
            for (const Art& a : art) {
                if (request.layer != nullptr && a.layer != request.layer) continue;
                auto* profile = new ProfileI(parser.scene(), (a.name + " path").c_str());
                profile->setFilename(request.path.c_str());
                profile->setLayer(a.layer.c_str());
                if (a.shape != 0) {
                    profile->setPrimitiveShape(a.shape, static_cast<int>(a.width),
                                               static_cast<int>(a.height));
                    Box2D box = outlineBounds(*profile);
                    profile->outline().translate(a.x0 - box.minX, a.y0 - box.minY);
                } else {
                    profile->setPrimitiveShape(0, 0, 0);
                }
                profile->outlineEdited();
                parser.addResult(AIPathEntry{profile, a.name, a.fill, a.stroke, a.mode});
            }
            return true;
        });
    }
    void TearDown() override {
        setIllustratorReader(nullptr);
        ObjectCommandsTest::TearDown();
    }
    int build(bool layers, bool cycle, bool colors, bool center, GrowArray<Object*>* made) {
        return manager.buildIllustratorObjects("/art/logo.ai", layers, cycle, colors, false, center,
                                               made);
    }
    static std::string slotMaterial(ObjectX& object, int slot) {
        MaterialStack* stack = object.style()->partMaterialStack(slot, true);
        Material* material = stack != nullptr ? stack->firstMaterial() : nullptr;
        return material != nullptr ? material->name() : "";
    }

    std::vector<Art> art;
    int parses = 0;
};

TEST_F(IllustratorTest, AnOpenStrokeGivesSidesWithoutCapsInTheStrokeColour) {
    Art stroke;
    stroke.name = "Swoosh";
    stroke.shape = 6;
    stroke.mode = AIPaintMode::Stroked;
    stroke.stroke = color(1, 0, 0);
    art = {stroke};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(false, false, true, false, &made));
    ASSERT_EQ(1, made.count);
    auto* object = static_cast<ObjectX*>(made[0]);
    ObjectXStyle* style = object->style();
    ASSERT_NE(nullptr, style);
    EXPECT_STREQ("Swoosh-style", style->name());
    EXPECT_EQ(0u, style->partFlags() & (kStylePartFront | kStylePartBack));
    EXPECT_EQ(kStylePartPerimeter | kStylePartHole,
              style->partFlags() & (kStylePartPerimeter | kStylePartHole));
    std::string material = slotMaterial(*object, 0);
    EXPECT_EQ("AIColor 1", material);
    auto* red = dynamic_cast<MaterialX*>(scene().findMaterial(material.c_str()));
    ASSERT_NE(nullptr, red);
    ASSERT_GT(style->perimeterProperties().entryCount(), 0);
    for (int i = 0; i < style->perimeterProperties().entryCount(); ++i) {
        const ProfilePropertyEntry& entry = style->perimeterProperties().entry(i);
        ASSERT_EQ(1, entry.intervals.count);
        EXPECT_EQ(0, entry.intervals[0].part);
        EXPECT_DOUBLE_EQ(0.0, entry.intervals[0].start);
        EXPECT_DOUBLE_EQ(1.0, entry.intervals[0].end);
    }
    EXPECT_TRUE(scene().isSelected(object));
}

TEST_F(IllustratorTest, PathsOfOneFillShareAMaterialAndEachOpenMakesItsOwn) {
    Art a;
    a.name = "A";
    a.fill = color(0, 0, 1);
    Art b = a;
    b.name = "B";
    b.x0 = 200;
    Art c = a;
    c.name = "C";
    c.x0 = 400;
    c.fill = AIColor{};  // no fill: takes the last fill used
    art = {a, b, c};
    GrowArray<Object*> first;
    ASSERT_EQ(0, build(false, false, true, false, &first));
    ASSERT_EQ(3, first.count);
    std::string shared = slotMaterial(*static_cast<ObjectX*>(first[0]), 0);
    EXPECT_EQ(shared, slotMaterial(*static_cast<ObjectX*>(first[1]), 0));
    EXPECT_EQ(shared, slotMaterial(*static_cast<ObjectX*>(first[2]), 0));
    EXPECT_EQ(0, static_cast<ObjectX*>(first[0])->style()->frontMaterialIndex());
    EXPECT_EQ(3, scene().selectionCount());

    GrowArray<Object*> second;
    ASSERT_EQ(0, build(false, false, true, false, &second));
    ASSERT_EQ(3, second.count);
    std::string again = slotMaterial(*static_cast<ObjectX*>(second[0]), 0);
    EXPECT_NE(shared, again);
    EXPECT_NE(nullptr, scene().findMaterial(again.c_str()));
}

TEST_F(IllustratorTest, AnEntryNamedLikeAMemberIsRenamedAndItsStyleFollows) {
    new ObjectX(&scene(), "Logo");
    Art a;
    a.name = "Logo";
    art = {a};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(false, false, false, false, &made));
    ASSERT_EQ(1, made.count);
    EXPECT_STREQ("Logo.1", made[0]->name());
    EXPECT_STREQ("Logo.1-style", static_cast<ObjectX*>(made[0])->style()->name());
}

TEST_F(IllustratorTest, ALayerCycleOfFiveLayersIsOneObjectEvenWithAnEmptyFirstLayer) {
    for (int i = 0; i < 5; ++i) {
        Art layer;
        layer.name = "Layer " + std::to_string(i + 1);
        layer.layer = layer.name;
        layer.shape = i == 0 ? 0 : 4;
        art.push_back(layer);
    }
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, true, false, false, &made));
    ASSERT_EQ(1, made.count);
    auto* object = static_cast<ObjectX*>(made[0]);
    EXPECT_STREQ("Layer 1", object->name());
    auto* cycle = dynamic_cast<ProfileM*>(object->faceProfile());
    ASSERT_NE(nullptr, cycle);
    EXPECT_EQ(0u, std::string(cycle->name()).find("Layer Cycle "));
    ASSERT_EQ(5, cycle->profileCount());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(art[i].name + " path", memberOf(cycle->profileName(i))->name());

    // Reading the layers again replaces the cycle's list.
    art.pop_back();
    EXPECT_EQ(0, manager.reloadLayerCycle("/art/logo.ai", cycle));
    EXPECT_EQ(4, cycle->profileCount());
    art.clear();
    EXPECT_EQ(205, manager.reloadLayerCycle("/art/logo.ai", cycle));
    EXPECT_EQ(4, cycle->profileCount());
}

TEST_F(IllustratorTest, MoveToCentreShiftsByMinusTheCentreAndAReloadedLayerLandsThere) {
    Art a;
    a.name = "Left";
    a.layer = "L1";
    a.x0 = 100;
    a.y0 = 50;
    a.width = 100;
    a.height = 50;
    Art b;
    b.name = "Right";
    b.layer = "L2";
    b.x0 = 250;
    b.y0 = 120;
    b.width = 50;
    b.height = 30;
    art = {a, b};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, false, false, true, &made));
    ASSERT_EQ(2, made.count);
    auto* right = static_cast<ObjectX*>(made[1]);
    auto* face = dynamic_cast<ProfileI*>(right->faceProfile());
    ASSERT_NE(nullptr, face);
    Box2D moved = outlineBounds(*face);
    EXPECT_NEAR(50, moved.minX, 1e-9);
    EXPECT_NEAR(20, moved.minY, 1e-9);
    EXPECT_NEAR(100, moved.maxX, 1e-9);
    EXPECT_NEAR(50, moved.maxY, 1e-9);
    EXPECT_DOUBLE_EQ(-200, face->outline().originalOffset.x);
    EXPECT_DOUBLE_EQ(-100, face->outline().originalOffset.y);

    // The artwork of the layer was edited: wider now, same spot.
    art[1].width = 80;
    int steps = undoSteps();
    EXPECT_EQ(0, manager.reloadIllustratorLayer("/art/logo.ai", right, "L2"));
    EXPECT_EQ(steps + 1, undoSteps());
    Box2D reloaded = outlineBounds(*face);
    EXPECT_NEAR(50, reloaded.minX, 1e-9);
    EXPECT_NEAR(20, reloaded.minY, 1e-9);
    EXPECT_NEAR(130, reloaded.maxX, 1e-9);
    EXPECT_EQ(nullptr, memberNamed(scene(), "TempReplaceScene"));
}

TEST_F(IllustratorTest, ALayerRenamedInTheFileReloadsAs205AndLeavesTheObject) {
    Art a;
    a.name = "Badge";
    a.layer = "Badge";
    art = {a};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, false, false, false, &made));
    auto* object = static_cast<ObjectX*>(made[0]);
    Box2D before = outlineBounds(*object->faceProfile());
    art[0].layer = "Badge (renamed)";
    art[0].width = 300;
    defaultUiHooks().reset();
    int steps = undoSteps();
    EXPECT_EQ(205, manager.reloadIllustratorLayer("/art/logo.ai", object, "Badge"));
    EXPECT_EQ(steps, undoSteps());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ(
        "\rThe original layer is no longer available.\rCheck to see if it is now invisible or "
        "has been renamed.",
        alerts()[0]);
    Box2D after = outlineBounds(*object->faceProfile());
    EXPECT_DOUBLE_EQ(before.maxX, after.maxX);
}

TEST_F(IllustratorTest, ArtworkWithoutUsablePathsLeavesNoObjectOrStyle) {
    Art empty;
    empty.name = "Nothing";
    empty.shape = 0;
    art = {empty};
    int objects = scene().objectCount();
    int styles = scene().objectStyleCount();
    EXPECT_NE(0, build(false, false, true, false, nullptr));
    EXPECT_EQ(objects, scene().objectCount());
    EXPECT_EQ(styles, scene().objectStyleCount());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("\rThere were no usable vector paths in this file.", alerts()[0]);
}

TEST_F(IllustratorTest, ReplacingTheFaceKeepsTheLayerNameAndSourceNamesGiveTheFile) {
    Art a;
    a.name = "Mark";
    a.layer = "Front";
    art = {a};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, false, false, false, &made));
    auto* object = static_cast<ObjectX*>(made[0]);
    manager.refreshSelection(false);
    char name[260];
    ASSERT_TRUE(manager.currentSourceFileName(name, sizeof name));
    EXPECT_STREQ("logo.ai", name);

    art[0].name = "Whole";
    art[0].layer = "";
    ASSERT_EQ(0, manager.replaceFaceFromIllustratorFile("/art/new.ai", object));
    auto* face = dynamic_cast<ProfileI*>(object->faceProfile());
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ("Whole path", face->name());
    EXPECT_EQ("Front", face->layer());
    char label[300];
    VividObjectManager::sourceLabel(*face, label, sizeof label);
    EXPECT_STREQ("new.ai:Front", label);

    art.clear();
    EXPECT_EQ(207, manager.replaceFaceFromIllustratorFile("/art/new.ai", object));
}

TEST_F(IllustratorTest, CancellingTheDialogGives209AndOpeningBuildsWithTheChoices) {
    EXPECT_EQ(209, manager.openIllustratorFile(true, false));
    Art a;
    a.name = "Star";
    a.shape = 8;
    art = {a};
    ui.nextPath = "/art/star.ai";
    ui.illustratorChoices.openAsLayers = 1;
    EXPECT_EQ(0, manager.openIllustratorFile(true, false));
    EXPECT_NE(nullptr, scene().findObject("Star"));
}

}  // namespace
