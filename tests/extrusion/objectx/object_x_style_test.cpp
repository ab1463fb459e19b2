/*
 * Tests ObjectXStyle, the shared style that supplies extrusion depth, profiles, end caps, part
 * materials and per-shape material bands to the ObjectX members that use it. Styles are either
 * built directly or read through readStyle from a "begin ObjectXStyle ... end ObjectXStyle" block.
 * Many tests write a block, read it into a fresh scene holding members of the same names, and
 * compare the results. Other tests cover hole tracking of the perimeter, part index limits,
 * library name resolution, copying between scenes, media marking and how edits reach only the
 * style's users.
 */
#include "extrusion/objectx/object_x_style.h"

#include <gtest/gtest.h>

#include <string>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "materials/material.h"
#include "test_support/member_classes.h"

namespace {

// Wraps lines in a style block called name, reads it into scene, and returns the member of that
// name as a style. It returns null when the name is missing or belongs to another class. A read
// failure is reported with commandMessage but does not stop the lookup.
ObjectXStyle* readStyle(SceneX& scene, const std::string& lines, const char* name = "S") {
    std::string text =
        "begin ObjectXStyle name \"" + std::string(name) + "\" " + lines + " end ObjectXStyle";
    EXPECT_EQ(0, readIntoScene(scene, text)) << commandMessage();
    return dynamic_cast<ObjectXStyle*>(
        scene.nameTable().find(name) != nullptr
            ? static_cast<SceneMember*>(scene.nameTable().find(name)->value)
            : nullptr);
}

// Returns the material name of a stack's first item, or null when the stack or its first item is
// absent.
const char* firstMaterial(const MaterialStack* stack) {
    const MaterialStackItem* item = stack != nullptr ? stack->getItem(0) : nullptr;
    return item != nullptr ? item->materialHandle.name() : nullptr;
}

}  // namespace

// An empty block must give one front part material and one front stack, both on "defaultMtl", and
// no back materials. The perimeter and hole property sets must each hold one band from 0 to 1 on
// part 0.
TEST(ObjectXStyle, EmptyBlockGivesEveryDefault) {
    MemberClassesRegistered registered;
    SceneX scene;
    ObjectXStyle* s = readStyle(scene, "");
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(ExtrusionStyle::Vivid, s->extrusionStyle());
    EXPECT_TRUE(s->tracksProfile());
    EXPECT_TRUE(s->tracksProperties());
    EXPECT_TRUE(s->tracksXScale());
    EXPECT_EQ(8.0, s->depth());
    EXPECT_EQ(0.1, s->pullBackDistance());
    EXPECT_EQ(0.0, s->spikeAngle());
    EXPECT_EQ(0.0, s->frontFaceOffset());
    EXPECT_EQ(1.0, s->perimeterXScale());
    EXPECT_EQ(1.0, s->holeXScale());
    EXPECT_EQ(BuildAxis::Z, s->buildAxis());
    EXPECT_EQ(0.0, s->buildAngleStart());
    EXPECT_EQ(360.0, s->buildAngleEnd());
    EXPECT_EQ(EndCapKind::Flat, s->backEndCap());
    EXPECT_EQ(EndCapKind::Flat, s->frontEndCap());
    EXPECT_EQ(50.0, s->backEndCapSize());
    EXPECT_EQ(50.0, s->frontEndCapSize());
    EXPECT_EQ(MitreMethod::Fast, s->mitreMethod());
    EXPECT_EQ(15u, s->partFlags());
    ASSERT_EQ(1, s->partMaterials(true).count);
    ASSERT_EQ(1, s->partStacks(true).count);
    EXPECT_STREQ("defaultMtl", firstMaterial(&s->partMaterials(true)[0]));
    EXPECT_STREQ("defaultMtl", firstMaterial(&s->partStacks(true)[0]));
    EXPECT_EQ(0, s->partMaterials(false).count);
    for (const ProfileProperty* set : {&s->perimeterProperties(), &s->holeProperties()}) {
        ASSERT_EQ(1, set->entryCount());
        ASSERT_EQ(1, set->entry(0).intervals.count);
        EXPECT_EQ(0.0, set->entry(0).intervals[0].start);
        EXPECT_EQ(1.0, set->entry(0).intervals[0].end);
        EXPECT_EQ(0, set->entry(0).intervals[0].part);
    }
}

// While the hole tracks the perimeter, hole setters are ignored and holeXScale and holeProfile
// return the perimeter's values. The written block must contain none of the listed keys and must
// still read back as an equal style.
TEST(ObjectXStyle, TrackedHoleSettingsAreNotWrittenAndReadBackEqual) {
    MemberClassesRegistered registered;
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");
    new ProfileI(&scene, "Bevel");
    new ProfileI(&scene, "Other");
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPerimeterProfileByName("Bevel");
    s->setHoleProfileByName("Other");  // ignored while the hole tracks
    s->setPerimeterXScale(2.5);
    s->setHoleXScale(7.0);  // dropped while tracked
    EXPECT_EQ(2.5, s->holeXScale());
    EXPECT_EQ(s->perimeterProfile(), s->holeProfile());
    std::string tracked = writtenBlock(*s);
    for (const char* absent : {"hole \"", "holeXScale", "holeProperties", "backMaterial", "endCap"})
        EXPECT_EQ(std::string::npos, tracked.find(absent)) << absent;

    // The copy scene needs members with the same names, because the block refers to the material
    // and the profiles by name.
    SceneX copy;
    new MaterialX(&copy, "defaultMtl");
    new ProfileI(&copy, "Bevel");
    new ProfileI(&copy, "Other");
    ASSERT_EQ(0, readIntoScene(copy, tracked));
    auto* read = static_cast<ObjectXStyle*>(copy.nameTable().find("S")->value);
    EXPECT_EQ(2.5, read->holeXScale());
    EXPECT_STREQ("Bevel", read->holeProfile()->name());
    EXPECT_TRUE(s->equals(*read));
    EXPECT_EQ(tracked, writtenBlock(*read));

    // Untracked: the hole's own values are written and come back.
    s->setTrackXScale(false);
    s->setHoleXScale(3.0);
    s->setTrackProfile(false);
    EXPECT_FALSE(s->tracksProperties());  // turned off with the profile
    s->setHoleProfileByName("Other");
    GrowArray<MaterialInterval> bands;
    bands.append(MaterialInterval{0.0, 0.4, 1});
    bands.append(MaterialInterval{0.4, 1.0, 2});
    // Two bands split at 0.4 put the hole's first shape on parts 1 and 2.
    s->setHoleInterval(0, bands);
    s->setBackEndCap(EndCapKind::Rounded);
    s->setFrontEndCapSize(20.0);
    std::string untracked = writtenBlock(*s);
    SceneX third;
    new MaterialX(&third, "defaultMtl");
    new ProfileI(&third, "Bevel");
    new ProfileI(&third, "Other");
    ASSERT_EQ(0, readIntoScene(third, untracked));
    auto* back = static_cast<ObjectXStyle*>(third.nameTable().find("S")->value);
    EXPECT_EQ(3.0, back->holeXScale());
    EXPECT_STREQ("Other", back->holeProfile()->name());
    EXPECT_TRUE(back->holeProperties().equals(s->holeProperties()));
    EXPECT_EQ(2, back->holeProperty(0)->intervals[1].part);
    EXPECT_EQ(EndCapKind::Rounded, back->backEndCap());
    EXPECT_EQ(20.0, back->frontEndCapSize());
    EXPECT_EQ(untracked, writtenBlock(*back));
}

// Per the table, a ".N" suffix of one or two digits is dropped when the base name is a library
// profile (ProfileL) and kept when it is a ProfileI. Three-digit suffixes and an empty base are
// always kept.
TEST(ObjectXStyle, NumberedLibraryNamesResolveToTheLibraryProfile) {
    struct Case {
        const char* read;
        bool libraryArch;
        const char* expected;
    } cases[] = {
        {"Arch.2", true, "Arch"},       {"Arch.2", false, "Arch.2"}, {"Arch.12", true, "Arch"},
        {"Arch.123", true, "Arch.123"}, {".5", true, ".5"},
    };
    MemberClassesRegistered registered;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.read << (c.libraryArch ? " library" : " file"));
        SceneX scene;
        if (c.libraryArch)
            new ProfileL(&scene, "Arch");
        else
            new ProfileI(&scene, "Arch");
        ObjectXStyle* s = readStyle(scene, std::string("perim \"") + c.read + "\"");
        ASSERT_NE(nullptr, s);
        EXPECT_STREQ(c.expected, s->perimeterName().name());
    }
}

// Each line is refused with -1: stack or material indices of 6, -1 or 2000000000, an unknown
// nested block, and the two endCap lines. A style built directly accepts part indices 0 to 5.
// partMaterialStack(5) grows the front materials to six, filled with "defaultMtl", while 6 and -1
// give null and setPartStack(6) returns -1.
TEST(ObjectXStyle, PartIndicesOutsideThePartsAreRefused) {
    MemberClassesRegistered registered;
    for (const char* line : {"begin MaterialStack 6 end MaterialStack", "begin MaterialStack -1",
                             "material -1 \"defaultMtl\"", "backMaterial 2000000000 \"defaultMtl\"",
                             "begin somethingElse", "endCap side 2 50", "endCap back 9 50"}) {
        SCOPED_TRACE(line);
        SceneX scene;
        std::string text =
            std::string("begin ObjectXStyle name \"S\" ") + line + " end ObjectXStyle";
        EXPECT_EQ(-1, readIntoScene(scene, text));
    }
    SceneX scene;
    auto* s = new ObjectXStyle(&scene, "S", 15);
    EXPECT_EQ(nullptr, s->partMaterialStack(6, true));
    EXPECT_EQ(nullptr, s->partStack(-1, false));
    EXPECT_EQ(1, s->partMaterials(true).count);
    ASSERT_NE(nullptr, s->partMaterialStack(5, true));
    EXPECT_EQ(6, s->partMaterials(true).count);
    EXPECT_STREQ("defaultMtl", firstMaterial(&s->partMaterials(true)[5]));
    EXPECT_EQ(-1, s->setPartStack(6, MaterialStack(), true));
}

// Setting part 2 grows the front list to three entries, and the unknown name "Missing" adds
// nothing for part 3. After the read, each side's stacks match its materials: three front with
// Gold at 2, and two back with Chrome at 1.
TEST(ObjectXStyle, BackMaterialsAreWrittenAndPartStacksFollowThePartMaterials) {
    MemberClassesRegistered registered;
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");
    new MaterialX(&scene, "Gold");
    new MaterialX(&scene, "Chrome");
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPartMaterial(2, "Gold", true);
    s->setPartMaterial(1, "Chrome", false);
    s->setPartMaterial(3, "Missing", true);  // unknown: nothing changes
    EXPECT_EQ(3, s->partMaterials(true).count);
    std::string text = writtenBlock(*s);
    EXPECT_NE(std::string::npos, text.find("backMaterial 1 \"Chrome\""));

    SceneX copy;
    new MaterialX(&copy, "defaultMtl");
    new MaterialX(&copy, "Gold");
    new MaterialX(&copy, "Chrome");
    ASSERT_EQ(0, readIntoScene(copy, text));
    auto* read = static_cast<ObjectXStyle*>(copy.nameTable().find("S")->value);
    ASSERT_EQ(3, read->partStacks(true).count);
    EXPECT_STREQ("Gold", firstMaterial(&read->partStacks(true)[2]));
    ASSERT_EQ(2, read->partStacks(false).count);
    EXPECT_STREQ("Chrome", firstMaterial(&read->partStacks(false)[1]));
    EXPECT_STREQ("Chrome", firstMaterial(&read->partMaterials(false)[1]));
}

// Four extra stacks on the default material do not count as a difference in either direction, but
// Gold on part 3 does.
TEST(ObjectXStyle, SameMaterialsIgnoresExtraDefaultStacks) {
    MemberClassesRegistered registered;
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");
    new MaterialX(&scene, "Gold");
    auto* a = new ObjectXStyle(&scene, "A", 15);
    auto* b = new ObjectXStyle(&scene, "B", 15);
    b->partMaterialStack(4, true);  // four more stacks on "defaultMtl"
    EXPECT_TRUE(a->sameSetting(ObjectXStyle::Aspect::Materials, *b));
    EXPECT_TRUE(b->sameSetting(ObjectXStyle::Aspect::Materials, *a));
    b->setPartMaterial(3, "Gold", true);
    EXPECT_FALSE(a->sameSetting(ObjectXStyle::Aspect::Materials, *b));
}

// Index -1 applies the bands to every shape's entry, three here, and raises the stamp of the
// Render perimeter port.
TEST(ObjectXStyle, IntervalSettersAndTracking) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 three;
    for (int i = 0; i < 3; ++i) addPolygonShape(three, {{0, i * 10.0}, {5, i * 10.0 + 5}}, false);
    bevel->setInputProfile(three);
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPerimeterProfileByName("Bevel");
    uint64_t before = s->perimeterPort(DetailLevel::Render).stamp();
    GrowArray<MaterialInterval> bands;
    bands.append(MaterialInterval{0.0, 0.5, 3});
    bands.append(MaterialInterval{0.5, 1.0, 4});
    s->setPerimeterInterval(-1, bands);
    EXPECT_GT(s->perimeterPort(DetailLevel::Render).stamp(), before);
    ASSERT_EQ(3, s->perimeterProperties().entryCount());
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        ASSERT_NE(nullptr, s->perimeterProperty(shape));
        EXPECT_EQ(4, s->perimeterProperty(shape)->intervals[1].part);
    }
    // While tracked the hole reads the perimeter's bands and keeps its own.
    GrowArray<MaterialInterval> other;
    other.append(MaterialInterval{0.0, 1.0, 5});
    s->setHoleInterval(0, other);
    EXPECT_EQ(3, s->holeProperty(0)->intervals[0].part);
    s->setTrackProperties(false);  // copies the perimeter bands
    EXPECT_TRUE(s->holeProperties().equals(s->perimeterProperties()));
    // Once the hole is untracked, a hole edit changes only the hole's entry, and the perimeter
    // keeps part 4.
    s->setHoleInterval(1, other);
    EXPECT_EQ(5, s->holeProperty(1)->intervals[0].part);
    EXPECT_EQ(4, s->perimeterProperty(1)->intervals[1].part);
}

// Switching to VividLong and relinking mirrors the perimeter profile's outline, and switching back
// leaves it mirrored.
TEST(ObjectXStyle, LatheMirrorsItsPerimeterProfile) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* bevel = new ProfileI(&scene, "Silhouette");
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPerimeterProfileByName("Silhouette");
    EXPECT_FALSE(bevel->outline().mirror());
    s->setExtrusionStyle(ExtrusionStyle::VividLong);
    s->linkPorts();
    EXPECT_TRUE(bevel->outline().mirror());
    s->setExtrusionStyle(ExtrusionStyle::Vivid);
    s->linkPorts();
    EXPECT_TRUE(bevel->outline().mirror());
}

// The mode argument decides how the copy handles the target's same-named "Bevel". Mode 1 reuses it
// unchanged, which is why it may have no shapes. Mode 0 reuses it and overwrites its outline with
// the source's. Mode 2 leaves it alone and refers to another profile that has shapes. Depth is
// copied in every mode.
TEST(ObjectXStyle, CopiesSettleBevelProfilesByMode) {
    MemberClassesRegistered registered;
    SceneX source;
    auto* bevel = new ProfileI(&source, "Bevel");
    InputProfile2 outline;
    addPolygonShape(outline, {{0, 0}, {5, 50}, {0, 100}}, false);
    bevel->setInputProfile(outline);
    auto* s = new ObjectXStyle(&source, "S", 15);
    s->setPerimeterProfileByName("Bevel");
    s->setDepth(12.0);

    struct Case {
        int mode;
        bool reuses;       // refers to the target's own profile
        bool overwritten;  // the target's profile took the source outline
    } cases[] = {{1, true, false}, {2, false, false}, {0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneX target;
        auto* existing = new ProfileI(&target, "Bevel");
        ObjectXStyle copy(&target, *s, c.mode);
        EXPECT_EQ(12.0, copy.depth());
        ASSERT_NE(nullptr, copy.perimeterProfile());
        EXPECT_EQ(c.reuses, copy.perimeterProfile() == existing);
        EXPECT_EQ(c.overwritten, existing->outline().equals(bevel->outline()));
        EXPECT_TRUE(copy.perimeterProfile()->inputProfile()->shapes.count > 0 || c.mode == 1);
    }
}

// markMaterialsUsed sets media flag 0 and markMaterialsUsedSecond sets flag 1, each on the front
// materials only, so the back-side Chrome stays unmarked. These plain materials report no animated
// media and collect none.
TEST(ObjectXStyle, CacheMarksReachOnlyTheFrontMaterialsAndStillMaterialsHaveNoMovies) {
    MemberClassesRegistered registered;
    SceneX scene;
    new MaterialX(&scene, "defaultMtl");
    auto* gold = new MaterialX(&scene, "Gold");
    auto* chrome = new MaterialX(&scene, "Chrome");
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPartMaterial(2, "Gold", true);
    s->setPartMaterial(1, "Chrome", false);
    gold->setMediaFlags(false);
    chrome->setMediaFlags(false);

    s->markMaterialsUsed(true);
    EXPECT_TRUE(gold->mediaFlag(0));
    EXPECT_FALSE(gold->mediaFlag(1));
    EXPECT_FALSE(chrome->mediaFlag(0));
    s->markMaterialsUsedSecond(true);
    EXPECT_TRUE(gold->mediaFlag(1));
    EXPECT_FALSE(chrome->mediaFlag(1));

    EXPECT_FALSE(s->hasAnimatedMedia());
    std::vector<ImageFile*> media;
    s->collectMedia(media);
    EXPECT_TRUE(media.empty());
}

namespace {

// Reads the spike angle last pushed to the object's Render face port, or -1 when nothing has been
// pushed.
double pushedSpikeAngle(const ObjectX& object) {
    const Settings* settings = object.facePort(DetailLevel::Render).settings();
    return settings != nullptr ? static_cast<const ObjectX::FaceSettings*>(settings)->spikeAngle
                               : -1.0;
}

}  // namespace

// A style pushes its settings to the objects that use it. Switching an object to another style, or
// deleting it, removes it from the first style's list, so later edits skip it.
TEST(ObjectXStyle, AnEditReachesTheStylesUsersAndNoOtherObject) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* a = new ObjectXStyle(&scene, "A", 15u);
    auto* b = new ObjectXStyle(&scene, "B", 15u);
    auto* first = new ObjectX(&scene, "first");
    auto* second = new ObjectX(&scene, "second");
    auto* other = new ObjectX(&scene, "other");
    first->setStyleByName("A");
    second->setStyleByName("A");
    other->setStyleByName("B");
    a->setSpikeAngle(12.5);
    EXPECT_EQ(12.5, pushedSpikeAngle(*first));
    EXPECT_EQ(12.5, pushedSpikeAngle(*second));
    EXPECT_NE(12.5, pushedSpikeAngle(*other));

    // An object that takes another style leaves the first one's users.
    second->setStyleByName("B");
    a->setSpikeAngle(20.0);
    EXPECT_EQ(20.0, pushedSpikeAngle(*first));
    EXPECT_NE(20.0, pushedSpikeAngle(*second));
    b->setSpikeAngle(30.0);
    EXPECT_EQ(30.0, pushedSpikeAngle(*second));
    EXPECT_EQ(30.0, pushedSpikeAngle(*other));

    // A user that goes leaves the list; the style still reaches the rest.
    deleteMember(second);
    b->setSpikeAngle(31.0);
    EXPECT_EQ(31.0, pushedSpikeAngle(*other));
}

// The object reaches the replacement style through its name link. An edit of the new style must
// still reach the object, even though that style never recorded it as a user.
TEST(ObjectXStyle, AStyleMadeAfterItsUsersNamedItFindsThem) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* object = new ObjectX(&scene, "object");
    auto* first = new ObjectXStyle(&scene, "S", 15u);
    object->setStyleByName("S");
    // The style goes and another of the same name comes, as an undo brings
    // it back: the object's name link now leads to the new one, which has
    // never listed it.
    deleteMember(first);
    auto* again = new ObjectXStyle(&scene, "S", 15u);
    ASSERT_EQ(again, object->style());
    again->setSpikeAngle(7.0);
    EXPECT_EQ(7.0, pushedSpikeAngle(*object));
}

// Bumping a counter that was never counted sets it to 1, not 2, and an untouched counter reads 0.
TEST(ObjectXStyleChangeCount, ANeverCountedCounterStartsAtOne) {
    SceneX scene;
    auto* style = new ObjectXStyle(&scene, "S", 15);
    style->bumpChangeCount(1);
    EXPECT_EQ(1, style->changeCount(1));
    style->bumpChangeCount(1);
    EXPECT_EQ(2, style->changeCount(1));
    EXPECT_EQ(0, style->changeCount(0));
}

// extendPerimeterProperties gives one entry per profile shape. After the profile drops to one
// shape, trimming removes the two extra entries, and a second trim leaves the count as it is.
TEST(ObjectXStyle, TrimmingDropsTheEntriesOfShapesTheProfileLost) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* bevel = new ProfileI(&scene, "Bevel");
    InputProfile2 three;
    for (int i = 0; i < 3; ++i) addPolygonShape(three, {{0, i * 10.0}, {5, i * 10.0 + 5}}, false);
    bevel->setInputProfile(three);
    auto* s = new ObjectXStyle(&scene, "S", 15);
    s->setPerimeterProfileByName("Bevel");
    s->extendPerimeterProperties();
    ASSERT_EQ(3, s->perimeterProperties().entryCount());
    InputProfile2 one;
    addPolygonShape(one, {{0, 0}, {5, 5}}, false);
    bevel->setInputProfile(one);
    s->trimPerimeterProperties();
    EXPECT_EQ(1, s->perimeterProperties().entryCount());
    EXPECT_NE(nullptr, s->perimeterProperty(0));
    // With as many entries as shapes nothing goes.
    s->trimPerimeterProperties();
    EXPECT_EQ(1, s->perimeterProperties().entryCount());
}
