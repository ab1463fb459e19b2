/*
 * Tests the style library's grid of swatch entries, using FakeStyle (a swatch with only a name
 * that counts its thumbnail renders) and, in the kinds tests, real material and object-style
 * swatches. Each entry holds a (column,row) bin cell. Here -1,-1 lies off the grid, and -2,-2, the
 * position of a new style, makes add pick the first free cell. The library keeps entries in the
 * order they were added, which layout() reports, while the cells drive findFreeCell, cellAfterLast
 * and compact. A highlight has two levels: the first marked entry gets 1 and later ones get 2, and
 * highlightCount follows toggles, removals, take and placeAfterLast.
 */
#include "document/style_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// A swatch whose item is a plain name and whose thumbnail rendering counts.
class FakeStyle : public VividStyle {
public:
    // Builds the base with no scene and puts the name into the shared names table, so that table
    // must outlive the style.
    FakeStyle(NameTable& names, const char* name) : VividStyle(nullptr) {
        nameHandle() = NameHandle(&names, name);
    }
    const char* className() const override { return "FakeStyle"; }
    const KeywordTable& commandTable() const override { return thumbnailKeywords(); }
    // Counts each call and caches a new thumbnail of the requested size, so the thumbnail tests
    // can see exactly when the cache is rebuilt.
    Thumbnail* renderThumbnail(int width, int height) override {
        ++renders;
        setThumbnail(std::make_unique<Thumbnail>(width, height));
        return thumbnail_.get();
    }
    int renders = 0;
};

// Each test gets a fresh name table and an empty library, so the cell traces below start from an
// empty grid of five rows per column.
class Library : public ::testing::Test {
protected:
    // Hands ownership of a new FakeStyle to the library and returns the library's pointer. For a
    // name already in the library this is the existing entry, not the new object.
    VividStyle* add(const char* name, int column, int row) {
        return library.add(std::make_unique<FakeStyle>(names, name), column, row);
    }
    // "name@column,row" of every entry in library order.
    std::vector<std::string> layout() const {
        std::vector<std::string> out;
        for (int i = 0; i < library.count(); ++i) {
            const VividStyle* e = library.entry(i);
            out.push_back(std::string(e->name()) + "@" + std::to_string(e->binColumn()) + "," +
                          std::to_string(e->binRow()));
        }
        return out;
    }

    NameTable names{97};
    StyleLibrary library{5};
};

}  // namespace

// Free cells are searched down each column before moving right. With columns 0 and 1 full (S0..S9,
// name index column*5+row), the next free cell is (2,0). Removing S8 at (1,3) makes that hole the
// first free cell again, and S9 stays at (1,4).
TEST_F(Library, FindFreeCellScansColumnByColumn) {
    EXPECT_EQ(std::make_pair(0, 0), library.findFreeCell());
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 5; ++row)
            add(("S" + std::to_string(column * 5 + row)).c_str(), column, row);
    EXPECT_EQ(2, library.columnCount());
    EXPECT_EQ(std::make_pair(2, 0), library.findFreeCell());
    library.remove(library.entryAt(1, 3));
    EXPECT_EQ(std::make_pair(1, 3), library.findFreeCell());
    EXPECT_EQ(nullptr, library.entryAt(1, 3));
    EXPECT_STREQ("S9", library.entryAt(1, 4)->name());
}

TEST_F(Library, AddPlacesVacatesAndReusesNames) {
    add("A", 0, 0);
    add("B", -2, -2);  // the first free cell
    add("C", 0, 1);    // takes B's cell: B leaves the bin
    add("D", -1, -1);
    // B was moved to -1,-1 when C claimed (0,1). D asked for -1,-1 and stays there, so two entries
    // can share the off-grid position.
    EXPECT_EQ((std::vector<std::string>{"A@0,0", "B@-1,-1", "C@0,1", "D@-1,-1"}), layout());

    // An entry of a known name: the library keeps its entry in its place,
    // with the new item; one off the grid takes the cell.
    VividStyle* a = library.findByName("A");
    // Adding a known name gives back the same entry and the count stays four. A placed entry keeps
    // (0,0) whether the new request is (3,2) or -2,-2.
    EXPECT_EQ(a, add("A", 3, 2));
    EXPECT_EQ(a, add("A", -2, -2));
    EXPECT_EQ(4, library.count());
    EXPECT_EQ(0, a->binColumn());
    EXPECT_EQ(0, a->binRow());
    EXPECT_EQ(1, library.columnCount());
    VividStyle* d = library.findByName("D");
    // D was off the grid, so it takes (3,2), and the grid widens to four columns, 0 through 3.
    EXPECT_EQ(d, add("D", 3, 2));
    EXPECT_EQ(3, d->binColumn());
    EXPECT_EQ(2, d->binRow());
    EXPECT_EQ(4, library.columnCount());
    // findByName can also report the entry's index in library order. The match is case-sensitive,
    // so "c" finds nothing.
    int index = -1;
    EXPECT_EQ(library.entry(2), library.findByName("C", &index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(nullptr, library.findByName("c"));
}

// compact renumbers placed entries down column 0 in (column,row) order: a0 (0,0), a2 (0,2), b
// (1,0) and late (2,4) become rows 0..3. Library order follows the new cells, and the off-grid
// entry keeps -1,-1 and comes last here.
TEST_F(Library, CompactClosesGapsAndSortsByCell) {
    add("late", 2, 4);
    add("outside", -1, -1);
    add("b", 1, 0);
    add("a2", 0, 2);
    add("a0", 0, 0);
    library.compact();
    EXPECT_EQ((std::vector<std::string>{"a0@0,0", "a2@0,1", "b@0,2", "late@0,3", "outside@-1,-1"}),
              layout());
    EXPECT_EQ(1, library.columnCount());
    library.clear();
    EXPECT_EQ(0, library.count());
}

// With true, setHighlight adds to the selection: a gets level 1, b and c get level 2, and marking
// an already marked entry clears it.
TEST_F(Library, HighlightFirstThenSecondAndToggle) {
    VividStyle* a = add("A", 0, 0);
    VividStyle* b = add("B", 0, 1);
    VividStyle* c = add("C", 0, 2);
    for (VividStyle* e : {a, b, c}) library.setHighlight(e, true);
    EXPECT_EQ(1, a->highlight());
    EXPECT_EQ(2, b->highlight());
    EXPECT_EQ(2, c->highlight());
    EXPECT_EQ(3, library.highlightCount());
    library.setHighlight(b, true);
    EXPECT_EQ(0, b->highlight());
    EXPECT_EQ(2, library.highlightCount());
    // Removing a highlighted entry drops it from highlightCount.
    library.remove(c);
    EXPECT_EQ(1, library.highlightCount());
    // With false, the call selects b alone: a is cleared and b becomes level 1.
    library.setHighlight(b, false);
    EXPECT_EQ(0, a->highlight());
    EXPECT_EQ(1, b->highlight());
    EXPECT_EQ(1, library.highlightCount());
    // A null entry with false clears every highlight, leaving the count at zero.
    library.setHighlight(nullptr, false);
    EXPECT_EQ(0, library.highlightCount());
}

TEST_F(Library, CellAfterLastFollowsTheLastOccupiedCell) {
    // Five rows a column: the last cell of a column goes on in the next.
    struct Case {
        std::vector<std::pair<int, int>> cells;  // (column, row) of the entries
        std::pair<int, int> expected;
    };
    // Only the last occupied cell counts. In {0,1},{2,2} the gap before (2,2) is not reused, so
    // the answer is (2,3). In {1,4},{0,0} the answer wraps from (1,4) to (2,0) whatever the order
    // of adding.
    const Case cases[] = {
        {{}, {0, 0}},
        {{{0, 0}}, {0, 1}},
        {{{0, 0}, {0, 3}}, {0, 4}},
        {{{0, 4}}, {1, 0}},
        {{{0, 1}, {2, 2}}, {2, 3}},  // gaps before the last cell stay
        {{{1, 4}, {0, 0}}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.cells));
        library.clear();
        int n = 0;
        for (auto [column, row] : c.cells) add(("E" + std::to_string(n++)).c_str(), column, row);
        // An off-grid entry is added in every case to show that it never counts as the last cell.
        add("Outside", -1, -1);
        EXPECT_EQ(c.expected, library.cellAfterLast());
    }
}

TEST_F(Library, PlaceAfterLastPutsATakenEntryBehindTheOthers) {
    VividStyle* a = add("A", 0, 0);
    add("B", 0, 1);
    add("C", 0, 2);
    library.setHighlight(a, false);
    // take hands the entry back to the caller and removes it from the highlight count, yet its
    // mark stays on it. A second take of the same pointer yields null.
    std::unique_ptr<VividStyle> taken = library.take(a);
    ASSERT_EQ(a, taken.get());
    EXPECT_EQ(0, library.highlightCount());
    EXPECT_EQ(nullptr, library.take(a));
    // A goes after C at (0,3), is appended to library order and counts as highlighted again, still
    // at level 1.
    EXPECT_EQ(a, library.placeAfterLast(std::move(taken)));
    EXPECT_EQ((std::vector<std::string>{"B@0,1", "C@0,2", "A@0,3"}), layout());
    EXPECT_EQ(1, library.highlightCount());
    EXPECT_EQ(a, library.firstHighlighted());

    // A same-named entry still in the library leaves the grid first.
    library.placeAfterLast(std::make_unique<FakeStyle>(names, "B"));
    // The new B lands at (0,4) after A, and the old B stays in the library at -1,-1.
    EXPECT_EQ((std::vector<std::string>{"B@-1,-1", "C@0,2", "A@0,3", "B@0,4"}), layout());
    // Since (0,4) is the last row, D starts column 1, and the grid now has two columns.
    library.placeAfterLast(std::make_unique<FakeStyle>(names, "D"));
    EXPECT_EQ("D@1,0", layout().back());
    EXPECT_EQ(2, library.columnCount());
}

// firstHighlighted looks only for level 1. After a is toggled off, b still holds level 2, so
// nothing qualifies until b is selected alone.
TEST_F(Library, FirstHighlightedIsTheFirstWithTheFirstHighlight) {
    VividStyle* a = add("A", 0, 0);
    VividStyle* b = add("B", 0, 1);
    EXPECT_EQ(nullptr, library.firstHighlighted());
    library.setHighlight(a, true);
    library.setHighlight(b, true);  // second highlight
    library.setHighlight(a, true);  // a loses its highlight; b keeps the second
    EXPECT_EQ(nullptr, library.firstHighlighted());
    library.setHighlight(b, false);
    EXPECT_EQ(b, library.firstHighlighted());
}

namespace {

// Uses a real scene with every member class registered and a material named defaultMtl, for the
// material and object-style swatches below.
class StyleLibraryKinds : public testing::Test {
protected:
    void SetUp() override {
        registerAllMemberClasses();
        new MaterialX(&scene, "defaultMtl");
    }
    void TearDown() override { library.clear(); }

    SceneX scene{"Library"};
    StyleLibrary library{5};
};

}  // namespace

// Blue (0,3) is selected alone at level 1, then Gold (0,0) is added at level 2, while Red (0,2)
// stays unmarked. The copies follow library order, Gold then Blue, into the first free cells (0,1)
// and (0,4). They are appended at indexes 3 and 4, are not highlighted, and so highlightCount
// stays 2.
TEST_F(StyleLibraryKinds, DuplicateHighlightedCopiesIntoTheFirstFreeCells) {
    auto* gold = new MaterialX(&scene, "Gold");
    auto* red = new MaterialX(&scene, "Red");
    auto* blue = new MaterialX(&scene, "Blue");
    VividStyle* g = library.add(std::make_unique<VividMaterialStyle>(&scene, gold, 1), 0, 0);
    library.add(std::make_unique<VividMaterialStyle>(&scene, red, 1), 0, 2);
    VividStyle* b = library.add(std::make_unique<VividMaterialStyle>(&scene, blue, 1), 0, 3);
    library.setHighlight(b, false);
    library.setHighlight(g, true);
    std::vector<VividStyle*> copies = library.duplicateHighlighted();
    ASSERT_EQ(2u, copies.size());
    EXPECT_EQ(5, library.count());
    // In library order, each with a new name from its original's and a
    // material of its own.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        VividStyle* original = k == 0 ? g : b;
        EXPECT_EQ(library.entry(3 + k), copies[k]);
        EXPECT_NE(std::string(original->name()), copies[k]->name());
        EXPECT_EQ(0u, std::string(copies[k]->name()).find(original->name()));
        ASSERT_NE(nullptr, copies[k]->member());
        EXPECT_NE(original->member(), copies[k]->member());
        EXPECT_EQ(0, copies[k]->highlight());
    }
    EXPECT_EQ(0, copies[0]->binColumn());
    EXPECT_EQ(1, copies[0]->binRow());
    EXPECT_EQ(0, copies[1]->binColumn());
    EXPECT_EQ(4, copies[1]->binRow());
    EXPECT_EQ(2, library.highlightCount());
}

// Only Used is given to an object. After Used is selected alone, selectUnusedObjectStyles clears
// it and marks Spare at level 1 and Other at level 2. This happens whatever each style's
// alwaysWrite flag holds, and the flags are left unchanged.
TEST_F(StyleLibraryKinds, SelectUnusedObjectStylesHighlightsStylesNoObjectUses) {
    const char* styleNames[] = {"Used", "Spare", "Other"};
    for (const char* name : styleNames) {
        auto* style = new ObjectXStyle(&scene, name, 15);
        library.add(std::make_unique<VividObjectStyle>(&scene, style, false, 1), -2, -2);
    }
    (new ObjectX(&scene, "Ext"))->setStyleByName("Used");
    library.setHighlight(library.entry(0), false);
    auto* other = static_cast<VividObjectStyle*>(library.entry(2));
    other->objectStyle()->setAlwaysWrite(false);

    library.selectUnusedObjectStyles();
    EXPECT_EQ(0, library.entry(0)->highlight());
    EXPECT_EQ(1, library.entry(1)->highlight());
    EXPECT_EQ(2, library.entry(2)->highlight());
    EXPECT_EQ(2, library.highlightCount());
    // The marks are as they were.
    EXPECT_TRUE(static_cast<VividObjectStyle*>(library.entry(0))->objectStyle()->alwaysWrite());
    EXPECT_TRUE(static_cast<VividObjectStyle*>(library.entry(1))->objectStyle()->alwaysWrite());
    EXPECT_FALSE(other->objectStyle()->alwaysWrite());
}

// A new style sits at -2,-2 with no highlight. A width of -1 asks only for the cached thumbnail,
// so the first call returns null without rendering.
TEST(VividStyle, ThumbnailRendersWhenMissingStaleOrResized) {
    NameTable names(97);
    FakeStyle style(names, "Lamp");
    EXPECT_EQ(-2, style.binRow());
    EXPECT_EQ(-2, style.binColumn());
    EXPECT_EQ(0, style.highlight());
    EXPECT_EQ(nullptr, style.thumbnail(-1, -1));  // never renders
    EXPECT_EQ(0, style.renders);

    style.setBinPosition(0, 3);
    bool rendered = true;
    ASSERT_NE(nullptr, style.thumbnail(40, 30, &rendered));
    EXPECT_EQ(1, style.renders);
    EXPECT_FALSE(rendered);  // row 0 never reports a render
    // Same size and not stale: the cached thumbnail is reused with no render.
    style.thumbnail(40, 30);
    EXPECT_EQ(1, style.renders);
    // A stale mark forces a render, and away from row 0 the rendered flag is set.
    style.setThumbnailStale(true);
    style.setBinPosition(2, 3);
    style.thumbnail(40, 30, &rendered);
    EXPECT_EQ(2, style.renders);
    EXPECT_TRUE(rendered);
    // A new width renders even without a stale mark.
    style.thumbnail(20, 30);
    EXPECT_EQ(3, style.renders);
    style.setThumbnailStale(true);
    // A width of -1 never renders, even when the thumbnail is stale.
    style.thumbnail(-1, 5);
    EXPECT_EQ(3, style.renders);
}
