/*
 * Drives the toolkit's picture controls (chooser wells, sliders and frames) inside a live top
 * window and checks their pictures, their paths and the commands they send to the parent. The
 * fixture installs the toolkit's file dialogs and real-time sliders. It keeps the working folder
 * in two forms: as Windows sees it, for typing into file dialogs, and as a host path with the
 * drive letter dropped and slashes turned, for writing files and comparing with getPath. A dialog
 * is answered by registering a callback with DialogHook::then before the click that opens it, with
 * the work done through later. Pictures are judged by their ground colour, the pixel at (1, 1).
 */
#include <cstdio>
#include <string>

#include "controls_fixture.h"
#include "core/color.h"
#include "core/file_ref.h"
#include "core/ui_switches.h"
#include "dialog_hook.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/picture.h"
#include "toolkit/picture_chooser.h"
#include "toolkit/picture_frame.h"
#include "toolkit/picture_slider.h"

namespace {

// Control id handed to CDM_SETCONTROLTEXT to fill the file dialog's name box.
constexpr int kFileNameBox = 1148;

// The ground colour of a picture (its pixel (1, 1)).
COLORREF groundOf(qvPicture* p) {
    // Pixels are stored blue, green, red, so the bytes are read back to front to build the
    // COLORREF. A missing picture, or one whose pixelAddress is null (as it is for a picture
    // backed by a resource), gives CLR_INVALID, which matches none of the expected colours.
    const uint8_t* px = p ? p->pixelAddress(1, 1) : nullptr;
    return px ? RGB(px[2], px[1], px[0]) : CLR_INVALID;
}

// Each test gets its folders fresh from SetUp, and TearDown undoes the installs in reverse order
// before the base fixture's own teardown.
class PictureControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        installFileDialogs(&toolkitFileDialogs());
        setRealtimeSliders(true);
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof current, current);
        windowsFolder = current;
        // For example, Z:\tmp\run becomes /tmp/run: the two-character drive prefix is removed, and
        // the loop below turns backslashes into slashes.
        hostFolder = windowsFolder.substr(2);  // drive Z: is the host's root
        for (char& c : hostFolder) {
            if (c == '\\') c = '/';
        }
    }
    void TearDown() override {
        // Restores the folder read in SetUp, in case a file dialog changed the current directory
        // during the test.
        SetCurrentDirectoryA(windowsFolder.c_str());
        installFileDialogs(nullptr);
        ControlsTest::TearDown();
    }
    // A picture file of one colour in the test's folder; its host path.
    std::string writePicture(const char* name, float r, float g, float b) {
        qvPicture p(40, 30, 24);
        p.fillColor(ColorRGBA(r, g, b, 1));
        writeBmp(p, hostFolder + "/" + name);
        // The host path returned is the form the chooser reports through getPath, so tests compare
        // the two directly.
        return hostFolder + "/" + name;
    }
    // Answers the next file dialog with a file of the test's folder, or
    // cancels it with an empty name.
    void answerFileDialog(const std::string& name, std::string* title = nullptr) {
        // The callback serves the dialog that opens next. Clicking and typing are handed to later,
        // and the title is captured before any button closes the dialog. The name is typed as a
        // full Windows path, so it does not matter which folder the dialog opens in.
        DialogHook::then([this, name, title](HWND dialog) {
            later.run([this, name, title, dialog] {
                if (title) *title = windowText(dialog);
                // An empty name means cancel, as the cancelled step of the click test uses.
                if (name.empty()) {
                    pressButton(dialog, IDCANCEL);
                    return;
                }
                std::string typed = windowsFolder + "\\" + name;
                SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                             reinterpret_cast<LPARAM>(typed.c_str()));
                pressButton(dialog, IDOK);
            });
        });
    }
    std::string windowsFolder, hostFolder;
    Later later;
};

}  // namespace

// The two wells differ in width by one pixel (34 against 35) and in id, and they expect
// mirror-image placeholder grounds. A chooser built with an empty path reports a null path.
TEST_F(PictureControlsTest, AChooserShowsThePlaceholderOfItsWidth) {
    qvPictureChooser narrow(qvRect(10, 10, 44, 34), top.get(), 3, false, "");
    qvPictureChooser wide(qvRect(60, 10, 95, 34), top.get(), 4, false, "");
    // This resource must load before colours are compared, so a missing resource fails here rather
    // than as a colour mismatch.
    qvPicture narrowWell(28103);
    ASSERT_GT(narrowWell.getWidth(), 0);
    EXPECT_EQ(RGB(215, 200, 190), groundOf(narrow.getPicture()));
    EXPECT_EQ(RGB(190, 200, 215), groundOf(wide.getPicture()));
    EXPECT_EQ(nullptr, wide.getPath());
    // A built-in path shows the checkerboard; "" the placeholder again,
    // whatever picture comes with it.
    wide.setImage("|builtin", nullptr);
    // White is what the checkerboard shows at (1, 1).
    EXPECT_EQ(RGB(255, 255, 255), groundOf(wide.getPicture()));
    EXPECT_STREQ("|builtin", wide.getPath());
    qvPicture red(20, 20, 24);
    red.fillColor(ColorRGBA(1, 0, 0, 1));
    wide.setImage("", &red);
    EXPECT_EQ(RGB(190, 200, 215), groundOf(wide.getPicture()));
    EXPECT_EQ(nullptr, wide.getPath());
}

TEST_F(PictureControlsTest, ClicksChooseFilesAndEveryOutcomeTellsTheParent) {
    std::string green = writePicture("well_green.bmp", 0, 1, 0);
    FILE* text = std::fopen((hostFolder + "/notes.txt").c_str(), "wb");
    ASSERT_NE(nullptr, text);
    std::fputs("not a picture", text);
    std::fclose(text);
    // The well is 64 x 48, so clicks at (20, 20) and (45, 35) both fall inside it.
    qvPictureChooser well(qvRect(10, 10, 74, 58), top.get(), 3, false, "Image Selected: ");
    well.show();
    drainQueue();
    HWND h = well.getHwnd();
    DialogHook hook(nullptr);

    // Each click lands away from the one before it, so that two in quick
    // succession never make a double click.
    // A chosen picture: its path, and the file at the well's size.
    std::string title;
    // The callback is registered before the click because the click opens the dialog. clickAt
    // returns only after the dialog has been answered, so the checks right after it see the
    // outcome.
    answerFileDialog("well_green.bmp", &title);
    clickAt(h, 20, 20);
    EXPECT_EQ("Select An Image", title);
    EXPECT_EQ(green, well.getPath() ? well.getPath() : "");
    EXPECT_EQ(RGB(0, 255, 0), groundOf(well.getPicture()));
    // The 3 after 9000 matches the number given to the well's constructor.
    EXPECT_EQ((Commands{"9000 3"}), commands());

    // Cancelled: still told; the picture stays.
    answerFileDialog("");
    clickAt(h, 45, 35);
    // The cancelled dialog adds a second, identical command.
    EXPECT_EQ((Commands{"9000 3", "9000 3"}), commands());
    EXPECT_EQ(RGB(0, 255, 0), groundOf(well.getPicture()));

    // A file of another kind: the alert, no path, the old picture kept.
    well.setImage(green.c_str(), nullptr);
    std::string alertText;
    // Kept so the test can check that a failed load replaces neither the picture object nor its
    // pixels; the path was set just above, so the failure can be seen clearing it.
    qvPicture* before = well.getPicture();
    // The alert follows the file dialog.
    DialogHook::then([&](HWND dialog) {
        later.run([&, dialog] {
            std::string typed = windowsFolder + "\\notes.txt";
            SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox,
                         reinterpret_cast<LPARAM>(typed.c_str()));
            DialogHook::then([&](HWND box) {
                HWND label = nullptr;
                // The alert's text is found by walking its child windows for the one mentioning
                // Unable, so the check does not rely on a control id.
                for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                    std::string t = windowText(c);
                    if (t.find("Unable") != std::string::npos) label = c;
                }
                alertText = label ? windowText(label) : "";
                pressButton(box, IDOK);
            });
            pressButton(dialog, IDOK);
        });
    });
    // Cleared so that only the commands of this click are compared.
    commands().clear();
    clickAt(h, 20, 20);
    EXPECT_NE(std::string::npos, alertText.find("Unable to open this image."));
    EXPECT_EQ(nullptr, well.getPath());
    // The very same picture object remains, not a copy or a blank.
    EXPECT_EQ(before, well.getPicture());
    EXPECT_EQ(RGB(0, 255, 0), groundOf(well.getPicture()));
    EXPECT_EQ((Commands{"9000 3"}), commands());

    // Shift-click: the path goes, the picture stays, the parent is told.
    well.setImage(green.c_str(), nullptr);
    commands().clear();
    // Shift-click opens no dialog, so no answer is registered for it.
    clickWith(VK_SHIFT, h, 45, 35);
    EXPECT_EQ(nullptr, well.getPath());
    EXPECT_EQ(RGB(0, 255, 0), groundOf(well.getPicture()));
    EXPECT_EQ((Commands{"9000 3"}), commands());
    // A locked well ignores clicks.
    well.setLocked(true);
    commands().clear();
    // The same shift-click that cleared the path before now sends nothing at all.
    clickWith(VK_SHIFT, h, 20, 20);
    EXPECT_EQ(Commands{}, commands());
}

TEST_F(PictureControlsTest, AnImageDraggedToAnotherChooserArrivesWithItsPath) {
    std::string blue = writePicture("well_blue.bmp", 0, 0, 1);
    qvPictureChooser from(qvRect(10, 10, 74, 58), top.get(), 3, false, "");
    qvPictureChooser to(qvRect(120, 10, 184, 58), top.get(), 4, false, "");
    from.show();
    to.show();
    from.setImage(blue.c_str(), nullptr);
    drainQueue();
    // The pointer moves in steps rather than jumping, from inside the source well to inside the
    // target, with the button held the whole way.
    mouseTo(from.getHwnd(), 30, 20);
    mouseDown();
    mouseTo(from.getHwnd(), 60, 22);
    mouseTo(to.getHwnd(), 20, 20);
    mouseTo(to.getHwnd(), 30, 22);
    mouseUp();
    EXPECT_EQ(blue, to.getPath() ? to.getPath() : "");
    EXPECT_EQ(RGB(0, 0, 255), groundOf(to.getPicture()));
    // The drag copies: the source keeps its path, and only the target, whose constructor number is
    // 4, reports to the parent.
    EXPECT_EQ(blue, from.getPath() ? from.getPath() : "");
    EXPECT_EQ((Commands{"9000 4"}), commands());
}

TEST_F(PictureControlsTest, APictureSliderMapsItsRangeOntoItsTrack) {
    // A slider 100 pixels wide, with minimum 0, maximum 50 and value 0.
    qvPictureSlider s(qvRect(10, 10, 110, 40), top.get(), 6, 0, 50, 0, false);
    s.show();
    drainQueue();
    struct Case {
        double v;
        int x;
    } cases[] = {{0, 5}, {50, 94}, {25, 49}, {80, 95}, {-10, 5}};
    // In range, the expected pixels fit 5 + v * 89 / 50 rounded down: 25 gives 49.5, so 49. Values
    // outside the range are not mapped linearly. -10 stays at 5, and 80 gives 95, one past the 94
    // of the maximum.
    for (const Case& c : cases) {
        s.setValue(c.v);
        EXPECT_EQ(c.x, s.pixelForValue()) << c.v;
    }
    s.setValue(0);
    // A maximum that the value already lies within leaves the value alone. A value of 30 comes
    // back as 20 once setMaximum(20) runs, even though the maximum itself does not change.
    s.setMaximum(20);
    EXPECT_EQ(0, s.getValue());
    s.setValue(30);
    s.setMaximum(20);
    EXPECT_EQ(20, s.getValue());
    // A drag: -12345, then a step per change; the value stops at the ends.
    commands().clear();
    // The press lands on the thumb at the maximum. Moving left to 40 and then far right past the
    // track ends the drag back at the maximum, 20.
    mouseTo(s.getHwnd(), s.pixelForValue(), 3);
    mouseDown();
    mouseTo(s.getHwnd(), 40, 3);
    mouseTo(s.getHwnd(), 300, 3);
    mouseUp();
    EXPECT_EQ(20, s.getValue());
    EXPECT_EQ((Commands{"6 -12345", "6 0", "6 0"}), commands());
    // Without a span the thumb stays put.
    qvPictureSlider flat(qvRect(10, 50, 110, 80), top.get(), 7, 5, 5, 5, false);
    flat.show();
    drainQueue();
    // Minimum, maximum and value are all 5, so there is no span to map pixels onto.
    mouseTo(flat.getHwnd(), 20, 3);
    mouseDown();
    mouseTo(flat.getHwnd(), 80, 3);
    mouseUp();
    EXPECT_EQ(5, flat.getValue());
}

TEST_F(PictureControlsTest, FramesHighlightOnAClickAndAreKeptAsAPicture) {
    qvPictureFrame plain(qvRect(10, 10, 60, 50), top.get(), 8);
    qvPictureFrame lit(qvRect(70, 10, 120, 50), top.get(), 9);
    qvPictureSlider slider(qvRect(130, 10, 230, 50), top.get(), 10, 0, 100, 40, true);
    qvPictureChooser well(qvRect(240, 10, 304, 58), top.get(), 11, false, "");
    qvPicture teal(50, 40, 24);
    teal.fillColor(ColorRGBA(0, 0.5f, 0.5f, 1));
    plain.setPicture(&teal);
    lit.setPicture(&teal);
    plain.setFrameColor(qvColor(0, 0, 65535, qvColor::kModelRgb));
    for (qvWindow* w : {static_cast<qvWindow*>(&plain), static_cast<qvWindow*>(&lit),
                        static_cast<qvWindow*>(&slider), static_cast<qvWindow*>(&well)}) {
        w->show();
    }
    drainQueue();
    clickAt(lit.getHwnd(), 20, 20);
    // One click on lit sends two commands, 1 and then 2, each after the frame's constructor number
    // 9.
    EXPECT_EQ((Commands{"9 1", "9 2"}), commands());
    EXPECT_TRUE(lit.isHighlighted());
    auto shot = paintAndCapture();
    // The capture is also saved in the working folder for inspection by eye; no check reads the
    // file.
    writeBmp(*shot, "picture_controls.bmp");
    auto at = [&](qvWindow& w, int x, int y) {
        return pixelIn(*shot, topHwnd(), w.getHwnd(), x, y);
    };
    // 65535 is the full 16-bit channel of plain's frame colour and reads back as 255. The frame is
    // one pixel wide, so the teal starts at x = 1.
    EXPECT_EQ(RGB(0, 0, 255), at(plain, 0, 20));
    // Teal was filled at 0.5, which ends as 127 in the bytes: 0.5 * 255 = 127.5, rounded down.
    EXPECT_EQ(RGB(0, 127, 127), at(plain, 1, 20));
    // The highlight is a ring three pixels wide in its own colour, drawn on the edge of lit. The
    // teal starts right after it, at x = 3.
    for (int ring = 0; ring < 3; ++ring) EXPECT_EQ(RGB(211, 27, 24), at(lit, ring, 20)) << ring;
    EXPECT_EQ(RGB(0, 127, 127), at(lit, 3, 20));
    // Row 1 at the thumb's pixel shows the thumb's grey.
    EXPECT_EQ(RGB(228, 228, 228), at(slider, slider.pixelForValue(), 1));
    // Not clickable: nothing.
    commands().clear();
    plain.setClickable(false);
    clickAt(plain.getHwnd(), 20, 20);
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(plain.isHighlighted());
}
