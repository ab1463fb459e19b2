/*
 * Builds paths inside the user's swatch library folder by joining the library folder, a kind
 * folder, an optional sub-folder and an optional file name with '/'.
 */
#include "document/swatch_folders.h"

#include <string>

#include "core/file_system.h"
#include "core/user_folders.h"

const char kSwatchLibraryFolder[] = "Quorvane Swatches";

bool swatchFolderPath(const char* folder, const char* sub, const char* file, PathName& out) {
    PathName library;
    if (!userLibraryFolder(library, kSwatchLibraryFolder, nullptr, true) ||
        library.c_str()[0] == 0) {
        out = "";
        return false;
    }
    std::string path = std::string(library.c_str()) + "/" + folder;
    if (sub != nullptr && sub[0] != '\0') {
        createFolder(path.c_str(), sub);
        path += std::string("/") + sub;
    }
    if (file != nullptr && file[0] != '\0') path += std::string("/") + file;
    // A path over kMaxPathLength fails as a whole and leaves out empty; it is never cut short. The
    // sub-folder has already been created by then.
    if (path.size() > static_cast<size_t>(kMaxPathLength)) {
        out = "";
        return false;
    }
    out = path.c_str();
    return true;
}
