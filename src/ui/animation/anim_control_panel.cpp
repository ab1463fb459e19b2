/*
 * Builds the animation controls panel from the row tables of anim_control_rows.h and routes its
 * command notifications to the handlers of their groups. The constructor makes the two mode check
 * boxes, then every pane (each inside its parent pane or the panel), then one window per row, and
 * it adds controls to their Tab orders as they appear. owned_ holds every row's window, and
 * controls_ indexes those with a non-zero id by pane and command id for control() and the Tab
 * search. handleEvent tests the id tables in a fixed order, and the destructor removes the
 * controls before the panes that hold them.
 */
#include "ui/animation/anim_control_panel.h"

#include <windows.h>

#include <cstring>

#include "document/scene_manager.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/scroll_button.h"
#include "ui/animation/anim_control_rows.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_pane.h"
#include "ui/animation/checkbox_control.h"
#include "ui/animation/direction_control.h"
#include "ui/animation/direction_knob_control.h"
#include "ui/animation/menu_control.h"
#include "ui/animation/rotation_control.h"
#include "ui/animation/scale_control.h"
#include "ui/animation/slider_control.h"
#include "ui/controls/ui_strings.h"

using namespace anim_rows;

namespace {

// The \r marks separate the lines of the panel's tip, which the constructor passes to setName.
constexpr char kPanelTip[] =
    "This panel contains all of the controls for\rposing and moving objects, and "
    "warping\robjects.";
// Help text passed to setTitleText in the constructor, with \r line breaks like the tip.
constexpr char kPanelHelp[] =
    "Setting Camera poses must be done in the\r3D preview window.\r\rObjects can be posed by "
    "dragging them in\rthe 3D preview window, but that's called\rtweaking and we recommend "
    "against that.";

// Preset menus: "Save Preset...", the two sub-menus that the presets fill,
// and a separator.
constexpr int kSavePresetItem = 10290;
// This command bypasses the range tables: handleEvent handles it directly and runs the document's
// convertTrack callback.
constexpr int kConvertTrackCommand = 10072;
// uiString numbers of the three fixed preset-menu texts; refreshPresetMenus rebuilds the same
// items with the same numbers.
constexpr int kSavePresetText = 342;
constexpr int kRenamePresetText = 343;
constexpr int kDeletePresetText = 344;

// The labelled slider draws its label, a colon and its value above the
// track.
constexpr int kSliderLabelStyle = 1;
// Label width passed to each VividRotationControl.
constexpr int kRotationLabelWidth = 45;
// Width of the edit field of each qvCapEd row.
constexpr int kCapEdFieldWidth = 44;
// Small and large steps given to each qvCapEd.
constexpr double kCapEdStep = 10, kCapEdLargeStep = 100;

// Command ranges of each handler, first to last.
struct Range {
    // Both bounds are inclusive, so a single id is written with first equal to last.
    int first, last;
};
// Ids 1 and 2 are kEasyModeCommand and kAdvancedModeCommand, the two mode check boxes.
constexpr Range kModeAndTimeCommands[] = {{1, 2}, {10069, 10069}, {10071, 10071}};
// handleEvent tests the tables in the order they are declared, so an id listed twice goes to the
// earlier table. For example, 10186 falls in {10184, 10187} here and also appears in
// kEasyCommands, and it reaches handlePoseCommand. 10286 and 10287 are the pose and pose-action
// preset menus.
constexpr Range kPoseCommands[] = {{10073, 10074}, {10076, 10076}, {10078, 10078}, {10184, 10187},
                                   {10195, 10195}, {10210, 10214}, {10217, 10217}, {10219, 10225},
                                   {10227, 10227}, {10233, 10234}, {10236, 10239}, {10253, 10262},
                                   {10267, 10276}, {10286, 10287}, {10304, 10322}};
// 10288 and 10289 here are the transition and path-action preset menus.
constexpr Range kTransitionCommands[] = {
    {10075, 10075}, {10077, 10077}, {10107, 10109}, {10120, 10121}, {10124, 10124}, {10127, 10127},
    {10129, 10130}, {10132, 10137}, {10139, 10142}, {10145, 10145}, {10148, 10149}, {10159, 10165},
    {10176, 10176}, {10178, 10178}, {10183, 10183}, {10277, 10278}, {10288, 10289}};
constexpr Range kEasyCommands[] = {{10110, 10110}, {10122, 10122}, {10125, 10125}, {10128, 10128},
                                   {10131, 10131}, {10138, 10138}, {10143, 10143}, {10186, 10186},
                                   {10188, 10188}, {10218, 10218}, {10226, 10226}, {10228, 10232},
                                   {10235, 10235}, {10299, 10303}};
constexpr Range kCameraCommands[] = {
    {10123, 10123}, {10126, 10126}, {10144, 10144}, {10146, 10146}};

// The template deduces N from the array, and the function scans the ranges one by one until one
// holds id.
template <int N>
bool inRanges(int id, const Range (&ranges)[N]) {
    for (const Range& r : ranges) {
        if (id >= r.first && id <= r.last) return true;
    }
    return false;
}

// A literal takes precedence over a number. A number of 0, or one that uiString doesn't know,
// gives "", so the result is never null.
const char* textOf(const Text& text) {
    if (text.literal != nullptr) return text.literal;
    if (text.number == 0) return "";
    const char* s = uiString(text.number);
    return s != nullptr ? s : "";
}

// kWindowGrey is the one tint built as qvColor(1). Every other tint goes through tintChannels into
// an RGB-model colour.
qvColor colorOf(Tint tint) {
    if (tint == kWindowGrey) return qvColor(1);
    int r = 0, g = 0, b = 0;
    tintChannels(tint, r, g, b);
    return qvColor(r, g, b, qvColor::kModelRgb);
}

// A Place holds origin and size, and qvRect takes two corners: {x 10, y 20, w 30, h 15} becomes
// (10, 20, 40, 35).
qvRect rectOf(const Place& p) {
    return qvRect(p.x, p.y, p.x + p.w, p.y + p.h);
}

// The pane whose Tab order a pane's controls join: an action pane's
// editor, else the pane itself.
int tabPaneOf(int pane) {
    switch (pane) {
        case kPoseMotionActionPane:
        case kPoseVisibilityActionPane:
            return kPosePane;
        case kPathMotionActionPane:
        case kPathVisibilityActionPane:
            return kTransitionPane;
        default:
            return pane;
    }
}

// These are the kinds that build() pushes to the bottom of the z-order after every row exists.
bool isDecoration(Kind kind) {
    return kind == Kind::Box || kind == Kind::Bar || kind == Kind::Groove || kind == Kind::Line;
}

// Items are added in table order, with each label resolved through textOf.
void fillMenu(qvMenu* menu, const Items& items) {
    for (int i = 0; i < items.count; ++i)
        menu->addItem(textOf(items.items[i].text), items.items[i].id);
}

// The flags keep position, size and activation, so only the z-order changes and the window goes
// below its siblings.
void putAtBottom(qvWindow* window) {
    SetWindowPos(window->getHwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

// build() runs last, after the window is created and its tip and help text are set.
VividAnimControlPanel::VividAnimControlPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "AnimControls") {
    create();
    setName(kPanelTip);
    setTitleText(kPanelHelp);
    build();
}

VividAnimControlPanel::~VividAnimControlPanel() {
    // Controls before their panes, and nested panes before the panes
    // holding them.
    controls_.clear();
    while (!owned_.empty()) owned_.pop_back();
    // A pane is built inside a lower-numbered parent, so counting down removes nested panes before
    // their holders.
    for (int n = kAnimPaneCount - 1; n >= 0; --n) panes_[n].reset();
}

void VividAnimControlPanel::build() {
    // The panel opens in Advanced mode only when a scene manager exists and reports advanced.
    // Otherwise the Easy box is checked.
    const bool advanced = animControlsDocument().scenes != nullptr &&
                          animControlsDocument().scenes->isAnimationWindowAdvanced();
    // The two mode boxes sit directly on the panel, not in a pane, and they are not in owned_ or
    // controls_. control() reaches them with pane -1.
    easyBox_ = std::make_unique<qvCheckbox>(qvRect(15, 1, 58, 17), this, textOf(275),
                                            kEasyModeCommand, false, true, nullptr, false, 0);
    easyBox_->setToolTip("Show a limited set of controls");
    advancedBox_ =
        std::make_unique<qvCheckbox>(qvRect(83, 1, 151, 17), this, textOf(276),
                                     kAdvancedModeCommand, false, true, nullptr, false, 0);
    advancedBox_->setToolTip("Show the complete set of controls");
    (advanced ? advancedBox_ : easyBox_)->check();

    // The loop stops at the shorter of the row table and the pane array.
    for (int n = 0; n < kPaneCount && n < kAnimPaneCount; ++n) {
        const PaneRow& p = kPanes[n];
        // A negative parent means the panel itself. Otherwise the parent must have a lower index,
        // because panes_[p.parent] has to be built already to serve as holder.
        qvWindow* holder = p.parent < 0 ? static_cast<qvWindow*>(this) : panes_[p.parent].get();
        panes_[n] = std::make_unique<VividAnimPane>(rectOf(p.place), holder);
    }

    // Controls join their Tab order in the order the Tab tables give,
    // each as soon as it and every control before it in the order exist.
    std::vector<size_t> nextTab(kTabOrderCount, 0);
    // nextTab[t] is the position in order t of the next id not yet added. Each call advances every
    // order as far as it can and stops at the first id that has no built qvControl. Later ids
    // wait, so each order is added strictly in sequence.
    auto joinTabOrders = [&] {
        for (int t = 0; t < kTabOrderCount; ++t) {
            const TabOrder& order = kTabOrders[t];
            while (nextTab[t] < static_cast<size_t>(order.count)) {
                qvWindow* found = nullptr;
                for (const Built& b : controls_) {
                    // The match uses tabPaneOf, so controls of an action pane join the order of
                    // the editor pane that holds them.
                    if (b.id == order.ids[nextTab[t]] && tabPaneOf(b.pane) == order.pane) {
                        found = b.window;
                        break;
                    }
                }
                auto* control = dynamic_cast<qvControl*>(found);
                // The order stops here until a later call finds this control. A window with this
                // id that is not a qvControl keeps the order from ever moving past it.
                if (control == nullptr) break;
                panes_[order.pane]->addToTabOrder(control);
                ++nextTab[t];
            }
        }
    };

    // These lists collect windows for the z-order pass after the loop: captions first, then
    // decorations.
    std::vector<qvWindow*> captions, decorations;
    for (int r = 0; r < kRowCount; ++r) {
        const Row& row = kRows[r];
        VividAnimPane* pane = panes_[row.pane].get();
        const char* text = textOf(row.text);
        const Values& v = row.values;
        const unsigned o = row.options;
        const qvRect rect = rectOf(row.place);
        qvWindow* made = nullptr;
        switch (row.kind) {
            case Kind::Caption: {
                qvColor fill = colorOf(row.look.tint);
                // kNoTint means a transparent caption: no fill colour is passed and the opaque
                // flag is false.
                const bool opaque = row.look.tint != kNoTint;
                made = new qvCaption(rect, pane, text, row.look.font, row.look.align,
                                     opaque ? &fill : nullptr, opaque, row.look.dx, row.look.dy,
                                     nullptr, 0);
                captions.push_back(made);
                captions_.push_back({row.pane, 0, made});
                // header_ is the first caption built in the main pane, and later ones leave it as
                // it is.
                if (header_ == nullptr && row.pane == kMainPane)
                    header_ = static_cast<qvCaption*>(made);
                break;
            }
            case Kind::Box:
                made = new qvFill(rect, pane, colorOf(kBoxGrey), true);
                break;
            case Kind::Bar:
                made = new qvFill(rect, pane, colorOf(kBarGrey), false);
                break;
            case Kind::Line:
                made = new qvFill(rect, pane, colorOf(kBoxGrey), false);
                break;
            // A groove is two one-pixel columns of height h: a light one at x and a dark one at
            // x+1. For example, x = 50 gives the columns [50, 51) and [51, 52). The light column
            // goes into owned_ and decorations here, and the dark column is made and goes through
            // the common path below.
            case Kind::Groove: {
                const Place& p = row.place;
                owned_.emplace_back(new qvFill(qvRect(p.x, p.y, p.x + 1, p.y + p.h), pane,
                                               colorOf(kGrooveLight), true));
                decorations.push_back(owned_.back().get());
                made = new qvFill(qvRect(p.x + 1, p.y, p.x + 2, p.y + p.h), pane,
                                  colorOf(kGrooveDark), true);
                break;
            }
            case Kind::Button:
                made = new qvButton(rect, pane, text, row.id, false, nullptr);
                break;
            case Kind::Field: {
                // kNumeric chooses a numeric field, and the starting value is truncated to int.
                auto* field = new qvEditField(rect, pane, row.id, (o & kNumeric) != 0, false, false,
                                              false, 0, 0, 0, false, false);
                field->setInt(static_cast<int>(v.value));
                made = field;
                break;
            }
            case Kind::Spin: {
                qvEditField* field = nullptr;
                // The spin attaches to the edit field of the same pane and id built before it, so
                // a Spin row must come after its field. The last match wins, and with no match the
                // field is null.
                for (const Built& b : controls_) {
                    if (b.pane == row.pane && b.id == row.id)
                        field = dynamic_cast<qvEditField*>(b.window);
                }
                auto* spin = new qvScrollButton(rect, pane, row.id, field, 1, -1, 10, -10);
                spin->setPicture(kSpinPicture);
                spin->setUpPicture(kSpinUpperHeldPicture);
                spin->setDownPicture(kSpinLowerHeldPicture);
                made = spin;
                // Spins are kept apart in spins_ and never enter controls_, so lookups by that id
                // find the field.
                spins_.push_back({row.pane, row.id, made});
                break;
            }
            case Kind::CapEd:
                // A qvCapEd takes its origin and width rather than a rect, so the row's height is
                // not used.
                made = new qvCapEd(pane, row.id, text, true, row.place.x, row.place.y, row.place.w,
                                   0, kCapEdStep, kCapEdLargeStep, kCapEdFieldWidth);
                break;
            case Kind::Slider: {
                // Either kTwoValues or kIndependent gives a second thumb, which starts at v.second
                // truncated to int.
                const bool twoThumbs = (o & (kTwoValues | kIndependent)) != 0;
                auto* slider = new VividSliderControl(
                    text, rect, pane, row.id, v.minimum, v.maximum, v.value, v.decimals,
                    kSliderLabelStyle, (o & kEdit) != 0, (o & kNonlinear) != 0, 0, twoThumbs,
                    (o & kIndependent) != 0, static_cast<int>(v.second), (o & kMovableSpan) != 0);
                // Soft limits start out equal to the slider's full range and are switched on.
                if (o & kSoftLimits) {
                    slider->setLimits(v.minimum, v.maximum);
                    slider->setLimitsEnabled(true);
                }
                made = slider;
                break;
            }
            case Kind::Menu:
                made = new qvMenu(rect, pane, row.id, false, false, nullptr);
                break;
            case Kind::PresetMenu: {
                auto* menu = new qvMenu(rect, pane, row.id, false, false, nullptr);
                // These fixed items are rebuilt by refreshPresetMenus, which clears the menu and
                // adds them again together with the preset names.
                menu->addItem(textOf(kSavePresetText), kSavePresetItem);
                menu->addSubmenu(textOf(kRenamePresetText),
                                 new qvMenu(qvRect(0, 0, 1, 1), pane, -1, false, true, nullptr));
                menu->addSubmenu(textOf(kDeletePresetText),
                                 new qvMenu(qvRect(0, 0, 1, 1), pane, -1, false, true, nullptr));
                menu->addSeparator();
                menu->setLabel(text, false, false);
                menu->setMarkCurrentSubmenu(false);
                made = menu;
                break;
            }
            case Kind::VividMenu: {
                auto* menu = new VividMenuControl(rect, pane, row.id, false, false, nullptr);
                fillMenu(menu, row.items);
                // This selects the item whose id equals the row's value, truncated to int.
                menu->selectId(static_cast<int>(v.value));
                // kLabelAlways takes precedence over kMarkCurrent, and the two cases differ only
                // in the third setLabel argument.
                if (o & kLabelAlways)
                    menu->setLabel(text, true, false);
                else if (o & kMarkCurrent)
                    menu->setLabel(text, true, true);
                made = menu;
                break;
            }
            case Kind::Checkbox: {
                qvColor background = colorOf(row.look.tint);
                auto* box =
                    new VividCheckboxControl(rect, pane, text, row.id, (o & kBoxLeft) != 0, false,
                                             row.look.tint != kNoTint ? &background : nullptr);
                if (o & kChecked) box->check();
                made = box;
                break;
            }
            case Kind::PictureButton: {
                auto* button = new qvPictureButton(rect, pane, row.id, false, 0, 0, 0, 0);
                const Pictures& p = row.pictures;
                // Each picture is set only when non-zero, so unset states keep the button's
                // defaults.
                if (p.normal) button->setPicture(p.normal);
                if (p.on) button->setOnPicture(p.on);
                if (p.hover) button->setHoverPicture(p.hover);
                if (p.pressed) button->setPressedPicture(p.pressed);
                if (o & kOn) button->setOn();
                made = button;
                break;
            }
            case Kind::Rotation:
                // Rotations start at 0, 0, 0, and scales (below) start at 100 on each axis.
                made = new VividRotationControl(text, rect, pane, row.id, 0, 0, 0,
                                                kRotationLabelWidth, (o & kValueFields) != 0);
                break;
            case Kind::Scale:
                made = new VividScaleControl(text, rect, pane, row.id, 100, 100, 100,
                                             (o & kValueFields) != 0);
                break;
            case Kind::Direction:
                made = new VividDirectionControl(text, rect, pane, row.id, 0, 0, true);
                break;
            case Kind::Knob:
                made = new VividDirectionKnobControl(text, rect, pane, row.id, 0, 360, false,
                                                     (o & kValueFields) != 0);
                break;
        }
        // Every row's window, including the dark groove column, is owned here and lives until the
        // destructor clears owned_.
        owned_.emplace_back(made);
        if (isDecoration(row.kind)) decorations.push_back(made);
        // The help first: it waits for the tip, which then makes the one
        // tip window (the other order makes it twice).
        const char* help = row.help.number != 0 ? helpText(row.help.number) : row.help.literal;
        if (help != nullptr) made->setToolTipHelp(help);
        if (row.tip != nullptr) made->setToolTip(row.tip);
        // Only qvControl windows can be disabled. kDisabled on any other kind is ignored.
        if (o & kDisabled) {
            if (auto* control = dynamic_cast<qvControl*>(made)) control->disable();
        }
        if (o & kHidden) made->hide();
        // Rows with id 0 and spin buttons never enter controls_. Tab orders are retried after each
        // addition, so an id waiting on this control moves on at once.
        if (row.id != 0 && row.kind != Kind::Spin) {
            controls_.push_back({row.pane, row.id, made});
            joinTabOrders();
        }
    }

    // Captions and then the decorations go below the controls that lie on
    // them (preset menus on section headers, groups inside their boxes).
    for (qvWindow* w : captions) putAtBottom(w);
    // Each call puts its window below all siblings, so the window moved last ends up lowest.
    // Decorations therefore end up beneath captions, and both end up beneath the controls.
    for (qvWindow* w : decorations) putAtBottom(w);
    // Panes marked shown are shown here, except the main pane, which is shown only after the
    // preset menus are filled.
    for (int n = 0; n < kPaneCount && n < kAnimPaneCount; ++n) {
        if (kPanes[n].shown && n != kMainPane) panes_[n]->show();
    }
    // Fills the four preset menus from their folders before the panel first appears.
    refreshPresetMenus();
    panes_[kMainPane]->show();
    // Lays out the finished controls for the current size.
    layoutControls();
}

void VividAnimControlPanel::getClassName(char* buffer) {
    // buffer must hold at least 22 bytes: 21 characters plus the terminator.
    std::strcpy(buffer, "VividAnimControlPanel");
}

bool VividAnimControlPanel::handleEvent(qvEvent& event) {
    // Only command events are routed here. Every other kind goes to qvPanelChild.
    if (event.kind != kEventCommand) return qvPanelChild::handleEvent(event);
    const int id = event.sourceId;
    if (inRanges(id, kModeAndTimeCommands)) return handleModeAndTimeCommand(event);
    if (inRanges(id, kPoseCommands)) return handlePoseCommand(event);
    if (inRanges(id, kTransitionCommands)) return handleTransitionCommand(event);
    if (inRanges(id, kEasyCommands)) return forwardEasyControl(event);
    if (inRanges(id, kCameraCommands)) return forwardCameraControl(event);
    // This is the one command handled in place. It returns true even when convertTrack is unset or
    // the value is negative.
    if (id == kConvertTrackCommand) {
        // The timeline's track commands convert the track, after their
        // question.
        if (event.value >= 0 && animControlsDocument().convertTrack)
            animControlsDocument().convertTrack();
        return true;
    }
    // An id in no table goes up to the parent only when its value is non-negative. It is consumed
    // either way.
    if (event.value >= 0 && getParent() != nullptr) return getParent()->handleEvent(event);
    return true;
}

bool VividAnimControlPanel::onSize(qvEvent& event) {
    // The base class handles the resize first, then layoutControls runs on the new size. Returning
    // false leaves the event unconsumed.
    qvPanelChild::onSize(event);
    layoutControls();
    return false;
}

VividAnimPane* VividAnimControlPanel::pane(int which) const {
    // An out-of-range index gives null rather than indexing past panes_.
    return which >= 0 && which < kAnimPaneCount ? panes_[which].get() : nullptr;
}

qvWindow* VividAnimControlPanel::control(int paneId, int commandId) const {
    // A negative pane selects the two mode check boxes, and any other id gives null.
    if (paneId < 0) {
        if (commandId == kEasyModeCommand) return easyBox_.get();
        if (commandId == kAdvancedModeCommand) return advancedBox_.get();
        return nullptr;
    }
    // This returns the first match in build order. Spins and id-0 rows are never found.
    for (const Built& b : controls_) {
        if (b.pane == paneId && b.id == commandId) return b.window;
    }
    return nullptr;
}
