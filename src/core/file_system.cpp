#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/afile.h"

namespace {

// Folder trees nested deeper than this are not deleted below that depth; each level holds an
// open folder handle while its contents are deleted.
constexpr int kMaxDeleteDepth = 200;

bool validPath(const char* path) {
    return path != nullptr && path[0] != '\0' &&
           std::strlen(path) <= static_cast<size_t>(kMaxPathLength);
}

// Trailing slashes would make the system follow a link that the path names; deletion removes
// the link itself. The root folder gives an empty text.
std::string withoutTrailingSlashes(const char* path) {
    std::string entry = path;
    while (!entry.empty() && entry.back() == '/') entry.pop_back();
    return entry;
}

bool entryExists(const char* path) {
    struct stat info;
    return ::lstat(path, &info) == 0;
}

// The names in an open folder other than "." and ".."; takes over folderFd.
bool listFolder(int folderFd, std::vector<std::string>& names) {
    DIR* folder = ::fdopendir(folderFd);
    if (folder == nullptr) {
        ::close(folderFd);
        return false;
    }
    while (dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    ::closedir(folder);
    return true;
}

bool removeEntryAt(int parentFd, const char* name, int depth);

// Deletes the contents of the folder open as folderFd (not owned).
bool removeContentsAt(int folderFd, int depth) {
    if (depth > kMaxDeleteDepth) return false;
    int listFd = ::dup(folderFd);
    if (listFd < 0) return false;
    std::vector<std::string> names;
    if (!listFolder(listFd, names)) return false;
    bool ok = true;
    for (const std::string& name : names) ok = removeEntryAt(folderFd, name.c_str(), depth) && ok;
    return ok;
}

// Deletes the entry name of the folder parentFd. Links are never followed: a link (to a file
// or to a folder) is removed itself, and a folder is opened with O_NOFOLLOW so that an entry
// swapped for a link meanwhile is not walked into.
bool removeEntryAt(int parentFd, const char* name, int depth) {
    struct stat info;
    if (::fstatat(parentFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return ::unlinkat(parentFd, name, 0) == 0;
    int folderFd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return false;
    bool ok = removeContentsAt(folderFd, depth + 1);
    ::close(folderFd);
    return ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

// The folder part of path for creating a sibling file: "." when the path has no '/'.
std::string folderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return ".";
    if (slash == path) return "/";
    return std::string(path, static_cast<size_t>(slash - path));
}

// Creates a new, empty file beside target for writing; its path goes to tempPath.
int createSiblingTemp(const char* target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    std::string folder = folderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/.~tmp-%ld-%u", static_cast<long>(::getpid()),
                      counter.fetch_add(1));
        tempPath = folder + name;
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t wrote = ::write(fd, data, n);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        n -= static_cast<size_t>(wrote);
    }
    return true;
}

// The user's trash folder (freedesktop layout), created when the data folder exists; empty
// when there is none.
std::string trashFolder() {
    std::string dataHome;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        dataHome = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return "";
        dataHome = std::string(home) + "/.local/share";
    }
    struct stat info;
    if (::stat(dataHome.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    std::string trash = dataHome + "/Trash";
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    }
    return trash;
}

// Percent-encodes a path for a trash information file; '/' and unreserved characters stay.
std::string encodeTrashPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || std::strchr("/-_.~", c) != nullptr;
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// The absolute path of an entry, resolving links in its folder but not the entry itself.
bool absoluteEntryPath(const char* path, std::string& out) {
    std::string folder = folderOf(path);
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    if (name.empty() || name == "." || name == "..") return false;
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return false;
    out = resolved;
    std::free(resolved);
    if (out != "/") out += '/';
    out += name;
    return true;
}

// Makes the trash folder when missing, then checks it before anything is made inside it: it
// must be a real folder of this user. A link is refused, as what it leads to may lie outside
// the mount or belong to someone else; files and info are made through the folder that was
// checked, so that a link put in its place meanwhile is not followed either.
bool readyTrash(const std::string& trash) {
    if (::mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST) return false;
    int folder = ::open(trash.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat info;
    bool ok = ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
    for (const char* inside : {"files", "info"})
        ok = ok && (::mkdirat(folder, inside, 0700) == 0 || errno == EEXIST);
    ::close(folder);
    return ok;
}

}  // namespace

// First topdir/.Trash/<uid>, when topdir/.Trash is a real folder (not a link) with the sticky
// bit; else topdir/.Trash-<uid>.
std::string topFolderTrash(const char* topFolder) {
    if (!validPath(topFolder)) return "";
    std::string base = std::strcmp(topFolder, "/") == 0 ? "" : topFolder;
    std::string uid = std::to_string(::getuid());
    struct stat shared;
    std::string sharedTrash = base + "/.Trash";
    if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0 && readyTrash(sharedTrash + "/" + uid))
        return sharedTrash + "/" + uid;
    std::string own = base + "/.Trash-" + uid;
    return readyTrash(own) ? own : "";
}

namespace {

// The top folder of the mount that holds the absolute path's folder: the last folder on the
// way up that lies on the same device.
std::string mountTop(const std::string& absolute) {
    std::string folder = absolute.substr(0, absolute.rfind('/'));
    if (folder.empty()) return "/";
    struct stat here;
    if (::stat(folder.c_str(), &here) != 0) return "";
    while (folder.size() > 1) {
        std::string up = folder.substr(0, folder.rfind('/'));
        if (up.empty()) up = "/";
        struct stat above;
        if (::stat(up.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
        folder = up;
    }
    return folder;
}

// Moves the entry into a trash with its information file; false when it could not. The home
// trash takes items of its own file system; an item of another mount goes to that mount's
// top-folder trash (a move across file systems would copy it), with its path stored relative
// to the top folder. Without a usable trash nothing is moved.
bool moveToTrash(const char* path) {
    std::string absolute;
    if (!absoluteEntryPath(path, absolute)) return false;
    std::string trash = trashFolder();
    std::string storedPath = absolute;
    struct stat item, home;
    if (::lstat(path, &item) != 0 || trash.empty() || ::stat(trash.c_str(), &home) != 0)
        return false;
    if (item.st_dev != home.st_dev) {
        std::string top = mountTop(absolute);
        trash = top.empty() ? "" : topFolderTrash(top.c_str());
        if (trash.empty()) return false;
        storedPath = top == "/" ? absolute.substr(1) : absolute.substr(top.size() + 1);
    }
    std::string name = absolute.substr(absolute.rfind('/') + 1);

    char date[32];
    std::time_t now = std::time(nullptr);
    std::tm local;
    ::localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string info =
        "[Trash Info]\nPath=" + encodeTrashPath(storedPath) + "\nDeletionDate=" + date + "\n";

    // The information file is created first and exclusively: it reserves the name.
    for (int number = 1; number < 1000; ++number) {
        std::string trashName = number == 1 ? name : name + "." + std::to_string(number);
        std::string infoPath = trash + "/info/" + trashName + ".trashinfo";
        std::string filesPath = trash + "/files/" + trashName;
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        bool ok = writeAll(fd, info.data(), info.size());
        ok = ::close(fd) == 0 && ok;
        if (ok && !entryExists(filesPath.c_str()) && ::rename(path, filesPath.c_str()) == 0)
            return true;
        ::unlink(infoPath.c_str());
        if (!ok || !entryExists(filesPath.c_str())) return false;
    }
    return false;
}

}  // namespace

bool pathExists(const char* path) {
    struct stat info;
    return validPath(path) && ::stat(path, &info) == 0;
}

bool isRegularFile(const char* path) {
    struct stat info;
    return validPath(path) && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool createFolder(const char* path, const char* name) {
    if (path == nullptr) return false;
    char folder[kPathCapacity];
    if (name != nullptr) {
        int length = std::snprintf(folder, sizeof folder, "%s%c%s", path, '/', name);
        if (length < 0 || length > kMaxPathLength) return false;
    } else if (!PathName(path).copyTo(folder, sizeof folder)) {
        return false;
    }
    if (folder[0] == '\0') return false;
    return ::mkdir(folder, 0777) == 0;
}

int movePath(const char* from, char* to) {
    if (to == nullptr) return -1;
    char normalized[kPathCapacity];
    if (!normalizeSlashes(normalized, to)) return -1;
    std::memcpy(to, normalized, std::strlen(normalized) + 1);
    if (!validPath(from) || !validPath(to)) return -1;

    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the no-replace rename: check first.
        if (entryExists(to)) return -1;
        return ::rename(from, to) == 0 ? 0 : -1;
    }
    if (errno == EXDEV) {
        // Another volume: a file is copied and the original deleted; folders do not move.
        struct stat info;
        if (::lstat(from, &info) != 0 || !S_ISREG(info.st_mode) || entryExists(to)) return -1;
        if (!copyFile(from, to)) return -1;
        return ::unlink(from) == 0 ? 0 : -1;
    }
    return -1;
}

bool deleteWithShell(const char* path, bool permanent) {
    if (!validPath(path)) return false;
    std::string entry = withoutTrailingSlashes(path);
    if (entry.empty() || !entryExists(entry.c_str())) return false;
    // An item that cannot go to a trash is kept: deleting it for good instead would lose what
    // the user meant to be able to restore.
    if (!permanent) return moveToTrash(entry.c_str());
    return deletePath(entry.c_str()) == 0;
}

int deleteWithShellAndFolder(const char* path, bool permanent) {
    if (!validPath(path)) return -1;
    deleteWithShell(path, permanent);
    std::string entry = withoutTrailingSlashes(path);
    if (entry.empty()) return -1;
    if (entryExists(entry.c_str())) ::rmdir(entry.c_str());  // only an empty folder goes
    return entryExists(entry.c_str()) ? -1 : 0;
}

const char* systemLibraryFolder() {
    return "/Library";
}

int deletePath(const char* path) {
    if (!validPath(path)) return -1;
    std::string entry = withoutTrailingSlashes(path);
    if (entry.empty()) return -1;
    if (!entryExists(entry.c_str())) return 0;
    return removeEntryAt(AT_FDCWD, entry.c_str(), 0) ? 0 : -1;
}

int deleteFolderContents(const char* folder) {
    if (!validPath(folder)) return -1;
    int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return 0;  // not a listable folder: left alone
    bool ok = removeContentsAt(folderFd, 1);
    ::close(folderFd);
    return ok ? 0 : -1;
}

std::unique_ptr<PathName> folderEntryPath(const char* folder, int n, bool* found) {
    if (found) *found = false;
    if (!validPath(folder)) return nullptr;
    int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return nullptr;
    std::vector<std::string> names;
    if (!listFolder(folderFd, names)) return nullptr;
    if (found) *found = true;

    std::sort(names.begin(), names.end());
    names.insert(names.begin(), {".", ".."});
    int index = 0;
    for (const std::string& name : names) {
        auto entry = std::make_unique<PathName>();
        if (!joinPath(folder, entry->data(), name.c_str())) continue;
        if (++index == n) return entry;
    }
    return nullptr;
}

bool copyFile(const char* from, const char* to) {
    if (!validPath(to)) return false;
    AFile source(from);
    if (source.openRead() != 0) return false;
    std::int64_t expected = source.size();

    std::string tempPath;
    int fd = createSiblingTemp(to, tempPath);
    if (fd < 0) return false;
    std::vector<char> chunk(1 << 20);
    std::int64_t copied = 0;
    bool ok = true;
    while (ok) {
        int got = source.read(chunk.data(), static_cast<int>(chunk.size()));
        if (got <= 0) break;
        ok = writeAll(fd, chunk.data(), static_cast<size_t>(got));
        copied += got;
    }
    ok = ok && copied == expected && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tempPath.c_str(), to) == 0) return true;
    ::unlink(tempPath.c_str());
    return false;
}
