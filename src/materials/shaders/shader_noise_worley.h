// "Cellular": cellular noise remapped through black and white points and a
// gamma curve and blended between two colours.
#pragma once

#include "materials/shaders/cellular_noise.h"
#include "materials/shaders/noise_settings.h"
#include "materials/shaders/noise_shader.h"

// A cellular noise shader on the NoiseShader base, which is given this class, its settings type
// and its noise type.
class ShaderNoiseWorley
    : public NoiseShader<ShaderNoiseWorley, CellularNoiseSettings, CellularNoise> {
public:
    ShaderNoiseWorley();

    const char* className() const override { return "ShaderNoiseWorley"; }
    // Reading uses the same static table that keywords() returns.
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const char* shortName() const override { return "Cellular"; }
    const char* displayName() const override { return "Cellular"; }
    std::string toolTip() const override {
        return "Double-click to open the Cellular Noise Editor";
    }
    void resetToDefaults() override;
    void applyEditorValues(const ShaderParamList& rows) override;
    bool hasEditor() const override { return true; }
    // The "Cellular Noise Editor"; Cancel gives the shader back as it was.
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    ShaderParamList editorRows() const;
    void rebuild();

private:
    // Lets the NoiseShader base call the private readers and the preset loader below.
    friend Base;

    // Fills editor rows from the preset with that number.
    static void loadPresetIntoRows(ShaderParamList& rows, int preset);

    int readType(CommandIO& io);
    int readMethod(CommandIO& io);
    // Reads a switch value into whichever settings field the member pointer names, so one template
    // serves every such field.
    template <int CellularNoiseSettings::*Field>
    static int readSwitchValue(CommandIO& io, CommandEnabler& target);
};
