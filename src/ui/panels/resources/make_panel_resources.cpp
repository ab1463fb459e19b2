// Writes the panels' resource script and the art it names into a folder:
//   panels.rc               the bitmap entries
//   select_children_*.bmp   the Object Controls panel's select-children
//                           button, 20 x 20: normal (20805) and pressed
//                           (20806); a parent box linked to two child boxes
//   material_options_disabled.bmp  the Material Editor's options button
//                           when disabled (20639), 14 x 14: three slider
//                           tracks with their knobs in grey (enabled, it
//                           shows the toolkit's settings picture 20638)
//   preview_texture.bmp     its preview-texture button (20640), 14 x 14: a
//                           checked texture tile
//   channel_add.bmp         a channel pane's add-layer button (20644), 15 x 15:
//                           a plus sign
//   channel_connector.bmp   the knob under a channel pane's preview from
//                           which the line to its rows starts (20648), 9 x 6
//   view_set_*.bmp          the Object List's eight View Set buttons, 20 x 20:
//                           off (20581-20588) and on (20589-20596), the
//                           button's number on a plain or a lit face
// (The divider cursor of the Object List, 364, is the toolkit's.)
// (The scale lock's pictures, 20641 and 20642, are the toolkit's; the swatch
// bins' delete button, 20828, is the editors' delete picture.)
// Usage: make_panel_resources OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "tab_pictures.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int id, int size) : size_(size) {
        picture_ = TabPicture{id, nullptr, size, size, {}};
        picture_.rgb.assign(size * size * 3, 0);
    }
    const TabPicture& picture() const { return picture_; }

    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
        uint8_t* p = &picture_.rgb[(y * size_ + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) put(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, Rgb c) {
        for (int x = x0; x <= x1; ++x) {
            put(x, y0, c);
            put(x, y1, c);
        }
        for (int y = y0; y <= y1; ++y) {
            put(x0, y, c);
            put(x1, y, c);
        }
    }

private:
    int size_;
    TabPicture picture_;
};

// The select-children button: a parent box linked to two child boxes on a
// raised face, or a sunken one while pressed.
TabPicture selectChildren(int id, bool pressed) {
    constexpr int kSize = 20;
    Canvas c(id, kSize);
    {
        auto fill = [&](int x0, int y0, int x1, int y1, Rgb v) { c.fill(x0, y0, x1, y1, v); };
        auto frame = [&](int x0, int y0, int x1, int y1, Rgb v) { c.frame(x0, y0, x1, y1, v); };
        auto put = [&](int x, int y, Rgb v) { c.put(x, y, v); };
        const Rgb face = pressed ? Rgb{150, 150, 150} : Rgb{196, 196, 196};
        fill(0, 0, kSize - 1, kSize - 1, face);
        const Rgb light{250, 250, 250}, shadow{110, 110, 110}, dark{60, 60, 60};
        frame(0, 0, kSize - 1, kSize - 1, dark);
        // A raised rim, or a sunken one while pressed.
        for (int i = 1; i < kSize - 1; ++i) {
            put(i, 1, pressed ? shadow : light);
            put(1, i, pressed ? shadow : light);
            put(i, kSize - 2, pressed ? light : shadow);
            put(kSize - 2, i, pressed ? light : shadow);
        }
        const int o = pressed ? 1 : 0;  // the ink moves with the press
        const Rgb ink{20, 20, 20}, parent{200, 40, 30}, child{255, 255, 255};
        // The parent at the top, its two children below, linked by lines.
        fill(7 + o, 3 + o, 12 + o, 7 + o, parent);
        frame(7 + o, 3 + o, 12 + o, 7 + o, ink);
        for (int y = 8; y <= 10; ++y) put(9 + o, y + o, ink);
        for (int x = 5; x <= 14; ++x) put(x + o, 10 + o, ink);
        put(5 + o, 11 + o, ink);
        put(14 + o, 11 + o, ink);
        fill(3 + o, 12 + o, 7 + o, 16 + o, child);
        frame(3 + o, 12 + o, 7 + o, 16 + o, ink);
        fill(12 + o, 12 + o, 16 + o, 16 + o, child);
        frame(12 + o, 12 + o, 16 + o, 16 + o, ink);
    }
    return c.picture();
}

// A 14 x 14 button face with a raised rim.
TabPicture smallButton(int id) {
    constexpr int n = 14;
    TabPicture picture{id, nullptr, n, n, std::vector<uint8_t>(n * n * 3, 0)};
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = &picture.rgb[(y * n + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            const bool light = !rim && (x == 1 || y == 1);
            const bool shade = !rim && (x == n - 2 || y == n - 2);
            put(x, y,
                rim     ? Rgb{60, 60, 60}
                : light ? Rgb{250, 250, 250}
                : shade ? Rgb{120, 120, 120}
                        : Rgb{200, 200, 200});
        }
    return picture;
}

void putPixel(TabPicture& picture, int x, int y, Rgb c) {
    uint8_t* p = &picture.rgb[(y * picture.width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

// Three tracks with knobs at different places; grey ink when disabled.
TabPicture optionsPicture(int id, bool disabled = true) {
    TabPicture picture = smallButton(id);
    const Rgb ink = disabled ? Rgb{150, 150, 150} : Rgb{20, 20, 20};
    const Rgb knob = disabled ? Rgb{170, 170, 170} : Rgb{200, 40, 30};
    const int knobs[3] = {4, 8, 6};
    for (int row = 0; row < 3; ++row) {
        const int y = 3 + row * 3;
        for (int x = 3; x <= 10; ++x) putPixel(picture, x, y, ink);
        putPixel(picture, knobs[row], y - 1, knob);
        putPixel(picture, knobs[row], y, knob);
        putPixel(picture, knobs[row], y + 1, knob);
    }
    return picture;
}

// A tile of 2-pixel checks in a frame.
TabPicture previewTexturePicture(int id) {
    TabPicture picture = smallButton(id);
    for (int y = 3; y <= 10; ++y)
        for (int x = 3; x <= 10; ++x) {
            const bool edge = x == 3 || y == 3 || x == 10 || y == 10;
            const bool dark = ((x / 2) + (y / 2)) % 2 == 0;
            putPixel(picture, x, y,
                     edge   ? Rgb{20, 20, 20}
                     : dark ? Rgb{40, 90, 190}
                            : Rgb{255, 255, 255});
        }
    return picture;
}

// A plus sign on the button face, 15 x 15.
TabPicture addPicture(int id) {
    constexpr int n = 15;
    TabPicture picture{id, nullptr, n, n, std::vector<uint8_t>(n * n * 3, 0)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool rim = x == 0 || y == 0 || x == n - 1 || y == n - 1;
            putPixel(picture, x, y, rim ? Rgb{60, 60, 60} : Rgb{200, 200, 200});
        }
    for (int i = 3; i <= 11; ++i) {
        for (int w = 6; w <= 8; ++w) {
            putPixel(picture, i, w, Rgb{30, 120, 40});
            putPixel(picture, w, i, Rgb{30, 120, 40});
        }
    }
    return picture;
}

// A small black knob on the pane's grey, its stem at x = 4.
TabPicture connectorPicture(int id) {
    constexpr int w = 9, h = 6;
    TabPicture picture{id, nullptr, w, h, std::vector<uint8_t>(w * h * 3, 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 4, dy = y - 2;
            const bool knob = dx * dx + dy * dy * 2 <= 10;
            const bool stem = x == 4;
            putPixel(picture, x, y, knob || stem ? Rgb{0, 0, 0} : Rgb{128, 128, 128});
        }
    return picture;
}

// A View Set button: a raised face, lit blue when on, with its number.
TabPicture viewSetPicture(int number, bool on) {
    constexpr int kSize = 20;
    // Digits 1-8 in a 3 x 5 grid, rows top first, bit 2 the left column.
    static const int kDigits[8][5] = {{2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                      {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7},
                                      {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}};
    TabPicture picture{(on ? 20589 : 20581) + number - 1, nullptr, kSize, kSize, {}};
    picture.rgb.assign(kSize * kSize * 3, 0);
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = &picture.rgb[(y * kSize + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    };
    const Rgb face = on ? Rgb{90, 140, 220} : Rgb{196, 196, 196};
    const Rgb light{250, 250, 250}, shadow{110, 110, 110}, dark{60, 60, 60};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            const bool lit = x == 1 || y == 1;
            const bool shade = x == kSize - 2 || y == kSize - 2;
            put(x, y,
                edge    ? dark
                : lit   ? (on ? shadow : light)
                : shade ? (on ? light : shadow)
                        : face);
        }
    const Rgb ink = on ? Rgb{255, 255, 255} : Rgb{20, 20, 20};
    // Each grid cell is 2 x 2 pixels: the digit stands 6 x 10 in the middle.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[number - 1][row] & (4 >> col))
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) put(7 + col * 2 + dx, 5 + row * 2 + dy, ink);
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream rc(folder + "/panels.rc");
    rc << "// The panels' pictures, written by make_panel_resources.\n";
    const struct {
        int id;
        bool pressed;
        const char* file;
        TabPicture (*draw)(int id, bool pressed);
    } pictures[] = {{20805, false, "select_children.bmp", selectChildren},
                    {20806, true, "select_children_pressed.bmp", selectChildren}};
    for (const auto& p : pictures) {
        if (!writeBmpFile(p.draw(p.id, p.pressed), folder + "/" + p.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), p.file);
            return 1;
        }
        rc << p.id << " BITMAP \"" << p.file << "\"\n";
    }
    const struct {
        TabPicture picture;
        const char* file;
    } material[] = {{optionsPicture(20639, true), "material_options_disabled.bmp"},
                    {previewTexturePicture(20640), "preview_texture.bmp"},
                    {addPicture(20644), "channel_add.bmp"},
                    {connectorPicture(20648), "channel_connector.bmp"}};
    for (const auto& m : material) {
        if (!writeBmpFile(m.picture, folder + "/" + m.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), m.file);
            return 1;
        }
        rc << m.picture.id << " BITMAP \"" << m.file << "\"\n";
    }
    for (bool on : {false, true})
        for (int number = 1; number <= 8; ++number) {
            const TabPicture picture = viewSetPicture(number, on);
            const std::string file =
                "view_set_" + std::to_string(number) + (on ? "_on" : "") + ".bmp";
            if (!writeBmpFile(picture, folder + "/" + file)) {
                std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), file.c_str());
                return 1;
            }
            rc << picture.id << " BITMAP \"" << file << "\"\n";
        }
    return rc ? 0 : 1;
}
