// qvFileSpec: a file chosen by the user: its path ('/' separators) and its
// file name, 260 characters each; empty when no file is named.
#pragma once

#include "core/path_name.h"

class qvFileSpec {
public:
    qvFileSpec() = default;
    explicit qvFileSpec(const char* path) { set(path); }

    // Names the file at path (null or empty clears it).
    void set(const char* path);
    void clear() { set(nullptr); }
    bool isEmpty() const { return path_.c_str()[0] == '\0'; }
    const char* path() const { return path_.c_str(); }
    const char* fileName() const { return name_; }
    PathName toPathName() const { return path_; }

private:
    PathName path_;
    char name_[kMaxPathLength + 1] = {};
};
