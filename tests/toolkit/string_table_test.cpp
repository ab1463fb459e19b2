/*
 * Tests for qvStringTable: a key read back gives the first text stored under it, an empty or null
 * text reads as "", a key never stored reads as nullptr, and the table keeps its own copy of each
 * text.
 */
#include "toolkit/string_table.h"

#include <string>

#include "win32_gtest.h"

TEST(StringTable, FindsTheFirstEntryOfAKeyAndTellsUnsetFromEmpty) {
    qvStringTable table;
    EXPECT_EQ(nullptr, table.find(7));
    table.add(7, "first");
    table.putText(3, "");
    table.setText(7, "second");
    table.add(-2, nullptr);
    // setText on key 7 adds a second entry rather than replacing the first, which is why there are
    // four entries and find still answers "first".
    EXPECT_EQ(4, table.count());
    EXPECT_STREQ("first", table.find(7));
    EXPECT_STREQ("first", table.getText(7));
    EXPECT_STREQ("first", table.lookupText(7));
    ASSERT_NE(nullptr, table.find(3));
    EXPECT_STREQ("", table.find(3));
    EXPECT_STREQ("", table.find(-2));
    EXPECT_EQ(nullptr, table.find(4));
}

TEST(StringTable, KeepsItsOwnCopyOfEachText) {
    qvStringTable table;
    std::string text = "Render Frame";
    table.add(1, text.c_str());
    text[0] = 'X';
    EXPECT_STREQ("Render Frame", table.find(1));
    EXPECT_NE(text.c_str(), table.find(1));
}
