// Typing into the 3D Text dialog's editor: a block of 2000 characters in
// four styles (two fonts, three sizes, one stretched), wrapped at 600
// pixels. Prints the time of one layout of the block and of one keystroke
// (the character inserted, the block laid out again and the view painted).
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/text_edit_bench.exe
#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "document/text_manager.h"
#include "scene/model/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/window.h"
#include "ui/controls/text_edit.h"
#include "ui/controls/text_layout.h"
#include "win32_bench_support.h"

namespace {

// Characters in the block; with the wrap width of 600 pixels they fill many lines, and the count
// is printed after layout.
constexpr int kChars = 2000;
constexpr int kLayouts = 50;
constexpr int kKeys = 100;

class Holder : public qvWindow {
public:
    Holder() : qvWindow(qvRect(0, 0, 720, 560), nullptr, "editor", true, true, false, false) {
        create();
    }
};

// Registers a face in the manager's global font list before any style names it, so the names given
// to style() below find a matching faceName; the list takes ownership of the record.
void addFont(const char* face) {
    auto record = std::make_unique<FontRecord>();
    record->faceName = face;
    record->fullName = face;
    record->kind = 1;
    VividTextManager::systemFonts().push_back(std::move(record));
}

// Leaves every other TextAttr field at its default; a widthScale of 100 is the plain width and 70
// the one stretched style.
TextAttr style(const char* font, double size, double widthScale) {
    TextAttr s;
    s.Name = font;
    s.Size = size;
    s.WidthScale = widthScale;
    return s;
}

}  // namespace

int main() {
    Holder holder;
    if (!holder.getHwnd()) {
        std::fprintf(stderr, "no window can be made: run this on a display\n");
        return 2;
    }
    addFont("DejaVu Sans");
    addFont("DejaVu Serif");
    SceneX scene("Bench");
    TextBlock block(&scene, "Block");
    block.addStyle(new TextAttr(style("DejaVu Sans", 20, 100)));
    block.addStyle(new TextAttr(style("DejaVu Serif", 28, 100)));
    block.addStyle(new TextAttr(style("DejaVu Sans", 14, 100)));
    block.addStyle(new TextAttr(style("DejaVu Serif", 20, 70)));
    const char* words = "Solid letters of bevelled text stand on the ground ";
    for (int i = 0; i < kChars; ++i) {
        // Characters cycle through the 51 characters of words, so i % 51 never reaches the
        // terminator; every 400th character (i = 399, 799, …) is code 13 instead.
        block.appendChar(i % 400 == 399 ? 13 : words[i % 51]);
        // Runs of 37 characters share a style index cycling 0..3: characters 0–36 get 0, 37–73 get
        // 1, and 148–184 get 0 again.
        block.charAt(i)->attrIndex = (i / 37) % 4;
    }
    {
        // The editor lives in this inner scope, so it is destroyed before the final flush; its
        // wrap width of 600 matches the width passed to the timed layout below.
        VividTextEdit edit(qvRect(10, 10, 710, 550), &holder, 1, 600, &block,
                           style("DejaVu Sans", 20, 100));
        holder.show();
        edit.show();
        drain();

        std::vector<double> layouts;
        // Timing runs on the block the editor reports, not on block itself, so it measures what
        // the editor holds after construction.
        TextBlock& edited = *edit.textBlock();
        std::vector<TextLine> lines;
        for (int i = 0; i < kLayouts; ++i) {
            double start = nowMs();
            // Each sample is one layout plus one drawTextChars call with a null first argument;
            // lines is reused between samples.
            computeTextLayout(edited, lines, 600, edit.typingStyle());
            drawTextChars(nullptr, edited, lines, 600, edit.typingStyle(), false, true, 0, 0, 0, 0,
                          0, nullptr);
            layouts.push_back(nowMs() - start);
        }
        std::printf("%d characters, %zu lines\n", edited.charCount(), lines.size());

        std::vector<double> keys, handling;
        HWND h = edit.getHwnd();
        SetFocus(h);
        for (int i = 0; i < kKeys; ++i) {
            double start = nowMs();
            // SendMessageA returns only after the window procedure has handled the character, so
            // handling covers the insertion alone; lParam 1 is a repeat count of one, and the keys
            // cycle 'a' to 'z'.
            SendMessageA(h, WM_CHAR, 'a' + i % 26, 1);
            handling.push_back(nowMs() - start);
            // UpdateWindow paints the whole invalidated client at once, and GdiFlush pushes
            // batched GDI calls out, so keys includes the drawing as well as handling.
            InvalidateRect(h, nullptr, FALSE);
            UpdateWindow(h);
            GdiFlush();
            keys.push_back(nowMs() - start);
        }
        reportTimes("one layout (2000 characters)", layouts);
        reportTimes("one keystroke (layout and paint)", keys);
        reportTimes("  of which the key's handling", handling);
    }
    std::fflush(stdout);
    return 0;
}
