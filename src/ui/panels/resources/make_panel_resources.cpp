// Writes the panels' resource script and the art it names into a folder:
//   panels.rc               the bitmap entries
//   select_children_*.bmp   the Object Controls panel's select-children
//                           button, 20 x 20: normal (20805) and pressed
//                           (20806); a parent box linked to two child boxes
//   view_set_*.bmp          the Object List's eight View Set buttons, 20 x 20:
//                           off (20581-20588) and on (20589-20596), the
//                           button's number on a plain or a lit face
// (The divider cursor of the Object List, 364, is the toolkit's.)
// (The scale lock's pictures, 20641 and 20642, are the toolkit's.)
// Usage: make_panel_resources OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "tab_pictures.h"

namespace {

constexpr int kSize = 20;

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int id, bool pressed) {
        picture_ = TabPicture{id, nullptr, kSize, kSize, {}};
        picture_.rgb.assign(kSize * kSize * 3, 0);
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
    const TabPicture& picture() const { return picture_; }

private:
    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
        uint8_t* p = &picture_.rgb[(y * kSize + x) * 3];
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
    TabPicture picture_;
};

// A View Set button: a raised face, lit blue when on, with its number.
TabPicture viewSetPicture(int number, bool on) {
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
    } pictures[] = {{20805, false, "select_children.bmp"},
                    {20806, true, "select_children_pressed.bmp"}};
    for (const auto& p : pictures) {
        Canvas canvas(p.id, p.pressed);
        if (!writeBmpFile(canvas.picture(), folder + "/" + p.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), p.file);
            return 1;
        }
        rc << p.id << " BITMAP \"" << p.file << "\"\n";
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
