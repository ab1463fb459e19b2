// The pixels of a very large image kept in a temporary file, cut into fixed
// tiles, with only a bounded number of tiles in memory at once: the least
// recently used one is evicted (written back only when dirty) when a further
// tile is needed. The store works on raw pixel bytes and knows no colour.
//
// Backing file: tile after tile in index order (column + row x tilesAcross),
// each exactly tileBytes long, pixels row-major inside a tile; no header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/grow_array.h"

class TileStore {
public:
    struct TileRecord {
        std::uint8_t* data = nullptr;  // the buffer while the tile is in memory
        int slot = -1;                 // position in the resident list, -1 when out
        bool dirty = false;            // written since it was loaded
        bool used = false;             // ever loaded (its bytes are then on file once evicted)
        std::uint64_t lastUse = 0;     // stamp of the last access
    };

    // Creates the zero-filled backing file atomically in folder (the system's
    // temporary folder when null or empty). When the file cannot be made or
    // filled the store is not ok() and every tile access fails.
    TileStore(int width, int height, int tileWidth, int tileHeight, int bytesPerPixel,
              int maxResident, const char* folder = nullptr);
    // Frees the tiles, closes the file and deletes it.
    ~TileStore();
    TileStore(const TileStore&) = delete;
    TileStore& operator=(const TileStore&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    int tilesAcross() const { return tilesAcross_; }
    int tilesDown() const { return tilesDown_; }
    int tileCount() const { return tiles_.count; }
    int residentCount() const { return resident_.count; }
    int maxResident() const { return maxResident_; }
    int bytesPerPixel() const { return bytesPerPixel_; }
    const TileRecord& tile(int index) const { return tiles_[index]; }

    // The tile and byte offset inside it of pixel (x, y), which must lie in
    // the image.
    void locate(int x, int y, int& tileIndex, int& byteOffset) const;
    // The tile's record with its data in memory, or null when the file
    // cannot be read or written.
    TileRecord* loadTile(int tileIndex);
    // The pixel's bytes in its in-memory tile, or null.
    std::uint8_t* pixelAt(int x, int y);
    // Copies bytesPerPixel bytes into the pixel; -1 (and nothing written)
    // when its tile cannot be loaded.
    int writePixel(int x, int y, const void* bytes);
    // Copies the pixels of x0..x1, y0..y1 (inclusive) row by row into out,
    // packed; -1 as soon as a tile cannot be loaded.
    int readRect(int x0, int y0, int x1, int y1, void* out);
    // The reverse, marking the tiles dirty.
    int writeRect(int x0, int y0, int x1, int y1, const void* in);

private:
    bool writeBack(const TileRecord& record, int index);

    std::string path_;
    int fd_ = -1;
    // 64 bits: a 32-bit stamp bumped on every pixel access would wrap.
    std::uint64_t clock_ = 0;
    GrowArray<TileRecord> tiles_;
    int maxResident_ = 1;
    GrowArray<int> resident_;
    int width_;
    int height_;
    int tileWidth_;
    int tileHeight_;
    int tilesAcross_ = 0;
    int tilesDown_ = 0;
    int bytesPerPixel_;
    std::int64_t tileBytes_ = 0;
};
