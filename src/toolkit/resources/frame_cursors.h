// The cursors of the workspace frames, drawn here as .cur files: reordering
// tabs (360), dragging a tab out (361), a frame corner (362), a left or
// right border (363) and a top or bottom border (364); and the cursors of
// the colour controls: the dropper (208) and the colour square (218).
#pragma once

#include <vector>

#include "cursor_canvas.h"

using FrameCursor = CursorResource;

std::vector<FrameCursor> drawFrameCursors();
