/*
 * Holds the editor rows a shader builds for its dialog. Every add method goes through add, which
 * appends a blank row, fills in the shared text fields and returns the new row so the caller can
 * set more fields on it. Rows are found again by label, and each can be marked as shown once more.
 */
#include "materials/shaders/shader_params.h"

ShaderParam& ShaderParamList::add(ShaderParamKind kind, const char* label, const char* toolTip,
                                  const char* help) {
    // The returned reference points into the vector and is valid only until the next add, which
    // may reallocate it.
    rows_.emplace_back();
    ShaderParam& row = rows_.back();
    row.kind = kind;
    row.label = label;
    // Describes a scene camera and how it positions itself. It keeps lens, clip, projection and
    // pose values, and for the orbit, handheld and look-at modes it rebuilds the node's transform
    // matrix from those values whenever transform() is called. It turns image coordinates into
    // near and far ray end points, first in camera space and then in world space. The framing
    // methods gather bounding-box corners of scene members and hand them to orbitAbout, which
    // re-aims the camera and backs it off until every corner fits. The keyword table reads these
    // values back one by one.
    row.toolTip = toolTip;
    row.help = help;
    return row;
}

ShaderParam& ShaderParamList::addMenu(const char* label, std::vector<ShaderMenuItem> items,
                                      int selected, bool caption, const char* toolTip,
                                      const char* help) {
    ShaderParam& row = add(ShaderParamKind::Menu, label, toolTip, help);
    row.items = std::move(items);
    row.selectedId = selected;
    row.caption = caption;
    return row;
}

ShaderParam& ShaderParamList::addDivider() {
    // A divider has an empty label, so find("") returns the first divider or other unlabelled row.
    return add(ShaderParamKind::Divider, "");
}

ShaderParam& ShaderParamList::addCheckbox(const char* label, bool checked, const char* toolTip) {
    ShaderParam& row = add(ShaderParamKind::Checkbox, label, toolTip);
    row.checked = checked;
    return row;
}

ShaderParam& ShaderParamList::addColor(const char* label, const ColorRGBA& color,
                                       const char* toolTip, const char* help) {
    ShaderParam& row = add(ShaderParamKind::Color, label, toolTip, help);
    row.color = color;
    // Colour rows always get a 45-pixel label width; callers may change it on the returned row.
    row.labelWidth = 45;
    return row;
}

ShaderParam& ShaderParamList::addSlider(const char* label, double minimum, double maximum,
                                        int decimals, double value, const char* toolTip,
                                        const char* help) {
    ShaderParam& row = add(ShaderParamKind::Slider, label, toolTip, help);
    row.minimum = minimum;
    row.maximum = maximum;
    row.decimals = decimals;
    row.value = value;
    return row;
}

ShaderParam& ShaderParamList::addDoubleSlider(const char* label, double minimum, double maximum,
                                              int decimals, double low, double high,
                                              const char* toolTip) {
    ShaderParam& row = add(ShaderParamKind::DoubleSlider, label, toolTip);
    row.minimum = minimum;
    row.maximum = maximum;
    row.decimals = decimals;
    // A double slider keeps its low end in value and its high end in value2.
    row.value = low;
    row.value2 = high;
    return row;
}

ShaderParam* ShaderParamList::find(const char* label) {
    for (ShaderParam& row : rows_)
        if (row.label == label) return &row;
    return nullptr;
}

void ShaderParamList::showAllValues() {
    // Increments a counter rather than setting a flag, so every call raises each row's count by
    // one.
    for (ShaderParam& row : rows_) ++row.shown;
}
