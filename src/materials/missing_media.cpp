/*
 * Merges image files that repeat an earlier file's path, then checks every remaining file's media.
 * For each file that is not itself a repeat and does not end in ".mov" (compared
 * case-sensitively), later files with the same path are collected as repeats, and every image map
 * using one relinks by name to the kept file. The repeats are deleted after the whole scan. Each
 * file then locates its media; with reset, its cache state is cleared first and every material
 * resets its media flags at the end.
 */
#include "materials/missing_media.h"

#include <set>
#include <string>

#include "materials/image_map.h"
#include "materials/material.h"
#include "scene/model/scene_x.h"

namespace {

bool endsWith(const std::string& text, const char* tail) {
    std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

ImageFile* fileAt(SceneX& scene, int i) {
    return static_cast<ImageFile*>(scene.imageFileAt(i));
}

}  // namespace

int locateMissingMedia(SceneX& scene, const MediaSearch& search, bool* missingOut, bool ask,
                       bool reset) {
    // Image maps of a repeated file move to its first file; the repeats go.
    std::set<ImageFile*> repeats;
    for (int d = 0; d < scene.imageFileCount(); ++d) {
        ImageFile* kept = fileAt(scene, d);
        if (repeats.count(kept) != 0 || endsWith(kept->path(), ".mov")) continue;
        for (int i = scene.imageFileCount() - 1; i > d; --i) {
            ImageFile* repeat = fileAt(scene, i);
            if (repeats.count(repeat) != 0 || !repeat->samePathAs(*kept)) continue;
            for (int m = 0; m < scene.imageMapCount(); ++m) {
                auto* map = static_cast<ImageMap*>(scene.imageMapAt(m));
                if (map->imageFile() == repeat) map->relinkImageFileByName(kept->name());
            }
            repeats.insert(repeat);
        }
    }
    for (int i = scene.imageFileCount() - 1; i >= 0; --i) {
        ImageFile* file = fileAt(scene, i);
        if (repeats.count(file) != 0) delete file;
    }

    int result = 0;
    for (int i = 0; i < scene.imageFileCount(); ++i) {
        ImageFile* file = fileAt(scene, i);
        if (reset && file->cacheValid()) file->setCacheValid(false);
        // After one cancelled search the others go on without asking.
        if (file->locateMedia(search, missingOut, ask && result == 0) != 0) result = -1;
    }
    if (reset)
        for (int i = 0; i < scene.materialCount(); ++i)
            static_cast<Material*>(scene.materialAt(i))->setMediaFlags(true);
    return result;
}
