/*
 * Maps each ToolKind to the name it is saved by and the cursor resource it shows, using one table
 * searched from the top, and classes tool and sub-tool pairs by what the views draw for them. The
 * lookups by kind and by name both scan kToolKinds in order, so a value missing from the table
 * yields the empty name and cursor 0. The class rules build on each other: showsSelectionHandles
 * calls isCurveTool and usesPointHandles, and usesPointHandles calls isNavigationTool.
 */
#include "ui/controls/tool_kind.h"

#include <cstring>

#include "toolkit/system_services.h"

namespace {

// One table row; cursorId is a resource id of the program's module, and equal ids share one
// cursor, as Track and Hand do with 760.
struct ToolKindRow {
    ToolKind kind;
    const char* name;
    int cursorId;  // 0: none of its own
};

// Every ToolKind value has exactly one row; ShapeGear's empty name can never be found by
// toolKindFromName, whose empty-text check returns Tumble first.
const ToolKindRow kToolKinds[] = {
    {ToolKind::Camera, "Camera", 0},
    {ToolKind::Object, "Object", 0},
    {ToolKind::Set, "Set", 0},
    {ToolKind::Light, "Light", 0},
    {ToolKind::Tumble, "Tumble", 762},
    {ToolKind::Roll, "Roll", 763},
    {ToolKind::Track, "Track", 760},
    {ToolKind::Hand, "Hand", 760},
    {ToolKind::Dolly, "Dolly", 761},
    {ToolKind::Zoom, "Zoom", 764},
    {ToolKind::ZoomOut, "ZoomOut", 765},
    {ToolKind::Scale, "Scale", 766},
    {ToolKind::Pick, "Pick", 0},
    {ToolKind::Arrow, "Arrow", 0},
    {ToolKind::Pen, "Pen", 0},
    {ToolKind::Pencil, "Pencil", 0},
    {ToolKind::Corner, "Corner", 0},
    {ToolKind::Shape, "Shape", 0},
    {ToolKind::Text, "Text", 0},
    {ToolKind::Split, "Split", 770},
    {ToolKind::ObjectSelect, "ObjectSelect", 700},
    {ToolKind::CurveSelect, "CurveSelect", 701},
    {ToolKind::PointSelect, "PointSelect", 702},
    {ToolKind::PenSub, "PenSub", 710},
    {ToolKind::PenAdd, "PenAdd", 711},
    {ToolKind::PenSubtract, "PenSubtract", 712},
    {ToolKind::PenConvert, "PenConvert", 713},
    {ToolKind::PenAuto, "PenAuto", 714},
    {ToolKind::PencilSub, "PencilSub", 720},
    {ToolKind::PencilMagnet, "PencilMagnet", 721},
    {ToolKind::BevelCorner, "BevelCorner", 731},
    {ToolKind::RoundCorner, "RoundCorner", 730},
    {ToolKind::RoundCorner2, "RoundCorner2", 730},
    {ToolKind::SquareShape, "SquareShape", 740},
    {ToolKind::RectangleShape, "RectangleShape", 740},
    {ToolKind::RoundedRectangleShape, "RoundedRectangleShape", 740},
    {ToolKind::CircleShape, "CircleShape", 740},
    {ToolKind::EllipseShape, "EllipseShape", 740},
    {ToolKind::PolygonShape, "PolygonShape", 740},
    {ToolKind::StarShape, "StarShape", 740},
    {ToolKind::PlusShape, "PlusShape", 740},
    {ToolKind::ShapeGear, "", 0},
    {ToolKind::TextBlockSub, "TextBlockSub", 750},
    {ToolKind::TextOutline, "TextOutline", 750},
    {ToolKind::SplitSub, "SplitSub", 0},
};

// Linear search; null for a value that names no row.
const ToolKindRow* rowOf(ToolKind kind) {
    for (const ToolKindRow& row : kToolKinds) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

int valueOf(ToolKind kind) {
    return static_cast<int>(kind);
}

// Inclusive range test on the enum's numbers, so it depends on the order of the values in
// ToolKind, e.g. Tumble (4) to Pick (12).
bool isBetween(ToolKind kind, ToolKind first, ToolKind last) {
    return valueOf(kind) >= valueOf(first) && valueOf(kind) <= valueOf(last);
}

}  // namespace

const char* toolKindName(ToolKind kind) {
    const ToolKindRow* row = rowOf(kind);
    return row ? row->name : "";
}

// An empty or null text never reaches the table, so no row with an empty name can match.
ToolKind toolKindFromName(const char* text) {
    if (text && text[0]) {
        for (const ToolKindRow& row : kToolKinds) {
            if (std::strcmp(row.name, text) == 0) return row.kind;
        }
    }
    return ToolKind::Tumble;
}

// The sub-tool is ignored; only the tool's number decides.
bool isNavigationTool(ToolKind tool, ToolKind) {
    return isBetween(tool, ToolKind::Tumble, ToolKind::Pick);
}

// Example: Arrow with PointSelect gives true (40 lies in 40 to 50); Shape with SquareShape gives
// false (51); Zoom gives false whatever its sub-tool.
bool usesPointHandles(ToolKind tool, ToolKind subTool) {
    switch (tool) {
        case ToolKind::Pen:
        case ToolKind::Pencil:
        case ToolKind::Corner:
            return true;
        default:
            break;
    }
    if (isNavigationTool(tool, subTool)) return false;
    return isBetween(subTool, ToolKind::PointSelect, ToolKind::RoundCorner2);
}

bool isCurveTool(ToolKind tool, ToolKind subTool) {
    switch (tool) {
        case ToolKind::Arrow:
            return subTool == ToolKind::CurveSelect;
        case ToolKind::Shape:
            return true;
        case ToolKind::Text:
            return subTool == ToolKind::TextOutline || subTool == ToolKind::CurveSelect;
        default:
            return false;
    }
}

// Example: Arrow with PointSelect passes the first checks, uses point handles and so gives false;
// Camera is neither a curve tool nor a navigation tool, so it gives true unless its sub-tool lies
// in 40 to 50.
bool showsSelectionHandles(ToolKind tool, ToolKind subTool) {
    if (tool == ToolKind::Arrow && subTool == ToolKind::ObjectSelect) return true;
    if (tool == ToolKind::Text && subTool == ToolKind::TextBlockSub) return true;
    if (tool == ToolKind::Split) return true;
    return !isCurveTool(tool, subTool) && !usesPointHandles(tool, subTool);
}

// Pick lies outside the by-tool range, so it takes its sub-tool's cursor. Example: Pen with PenAdd
// gives 711; Split gives 770 whatever its sub-tool.
int toolCursorId(ToolKind tool, ToolKind subTool) {
    bool byTool = isBetween(tool, ToolKind::Tumble, ToolKind::Scale) || tool == ToolKind::Split;
    const ToolKindRow* row = rowOf(byTool ? tool : subTool);
    return row ? row->cursorId : 0;
}

// An id of 0 skips loading, and a failed load falls back the same way, so a missing resource shows
// the system arrow rather than no cursor.
HCURSOR loadToolCursor(ToolKind tool, ToolKind subTool) {
    int id = toolCursorId(tool, subTool);
    HCURSOR cursor = nullptr;
    if (id != 0) cursor = LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(id));
    return cursor ? cursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
}
