// A scene with one member of each kind a project holds, saved, loaded and saved again.
#include <gtest/gtest.h>

#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "simulation/flag_cluster.h"
#include "test_support/member_classes.h"
#include "test_support/scene_file.h"
#include "test_support/temp_folder.h"
#include "test_support/text_objects.h"

namespace {

// The first line where the two texts part, with its number, or empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    size_t at = 0;
    for (int line = 1;; ++line) {
        size_t endA = a.find('\n', at), endB = b.find('\n', at);
        std::string lineA = a.substr(at, endA == std::string::npos ? std::string::npos : endA - at);
        std::string lineB = b.substr(at, endB == std::string::npos ? std::string::npos : endB - at);
        if (lineA != lineB || endA != endB)
            return "line " + std::to_string(line) + ": \"" + lineA + "\" then \"" + lineB + "\"";
        // Both texts ended on equal lines, so no difference is reported.
        if (endA == std::string::npos) return "";
        at = endA + 1;
    }
}

// "Hello" in three styles (the "ll" larger, the "o" wider), with the editor block holding the
// same text and one extruded object per character. The block's font carries the name and the
// file path of the font it was made from.
void addText(SceneX& scene, quorvane::Font& font) {
    auto* block = new TextBlock(&scene, "Hello Block");
    block->setOfficialName("Hello");
    // The block's font holds only the source font's name and path, which the saved file is checked
    // for later.
    quorvane::Font* blockFont = block->addFont();
    blockFont->fontName = font.fontName;
    blockFont->filePath = font.filePath;
    TextAttr plain;
    TextAttr big;
    big.Size = 96;
    TextAttr wide;
    wide.WidthScale = 150;
    wide.Kerning = 2;
    // Styles by index: H plain, e and the first l at size 96, the second l at width 150 with
    // kerning 2, and o plain.
    const TextAttr* styles[] = {&plain, &big, &big, &wide, &plain};
    const std::string text = "Hello";
    // A line must exist before characters are inserted.
    block->lines().push_back(TextLine{});
    double x = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const TextAttr& style = *styles[i];
        block->insertChar(block->charCount(), text[i], style, false);
        TextChar* c = block->charAt(block->charCount() - 1);
        c->charPosX = x;
        // Width = advance * Size * WidthScale / 100, so WidthScale 150 makes a glyph 1.5 times its
        // width at 100. Positions accumulate from 0, with each character starting where the
        // previous one ended.
        c->charWidth = font.glyphAdvance(text[i]) * style.Size * style.WidthScale / 100;
        x += c->charWidth;
    }
    block->renumberChars();
    // The editor block is copied after renumbering, so it holds the same numbered characters.
    block->editorBlock()->assign(*block);
    for (int i = 0; i < block->charCount(); ++i) {
        TextChar* c = block->charAt(i);
        TextAttr* style = block->charStyle(i);
        std::string name;
        block->charMemberName(c->code, name);
        auto* face = new ProfileT(&scene, (name + " profile").c_str(), block, i);
        InputProfile2 glyph;
        glyph.assign(*font.glyphProfile(c->code));
        // Each glyph outline is scaled by the character's size and width and height scales, then
        // moved to its position, so the faces lie side by side as laid out above.
        glyph.scale(style->Size * style->WidthScale / 100, style->Size * style->HeightScale / 100);
        glyph.translate(c->charPosX, c->charPosY);
        face->setGlyphOutline(glyph);
        auto* object = new ObjectX(&scene, name.c_str());
        object->setFaceByName(face->name());
        // Style "Bevelled" must already exist; buildProject makes it before calling addText.
        object->setStyleByName("Bevelled");
    }
}

// A camera that follows a smoothed path from one pose to the next. The first pose's end angle
// is set; the last one's is left unset, and reading gives it a value.
void addCameraPath(SceneX& scene) {
    auto* camera = new CameraX(&scene, "Camera");
    auto* track = new AnimTrack(&scene, "Camera Track", AnimTrackType::Camera);
    track->setTrackNodeByName("Camera");
    AnimPose* first = track->appendPose();
    first->setFrames(0, 10);
    AnimTransition* path = track->appendTransition();
    path->setFrames(10, 20);
    path->doAutoSmooth = true;
    AnimPose* last = track->appendPose();
    last->setFrames(30, 10);
    for (AnimTrackSegment* s :
         {static_cast<AnimTrackSegment*>(first), static_cast<AnimTrackSegment*>(path),
          static_cast<AnimTrackSegment*>(last)})
        s->addElementCache()->setCamera(camera);
    first->cacheAt(0)->cameraCache().eye = {0, 0, 100};
    first->cacheAt(0)->cameraCache().distance = 100;
    last->cacheAt(0)->cameraCache().eye = {50, 20, 80};
    last->cacheAt(0)->cameraCache().distance = 60;
    // Only the first pose sets distributeParam2b. The test expects the last pose's unset value to
    // be written as -10000.000000 and to read back as 360.
    first->settings().distributeParam2b = 360;
}

void buildProject(SceneX& scene, quorvane::Font& font) {
    // Order matters here: materials come before the style that names them, the bevel profile
    // before the style, and the style before the plate and the text that use it.
    new MaterialX(&scene, "defaultMtl");
    auto* gold = new MaterialX(&scene, "Gold");
    gold->setBaseColor(ColorRGBA(0.9f, 0.7f, 0.2f, 1.0f));
    gold->setSpecular(40, 80);
    auto* glass = new MaterialX(&scene, "Glass");
    glass->setTransparencyAmount(60);

    auto* bevel = new ProfileI(&scene, "Round Bevel");
    InputProfile2 side;
    addPolygonShape(side, {{0, 0}, {6, 8}, {8, 20}, {8, 80}, {6, 92}, {0, 100}}, false);
    bevel->setInputProfile(side);
    auto* style = new ObjectXStyle(&scene, "Bevelled", 15);
    style->setPerimeterProfileByName("Round Bevel");
    style->setDepth(20);
    // Parts 0 and 2 get the two named materials.
    style->setPartMaterial(0, "Gold", true);
    style->setPartMaterial(2, "Glass", true);

    auto* face = new ProfileI(&scene, "Plate Face");
    InputProfile2 outline;
    addPolygonShape(outline, {{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    face->setInputProfile(outline);
    auto* plate = new ObjectX(&scene, "Plate");
    plate->setFaceByName("Plate Face");
    plate->setStyleByName("Bevelled");
    plate->transform().setTranslate(Vector3D(0, -60, 0));

    addText(scene, font);
    addCameraPath(scene);
    FlagUnit settings;
    settings.preRollFrames = 2;
    auto* flag = new FlagCluster(&scene, "Flag", &settings);
    flag->transform().setTranslate(Vector3D(150, 0, 0));
    // The flag's geometry is built before saving, at preview detail.
    flag->updateGeometry(DetailLevel::Preview);
}

}  // namespace

TEST(SavedSceneTest, AProjectSavesLoadsAndSavesAgainByteIdentically) {
    MemberClassesRegistered registered;
    installFixtureFonts();
    TempFolder folder;
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    SceneX scene("Project");
    buildProject(scene, *font);
    // setWriteAll is set before every write, so each of the three files is written under the same
    // setting.
    scene.setWriteAll(true);
    const std::string first = writeScene(scene, folder / "first.qvp");
    // These markers confirm that text attributes, the flag, the font path and the unset angle
    // reached the file, so the later comparisons cover them.
    ASSERT_NE(std::string::npos, first.find("begin TextAttr"));
    ASSERT_NE(std::string::npos, first.find("begin ObjectC-FlagCluster"));
    ASSERT_NE(std::string::npos, first.find("fontInfo \"" + font->filePath + "\" 0 0\n"));
    ASSERT_NE(std::string::npos, first.find("distributeParam2b -10000.000000\n"));

    SceneX loaded("Project");
    // readScene returns 0 on success.
    ASSERT_EQ(0, readScene(loaded, folder / "first.qvp"));
    // The unset end angle is given its value on reading, and is still written as unset.
    auto* track = dynamic_cast<AnimTrack*>(loaded.findTrack("Camera Track"));
    ASSERT_NE(nullptr, track);
    auto* last = dynamic_cast<AnimPose*>(track->segment(track->segmentCount() - 1));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(360.0, last->settings().distributeParam2b);
    loaded.setWriteAll(true);
    const std::string second = writeScene(loaded, folder / "second.qvp");
    // Comparing line by line makes a failure name the first differing line instead of dumping both
    // files.
    EXPECT_EQ("", firstDifference(first, second));

    SceneX again("Project");
    ASSERT_EQ(0, readScene(again, folder / "second.qvp"));
    again.setWriteAll(true);
    // A third generation is compared with the first, so a change that only shows after two loads
    // still fails.
    EXPECT_EQ("", firstDifference(first, writeScene(again, folder / "third.qvp")));
    // The fixture fonts are removed again so they do not carry over into later tests.
    defaultUiHooks().setInstalledFonts({});
}

// An object's face profile is written after the objects: a loaded object must still be
// built from it, as the object it was saved from.
TEST(SavedSceneTest, LoadedObjectsAreBuiltFromTheirFaceProfiles) {
    MemberClassesRegistered registered;
    installFixtureFonts();
    TempFolder folder;
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    SceneX scene("Project");
    buildProject(scene, *font);
    scene.setWriteAll(true);
    writeScene(scene, folder / "first.qvp");
    SceneX loaded("Project");
    ASSERT_EQ(0, readScene(loaded, folder / "first.qvp"));
    int objects = 0;
    for (int i = 0; i < scene.objectCount(); ++i) {
        auto* saved = dynamic_cast<ObjectX*>(scene.objectAt(i));
        if (saved == nullptr) continue;
        SCOPED_TRACE(saved->name());
        auto* read = dynamic_cast<ObjectX*>(loaded.findObject(saved->name()));
        ASSERT_NE(nullptr, read);
        const Box3D a = saved->localBounds(DetailLevel::Preview);
        const Box3D b = read->localBounds(DetailLevel::Preview);
        // A width above 1 ensures the check is not passed by two empty boxes. minZ is not
        // compared.
        EXPECT_GT(a.maxX - a.minX, 1.0);
        EXPECT_NEAR(a.minX, b.minX, 1e-6);
        EXPECT_NEAR(a.maxX, b.maxX, 1e-6);
        EXPECT_NEAR(a.minY, b.minY, 1e-6);
        EXPECT_NEAR(a.maxY, b.maxY, 1e-6);
        EXPECT_NEAR(a.maxZ, b.maxZ, 1e-6);
        ++objects;
    }
    // At least six: the loop counts every ObjectX in the saved scene.
    EXPECT_GE(objects, 6);  // the plate and the five characters
    defaultUiHooks().setInstalledFonts({});
}
