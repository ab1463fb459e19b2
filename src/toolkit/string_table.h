// qvStringTable: texts by integer key, in a list kept in insertion order.
//
// Adding never checks for an existing key: a key may be listed several
// times, and a lookup answers the first entry of its key. Each entry owns a
// copy of its text. A key that was never added reads as null, which is not
// the same as a key whose text is empty.
//
// setText and putText are add under other names, getText and lookupText
// are find; callers use whichever their code reads best with.
#pragma once

#include <list>
#include <memory>

class qvStringTable {
public:
    qvStringTable() = default;
    qvStringTable(const qvStringTable&) = delete;
    qvStringTable& operator=(const qvStringTable&) = delete;
    virtual ~qvStringTable() = default;

    virtual void setText(int key, const char* text) { add(key, text); }
    virtual void putText(int key, const char* text) { add(key, text); }
    virtual const char* getText(int key) const { return find(key); }
    virtual const char* lookupText(int key) const { return find(key); }
    // Appends a copy of text (a null text is stored as the empty text).
    // Throws std::bad_alloc when no memory is left.
    virtual void add(int key, const char* text);
    // The text of the first entry with key, owned by the table; null when
    // the key was never added.
    virtual const char* find(int key) const;

    // The number of entries, repeated keys counted each time.
    int count() const { return static_cast<int>(entries.size()); }

private:
    struct Entry {
        int key;
        std::unique_ptr<char[]> text;
    };
    std::list<Entry> entries;
};
