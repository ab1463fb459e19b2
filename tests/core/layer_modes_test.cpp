/*
 * Checks the name and value conversions of the three layer mode enums: each mask value 1 to 8 and
 * each edge and wipe value 1 to 5 must map to its listed name and back. Out-of-range values and
 * unknown names fall back to a default, which is Alpha for masks and None for edge and wipe modes.
 */
#include "core/layer_modes.h"

#include <gtest/gtest.h>

#include <string>

TEST(LayerModes, EveryNameReadsBackAsItsValue) {
    const char* masks[] = {"None",   "Alpha",       "Brightness", "BrightnessAlpha",
                           "Circle", "CircleAlpha", "Square",     "SquareAlpha"};
    // The arrays start at index 0 while the enum values start at 1, hence v - 1.
    for (int v = 1; v <= 8; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(std::string(masks[v - 1]), maskModeName(static_cast<MaskMode>(v)));
        EXPECT_EQ(v, static_cast<int>(maskModeFromName(masks[v - 1])));
    }
    const char* edges[] = {"None", "Invert", "EdgesOnly", "InnerGlow", "OuterGlow"};
    const char* wipes[] = {"None", "WipeOn", "WipeOff", "WipeOnOff", "WipeOffOn"};
    for (int v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(std::string(edges[v - 1]), edgeModeName(static_cast<EdgeMode>(v)));
        EXPECT_EQ(v, static_cast<int>(edgeModeFromName(edges[v - 1])));
        EXPECT_EQ(std::string(wipes[v - 1]), wipeModeName(static_cast<WipeMode>(v)));
        EXPECT_EQ(v, static_cast<int>(wipeModeFromName(wipes[v - 1])));
    }
}

TEST(LayerModes, UnknownValuesAndNamesFallBack) {
    EXPECT_EQ(4, static_cast<int>(wipeModeFromName("WipeOnOff")));
    // Names compare exactly: another case is another name.
    EXPECT_EQ(WipeMode::None, wipeModeFromName("wipeonoff"));
    EXPECT_EQ(WipeMode::None, wipeModeFromName(nullptr));
    EXPECT_STREQ("None", wipeModeName(static_cast<WipeMode>(0)));
    // Out-of-range mask values on either side read as Alpha, not None.
    EXPECT_STREQ("Alpha", maskModeName(static_cast<MaskMode>(9)));
    EXPECT_STREQ("Alpha", maskModeName(static_cast<MaskMode>(0)));
    EXPECT_EQ(MaskMode::Alpha, maskModeFromName("circle"));
    EXPECT_STREQ("None", edgeModeName(static_cast<EdgeMode>(6)));
    EXPECT_EQ(EdgeMode::None, edgeModeFromName("Glow"));
}
