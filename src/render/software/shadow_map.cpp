/*
 * Builds and reads depth maps for shadows from directional and spot lights. renderShadowMap sets
 * up a temporary light camera: orthographic and fitted to the scene's bounds for a directional
 * light, or a perspective cone for a spot. renderShadowTiles then bins the scene through that
 * camera into a RenderTileSet, and the thread team writes each map cell's depth (channel 0) and
 * opacity (channel 3). After the cells are written, the content bounds are stored and
 * summariseDepths records the nearest and farthest depth of each block. LightX::shadowFactor later
 * moves a point into the light's space, picks its cell and asks litFraction for the share of the
 * kernel that is not covered by surfaces in front of it.
 */
#include "render/software/shadow_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "core/thread_team.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/software/material_shading.h"
#include "render/software/render_tile.h"
#include "render/software/software_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"
#include "scene/model/scene_utilities.h"

namespace {

// A process-wide switch, read once per map in renderShadowTiles; being atomic, it may be set from
// another thread while maps render.
std::atomic<bool> transparentShadows{false};

// A flat extent would divide by zero: it is widened to this.
constexpr double kMinExtent = 1e-6;

// A cell holds a surface when its depth is above this.
constexpr double kEmptyDepth = 0.00001;
// A surface shadows a point farther than this beyond it.
constexpr double kShadowBias = 0.001;

}  // namespace

void setShadowsHaveTransparency(bool on) {
    transparentShadows.store(on);
}

bool shadowsHaveTransparency() {
    return transparentShadows.load();
}

ShadowMap::ShadowMap(bool orthographic, const Matrix4x4& lightWorld, int width, int height,
                     int softness)
    : ImageBuffer(width, height, PixelType::Float), orthographic_(orthographic) {
    invertMatrix(lightMatrix_, lightWorld);
    // A softness of 1 or less gives a 1 x 1 kernel with a single weight; a softness of 3 gives k =
    // 5 and r = 2.
    kernelSize_ = 2 * std::max(softness, 1) - 1;
    const int k = kernelSize_, r = k / 2;
    kernel_.assign(static_cast<size_t>(k) * k, 0.0f);
    double sum = 0.0;
    for (int i = 0; i < k; ++i) {
        for (int j = 0; j < k; ++j) {
            // Cell offsets are scaled to -1..1. For k = 5, j = 0..4 gives x = -1, -0.5, 0, 0.5, 1,
            // so a corner weighs 2^-4 = 1/16 of the centre before normalising. The k == 1 case
            // avoids dividing by r = 0.
            double x = k == 1 ? 0.0 : static_cast<double>(j) / r - 1.0;
            double y = k == 1 ? 0.0 : static_cast<double>(i) / r - 1.0;
            double w = std::pow(2.0, -2.0 * (x * x + y * y));
            kernel_[i * k + j] = static_cast<float>(w);
            sum += w;
        }
    }
    // The weights are normalised to add up to 1, so a kernel lying wholly over opaque cells in
    // front of the point leaves 0 lit.
    for (float& w : kernel_) w = static_cast<float>(w / sum);
}

void ShadowMap::setExtents(double left, double bottom, double nearValue, double right, double top,
                           double farValue) {
    const double values[6] = {left, bottom, nearValue, right, top, farValue};
    std::copy(values, values + 6, extents_);
}

void ShadowMap::extents(double* left, double* bottom, double* nearValue, double* right, double* top,
                        double* farValue) const {
    *left = extents_[0];
    *bottom = extents_[1];
    *nearValue = extents_[2];
    *right = extents_[3];
    *top = extents_[4];
    *farValue = extents_[5];
}

void ShadowMap::summariseDepths() {
    const int w = width(), h = height();
    blocksAcross_ = 0;
    blockNearest_.clear();
    blockFarthest_.clear();
    // A 1 x 1 kernel reads one cell anyway, so no summary is kept. blocksAcross_ then stays 0,
    // which turns off the quick test in litFraction.
    if (kernelSize_ <= 1 || w <= 0 || h <= 0) return;
    const int across = (w + kBlock - 1) / kBlock, down = (h + kBlock - 1) / kBlock;
    blockNearest_.resize(static_cast<size_t>(across) * down);
    blockFarthest_.resize(blockNearest_.size());
    const auto* pixels = static_cast<const float*>(pixelData());
    const float infinity = std::numeric_limits<float>::infinity();
    // Rows of blocks go to the team's threads as they come free.
    std::atomic<bool> translucent{false};
    // Each call writes only the entries of its own block row, so the rows need no lock. Whether
    // any cell is see-through is pooled into one atomic flag.
    thread_team::forEachIndex(down, 1, [&](int by, int) {
        bool seeThrough = false;
        for (int bx = 0; bx < across; ++bx) {
            float nearest = infinity, farthest = 0.0f;
            for (int y = by * kBlock; y < std::min(h, (by + 1) * kBlock); ++y)
                for (int x = bx * kBlock; x < std::min(w, (bx + 1) * kBlock); ++x) {
                    const float* cell = pixels + (static_cast<size_t>(y) * w + x) * 4;
                    const float d = cell[0];
                    if (static_cast<double>(d) > kEmptyDepth) {
                        nearest = std::min(nearest, d);
                        farthest = std::max(farthest, d);
                        if (cell[3] != 1.0f) seeThrough = true;
                    } else {
                        // An empty cell shadows nothing, so a block holding one must never prove
                        // that every cell shadows. An infinite farthest depth makes that test
                        // fail.
                        farthest = infinity;
                    }
                }
            blockNearest_[static_cast<size_t>(by) * across + bx] = nearest;
            blockFarthest_[static_cast<size_t>(by) * across + bx] = farthest;
        }
        if (seeThrough) translucent.store(true, std::memory_order_relaxed);
    });
    // The sum of the cell loop below when every cell shadows with alpha 1,
    // term by term in the same order.
    double sum = 0.0;
    for (int i = 0; i < kernelSize_ * kernelSize_; ++i) sum += kernel_[i] * 1.0f;
    fullShadow_ = sum;
    // The full-shadow shortcut in litFraction is exact only when every surface cell has alpha 1.
    opaqueCells_ = !translucent.load();
    blocksAcross_ = across;
}

double ShadowMap::litFraction(int x, int y, double depth) const {
    // A point outside the content bounds is fully lit. renderShadowTiles widens those bounds by
    // the kernel size before storing them.
    if (x < bounds_.minX || x > bounds_.maxX || y < bounds_.minY || y > bounds_.maxY) return 1.0;
    const int k = kernelSize_, r = k / 2;
    const int w = width(), h = height();
    // The quick test runs only when the whole kernel lies on the map. The summaries cover map
    // cells alone, and cells off the map count as shadow further down.
    if (blocksAcross_ > 0 && x - r >= 0 && x + r < w && y - r >= 0 && y + r < h) {
        // Every surface under the kernel lies within [nearest, farthest]:
        // all at or beyond the point, none shadows it (the sum below stays
        // 0); all in front of it, with no empty cell, every cell shadows.
        float nearest = std::numeric_limits<float>::infinity(), farthest = 0.0f;
        for (int by = (y - r) / kBlock; by <= (y + r) / kBlock; ++by)
            for (int bx = (x - r) / kBlock; bx <= (x + r) / kBlock; ++bx) {
                const size_t b = static_cast<size_t>(by) * blocksAcross_ + bx;
                nearest = std::min(nearest, blockNearest_[b]);
                farthest = std::max(farthest, blockFarthest_[b]);
            }
        // For example, with nearest 7.0 and a point at depth 7.0005, 7.001 >= 7.0005, so no cell
        // under the kernel can pass the d + bias < depth test below.
        if (static_cast<double>(nearest) + kShadowBias >= depth) return 1.0;
        if (opaqueCells_ && static_cast<double>(farthest) + kShadowBias < depth)
            return 1.0 - fullShadow_;
    }
    const auto* pixels = static_cast<const float*>(const_cast<ShadowMap*>(this)->pixelData());
    double sum = 0.0;
    if (x - r >= 0 && x + r < w && y - r >= 0 && y + r < h) {
        // Inside the map: the same sum without a test of each cell's place.
        for (int i = 0; i < k; ++i) {
            const float* cell = pixels + (static_cast<size_t>(y - r + i) * w + (x - r)) * 4;
            const float* weights = kernel_.data() + static_cast<size_t>(i) * k;
            for (int j = 0; j < k; ++j, cell += 4) {
                const double d = cell[0];
                if (d > kEmptyDepth && d + kShadowBias < depth) sum += weights[j] * cell[3];
            }
        }
        return 1.0 - sum;
    }
    // Here the kernel is partly off the map. Each cell beyond an edge adds 1/(k k) of shadow in
    // place of its kernel weight, and the cells on the map are tested one by one.
    for (int i = 0; i < k; ++i) {
        int cy = y - r + i;
        for (int j = 0; j < k; ++j) {
            int cx = x - r + j;
            if (cx < 0 || cx >= w || cy < 0 || cy >= h) {
                sum += 1.0 / (k * k);
                continue;
            }
            const float* cell = pixels + (static_cast<size_t>(cy) * w + cx) * 4;
            double d = cell[0];
            if (d > kEmptyDepth && d + kShadowBias < depth) sum += kernel_[i * k + j] * cell[3];
        }
    }
    return 1.0 - sum;
}

namespace {

// Renders the depth pairs of the map from the light camera.
void renderShadowTiles(Scene* scene, Camera* camera, int size, ShadowMap& map) {
    RenderSettings settings;
    settings.renderLevel = true;
    settings.width = settings.height = size;
    settings.outputWidth = settings.outputHeight = size;
    // With one sample per pixel, the tiles' sample coordinates used below are map cell
    // coordinates.
    settings.antiAlias = 1;
    settings.opaqueSurfaces = false;
    settings.shadowTransparency = shadowsHaveTransparency();
    settings.renderRegionOn = false;
    const bool transparency = settings.shadowTransparency;

    GrowArray<Object*> objects;
    // Without transparent shadows the set is opaque-only. objects receives every object that
    // binned a triangle, and only those have their materials primed.
    RenderTileSet set(scene, settings, camera, !transparency, &objects);
    primeMaterials(objects);
    Vector3D eye = camera->worldMatrix().getTranslation();
    MaterialShader shader(scene);
    SurfaceSample sampleTemplate = frameSampleTemplate(eye);
    const int count = set.tileCount();
    // Set to -1 when progress reporting asks to stop. Tiles not yet started then return at once,
    // and running ones stop before their next row.
    std::atomic<int> cancel{0};
    Box2D bounds;
    auto* pixels = static_cast<float*>(map.pixelData());
    const int width = map.width();

    // The tiles go to the team's threads one at a time as they come free;
    // each worker keeps its own tables, fragments and covered rectangle.
    const int threads = thread_team::threadCount();
    // alignas(64) keeps each worker's rectangle and tables off the cache lines of the others,
    // since every worker writes to its own entry throughout its tiles.
    struct alignas(64) Worker {
        Box2D own;
        TileElementTables tables;
        GrowArray<PixelFragment> fragments;
        bool ready = false;
    };
    std::vector<Worker> workers(static_cast<size_t>(threads));
    thread_team::forEachIndex(
        count, 1,
        [&](int i, int worker) {
            if (cancel.load(std::memory_order_relaxed) != 0) return;
            Worker& mine = workers[static_cast<size_t>(worker)];
            // A worker's tables are reserved once, on its first tile, to the element count of the
            // largest tile.
            if (!mine.ready) {
                if (transparency) mine.tables.reserve(set.largestTileElements());
                mine.ready = true;
            }
            Box2D& own = mine.own;
            TileElementTables& tables = mine.tables;
            GrowArray<PixelFragment>& fragments = mine.fragments;
            // The tile is prepared here on the worker's thread, and released at the end of this
            // call so that its scratch goes back to the set.
            RenderTile* tile = set.tile(i);
            if (tile == nullptr) return;
            if (transparency) buildTileElementTables(*tile, set, sampleTemplate, tables);
            for (int y = tile->sampleY0(); y <= tile->sampleY1() && y < map.height(); ++y) {
                if (reportRenderProgress(i, count) != 0) cancel.store(-1);
                if (cancel.load(std::memory_order_relaxed) != 0) break;
                for (int x = tile->sampleX0(); x <= tile->sampleX1() && x < width; ++x) {
                    int head = tile->listHead(x - tile->sampleX0(), y - tile->sampleY0());
                    double depth = 0.0, opacity = 1.0;
                    int d = head;
                    // With transparent shadows, the shaded fragments give the cell its opacity and
                    // name the first opaque element. The depth search then starts from that
                    // element's hit rather than from the nearest hit. A pixel with no opaque hit,
                    // or with nothing behind that hit, is left as it was.
                    if (transparency) {
                        int first = tile->gatherFragments(x, y, fragments);
                        if (first < 0) continue;
                        double holdout = 0.0;
                        bool shaded = false;
                        int firstOpaque = -1;
                        ColorRGBA c;
                        resolvePixelFragments(c, fragments, first, tables, shader, true, &holdout,
                                              &shaded, true, &firstOpaque, x, y);
                        opacity = c.a;
                        d = -1;
                        for (int h = head; h >= 0 && firstOpaque >= 0; h = tile->hit(h).next)
                            if (tile->hit(h).element == firstOpaque) {
                                d = h;
                                break;
                            }
                        if (d < 0 || tile->hit(d).next < 0) continue;
                    }
                    // The stored depth lies halfway between the first surface and the next hit at
                    // least 0.01 beyond it. Hits at 4.0, 4.005 and 6.0 store 5.0: points on the
                    // front surface (5.001 < 4 fails) stay lit, and points on the back surface
                    // (5.001 < 6) are shadowed. A single opaque surface with nothing behind it
                    // stores 0, which leaves the cell empty.
                    if (d >= 0) {
                        // Surfaces closer than 0.01 along the ray count as one.
                        int e = tile->hit(d).next;
                        while (e >= 0 && tile->hit(e).depth - tile->hit(d).depth < 0.01f)
                            e = tile->hit(e).next;
                        if (e >= 0)
                            depth = (static_cast<double>(tile->hit(d).depth) + tile->hit(e).depth) /
                                    2.0;
                        else if (transparency)
                            depth = tile->hit(d).depth + 1.0;
                    }
                    float* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                    p[0] = static_cast<float>(depth);
                    p[1] = p[2] = 0.0f;
                    p[3] = static_cast<float>(opacity);
                    if (opacity < 1.0) map.setHasTransparency(true);
                    if (depth > 0.0) own.extend(x, y);
                }
            }
            // This runs even after a cancel broke out of the row loop, so the tile's scratch still
            // returns to the set.
            set.releaseTile(i);
            if (reportRenderProgress(0, 0) != 0) cancel.store(-1);
        },
        threads);
    // Each worker's rectangle is joined once; a worker that stored nothing
    // adds nothing.
    for (const Worker& mine : workers) {
        if (mine.own.maxX >= mine.own.minX) {
            bounds.extend(mine.own.minX, mine.own.minY);
            bounds.extend(mine.own.maxX, mine.own.maxY);
        }
    }
    // The bounds are widened by the whole kernel size, more than its radius k / 2. As a result,
    // litFraction's bounds test never rejects a point whose kernel reaches a stored surface.
    if (bounds.maxX >= bounds.minX) {
        const int k = map.kernelSize();
        bounds.minX -= k;
        bounds.minY -= k;
        bounds.maxX += k;
        bounds.maxY += k;
    }
    map.setContentBounds(bounds);
    // This must follow the pixel writes, because the block summaries read every cell.
    map.summariseDepths();
}

}  // namespace

// Only directional and spot lights get a map. Any other type returns null, as does a directional
// light with no drawable object with bounds. The caller receives the newly allocated map.
ShadowMap* renderShadowMap(Scene* scene, LightX* light, const RenderSettings& frameSettings) {
    const bool directional = light->lightType() == LightType::Directional;
    if (!directional && light->lightType() != LightType::Spot) return nullptr;
    const int size = std::max(frameSettings.shadowMapSize, 1);
    Matrix4x4 toWorld = light->worldMatrix();
    double dx = 0, dy = 0, dz = 0, margin = 0, hw = 0, hh = 0;
    if (directional) {
        // Only the rotation is used, because a directional map is placed by fitting it to the
        // scene, not by the light's position.
        Matrix4x4 rotation = toWorld;
        rotation[12] = rotation[13] = rotation[14] = 0.0;
        Matrix4x4 view;
        invertMatrix(view, rotation);
        Box3D box;
        for (int i = 0; i < scene->objectCount(); ++i) {
            Object* object = scene->objectAt(i);
            if (object == nullptr || !object->isDrawable()) continue;
            Box3D bounds = object->worldBounds(DetailLevel::Render);
            if (bounds.maxX < bounds.minX) continue;
            // The eight corners of each world box are moved into the light's rotated frame, so the
            // box encloses the scene as the light sees it.
            for (int k = 0; k < 8; ++k) {
                Vector3D q;
                transformPoint(q, view, bounds.corner(k));
                box.extend(q);
            }
        }
        // Nothing to draw: no map, the light is unshadowed.
        if (box.maxX < box.minX || box.maxY < box.minY || box.maxZ < box.minZ) return nullptr;
        dx = std::max(box.maxX - box.minX, kMinExtent);
        dy = std::max(box.maxY - box.minY, kMinExtent);
        dz = std::max(box.maxZ - box.minZ, kMinExtent);
        margin = 0.05 * dz;
        hw = dx / 2.0;
        hh = dy / 2.0;
        // The translation is written straight into the inverse rotation. This puts the view origin
        // at the box's x, y centre and at margin in front of maxZ, the face toward the light when
        // looking down -z. Scene depths then run from margin to dz + margin.
        view[12] = -(box.minX + hw);
        view[13] = -(box.minY + hh);
        view[14] = -(box.maxZ + margin);
        invertMatrix(toWorld, view);
    }

    auto* camera = new CameraX(scene, "shadowmapLight");
    Vector3D eye, target;
    // The eye is the light frame's origin, and the target is one unit down its -z axis.
    transformPoint(eye, toWorld, Vector3D(0, 0, 0));
    transformPoint(target, toWorld, Vector3D(0, 0, -1));
    camera->setEye(eye);
    camera->setTarget(target);
    camera->setMode(CameraMode::LookAt);
    double inner = 0.0, outer = 0.0;
    if (directional) {
        camera->setProjection(CameraProjection::Orthographic);
        camera->setOrthoWidth(dx);
        camera->setAspect(dx / dy);
        camera->setScaleVertically(true);
        // The volume runs from the eye past the far side of the scene; the
        // default clip distances could cut a thin or a vast scene.
        camera->setClip(0.0, 2.0 * (dz + margin) + 1.0);
    } else {
        light->spotAngles(0, &inner, &outer);
        camera->setProjection(CameraProjection::Perspective);
        camera->setAspect(1.0);
        camera->setScaleVertically(false);
        camera->setAperture(1.0);
        camera->setFieldOfView(2.0 * outer);
    }
    auto* map =
        new ShadowMap(directional, camera->worldMatrix(), size, size, light->shadowSoftness());
    if (directional) {
        // shadowFactor maps light-space x and y to cells from these extents, so x = -hw falls at
        // cell 0 and x = hw at the map's right edge.
        map->setExtents(-hw, -hh, 0.0, hw, hh, dz + margin);
    } else {
        // shadowFactor's perspective mapping scales by the lens kept here.
        map->setConeAngle(outer);
        map->setLens(camera->lens());
    }
    renderShadowTiles(scene, camera, size, *map);
    // The camera only served the render. The map keeps the inverse of its world matrix as the
    // light matrix.
    delete camera;
    return map;
}

// A light's shadow look-up reads its map, so it lives with the map.
double LightX::shadowFactor(const Vector3D& p) const {
    if (!renderShadowsEnabled() || !castsShadow() || shadowMap_ == nullptr) return 1.0;
    const ShadowMap& map = *shadowMap_;
    Vector3D q;
    transformPoint(q, map.lightMatrix(), p);
    // The light camera looks down -z, so the depth along its view is -z, the same measure that the
    // map stores.
    double depth = -q.z;
    int width = map.width(), height = map.height();
    double px, py;
    if (type_ == LightType::Directional) {
        double left, bottom, nearValue, right, top, farValue;
        map.extents(&left, &bottom, &nearValue, &right, &top, &farValue);
        if (right == left || top == bottom) return 1.0;
        // Light space goes to cells, where adding 0.5 before truncation picks the nearest cell.
        // With width 512 over -10..10, x = 0 gives 256.5 and reads cell 256.
        px = width * (q.x - left) / (right - left) + 0.5;
        py = height * (q.y - bottom) / (top - bottom) + 0.5;
    } else {
        // Behind a perspective light nothing is divided: the point is lit.
        if (depth <= 0.001) return 1.0;
        // The point is divided by its depth, scaled by the map's lens, and then centred on the
        // map.
        double s = map.lens() / depth;
        px = width * s * q.x + width * 0.5 + 0.5;
        py = height * s * q.y + height * 0.5 + 0.5;
    }
    // The cell is trunc(px), trunc(py): values in (-1, 0) still read cell 0.
    if (!(px > -1.0 && px < width && py > -1.0 && py < height)) return 1.0;
    double f = map.litFraction(static_cast<int>(px), static_cast<int>(py), depth);
    // A partly shadowed point loses the shadowed share scaled by the light's darkness. For
    // example, f = 0.25 with a darkness of 0.8 gives 1 - 0.75 x 0.8 = 0.4.
    if (f >= 1.0) return f;
    return static_cast<float>(1.0 - (1.0 - f) * shadowDarkness_);
}
