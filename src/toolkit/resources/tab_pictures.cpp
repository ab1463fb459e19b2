#include "tab_pictures.h"

#include <fstream>

#include "little_endian.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// The strip grey the frames fill around their tabs, so that the pictures'
// corners melt into it.
constexpr Rgb kStrip = {60, 60, 60};
constexpr Rgb kSelectedFace = {200, 200, 204};
constexpr Rgb kSelectedLight = {238, 238, 242};
constexpr Rgb kOtherFace = {118, 118, 122};
constexpr Rgb kOtherLight = {150, 150, 154};
constexpr Rgb kOtherShadow = {40, 40, 40};
constexpr Rgb kThumb = {150, 150, 150};
constexpr Rgb kThumbLight = {190, 190, 190};
constexpr Rgb kThumbDark = {80, 80, 80};
constexpr Rgb kBoxInside = {255, 255, 255};
constexpr Rgb kBoxOutline = {0, 0, 0};

TabPicture blank(int id, const char* file, int width, int height, Rgb fill) {
    TabPicture p{id, file, width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        p.rgb.push_back(fill.r);
        p.rgb.push_back(fill.g);
        p.rgb.push_back(fill.b);
    }
    return p;
}

void put(TabPicture& p, int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
    p.rgb[at] = c.r;
    p.rgb[at + 1] = c.g;
    p.rgb[at + 2] = c.b;
}

// A tab end: the face leans outwards from the top to the bottom row, lit
// along its slanted edge and its top. The left end leans left; the right end
// is its mirror.
TabPicture tabEnd(int id, const char* file, bool left, Rgb face, Rgb light, bool shadowBelow) {
    const int w = 10, h = 16;
    TabPicture p = blank(id, file, w, h, kStrip);
    for (int y = 0; y < h; ++y) {
        // The slanted edge runs from x = 9 at the top to x = 0 at the bottom.
        int edge = (w - 1) - (y * (w - 1)) / (h - 1);
        for (int x = edge; x < w; ++x) {
            Rgb c = (x == edge || y == 0) ? light : face;
            if (shadowBelow && y == h - 1) c = kOtherShadow;
            put(p, left ? x : w - 1 - x, y, c);
        }
    }
    return p;
}

TabPicture tabMiddle(int id, const char* file, Rgb face, Rgb light, bool shadowBelow) {
    TabPicture p = blank(id, file, 49, 16, face);
    for (int x = 0; x < p.width; ++x) {
        put(p, x, 0, light);
        if (shadowBelow) put(p, x, p.height - 1, kOtherShadow);
    }
    return p;
}

// The thumb: mid grey with a light top row and a dark bottom row; its caps
// round its ends off against the strip.
void thumbRows(TabPicture& p) {
    for (int x = 0; x < p.width; ++x) {
        put(p, x, 0, kThumbLight);
        put(p, x, p.height - 1, kThumbDark);
    }
}

TabPicture thumbCap(int id, const char* file, bool left) {
    TabPicture p = blank(id, file, 3, 6, kThumb);
    thumbRows(p);
    int outer = left ? 0 : 2;
    put(p, outer, 0, kStrip);
    put(p, outer, 5, kStrip);
    return p;
}

TabPicture thumbFiller(int id, const char* file) {
    TabPicture p = blank(id, file, 3, 6, kThumb);
    thumbRows(p);
    return p;
}

// Three short grooves in the middle of the thumb.
TabPicture thumbGrip(int id, const char* file) {
    TabPicture p = blank(id, file, 15, 6, kThumb);
    thumbRows(p);
    for (int groove : {5, 7, 9}) {
        for (int y = 1; y < 5; ++y) put(p, groove, y, kThumbDark);
    }
    return p;
}

// A white square in a black outline; the close box of the selected tab
// and the small box the frames do not draw share the look.
TabPicture outlinedBox(int id, const char* file) {
    TabPicture p = blank(id, file, 6, 6, kBoxInside);
    for (int i = 0; i < 6; ++i) {
        put(p, i, 0, kBoxOutline);
        put(p, i, 5, kBoxOutline);
        put(p, 0, i, kBoxOutline);
        put(p, 5, i, kBoxOutline);
    }
    return p;
}

// A workspace bar: a mid grey face between a light top row and a dark
// bottom row, with a faint groove one row below the top. Drawn repeated
// across the window's width.
TabPicture workspaceBar(int id, const char* file, int height, bool atTop) {
    constexpr Rgb kFace = {168, 168, 172};
    constexpr Rgb kLight = {214, 214, 218};
    constexpr Rgb kGroove = {150, 150, 154};
    constexpr Rgb kDark = {70, 70, 74};
    TabPicture p = blank(id, file, 16, height, kFace);
    for (int x = 0; x < p.width; ++x) {
        put(p, x, 0, atTop ? kLight : kDark);
        put(p, x, 1, atTop ? kFace : kLight);
        put(p, x, 2, kGroove);
        put(p, x, height - 1, atTop ? kDark : kFace);
    }
    return p;
}

}  // namespace

std::vector<TabPicture> drawWorkspaceBars() {
    return {
        workspaceBar(22020, "workspace_bottom_bar.bmp", 22, false),
        workspaceBar(22021, "workspace_middle_bar.bmp", 27, true),
        workspaceBar(22022, "workspace_top_bar.bmp", 32, true),
    };
}

std::vector<TabPicture> drawTabPictures() {
    return {
        thumbCap(22000, "tab_thumb_left.bmp", true),
        thumbFiller(22001, "tab_thumb_fill.bmp"),
        thumbGrip(22002, "tab_thumb_grip.bmp"),
        thumbCap(22003, "tab_thumb_right.bmp", false),
        tabEnd(22004, "tab_selected_left.bmp", true, kSelectedFace, kSelectedLight, false),
        tabMiddle(22005, "tab_selected_middle.bmp", kSelectedFace, kSelectedLight, false),
        tabEnd(22006, "tab_selected_right.bmp", false, kSelectedFace, kSelectedLight, false),
        tabEnd(22007, "tab_other_left.bmp", true, kOtherFace, kOtherLight, true),
        tabMiddle(22008, "tab_other_middle.bmp", kOtherFace, kOtherLight, true),
        tabEnd(22009, "tab_other_right.bmp", false, kOtherFace, kOtherLight, true),
        outlinedBox(22010, "tab_close.bmp"),
        outlinedBox(22011, "tab_box.bmp"),
    };
}

bool writeBmpFile(const TabPicture& p, const std::string& path) {
    uint32_t rowBytes = (static_cast<uint32_t>(p.width) * 3 + 3) & ~3u;
    uint32_t imageBytes = rowBytes * static_cast<uint32_t>(p.height);
    std::vector<uint8_t> file = {'B', 'M'};
    put32(file, 14 + 40 + imageBytes);
    put32(file, 0);
    put32(file, 14 + 40);
    put32(file, 40);
    put32(file, static_cast<uint32_t>(p.width));
    put32(file, static_cast<uint32_t>(p.height));  // bottom-up rows
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);  // BI_RGB
    put32(file, imageBytes);
    put32(file, 2835);  // 72 dots per inch
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    for (int y = p.height - 1; y >= 0; --y) {
        size_t rowStart = file.size();
        for (int x = 0; x < p.width; ++x) {
            size_t at = (static_cast<size_t>(y) * p.width + x) * 3;
            file.push_back(p.rgb[at + 2]);
            file.push_back(p.rgb[at + 1]);
            file.push_back(p.rgb[at]);
        }
        while (file.size() - rowStart < rowBytes) file.push_back(0);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}
