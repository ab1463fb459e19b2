// Interned names: NameTable, NameEntry and NameHandle.
//
// A NameTable is a string-keyed hash table of reference-counted entries. Each
// scene keeps one for its member names (an entry's value is the member of that
// name) and each keyword class one for its keywords (the value is the
// handler). A NameHandle holds one use of an entry and keeps naming the same
// logical name when it is renamed: a rename leaves the old entry forwarding to
// the new one, and each handle moves its use over when it next resolves.
//
// Look-ups take constant time in both case modes: besides its buckets (which
// keep the iteration order), a table indexes its entries by exact name and by
// name lowercased.
//
// Name tables are shared between threads, so every operation on a table that
// can change, and on any handle, runs under one process-wide lock. A frozen
// table (a keyword table, filled once and then only read) is read without
// any lock: keyword dispatch on several threads never waits.
#pragma once

#include <iosfwd>
#include <mutex>
#include <string_view>

#include "core/grow_array.h"
#include "core/name_index.h"

// One interned name. Allocated by NameTable::intern, freed when its last use
// goes.
struct NameEntry {
    static constexpr int kMaxNameLength = 255;  // longer names are cut here

    char name[kMaxNameLength + 1] = {};  // NUL-terminated
    char* key = name;                    // the entry's own name
    void* value = nullptr;               // the member or handler; null for a plain name
    int useCount = 0;                    // uses held (handles, registrations, look-ups)
    NameEntry* next = nullptr;           // next entry of the same bucket
    NameEntry* forward = nullptr;        // after a rename: the entry now carrying the name
    NameEntry* previous = nullptr;       // the entry before it in its bucket's chain

    NameEntry() = default;
    NameEntry(const NameEntry&) = delete;
    NameEntry& operator=(const NameEntry&) = delete;
};

class NameTable {
public:
    // The bucket count is fixed for the table's life.
    explicit NameTable(int bucketCount);
    ~NameTable();
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // The entry of that name (case-sensitive; names are cut at 255 characters)
    // with one more use, made when absent. A non-null value becomes the
    // entry's value; a null value keeps the existing one.
    NameEntry* intern(const char* name, void* value);
    // The same without the shared lock, for a table that no other thread can
    // reach yet (a keyword table being filled before it is frozen).
    NameEntry* internUnshared(const char* name, void* value);

    // Drops one use of entry. Returns true while uses remain; at the last use
    // the entry is unlinked and freed and the result is false. Null or unused
    // entries: no effect, false. A renamed entry is freed at its last use too,
    // and hands back the use its rename gave the new entry; the result is then
    // true.
    bool release(NameEntry* entry);

    // Moves entry's name to newName: newName is interned with entry's value
    // (its entry gains one use), and the old entry leaves its bucket and
    // forwards to the new one, keeping its uses until the handles holding them
    // resolve. Renaming an entry to its own name changes nothing. Returns 0.
    int rename(NameEntry* entry, const char* newName);

    // The entry of that exact name, or null. Adds no use.
    NameEntry* find(const char* name) const;
    // The same for a name given with its length (cut at 255 characters).
    NameEntry* find(std::string_view name) const;

    // Whether an entry of that name exists. Without caseSensitive, names are
    // compared lowercased over every bucket; with withValueOnly, entries
    // without a value do not count.
    bool contains(const char* name, bool caseSensitive = true, bool withValueOnly = false) const;

    // The number of entries.
    int count() const;

    // Makes the table read-only: look-ups then take no lock, and interning
    // or renaming is a programming error. Keyword tables freeze once filled.
    void freeze() { frozen_ = true; }

    // Iteration over every entry, bucket by bucket and each chain from its
    // newest entry; null at the end. The table must not change during it.
    NameEntry* first();
    NameEntry* next();

private:
    friend class NameHandle;

    int bucketOf(const char* storedName) const;
    NameEntry* findStored(std::string_view storedName) const;
    // Unlinks entry from its bucket and the indexes; false when it is not
    // linked (a renamed entry).
    bool unlink(NameEntry* entry);
    static void freeEntry(NameEntry* entry);
    // release, for a caller that holds the lock.
    bool releaseLocked(NameEntry* entry);

    GrowArray<NameEntry*> buckets;      // one chain head per bucket
    int cursorBucket = -1;              // iteration: current bucket, -1 when none
    int cursorChain = -1;               // iteration: position in the bucket's chain
    NameEntry* cursorEntry_ = nullptr;  // iteration: the entry last returned
    // Every linked entry by its name, and by its name lowercased.
    NameIndex exact_;
    NameIndex folded_;
    bool frozen_ = false;
};

// One use of an interned name that follows renames.
class NameHandle {
public:
    // The empty handle: no table, no entry.
    NameHandle() = default;
    // Interns name into table and holds the use it adds; a non-null value
    // becomes the entry's value. Without a table the handle is empty.
    NameHandle(NameTable* table, const char* name, void* value = nullptr);
    // Another use of the entry other names.
    NameHandle(const NameHandle& other);
    NameHandle(NameHandle&& other) noexcept;
    NameHandle& operator=(const NameHandle& other);
    NameHandle& operator=(NameHandle&& other) noexcept;
    ~NameHandle();

    // The entry, after following the forward links that renames leave (moving
    // this handle's use to the newest entry); null for an empty handle.
    NameEntry* entry() const;
    // Refers to other's entry, holding a use of it, and releases the use held
    // before.
    void assign(const NameHandle& other);
    // Releases the use and empties the handle.
    void reset();

    NameTable* table() const { return table_; }
    // The entry's name, or "" for an empty handle.
    const char* name() const;
    // The entry's value (the named member), or null for an empty handle.
    void* member() const;
    // Whether both handles name the same table and the same entry.
    bool equals(const NameHandle& other) const;
    // The named member, found by following renames without the name lock and
    // without moving the handle: for render threads, which only read while
    // no member is named, renamed or deleted.
    void* peekMember() const;

private:
    NameTable* table_ = nullptr;
    mutable NameEntry* entry_ = nullptr;  // resolving moves it along forward links
};

std::ostream& operator<<(std::ostream& out, const NameHandle& handle);

// A recursive lock: the thread that holds it may take it again. The depth
// is counted per thread, so taking it again costs no call into the mutex.
// There is one of these, the lock of the name tables.
class NameTableLock {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    std::mutex mutex_;
};

// The process-wide lock of the tables that can change (recursive). Code
// outside this file takes it only to show what waits for it.
NameTableLock& nameTableLock();
