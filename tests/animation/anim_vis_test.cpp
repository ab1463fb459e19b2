/*
 * Checks how AnimVis turns a fade's start and end, given in percent of a transition's progress,
 * into opacity, and how its keyword text is written and read back: exact names, single-precision
 * times, reset defaults and the animVersion limit.
 */
#include "animation/anim_vis.h"

#include <gtest/gtest.h>

#include "core/ui_hooks.h"
#include "test_support/memory_stream.h"

namespace {

TEST(AnimVis, FadeOpacityOverATransition) {
    AnimVis vis;
    vis.visType = kVisFadeOn;
    vis.startTime = 20;
    vis.endTime = 60;
    // Start 20 and end 60 act as percent: progress 0.3 is 30, and (30 − 20) / 40 = 0.25. Below 0.2
    // the opacity is 0, and from 0.6 on it is 1.
    const std::pair<double, double> cases[] = {{0.0, 0.0}, {0.2, 0.0}, {0.3, 0.25},
                                               {0.4, 0.5}, {0.6, 1.0}, {0.9, 1.0}};
    for (auto [progress, opacity] : cases)
        EXPECT_NEAR(opacity, vis.opacityAt(vis.transitionFraction(progress)), 1e-12) << progress;

    vis.visType = kVisFadeOff;
    // Fade off runs the other way: a fraction of 0.5 at progress 0.4 gives 1 − 0.5.
    EXPECT_NEAR(0.5, vis.opacityAt(vis.transitionFraction(0.4)), 1e-12);
    vis.startTime = vis.endTime = 50;  // a fade without length jumps
    EXPECT_EQ(0.0, vis.transitionFraction(0.49));
    EXPECT_EQ(1.0, vis.transitionFraction(0.51));
    // For opacityAt, on gives 1, off gives 0, fade on gives the fraction itself, fade off gives 1
    // − fraction, and the unknown type 9 shows as 1.
    const std::pair<int, double> types[] = {
        {kVisOn, 1}, {kVisOff, 0}, {kVisFadeOn, 0.3}, {kVisFadeOff, 0.7}, {9, 1}};
    for (auto [type, opacity] : types) {
        vis.visType = type;
        EXPECT_NEAR(opacity, vis.opacityAt(0.3), 1e-12) << type;
    }
}

TEST(AnimVis, RoundTripAndReadingRules) {
    AnimVis vis;
    vis.visType = kVisFadeOff;
    vis.startTime = 12.5;
    vis.endTime = 87.25;
    std::string text = memoryBlockText(vis);
    AnimVis back;
    ASSERT_EQ(0, readMemoryBlock(text, back));
    EXPECT_EQ(text, memoryBlockText(back));

    AnimVis r;
    ASSERT_EQ(0, readKeywordLines("visType fadeon\nstartTime 33.333333333\n", r));
    EXPECT_EQ(kVisOn, r.visType);  // names are exact
    // 33.333333333 is kept as 33.33333206176758, the nearest single-precision float.
    EXPECT_EQ(33.33333206176758, r.startTime);
    r.reset();
    // reset restores an end time of 100.
    EXPECT_EQ(100.0, r.endTime);
}

TEST(AnimVis, NewerAnimationVersionsAreRefused) {
    const std::pair<const char*, bool> cases[] = {{"5.5", true},  {"5", true},  {"4.9", true},
                                                  {"5.6", false}, {"6", false}, {"12.0", false}};
    for (auto [version, accepted] : cases) {
        SCOPED_TRACE(version);
        AnimVis vis;
        EXPECT_EQ(accepted,
                  readKeywordLines(std::string("animVersion ") + version + "\n", vis) == 0);
    }
}

}  // namespace
