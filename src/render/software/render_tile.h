// Screen tiles of the software renderer.
//
// For every frame (and every shadow map) the renderer builds a RenderTileSet:
// the geometry of every renderable object, seen through one camera, projected
// to the screen in samples (s x s a pixel, sample row 0 at the bottom of the
// view), split into triangles and binned into tiles of 512 x 16 pixels. A
// worker takes one tile at a time: preparing it scan-converts its triangles
// into depth-sorted hit lists, one per sample, and gatherFragments turns the
// lists of one pixel into its fragment list (PixelFragment), front to back.
//
// Every link inside a tile or a fragment list is an index into storage that
// never moves what it holds (chunked pools, or an array that only grows at
// its end), so growing storage leaves no dangling links.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "render/render_settings.h"
#include "render/zeroed_pages.h"

class Camera;
class Object;
class PackedObjDB;
class Scene;

// Records of fixed size kept in blocks that never move. Blocks come from
// allocatePagesForOverwrite: a pool that grows on a render thread costs a
// page fault per large page, not per 4 KB, and as append writes every
// record before it can be read, a kept block is taken without a clear.
template <class T, int Block = 4096>
class ChunkedPool {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr int kBlock = Block;
    ChunkedPool() = default;
    ~ChunkedPool() { clear(); }
    ChunkedPool(const ChunkedPool&) = delete;
    ChunkedPool& operator=(const ChunkedPool&) = delete;
    int count() const { return count_; }
    T& operator[](int i) {
        auto u = static_cast<unsigned>(i);
        return blocks_[u / kBlock][u % kBlock];
    }
    const T& operator[](int i) const {
        auto u = static_cast<unsigned>(i);
        return blocks_[u / kBlock][u % kBlock];
    }
    int append(const T& value) {
        if (count_ == static_cast<int>(blocks_.size()) * kBlock)
            blocks_.push_back(
                static_cast<T*>(allocatePagesForOverwrite(kBlockBytes, kWorkerPagesMin)));
        (*this)[count_] = value;
        return count_++;
    }
    void clear() {
        for (T* block : blocks_) freeZeroedPages(block, kBlockBytes, kWorkerPagesMin);
        blocks_.clear();
        count_ = 0;
    }
    // Forgets the records but keeps the blocks for the next use.
    void reset() { count_ = 0; }

private:
    static constexpr std::size_t kBlockBytes = sizeof(T) * static_cast<std::size_t>(Block);
    std::vector<T*> blocks_;
    int count_ = 0;
};

// Screen positions (in samples) of a triangle's three corners.
struct TileTriangle {
    float x[3];
    float y[3];
};

// Bits of TileElement::flags.
enum TileElementFlag : std::uint8_t {
    kTileOpaque = 1,
    kTileFacing = 2,       // the eye lies on the positive side of the triangle's plane
    kTilePartlyClear = 4,  // the object's opacity is between 0 and 1 (with kTileOpaque)
};

struct TileElement {
    std::int32_t element = 0;       // index of the element in its object's geometry
    std::uint16_t subTriangle = 0;  // which triangle of the element's fan
    std::uint8_t flags = 0;         // TileElementFlag bits
    std::int32_t objectIndex = 0;   // the object's place in the scene's object list
    // perspective: 1 / depth = A x + B y + C; orthographic: depth = A x + B y + C
    float depthPlane[3] = {0, 0, 0};
    // Index into the set's line styles (0: none).
    std::int32_t lineStyle = 0;
};

// u = U . (x, y, 1), v = V . (x, y, 1) (perspective: each divided by the
// depth plane) are the weights of the triangle's first and second corner.
struct TilePlanes {
    float u[3];
    float v[3];
};

// The most objects a tile set renders: far more than a scene can hold in
// memory. Sample hits keep the object index in 30 bits beside two flags.
constexpr int kMaxRenderObjects = 1 << 30;

// One node of a sample's hit list, nearest first. Kept to 16 bytes: a tile
// makes millions of them at high antialias levels.
struct SampleHit {
    SampleHit() : objectIndex(0), opaque(0), keepNearestOnly(0) {}
    // The tile element; -1 the empty interior of a hidden-line surface;
    // -2 - n element n seen as its hidden fill.
    std::int32_t element = 0;
    float depth = 0.0f;
    std::int32_t next = -1;  // index in the tile's hit pool, -1 at the end
    std::int32_t objectIndex : 30;
    std::uint32_t opaque : 1;
    std::uint32_t keepNearestOnly : 1;
};
static_assert(sizeof(SampleHit) == 16);

// A thick line on the screen with rounded ends.
struct LineSegment2D {
    double dx, dy;  // unit direction
    double nx, ny;  // unit normal (-dy, dx)
    double x, y;    // origin
    double length;
    double halfWidth;
    bool contains(double px, double py) const;
    // The segment from (ax, ay) to (bx, by); false, and nothing set, when
    // its length is 0 or not finite.
    bool setEnds(double ax, double ay, double bx, double by, double halfWidth);
    // Moves the segment by distance along its normal.
    void shiftAcross(double distance);
    // Whether the segment's box (its length widened by the half width at
    // both ends, the half width to either side) lies apart from the corners
    // (xy pairs) on one of the box's two axes.
    bool separatedFrom(const double* xy, int corners) const;
};

// One fragment of a pixel: what covers which share of it, and what lies
// behind it in the samples it covers.
struct PixelFragment {
    std::int32_t element = 0;  // as SampleHit::element
    double weight = 0.0;       // covered samples / s^2
    double u = 0.0, v = 0.0;   // corner weights at the centre of the covered samples
    // u and v at the pixel's sample block corners (x s, y s), (x s, y s + s),
    // (x s + s, y s + s), (x s + s, y s).
    double footprintA[4] = {0, 0, 0, 0};
    double footprintB[4] = {0, 0, 0, 0};
    std::int32_t next = -1;    // index in the fragment array, -1 at the end
    std::int32_t behind = -1;  // the list behind this fragment, -1 for none
};

// How the elements of one material stack draw lines.
struct TileLineStyle {
    bool wireframe = false;
    bool hiddenLine = false;
    bool hiddenFill = false;
    bool lineFlag = false;  // every hit of the element opaque and nearest-only
    double halfWidth = 0.5;
};

class RenderTileSet;

// The per-sample storage of a tile being rendered: list heads, the depth
// that blocks each sample and the hit pool. Tiles take it from their set
// when prepared and give it back when released, so a frame reuses a few of
// these instead of mapping fresh memory for every tile.
struct TileScratch {
    // Both are filled for every tile.
    std::vector<std::int32_t, OverwritePagesAllocator<std::int32_t, kWorkerPagesMin>> lists;
    std::vector<float, OverwritePagesAllocator<float, kWorkerPagesMin>> blocking;
    // Blocks of one large page.
    ChunkedPool<SampleHit, (2 << 20) / sizeof(SampleHit)> hits;
};

class RenderTile {
public:
    static constexpr int kMaxListLength = 257;

    RenderTile(RenderTileSet* set, int sx0, int sx1, int sy0, int sy1, int samples);

    // Scan-converts the tile's triangles into its sample lists.
    void prepare();
    // Empties fragments and fills it with the pixel's fragment list; the
    // index of its first fragment, or -1.
    int gatherFragments(int px, int py, GrowArray<PixelFragment>& fragments);
    // The smallest depth of the pixel's hits (-1 for none) into depth when
    // given; builds the pixel's fragments into the tile's own array and
    // returns the first.
    int nearestDepth(int px, int py, double* depth);
    const GrowArray<PixelFragment>& ownFragments() const { return fragments_; }

    int elementCount() const { return count_; }
    const TileElement& element(int n) const { return elements_[n]; }
    const TilePlanes& planes(int n) const { return planes_[n]; }
    const TileTriangle& triangle(int n) const { return triangles_[n]; }
    // The head of a sample's hit list (tile-local sample coordinates).
    int listHead(int lx, int ly) const { return scratch_->lists[ly * sampleWidth() + lx]; }
    const SampleHit& hit(int index) const { return scratch_->hits[index]; }

    int sampleX0() const { return sx0_; }
    int sampleX1() const { return sx1_; }
    int sampleY0() const { return sy0_; }
    int sampleY1() const { return sy1_; }
    int pixelX0() const { return sx0_ / samples_; }
    int pixelX1() const { return sx1_ / samples_; }
    int pixelY0() const { return sy0_ / samples_; }
    int pixelY1() const { return sy1_ / samples_; }
    int sampleWidth() const { return sx1_ - sx0_ + 1; }

private:
    friend class RenderTileSet;

    // Gives the tile its slots: count triangles, element records and (when
    // planes is not null) planes, in the set's storage; setTriangle fills
    // slot n.
    void attach(TileTriangle* triangles, TileElement* elements, TilePlanes* planes, int count);
    void setTriangle(int n, const TileTriangle& t, const TilePlanes* planes, const TileElement& e);
    void rasterise(int n);
    void buildSegments(const TileElement& e, const TileLineStyle& style);
    void insertHit(int sx, int sy, const SampleHit& hit);
    void removeLaterOfObject(int from, int objectIndex);
    int newHit(const SampleHit& hit) { return scratch_->hits.append(hit); }
    // Builds a fragment from one head per sample; each sample's depth counts
    // the nodes taken from its list so far.
    int buildFragment(int px, int py, const int* heads, const int* depths,
                      GrowArray<PixelFragment>& out);
    void cornerWeights(const TileElement& e, const TilePlanes& p, double x, double y, double* u,
                       double* v) const;

    RenderTileSet* set_;
    int sx0_, sx1_, sy0_, sy1_;
    int samples_;
    // The n-th triangle, element record and (unless opaque-only) planes
    // belong together; n is the tile element index of hits and fragments.
    // They are slices of the set's arrays.
    TileTriangle* triangles_ = nullptr;
    TileElement* elements_ = nullptr;
    TilePlanes* planes_ = nullptr;
    int count_ = 0;
    // Per sample (in scratch_->blocking): the depth of the head when it is
    // opaque and not nearest-only, which hides every later hit that is not
    // nearest-only.
    static constexpr float kNoBlock = 3.0e38f;
    std::unique_ptr<TileScratch> scratch_;
    std::vector<float> spanMin_, spanMax_;
    std::vector<LineSegment2D> segments_;
    GrowArray<PixelFragment> fragments_;
};

class RenderTileSet {
public:
    static constexpr int kTileWidth = 512;
    static constexpr int kTileHeight = 16;
    static constexpr int kMaxSamples = 5;

    // Bins the scene's renderable objects seen through camera (null: the
    // settings' camera, else "dflt_cam"). Every object that binned at least
    // one triangle is appended to objects when given. The antialias value is
    // clamped to 1..5; a size below one sample, or no camera at all, leaves
    // the set empty (check valid()).
    RenderTileSet(Scene* scene, const RenderSettings& settings, Camera* camera, bool opaqueOnly,
                  GrowArray<Object*>* objects = nullptr);
    ~RenderTileSet();
    RenderTileSet(const RenderTileSet&) = delete;
    RenderTileSet& operator=(const RenderTileSet&) = delete;

    bool valid() const { return camera_ != nullptr && widthSamples_ > 0 && heightSamples_ > 0; }
    // Tiles that received at least one triangle.
    int tileCount() const { return workList_.count; }
    // The tile of work item i, prepared on the calling thread.
    RenderTile* tile(int i);
    // The tile of work item i as it stands, not prepared.
    RenderTile* tileAt(int i) const { return tiles_[workList_[i]]; }
    void releaseTile(int i);
    std::unique_ptr<TileScratch> takeScratch();
    void giveBackScratch(std::unique_ptr<TileScratch> scratch);
    int allTileCount() const { return tiles_.count; }
    // The most triangles any one tile holds.
    int largestTileElements() const;

    Camera* camera() const { return camera_; }
    Scene* scene() const { return scene_; }
    int samples() const { return samples_; }
    int widthSamples() const { return widthSamples_; }
    int heightSamples() const { return heightSamples_; }
    bool perspective() const { return perspective_; }
    bool opaqueOnly() const { return opaqueOnly_; }
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    double lens() const { return lens_; }
    double clipNear() const { return clipNear_; }
    double clipFar() const { return clipFar_; }
    // The object of an object index.
    Object* objectAt(int index) const;
    const TileLineStyle& lineStyle(int index) const { return lineStyles_[index]; }
    // The line segments of an element of the given half width: the edges
    // of its outline, or those of its edge list that are not apart from
    // its outline; edges on the object's silhouette move inwards by the
    // half width.
    void elementSegments(const TileElement& e, double halfWidth,
                         std::vector<LineSegment2D>& out) const;

    // Camera space to screen samples.
    void project(double x, double y, double z, float* sx, float* sy) const;

private:
    // One triangle on its way to one tile.
    struct BinRecord {
        int tile = 0;
        TileTriangle triangle;
        TilePlanes planes;
        TileElement element;
    };
    // One edge to draw: two vertex indices, and whether it lies on the
    // object's silhouette (the display geometry's edge table holds it): 1
    // held as a -> b, -1 as b -> a, 0 not on it.
    struct LineEdge {
        int a = 0, b = 0;
        int silhouette = 0;
    };
    // What the lines of one object's elements are drawn from, settled
    // before the tiles are prepared.
    struct ObjectLines {
        std::vector<float> screen;         // screen x, y of every vertex
        std::vector<LineEdge> edges;       // the edges of every line element
        std::vector<int> edgeFirst;        // per element: first edge, -1 when none
        std::vector<int> edgeCount;        // per element: its edges
        std::vector<std::uint8_t> listed;  // per element: the edges are its edge list
        std::vector<int> corners;          // per element: corners of its outline
        std::vector<int> cornerFirst;      // per element: first corner
        std::vector<int> cornerCount;
    };
    // Records in large pages; each binning thread appends the records of
    // its jobs to its own run of them.
    using RecordRun = std::vector<BinRecord, ZeroedPagesAllocator<BinRecord, kWorkerPagesMin>>;
    // One object's binning: what the main thread settles, then the records
    // its triangles make.
    // What an element takes from its part's material stack.
    struct PartLook {
        bool skipped = false;  // a matte surface in an opaque-only set
        std::uint8_t opaque = 0;
        int style = 0;
        bool lines = false;
    };
    struct ObjectJob {
        Object* object = nullptr;
        int index = 0;
        const PackedObjDB* mesh = nullptr;
        Matrix4x4 toCamera;
        bool partlyClear = false;
        bool cullPositive = false, cullNegative = false;
        bool lines = false;
        bool binned = false;
        std::vector<std::int32_t> elementStyle;  // -1: not drawn, else the line style
        std::vector<std::uint8_t> elementOpaque;
        ObjectLines lineData;               // for objects with lines
        int triangles = 0;                  // of its drawn elements, before clipping
        std::vector<Vector3D> cameraSpace;  // its vertices
        // The looks of parts 0 .. n - 1, and of parts without a stack.
        std::vector<PartLook> partLooks;
        PartLook noStackLook;
        bool classified = false;  // elementStyle and the rest are filled in
        // The first element of each of its chunks (see BinChunk).
        std::vector<int> chunkStarts;
    };
    // A run of consecutive elements of one object, binned as one piece of
    // work: a big object is cut into several so that it does not hold up
    // the team. Its records: [recordsBegin, recordsEnd) of its thread's run.
    struct BinChunk {
        int job = 0;
        int firstElement = 0, endElement = 0;
        int run = 0;
        size_t recordsBegin = 0, recordsEnd = 0;
        bool binned = false;
    };

    // On the calling thread: evaluates the object's geometry and display
    // flags, sets up its job and works out the looks of its parts; false
    // when the object draws nothing.
    bool prepareObject(Object* object, int index, int level, ObjectJob& job);
    // Fills in the job's element tables (style, opaque, triangles, chunks)
    // from its part looks; reads nothing but the job.
    static void classifyElements(ObjectJob& job);
    // The edges of the job's line elements, from the display geometry
    // evaluated with the camera-space positions of the mesh.
    void collectLineEdges(Object* object, int displayFlags, ObjectJob& job);
    // The job's vertices in camera space (and on the screen, for lines).
    void transformObject(ObjectJob& job) const;
    // Bins elements [first, end) of a transformed job; whether any
    // triangle went to a tile.
    bool binElements(const ObjectJob& job, int first, int end, RecordRun& records) const;
    // The records of a camera-space triangle (corners at or beyond the
    // near plane) for every tile its samples reach.
    void binTriangle(const Vector3D p[3], const TilePlanes& planes, const TileElement& e,
                     RecordRun& out) const;

    Scene* scene_;
    Camera* camera_ = nullptr;
    bool opaqueSurfaces_ = true;
    double pixelAspect_ = 1.0;
    bool opaqueOnly_;
    int renderLevel_ = 0;
    int samples_ = 1;
    GrowArray<RenderTile*> tiles_;
    GrowArray<int> workList_;
    std::vector<int> triangleCounts_;
    // Every tile's triangles, element records and planes, tile after tile.
    ZeroedArray<TileTriangle, kWorkerPagesMin> triangles_;
    ZeroedArray<TileElement, kWorkerPagesMin> elements_;
    ZeroedArray<TilePlanes, kWorkerPagesMin> planes_;
    double xScale_ = 1.0, yScale_ = 1.0;
    int widthSamples_ = 0, heightSamples_ = 0;
    bool perspective_ = true;
    double lens_ = 50.0, clipNear_ = 0.1, clipFar_ = 30000.0;
    int tilesDown_ = 0;
    bool hasRegion_ = false;
    RenderRect region_;
    std::vector<TileLineStyle> lineStyles_;
    // The line data of the objects with line styles, by object index.
    std::vector<ObjectLines> lines_;
    std::vector<Object*> objects_;
    std::mutex scratchMutex_;
    // The scratch each worker gave back last, by worker number.
    std::vector<std::unique_ptr<TileScratch>> freeScratch_;
};

// Clips a camera-space triangle (the camera looks down -z) to depth >=
// nearClip: 0, 3 or 4 corners in out.
int clipTriangleToNearPlane(const Vector3D in[3], double nearClip, Vector3D out[4]);

// Whether the object takes part in rendering by its option words and its
// parent's.
bool isRenderedObject(const Object& object);
