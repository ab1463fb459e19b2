// Finding the media files of a scene that cannot be opened.
#pragma once

#include "materials/image_file.h"

class SceneX;

// Merges image files of the same path (movies excepted) into the first of
// them, then checks every image file (see ImageFile::locateMedia), asking
// through search until one search is cancelled. With reset, every file's
// media-cache state is cleared first and every material relinks its media.
// missingOut is set when a file could not be opened. -1 when a search was
// cancelled, else 0.
int locateMissingMedia(SceneX& scene, const MediaSearch& search, bool* missingOut, bool ask,
                       bool reset);
