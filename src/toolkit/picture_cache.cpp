#include "toolkit/picture_cache.h"

#include "toolkit/picture.h"

namespace {

GrowArray<qvPicture*> cache;

}  // namespace

qvPicture* pictureCache(int id) {
    // Ids outside the resource range are refused: a negative one would index
    // before the array and a huge one would grow it without bound.
    if (id < 1 || id > kLargestResourceId) return nullptr;
    if (id < cache.count && cache[id]) return cache[id];
    while (cache.count <= id) cache.append(nullptr);
    cache[id] = new qvPicture(id);
    return cache[id];
}

void clearPictureCache() {
    for (qvPicture* picture : cache) delete picture;
    cache = GrowArray<qvPicture*>();
}

const GrowArray<qvPicture*>& pictureCacheEntries() {
    return cache;
}
