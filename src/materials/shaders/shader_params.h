// The parameter rows of a procedural shader's editor: the model behind the
// shader dialog of the application. The shader builds the rows from its
// settings, the dialog shows them and writes the user's changes back into
// them, and the shader takes its values from the rows (applyEditorValues).
#pragma once

#include <string>
#include <vector>

#include "core/color.h"

class Shader;

enum class ShaderParamKind { Menu, Divider, Checkbox, Color, Slider, DoubleSlider };

struct ShaderMenuItem {
    std::string label;
    int id = 0;
};

struct ShaderParam {
    ShaderParamKind kind = ShaderParamKind::Divider;
    std::string label;
    std::string toolTip;
    std::string help;
    // Menus: the items, the selected id (-1 none: the menu shows its label),
    // the label as a caption at the left, blinking while focused.
    std::vector<ShaderMenuItem> items;
    int selectedId = -1;
    bool caption = false;
    bool blinkOnFocus = false;
    // Sliders: range, decimals, a non-linear track with middle at the given
    // value; value (and the high value of a double slider in value2).
    double minimum = 0.0;
    double maximum = 1.0;
    int decimals = 0;
    bool nonlinear = false;
    double middle = 0.0;
    double value = 0.0;
    double value2 = 0.0;
    // Checkboxes.
    bool checked = false;
    // Colour rows: r, g, b shown (a held); the label width in pixels.
    ColorRGBA color;
    int labelWidth = 0;
    // Set by the dialog when it shows the row's value again.
    int shown = 0;
};

class ShaderParamList {
public:
    ShaderParam& add(ShaderParamKind kind, const char* label, const char* toolTip = "",
                     const char* help = "");
    ShaderParam& addMenu(const char* label, std::vector<ShaderMenuItem> items, int selected,
                         bool caption, const char* toolTip = "", const char* help = "");
    ShaderParam& addDivider();
    ShaderParam& addCheckbox(const char* label, bool checked, const char* toolTip = "");
    ShaderParam& addColor(const char* label, const ColorRGBA& color, const char* toolTip = "",
                          const char* help = "");
    ShaderParam& addSlider(const char* label, double minimum, double maximum, int decimals,
                           double value, const char* toolTip = "", const char* help = "");
    ShaderParam& addDoubleSlider(const char* label, double minimum, double maximum, int decimals,
                                 double low, double high, const char* toolTip = "");

    int count() const { return static_cast<int>(rows_.size()); }
    ShaderParam& operator[](int i) { return rows_[static_cast<size_t>(i)]; }
    const ShaderParam& operator[](int i) const { return rows_[static_cast<size_t>(i)]; }
    // The first row of that label, or null.
    ShaderParam* find(const char* label);
    // Marks every row as shown again (the dialog's showValue on each row).
    void showAllValues();

private:
    std::vector<ShaderParam> rows_;
};

// A request to run a shader's parameter dialog modally.
struct ShaderDialogRequest {
    const char* title = "";
    int width = 0;
    int height = 0;
    // The position the class's dialog was last closed at ((-10000, -10000)
    // before the first); the dialog stores its position when it closes.
    int* positionX = nullptr;
    int* positionY = nullptr;
    Shader* shader = nullptr;
    ShaderParamList* rows = nullptr;
    void* context = nullptr;
    bool flag = false;
};
