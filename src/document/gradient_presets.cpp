#include "document/gradient_presets.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile_io.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "document/preset_style.h"
#include "document/swatch/swatch_folders.h"
#include "materials/thumbnail.h"

const char kDefaultGradientFolder[] = "Spectrafusion Gradients";
const char kGradientIndexFileName[] = "Gradient List.idx";
const char kGradientPresetExtension[] = ".qgr";

namespace {

const char kNotLoaded[] = "__notloaded";
const char kPresetSaveError[] = "\rError while saving preset. Try a different name.";
const char kIndexSaveError[] = "\rError while saving index file.";
bool nameLeavesFolder(const char* name) {
    return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr ||
           std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

int readGradientFile(const char* folder, const char* presetName, VividPresetStyle& record) {
    std::string file = std::string(presetName) + kGradientPresetExtension;
    record.setName(kNotLoaded);
    PathName path;
    if (nameLeavesFolder(presetName) || !swatchFolderPath(folder, nullptr, file.c_str(), path))
        return -1;
    AFileIO io(nullptr);
    if (io.openInput(path.c_str()) != 0) return -1;
    io.pushObject(&record);
    // Keywords until the record leaves the stack (a closing "end") or the
    // input ends; the first failing keyword ends the read.
    while (io.depth() > 1 && io.isOpen()) {
        int result = io.readNextCommand();
        if (result == kStreamEnd) break;
        if (result != 0) return result;
    }
    return record.name() == kNotLoaded ? -1 : 0;
}

int writeGradientFile(const char* folder, const char* presetName, VividPresetStyle* record,
                      bool writeIndex, const std::vector<VividPresetStyle*>* list) {
    if (record != nullptr && presetName[0] != '\0') {
        PathName path;
        std::string file = std::string(presetName) + kGradientPresetExtension;
        int result = 1;
        if (!nameLeavesFolder(presetName) &&
            swatchFolderPath(folder, nullptr, file.c_str(), path)) {
            // Preset files always carry binary thumbnails.
            const bool hex = hexThumbnails();
            setHexThumbnails(false);
            result = writeFileReplacing(
                path.c_str(), [record](CommandIO& io) { return record->writeCommands(io); });
            setHexThumbnails(hex);
        }
        if (result != 0) {
            uiHooks().showAlert(kPresetSaveError, nullptr);
            return result;
        }
    }
    if (writeIndex && list != nullptr) {
        PathName path;
        int result = 1;
        if (swatchFolderPath(folder, nullptr, kGradientIndexFileName, path)) {
            result = writeFileReplacing(path.c_str(), [list](CommandIO& io) {
                // Raw lines: the keyword stream would indent them.
                for (VividPresetStyle* preset : *list) {
                    std::string line = preset->name() + "\n";
                    if (io.writeBytes(line.data(), static_cast<int>(line.size())) != 0) return 1;
                }
                return 0;
            });
        }
        if (result != 0) {
            uiHooks().showAlert(kIndexSaveError, nullptr);
            return result;
        }
    }
    return 0;
}
