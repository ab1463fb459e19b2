// Writes the output dialogs' resource script and the art it names into a
// folder:
//   output.rc        the bitmap entries
//   about_box.bmp    the About box and start-up splash (20832), 600 x 300: the
//                    product name as bevelled block letters over a deep blue
//                    sky with a floor grid, and a pale band below for the
//                    credits and version captions
//   help_page.bmp    the help window's page (20831), 795 x 720: a title band,
//                    a column of topics with their keys, and a frame at the
//                    top right that the Close and Online Docs buttons sit in
// (The text file viewer's footer, 22020, is the toolkit's bottom bar.)
// Usage: make_output_resources OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tab_pictures.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
            static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
            static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

class Canvas {
public:
    Canvas(int id, const char* file, int w, int h) : picture{id, file, w, h, {}} {
        picture.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    }
    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
        uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
        p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
        p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
        p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
    }
    void fill(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) put(x, y, c);
    }
    // A vertical blend from top to bottom colour over rows y0 to y1.
    void gradient(int x0, int y0, int x1, int y1, Rgb top, Rgb bottom) {
        for (int y = y0; y < y1; ++y) {
            Rgb c = mix(top, bottom, static_cast<double>(y - y0) / std::max(1, y1 - y0 - 1));
            for (int x = x0; x < x1; ++x) put(x, y, c);
        }
    }
    void frame(int x0, int y0, int x1, int y1, Rgb light, Rgb dark) {
        for (int x = x0; x < x1; ++x) {
            put(x, y0, light);
            put(x, y1 - 1, dark);
        }
        for (int y = y0; y < y1; ++y) {
            put(x0, y, light);
            put(x1 - 1, y, dark);
        }
    }
    TabPicture picture;
};

// A 5 x 7 block font: each glyph is seven rows of five cells ('#' set).
const char* glyph(char c) {
    switch (c) {
        case 'A':
            return " ### #   ##   #######   ##   ##   #";
        case 'B':
            return "#### #   ##   ##### #   ##   ##### ";
        case 'C':
            return " ### #   ##    #    #    #   # ### ";
        case 'D':
            return "#### #   ##   ##   ##   ##   ##### ";
        case 'E':
            return "######    #    #### #    #    #####";
        case 'F':
            return "######    #    #### #    #    #    ";
        case 'G':
            return " ### #   ##    # ####   ##   # ### ";
        case 'H':
            return "#   ##   ##   #######   ##   ##   #";
        case 'I':
            return " ###   #    #    #    #    #   ### ";
        case 'J':
            return "  ###   #    #    # #  # #  #  ##  ";
        case 'K':
            return "#   ##  # # #  ##   # #  #  # #   #";
        case 'L':
            return "#    #    #    #    #    #    #####";
        case 'M':
            return "#   ### ### # ##   ##   ##   ##   #";
        case 'N':
            return "#   ###  ## # ##  ###   ##   ##   #";
        case 'O':
            return " ### #   ##   ##   ##   ##   # ### ";
        case 'P':
            return "#### #   ##   ##### #    #    #    ";
        case 'Q':
            return " ### #   ##   ##   ## # ##  #  ## #";
        case 'R':
            return "#### #   ##   ##### # #  #  # #   #";
        case 'S':
            return " #####    #     ###     #    ##### ";
        case 'T':
            return "#####  #    #    #    #    #    #  ";
        case 'U':
            return "#   ##   ##   ##   ##   ##   # ### ";
        case 'V':
            return "#   ##   ##   ##   ##   # # #   #  ";
        case 'W':
            return "#   ##   ##   ##   ## # ### ###   #";
        case 'X':
            return "#   ##   # # #   #   # # #   ##   #";
        case 'Y':
            return "#   ##   # # #   #    #    #    #  ";
        case 'Z':
            return "#####    #   #   #   #   #    #####";
        case '0':
            return " ### #   ##  ### # ###  ##   # ### ";
        case '1':
            return "  #   ##    #    #    #    #   ### ";
        case '2':
            return " ### #   #    #   #   #   #   #####";
        case '3':
            return "#####   #   #     #    ##   # ###  ";
        case '4':
            return "   #   ##  # # #  # #####   #    # ";
        case '5':
            return "######    ####     #    ##   # ### ";
        case '6':
            return "  ##  #   #    #### #   ##   # ### ";
        case '7':
            return "#####    #   #   #   #    #    #   ";
        case '8':
            return " ### #   ##   # ### #   ##   # ### ";
        case '9':
            return " ### #   ##   # ####    #   #  ##  ";
        case '.':
            return "                         ##   ##   ";
        case ',':
            return "                      ##   ##  #   ";
        case ':':
            return "      ##   ##        ##   ##       ";
        case '-':
            return "               ###                 ";
        case '+':
            return "       #    #  #####  #    #       ";
        case '/':
            return "    #   #   #   #   #   #    #     ";
        default:
            return "                                   ";
    }
}

// Text in the block font with its top left at (x, y), cells of scale
// pixels; each glyph advances six cells.
void drawText(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char* rows = glyph(text[i]);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col) {
                if (rows[row * 5 + col] != '#') continue;
                int gx = x + static_cast<int>(i) * 6 * scale + col * scale;
                canvas.fill(gx, y + row * scale, gx + scale, y + (row + 1) * scale, ink);
            }
    }
}

int textWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

// Bevelled block letters: an extrusion stepping down and right in a darker
// shade, then the face with a lit upper edge.
void drawBevelledText(Canvas& canvas, int x, int y, const std::string& text, int scale, int depth,
                      Rgb face, Rgb side) {
    for (int d = depth; d >= 1; --d)
        drawText(canvas, x + d, y + d, text, scale, mix(side, {0, 0, 0}, 0.4 * d / depth));
    // A lit rim up and left of the face.
    drawText(canvas, x - 1, y - 1, text, scale, mix(face, {255, 255, 255}, 0.6));
    drawText(canvas, x, y, text, scale, face);
}

// A floor grid converging on a horizon, like the scene views' ground.
void drawFloor(Canvas& canvas, int x0, int x1, int horizon, int bottom, Rgb line) {
    const int cx = (x0 + x1) / 2;
    for (int k = -12; k <= 12; ++k) {
        for (int y = horizon; y < bottom; ++y) {
            double t = static_cast<double>(y - horizon) / (bottom - horizon);
            int x = cx + static_cast<int>(std::lround(k * 60 * t));
            if (x >= x0 && x < x1) canvas.put(x, y, line);
        }
    }
    for (double t = 0.04; t < 1.0; t *= 1.6) {
        int y = horizon + static_cast<int>(std::lround(t * (bottom - horizon)));
        for (int x = x0; x < x1; ++x) canvas.put(x, y, line);
    }
}

TabPicture aboutBox() {
    Canvas c(20832, "about_box.bmp", 600, 300);
    const Rgb skyTop = {12, 22, 58}, skyLow = {44, 86, 150};
    c.gradient(0, 0, 600, 160, skyTop, skyLow);
    drawFloor(c, 0, 600, 120, 160, {70, 118, 180});
    const std::string name = "SOLIDARIUM";
    const int scale = 7;
    drawBevelledText(c, (600 - textWidth(name, scale)) / 2, 36, name, scale, 9, {236, 196, 64},
                     {150, 96, 20});
    // The pale band the captions lie on, under a thin gold rule.
    c.gradient(0, 160, 600, 300, {232, 236, 244}, {200, 208, 224});
    c.fill(0, 160, 600, 163, {210, 170, 60});
    drawText(c, 24, 184, "3D TEXT, LOGOS", 2, {40, 60, 110});
    drawText(c, 24, 206, "AND SCENES", 2, {40, 60, 110});
    drawText(c, 24, 236, "EXTRUDE. BEVEL.", 2, {120, 90, 30});
    drawText(c, 24, 258, "ANIMATE. RENDER.", 2, {120, 90, 30});
    c.frame(0, 0, 600, 300, {255, 255, 255}, {20, 30, 60});
    return c.picture;
}

TabPicture helpPage() {
    Canvas c(20831, "help_page.bmp", 795, 720);
    c.fill(0, 0, 795, 720, {246, 246, 240});
    c.gradient(0, 0, 795, 70, {24, 44, 96}, {52, 92, 160});
    drawBevelledText(c, 24, 14, "SOLIDARIUM HELP", 5, 5, {236, 196, 64}, {150, 96, 20});
    // The frame of the buttons at the top right.
    c.fill(700, 0, 795, 46, {200, 206, 220});
    c.frame(700, 0, 795, 46, {255, 255, 255}, {90, 100, 120});

    struct Topic {
        const char* title;
        const char* lines[3];
    } topics[] = {
        {"GETTING STARTED",
         {"FILE - NEW STARTS A SCENE WITH A CAMERA", "AND LIGHTS. OBJECT - 3D TEXT ADDS TEXT,",
          "EXTRUDED AND BEVELLED AT ONCE."}},
        {"MOVING AROUND",
         {"DRAG IN A VIEW TO TUMBLE THE CAMERA.", "THE TOOL SHELF PANS AND DOLLIES IT.",
          "THE 3D PREVIEW SHOWS FOUR VIEWS."}},
        {"STYLING",
         {"DROP A MATERIAL SWATCH ON AN OBJECT.", "THE MATERIAL EDITOR CHANGES ITS LAYERS,",
          "THE BEVEL VIEW ITS EDGES."}},
        {"ANIMATING",
         {"SET A KEY ON THE TIMELINE, MOVE THE", "FRAME MARKER, CHANGE THE SCENE AND",
          "SET THE NEXT KEY."}},
        {"RENDERING",
         {"FILE - RENDER FRAME, CTRL+R, RENDERS", "THE CURRENT FRAME. THE OUTPUT PANEL",
          "SETS SIZE AND ANTI-ALIASING."}},
        {"MORE HELP",
         {"PRESS ONLINE DOCS FOR THE FULL MANUAL.", "TOOL TIPS EXPLAIN EACH CONTROL: REST",
          "THE POINTER OVER IT."}},
    };
    int y = 92;
    for (const Topic& topic : topics) {
        c.fill(24, y, 32, y + 14, {210, 170, 60});
        drawText(c, 44, y, topic.title, 2, {24, 44, 96});
        y += 24;
        for (const char* line : topic.lines) {
            drawText(c, 44, y, line, 2, {50, 50, 60});
            y += 18;
        }
        y += 24;
        c.fill(24, y - 14, 771, y - 13, {200, 200, 210});
    }
    c.frame(0, 0, 795, 720, {255, 255, 255}, {90, 100, 120});
    return c.picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream rc(folder + "/output.rc");
    rc << "// The output dialogs' pictures, written by make_output_resources.\n";
    for (const TabPicture& picture : {aboutBox(), helpPage()}) {
        if (!writeBmpFile(picture, folder + "/" + picture.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), picture.file);
            return 1;
        }
        rc << picture.id << " BITMAP \"" << picture.file << "\"\n";
    }
    return rc ? 0 : 1;
}
