// Zero-filled memory for the big buffers of a frame (float images, shadow
// maps, the workers' tile tables). Buffers of at least largeFrom bytes are
// mapped from the system, zero already, in 2 MB aligned blocks that ask
// for large pages: a 33 MB frame then costs some twenty page faults
// instead of eight thousand. Page faults on fresh memory cost tens of
// microseconds each on some hosts and do not run in parallel, so workers
// that first touch the memory of 4 KB pages wait on each other. Smaller
// buffers come from calloc.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

inline constexpr std::size_t kZeroedPagesMin = std::size_t{1} << 20;
// For what each worker keeps while it renders: one large page per table.
inline constexpr std::size_t kWorkerPagesMin = std::size_t{64} << 10;

// bytes of zeros; throws std::bad_alloc when there is no memory.
void* allocateZeroedPages(std::size_t bytes, std::size_t largeFrom = kZeroedPagesMin);
// bytes for a caller that writes every one of them before reading any: as
// allocateZeroedPages, but a kept block comes as it was left, without the
// clear.
void* allocatePagesForOverwrite(std::size_t bytes, std::size_t largeFrom = kZeroedPagesMin);
// Frees what allocateZeroedPages or allocatePagesForOverwrite (bytes,
// largeFrom) returned, with the same sizes.
void freeZeroedPages(void* pointer, std::size_t bytes,
                     std::size_t largeFrom = kZeroedPagesMin) noexcept;

// A vector allocator on large pages. As ZeroedPagesAllocator, arithmetic
// elements made without a value are left as they come (zero): resize()
// writes nothing. Other elements, and every element of an
// OverwritePagesAllocator (for storage the vector always fills itself,
// with assign or resize), are constructed in place, so their memory comes
// from allocatePagesForOverwrite: a kept block is not cleared only to be
// written again.
template <class T, std::size_t LargeFrom, bool Overwrite>
struct PagesAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PagesAllocator<U, LargeFrom, Overwrite>;
    };
    PagesAllocator() = default;
    template <class U>
    PagesAllocator(const PagesAllocator<U, LargeFrom, Overwrite>&) noexcept {}
    T* allocate(std::size_t n) {
        if constexpr (!Overwrite && std::is_arithmetic_v<T>)
            return static_cast<T*>(allocateZeroedPages(n * sizeof(T), LargeFrom));
        else
            return static_cast<T*>(allocatePagesForOverwrite(n * sizeof(T), LargeFrom));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeZeroedPages(p, n * sizeof(T), LargeFrom); }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (!Overwrite && sizeof...(Args) == 0 && std::is_arithmetic_v<U>)
            return;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const PagesAllocator<U, LargeFrom, Overwrite>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const PagesAllocator<U, LargeFrom, Overwrite>&) const noexcept {
        return false;
    }
};

template <class T, std::size_t LargeFrom = kZeroedPagesMin>
using ZeroedPagesAllocator = PagesAllocator<T, LargeFrom, false>;
template <class T, std::size_t LargeFrom = kZeroedPagesMin>
using OverwritePagesAllocator = PagesAllocator<T, LargeFrom, true>;

// A fixed array of zeroed memory from allocateZeroedPages, for records
// whose zero bytes are a valid value: nothing is written when it is made,
// so its pages are first touched by whoever fills the slots.
template <class T, std::size_t LargeFrom = kZeroedPagesMin>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ZeroedArray() = default;
    ~ZeroedArray() { release(); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    // count zeroed slots in place of the old ones.
    void reset(std::size_t count) {
        release();
        if (count == 0) return;
        data_ = static_cast<T*>(allocateZeroedPages(count * sizeof(T), LargeFrom));
        size_ = count;
    }
    // count slots that the caller fills, every one, before reading any.
    void resetForOverwrite(std::size_t count) {
        release();
        if (count == 0) return;
        data_ = static_cast<T*>(allocatePagesForOverwrite(count * sizeof(T), LargeFrom));
        size_ = count;
    }
    T* data() { return data_; }
    std::size_t size() const { return size_; }

private:
    void release() {
        if (data_ != nullptr) freeZeroedPages(data_, size_ * sizeof(T), LargeFrom);
        data_ = nullptr;
        size_ = 0;
    }
    T* data_ = nullptr;
    std::size_t size_ = 0;
};
