// "Cloudy Noise": Perlin fractal noise remapped through black and white
// points and a gamma curve, blended between two colours, or drawn as
// cosine-shaded marble stripes.
#pragma once

#include "materials/shaders/noise_settings.h"
#include "materials/shaders/noise_shader.h"
#include "materials/shaders/perlin_noise.h"

class ShaderNoisePerlin : public NoiseShader<ShaderNoisePerlin, PerlinNoiseSettings, PerlinNoise> {
public:
    ShaderNoisePerlin();

    // Written and read as "ShaderNoise" (a block may also begin as
    // "ShaderNoisePerlin", but ends with the class name).
    const char* className() const override { return "ShaderNoise"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const char* shortName() const override { return "Cloudy"; }
    const char* displayName() const override { return "Cloudy Noise"; }
    std::string toolTip() const override { return "Double-click to open the Noise Editor"; }
    void resetToDefaults() override;
    // Takes the rows of the editor; a chosen preset is loaded into the rows
    // first.
    void applyEditorValues(const ShaderParamList& rows) override;
    bool hasEditor() const override { return true; }
    // The "Cloudy Noise Editor"; Cancel gives the shader back as it was.
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    // The editor rows of the current settings.
    ShaderParamList editorRows() const;
    // Rebuilds the generator (with its tables) and, for a gamma other than 0,
    // the response curve.
    void rebuild();

private:
    friend Base;

    // Fills the rows with preset index (0-based).
    static void loadPresetIntoRows(ShaderParamList& rows, int preset);

    int readType(CommandIO& io);
};
