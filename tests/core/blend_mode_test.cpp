/*
 * Checks the BlendMode enum against its names: each of the eight modes has a fixed number from 1
 * to 8 and a name that converts both ways, lookup by name is exact and falls back to Normal, and
 * stream output shows a value without a name by its number.
 */
#include "core/blend_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

TEST(BlendMode, NamesRoundTrip) {
    struct Case {
        BlendMode mode;
        int number;
        const char* name;
    };
    const Case cases[] = {
        {BlendMode::Normal, 1, "Normal"},
        {BlendMode::Screen, 2, "Screen"},
        {BlendMode::Multiply, 3, "Multiply"},
        {BlendMode::Overlay, 4, "Overlay"},
        {BlendMode::Add, 5, "Add"},
        {BlendMode::MagicGlue1, 6, "MagicGlue1"},
        {BlendMode::MagicGlue2, 7, "MagicGlue2"},
        {BlendMode::MagicGlue3, 8, "MagicGlue3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enum numbers are fixed, so reordering the enum fails here.
        EXPECT_EQ(c.number, static_cast<int>(c.mode));
        EXPECT_EQ(std::string(c.name), blendModeName(c.mode));
        EXPECT_EQ(c.mode, blendModeFromName(c.name));
        EXPECT_EQ(c.mode, blendModeFromName(blendModeName(c.mode)));
    }
}

TEST(BlendMode, UnknownNamesAndValuesAreNormal) {
    // Lookup is exact: wrong case, a trailing space, an empty name or an unlisted name all give
    // Normal.
    for (const char* name : {"multiply", "MULTIPLY", "Screen ", "", "MagicGlue4", "Bogus"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(BlendMode::Normal, blendModeFromName(name));
    }
    EXPECT_EQ(BlendMode::Normal, blendModeFromName(nullptr));
    // The numbers just outside the range, 0 and 9, are also named Normal.
    EXPECT_EQ(std::string("Normal"), blendModeName(static_cast<BlendMode>(0)));
    EXPECT_EQ(std::string("Normal"), blendModeName(static_cast<BlendMode>(9)));
}

TEST(BlendMode, Prints) {
    std::ostringstream out;
    out << BlendMode::Overlay << ' ' << static_cast<BlendMode>(12);
    // A value with no name prints as BlendMode followed by its number in parentheses.
    EXPECT_EQ("Overlay BlendMode(12)", out.str());
}
