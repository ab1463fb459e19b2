// Scrolling the 3D Text dialog's font pane with previews on over every face
// the display lists, one row at a time, each row drawn in its own face.
// Prints milliseconds per scroll step (the scroll, the off-screen drawing of
// the visible rows and the copy to the window) for the first pass, which
// makes the preview fonts, and for a second pass, which reuses them.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/font_pane_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/scroll_bar.h"
#include "toolkit/window.h"
#include "ui/editors/font_pane.h"
#include "win32_bench_support.h"

namespace {

class Holder : public qvWindow {
public:
    Holder() : qvWindow(qvRect(0, 0, 420, 600), nullptr, "fonts", true, true, false, false) {
        create();
    }
};

int CALLBACK collectFace(const LOGFONTA* logFont, const TEXTMETRICA*, DWORD, LPARAM data) {
    auto* faces = reinterpret_cast<std::vector<FontRecord>*>(data);
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXA*>(logFont);
    FontRecord r;
    r.faceName = logFont->lfFaceName;
    r.fullName = reinterpret_cast<const char*>(full->elfFullName);
    r.label = r.fullName;
    r.weight = logFont->lfWeight;
    r.italic = logFont->lfItalic != 0;
    if (!r.faceName.empty() && r.faceName[0] != '@') faces->push_back(r);
    return 1;
}

}  // namespace

int main() {
    Holder holder;
    if (!holder.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    std::vector<FontRecord> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTA query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &query, reinterpret_cast<FONTENUMPROCA>(&collectFace),
                        reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);

    VividFontPane pane(qvRect(0, 0, 400, 600), &holder, 34, nullptr, &faces);
    holder.show();
    drain();
    const int rows = pane.rows().rowCount();
    std::printf("font pane: %d faces, %d visible rows\n", rows, 600 / FontPaneRows::kRowHeight);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<double> steps;
        for (int row = 0; row < rows; ++row) {
            const double start = nowMs();
            pane.familyScrollbar()->setValue(row);
            pane.requestRedraw();
            qvEvent paint;
            pane.onDraw(paint);
            GdiFlush();
            steps.push_back(nowMs() - start);
        }
        reportTimes(pass == 0 ? "scroll step, fonts made" : "scroll step, fonts kept", steps);
    }
    return 0;
}
