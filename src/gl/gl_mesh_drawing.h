// Submission of an object's display geometry to OpenGL, material layer by
// material layer, for the depth (1), opaque (2), blended (3) and
// reflection (4) passes of the scene pass. Each call submits the vertex
// array once (T2F_N3F_V3F) and walks the element groups by material.
//
// The reflection pass draws with glDepthFunc(GL_EQUAL) over the depths of
// the opaque and blended passes. It matches them exactly because it draws
// the very same display geometry (the same vertex array, unchanged between
// the passes of one picture), under the same modelview (the same push and
// multiply by the world matrix, or the same 2D translation by the draw
// index) and the same projection, with the same primitives and no polygon
// offset: the rasteriser then produces identical depths.
#pragma once

#include <cstdint>

#include "gl/gl_api.h"
#include "gl/gl_material_state.h"

class DisplayGeometry;
class Object;
class PackedObjDB;
class RenderSettings;

// The 32 x 32 polygon stipple of an opacity (0 keeps 4 of 1024 pixels),
// and the ghost hatch.
const GLubyte* fadeStipplePattern(double opacity);
const GLubyte* ghostStipplePattern();
// The 16-bit line stipple of ghosts.
constexpr unsigned short kGhostLineStipple = 0xAAAA;

// One object in one pass (mode 1 depth, 2 opaque, 3 blended); in modes 2
// and 3 reflectionMark (when given) is set when a material asks for the
// reflection pass. 0.
int drawObjectMeshes(Object& object, const RenderSettings& settings, int drawIndex,
                     const ColorRGBA* ambient, int mode, std::uint8_t* reflectionMark);
// Walks the element groups of kind by material layer, calling callback
// when the layer changes and drawing the groups by the material's style.
void drawMeshByMaterial(const RenderSettings& settings, Object& object, PackedObjDB& geometry,
                        int mode, int kind, MaterialCallbackContext& context,
                        MaterialCallback callback);
// The faces of each display geometry are kept as triangle lists between
// pictures and built again when its faces change.
// ageFaceTriangles starts a scene pass and drops the lists of geometry not
// drawn for a while; clearFaceTriangles drops them all.
void ageFaceTriangles();
void clearFaceTriangles();
// The reflection pass of one object. 0.
int drawObjectReflections(Object& object, const RenderSettings& settings, int drawIndex);
// The GL state of the reflection pass around one walk of the geometry.
void drawReflectionLayer(PackedObjDB& geometry, Object& object, const RenderSettings& settings);
