// Writes the layer rows' and the layer list's pictures and their resource
// script into a folder:
//   layers.rc            the bitmap entries
//   row toggles, 20 x 20 (normal, on): visibility (1174 closed eye, 1175
//                        open eye), lock (1180 open shackle, 1181 closed),
//                        drawing visibility (20490, 20491: a pencil, struck
//                        out when off), editor solo (20492 off, 20493 solo,
//                        20494 ghost), link (20829 apart, 20830 linked), the
//                        track solo of a warp track (1201, greyed)
//   twirl, 12 x 20       20496 closed (pointing right), 20495 open (down)
//   render status, 12 x 20: 20816 Queued "Q", 20817 Rendering, 20818 Error
//                        "!", 20819 Partial (half disc), 20820 Done (tick),
//                        20821 Waiting (dash)
//   text batch 20822 and output options 20823, 20 x 20
//   list buttons, 24 x 22, normal and pressed (the next id): delete 1654,
//                        lathe 20481, group 20483, ungroup 20485, primitive
//                        20610, text 20612, Illustrator 20614, import 20616,
//                        null 20620, convert 20622, add project 20812, add
//                        current project 20814
// (The track solo states 1177-1179 are the toolkit's; the select-children
// pictures 20805 and 20806 are the panels'.)
// Usage: make_layer_resources OUTPUT_FOLDER
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "picture_canvas.h"
#include "tab_pictures.h"

using namespace picture_canvas;

namespace {

// 8-bit RGB colours. kRowGrey is the same grey drawRow fills in the rows' button strip.
constexpr Rgb kRowGrey = {126, 126, 126};
constexpr Rgb kEyeWhite = {250, 250, 250};
constexpr Rgb kBlue = {40, 80, 200};
constexpr Rgb kRed = {200, 30, 30};
constexpr Rgb kGreen = {30, 150, 60};
constexpr Rgb kGold = {230, 190, 40};
constexpr Rgb kGhost = {190, 190, 230};

// One picture and its file name. entries keeps them in drawing order, which is also the order of
// the lines in layers.rc.
struct Entry {
    TabPicture picture;
    std::string file;
};

std::vector<Entry> entries;

void add(Canvas& c, const std::string& file) {
    // The canvas's picture is copied into the entry, so the canvas can go out of scope afterwards.
    entries.push_back({c.picture, file});
}

// A 20 x 20 toggle face: the grey of the button column with a thin frame.
Canvas toggleFace(int id) {
    Canvas c(id, nullptr, 20, 20, kRowGrey);
    // The frame is a shadow line along the bottom row and the right column only.
    for (int i = 0; i < 20; ++i) {
        c.put(i, 19, kShadow);
        c.put(19, i, kShadow);
    }
    return c;
}

void eye(int id, bool open) {
    Canvas c = toggleFace(id);
    if (open) {
        for (int x = 3; x <= 16; ++x) {
            // The eye's half-height dy rises to 3 and falls back: x = 3 gives 0, x = 9 and x = 10
            // give 3, and x = 16 gives 0. White fills from 9 - dy to 9 + dy, with an ink pixel one
            // beyond each edge.
            const int dy = x < 10 ? (x - 3) / 2 : (16 - x) / 2;
            for (int y = 9 - dy; y <= 9 + dy; ++y) c.put(x, y, kEyeWhite);
            c.put(x, 9 - dy - 1, kInk);
            c.put(x, 9 + dy + 1, kInk);
        }
        // Blue iris of radius 3 with a pupil of radius 1.5, both centred at (10, 9.5).
        c.disc(10, 9.5, 3, kBlue);
        c.disc(10, 9.5, 1.5, kInk);
    } else {
        c.line(4, 10, 15, 10, kDark);
        // The closed lid gets lashes at x 5, 8, 11 and 14, each slanting one pixel left over two
        // rows.
        for (int x = 5; x <= 14; x += 3) c.line(x, 10, x - 1, 12, kDark);
    }
    add(c, "layer_eye_" + std::to_string(id) + ".bmp");
}

void lockPicture(int id, bool locked) {
    Canvas c = toggleFace(id);
    // Only the locked state draws anything: a gold body, a dark ring above it and a two-pixel
    // keyhole.
    if (locked) {
        c.box(5, 9, 15, 17, false, kGold);
        c.ring(10, 8, 2.5, 3.8, kDark);
        c.fill(5, 9, 15, 10, kGold);
        c.put(10, 12, kInk);
        c.put(10, 13, kInk);
    }
    add(c, "layer_lock_" + std::to_string(id) + ".bmp");
}

void pencil(int id, bool on) {
    Canvas c = toggleFace(id);
    // Two gold pixels per step draw the diagonal from (5, 14) up to (14, 6), with a dark shadow
    // below. The off state uses disabled ink and adds a red strike from (3, 3) to (16, 16).
    for (int i = 0; i < 9; ++i) {
        c.put(5 + i, 14 - i, on ? kGold : kDisabledInk);
        c.put(6 + i, 14 - i, on ? kGold : kDisabledInk);
        c.put(6 + i, 15 - i, kDark);
    }
    c.put(4, 15, kInk);
    if (!on) c.line(3, 3, 16, 16, kRed);
    add(c, "layer_drawing_" + std::to_string(id) + ".bmp");
}

void soloPicture(int id, int state, bool disabled) {
    Canvas c = toggleFace(id);
    // The disabled picture is a grey ring whatever the state. Otherwise state 1 draws a gold disc,
    // state 2 a ghost disc and any other value a plain ring.
    if (disabled) {
        c.ring(10, 10, 4, 5.5, kDisabledInk);
    } else if (state == 1) {
        c.disc(10, 10, 5.5, kGold);
        c.ring(10, 10, 4.8, 5.8, kDark);
    } else if (state == 2) {
        c.disc(10, 10, 5.5, kGhost);
        c.ring(10, 10, 4.8, 5.8, kShadow);
    } else {
        c.ring(10, 10, 4.8, 5.8, kDark);
    }
    add(c, "layer_solo_" + std::to_string(id) + ".bmp");
}

void linkPicture(int id, bool linked) {
    Canvas c = toggleFace(id);
    // Unlinked rings stand 2 pixels further out, with centres at 5 and 15 instead of 7 and 13.
    // Linked rings are joined by a bar.
    const int gap = linked ? 0 : 2;
    c.ring(7 - gap, 10, 2.5, 3.8, kDark);
    c.ring(13 + gap, 10, 2.5, 3.8, kDark);
    if (linked) c.line(7, 10, 13, 10, kDark);
    add(c, "layer_link_" + std::to_string(id) + ".bmp");
}

void twirl(int id, bool open) {
    Canvas c(id, nullptr, 12, 20, kRowGrey);
    if (open) {
        c.arrow(6, 8, 5, false, kInk);
    } else {
        // The closed twirl is a right-pointing triangle whose half-height drops from 4 to 0.
        // Column 4 spans y 6 to 14, and column 8 is only y 10.
        for (int i = 0; i < 5; ++i)
            for (int y = 10 - (4 - i); y <= 10 + (4 - i); ++y) c.put(4 + i, y, kInk);
    }
    add(c, "layer_twirl_" + std::to_string(id) + ".bmp");
}

// Status pictures share the 12 x 20 twirl size and background, and the glyph is drawn by the
// caller's function.
void status(int id, const char* file, const std::function<void(Canvas&)>& draw) {
    Canvas c(id, nullptr, 12, 20, kRowGrey);
    draw(c);
    add(c, file);
}

void glyphQ(Canvas& c) {
    c.ring(6, 9, 2.5, 3.8, kInk);
    c.line(7, 11, 9, 14, kInk);
}

void rowButton(int id, const char* file, const std::function<void(Canvas&)>& draw) {
    // Row buttons are a toggle face with a raised box inside, then the symbol on top.
    Canvas c = toggleFace(id);
    c.box(2, 2, 18, 18, false, kFace);
    draw(c);
    add(c, file);
}

// A list button, raised or pressed, with its symbol.
void listButton(int id, const char* name, const std::function<void(Canvas&, int)>& draw) {
    // Each list button yields two pictures: raised under id and pressed under id + 1, with
    // "_pressed" in the file name. Delete gives 1654 and 1655.
    for (int pressed = 0; pressed < 2; ++pressed) {
        Canvas c(id + pressed, nullptr, 24, 22, Rgb{191, 191, 191});
        c.box(0, 0, 24, 22, pressed != 0, pressed ? kPressedFace : kFace);
        draw(c, pressed);
        add(c, std::string("list_") + name + (pressed ? "_pressed" : "") + ".bmp");
    }
}

void drawAll() {
    // The call order fixes the order of the layers.rc lines.
    eye(1174, false);
    eye(1175, true);
    lockPicture(1180, false);
    lockPicture(1181, true);
    soloPicture(1201, 0, true);
    pencil(20490, false);
    pencil(20491, true);
    soloPicture(20492, 0, false);
    soloPicture(20493, 1, false);
    soloPicture(20494, 2, false);
    twirl(20495, true);
    twirl(20496, false);
    linkPicture(20829, false);
    linkPicture(20830, true);

    status(20816, "status_queued.bmp", glyphQ);
    status(20817, "status_rendering.bmp", [](Canvas& c) {
        c.ring(6, 10, 3, 4.5, kGreen);
        c.arrow(9, 7, 3, true, kGreen);
    });
    status(20818, "status_error.bmp", [](Canvas& c) {
        c.fill(5, 4, 7, 12, kRed);
        c.fill(5, 14, 7, 16, kRed);
    });
    status(20819, "status_partial.bmp", [](Canvas& c) {
        c.ring(6, 10, 3.5, 4.5, kInk);
        for (int y = 6; y < 15; ++y)
            for (int x = 2; x < 6; ++x) {
                // Only pixels in columns 2 to 5 whose centres lie within radius 4 of (6, 10) are
                // filled, giving the left half of the disc. For x = 5 and y = 10, dx = -0.5 and
                // the pixel is filled.
                const double dx = x + 0.5 - 6, dy = y + 0.5 - 10;
                if (dx * dx + dy * dy <= 16) c.put(x, y, kInk);
            }
    });
    status(20820, "status_done.bmp", [](Canvas& c) {
        c.line(2, 10, 5, 14, kGreen);
        c.line(5, 14, 10, 5, kGreen);
        c.line(3, 10, 5, 13, kGreen);
    });
    status(20821, "status_waiting.bmp", [](Canvas& c) { c.fill(3, 9, 10, 11, kInk); });

    rowButton(20822, "text_batch.bmp", [](Canvas& c) {
        c.fill(6, 6, 14, 8, kInk);
        c.fill(9, 8, 11, 15, kInk);
    });
    rowButton(20823, "output_options.bmp", [](Canvas& c) {
        c.fill(5, 7, 15, 14, kShadow);
        c.fill(5, 6, 9, 7, kShadow);
        c.fill(6, 8, 14, 13, kGold);
    });

    listButton(1654, "delete", [](Canvas& c, int) {
        c.fill(8, 7, 16, 17, kShadow);
        c.fill(7, 5, 17, 6, kDark);
        for (int x = 9; x < 16; x += 2) c.fill(x, 8, x + 1, 16, kDark);
    });
    listButton(20481, "lathe", [](Canvas& c, int) {
        c.ring(12, 11, 5, 6.2, kBlue);
        c.fill(6, 11, 18, 18, kFace);
        c.fill(11, 4, 13, 18, kDark);
    });
    listButton(20483, "group", [](Canvas& c, int) {
        c.box(5, 4, 13, 11, false, kGhost);
        c.box(11, 10, 19, 17, false, kGhost);
        c.fill(4, 3, 20, 4, kInk);
        c.fill(4, 18, 20, 19, kInk);
    });
    listButton(20485, "ungroup", [](Canvas& c, int) {
        c.box(4, 4, 11, 11, false, kGhost);
        c.box(13, 10, 20, 17, false, kGhost);
    });
    listButton(20610, "primitive", [](Canvas& c, int) {
        c.disc(12, 11, 6, kBlue);
        c.disc(10, 9, 2, kEyeWhite);
    });
    listButton(20612, "text", [](Canvas& c, int) {
        c.fill(6, 4, 18, 7, kInk);
        c.fill(10, 7, 14, 18, kInk);
    });
    listButton(20614, "illustrator", [](Canvas& c, int) {
        c.line(6, 17, 12, 4, kGold);
        c.line(12, 4, 18, 17, kGold);
        c.line(9, 12, 15, 12, kGold);
    });
    listButton(20616, "import", [](Canvas& c, int) {
        c.fill(11, 4, 13, 12, kGreen);
        c.arrow(12, 12, 5, false, kGreen);
        c.fill(5, 17, 19, 19, kDark);
    });
    listButton(20620, "null", [](Canvas& c, int) {
        c.line(6, 11, 18, 11, kDark);
        c.line(12, 5, 12, 17, kDark);
        c.ring(12, 11, 3, 4, kDark);
    });
    listButton(20622, "convert", [](Canvas& c, int) {
        c.line(5, 8, 17, 8, kInk);
        c.arrow(17, 8, 3, false, kInk);
        c.line(7, 14, 19, 14, kInk);
        c.arrow(7, 14, 3, true, kInk);
    });
    listButton(20812, "add_project", [](Canvas& c, int) {
        c.box(5, 6, 15, 18, false, kEyeWhite);
        c.fill(15, 4, 17, 12, kGreen);
        c.fill(12, 7, 20, 9, kGreen);
    });
    listButton(20814, "add_current_project", [](Canvas& c, int) {
        c.box(5, 6, 15, 18, false, kGold);
        c.fill(15, 4, 17, 12, kGreen);
        c.fill(12, 7, 20, 9, kGreen);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // A wrong argument count exits with 2, apart from the write failures that exit with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    drawAll();
    // layers.rc is opened before any bitmap is written. A failed bitmap stops the run with 1 and
    // leaves the script holding only the earlier entries.
    std::ofstream rc(folder + "/layers.rc");
    rc << "// The layer rows' and list's pictures, written by make_layer_resources.\n";
    for (const Entry& e : entries) {
        if (!writeBmpFile(e.picture, folder + "/" + e.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), e.file.c_str());
            return 1;
        }
        // Each picture gets one resource line, such as: 1174 BITMAP "layer_eye_1174.bmp".
        rc << e.picture.id << " BITMAP \"" << e.file << "\"\n";
    }
    // The exit status also reflects whether every write to layers.rc succeeded.
    return rc ? 0 : 1;
}
