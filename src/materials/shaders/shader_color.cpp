/*
 * Implements a flat-colour shader that ignores the footprint and the time. setColor is the single
 * place where the colour is stored, and it keeps the cached grey level in step, which is why the
 * constructor, copyFrom, the editor and reading all go through it. The editor converts to and from
 * 8-bit channels, so an edited colour loses precision and its alpha is set to 1.
 */
#include "materials/shaders/shader_color.h"

#include <cmath>

#include "materials/shaders/shader_editors.h"

ShaderColor::ShaderColor() {
    setKind(kShaderColor);
    setColor(ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f));
}

void ShaderColor::setColor(const ColorRGBA& color) {
    color_ = color;
    // The same weights as shaderLuminance; for the default (0.8, 0.8, 0.8) this gives 0.8.
    greyLevel_ = 0.37333333 * color.r + 0.32 * color.g + 0.30666667 * color.b;
}

void ShaderColor::copyFrom(const Shader& other) {
    Shader::copyFrom(other);
    // When other is another class, only the base settings are copied and the colour stays as it
    // was.
    if (auto* o = dynamic_cast<const ShaderColor*>(&other)) setColor(o->color_);
}

bool ShaderColor::equals(const Shader& other) const {
    auto* o = dynamic_cast<const ShaderColor*>(&other);
    if (o == nullptr || !equalsBase(other)) return false;
    return color_.nearlyEquals(o->color_);
}

Shader* ShaderColor::clone() const {
    auto* copy = new ShaderColor();
    copy->copyFrom(*this);
    return copy;
}

bool ShaderColor::openEditor(void* ownerWindow, int, bool) {
    // NaN becomes 0 and values are clamped to [0, 1], scaled to 16 bits and shifted down to the
    // top 8: 1.0 gives 255, and 0.5 gives 32767 >> 8 = 127.
    auto byteOf = [](float c) {
        double v = std::isnan(c) ? 0.0 : std::min(1.0, std::max(0.0, double(c)));
        return static_cast<std::uint8_t>(static_cast<int>(v * 65535) >> 8);
    };
    std::uint8_t rgb[3] = {byteOf(color_.r), byteOf(color_.g), byteOf(color_.b)};
    if (!shaderEditors().chooseColor(ownerWindow, rgb)) return false;
    // 255 is full intensity: b / 255, so white can be chosen.
    setColor(ColorRGBA(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f));
    return true;
}

ColorRGBA ShaderColor::evaluate(bool grey, double, double, double, double, double, bool) const {
    // Grey mode always reports alpha 1; colour mode returns the stored alpha as it is.
    if (grey) {
        float g = static_cast<float>(greyLevel_);
        return ColorRGBA(g, g, g, 1.0f);
    }
    return color_;
}

void ShaderColor::naturalSize(int* width, int* height) const {
    *width = 8;
    *height = 8;
}

int ShaderColor::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    return io.writeFormatted("color %g %g %g %g\n", color_.r, color_.g, color_.b, color_.a);
}

const KeywordTable& ShaderColor::keywords() {
    static const KeywordTable table(
        Shader::baseKeywords(), {
                                    {"color", keywordHandler<ShaderColor, &ShaderColor::readColor>},
                                });
    return table;
}

int ShaderColor::readColor(CommandIO& io) {
    ColorRGBA c;
    if (readColorValues(io, c) != kStreamOk) return kStreamError;
    setColor(c);
    return kStreamOk;
}
