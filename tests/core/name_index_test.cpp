#include "core/name_index.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "core/name_table.h"

namespace {

// Entries stored under chosen hashes: runs that collide, wrap around the
// end of the slot array and lose members from their middle must still find
// every entry that is left, and nothing else.
TEST(NameIndex, ProbeRunsSurviveErasesAnywhere) {
    std::mt19937 random(1612);
    // Hashes crowd into a few home slots near the end of the first 64-slot
    // array (and keep colliding after it grows).
    std::uniform_int_distribution<uint64_t> home(58, 63);
    std::vector<std::unique_ptr<NameEntry>> entries;
    std::vector<uint64_t> hashes;
    std::vector<bool> present;
    NameIndex index;
    for (int round = 0; round < 4000; ++round) {
        bool add = entries.empty() || random() % 3 != 0;
        if (add) {
            entries.push_back(std::make_unique<NameEntry>());
            uint64_t h = home(random) | (uint64_t{random()} << 32);
            hashes.push_back(h);
            present.push_back(true);
            index.insert(h, entries.back().get());
        } else {
            size_t victim = random() % entries.size();
            EXPECT_EQ(present[victim], index.erase(hashes[victim], entries[victim].get()));
            present[victim] = false;
        }
        if (round % 100 != 99) continue;
        size_t live = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            NameEntry* wanted = entries[i].get();
            NameEntry* found = index.find(hashes[i], [&](const NameEntry* e) { return e == wanted; });
            ASSERT_EQ(present[i] ? wanted : nullptr, found) << "entry " << i << " round " << round;
            live += present[i] ? 1 : 0;
        }
        ASSERT_EQ(live, index.size());
    }
}

}  // namespace
