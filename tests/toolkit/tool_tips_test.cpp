#include "toolkit/tool_tips.h"

// windows.h comes before commctrl.h.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <cstring>
#include <memory>
#include <string>

#include "core/ui_switches.h"
#include "real_input.h"
#include "screen_capture.h"
#include "toolkit/control.h"
#include "toolkit_fixture.h"
#include "win32_gtest.h"

namespace {

const std::string kRule = "\r_________________________\r\r";

class TipControl : public qvControl {
public:
    TipControl(qvWindow* parentWindow, const qvRect& rect, int commandId,
               const char* label = "Line width")
        : qvControl(rect, parentWindow, label, commandId) {
        create();
    }
    HWND tipWindow() const { return toolTipHwnd; }
    bool onDraw(qvEvent& e) override {
        // A plain face, so that the tip's picture shows what it covers.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(getHwnd(), &paint);
        RECT r;
        GetClientRect(getHwnd(), &r);
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        TextOutA(dc, 4, 3, getTitle(), static_cast<int>(std::strlen(getTitle())));
        EndPaint(getHwnd(), &paint);
        (void)e;
        return false;
    }
};

// A window that gives every window below it one shared tip control.
class SharingHolder : public qvControl {
public:
    SharingHolder(qvWindow* parentWindow, const qvRect& rect)
        : qvControl(rect, parentWindow, "holder", 1) {
        create();
    }
    ~SharingHolder() override {
        if (shared) DestroyWindow(shared);
    }
    HWND sharedToolTipControl() override {
        if (!shared) shared = makeToolTipControl(getHwnd());
        return shared;
    }
    HWND shared = nullptr;
};

int toolCount(HWND tip) {
    return static_cast<int>(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
}

// The text a tip control shows for its one tool.
std::string tipText(HWND tip, HWND owner) {
    char buffer[2048] = {};
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = owner;
    tool.uId = 0;
    tool.lpszText = buffer;
    SendMessageA(tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&tool));
    return buffer;
}

class ToolTipTest : public testing::Test {
protected:
    void SetUp() override {
        resetLoopState();
        setToolTipsShown(true);
        top = std::make_unique<RecordingWindow>(log, "top", qvRect(0, 0, 320, 120), nullptr, true);
        drainQueue();
    }
    void TearDown() override {
        setToolTipsShown(true);
        top.reset();
        drainQueue();
        resetLoopState();
    }
    EventLog log;
    std::unique_ptr<RecordingWindow> top;
};

}  // namespace

TEST_F(ToolTipTest, CombinesTheTipTextAndTheExplanatoryTextBelowARule) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::string>> calls;  // (help?, text)
        std::string expected;
    };
    const Case cases[] = {
        {"a tip alone, returns turned into line feeds", {{false, "Line\rwidth"}}, "Line\nwidth"},
        {"a tip, then its explanation",
         {{false, "Line width"}, {true, "Thickness of the outline\rin pixels"}},
         "Line width" + kRule + "Thickness of the outline\nin pixels"},
        {"the explanation first waits for the tip",
         {{true, "Why"}, {false, "What"}},
         "What" + kRule + "Why"},
        // The combined text is taken as the tip text, its returns turned
        // into line feeds like any tip text's.
        {"a second explanation follows the first",
         {{false, "What"}, {true, "Why"}, {true, "Because"}},
         "What\n_________________________\n\nWhy" + kRule + "Because"},
        {"an empty tip text changes nothing", {{false, "What"}, {false, ""}}, "What"},
    };
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TipControl control(top.get(), qvRect(10, 10, 130, 30), id++);
        for (const auto& call : c.calls) {
            if (call.first) {
                control.setToolTipHelp(call.second.c_str());
            } else {
                control.setToolTip(call.second.c_str());
            }
        }
        EXPECT_EQ(c.expected, control.getToolTip());
        ASSERT_NE(nullptr, control.tipWindow());
        EXPECT_EQ(c.expected, tipText(control.tipWindow(), control.getHwnd()));
    }
}

TEST_F(ToolTipTest, MakesOneControlPerEffectiveChange) {
    TipControl control(top.get(), qvRect(10, 10, 130, 30), 7);
    EXPECT_EQ(nullptr, control.tipWindow());
    control.setToolTip("Line width");
    HWND first = control.tipWindow();
    ASSERT_NE(nullptr, first);
    char className[64] = {};
    GetClassNameA(first, className, sizeof className);
    EXPECT_STREQ("tooltips_class32", className);
    // A pop-up made for a child window belongs to the child's top window;
    // its tool is the control itself.
    EXPECT_EQ(top->getHwnd(), GetWindow(first, GW_OWNER));
    EXPECT_EQ("Line width", tipText(first, control.getHwnd()));

    control.setToolTip("Line width");
    EXPECT_EQ(first, control.tipWindow());
    control.setToolTip("");
    control.setToolTip(nullptr);
    EXPECT_EQ(first, control.tipWindow());
    EXPECT_STREQ("Line width", control.getToolTip());

    control.setToolTip("Line colour");
    EXPECT_NE(first, control.tipWindow());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ("Line colour", tipText(control.tipWindow(), control.getHwnd()));
}

TEST_F(ToolTipTest, CutsLongTexts) {
    TipControl control(top.get(), qvRect(10, 10, 130, 30), 7);
    std::string tip(300, 'a');
    for (size_t i = 0; i < tip.size(); ++i) tip[i] = static_cast<char>('a' + i % 26);
    control.setToolTip(tip.c_str());
    EXPECT_EQ(tip.substr(0, 254), control.getToolTip());

    // The explanatory text keeps 1023 characters, and so does the whole.
    std::string help(1500, 'h');
    control.setToolTipHelp(help.c_str());
    EXPECT_EQ(help.substr(0, 1023), control.getToolTipHelp());
    std::string whole = tip.substr(0, 254) + kRule + help;
    EXPECT_EQ(whole.substr(0, 1023), control.getToolTip());
}

TEST_F(ToolTipTest, WithTipsOffNeitherTextIsKeptAndLaterTipsNeedTheTextsAgain) {
    TipControl shown(top.get(), qvRect(10, 10, 130, 30), 7);
    shown.setToolTip("Shown");
    setToolTipsShown(false);
    TipControl control(top.get(), qvRect(10, 50, 130, 70), 8);
    control.setToolTip("Line width");
    control.setToolTipHelp("Thickness");
    EXPECT_STREQ("", control.getToolTip());
    EXPECT_STREQ("", control.getToolTipHelp());
    EXPECT_EQ(nullptr, control.tipWindow());
    // A tip made before stays.
    EXPECT_TRUE(IsWindow(shown.tipWindow()));
    EXPECT_STREQ("Shown", shown.getToolTip());

    setToolTipsShown(true);
    EXPECT_EQ(nullptr, control.tipWindow());
    control.setToolTip("Line width");
    EXPECT_NE(nullptr, control.tipWindow());
    EXPECT_STREQ("Line width", control.getToolTip());
}

TEST_F(ToolTipTest, GoesWithItsWindow) {
    HWND tip = nullptr;
    {
        TipControl control(top.get(), qvRect(10, 10, 130, 30), 7);
        control.setToolTip("Line width");
        tip = control.tipWindow();
        ASSERT_TRUE(IsWindow(tip));
    }
    EXPECT_FALSE(IsWindow(tip));
}

// The mouse resting on a control shows its tip; a control whose texts came
// while tips were off shows none. Real mouse moves drive both.
TEST_F(ToolTipTest, RestingTheMouseShowsTheTipUnlessTipsWereOff) {
    TipControl silent(top.get(), qvRect(10, 60, 130, 80), 8, "No tip");
    setToolTipsShown(false);
    silent.setToolTip("Silent");
    silent.setToolTipHelp("Never shown");
    setToolTipsShown(true);
    TipControl control(top.get(), qvRect(10, 10, 130, 30), 7);
    control.setToolTip("Line width");
    control.setToolTipHelp("Thickness of the outline\rin pixels");
    top->redrawTree(true);
    SetForegroundWindow(top->getHwnd());
    drainQueue();

    // Over the silent control first: by the time the other tip shows, a tip
    // of the silent one would have had the same time to show.
    moveMouseTo(silent.getHwnd(), 30, 8);
    moveMouseTo(silent.getHwnd(), 31, 9);
    ASSERT_TRUE(runUntil([&] {
        POINT p;
        GetCursorPos(&p);
        return WindowFromPoint(p) == silent.getHwnd();
    })) << "the mouse does not reach the control";
    moveMouseTo(control.getHwnd(), 30, 8);
    moveMouseTo(control.getHwnd(), 31, 9);
    HWND tip = control.tipWindow();
    ASSERT_TRUE(runUntil([&] { return IsWindowVisible(tip) != FALSE; })) << "the tip does not show";
    EXPECT_EQ(nullptr, silent.tipWindow());

    std::string expected = "Line width" + kRule + "Thickness of the outline\nin pixels";
    EXPECT_EQ(expected, tipText(tip, control.getHwnd()));

    // A picture of the control and its tip.
    RECT tipRect, controlRect, area;
    GetWindowRect(tip, &tipRect);
    GetWindowRect(control.getHwnd(), &controlRect);
    UnionRect(&area, &tipRect, &controlRect);
    InflateRect(&area, 4, 4);
    auto shot = captureScreen(area);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "tool_tip.bmp"));
    // The tip is taller than one line: its explanation is shown below it.
    EXPECT_GT(tipRect.bottom - tipRect.top, 40);
}

// Windows below a sharing window are tools of its one control: a new text
// replaces the tool's, a window that goes takes its tool along, and a window
// whose handle waits joins when it gets the handle. Resting the mouse (real
// input) shows the shared tip.
TEST_F(ToolTipTest, WindowsBelowASharingWindowAreToolsOfItsOneControl) {
    SharingHolder holder(top.get(), qvRect(0, 0, 320, 120));
    auto first = std::make_unique<TipControl>(&holder, qvRect(10, 10, 130, 30), 7, "First");
    TipControl second(&holder, qvRect(10, 40, 130, 60), 8, "Second");
    first->setToolTip("Line width");
    second.setToolTip("Line colour");
    second.setToolTipHelp("The outline's colour");
    HWND shared = holder.shared;
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(nullptr, first->tipWindow());
    EXPECT_EQ(nullptr, second.tipWindow());
    EXPECT_EQ(2, toolCount(shared));
    EXPECT_EQ("Line width", tipText(shared, first->getHwnd()));
    const std::string secondText = "Line colour" + kRule + "The outline's colour";
    EXPECT_EQ(secondText, tipText(shared, second.getHwnd()));

    first->setToolTip("Line style");
    EXPECT_EQ(2, toolCount(shared));
    EXPECT_EQ("Line style", tipText(shared, first->getHwnd()));
    first.reset();
    EXPECT_EQ(1, toolCount(shared));
    // A handle that goes before its object takes its tool along; the object's
    // next handle joins again with the tip.
    DestroyWindow(second.getHwnd());
    EXPECT_EQ(0, toolCount(shared));
    second.create();
    ASSERT_NE(nullptr, second.getHwnd());
    EXPECT_EQ(1, toolCount(shared));
    EXPECT_EQ(secondText, tipText(shared, second.getHwnd()));

    RecordingWindow row(log, "row", qvRect(10, 70, 300, 90), &holder, false, false, true);
    TipControl late(&row, qvRect(0, 0, 100, 20), 9, "Late");
    late.setToolTip("Made late");
    EXPECT_EQ(1, toolCount(shared));
    HWND lateHandle = late.getHwnd();
    ASSERT_NE(nullptr, lateHandle);
    EXPECT_EQ(2, toolCount(shared));
    EXPECT_EQ("Made late", tipText(shared, lateHandle));

    top->redrawTree(true);
    SetForegroundWindow(top->getHwnd());
    drainQueue();
    moveMouseTo(second.getHwnd(), 30, 8);
    moveMouseTo(second.getHwnd(), 31, 9);
    ASSERT_TRUE(runUntil([&] { return IsWindowVisible(shared) != FALSE; }))
        << "the shared tip does not show";
    EXPECT_EQ(nullptr, second.tipWindow());
}
