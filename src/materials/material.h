// Surface materials.
//
// A Material (scene/model/material.h) is a scene member that the objects'
// material stacks name; the one concrete class, MaterialX, holds a material style, ten channels
// (the colour, specular, bump, transparency and reflectivity channels twice, the second set serving
// the far end of a Fresnel blend) and the parameters of the styles. The software renderer shades
// samples through Material::collectTextureNeeds and Material::shade; the OpenGL renderer, the
// exporters and the editors use the getters and setters.
//
// Where the methods of MaterialX live:
//   material.cpp          channels, textures, settings and keywords
//   material_shading.cpp  collectTextureNeeds and shade: the lighting model of every style

#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/color16.h"
#include "scene/model/material.h"
#include "scene/model/scene_member.h"

class ImageFile;
class MaterialChannel;
class MediaEntry;
class Shader;
struct SurfaceSample;

// "Standard" ... "Fresnel"; "Standard" for any other code.
const char* materialStyleName(int style);
// The style of that exact name; Standard for any other text.
int materialStyleFromName(const char* text);

// The material that scenes hold and save.
class MaterialX : public Material {
public:
    static constexpr int kChannelCount = 10;
    // Channel indexes of the main set; the Fresnel end set adds 5.
    enum Channel : int {
        kColour = 0,
        kSpecular = 1,
        kBump = 2,
        kTransparency = 3,
        kReflectivity = 4
    };

    // For reading and for new materials.
    MaterialX(Scene* scene, const char* name);
    // A new material named name with the settings of source (channels cloned
    // with copy mode 2).
    MaterialX(Scene* scene, const char* name, const MaterialX& source);
    // A copy into a scene, its name and channels by copy mode.
    MaterialX(Scene* scene, const MaterialX& source, int mode);
    ~MaterialX() override;

    // Style, Fresnel, line and hidden-fill values and every channel (its
    // media relinked into this scene); the texture sizes stay.
    void copySettingsFrom(const MaterialX& source);
    void assignFrom(const MaterialX& source, int) { copySettingsFrom(source); }
    // The defaults of every value and channel; the texture sizes stay.
    void resetDefaults();

    const char* className() const override { return "MaterialX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Marks the material and the media of its channels.
    void markForWrite() override;
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // Same style and used channels equal by content.
    bool equals(const SceneMember& other) const override;

    void collectTextureNeeds(SurfaceSample& sample) const override;
    ColorRGBA shade(SurfaceSample& sample, bool warmUp, int styleOverride, int channelMask,
                    bool premultiply, bool fresnelEndPass) const override;

    MaterialChannel* channel(int i) const {
        return i >= 0 && i < kChannelCount ? channels_[i].get() : nullptr;
    }
    // The channels a style uses, in index order.
    std::vector<int> usedChannels() const;

    // Getters and setters of the renderers, exporters and editors.
    ColorRGBA getBaseColor() const;
    void setBaseColor(const ColorRGBA& color);
    void getSpecular(double* sharpness, double* brightness) const;
    void setSpecular(double sharpness, double brightness);
    double getTransparencyAmount() const;
    void setTransparencyAmount(double amount);
    double getReflectivityAmount() const;
    void setReflectivityAmount(double amount);
    double bumpAmount() const;
    void setBumpAmount(double amount);
    bool getUseHiddenFill() const { return useHiddenFillMaterial; }
    void setUseHiddenFill(bool on) { useHiddenFillMaterial = on; }
    const ColorRGBA& getHiddenFillColor() const { return hiddenFillColor; }
    void setHiddenFillColor(const Color16& color);
    double fresnelStart() const { return fresnelStart_; }
    double fresnelEnd() const { return fresnelEnd_; }
    double fresnelScale() const { return fresnelScale_; }
    void setFresnelStart(double x);
    void setFresnelEnd(double x);
    double fresnelBlend() const { return fresnelBlend_; }
    void setFresnelBlend(double x) { fresnelBlend_ = x; }
    bool resetStyleToStandard();

    // Queries.
    bool isLitByLights(int style) const;
    bool hasReflection() const;
    bool isTransparent(bool requireNoRefraction) const;
    void naturalTextureSize(int* width, int* height, int selector) const;
    double mediaDuration() const;
    bool hasLayerMap() const;
    bool usesLayer(int layer) const;
    bool hasAnimatedMedia() const;
    void collectMedia(std::vector<ImageFile*>& list) const;
    // Every layer shader other than a plain colour, channel by channel.
    void collectLayerShaders(std::vector<Shader*>& list) const;
    void relinkChannelMedia();
    // The legacy map keywords: a picture or layer map in the bottom layer of
    // a main channel (0 to 4); the bump (2) and reflectivity (4) amounts
    // become value.
    void setLegacyMap(int channelIndex, const char* name, double value);

    // The textures the OpenGL renderer bakes from the material: entries of
    // its media cache, owned by the cache. Setting the colour texture clears
    // its stale flag and gives the entry the material's media duration.
    void setColorTexture(MediaEntry* entry);
    MediaEntry* colorTexture() const { return colorTexture_; }
    void setReflectionTexture(MediaEntry* entry);
    MediaEntry* reflectionTexture() const { return reflectionTexture_; }
    // Hands both textures back to the cache and forgets them and their stale
    // flags.
    void releaseTextures();
    bool colorTextureStale = false;
    bool reflectionTextureStale = false;

    int shaderTextureWidth = -1;
    int shaderTextureHeight = -1;
    double lineWidth = 1.0;
    bool useHiddenFillMaterial = false;
    ColorRGBA hiddenFillColor{1, 1, 1, 1};
    bool respondToLighting = true;

private:
    void createChannels();
    // The style, Fresnel, line and hidden-fill values.
    void copyValuesFrom(const MaterialX& other);
    void copyCloned(const MaterialX& source, int mode);
    ColorRGBA shadeStyle(SurfaceSample& s, int style, int mask, bool premultiply, bool endPass,
                         double time) const;

    int readMaterialStyle(CommandIO& io);
    int readStyle(CommandIO& io);
    int readTextureWidth(CommandIO& io);
    int readTextureHeight(CommandIO& io);
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);
    int readIgnoredFloats(CommandIO& io);
    int readIgnoredSwitch(CommandIO& io);
    int readIgnoredDouble(CommandIO& io);
    int readDiffuse(CommandIO& io);
    int readSpecular(CommandIO& io);
    int readTransparency(CommandIO& io);
    int readReflectivity(CommandIO& io);
    int readMap(CommandIO& io, int channelIndex);
    int readColorMap(CommandIO& io) { return readMap(io, 0); }
    int readSpecularMap(CommandIO& io) { return readMap(io, 1); }
    int readTransparencyMap(CommandIO& io) { return readMap(io, 3); }
    int readReflectionMap(CommandIO& io) { return readMap(io, 4); }
    int readBumpMap(CommandIO& io);
    int readMapFlag(CommandIO& io, int channelIndex);
    int readColorMapFlag(CommandIO& io) { return readMapFlag(io, 0); }
    int readSpecularMapFlag(CommandIO& io) { return readMapFlag(io, 1); }
    int readReflectionMapFlag(CommandIO& io) { return readMapFlag(io, 4); }
    int readTransparencyMapFlag(CommandIO& io) { return readMapFlag(io, 3); }
    int readBumpMapFlag(CommandIO& io) { return readMapFlag(io, 2); }
    int readLineWidth(CommandIO& io);
    int readRespondToLighting(CommandIO& io);
    int readUseHiddenFill(CommandIO& io);
    int readHiddenFillColor(CommandIO& io);
    int readFresnelStart(CommandIO& io);
    int readFresnelEnd(CommandIO& io);
    int readFresnelBlend(CommandIO& io);

    double fresnelStart_ = 0.0;
    double fresnelEnd_ = 1.0;
    double fresnelScale_ = 1.0;
    double fresnelBlend_ = 0.5;
    std::unique_ptr<MaterialChannel> channels_[kChannelCount];
    MediaEntry* colorTexture_ = nullptr;
    MediaEntry* reflectionTexture_ = nullptr;
};

// Shading helpers, also used by the renderers.
// The dark tone of the Cartoon style.
ColorRGBA cartoonShadowTone(const ColorRGBA& c);
// n entries of r, g, b: the dark tone up to 0.4, the colour up to 0.75, the
// light tone above.
void buildCartoonRamp(const ColorRGBA& c, int n, float* out);
// Value and saturation (and the hue, 0..1) of a colour.
void rgbToHsv(const ColorRGBA& c, float* saturation, float* hue, float* value);
