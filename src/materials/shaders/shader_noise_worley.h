// "Cellular": cellular noise remapped through black and white points and a
// gamma curve and blended between two colours.
#pragma once

#include "materials/shaders/cellular_noise.h"
#include "materials/shaders/noise_settings.h"
#include "materials/shaders/shader.h"

class ShaderNoiseWorley : public Shader {
public:
    ShaderNoiseWorley();

    const char* className() const override { return "ShaderNoiseWorley"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void copyFrom(const Shader& other) override;
    bool equals(const Shader& other) const override;
    Shader* clone() const override;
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
    void naturalSize(int* width, int* height) const override;

    const CellularNoiseSettings& settings() const { return settings_; }
    void setSettings(const CellularNoiseSettings& settings);
    const CellularNoise& generator() const { return generator_; }
    ShaderParamList editorRows() const;
    void rebuild();

private:
    static void loadPresetIntoRows(ShaderParamList& rows, int preset);
    void restoreFrom(const ShaderNoiseWorley& backup);

    int readType(CommandIO& io);
    int readMethod(CommandIO& io);
    int readColor1(CommandIO& io);
    int readColor2(CommandIO& io);
    template <double CellularNoiseSettings::*Field>
    static int readValue(CommandIO& io, CommandEnabler& target);
    template <int CellularNoiseSettings::*Field>
    static int readSwitchValue(CommandIO& io, CommandEnabler& target);
    int readSeed(CommandIO& io);

    CellularNoise generator_;
    CubicSegment2 curve_;
    CellularNoiseSettings settings_;
};
