// The orders in which the workspace's operations visit the nodes of a
// layout tree.
#pragma once

#include "toolkit/frame/frame_tree_node.h"

// Node, first subtree, second subtree.
template <typename F>
void visitPreOrder(qvFrameTreeNode* node, F f) {
    if (!node) return;
    f(node);
    visitPreOrder(node->first.get(), f);
    visitPreOrder(node->second.get(), f);
}

// First subtree, second subtree, node.
template <typename F>
void visitPostOrder(qvFrameTreeNode* node, F f) {
    if (!node) return;
    visitPostOrder(node->first.get(), f);
    visitPostOrder(node->second.get(), f);
    f(node);
}

// Post-order, stopping at the first node for which f answers true; true
// when one did.
template <typename F>
bool visitPostOrderUntil(qvFrameTreeNode* node, F f) {
    if (!node) return false;
    if (visitPostOrderUntil(node->first.get(), f)) return true;
    if (visitPostOrderUntil(node->second.get(), f)) return true;
    return f(node);
}
