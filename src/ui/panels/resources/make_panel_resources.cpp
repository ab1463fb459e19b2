// Writes the panels' resource script and the art it names into a folder:
//   panels.rc               the bitmap entries
//   select_children_*.bmp   the Object Controls panel's select-children
//                           button, 20 x 20: normal (20805) and pressed
//                           (20806); a parent box linked to two child boxes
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
    return rc ? 0 : 1;
}
