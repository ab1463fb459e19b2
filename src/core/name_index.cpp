#include "core/name_index.h"

#include <utility>

void NameIndex::insert(uint64_t hash, NameEntry* entry) {
    if (2 * (used_ + 1) > slots_.size()) grow();
    size_t i = hash & mask_;
    while (slots_[i].entry != nullptr) i = (i + 1) & mask_;
    slots_[i].entry = entry;
    slots_[i].hash = hash;
    ++used_;
}

bool NameIndex::erase(uint64_t hash, const NameEntry* entry) {
    if (slots_.empty()) return false;
    size_t i = hash & mask_;
    while (slots_[i].entry != entry) {
        if (slots_[i].entry == nullptr) return false;
        i = (i + 1) & mask_;
    }
    // Backward shift: every later slot of the run that may sit at i (its
    // home slot lies at or before i, cyclically) moves there, so that no
    // probe run is broken by the hole.
    size_t hole = i;
    for (size_t j = (i + 1) & mask_; slots_[j].entry != nullptr; j = (j + 1) & mask_) {
        size_t home = homeOf(slots_[j]);
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot();
    --used_;
    return true;
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, Slot());
    mask_ = size - 1;
    for (const Slot& slot : old) {
        if (slot.entry == nullptr) continue;
        size_t i = homeOf(slot);
        while (slots_[i].entry != nullptr) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}
