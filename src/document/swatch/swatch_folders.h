// Where the swatch libraries keep their files: folders inside the user's
// swatch library folder ("Quorvane Swatches 5" in the maker's documents
// folder).
#pragma once

#include <functional>
#include <string>

#include "core/path_name.h"

class CommandIO;

extern const char kSwatchLibraryFolder[];  // "Quorvane Swatches"

// The path of a file in a folder of the swatch library: library folder, then
// folder, then sub (created when given), then file, joined with '/'. The
// library folder is created when missing. False, with out empty, when the
// library folder cannot be found or the path would be too long.
bool swatchFolderPath(const char* folder, const char* sub, const char* file, PathName& out);

// Writes a file through a pending copy beside it (path + ".~save", which
// ends in no extension a folder listing looks for): write fills the copy,
// which replaces path only when write answered 0 and every write succeeded.
// The old file is kept otherwise. 0, 1 when the copy cannot be created, or
// write's code (1 for a failed write).
int writeFileReplacing(const std::string& path, const std::function<int(CommandIO&)>& write);
