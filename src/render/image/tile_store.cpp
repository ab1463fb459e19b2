/*
 * Keeps a large image's pixels in a temporary file of fixed-size tiles and pages at most
 * maxResident of them into memory. The constructor sizes the tile grid and fills the file with
 * zeros; every pixel or rectangle access goes through locate, which maps a pixel to a tile and an
 * offset, and then through loadTile, which stamps the tile with the clock for LRU order. When all
 * slots are full, loadTile writes the least recently used tile back if dirty and reuses its
 * buffer. Each resident list entry and each tile's slot point at each other.
 */
#include "render/image/tile_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace {

// Whole-buffer positioned I/O: true only when every byte went through.
bool readAt(int fd, void* buffer, std::int64_t n, std::int64_t offset) {
    // Loops because pread and pwrite may move fewer bytes than asked; a result of 0 (end of file)
    // or -1 counts as failure.
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (n > 0) {
        ssize_t got = pread(fd, p, static_cast<size_t>(n), offset);
        if (got <= 0) return false;
        p += got;
        n -= got;
        offset += got;
    }
    return true;
}

bool writeAt(int fd, const void* buffer, std::int64_t n, std::int64_t offset) {
    auto* p = static_cast<const std::uint8_t*>(buffer);
    while (n > 0) {
        ssize_t put = pwrite(fd, p, static_cast<size_t>(n), offset);
        if (put <= 0) return false;
        p += put;
        n -= put;
        offset += put;
    }
    return true;
}

}  // namespace

TileStore::TileStore(int width, int height, int tileWidth, int tileHeight, int bytesPerPixel,
                     int maxResident, const char* folder)
    : maxResident_(maxResident < 1 ? 1 : maxResident),
      width_(width),
      height_(height),
      tileWidth_(tileWidth),
      tileHeight_(tileHeight),
      bytesPerPixel_(bytesPerPixel) {
    tiles_.step = 10;
    resident_.step = 10;
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0 || bytesPerPixel <= 0)
        return;
    tileBytes_ = static_cast<std::int64_t>(tileWidth) * tileHeight * bytesPerPixel;
    // Rounds up so a partial tile covers the edge: a width of 1000 with 64-wide tiles gives 16
    // tiles across.
    tilesAcross_ = (width + tileWidth - 1) / tileWidth;
    tilesDown_ = (height + tileHeight - 1) / tileHeight;
    tiles_.setCapacity(tilesAcross_ * tilesDown_);
    // One record per tile, none resident and none used yet.
    for (int i = 0; i < tilesAcross_ * tilesDown_; ++i) tiles_.append(TileRecord());

    // mkstemp creates the file exclusively under a fresh name: no other
    // process can slip a file or link in between naming and opening.
    std::error_code error;
    std::string dir = folder != nullptr && folder[0] != '\0'
                          ? std::string(folder)
                          : std::filesystem::temp_directory_path(error).string();
    if (dir.empty()) dir = "/tmp";
    std::string pattern = dir + "/solidarium-tiles-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return;
    path_ = name.data();
    // Zero-filling every tile gives the file its full length, tileCount x tileBytes, so a later
    // read at any tile's offset finds whole bytes.
    std::vector<std::uint8_t> zeros(static_cast<size_t>(tileBytes_), 0);
    for (int i = 0; i < tiles_.count; ++i) {
        if (!writeAt(fd, zeros.data(), tileBytes_, i * tileBytes_)) {
            close(fd);
            // fd_ stays -1, so ok() is false and loadTile returns null for every tile.
            unlink(path_.c_str());
            return;
        }
    }
    fd_ = fd;
}

TileStore::~TileStore() {
    for (TileRecord& record : tiles_) {
        // Only resident tiles own a buffer; evicted records have slot -1 and no data.
        if (record.data != nullptr && record.slot >= 0) std::free(record.data);
        record.data = nullptr;
    }
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
}

void TileStore::locate(int x, int y, int& tileIndex, int& byteOffset) const {
    // With 64x64 tiles, 4 bytes per pixel and 10 tiles across, pixel (130, 70) is tile 2 + 1 x 10
    // = 12 at offset (6 x 64 + 2) x 4 = 1544.
    tileIndex = x / tileWidth_ + (y / tileHeight_) * tilesAcross_;
    byteOffset = ((y % tileHeight_) * tileWidth_ + (x % tileWidth_)) * bytesPerPixel_;
}

bool TileStore::writeBack(const TileRecord& record, int index) {
    return writeAt(fd_, record.data, tileBytes_, index * tileBytes_);
}

TileStore::TileRecord* TileStore::loadTile(int tileIndex) {
    if (fd_ < 0 || tileIndex < 0 || tileIndex >= tiles_.count) return nullptr;
    TileRecord& tile = tiles_[tileIndex];
    if (tile.data != nullptr) {
        tile.lastUse = ++clock_;
        return &tile;
    }
    // While there is a free slot a new buffer is allocated; calloc already gives the zeros a
    // never-used tile needs.
    if (resident_.count < maxResident_) {
        auto* buffer = static_cast<std::uint8_t*>(std::calloc(1, static_cast<size_t>(tileBytes_)));
        // Allocation failure throws, because null is the answer for file errors.
        if (buffer == nullptr) throw std::bad_alloc();
        // A tile evicted earlier has its bytes on file.
        if (tile.used && !readAt(fd_, buffer, tileBytes_, tileIndex * tileBytes_)) {
            std::free(buffer);
            return nullptr;
        }
        tile.data = buffer;
        tile.slot = resident_.count;
        tile.dirty = false;
        tile.used = true;
        tile.lastUse = ++clock_;
        resident_.append(tileIndex);
        return &tile;
    }
    // Evict the least recently used resident tile (the first on ties).
    int victimSlot = 0;
    for (int s = 1; s < resident_.count; ++s)
        if (tiles_[resident_[s]].lastUse < tiles_[resident_[victimSlot]].lastUse) victimSlot = s;
    int victimIndex = resident_[victimSlot];
    TileRecord& victim = tiles_[victimIndex];
    if (victim.dirty) {
        // If the write-back fails the victim stays resident and dirty, and nothing changes.
        if (!writeBack(victim, victimIndex)) return nullptr;
        victim.dirty = false;
    }
    // The victim's buffer is reused for the new tile, so eviction allocates nothing.
    std::uint8_t* buffer = victim.data;
    if (tile.used) {
        if (!readAt(fd_, buffer, tileBytes_, tileIndex * tileBytes_)) return nullptr;
    } else {
        // A never-used tile is still all zeros on file, so it is cleared in memory rather than
        // read.
        std::memset(buffer, 0, static_cast<size_t>(tileBytes_));
    }
    victim.data = nullptr;
    victim.slot = -1;
    tile.data = buffer;
    tile.slot = victimSlot;
    tile.dirty = false;
    tile.used = true;
    tile.lastUse = ++clock_;
    // The new tile takes the victim's slot, keeping resident_[slot] and the tile's slot in
    // agreement.
    resident_[victimSlot] = tileIndex;
    return &tile;
}

std::uint8_t* TileStore::pixelAt(int x, int y) {
    int index, offset;
    locate(x, y, index, offset);
    TileRecord* tile = loadTile(index);
    return tile == nullptr ? nullptr : tile->data + offset;
}

int TileStore::writePixel(int x, int y, const void* bytes) {
    int index, offset;
    locate(x, y, index, offset);
    TileRecord* tile = loadTile(index);
    if (tile == nullptr) return -1;
    tile->dirty = true;
    std::memcpy(tile->data + offset, bytes, static_cast<size_t>(bytesPerPixel_));
    return 0;
}

// out must hold (x1 - x0 + 1) x (y1 - y0 + 1) x bytesPerPixel bytes; on failure the pixels before
// the failing one are already copied.
int TileStore::readRect(int x0, int y0, int x1, int y1, void* out) {
    auto* p = static_cast<std::uint8_t*>(out);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* pixel = pixelAt(x, y);
            if (pixel == nullptr) return -1;
            std::memcpy(p, pixel, static_cast<size_t>(bytesPerPixel_));
            p += bytesPerPixel_;
        }
    }
    return 0;
}

int TileStore::writeRect(int x0, int y0, int x1, int y1, const void* in) {
    auto* p = static_cast<const std::uint8_t*>(in);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Pixels written before a failure stay written.
            if (writePixel(x, y, p) != 0) return -1;
            p += bytesPerPixel_;
        }
    }
    return 0;
}
