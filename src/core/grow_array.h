// GrowArray: the program's growable array.
//
// Every slot of the storage (capacity elements, not just count) holds a
// constructed element. Lowering count therefore keeps the elements past it
// alive, and later appends assign over them, reusing what they hold (a
// string's buffer, for example). Storage of plain values (trivially copyable
// and destructible types) and of relocatable types (see GrowArrayRelocatable)
// is raw memory that grows in place where it can: the elements are not
// copied one by one and only the new slots are constructed. From
// grow_storage::kMappedBytes up that memory is mapped from the system, so
// growing remaps pages instead of copying them. Other types use new[] and
// delete[].
//
// Growth follows one rule that every instance reproduces exactly, since it
// decides when storage moves and pointers into an array become invalid: when
// an operation needs room for `need` elements and capacity is below that, the
// step doubles (unless no storage exists yet), the new capacity is
// step * (need / step + 1), and the reallocation then resets the step to a
// quarter of the new capacity from 40 up, else to 10. Storage never shrinks.
//
// No operation checks indexes. An allocation failure throws std::bad_alloc
// and leaves the elements in use unchanged.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/check.h"

// Raw storage of GrowArray: C heap memory, or pages mapped from the system
// from kMappedBytes up. Each call takes the size the storage was made with.
namespace grow_storage {
constexpr size_t kMappedBytes = size_t{2} << 20;
// Throws std::bad_alloc when no memory is left.
void* allocateBytes(size_t bytes);
// Keeps the first min(oldBytes, newBytes) bytes; p may be null. Throws
// std::bad_alloc, leaving p as it was, when no memory is left.
void* resizeBytes(void* p, size_t oldBytes, size_t newBytes);
void freeBytes(void* p, size_t bytes);
// bytes of zeros mapped from the system on a 2 MiB boundary, offered huge
// pages, so that first touching them costs one page fault per 2 MiB. Throws
// std::bad_alloc when no memory is left. Where the system cannot map pages,
// zeroed heap memory.
void* mapHugePages(size_t bytes);
// Frees what mapHugePages(bytes) returned.
void unmapHugePages(void* p, size_t bytes) noexcept;
}  // namespace grow_storage

template <typename T>
class GrowArray;

// True for element types that may be moved to another address byte for
// byte (they hold no pointer into themselves) and whose default constructor
// cannot throw: their arrays then grow like arrays of plain values. A type
// opts in with a specialisation next to its definition.
template <typename T>
struct GrowArrayRelocatable : std::false_type {};
template <typename U>
struct GrowArrayRelocatable<GrowArray<U>> : std::true_type {};

// The step a reallocation to `capacity` elements leaves behind.
inline int growthStepAfter(int capacity) {
    return capacity >= 40 ? capacity / 4 : 10;
}

// The capacity the growth rule gives an array of `capacity` elements and step
// `step` that needs room for `need` elements (need > capacity). The doubled
// step is not returned: the reallocation that follows replaces it anyway.
inline int grownCapacity(int capacity, int step, int need) {
    int64_t s = step;
    if (capacity > 0) s *= 2;
    CHECK_GT(s, 0);
    int64_t grown = s * (int64_t{need} / s + 1);
    if (grown > INT_MAX) throw std::bad_alloc();
    return static_cast<int>(grown);
}

template <typename T>
class GrowArray {
public:
    T* data = nullptr;  // capacity elements; null when capacity is 0
    int count = 0;      // elements in use
    int capacity = 0;   // elements allocated
    int step = 10;      // growth step

    GrowArray() = default;

    // Allocates `capacity` elements when it is above 0.
    GrowArray(int capacity, int step) : capacity(capacity), step(step) {
        CHECK_GE(capacity, 0);
        data = allocate(capacity);
    }

    // A copy holds exactly the source's elements (capacity = source count).
    // It keeps the source's step, except that arrays of 4-byte values and of
    // pointers start again with step 128.
    GrowArray(const GrowArray& other)
        : count(other.count), capacity(other.count), step(copyStep(other.step)) {
        data = allocate(other.count);
        copyElements(other.data, other.count, data);
    }

    // Takes the source's storage, count, capacity and step; the source is left
    // empty.
    GrowArray(GrowArray&& other) noexcept
        : data(other.data), count(other.count), capacity(other.capacity), step(other.step) {
        other.data = nullptr;
        other.count = 0;
        other.capacity = 0;
    }

    GrowArray& operator=(const GrowArray& other) {
        assign(other);
        return *this;
    }

    GrowArray& operator=(GrowArray&& other) noexcept {
        if (this != &other) {
            freeStorage();
            data = other.data;
            count = other.count;
            capacity = other.capacity;
            step = other.step;
            other.data = nullptr;
            other.count = 0;
            other.capacity = 0;
        }
        return *this;
    }

    ~GrowArray() { freeStorage(); }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

    // Reallocates to n elements, keeping the count elements in order. Nothing
    // happens when n is below count or equal to capacity.
    void setCapacity(int n) {
        if (n < count || n == capacity) return;
        if constexpr (kRaw) {
            if (n == 0) {
                freeStorage();
                step = growthStepAfter(0);
                return;
            }
            // The slots past count start as new elements, as with fresh
            // storage: the old ones go before the storage moves.
            destroySlots(data + count, capacity - count);
            T* grown;
            try {
                grown =
                    static_cast<T*>(grow_storage::resizeBytes(data, bytesOf(capacity), bytesOf(n)));
            } catch (...) {
                std::uninitialized_default_construct_n(data + count, capacity - count);
                throw;
            }
            std::uninitialized_default_construct_n(grown + count, n - count);
            data = grown;
            capacity = n;
            step = growthStepAfter(n);
            return;
        }
        T* fresh = allocate(n);
        if constexpr (std::is_nothrow_move_assignable_v<T>) {
            std::move(data, data + count, fresh);
        } else {
            copyElements(data, count, fresh);
        }
        release(data, capacity);
        data = fresh;
        capacity = n;
        step = growthStepAfter(n);
    }

    // Stores x after the last element and returns its index.
    int append(const T& x) {
        if (capacity < count + 1) {
            T copy(x);  // x may be an element of this array
            growFor(count + 1);
            data[count] = std::move(copy);
        } else {
            data[count] = x;
        }
        return count++;
    }

    int append(T&& x) {
        if (capacity < count + 1) {
            T moved(std::move(x));
            growFor(count + 1);
            data[count] = std::move(moved);
        } else {
            data[count] = std::move(x);
        }
        return count++;
    }

    // Stores x at index + 1, moving the elements after index up one place;
    // index -1 inserts at the front, count - 1 appends.
    void insertAfter(const T& x, int index) {
        DCHECK_GE(index, -1);
        DCHECK_LT(index, count);
        T copy(x);  // x may be an element of this array
        if (capacity < count + 1) growFor(count + 1);
        for (int i = count; i > index + 1; --i) data[i] = std::move(data[i - 1]);
        data[index + 1] = std::move(copy);
        ++count;
    }

    // Removes the element at index, moving the elements after it down one
    // place; the capacity stays.
    void remove(int index) {
        DCHECK_GE(index, 0);
        DCHECK_LT(index, count);
        for (int i = index; i + 1 < count; ++i) data[i] = std::move(data[i + 1]);
        --count;
    }

    // Appends x unless an equal element is present; returns the new index, or
    // -1 when x was already there. Lists of point addresses stay free of
    // duplicates this way.
    int appendUnique(const T& x) {
        for (int i = 0; i < count; ++i)
            if (data[i] == x) return -1;
        return append(x);
    }

    // Appends copies of other's elements (other may be this array) and returns
    // the old count.
    int appendAll(const GrowArray& other) {
        int old = count;
        int n = other.count;
        if (capacity < count + n) growFor(count + n);
        for (int i = 0; i < n; ++i) data[old + i] = other.data[i];
        count = old + n;
        return old;
    }

    // Makes this array a copy of other. The storage is replaced (taking
    // other's count as capacity and other's step) only when other.count is at
    // least the current capacity; otherwise the elements are copied in place.
    // Nothing happens when both share storage.
    void assign(const GrowArray& other) {
        if (data == other.data) return;
        if (other.count >= capacity) {
            T* fresh = allocate(other.count);
            copyElements(other.data, other.count, fresh);
            release(data, capacity);
            data = fresh;
            capacity = other.count;
            step = other.step;
        } else if (other.count > 0) {
            // (The test also tells the compiler that the count is not
            // negative, which it cannot see for itself.)
            std::copy(other.data, other.data + other.count, data);
        }
        count = other.count;
    }

    // Destroys every element and releases the storage.
    void freeStorage() {
        release(data, capacity);
        data = nullptr;
        count = 0;
        capacity = 0;
    }

    // Same count and equal elements in order.
    bool equals(const GrowArray& other) const {
        return count == other.count && std::equal(data, data + count, other.data);
    }

private:
    static constexpr bool kPlain =
        std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;
    // Storage is raw memory, moved byte for byte.
    static constexpr bool kRaw = kPlain || GrowArrayRelocatable<T>::value;
    static_assert(kPlain || !GrowArrayRelocatable<T>::value ||
                      std::is_nothrow_default_constructible_v<T>,
                  "relocatable elements are built without failing");

    static size_t bytesOf(int n) { return sizeof(T) * static_cast<size_t>(n); }

    static void destroySlots(T* p, int n) {
        if constexpr (!std::is_trivially_destructible_v<T>) std::destroy_n(p, n);
    }

    static T* allocate(int n) {
        if (n <= 0) return nullptr;
        if constexpr (kRaw) {
            auto* p = static_cast<T*>(grow_storage::allocateBytes(bytesOf(n)));
            std::uninitialized_default_construct_n(p, n);
            return p;
        } else {
            return new T[n];
        }
    }

    // Destroys the n elements of storage p and releases it.
    static void release(T* p, int n) {
        if constexpr (kRaw) {
            if (p == nullptr) return;
            destroySlots(p, n);
            grow_storage::freeBytes(p, bytesOf(n));
        } else {
            delete[] p;
        }
    }

    // Copies n elements into fresh storage; releases that storage when an
    // element copy throws, so the array stays unchanged.
    static void copyElements(const T* from, int n, T* to) {
        try {
            for (int i = 0; i < n; ++i) to[i] = from[i];
        } catch (...) {
            release(to, n);
            throw;
        }
    }

    static int copyStep(int sourceStep) {
        constexpr bool fourByteValue =
            (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&sizeof(T) == 4;
        return fourByteValue || std::is_pointer_v<T> ? 128 : sourceStep;
    }

    void growFor(int need) {
        if (capacity >= need) return;
        setCapacity(grownCapacity(capacity, step, need));
    }
};
