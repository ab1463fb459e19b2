/*
 * Tests how one member of a source scene is copied into a target scene under a numbered mode, and
 * how whole scenes are merged with a callback that is asked about each clash. A copy returns
 * either the target's existing member (reused or overwritten with the incoming data), a new copy
 * under a free name such as "Light 1.1", or null when nothing is copied. Merging asks the callback
 * only when a name meets a member of the same class, and its answers decide whether to keep,
 * replace, add renamed or stop. Each test starts from two fresh scenes with the member classes
 * registered.
 */
#include "scene/files/member_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "render/scene/light.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// Intensity is the value the tests read back to tell whose data ended up in which light.
LightX* addLight(SceneX& scene, const char* name, double intensity) {
    auto* light = new LightX(&scene, name);
    light->setIntensity(intensity);
    return light;
}

// The registration member is declared before both scenes, so it is constructed before them and
// destroyed after them.
class MemberCopyTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX source{"source"};
    SceneX target{"target"};
};

TEST_F(MemberCopyTest, NeverDuplicatedMembersAreTheTargetsOwnWhateverTheMode) {
    auto* own = new MaterialX(&target, "defaultMtl");
    auto* incoming = new MaterialX(&source, "defaultMtl");
    // Every listed mode returns the target's own "defaultMtl" and the material count stays at one.
    for (int mode : {0, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(own, copyMemberInto(target, *incoming, mode));
        EXPECT_EQ(1, target.materialCount());
    }
    // A library profile is reused too; in a scene without one it is copied.
    auto* library = new ProfileL(&source, "Bevel, Small");
    // The library index is the data the copy must carry over.
    library->setLibIndex(6);
    auto* copied = static_cast<ProfileL*>(copyMemberInto(target, *library, 3));
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(6, copied->libIndex());
    // The second copy finds the profile the first one made and returns it instead of adding
    // another.
    EXPECT_EQ(copied, copyMemberInto(target, *library, 3));
}

TEST_F(MemberCopyTest, AHiddenMemberIsCopiedOntoTheScenesOwn) {
    // Copying "|Key" (an object file's standard view, say) once made an
    // unlisted copy that took the name from the scene's own member.
    LightX* own = addLight(target, "|Key", 0.5);
    LightX* incoming = addLight(source, "|Key", 0.25);
    // A hidden member is matched for every mode from 0 to 5: the target's own light is returned,
    // stays the only one, and takes the incoming intensity.
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(own, copyMemberInto(target, *incoming, mode));
        EXPECT_EQ(1, target.lightCount());
        EXPECT_EQ(own, target.findLight("|Key"));
        EXPECT_DOUBLE_EQ(0.25, own->intensity());
        // Resetting the intensity lets each mode's overwrite show afresh.
        own->setIntensity(0.5);
    }
    // Into a scene without it, it is copied under its own name.
    SceneX empty("empty");
    SceneMember* copied = copyMemberInto(empty, *incoming, 2);
    ASSERT_NE(nullptr, copied);
    EXPECT_STREQ("|Key", copied->name());
    EXPECT_EQ(copied, empty.findLight("|Key"));
}

TEST_F(MemberCopyTest, CopyModesOfALightOfATakenName) {
    LightX* existing = addLight(target, "Light 1", 0.5);
    LightX* incoming = addLight(source, "Light 1", 0.25);
    // Type 2 is read back as LightType::Spot after the overwrite in mode 0.
    incoming->setLightType(2);

    // Mode 3 adds a copy with ".1" appended to the taken name and leaves the existing light's
    // intensity at 0.5.
    auto* added = static_cast<LightX*>(copyMemberInto(target, *incoming, 3));
    ASSERT_NE(nullptr, added);
    EXPECT_STREQ("Light 1.1", added->name());
    EXPECT_EQ(2, target.lightCount());
    EXPECT_DOUBLE_EQ(0.25, added->intensity());
    EXPECT_DOUBLE_EQ(0.5, existing->intensity());

    // Mode 0 overwrites the existing light with the incoming intensity and type.
    EXPECT_EQ(existing, copyMemberInto(target, *incoming, 0));
    EXPECT_EQ(2, target.lightCount());
    EXPECT_DOUBLE_EQ(0.25, existing->intensity());
    EXPECT_EQ(LightType::Spot, existing->lightType());

    // The intensity is already 0.25 here, so this only checks which member mode 1 returns; mode 6
    // returns null and adds nothing.
    EXPECT_EQ(existing, copyMemberInto(target, *incoming, 1));
    EXPECT_EQ(nullptr, copyMemberInto(target, *incoming, 6));
    EXPECT_EQ(2, target.lightCount());
}

TEST_F(MemberCopyTest, AMemberOfAnotherClassIsNeverOverwritten) {
    new MaterialX(&target, "Key");
    LightX* incoming = addLight(source, "Key", 1.0);
    // A material named "Key" blocks the light in mode 0: nothing is returned or added and the
    // material stays.
    EXPECT_EQ(nullptr, copyMemberInto(target, *incoming, 0));
    EXPECT_EQ(0, target.lightCount());
    ASSERT_NE(nullptr, target.findMaterial("Key"));
}

TEST_F(MemberCopyTest, ReferencedMembersComeAlong) {
    auto* file = new ImageFile(&source, "Wood File");
    file->setPath("/maps/wood.png");
    auto* map = new ImageMap(&source, "Wood");
    // The map points at its file by name, so the copy has to bring the file along.
    map->relinkImageFileByName("Wood File");
    auto* copy = static_cast<ImageMap*>(copyMemberInto(target, *map, 3));
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(nullptr, copy->imageFile());
    // The file must belong to the target, not remain the source's.
    EXPECT_EQ(&target, copy->imageFile()->scene());
    EXPECT_EQ("/maps/wood.png", copy->imageFile()->path());
}

TEST_F(MemberCopyTest, TheTimeBaseIsOverwrittenNotAdded) {
    auto* incoming = static_cast<AnimGlobals*>(source.timeBase());
    incoming->setFrameEnd(450);
    // Mode 3, which adds a renamed light, overwrites the single time base instead.
    EXPECT_EQ(target.timeBase(), copyMemberInto(target, *incoming, 3));
    EXPECT_EQ(450, static_cast<AnimGlobals*>(target.timeBase())->getFrameEnd());
}

TEST_F(MemberCopyTest, RenameToFitKeepsANumberedVariant) {
    new ObjectP(&target, "Sphere");
    auto* numbered = new ObjectP(&target, "Sphere.2");
    // "Sphere" is taken, so "Sphere.2" already fits as a numbered variant and keeps its name;
    // "Cone" becomes "Sphere.1", and the free name "Ball" is taken as it is.
    renameMemberToFit(target, *numbered, "Sphere");
    EXPECT_STREQ("Sphere.2", numbered->name());

    auto* other = new ObjectP(&target, "Cone");
    renameMemberToFit(target, *other, "Sphere");
    EXPECT_STREQ("Sphere.1", other->name());
    renameMemberToFit(target, *other, "Ball");
    EXPECT_STREQ("Ball", other->name());
}

TEST_F(MemberCopyTest, FreeNameCountsUpFromTheStem) {
    new LightX(&target, "Light 12");
    new LightX(&target, "Light 0");
    LightX* incoming = addLight(source, "Light 12", 0.75);
    // With "Light 12" and "Light 0" taken, the copy becomes "Light 1": the number is not continued
    // from 12.
    auto* copy = static_cast<LightX*>(findOrCopyMemberWithFreeName(target, *incoming));
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("Light 1", copy->name());
    EXPECT_DOUBLE_EQ(0.75, copy->intensity());
}

// Records every question and answers from a script (the last answer
// repeats).
struct ScriptedAnswers {
    explicit ScriptedAnswers(std::vector<int> script) : answers(std::move(script)) {}
    std::vector<int> answers;
    std::vector<std::string> asked;
    MergeCallback callback() {
        // A call without an existing member is no clash: it answers 0 and is not recorded.
        return [this](SceneMember* existing, SceneMember*) {
            if (existing == nullptr) return 0;
            asked.push_back(existing->name());
            // The index is capped at the last answer: with the script {20}, the first and second
            // questions both read answers[0]; the script must not be empty.
            int answer = answers[std::min(asked.size(), answers.size()) - 1];
            return answer;
        };
    }
};

TEST_F(MemberCopyTest, ARememberedAddNewRenamesEveryLaterClashWithoutAsking) {
    for (const char* name : {"A", "B", "C"}) {
        addLight(target, name, 1.0);
        addLight(source, name, 0.5);
    }
    new MaterialX(&target, "Oak");
    new MaterialX(&source, "Oak");
    // The answer 20 is given for "A" and remembered, so "B", "C" and even the material "Oak" are
    // added as ".1" copies without another question.
    ScriptedAnswers script({20});
    mergeSceneInto(target, source, script.callback(), nullptr, false);
    EXPECT_EQ(std::vector<std::string>{"A"}, script.asked);
    for (const char* name : {"A.1", "B.1", "C.1"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(nullptr, target.findLight(name));
    }
    EXPECT_NE(nullptr, target.findMaterial("Oak.1"));
    // The source leaves the merge as it came in.
    for (const char* name : {"A", "B", "C"}) EXPECT_NE(nullptr, source.findLight(name));
    EXPECT_NE(nullptr, source.findMaterial("Oak"));
    EXPECT_EQ(nullptr, source.findLight("A.1"));
}

TEST_F(MemberCopyTest, AStopEndsTheCurrentListOnly) {
    for (const char* name : {"A", "B"}) {
        addLight(target, name, 1.0);
        addLight(source, name, 0.5);
    }
    new MaterialX(&source, "Oak");
    new MaterialX(&source, "Pine");
    ScriptedAnswers script({kMergeStop});
    // A stop makes the merge return 0 and adds neither light, while the later materials are still
    // copied.
    EXPECT_EQ(0, mergeSceneInto(target, source, script.callback(), nullptr, false));
    EXPECT_EQ(2, target.lightCount());
    // The materials after the stopped lights all arrive.
    EXPECT_NE(nullptr, target.findMaterial("Oak"));
    EXPECT_NE(nullptr, target.findMaterial("Pine"));
}

TEST_F(MemberCopyTest, ClashesOfDifferentClassesAreAddedWithoutAsking) {
    new MaterialX(&target, "Key");
    addLight(source, "Key", 1.0);
    // The callback would answer keep if asked, but a clash between a light and a material never
    // reaches it.
    ScriptedAnswers script({kMergeKeep});
    mergeSceneInto(target, source, script.callback(), nullptr, false);
    EXPECT_TRUE(script.asked.empty());
    EXPECT_NE(nullptr, target.findLight("Key.1"));
}

TEST_F(MemberCopyTest, ReplaceOverwritesAndKeepLeavesAlone) {
    LightX* existing = addLight(target, "A", 1.0);
    addLight(source, "A", 0.5);
    ScriptedAnswers keep({kMergeKeep});
    // Keep leaves the target's 1.0; replace writes the incoming 0.5 into the same light without
    // adding one.
    mergeSceneInto(target, source, keep.callback(), nullptr, false);
    EXPECT_DOUBLE_EQ(1.0, existing->intensity());
    ScriptedAnswers replace({kMergeReplace});
    mergeSceneInto(target, source, replace.callback(), nullptr, false);
    EXPECT_DOUBLE_EQ(0.5, existing->intensity());
    EXPECT_EQ(1, target.lightCount());
}

TEST_F(MemberCopyTest, AddedMembersAreReferencedUnderTheirNewNames) {
    new ProfileL(&target, "Bevel, Small");
    auto* style = new ObjectXStyle(&target, "Style", 15);
    style->setPerimeterProfileByName("Bevel, Small");
    new ProfileI(&target, "Edge");
    new ProfileI(&source, "Edge");
    auto* incoming = new ObjectXStyle(&source, "Incoming", 15);
    incoming->setPerimeterProfileByName("Edge");
    // The target already has "Edge", so the incoming profile is added as "Edge.1"; the merged
    // style must point at it, while the source style still points at its own "Edge".
    mergeSceneInto(target, source, alwaysAddNew, nullptr, false);
    auto* merged = static_cast<ObjectXStyle*>(target.findObjectStyle("Incoming"));
    ASSERT_NE(nullptr, merged);
    ASSERT_NE(nullptr, merged->perimeterProfile());
    EXPECT_STREQ("Edge.1", merged->perimeterProfile()->name());
    EXPECT_STREQ("Edge", incoming->perimeterProfile()->name());
}

TEST_F(MemberCopyTest, ANameWithAControlCharacterClashesAsItIsKept) {
    // Members keep their names cleaned ("Suns_t"): a merged member whose name still holds a
    // return meets the target's member of the cleaned name.
    addLight(source, "Suns\rt", 0.5);
    // With no callback and an empty target, the light is added and stored under the cleaned name.
    mergeSceneInto(target, source, nullptr, nullptr, false);
    ASSERT_EQ(1, target.lightCount());
    EXPECT_STREQ("Suns_t", target.lightAt(0)->name());
    ScriptedAnswers replace({kMergeReplace});
    addLight(source, "Other", 1.0);
    static_cast<LightX*>(source.lightAt(0))->setIntensity(0.75);
    // The replace answer meets "Suns_t" under its cleaned name: its intensity becomes 0.75, and
    // "Other" is added as the second light.
    mergeSceneInto(target, source, replace.callback(), nullptr, false);
    ASSERT_EQ(2, target.lightCount());
    EXPECT_STREQ("Suns_t", target.lightAt(0)->name());
    EXPECT_DOUBLE_EQ(0.75, static_cast<LightX*>(target.lightAt(0))->intensity());
    // Adding both source lights again gives four, one of them "Suns_t.1".
    mergeSceneInto(target, source, alwaysAddNew, nullptr, false);
    EXPECT_EQ(4, target.lightCount());
    EXPECT_NE(nullptr, target.findLight("Suns_t.1"));
    // The source gets its name back as a name is kept.
    EXPECT_STREQ("Suns_t", source.lightAt(0)->name());
}

}  // namespace
