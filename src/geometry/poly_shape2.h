// PolyShape2: a planar polygon set of any number of closed loops.
//
// Loops share one vertex array and are held as a list of links, prec: every
// entry stands for the edge from its vertex to the vertex of the entry it
// links to. Several entries may name one vertex (after welding, bridging and
// cutting); a deleted or taken entry has vertexID -1. Entries are only ever
// appended; compact() is the one operation that drops them.
//
// After orientation (y up) outer loops run counter-clockwise and holes
// clockwise, so the inside of every loop lies to the left of its edges.
//
// The set derives from PointGrid: buildEdgeGrid() files every live entry's
// vertex in the grid, and the convex decomposition finds the vertices near a
// candidate triangle through it.
#pragma once

#include <iosfwd>
#include <set>

#include "core/grow_array.h"
#include "core/vector.h"
#include "geometry/index_set.h"
#include "geometry/line_segment2.h"
#include "geometry/point_grid.h"

// One link of a polygon set.
struct PrecEntry {
    int vertexID = -1;  // index into the vertices; -1 = deleted or taken
    int next = -1;      // the entry that follows in the loop; -1 = none
};

std::ostream& operator<<(std::ostream& out, const PrecEntry& entry);

class PolyShape2;

// Loops as plain point arrays, for moving loops in and out of a polygon set.
class LoopList2 : public GrowArray<GrowArray<Vector2D>> {
public:
    LoopList2() = default;
    // The loops of a set, as extractLoops() gives them.
    explicit LoopList2(const PolyShape2& shape);
    // Thins every loop: a point closer than distance to the point kept before it is dropped
    // (the first point is always kept), and only loops left with more than two points stay.
    // The flag is accepted for the callers' form and changes nothing.
    void simplifyLoopSpacing(double distance, bool flag);
};

class PolyShape2 : public PointGrid {
public:
    // For grid point k, the entry whose vertex it is (see buildEdgeGrid).
    GrowArray<int> gridEdges;
    GrowArray<PrecEntry> prec{0, 20};
    GrowArray<Vector2D> vertices{0, 20};
    // Either empty or one value per vertex; a vertex made on an edge gets
    // the interpolated value.
    GrowArray<Vector2D> attributes{0, 20};

    // Drops every entry, vertex and attribute (storage kept), and any drain
    // under way.
    void clear();

    // Appends the points as a new closed loop. Returns the entry count.
    int addLoop(const GrowArray<Vector2D>& points);
    // Empties the list and appends one point array per loop. -1 when a loop
    // runs into a deleted entry, else 0.
    int extractLoops(LoopList2& list) const;
    // clear(), then addLoop() for every loop of the list.
    void rebuildFromLoops(const LoopList2& list);

    // Drains the set loop by loop: out receives the vertex indices of the
    // next loop (at most maxCount of them; the next call continues the same
    // loop), and the taken entries are deleted. 1 while something was taken
    // or a loop was completed, 0 when nothing is left to start from.
    int takeLoop(GrowArray<int>& out, int maxCount);
    // As takeLoop(), starting at the given entry. Always 1.
    int takeLoopFrom(int entry, GrowArray<int>& out, int maxCount);

    // 1 when the given vertex lies inside the loop through entry, by
    // crossings of a horizontal ray; else 0.
    int loopContainsPoint(int entry, int vertex) const;
    // 1 when the loop through entry runs clockwise (also for a negative entry
    // or an open chain), else 0.
    int isClockwise(int entry) const;
    // Reverses the loop through entry; an open chain is left unchanged.
    void reverseLoop(int entry);
    // The first live entry that links to entry, else -1.
    int findPredecessor(int entry) const;

    // Orients every loop by its nesting depth: outer loops counter-clockwise,
    // holes clockwise, islands in holes counter-clockwise again.
    void orientLoopsByNesting();
    // The loops' first entries in discovery order and their nesting depths
    // (0 outer, 1 hole, ...); orients them as orientLoopsByNesting() when
    // orient is set.
    void classifyLoops(GrowArray<int>& firstEntries, GrowArray<int>& depths, bool orient);

    // Gives vertices within distance of each other one vertex and drops the
    // zero-length edges that this makes. Does nothing when guard > 0.
    void weldVertices(double distance, int guard);
    // Drops loop vertices that lie within tolerance of the line through
    // their neighbours; a loop that shrinks to two entries disappears.
    void removeCollinear(double tolerance);
    // Rebuilds the arrays from the live entries only.
    void compact();
    // Adds the two directed edges between the vertices of entries a and b:
    // joins two loops into one, or splits one loop into two.
    void connectVertices(int a, int b);

    // Files the vertex of every live entry in a grid of about two cells per
    // point. Call once before the first nextConvexPiece(); the vertices then
    // keep their places until the last piece is taken.
    void buildEdgeGrid();
    // Removes one convex piece from the set and puts its vertex indices into
    // out in loop order (at most maxVertices). 1 for a piece; 0 when none is
    // left or the call's work budget ran out; -1 when a loop walk met a
    // deleted entry. Holes are bridged into their outer loops on the way.
    int nextConvexPiece(GrowArray<int>& out, int maxVertices);

    // Scales the vertices about the centre of their bounds so that the
    // larger extent becomes 2 * size, and moves that centre to the origin
    // when toOrigin is set. Returns the old centre (z 0).
    Vector3D normalizeToBox(double size, bool toOrigin);

    // Work units (candidate triangle tests and vertices examined) one call of
    // nextConvexPiece() may spend. A count, not a clock, so that the pieces
    // never depend on the machine's speed.
    static constexpr long kConvexPieceWorkBudget = 20000000;

    // Clipping and overlap resolution (poly_shape2_clip.cpp).

    // Nudges every vertex that lies within tolerance of another edge (and
    // projects inside it) by a small pseudo-random step, pass after pass until
    // no vertex is that close, for at most kMaxSeparationPasses passes. The
    // steps come from a chain seeded afresh on every call, so a set always
    // gives the same result, in any run and any process.
    void separateNearVertices(double tolerance);
    // Splits every two crossing edges at one new vertex that both then share.
    void insertIntersections();
    // values receives, for every entry, the winding number of the region just
    // to the right of its edge; -999 for entries without an edge of length.
    void edgeWinding(GrowArray<int>& values);
    // Turns oriented loops (outer counter-clockwise, holes clockwise) into the
    // boundary of their union, holes kept: the region whose winding number is
    // above 0, bounded by closed loops with it on their left. Decided exactly
    // on a fine integer grid (see snapped_union.h), so crossings, touching
    // vertices and shared or partly shared edges in either direction resolve
    // alike however they are rounded. Nearly collinear vertices are dropped
    // afterwards; renumbers entries and vertices.
    void resolveOverlaps();
    // Cuts every loop along the infinite line and closes each piece on its own
    // side. 0; -1 when the cut sites do not pair up, the set then left as it
    // was before the call.
    int cutAlongLine(const LineSegment2& line);
    // Adds a vertex wherever an edge crosses the line (not at its ends). 0.
    int splitAtLine(const LineSegment2& line);
    // Cuts (or, with splitOnly, splits) along the vertical grid lines
    // originX + i * tileWidth and then the horizontal lines originY + j *
    // tileHeight that cross the bounds; a size that is not above 0 makes no
    // lines in its direction, and a size so small that it would make more than
    // kMaxGridLines lines is widened to make that many. 0; -1 when a cut failed.
    int cutIntoGrid(double tileWidth, double tileHeight, double originX, double originY,
                    bool splitOnly);
    // Keeps of every closed loop the part inside the sector from startAngle to
    // endAngle (degrees from +y towards +x) about the centre of the bounds of
    // all vertices, closed through that centre. 0.
    int sectorClip(double startAngle, double endAngle);
    // Replaces every sharp convex tip drawn as a doubled vertex (sides at most
    // spikeAngle degrees apart) by a short flat end: the two points distance
    // back along the incoming side and the two distance along the outgoing
    // side, after dropping the points crowded within 0.25 of the tip. 0.
    int pullBackSpikes(double spikeAngle, double distance);

    // The working record of one sector clip.
    struct SectorClip {
        Vector2D centre;
        double start = 0.0;  // both wrapped into [0, 360)
        double end = 0.0;
        double span = 0.0;  // end - start as given
    };
    // Inserts one vertex where the ray from the clip centre at the angle
    // crosses the loop through firstEntry: on the first edge, in loop order,
    // that it crosses strictly inside. The new entry is flagged.
    void insertRayCrossing(double angle, int firstEntry, const SectorClip& clip,
                           GrowArray<unsigned char>& flags);

    static constexpr int kMaxSeparationPasses = 64;
    static constexpr int kMaxGridLines = 1024;

private:
    // Appends the vertex at parameter t of the edge from vertex a to vertex b
    // (its position given), with the interpolated attribute when attributes
    // are kept. Returns its index.
    int appendVertexOnEdge(int a, int b, double t, const Vector2D& position);
    // Entry at a valid index, for walks.
    bool isLive(int entry) const {
        return entry >= 0 && entry < prec.count && prec.data[entry].vertexID >= 0;
    }
    const Vector2D& vertexOf(int entry) const { return vertices.data[prec.data[entry].vertexID]; }
    int takeFrom(int start, GrowArray<int>& out, int maxCount);
    void discoverLoops(GrowArray<int>& firstEntries, GrowArray<int>& depths, bool orient);
    // For every query vertex, loopContainsPoint(entry, vertex), answered
    // together by one sweep.
    void loopContainsPoints(int entry, const GrowArray<int>& queries,
                            GrowArray<unsigned char>& inside) const;
    // Files the vertices of gridEdges in a grid sized to their count.
    void fileGridEdges();
    // Files the vertices of gridEdges in the two corner grids instead of the
    // grid (see buildEdgeGrid).
    void fileCorners();
    // Files the live entries of gridEdges in the grid of all corners again.
    void refileLiveCorners();
    // Drops the deleted entries from gridEdges and files the rest again.
    void refileLiveGridEdges();
    int predecessorOf(int entry) const;
    // Puts a live entry back among the starts of convex pieces.
    void reopen(int entry);
    // Every live entry becomes a start of convex pieces.
    void fileStarts();
    void notePredecessor(int entry, int predecessor);
    int growConvexChain(int s, GrowArray<int>& chain, int maxVertices, long& work, bool mayBridge,
                        int& searched);

    // The drain of takeLoop() that is under way, so the next call continues it.
    bool takeInProgress_ = false;
    int takeNext_ = -1;
    // An edge of a convex chain and the side of it a point lies on: above 0
    // on its left, 0 on its line, below 0 on its right (twice the area of the
    // triangle the edge makes with the point). No length threshold, so short
    // edges bound a piece as long ones do; a zero-length edge bounds nothing.
    struct ChainEdge {
        Vector2D from, direction;
        double side(const Vector2D& p) const { return cross2D(direction, p - from); }
    };
    // Scratch of the convex decomposition.
    GrowArray<ChainEdge> halfPlanes_;
    GrowArray<int> chain_;
    // The last chain ended at a cap (bridging or work), not at its geometry.
    bool chainCapped_ = false;
    // The live entries that may start a convex piece, and the entry count
    // up to which bridging may add entries (both set by buildEdgeGrid).
    IndexSet open_;
    bool startsFiled_ = false;
    // Per entry, the entry that links to it, as far as the decomposition
    // knows (checked before use).
    GrowArray<int> predecessors_;
    // Entries the decomposition deleted since the grid was last filed.
    int deletedSinceFiling_ = 0;
    // A small set is searched through two bucket grids, cheap to fill,
    // instead of the point grid: one of every filed entry, one of the
    // vertices whose corner was not strictly convex when filed. Only such a
    // corner can poke into a candidate triangle whose other sides are known
    // to be clear (the inside lies left of every edge), so a triangle with
    // none of them inside holds no vertex at all, and the grid of all
    // corners is searched only for a triangle that has one.
    struct Corner {
        Vector2D point;
        int entry;
    };
    struct CornerGrid {
        int columns = 1, rows = 1;
        double minX = 0.0, minY = 0.0, scaleX = 0.0, scaleY = 0.0;
        // Cell c (x + y * columns) holds slots starts[c] .. starts[c + 1] - 1.
        GrowArray<int> starts;
        GrowArray<Corner> slots;
        GrowArray<int> cellScratch;  // per corner being filed, its cell
        // Files the corners in cells of about perCell corners each.
        void build(const GrowArray<Corner>& corners, double perCell);
        // Calls visit(corner) for the corners in the cells that the
        // rectangle touches, until one answers true; true then.
        template <typename Visit>
        bool anyNear(double x0, double x1, double y0, double y1, Visit&& visit) const;
        int column(double x) const {
            double v = (x - minX) * scaleX;
            return v <= 0.0 ? 0 : (v >= columns - 1 ? columns - 1 : static_cast<int>(v));
        }
        int row(double y) const {
            double v = (y - minY) * scaleY;
            return v <= 0.0 ? 0 : (v >= rows - 1 ? rows - 1 : static_cast<int>(v));
        }
    };
    bool cornerSearch_ = false;
    GrowArray<Corner> cornerScratch_;
    CornerGrid allCorners_, bentCorners_;
    int bridgedEntryLimit_ = 64;
    // Candidates this close (squared) to a corner of the triangle tested are
    // taken for that corner (set by buildEdgeGrid).
    double nearDistance2_ = 0.001;
};

// One unit normal per point of a closed loop: the average of the incoming
// and outgoing directions turned a quarter turn clockwise, which points
// outwards for a counter-clockwise loop.
void loopVertexNormals(const GrowArray<Vector2D>& points, GrowArray<Vector2D>& normals);
