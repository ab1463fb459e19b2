#include "control_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pane_pictures.h"
#include "picture_canvas.h"

namespace {

using namespace picture_canvas;

// The spin button: two halves of one box, an up arrow over a down arrow.
TabPicture spin(int id, const char* file, int held, bool disabled) {
    Canvas c(id, file, 14, 17, kWindowGrey);
    c.box(0, 0, 14, 9, held == 1, held == 1 ? kPressedFace : kFace);
    c.box(0, 8, 14, 17, held == 2, held == 2 ? kPressedFace : kFace);
    Rgb ink = disabled ? kDisabledInk : kInk;
    c.arrow(7, 5, 3, true, ink);
    c.arrow(7, 11, 3, false, ink);
    return c.picture;
}

TabPicture step(int id, const char* file, bool up, bool pressed) {
    Canvas c(id, file, 14, 9, kWindowGrey);
    c.box(0, 0, 14, 9, pressed, pressed ? kPressedFace : kFace);
    c.arrow(7, up ? 5 : 3, 3, up, kInk);
    return c.picture;
}

// The dropper: a pipette leaning from the top right to its tip at the
// bottom left, on a raised button (sunken and lit while it is on).
TabPicture dropper(int id, const char* file, bool on, bool disabled) {
    Canvas c(id, file, 20, 20, kWindowGrey);
    c.box(0, 0, 20, 20, on, on ? Rgb{210, 220, 250} : kFace);
    Rgb ink = disabled ? kDisabledInk : kInk;
    Rgb glass = disabled ? kFace : Rgb{230, 240, 255};
    // The bulb.
    c.disc(14.5, 5.5, 2.6, ink);
    // The tube: a thick diagonal with a light core, and the tip.
    for (int i = 0; i < 9; ++i) {
        int x = 12 - i, y = 7 + i;
        c.put(x, y, ink);
        c.put(x + 1, y, ink);
        c.put(x, y - 1, ink);
        c.put(x + 1, y - 1, glass);
    }
    c.line(11, 5, 15, 9, ink);  // the collar
    c.put(3, 16, ink);
    c.put(2, 17, disabled ? kDisabledInk : Rgb{200, 0, 0});
    return c.picture;
}

// The lock: a padlock body with its shackle closed or swung open.
TabPicture lock(int id, const char* file, bool locked) {
    Canvas c(id, file, 11, 15, kWindowGrey);
    Rgb body = locked ? Rgb{214, 170, 40} : Rgb{190, 190, 190};
    c.fill(1, 7, 10, 14, body);
    for (int x = 1; x < 10; ++x) {
        c.put(x, 7, kDark);
        c.put(x, 13, kDark);
    }
    for (int y = 7; y < 14; ++y) {
        c.put(1, y, kDark);
        c.put(9, y, kDark);
    }
    c.put(5, 9, kInk);
    c.put(5, 10, kInk);
    // The shackle: an arch over the body. Open, it stands two pixels
    // higher, its left leg still in the body and its right leg free of it.
    const int top = locked ? 2 : 0;
    c.line(4, top, 6, top, kDark);
    c.line(3, top + 1, 3, 7, kDark);
    c.line(7, top + 1, 7, locked ? 7 : 4, kDark);
    return c.picture;
}

// A direction dial: a disc with a rim and ticks at the four quarters (and
// finer ticks on the second set).
TabPicture dial(int id, const char* file, bool disabled, bool fine) {
    Canvas c(id, file, 32, 32, kWindowGrey);
    Rgb face = disabled ? Rgb{170, 170, 170} : Rgb{226, 226, 230};
    Rgb rim = disabled ? Rgb{120, 120, 120} : kDark;
    c.disc(16, 16, 15.5, rim);
    c.disc(16, 16, 14.5, face);
    c.ring(16, 16, 13.5, 14.5, disabled ? Rgb{150, 150, 150} : kLight);
    Rgb tick = disabled ? Rgb{130, 130, 130} : kInk;
    int steps = fine ? 12 : 4;
    for (int i = 0; i < steps; ++i) {
        double a = i * 2 * 3.14159265 / steps;
        bool quarter = i % (steps / 4) == 0;
        double r0 = quarter ? 10.5 : 12.0;
        for (double r = r0; r < 14.0; r += 0.5) {
            c.put(static_cast<int>(16 + r * std::sin(a)), static_cast<int>(16 - r * std::cos(a)),
                  tick);
        }
    }
    c.disc(16, 16, 1.6, tick);
    return c.picture;
}

// A 24 x 24 tool button of the tests: a bevelled face with a disc in the
// middle, one look per state.
TabPicture toolButton(int id, const char* file, Rgb face, bool sunken, Rgb mark) {
    Canvas c(id, file, 24, 24, kWindowGrey);
    c.box(0, 0, 24, 24, sunken, face);
    c.disc(sunken ? 12.5 : 11.5, sunken ? 12.5 : 11.5, 5, mark);
    return c.picture;
}

// The three states of a row switch, 16 x 14: off, a filled disc, a ring.
TabPicture rowSwitch(int id, const char* file, int state) {
    Canvas c(id, file, 16, 14, kWindowGrey);
    c.box(0, 0, 16, 14, false, kFace);
    if (state == 1) c.disc(7.5, 6.5, 4, Rgb{200, 40, 40});
    if (state == 2) c.ring(7.5, 6.5, 2.5, 4, Rgb{40, 40, 200});
    return c.picture;
}

// A 10 x 8 strip of the tests: its first column red, the rest grey.
TabPicture strip(int id, const char* file) {
    Canvas c(id, file, 10, 8, kFace);
    c.fill(0, 0, 1, 8, Rgb{255, 0, 0});
    return c.picture;
}

// The empty image well: a small landscape (sky, sun and a hill) on the
// well's ground colour, which differs between the wide and the narrow one.
TabPicture imageWell(int id, const char* file, int w, int h, Rgb ground) {
    Canvas c(id, file, w, h, ground);
    int x0 = w / 5, y0 = h / 5, x1 = w - w / 5, y1 = h - h / 5;
    c.fill(x0, y0, x1, y1, Rgb{170, 200, 235});
    c.disc(x1 - (x1 - x0) / 4.0, y0 + (y1 - y0) / 3.0, (y1 - y0) / 6.0, Rgb{240, 200, 60});
    for (int y = y0 + (y1 - y0) / 2; y < y1; ++y) {
        int half = (y - (y0 + (y1 - y0) / 2)) * 2;
        int mid = (x0 + x1) / 2 - (x1 - x0) / 8;
        c.fill(std::max(x0, mid - half), y, std::min(x1, mid + half + 1), y + 1, Rgb{70, 140, 70});
    }
    return c.picture;
}

// The built-in picture of a well: a grey and white checkerboard.
TabPicture checkerWell(int id, const char* file, int w, int h) {
    Canvas c(id, file, w, h, kLight);
    int cell = std::max(2, h / 6);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if ((x / cell + y / cell) % 2) c.put(x, y, Rgb{160, 160, 160});
        }
    }
    return c.picture;
}

// The badge of a swatch whose texture maps are missing: a yellow warning
// triangle with a dark exclamation mark, on the window grey.
TabPicture missingMapBadge(int id, const char* file) {
    const int size = 16;
    Canvas c(id, file, size, size, kWindowGrey);
    const Rgb yellow = {250, 214, 40};
    for (int y = 1; y < size - 1; ++y) {
        // The triangle widens by one pixel on each side every row down.
        double half = (y - 1) * 0.5 + 0.5;
        for (int x = 0; x < size; ++x) {
            double dx = std::fabs(x + 0.5 - size / 2.0);
            if (dx <= half) c.put(x, y, dx > half - 1.0 || y == size - 2 ? kInk : yellow);
        }
    }
    c.fill(7, 5, 9, 10, kInk);
    c.fill(7, 11, 9, 13, kInk);
    return c.picture;
}

// The 3D Text dialog's alignment buttons: four lines of text set left,
// centred, right, justified with the last line left, or all justified, on a
// raised face (sunken while the alignment is on).
TabPicture alignment(int id, const char* file, int kind, bool on) {
    Canvas c(id, file, 25, 13, kWindowGrey);
    c.box(0, 0, 25, 13, on, on ? Rgb{210, 220, 250} : kFace);
    const int lengths[4] = {15, 11, 15, 8};
    for (int i = 0; i < 4; ++i) {
        const int y = 3 + 2 * i;
        int length = lengths[i];
        if (kind == 4 || (kind == 3 && i < 3)) length = 15;
        int x0 = 5;
        if (kind == 1) x0 = 5 + (15 - length) / 2;
        if (kind == 2) x0 = 20 - length;
        c.fill(x0, y, x0 + length, y + 1, kInk);
    }
    return c.picture;
}

// A preset menu's button: a small down arrow on a raised face.
TabPicture presetButton(int id, const char* file, bool pressed) {
    Canvas c(id, file, 18, 17, kWindowGrey);
    c.box(0, 0, 18, 17, pressed, pressed ? kPressedFace : kFace);
    c.arrow(9, 7, 4, false, kInk);
    return c.picture;
}

// The background of the busy notice shown while the font list is built.
TabPicture busyBand(int id, const char* file) {
    Canvas c(id, file, 200, 20, kFace);
    c.box(0, 0, 200, 20, false, Rgb{200, 210, 230});
    for (int x = 8; x < 192; x += 12) c.fill(x, 8, x + 6, 12, Rgb{120, 140, 190});
    return c.picture;
}

}  // namespace

std::vector<TabPicture> drawControlPictures() {
    std::vector<TabPicture> pictures = {
        spin(1087, "spin.bmp", 0, false),
        spin(1088, "spin_upper_held.bmp", 1, false),
        spin(1089, "spin_lower_held.bmp", 2, false),
        alignment(346, "align_left.bmp", 0, false),
        alignment(345, "align_left_on.bmp", 0, true),
        alignment(344, "align_center.bmp", 1, false),
        alignment(343, "align_center_on.bmp", 1, true),
        alignment(342, "align_right.bmp", 2, false),
        alignment(341, "align_right_on.bmp", 2, true),
        alignment(1085, "justify_last_left.bmp", 3, false),
        alignment(1086, "justify_last_left_on.bmp", 3, true),
        alignment(1202, "justify_all.bmp", 4, false),
        alignment(1203, "justify_all_on.bmp", 4, true),
        presetButton(1090, "preset_menu.bmp", false),
        presetButton(1091, "preset_menu_pressed.bmp", true),
        busyBand(20643, "busy_band.bmp"),
        spin(20635, "spin_disabled.bmp", 0, true),
        step(1170, "step_up.bmp", true, false),
        step(1171, "step_up_pressed.bmp", true, true),
        step(1172, "step_down.bmp", false, false),
        step(1173, "step_down_pressed.bmp", false, true),
        dropper(323, "dropper.bmp", false, false),
        dropper(324, "dropper_on.bmp", true, false),
        dropper(1507, "dropper_disabled.bmp", false, true),
        lock(1650, "lock_on.bmp", true),
        lock(1651, "lock_off.bmp", false),
        dial(20602, "dial.bmp", false, false),
        dial(20603, "dial_disabled.bmp", true, false),
        dial(28130, "dial_fine.bmp", false, true),
        dial(28131, "dial_fine_disabled.bmp", true, true),
        rowSwitch(1177, "row_switch_1.bmp", 1),
        rowSwitch(1178, "row_switch_2.bmp", 2),
        rowSwitch(1179, "row_switch_0.bmp", 0),
        toolButton(29001, "test_button.bmp", kFace, false, kInk),
        toolButton(29002, "test_button_hover.bmp", Rgb{215, 215, 215}, false, kInk),
        toolButton(29003, "test_button_on.bmp", Rgb{160, 180, 230}, true, Rgb{20, 40, 160}),
        toolButton(29004, "test_button_on_hover.bmp", Rgb{190, 205, 245}, true, Rgb{20, 40, 160}),
        toolButton(29005, "test_button_pressed.bmp", kPressedFace, true, kInk),
        strip(29010, "test_strip.bmp"),
        imageWell(28100, "image_well.bmp", 64, 48, Rgb{190, 200, 215}),
        imageWell(28103, "image_well_small.bmp", 30, 24, Rgb{215, 200, 190}),
        checkerWell(358, "well_builtin.bmp", 64, 48),
        checkerWell(360, "well_builtin_small.bmp", 30, 24),
        toolButton(29006, "test_button_disabled.bmp", kFace, false, kDisabledInk),
        // The transform control's lock.
        lock(20641, "transform_lock_on.bmp", true),
        lock(20642, "transform_lock_off.bmp", false),
        missingMapBadge(1194, "missing_map_badge.bmp"),
    };
    std::vector<TabPicture> panes = drawPanePictures();
    pictures.insert(pictures.end(), panes.begin(), panes.end());
    return pictures;
}
