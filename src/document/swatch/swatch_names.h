// The names of the swatches of one kind folder: the names its index file
// lists, in index order, then the swatch files no index line names, in the
// order the folder lists them.
#pragma once

#include <vector>

#include "core/grow_string.h"

// The longest index line taken; the rest of a longer line is dropped.
constexpr int kSwatchIndexLineLimit = 255;

// Fills out (emptied first) with the names of the swatches in folder of the
// swatch library (its sub-folder kindFolder when given, see swatchFolderPath): every index line
// (CR, LF and blank lines skipped; a line that is not a plain file name, holding '/' or '\' or
// being
// "." or "..", is skipped), then each file whose name ends exactly (letter
// case included) in extension, without it, unless listed already. Files
// starting with '.', the index itself and names of 4 characters or fewer
// are not swatches. 0.
int listSwatchNames(const char* folder, const char* kindFolder, const char* indexName,
                    const char* extension, std::vector<GrowString>& out);
