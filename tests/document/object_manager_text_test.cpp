/*
 * Tests of building extruded per-character objects from a text block and keeping them in step with
 * edits, deletions, relinking under a null and animation tracks. TextObjectsTest creates one-line
 * blocks in a loaded DejaVu Sans font at size 72 and lays them out with layOutOneLine, which is
 * also installed as the ui's layout. Its build helper calls buildTextObjects with the default
 * extrusion style and then renumbers the characters. TextOnTracksTest adds a track manager whose
 * host knows the object manager, so built characters are put on tracks, and it detaches that track
 * manager before the base fixture is torn down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "document/object_manager_fixture.h"
#include "document/track_host.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/object_p.h"
#include "test_support/text_objects.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

// Lays a block out on one line as the text editor does: each character
// advances by its glyph's width at the style's size.
void layOutOneLine(TextBlock& block) {
    double x = 0;
    for (int i = 0; i < block.charCount(); ++i) {
        TextChar* c = block.charAt(i);
        TextAttr* style = block.charStyle(i);
        quorvane::Font* font = block.fontAt(style->Index);
        // A character with no font, or a glyph whose advance is 0, falls back to half an em below.
        double advance = font != nullptr ? font->glyphAdvance(c->code) : 0.0;
        c->charPosX = x;
        c->charPosY = 0;
        // The width is the advance times the size, scaled by WidthScale as a percentage: an
        // advance of 0.6 at size 72 and WidthScale 100 gives 0.6 * 72 * 100 / 100 = 43.2.
        c->charWidth = (advance > 0 ? advance : 0.5) * style->Size * style->WidthScale / 100;
        x += c->charWidth;
    }
}

class TextObjectsTest : public ObjectCommandsTest {
protected:
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        font = loadDejaVuSans();
        // ASSERT_FALSE ends SetUp if the font could not be loaded, so no test runs without glyphs.
        ASSERT_FALSE(font->failed());
        // Layouts that the manager asks the ui for then match the positions the test computes
        // itself.
        ui.layout = layOutOneLine;
    }

    TextBlock* makeBlock(const std::string& text, int alignment = 0) {
        auto* block = new TextBlock(&scene(), (text + " Block").c_str());
        // The official name is the text alone, so built objects are named like "ABC A".
        block->setOfficialName(text.c_str());
        block->addFont()->assign(*font);
        TextAttr style;
        style.Size = 72;
        style.Alignment = alignment;
        // Each character goes at the end of the block with the same style; the block is laid out
        // before it is returned, so built profiles have positions.
        for (unsigned char code : text) block->insertChar(block->charCount(), code, style, false);
        block->ensureEditorBlock(nullptr);
        layOutOneLine(*block);
        return block;
    }
    int build(TextBlock* block) {
        auto* style = dynamic_cast<ObjectXStyle*>(scene().findObjectStyle("defaultObjXStyle"));
        int result = manager.buildTextObjects(block, nullptr, style, false, false, -1, nullptr,
                                              false, false, false, true, false);
        // Renumbers the block's characters after each build, before a test reads their indices.
        block->renumberChars();
        return result;
    }
    std::vector<ObjectX*> objectsOf(TextBlock* block) {
        GrowArray<ObjectX*> list;
        manager.collectTextBlockObjects(block, block, list);
        return std::vector<ObjectX*>(list.begin(), list.end());
    }
    static int indexOf(ObjectX* object) {
        // The static_cast relies on every character object's face profile being a ProfileT.
        return static_cast<ProfileT*>(object->faceProfile())->charIndex();
    }

    std::unique_ptr<quorvane::Font> font;
};

TEST_F(TextObjectsTest, ChangingTheLastLetterKeepsTheOthersObjectsAndReplacesIt) {
    TextBlock* block = makeBlock("ABC");
    ASSERT_EQ(0, build(block));
    std::vector<ObjectX*> before = objectsOf(block);
    ASSERT_EQ(3u, before.size());
    std::vector<std::string> names, styles;
    for (ObjectX* o : before) {
        names.push_back(o->name());
        styles.push_back(o->style()->name());
    }
    EXPECT_EQ("ABC A", names[0]);
    // Each character gets its own style, named after the object with a numeric suffix.
    EXPECT_EQ("ABC A-style.1", styles[0]);

    TextAttr style = *block->charStyle(2);
    block->removeChars(2, 1);
    block->insertChar(2, 'D', style, false);
    // The first two objects keep their pointers, names, styles and indices; only C's object is
    // replaced.
    ASSERT_EQ(0, manager.rebuildTextObjects(block, false, true));

    std::vector<ObjectX*> after = objectsOf(block);
    ASSERT_EQ(3u, after.size());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before[i], after[i]);
        EXPECT_EQ(names[i], after[i]->name());
        EXPECT_EQ(styles[i], after[i]->style()->name());
        EXPECT_EQ(i, indexOf(after[i]));
    }
    EXPECT_EQ("ABC D", std::string(after[2]->name()));
    EXPECT_EQ(nullptr, scene().findObject(names[2].c_str())) << "C's object is gone";
    EXPECT_EQ(2, indexOf(after[2]));
    // The new character's object follows B's in the object list.
    EXPECT_EQ(scene().objectIndex(after[1]) + 1, scene().objectIndex(after[2]));
}

TEST_F(TextObjectsTest, MissingLettersBecomePlaceholderSquaresWithOneMessage) {
    TextBlock* block = makeBlock("BAB");
    // A zero advance for B makes its glyph count as missing; the block is laid out again with the
    // fallback width.
    block->fontAt(0)->advances['B'] = 0.0f;
    layOutOneLine(*block);
    ASSERT_EQ(0, build(block));
    std::vector<ObjectX*> objects = objectsOf(block);
    ASSERT_EQ(3u, objects.size());
    // B is missing twice but only one alert is shown.
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ(
        "\rOne or more objects cannot be created because their characters are missing in the "
        "font file.  Placeholder objects will be substituted.",
        alerts()[0]);
    // The placeholder square spans 0 .. 0.9 of the character's width.
    double width = block->charAt(0)->charWidth;
    Box2D square = objects[0]->faceProfile()->bounds(false);
    EXPECT_NEAR(0.0, square.minX, 1e-9);
    EXPECT_NEAR(0.9 * width, square.maxX, 1e-9);
    Box2D letter = objects[1]->faceProfile()->bounds(false);
    EXPECT_GT(letter.maxX - letter.minX, 0.5 * block->charAt(1)->charWidth) << "A is a glyph";
}

TEST_F(TextObjectsTest, ACentredBlockShiftsEveryCharacterByHalfTheWidthBeforeTheOrigin) {
    TextBlock* block = makeBlock("HI", 1);
    block->setMaxWidth(200);
    // The block is centred in a maximum width of 200, so every offset is the origin plus half of
    // 200 plus charPosX: H at charPosX 0 ends at 10 + 100 + 0 = 110.
    block->Origin[0] = 10;
    block->Origin[1] = 20;
    ASSERT_EQ(0, build(block));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TextChar* c = block->charAt(i);
        EXPECT_DOUBLE_EQ(10 + 100 + c->charPosX, c->profileOffset[0]);
        EXPECT_DOUBLE_EQ(20, c->profileOffset[1]);
    }
    TextBlock* left = makeBlock("LO", 0);
    left->setMaxWidth(200);
    ASSERT_EQ(0, build(left));
    // A left-aligned block with the default origin is not shifted at all.
    EXPECT_DOUBLE_EQ(left->charAt(1)->charPosX, left->charAt(1)->profileOffset[0]);
}

TEST_F(TextObjectsTest, DeletingTheMiddleCharacterLeavesTwoRenumberedObjects) {
    TextBlock* block = makeBlock("XYZ");
    ASSERT_EQ(0, build(block));
    std::vector<ObjectX*> objects = objectsOf(block);
    ASSERT_EQ(3u, objects.size());
    scene().select(objects[1], 1);
    // The middle character leaves the block along with its object; X and Z keep their objects,
    // renumbered 0 and 1.
    manager.deleteSelectedWithText();

    ASSERT_EQ(2, block->charCount());
    EXPECT_EQ('X', block->charAt(0)->code);
    EXPECT_EQ('Z', block->charAt(1)->code);
    std::vector<ObjectX*> left = objectsOf(block);
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ(objects[0], left[0]);
    EXPECT_EQ(objects[2], left[1]);
    EXPECT_EQ(0, indexOf(left[0]));
    EXPECT_EQ(1, indexOf(left[1]));

    std::string name = block->name();
    scene().select(left[0], 1);
    scene().addToSelection(left[1], 1, false, false);
    // Deleting every remaining character removes the block and its objects too.
    manager.deleteSelectedWithText();
    EXPECT_EQ(nullptr, scene().findTextBlock(name.c_str()));
    EXPECT_EQ(nullptr, scene().findObject("XYZ X"));
}

TEST_F(TextObjectsTest, RelinkingPutsCharactersUnderANullAndDifferentTurnsCannotLink) {
    TextBlock* same = makeBlock("OK");
    ASSERT_EQ(0, build(same));
    TextBlock* turned = makeBlock("NO");
    ASSERT_EQ(0, build(turned));
    // Turning one character of NO by 15 degrees about z keeps that block from being linked; the
    // hooks are reset so only the alert from relinking is counted.
    objectsOf(turned)[1]->transform().setRotate(Vector3D(0, 0, 15));
    defaultUiHooks().reset();

    manager.relinkTextBlocks();

    EXPECT_EQ(TextBlock::kLinked, same->linkState());
    EXPECT_EQ(TextBlock::kNotLinked, turned->linkState());
    Object* null = scene().findObject("OK");
    ASSERT_NE(nullptr, null);
    // Linking creates a null named after the block's official name, and both characters of OK hang
    // under it.
    EXPECT_TRUE(isNullPrimitiveObjectOfTypeOne(null));
    for (ObjectX* c : objectsOf(same)) EXPECT_EQ(null, c->parent());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ(
        "Some Quorvane Text Blocks could not be linked.\r\rEditing these text blocks may change "
        "their positions.",
        alerts()[0]);
}

TEST_F(TextObjectsTest, AWholeBlockIsSelectedFromOneCharacterAndTheNullStandsForIt) {
    TextBlock* block = makeBlock("ABC");
    ASSERT_EQ(0, build(block));
    manager.relinkTextBlocks();
    std::vector<ObjectX*> objects = objectsOf(block);
    scene().select(objects[1], 1);
    scene().clearSelection(true);
    scene().addToSelection(objects[1], 1, false, false);
    // One selected character grows to the whole block of 3; a second call finds nothing to add and
    // returns false.
    EXPECT_TRUE(manager.selectWholeTextBlocks());
    EXPECT_EQ(3, scene().selectionCount());
    EXPECT_FALSE(manager.selectWholeTextBlocks());

    Object* null = scene().findObject("ABC");
    ASSERT_NE(nullptr, null);
    scene().clearSelection(true);
    // With only the null selected, the refresh takes the block's first character as the current
    // text block and its style as the current profile.
    scene().addToSelection(null, 1, false, false);
    manager.refreshSelection(false);
    EXPECT_EQ(objects[0], manager.currentTextBlock());
    ASSERT_NE(nullptr, manager.currentProfile());
    EXPECT_EQ(objects[0]->style(), manager.currentProfile());
}

}  // namespace

namespace {

class TextOnTracksTest : public TextObjectsTest {
protected:
    void SetUp() override {
        TextObjectsTest::SetUp();
        // Set here because the track manager is a member of this fixture and is built only after
        // the base fixture's manager.
        manager.setTrackManager(&tracks);
    }
    void TearDown() override {
        // Detached before the base TearDown, so the manager is not left pointing at the track
        // manager.
        manager.setTrackManager(nullptr);
        TextObjectsTest::TearDown();
    }
    int buildOnTrack(TextBlock* block, TextBlock* previous, bool replace) {
        auto* style = dynamic_cast<ObjectXStyle*>(scene().findObjectStyle("defaultObjXStyle"));
        // Like build, but passes the previous block, and two of the flags follow replace, one
        // negated.
        int result = manager.buildTextObjects(block, previous, style, !replace, false, -1, nullptr,
                                              false, false, false, true, replace);
        block->renumberChars();
        return result;
    }

    DocumentTrackHost host{&scenes, &manager, nullptr};
    VividTrackManager tracks{&host};
};

TEST_F(TextOnTracksTest, AChangedLastLetterKeepsTheTrackOfTheOthersAndJoinsIt) {
    TextBlock* block = makeBlock("ABC");
    ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
    std::vector<ObjectX*> before = objectsOf(block);
    AnimTrack* track = tracks.findTrackOfObject(before[0], nullptr);
    ASSERT_NE(nullptr, track);
    // A new block's characters are put on one shared track.
    for (ObjectX* o : before) EXPECT_EQ(track, tracks.findTrackOfObject(o, nullptr)) << o->name();

    TextAttr style = *block->charStyle(2);
    block->removeChars(2, 1);
    block->insertChar(2, 'D', style, false);
    // After the rebuild, the kept objects and D's new object are all on that same track.
    ASSERT_EQ(0, manager.rebuildTextObjects(block, true, true));
    std::vector<ObjectX*> after = objectsOf(block);
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ(before[0], after[0]);
    EXPECT_EQ(before[1], after[1]);
    for (ObjectX* o : after) EXPECT_EQ(track, tracks.findTrackOfObject(o, nullptr)) << o->name();
}

TEST_F(TextOnTracksTest, ReplacingAnUnchangedBlockInSetModeKeepsEveryWorldPlacement) {
    tracks.setMode = true;
    TextBlock* block = makeBlock("WAVE");
    ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
    std::vector<ObjectX*> objects = objectsOf(block);
    ASSERT_EQ(4u, objects.size());
    // The characters were turned and scaled together and moved apart.
    std::vector<Box3D> placed;
    for (size_t i = 0; i < objects.size(); ++i) {
        Transform& t = objects[i]->transform();
        t.setRotate(Vector3D(10, 20, 30));
        t.setScale(Vector3D(1.5, 0.5, 2));
        t.setTranslate(Vector3D(5.0 * i, -3, 7));
        // Records each character's world bounds after turning, scaling and moving it.
        placed.push_back(objects[i]->worldBounds(DetailLevel::Preview));
    }

    SceneX scratch("copy");
    // A copy of the block, kept in a scratch scene, serves as the previous, unchanged version.
    TextBlock unchanged(&scratch, *block, 2);
    // Rebuilding in place from that copy must leave every world bound within 1e-6.
    ASSERT_EQ(0, buildOnTrack(block, &unchanged, true));
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        Box3D now = objects[i]->worldBounds(DetailLevel::Preview);
        EXPECT_NEAR(placed[i].minX, now.minX, 1e-6);
        EXPECT_NEAR(placed[i].maxX, now.maxX, 1e-6);
        EXPECT_NEAR(placed[i].minY, now.minY, 1e-6);
        EXPECT_NEAR(placed[i].maxY, now.maxY, 1e-6);
        EXPECT_NEAR(placed[i].minZ, now.minZ, 1e-6);
        EXPECT_NEAR(placed[i].maxZ, now.maxZ, 1e-6);
    }
}

TEST_F(TextOnTracksTest, AnEditOfALinkedBlockMovesEachCharactersTrackPivotToItsNewCentre) {
    TextBlock* block = makeBlock("iO");
    ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
    manager.relinkTextBlocks();
    std::vector<ObjectX*> objects = objectsOf(block);
    AnimTrack* track = tracks.findTrackOfObject(objects[1], nullptr);
    ASSERT_NE(nullptr, track);
    // The block's null is found by its row on the timeline.
    FakeTimeline timeline(scene());
    tracks.timeline = &timeline;

    // A wider first letter pushes the kept O to the right: its outline
    // moves, its own transform does not.
    TextAttr style = *block->charStyle(0);
    block->removeChars(0, 1);
    block->insertChar(0, 'W', style, false);
    layOutOneLine(*block);
    ASSERT_EQ(0, manager.rebuildTextObjects(block, true, true));
    std::vector<ObjectX*> after = objectsOf(block);
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ(objects[1], after[1]);
    for (ObjectX* o : after) {
        SCOPED_TRACE(o->name());
        AnimElementCache* cache = track->segment(0)->findCacheByElement(o);
        ASSERT_NE(nullptr, cache);
        Box3D b = o->bounds(DetailLevel::Preview2D);
        // Each character's cached start origin on the track sits at the centre of its 2D preview
        // bounds.
        EXPECT_NEAR((b.minX + b.maxX) / 2, cache->start().origin().x, 1e-6);
        EXPECT_NEAR((b.minY + b.maxY) / 2, cache->start().origin().y, 1e-6);
    }
    tracks.timeline = nullptr;
}

TEST_F(TextOnTracksTest, ANewCharacterJoinsTheSelectionsTrackUnlessThatIsForSetModeOnly) {
    for (bool onlyInSetMode : {false, true}) {
        SCOPED_TRACE(onlyInSetMode);
        TextBlock* block = makeBlock(onlyInSetMode ? "KL" : "MN");
        ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
        AnimTrack* own = tracks.findTrackOfObject(objectsOf(block)[0], nullptr);
        ObjectP* other =
            createCubePrimitive(&scene(), onlyInSetMode ? "Cube 2" : "Cube 1", 1, 1, 1);
        GrowArray<SceneMember*> one;
        one.append(other);
        // A cube on its own track, which is the one selected during the rebuild.
        tracks.createTrack("Object Track.1", one, AnimTrackType::Object, true, false, true, 0, true,
                           -1);
        AnimTrack* selected = tracks.findTrackOfObject(other, nullptr);
        ASSERT_TRUE(own != nullptr && selected != nullptr && own != selected);
        FakeTimeline timeline(scene());
        tracks.timeline = &timeline;
        scene().select(other, 1);

        SceneX scratch("copy");
        // The block as it was before O is appended, used to tell the new character apart.
        TextBlock before(&scratch, *block, 2);
        block->insertChar(2, 'O', *block->charStyle(1), false);
        layOutOneLine(*block);
        auto* style = dynamic_cast<ObjectXStyle*>(scene().findObjectStyle("defaultObjXStyle"));
        ASSERT_EQ(0, manager.buildTextObjects(block, &before, style, true, false, -1, nullptr,
                                              onlyInSetMode, false, false, true, false));
        std::vector<ObjectX*> after = objectsOf(block);
        ASSERT_EQ(3u, after.size());
        // The new O joins the selected cube's track, except with the set-mode-only flag, when it
        // joins the block's own track.
        EXPECT_EQ(onlyInSetMode ? own : selected, tracks.findTrackOfObject(after[2], nullptr));
        tracks.timeline = nullptr;
    }
}

TEST_F(TextOnTracksTest, DeletingACharacterTakesItOffItsTrackAndKeepsTheOthers) {
    TextBlock* block = makeBlock("XYZ");
    ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
    std::vector<ObjectX*> objects = objectsOf(block);
    AnimTrack* track = tracks.findTrackOfObject(objects[0], nullptr);
    ASSERT_NE(nullptr, track);
    std::string middle = objects[1]->name();
    scene().select(objects[1], 1);
    manager.deleteSelectedWithText();

    // Only Y's object is gone; X and Z stay on the block's track.
    EXPECT_EQ(nullptr, scene().findObject(middle.c_str()));
    std::vector<ObjectX*> left = objectsOf(block);
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ(objects[0], left[0]);
    EXPECT_EQ(objects[2], left[1]);
    for (ObjectX* o : left) EXPECT_EQ(track, tracks.findTrackOfObject(o, nullptr)) << o->name();
}

TEST_F(TextOnTracksTest, RelinkingHangsTheNewNullOnTheCharactersTrack) {
    TextBlock* block = makeBlock("GO");
    ASSERT_EQ(0, buildOnTrack(block, nullptr, false));
    std::vector<ObjectX*> objects = objectsOf(block);
    AnimTrack* track = tracks.findTrackOfObject(objects[0], nullptr);
    ASSERT_NE(nullptr, track);
    manager.relinkTextBlocks();
    Object* null = scene().findObject("GO");
    ASSERT_NE(nullptr, null);
    // The new null is added to the characters' track and parented under the track's node, and
    // every character now hangs under the null.
    EXPECT_TRUE(track->containsObject(null, nullptr, -1));
    EXPECT_EQ(track->trackNode(), null->parent());
    for (ObjectX* o : objects) EXPECT_EQ(null, o->parent()) << o->name();
}

}  // namespace
