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
// (The move, size and zoom pictures, 171/189, 119/120 and 170/190, are the
// scene views'.)
// Usage: make_editor_resources OUTPUT_FOLDER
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
