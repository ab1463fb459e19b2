// Dragging the hue marker of a 300 x 240 colour and opacity picker: each
// mouse move changes the hue, which discards the saturation/value square,
// and the picker is painted at once (square rebuilt). Prints the
// milliseconds per move, for five rounds across the strip, and the median.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/color_picker_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "toolkit/color_opacity_picker.h"
#include "toolkit/message_loop.h"
#include "toolkit/window.h"
#include "win32_bench_support.h"

namespace {

constexpr int kRounds = 5;

class Holder : public qvWindow {
public:
    Holder() : qvWindow(qvRect(0, 0, 320, 260), nullptr, "picker", true, true, false, false) {
        create();
    }
};

}  // namespace

int main() {
    Holder holder;
    if (!holder.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    qvColorOpacityPicker picker(qvRect(10, 10, 310, 250), &holder, 1, 2);
    picker.setColor(qvColor(65535, 0, 0, qvColor::kModelRgb), true, true);
    holder.show();
    drain();
    HWND h = picker.getHwnd();
    const qvRect& strip = picker.getArea(0);
    int y = (strip.top + strip.bottom) / 2;
    std::vector<double> perMove;
    for (int round = 0; round < kRounds; ++round) {
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip.left, y));
        int moves = 0;
        double start = nowMs();
        for (int x = strip.left; x < strip.right; ++x, ++moves) {
            SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            InvalidateRect(h, nullptr, FALSE);
            UpdateWindow(h);
        }
        GdiFlush();
        double ms = (nowMs() - start) / moves;
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(strip.right - 1, y));
        drain();
        perMove.push_back(ms);
        std::printf("round %d: %d moves, %.3f ms per move\n", round + 1, moves, ms);
    }
    std::sort(perMove.begin(), perMove.end());
    std::printf("median: %.3f ms per mouse move (square rebuilt and painted)\n",
                perMove[perMove.size() / 2]);
    std::fflush(stdout);
    return 0;
}
