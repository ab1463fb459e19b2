#include "geometry/segment_tree.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/shape2_db.h"

namespace {

// Nodes whose direction is shorter than this (squared) split nothing.
constexpr double kMinSquaredLength = 0.001;

}  // namespace

int SegmentTree::addNode(const Vector2D& p, const Vector2D& q, int tag) {
    Node node;
    node.line.set(p, q);
    node.tag = tag;
    return nodes_.append(node);
}

void SegmentTree::insert(const Vector2D& p, const Vector2D& q, int tag) {
    if (nodes_.count == 0) {
        addNode(p, q, tag);
        return;
    }
    // Pieces still to place, each with the node it has reached.
    struct Piece {
        Vector2D p, q;
        int node;
    };
    std::vector<Piece> pending{{p, q, 0}};
    while (!pending.empty()) {
        Piece piece = pending.back();
        pending.pop_back();
        const Node& node = nodes_[piece.node];
        // A very short node has no reliable line: it splits nothing and
        // keeps everything on its front side (searched both ways).
        bool splits = node.line.squaredLength() >= kMinSquaredLength;
        double sp = splits ? node.line.signedDistance(piece.p) : 1.0;
        double sq = splits ? node.line.signedDistance(piece.q) : 1.0;
        auto send = [&](const Vector2D& a, const Vector2D& b, bool front) {
            int child = front ? nodes_[piece.node].front : nodes_[piece.node].back;
            if (child < 0) {
                int made = addNode(a, b, tag);
                (front ? nodes_[piece.node].front : nodes_[piece.node].back) = made;
            } else {
                pending.push_back({a, b, child});
            }
        };
        if ((sp >= 0 && sq >= 0) || (sp <= 0 && sq <= 0)) {
            send(piece.p, piece.q, sp + sq >= 0);
            continue;
        }
        // The segment crosses the node's line: each part goes its own way.
        double t = sp / (sp - sq);
        Vector2D cut(piece.p.x + t * (piece.q.x - piece.p.x),
                     piece.p.y + t * (piece.q.y - piece.p.y));
        send(piece.p, cut, sp > 0);
        send(cut, piece.q, sq > 0);
    }
}

int SegmentTree::nearestTag(const Vector2D& p, double maxDistance) const {
    int best = -1;
    double bestDistance = maxDistance;
    // Nodes to visit, each with the distance of the line that led there
    // (0 for the near side): a far side is skipped once something nearer
    // than its line was found.
    std::vector<std::pair<int, double>> pending;
    if (nodes_.count > 0) pending.push_back({0, 0.0});
    while (!pending.empty()) {
        auto [index, lineDistance] = pending.back();
        pending.pop_back();
        if (lineDistance > bestDistance) continue;
        const Node& node = nodes_[index];
        double t = 0;
        Vector2D end = node.line.pointAt(1.0);
        double distance = pointSegmentDistance2D(p, node.line.origin, end, t);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = node.tag;
        }
        bool splits = node.line.squaredLength() >= kMinSquaredLength;
        double side = splits ? node.line.signedDistance(p) : 0.0;
        int near = side >= 0 ? node.front : node.back;
        int far = side >= 0 ? node.back : node.front;
        // The far side is searched only when the line is nearer than the
        // best found; it is pushed first so the near side is searched first.
        if (far >= 0 && std::fabs(side) <= bestDistance) pending.push_back({far, std::fabs(side)});
        if (near >= 0) pending.push_back({near, 0.0});
    }
    return best;
}
