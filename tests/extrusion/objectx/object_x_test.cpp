/*
 * Checks that collectObjectStyles walks the given members, going into the children of a group, and
 * gathers each style an extruded object uses exactly once, in the order it is first met. A
 * primitive object adds nothing, and a style that no object uses is left out.
 */
#include "extrusion/objectx/object_x.h"

#include <gtest/gtest.h>

#include "extrusion/objectx/object_x_style.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

TEST(CollectObjectStyles, TakesEachStyleOnceFromObjectsAndGroupChildren) {
    MemberClassesRegistered registered;
    SceneX scene;
    auto* shared = new ObjectXStyle(&scene, "Shared", 15);
    auto* own = new ObjectXStyle(&scene, "Own", 15);
    new ObjectXStyle(&scene, "Unused", 15);
    auto* first = new ObjectX(&scene, "First");
    first->setStyleByName("Shared");
    auto* group = new Group(&scene, "G");
    auto* inGroup = new ObjectX(&scene, "In Group");
    inGroup->setStyleByName("Own");
    inGroup->linkUnder(group);
    auto* alsoShared = new ObjectX(&scene, "Also Shared");
    alsoShared->setStyleByName("Shared");
    alsoShared->linkUnder(group);
    auto* primitive = new ObjectP(&scene, "Ball");

    GrowArray<SceneMember*> members;
    members.append(first);
    members.append(group);
    members.append(primitive);
    GrowArray<ObjectXStyle*> styles;
    styles.append(nullptr);  // emptied first
    collectObjectStyles(members, styles);
    // Shared is met first through First, and Own through the group's first child. The group's
    // second child repeats Shared and adds nothing.
    ASSERT_EQ(2, styles.count);
    EXPECT_EQ(shared, styles[0]);
    EXPECT_EQ(own, styles[1]);
}
