// NameIndex: the look-up index of a name table.
//
// An open-addressing hash set of entry pointers: one flat array of slots
// (each the entry and its 64-bit hash), probed linearly from the hash,
// kept at most half full, with deletions that shift the following slots back
// (no tombstones). A look-up costs one probe run in that array and compares
// names only where the stored hash bits match, so it stays constant-time and
// touches little memory however large the table grows. Entries with equal
// keys may be stored more than once (the index by lowercased name holds every
// entry of a name that differs only in case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct NameEntry;

class NameIndex {
public:
    size_t size() const { return used_; }

    // The first entry stored under hash for which match(entry) is true, or
    // null.
    template <typename Match>
    NameEntry* find(uint64_t hash, Match match) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.entry == nullptr) return nullptr;
            if (slot.hash == hash && match(slot.entry)) return slot.entry;
        }
    }

    void insert(uint64_t hash, NameEntry* entry);
    // Removes the slot of that entry (stored under hash); false when absent.
    bool erase(uint64_t hash, const NameEntry* entry);

private:
    struct Slot {
        NameEntry* entry = nullptr;  // null: empty
        uint64_t hash = 0;
    };

    size_t homeOf(const Slot& slot) const { return slot.hash & mask_; }
    void grow();

    std::vector<Slot> slots_;  // a power of two in size, or empty
    size_t mask_ = 0;
    size_t used_ = 0;
};
