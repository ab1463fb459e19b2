#include "frame_cursors.h"

#include <algorithm>
#include <cstdlib>

#include "little_endian.h"

namespace {

constexpr int kSize = 32;

// A cursor image: 0 transparent, 1 black ink, 2 white outline.
struct Canvas {
    uint8_t cells[kSize][kSize] = {};
    void ink(int x, int y) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) cells[y][x] = 1;
    }
    void line(int x0, int y0, int x1, int y1) {
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i) {
            ink(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0));
        }
    }
    // Arrow heads of a double arrow along one axis.
    void horizontalArrow(int cx, int cy, int half) {
        line(cx - half, cy, cx + half, cy);
        for (int i = 1; i <= 3; ++i) {
            line(cx - half + i, cy - i, cx - half + i, cy + i);
            line(cx + half - i, cy - i, cx + half - i, cy + i);
        }
    }
    void verticalArrow(int cx, int cy, int half) {
        line(cx, cy - half, cx, cy + half);
        for (int i = 1; i <= 3; ++i) {
            line(cx - i, cy - half + i, cx + i, cy - half + i);
            line(cx - i, cy + half - i, cx + i, cy + half - i);
        }
    }
    // A white rim around the ink, so the cursor shows on dark and light.
    void outline() {
        uint8_t copy[kSize][kSize];
        std::copy(&cells[0][0], &cells[0][0] + kSize * kSize, &copy[0][0]);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (copy[y][x] != 0) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && copy[ny][nx] == 1) {
                            cells[y][x] = 2;
                        }
                    }
                }
            }
        }
    }
};

std::vector<uint8_t> curFile(const Canvas& c, int hotX, int hotY) {
    std::vector<uint8_t> image;
    put32(image, 40);
    put32(image, kSize);
    put32(image, kSize * 2);  // colour rows and mask rows
    put16(image, 1);
    put16(image, 32);
    for (int i = 0; i < 6; ++i) put32(image, 0);
    for (int row = kSize - 1; row >= 0; --row) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t cell = c.cells[row][x];
            uint8_t v = cell == 2 ? 255 : 0;
            image.push_back(v);
            image.push_back(v);
            image.push_back(v);
            image.push_back(cell ? 255 : 0);
        }
    }
    // AND mask, 1 bit a pixel, rows padded to 32 bits: set where transparent.
    for (int row = kSize - 1; row >= 0; --row) {
        for (int byte = 0; byte < kSize / 8; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (c.cells[row][byte * 8 + bit] == 0) bits |= 0x80 >> bit;
            }
            image.push_back(bits);
        }
    }
    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 2);  // cursor
    put16(file, 1);
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(0);
    file.push_back(0);
    put16(file, static_cast<uint32_t>(hotX));
    put16(file, static_cast<uint32_t>(hotY));
    put32(file, static_cast<uint32_t>(image.size()));
    put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

std::vector<FrameCursor> drawFrameCursors() {
    std::vector<FrameCursor> cursors;
    {
        // Reordering: a double arrow over a tab outline.
        Canvas c;
        c.horizontalArrow(16, 12, 10);
        c.line(8, 18, 24, 18);
        c.line(8, 18, 8, 24);
        c.line(24, 18, 24, 24);
        c.outline();
        cursors.push_back({360, "cursor_tab_reorder.cur", curFile(c, 16, 12)});
    }
    {
        // Dragging out: an arrow pointer with a tab below it.
        Canvas c;
        for (int y = 0; y < 12; ++y) c.line(1, y + 1, 1 + y / 2, y + 1);
        c.line(4, 16, 18, 16);
        c.line(4, 16, 4, 24);
        c.line(18, 16, 18, 24);
        c.line(4, 24, 18, 24);
        c.outline();
        cursors.push_back({361, "cursor_tab_drag_out.cur", curFile(c, 1, 1)});
    }
    {
        // A corner: arrows both ways.
        Canvas c;
        c.horizontalArrow(16, 16, 11);
        c.verticalArrow(16, 16, 11);
        c.outline();
        cursors.push_back({362, "cursor_frame_corner.cur", curFile(c, 16, 16)});
    }
    {
        // A left or right border: a horizontal double arrow across a bar.
        Canvas c;
        c.horizontalArrow(16, 16, 11);
        c.line(15, 9, 15, 23);
        c.line(17, 9, 17, 23);
        c.outline();
        cursors.push_back({363, "cursor_frame_side.cur", curFile(c, 16, 16)});
    }
    {
        // A top or bottom border: a vertical double arrow across a bar.
        Canvas c;
        c.verticalArrow(16, 16, 11);
        c.line(9, 15, 23, 15);
        c.line(9, 17, 23, 17);
        c.outline();
        cursors.push_back({364, "cursor_frame_top.cur", curFile(c, 16, 16)});
    }
    return cursors;
}
