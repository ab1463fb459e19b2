#include "core/name_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>

namespace {

// The one lock of every name table and handle. Recursive, because rename
// interns and releasing a renamed entry releases its successor. Never
// destroyed, so tables and handles that outlive main can still take it.
std::recursive_mutex& nameLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// A name as the table stores it: cut at NameEntry::kMaxNameLength characters.
struct StoredName {
    char text[NameEntry::kMaxNameLength + 1];

    explicit StoredName(const char* name) {
        CHECK(name != nullptr);
        size_t n = strnlen(name, NameEntry::kMaxNameLength);
        std::memcpy(text, name, n);
        text[n] = '\0';
    }
};

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (asciiLower(*a) != asciiLower(*b)) return false;
    }
    return *a == *b;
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

NameEntry* NameTable::findStored(const char* storedName) const {
    for (NameEntry* e = buckets[bucketOf(storedName)]; e != nullptr; e = e->next) {
        if (std::strcmp(e->name, storedName) == 0) return e;
    }
    return nullptr;
}

bool NameTable::unlink(NameEntry* entry) {
    NameEntry** link = &buckets[bucketOf(entry->name)];
    for (; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            entry->next = nullptr;
            return true;
        }
    }
    return false;
}

void NameTable::freeEntry(NameEntry* entry) {
    // Cleared first, so that a stale pointer to it reads as an unused entry.
    entry->value = nullptr;
    entry->useCount = 0;
    entry->next = nullptr;
    entry->forward = nullptr;
    delete entry;
}

NameEntry* NameTable::intern(const char* name, void* value) {
    StoredName stored(name);
    Guard guard(nameLock());
    if (NameEntry* e = findStored(stored.text)) {
        if (value != nullptr) e->value = value;
        ++e->useCount;
        return e;
    }
    auto* e = new NameEntry;
    std::memcpy(e->name, stored.text, sizeof stored.text);
    e->value = value;
    e->useCount = 1;
    NameEntry*& head = buckets[bucketOf(e->name)];
    e->next = head;
    head = e;
    return e;
}

bool NameTable::release(NameEntry* entry) {
    Guard guard(nameLock());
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
        release(successor);
    }
    return true;
}

int NameTable::rename(NameEntry* entry, const char* newName) {
    StoredName stored(newName);
    Guard guard(nameLock());
    DCHECK(entry->forward == nullptr);
    if (std::strcmp(entry->name, stored.text) == 0) return 0;
    NameEntry* successor = intern(stored.text, entry->value);
    unlink(entry);
    entry->forward = successor;
    return 0;
}

NameEntry* NameTable::find(const char* name) const {
    StoredName stored(name);
    Guard guard(nameLock());
    return findStored(stored.text);
}

bool NameTable::contains(const char* name, bool caseSensitive, bool withValueOnly) const {
    StoredName stored(name);
    Guard guard(nameLock());
    if (caseSensitive) {
        NameEntry* e = findStored(stored.text);
        return e != nullptr && (!withValueOnly || e->value != nullptr);
    }
    for (NameEntry* head : buckets) {
        for (NameEntry* e = head; e != nullptr; e = e->next) {
            if (equalNoCase(e->name, stored.text) && (!withValueOnly || e->value != nullptr)) {
                return true;
            }
        }
    }
    return false;
}

int NameTable::count() const {
    Guard guard(nameLock());
    int n = 0;
    for (NameEntry* head : buckets) {
        for (NameEntry* e = head; e != nullptr; e = e->next) ++n;
    }
    return n;
}

NameEntry* NameTable::first() {
    Guard guard(nameLock());
    cursorBucket = -1;
    cursorChain = -1;
    for (int b = 0; b < buckets.count; ++b) {
        if (buckets[b] != nullptr) {
            cursorBucket = b;
            cursorChain = 0;
            return buckets[b];
        }
    }
    return nullptr;
}

NameEntry* NameTable::next() {
    Guard guard(nameLock());
    if (cursorBucket < 0) return nullptr;
    NameEntry* e = buckets[cursorBucket];
    for (int i = 0; i <= cursorChain && e != nullptr; ++i) e = e->next;
    if (e != nullptr) {
        ++cursorChain;
        return e;
    }
    for (int b = cursorBucket + 1; b < buckets.count; ++b) {
        if (buckets[b] != nullptr) {
            cursorBucket = b;
            cursorChain = 0;
            return buckets[b];
        }
    }
    cursorBucket = -1;
    cursorChain = -1;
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
    Guard guard(nameLock());
    if (table_ != nullptr) table_->release(entry_);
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

std::ostream& operator<<(std::ostream& out, const NameHandle& handle) {
    return out << handle.name();
}
