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
    // Hashes crowd into a few home slots at both ends of the 64-slot array
    // (at most 24 entries live, so it never grows): runs wrap around.
    const uint64_t homes[] = {58, 60, 61, 63, 63, 0, 1, 1};
    std::vector<std::unique_ptr<NameEntry>> entries;
    std::vector<uint64_t> hashes;
    std::vector<bool> present;
    NameIndex index;
    for (int round = 0; round < 4000; ++round) {
        bool add = index.size() < 4 || (index.size() < 24 && random() % 2 == 0);
        if (add) {
            entries.push_back(std::make_unique<NameEntry>());
            uint64_t h = homes[random() % 8] | (uint64_t{random()} << 32);
            hashes.push_back(h);
            present.push_back(true);
            index.insert(h, entries.back().get());
        } else {
            size_t victim = random() % entries.size();
            if (!present[victim] && random() % 4 != 0) continue;
            EXPECT_EQ(present[victim], index.erase(hashes[victim], entries[victim].get()));
            present[victim] = false;
        }
        if (round % 10 != 9) continue;
        size_t live = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            NameEntry* wanted = entries[i].get();
            NameEntry* found =
                index.find(hashes[i], [&](const NameEntry* e) { return e == wanted; });
            ASSERT_EQ(present[i] ? wanted : nullptr, found) << "entry " << i << " round " << round;
            live += present[i] ? 1 : 0;
        }
        ASSERT_EQ(live, index.size());
    }
}

}  // namespace
