// Gradient preset files: one ".qgr" keyword file per preset (the keywords of a
// VividPresetStyle at the top level) in a preset folder of the swatch
// library, and the index "Gradient List.idx" that lists the presets in shelf
// order, one name a line.
#pragma once

#include <vector>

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
