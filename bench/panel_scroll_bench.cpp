// Dragging the vertical thumb of a 300 x 200 panel holder whose panel holds
// 200 controls (buttons, captions and check boxes in a tall grid): each
// mouse move on the thumb scrolls the panel, and the idle pass repaints what
// scrolled, as the message loops do. Prints the time from each mouse move to
// the repainted panel (mean and worst) and the moves per second.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/panel_scroll_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/message_loop.h"
#include "toolkit/panel.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/window.h"
#include "win32_bench_support.h"

namespace {

constexpr int kControls = 200;
constexpr int kRounds = 4;

class Top : public qvWindow {
public:
    Top() : qvWindow(qvRect(0, 0, 340, 240), nullptr, "holder", true, true, false, false) {
        create();
    }
};

// A panel of 200 controls, four a row, 24 pixels apart.
class ControlsPanel : public qvPanelChild {
public:
    explicit ControlsPanel(qvWindow* parent) : qvPanelChild(qvRect(0, 0, 10, 10), parent, "many") {
        create();
        for (int i = 0; i < kControls; ++i) {
            int x = 6 + (i % 4) * 70, y = 4 + (i / 4) * 24;
            qvRect r(x, y, x + 64, y + 20);
            char text[32];
            std::snprintf(text, sizeof text, "Item %d", i);
            switch (i % 3) {
                case 0:
                    controls.push_back(
                        std::make_unique<qvButton>(r, this, text, 100 + i, false, nullptr));
                    break;
                case 1:
                    controls.push_back(std::make_unique<qvCaption>(r, this, text, 0, 0, nullptr,
                                                                   false, 0, 0, nullptr, 0));
                    break;
                default:
                    controls.push_back(std::make_unique<qvCheckbox>(r, this, text, 100 + i, true,
                                                                    false, nullptr, false, 0));
                    break;
            }
            controls.back()->show();
        }
        setPreferredWidth(290, false);
        setPreferredHeight(8 + (kControls / 4) * 24, false);
    }
    void updateFromDocument(int) override {}
    void updateControls(int) override {}

private:
    std::vector<std::unique_ptr<qvWindow>> controls;
};

}  // namespace

int main() {
    Top top;
    if (!top.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    qvPanel holder(qvRect(10, 10, 310, 210), &top, "Holder", 1);
    holder.setPanel(new ControlsPanel(&holder));
    holder.showWithPanel();
    holder.layoutPanel(qvRect(10, 10, 310, 210), true);
    top.show();
    currentLoopWindow = &top;
    drain();
    idlePass();
    qvScrollbar* bar = holder.getScrollbar(1);
    if (!bar || bar->isHidden()) {
        std::fprintf(stderr, "the holder shows no vertical bar\n");
        return 1;
    }
    HWND h = bar->getHwnd();
    qvRect client;
    bar->getClientRect(client);
    const int x = client.right / 2;
    double total = 0, worst = 0;
    int moves = 0;
    double started = nowMs();
    for (int round = 0; round < kRounds; ++round) {
        qvScrollbar::Metrics m = bar->thumbMetrics();
        int grab = qvScrollbar::kArrowLength + m.offset + m.thumb / 2;
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, grab));
        drain();
        int end = client.bottom - qvScrollbar::kArrowLength - 1;
        int from = round % 2 ? end : grab, to = round % 2 ? grab : end;
        for (int y = from; y != to; y += from < to ? 1 : -1) {
            double start = nowMs();
            SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
            idlePass();
            GdiFlush();
            double ms = nowMs() - start;
            total += ms;
            worst = std::max(worst, ms);
            ++moves;
        }
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(x, to));
        drain();
        idlePass();
    }
    double seconds = (nowMs() - started) / 1000.0;
    std::printf("%d thumb moves over a panel of %d controls\n", moves, kControls);
    std::printf("move to repainted panel: mean %.3f ms, worst %.3f ms\n", total / moves, worst);
    std::printf("%.0f moves per second\n", moves / seconds);
    std::fflush(stdout);
    return 0;
}
