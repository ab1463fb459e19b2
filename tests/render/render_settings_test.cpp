/*
 * Tests RenderSettings: its default values, copies that take one more use of every name handle
 * they hold and give it back when destroyed, and setDefaults, which empties the name lists without
 * freeing their storage.
 */
#include "render/render_settings.h"

#include <gtest/gtest.h>

TEST(RenderSettings, Defaults) {
    RenderSettings s;
    // Each default is pinned, so changing one in RenderSettings must change it here too.
    EXPECT_EQ(1, s.rendererKind);
    EXPECT_EQ(512, s.width);
    EXPECT_EQ(512, s.height);
    EXPECT_EQ(3, s.antiAlias);
    EXPECT_FALSE(s.renderShadows);
    EXPECT_EQ(1, s.dofSamples);
    EXPECT_EQ(1, s.motionBlurSamples);
    EXPECT_EQ(0.5, s.shutter);
    EXPECT_TRUE(s.opaqueSurfaces);
    EXPECT_EQ(1024, s.shadowMapSize);
    EXPECT_TRUE(s.viewMatrix1.isIdentity());
    EXPECT_TRUE(s.transformBoxMatrix.isIdentity());
    EXPECT_EQ(-1, s.marqueeRect[0]);
    EXPECT_FLOAT_EQ(0.825f, s.selectionColor.r);
    EXPECT_STREQ("trs", s.backgroundTransform.order());
    EXPECT_EQ(-1.0, s.overlayValues[3]);
}

// A copy, whether built or assigned, adds one use to each name it holds; leaving the scope returns
// the counts to their earlier values.
TEST(RenderSettings, CopyTakesOneMoreUseOfEachName) {
    NameTable names(31);
    RenderSettings s;
    s.memberList.append(NameHandle(&names, "cube"));
    s.secondMemberList.append(NameHandle(&names, "sphere"));
    s.backgroundImageMap = NameHandle(&names, "sky");
    s.cameraName = "cam";
    int cube = names.find("cube")->useCount;
    int sky = names.find("sky")->useCount;
    {
        RenderSettings copy(s);
        EXPECT_EQ(cube + 1, names.find("cube")->useCount);
        EXPECT_EQ(sky + 1, names.find("sky")->useCount);
        EXPECT_STREQ("cam", copy.cameraName.cString());
        RenderSettings assigned;
        assigned = s;
        EXPECT_EQ(cube + 2, names.find("cube")->useCount);
    }
    EXPECT_EQ(cube, names.find("cube")->useCount);
    EXPECT_EQ(sky, names.find("sky")->useCount);
}

TEST(RenderSettings, SetDefaultsEmptiesButKeepsListStorage) {
    NameTable names(31);
    RenderSettings s;
    // Holding a handle keeps "a" in the table after setDefaults drops the list's use, so find
    // still succeeds.
    NameHandle keep(&names, "a");  // keeps the entry alive to count its uses
    for (const char* name : {"a", "b", "c"}) s.memberList.append(NameHandle(&names, name));
    s.backgroundImageMap = NameHandle(&names, "sky");
    int uses = names.find("a")->useCount;
    s.hudTitle = "title";
    s.antiAlias = 5;
    s.transformBoxPivot = Vector3D(1, 2, 3);
    int capacity = s.memberList.capacity;
    s.setDefaults();
    EXPECT_EQ(0, s.memberList.count);
    EXPECT_EQ(capacity, s.memberList.capacity);
    // Only the list's one use of "a" is given back.
    EXPECT_EQ(uses - 1, names.find("a")->useCount);
    EXPECT_EQ(nullptr, s.backgroundImageMap.entry());
    EXPECT_STREQ("", s.hudTitle.cString());
    EXPECT_EQ(3, s.antiAlias);
    // setDefaults restores antiAlias to 3 but leaves the transform-box pivot as it was.
    EXPECT_EQ(2, s.transformBoxPivot.y);
}
