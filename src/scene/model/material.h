// Surface materials as the scene sees them.
//
// This is the part of the material that the scene container, its file block
// and the objects' material stacks need: the member type, the material style,
// the texture needs of a sample and the shading entry point. The material
// classes themselves (MaterialX with its channels) derive from it in the
// materials library.
#pragma once

#include "core/color.h"
#include "core/color16.h"
#include "geometry/part_material_styles.h"
#include "scene/model/scene_member.h"

class ImageFile;
class MaterialChannel;
class MediaEntry;
class Shader;
struct SurfaceSample;

// How a layer's texture repeats outside the unit square.
enum TilingStyle : int {
    kTilingNone = 1,
    kTilingRepeat = 2,
    kTilingMirror = 3,
    kTilingNoneClip = 4,
};

// "None", "Repeat", "Mirror" or "NoneClip"; "Repeat" for any other code.
const char* tilingStyleName(int style);
// The style of that exact name; Repeat for any other text.
int tilingStyleFromName(const char* text);

// Bits of the channel mask of Material::shade (0 means all).
enum ShadeChannel : int {
    kShadeBase = 1,
    kShadeSpecular = 2,
    kShadeBump = 4,
    kShadeColour = 8,  // colour and transparency
    kShadeReflection = 16,
    kShadeAll = 31,
};

// Every material, whatever its class, is filed as a Material.
class Material : public SceneMember {
public:
    Material(Scene* scene, const char* name) : SceneMember(scene, MemberType::Material, name) {}
    // A copy of source into scene, its name taken by copy mode.
    Material(Scene* scene, const Material& source, int mode) : SceneMember(scene, source, mode) {}

    MemberType memberType() const override { return MemberType::Material; }

    // The two flags that tell the material to rebuild its cached media
    // (pictures and their textures).
    void setMediaFlags(bool on) { mediaFlags_[0] = mediaFlags_[1] = on; }
    // Sets one of the two cache marks (0 or 1).
    void setMediaFlag(int i, bool on) { mediaFlags_[i & 1] = on; }
    bool mediaFlag(int i) const { return mediaFlags_[i]; }

    // The lighting model (MaterialStyleCode).
    int materialStyle() const { return materialStyle_; }
    void setMaterialStyle(int style) { materialStyle_ = style; }

    // Adds to the sample's needs word what shading this material requires.
    virtual void collectTextureNeeds(SurfaceSample&) const {}
    // Whether a channel of the material takes a layer map, and whether one
    // uses the given layer. The material classes with channels answer.
    virtual bool hasLayerMap() const { return false; }
    virtual bool usesLayer(int) const { return false; }
    // The colour of a surface sample (straight unless premultiply is set;
    // alpha -1 marks a hole). warmUp shades at the time -10 (the priming call
    // before a frame); styleOverride, when not negative, replaces the
    // material's style; channelMask selects channels (ShadeChannel, 0 all).
    virtual ColorRGBA shade(SurfaceSample& sample, bool warmUp, int styleOverride, int channelMask,
                            bool premultiply, bool fresnelEndPass) const {
        (void)sample, (void)warmUp, (void)styleOverride, (void)channelMask, (void)premultiply,
            (void)fresnelEndPass;
        return ColorRGBA(0, 0, 0, 0);
    }

protected:
    int materialStyle_ = kMaterialStandard;

private:
    bool mediaFlags_[2] = {false, false};
};
