// The process-wide cache of the program's bitmap resources as pictures,
// indexed by resource id. Picture buttons fetch every picture through it and
// never delete them; clearPictureCache deletes them all at program exit.
#pragma once

#include "core/grow_array.h"

class qvPicture;

// Bitmap resource ids run from 1 to this.
constexpr int kLargestResourceId = 65535;

// The cached picture of a bitmap resource, loaded on first use (a missing
// resource gives an empty picture); null for an id that no resource can
// have.
qvPicture* pictureCache(int id);
void clearPictureCache();
// The cache itself: entry i holds resource i's picture or null.
const GrowArray<qvPicture*>& pictureCacheEntries();
