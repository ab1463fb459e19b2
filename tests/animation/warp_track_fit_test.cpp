/*
 * Tests that applyWarpToTrack sizes a warp to the object its warp track names: a box 400 by 300 by
 * 100, moved to x 1000, under a spherify along z and a global bend along x. A track that names no
 * object gets -1, and its warp is left as it was made.
 */
#include "animation/warp_track_fit.h"

#include <gtest/gtest.h>

#include "animation/anim_track.h"
#include "scene/model/object_p.h"
#include "scene/model/warp_instance.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

TEST(WarpTrackFit, FitsTheWarpToTheTrackObject) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* object = new ObjectP(&scene, "Slab", boxMesh({-200, -150, -50}, {200, 150, 50}));
    object->transform().setTranslate(Vector3D(1000, 0, 0));
    AnimTrack track(&scene, "Warp Track.1", AnimTrackType::Warp);
    track.setTrackNodeByName("Slab");
    ASSERT_EQ(object, track.trackNode());

    WarpInstance spherify;
    spherify.style = kWarpSpherify;
    spherify.axis = kWarpAxisZ;
    ASSERT_EQ(0, applyWarpToTrack(spherify, track));
    // For the spherify along z, limits take half the box's 100 depth, and the custom width and
    // height take its full x and z extents (400 and 100).
    EXPECT_EQ(50, spherify.limits);
    EXPECT_EQ(100, spherify.amount);
    EXPECT_NEAR(400, spherify.spherifyCustomWidth, 1e-9);
    EXPECT_NEAR(100, spherify.spherifyCustomHeight, 1e-9);

    WarpInstance bend;
    bend.axis = kWarpAxisX;
    bend.globLoc = kWarpGlobal;
    ASSERT_EQ(0, applyWarpToTrack(bend, track));
    EXPECT_NEAR(150, bend.limits, 1e-9);

    // This track never names a node, so the fit fails and limits stays at 300.
    AnimTrack empty(&scene, "Warp Track.2", AnimTrackType::Warp);
    WarpInstance untouched;
    EXPECT_EQ(-1, applyWarpToTrack(untouched, empty));
    EXPECT_EQ(300, untouched.limits);
}

}  // namespace
