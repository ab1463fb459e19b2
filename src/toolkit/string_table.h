// qvStringTable: the interface texts of the application by integer key,
// owned by the application and filled at start-up.
#pragma once

#include <map>
#include <string>

class qvStringTable {
public:
    void set(int key, const char* text) { texts_[key] = text != nullptr ? text : ""; }
    // The text of key, or an empty text.
    const char* get(int key) const {
        auto found = texts_.find(key);
        return found != texts_.end() ? found->second.c_str() : "";
    }
    int count() const { return static_cast<int>(texts_.size()); }

private:
    std::map<int, std::string> texts_;
};
