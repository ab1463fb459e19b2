// Writes the editors' resource script and the art it names into a folder:
//   editors.rc        the bitmap entries
//   dock_delete.bmp   the Material Docks' delete button, 15 x 15 (20828): a
//                     red cross
//   dock_empty.bmp    an empty dock, 60 x 60 (28101): a dashed frame on the
//                     tile grey
//   dock_N.bmp        the green dock markers "1" to "6", 13 x 13 (185, 181,
//                     182, 183, 184, 180)
//   splits_*.bmp      the Material Splits tool bar's split visibility (168,
//                     on 174) and split tool (178, on 179), 24 x 22
//   gradient_checker.bmp  the Gradient Editor's preview background, 176 x 142
//                     (1133): 4 x 4 squares of greys 209 and 145, light at
//                     the top left
//   gradient_type_N.bmp   the six gradient shapes, 20 x 16 (1155 linear, 1156
//                     radial, 1157 circle, 1158 square, 1159 triangle, 1160
//                     mirrored radial)
//   gradient_help.bmp the Gradient Editor's help picture, 562 x 587 (1100):
//                     the window's parts and the gestures of the preview and
//                     the bar, drawn as a diagram
// (The move, size and zoom pictures, 171/189, 119/120 and 170/190, are the
// scene views'.)
// Usage: make_editor_resources OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "picture_canvas.h"
#include "tab_pictures.h"

namespace {

using picture_canvas::Canvas;
using picture_canvas::Rgb;

constexpr Rgb kRed = {200, 40, 30};
constexpr Rgb kGreen = {40, 160, 60};
constexpr Rgb kWhite = {255, 255, 255};

// Digits 1 to 6 in a 3 x 5 pixel font, rows top first, bit 2 the left.
const int kDigits[6][5] = {{2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                           {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}};

void digit(Canvas& c, int n, int x, int y, Rgb ink) {
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[n - 1][row] & (4 >> col)) c.put(x + col, y + row, ink);
}

Canvas deleteButton() {
    Canvas c(20828, "dock_delete.bmp", 15, 15, picture_canvas::kWindowGrey);
    for (int i = 3; i < 12; ++i) {
        c.put(i, i, kRed);
        c.put(i + 1, i, kRed);
        c.put(14 - i, i, kRed);
        c.put(13 - i, i, kRed);
    }
    return c;
}

Canvas emptyDock() {
    Canvas c(28101, "dock_empty.bmp", 60, 60, Rgb{200, 200, 200});
    for (int i = 4; i < 56; ++i) {
        if ((i / 3) % 2 != 0) continue;
        c.put(i, 4, picture_canvas::kShadow);
        c.put(i, 55, picture_canvas::kShadow);
        c.put(4, i, picture_canvas::kShadow);
        c.put(55, i, picture_canvas::kShadow);
    }
    return c;
}

Canvas dockMarker(int id, int number, const char* file) {
    Canvas c(id, file, 13, 13, picture_canvas::kWindowGrey);
    c.fill(1, 1, 12, 12, kGreen);
    digit(c, number, 5, 4, kWhite);
    return c;
}

// A tool bar button: raised, or sunken while on.
Canvas toolButton(int id, const char* file, bool on) {
    Canvas c(id, file, 24, 22, picture_canvas::kWindowGrey);
    c.box(0, 0, 24, 22, on, on ? picture_canvas::kPressedFace : picture_canvas::kFace);
    return c;
}

// Split visibility: a bevel's quarter curve with two split arrows on it.
Canvas visibility(int id, const char* file, bool on) {
    Canvas c = toolButton(id, file, on);
    for (int i = 0; i <= 12; ++i) c.put(5 + i, 16 - (i * i) / 14, picture_canvas::kInk);
    for (int k = 0; k < 2; ++k) {
        const int x = 8 + 6 * k, y = 16 - ((x - 5) * (x - 5)) / 14;
        c.fill(x - 1, y - 4, x + 2, y - 1, kGreen);
    }
    return c;
}

// Split tool: an arrow pointing down onto an edge.
Canvas splitTool(int id, const char* file, bool on) {
    Canvas c = toolButton(id, file, on);
    for (int x = 4; x < 20; ++x) c.put(x, 16, picture_canvas::kInk);
    for (int y = 5; y < 12; ++y) c.put(12, y, kRed);
    for (int i = 0; i < 4; ++i)
        for (int x = 12 - i; x <= 12 + i; ++x) c.put(x, 15 - i, kRed);
    return c;
}

constexpr double kPi = 3.14159265358979323846;

Rgb greyOf(double t) {
    const auto v = static_cast<uint8_t>(std::clamp(t, 0.0, 1.0) * 255);
    return Rgb{v, v, v};
}

Canvas gradientChecker() {
    Canvas c(1133, "gradient_checker.bmp", 176, 142, kWhite);
    for (int y = 0; y < 142; ++y)
        for (int x = 0; x < 176; ++x) {
            const uint8_t v = ((x >> 2) ^ (y >> 2)) & 1 ? 145 : 209;
            c.put(x, y, Rgb{v, v, v});
        }
    return c;
}

// The parameter of a gradient shape at (dx, dy) from the centre, scaled to
// a radius r: 0 at the start of the ramp, 1 at its end.
double shapeParameter(int shape, double dx, double dy, double r) {
    switch (shape) {
        case 0:  // linear, left to right
            return (dx + r) / (2 * r);
        case 1:  // radial: once round
            return (std::atan2(dx, dy) + kPi) / (2 * kPi);
        case 2: {  // mirrored radial: there and back
            const double a = (std::atan2(dx, dy) + kPi) / (2 * kPi);
            return 1 - std::abs(2 * a - 1);
        }
        case 3:
            return std::sqrt(dx * dx + dy * dy) / r;
        case 4:
            return std::max(std::abs(dx), std::abs(dy)) / r;
        default:  // triangle, point up
            return std::max({-2 * dy, dy - 1.7320508 * dx, dy + 1.7320508 * dx}) * 0.5 / r;
    }
}

// A shape drawn as a black-to-white ramp in a box.
void drawShape(Canvas& c, int shape, int x0, int y0, int w, int h) {
    const double cx = x0 + w / 2.0, cy = y0 + h / 2.0, r = std::min(w, h) / 2.0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            c.put(x, y, greyOf(shapeParameter(shape, x + 0.5 - cx, y + 0.5 - cy, r)));
    for (int x = x0 - 1; x <= x0 + w; ++x) {
        c.put(x, y0 - 1, picture_canvas::kInk);
        c.put(x, y0 + h, picture_canvas::kInk);
    }
    for (int y = y0 - 1; y <= y0 + h; ++y) {
        c.put(x0 - 1, y, picture_canvas::kInk);
        c.put(x0 + w, y, picture_canvas::kInk);
    }
}

Canvas gradientType(int id, const char* file, int shape) {
    Canvas c(id, file, 20, 16, picture_canvas::kWindowGrey);
    drawShape(c, shape, 3, 1, 14, 14);
    return c;
}

// A colour stop's marker above (or an opacity stop's below) a strip.
void marker(Canvas& c, int x, int y, bool above, Rgb fill, bool selected) {
    const int dir = above ? -1 : 1;
    for (int i = 0; i < 6; ++i)
        for (int k = -i; k <= i; ++k)
            c.put(x + k, y + dir * i, selected ? picture_canvas::kInk : kWhite);
    c.fill(x - 5, above ? y - 17 : y + 6, x + 6, above ? y - 5 : y + 18,
           selected ? picture_canvas::kInk : kWhite);
    c.fill(x - 3, above ? y - 15 : y + 8, x + 4, above ? y - 8 : y + 15, fill);
}

// Four arrows round a point: the preview's drag.
void crossArrows(Canvas& c, int x, int y, Rgb ink) {
    for (int i = -14; i <= 14; ++i) {
        c.put(x + i, y, ink);
        c.put(x, y + i, ink);
    }
    c.arrow(x, y - 14, 4, true, ink);
    c.arrow(x, y + 14, 4, false, ink);
    for (int i = 0; i < 4; ++i)
        for (int k = -i; k <= i; ++k) {
            c.put(x - 14 - 3 + i, y + k, ink);
            c.put(x + 14 + 3 - i, y + k, ink);
        }
}

Canvas gradientHelp() {
    const Rgb paper = {236, 236, 228};
    const Rgb panel = {200, 200, 196};
    Canvas c(1100, "gradient_help.bmp", 562, 587, paper);
    // The type row: the six shapes, large.
    c.box(10, 10, 552, 96, false, panel);
    for (int k = 0; k < 6; ++k) drawShape(c, k, 26 + 88 * k, 22, 64, 64);
    // The preview, with the three drags: move, turn (Ctrl) and size (Alt).
    c.box(10, 106, 552, 290, false, panel);
    for (int y = 0; y < 142; ++y)
        for (int x = 0; x < 176; ++x) {
            const double t = (x + 0.5) / 176.0;
            c.put(30 + x, 126 + y,
                  Rgb{static_cast<uint8_t>(220 * (1 - t) + 30 * t),
                      static_cast<uint8_t>(60 + 120 * t), static_cast<uint8_t>(40 + 200 * t)});
        }
    crossArrows(c, 300, 198, picture_canvas::kInk);
    c.ring(400, 198, 26, 29, Rgb{40, 90, 200});
    c.arrow(426, 198, 5, true, Rgb{40, 90, 200});
    c.fill(470, 196, 530, 200, kGreen);
    c.arrow(530, 198, 5, false, kGreen);
    for (int i = 0; i < 5; ++i) c.fill(470 - i, 198 - i, 471 - i, 199 + i, kGreen);
    // The bar: the strip with colour stops above and opacity stops below.
    c.box(10, 300, 552, 420, false, panel);
    for (int x = 0; x < 500; ++x) {
        const double t = x / 499.0;
        for (int y = 0; y < 34; ++y) {
            const bool light = ((x >> 2) ^ (y >> 2)) & 1;
            const double a = 1 - 0.8 * t;
            const double back = light ? 145 : 209;
            const double red = 230 * (1 - t) + 40 * t, blue = 40 * (1 - t) + 220 * t;
            c.put(31 + x, 343 + y,
                  Rgb{static_cast<uint8_t>(a * red + (1 - a) * back),
                      static_cast<uint8_t>(a * 60 + (1 - a) * back),
                      static_cast<uint8_t>(a * blue + (1 - a) * back)});
        }
    }
    marker(c, 31, 341, true, kRed, false);
    marker(c, 281, 341, true, Rgb{140, 60, 130}, true);
    marker(c, 530, 341, true, Rgb{40, 60, 220}, false);
    marker(c, 31, 378, false, kWhite, false);
    marker(c, 530, 378, false, Rgb{50, 50, 50}, false);
    // The presets: a shelf of thumbnails, the second one selected.
    c.box(10, 430, 552, 577, false, panel);
    for (int k = 0; k < 14; ++k) {
        const int x = 24 + 62 * (k % 7) + 40, y = 442 + 66 * (k / 7);
        drawShape(c, k % 6, x, y, 50, 50);
        if (k == 1)
            for (int i = 2; i < 4; ++i) {
                for (int xx = x - i; xx < x + 50 + i; ++xx) {
                    c.put(xx, y - i, kRed);
                    c.put(xx, y + 49 + i, kRed);
                }
                for (int yy = y - i; yy < y + 50 + i; ++yy) {
                    c.put(x - i, yy, kRed);
                    c.put(x + 49 + i, yy, kRed);
                }
            }
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<Canvas> pictures;
    pictures.push_back(deleteButton());
    pictures.push_back(emptyDock());
    const int markerIds[6] = {185, 181, 182, 183, 184, 180};
    const char* markerFiles[6] = {"dock_1.bmp", "dock_2.bmp", "dock_3.bmp",
                                  "dock_4.bmp", "dock_5.bmp", "dock_6.bmp"};
    for (int n = 0; n < 6; ++n) pictures.push_back(dockMarker(markerIds[n], n + 1, markerFiles[n]));
    pictures.push_back(visibility(168, "splits_visibility.bmp", false));
    pictures.push_back(visibility(174, "splits_visibility_on.bmp", true));
    pictures.push_back(splitTool(178, "splits_tool.bmp", false));
    pictures.push_back(splitTool(179, "splits_tool_on.bmp", true));
    pictures.push_back(gradientChecker());
    const int typeIds[6] = {1155, 1156, 1160, 1157, 1158, 1159};
    const char* typeFiles[6] = {"gradient_type_1.bmp", "gradient_type_2.bmp",
                                "gradient_type_3.bmp", "gradient_type_4.bmp",
                                "gradient_type_5.bmp", "gradient_type_6.bmp"};
    for (int k = 0; k < 6; ++k) pictures.push_back(gradientType(typeIds[k], typeFiles[k], k));
    pictures.push_back(gradientHelp());

    std::ofstream rc(folder + "/editors.rc");
    rc << "// The editors' pictures, written by make_editor_resources.\n";
    for (const Canvas& c : pictures) {
        if (!writeBmpFile(c.picture, folder + "/" + c.picture.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), c.picture.file);
            return 1;
        }
        rc << c.picture.id << " BITMAP \"" << c.picture.file << "\"\n";
    }
    return rc ? 0 : 1;
}
