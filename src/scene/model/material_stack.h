// Material stacks: the ordered material layers that shade one part of an
// object.
//
// Each layer (MaterialStackItem) names a material and says how the material
// is mapped onto the surface: by the mesh's own texture coordinates (UV) or
// by a projection of the object-space point (spherical, planar along an
// axis, cylindrical around an axis, cubic by the dominant normal axis, or a
// lens-like projection), with its size, centre and optional object matrix,
// a texture transform and a tiling rule. Objects keep one stack per part and
// side; a stack is stored as an indexed "begin MaterialStack n" block of
// "MaterialStackItem" blocks.
//
// A layer refers to its material by name only (a NameHandle into the scene's
// name table), so a deleted material simply stops resolving.
#pragma once

#include <string>
#include <vector>

#include "core/blend_mode.h"
#include "core/box.h"
#include "core/color.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "geometry/transform.h"

class Material;
class Scene;
class SceneMember;
struct SurfaceSample;

// How a layer makes texture coordinates.
enum MappingStyle : int {
    kMappingUV = 1,
    kMappingSpherical = 2,
    kMappingPlanarX = 3,
    kMappingPlanarY = 4,
    kMappingPlanarZ = 5,
    kMappingPlanarNX = 6,
    kMappingPlanarNY = 7,
    kMappingPlanarNZ = 8,
    kMappingCylindricalX = 9,
    kMappingCylindricalY = 10,
    kMappingCylindricalZ = 11,
    kMappingCubic = 12,
    kMappingProjection = 13,  // written as "UV": it has no word of its own
};

// The word a style is written as; "UV" for any code without one.
const char* mappingStyleName(int style);
// The style a word is read as ("PlanarXLocal" and the like included); UV for
// any other word.
int mappingStyleFromName(const char* text);

// Bits of MaterialStack::collectMappingFlags.
enum MappingFlag : int {
    kMapByTexCoords = 1,  // UV
    kMapSpherical = 2,    // Spherical
    kMapPlanar = 4,       // the planar styles 3 to 8
    kMapCylindrical = 8,  // the cylindrical styles 9 to 11
    kMapCubic = 16,       // Cubic, which also reads the normal
    kMapProjection = 32,  // the lens-like projection
};

// A texture baked from a material layer: straight colours, row 0 first.
struct BakedTexture {
    int width = 0;
    int height = 0;
    std::vector<ColorRGBA> pixels;
    // Some pixel is not opaque.
    bool hasAlpha = false;
};

// The width and height that a projected mapping style takes from an
// object's box, each extent truncated to an integer: planar and cylindrical
// styles by their axes; 0 and 0 for other styles.
void mappingExtent(int style, const Box3D& box, int* width, int* height);

class MaterialStackItem : public CommandEnabler {
public:
    // A default layer: UV mapping of size 100 x 100, Normal blending at full
    // amount, Repeat tiling once, no material.
    MaterialStackItem();

    const char* className() const override { return "MaterialStackItem"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies every field; the material handle becomes another use of other's.
    void assign(const MaterialStackItem& other) { *this = other; }
    // The material, or null when the handle does not resolve to one.
    Material* material() const;
    // The same without the name lock and without moving the handle, for
    // shading on render threads (see NameHandle::peekMember): a lock taken
    // for every shaded sample made the workers wait on each other.
    Material* shadingMaterial() const;
    // Same material (or both unresolved) and equal settings.
    bool equals(const MaterialStackItem& other) const;
    // Stores the texture transform and rebuilds textureMatrix and
    // hasTransform from it.
    void setTransform(const Transform& t);
    // Adds the object-coordinates need for projected mappings, then the
    // material's own needs; nothing when the material does not resolve.
    void collectTextureNeeds(SurfaceSample& sample) const;
    // Points the material handle at pendingName in the scene's table, when a
    // name was read, and forgets the name.
    void relink(Scene* scene);
    // Fills the sample's textureFootprint from its object point and normal
    // (or, for UV, from its screenFootprint) by the mapping style, using the
    // mapping values held in the sample, then applies the texture transform
    // and the tiling. With clamp, None tiling clamps to 0..1 and Mirror folds
    // into it.
    void mapPoint(SurfaceSample& sample, bool clamp) const;
    // Copies the layer's mapping values into the sample (a width or height
    // of 0 gives the scale 1).
    void loadMappingValues(SurfaceSample& sample) const;
    // The layer's colour at a sample: the footprint is mapped (or, for a
    // bake, taken from the screen footprint), tiled once more, and shaded by
    // the material. (0, 0, 0, 0) when the material does not resolve or a
    // NoneClip layer does not reach the footprint.
    ColorRGBA shade(SurfaceSample& sample, bool warmUp, int styleOverride, int channelMask,
                    bool premultiply, bool bake) const;
    // The layer sampled over the unit square into width x height pixels:
    // the colour texture, or the reflection texture for kind 4. A side of 1
    // samples the pixel centre.
    BakedTexture bakeTexture(int width, int height, int kind) const;

    // A material name read from a file, resolved by relink.
    std::string pendingName;
    NameHandle materialHandle;
    // A disabled layer takes no part in the stack's queries.
    bool enabled = true;
    // Projected mappings first carry the point by applyObjectMatrix; the
    // object's texture application leaves the size of such a layer alone.
    bool applySpread = false;
    double applyWidth = 100.0;
    double applyHeight = 100.0;
    Vector3D applyCenter;
    Matrix4x4 applyObjectMatrix;
    int mappingStyle = kMappingUV;
    BlendMode blendingStyle = BlendMode::Normal;
    double blendingAmount = 1.0;
    bool hasTransform = false;
    Transform transform;
    Matrix4x4 textureMatrix;
    int tilingStyle = 2;  // TilingStyle: Repeat
    double tilingX = 1.0;
    double tilingY = 1.0;

private:
    int readApplySpread(CommandIO& io);
    int readApplyWidth(CommandIO& io);
    int readApplyHeight(CommandIO& io);
    int readApplyCenter(CommandIO& io);
    int readApplyObjectMatrix(CommandIO& io);
    int readMaterial(CommandIO& io);
    int readMappingStyle(CommandIO& io);
    int readBlendingAmount(CommandIO& io);
    int readBlendingStyle(CommandIO& io);
    int readTilingStyle(CommandIO& io);
    int readTilingX(CommandIO& io);
    int readTilingY(CommandIO& io);
    int readTransform(CommandIO& io);
};

class MaterialStack : public CommandEnabler {
public:
    MaterialStack() = default;

    const char* className() const override { return "MaterialStack"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Every layer as a "MaterialStackItem" block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies the layers, the value and the owner.
    void assign(const MaterialStack& other) { *this = other; }
    // Destroys all layers and frees their storage.
    void clear() { items.freeStorage(); }
    int itemCount() const { return items.count; }
    // The layer, or null outside 0..count-1.
    MaterialStackItem* getItem(int index);
    const MaterialStackItem* getItem(int index) const;
    // Appends a default layer and returns it.
    MaterialStackItem* appendItem();
    // Appends default layers until index exists, then sets that layer's
    // material. Nothing for a negative index.
    void setItemMaterial(int index, const NameHandle& material);
    // The material of layer 0, or null.
    Material* firstMaterial() const;
    // Layer 0's material resolves and is named "defaultMtl".
    bool usesDefaultMaterial() const;
    // Whether the stack carries a material of its own: false when empty;
    // true for two or more layers; for one layer, true when its material
    // resolves and is not the scene's "defaultMtl".
    bool hasOwnMaterial() const;
    // An enabled layer's material has that MaterialStyleCode.
    bool usesMaterialStyle(int style) const;
    // An enabled layer's material is that very material.
    bool usesMaterial(const Material* material) const;
    // MappingFlag bits of the enabled layers that have a material.
    int collectMappingFlags() const;
    // Clears the sample's unclipped byte and needs word, then lets every
    // layer add its needs.
    void collectTextureNeeds(SurfaceSample& sample) const;
    void relinkMaterials(Scene* scene);
    // Points every layer's material, and the owner, at the members of the same
    // names in scene: a stack copied from an object of another scene must not
    // keep names of that scene, which can be freed first.
    void nameMembersIn(Scene* scene);
    void markMaterialsForWrite();
    // Appends a handle of each resolved layer material.
    void collectMaterials(GrowArray<NameHandle>& out) const;
    // Same layer count and equal layers.
    bool equals(const MaterialStack& other) const;
    // Replaces the layers by copies of source's and brings each material
    // into scene by copy mode (0 overwrites a material of the same name with
    // the source's settings, 1 reuses it, 2 always copies, 5 keeps the
    // source's handle).
    void copyFrom(Scene* scene, const MaterialStack& source, int mode);

    // The object whose stack this is, set by the texture application (it may
    // be an ancestor of the object that draws with the stack). A name link:
    // it stops resolving when that object is deleted.
    SceneMember* owner() const;
    void setOwner(const NameHandle& owner) { ownerHandle.assign(owner); }

    // Most stacks hold one or two layers: room for two at first.
    GrowArray<MaterialStackItem> items{0, 2};
    int stackValue = 0;
    NameHandle ownerHandle;

private:
    int beginCommand(CommandIO& io);
};

// The most material stacks a stored object block may address.
constexpr int kMaxStoredMaterialStacks = 256;

// Reads the index of a "begin MaterialStack <index>" line and pushes the
// stack of that index in list, made empty (the list grows to hold it). The
// index comes from the file: one outside 0..kMaxStoredMaterialStacks-1 is
// refused with a message, since it would only grow the list without bound.
int beginIndexedMaterialStack(CommandIO& io, GrowArray<MaterialStack>& list);
