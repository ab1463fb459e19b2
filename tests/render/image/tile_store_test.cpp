/*
 * Tests TileStore, which keeps an image as a grid of fixed-size tiles in a file inside a given
 * folder and holds only a bounded number of tiles in memory. The constructor takes image size,
 * tile size, bytes per pixel, the resident-tile limit and the folder. Pixel reads load tiles on
 * demand; when the limit is reached a resident tile is evicted, and it is written back only if it
 * was changed. The file is created zero-filled up front and removed with the store, and a store
 * whose file could not be made fails every access.
 */
#include "render/image/tile_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "test_support/temp_folder.h"

namespace {

// Reads the whole file as raw bytes; an unreadable file gives an empty vector.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(TileStore, FileHoldsEveryTileZeroFilled) {
    TempFolder folder;
    // 120 / 50 and 70 / 50 round up, giving 3 by 2 tiles, so the right and bottom tiles are partly
    // outside the image.
    TileStore store(120, 70, 50, 50, 4, 2, folder.path().c_str());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ(3, store.tilesAcross());
    EXPECT_EQ(2, store.tilesDown());
    std::vector<std::uint8_t> bytes = fileBytes(store.path());
    // Each tile takes full size in the file even when it is partial: 6 tiles × 2500 pixels × 4
    // bytes = 60000.
    ASSERT_EQ(6u * 2500 * 4, bytes.size());
    for (std::uint8_t b : bytes) ASSERT_EQ(0, b);
    // The last pixel lies in the partial tile 5 and still reads as zero.
    EXPECT_EQ(0, store.pixelAt(119, 69)[3]);
}

TEST(TileStore, LocatesPixelsInTiles) {
    TempFolder folder;
    // Tiles are numbered row by row, 3 across, and the offset within a tile is (local y × 50 +
    // local x) × 16 bytes. For (119, 69), that is tile 5 at local (19, 19), using the full tile
    // width even at the edge.
    TileStore store(120, 70, 50, 50, 16, 2, folder.path().c_str());
    struct Case {
        int x, y, tile, offset;
    } cases[] = {{49, 49, 0, (49 * 50 + 49) * 16},
                 {50, 0, 1, 0},
                 {0, 50, 3, 0},
                 {119, 69, 5, (19 * 50 + 19) * 16}};
    for (const Case& c : cases) {
        int tile, offset;
        store.locate(c.x, c.y, tile, offset);
        EXPECT_EQ(c.tile, tile) << c.x << "," << c.y;
        EXPECT_EQ(c.offset, offset) << c.x << "," << c.y;
    }
}

TEST(TileStore, WritesBackOnlyDirtyTilesAndRereadsEvictedOnes) {
    TempFolder folder;
    // With a limit of one resident tile, every switch between tiles evicts one.
    TileStore store(120, 70, 50, 50, 4, 1, folder.path().c_str());
    const std::uint8_t red[4] = {255, 0, 0, 255};
    const std::uint8_t blue[4] = {0, 0, 255, 255};
    ASSERT_EQ(0, store.writePixel(0, 0, red));
    // Loading tile 1 evicts the dirty tile 0, which goes to the file.
    ASSERT_NE(nullptr, store.pixelAt(60, 0));
    EXPECT_EQ(1, store.residentCount());
    std::vector<std::uint8_t> bytes = fileBytes(store.path());
    // Tile 0 starts the file, so its first byte is the red channel of pixel (0, 0).
    EXPECT_EQ(255, bytes[0]);
    // The evicted tile holds no data until it is read again.
    EXPECT_EQ(nullptr, store.tile(0).data);
    // Tile 1 was only read: evicting it writes nothing, and tile 0 comes
    // back from the file.
    const std::uint8_t* back = store.pixelAt(0, 0);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(255, back[0]);
    EXPECT_EQ(255, back[3]);
    EXPECT_FALSE(store.tile(1).dirty);

    ASSERT_EQ(0, store.writePixel(60, 0, blue));
    // Moving to tile 5 evicts the changed tile 1, so the blue pixel goes to the file before
    // readRect reloads tiles.
    ASSERT_NE(nullptr, store.pixelAt(110, 60));
    std::uint8_t row[3 * 4];
    // The corners are inclusive, so x 59 to 61 gives three pixels spanning tiles 0 and 1; byte 2
    // of each is the blue channel.
    ASSERT_EQ(0, store.readRect(59, 0, 61, 0, row));
    EXPECT_EQ(0, row[0 + 2]);
    EXPECT_EQ(255, row[4 + 2]);
    EXPECT_EQ(0, row[8 + 2]);
}

TEST(TileStore, FileIsRemovedWithTheStore) {
    TempFolder folder;
    std::string path;
    {
        TileStore store(10, 10, 50, 50, 4, 1, folder.path().c_str());
        path = store.path();
        // The file name starts with the folder path.
        EXPECT_EQ(0u, path.rfind(folder.path(), 0));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TileStore, MissingFolderFailsEveryAccess) {
    // The folder doesn't exist, so the store has no file: reads give null and writes give -1.
    TileStore store(10, 10, 50, 50, 4, 1, "/nonexistent/folder");
    EXPECT_FALSE(store.ok());
    EXPECT_EQ(nullptr, store.pixelAt(0, 0));
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(-1, store.writePixel(0, 0, bytes));
}
