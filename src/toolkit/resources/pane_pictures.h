// The pictures of the twirly panes and the entry controls, drawn here as
// 24-bit BMP files: the panes' triangles (1073 closed, 1075 open; boxed
// 20636 closed, 20637 open; 10 x 10), the trackball by zone (28110-28114, 70 x 70,
// drawn at (40, 0) of the control), the scale box by zone (28120-28124,
// 70 x 70, drawn at (-4, 23)), and the shader row's buttons (20638
// settings, 20651 placement, 20652/20653 invert, 20654/20655 repeat;
// 14 x 14), its stack buttons (20645 delete, 20649 up, 20650 down;
// 15 x 15) and its bracket (20656, 11 x 40).
#pragma once

#include <vector>

#include "tab_pictures.h"

std::vector<TabPicture> drawPanePictures();
