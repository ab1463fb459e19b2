// A swatch library: the owned entries of one kind (lighting styles, lights,
// materials or object styles), each placed in a cell (column, row) of its
// bin's grid or kept outside the bin.
//
// Cells: column and row both 0 or more place an entry in the bin; (-1, -1)
// keeps it in the library without showing it (a material only in a dock or
// in the editor). -2 is never stored: handed to add it asks for the first
// free cell.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "document/vivid_style.h"

class SceneX;

class StyleLibrary {
public:
    // rowsPerColumn: 1 for lighting styles, 5 for lights and materials.
    explicit StyleLibrary(int rowsPerColumn) : rowsPerColumn_(rowsPerColumn) {}
    StyleLibrary(const StyleLibrary&) = delete;
    StyleLibrary& operator=(const StyleLibrary&) = delete;

    int count() const { return static_cast<int>(entries_.size()); }
    VividStyle* entry(int index) const { return entries_[index].get(); }
    int columnCount() const { return columnCount_; }
    int rowsPerColumn() const { return rowsPerColumn_; }
    int highlightCount() const { return highlightCount_; }

    // The first entry of exactly that name, and its index; null when none.
    VividStyle* findByName(const char* name, int* index = nullptr) const;
    // The entry in that cell, or null.
    VividStyle* entryAt(int column, int row) const;
    // The first cell that no entry occupies, column by column; (columnCount,
    // 0) when every cell of the used columns is taken.
    std::pair<int, int> findFreeCell() const;
    // columnCount := the largest column of any entry + 1, at least 0.
    void updateColumnCount();

    // Adds entry at (column, row); -2 for either asks for the cell of the
    // entry of the same name when it has one, else a free cell. An entry that
    // occupies the target cell moves out of the bin (-1, -1). When the
    // library already holds an entry of the same name, that entry takes the
    // new entry's item and stays in its place (one off the grid takes the
    // cell), and the new entry is dropped. Returns the entry that is in the
    // library afterwards.
    VividStyle* add(std::unique_ptr<VividStyle> entry, int column, int row);
    // Deletes the entry when the library holds it.
    void remove(VividStyle* entry);
    // Deletes every entry.
    void clear();
    void deleteAll() { clear(); }
    // Puts entry at position 0 (an entry of the same name is taken out of
    // the library and given back), then lays the library out on the grid in
    // list order: the new entry at (0, 0), the other placed ones in the
    // following free cells.
    std::unique_ptr<VividStyle> insertAtFront(std::unique_ptr<VividStyle> entry);
    // A copy of a light or material entry (same library scene, same name,
    // copy mode 2) added at (-2, -2) when inBin is set, else at (-1, -1).
    // Returns the copy.
    VividStyle* addLightCopy(VividStyle* entry, bool inBin);
    VividStyle* addMaterialCopy(VividStyle* entry, bool inBin);
    // Moves the placed entries that follow the first gap of the grid, column
    // by column, into the first free cells; then updates columnCount and
    // sorts by cell.
    void compact();
    // Orders the entries by cell index (column x rowsPerColumn + row); the
    // entries outside the bin follow, in their present order.
    void sortByCell();

    // Without extend: only entry (when not null) is highlighted, first.
    // With extend: a highlighted entry loses its highlight; another gets the
    // second highlight when some entry is highlighted, else the first.
    void setHighlight(VividStyle* entry, bool extend);
    // The first entry with the first highlight, or null.
    VividStyle* firstHighlighted() const;

    // A copy of every highlighted entry, in library order: same kind, same
    // owner and name (copy mode 2 makes the name unique), each added in the
    // first free cell. Returns the copies in order.
    std::vector<VividStyle*> duplicateHighlighted();
    // The cell after the last one that an entry occupies, scanning column by
    // column: the next row of that column, or row 0 of the next column when
    // that row was the column's last. (0, 0) in an empty grid. As (column,
    // row).
    std::pair<int, int> cellAfterLast() const;
    // Appends style behind every placed entry: an entry of the same name that
    // the library holds first leaves the grid (-1, -1). The library owns
    // style afterwards; returns it.
    VividStyle* placeAfterLast(std::unique_ptr<VividStyle> style);
    // Takes the entry out of the library (its highlight leaves the count)
    // and hands it back; null when the library does not hold it.
    std::unique_ptr<VividStyle> take(VividStyle* entry);
    // Highlights exactly the object-style entries whose style nothing in its
    // scene refers to any more (the always-write mark, which keeps a member
    // alive, is lifted while asking).
    void selectUnusedObjectStyles();

private:
    std::vector<std::unique_ptr<VividStyle>> entries_;
    int columnCount_ = 0;
    int rowsPerColumn_;
    int highlightCount_ = 0;
};

// One undo step holding every light of scene (nothing without a scene).
void recordSceneLightsUndo(SceneX* scene);
