#include "document/style_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A swatch whose item is a plain name and whose thumbnail rendering counts.
class FakeStyle : public VividStyle {
public:
    FakeStyle(NameTable& names, const char* name) : VividStyle(nullptr) {
        nameHandle() = NameHandle(&names, name);
    }
    const char* className() const override { return "FakeStyle"; }
    const KeywordTable& commandTable() const override { return thumbnailKeywords(); }
    Thumbnail* renderThumbnail(int width, int height) override {
        ++renders;
        setThumbnail(std::make_unique<Thumbnail>(width, height));
        return thumbnail_.get();
    }
    int renders = 0;
};

class Library : public ::testing::Test {
protected:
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
    EXPECT_EQ((std::vector<std::string>{"A@0,0", "B@-1,-1", "C@0,1", "D@-1,-1"}), layout());

    // An entry of a known name: the library keeps its entry in its place,
    // with the new item; one off the grid takes the cell.
    VividStyle* a = library.findByName("A");
    EXPECT_EQ(a, add("A", 3, 2));
    EXPECT_EQ(a, add("A", -2, -2));
    EXPECT_EQ(4, library.count());
    EXPECT_EQ(0, a->binColumn());
    EXPECT_EQ(0, a->binRow());
    EXPECT_EQ(1, library.columnCount());
    VividStyle* d = library.findByName("D");
    EXPECT_EQ(d, add("D", 3, 2));
    EXPECT_EQ(3, d->binColumn());
    EXPECT_EQ(2, d->binRow());
    EXPECT_EQ(4, library.columnCount());
    int index = -1;
    EXPECT_EQ(library.entry(2), library.findByName("C", &index));
    EXPECT_EQ(2, index);
    EXPECT_EQ(nullptr, library.findByName("c"));
}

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
    library.remove(c);
    EXPECT_EQ(1, library.highlightCount());
    library.setHighlight(b, false);
    EXPECT_EQ(0, a->highlight());
    EXPECT_EQ(1, b->highlight());
    EXPECT_EQ(1, library.highlightCount());
    library.setHighlight(nullptr, false);
    EXPECT_EQ(0, library.highlightCount());
}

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
    style.thumbnail(40, 30);
    EXPECT_EQ(1, style.renders);
    style.setThumbnailStale(true);
    style.setBinPosition(2, 3);
    style.thumbnail(40, 30, &rendered);
    EXPECT_EQ(2, style.renders);
    EXPECT_TRUE(rendered);
    style.thumbnail(20, 30);
    EXPECT_EQ(3, style.renders);
    style.setThumbnailStale(true);
    style.thumbnail(-1, 5);
    EXPECT_EQ(3, style.renders);
}
