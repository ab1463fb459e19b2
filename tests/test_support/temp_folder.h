// A fresh folder for the files of one test, removed again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TempFolder {
public:
    // Makes a fresh folder under the system's temporary directory; mkdtemp fills in the six X
    // characters in place, and a failure throws instead of leaving an empty path.
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = made;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    // Removes the whole tree, including any files the test wrote there; the error code keeps a
    // failed removal from throwing out of the destructor.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }
    // Only joins the name onto the path; it creates no file.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Binary mode writes the bytes unchanged and replaces any earlier content.
inline void writeTestFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string readTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's folders inside a temporary folder for the life of the guard.
class TemporaryUserFolders {
public:
    // Each variable's old value, or its absence, is saved before it is pointed at a name inside
    // folder; those folders are not created.
    TemporaryUserFolders() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (folder / name).c_str(), 1);
        }
    }
    // Puts back the saved value, or unsets a variable that was unset before.
    ~TemporaryUserFolders() {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    TempFolder folder;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
