// A fresh folder of the host for the files of one Win32-world test (the
// host's file-system library does not run inside Wine), removed with the
// files named through it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

class HostFolder {
public:
    HostFolder() {
        char pattern[] = "/tmp/qvwin-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    HostFolder(const HostFolder&) = delete;
    HostFolder& operator=(const HostFolder&) = delete;
    ~HostFolder() {
        for (const std::string& file : files_) unlink(file.c_str());
        rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    // The path of a file in the folder, removed with it.
    std::string operator/(const std::string& name) {
        files_.push_back(path_ + "/" + name);
        return files_.back();
    }

private:
    std::string path_;
    std::vector<std::string> files_;
};

inline bool hostFileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}
