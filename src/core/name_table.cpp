#include "core/name_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>

namespace {

// How many times this thread holds the name lock.
thread_local int nameLockDepth = 0;

// The one lock of every name table and handle. Recursive, because rename
// interns and releasing a renamed entry releases its successor. Never
// destroyed, so tables and handles that outlive main can still take it.
NameTableLock& nameLock() {
    static auto* lock = new NameTableLock;
    return *lock;
}

using Guard = std::lock_guard<NameTableLock>;

// The process-wide lock, unless the table is frozen (read-only).
class TableGuard {
public:
    explicit TableGuard(bool frozen) : held_(!frozen) {
        if (held_) nameLock().lock();
    }
    ~TableGuard() {
        if (held_) nameLock().unlock();
    }
    TableGuard(const TableGuard&) = delete;
    TableGuard& operator=(const TableGuard&) = delete;

private:
    bool held_;
};

// A name as the table stores it: cut at NameEntry::kMaxNameLength characters.
std::string_view storedName(const char* name) {
    CHECK(name != nullptr);
    return std::string_view(name, strnlen(name, NameEntry::kMaxNameLength));
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The final mix of a 64-bit hash, so that its low bits (the index's home
// slot) depend on every character.
uint64_t mixed(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

// The name taken eight bytes at a time, each word multiplied in.
uint64_t exactHash(std::string_view name) {
    uint64_t h = name.size() * 0x9e3779b97f4a7c15ull;
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    // The last one to seven characters in one word: from four up, two
    // overlapping four-byte reads; below, the first, middle and last byte.
    // Together with the length mixed in first, every character counts.
    size_t rest = name.size() - i;
    if (rest > 0) {
        const char* p = name.data() + i;
        uint64_t word;
        if (rest >= 4) {
            uint32_t low;
            uint32_t high;
            std::memcpy(&low, p, 4);
            std::memcpy(&high, p + rest - 4, 4);
            word = low | uint64_t{high} << 32;
        } else {
            word = uint64_t{static_cast<unsigned char>(p[0])} |
                   uint64_t{static_cast<unsigned char>(p[rest / 2])} << 8 |
                   uint64_t{static_cast<unsigned char>(p[rest - 1])} << 16;
        }
        h = (h ^ word) * 0xff51afd7ed558ccdull;
    }
    return mixed(h);
}

// FNV-1a over the name lowercased.
uint64_t foldedHash(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(asciiLower(c));
        h *= 1099511628211ull;
    }
    return mixed(h);
}

bool equalNoCase(std::string_view a, const char* b) {
    for (char c : a) {
        if (*b == '\0' || asciiLower(c) != asciiLower(*b)) return false;
        ++b;
    }
    return *b == '\0';
}

}  // namespace

NameTable::NameTable(int bucketCount) : buckets(bucketCount / 10 * 10 + 10, 10) {
    CHECK_GT(bucketCount, 0);
    for (int i = 0; i < bucketCount; ++i) buckets.append(nullptr);
}

NameTable::~NameTable() {
    Guard guard(nameLock());
    for (NameEntry* head : buckets) {
        while (head != nullptr) {
            NameEntry* next = head->next;
            freeEntry(head);
            head = next;
        }
    }
}

// Each character, as a signed value, is shifted left by its index (mod 32)
// and XORed in; the bucket is the absolute value of the signed remainder.
int NameTable::bucketOf(const char* storedName) const {
    uint32_t h = 0;
    for (int i = 0; storedName[i] != '\0'; ++i) {
        auto c =
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(storedName[i])));
        h ^= c << (i % 32);
    }
    return std::abs(static_cast<int32_t>(h) % buckets.count);
}

NameEntry* NameTable::findStored(std::string_view name) const {
    return exact_.find(exactHash(name), [name](const NameEntry* e) {
        return std::memcmp(e->name, name.data(), name.size()) == 0 && e->name[name.size()] == '\0';
    });
}

bool NameTable::unlink(NameEntry* entry) {
    std::string_view name(entry->name);
    if (!exact_.erase(exactHash(name), entry)) return false;
    folded_.erase(foldedHash(name), entry);
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        buckets[bucketOf(entry->name)] = entry->next;
    if (entry->next != nullptr) entry->next->previous = entry->previous;
    entry->next = nullptr;
    entry->previous = nullptr;
    return true;
}

void NameTable::freeEntry(NameEntry* entry) {
    // Cleared first, so that a stale pointer to it reads as an unused entry.
    entry->value = nullptr;
    entry->useCount = 0;
    entry->next = nullptr;
    entry->previous = nullptr;
    entry->forward = nullptr;
    delete entry;
}

NameEntry* NameTable::intern(const char* name, void* value) {
    Guard guard(nameLock());
    return internUnshared(name, value);
}

NameEntry* NameTable::internUnshared(const char* name, void* value) {
    std::string_view stored = storedName(name);
    CHECK(!frozen_);
    if (NameEntry* e = findStored(stored)) {
        if (value != nullptr) e->value = value;
        ++e->useCount;
        return e;
    }
    auto* e = new NameEntry;
    std::memcpy(e->name, stored.data(), stored.size());
    e->name[stored.size()] = '\0';
    e->value = value;
    e->useCount = 1;
    NameEntry*& head = buckets[bucketOf(e->name)];
    e->next = head;
    if (head != nullptr) head->previous = e;
    head = e;
    exact_.insert(exactHash(stored), e);
    folded_.insert(foldedHash(stored), e);
    return e;
}

bool NameTable::release(NameEntry* entry) {
    Guard guard(nameLock());
    return releaseLocked(entry);
}

bool NameTable::releaseLocked(NameEntry* entry) {
    if (entry == nullptr || entry->useCount <= 0) return false;
    if (--entry->useCount > 0) return true;
    if (unlink(entry)) {
        freeEntry(entry);
        return false;
    }
    // A renamed entry whose uses all went without resolving: the use its
    // rename gave the successor now has no holder either.
    if (NameEntry* successor = entry->forward) {
        freeEntry(entry);
        releaseLocked(successor);
    }
    return true;
}

int NameTable::rename(NameEntry* entry, const char* newName) {
    std::string_view stored = storedName(newName);
    Guard guard(nameLock());
    CHECK(!frozen_);
    DCHECK(entry->forward == nullptr);
    if (std::string_view(entry->name) == stored) return 0;
    NameEntry* successor = intern(newName, entry->value);
    unlink(entry);
    entry->forward = successor;
    return 0;
}

NameEntry* NameTable::find(const char* name) const {
    return find(storedName(name));
}

NameEntry* NameTable::find(std::string_view name) const {
    TableGuard guard(frozen_);
    // A stored name ends at its first NUL and at 255 characters. A name found
    // as given holds neither, so only a miss needs the cut.
    if (name.size() <= size_t{NameEntry::kMaxNameLength}) {
        if (NameEntry* e = findStored(name)) return e;
    }
    size_t length = std::min(name.size(), size_t{NameEntry::kMaxNameLength});
    for (size_t i = 0; i < length; ++i) {
        if (name[i] == '\0') {
            length = i;
            break;
        }
    }
    if (length == name.size()) return nullptr;
    return findStored(name.substr(0, length));
}

bool NameTable::contains(const char* name, bool caseSensitive, bool withValueOnly) const {
    std::string_view stored = storedName(name);
    TableGuard guard(frozen_);
    if (caseSensitive) {
        NameEntry* e = findStored(stored);
        return e != nullptr && (!withValueOnly || e->value != nullptr);
    }
    return folded_.find(foldedHash(stored), [&](const NameEntry* e) {
        return (!withValueOnly || e->value != nullptr) && equalNoCase(stored, e->name);
    }) != nullptr;
}

int NameTable::count() const {
    TableGuard guard(frozen_);
    return static_cast<int>(exact_.size());
}

NameEntry* NameTable::first() {
    TableGuard guard(frozen_);
    cursorBucket = -1;
    cursorChain = -1;
    cursorEntry_ = nullptr;
    for (int b = 0; b < buckets.count; ++b) {
        if (buckets[b] != nullptr) {
            cursorBucket = b;
            cursorChain = 0;
            cursorEntry_ = buckets[b];
            return cursorEntry_;
        }
    }
    return nullptr;
}

NameEntry* NameTable::next() {
    TableGuard guard(frozen_);
    if (cursorBucket < 0 || cursorEntry_ == nullptr) return nullptr;
    if (cursorEntry_->next != nullptr) {
        ++cursorChain;
        cursorEntry_ = cursorEntry_->next;
        return cursorEntry_;
    }
    for (int b = cursorBucket + 1; b < buckets.count; ++b) {
        if (buckets[b] != nullptr) {
            cursorBucket = b;
            cursorChain = 0;
            cursorEntry_ = buckets[b];
            return cursorEntry_;
        }
    }
    cursorBucket = -1;
    cursorChain = -1;
    cursorEntry_ = nullptr;
    return nullptr;
}

NameHandle::NameHandle(NameTable* table, const char* name, void* value) : table_(table) {
    if (table_ != nullptr) entry_ = table_->intern(name, value);
}

NameHandle::NameHandle(const NameHandle& other) {
    assign(other);
}

NameHandle::NameHandle(NameHandle&& other) noexcept : table_(other.table_), entry_(other.entry_) {
    other.table_ = nullptr;
    other.entry_ = nullptr;
}

NameHandle& NameHandle::operator=(const NameHandle& other) {
    assign(other);
    return *this;
}

NameHandle& NameHandle::operator=(NameHandle&& other) noexcept {
    if (this != &other) {
        reset();
        table_ = other.table_;
        entry_ = other.entry_;
        other.table_ = nullptr;
        other.entry_ = nullptr;
    }
    return *this;
}

NameHandle::~NameHandle() {
    reset();
}

// While the entry forwards: one use leaves it; when uses remain there, the
// successor gains one; when none remain, the old entry is freed and this
// handle takes over the use the rename gave the successor.
NameEntry* NameHandle::entry() const {
    Guard guard(nameLock());
    if (entry_ == nullptr) return nullptr;
    while (entry_->forward != nullptr) {
        NameEntry* successor = entry_->forward;
        if (--entry_->useCount > 0) {
            ++successor->useCount;
        } else {
            NameTable::freeEntry(entry_);
        }
        entry_ = successor;
    }
    return entry_;
}

void* NameHandle::peekMember() const {
    const NameEntry* e = entry_;
    while (e != nullptr && e->forward != nullptr) e = e->forward;
    return e != nullptr ? e->value : nullptr;
}

void NameHandle::assign(const NameHandle& other) {
    Guard guard(nameLock());
    NameEntry* target = other.entry();
    // The new use is taken before the old one goes, so that assigning a handle
    // to itself (or to another use of the same entry) never frees the entry.
    if (other.table_ != nullptr && target != nullptr) ++target->useCount;
    NameTable* oldTable = table_;
    NameEntry* oldEntry = entry_;
    table_ = other.table_;
    entry_ = target;
    if (oldTable != nullptr) oldTable->release(oldEntry);
}

void NameHandle::reset() {
    // A handle of no table has nothing to give back and takes no lock.
    if (table_ == nullptr) {
        entry_ = nullptr;
        return;
    }
    Guard guard(nameLock());
    if (table_ != nullptr) table_->releaseLocked(entry_);
    table_ = nullptr;
    entry_ = nullptr;
}

const char* NameHandle::name() const {
    NameEntry* e = entry();
    return e != nullptr ? e->name : "";
}

void* NameHandle::member() const {
    NameEntry* e = entry();
    return e != nullptr ? e->value : nullptr;
}

bool NameHandle::equals(const NameHandle& other) const {
    Guard guard(nameLock());
    return table_ == other.table_ && entry() == other.entry();
}

void NameTableLock::lock() {
    if (nameLockDepth == 0) mutex_.lock();
    ++nameLockDepth;
}

void NameTableLock::unlock() {
    if (--nameLockDepth == 0) mutex_.unlock();
}

bool NameTableLock::try_lock() {
    if (nameLockDepth == 0 && !mutex_.try_lock()) return false;
    ++nameLockDepth;
    return true;
}

NameTableLock& nameTableLock() {
    return nameLock();
}

std::ostream& operator<<(std::ostream& out, const NameHandle& handle) {
    return out << handle.name();
}
