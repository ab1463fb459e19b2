// Dragging a colour stop across the Gradient Editor's bar: each mouse move
// moves the stop, renders the bar's strip again and, through the editor's
// handling of the bar's notice, renders the 176 x 142 preview. Prints the
// milliseconds per mouse move for five rounds across the bar, and the
// median, with the preview renders counted.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/gradient_editor_bench.exe
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/message_loop.h"
#include "ui/editors/gradient_bar.h"
#include "ui/editors/gradient_editor.h"
#include "win32_bench_support.h"

namespace {

constexpr int kRounds = 5;

GradientUnit threeStops() {
    GradientUnit unit;
    Gradient& g = unit.gradient;
    g.colorStops.count = 0;
    g.opacityStops.count = 0;
    g.addColorStop(ColorStop(0.0, 65535, 30000, 0));
    g.addColorStop(ColorStop(0.5, 8000, 50000, 20000));
    g.addColorStop(ColorStop(1.0, 10000, 0, 60000));
    g.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    g.addOpacityStop(ColorStop(1.0, 20000, 20000, 20000));
    return unit;
}

}  // namespace

int main() {
    // The editor writes its preset index at opening: keep it out of the
    // user's folders.
    char home[] = "/tmp/qvgradientbench-XXXXXX";
    if (::mkdtemp(home) != nullptr) ::setenv("HOME", home, 1);
    VividGradientEditor editor(qvRect(0, 0, 544, 687), "Gradient Editor", threeStops(),
                               "Quorvane Gradients", false, 0);
    if (!editor.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    editor.show();
    drain();
    VividGradient* bar = editor.bar();
    HWND h = bar->getHwnd();
    const int y = 22;
    std::vector<double> perMove;
    for (int round = 0; round < kRounds; ++round) {
        // The middle stop, from the left end of the bar to the right.
        const int from = bar->markerX(editor.editedGradient().colorStops[1].position);
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
        const int rendersBefore = editor.previewRenders();
        int moves = 0;
        const double start = nowMs();
        for (int x = 12; x <= 12 + bar->barWidth(); x += 2, ++moves) {
            SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            InvalidateRect(h, nullptr, FALSE);
            UpdateWindow(h);
        }
        GdiFlush();
        const double ms = (nowMs() - start) / moves;
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(12 + bar->barWidth(), y));
        drain();
        perMove.push_back(ms);
        std::printf("round %d: %d moves, %d preview renders, %.3f ms per move\n", round + 1, moves,
                    editor.previewRenders() - rendersBefore, ms);
        // Back to the middle for the next round.
        editor.editedGradient().colorStops[2].position = 0.5;
        Gradient::sortStops(editor.editedGradient().colorStops);
    }
    // The preview's part of a move: its render and paint alone.
    const double previewStart = nowMs();
    for (int i = 0; i < 50; ++i) editor.updatePreview(false);
    GdiFlush();
    std::printf("preview alone: %.3f ms per update\n", (nowMs() - previewStart) / 50);
    std::sort(perMove.begin(), perMove.end());
    std::printf("median: %.3f ms per mouse move (strip and preview rendered again)\n",
                perMove[perMove.size() / 2]);
    std::fflush(stdout);
    std::system((std::string("rm -rf '") + home + "'").c_str());
    return 0;
}
