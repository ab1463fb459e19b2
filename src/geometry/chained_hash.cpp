/*
 * Implements bucket chains of int key and value nodes: insertion pushes onto the chosen bucket's
 * head, lookup and removal walk only that chain with an optional caller equality test, and
 * clearing frees every chain. The bucket index is used unchecked and must lie in 0..count()-1.
 */
#include "geometry/chained_hash.h"

#include <new>

// Frees all nodes with no release callbacks.
HashBuckets::~HashBuckets() {
    hashClear(*this);
}

namespace {

bool keysEqual(int stored, int wanted, HashKeyEquals equals, const void* context) {
    return equals ? equals(stored, wanted, context) : stored == wanted;
}

}  // namespace

int hashInsert(HashBuckets& buckets, int key, int value, int bucket) {
    // Keys are not checked for duplicates, so a newer node shadows an older equal one for lookup
    // and removal.
    auto* node = new (std::nothrow) HashNode{key, value, buckets.head(bucket)};
    if (node == nullptr) return -1;
    buckets.head(bucket) = node;
    return 0;
}

int hashLookup(const HashBuckets& buckets, int key, int* value, int bucket, HashKeyEquals equals,
               const void* context) {
    // A null value pointer makes this a pure membership test.
    for (const HashNode* node = buckets.head(bucket); node != nullptr; node = node->next) {
        if (keysEqual(node->key, key, equals, context)) {
            if (value != nullptr) *value = node->value;
            return 1;
        }
    }
    return 0;
}

int hashRemove(HashBuckets& buckets, int key, int bucket, HashKeyEquals equals,
               HashRelease releaseKey, HashRelease releaseValue, const void* context) {
    // Walking the link pointer lets the head node and inner nodes be unlinked the same way.
    for (HashNode** link = &buckets.head(bucket); *link != nullptr; link = &(*link)->next) {
        HashNode* node = *link;
        if (!keysEqual(node->key, key, equals, context)) continue;
        *link = node->next;
        if (releaseKey) releaseKey(node->key);
        if (releaseValue) releaseValue(node->value);
        delete node;
        return 1;
    }
    return 0;
}

int hashClear(HashBuckets& buckets, HashRelease releaseKey, HashRelease releaseValue) {
    int freed = 0;
    for (int b = 0; b < buckets.count(); ++b) {
        HashNode* node = buckets.head(b);
        while (node != nullptr) {
            HashNode* next = node->next;
            if (releaseKey) releaseKey(node->key);
            if (releaseValue) releaseValue(node->value);
            delete node;
            ++freed;
            node = next;
        }
        // Heads are reset so the buckets stay usable after clearing.
        buckets.head(b) = nullptr;
    }
    return freed;
}
