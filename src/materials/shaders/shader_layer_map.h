// A shader that stands for the picture of one layer of an object's material
// stack and samples it from the renderer's media cache ("|ExtMap<n>").
#pragma once

#include <string>

#include "materials/shaders/shader.h"

class ShaderLayerMap : public Shader {
public:
    // No layer: kind 8, both names "Layer Map".
    ShaderLayerMap();

    const char* className() const override { return "ShaderLayerMap"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The base lines, then "index n".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void copyFrom(const Shader& other) override;
    // The base and the layer.
    bool equals(const Shader& other) const override;
    Shader* clone() const override;
    const char* shortName() const override { return shortName_.c_str(); }
    const char* displayName() const override { return displayName_.c_str(); }
    std::string toolTip() const override { return "Layer Map"; }
    void resetToDefaults() override;
    bool hasEditor() const override { return false; }
    // The layer's picture averaged over the footprint, or its nearest pixel;
    // the proxy picture stands in for a layer without one; transparent black
    // when not even the proxy exists. Pixel coordinates are clamped to the
    // picture.
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    void naturalSize(int* width, int* height) const override;
    bool isLayerMap() const override { return true; }
    bool usesLayer(int layer) const override { return layer == layerIndex_; }

    int layerIndex() const { return layerIndex_; }
    // The layer, the kind 8 + n and the names "Layer Map n" and "Layer n".
    void setLayerIndex(int layer);

private:
    int readIndex(CommandIO& io);

    std::string displayName_ = "Layer Map";
    std::string shortName_ = "Layer Map";
    int layerIndex_ = -1;
};
