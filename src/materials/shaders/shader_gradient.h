// A colour gradient laid across texture space.
#pragma once

#include "materials/shaders/gradient_unit.h"
#include "materials/shaders/shader.h"

class ShaderGradient : public Shader {
public:
    // The default gradient record (a soft band).
    ShaderGradient();

    const char* className() const override { return "ShaderGradient"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The base lines, then the gradient record as a "GradientUnit" block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void copyFrom(const Shader& other) override;
    // The base and the gradient's written form: a changed gradient is a
    // change.
    bool equals(const Shader& other) const override;
    Shader* clone() const override;
    const char* shortName() const override { return "Gradient"; }
    const char* displayName() const override { return "Gradient"; }
    std::string toolTip() const override { return "Double-click to open the Gradient Editor"; }
    void resetToDefaults() override { unit_ = GradientUnit(); }
    bool hasEditor() const override { return true; }
    // The gradient editor on a copy of the record; accepted changes are
    // copied back.
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    // Samples the gradient at the footprint's first corner (an edge of the
    // unit square that the footprint straddles is taken instead), with the
    // unit square mapped by the gradient's type.
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    void naturalSize(int* width, int* height) const override;

    GradientUnit& unit() { return unit_; }
    const GradientUnit& unit() const { return unit_; }

private:
    int readBegin(CommandIO& io);

    GradientUnit unit_;
};
