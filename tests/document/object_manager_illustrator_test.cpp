/*
 * Tests the object manager's Illustrator commands: building objects from artwork, reloading a
 * layer or a layer cycle, replacing a face's source, relocating moved files and opening through
 * the dialog. SetUp installs an Illustrator reader that turns the test's art list into one
 * ProfileI per entry, so each test fills art before calling the manager and can change it between
 * calls to act as an edited file. Results are checked through the objects made, the scene's undo
 * count, the alerts the UI hooks record and the dialogs the recording UI saw. RelocateTest adds
 * files that really exist in a temporary folder, so a source can be found or missing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/model_format_table.h"
#include "document/object_manager_fixture.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "formats/ai_parser.h"
#include "materials/material.h"
#include "scene/model/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "test_support/temp_folder.h"

namespace {

// One path of the artwork a test reader hands out.
struct Art {
    // Entry name handed to the parser; the reader also names the profile after it with " path"
    // appended, which the tests look for.
    std::string name;
    // Empty means no layer; when the manager asks for one layer, entries on any other layer are
    // skipped.
    std::string layer;
    int shape = 4;  // ProfileI::setPrimitiveShape kind; 0 gives an empty outline
    // Where the outline's bounding box is moved to start, and the size of the primitive, both in
    // artwork units.
    double x0 = 0, y0 = 0, width = 100, height = 100;
    AIPaintMode mode = AIPaintMode::Filled;
    // A default AIColor is what the tests use for "no colour"; color() gives one that is present.
    AIColor fill;
    AIColor stroke;
};

// Sets only red, green and blue and marks the colour present; the other channel keeps its default.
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
    // The base SetUp must run first so the current scene exists before the reader uses
    // parser.scene().
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        setIllustratorReader([this](AIParser& parser, const AIParseRequest& request) {
            ++parses;
            for (const Art& a : art) {
                // A null layer in the request means the whole file, so every entry is read.
                if (request.layer != nullptr && a.layer != request.layer) continue;
                auto* profile = new ProfileI(parser.scene(), (a.name + " path").c_str());
                profile->setFilename(request.path.c_str());
                profile->setLayer(a.layer.c_str());
                // The primitive is built at its own place, then shifted so its box minimum lands
                // on (x0, y0); if the box started at (-50, -50), x0 = 100 and y0 = 50 would shift
                // it by (150, 100).
                if (a.shape != 0) {
                    profile->setPrimitiveShape(a.shape, static_cast<int>(a.width),
                                               static_cast<int>(a.height));
                    Box2D box = outlineBounds(*profile);
                    profile->outline().translate(a.x0 - box.minX, a.y0 - box.minY);
                } else {
                    // Shape 0 makes an outline with no points, which the manager counts as no
                    // usable path.
                    profile->setPrimitiveShape(0, 0, 0);
                }
                // Called after the outline is changed and before the profile is handed to the
                // parser.
                profile->outlineEdited();
                parser.addResult(AIPathEntry{profile, a.name, a.fill, a.stroke, a.mode});
            }
            // The reader always reports success, even with no art, so the 205, 207 and "no usable
            // paths" results come from the manager itself.
            return true;
        });
    }
    // The reader is cleared before the base TearDown so no later test calls a lambda that captures
    // this destroyed fixture.
    void TearDown() override {
        setIllustratorReader(nullptr);
        ObjectCommandsTest::TearDown();
    }
    // Every build reads the same path, /art/logo.ai; made may be null when a test only checks
    // counts.
    int build(bool layers, bool cycle, bool colors, bool center, GrowArray<Object*>* made) {
        return manager.buildIllustratorObjects("/art/logo.ai", layers, cycle, colors, false, center,
                                               made);
    }
    // Name of the first material in a style part's stack, or an empty string when there is no
    // stack or it holds no material.
    static std::string slotMaterial(ObjectX& object, int slot) {
        MaterialStack* stack = object.style()->partMaterialStack(slot, true);
        Material* material = stack != nullptr ? stack->firstMaterial() : nullptr;
        return material != nullptr ? material->name() : "";
    }

    // Read anew on every parse, so editing it between manager calls changes what a reload finds.
    std::vector<Art> art;
    // Counts reader calls, which shows how many times a file was actually read.
    int parses = 0;
};

// An open, stroked path becomes an object whose style has sides and holes but no front or back,
// each perimeter entry covering the whole span 0 to 1 with part 0, in a material made from the
// stroke colour.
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

// A and B are blue and C has no fill, so all three take the same material; a second build of the
// same file must make a new material with a different name rather than reuse the first.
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

// A member already named Logo makes the new object Logo.1, and the style name is built from that
// new name, not the entry name.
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

// Layer 1 has an empty outline, yet the cycle still lists all five layer profiles, in file order,
// and the object takes the first layer's name.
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
    // With four layers left the reload succeeds and the list shrinks to four.
    EXPECT_EQ(0, manager.reloadLayerCycle("/art/logo.ai", cycle));
    EXPECT_EQ(4, cycle->profileCount());
    art.clear();
    // With no layers at all the reload fails with 205 and the list keeps its four profiles.
    EXPECT_EQ(205, manager.reloadLayerCycle("/art/logo.ai", cycle));
    EXPECT_EQ(4, cycle->profileCount());
}

// Left spans (100,50)-(200,100) and Right (250,120)-(300,150); their joint box is
// (100,50)-(300,150) with centre (200,100), so Right moves to (50,20)-(100,50) and records the
// offset (-200,-100).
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
    // Width 80 puts Right at (250,120)-(330,150) in the file; the stored offset moves it to
    // (50,20)-(130,50), the same place as before.
    int steps = undoSteps();
    EXPECT_EQ(0, manager.reloadIllustratorLayer("/art/logo.ai", right, "L2"));
    // The whole reload is one undo step, and the scene used for the swap is gone afterwards.
    EXPECT_EQ(steps + 1, undoSteps());
    Box2D reloaded = outlineBounds(*face);
    EXPECT_NEAR(50, reloaded.minX, 1e-9);
    EXPECT_NEAR(20, reloaded.minY, 1e-9);
    EXPECT_NEAR(130, reloaded.maxX, 1e-9);
    EXPECT_EQ(nullptr, memberNamed(scene(), "TempReplaceScene"));
}

// The earlier alerts are cleared so the one alert counted comes from this reload; the failed
// reload adds no undo step and leaves the old outline, not the 300-wide one.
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

// The only entry is empty, so the build fails and adds neither an object nor a style, with one
// alert.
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
    // The current object is set from the selection before asking for its source file, which gives
    // only the file's base name.
    manager.refreshSelection(false);
    char name[260];
    ASSERT_TRUE(manager.currentSourceFileName(name, sizeof name));
    EXPECT_STREQ("logo.ai", name);

    // The new file has no layers, yet the replaced face keeps the old layer name, so its label
    // joins the new file's name with that layer.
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
    // A file with no paths cannot replace the face: 207.
    EXPECT_EQ(207, manager.replaceFaceFromIllustratorFile("/art/new.ai", object));
}

TEST_F(IllustratorTest, ReplaceSourceAsksForOneFileAndReadsItByTheFaceKind) {
    Art a;
    a.name = "Mark";
    a.layer = "Front";
    Art b = a;
    b.name = "Other";
    b.layer = "Back";
    art = {a, b};
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, false, false, false, &made));
    auto* mark = static_cast<ObjectX*>(made[0]);

    // Refusals come before any dialog.
    manager.clearSelection();
    // No selection gives 203, two selected objects 202 and an object that is not made from
    // Illustrator artwork 204, all before any dialog is shown.
    EXPECT_EQ(203, manager.replaceIllustratorSource());
    scene().select(made[0], 1);
    scene().toggleSelection(made[1], 1);
    manager.refreshSelection(false);
    EXPECT_EQ(202, manager.replaceIllustratorSource());
    scene().select(createCubePrimitive(&scene(), "Box", 1, 1, 1), 1);
    manager.refreshSelection(false);
    EXPECT_EQ(204, manager.replaceIllustratorSource());
    EXPECT_TRUE(ui.illustratorTitles.empty());

    // A layer object: the dialog's boxes are greyed, so the choices the
    // test would give are not taken; cancelling changes nothing.
    scene().select(mark, 1);
    manager.refreshSelection(false);
    // The recording UI copies its choices only when the dialog is not disabled, so this layer
    // cycle choice is never taken; an empty nextPath cancels, giving 209.
    ui.illustratorChoices.layerCycle = 1;
    Profile* before = mark->faceProfile();
    EXPECT_EQ(209, manager.replaceIllustratorSource());
    EXPECT_EQ(before, mark->faceProfile());
    ASSERT_EQ(1u, ui.illustratorTitles.size());
    EXPECT_EQ("\rSelect a new Illustrator file to Replace the Layer Object: Mark",
              ui.illustratorTitles[0]);

    // Only the Front entry is left, renamed, so the new face shows that the Front layer was read
    // from the chosen file.
    art = {a};
    art[0].name = "Whole";
    ui.nextPath = "/art/new.ai";
    EXPECT_EQ(0, manager.replaceIllustratorSource());
    auto* face = dynamic_cast<ProfileI*>(mark->faceProfile());
    ASSERT_NE(nullptr, face);
    EXPECT_STREQ("Whole path", face->name());
    EXPECT_EQ("/art/new.ai", face->filename());
    EXPECT_EQ("Front", face->layer());
}

// The object from a three-layer cycle is pointed at a two-layer file; the same cycle profile stays
// its face and now lists two layers.
TEST_F(IllustratorTest, ReplaceSourceOfALayerCycleReadsEveryLayerOfTheNewFile) {
    art.resize(3);
    for (size_t i = 0; i < art.size(); ++i) {
        art[i].name = "Frame " + std::to_string(i);
        art[i].layer = art[i].name;
    }
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(true, true, false, false, &made));
    auto* object = static_cast<ObjectX*>(made[0]);
    auto* cycle = dynamic_cast<ProfileM*>(object->faceProfile());
    ASSERT_NE(nullptr, cycle);
    manager.refreshSelection(false);

    art.resize(2);
    ui.nextPath = "/art/cycle.ai";
    EXPECT_EQ(0, manager.replaceIllustratorSource());
    ASSERT_EQ(1u, ui.illustratorTitles.size());
    EXPECT_EQ(std::string("\rSelect a new Illustrator file to Replace the Layer Cycling 0bject: ") +
                  object->name(),
              ui.illustratorTitles[0]);
    EXPECT_EQ(cycle, object->faceProfile());
    EXPECT_EQ(2, cycle->profileCount());
}

// Adds files that exist on disk, so relocation can tell a found source from a missing one.
class RelocateTest : public IllustratorTest {
protected:
    // A layer object of the file at path.
    ObjectX* layerObject(const std::string& path, const char* name) {
        Art a;
        a.name = name;
        a.layer = name;
        art = {a};
        GrowArray<Object*> made;
        EXPECT_EQ(0, manager.buildIllustratorObjects(path.c_str(), true, false, false, false, false,
                                                     &made));
        return made.count == 1 ? static_cast<ObjectX*>(made[0]) : nullptr;
    }
    // Writes a small file so the path exists; the reader never looks at its content.
    std::string existingFile(const char* name) {
        std::string path = folder.path() + "/" + name;
        std::ofstream(path) << "art";
        return path;
    }
    static std::string sourceOf(ObjectX* object) {
        return static_cast<ProfileI*>(object->faceProfile())->filename();
    }

    TempFolder folder;
};

// here.ai exists while /gone/away.ai does not, so only the second object needs a dialog.
TEST_F(RelocateTest, AMovedLayerFileIsLookedForAndTheAnswerBecomesItsSource) {
    ObjectX* there = layerObject(existingFile("here.ai"), "Here");
    Art here = art[0];
    ObjectX* moved = layerObject("/gone/away.ai", "Away");
    ASSERT_TRUE(there != nullptr && moved != nullptr);
    // layerObject replaced art each time, so Here's entry is put back in front for both files to
    // read.
    art.insert(art.begin(), here);
    scene().select(there, 1);
    scene().toggleSelection(moved, 1);
    manager.refreshSelection(false);

    // Skipping the only missing file still reloads the file that opens.
    parses = 0;
    // With no open answers the dialog is cancelled, yet the call returns 0 after reading the file
    // that exists once, and the missing source stays as it was.
    EXPECT_EQ(0, manager.relocateIllustratorFile());
    EXPECT_EQ(1, parses);
    ASSERT_EQ(1u, ui.openDialogs.size());
    EXPECT_EQ("\rPlease locate Adobe Illustrator file: away.ai", ui.openDialogs[0].prompt);
    EXPECT_EQ(14, ui.openDialogs[0].fileType);
    EXPECT_EQ("away.ai", ui.openDialogs[0].startName);
    EXPECT_EQ("/gone/away.ai", sourceOf(moved));

    std::string found = existingFile("found.ai");
    ui.openAnswers = {found};
    ui.panelUpdates.clear();
    art[1].width = 40;
    parses = 0;
    // Both files are read this time, the answer becomes the moved object's source, the 40-wide
    // edit shows in its outline, and panel 4 is updated once.
    EXPECT_EQ(0, manager.relocateIllustratorFile());
    EXPECT_EQ(2, parses);
    EXPECT_EQ(found, sourceOf(moved));
    EXPECT_NEAR(40, outlineBounds(*moved->faceProfile()).maxX, 1e-9);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 0}}), ui.panelUpdates);
}

TEST_F(RelocateTest, NothingReloadedGives204AndAMissingCurrentObject203) {
    // With no current object the call gives 203; with only a missing file whose dialog is
    // cancelled, nothing is reloaded and it gives 204.
    EXPECT_EQ(203, manager.relocateIllustratorFile());
    ObjectX* moved = layerObject("/gone/away.ai", "Away");
    ASSERT_NE(nullptr, moved);
    manager.refreshSelection(false);
    EXPECT_EQ(204, manager.relocateIllustratorFile());  // the dialog was cancelled
    EXPECT_EQ(1u, ui.openDialogs.size());

    // An object opened without layers has no layer to reload.
    art[0].layer = "";
    GrowArray<Object*> made;
    ASSERT_EQ(0, build(false, false, false, false, &made));
    manager.refreshSelection(false);
    ui.openDialogs.clear();
    EXPECT_EQ(204, manager.relocateIllustratorFile());
    EXPECT_TRUE(ui.openDialogs.empty());
}

// The OBJ reader counts its calls and makes a Wheel and a Door cube under the given parent.
TEST_F(RelocateTest, ModelObjectsOfOneMissingFileAskEachAndReadTheFileOnce) {
    int reads = 0;
    setModelReader(ModelFormat::OBJ, [&](const char*, SceneMember* parent,
                                         GrowArray<Object*>& created, const float*) {
        ++reads;
        for (const char* name : {"Wheel", "Door"}) {
            ObjectP* part = createCubePrimitive(parent->scene(), name, 5, 5, 5);
            part->linkUnder(static_cast<DAGNode*>(parent));
            created.append(part);
        }
        return 0;
    });
    // Both objects name the same missing file and keep their original names, which match the parts
    // the reader makes.
    for (const char* name : {"Wheel", "Door"}) {
        ObjectP* part = createCubePrimitive(&scene(), (std::string("My ") + name).c_str(), 1, 1, 1);
        part->setFileName(PathName("/models/car.obj"));
        part->setFileType(static_cast<int>(ModelFormat::OBJ));
        part->setOriginalName(name);
        scene().toggleSelection(part, 1);
    }
    // A primitive made in the program is left alone.
    scene().toggleSelection(createCubePrimitive(&scene(), "Made here", 1, 1, 1), 1);
    manager.refreshSelection(false);
    std::string found = existingFile("car.obj");
    ui.openAnswers = {found, found};
    int steps = undoSteps();
    // Each object asks for the file and gets one undo step, but the file is read only once.
    EXPECT_EQ(0, manager.relocateIllustratorFile());
    EXPECT_EQ(steps + 2, undoSteps()) << "each object reloaded";
    ASSERT_EQ(2u, ui.openDialogs.size());
    EXPECT_EQ("\rPlease locate the file: car.obj", ui.openDialogs[1].prompt);
    EXPECT_EQ(34, ui.openDialogs[1].fileType);
    EXPECT_EQ(1, reads);
}

TEST_F(IllustratorTest, OpeningStartsTheDialogFromTheCallerAndCentresWhenForced) {
    int owner = 0;
    int steps = undoSteps();
    // The caller's owner reaches the dialog, which starts with open as layers, layer cycle and
    // move to centre all ticked; cancelling returns 209 and adds no undo step.
    EXPECT_EQ(209, manager.openIllustratorFile(0, true, false, &owner));
    EXPECT_EQ(&owner, ui.illustratorOwner);
    EXPECT_EQ(1, ui.shownIllustratorChoices.openAsLayers);
    EXPECT_EQ(1, ui.shownIllustratorChoices.layerCycle);
    EXPECT_EQ(1, ui.shownIllustratorChoices.moveToCenter);
    EXPECT_EQ(steps, undoSteps()) << "a cancelled dialog records nothing";

    Art a;
    a.name = "Star";
    a.shape = 8;
    a.x0 = 100;
    a.y0 = 50;
    a.width = 40;
    a.height = 20;
    art = {a};
    ui.nextPath = "/art/star.ai";
    // The user unticks Move Objects to Center; the caller's force centring
    // still centres the artwork.
    ui.illustratorChoices.moveToCenter = 0;
    // The forced centring puts the 40 by 20 star at (-20,-10)-(20,10), so each axis's minimum and
    // maximum sum to zero.
    EXPECT_EQ(0, manager.openIllustratorFile(0, false, true));
    EXPECT_EQ(0, ui.shownIllustratorChoices.openAsLayers);
    EXPECT_EQ(nullptr, ui.illustratorOwner);
    EXPECT_EQ(steps + 1, undoSteps());
    auto* star = dynamic_cast<ObjectX*>(scene().findObject("Star"));
    ASSERT_NE(nullptr, star);
    Box2D centred = outlineBounds(*star->faceProfile());
    EXPECT_NEAR(0, centred.minX + centred.maxX, 1e-9);
    EXPECT_NEAR(0, centred.minY + centred.maxY, 1e-9);

    // Without the force, the dialog's choice holds.
    art[0].name = "Kept";
    // Without force, the unticked choice keeps the artwork where the file put it, starting at x =
    // 100.
    EXPECT_EQ(0, manager.openIllustratorFile(0, false, false));
    auto* kept = dynamic_cast<ObjectX*>(scene().findObject("Kept"));
    ASSERT_NE(nullptr, kept);
    EXPECT_NEAR(100, outlineBounds(*kept->faceProfile()).minX, 1e-9);

    // Nothing usable in the file: -1 and no object.
    art.clear();
    // With the default arguments and no paths in the file, the open fails with -1.
    EXPECT_EQ(-1, manager.openIllustratorFile());
}

}  // namespace
