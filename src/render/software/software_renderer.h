// The software frame renderer: shadow maps for the lights that cast them,
// the scene binned into screen tiles, the tile loop on every OpenMP worker
// (each pixel's fragments resolved through its materials), then depth of
// field and an optional blur over the whole image.
#pragma once

#include <memory>
#include <vector>

#include "render/render_settings.h"
#include "render/software/pixel_fragments.h"

class BusyCursor;
class Camera;
class ImageBuffer;
class SceneX;
class Scene;
class Object;

// One frame to render: the caller's image, the scene and a copy of the
// settings.
struct RenderJob {
    ImageBuffer* image = nullptr;
    Scene* scene = nullptr;
    RenderSettings settings;
    // Shades every fragment; the renderer's own material shading when null.
    FragmentShader* shader = nullptr;
};

// Renders the scene at its current frame into image (allocated by the
// caller at the settings' size, in memory). 0 on success, -1 when the
// render was cancelled or has no camera; the image is then left as it was
// unless the cancel came during the tile loop.
int renderSceneFrame(ImageBuffer* image, Scene* scene, RenderSettings* settings,
                     FragmentShader* shader = nullptr);
// The same without clearing the cancel flag first: the passes of one render
// of the front end, which clears it once for all of them.
int renderScenePass(ImageBuffer* image, Scene* scene, RenderSettings* settings,
                    FragmentShader* shader = nullptr);

// The tile loop and the depth-of-field pass of one job: 0, or -1 when a
// worker saw the cancel (or there is no camera).
int renderTiles(RenderJob& job);

// The depth-of-field blur amount of a pixel at depth: 1 where nothing was
// drawn (depth 0), else |depth - F| / F clamped to 0..1.
double depthOfFieldAmount(double depth, double focalDistance);

// The number of OpenMP workers a render uses: the processor count read
// once, or 1 when multi-threaded rendering is switched off.
int renderThreadCount();
void setMultiThreadedRendering(bool on);

// Prepares what the objects' materials build lazily, on the calling thread,
// before the workers start.
void primeMaterials(const GrowArray<Object*>& objects);

// Renders tiles of set into image on the thread team, one tile a work item
// handed to whichever thread comes free first. Writes pixel (x, y)
// of the tiles to image row height - 1 - y, the nearest depth to
// depthImage when given and the holdout share to the image's extra buffer.
// Worker 0 (the caller) steps busy (when given) once a tile. Returns 0, or -1 when a
// worker saw the cancel.
// With loopTimes given, each worker's busy time (tile preparation and
// pixels, not waiting), its processor time in the loop and its tile count
// are recorded, by worker number.
struct TileLoopTimes {
    std::vector<double> busySeconds;
    std::vector<double> cpuSeconds;
    std::vector<int> tiles;
};
int renderTilesParallel(RenderTileSet& set, const SurfaceSample& sampleTemplate,
                        FragmentShader& shader, const RenderSettings& settings, ImageBuffer& image,
                        ImageBuffer* depthImage, BusyCursor* busy = nullptr,
                        TileLoopTimes* loopTimes = nullptr);
