/*
 * Each gradient preset lives in its own keyword file in a swatch folder, and an index file keeps
 * the shelf order, one name a line. GradientPresetList holds the records in that order, with one
 * selected index whose highlighted flags it keeps in step. Every command that changes the list
 * first changes the files: a file that cannot be written, moved or deleted leaves the record as it
 * was. Then it rewrites the index through writeGradientFile with an empty name and no record,
 * which skips the preset file.
 */
#include "document/gradient_presets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "core/afile_io.h"
#include "core/file_system.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "document/gradient_picture.h"
#include "document/preset_style.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_names.h"
#include "materials/shaders/gradient.h"
#include "materials/thumbnail.h"

const char kDefaultGradientFolder[] = "Spectrafusion Gradients";
const char kGradientIndexFileName[] = "Gradient List.idx";
const char kGradientPresetExtension[] = ".qgr";

namespace {

// The name a record gets before it is read; a file whose keywords never set a name still carries
// it, and the read counts as failed.
const char kNotLoaded[] = "__notloaded";
const char kPresetSaveError[] = "\rError while saving preset. Try a different name.";
const char kIndexSaveError[] = "\rError while saving index file.";
const char kSelectFirst[] = "\rPlease select a preset first.";
const char kDeleteFailed[] = "\rUnable to delete preset file.";
const char kRenameFailed[] = "\rUnable to rename preset file.";

// A name containing a path separator, or a name that is exactly "." or "..", would turn into a
// file path outside the folder, so it is refused.
bool nameLeavesFolder(const char* name) {
    return std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr ||
           std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

int readGradientFile(const char* folder, const char* presetName, VividPresetStyle& record) {
    std::string file = std::string(presetName) + kGradientPresetExtension;
    // Set before any early return, so even a refused name or an unopened file leaves the record
    // marked as not loaded.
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
    // An input that ends cleanly without setting a name is still a failure, so load() leaves the
    // record out.
    return record.name() == kNotLoaded ? -1 : 0;
}

int writeGradientFile(const char* folder, const char* presetName, VividPresetStyle* record,
                      bool writeIndex, const std::vector<VividPresetStyle*>* list) {
    if (record != nullptr && presetName[0] != '\0') {
        PathName path;
        std::string file = std::string(presetName) + kGradientPresetExtension;
        // Starts as failure, so a refused name or a folder path that cannot be formed also shows
        // the save alert and returns 1.
        int result = 1;
        if (!nameLeavesFolder(presetName) &&
            swatchFolderPath(folder, nullptr, file.c_str(), path)) {
            // Preset files always carry binary thumbnails.
            const bool hex = hexThumbnails();
            // The thumbnail encoding is a shared setting; the caller's choice is put back after
            // the write whatever its result.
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
    // This is reached after a successful preset write, or when no record or name was given.
    if (writeIndex && list != nullptr) {
        PathName path;
        int result = 1;
        if (swatchFolderPath(folder, nullptr, kGradientIndexFileName, path)) {
            result = writeFileReplacing(path.c_str(), [list](CommandIO& io) {
                // Raw lines: the keyword stream would indent them.
                for (VividPresetStyle* preset : *list) {
                    // Names are written as they stand; a name containing a line break would be
                    // read back from the index as two entries.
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

// ---------------------------------------------------------------- the shelf

GradientPresetList::GradientPresetList(std::string folder) : folder_(std::move(folder)) {}

GradientPresetList::~GradientPresetList() = default;

VividPresetStyle* GradientPresetList::at(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return presets_[static_cast<size_t>(index)].get();
}

Gradient* GradientPresetList::gradientAt(int index) const {
    VividPresetStyle* record = at(index);
    // Null when the record's object is not a Gradient as well as when the index is out of range.
    return record != nullptr ? dynamic_cast<Gradient*>(record->object()) : nullptr;
}

std::vector<VividPresetStyle*> GradientPresetList::records() const {
    std::vector<VividPresetStyle*> list;
    list.reserve(presets_.size());
    for (const auto& record : presets_) list.push_back(record.get());
    return list;
}

// Clearing the selection first keeps selected_ from pointing past a list that has shrunk.
void GradientPresetList::load() {
    presets_.clear();
    selected_ = -1;
    std::vector<GrowString> names;
    listSwatchNames(folder_.c_str(), nullptr, kGradientIndexFileName, kGradientPresetExtension,
                    names);
    for (const GrowString& name : names) {
        // Each record starts with a fresh default gradient for the file's keywords to fill; a
        // failed read drops the record with it.
        auto record = std::make_unique<VividPresetStyle>("", std::make_unique<Gradient>());
        if (readGradientFile(folder_.c_str(), name.cString(), *record) == 0)
            presets_.push_back(std::move(record));
    }
}

int GradientPresetList::writeIndex() {
    std::vector<VividPresetStyle*> list = records();
    // The empty name and null record make writeGradientFile write only the index.
    return writeGradientFile(folder_.c_str(), "", nullptr, true, &list);
}

int GradientPresetList::findIndex(const std::string& name) const {
    for (int i = 0; i < count(); ++i)
        if (presets_[static_cast<size_t>(i)]->name() == name) return i;
    return -1;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a name's trailing digits; a run too long for the counter
// saturates, so that a following number still grows past every listed one
// as far as it can.
unsigned long long trailingNumber(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && isDigit(text[start - 1])) --start;
    // 10^18 keeps value * 10 + 9 inside an unsigned 64-bit counter. Twenty nines, for example,
    // come out as 10^18.
    constexpr unsigned long long kCap = 1000000000000000000ULL;
    unsigned long long value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value >= kCap) return kCap;
    }
    return value;
}

}  // namespace

// Worked example: "Blue 7" with presets "Blue 3" and "Blue 12" gives "Blue 13"; "Blue" with none
// gives "Blue 1".
void GradientPresetList::makeUniqueName(std::string& text) const {
    if (text.empty()) text = "Gradient";
    size_t end = text.size();
    while (end > 0 && isDigit(text[end - 1])) --end;
    std::string base = text.substr(0, end);
    // A name made only of digits, such as "42", takes the default base and becomes "Gradient "
    // plus a number.
    if (base.empty()) {
        base = "Gradient ";
    } else {
        const char last = base.back();
        // A base already ending in a space, '.' or '_' is used as it is, so "v." becomes "v.1" and
        // not "v. 1".
        if (last != ' ' && last != '.' && last != '_') base += ' ';
    }
    unsigned long long largest = 0;
    for (const auto& record : presets_) {
        const std::string& name = record->name();
        // Only names longer than the base that start with it and end in a digit count, so "Blue"
        // itself does not raise the number.
        if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) continue;
        if (!isDigit(name.back())) continue;
        largest = std::max(largest, trailingNumber(name));
    }
    // The number is one past the largest found, not the first gap: with "Blue 1" and "Blue 5" the
    // new name is "Blue 6".
    text = base + std::to_string(largest + 1);
}

void GradientPresetList::selectPreset(int index) {
    // Going through at() means any index outside the list, not only -1, selects none.
    selected_ = at(index) != nullptr ? index : -1;
    for (int i = 0; i < count(); ++i)
        presets_[static_cast<size_t>(i)]->highlighted = i == selected_;
}

int GradientPresetList::insertNew(int at, const std::string& name, const Gradient& gradient) {
    auto record =
        std::make_unique<VividPresetStyle>(name.c_str(), std::make_unique<Gradient>(gradient));
    record->setThumbnail(gradientPresetThumbnail(gradient));
    // Kept because the record is moved into the vector before its name and pointer are needed for
    // the write.
    VividPresetStyle* written = record.get();
    // A place past the end appends, and a negative one inserts at the front.
    at = std::clamp(at, 0, count());
    presets_.insert(presets_.begin() + at, std::move(record));
    selectPreset(at);
    std::vector<VividPresetStyle*> list = records();
    // The preset file and the index are written after the list already holds the new record, so
    // the index includes it.
    writeGradientFile(folder_.c_str(), written->name().c_str(), written, true, &list);
    return at;
}

int GradientPresetList::saveAs(const Gradient& gradient, std::string proposed,
                               GradientPresetQuestions& ask) {
    std::string name = std::move(proposed);
    int at = count();
    for (;;) {
        if (!ask.askPresetName(name) || name.empty()) return -1;
        const int existing = findIndex(name);
        if (existing < 0) break;
        if (ask.confirmReplace(name)) {
            // The old file stays until the new one has been written over it
            // (writeGradientFile replaces it only after a whole write).
            presets_.erase(presets_.begin() + existing);
            at = existing;
            break;
        }
        // After a refused replace the next free name is put to the user, who may change it again.
        makeUniqueName(name);
    }
    return insertNew(at, name, gradient);
}

int GradientPresetList::duplicateSelected() {
    // Also null without a selection, since gradientAt goes through at().
    Gradient* source = gradientAt(selected_);
    if (source == nullptr) {
        uiHooks().showAlert(kSelectFirst, nullptr);
        return -1;
    }
    std::string name = at(selected_)->name();
    makeUniqueName(name);
    const Gradient copy(*source);
    // Inserted right after the source, which shifts the presets behind it one place on.
    return insertNew(selected_ + 1, name, copy);
}

namespace {

// Used for delete and rename, which work on files already named by the list.
bool presetPath(const std::string& folder, const std::string& name, PathName& out) {
    std::string file = name + kGradientPresetExtension;
    return swatchFolderPath(folder.c_str(), nullptr, file.c_str(), out);
}

}  // namespace

bool GradientPresetList::deleteSelected(GradientPresetQuestions& ask) {
    VividPresetStyle* record = at(selected_);
    if (record == nullptr) {
        uiHooks().showAlert(kSelectFirst, nullptr);
        return false;
    }
    if (!ask.confirmDelete(record->name())) return false;
    PathName path;
    // The file is deleted before the record, so a failed deletion leaves both the file and the
    // record.
    if (!presetPath(folder_, record->name(), path) || deletePath(path.c_str()) != 0) {
        uiHooks().showAlert(kDeleteFailed, nullptr);
        return false;
    }
    // selected_ is still valid here: at(selected_) returned a record above.
    presets_.erase(presets_.begin() + selected_);
    clearSelection();
    writeIndex();
    return true;
}

bool GradientPresetList::renameSelected(const std::string& typed) {
    VividPresetStyle* record = at(selected_);
    if (record == nullptr) return false;
    // Truncated first, so the checks below and the file name all see the shortened name.
    const std::string name = typed.substr(0, VividPresetStyle::kMaxNameLength);
    const std::string old = record->name();
    // These cases return false without telling the user.
    if (name.empty() || name[0] == ' ' || name == old) return false;
    if (nameExists(name)) {
        char text[VividPresetStyle::kMaxNameLength + 64];
        std::snprintf(text, sizeof text,
                      "\rThe name '%s' already exists.\r\rPlease choose another one.",
                      name.c_str());
        uiHooks().showAlert(text, nullptr);
        return false;
    }
    // The typed name becomes a file name: one that would lead out of the
    // preset folder is refused as the file writer refuses it.
    if (nameLeavesFolder(name.c_str())) {
        uiHooks().showAlert(kPresetSaveError, nullptr);
        return false;
    }
    PathName from, to;
    // The file moves first; only after that is the record renamed and its file rewritten under the
    // new name.
    if (!presetPath(folder_, old, from) || !presetPath(folder_, name, to) ||
        movePath(from.c_str(), to.data()) != 0) {
        // The old file stays under its name: so does the record.
        uiHooks().showAlert(kRenameFailed, nullptr);
        return false;
    }
    // The rewrite after this call puts the new name into the file's keywords, and the index lists
    // it in the same place.
    record->setName(name.c_str());
    std::vector<VividPresetStyle*> list = records();
    writeGradientFile(folder_.c_str(), name.c_str(), record, true, &list);
    return true;
}

bool GradientPresetList::move(int from, int to) {
    if (at(from) == nullptr || from == to) return false;
    // The target is held by pointer because erasing from shifts the indices. From 1 to 4 in six
    // presets, the target moves to index 3 and the moved preset is inserted there, just before it.
    VividPresetStyle* target = at(to);
    std::unique_ptr<VividPresetStyle> moved = std::move(presets_[static_cast<size_t>(from)]);
    presets_.erase(presets_.begin() + from);
    // A null target, for a to past the list, leaves place at the end.
    int place = count();
    if (target != nullptr) {
        for (int i = 0; i < count(); ++i)
            if (presets_[static_cast<size_t>(i)].get() == target) place = i;
    }
    presets_.insert(presets_.begin() + place, std::move(moved));
    selectPreset(place);
    writeIndex();
    return true;
}

int presetScrollMaximum(int count) {
    // Rows round up: 17 presets make 3 rows and a maximum of 0; 50 make 7 rows and a maximum of 2.
    const int rows = (count + kPresetColumns - 1) / kPresetColumns;
    return std::max(0, rows - kPresetRowsShown);
}

int presetTopRowShowing(int index, int topRow) {
    if (index < 0) return topRow;
    const int row = index / kPresetColumns;
    if (row < topRow) return row;
    // Scrolls just far enough to put the row on the last row shown: index 45 is row 5, so from top
    // row 0 the top becomes 1.
    if (row - topRow >= kPresetRowsShown) return row - (kPresetRowsShown - 1);
    return topRow;
}
