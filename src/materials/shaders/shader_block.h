// One layer of a material channel: up to two owned shaders, one giving the
// layer's colour and one its alpha, the flags that say how their results
// repeat, invert and turn into coverage, and the blend mode and amount by
// which the channel composites the layer.
#pragma once

#include <memory>
#include <vector>

#include "core/blend_mode.h"
#include "core/color.h"
#include "core/command_enabler.h"

class ImageFile;
class Scene;
class Shader;

class ShaderBlock : public CommandEnabler {
public:
    ShaderBlock();
    ~ShaderBlock() override;
    // Copies settings and clones of the shaders.
    ShaderBlock(const ShaderBlock& other);
    ShaderBlock& operator=(const ShaderBlock& other);

    const char* className() const override { return "ShaderBlock"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Settings, useLumForAlpha and clones of other's shaders.
    virtual void copyFrom(const ShaderBlock& other);
    // Active, blend mode, amount (exactly) and the four flags.
    virtual bool equalsSettings(const ShaderBlock& other) const;
    // Active, the four flags, the same shaders present and each equal; blend
    // mode, amount and useLumForAlpha are not compared.
    virtual bool equals(const ShaderBlock& other) const;
    virtual void relinkMedia(Scene* to, Scene* from, int mode);
    // Clears both shader references (deleting the shaders after resetting
    // them when deleteShaders is set) and restores the default settings;
    // useLumForAlpha stays. Returns true.
    virtual bool reset(bool deleteShaders);
    virtual bool resetAll() { return reset(true); }
    // Inactive, or neither shader.
    virtual bool isEmpty() const;
    // Raises width and height to each present shader's natural size; an
    // inactive layer leaves them.
    virtual void naturalSize(int* width, int* height) const;
    // The longest positive duration of the shaders, else 0.
    virtual double mediaDuration() const;
    virtual bool hasLayerMap() const;
    virtual bool usesLayer(int layer) const;
    virtual bool hasAnimatedMedia() const;
    virtual void collectMedia(std::vector<ImageFile*>& list) const;
    virtual void relinkMediaTo(Scene* scene);
    virtual void markMediaForWrite();

    Shader* colorShader() const { return colorShader_.get(); }
    Shader* alphaShader() const { return alphaShader_.get(); }
    // Deletes the current shader and takes ownership of shader (may be null).
    void setColorShader(Shader* shader);
    void setAlphaShader(Shader* shader);
    // Deletes the current shader and stores a clone of shader.
    void setColorShaderCopy(const Shader* shader);
    void setAlphaShaderCopy(const Shader* shader);

    // The layer's colour over a footprint (see the channel compositing).
    // Starts from (1, 1, 1, 1); the colour shader gives the colour where
    // unclipped or rgbRepeat is set or the first corner lies in the unit
    // square, else transparent black; the alpha shader's coverage multiplies
    // the alpha; without one, lumForAlpha turns the luminance into alpha.
    ColorRGBA sample(bool grey, double uA, double vA, double uB, double vB, double time,
                     bool lumForAlpha, bool unclipped, bool pointSample) const;

    bool active = true;
    BlendMode blendingStyle = BlendMode::Normal;
    double blendingAmount = 1.0;
    bool rgbInverted = false;
    bool alphaInverted = false;
    bool rgbRepeat = true;
    bool alphaRepeat = true;
    bool useLumForAlpha = false;

private:
    int readActive(CommandIO& io);
    int readBlendingStyle(CommandIO& io);
    int readBlendingAmount(CommandIO& io);
    int readRgbInverted(CommandIO& io);
    int readAlphaInverted(CommandIO& io);
    int readRgbRepeat(CommandIO& io);
    int readAlphaRepeat(CommandIO& io);
    int readUseLumForAlpha(CommandIO& io);
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);

    std::unique_ptr<Shader> colorShader_;
    std::unique_ptr<Shader> alphaShader_;
    // A shader read with an index other than 0 or 1: read to its end and
    // dropped with the next such shader or the layer.
    std::unique_ptr<Shader> discarded_;
};
