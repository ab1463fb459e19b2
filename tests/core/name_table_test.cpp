/*
 * Exercises NameTable, which interns names into entries carrying a key, a name, a value pointer, a
 * use count and a forward pointer, and NameHandle, which holds one use of an entry. intern finds
 * or creates an entry and adds a use, release drops one and removes the entry at zero, and find
 * and contains only look. rename gives an entry a new name, and handles created before it move
 * their uses onto the new entry the first time they are read. Frozen tables are read without the
 * shared lock, and first and next walk the buckets in order.
 */
#include "core/name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/name_lock.h"

namespace {

// Only the addresses of these two ints are used, as two distinct non-null values to store in
// entries.
int memberA = 1;
int memberB = 2;

}  // namespace

TEST(NameTable, InternSharesOneEntryUntilItsLastRelease) {
    NameTable table(4093);
    NameEntry* first = table.intern("camera", nullptr);
    NameEntry* second = table.intern("camera", nullptr);
    ASSERT_EQ(first, second);
    EXPECT_EQ(2, first->useCount);
    EXPECT_STREQ("camera", first->key);
    EXPECT_EQ(first, table.find("camera"));
    EXPECT_EQ(2, first->useCount);  // find adds no use

    // Two uses are held: the first release leaves one and returns true, and the second drops the
    // last use and removes the entry, returning false.
    EXPECT_TRUE(table.release(first));
    EXPECT_FALSE(table.release(first));
    EXPECT_EQ(nullptr, table.find("camera"));
    EXPECT_EQ(0, table.count());

    EXPECT_FALSE(table.release(nullptr));
    EXPECT_EQ(nullptr, table.find("Camera"));
}

// Each intern adds a use whatever value it passes, so the three calls give a use count of 3.
TEST(NameTable, InternReplacesTheValueOnlyWithANonNullOne) {
    NameTable table(4093);
    NameEntry* e = table.intern("light", &memberA);
    table.intern("light", nullptr);
    EXPECT_EQ(&memberA, e->value);
    table.intern("light", &memberB);
    EXPECT_EQ(&memberB, e->value);
    EXPECT_EQ(3, e->useCount);
}

// The name is cut before lookup, so a 300-character name and its 255-character prefix share one
// entry.
TEST(NameTable, LongNamesAreCutAt255Characters) {
    NameTable table(4093);
    std::string longName(300, 'n');
    NameEntry* e = table.intern(longName.c_str(), nullptr);
    EXPECT_EQ(std::string(255, 'n'), e->name);
    EXPECT_EQ(e, table.intern(std::string(255, 'n').c_str(), nullptr));
    EXPECT_EQ(e, table.find(longName.c_str()));
    // With case ignored, 280 'N's are cut to 255 and then match the stored 255 'n's.
    EXPECT_TRUE(table.contains(std::string(280, 'N').c_str(), false));
    EXPECT_EQ(1, table.count());
}

TEST(NameTable, ContainsCanIgnoreCaseAndPlainNames) {
    NameTable table(4093);
    table.intern("Sphere.1", &memberA);
    table.intern("plainName", nullptr);
    struct Case {
        const char* name;
        bool caseSensitive, withValueOnly, expected;
    };
    // Columns are name, caseSensitive, withValueOnly, expected; "plainName" was interned with a
    // null value, so it is never found when withValueOnly is set.
    const Case cases[] = {
        {"Sphere.1", true, false, true},   {"sphere.1", true, false, false},
        {"sphere.1", false, false, true},  {"SPHERE.1", false, true, true},
        {"plainName", true, false, true},  {"plainName", true, true, false},
        {"PLAINNAME", false, false, true}, {"PLAINNAME", false, true, false},
        {"missing", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, table.contains(c.name, c.caseSensitive, c.withValueOnly));
    }
}

// Look-ups go through indexes beside the buckets: after renames and releases
// in a large table both case modes still find exactly the live names.
TEST(NameTable, LookupsFollowRenamesAndReleasesInLargeTables) {
    // 20000 names in 4093 buckets gives chains of about five, so look-ups are not tested on
    // near-empty buckets.
    NameTable table(4093);
    std::vector<NameEntry*> entries;
    for (int i = 0; i < 20000; ++i)
        entries.push_back(table.intern(("Profile " + std::to_string(i)).c_str(), &memberA));
    // Every third is renamed, every third released, the rest kept.
    for (int i = 0; i < 20000; i += 3)
        table.rename(entries[i], ("Moved " + std::to_string(i)).c_str());
    // Each of these entries has only its intern use, so release frees it and returns false.
    for (int i = 1; i < 20000; i += 3) EXPECT_FALSE(table.release(entries[i]));
    // Two names that differ only in case; releasing one leaves the other.
    NameEntry* upper = table.intern("CASE", &memberB);
    table.intern("case", nullptr);
    // "CASE" is removed and "case" stays, but "case" has a null value, so a case-ignoring search
    // for "Case" succeeds only when values are not required.
    table.release(upper);

    struct Case {
        std::string name;
        bool caseSensitive, withValueOnly, expected;
    };
    // Indices with i % 3 == 0 were renamed and i % 3 == 1 released; 19997 % 3 == 2, so "pROFILE
    // 19997" is still present, and 19998 % 3 == 0, so "Moved 19998" exists.
    const Case cases[] = {
        {"Profile 0", true, false, false}, {"profile 0", false, false, false},
        {"Moved 0", true, true, true},     {"MOVED 0", false, true, true},
        {"Profile 1", true, false, false}, {"PROFILE 1", false, false, false},
        {"Profile 2", true, true, true},   {"pROFILE 19997", false, true, true},
        {"profile 5", false, false, true}, {"Moved 19998", false, false, true},
        {"case", true, false, true},       {"CASE", true, false, false},
        {"Case", false, false, true},      {"Case", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, table.contains(c.name.c_str(), c.caseSensitive, c.withValueOnly));
    }
    // The renamed entries left only their successors behind.
    EXPECT_EQ(6667 + 6666 + 1, table.count());
    int visited = 0;
    for (NameEntry* e = table.first(); e != nullptr; e = table.next()) ++visited;
    EXPECT_EQ(table.count(), visited);
    for (int i = 0; i < 20000; i += 3) EXPECT_TRUE(table.release(entries[i]));
}

// A frozen table (a keyword table) is read while another thread holds the
// lock of changeable tables: its look-ups do not wait for that lock.
TEST(NameTable, FrozenTablesAreReadWithoutTheSharedLock) {
    NameTable keywords(4093);
    keywords.intern("begin", &memberA);
    keywords.freeze();
    // The lambda reports its look-ups only through these flags, which are checked once it has
    // finished.
    bool found = false;
    bool contained = false;
    EXPECT_TRUE(finishesWhileNameLockIsHeld([&] {
        found = keywords.find("begin") != nullptr;
        contained = keywords.contains("BEGIN", false, true);
    }));
    EXPECT_TRUE(found);
    EXPECT_TRUE(contained);
}

// With 16 buckets, a one-character name lands in the bucket of its code, and
// the XOR-shift hash places "\x01\x01" in 1 ^ (1 << 1) = 3, "\xff" (-1) in
// |-1 % 16| = 1 and "\x01\x80" in |(1 ^ (-128 << 1)) % 16| = |-255 % 16| = 15.
TEST(NameTable, IteratesBucketByBucketFromEachChainsNewestEntry) {
    NameTable table(16);
    for (const char* name : {"\x09", "\x05", "\x15", "\x01\x80", "\xff", "\x01\x01"}) {
        table.intern(name, nullptr);
    }
    // Bucket 1 holds "\xff", bucket 3 "\x01\x01", bucket 5 "\x15" (21 % 16) then the older "\x05",
    // bucket 9 "\x09" and bucket 15 "\x01\x80"; ascending buckets and newest first within each
    // give this order.
    const std::vector<std::string> expected = {"\xff", "\x01\x01", "\x15",
                                               "\x05", "\x09",     "\x01\x80"};
    std::vector<std::string> seen;
    for (NameEntry* e = table.first(); e != nullptr; e = table.next()) seen.push_back(e->name);
    EXPECT_EQ(expected, seen);
    // Once the walk has ended, next keeps returning null, while first starts it again.
    EXPECT_EQ(nullptr, table.next());
    ASSERT_NE(nullptr, table.first());
    EXPECT_STREQ("\xff", table.first()->name);
    EXPECT_EQ(6, table.count());

    NameTable empty(16);
    EXPECT_EQ(nullptr, empty.first());
    EXPECT_EQ(nullptr, empty.next());
}

TEST(NameTable, RenamedEntryHandsItsUsesOverAsHandlesResolve) {
    NameTable table(4093);
    NameHandle a(&table, "Cube", &memberA);
    NameHandle b(a);
    NameHandle c(&table, "Cube");
    NameEntry* old = table.find("Cube");
    ASSERT_EQ(3, old->useCount);

    // rename returns 0 on success; the old entry keeps all three handle uses for now and the new
    // entry starts with one.
    EXPECT_EQ(0, table.rename(old, "Box"));
    NameEntry* renamed = table.find("Box");
    ASSERT_NE(nullptr, renamed);
    EXPECT_EQ(nullptr, table.find("Cube"));
    EXPECT_EQ(1, renamed->useCount);
    EXPECT_EQ(&memberA, renamed->value);

    // Each handle's first read moves its use from the old entry to the new one: 2 and 2 after a,
    // then 3 and 1 after b.
    EXPECT_STREQ("Box", a.name());
    EXPECT_EQ(2, renamed->useCount);
    EXPECT_EQ(2, old->useCount);
    EXPECT_EQ(&memberA, b.member());
    EXPECT_EQ(3, renamed->useCount);
    EXPECT_EQ(1, old->useCount);
    EXPECT_EQ(renamed, c.entry());  // the last handle frees the old entry
    EXPECT_EQ(3, renamed->useCount);
    EXPECT_STREQ("Box", c.name());
    EXPECT_EQ(1, table.count());

    // After all three handles resolved, the new entry holds exactly their uses, so resetting them
    // empties the table.
    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(0, table.count());
}

TEST(NameTable, RenameThroughSeveralNamesAndReleaseWithoutResolving) {
    NameTable table(4093);
    {
        NameHandle first(&table, "Light", &memberB);
        NameHandle second(first);
        NameHandle resolved(first);
        // Two renames in a row build the chain Light, Key, KeyLight, and resolved.name() follows
        // both links.
        table.rename(first.entry(), "Key");
        table.rename(table.find("Key"), "KeyLight");
        EXPECT_STREQ("KeyLight", resolved.name());
        EXPECT_TRUE(second.equals(resolved));
        EXPECT_EQ(&memberB, second.member());
        // first has not resolved yet: its use still sits on the old entry.
        EXPECT_EQ(3, table.find("KeyLight")->useCount);
    }
    // Destroying the three handles, including first, which never resolved, frees every entry of
    // the chain.
    EXPECT_EQ(0, table.count());

    {
        // Handles that go before ever resolving still free both entries.
        NameHandle one(&table, "Spot");
        NameHandle two(one);
        table.rename(table.find("Spot"), "Fill");
        // The old name "Spot" no longer counts; only "Fill" is live.
        EXPECT_EQ(1, table.count());
    }
    EXPECT_EQ(0, table.count());
}

TEST(NameTable, RenameToItsOwnNameChangesNothing) {
    NameTable table(4093);
    NameHandle h(&table, "Same", &memberA);
    NameEntry* e = h.entry();
    // Renaming to the current name still returns 0 but sets no forward and moves no use.
    EXPECT_EQ(0, table.rename(e, "Same"));
    EXPECT_EQ(e, table.find("Same"));
    EXPECT_EQ(nullptr, e->forward);
    EXPECT_EQ(1, e->useCount);
}

TEST(NameHandle, CopiesAndAssignmentsHoldOneUseEach) {
    NameTable table(4093);
    NameHandle a(&table, "Group", &memberA);
    NameHandle b(a);
    NameEntry* e = a.entry();
    EXPECT_EQ(2, e->useCount);
    EXPECT_TRUE(a.equals(b));

    NameHandle other(&table, "Other");
    // Assigning another name releases b's use of "Group", leaving a's single use.
    b = other;
    EXPECT_EQ(1, e->useCount);
    EXPECT_STREQ("Other", b.name());
    EXPECT_FALSE(a.equals(b));

    a = a;  // self-assignment keeps the only use
    EXPECT_EQ(1, e->useCount);
    EXPECT_STREQ("Group", a.name());

    // Moving transfers the use without adding one and leaves the source empty, so its name reads
    // as "".
    NameHandle moved(std::move(a));
    EXPECT_EQ(1, e->useCount);
    EXPECT_STREQ("", a.name());
    EXPECT_EQ(&memberA, moved.member());

    NameTable otherTable(4093);
    NameHandle sameNameElsewhere(&otherTable, "Group");
    // equals also compares tables, so the same name in another table differs.
    EXPECT_FALSE(moved.equals(sameNameElsewhere));
}

TEST(NameHandle, EmptyHandleNamesNothing) {
    NameHandle empty;
    // A handle given no table stays empty: it interns nothing, and member and entry are null, so
    // it equals a default handle.
    NameHandle noTable(nullptr, "ignored", &memberA);
    EXPECT_STREQ("", empty.name());
    EXPECT_EQ(nullptr, noTable.member());
    EXPECT_EQ(nullptr, noTable.entry());
    EXPECT_TRUE(empty.equals(noTable));

    NameTable table(4093);
    NameHandle named(&table, "x");
    // Assigning an empty handle drops the only use of "x", which removes it from the table.
    named.assign(empty);
    EXPECT_EQ(nullptr, named.table());
    EXPECT_EQ(0, table.count());

    std::ostringstream out;
    out << NameHandle(&table, "printed");
    EXPECT_EQ("printed", out.str());
}

TEST(NameHandle, ArraysOfHandlesKeepUseCountsThroughGrowth) {
    NameTable table(4093);
    {
        GrowArray<NameHandle> handles;
        NameHandle h(&table, "Track");
        // 50 copies in the array plus h itself make 51 uses; insertAfter adds one more copy,
        // giving 52.
        for (int i = 0; i < 50; ++i) handles.append(h);
        EXPECT_EQ(51, h.entry()->useCount);
        handles.insertAfter(h, 10);
        handles.count = 0;  // the elements past count still hold their uses
        EXPECT_EQ(52, h.entry()->useCount);
    }
    // Destroying the array releases every element, including those past count, so the table
    // empties.
    EXPECT_EQ(0, table.count());
}

TEST(NameTable, SharedTablesStayConsistentUnderConcurrentUse) {
    NameTable keywords(4093);
    const char* names[] = {"begin", "end", "name", "position", "rotation", "scale"};
    for (const char* n : names) keywords.intern(n, &memberA);
    NameHandle object(&keywords, "object", &memberB);

    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // A keyword look-up, a failed look-up, a read-only find and a
                // copy of a handle whose name another thread keeps renaming.
                NameEntry* e = keywords.intern(names[(i + t) % 6], nullptr);
                keywords.release(e);
                keywords.release(keywords.intern("unknownKeyword", nullptr));
                keywords.find("scale");
                NameHandle copy(object);
                if (copy.member() != &memberB) ADD_FAILURE() << "lost the member";
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            // object.entry() resolves the handle to the newest name before each rename, so the
            // rename always targets the live entry.
            keywords.rename(object.entry(), i % 2 == 0 ? "objectA" : "objectB");
        }
    });
    for (std::thread& th : threads) th.join();

    // 6 keywords plus object's entry make 7; each "unknownKeyword" is released right after
    // interning, and the entries left behind by renames are gone once object resolves.
    EXPECT_EQ(7, keywords.count());
    for (const char* n : names) EXPECT_EQ(1, keywords.find(n)->useCount) << n;
    // kRounds is 5000, so the last round, i = 4999, is odd and renames to "objectB".
    EXPECT_STREQ("objectB", object.name());
    EXPECT_EQ(1, object.entry()->useCount);
}
