// A flat colour, chosen with the platform colour chooser.
#pragma once

#include "materials/shaders/shader.h"

class ShaderColor : public Shader {
public:
    // (0.8, 0.8, 0.8, 1).
    ShaderColor();

    const char* className() const override { return "ShaderColor"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The base lines, then "color r g b a".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void copyFrom(const Shader& other) override;
    // The base and every channel within 0.001.
    bool equals(const Shader& other) const override;
    Shader* clone() const override;
    const char* shortName() const override { return "Color"; }
    const char* displayName() const override { return "Basic Color"; }
    std::string toolTip() const override { return "Double-click to open the Color Picker"; }
    bool hasEditor() const override { return true; }
    // The colour chooser, starting from the colour's 8-bit channels; an
    // accepted 8-bit channel b becomes b / 255, the alpha 1.
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    void naturalSize(int* width, int* height) const override;

    const ColorRGBA& color() const { return color_; }
    // Stores the colour and its grey level.
    void setColor(const ColorRGBA& color);
    double greyLevel() const { return greyLevel_; }

private:
    int readColor(CommandIO& io);

    ColorRGBA color_{0.8f, 0.8f, 0.8f, 1.0f};
    double greyLevel_ = 0.8;
};
