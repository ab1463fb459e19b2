// The rows the Animation Controls panel is built from: one row per pane,
// control, caption and decoration, in the order of building, each with its
// kind, command id, text, place, values and state, tool tip and help text;
// and the Tab order of each pane. VividAnimControlPanel's builder reads
// them (anim_control_panel.cpp); the rows are in anim_control_rows.cpp.
#pragma once

#include <cstdint>

namespace anim_rows {

enum class Kind : uint8_t {
    Caption,
    Box,     // an outline in box grey around a group of controls
    Bar,     // a solid 2 x 210 separator at y 5 in bar grey
    Groove,  // a pair of 1-pixel lines 46 high at y 2, light then dark
    Line,    // a solid line in box grey
    Button,
    Field,       // qvEditField
    Spin,        // qvScrollButton bound to the field of the same id built before it
    CapEd,       // label above, at (x, y) with the label w wide
    Slider,      // VividSliderControl
    Menu,        // qvMenu filled when a segment is loaded
    PresetMenu,  // qvMenu with a fixed label and the preset entries
    VividMenu,   // VividMenuControl
    Checkbox,    // VividCheckboxControl
    PictureButton,
    Rotation,
    Scale,
    Direction,
    Knob,  // VividDirectionKnobControl
};

// A text by its number in the interface text table, or given here.
struct Text {
    int number = 0;
    const char* literal = nullptr;
    constexpr Text() = default;
    constexpr Text(int n) : number(n) {}
    constexpr Text(const char* s) : literal(s) {}
};

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};

// Range, initial value and second value, label decimals; a menu's current
// item id in value (0: the first item).
struct Values {
    double minimum = 0, maximum = 0, value = 0, second = 0;
    int decimals = 0;
};

enum Option : unsigned {
    kEdit = 1u << 0,         // a numeric field right of a slider's track
    kTwoValues = 1u << 1,    // two thumbs
    kIndependent = 1u << 2,  // the second thumb may lie below the first
    kMovableSpan = 1u << 3,  // dragging between the thumbs moves both
    kNonlinear = 1u << 4,    // with the default middle value
    kSoftLimits = 1u << 5,   // typed values held within the range
    kDisabled = 1u << 6,
    kHidden = 1u << 7,
    kChecked = 1u << 8,
    kBoxLeft = 1u << 9,       // a check box's box left of its caption
    kOn = 1u << 10,           // a picture button's toggle state
    kValueFields = 1u << 11,  // rotation, scale and knob fields
    kMarkCurrent = 1u << 12,  // a menu label shown while nothing is chosen
    kLabelAlways = 1u << 13,  // a menu label that marks current and always shows
    kNumeric = 1u << 14,      // a field that takes digits, '-' and '.'
};

// The panel's colours (16-bit channels).
enum Tint : uint8_t {
    kNoTint,
    kWindowGrey,  // standard colour 1
    kGrooveLight,
    kGrooveDark,
    kBoxGrey,
    kBarGrey,
    kPoseBlue,
    kTransitionBlue,
    kWarpPurple,
    kCameraPoseGreen,
    kCameraTransitionGreen,
};

// A caption's font (0 small "MS Sans Serif" 8, 1 large "Helvetica" 16),
// alignment flags, background and text offset; a check box's background.
struct Look {
    uint8_t font = 0;
    uint8_t align = 1;  // kCaptionLeft
    Tint tint = kNoTint;
    int8_t dx = 0, dy = 0;
};

struct MenuItem {
    Text text;
    int id;
};

struct Items {
    const MenuItem* items = nullptr;
    int count = 0;
};

// Normal, on, hover and pressed pictures (0: none).
struct Pictures {
    int normal = 0, on = 0, hover = 0, pressed = 0;
};

// Help: a numbered help text of helpText, or a text given here.
using Help = Text;

struct Row {
    Kind kind;
    int pane;
    int id;  // 0: sends nothing
    Text text;
    Place place;
    Values values;
    unsigned options = 0;
    const char* tip = nullptr;
    Help help;
    Look look;
    Items items;
    Pictures pictures;
};

// A pane: its parent (-1 the panel), its place, shown at the end of
// building or not.
struct PaneRow {
    int parent;
    Place place;
    bool shown;
};

struct TabOrder {
    int pane;
    const int* ids;
    int count;
};

extern const PaneRow kPanes[];
extern const int kPaneCount;
extern const Row kRows[];
extern const int kRowCount;
extern const TabOrder kTabOrders[];
extern const int kTabOrderCount;

// Help text n (1 to 45), or null.
const char* helpText(int n);

// The panel's colour of a tint, as 16-bit red, green and blue.
void tintChannels(Tint tint, int& red, int& green, int& blue);

}  // namespace anim_rows
