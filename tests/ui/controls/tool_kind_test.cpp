/*
 * Checks the tool-kind helpers against tables: the stored name of each value and the reverse
 * lookup, and the four predicates deciding what the views show for a tool and its sub-tool. It
 * also checks the cursor id picked for each pair, and that each listed cursor loads from the
 * program's own resources and draws visibly. Values are made by casting plain integers, so unnamed
 * and out-of-range values go through the same calls as named ones.
 */
#include "ui/controls/tool_kind.h"

#include <memory>
#include <string>
#include <vector>

#include "toolkit/device.h"
#include "toolkit/picture.h"
#include "toolkit/screen_capture.h"
#include "win32_gtest.h"

namespace {

ToolKind kind(int value) {
    // Casts any integer, including values with no enumerator such as 59 or −1.
    return static_cast<ToolKind>(value);
}

// The stored names, by value; 59 has none.
const std::vector<std::pair<int, const char*>> kNames = {
    {0, "Camera"},
    {1, "Object"},
    {2, "Set"},
    {3, "Light"},
    {4, "Tumble"},
    {5, "Roll"},
    {6, "Track"},
    {7, "Hand"},
    {8, "Dolly"},
    {9, "Zoom"},
    {10, "ZoomOut"},
    {11, "Scale"},
    {12, "Pick"},
    {13, "Arrow"},
    {14, "Pen"},
    {15, "Pencil"},
    {16, "Corner"},
    {17, "Shape"},
    {18, "Text"},
    {19, "Split"},
    {38, "ObjectSelect"},
    {39, "CurveSelect"},
    {40, "PointSelect"},
    {41, "PenSub"},
    {42, "PenAdd"},
    {43, "PenSubtract"},
    {44, "PenConvert"},
    {45, "PenAuto"},
    {46, "PencilSub"},
    {47, "PencilMagnet"},
    {48, "BevelCorner"},
    {49, "RoundCorner"},
    {50, "RoundCorner2"},
    {51, "SquareShape"},
    {52, "RectangleShape"},
    {53, "RoundedRectangleShape"},
    {54, "CircleShape"},
    {55, "EllipseShape"},
    {56, "PolygonShape"},
    {57, "StarShape"},
    {58, "PlusShape"},
    {60, "TextBlockSub"},
    {61, "TextOutline"},
    {62, "SplitSub"},
};

// Every cursor resource the tools use.
const int kCursorIds[] = {700, 701, 702, 710, 711, 712, 713, 714, 720, 721, 730,
                          731, 740, 750, 760, 761, 762, 763, 764, 765, 766, 770};

}  // namespace

TEST(ToolKind, NamesReadBackToTheirValues) {
    // The 44 named values are 0 to 19 (20 values) and 38 to 62 without 59 (24 values); 20 to 37
    // have no names.
    ASSERT_EQ(44u, kNames.size());
    for (const auto& entry : kNames) {
        SCOPED_TRACE(entry.second);
        EXPECT_STREQ(entry.second, toolKindName(kind(entry.first)));
        EXPECT_EQ(kind(entry.first), toolKindFromName(entry.second));
    }
    // Values without a stored name, whether in the gap, at 59 or past either end, give the empty
    // string.
    for (int nameless : {59, 20, 37, 63, -1}) {
        SCOPED_TRACE(nameless);
        EXPECT_STREQ("", toolKindName(kind(nameless)));
    }
}

TEST(ToolKind, AnyOtherNameReadsAsTumble) {
    // Lookup is an exact, case-sensitive match: a lowercase name, a trailing space, the empty
    // string or an unknown word all fall back to Tumble.
    for (const char* text : {"tumble", "pen", "PEN", "Pen ", "", "Gear"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ToolKind::Tumble, toolKindFromName(text));
    }
    // A null name also falls back to Tumble.
    EXPECT_EQ(ToolKind::Tumble, toolKindFromName(nullptr));
    EXPECT_EQ(ToolKind::Pen, toolKindFromName("Pen"));
    // Pen reads back as the integer 14, the value it has in the table.
    EXPECT_EQ(14, static_cast<int>(toolKindFromName("Pen")));
}

TEST(ToolKind, ClassesToolsByWhatTheViewsShow) {
    struct Case {
        int tool;
        int subTool;
        bool navigation;
        bool pointHandles;
        bool curve;
        bool selectionHandles;
    };
    // Mode value 1 takes point handles only for sub-tools 40 to 50 and shows selection handles
    // otherwise. Navigation values 4, 11 and 12 report navigation and selection handles whatever
    // their sub-tool. Split with 40 shows both point and selection handles.
    const Case cases[] = {
        // Arrow by its sub-tool.
        {13, 38, false, false, false, true},
        {13, 39, false, false, true, false},
        {13, 40, false, true, false, false},
        // The tools that always use point handles.
        {14, 42, false, true, false, false},
        {15, 46, false, true, false, false},
        {16, 49, false, true, false, false},
        // Navigation tools, both ends, whatever the sub-tool.
        {4, 40, true, false, false, true},
        {12, 40, true, false, false, true},
        {11, 38, true, false, false, true},
        // Shape is a curve tool.
        {17, 51, false, false, true, false},
        {17, 59, false, false, true, false},
        // Text by its sub-tool.
        {18, 60, false, false, false, true},
        {18, 61, false, false, true, false},
        {18, 39, false, false, true, false},
        // Split always shows the selection frame.
        {19, 62, false, false, false, true},
        {19, 40, false, true, false, true},
        // Modes take their sub-tool's point handles: 40 to 50 only.
        {1, 39, false, false, false, true},
        {1, 40, false, true, false, false},
        {1, 50, false, true, false, false},
        {1, 51, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " with " + std::to_string(c.subTool));
        ToolKind tool = kind(c.tool), sub = kind(c.subTool);
        EXPECT_EQ(c.navigation, isNavigationTool(tool, sub));
        EXPECT_EQ(c.pointHandles, usesPointHandles(tool, sub));
        EXPECT_EQ(c.curve, isCurveTool(tool, sub));
        EXPECT_EQ(c.selectionHandles, showsSelectionHandles(tool, sub));
    }
}

TEST(ToolKind, CursorsComeFromTheToolOrItsSubTool) {
    struct Case {
        int tool;
        int subTool;
        int cursor;
    };
    // 0 means no cursor id, as for Pick or Text with sub-tool 0, Shape with 59 and mode 1 with 62.
    // Pick takes its sub-tool's cursor: with 4 it gets 762 like Tumble, and with 38 it gets 700
    // like Arrow with 38. Corner gives 731 for 48 but 730 for 49 and 50.
    const Case cases[] = {
        {4, 0, 762},   {5, 0, 763},   {6, 0, 760},   {7, 0, 760},   {8, 0, 761},   {9, 0, 764},
        {10, 0, 765},  {11, 40, 766}, {19, 62, 770}, {19, 0, 770},  {12, 38, 700}, {12, 0, 0},
        {13, 38, 700}, {13, 39, 701}, {13, 40, 702}, {14, 41, 710}, {14, 42, 711}, {14, 43, 712},
        {14, 44, 713}, {14, 45, 714}, {15, 46, 720}, {15, 47, 721}, {16, 48, 731}, {16, 49, 730},
        {16, 50, 730}, {17, 51, 740}, {17, 58, 740}, {17, 59, 0},   {18, 60, 750}, {18, 61, 750},
        {1, 62, 0},    {12, 4, 762},  {18, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tool) + " with " + std::to_string(c.subTool));
        EXPECT_EQ(c.cursor, toolCursorId(kind(c.tool), kind(c.subTool)));
    }
}

// Every tool cursor is a resource of the program, and the tools without one
// get the arrow. The cursors are drawn side by side into a contact sheet.
TEST(ToolKind, EveryCursorIsAResourceOfTheProgram) {
    // 32512 is the system's IDC_ARROW; pairs without a cursor of their own get this same handle
    // back.
    HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    EXPECT_EQ(arrow, loadToolCursor(ToolKind::Shape, ToolKind::ShapeGear));
    EXPECT_EQ(arrow, loadToolCursor(ToolKind::Pick, ToolKind::Camera));
    EXPECT_NE(arrow, loadToolCursor(ToolKind::Split, ToolKind::SplitSub));
    EXPECT_NE(nullptr, loadToolCursor(ToolKind::Split, ToolKind::SplitSub));

    const int columns = 6, cell = 56;
    const int count = static_cast<int>(sizeof kCursorIds / sizeof kCursorIds[0]);
    // 22 ids in 6 columns of 56 pixels round up to 4 rows, a sheet of 336 × 224.
    const int rows = (count + columns - 1) / columns;
    qvPicture sheet(columns * cell, rows * cell, 24);
    qvDevice device(&sheet);
    HDC dc = device.getHdc();
    RECT all = {0, 0, columns * cell, rows * cell};
    HBRUSH grey = CreateSolidBrush(RGB(140, 140, 140));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    // With a transparent background the labels draw only their glyphs and leave the grey around
    // them.
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        int id = kCursorIds[i];
        SCOPED_TRACE(id);
        // Loaded by id from the program's own module, so an id missing from the resources gives
        // null and stops this case.
        HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
        ASSERT_NE(nullptr, cursor);
        int x = (i % columns) * cell, y = (i / columns) * cell;
        // Each cursor is drawn 32 × 32 at offset 12, 4 in its cell, and its label at 16, 38, below
        // the 32 rows from y + 4 that are scanned later.
        EXPECT_TRUE(DrawIconEx(dc, x + 12, y + 4, cursor, 32, 32, 0, nullptr, DI_NORMAL));
        std::string label = std::to_string(id);
        TextOutA(dc, x + 16, y + 38, label.c_str(), static_cast<int>(label.size()));
    }
    GdiFlush();
    // Each cursor shows black ink and a white rim on the grey.
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(kCursorIds[i]);
        int x0 = (i % columns) * cell + 12, y0 = (i / columns) * cell + 4;
        int black = 0, white = 0;
        for (int y = y0; y < y0 + 32; ++y) {
            for (int x = x0; x < x0 + 32; ++x) {
                COLORREF p = pixelOf(sheet, x, y);
                // Only exact black and exact white are counted, so the grey 140 background never
                // counts toward either total.
                if (p == RGB(0, 0, 0)) black += 1;
                if (p == RGB(255, 255, 255)) white += 1;
            }
        }
        EXPECT_GT(black, 20);
        EXPECT_GT(white, 20);
    }
    // The sheet is written to a bitmap file so the cursors can be seen side by side.
    EXPECT_TRUE(writeBmp(sheet, "tool_cursors.bmp"));
}
