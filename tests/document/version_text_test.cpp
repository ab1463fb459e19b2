/*
 * Tests of version texts. buildVersionText formats the product, platform, bit width and version
 * number from what setProgramVersion set. parseVersionText fills VersionInfo from either the
 * current text form or an older header form. It returns true only for the older form and leaves
 * empty strings and zero numbers for any part it cannot find.
 */
#include "document/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected parse: legacy is the return value, and the rest are VersionInfo's fields.
struct Expected {
    const char* text;
    bool legacy;
    const char* product;
    const char* platform;
    const char* bits;
    int major, minor, fix;
};

}  // namespace

TEST(VersionText, ThisProgramsTextReadsBack) {
    setProgramVersion(5, 1, 0);
    EXPECT_STREQ("Solidarium (Win 32-Bit) v5.1.0", buildVersionText().cString());
    // The version is reset to 0.0.0, so later tests do not see 5.1.0.
    setProgramVersion(0, 0, 0);
}

TEST(VersionText, TextsAndLegacyHeadersParse) {
    const Expected cases[] = {
        {"Solidarium (Win 32-Bit) v5.1.0", false, "Solidarium", "Win", "32-Bit", 5, 1, 0},
        {"Motionarium (Mac 64-Bit) v6.2.13", false, "Motionarium", "Mac", "64-Bit", 6, 2, 13},
        {"Vividcaster WIN32 Scene Format 3.0", true, "3D Vividcaster Classic", "Win", "32-Bit", 3,
         0, 0},
        {"Vividcaster Mac-Pro Scene Format 4.0", true, "3D Vividcaster PRO", "Mac", "32-Bit", 4, 0,
         0},
        {"Vividcaster Version 1.0", true, "3D Vividcaster", "Unknown", "32-Bit", 1, 0, 0},
        {"Vividcaster Amiga Format 9.0", true, "", "", "", 0, 0, 0},
        // Malformed texts read nothing outside themselves.
        {"(Win 32-Bit) v1.2.3", false, "", "Win", "32-Bit", 1, 2, 3},
        {"Solidarium (Win 32-Bit)", false, "Solidarium", "Win", "32-Bit", 0, 0, 0},
        {"Solidarium (Win 32-Bit", false, "Solidarium", "", "", 0, 0, 0},
        {"x) v2 (y", false, "x) v2", "", "", 2, 0, 0},
        {")", false, "", "", "", 0, 0, 0},
        {"", false, "", "", "", 0, 0, 0},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.text);
        VersionInfo info;
        // The return value is the legacy flag: true only for the three recognised older headers.
        EXPECT_EQ(c.legacy, parseVersionText(c.text, info));
        EXPECT_STREQ(c.product, info.product.cString());
        EXPECT_STREQ(c.platform, info.platform.cString());
        EXPECT_STREQ(c.bits, info.bits.cString());
        EXPECT_EQ(c.major, info.major);
        EXPECT_EQ(c.minor, info.minor);
        EXPECT_EQ(c.fix, info.fix);
    }
}
