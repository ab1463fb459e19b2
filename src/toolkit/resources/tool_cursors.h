// The cursors of the scene views' tools, drawn here as .cur files:
//   700 object select, 701 curve select, 702 point select (arrows);
//   710 pen, 711 add point, 712 remove point, 713 convert point,
//   714 auto-curve pen; 720 pencil, 721 pencil with magnet;
//   730 round corner, 731 bevel corner; 740 shapes; 750 text;
//   760 hand (track), 761 dolly, 762 tumble, 763 roll, 764 zoom in,
//   765 zoom out, 766 scale; 770 split.
#pragma once

#include <vector>

#include "cursor_canvas.h"

std::vector<CursorResource> drawToolCursors();
