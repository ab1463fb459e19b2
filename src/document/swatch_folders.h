// Where the swatch libraries keep their files: folders inside the user's
// swatch library folder ("Quorvane Swatches 5" in the maker's documents
// folder).
#pragma once

#include "core/path_name.h"

extern const char kSwatchLibraryFolder[];  // "Quorvane Swatches"

// The path of a file in a folder of the swatch library: library folder, then
// folder, then sub (created when given), then file, joined with '/'. The
// library folder is created when missing. False, with out empty, when the
// library folder cannot be found or the path would be too long.
bool swatchFolderPath(const char* folder, const char* sub, const char* file, PathName& out);
