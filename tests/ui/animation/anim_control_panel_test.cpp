// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/anim_control_panel.h"

#include <memory>
#include <string>
#include <vector>

#include "anim_controls_fixture.h"
#include "toolkit/checkbox.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "ui/animation/anim_pane.h"
#include "win32_gtest.h"

namespace {

// A panel that records where its handler sent each command.
class RecordingPanel : public VividAnimControlPanel {
public:
    using VividAnimControlPanel::VividAnimControlPanel;
    // Each override replaces one of the panel's routing targets, so a command only records which
    // handler the panel picked. None of the real handlers' side effects happen, which is why the
    // click test calls layoutControls itself.
    bool handleModeAndTimeCommand(qvEvent& e) override { return note("mode", e); }
    bool handlePoseCommand(qvEvent& e) override { return note("pose", e); }
    bool handleTransitionCommand(qvEvent& e) override { return note("transition", e); }
    bool forwardEasyControl(qvEvent& e) override { return note("easy", e); }
    bool forwardCameraControl(qvEvent& e) override { return note("camera", e); }
    std::vector<std::string> heard;

private:
    // Builds "handler sourceId value"; for example, a press on slider 10253 carrying -12345 gives
    // "pose 10253 -12345". Returning true tells the panel the command was handled.
    bool note(const char* handler, const qvEvent& e) {
        heard.push_back(std::string(handler) + " " + std::to_string(e.sourceId) + " " +
                        std::to_string(e.value));
        return true;
    }
};

// Reads WS_VISIBLE from the window's own style rather than calling IsWindowVisible, so a control
// counts as shown even while a parent pane is hidden. A null window counts as not shown.
bool shownFlag(qvWindow* window) {
    return window != nullptr && (GetWindowLongA(window->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}

// A window's place in its parent's client area.
qvRect placeOf(qvWindow* window) {
    // The screen rectangle is mapped into the parent's client coordinates by treating the RECT as
    // its two corner POINTs.
    RECT r;
    GetWindowRect(window->getHwnd(), &r);
    MapWindowPoints(nullptr, GetParent(window->getHwnd()), reinterpret_cast<POINT*>(&r), 2);
    return qvRect(r.left, r.top, r.right, r.bottom);
}

// One item of a built pop-up menu, in the form the menu tests compare.
struct MenuEntry {
    std::string text;
    int id;  // -1 for a sub-menu entry
    bool separator;
    bool operator==(const MenuEntry& o) const {
        return text == o.text && id == o.id && separator == o.separator;
    }
};
// Lets a failed EXPECT_EQ on vectors of entries print readable items instead of bytes.
std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
    return out << "{\"" << e.text << "\", " << e.id << (e.separator ? ", separator}" : "}");
}

// Builds the real Win32 pop-up with the menu's current selection and reads each item by position.
// The HMENU is destroyed before returning, so a call leaves no menu behind.
std::vector<MenuEntry> entriesOf(qvMenu* menu) {
    std::vector<MenuEntry> entries;
    HMENU popup = menu->buildPopupMenu(menu->getSelectedId(), -1, false);
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        char text[300] = {};
        GetMenuStringA(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
        // The pop-up indents its texts to leave room for a mark.
        std::string shown = text;
        // When the text is empty or all spaces, find_first_not_of gives npos and the whole string
        // is erased, so a separator's text becomes "".
        shown.erase(0, shown.find_first_not_of(' ') == std::string::npos
                           ? shown.size()
                           : shown.find_first_not_of(' '));
        // A separator is given id 0 whatever GetMenuItemID says. An item that opens a sub-menu
        // gets 0xFFFFFFFF from GetMenuItemID, which becomes -1 after the cast.
        const bool separator = (state & MF_SEPARATOR) != 0;
        entries.push_back(
            {shown, separator ? 0 : static_cast<int>(GetMenuItemID(popup, i)), separator});
    }
    DestroyMenu(popup);
    return entries;
}

class AnimControlPanelTest : public AnimControlsTest {
protected:
    void SetUp() override {
        AnimControlsTest::SetUp();
        // Gives the top window a 980 by 290 client area, room for the 960 by 260 panel. It is then
        // moved to the screen's origin with its size and stacking order kept, and pending messages
        // are handled before a test starts.
        resizeHwndToClient(top->getHwnd(), 980, 290);
        SetWindowPos(top->getHwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        drainQueue();
    }
    void TearDown() override {
        // The panel is a child of top, so it is destroyed here, ahead of the base fixture's
        // tear-down.
        panel.reset();
        AnimControlsTest::TearDown();
    }
    RecordingPanel& build(bool advanced) {
        // The mode has to be saved on scenes before the constructor runs, since the first test
        // checks that construction follows it. Calling build again replaces any earlier panel.
        scenes->setAnimationWindowAdvanced(advanced);
        panel = std::make_unique<RecordingPanel>(qvRect(0, 0, 960, 260), top.get());
        return *panel;
    }
    template <class T>
    T* get(int pane, int id) {
        // dynamic_cast gives null both for a missing control and for one of another type. The
        // EXPECT names the id and pane, so a failure points at the control.
        T* control = dynamic_cast<T*>(panel->control(pane, id));
        EXPECT_NE(nullptr, control) << "control " << id << " in pane " << pane;
        return control;
    }
    // Shows the panel with one editor of the main pane, or one Easy strip.
    void showOnly(int pane) {
        // Hides nothing. Callers hide the panes shown earlier themselves, as the Tab and click
        // tests do, and draining lets the show messages be handled before clicks or reads.
        panel->show();
        panel->pane(pane)->show();
        drainQueue();
    }

    std::unique_ptr<RecordingPanel> panel;
};

TEST_F(AnimControlPanelTest, ConstructionFollowsTheSavedModeAndTheStatesOfTheParts) {
    // The checks run once per mode, and the reset at the end makes each pass build a fresh panel.
    for (bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "easy");
        RecordingPanel& p = build(advanced);
        char name[64] = {};
        p.getClassName(name);
        EXPECT_STREQ("VividAnimControlPanel", name);
        EXPECT_STREQ("AnimControls", p.getTitle());
        // Exactly one of the two checkboxes is checked, following the saved mode.
        EXPECT_EQ(!advanced, p.easyCheckbox()->isChecked());
        EXPECT_EQ(advanced, p.advancedCheckbox()->isChecked());
        EXPECT_STREQ("Easy", p.easyCheckbox()->getCaption());
        EXPECT_STREQ("Advanced", p.advancedCheckbox()->getCaption());

        EXPECT_TRUE(shownFlag(p.easyCheckbox()));
        EXPECT_TRUE(shownFlag(p.advancedCheckbox()));
        for (int shown : {kMainPane, kPoseMotionActionPane, kPathMotionActionPane})
            EXPECT_TRUE(shownFlag(p.pane(shown))) << "pane " << shown;
        for (int hidden : {kEasyConvertPane, kEasyPosePane, kEasyCameraPosePane, kEasyWarpPane,
                           kEasyTransitionPane, kConvertPane, kPosePane, kCameraPosePane, kWarpPane,
                           kTransitionPane, kCameraTransitionPane, kPoseVisibilityActionPane,
                           kPathVisibilityActionPane})
            EXPECT_FALSE(shownFlag(p.pane(hidden))) << "pane " << hidden;
        for (int id : {10069, 10071, 10074, 10073, 10076, 10078, 10075, 10077})
            EXPECT_TRUE(shownFlag(p.control(kMainPane, id))) << id;

        // The distribution sliders wait, disabled and without labels.
        for (int id : {10210, 10211, 10212}) {
            auto* slider = get<qvSlider>(kPosePane, id);
            ASSERT_NE(nullptr, slider);
            EXPECT_TRUE(slider->isDisabled()) << id;
            EXPECT_STREQ("", slider->getTitle()) << id;
        }
        // Each visibility menu starts with an item selected, and shows its text, "Visible".
        EXPECT_EQ(10263, get<qvMenu>(kPoseVisibilityActionPane, 10262)->getSelectedId());
        EXPECT_EQ(10179, get<qvMenu>(kPathVisibilityActionPane, 10178)->getSelectedId());
        EXPECT_EQ("Visible", get<qvMenu>(kPoseVisibilityActionPane, 10262)->shownText());
        EXPECT_EQ("Visible", get<qvMenu>(kPathVisibilityActionPane, 10178)->shownText());

        // Holds the expected low and high values of one two-valued Timing slider. The pose motion
        // slider starts at 100..100, the others at 0..100.
        struct Timing {
            int pane, id;
            double first, second;
        };
        for (const Timing& t : {Timing{kPoseMotionActionPane, 10253, 100, 100},
                                Timing{kPoseVisibilityActionPane, 10267, 0, 100},
                                Timing{kPathMotionActionPane, 10159, 0, 100},
                                Timing{kPathVisibilityActionPane, 10183, 0, 100}}) {
            auto* slider = get<qvSlider>(t.pane, t.id);
            ASSERT_NE(nullptr, slider);
            EXPECT_DOUBLE_EQ(t.first, slider->getValue()) << t.id;
            EXPECT_DOUBLE_EQ(t.second, slider->getSecondValue()) << t.id;
            EXPECT_STREQ("Timing", slider->getTitle()) << t.id;
        }
        // The two main-pane fields start at 0 and 50.
        EXPECT_EQ(0, get<qvEditField>(kMainPane, 10069)->getInt());
        EXPECT_EQ(50, get<qvEditField>(kMainPane, 10071)->getInt());
        panel.reset();
    }
}

TEST_F(AnimControlPanelTest, PanesAndSharedPlacesStandWhereTheEditorsPutThem) {
    RecordingPanel& p = build(true);
    // Every Advanced editor is a child of the main pane and shares one place in it, 110..945
    // across by 0..240 down.
    for (int editor : {kConvertPane, kPosePane, kCameraPosePane, kWarpPane, kTransitionPane,
                       kCameraTransitionPane}) {
        SCOPED_TRACE(editor);
        EXPECT_EQ(p.pane(kMainPane)->getHwnd(), GetParent(p.pane(editor)->getHwnd()));
        EXPECT_EQ(qvRect(110, 0, 945, 240), placeOf(p.pane(editor)));
    }
    // The main pane and the Easy strips are direct children of the panel, each 16 pixels down from
    // its top.
    for (int strip : {kMainPane, kEasyConvertPane, kEasyPosePane, kEasyCameraPosePane,
                      kEasyWarpPane, kEasyTransitionPane}) {
        SCOPED_TRACE(strip);
        EXPECT_EQ(p.getHwnd(), GetParent(p.pane(strip)->getHwnd()));
        qvRect place = placeOf(p.pane(strip));
        EXPECT_EQ(0, place.left);
        EXPECT_EQ(16, place.top);
        // As wide as the panel: the layout widens only a panel narrower
        // than 950.
        EXPECT_EQ(960, place.getWidth());
    }
    struct Place {
        int pane, id, x, y, w, h;
    };
    // Each entry is x, y, width and height in the parent pane's client area. For example, {10137,
    // -6, 97, 143, 28} expects the rectangle (-6, 97, 137, 125).
    const Place places[] = {
        // Partly left of the transition editor's edge.
        {kTransitionPane, 10137, -6, 97, 143, 28},
        {kTransitionPane, 10142, -6, 137, 143, 28},
        {kTransitionPane, 10145, -6, 177, 143, 28},
        // Pairs built at one place; the loaded segment shows one of each.
        {kEasyTransitionPane, 10128, 650, 20, 139, 28},
        {kEasyTransitionPane, 10122, 650, 20, 139, 28},
        {kTransitionPane, 10121, 287, 114, 143, 28},
        {kTransitionPane, 10129, 287, 114, 143, 28},
        {kTransitionPane, 10124, 443, 114, 143, 28},
        {kTransitionPane, 10136, 443, 114, 143, 28},
        {kPoseMotionActionPane, 10255, 45, 154, 154, 28},
        {kPoseMotionActionPane, 10258, 45, 154, 154, 28},
        {kPathMotionActionPane, 10161, 50, 154, 154, 28},
        {kPathMotionActionPane, 10164, 50, 154, 154, 28},
        {kPosePane, 10227, 533, 39, 45, 45},
        {kMainPane, 10069, 11, 77, 77, 17},
    };
    // Every control must also have its own pane as its Win32 parent, not just a matching
    // rectangle.
    for (const Place& e : places) {
        SCOPED_TRACE(e.id);
        qvWindow* w = p.control(e.pane, e.id);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(p.pane(e.pane)->getHwnd(), GetParent(w->getHwnd()));
        EXPECT_EQ(qvRect(e.x, e.y, e.x + e.w, e.y + e.h), placeOf(w));
    }
}

TEST_F(AnimControlPanelTest, MenusOfferTheirItemsWithTheirIds) {
    build(true);
    // The ids are the menu's item values, not list positions, so the order shown and the ids are
    // checked together.
    const std::vector<MenuEntry> warpTypes = {
        {"None", 1, false},
        {"Adventure", 17, false},
        {"Bend From Center", 2, false},
        {"Bend One Side", 3, false},
        {"Bulge", 8, false},
        {"Fold From Center", 4, false},
        {"Fold One Side", 5, false},
        {"Hump", 9, false},
        {"Spherify", 14, false},
        {"Spherify With Clipping", 16, false},
        {"Taper 2D", 10, false},
        {"Taper 3D", 11, false},
        {"Twist From Center", 6, false},
        {"Twist One Side", 7, false},
        {"Wave Linear", 12, false},
        {"Wave Radial", 13, false},
    };
    EXPECT_EQ(warpTypes, entriesOf(get<qvMenu>(kEasyWarpPane, 10299)));
    EXPECT_EQ(warpTypes, entriesOf(get<qvMenu>(kWarpPane, 10304)));
    const std::vector<MenuEntry> axes = {
        {"X Axis", 1, false}, {"Y Axis", 2, false}, {"Z Axis", 3, false}};
    EXPECT_EQ(axes, entriesOf(get<qvMenu>(kEasyWarpPane, 10300)));
    EXPECT_EQ(axes, entriesOf(get<qvMenu>(kWarpPane, 10305)));
    EXPECT_EQ((std::vector<MenuEntry>{{"Warp Locally", 1, false}, {"Warp Globally", 2, false}}),
              entriesOf(get<qvMenu>(kWarpPane, 10306)));
    EXPECT_EQ((std::vector<MenuEntry>{{"Warp Geometry", 1, false},
                                      {"Warp Position", 2, false},
                                      {"Warp Pos+Rot", 3, false},
                                      {"Warp Pos+Rot+Scale", 4, false}}),
              entriesOf(get<qvMenu>(kWarpPane, 10307)));
    const std::vector<MenuEntry> spreads = {
        {"Same For All", 1, false},       {"Even Spread", 2, false},
        {"Reverse Spread", 3, false},     {"Two Point Spread", 4, false},
        {"Three Point Spread", 5, false}, {"Random Spread", 6, false}};
    EXPECT_EQ(spreads, entriesOf(get<qvMenu>(kTransitionPane, 10277)));
    EXPECT_EQ(spreads, entriesOf(get<qvMenu>(kTransitionPane, 10278)));

    // The first entry keeps command id 10290. The next two open sub-menus, so their id reads -1,
    // and the list ends with a separator that has no text.
    const std::vector<MenuEntry> presets = {{"Save Preset...", 10290, false},
                                            {"Rename Preset...", -1, false},
                                            {"Delete Preset", -1, false},
                                            {"", 0, true}};
    struct PresetMenu {
        int pane, id;
        const char* label;
    };
    for (const PresetMenu& m : {PresetMenu{kPosePane, 10286, "Pose Presets"},
                                PresetMenu{kPosePane, 10287, "Pose Action Presets"},
                                PresetMenu{kTransitionPane, 10288, "Transition Presets"},
                                PresetMenu{kTransitionPane, 10289, "Path Action Presets"}}) {
        SCOPED_TRACE(m.id);
        qvMenu* menu = get<qvMenu>(m.pane, m.id);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(presets, entriesOf(menu));
        // None of the preset menus puts a mark on the sub-menu holding its current item.
        EXPECT_FALSE(menu->marksCurrentSubmenu());
        EXPECT_EQ(m.label, menu->shownText());
    }
}

// The controls that Tab brings the focus to, each once however many of
// its fields the focus walks through, from the focused one on.
std::vector<int> tabWalk(int controls) {
    // Stops after 40 taps or once the wanted number of ids is collected, so a focus that never
    // moves cannot loop forever.
    std::vector<int> walked;
    for (int taps = 0; taps < 40 && static_cast<int>(walked.size()) < controls; ++taps) {
        int id = 0;
        // Climbs from the focused window to the first ancestor with a nonzero command id. A field
        // inside a control is then recorded as that control.
        for (qvWindow* w = focusedWindow(); w != nullptr && id == 0; w = w->getParent())
            id = w->getCommandId();
        // Repeated ids in a row are merged into one entry, so a control with several fields
        // appears once per visit.
        if (walked.empty() || walked.back() != id) walked.push_back(id);
        tapKey(VK_TAB);
    }
    return walked;
}

TEST_F(AnimControlPanelTest, TabWalksThePartsOrderPastDisabledAndHiddenControls) {
    RecordingPanel& p = build(true);
    showOnly(kPosePane);
    auto* spread = get<qvControl>(kPosePane, 10185);
    ASSERT_NE(nullptr, spread);
    // The walk starts from the first field of control 10185. Its id coming round again as the last
    // expected entry shows that Tab wraps within the editor.
    ASSERT_TRUE(spread->focusFirst());
    drainQueue();
    // The distribution sliders are disabled, the X, Y and Z fields, the
    // offsets and the visibility pane hidden, the rotation dial and the
    // speed slider disabled.
    EXPECT_EQ((std::vector<int>{10185, 10217, 10220, 10219, 10225, 10233, 10234, 10253, 10185}),
              tabWalk(9));

    // showOnly hides nothing, so the pose editor is hidden first to keep its controls out of the
    // next walk.
    p.pane(kPosePane)->hide();
    showOnly(kCameraTransitionPane);
    ASSERT_TRUE(get<qvControl>(kCameraTransitionPane, 10144)->focusFirst());
    drainQueue();
    EXPECT_EQ((std::vector<int>{10144, 10146, 10123, 10126, 10144}), tabWalk(5));
}

TEST_F(AnimControlPanelTest, ClicksReachTheHandlerOfTheirGroup) {
    RecordingPanel& p = build(false);
    showOnly(kPosePane);
    // A click on "Advanced"; a click on the checked "Easy" leaves it
    // checked and sends nothing.
    HWND advanced = p.advancedCheckbox()->getHwnd();
    // Clicks at the centre of the checkbox's box rectangle, which is given in the checkbox's own
    // client coordinates.
    const qvRect& box = p.advancedCheckbox()->getBoxRect();
    clickAt(advanced, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_TRUE(p.advancedCheckbox()->isChecked());
    const qvRect& easyBox = p.easyCheckbox()->getBoxRect();
    clickAt(p.easyCheckbox()->getHwnd(), (easyBox.left + easyBox.right) / 2,
            (easyBox.top + easyBox.bottom) / 2);
    EXPECT_TRUE(p.easyCheckbox()->isChecked());
    // There is only one entry, so the click on the already checked Easy box sent nothing.
    EXPECT_EQ((std::vector<std::string>{"mode 2 0"}), p.heard);
    // The recording panel's mode handler does not lay the panel out for
    // the Advanced editors, as the real one does.
    p.layoutControls();

    // The pose action's Timing slider, two panes down: its press reaches
    // the panel with the slider's own id.
    p.heard.clear();
    qvWindow* timing = p.control(kPoseMotionActionPane, 10253);
    ASSERT_NE(nullptr, timing);
    qvRect client;
    timing->getClientRect(client);
    // Presses a third of the way across the slider, six pixels above its client bottom.
    mouseTo(timing->getHwnd(), client.getWidth() / 3, client.bottom - 6);
    mouseDown();
    mouseUp();
    ASSERT_FALSE(p.heard.empty());
    // The first command carries -12345. The loop's rfind at position 0 is a prefix test, requiring
    // every later command to come from the same slider through the pose handler.
    EXPECT_EQ("pose 10253 -12345", p.heard.front());
    for (const std::string& h : p.heard) EXPECT_EQ(0u, h.rfind("pose 10253 ", 0)) << h;

    // A click on the Start At Center box goes to the pose handler too, on
    // the Easy strip's arrow to the Easy handler.
    p.heard.clear();
    auto* center = get<qvCheckbox>(kPosePane, 10184);
    // Clicks four pixels inside the top-left corner of the box.
    clickAt(center->getHwnd(), center->getBoxRect().left + 4, center->getBoxRect().top + 4);
    EXPECT_EQ((std::vector<std::string>{"pose 10184 0"}), p.heard);
    p.pane(kPosePane)->hide();
    p.pane(kMainPane)->hide();
    showOnly(kEasyPosePane);
    p.heard.clear();
    // (7, 7) is in the Easy strip control's client coordinates.
    clickAt(p.control(kEasyPosePane, 10228)->getHwnd(), 7, 7);
    EXPECT_EQ((std::vector<std::string>{"easy 10228 0"}), p.heard);
}

TEST_F(AnimControlPanelTest, AdvancedPoseEditorAndEasyTransitionStripLookAsBuilt) {
    RecordingPanel& p = build(true);
    showOnly(kPosePane);
    // The capture is also written to a BMP file. The pixel checks below locate each point through
    // the top window and the pane's handle.
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "anim_controls_advanced.bmp"));
    // The section headers in pose blue, right of their texts.
    HWND pose = p.pane(kPosePane)->getHwnd();
    EXPECT_EQ(RGB(0x60, 0x71, 0x91), pixelIn(*shot, topHwnd(), pose, 560, 8));
    EXPECT_EQ(RGB(0x60, 0x71, 0x91), pixelIn(*shot, topHwnd(), pose, 830, 8));
    // The bars between the sections, the boxes around the groups.
    EXPECT_EQ(RGB(0x75, 0x75, 0x75), pixelIn(*shot, topHwnd(), pose, 592, 100));
    EXPECT_EQ(RGB(0xAA, 0xAA, 0xAA), pixelIn(*shot, topHwnd(), pose, 144, 200));

    // Both the pose editor and the main pane are hidden so that only the Easy transition strip is
    // painted in the second capture.
    p.pane(kPosePane)->hide();
    p.pane(kMainPane)->hide();
    showOnly(kEasyTransitionPane);
    shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "anim_controls_easy.bmp"));
    // A groove: a light line, then a dark one.
    HWND strip = p.pane(kEasyTransitionPane)->getHwnd();
    // Two adjacent columns on one row: the lighter colour at x 311, then the darker at 312.
    EXPECT_EQ(RGB(0x99, 0x99, 0x99), pixelIn(*shot, topHwnd(), strip, 311, 30));
    EXPECT_EQ(RGB(0x66, 0x66, 0x66), pixelIn(*shot, topHwnd(), strip, 312, 30));
}

}  // namespace
