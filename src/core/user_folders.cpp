#include "core/user_folders.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/c_locale.h"
#include "core/file_system.h"
#include "core/system_services.h"

const char kMakerFolderName[] = "Quorvane";
const char kProductName[] = "Solidarium";
const char kSupportFolderName[] = "Support Files - Do not edit";

namespace {

const char kTestFileName[] = "_test file";
const char kDocsBaseUrl[] = "https://docs.quorvane.example/";

// Assigns text to out; false (out empty) when it is too long.
bool assignPath(PathName& out, const std::string& text) {
    if (!out.assign(text.c_str())) {
        out.assign("");
        return false;
    }
    normalizeSlashes(out.data(), out.c_str());
    return true;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The documents folder named in the user's XDG user-dirs file, or "" when it
// names none. Lines look like XDG_DOCUMENTS_DIR="$HOME/Documents"; anything
// else in the file is skipped.
std::string xdgDocumentsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string file =
        (config != nullptr && config[0] == '/' ? std::string(config) : homeFolder() + "/.config") +
        "/user-dirs.dirs";
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() < 2 || value.front() != '"') continue;
        size_t close = value.find('"', 1);
        if (close == std::string::npos) continue;
        value = value.substr(1, close - 1);
        if (value.compare(0, 5, "$HOME") == 0)
            value = homeFolder() + value.substr(5);
        else if (value.empty() || value[0] != '/')
            continue;
        return withoutTrailingSlash(value);
    }
    return "";
}

// Creates every missing folder along path, one level at a time; failures
// are not reported (a folder that exists already is the normal case).
void createFolderPath(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        createFolder(path.substr(0, slash).c_str(), nullptr);
    createFolder(path.c_str(), nullptr);
}

std::mutex moduleFolderMutex;
std::string rememberedModuleFolder;

}  // namespace

bool userDataFolder(PathName& out) {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string folder =
        data != nullptr && data[0] == '/' ? std::string(data) : homeFolder() + "/.local/share";
    return assignPath(out, withoutTrailingSlash(folder));
}

bool userDocumentsFolder(PathName& out) {
    std::string folder = xdgDocumentsFolder();
    if (folder.empty()) folder = homeFolder() + "/Documents";
    return assignPath(out, folder);
}

bool makerAppDataFolder(PathName& out, const char* sub) {
    PathName data;
    if (!userDataFolder(data)) return assignPath(out, "");
    std::string folder = std::string(data.c_str()) + "/" + kMakerFolderName;
    if (!pathExists(folder.c_str())) createFolderPath(folder);
    if (sub != nullptr && sub[0] != '\0') folder += std::string("/") + sub;
    return assignPath(out, folder);
}

void resetModuleFolder() {
    std::lock_guard<std::mutex> lock(moduleFolderMutex);
    rememberedModuleFolder.clear();
}

void setModuleFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(moduleFolderMutex);
    rememberedModuleFolder = withoutTrailingSlash(folder != nullptr ? folder : "");
}

bool moduleFolder(PathName& out, const char* name, const char* sub) {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(moduleFolderMutex);
        if (rememberedModuleFolder.empty()) {
            PathName module;
            if (!moduleFileName(module)) return assignPath(out, "");
            std::string path = module.c_str();
            // Loaded as a plug-in of a host, the module's name ends at ".aex".
            size_t aex = path.find(".aex");
            if (aex != std::string::npos) path.resize(aex + 4);
            size_t slash = path.find_last_of('/');
            if (slash == std::string::npos) return assignPath(out, "");
            rememberedModuleFolder = path.substr(0, slash);
        }
        folder = rememberedModuleFolder;
    }
    if (sub != nullptr && sub[0] != '\0') folder += std::string("/") + sub;
    if (name != nullptr && name[0] != '\0') folder += std::string("/") + name;
    return assignPath(out, folder);
}

bool supportFilesFolder(PathName& out, const char* name) {
    return moduleFolder(out, name, kSupportFolderName);
}

bool programFilesFolder(PathName& out) {
    for (const char* folder : {"C:/Program Files (x86)", "C:/Program Files"})
        if (pathExists(folder)) return out.assign(folder);
    out.assign("");
    return false;
}

bool programFolder(PathName& out) {
    return moduleFolder(out, nullptr, nullptr);
}

bool installFilesFolder(PathName& out) {
    return moduleFolder(out, nullptr, "install files");
}

bool imageEditorPluginFolder(PathName& out) {
    // The host names its folder only in the system registry, which this host does not keep.
    out.assign("");
    return false;
}

bool compositorPluginFolder(PathName& out) {
    PathName programs;
    if (programFilesFolder(programs)) {
        // The newest installed version first.
        for (const char* version :
             {"Adobe After Effects CS7", "Adobe After Effects CS6", "Adobe After Effects CS5.5",
              "Adobe After Effects CS5", "Adobe After Effects CS4", "Adobe After Effects CS3",
              "Adobe After Effects 7.0"}) {
            std::string folder =
                std::string(programs.c_str()) + "/Adobe/" + version + "/Support Files/Plug-ins";
            if (pathExists(folder.c_str())) return out.assign(folder.c_str());
        }
    }
    out.assign("");
    return false;
}

void versionedName(const char* name, GrowString& out, bool withVersion) {
    out = name;
    if (withVersion && std::strcmp(name, "Libraries") != 0) {
        out += ' ';
        out.append(GrowString(kMajorVersion).cString());
    }
}

namespace {

// The maker's folder in the documents folder, made when asked and missing.
bool makerDocumentsFolder(std::string& out, bool create) {
    PathName documents;
    if (!userDocumentsFolder(documents)) return false;
    out = std::string(documents.c_str()) + "/" + kMakerFolderName;
    if (create) createFolderPath(out);
    return true;
}

}  // namespace

bool userLibraryFolder(PathName& out, const char* folder, const char* sub, bool create) {
    std::string maker;
    if (!makerDocumentsFolder(maker, create)) return assignPath(out, "");
    GrowString versioned;
    versionedName(folder, versioned, true);
    std::string library = maker + "/" + versioned.cString();
    if (create) createFolder(library.c_str(), nullptr);
    if (sub != nullptr && sub[0] != '\0') library += std::string("/") + sub;
    return assignPath(out, library);
}

GrowString makeProductName(const char* product, const char* suffix) {
    return GrowString(
        formatC("%s %s %d %s", kMakerFolderName, product, kMajorVersion, suffix).c_str());
}

void onlineDocsUrl(const char* topic, GrowString& out) {
    std::string url = formatC("%s%s/%d.%d", kDocsBaseUrl, topic, kMajorVersion, kMinorVersion);
    for (char& c : url)
        if (c == ' ') c = '_';
    out = url.c_str();
}

bool isUserLibraryWritable(const char* folder) {
    PathName test;
    if (!userLibraryFolder(test, folder, kTestFileName, false)) return false;
    FILE* file = std::fopen(test.c_str(), "w");
    if (file == nullptr) return false;
    std::fclose(file);
    deletePath(test.c_str());
    return true;
}

namespace {

// Copies every entry of from into to (which exists): files directly, then
// sub-folders by the same procedure.
void copyFolderEntries(const char* from, const char* to, bool replace) {
    std::vector<std::string> folders;
    for (int n = 1;; ++n) {
        std::unique_ptr<PathName> entry = folderEntryPath(from, n);
        if (!entry) break;
        char name[kPathCapacity];
        fileNameOfPath(entry->c_str(), name, sizeof name);
        if (name[0] == '\0' || name[0] == '.') continue;
        std::string target = std::string(to) + "/" + name;
        if (target.size() > static_cast<size_t>(kMaxPathLength)) continue;
        // Sub-folders are copied after the listing; a file that cannot be
        // copied is skipped (it must not turn into a folder of its name).
        struct stat info;
        if (::stat(entry->c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            folders.push_back(name);
        else
            copyFile(entry->c_str(), target.c_str());
    }
    for (const std::string& name : folders) {
        std::string source = std::string(from) + "/" + name;
        std::string target = std::string(to) + "/" + name;
        installLibraryFolder(nullptr, nullptr, source.c_str(), target.c_str(), replace);
    }
}

// Replaces the user's folder target by a fresh copy of source. The copy is
// made beside it first and takes the user's folder's place only once it is
// complete, so that a factory folder that is missing or cannot be copied
// never leaves the user without the folder. False when target was kept.
bool replaceLibraryFolder(const PathName& source, const PathName& target) {
    struct stat info;
    if (::stat(source.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    std::string fresh = std::string(target.c_str()) + ".restoring";
    if (fresh.size() > static_cast<size_t>(kMaxPathLength)) return false;
    if (pathExists(fresh.c_str())) deletePath(fresh.c_str());
    if (!createFolder(fresh.c_str(), nullptr)) return false;
    copyFolderEntries(source.c_str(), fresh.c_str(), true);
    deleteWithShell(target.c_str(), false);
    deletePath(target.c_str());
    if (pathExists(target.c_str()) || std::rename(fresh.c_str(), target.c_str()) != 0) {
        deletePath(fresh.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool installLibraryFolder(const char* folder, const char* name, const char* from, const char* to,
                          bool replace) {
    PathName source, target;
    if (from != nullptr) {
        if (!source.assign(from)) return false;
    } else if (!supportFilesFolder(source, name)) {
        return false;
    }
    if (to != nullptr) {
        if (!target.assign(to)) return false;
    } else if (folder == nullptr || !userLibraryFolder(target, folder, name, true)) {
        return false;
    }
    if (replace && pathExists(target.c_str())) return replaceLibraryFolder(source, target);
    bool created = createFolder(target.c_str(), nullptr);
    if (created || replace) copyFolderEntries(source.c_str(), target.c_str(), replace);
    return pathExists(target.c_str());
}

bool removeUserLibraryFolder(const char* folder) {
    PathName target;
    if (folder == nullptr || !userLibraryFolder(target, folder, nullptr, false)) return false;
    if (!pathExists(target.c_str())) return true;
    deleteWithShell(target.c_str(), false);
    return deletePath(target.c_str()) == 0;
}

bool createUserLibraryFolder(const char* folder) {
    PathName target;
    return folder != nullptr && userLibraryFolder(target, folder, nullptr, true) &&
           pathExists(target.c_str());
}

bool installSupportFile(const char* name, const char* folder) {
    PathName source, target;
    if (name == nullptr || !supportFilesFolder(source, name)) return false;
    bool placed = folder == nullptr ? makerAppDataFolder(target, name)
                                    : userLibraryFolder(target, folder, name, true);
    return placed && copyFile(source.c_str(), target.c_str());
}

bool copyFolderTree(const char* from, const char* to) {
    if (from == nullptr || to == nullptr) return false;
    struct stat info;
    if (::stat(from, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (!pathExists(to) && !createFolder(to, nullptr)) return false;
    for (int n = 1;; ++n) {
        bool listed = false;
        std::unique_ptr<PathName> entry = folderEntryPath(from, n, &listed);
        if (!listed) return false;
        if (!entry) return true;
        char name[kPathCapacity];
        fileNameOfPath(entry->c_str(), name, sizeof name);
        if (name[0] == '\0' || name[0] == '.') continue;
        std::string target = std::string(to) + "/" + name;
        if (target.size() > static_cast<size_t>(kMaxPathLength)) return false;
        bool copied = ::stat(entry->c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                          ? copyFolderTree(entry->c_str(), target.c_str())
                          : copyFile(entry->c_str(), target.c_str());
        if (!copied) return false;
    }
}

std::vector<std::string> installUserFiles(const char* product, bool replaceLibraries,
                                          bool replaceWorkspaces, bool replaceGradients,
                                          bool replacePrefs) {
    std::vector<std::string> notRestored;
    struct Library {
        const char* name;
        bool replace;
    } libraries[] = {
        {"Quorvane Swatches", replaceLibraries},  {"Quorvane Environments", replaceLibraries},
        {"Quorvane Maps", replaceLibraries},      {"Custom Edges", false},
        {"Quorvane Gradients", replaceGradients},
    };
    for (const Library& library : libraries) {
        PathName source, target;
        std::string maker;
        bool placed = supportFilesFolder(source, library.name) &&
                      makerDocumentsFolder(maker, true) &&
                      userLibraryFolder(target, library.name, nullptr, false);
        // A folder that was to be replaced and was not is named to the
        // user; the user's own folder is then as it was.
        if (!placed || !installLibraryFolder(nullptr, nullptr, source.c_str(), target.c_str(),
                                             library.replace)) {
            if (library.replace) notRestored.push_back(library.name);
        }
    }
    struct ProductFile {
        const char* suffix;
        bool replace;
    } files[] = {
        {"Button Workspaces", replaceWorkspaces},
        {"System Workspaces", replaceWorkspaces},
        {"User Workspaces", replaceWorkspaces},
        {"Prefs", replacePrefs},
    };
    for (const ProductFile& file : files) {
        GrowString name = makeProductName(product, file.suffix);
        PathName source, target;
        bool copied = supportFilesFolder(source, name.cString()) &&
                      makerAppDataFolder(target, name.cString()) &&
                      (!(file.replace || !pathExists(target.c_str())) ||
                       copyFile(source.c_str(), target.c_str()));
        if (!copied && file.replace) notRestored.push_back(name.cString());
    }
    return notRestored;
}
