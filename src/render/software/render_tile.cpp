/*
 * Bins a scene's triangles into screen tiles and rasterises each tile into per-sample hit lists.
 * The RenderTileSet constructor resolves the camera, sizes the sample grid, tiles and screen
 * scales, prepares each object on the calling thread, then runs transform, binning, per-group
 * counting and record scattering as team passes, and orders the non-empty tiles by guessed work. A
 * worker takes a tile through tile(i), which rasterises it into depth-sorted hit lists held in
 * scratch reused per worker; gatherFragments and nearestDepth turn a pixel's sample lists into a
 * fragment tree, and releaseTile returns the scratch and deletes the tile.
 */
#include "render/software/render_tile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "core/thread_team.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "render/software/material_queries.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_ports.h"
#include "scene/model/scene.h"

namespace {

// About this many triangles make one piece of binning work.
constexpr int kChunkTriangles = 128;

// trunc of a screen value, kept inside the int range (points behind the eye
// project far off screen).
int truncClamped(double v) {
    // Written as !(v > -1e9) so that NaN also maps to the low bound; in range values truncate
    // toward zero, e.g. -2.5 gives -2.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// The plane (n, d) through three points, n = (p1 - p0) x (p2 - p0).
void planeOf(const Vector3D& p0, const Vector3D& p1, const Vector3D& p2, double plane[4]) {
    // The normal is not unit length; plane[3] makes n.p + d zero at p0, so the plane's sign tests
    // rely only on the corner order.
    Vector3D n = cross3D(p1 - p0, p2 - p0);
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    plane[3] = -(n.x * p0.x + n.y * p0.y + n.z * p0.z);
}

}  // namespace

// Clips a camera-space triangle to depth (-z) >= nearClip: 0, 3 or 4
// corners.
int clipTriangleToNearPlane(const Vector3D in[3], double nearClip, Vector3D out[4]) {
    // Walks each edge a->b: a is kept when on the near side, and the crossing point is added when
    // the edge changes side. With nearClip 1 and corner depths 2, 2, 0 this keeps two corners and
    // adds two midpoints: 4 corners.
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Vector3D& a = in[i];
        const Vector3D& b = in[(i + 1) % 3];
        double da = -a.z - nearClip, db = -b.z - nearClip;
        if (da >= 0.0) out[n++] = a;
        if ((da >= 0.0) != (db >= 0.0)) {
            // da and db have opposite signs here, so t lies in [0, 1] and marks where the depth
            // reaches nearClip.
            double t = da / (da - db);
            out[n++] = a + (b - a) * t;
        }
    }
    // With every corner behind the plane n stays 0.
    return n < 3 ? 0 : n;
}

// Tests a rectangle of half width halfWidth along the segment with round caps at both ends. E.g.
// ends (0,0) and (10,0), halfWidth 1: point (-0.5, 0.5) is before the start and 0.5 squared from
// it, so inside.
bool LineSegment2D::contains(double px, double py) const {
    double rx = px - x, ry = py - y;
    double along = rx * dx + ry * dy;
    double across = rx * nx + ry * ny;
    if (std::fabs(across) > halfWidth) return false;
    if (along < 0.0) return rx * rx + ry * ry <= halfWidth * halfWidth;
    if (along > length) {
        double ex = px - (x + dx * length), ey = py - (y + dy * length);
        return ex * ex + ey * ey <= halfWidth * halfWidth;
    }
    return true;
}

// A zero or non-finite length is refused, so the direction never divides by zero; the normal is
// the direction turned a quarter left. E.g. (0,0) to (3,4): length 5, direction (0.6, 0.8), normal
// (-0.8, 0.6).
bool LineSegment2D::setEnds(double ax, double ay, double bx, double by, double w) {
    double len = std::hypot(bx - ax, by - ay);
    if (len == 0.0 || !std::isfinite(len)) return false;
    dx = (bx - ax) / len;
    dy = (by - ay) / len;
    nx = -dy;
    ny = dx;
    x = ax;
    y = ay;
    length = len;
    halfWidth = w;
    return true;
}

// Positive distances move the segment toward its normal's side; both ends move, as only the start
// point and the direction are stored.
void LineSegment2D::shiftAcross(double distance) {
    x += nx * distance;
    y += ny * distance;
}

// Separating-axis test on the segment's own two axes only, with the segment taken as a box grown
// by halfWidth at both ends; true only when every corner lies beyond one side. No corners counts
// as separated.
bool LineSegment2D::separatedFrom(const double* xy, int corners) const {
    if (corners <= 0) return true;
    double alongMin = 1e300, alongMax = -1e300, acrossMin = 1e300, acrossMax = -1e300;
    for (int k = 0; k < corners; ++k) {
        double rx = xy[2 * k] - x, ry = xy[2 * k + 1] - y;
        double along = rx * dx + ry * dy, across = rx * nx + ry * ny;
        alongMin = std::min(alongMin, along);
        alongMax = std::max(alongMax, along);
        acrossMin = std::min(acrossMin, across);
        acrossMax = std::max(acrossMax, across);
    }
    return alongMax < -halfWidth || alongMin > length + halfWidth || acrossMax < -halfWidth ||
           acrossMin > halfWidth;
}

// An object with option 0x40 renders only under an Object parent that has 0x80; any other object
// is dropped only when it has both 0x80 and 0x20.
bool isRenderedObject(const Object& object) {
    if (object.hasOption(0x40)) {
        auto* parent = dynamic_cast<const Object*>(object.parent());
        return parent != nullptr && parent->hasOption(0x80);
    }
    return !(object.hasOption(0x80) && object.hasOption(0x20));
}

// --- RenderTileSet -----------------------------------------------------------

RenderTileSet::RenderTileSet(Scene* scene, const RenderSettings& settings, Camera* camera,
                             bool opaqueOnly, GrowArray<Object*>* objects)
    : scene_(scene), opaqueOnly_(opaqueOnly) {
    // Index 0 always exists, so line style numbers from prepareObject start at 1 and
    // collectLineEdges can test style > 0.
    lineStyles_.emplace_back();  // style 0: no lines
    // The camera comes from the argument, else the one named in the settings, else "dflt_cam";
    // without any the set has no tiles and no work.
    if (camera == nullptr && !settings.cameraName.isEmpty())
        camera = dynamic_cast<Camera*>(scene->findCamera(settings.cameraName.cString()));
    if (camera == nullptr) camera = dynamic_cast<Camera*>(scene->findCamera("dflt_cam"));
    if (camera == nullptr) return;
    camera_ = camera;
    opaqueSurfaces_ = settings.opaqueSurfaces;
    pixelAspect_ = settings.pixelAspect;
    renderLevel_ = settings.renderLevel ? 1 : 0;
    // samples_ is per pixel side: a pixel holds samples_ x samples_ samples.
    samples_ = std::clamp(settings.antiAlias, 1, kMaxSamples);
    lens_ = camera->lens();
    clipNear_ = camera->clipNear();
    clipFar_ = camera->clipFar();
    perspective_ = camera->projection() == CameraProjection::Perspective;
    // E.g. 640 x 480 pixels at 3 samples gives a 1920 x 1440 sample grid.
    double ws = std::trunc(samples_ * settings.width), hs = std::trunc(samples_ * settings.height);
    // A render of no pixels, or of more than the tile tables can address,
    // is refused: the set stays empty.
    if (!(ws >= 1.0 && hs >= 1.0 && ws <= 1e6 && hs <= 1e6)) {
        camera_ = nullptr;
        return;
    }
    widthSamples_ = static_cast<int>(ws);
    heightSamples_ = static_cast<int>(hs);

    // Perspective scales map aperture units onto samples; hs * ia equals ws, so with pixel aspect
    // 1 both scales come to ws / a, e.g. 1920 / 36 = 53.3 samples per unit.
    double ia = ws / hs, ca = camera->aspect(), pa = pixelAspect_;
    bool fit = settings.matchViewportAspect;
    double a = camera->aperture(), w = camera->orthoWidth();
    if (perspective_) {
        if (!fit || ca > ia) {
            xScale_ = ws / a;
            yScale_ = hs * pa * ia / a;
        } else {
            xScale_ = ws / (a * pa);
            yScale_ = hs * ia / a;
        }
    } else if (!fit || ia > ca) {
        xScale_ = ws / w;
        yScale_ = camera->scaleVertically() ? hs * pa * ca / w : xScale_ * pa;
    } else if (!camera->scaleVertically()) {
        xScale_ = yScale_ = hs * ca / w;
    } else {
        xScale_ = ws / w;
        yScale_ = hs * ca / w;
    }

    // Tile sizes in samples: kTileWidth and kTileHeight are in pixels.
    int tw = samples_ * kTileWidth, th = samples_ * kTileHeight;
    // Ceiling division; e.g. 1000 samples wide with tiles of 96 gives 999 / 96 + 1 = 11 columns.
    int columns = (widthSamples_ - 1) / tw + 1;
    tilesDown_ = (heightSamples_ - 1) / th + 1;
    tiles_.setCapacity(columns * tilesDown_);
    // Tiles go in column by column, so tile c, r sits at c * tilesDown_ + r, the index binTriangle
    // computes.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < tilesDown_; ++r)
            tiles_.append(new RenderTile(this, c * tw, std::min(widthSamples_, (c + 1) * tw) - 1,
                                         r * th, std::min(heightSamples_, (r + 1) * th) - 1,
                                         samples_));
    triangleCounts_.assign(static_cast<size_t>(tiles_.count), 0);

    // The region is in pixels: scaled to whole sample blocks it keeps every
    // triangle that covers a sample of a pixel inside it.
    if (settings.renderRegionOn) {
        const RenderRect& r = settings.renderRegion;
        // Pixels to samples, bounds inclusive; e.g. 2 samples and pixels 10 to 20 give samples 20
        // to 41.
        region_.left = r.left * samples_;
        region_.right = r.right * samples_ + samples_ - 1;
        region_.top = std::min(r.top, r.bottom) * samples_;
        region_.bottom = std::max(r.top, r.bottom) * samples_ + samples_ - 1;
        hasRegion_ = true;
    }

    // With renderSelectionOnly, a selected object renders only when it is the first selected
    // member, so at most one object renders.
    SceneMember* primary = scene->selectionCount() > 0 ? scene->selectedAt(0) : nullptr;
    // objects_ is indexed by scene position, so a TileElement's objectIndex finds its object
    // through objectAt.
    const int count = std::min(scene->objectCount(), kMaxRenderObjects);
    objects_.assign(static_cast<size_t>(count), nullptr);
    lines_.resize(static_cast<size_t>(count));
    std::vector<ObjectJob> jobs;
    for (int i = 0; i < count; ++i) {
        Object* object = scene->objectAt(i);
        if (object == nullptr) continue;
        objects_[i] = object;
        // Non-drawable and invisible objects stay in objects_, so indexes keep matching the scene.
        if (!object->isDrawable() || object->visibility() == 0.0) continue;
        if (settings.renderSelectionOnly &&
            (!object->isSelected() || (primary != nullptr && primary != object)))
            continue;
        ObjectJob job;
        // prepareObject asks the object itself, so it runs here on the calling thread, one object
        // at a time.
        if (prepareObject(object, i, renderLevel_, job)) jobs.push_back(std::move(job));
    }
    // The geometry of the objects on the thread team, in chunks of
    // elements; the records then go to the tiles in object and element
    // order, so the tiles do not depend on the thread count. Each thread
    // appends the records of its chunks to its own run; runs, and the
    // tiles' triangle arrays, take large pages, as fresh memory touched
    // page by page makes the threads wait on each other's page faults.
    const int jobCount = static_cast<int>(jobs.size());
    long allTriangles = 0;
    std::vector<BinChunk> chunks;
    int chunkCount = 0;
    // Each thread's run on a cache line of its own: a run's end moves with
    // every record, and runs sharing a line would make the threads wait on
    // each other's writes.
    struct alignas(64) OwnRun {
        RecordRun run;
    };
    // One run per team thread; the worker index the pass reports picks the run.
    const int threads = thread_team::threadCount();
    std::vector<OwnRun> records(static_cast<size_t>(threads));
    // The pointers come from a run's storage, so they are taken only after the binning pass, when
    // no run grows any more.
    auto recordsOf = [&](const BinChunk& chunk) {
        const BinRecord* first = records[static_cast<size_t>(chunk.run)].run.data();
        return std::make_pair(first + chunk.recordsBegin, first + chunk.recordsEnd);
    };
    // The chunks are cut into groups of consecutive chunks; each group
    // counts its records per tile, and the counts give every group its
    // first slot in every tile, so each tile holds its triangles in object
    // order whatever the thread count.
    const int tileCount = tiles_.count;
    int groups = 0;
    std::vector<int> slots;
    // Splits the chunks into near-equal groups; e.g. 10 chunks in 4 groups start at 0, 2, 5 and 7
    // and end at 10.
    auto firstChunk = [&](int group) {
        return static_cast<int>(static_cast<long>(chunkCount) * group / groups);
    };
    std::vector<size_t> tileFirst(static_cast<size_t>(tileCount), 0);
    // The busiest tiles go first, so that the last tiles the workers take
    // are short ones and none is left running alone at the end. A tile's
    // work is guessed from the samples its triangles cover: each adds
    // half of its box clipped to the tile.
    std::vector<double> work(static_cast<size_t>(tileCount), 0.0);
    // Every pass hands its items (objects, chunks, groups, tiles) to the
    // team's threads as they come free; the steps between passes run on
    // this thread.
    thread_team::forEachIndex(
        jobCount, 1,
        [&](int j, int) {
            // Objects with lines were classified in prepareObject already.
            if (!jobs[j].classified) classifyElements(jobs[j]);
            transformObject(jobs[j]);
        },
        threads);
    // Chunks are listed in job order and element order, so group order is the object and element
    // order the tiles keep.
    for (int j = 0; j < jobCount; ++j) {
        const ObjectJob& job = jobs[j];
        allTriangles += job.triangles;
        for (size_t c = 0; c < job.chunkStarts.size(); ++c) {
            BinChunk chunk;
            chunk.job = j;
            chunk.firstElement = job.chunkStarts[c];
            chunk.endElement = c + 1 < job.chunkStarts.size() ? job.chunkStarts[c + 1]
                                                              : job.mesh->elements().count;
            chunks.push_back(chunk);
        }
    }
    chunkCount = static_cast<int>(chunks.size());
    // At most 64 groups, so slots holds at most 64 counts per tile.
    groups = std::min(chunkCount, 64);
    slots.assign(static_cast<size_t>(groups) * tileCount, 0);
    // About 1.5 times an even share of triangles plus 256, as one triangle can give a record for
    // each tile it reaches; e.g. 100000 triangles on 4 threads reserve 37756.
    const size_t runGuess = static_cast<size_t>(allTriangles / threads * 3 / 2 + 256);
    thread_team::forEachIndex(
        chunkCount, 1,
        [&](int c, int worker) {
            // Only this worker appends to its run, so the pass takes no lock.
            RecordRun& own = records[static_cast<size_t>(worker)].run;
            if (own.size() == 0) own.reserve(runGuess);
            BinChunk& chunk = chunks[c];
            chunk.run = worker;
            // The chunk notes its run and record range, as a run holds the chunks in whatever
            // order the worker took them.
            chunk.recordsBegin = own.size();
            chunk.binned = binElements(jobs[chunk.job], chunk.firstElement, chunk.endElement, own);
            chunk.recordsEnd = own.size();
        },
        threads);
    thread_team::forEachIndex(
        groups, 1,
        [&](int group, int) {
            // Each group counts into its own row of slots, so groups never write the same counter.
            int* counts = slots.data() + static_cast<size_t>(group) * tileCount;
            for (int c = firstChunk(group); c < firstChunk(group + 1); ++c) {
                auto [r, end] = recordsOf(chunks[c]);
                for (; r != end; ++r) ++counts[r->tile];
            }
        },
        threads);
    size_t allRecords = 0;
    // An exclusive running sum over the groups turns counts into first slots; e.g. counts 3, 0, 2
    // become slots 0, 3, 3 with 5 triangles for the tile.
    for (int t = 0; t < tileCount; ++t) {
        int sum = 0;
        for (int group = 0; group < groups; ++group) {
            int& slot = slots[static_cast<size_t>(group) * tileCount + t];
            int count = slot;
            slot = sum;
            sum += count;
        }
        triangleCounts_[t] = sum;
        // Tiles take consecutive ranges of one shared array, in tile order.
        tileFirst[t] = allRecords;
        allRecords += static_cast<size_t>(sum);
    }
    // Every slot is written below: each tile's count is exact.
    triangles_.resetForOverwrite(allRecords);
    elements_.resetForOverwrite(allRecords);
    // Interpolation planes are only kept when shading is done, not in the opaque-only pass.
    if (!opaqueOnly_) planes_.resetForOverwrite(allRecords);
    for (int t = 0; t < tileCount; ++t) {
        const size_t first = tileFirst[t];
        // Each tile gets its slice of the shared arrays; the tile does not own them.
        tiles_[t]->attach(triangles_.data() + first, elements_.data() + first,
                          opaqueOnly_ ? nullptr : planes_.data() + first, triangleCounts_[t]);
    }
    thread_team::forEachIndex(
        groups, 1,
        [&](int group, int) {
            // Each group starts at its first slots and moves them on as it writes, so groups fill
            // disjoint ranges of every tile.
            int* next = slots.data() + static_cast<size_t>(group) * tileCount;
            for (int c = firstChunk(group); c < firstChunk(group + 1); ++c) {
                auto [r, end] = recordsOf(chunks[c]);
                for (; r != end; ++r)
                    tiles_[r->tile]->setTriangle(next[r->tile]++, r->triangle,
                                                 opaqueOnly_ ? nullptr : &r->planes, r->element);
            }
        },
        threads);
    // Work guess: e.g. a triangle whose box, clipped to the tile, is 10 x 8 samples adds 40.
    thread_team::forEachIndex(
        tileCount, 8,
        [&](int t, int) {
            const RenderTile& tile = *tiles_[t];
            double sum = 0.0;
            for (int n = 0; n < tile.elementCount(); ++n) {
                const TileTriangle& tri = tile.triangle(n);
                // Sample bounds are inclusive, hence the + 1 on the right and bottom sides.
                double x0 = std::max<double>(std::min({tri.x[0], tri.x[1], tri.x[2]}), tile.sx0_);
                double x1 =
                    std::min<double>(std::max({tri.x[0], tri.x[1], tri.x[2]}), tile.sx1_ + 1);
                double y0 = std::max<double>(std::min({tri.y[0], tri.y[1], tri.y[2]}), tile.sy0_);
                double y1 =
                    std::min<double>(std::max({tri.y[0], tri.y[1], tri.y[2]}), tile.sy1_ + 1);
                if (x1 > x0 && y1 > y0) sum += 0.5 * (x1 - x0) * (y1 - y0);
            }
            work[t] = sum;
        },
        threads);
    // The runs are freed once every record sits in its tile.
    records.clear();
    // An object counts as binned when any of its chunks binned a triangle.
    for (const BinChunk& chunk : chunks)
        if (chunk.binned) jobs[chunk.job].binned = true;
    for (ObjectJob& job : jobs) {
        // Line data moves into lines_ by scene index, where elementSegments looks it up.
        if (job.lines) lines_[job.index] = std::move(job.lineData);
        // objects receives the binned objects in preparation order.
        if (job.binned && objects != nullptr) objects->append(job.object);
    }
    // Tiles without triangles are left out, so workList_ positions, not tile indexes, are what
    // tile() and releaseTile() take.
    for (int t = 0; t < tileCount; ++t)
        if (triangleCounts_[t] > 0) workList_.append(t);
    // The stable sort keeps column order among tiles of equal work.
    std::stable_sort(workList_.begin(), workList_.end(),
                     [&](int a, int b) { return work[a] > work[b]; });
}

RenderTileSet::~RenderTileSet() {
    // Released tiles are already deleted and null here.
    for (RenderTile* tile : tiles_) delete tile;
}

int RenderTileSet::largestTileElements() const {
    // The most triangles any tile holds, the size per-tile element tables have to allow for.
    int most = 0;
    for (int count : triangleCounts_) most = std::max(most, count);
    return most;
}

RenderTile* RenderTileSet::tile(int i) {
    // i is a work-list position; every call rasterises the tile afresh into its scratch.
    RenderTile* t = tiles_[workList_[i]];
    if (t != nullptr) t->prepare();
    return t;
}

void RenderTileSet::releaseTile(int i) {
    int index = workList_[i];
    // The scratch goes back before the tile is deleted, so the next tile on this worker reuses it.
    if (tiles_[index] != nullptr && tiles_[index]->scratch_ != nullptr)
        giveBackScratch(std::move(tiles_[index]->scratch_));
    delete tiles_[index];
    tiles_[index] = nullptr;
}

// Each worker gets back the scratch it used last: its lists and hit pool
// are still in that processor's caches, where another worker's would have
// to be fetched line by line from the processor that wrote them.
std::unique_ptr<TileScratch> RenderTileSet::takeScratch() {
    // The mutex covers the free list only; each worker keys its own slot.
    const auto worker = static_cast<size_t>(thread_team::currentWorker());
    std::lock_guard<std::mutex> lock(scratchMutex_);
    if (worker < freeScratch_.size() && freeScratch_[worker] != nullptr)
        return std::move(freeScratch_[worker]);
    return std::make_unique<TileScratch>();
}

void RenderTileSet::giveBackScratch(std::unique_ptr<TileScratch> scratch) {
    const auto worker = static_cast<size_t>(thread_team::currentWorker());
    std::lock_guard<std::mutex> lock(scratchMutex_);
    // The list grows to fit the highest worker index seen.
    if (worker >= freeScratch_.size()) freeScratch_.resize(worker + 1);
    freeScratch_[worker] = std::move(scratch);
}

Object* RenderTileSet::objectAt(int index) const {
    // Indexes outside the scene's object range answer null.
    return index >= 0 && index < static_cast<int>(objects_.size()) ? objects_[index] : nullptr;
}

void RenderTileSet::project(double x, double y, double z, float* sx, float* sy) const {
    // Perspective scales x and y by lens / depth with depth = -z, and depth 0 skips the division;
    // e.g. x = 1 at z = -2 with lens 50 gives 25, then xScale_ and half the grid width put it on
    // the grid.
    double depth = -z;
    if (perspective_ && depth != 0.0) {
        x *= lens_ / depth;
        y *= lens_ / depth;
    }
    *sx = static_cast<float>(x * xScale_ + widthSamples_ / 2.0);
    *sy = static_cast<float>(y * yScale_ + heightSamples_ / 2.0);
}

// The part of binning that asks the object (its ports and material stacks
// may build on demand): done on the main thread, object by object.
bool RenderTileSet::prepareObject(Object* object, int index, int level, ObjectJob& job) {
    // Unrendered objects are dropped before their geometry is evaluated.
    if (!isRenderedObject(*object)) return false;
    // Both culling options: invisible to the camera, casting shadows only.
    if (!opaqueOnly_ && object->hasOption(2) && object->hasOption(4)) return false;
    DetailLevel detail = level == 1 ? DetailLevel::Render : DetailLevel::Preview;
    // World geometry is evaluated before the base geometry of the same detail level is read.
    object->evaluateWorldGeometry(detail);
    PackedObjDB* mesh = object->baseGeometry(detail);

    bool hasLines = false;
    // One stack with a WIREFRAME or HIDDENLINE style is enough for the object to need line edges.
    if (const GrowArray<MaterialStack>* stacks = object->materialAssignments(true))
        for (const MaterialStack& stack : *stacks)
            if (stack.usesMaterialStyle(kMaterialWireframe) ||
                stack.usesMaterialStyle(kMaterialHiddenLine))
                hasLines = true;
    // The display geometry port hears of an absolute material (flag 64,
    // the mark is consumed) and of line materials (4 and 8: the outline
    // edges of every tag and the silhouette edges seen from the camera).
    const int displayFlags = (object->hasAbsoluteMaterial() ? 64 : 0) | (hasLines ? 4 | 8 : 0);
    object->setHasAbsoluteMaterial(false);
    // An object without vertices is not binned, but still hears of the flags through its display
    // geometry.
    if (mesh == nullptr || mesh->vertices().count == 0) {
        if (displayFlags != 0) {
            Object::DisplayGeometrySettings display;
            display.flags = displayFlags;
            object->displayGeometry(detail, &display);
        }
        return false;
    }

    job.object = object;
    job.index = index;
    job.mesh = mesh;
    Matrix4x4 cameraInverse;
    // The object-to-camera matrix is the object's world matrix combined with the inverted camera
    // world matrix, in multiplyMatrices' order.
    invertMatrix(cameraInverse, camera_->worldMatrix());
    multiplyMatrices(job.toCamera, object->worldMatrix(), cameraInverse);
    double opacity = object->visibility();
    // Only visibility strictly between 0 and 1 marks opaque elements as partly clear, which makes
    // their hits nearest-only.
    job.partlyClear = opacity > 0.0 && opacity < 1.0;
    job.cullPositive = object->hasOption(2);
    job.cullNegative = object->hasOption(4);

    // The looks of the parts that drawable faces use, worked out once per
    // part (a mesh has a handful), in part order. Asking for a part's stack
    // makes the stacks up to it, as drawing the face would.
    int maxPart = -1;
    // Finds the highest part used by a face with at least 3 corners, all of them valid vertices;
    // parts above kMaxMaterialPart are ignored.
    for (int e = 0; e < mesh->elements().count; ++e) {
        const PackedElement& element = mesh->elements()[e];
        const int corners = element.cornerCount;
        if (element.kind != kMeshFace || corners < 3 || corners == 0xFFFF) continue;
        if (element.part <= maxPart || element.part > kMaxMaterialPart) continue;
        const int* idx = mesh->elementIndices(e);
        bool bad = false;
        for (int k = 0; k < corners; ++k)
            if (idx[k] < 0 || idx[k] >= mesh->vertices().count) bad = true;
        if (!bad) maxPart = element.part;
    }
    // One line style per distinct stack of this object; the styles themselves pile up in
    // lineStyles_ across objects.
    std::unordered_map<const MaterialStack*, int> styleOf;
    auto lookOf = [&](const MaterialStack* stack) {
        PartLook look;
        // The opaque-only pass drops parts whose stack uses the MATTE style.
        if (opaqueOnly_ && stack != nullptr && stack->usesMaterialStyle(kMaterialMatte)) {
            look.skipped = true;
            return look;
        }
        // With no stack the part counts as opaque exactly when opaque surfaces are on.
        look.opaque = opaqueSurfaces_ && !stackHasTransparency(stack);
        if (stack != nullptr && (stack->usesMaterialStyle(kMaterialWireframe) ||
                                 stack->usesMaterialStyle(kMaterialHiddenLine))) {
            auto found = styleOf.find(stack);
            if (found == styleOf.end()) {
                // The new style's number is the last index, never 0 because index 0 is taken.
                lineStyles_.push_back(lineStyleOf(*stack, samples_));
                found = styleOf.emplace(stack, static_cast<int>(lineStyles_.size()) - 1).first;
            }
            look.style = found->second;
            look.lines = true;
        }
        return look;
    };
    job.partLooks.clear();
    // Parts are asked in order 0 to maxPart, so each stack exists before the next is made.
    for (int part = 0; part <= maxPart; ++part)
        job.partLooks.push_back(lookOf(object->materialStack(part, true)));
    // Parts beyond the looks table, and negative parts, use this look.
    job.noStackLook = lookOf(nullptr);
    // Lines need the element tables now; other objects have theirs filled
    // in on the team.
    if (displayFlags != 0) classifyElements(job);
    if (displayFlags != 0) collectLineEdges(object, displayFlags, job);
    return true;
}

void RenderTileSet::classifyElements(ObjectJob& job) {
    const PackedObjDB* mesh = job.mesh;
    // Style -1 marks an element binElements skips: not a valid face, or a skipped look.
    job.elementStyle.assign(static_cast<size_t>(mesh->elements().count), -1);
    job.elementOpaque.assign(static_cast<size_t>(mesh->elements().count), 0);
    // The first chunk starts at element 0; a new chunk starts at the first element after 128
    // triangles have piled up, e.g. every 64 elements for quads. The test sits before the face
    // checks, so skipped elements can start a chunk too.
    job.chunkStarts.assign(1, 0);
    job.triangles = 0;
    int chunkTriangles = 0;
    const int looks = static_cast<int>(job.partLooks.size());
    for (int e = 0; e < mesh->elements().count; ++e) {
        if (chunkTriangles >= kChunkTriangles) {
            job.chunkStarts.push_back(e);
            chunkTriangles = 0;
        }
        const PackedElement& element = mesh->elements()[e];
        int corners = element.cornerCount;
        if (element.kind != kMeshFace || corners < 3 || corners == 0xFFFF) continue;
        const int* idx = mesh->elementIndices(e);
        bool bad = false;
        for (int k = 0; k < corners; ++k)
            if (idx[k] < 0 || idx[k] >= mesh->vertices().count) bad = true;
        if (bad) continue;

        const PartLook& look = element.part >= 0 && element.part < looks
                                   ? job.partLooks[static_cast<size_t>(element.part)]
                                   : job.noStackLook;
        if (look.skipped) continue;
        job.elementOpaque[e] = look.opaque;
        if (look.lines) job.lines = true;
        job.elementStyle[e] = look.style;
        // A polygon of n corners is fanned into n - 2 triangles.
        job.triangles += corners - 2;
        chunkTriangles += corners - 2;
    }
    job.classified = true;
}

void RenderTileSet::collectLineEdges(Object* object, int displayFlags, ObjectJob& job) {
    DetailLevel detail = renderLevel_ == 1 ? DetailLevel::Render : DetailLevel::Preview;
    const PackedObjDB* mesh = job.mesh;
    Object::DisplayGeometrySettings display;
    display.flags = displayFlags;
    // Camera-space positions let the display geometry tell which side each edge is seen from.
    if (job.lines) {
        display.edgeTablePositions.setCapacity(mesh->vertices().count);
        for (const PackedVertex& v : mesh->vertices()) {
            Vector3D p;
            transformPoint(p, job.toCamera, v.position());
            display.edgeTablePositions.append(p);
        }
    }
    // The display geometry is asked for even without lines, as the flags may carry only the
    // absolute-material mark.
    PackedObjDB* result = object->displayGeometry(detail, &display);
    if (!job.lines) return;
    // The port's own geometry carries the outline lists and the edge table
    // and numbers its vertices like the mesh.
    Object::DisplayGeometryPort* port = object->displayGeometryPort(object->effectiveLevel(detail));
    const DisplayGeometry* shown = nullptr;
    // The port's geometry is used only when it is what came back and numbers as many vertices as
    // the mesh, so vertex indexes line up.
    if (port != nullptr && result == &port->ownGeometry() &&
        result->vertices().count == mesh->vertices().count)
        shown = &port->ownGeometry();
    const int vertexCount = mesh->vertices().count;
    auto edgeOf = [&](int a, int b) {
        LineEdge edge;
        edge.a = a;
        edge.b = b;
        // Without the port's geometry every edge is a plain edge; a nonzero direction later moves
        // the line across.
        edge.silhouette = shown != nullptr ? shown->edgeTable().edgeDirection(a, b) : 0;
        return edge;
    };

    ObjectLines& lines = job.lineData;
    const auto n = static_cast<size_t>(mesh->elements().count);
    // edgeFirst -1 marks an element with no lines, which elementSegments returns on at once.
    lines.edgeFirst.assign(n, -1);
    lines.edgeCount.assign(n, 0);
    lines.listed.assign(n, 0);
    lines.cornerFirst.assign(n, 0);
    lines.cornerCount.assign(n, 0);
    // Elements of one tag share its edge list.
    std::unordered_map<int, std::pair<int, int>> tagEdges;
    for (int e = 0; e < mesh->elements().count; ++e) {
        // Only elements with a line style (above 0) get corners and edges.
        if (job.elementStyle[e] <= 0) continue;
        const int* idx = mesh->elementIndices(e);
        const int corners = mesh->elements()[e].cornerCount;
        lines.cornerFirst[e] = static_cast<int>(lines.corners.size());
        lines.cornerCount[e] = corners;
        lines.corners.insert(lines.corners.end(), idx, idx + corners);

        const int tag = mesh->elements()[e].tag;
        const GrowArray<OutlineEdge>* list =
            shown != nullptr && tag >= 0 ? shown->outlineEdges(tag) : nullptr;
        // An element whose tag has an outline list uses that list, built once per tag; edges with
        // out-of-range vertices are dropped, so the count can be below the list's.
        if (list != nullptr && list->count > 0) {
            auto found = tagEdges.find(tag);
            if (found == tagEdges.end()) {
                int first = static_cast<int>(lines.edges.size());
                for (const OutlineEdge& edge : *list)
                    if (edge.from >= 0 && edge.from < vertexCount && edge.to >= 0 &&
                        edge.to < vertexCount)
                        lines.edges.push_back(edgeOf(edge.from, edge.to));
                found = tagEdges
                            .emplace(tag, std::make_pair(
                                              first, static_cast<int>(lines.edges.size()) - first))
                            .first;
            }
            lines.edgeFirst[e] = found->second.first;
            lines.edgeCount[e] = found->second.second;
            lines.listed[e] = 1;
        } else {
            // Without a tag list the polygon's own sides are its edges; e.g. a quad 0-1, 1-2, 2-3
            // and 3-0.
            lines.edgeFirst[e] = static_cast<int>(lines.edges.size());
            lines.edgeCount[e] = corners;
            for (int k = 0; k < corners; ++k)
                lines.edges.push_back(edgeOf(idx[k], idx[(k + 1) % corners]));
        }
    }
}

// The geometry of binning: camera space (transformObject), then culling,
// depth and interpolation planes, near clipping and the tiles each
// triangle reaches (binElements). Both read only the prepared job, so
// objects and their chunks bin on several threads at once.
void RenderTileSet::transformObject(ObjectJob& job) const {
    const PackedObjDB* mesh = job.mesh;
    std::vector<Vector3D>& cs = job.cameraSpace;
    // Every vertex is moved into camera space once per object; line objects are also projected,
    // two floats per vertex.
    cs.resize(static_cast<size_t>(mesh->vertices().count));
    for (int i = 0; i < mesh->vertices().count; ++i)
        transformPoint(cs[i], job.toCamera, mesh->vertices()[i].position());
    if (job.lines) {
        std::vector<float>& screen = job.lineData.screen;
        screen.resize(cs.size() * 2);
        for (size_t i = 0; i < cs.size(); ++i)
            project(cs[i].x, cs[i].y, cs[i].z, &screen[2 * i], &screen[2 * i + 1]);
    }
}

bool RenderTileSet::binElements(const ObjectJob& job, int first, int end,
                                RecordRun& records) const {
    const PackedObjDB* mesh = job.mesh;
    const std::vector<Vector3D>& cs = job.cameraSpace;
    bool binned = false;
    for (int e = first; e < end; ++e) {
        // Skips elements classification marked -1.
        if (job.elementStyle[e] < 0) continue;
        const int corners = mesh->elements()[e].cornerCount;
        const int* idx = mesh->elementIndices(e);
        const bool opaque = job.elementOpaque[e] != 0;

        // Culling tests one plane for the whole polygon: that of its first triangle, or of corners
        // 0, 2 and 3 when corner 1 repeats corner 0.
        if (job.cullPositive || job.cullNegative) {
            // The first triangle's plane; a second corner that repeats the
            // first is skipped.
            int second = idx[1], third = idx[2];
            if (cs[idx[0]].x == cs[second].x && cs[idx[0]].y == cs[second].y &&
                cs[idx[0]].z == cs[second].z && corners > 3) {
                second = idx[2];
                third = idx[3];
            }
            double plane[4];
            planeOf(cs[idx[0]], cs[second], cs[third], plane);
            // In perspective the sign of d tells which side of the plane the eye at the origin is
            // on; orthographically the sign of the normal's z does.
            double value = perspective_ ? plane[3] : plane[2];
            if (job.cullNegative && value < 0.0) continue;
            if (job.cullPositive && value >= 0.0) continue;
        }

        // Fan triangle k is corners 0, k + 1 and k + 2.
        for (int k = 0; k + 2 < corners; ++k) {
            Vector3D p[3] = {cs[idx[0]], cs[idx[k + 1]], cs[idx[k + 2]]};
            // A triangle wholly nearer than the near plane is dropped.
            if (-p[0].z < clipNear_ && -p[1].z < clipNear_ && -p[2].z < clipNear_) continue;
            TileElement te;
            te.element = e;
            // The sub-triangle number is capped at 65535 to fit 16 bits.
            te.subTriangle = static_cast<std::uint16_t>(std::min(k, 65535));
            te.flags =
                opaque ? (job.partlyClear ? kTileOpaque | kTilePartlyClear : kTileOpaque) : 0;
            te.objectIndex = job.index;
            te.lineStyle = job.elementStyle[e];

            double plane[4];
            // The depth plane is a function of sample position: depth itself orthographically, 1 /
            // depth in perspective. E.g. the orthographic plane z = -5 gives 0, 0, 5: depth 5
            // everywhere.
            planeOf(p[0], p[1], p[2], plane);
            double a = plane[0], b = plane[1], c = plane[2], d = plane[3];
            double w2 = widthSamples_ / 2.0, h2 = heightSamples_ / 2.0;
            double dp[3];
            if (!perspective_) {
                // An edge-on plane orthographically, or one through the eye in perspective, has no
                // depth plane and is dropped.
                if (c == 0.0) continue;
                dp[0] = a / (c * xScale_);
                dp[1] = b / (c * yScale_);
                dp[2] = (d - a * w2 / xScale_ - b * h2 / yScale_) / c;
            } else {
                if (d == 0.0) continue;
                dp[0] = -a / (d * xScale_ * lens_);
                dp[1] = -b / (d * yScale_ * lens_);
                dp[2] = (c + a * w2 / (xScale_ * lens_) + b * h2 / (yScale_ * lens_)) / d;
            }
            for (int i = 0; i < 3; ++i) te.depthPlane[i] = static_cast<float>(dp[i]);

            TilePlanes planes;
            if (!opaqueOnly_) {
                float sx[3], sy[3];
                for (int i = 0; i < 3; ++i) project(p[i].x, p[i].y, p[i].z, &sx[i], &sy[i]);
                double x0 = sx[0], y0 = sy[0], x1 = sx[1], y1 = sy[1], x2 = sx[2], y2 = sy[2];
                // U and V are screen planes giving the weights of corners 0 and 1 at a sample; D
                // is twice the signed area. E.g. corners (0,0), (1,0), (0,1): D = 1 and U = (-1,
                // -1, 1), which is 1 at corner 0.
                double D = (y1 - y2) * (x0 - x2) - (y0 - y2) * (x1 - x2);
                // Degenerate or non-finite projections are dropped before dividing by D.
                if (D == 0.0 || !std::isfinite(D)) continue;
                double U[3] = {(y1 - y2) / D, -(x1 - x2) / D,
                               (-(y1 - y2) * x2 + (x1 - x2) * y2) / D};
                double V[3] = {-(y0 - y2) / D, (x0 - x2) / D,
                               ((y0 - y2) * x2 - (x0 - x2) * y2) / D};
                if (perspective_) {
                    // Scaling by each corner's 1 / depth and later dividing by the sample's 1 /
                    // depth in cornerWeights gives perspective-correct weights; a zero value is
                    // taken as 1 to keep the weight.
                    double w0 = dp[0] * x0 + dp[1] * y0 + dp[2];
                    double w1 = dp[0] * x1 + dp[1] * y1 + dp[2];
                    if (w0 == 0.0) w0 = 1.0;
                    if (w1 == 0.0) w1 = 1.0;
                    for (int i = 0; i < 3; ++i) {
                        U[i] *= w0;
                        V[i] *= w1;
                    }
                }
                for (int i = 0; i < 3; ++i) {
                    planes.u[i] = static_cast<float>(U[i]);
                    planes.v[i] = static_cast<float>(V[i]);
                }
            }

            Vector3D q[4];
            int n = clipTriangleToNearPlane(p, clipNear_, q);
            if (n == 0) continue;
            // The facing flag tests the same sign as culling does.
            if ((perspective_ ? d : c) > 0.0) te.flags |= kTileFacing;
            // The clipped pieces share the unclipped triangle's planes, so interpolation matches
            // across the cut; a 4-corner result splits into q0 q1 q2 and q0 q2 q3.
            binTriangle(q, planes, te, records);
            if (n == 4) {
                Vector3D second[3] = {q[0], q[2], q[3]};
                binTriangle(second, planes, te, records);
            }
            // Set once a sub-triangle reaches binTriangle, whether or not it lands in a tile.
            binned = true;
        }
    }
    return binned;
}

void RenderTileSet::binTriangle(const Vector3D p[3], const TilePlanes& planes, const TileElement& e,
                                RecordRun& out) const {
    BinRecord record;
    TileTriangle& t = record.triangle;
    for (int i = 0; i < 3; ++i) project(p[i].x, p[i].y, p[i].z, &t.x[i], &t.y[i]);
    double minX = std::min({t.x[0], t.x[1], t.x[2]}), maxX = std::max({t.x[0], t.x[1], t.x[2]});
    double minY = std::min({t.y[0], t.y[1], t.y[2]}), maxY = std::max({t.y[0], t.y[1], t.y[2]});
    // The region test works on the triangle's box in samples.
    if (hasRegion_ && (maxX < region_.left || minX > region_.right || maxY < region_.top ||
                       minY > region_.bottom))
        return;
    // Sample centres sit at + 0.5: e.g. minX 3.2 gives first column 3 (centre 3.5) and maxX 7.4
    // gives last column 6 (centre 6.5).
    int x0 = std::max(truncClamped(minX + 0.5), 0);
    int x1 = std::min(truncClamped(maxX - 0.5), widthSamples_ - 1);
    int y0 = std::max(truncClamped(minY + 0.5), 0);
    int y1 = std::min(truncClamped(maxY - 0.5), heightSamples_ - 1);
    if (x1 < x0 || y1 < y0) return;
    record.planes = planes;
    record.element = e;
    int tw = samples_ * kTileWidth, th = samples_ * kTileHeight;
    // One record per tile the box touches, numbered column by column.
    for (int c = x0 / tw; c <= x1 / tw; ++c) {
        for (int r = y0 / th; r <= y1 / th; ++r) {
            record.tile = c * tilesDown_ + r;
            out.push_back(record);
        }
    }
}

void RenderTileSet::elementSegments(const TileElement& e, double halfWidth,
                                    std::vector<LineSegment2D>& out) const {
    out.clear();
    // Unknown objects or elements give no segments.
    if (e.objectIndex < 0 || static_cast<size_t>(e.objectIndex) >= lines_.size()) return;
    const ObjectLines& lines = lines_[e.objectIndex];
    if (e.element < 0 || static_cast<size_t>(e.element) >= lines.edgeFirst.size()) return;
    const size_t element = static_cast<size_t>(e.element);
    if (lines.edgeFirst[element] < 0) return;
    const std::vector<float>& screen = lines.screen;
    // screen holds two floats per vertex.
    const size_t vertexCount = screen.size() / 2;

    // The element's projected outline, for the edge-list test.
    std::vector<double> outline;
    // An element using its tag's list gets its projected outline; any out-of-range corner gives no
    // segments at all.
    if (lines.listed[element]) {
        for (int k = 0; k < lines.cornerCount[element]; ++k) {
            auto v = static_cast<size_t>(lines.corners[lines.cornerFirst[element] + k]);
            if (v >= vertexCount) return;
            outline.push_back(screen[2 * v]);
            outline.push_back(screen[2 * v + 1]);
        }
    }
    for (int i = 0; i < lines.edgeCount[element]; ++i) {
        const LineEdge& edge = lines.edges[static_cast<size_t>(lines.edgeFirst[element] + i)];
        auto a = static_cast<size_t>(edge.a), b = static_cast<size_t>(edge.b);
        if (a >= vertexCount || b >= vertexCount) continue;
        LineSegment2D s;
        if (!s.setEnds(screen[2 * a], screen[2 * a + 1], screen[2 * b], screen[2 * b + 1],
                       halfWidth))
            continue;
        // A silhouette edge has nothing of the object beyond it to draw the
        // outer half of its line on: the line moves inside, to the left of
        // the edge as the front-facing triangles run it.
        if (edge.silhouette != 0) s.shiftAcross(halfWidth * edge.silhouette);
        // A tag's list serves every element of that tag, so segments well clear of this element's
        // outline are dropped.
        if (lines.listed[element] &&
            s.separatedFrom(outline.data(), static_cast<int>(outline.size() / 2)))
            continue;
        out.push_back(s);
    }
}

// --- RenderTile --------------------------------------------------------------

RenderTile::RenderTile(RenderTileSet* set, int sx0, int sx1, int sy0, int sy1, int samples)
    : set_(set), sx0_(sx0), sx1_(sx1), sy0_(sy0), sy1_(sy1), samples_(samples) {}

void RenderTile::attach(TileTriangle* triangles, TileElement* elements, TilePlanes* planes,
                        int count) {
    triangles_ = triangles;
    elements_ = elements;
    planes_ = planes;
    count_ = count;
}

void RenderTile::setTriangle(int n, const TileTriangle& t, const TilePlanes* planes,
                             const TileElement& e) {
    triangles_[n] = t;
    elements_[n] = e;
    if (planes != nullptr) planes_[n] = *planes;
}

// Empty lists are -1 and no sample blocks; the hit pool restarts for each preparation.
void RenderTile::prepare() {
    int w = sampleWidth(), h = sy1_ - sy0_ + 1;
    if (scratch_ == nullptr) scratch_ = set_->takeScratch();
    scratch_->lists.assign(static_cast<size_t>(w) * h, -1);
    scratch_->blocking.assign(static_cast<size_t>(w) * h, kNoBlock);
    scratch_->hits.reset();
    spanMin_.assign(static_cast<size_t>(h), 0.0f);
    spanMax_.assign(static_cast<size_t>(h), 0.0f);
    // Segments are rebuilt only when the object or element changes, so fan triangles of one
    // element share them.
    int lastObject = -1, lastElement = -1;
    for (int n = 0; n < elementCount(); ++n) {
        const TileElement& e = elements_[n];
        const TileLineStyle& style = set_->lineStyle(e.lineStyle);
        if ((style.wireframe || style.hiddenLine) &&
            (e.objectIndex != lastObject || e.element != lastElement)) {
            buildSegments(e, style);
            lastObject = e.objectIndex;
            lastElement = e.element;
        }
        // Triangles rasterise in tile order, which is object and element order.
        rasterise(n);
    }
}

void RenderTile::buildSegments(const TileElement& e, const TileLineStyle& style) {
    set_->elementSegments(e, style.halfWidth, segments_);
}

// Scan converts with sample centres: each edge writes its x at every row centre it spans, the min
// and max give the row's span, and the samples inside it get hits.
void RenderTile::rasterise(int n) {
    const TileTriangle& t = triangles_[n];
    const TileElement& e = elements_[n];
    const TileLineStyle& style = set_->lineStyle(e.lineStyle);
    double minY = std::min({t.y[0], t.y[1], t.y[2]}), maxY = std::max({t.y[0], t.y[1], t.y[2]});
    // Only rows whose centres the triangle covers, within the tile.
    int r0 = std::max(truncClamped(minY + 0.5), sy0_);
    int r1 = std::min(truncClamped(maxY - 0.5), sy1_);
    if (r0 > r1) return;
    for (int r = r0; r <= r1; ++r) {
        // The sentinels mean no edge has touched the row yet.
        spanMin_[r - sy0_] = 1e20f;
        spanMax_[r - sy0_] = -1e20f;
    }
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        double ya = t.y[i], yb = t.y[j];
        // Horizontal edges add no crossings.
        if (ya == yb) continue;
        double xa = t.x[i], xb = t.x[j];
        double low = std::min(ya, yb), high = std::max(ya, yb);
        int a = std::max(truncClamped(low + 0.5), r0), b = std::min(truncClamped(high - 0.5), r1);
        double slope = (xb - xa) / (yb - ya);
        for (int r = a; r <= b; ++r) {
            // E.g. an edge from (0,0) to (4,8) has slope 0.5, so row 3 (centre 3.5) gets x = 1.75.
            float x = static_cast<float>(xa + (r + 0.5 - ya) * slope);
            spanMin_[r - sy0_] = std::min(spanMin_[r - sy0_], x);
            spanMax_[r - sy0_] = std::max(spanMax_[r - sy0_], x);
        }
    }

    // Hits keep the tile-local triangle number; an interior hit takes -2 - n for a hidden fill,
    // else -1.
    SampleHit hit;
    hit.element = n;
    hit.opaque = (e.flags & kTileOpaque) || style.lineFlag;
    hit.keepNearestOnly = (e.flags & kTilePartlyClear) || style.lineFlag;
    hit.objectIndex = e.objectIndex;
    SampleHit interior;
    interior.element = style.hiddenFill ? -2 - n : -1;
    interior.opaque = 1;
    interior.objectIndex = e.objectIndex;
    // On a line the element's own hit goes in; off a line a hidden-line style puts in the opaque
    // interior hit, and a bare wireframe puts in nothing.
    bool lines = style.wireframe || style.hiddenLine || style.hiddenFill;
    bool fillInterior = style.hiddenLine || style.hiddenFill;

    const double A = e.depthPlane[0], B = e.depthPlane[1], C = e.depthPlane[2];
    const bool perspective = set_->perspective();
    for (int r = r0; r <= r1; ++r) {
        // A row no edge reached keeps its sentinels, which give an empty column range.
        int c0 = std::max(truncClamped(spanMin_[r - sy0_] + 0.5), sx0_);
        int c1 = std::min(truncClamped(spanMax_[r - sy0_] - 0.5), sx1_);
        double yc = r + 0.5;
        // The depth plane is stepped by A per column instead of evaluated at every sample.
        double value = A * (c0 + 0.5) + B * yc + C;
        for (int c = c0; c <= c1; ++c, value += A) {
            double depth;
            if (perspective) {
                // In perspective the plane value is 1 / depth, so zero has no depth and is
                // skipped.
                if (value == 0.0) continue;
                depth = 1.0 / value;
            } else {
                depth = value;
            }
            if (!lines) {
                hit.depth = static_cast<float>(depth);
                insertHit(c, r, hit);
                continue;
            }
            bool onLine = false;
            for (const LineSegment2D& s : segments_)
                if (s.contains(c + 0.5, yc)) {
                    onLine = true;
                    break;
                }
            if (onLine) {
                hit.depth = static_cast<float>(depth);
                insertHit(c, r, hit);
            } else if (fillInterior) {
                interior.depth = static_cast<float>(depth);
                insertHit(c, r, interior);
            }
        }
    }
}

void RenderTile::removeLaterOfObject(int from, int objectIndex) {
    int prev = from;
    int cur = scratch_->hits[from].next;
    while (cur >= 0) {
        if (scratch_->hits[cur].objectIndex == objectIndex) {
            scratch_->hits[prev].next = scratch_->hits[cur].next;
        } else {
            prev = cur;
        }
        cur = scratch_->hits[cur].next;
    }
}

// Each sample's list stays sorted nearest first. An opaque hit hides what
// lies behind it; a nearest-only hit keeps just the nearest hit of its
// object (a partly clear object shows its nearest surface only).
void RenderTile::insertHit(int sx, int sy, const SampleHit& hit) {
    // Hits outside near and far are dropped, only when the far distance is above 0.
    double clipFar = set_->clipFar();
    if (clipFar > 0.0 && (hit.depth < set_->clipNear() || hit.depth > clipFar)) return;
    // Samples are row-major within the tile.
    const size_t sample = static_cast<size_t>(sy - sy0_) * sampleWidth() + (sx - sx0_);
    // Behind an opaque head nothing but a nearest-only hit can go in: the
    // common case is answered without touching the list.
    if (!hit.keepNearestOnly && hit.depth >= scratch_->blocking[sample]) return;
    std::int32_t& head = scratch_->lists[sample];
    // A hit nearer than the head, or into an empty list, becomes the head.
    if (head < 0 || hit.depth < scratch_->hits[head].depth) {
        if (head < 0) {
            head = newHit(hit);
        } else if (hit.opaque && hit.keepNearestOnly) {
            int node = newHit(hit);
            scratch_->hits[node].next = head;
            head = node;
            removeLaterOfObject(node, hit.objectIndex);
        } else if (hit.opaque) {
            // An opaque blocking hit takes over the head node and cuts off the rest of the list.
            scratch_->hits[head] = hit;
            scratch_->hits[head].next = -1;
        } else {
            // A see-through hit is put in front and everything behind stays.
            int node = newHit(hit);
            scratch_->hits[node].next = head;
            head = node;
        }
        // blocking keeps the head's depth only while the head blocks.
        scratch_->blocking[sample] = hit.opaque && !hit.keepNearestOnly ? hit.depth : kNoBlock;
        return;
    }
    const SampleHit& first = scratch_->hits[head];
    // Behind a blocking head only nearest-only hits go further.
    if (first.opaque && !first.keepNearestOnly && !hit.keepNearestOnly) return;
    int prev = -1;
    for (int cur = head; cur >= 0; prev = cur, cur = scratch_->hits[cur].next) {
        SampleHit& node = scratch_->hits[cur];
        // A nearer hit of the same object already stands for it.
        if (hit.keepNearestOnly && node.objectIndex == hit.objectIndex) return;
        // The hit goes in before the first deeper node; prev is never -1 here, as the head is no
        // deeper than the hit.
        if (node.depth > hit.depth) {
            if (hit.opaque && !hit.keepNearestOnly) {
                node = hit;
                node.next = -1;
            } else {
                int fresh = newHit(hit);
                scratch_->hits[fresh].next = cur;
                scratch_->hits[prev].next = fresh;
                if (hit.keepNearestOnly) removeLaterOfObject(fresh, hit.objectIndex);
            }
            return;
        }
        // An opaque node stops any hit that is not nearest-only from going behind it.
        if (node.opaque && !hit.keepNearestOnly) return;
    }
    // Deeper than every node: the hit is appended at the end.
    int fresh = newHit(hit);
    scratch_->hits[prev].next = fresh;
}

void RenderTile::cornerWeights(const TileElement& e, const TilePlanes& p, double x, double y,
                               double* u, double* v) const {
    *u = p.u[0] * x + p.u[1] * y + p.u[2];
    *v = p.v[0] * x + p.v[1] * y + p.v[2];
    // In perspective the U and V planes were scaled by the corners' 1 / depth, so dividing by this
    // sample's 1 / depth gives the perspective-correct weights.
    if (set_->perspective()) {
        double w = e.depthPlane[0] * x + e.depthPlane[1] * y + e.depthPlane[2];
        if (w != 0.0) {
            *u /= w;
            *v /= w;
        }
    }
}

// Groups the samples by the element of their current hit: each group becomes one sibling fragment
// with weight covered / n, and the next hits of its samples form its behind-list, built by
// recursion. E.g. 2 x 2 samples, three on element 5 and one on 7, give siblings of weight 0.75 and
// 0.25.
int RenderTile::buildFragment(int px, int py, const int* heads, const int* depths,
                              GrowArray<PixelFragment>& out) {
    const int s = samples_, n = s * s;
    int first = -1, last = -1;
    int remaining[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples];
    int remainingDepth[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples];
    for (int i = 0; i < n; ++i) {
        remaining[i] = heads[i];
        remainingDepth[i] = depths[i];
    }
    // Siblings in a loop, what lies behind each by recursion (at most one
    // level per hit of a list).
    for (;;) {
        int element = 0;
        bool any = false;
        // The first sample that still has a hit picks the element of the next sibling.
        for (int i = 0; i < n && !any; ++i)
            if (remaining[i] >= 0) {
                element = scratch_->hits[remaining[i]].element;
                any = true;
            }
        if (!any) break;
        int behind[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples];
        int behindDepth[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples];
        int covered = 0;
        double sumColumn = 0.0, sumRow = 0.0;
        bool anyBehind = false;
        for (int i = 0; i < n; ++i) {
            behind[i] = -1;
            behindDepth[i] = 0;
            int h = remaining[i];
            // Elements match by their signed word, so all plain interiors (-1) form one group.
            if (h < 0 || scratch_->hits[h].element != element) continue;
            ++covered;
            sumColumn += i % s;
            sumRow += i / s;
            // Lists are cut after their 257th hit.
            if (remainingDepth[i] + 1 < RenderTile::kMaxListLength && scratch_->hits[h].next >= 0) {
                behind[i] = scratch_->hits[h].next;
                behindDepth[i] = remainingDepth[i] + 1;
                anyBehind = true;
            }
            remaining[i] = -1;
        }
        PixelFragment f;
        f.element = element;
        f.weight = static_cast<double>(covered) / n;
        if (element >= 0) {
            const TileElement& e = elements_[element];
            if (planes_ != nullptr) {
                const TilePlanes& p = planes_[element];
                // Weights are taken at the covered samples' centroid; e.g. 2 samples, top row
                // covered: sumColumn 1, sumRow 0, so cx = px * 2 + 1.
                double cx = px * s + sumColumn / covered + 0.5;
                double cy = py * s + sumRow / covered + 0.5;
                cornerWeights(e, p, cx, cy, &f.u, &f.v);
                // The pixel's four corners, s samples apart, give the footprint corner weights
                // sampleElementAt reads.
                const double corners[4][2] = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}};
                for (int k = 0; k < 4; ++k)
                    cornerWeights(e, p, px * s + corners[k][0] * s, py * s + corners[k][1] * s,
                                  &f.footprintA[k], &f.footprintB[k]);
            }
        }
        // Behind-lists are appended first, so a fragment's behind entries come before it in out.
        f.behind = anyBehind ? buildFragment(px, py, behind, behindDepth, out) : -1;
        int index = out.append(f);
        // Siblings chain through next in the order their elements were found.
        if (last >= 0)
            out[last].next = index;
        else
            first = index;
        last = index;
    }
    return first;
}

int RenderTile::gatherFragments(int px, int py, GrowArray<PixelFragment>& fragments) {
    // The array is emptied, so the returned index refers to this pixel's fragments only.
    fragments.count = 0;
    const int s = samples_;
    int heads[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples];
    int depths[RenderTileSet::kMaxSamples * RenderTileSet::kMaxSamples] = {};
    for (int i = 0; i < s; ++i) {
        for (int j = 0; j < s; ++j) {
            int sx = px * s + j, sy = py * s + i;
            bool inside =
                sx >= sx0_ && sx <= sx1_ && sy >= sy0_ && sy <= sy1_ && scratch_ != nullptr;
            // Samples outside the tile, or without scratch, start with no hit.
            heads[i * s + j] = inside ? listHead(sx - sx0_, sy - sy0_) : -1;
        }
    }
    return buildFragment(px, py, heads, depths, fragments);
}

int RenderTile::nearestDepth(int px, int py, double* depth) {
    const int s = samples_;
    // -1 stays when no sample of the pixel has a hit.
    double nearest = -1.0;
    for (int i = 0; i < s; ++i) {
        for (int j = 0; j < s; ++j) {
            int sx = px * s + j, sy = py * s + i;
            if (sx < sx0_ || sx > sx1_ || sy < sy0_ || sy > sy1_ || scratch_ == nullptr) continue;
            for (int h = listHead(sx - sx0_, sy - sy0_); h >= 0; h = scratch_->hits[h].next)
                if (nearest < 0.0 || scratch_->hits[h].depth < nearest)
                    nearest = scratch_->hits[h].depth;
        }
    }
    if (depth != nullptr) *depth = nearest;
    // The member fragment array is reused for each pixel.
    return gatherFragments(px, py, fragments_);
}
