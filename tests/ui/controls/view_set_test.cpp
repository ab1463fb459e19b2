/*
 * Tests the two forms of a view set. VividViewSet holds items that refer to scene members through
 * NameHandles on the scene's name table. VividViewSetFlat holds plain names with values. Both
 * write a "Name" line and then one "SetItem name value" line per item, and they read such lines
 * back until their own end line. The fixture makes its SceneX the current scene for each test so
 * that names and new Groups resolve against it. Tests cover value parsing, indexes out of range,
 * conversion between the forms, renames and escaping.
 */
#include "ui/controls/view_set.h"

#include <algorithm>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "scene/model/group.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/memory_stream.h"
#include "win32_gtest.h"

namespace {

// The set's lines are written with the flag false, and the helper expects a result of 0. The end
// line is not part of the output, so readers append it.
std::string written(CommandEnabler& set) {
    int result = -1;
    std::string lines = writtenLines(set, false, result);
    EXPECT_EQ(0, result);
    return lines;
}

// Reads a set's lines, ended by its end line, into the set; 0 or the first
// error.
int readInto(CommandEnabler& set, const std::string& text) {
    return readLinesToEnd(set, text);
}

class ViewSetTest : public testing::Test {
protected:
    // The scene member is built before SetUp runs, and TearDown clears the current scene before
    // the scene is destroyed.
    void SetUp() override { defaultSceneHooks().setCurrentScene(&scene); }
    void TearDown() override { defaultSceneHooks().setCurrentScene(nullptr); }
    SceneX scene;
};

TEST_F(ViewSetTest, ASetWithoutItemsWritesOnlyItsName) {
    VividViewSet set;
    set.setName("Front");
    // A set with no items writes only its name line, and a flat set never named writes empty
    // quotes.
    EXPECT_EQ("Name \"Front\"\n", written(set));
    VividViewSetFlat flat;
    EXPECT_EQ("Name \"\"\n", written(flat));
}

TEST_F(ViewSetTest, SetItemValuesReadAsSwitchesOrNumbers) {
    struct Case {
        const char* value;
        int expected;
    };
    // "on" reads as 1 and "off" as 0; any other value reads as an integer, negative ones included.
    const Case cases[] = {{"on", 1}, {"off", 0}, {"4096", 4096}, {"-1", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text =
            std::string("Name \"S\"\nSetItem \"Box\" ") + c.value + "\nend VividViewSetFlat\n";
        VividViewSetFlat flat;
        ASSERT_EQ(0, readInto(flat, text));
        ASSERT_EQ(1, flat.itemCount());
        EXPECT_STREQ("Box", flat.nameAt(0));
        EXPECT_EQ(c.expected, flat.valueAt(0));

        VividViewSet set;
        // The only "Flat" in the text is in the end line, so removing it turns that line into "end
        // VividViewSet" for the non-flat form.
        ASSERT_EQ(0, readInto(set, std::string(text).replace(text.find("Flat"), 4, "")));
        ASSERT_EQ(1, set.itemCount());
        EXPECT_STREQ("Box", set.itemAt(0)->name());
        EXPECT_EQ(c.expected, set.valueAt(0));
    }
    // A missing value is an error.
    VividViewSetFlat flat;
    // The error comes before any end line would be needed, so the text carries none.
    EXPECT_EQ(-1, readInto(flat, "SetItem \"Box\"\n"));
}

TEST_F(ViewSetTest, BadIndexesGiveNullAndZero) {
    VividViewSet set;
    set.addItem(NameHandle(&scene.nameTable(), "A"), 7);
    // An index out of range gives a null item and a value of 0, so a stored 0 cannot be told apart
    // from a bad index by valueAt alone.
    EXPECT_EQ(nullptr, set.itemAt(-1));
    EXPECT_EQ(nullptr, set.itemAt(1));
    EXPECT_EQ(0, set.valueAt(1));
    EXPECT_EQ(7, set.valueAt(0));
    VividViewSetFlat flat;
    EXPECT_EQ(nullptr, flat.nameAt(0));
    EXPECT_EQ(0, flat.valueAt(-1));
}

TEST_F(ViewSetTest, SetFromFlatKeepsNamesThatTheSceneLacks) {
    // Creating the group under the name "Logo" lets assignFromFlat resolve that name to a real
    // member.
    auto* group = new Group(&scene, "Logo");
    VividViewSetFlat flat;
    flat.setName("Solo");
    flat.addItem("Logo", 16);
    flat.addItem("Gone", 4096);
    VividViewSet set;
    // "Logo" resolves to the group. "Gone" matches no member, so its item keeps a null member
    // along with its name and value.
    set.assignFromFlat(flat);
    EXPECT_STREQ("Solo", set.getName());
    ASSERT_EQ(2, set.itemCount());
    EXPECT_EQ(group, set.itemAt(0)->member());
    EXPECT_EQ(nullptr, set.itemAt(1)->member());
    EXPECT_STREQ("Gone", set.itemAt(1)->name());
    EXPECT_EQ(4096, set.valueAt(1));

    // Back to names, the lost member included.
    VividViewSetFlat back;
    back.assignFromSet(set);
    // Converting back gives the same lines as the original flat set, the unresolved name included.
    EXPECT_EQ(written(flat), written(back));
}

TEST_F(ViewSetTest, ARenamedMemberIsWrittenUnderItsNewName) {
    auto* group = new Group(&scene, "Logo");
    VividViewSet set;
    set.setName("V");
    set.addItem(NameHandle(&scene.nameTable(), "Logo"), 128);
    VividViewSet copy;
    copy.assign(set);
    // The items follow the member rather than a stored string. Both the set and a copy made before
    // the rename write the new name.
    ASSERT_EQ(0, group->rename("Emblem"));
    EXPECT_EQ("Name \"V\"\nSetItem \"Emblem\" 128\n", written(set));
    EXPECT_EQ(written(set), written(copy));
    VividViewSetFlat flat;
    flat.assignFromSet(copy);
    EXPECT_STREQ("Emblem", flat.nameAt(0));
}

TEST_F(ViewSetTest, BothFormsReadBackWhatTheyWroteQuotesIncluded) {
    // The names include quotes, backslashes, a trailing backslash and the empty string, so the
    // escaping must survive a round trip.
    const char* names[] = {"Plain", "Say \"hi\"", "Back\\slash\\", ""};
    VividViewSetFlat flat;
    flat.setName("A \"quoted\" set");
    VividViewSet set;
    set.setName("A \"quoted\" set");
    int value = 1;
    for (const char* name : names) {
        flat.addItem(name, value);
        set.addItem(NameHandle(&scene.nameTable(), name), value);
        // The values run 1, 16, 256 and 4096, so the fourth item is the one checked at 4096.
        value *= 16;
    }
    std::string flatText = written(flat);
    std::string setText = written(set);
    EXPECT_EQ(flatText, setText);

    VividViewSetFlat flatBack;
    // The end line is appended because written output stops before it.
    ASSERT_EQ(0, readInto(flatBack, flatText + "end VividViewSetFlat\n"));
    EXPECT_STREQ("A \"quoted\" set", flatBack.getName());
    ASSERT_EQ(4, flatBack.itemCount());
    for (int i = 0; i < 4; ++i) EXPECT_STREQ(names[i], flatBack.nameAt(i));
    EXPECT_EQ(flatText, written(flatBack));

    VividViewSet setBack;
    ASSERT_EQ(0, readInto(setBack, setText + "end VividViewSet\n"));
    EXPECT_EQ(setText, written(setBack));
    EXPECT_EQ(4096, setBack.valueAt(3));

    // clear empties both forms.
    setBack.clear();
    flatBack.clear();
    // clear removes the name as well as the items, leaving the same line as a fresh set.
    EXPECT_EQ("Name \"\"\n", written(setBack));
    EXPECT_EQ("Name \"\"\n", written(flatBack));
}

}  // namespace
