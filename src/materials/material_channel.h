// Material channels: one surface property of a material (colour, specular,
// bump, transparency, reflectivity), each a stack of shader layers plus a
// few values of its own. A channel composites its active layers by blend
// mode and amount over an optional base colour and turns the result into
// the property's value.
//
// Sampling runs on render threads for shared channels: it only reads the
// channel (the bump channel writes the caller's sample record). Everything
// else runs on the main thread while no render runs.
#pragma once

#include <vector>

#include "core/color.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/vector.h"
#include "materials/shaders/shader_block.h"

class ImageFile;
class Scene;
struct SurfaceSample;

class MaterialChannel : public CommandEnabler {
public:
    enum Kind : int { kSingle = 1, kColour = 4 };

    MaterialChannel();
    ~MaterialChannel() override;
    MaterialChannel(const MaterialChannel&) = delete;
    MaterialChannel& operator=(const MaterialChannel&) = delete;

    const char* className() const override { return "MaterialChannel"; }
    // The kind's own lines, "active" and every layer as a "ShaderBlock".
    int writeCommands(CommandIO& io) override;
    // "active", "begin" (a layer) and "end".
    static const KeywordTable& baseKeywords();

    // The layer compositing: active layers from the top down (stopping below
    // an opaque Normal layer unless unclipped), bottom first over the base;
    // in grey mode the result's value is moved into its alpha. The result is
    // premultiplied and capped at 1.
    ColorRGBA compositeBlocks(bool grey, double uA, double vA, double uB, double vB, double time,
                              const ColorRGBA* base, bool lumForAlpha, bool unclipped,
                              bool pointSample) const;
    // compositeBlocks over the sample's texture footprint and flags, in grey
    // mode for single-valued channels.
    ColorRGBA sampleFootprint(const SurfaceSample& sample, double time, const ColorRGBA* base,
                              bool lumForAlpha) const;

    // The values and layers of another channel of the same class.
    virtual void assign(const MaterialChannel& other) = 0;
    // Exactly equal values and equalsBase.
    virtual bool equals(const MaterialChannel& other) const = 0;
    // Values within 0.001 and layers equal by ShaderBlock::equals.
    virtual bool equalsContent(const MaterialChannel& other) const;
    // A new channel of the same class and values, its media relinked from
    // one scene to another by copy mode; owned by the caller.
    virtual MaterialChannel* clone(Scene* to, Scene* from, int mode) const = 0;
    void copyBaseFrom(const MaterialChannel& other);
    bool equalsBase(const MaterialChannel& other) const;
    void relinkMedia(Scene* to, Scene* from, int mode);

    // The embedded layers the editors use; neither is sampled, written or
    // compared.
    virtual ShaderBlock& baseBlock() { return base_; }
    ShaderBlock& secondBlock() { return second_; }
    virtual bool usesLuminanceForAlpha() const { return false; }
    virtual bool usesBaseColor() const { return false; }

    // Appends a copy of layer (a default layer for null) at the bottom.
    ShaderBlock* appendBlock(const ShaderBlock* layer);
    void setBlocks(const GrowArray<ShaderBlock>& layers);
    // The count goes to 0; the storage stays for later appends.
    void removeAllBlocks() { layers.count = 0; }
    // Empties the layers and restores the kind's values.
    virtual void reset();

    // The channel's value at a surface sample.
    virtual ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const = 0;
    virtual ColorRGBA samplePoint(bool grey, double u, double v, double time) const;
    virtual bool isEmpty() const;
    void naturalSize(int* width, int* height) const;
    double mediaDuration() const;
    bool hasLayerMap() const;
    bool usesLayer(int layer) const;
    bool hasAnimatedMedia() const;
    void collectMedia(std::vector<ImageFile*>& list) const;
    void relinkMediaTo(Scene* scene);
    void markMediaForWrite();

    // Layer i, or null outside the list.
    ShaderBlock* getBlock(int i);
    int activeLayerCount() const;
    // The bottom layer, given a new image (layer-map) colour shader when it
    // has none; null without layers. The ensure forms append a default layer
    // first when there is none.
    ShaderBlock* bottomLayerImage();
    ShaderBlock* bottomLayerMap();
    ShaderBlock* ensureBottomLayerImage();
    ShaderBlock* ensureBottomLayerMap();

    bool active = true;
    int kind = kColour;
    // Index 0 is the top layer.
    GrowArray<ShaderBlock> layers{0, 10};

protected:
    // The kind's own lines, written before "active".
    virtual int writeOwnValues(CommandIO&) { return 0; }
    // Puts a ShaderColor of the colour into the base layer.
    void setBaseColour(const ColorRGBA& colour, bool lumForAlpha);

private:
    int readActive(CommandIO& io);
    int readBegin(CommandIO& io);

    ShaderBlock base_;
    ShaderBlock second_;
};

class MaterialChannelColor : public MaterialChannel {
public:
    MaterialChannelColor();
    const char* className() const override { return "MaterialChannelColor"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    void assign(const MaterialChannel& other) override;
    bool equals(const MaterialChannel& other) const override;
    bool equalsContent(const MaterialChannel& other) const override;
    MaterialChannel* clone(Scene* to, Scene* from, int mode) const override;
    // The base layer with a colour shader of the current colour.
    ShaderBlock& baseBlock() override;
    bool usesBaseColor() const override { return useBaseColor; }
    void reset() override;
    ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const override;
    ColorRGBA samplePoint(bool grey, double u, double v, double time) const override;
    bool isEmpty() const override { return false; }
    void setColor(const ColorRGBA& c) { color = c; }

    bool useBaseColor = true;
    ColorRGBA color{0.8f, 0.8f, 0.8f, 1.0f};

protected:
    int writeOwnValues(CommandIO& io) override;

private:
    int readColor(CommandIO& io);
    int readUseBaseColor(CommandIO& io);
};

class MaterialChannelSpecular : public MaterialChannel {
public:
    MaterialChannelSpecular();
    const char* className() const override { return "MaterialChannelSpecular"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    void assign(const MaterialChannel& other) override;
    bool equals(const MaterialChannel& other) const override;
    bool equalsContent(const MaterialChannel& other) const override;
    MaterialChannel* clone(Scene* to, Scene* from, int mode) const override;
    void reset() override;
    ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const override;
    ColorRGBA samplePoint(bool grey, double u, double v, double time) const override;
    bool isEmpty() const override;

    double brightness = 0.2;
    double sharpness = 80.0;

protected:
    int writeOwnValues(CommandIO& io) override;
};

class MaterialChannelBump : public MaterialChannel {
public:
    MaterialChannelBump();
    const char* className() const override { return "MaterialChannelBump"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    void assign(const MaterialChannel& other) override;
    bool equals(const MaterialChannel& other) const override;
    bool equalsContent(const MaterialChannel& other) const override;
    MaterialChannel* clone(Scene* to, Scene* from, int mode) const override;
    void reset() override;
    // Reads the layers as a height field and tilts the sample's normal (and,
    // with need bit 4, its corner normals) by the height differences across
    // the footprint; the result is the height's colour.
    ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const override;
    bool isEmpty() const override;

    double amount = 0.0;

protected:
    int writeOwnValues(CommandIO& io) override;
};

class MaterialChannelTransparency : public MaterialChannel {
public:
    MaterialChannelTransparency();
    const char* className() const override { return "MaterialChannelTransparency"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    void assign(const MaterialChannel& other) override;
    bool equals(const MaterialChannel& other) const override;
    bool equalsContent(const MaterialChannel& other) const override;
    MaterialChannel* clone(Scene* to, Scene* from, int mode) const override;
    void reset() override;
    ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const override;
    ColorRGBA samplePoint(bool grey, double u, double v, double time) const override;
    bool isEmpty() const override;
    // Stores the count or spread and rebuilds the directions.
    void setRays(int count, double spread);

    std::vector<Vector3D> directions;
    double amount = 0.0;
    double refraction = 1.0;
    int numRays = 1;
    double spread = 0.0;

protected:
    int writeOwnValues(CommandIO& io) override;
};

class MaterialChannelReflectivity : public MaterialChannel {
public:
    MaterialChannelReflectivity();
    const char* className() const override { return "MaterialChannelReflectivity"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    void assign(const MaterialChannel& other) override;
    bool equals(const MaterialChannel& other) const override;
    bool equalsContent(const MaterialChannel& other) const override;
    MaterialChannel* clone(Scene* to, Scene* from, int mode) const override;
    void reset() override;
    // The layers read as a spherical environment, looked up in the mirrored
    // eye direction over the pixel's footprint (two boxes where it straddles
    // the seam), times the amount.
    ColorRGBA sample(const Scene* scene, SurfaceSample& s, double time, bool lit) const override;
    ColorRGBA samplePoint(bool grey, double u, double v, double time) const override;
    bool isEmpty() const override;
    void setRays(int count, double spread);

    std::vector<Vector3D> directions;
    double amount = 0.0;
    double raytraceAmount = 0.0;
    int numRays = 1;
    double spread = 0.0;
    double falloffStart = 0.0;
    double falloffEnd = 0.0;

protected:
    int writeOwnValues(CommandIO& io) override;
};

// The environment coordinates (u, v) of a direction: u around the vertical
// axis from atan2(-x, -z), v from the elevation.
void environmentCoordinates(const Vector3D& direction, double* u, double* v);
