// Writes the animation controls' resource script and the art it names into
// a folder:
//   animation.rc          the bitmap entries
//   arrow_*.bmp           the Easy strip's move arrows, 14 x 14: up 1044
//                         (on 1045), left 1046 (on 1055), down 1056 (on
//                         1057), right 1058 (on 1059), and the forward /
//                         backward button 1051 (forward on 1052: a dot in
//                         a ring; backward on 1066: a ring crossed by four
//                         vanes)
//   tab_*.bmp             the action panes' tabs, 24 x 24, normal and on:
//                         pose motion 1182/1183, pose visibility 1184/1185,
//                         path 1186/1187, path motion 1188/1189, path
//                         visibility 1190/1191
//   direction_ball.bmp    the direction pointer's background, 45 x 45 (28102)
//   the timeline's transport buttons, 36 x 22, each normal and on: first
//                         frame 1029/1030, previous frame 1039/1065, play
//                         work area 1040/1041 (playing 1060/1061), play /
//                         stop 1042/1031 (playing 1053/1054), next frame
//                         1032/1033, last frame 1034/1035, loop 1036/1037,
//                         loop with a pause 1050/1043, motion paths
//                         1200/1199
//   column and zoom art   the track area's column heads over the track
//                         names, 20 x 20: visibility 1195, solo 1196, lock
//                         1197; its zoom buttons, 25 x 16, normal and on:
//                         zoom in 1071/1069, zoom out 1070/1072, zoom to
//                         fit 1505/1506
// Usage: make_animation_resources OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "picture_canvas.h"

namespace {

using picture_canvas::Canvas;
using picture_canvas::kDark;
using picture_canvas::kFace;
using picture_canvas::kInk;
using picture_canvas::kLight;
using picture_canvas::kShadow;
using picture_canvas::kWindowGrey;
using picture_canvas::Rgb;

constexpr Rgb kOnFace = {120, 150, 200};
constexpr Rgb kOnInk = {255, 255, 255};

// A 14 x 14 arrow button: a bevelled face (sunken, blue and shifted by a
// pixel when on) with a triangle pointing dx, dy.
TabPicture arrowButton(int id, int dx, int dy, bool on) {
    Canvas c(id, nullptr, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, on, on ? kOnFace : kFace);
    const Rgb ink = on ? kOnInk : kInk;
    const int o = on ? 1 : 0;
    if (dy != 0) {
        c.arrow(7 + o - 1, (dy < 0 ? 9 : 5) + o - 1, 4, dy < 0, ink);
        return c.picture;
    }
    // Sideways: column i from the tip spans 2 i + 1 pixels.
    for (int i = 0; i < 4; ++i) {
        int x = (dx < 0 ? 5 + i : 8 - i) + o - 1;
        for (int y = 6 - i; y <= 6 + i; ++y) c.put(x, y + o, ink);
    }
    return c.picture;
}

// The forward / backward button: a ring seen end on, as an arrow's shaft
// seen along its length. Forward (toward the viewer) shows the arrow's
// point as a solid dot inside the ring; backward (away from the viewer)
// shows its tail: four vanes crossing the ring out to the button's corners,
// with nothing at the centre, so that the two read apart at a glance.
TabPicture depthButton(int id, bool on, bool away) {
    Canvas c(id, nullptr, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, on, on ? kOnFace : kFace);
    const Rgb ink = on ? kOnInk : kInk;
    const int o = on ? 1 : 0;
    c.ring(7 + 0.5 * o, 7 + 0.5 * o, 3.2, 4.4, ink);
    if (away) {
        // Each vane is two pixels wide, from the corner to beside the
        // centre; the other three mirror the top left one.
        const int mirror = 13 + o;
        for (int i = 2; i <= 5; ++i) {
            for (int x : {i, i + 1}) {
                c.put(x, i, ink);
                c.put(mirror - x, i, ink);
                c.put(x, mirror - i, ink);
                c.put(mirror - x, mirror - i, ink);
            }
        }
    } else {
        c.disc(7 + 0.5 * o, 7 + 0.5 * o, 1.5, ink);
    }
    return c.picture;
}

// The tab figures, drawn in a 24 x 24 tab.
void runner(Canvas& c, Rgb ink) {
    c.disc(14.5, 5.5, 2.2, ink);
    c.line(13, 8, 11, 14, ink);
    c.line(12, 8, 10, 14, ink);
    c.line(12, 9, 16, 12, ink);
    c.line(12, 9, 8, 11, ink);
    c.line(11, 14, 15, 18, ink);
    c.line(15, 18, 14, 21, ink);
    c.line(10, 14, 7, 19, ink);
    c.line(7, 19, 4, 19, ink);
}

void eyeball(Canvas& c, Rgb ink, Rgb white) {
    for (int y = 6; y <= 18; ++y) {
        for (int x = 3; x <= 21; ++x) {
            double u = (x - 12.0) / 9.0, v = (y - 12.0) / 6.0;
            if (u * u + v * v <= 1.0) c.put(x, y, white);
        }
    }
    for (int x = 3; x <= 21; ++x) {
        double u = (x - 12.0) / 9.0;
        int h = static_cast<int>(std::lround(6.0 * std::sqrt(std::max(0.0, 1.0 - u * u))));
        c.put(x, 12 - h, ink);
        c.put(x, 12 + h, ink);
    }
    c.disc(12.5, 12.5, 3.6, Rgb{60, 90, 150});
    c.disc(12.5, 12.5, 1.6, kInk);
}

void path(Canvas& c, Rgb ink) {
    for (int x = 3; x <= 20; ++x) {
        double y = 16.0 - 7.0 * std::sin((x - 3) / 17.0 * 3.14159);
        c.put(x, static_cast<int>(std::lround(y)), ink);
        c.put(x, static_cast<int>(std::lround(y)) + 1, ink);
    }
    c.arrow(20, 14, 4, false, ink);
}

// A tab: a raised face that lies flush with the pane below it when on.
TabPicture tab(int id, bool on, Rgb onFace, const std::function<void(Canvas&, Rgb)>& figure) {
    Canvas c(id, nullptr, 24, 24, kWindowGrey);
    const Rgb face = on ? onFace : kFace;
    c.fill(1, 1, 23, 24, face);
    for (int x = 1; x < 23; ++x) {
        c.put(x, 0, kDark);
        c.put(x, 1, kLight);
    }
    for (int y = 1; y < 24; ++y) {
        c.put(0, y, kDark);
        c.put(1, y, kLight);
        c.put(22, y, kShadow);
        c.put(23, y, kDark);
    }
    if (!on) {
        for (int x = 0; x < 24; ++x) c.put(x, 23, kDark);
    }
    figure(c, on ? kInk : Rgb{70, 70, 70});
    return c.picture;
}

// The direction pointer's background: a dark, sunken well lit from the top
// left, with a ring and ticks at the four sides where the preset spots lie.
TabPicture directionBall() {
    Canvas c(28102, nullptr, 45, 45, kWindowGrey);
    const double cx = 22.5, cy = 22.5;
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 45; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double r = std::sqrt(dx * dx + dy * dy);
            if (r > 21.5) continue;
            // Darker towards the lit rim: the well is sunken.
            double shade = 0.5 + 0.5 * (dx + dy) / 30.0;
            int level = static_cast<int>(std::lround(70 + 40 * shade * (r / 21.5)));
            uint8_t v = static_cast<uint8_t>(std::max(40, std::min(140, level)));
            c.put(x, y, Rgb{v, v, static_cast<uint8_t>(std::min(255, v + 12))});
        }
    }
    c.ring(cx, cy, 20.6, 21.6, Rgb{40, 40, 48});
    c.ring(cx, cy, 14.0, 14.6, Rgb{120, 120, 130});
    for (int k = 0; k < 3; ++k) {
        c.put(22, 2 + k, Rgb{200, 200, 210});
        c.put(22, 42 - k, Rgb{200, 200, 210});
        c.put(2 + k, 22, Rgb{200, 200, 210});
        c.put(42 - k, 22, Rgb{200, 200, 210});
    }
    return c.picture;
}

// A sideways triangle with its tip at x, pointing right (dx 1) or left.
void sideArrow(Canvas& c, int x, int cy, int half, int dx, Rgb ink) {
    for (int i = 0; i <= half; ++i) {
        for (int y = cy - i; y <= cy + i; ++y) c.put(x - dx * i, y, ink);
    }
}

// A transport button of the timeline: a bevelled face, sunken and blue when
// on, with the figure drawn about its centre (shifted a pixel when on).
TabPicture transportButton(int id, bool on, const std::function<void(Canvas&, int, Rgb)>& figure) {
    Canvas c(id, nullptr, 36, 22, kWindowGrey);
    c.box(0, 0, 36, 22, on, on ? kOnFace : kFace);
    figure(c, on ? 1 : 0, on ? kOnInk : kInk);
    return c.picture;
}

void addTransportPictures(std::vector<TabPicture>& pictures) {
    const Rgb green = {40, 160, 60}, red = {200, 50, 40};
    using Figure = std::function<void(Canvas&, int, Rgb)>;
    const Figure first = [](Canvas& c, int o, Rgb ink) {
        c.fill(12 + o, 6 + o, 14 + o, 16 + o, ink);
        sideArrow(c, 15 + o, 11 + o - 1, 5, -1, ink);
        sideArrow(c, 21 + o, 11 + o - 1, 5, -1, ink);
    };
    const Figure previous = [](Canvas& c, int o, Rgb ink) {
        sideArrow(c, 14 + o, 10 + o, 5, -1, ink);
        c.fill(21 + o, 6 + o, 23 + o, 16 + o, ink);
    };
    const Figure next = [](Canvas& c, int o, Rgb ink) {
        c.fill(13 + o, 6 + o, 15 + o, 16 + o, ink);
        sideArrow(c, 22 + o, 10 + o, 5, 1, ink);
    };
    const Figure last = [](Canvas& c, int o, Rgb ink) {
        sideArrow(c, 15 + o, 10 + o, 5, 1, ink);
        sideArrow(c, 21 + o, 10 + o, 5, 1, ink);
        c.fill(22 + o, 6 + o, 24 + o, 16 + o, ink);
    };
    const Figure play = [](Canvas& c, int o, Rgb ink) { sideArrow(c, 22 + o, 10 + o, 6, 1, ink); };
    const Figure stop = [](Canvas& c, int o, Rgb ink) {
        c.fill(13 + o, 6 + o, 23 + o, 16 + o, ink);
    };
    // The work area's green and red markers either side of the figure.
    auto markers = [green, red](const Figure& inner) -> Figure {
        return [inner, green, red](Canvas& c, int o, Rgb ink) {
            c.fill(7 + o, 5 + o, 9 + o, 17 + o, green);
            c.fill(27 + o, 5 + o, 29 + o, 17 + o, red);
            inner(c, o, ink);
        };
    };
    // Loop: a round arrow; with a pause, a gap of two bars on its left.
    auto loop = [](bool pause) -> Figure {
        return [pause](Canvas& c, int o, Rgb ink) {
            const double cx = (pause ? 21 : 18) + o, cy = 11 + o;
            c.ring(cx, cy, 3.6, 5.2, ink);
            c.fill(static_cast<int>(cx) - 1, 5 + o, static_cast<int>(cx) + 3, 9 + o,
                   o ? kOnFace : kFace);
            sideArrow(c, static_cast<int>(cx) + 4, 6 + o, 2, 1, ink);
            if (pause) {
                c.fill(8 + o, 7 + o, 10 + o, 15 + o, ink);
                c.fill(12 + o, 7 + o, 14 + o, 15 + o, ink);
            }
        };
    };
    // Motion paths: dots along an arch ending in an arrow.
    const Figure paths = [](Canvas& c, int o, Rgb ink) {
        for (int x = 8; x <= 26; x += 3) {
            const double t = (x - 8) / 18.0;
            const double y = 16 - 9 * std::sin(t * 3.14159);
            c.fill(x + o, static_cast<int>(y) + o, x + 2 + o, static_cast<int>(y) + 2 + o, ink);
        }
        sideArrow(c, 30 + o, 15 + o, 3, 1, ink);
    };
    struct Pair {
        int normal, on;
        Figure figure;
    };
    const Pair pairs[] = {
        {1029, 1030, first},         {1039, 1065, previous}, {1040, 1041, markers(play)},
        {1060, 1061, markers(stop)}, {1042, 1031, play},     {1053, 1054, stop},
        {1032, 1033, next},          {1034, 1035, last},     {1036, 1037, loop(false)},
        {1050, 1043, loop(true)},    {1200, 1199, paths},
    };
    for (const Pair& p : pairs) {
        pictures.push_back(transportButton(p.normal, false, p.figure));
        pictures.push_back(transportButton(p.on, true, p.figure));
    }
}

// A column head of the track names: the figure on the plain window grey.
TabPicture columnHead(int id, const std::function<void(Canvas&)>& figure) {
    Canvas c(id, nullptr, 20, 20, kWindowGrey);
    figure(c);
    return c.picture;
}

void visibilityFigure(Canvas& c) {
    for (int y = 5; y <= 15; ++y) {
        for (int x = 2; x <= 17; ++x) {
            double u = (x - 9.5) / 7.5, v = (y - 10.0) / 5.0;
            if (u * u + v * v <= 1.0) c.put(x, y, Rgb{245, 245, 245});
        }
    }
    for (int x = 2; x <= 17; ++x) {
        double u = (x - 9.5) / 7.5;
        int h = static_cast<int>(std::lround(5.0 * std::sqrt(std::max(0.0, 1.0 - u * u))));
        c.put(x, 10 - h, kInk);
        c.put(x, 10 + h, kInk);
    }
    c.disc(10, 10.5, 3.0, Rgb{60, 90, 150});
    c.disc(10, 10.5, 1.3, kInk);
}

void soloFigure(Canvas& c) {
    // A spot lamp shining down on one figure.
    c.fill(7, 2, 13, 5, kInk);
    for (int y = 5; y < 13; ++y) {
        int half = 1 + (y - 5) / 2;
        for (int x = 10 - half; x < 10 + half; ++x) c.put(x, y, Rgb{235, 225, 150});
    }
    c.disc(10, 13.5, 1.8, kInk);
    c.fill(9, 15, 11, 19, kInk);
}

void lockFigure(Canvas& c) {
    c.ring(10, 8, 2.6, 3.8, kInk);
    c.fill(5, 9, 15, 18, Rgb{200, 170, 60});
    c.fill(5, 17, 15, 18, kDark);
    c.fill(9, 12, 11, 15, kInk);
}

// A zoom button, 25 x 16: a magnifying glass with a minus, a plus or a pair
// of brackets for fitting; sunken and blue when on.
TabPicture zoomButton(int id, char kind, bool on) {
    Canvas c(id, nullptr, 25, 16, kWindowGrey);
    c.box(0, 0, 25, 16, on, on ? kOnFace : kFace);
    const Rgb ink = on ? kOnInk : kInk;
    const int o = on ? 1 : 0;
    if (kind == 'f') {
        for (int y = 3; y <= 12; ++y) {
            c.put(4 + o, y + o, ink);
            c.put(20 + o, y + o, ink);
        }
        for (int x = 4; x <= 6; ++x) {
            c.put(x + o, 3 + o, ink);
            c.put(x + o, 12 + o, ink);
            c.put(24 - x + o, 3 + o, ink);
            c.put(24 - x + o, 12 + o, ink);
        }
    }
    c.ring(11 + o, 7 + o, 3.2, 4.4, ink);
    c.line(14 + o, 10 + o, 17 + o, 13 + o, ink);
    c.line(15 + o, 10 + o, 18 + o, 13 + o, ink);
    if (kind == '-' || kind == '+') c.line(9 + o, 7 + o, 13 + o, 7 + o, ink);
    if (kind == '+') c.line(11 + o, 5 + o, 11 + o, 9 + o, ink);
    return c.picture;
}

std::vector<TabPicture> drawPictures() {
    std::vector<TabPicture> pictures = {
        arrowButton(1044, 0, -1, false), arrowButton(1045, 0, -1, true),
        arrowButton(1046, -1, 0, false), arrowButton(1055, -1, 0, true),
        arrowButton(1056, 0, 1, false),  arrowButton(1057, 0, 1, true),
        arrowButton(1058, 1, 0, false),  arrowButton(1059, 1, 0, true),
        depthButton(1051, false, false), depthButton(1052, true, false),
        depthButton(1066, true, true),
    };
    const Rgb poseBlue = {96, 113, 145}, pathBlue = {159, 169, 194};
    auto runnerFigure = [](Canvas& c, Rgb ink) { runner(c, ink); };
    auto eyeFigure = [](Canvas& c, Rgb ink) { eyeball(c, ink, Rgb{245, 245, 245}); };
    auto pathFigure = [](Canvas& c, Rgb ink) { path(c, ink); };
    for (bool on : {false, true}) {
        pictures.push_back(tab(1182 + on, on, poseBlue, runnerFigure));
        pictures.push_back(tab(1184 + on, on, poseBlue, eyeFigure));
        pictures.push_back(tab(1186 + on, on, pathBlue, pathFigure));
        pictures.push_back(tab(1188 + on, on, pathBlue, runnerFigure));
        pictures.push_back(tab(1190 + on, on, pathBlue, eyeFigure));
    }
    pictures.push_back(directionBall());
    addTransportPictures(pictures);
    pictures.push_back(columnHead(1195, visibilityFigure));
    pictures.push_back(columnHead(1196, soloFigure));
    pictures.push_back(columnHead(1197, lockFigure));
    pictures.push_back(zoomButton(1071, '+', false));
    pictures.push_back(zoomButton(1069, '+', true));
    pictures.push_back(zoomButton(1070, '-', false));
    pictures.push_back(zoomButton(1072, '-', true));
    pictures.push_back(zoomButton(1505, 'f', false));
    pictures.push_back(zoomButton(1506, 'f', true));
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream rc(folder + "/animation.rc");
    rc << "// The animation controls' pictures, written by make_animation_resources.\n";
    for (const TabPicture& picture : drawPictures()) {
        const std::string file = "animation_" + std::to_string(picture.id) + ".bmp";
        if (!writeBmpFile(picture, folder + "/" + file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), file.c_str());
            return 1;
        }
        rc << picture.id << " BITMAP \"" << file << "\"\n";
    }
    return rc ? 0 : 1;
}
