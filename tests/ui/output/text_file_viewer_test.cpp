// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "toolkit/controls_fixture.h"
// clang-format off
#include "ui/output/text_file_viewer.h"
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "core/file_dialogs.h"
#include "core/ui_hooks.h"
#include "toolkit/button.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/text_list.h"
#include "ui/output/test_files.h"

namespace {

using Lines = std::vector<std::string>;

// A line of n 'x' with blanks at the given indices.
std::string lineWithBlanks(size_t n, std::initializer_list<size_t> blanks) {
    std::string line(n, 'x');
    for (size_t at : blanks) line[at] = ' ';
    return line;
}

std::vector<size_t> lengthsOf(const Lines& lines) {
    std::vector<size_t> lengths;
    for (const std::string& line : lines) lengths.push_back(line.size());
    return lengths;
}

}  // namespace

TEST(TextFileViewerLines, LongLinesBreakAtABlankFoundFromSeventyDown) {
    struct Case {
        const char* name;
        std::string line;
        std::vector<size_t> lengths;
    } cases[] = {
        {"blanks at 68 and 90", lineWithBlanks(100, {68, 90}), {68, 32}},
        {"exactly 70", std::string(70, 'x'), {70}},
        {"71, blank at 70", lineWithBlanks(71, {70}), {70, 1}},
        {"blank at 66, the last of the first group", lineWithBlanks(90, {66}), {66, 24}},
        {"blank at 65, the next group", lineWithBlanks(90, {65}), {65, 25}},
        // The rest after the blank at 1 starts with that blank; index 0 is
        // never looked at, so the rest is cut at 70.
        {"blank at 1 only", lineWithBlanks(80, {1}), {1, 70, 9}},
        // No blank among the first 71 characters: cut at 70.
        {"150 without a blank", std::string(150, 'x'), {70, 70, 10}},
        {"blank only at 0 and 72", lineWithBlanks(100, {0, 72}), {70, 30}},
        {"empty", "", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines out;
        wrapViewerLine(c.line, out);
        EXPECT_EQ(c.lengths, lengthsOf(out));
        std::string joined;
        for (const std::string& piece : out) joined += piece;
        EXPECT_EQ(c.line, joined);
    }
    Lines out;
    wrapViewerLine(lineWithBlanks(100, {68, 90}), out);
    EXPECT_EQ(' ', out[1][0]);
}

TEST(TextFileViewerLines, LineBreaksOfEveryKind) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"carriage returns", "one\rtwo\rthree", {"one", "two", "three"}},
        {"line feeds, last ended", "one\ntwo\n", {"one", "two"}},
        // The line feed after each carriage return reads as a line of one
        // blank.
        {"carriage return and line feed", "one\r\ntwo\r\n", {"one", " ", "two", " "}},
        {"empty lines", "\n\nx", {" ", " ", "x"}},
        {"no bytes", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lines, splitViewerLines(c.bytes.data(), c.bytes.size()));
    }
}

namespace {

class TextFileViewerTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        defaultFileDialogs().reset();
    }
    void TearDown() override {
        viewer.reset();
        defaultFileDialogs().reset();
        ControlsTest::TearDown();
    }
    VividTextFileViewer& open(const std::string& path) {
        viewer = std::make_unique<VividTextFileViewer>(qvRect(40, 40, 640, 540), nullptr,
                                                       "Object Stats", path.c_str());
        viewer->show();
        SetForegroundWindow(viewer->getHwnd());
        drainQueue();
        return *viewer;
    }
    // The control's left edge and top, in the viewer's client area.
    POINT placeOf(qvWindow* control) {
        RECT r;
        GetWindowRect(control->getHwnd(), &r);
        POINT p = {r.left, r.top};
        ScreenToClient(viewer->getHwnd(), &p);
        return p;
    }
    void click(qvWindow* control) { clickAt(control->getHwnd(), 20, 10); }
    // A pointer move to a screen point, queued as input.
    static void moveQueued(int x, int y) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof input);
    }

    ScratchFolder folder;
    std::unique_ptr<VividTextFileViewer> viewer;
};

}  // namespace

TEST_F(TextFileViewerTest, ShowsTheWrappedLinesAndSavesThemEachEndedByALineFeed) {
    // A statistics dump as it is written: carriage returns, one line longer
    // than any reading buffer a line could be held to.
    std::string longLine(12000, 'v');
    std::string bytes = "Object 1: Cube\r" + lineWithBlanks(100, {68, 90}) + "\r" + longLine + "\r";
    writeFileBytes(folder / "stats.txt", bytes);
    open(folder / "stats.txt");
    const Lines& shown = viewer->shownLines();
    ASSERT_EQ(1u + 2u + (12000 + 69) / 70, shown.size());
    EXPECT_EQ("Object 1: Cube", shown[0]);
    EXPECT_EQ(68u, shown[1].size());
    EXPECT_EQ(32u, shown[2].size());
    EXPECT_EQ(std::string(70, 'v'), shown[3]);
    EXPECT_EQ(static_cast<int>(shown.size()), viewer->textList()->lineCount());

    FileDialogAnswer answer;
    answer.chosen = true;
    answer.path = folder / "saved.txt";
    defaultFileDialogs().queue(answer);
    click(viewer->saveButton());
    ASSERT_EQ(1u, defaultFileDialogs().requests().size());
    std::string expected;
    for (const std::string& line : shown) expected += line + "\n";
    EXPECT_EQ(expected, readFileBytes(folder / "saved.txt"));

    // A file that cannot be created is named in an alert.
    std::string blocked = folder / "no such folder/saved.txt";
    answer.path = blocked;
    defaultFileDialogs().queue(answer);
    click(viewer->saveButton());
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(UiHookKind::Alert, calls[0].kind);
    EXPECT_NE(std::string::npos, calls[0].text.find(blocked));

    // Cancelling writes nothing; a missing file shows no lines.
    click(viewer->saveButton());
    EXPECT_EQ(1u, defaultUiHooks().calls().size());
    open(folder / "missing.txt");
    EXPECT_TRUE(viewer->shownLines().empty());
}

TEST_F(TextFileViewerTest, ResizingKeepsTheButtonsAtTheRightEdgeAndCloseEndsTheLoop) {
    std::string bytes;
    for (int i = 0; i < 80; ++i) bytes += "Vertex " + std::to_string(i) + ": 1.0 2.0 3.0\r\n";
    writeFileBytes(folder / "stats.txt", bytes);
    open(folder / "stats.txt");
    // The window's lower right corner dragged 120 left and 90 up with the
    // mouse.
    RECT frame;
    GetWindowRect(viewer->getHwnd(), &frame);
    SetCursorPos(frame.right - 2, frame.bottom - 2);
    sendMouse(MOUSEEVENTF_MOVE);
    drainQueue();
    // The frame's sizing runs a loop of its own until the button is let go:
    // the whole drag is queued before it starts.
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 6; ++step)
        moveQueued(frame.right - 2 - 20 * step, frame.bottom - 2 - 15 * step);
    sendMouse(MOUSEEVENTF_LEFTUP);
    drainQueue();
    RECT after;
    GetWindowRect(viewer->getHwnd(), &after);
    EXPECT_EQ(frame.right - frame.left - 120, after.right - after.left);
    EXPECT_EQ(frame.bottom - frame.top - 90, after.bottom - after.top);
    RECT client;
    GetClientRect(viewer->getHwnd(), &client);
    EXPECT_EQ(client.right - 86, placeOf(viewer->closeButton()).x);
    EXPECT_EQ(client.right - 166, placeOf(viewer->saveButton()).x);
    EXPECT_EQ(client.bottom - 46, placeOf(viewer->closeButton()).y);

    currentLoopWindow = viewer.get();
    viewer->markForRedraw();
    idlePass();
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(viewer->getHwnd());
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "text_file_viewer.bmp"));
    currentLoopWindow = nullptr;

    bool clicked = false;
    Later later;
    later.run([&] {
        click(viewer->closeButton());
        clicked = true;
    });
    runModalLoop(viewer.get());
    EXPECT_TRUE(clicked);
}
