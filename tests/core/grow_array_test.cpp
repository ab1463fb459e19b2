/*
 * Tests GrowArray through its public fields data, count, capacity and step: the growth schedule,
 * insert and remove, copying, moving, assignment, and how elements are built and destroyed.
 * Tracked counts its live instances, showing that every slot up to the capacity holds a built
 * element, and it can be told to throw during a construction to test failed reallocations.
 * intArray and contents turn initializer lists into arrays and back, so the expected contents can
 * be compared as vectors.
 */
#include "core/grow_array.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "core/grow_string.h"

namespace {

// An element that counts live instances and can be told to fail its
// construction, to check element lifetimes and the state after a failed
// reallocation.
struct Tracked {
    // Constructions minus destructions over all Tracked objects; being static, it can still be
    // checked after an array has gone.
    static int live;
    // Counts down with each construction; when it reaches 0 the next construction throws once and
    // resets it to -1, so exactly one construction fails.
    static int constructionsBeforeFailure;  // -1: never fail
    int value = 0;

    Tracked() {
        if (constructionsBeforeFailure == 0) {
            constructionsBeforeFailure = -1;
            throw std::bad_alloc();
        }
        if (constructionsBeforeFailure > 0) --constructionsBeforeFailure;
        ++live;
    }
    // Both constructors delegate to the default one, so conversions and copies are counted and can
    // be made to fail too.
    Tracked(int v) : Tracked() { value = v; }
    Tracked(const Tracked& other) : Tracked() { value = other.value; }
    // Assignment builds nothing, so it leaves live unchanged.
    Tracked& operator=(const Tracked& other) = default;
    ~Tracked() { --live; }
};
int Tracked::live = 0;
int Tracked::constructionsBeforeFailure = -1;

GrowArray<int> intArray(std::initializer_list<int> values) {
    GrowArray<int> a;
    for (int v : values) a.append(v);
    return a;
}

std::vector<int> contents(const GrowArray<int>& a) {
    return std::vector<int>(a.begin(), a.end());
}

}  // namespace

TEST(GrowArray, SingleAppendsReallocateAtFixedCounts) {
    struct Reallocation {
        int count, capacity, step;
    };
    // In every row step is a quarter of the new capacity rounded down, but never below 10: 60 / 4
    // = 15, 90 / 4 = 22, while 20 / 4 = 5 becomes 10.
    const std::vector<Reallocation> expected = {
        {1, 10, 10},   {11, 20, 10},   {21, 40, 10},   {41, 60, 15},    {61, 90, 22},
        {91, 132, 33}, {133, 198, 49}, {199, 294, 73}, {295, 438, 109},
    };
    GrowArray<int> a;
    std::vector<Reallocation> seen;
    for (int i = 0; i < 300; ++i) {
        int* before = a.data;
        int capacityBefore = a.capacity;
        EXPECT_EQ(i, a.append(i * 7));
        // A change of either pointer or capacity marks a reallocation, which is recorded with the
        // count after that append.
        if (a.data != before || a.capacity != capacityBefore) {
            seen.push_back({a.count, a.capacity, a.step});
        }
    }
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(expected[k].count, seen[k].count);
        EXPECT_EQ(expected[k].capacity, seen[k].capacity);
        EXPECT_EQ(expected[k].step, seen[k].step);
    }
    for (int i = 0; i < 300; ++i) ASSERT_EQ(i * 7, a.data[i]);
}

TEST(GrowArray, SetCapacityIgnoresCurrentCapacityAndSizesBelowCount) {
    GrowArray<int> a = intArray({1, 2, 3, 4, 5});
    int* storage = a.data;
    // Asking for the current capacity, or for 4 with five elements in use, leaves the same storage
    // and the capacity of 10.
    a.setCapacity(a.capacity);
    a.setCapacity(4);
    EXPECT_EQ(storage, a.data);
    EXPECT_EQ(10, a.capacity);

    a.setCapacity(100);
    EXPECT_EQ(100, a.capacity);
    EXPECT_EQ(25, a.step);
    // 39 is below the current capacity but above count, so the array shrinks to it; step falls to
    // the minimum of 10, since 39 / 4 is 9.
    a.setCapacity(39);
    EXPECT_EQ(39, a.capacity);
    EXPECT_EQ(10, a.step);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), contents(a));
}

TEST(GrowArray, InsertAfterPlacesTheElementBehindTheIndex) {
    struct Case {
        int index;
        std::vector<int> expected;
    };
    // Index -1 puts the element at the front, and the last index appends it.
    const Case cases[] = {
        {-1, {9, 1, 2, 3}},
        {0, {1, 9, 2, 3}},
        {2, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        GrowArray<int> a = intArray({1, 2, 3});
        a.insertAfter(9, c.index);
        EXPECT_EQ(c.expected, contents(a));
    }
}

TEST(GrowArray, RemoveShiftsTheRestDownAndKeepsTheCapacity) {
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        GrowArray<int> a = intArray({1, 2, 3});
        int capacity = a.capacity;
        a.remove(index);
        std::vector<int> expected = {1, 2, 3};
        expected.erase(expected.begin() + index);
        EXPECT_EQ(expected, contents(a));
        EXPECT_EQ(capacity, a.capacity);
    }
}

TEST(GrowArray, AppendUniqueSkipsPresentElements) {
    int a = 1, b = 2;
    GrowArray<int*> list;
    EXPECT_EQ(0, list.appendUnique(&a));
    EXPECT_EQ(1, list.appendUnique(&b));
    // A value already present is not added again, and -1 is returned instead of an index.
    EXPECT_EQ(-1, list.appendUnique(&a));
    ASSERT_EQ(2, list.count);
    EXPECT_EQ(&b, list[1]);
}

TEST(GrowArray, InsertAndAppendOfOwnElementSurviveReallocation) {
    GrowArray<GrowString> a;
    for (int i = 0; i < 10; ++i) a.append(GrowString(i));
    // The array is full, so the next append must reallocate while its argument still refers into
    // the old storage.
    ASSERT_EQ(a.count, a.capacity);
    a.append(a.data[3]);
    EXPECT_EQ(GrowString("3"), a.data[10]);

    while (a.count < a.capacity) a.append(GrowString("x"));
    a.insertAfter(a.data[0], -1);
    EXPECT_EQ(GrowString("0"), a.data[0]);
    EXPECT_EQ(GrowString("0"), a.data[1]);
    EXPECT_EQ(GrowString("1"), a.data[2]);
}

TEST(GrowArray, AppendAllReturnsOldCountAndCanAppendItself) {
    GrowArray<int> a = intArray({1, 2, 3});
    GrowArray<int> b = intArray({4, 5});
    EXPECT_EQ(3, a.appendAll(b));
    // Appending an array to itself copies the five elements it held at the call, and 5 is the
    // count before appending.
    EXPECT_EQ(5, a.appendAll(a));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}), contents(a));
}

TEST(GrowArray, AssignReplacesStorageOnlyWhenTheSourceFillsIt) {
    GrowArray<int> source = intArray({1, 2, 3});
    source.step = 7;

    GrowArray<int> roomy(10, 10);
    int* storage = roomy.data;
    // roomy has room for the three elements, so it keeps its own storage, capacity and step.
    roomy.assign(source);
    EXPECT_EQ(storage, roomy.data);
    EXPECT_EQ(10, roomy.capacity);
    EXPECT_EQ(10, roomy.step);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), contents(roomy));

    GrowArray<int> tight(3, 10);
    // tight ends with capacity 3 and takes the source's step of 7.
    tight.assign(source);
    EXPECT_EQ(3, tight.capacity);
    EXPECT_EQ(7, tight.step);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), contents(tight));

    const GrowArray<int>& alias = source;
    // Assigning through a reference to itself must leave the contents intact.
    source = alias;
    EXPECT_EQ((std::vector<int>{1, 2, 3}), contents(source));
}

TEST(GrowArray, CopyHoldsExactlyTheSourceElements) {
    GrowArray<double> doubles(50, 30);
    doubles.append(1.5);
    doubles.append(-2.0);
    GrowArray<double> doubleCopy(doubles);
    EXPECT_EQ(2, doubleCopy.count);
    // A copy's capacity is the source's count, not its capacity of 50.
    EXPECT_EQ(2, doubleCopy.capacity);
    EXPECT_EQ(30, doubleCopy.step);
    EXPECT_TRUE(doubleCopy.data != doubles.data);
    EXPECT_EQ(-2.0, doubleCopy.data[1]);

    GrowArray<int> ints = intArray({4, 5, 6});
    GrowArray<int> intCopy(ints);
    EXPECT_EQ(3, intCopy.capacity);
    EXPECT_EQ(128, intCopy.step);
    EXPECT_TRUE(intCopy.equals(ints));

    GrowArray<GrowString> strings;
    strings.append(GrowString("alpha"));
    strings.step = 12;
    GrowArray<GrowString> stringCopy(strings);
    // Changing the source afterwards leaves the copy's string as it was, so each element was
    // copied.
    strings.data[0] += 'x';
    EXPECT_EQ(1, stringCopy.capacity);
    EXPECT_EQ(12, stringCopy.step);
    EXPECT_EQ(GrowString("alpha"), stringCopy.data[0]);
}

TEST(GrowArray, MoveTakesTheStorage) {
    GrowArray<int> a = intArray({1, 2});
    int* storage = a.data;
    GrowArray<int> b(std::move(a));
    EXPECT_EQ(storage, b.data);
    // The moved-from array has no storage and a count of 0, and can then take the storage back by
    // move assignment.
    EXPECT_EQ(nullptr, a.data);
    EXPECT_EQ(0, a.count);
    a = std::move(b);
    EXPECT_EQ(storage, a.data);
    EXPECT_EQ((std::vector<int>{1, 2}), contents(a));
}

TEST(GrowArray, EqualsComparesCountAndElements) {
    EXPECT_TRUE(intArray({1, 2}).equals(intArray({1, 2})));
    EXPECT_FALSE(intArray({1, 2}).equals(intArray({1, 2, 3})));
    EXPECT_FALSE(intArray({1, 2}).equals(intArray({1, 3})));
    // Capacity and step play no part: an empty array equals an empty one with room for 20.
    EXPECT_TRUE(GrowArray<int>().equals(GrowArray<int>(20, 10)));
}

TEST(GrowArray, EveryElementOfTheStorageIsBuiltAndDestroyedOnce) {
    {
        GrowArray<Tracked> a;
        for (int i = 0; i < 25; ++i) a.append(Tracked(i));
        // The Tracked(i) temporaries are destroyed again, so the 40 live instances are exactly the
        // 40 slots of the grown storage.
        EXPECT_EQ(40, Tracked::live);  // the whole capacity is built
        a.count = 5;                   // lowering count keeps the storage
        a.setCapacity(60);
        EXPECT_EQ(60, Tracked::live);
        EXPECT_EQ(4, a.data[4].value);
        a.freeStorage();
        // freeStorage destroys every slot and leaves null data, after which append works again;
        // the array's destructor at the end of the scope brings live back to 0.
        EXPECT_EQ(0, Tracked::live);
        EXPECT_EQ(nullptr, a.data);
        a.append(Tracked(1));
    }
    EXPECT_EQ(0, Tracked::live);
}

TEST(GrowArray, FailedReallocationLeavesTheArrayUnchanged) {
    {
        GrowArray<Tracked> a;
        for (int i = 0; i < 10; ++i) a.append(Tracked(i));
        Tracked extra(99);
        Tracked* storage = a.data;
        // The copy of the new element and the first element of the new
        // storage are built; the second fails.
        Tracked::constructionsBeforeFailure = 2;
        // Ten elements fill the capacity, so this append copies extra, then builds the new
        // storage, where the throw happens.
        EXPECT_THROW(a.append(extra), std::bad_alloc);
        EXPECT_EQ(storage, a.data);
        EXPECT_EQ(10, a.count);
        EXPECT_EQ(10, a.capacity);
        EXPECT_EQ(10, a.step);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(i, a.data[i].value);
    }
    // Zero here shows that the elements of the half-built storage and the copy of extra were
    // destroyed.
    EXPECT_EQ(0, Tracked::live);
}

// Plain values grow in place: the elements in use keep their values through
// growth and shrinking, and every slot past count reads as a new element,
// as with fresh storage.
TEST(GrowArray, PlainValuesKeepTheirElementsAndStartNewSlotsFresh) {
    struct Plain {
        int value = 7;
        double weight = 0.5;
    };
    // Members with default values make a fresh slot recognisable: it reads 7, never a value left
    // from earlier appends.
    static_assert(std::is_trivially_copyable_v<Plain>);
    GrowArray<Plain> a;
    for (int i = 0; i < 25; ++i) a.append(Plain{i, i * 2.0});
    a.count = 5;
    // The sizes go far up, down to one slot above count and exactly to count, then up again, so
    // slots made after shrinking are checked too.
    for (int capacity : {100000, 6, 5, 400}) {
        SCOPED_TRACE(capacity);
        a.setCapacity(capacity);
        ASSERT_EQ(capacity, a.capacity);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(i, a.data[i].value);
            EXPECT_EQ(i * 2.0, a.data[i].weight);
        }
        for (int i = 5; i < capacity; ++i) ASSERT_EQ(7, a.data[i].value) << i;
    }
    GrowArray<Plain> copy(a);
    // As with other types, the copy's capacity is the source's count of 5.
    EXPECT_EQ(5, copy.capacity);
    EXPECT_EQ(4, copy.data[4].value);
    a.setCapacity(5);
    a.count = 0;
    // With count 0, a capacity of 0 releases the storage, leaving null data.
    a.setCapacity(0);
    EXPECT_EQ(nullptr, a.data);
    a.append(Plain{});
    EXPECT_EQ(7, a.data[0].value);
}

// Arrays of arrays move their storage byte for byte, through the sizes that
// are mapped from the system too: every inner array keeps its own elements,
// and slots past count start empty.
TEST(GrowArray, RelocatableElementsKeepTheirContentsThroughLargeGrowth) {
    static_assert(GrowArrayRelocatable<GrowArray<int>>::value);
    GrowArray<GrowArray<int>> a;
    const int n = 100000;  // 2.4 MB of inner arrays
    for (int i = 0; i < n; ++i) {
        GrowArray<int> inner;
        // Inner array i holds i % 3 + 1 values, from i upward, so both its count and its last
        // value can be checked.
        for (int k = 0; k <= i % 3; ++k) inner.append(i + k);
        a.append(inner);
    }
    ASSERT_EQ(n, a.count);
    // Checking every 997th array samples the whole range without a pass over all 100000.
    for (int i = 0; i < n; i += 997) {
        ASSERT_EQ(i % 3 + 1, a.data[i].count) << i;
        EXPECT_EQ(i + i % 3, a.data[i].data[i % 3]) << i;
    }
    // Slots past count must hold empty arrays, not leftovers of moved ones.
    for (int i = a.count; i < a.capacity; ++i) ASSERT_EQ(0, a.data[i].count) << i;
    GrowArray<GrowArray<int>> copy(a);
    EXPECT_EQ(n, copy.capacity);
    a.count = 10;
    // Shrinking to count must keep the inner arrays that remain; array 8 has 8 % 3 + 1 = 3 values.
    a.setCapacity(10);  // back below the mapped sizes
    EXPECT_EQ(9, a.data[9].data[0]);
    EXPECT_EQ(3, a.data[8].count);
    copy.setCapacity(3 * n);
    EXPECT_EQ(n - 1, copy.data[n - 1].data[0]);
    // The last slot of the threefold copy is fresh, so it holds an empty array.
    EXPECT_EQ(0, copy.data[3 * n - 1].count);
}
