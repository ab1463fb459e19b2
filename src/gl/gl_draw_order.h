// The draw list of the OpenGL scene pass: material questions about an
// object's front material stacks, the collection of cluster members, and
// the split of the draw list into the depth, opaque and blended lists.
#pragma once

#include <unordered_map>

#include "core/box.h"
#include "core/grow_array.h"
#include "scene/model/output_port.h"

class MaterialStack;
class Object;
class RenderSettings;
class Scene;
class SceneMember;

// The detail level the GL drawing uses: Preview2D in drawing2D, else
// Render with renderLevel, else Preview.
DetailLevel drawingLevel(const RenderSettings& settings);
// The opacity an object is drawn with: selectedAlpha2D / otherAlpha2D in
// drawing2D (by selection), else its own opacity with renderLevel, else 1.
double drawingOpacity(Object& object, const RenderSettings& settings);
// The stack of part on the side, made as a "defaultMtl" layer when the
// object has none yet; null for a part outside what objects hold.
MaterialStack* materialStackOrDefault(Object& object, int part, bool front);

// Some front stack uses HIDDENLINE, or (with renderLevel) MATTE.
bool needsDepthPass(Object& object, const RenderSettings& settings);
// Some front stack is transparent (drawing opacity below 1 or a
// transparent layer) and uses neither MATTE nor SHADOW_CATCHER.
bool isBlendedForDrawing(Object& object, const RenderSettings& settings);
// Some front stack is transparent as above.
bool isTransparentForDrawing(Object& object, const RenderSettings& settings);
// Some front stack uses WIREFRAME or HIDDENLINE.
bool usesLineMaterials(Object& object);
// Whether an enabled layer of the stack has a material with a
// transparency amount above 0.
bool stackHasTransparency(const MaterialStack& stack);

// Appends an object to each given list; a cluster appends its members that
// still resolve (in order), then itself.
void collectDrawMembers(SceneMember* member, GrowArray<Object*>* a, GrowArray<Object*>* b,
                        GrowArray<Object*>* c);

// Fills the three lists (emptied first) with positions in the draw list:
// depth and opaque nearest first, blended farthest first, by distance from
// the settings' camera to the centre of each object's bounds; in drawing2D
// in draw order (blended reversed). Equal distances keep the draw order.
// knownBounds, when given, holds bounds of the pass's objects already found
// (as isOutsideView gives them), so that they are not worked out again.
void orderDrawList(const GrowArray<Object*>& drawList, GrowArray<int>& depthList,
                   GrowArray<int>& opaqueList, GrowArray<int>& blendedList, Scene* scene,
                   const RenderSettings& settings,
                   const std::unordered_map<const Object*, Box3D>* knownBounds = nullptr);
