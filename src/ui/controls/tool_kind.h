// ToolKind: the modes, tools and sub-tools of the scene views.
//
// The tool shelf holds the current mode, tool and sub-tool as ToolKind
// values, the views and drawing tools compare against them, and the panels
// store them by name in their saved interface state. Each tool has a mouse
// cursor (a cursor resource of the program), either its own or its
// sub-tool's, and the rules below class tools by what the views show for
// them.
#pragma once

#include <windows.h>

enum class ToolKind : int {
    // Modes.
    Camera = 0,
    Object = 1,
    Set = 2,
    Light = 3,
    // Tools.
    Tumble = 4,
    Roll = 5,
    Track = 6,
    Hand = 7,
    Dolly = 8,
    Zoom = 9,
    ZoomOut = 10,
    Scale = 11,
    Pick = 12,
    Arrow = 13,
    Pen = 14,
    Pencil = 15,
    Corner = 16,
    Shape = 17,
    Text = 18,
    Split = 19,
    // Sub-tools.
    ObjectSelect = 38,
    CurveSelect = 39,
    PointSelect = 40,
    PenSub = 41,
    PenAdd = 42,
    PenSubtract = 43,
    PenConvert = 44,
    PenAuto = 45,
    PencilSub = 46,
    PencilMagnet = 47,
    BevelCorner = 48,
    RoundCorner = 49,
    RoundCorner2 = 50,
    SquareShape = 51,
    RectangleShape = 52,
    RoundedRectangleShape = 53,
    CircleShape = 54,
    EllipseShape = 55,
    PolygonShape = 56,
    StarShape = 57,
    PlusShape = 58,
    ShapeGear = 59,  // the gear button of the Shape tool; it has no name
    TextBlockSub = 60,
    TextOutline = 61,
    SplitSub = 62,
};

// The name a kind is stored by; the empty text for 59 and for any value
// that is no kind.
const char* toolKindName(ToolKind kind);
// The kind whose name is exactly text (case counts); Tumble for any other
// text, null included.
ToolKind toolKindFromName(const char* text);

// Tumble to Pick: the tools that move the camera or pick in the view.
bool isNavigationTool(ToolKind tool, ToolKind subTool);
// Whether the views show the anchor points and handles of outlines: Pen,
// Pencil and Corner always, the navigation tools never, any other tool
// when its sub-tool lies within PointSelect to RoundCorner2.
bool usesPointHandles(ToolKind tool, ToolKind subTool);
// Arrow with CurveSelect, Shape, and Text with TextOutline or CurveSelect.
bool isCurveTool(ToolKind tool, ToolKind subTool);
// Whether the views show the selection frame: Arrow with ObjectSelect, Text
// with TextBlockSub and Split always; otherwise exactly the tools that are
// neither curve tools nor use point handles.
bool showsSelectionHandles(ToolKind tool, ToolKind subTool);

// The cursor resource id of a tool: the tool's own for Tumble to Scale and
// Split, else its sub-tool's; 0 when neither has one (the arrow).
int toolCursorId(ToolKind tool, ToolKind subTool);
// The cursor to show for a tool, loaded from the program's resources: the
// system's arrow when the tool has none or the resource is missing.
HCURSOR loadToolCursor(ToolKind tool, ToolKind subTool);
