/*
 * Tests of text variables. splitTabFields turns one line into tab-separated fields, and
 * readTextVariableFile turns a file into rows of data lines. The scene manager picks a row for a
 * batch number, writes its rows to a memory block and reads them back, and loads its table from
 * the file it names. The helpers copy each GrowString field into std::string, so whole rows can be
 * compared with EXPECT_EQ.
 */
#include "document/text_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "test_support/memory_stream.h"
#include "test_support/temp_folder.h"

namespace {

std::vector<std::string> fieldsOf(const TextVariableRow& row) {
    std::vector<std::string> fields;
    for (const GrowString& field : row) fields.emplace_back(field.cString());
    return fields;
}

// The line is passed as a pointer and a length; taken, when given, receives whether the line
// yielded a row.
std::vector<std::string> split(const std::string& line, bool* taken = nullptr) {
    TextVariableRow row;
    bool result = splitTabFields(line.data(), static_cast<int>(line.size()), row);
    if (taken) *taken = result;
    return fieldsOf(row);
}

}  // namespace

TEST(TextVariables, FieldsAreTabSeparatedWithoutLeadingBlanks) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    // Leading blanks of a field are dropped but trailing ones are kept, so "  a  " becomes "a  ".
    // A blank-only line gives one empty field, and each edge tab adds an empty field.
    const Case cases[] = {
        {"a\t\tb", {"a", "", "b"}}, {"  a  \tb", {"a  ", "b"}}, {"   ", {""}},
        {"\tx\t", {"", "x", ""}},   {"one", {"one"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool taken = false;
        EXPECT_EQ(c.fields, split(c.line, &taken));
        EXPECT_TRUE(taken);
    }
    bool taken = true;
    // A line whose first non-blank character is # is a comment: it gives no fields and returns
    // false.
    EXPECT_TRUE(split("  # note\tx", &taken).empty());
    EXPECT_FALSE(taken);
}

TEST(TextVariables, FileGivesItsDataLinesOnlyAndCutsLongLines) {
    TempFolder folder;
    std::string path = folder / "names.txt";
    std::string longLine(1500, 'x');
    // The file mixes CRLF, LF and a lone CR as line ends and has no final newline. Blank lines and
    // comments are skipped, and the 1500-character line is cut to 1023 characters, losing its tab
    // and "lost".
    writeTestFile(path, "# names\r\nAnna\tBerlin\r\n\r\n  # more\nBen\tParis\n\n" + longLine +
                            "\tlost\rCleo");
    std::vector<TextVariableRow> rows = readTextVariableFile(path.c_str());
    ASSERT_EQ(4u, rows.size());
    EXPECT_EQ((std::vector<std::string>{"Anna", "Berlin"}), fieldsOf(rows[0]));
    EXPECT_EQ((std::vector<std::string>{"Ben", "Paris"}), fieldsOf(rows[1]));
    EXPECT_EQ((std::vector<std::string>{std::string(1023, 'x')}), fieldsOf(rows[2]));
    EXPECT_EQ((std::vector<std::string>{"Cleo"}), fieldsOf(rows[3]));
    // A missing file gives an empty list, not an error.
    EXPECT_TRUE(readTextVariableFile((folder / "missing.txt").c_str()).empty());
}

TEST(TextVariables, BatchNumbersPickRowsWithinTheTable) {
    VividPrefs prefs;
    VividSceneManager manager(&prefs);
    // With an empty table, every row index gives an empty row.
    EXPECT_TRUE(manager.textVariableRow(-1).empty());
    EXPECT_TRUE(manager.textVariableRow(3).empty());
    for (int i = 1; i <= 5; ++i) manager.textVariableRows.push_back({std::to_string(i).c_str()});
    struct Case {
        int batch;
        const char* row;
    };
    for (Case c :
         {Case{1, "1"}, Case{3, "3"}, Case{5, "5"}, Case{9, "5"}, Case{0, "1"}, Case{-4, "1"}}) {
        SCOPED_TRACE(c.batch);
        manager.textVariableBatch = c.batch;
        EXPECT_STREQ(c.row, manager.textVariableRow(-1)[0].cString());
    }
    // An explicit index counts from 0, so 1 gives "2", and 7 is clamped to the last row.
    EXPECT_STREQ("2", manager.textVariableRow(1)[0].cString());
    EXPECT_STREQ("5", manager.textVariableRow(7)[0].cString());
}

TEST(TextVariables, StoredRowsComeBackInOrderWithQuotes) {
    VividPrefs prefs;
    VividSceneManager written(&prefs);
    // A field with quotes, an empty first field and a one-field row must all come back unchanged
    // through the memory block.
    written.textVariableRows = {{"say \"hi\"", "x"}, {"", "b"}, {"last"}};
    std::string text = memoryBlockText(written);

    VividSceneManager read(&prefs);
    ASSERT_EQ(0, readMemoryBlock(text, read));
    ASSERT_EQ(3u, read.textVariableRows.size());
    EXPECT_EQ((std::vector<std::string>{"say \"hi\"", "x"}), fieldsOf(read.textVariableRows[0]));
    EXPECT_EQ((std::vector<std::string>{"", "b"}), fieldsOf(read.textVariableRows[1]));
    EXPECT_EQ((std::vector<std::string>{"last"}), fieldsOf(read.textVariableRows[2]));
}

TEST(TextVariables, LoadingWithoutAPathEmptiesTheTable) {
    TempFolder folder;
    VividPrefs prefs;
    VividSceneManager manager(&prefs);
    manager.textVariableRows.push_back({"old"});
    // With no file named, loading only empties the table; once a path is set, its single line
    // becomes the only row.
    manager.loadTextVariableFile();
    EXPECT_TRUE(manager.textVariableRows.empty());
    std::string path = folder / "rows.txt";
    writeTestFile(path, "a\tb\n");
    manager.textVariableFile = path.c_str();
    manager.loadTextVariableFile();
    ASSERT_EQ(1u, manager.textVariableRows.size());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), fieldsOf(manager.textVariableRows[0]));
}
