/*
 * Keeps owned style entries on a grid of columns with rowsPerColumn_ rows each, with off-grid
 * entries at (-1,-1). Placement goes through entryAt and findFreeCell, which scan the entries
 * linearly and only up to columnCount_, so placement changes are followed by updateColumnCount.
 * highlightCount_ tracks how many entries carry a highlight and is adjusted where entries are
 * highlighted, removed or taken. Adding an entry whose name is already held usually reuses the
 * held entry rather than keeping two. A free function records one undo step for a scene's lights.
 */
#include "document/style_library.h"

#include <algorithm>
#include <cstring>

#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

// Linear strcmp scan, so names match exactly and case-sensitively. When names repeat, the lowest
// index wins.
VividStyle* StyleLibrary::findByName(const char* name, int* index) const {
    for (int i = 0; i < count(); ++i)
        if (std::strcmp(entries_[i]->name(), name) == 0) {
            if (index != nullptr) *index = i;
            return entries_[i].get();
        }
    return nullptr;
}

VividStyle* StyleLibrary::entryAt(int column, int row) const {
    for (const auto& e : entries_)
        if (e->binColumn() == column && e->binRow() == row) return e.get();
    return nullptr;
}

// Example with rowsPerColumn_ 5 and columnCount_ 2: if cells (0,0)–(0,4), (1,0) and (1,1) are
// taken, the result is (1,2); if all ten are taken, it is (2,0), the first cell of a new column.
std::pair<int, int> StyleLibrary::findFreeCell() const {
    for (int column = 0; column < columnCount_; ++column)
        for (int row = 0; row < rowsPerColumn_; ++row)
            if (entryAt(column, row) == nullptr) return {column, row};
    return {columnCount_, 0};
}

void StyleLibrary::updateColumnCount() {
    // Starting at -1 makes an empty library, or one holding only entries at column -1, give a
    // column count of 0.
    int largest = -1;
    for (const auto& e : entries_) largest = std::max(largest, e->binColumn());
    columnCount_ = std::max(0, largest + 1);
}

VividStyle* StyleLibrary::add(std::unique_ptr<VividStyle> entry, int column, int row) {
    VividStyle* existing = findByName(entry->name());
    // A placed entry of the same name that is a different object absorbs the new entry's item. The
    // new entry is freed when its unique_ptr leaves scope.
    if (existing != nullptr && existing != entry.get() && existing->isPlaced()) {
        // The library keeps its entry in its place, now standing for the new
        // item; nothing moves.
        existing->setItem(entry->nameHandle(), entry->owner());
        existing->setThumbnailStale(true);
        return existing;
    }
    // -2 in either coordinate asks for a cell. Past the branch above, a placed existing entry can
    // only be entry itself, so it keeps its present cell.
    if (column == -2 || row == -2) {
        if (existing != nullptr && existing->isPlaced()) {
            column = existing->binColumn();
            row = existing->binRow();
        } else {
            std::tie(column, row) = findFreeCell();
        }
    } else if (column >= 0 && row >= 0) {
        // An explicit cell moves its occupant off the grid unless the occupant is the entry being
        // re-added. Other negative requests, such as (-1,-1), move nothing.
        VividStyle* occupant = entryAt(column, row);
        if (occupant != nullptr && occupant != existing) occupant->setBinPosition(-1, -1);
    }
    VividStyle* placed = entry.get();
    // Without the release, the unique_ptr would delete an object that entries_ still owns.
    if (existing == placed) {
        entry.release();  // already owned here: only its cell changes
    } else if (existing == nullptr) {
        entries_.push_back(std::move(entry));
    } else {
        // An entry off the grid takes the new item and the cell asked for.
        existing->setItem(entry->nameHandle(), entry->owner());
        existing->setThumbnailStale(true);
        placed = existing;
    }
    // setBinPosition takes the row first; a (-1,-1) request leaves the entry off the grid.
    placed->setBinPosition(row, column);
    updateColumnCount();
    return placed;
}

void StyleLibrary::remove(VividStyle* entry) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [entry](const auto& e) { return e.get() == entry; });
    if (it == entries_.end()) return;
    if ((*it)->highlight() != 0) --highlightCount_;
    entries_.erase(it);
    entries_.shrink_to_fit();
}

void StyleLibrary::clear() {
    entries_.clear();
    highlightCount_ = 0;
}

void StyleLibrary::compact() {
    // Once a gap is seen, each later entry moves to findFreeCell, which then lies at or before its
    // own cell. Example with 5 rows: entries at (0,0) and (0,2) leave (0,1) free, so the second
    // moves there and the scan then finds (0,2) empty.
    bool gap = false;
    for (int column = 0; column < columnCount_; ++column)
        for (int row = 0; row < rowsPerColumn_; ++row) {
            VividStyle* e = entryAt(column, row);
            if (e == nullptr) {
                gap = true;
            } else if (gap) {
                auto [c, r] = findFreeCell();
                e->setBinPosition(r, c);
            }
        }
    updateColumnCount();
    sortByCell();
}

void StyleLibrary::sortByCell() {
    auto key = [this](const std::unique_ptr<VividStyle>& e) {
        // Cell index example with rowsPerColumn_ 5: (1,3) gives 8; off-grid entries get -1.
        return e->isPlaced() ? e->binColumn() * rowsPerColumn_ + e->binRow() : -1;
    };
    std::stable_sort(entries_.begin(), entries_.end(), [&](const auto& a, const auto& b) {
        int ka = key(a), kb = key(b);
        // A placed entry sorts before an off-grid one. Two off-grid entries compare equal, so
        // stable_sort keeps their order.
        if (ka < 0 || kb < 0) return ka >= 0 && kb < 0;
        return ka < kb;
    });
}

void StyleLibrary::setHighlight(VividStyle* entry, bool extend) {
    if (!extend) {
        for (const auto& e : entries_) e->clearHighlight();
        highlightCount_ = 0;
        if (entry != nullptr) {
            entry->setHighlightFirst();
            highlightCount_ = 1;
        }
        return;
    }
    // With extend, a highlighted entry is switched off and any other is switched on, and the count
    // follows each switch.
    if (entry == nullptr) return;
    if (entry->highlight() != 0) {
        entry->clearHighlight();
        --highlightCount_;
    } else {
        if (highlightCount_ > 0)
            entry->setHighlightSecond();
        else
            entry->setHighlightFirst();
        ++highlightCount_;
    }
}

std::unique_ptr<VividStyle> StyleLibrary::insertAtFront(std::unique_ptr<VividStyle> entry) {
    std::unique_ptr<VividStyle> replaced;
    int index = -1;
    // The same-name entry is removed and handed back to the caller, and its highlight leaves the
    // count.
    if (findByName(entry->name(), &index) != nullptr && entries_[index] != entry) {
        replaced = std::move(entries_[index]);
        entries_.erase(entries_.begin() + index);
        if (replaced->highlight() != 0) --highlightCount_;
    }
    entries_.insert(entries_.begin(), std::move(entry));
    // -2 serves as a temporary to-place marker, so findFreeCell sees the grid empty except for the
    // new entry at (0,0).
    for (const auto& e : entries_)
        if (e->isPlaced()) e->setBinPosition(-2, -2);
    entries_[0]->setBinPosition(0, 0);
    updateColumnCount();
    for (const auto& e : entries_)
        if (e->binColumn() == -2 && e->binRow() == -2) {
            auto [column, row] = findFreeCell();
            e->setBinPosition(row, column);
            // The recount after each placement is needed: with column 0 full and columnCount_
            // still 1, findFreeCell would return (1,0) for every remaining entry and stack them in
            // one cell.
            updateColumnCount();
        }
    updateColumnCount();
    return replaced;
}

VividStyle* StyleLibrary::addLightCopy(VividStyle* entry, bool inBin) {
    auto* light = dynamic_cast<VividLightStyle*>(entry);
    if (light == nullptr) return nullptr;
    // -2 lets add reuse the same-name placed entry's cell or pick a free one; -1 keeps the copy
    // off the grid.
    int cell = inBin ? -2 : -1;
    return add(std::make_unique<VividLightStyle>(light->owner(), *light, light->name(), 2), cell,
               cell);
}

VividStyle* StyleLibrary::addMaterialCopy(VividStyle* entry, bool inBin) {
    auto* material = dynamic_cast<VividMaterialStyle*>(entry);
    if (material == nullptr) return nullptr;
    int cell = inBin ? -2 : -1;
    return add(
        std::make_unique<VividMaterialStyle>(material->owner(), *material, material->name(), 2),
        cell, cell);
}

VividStyle* StyleLibrary::firstHighlighted() const {
    for (const auto& e : entries_)
        if (e->highlight() == 1) return e.get();
    return nullptr;
}

namespace {

// A copy of entry of its own kind (copy mode 2), or null for an unknown kind.
std::unique_ptr<VividStyle> copyOfEntry(VividStyle* entry) {
    SceneX* owner = entry->owner();
    // The first kind in this order that the entry casts to decides the copy's type.
    if (auto* e = dynamic_cast<VividLightingStyle*>(entry))
        return std::make_unique<VividLightingStyle>(owner, *e, e->name(), 2);
    if (auto* e = dynamic_cast<VividLightStyle*>(entry))
        return std::make_unique<VividLightStyle>(owner, *e, e->name(), 2);
    if (auto* e = dynamic_cast<VividMaterialStyle*>(entry))
        return std::make_unique<VividMaterialStyle>(owner, *e, e->name(), 2);
    if (auto* e = dynamic_cast<VividObjectStyle*>(entry))
        return std::make_unique<VividObjectStyle>(owner, *e, e->name(), 2);
    return nullptr;
}

}  // namespace

std::vector<VividStyle*> StyleLibrary::duplicateHighlighted() {
    // Collect first: the copies join the array while it is walked.
    std::vector<VividStyle*> originals;
    for (const auto& e : entries_)
        if (e->highlight() != 0) originals.push_back(e.get());
    std::vector<VividStyle*> copies;
    for (VividStyle* original : originals) {
        std::unique_ptr<VividStyle> copy = copyOfEntry(original);
        // Entries of a kind copyOfEntry does not know give no copy, so the result can be shorter
        // than the highlighted set.
        if (copy != nullptr) copies.push_back(add(std::move(copy), -2, -2));
    }
    return copies;
}

std::pair<int, int> StyleLibrary::cellAfterLast() const {
    int lastColumn = -1, lastRow = -1;
    for (int column = 0; column < columnCount_; ++column)
        for (int row = 0; row < rowsPerColumn_; ++row)
            if (entryAt(column, row) != nullptr) {
                lastColumn = column;
                lastRow = row;
            }
    // An empty grid starts at its first cell rather than the one after it.
    if (lastColumn < 0) return {0, 0};
    // Example with 5 rows: a last entry at (1,2) gives (1,3), and one at (1,4) gives (2,0). Gaps
    // before the last entry are not reused.
    if (lastRow + 1 < rowsPerColumn_) return {lastColumn, lastRow + 1};
    return {lastColumn + 1, 0};
}

VividStyle* StyleLibrary::placeAfterLast(std::unique_ptr<VividStyle> style) {
    // The same-name entry only leaves the grid. It stays in the library, so findByName still
    // returns whichever of the two comes first.
    if (VividStyle* same = findByName(style->name()); same != nullptr && same != style.get())
        same->setBinPosition(-1, -1);
    // The cell is computed before the push, so the new style does not count as the last occupant.
    auto [column, row] = cellAfterLast();
    VividStyle* placed = style.get();
    entries_.push_back(std::move(style));
    // Unlike in add, an incoming highlight joins the count here.
    if (placed->highlight() != 0) ++highlightCount_;
    placed->setBinPosition(row, column);
    updateColumnCount();
    return placed;
}

std::unique_ptr<VividStyle> StyleLibrary::take(VividStyle* entry) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [entry](const auto& e) { return e.get() == entry; });
    if (it == entries_.end()) return nullptr;
    std::unique_ptr<VividStyle> taken = std::move(*it);
    entries_.erase(it);
    if (taken->highlight() != 0) --highlightCount_;
    return taken;
}

void StyleLibrary::selectUnusedObjectStyles() {
    // Highlights are rebuilt from nothing: the first unused style gets the first highlight and
    // later ones the second.
    for (const auto& e : entries_) e->clearHighlight();
    highlightCount_ = 0;
    for (const auto& e : entries_) {
        auto* swatch = dynamic_cast<VividObjectStyle*>(e.get());
        ObjectXStyle* style = swatch != nullptr ? swatch->objectStyle() : nullptr;
        if (style == nullptr) continue;
        SceneMember* member = style;
        // The mark is lifted for the isMemberInUse query and put back only if it was set, so each
        // member ends with the mark it had.
        const bool wasMarked = member->alwaysWrite();
        member->setAlwaysWrite(false);
        auto* scene = dynamic_cast<SceneX*>(member->scene());
        if (scene != nullptr && !scene->isMemberInUse(member)) {
            if (highlightCount_ == 0)
                e->setHighlightFirst();
            else
                e->setHighlightSecond();
            ++highlightCount_;
        }
        if (wasMarked) member->setAlwaysWrite(true);
    }
}

void recordSceneLightsUndo(SceneX* scene) {
    if (scene == nullptr) return;
    GrowArray<SceneMember*> lights;
    for (int i = 0; i < scene->lightCount(); ++i) lights.append(scene->lightAt(i));
    recordUndoForMembers(lights, 0);
}
