/*
 * Checks qvRect and qvPoint arithmetic. A table applies each qvRect operation to a copy of its
 * start rectangle through a captureless lambda and compares the result with the expected
 * rectangle, with SCOPED_TRACE naming the case on failure. Further tests cover measures and RECT
 * conversion, point containment and line intersection for rectangles whose top is the larger y,
 * and qvPoint's accessors and POINT conversion, null pointers included.
 */
#include "toolkit/rect.h"

#include "win32_gtest.h"

namespace {

// One table row: the start rectangle, the operation as a plain function pointer (which a lambda
// without captures converts to), and the rectangle it must give.
struct RectCase {
    const char* name;
    qvRect start;
    void (*apply)(qvRect&);
    qvRect expected;
};

}  // namespace

TEST(Rect, OperationsTable) {
    // In setWidth and setHeight the second number is the anchor. As the cases show, 0 keeps the
    // left edge, 1 the right or bottom edge, 2 the centre, and 3 leaves the rectangle unchanged.
    // Centring 10..20 to width 7 takes the centre 15, minus 7 / 2 = 3, giving 12..19; to width 4
    // it gives 13..17. centerAt(0, 0) on -7..0 likewise gives -3..4.
    const RectCase cases[] = {
        {"setWidth centre, odd width keeps its last pixel",
         {10, 0, 20, 5},
         [](qvRect& r) { r.setWidth(7, 2); },
         {12, 0, 19, 5}},
        {"setWidth centre, even width",
         {10, 0, 20, 5},
         [](qvRect& r) { r.setWidth(4, 2); },
         {13, 0, 17, 5}},
        {"setWidth left anchor",
         {10, 0, 20, 5},
         [](qvRect& r) { r.setWidth(3, 0); },
         {10, 0, 13, 5}},
        {"setWidth right anchor",
         {10, 0, 20, 5},
         [](qvRect& r) { r.setWidth(3, 1); },
         {17, 0, 20, 5}},
        {"setWidth unknown anchor changes nothing",
         {10, 0, 20, 5},
         [](qvRect& r) { r.setWidth(3, 3); },
         {10, 0, 20, 5}},
        {"setHeight centre, odd height",
         {0, 10, 5, 20},
         [](qvRect& r) { r.setHeight(7, 2); },
         {0, 12, 5, 19}},
        {"setHeight bottom anchor",
         {0, 10, 5, 20},
         [](qvRect& r) { r.setHeight(4, 1); },
         {0, 16, 5, 20}},
        {"growWidth: amount first, anchor second",
         {10, 0, 20, 5},
         [](qvRect& r) { r.growWidth(4, 1); },
         {6, 0, 20, 5}},
        {"growHeight from the top",
         {0, 0, 5, 5},
         [](qvRect& r) { r.growHeight(3, 0); },
         {0, 0, 5, 8}},
        {"inset shrinks, negative grows",
         {0, 0, 10, 10},
         [](qvRect& r) { r.inset(2, -1); },
         {2, -1, 8, 11}},
        {"moveTo keeps the size",
         {3, 4, 13, 9},
         [](qvRect& r) { r.moveTo(-5, 20); },
         {-5, 20, 5, 25}},
        {"moveToOrigin", {3, 4, 13, 9}, [](qvRect& r) { r.moveToOrigin(); }, {0, 0, 10, 5}},
        {"centerAt", {0, 0, 10, 4}, [](qvRect& r) { r.centerAt(50, 50); }, {45, 48, 55, 52}},
        {"centre truncates toward zero",
         {-7, -7, 0, 0},
         [](qvRect& r) { r.centerAt(0, 0); },
         {-3, -3, 4, 4}},
        {"offsetAndResize",
         {1, 1, 2, 2},
         [](qvRect& r) { r.offsetAndResize(10, 20, 5, 6); },
         {11, 21, 16, 27}},
        {"setPositionAndSize",
         {},
         [](qvRect& r) { r.setPositionAndSize(4, 5, 6, 7); },
         {4, 5, 10, 12}},
        {"union includes the zero rectangle's corner",
         {5, 5, 10, 10},
         [](qvRect& r) { r.unionWith(qvRect()); },
         {0, 0, 10, 10}},
        {"include is a union",
         {5, 5, 10, 10},
         [](qvRect& r) {
             // The result is the same box as a union: left -1 and bottom 20 from the added
             // rectangle, top 5 and right 10 from the start.
             r.include({-1, 7, 3, 20});
         },
         {-1, 5, 10, 20}},
        {"intersect overlapping",
         {0, 0, 10, 10},
         [](qvRect& r) {
             // The overlap keeps the larger left and top and the smaller right and bottom: 5, 0,
             // 10, 7.
             r.intersectWith({5, -5, 20, 7});
         },
         {5, 0, 10, 7}},
        {"intersect touching gives zero",
         {0, 0, 10, 10},
         [](qvRect& r) {
             // Rectangles that share only the edge x = 10 give all zeros, not an empty rectangle
             // at 10.
             r.intersectWith({10, 0, 20, 10});
         },
         {0, 0, 0, 0}},
        {"intersect disjoint gives zero",
         {0, 0, 10, 10},
         [](qvRect& r) {
             r.intersectWith({30, 30, 40, 40});
         },
         {0, 0, 0, 0}},
        {"keepInside moves up and left",
         {90, 90, 110, 120},
         [](qvRect& r) {
             // The rectangle moves by its overflow. Right 110 is 10 past 100 and bottom 120 is 20
             // past, so it shifts to 80, 70 and keeps its 20 x 30 size.
             r.keepInside({0, 0, 100, 100});
         },
         {80, 70, 100, 100}},
        {"keepInside: taller than the bounds ends on their top",
         {10, 40, 20, 200},
         [](qvRect& r) {
             // A height of 160 cannot fit in 100, so the top edge wins and the rectangle runs from
             // 0 to 160.
             r.keepInside({0, 0, 100, 100});
         },
         {10, 0, 20, 160}},
        {"keepInside: wider than the bounds ends on their left",
         {-50, 10, 150, 20},
         [](qvRect& r) {
             // A width of 200 against 100: the left edge wins, giving 0 to 200.
             r.keepInside({0, 0, 100, 100});
         },
         {0, 10, 200, 20}},
        {"snap: tie of left and top goes left",
         {20, 20, 30, 30},
         [](qvRect& r) {
             // The distances are 20 to the left and top edges and 70 to the right and bottom; on
             // the tie the left edge is taken.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {0, 20, 10, 30}},
        {"snap: nearest is top",
         {40, 10, 50, 20},
         [](qvRect& r) {
             // The top edge is 10 away and the left edge 40.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {40, 0, 50, 10}},
        {"snap: nearest is right",
         {80, 40, 90, 50},
         [](qvRect& r) {
             // The right edge is 10 away, against 80 to the left.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {90, 40, 100, 50}},
        {"snap: nearest is bottom",
         {40, 85, 50, 95},
         [](qvRect& r) {
             // The bottom edge is 5 away.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {40, 90, 50, 100}},
        {"snap: touching an edge does not move",
         {0, 40, 10, 50},
         [](qvRect& r) {
             // A distance of 0 to the left edge leaves the rectangle where it is.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {0, 40, 10, 50}},
        {"snap: first kept inside, then touching",
         {95, 40, 105, 50},
         [](qvRect& r) {
             // Sticking 5 past the right edge, the rectangle is first pulled in to 90..100, after
             // which it touches the right edge and stays.
             r.snapToNearestEdge({0, 0, 100, 100});
         },
         {90, 40, 100, 50}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        qvRect r = c.start;
        c.apply(r);
        EXPECT_EQ(c.expected, r);
    }
}

TEST(Rect, Measures) {
    // Width 30 and height 5 give area 150. The centre y is (20 + 25) / 2 = 22.5, truncated to 22.
    qvRect r(10, 20, 40, 25);
    EXPECT_EQ(30, r.getWidth());
    EXPECT_EQ(5, r.getHeight());
    EXPECT_EQ(150, r.getArea());
    EXPECT_EQ(25, r.getCenterX());
    EXPECT_EQ(22, r.getCenterY());
    RECT out;
    r.toRECT(&out);
    EXPECT_EQ(10, out.left);
    EXPECT_EQ(20, out.top);
    EXPECT_EQ(40, out.right);
    EXPECT_EQ(25, out.bottom);
    qvRect copy;
    // assign returns the rectangle itself, so its result can be compared directly.
    EXPECT_EQ(r, copy.assign(r));
    EXPECT_TRUE(copy.equals(r));
    copy.setBottom(26);
    EXPECT_TRUE(copy.notEquals(r));
}

TEST(Rect, ContainsPointIncludesEdgesInBothOrientations) {
    struct Case {
        qvRect rect;
        qvPoint point;
        bool inside;
    };
    // Both the right and bottom edges count as inside. A rectangle given with top 10 and bottom 0
    // contains the same points as one written the usual way round.
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0}, true},   {{0, 0, 10, 10}, {10, 10}, true},
        {{0, 0, 10, 10}, {10, 5}, true},  {{0, 0, 10, 10}, {11, 5}, false},
        {{0, 0, 10, 10}, {5, -1}, false}, {{0, 10, 10, 0}, {5, 10}, true},  // y-up
        {{0, 10, 10, 0}, {5, 0}, true},   {{0, 10, 10, 0}, {5, 11}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect << " " << c.point);
        EXPECT_EQ(c.inside, c.rect.containsPoint(c.point));
    }
}

TEST(Rect, IntersectsLineOnYUpRectangles) {
    // Profile hit-testing: top is the larger y.
    const qvRect box(0, 10, 10, 0);
    struct Case {
        const char* name;
        qvPoint p1, p2;
        bool hits;
    };
    // Touching an edge counts as a hit, as the vertical line ending at y = 10 and the horizontal
    // line along y = 0 show. The steep line from (4, 30) to (6, -30) crosses x = 5 at y = 0,
    // inside the box.
    const Case cases[] = {
        {"crosses diagonally", {-5, -5}, {15, 15}, true},
        {"passes above", {-5, 20}, {15, 30}, false},
        {"passes below", {-5, -1}, {15, -3}, false},
        {"left of the box", {-10, 0}, {-1, 10}, false},
        {"vertical through", {5, -20}, {5, 20}, true},
        {"vertical above", {5, 11}, {5, 20}, false},
        {"vertical ending on the top edge", {5, 10}, {5, 20}, true},
        {"horizontal along the bottom edge", {-5, 0}, {15, 0}, true},
        {"steep, enters through the top", {4, 30}, {6, -30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.hits, box.intersectsLine(c.p1, c.p2));
    }
}

TEST(Point, AccessorsAndWin32Conversion) {
    qvPoint p(3, -4);
    p.offset(2, 2);
    EXPECT_EQ(qvPoint(5, -2), p);
    EXPECT_EQ(5, p.getHorizontal());
    EXPECT_EQ(-2, p.getVertical());
    POINT w = {0, 0};
    p.toPOINT(&w);
    EXPECT_EQ(5, w.x);
    EXPECT_EQ(-2, w.y);
    p.toPOINT(nullptr);  // nothing happens
    POINT in = {7, 8};
    p.fromPOINT(&in);
    EXPECT_EQ(qvPoint(7, 8), p);
    // fromPOINT with null also leaves the point unchanged.
    p.fromPOINT(nullptr);
    EXPECT_EQ(qvPoint(7, 8), p);
    EXPECT_TRUE(p.notEquals(qvPoint(7, 9)));
}
