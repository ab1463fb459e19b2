/*
 * Draws cursors on a 32 x 32 grid of cell values (clear, ink, white) and packs the grid into .cur
 * bytes. The drawing calls all go through paint, which drops cells off the grid. hollow and
 * outline test a copy of the grid, so the cells they change do not affect their own tests.
 * cursorFile writes a 6-byte header and a 16-byte entry holding the hot spot, then a 40-byte
 * bitmap header, bottom-up BGRA rows and a 1-bit AND mask.
 */
#include "cursor_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "little_endian.h"

void CursorCanvas::paint(int x, int y, uint8_t value) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) cells[y][x] = value;
}

void CursorCanvas::line(int x0, int y0, int x1, int y1, uint8_t value) {
    // steps is the longer span, so each step moves at most one cell. (0,0) to (4,2) gives y =
    // 2*i/4 = 0,0,1,1,2, and a zero-length line paints one cell.
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
        paint(x0 + (steps ? (x1 - x0) * i / steps : 0), y0 + (steps ? (y1 - y0) * i / steps : 0),
              value);
    }
}

void CursorCanvas::horizontalArrow(int cx, int cy, int half) {
    line(cx - half, cy, cx + half, cy);
    // Each head is three vertical bars stepping in from the tip, 2i+1 cells tall. With cx 16 and
    // half 10, the bars are at x 7, 8, 9 with 3, 5, 7 cells.
    for (int i = 1; i <= 3; ++i) {
        line(cx - half + i, cy - i, cx - half + i, cy + i);
        line(cx + half - i, cy - i, cx + half - i, cy + i);
    }
}

void CursorCanvas::verticalArrow(int cx, int cy, int half) {
    line(cx, cy - half, cx, cy + half);
    for (int i = 1; i <= 3; ++i) {
        line(cx - i, cy - half + i, cx + i, cy - half + i);
        line(cx - i, cy + half - i, cx + i, cy + half - i);
    }
}

void CursorCanvas::circle(int cx, int cy, int radius) {
    arc(cx, cy, radius, 0, 360);
}

void CursorCanvas::arc(int cx, int cy, int radius, double from, double to) {
    // Enough steps that neighbouring points touch.
    int steps = std::max(8, static_cast<int>(std::ceil((to - from) / 360.0 * 8 * radius)));
    // Eight steps per radius over a full turn exceeds the circumference (about 6.3 per radius):
    // radius 5 gives 40 steps. Subtracting the sine makes the angles run counter-clockwise on
    // screen.
    for (int i = 0; i <= steps; ++i) {
        double a = (from + (to - from) * i / steps) * M_PI / 180.0;
        ink(static_cast<int>(std::lround(cx + radius * std::cos(a))),
            static_cast<int>(std::lround(cy - radius * std::sin(a))));
    }
}

void CursorCanvas::fill(int left, int top, int right, int bottom, uint8_t value) {
    // Inclusive bounds, and left > right paints nothing.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) paint(x, y, value);
    }
}

void CursorCanvas::fillPolygon(const std::vector<int>& xy, uint8_t value) {
    size_t n = xy.size() / 2;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            // Even-odd crossing test on cell centres, with xy holding x,y pairs. Edges that do not
            // straddle py are skipped, which also keeps horizontal edges out of the division.
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
                    inside = !inside;
                }
            }
            if (inside) paint(x, y, value);
        }
    }
}

void CursorCanvas::hollow() {
    uint8_t copy[kSize][kSize];
    std::copy(&cells[0][0], &cells[0][0] + kSize * kSize, &copy[0][0]);
    auto inkAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && copy[y][x] == kInk;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Only cells whose four edge neighbours were ink turn white, so a 3 x 3 block keeps
            // just its centre white. Off-grid neighbours count as not ink.
            if (inkAt(x, y) && inkAt(x - 1, y) && inkAt(x + 1, y) && inkAt(x, y - 1) &&
                inkAt(x, y + 1)) {
                cells[y][x] = kWhite;
            }
        }
    }
}

void CursorCanvas::outline() {
    uint8_t copy[kSize][kSize];
    std::copy(&cells[0][0], &cells[0][0] + kSize * kSize, &copy[0][0]);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (copy[y][x] != kClear) continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    // Diagonal neighbours count too, so the rim also wraps corners.
                    if (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && copy[ny][nx] == kInk) {
                        cells[y][x] = kWhite;
                    }
                }
            }
        }
    }
}

std::vector<uint8_t> cursorFile(const CursorCanvas& c, int hotX, int hotY) {
    constexpr int kSize = CursorCanvas::kSize;
    std::vector<uint8_t> image;
    put32(image, 40);
    put32(image, kSize);
    // The height is doubled because the colour rows and the mask rows are stacked.
    put32(image, kSize * 2);  // colour rows and mask rows
    put16(image, 1);
    put16(image, 32);
    // Compression, image size, resolutions and colour counts are all zero.
    for (int i = 0; i < 6; ++i) put32(image, 0);
    for (int row = kSize - 1; row >= 0; --row) {
        for (int x = 0; x < kSize; ++x) {
            uint8_t cell = c.cells[row][x];
            uint8_t v = cell == CursorCanvas::kWhite ? 255 : 0;
            image.push_back(v);
            image.push_back(v);
            image.push_back(v);
            // Ink is black and white is white; both get alpha 255.
            image.push_back(cell ? 255 : 0);
        }
    }
    // AND mask, 1 bit a pixel, rows padded to 32 bits: set where transparent.
    for (int row = kSize - 1; row >= 0; --row) {
        // kSize/8 is 4 bytes, already a 32-bit row, so no padding is needed. Bit 7 is the leftmost
        // pixel.
        for (int byte = 0; byte < kSize / 8; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (c.cells[row][byte * 8 + bit] == CursorCanvas::kClear) bits |= 0x80 >> bit;
            }
            image.push_back(bits);
        }
    }
    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 2);  // cursor
    put16(file, 1);
    // Width and height are 32, the colour count is 0 and the reserved byte is 0.
    file.push_back(kSize);
    file.push_back(kSize);
    file.push_back(0);
    file.push_back(0);
    // In a .cur entry these two fields hold the hot spot.
    put16(file, static_cast<uint32_t>(hotX));
    put16(file, static_cast<uint32_t>(hotY));
    put32(file, static_cast<uint32_t>(image.size()));
    // The image starts after the 6-byte header and the 16-byte entry.
    put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}
