/*
 * Locates files inside the user's swatch library folder and writes files so that a failed write
 * leaves the old file as it was. swatchFolderPath joins the library folder, folder, an optional
 * sub folder that it creates, and an optional file name, and rejects paths that would be too long
 * by emptying out. writeFileReplacing fills path + ".~save" through the callback and renames it
 * over path only when everything succeeded.
 */
#include "document/swatch/swatch_folders.h"

#include <cstdio>
#include <string>

#include "core/afile_io.h"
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
    if (path.size() > static_cast<size_t>(kMaxPathLength)) {
        out = "";
        return false;
    }
    out = path.c_str();
    return true;
}

int writeFileReplacing(const std::string& path, const std::function<int(CommandIO&)>& write) {
    std::string pending = path + ".~save";
    if (pending.size() > static_cast<size_t>(kMaxPathLength)) return 1;
    int result;
    {
        // io lives only inside this block, so the pending copy is closed before rename moves it
        // over path.
        AFileIO io(nullptr);
        if (io.openOutput(pending.c_str()) != 0) return 1;
        result = write(io);
        if (result == 0 && io.writeFailed()) result = 1;
    }
    if (result == 0 && std::rename(pending.c_str(), path.c_str()) != 0) result = 1;
    if (result != 0) deletePath(pending.c_str());
    return result;
}
