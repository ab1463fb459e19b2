// Gradient preset files: one ".qgr" keyword file per preset (the keywords of a
// VividPresetStyle at the top level) in a preset folder of the swatch
// library, and the index "Gradient List.idx" that lists the presets in shelf
// order, one name a line.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Gradient;
class VividPresetStyle;

extern const char kDefaultGradientFolder[];    // "Spectrafusion Gradients"
extern const char kGradientIndexFileName[];    // "Gradient List.idx"
extern const char kGradientPresetExtension[];  // ".qgr"

// Fills record from the preset's file in folder. 0 when loaded; -1 when the
// file cannot be opened or sets no name; a failing keyword's code otherwise.
int readGradientFile(const char* folder, const char* presetName, VividPresetStyle& record);

// Writes record (when given and presetName is not empty) as the preset's
// file and, with writeIndex and a list, the index of the list's names. Each
// file is written beside its target and replaces it only when every write
// succeeded; otherwise the old file stays and the user is told. 0, or the
// failing step's non-zero code. A name that would lead outside the folder
// ('/' or '\\' in it, or exactly "." or "..") is refused.
int writeGradientFile(const char* folder, const char* presetName, VividPresetStyle* record,
                      bool writeIndex, const std::vector<VividPresetStyle*>* list);

// ---------------------------------------------------------------------------
// The preset shelf of the gradient editor as a list: the records in shelf
// order, the selected one, and the commands that change the list, its files
// and its index. The editor window shows the list in tiles and asks the user
// through GradientPresetQuestions; everything else happens here, so that the
// shelf's rules run without a window.

// The shelf's grid: 8 tiles a row, 5 rows shown.
constexpr int kPresetColumns = 8;
constexpr int kPresetRowsShown = 5;

// What the shelf's commands ask the user.
class GradientPresetQuestions {
public:
    virtual ~GradientPresetQuestions() = default;
    // The name for a new preset, starting from name; false when cancelled.
    virtual bool askPresetName(std::string& name) = 0;
    // Whether the existing preset of that name is to be replaced.
    virtual bool confirmReplace(const std::string& name) = 0;
    // Whether the preset of that name is to be deleted.
    virtual bool confirmDelete(const std::string& name) = 0;
};

class GradientPresetList {
public:
    explicit GradientPresetList(std::string folder);
    ~GradientPresetList();
    GradientPresetList(const GradientPresetList&) = delete;
    GradientPresetList& operator=(const GradientPresetList&) = delete;

    const std::string& folder() const { return folder_; }
    int count() const { return static_cast<int>(presets_.size()); }
    // The record at index, or null outside the list.
    VividPresetStyle* at(int index) const;
    // The record's gradient, or null.
    Gradient* gradientAt(int index) const;
    int selected() const { return selected_; }

    // Drops the records held and reads the presets the index and the folder
    // name; unreadable or missing files are left out.
    void load();
    // Writes the index of the names in shelf order (the user is told of a
    // failure). 0, or the failing step's code.
    int writeIndex();

    // The first preset of exactly that name, else -1.
    int findIndex(const std::string& name) const;
    bool nameExists(const std::string& name) const { return findIndex(name) >= 0; }
    // Turns text into a name no preset ends in the digits of: the base with
    // the largest trailing number among the presets of that base, plus 1.
    void makeUniqueName(std::string& text) const;

    // Selects index (-1, or an index outside the list, selects none); the
    // highlighted flags follow.
    void selectPreset(int index);
    // Selects none and clears every highlighted flag.
    void clearSelection() { selectPreset(-1); }

    // Save Preset: asks for a name from proposed (see makeUniqueName), and,
    // when the name exists, whether to replace it (each "no" proposes the
    // next free name and asks again). A replaced preset's place is the new
    // one's; a new name goes to the end. The file of a replaced preset is
    // written anew over the old one, which stays when the write fails. The
    // index of the saved preset, now selected, or -1 when cancelled.
    int saveAs(const Gradient& gradient, std::string proposed, GradientPresetQuestions& ask);
    // Duplicate Preset: a copy of the selected preset under the next free
    // name, right after it, selected. Its index, or -1 (the user is told)
    // without a selection.
    int duplicateSelected();
    // Delete Preset: after the user confirmed, deletes the selected preset's
    // file and record; a file that cannot be deleted keeps the preset. True
    // when deleted.
    bool deleteSelected(GradientPresetQuestions& ask);
    // Renames the selected preset and its file. Nothing for an empty name,
    // one that begins with a space or the same name. A name another preset
    // has, one that would name a file outside the folder, or a file that
    // cannot be moved keeps the old name (the user is told). True when
    // renamed.
    bool renameSelected(const std::string& name);
    // Drag and drop on the shelf: the preset at from goes before the one at
    // to, or to the end when to is past the list. It becomes the selected
    // preset and the index is written. False when nothing moved.
    bool move(int from, int to);

    // The records, in shelf order (for writeGradientFile).
    std::vector<VividPresetStyle*> records() const;

private:
    int insertNew(int at, const std::string& name, const Gradient& gradient);

    std::string folder_;
    std::vector<std::unique_ptr<VividPresetStyle>> presets_;
    int selected_ = -1;
};

// The shelf's scroll range: 0 .. max(0, ceiling(count / 8) - 5).
int presetScrollMaximum(int count);
// The top row that shows the row of preset index, moving from topRow only
// as far as needed.
int presetTopRowShowing(int index, int topRow);
