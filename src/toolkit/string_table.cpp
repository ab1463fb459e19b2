/*
 * Stores owned copies of texts in insertion order; find scans from the front, so a repeated key
 * answers its earliest entry.
 */
#include "toolkit/string_table.h"

#include <cstring>

void qvStringTable::add(int key, const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length + 1);
    entries.push_back(Entry{key, std::move(copy)});
}

const char* qvStringTable::find(int key) const {
    for (const Entry& entry : entries) {
        if (entry.key == key) return entry.text.get();
    }
    return nullptr;
}
