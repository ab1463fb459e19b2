// The pictures of the toolkit's basic controls, drawn here as 24-bit BMP
// files: the spin button (1087 normal, 1088 upper half held, 1089 lower half
// held, 20635 disabled; 14 x 17), the step buttons (1170 up, 1171 up
// pressed, 1172 down, 1173 down pressed; 14 x 9), the dropper (323 normal,
// 324 on, 1507 disabled; 20 x 20), the lock (1650 locked, 1651 open;
// 11 x 15; again as 20641 and 20642 for the transform control) and the
// direction dials (20602, 20603 disabled, 28130, 28131
// disabled; 32 x 32, drawn at (89, 4) of a 135 x 40 knob), followed by the
// panes' and entry controls' pictures (pane_pictures.h).
#pragma once

#include <vector>

#include "tab_pictures.h"

std::vector<TabPicture> drawControlPictures();
