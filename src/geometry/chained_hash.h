// Chained hashing of int keys to int values over an array of bucket heads;
// the caller picks the bucket. The vertex merge table of packed meshes keys
// vertex indices by a hash of the vertex and tells equal vertices apart with
// its own equality test.
#pragma once

#include <cstddef>
#include <vector>

struct HashNode {
    int key;
    int value;
    HashNode* next;
};

class HashBuckets {
public:
    explicit HashBuckets(int count = 0) : heads_(static_cast<size_t>(count > 0 ? count : 0)) {}
    ~HashBuckets();
    HashBuckets(const HashBuckets&) = delete;
    HashBuckets& operator=(const HashBuckets&) = delete;

    int count() const { return static_cast<int>(heads_.size()); }
    HashNode*& head(int bucket) { return heads_[static_cast<size_t>(bucket)]; }
    HashNode* head(int bucket) const { return heads_[static_cast<size_t>(bucket)]; }

private:
    std::vector<HashNode*> heads_;
};

// Equality of a stored key and a looked-up key; null means plain ==.
using HashKeyEquals = bool (*)(int stored, int wanted, const void* context);
// Called on a removed or cleared node's key or value; null for none.
using HashRelease = void (*)(int keyOrValue);

// Pushes a node at the head of the bucket. -1 when no node can be made, else 0.
int hashInsert(HashBuckets& buckets, int key, int value, int bucket);
// The value of the first node of the bucket whose key is equal: 1, else 0.
int hashLookup(const HashBuckets& buckets, int key, int* value, int bucket,
               HashKeyEquals equals = nullptr, const void* context = nullptr);
// Unlinks and frees the first equal node, calling the releases: 1, else 0.
int hashRemove(HashBuckets& buckets, int key, int bucket, HashKeyEquals equals,
               HashRelease releaseKey, HashRelease releaseValue, const void* context);
// Frees every node; returns how many there were.
int hashClear(HashBuckets& buckets, HashRelease releaseKey = nullptr,
              HashRelease releaseValue = nullptr);
