// The per-triangle sample record that an object fills for a renderer hit and
// the software renderer reads for every fragment of that triangle.
//
// Every attribute is held as a plane over the triangle, value = a x + b y + c:
// the object stores the differences of the first and second corner's value
// from the third corner's value in a and b and the third corner's value in c.
// The fragment evaluation reads the attribute planes and the flag word; the
// renderer's shading reads the rest of the record, the material stack and
// the object that the object's sample setup (Object::elementMaterialQuery)
// fills in. The depth plane holds the mesh's vertex values, and the flag word
// the sample's needs (SampleNeeds).
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/vector.h"

class MaterialStack;
class Object;
class PackedObjDB;
template <typename T>
class GrowArray;

// Three float components, each a plane a x + b y + c.
struct AttributePlane3F {
    Vector3F a;
    Vector3F b;
    Vector3F c;
};

// One double-precision plane a x + b y + c.
struct AttributePlane1D {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

// Bits of FragmentPlanes::flags: what the fragment's shading needs.
enum FragmentFlag : std::int32_t {
    kFragmentFootprint = 1,    // texture-coordinate footprint over the pixel
    kFragmentVectors = 2,      // the two vector planes are filled
    kFragmentCorners = 4,      // values at the pixel's corners (and the second space)
    kFragmentSecondSpace = 8,  // second position and normal
};

// The depth plane's a takes this value when the fragment has no depth.
constexpr double kNoDepthPlane = -1.0;

struct FragmentPlanes {
    AttributePlane3F position;        // world position
    AttributePlane3F normal;          // world normal
    AttributePlane3F secondPosition;  // object position
    AttributePlane3F secondNormal;    // object normal
    bool backFacing = false;
    AttributePlane3F texCoord;      // (u, v, 0)
    AttributePlane3F firstVector;   // first texture gradient
    AttributePlane3F secondVector;  // second texture gradient
    AttributePlane1D depth;         // a == kNoDepthPlane: no depth
    std::int32_t flags = 0;         // FragmentFlag bits
    // The stack that shades the sample (null for none) and its object.
    const MaterialStack* materialStack = nullptr;
    const Object* object = nullptr;
};

std::ostream& operator<<(std::ostream& out, const AttributePlane3F& plane);

// What the triangles of a level's mesh are sampled from: the mesh and, per
// packed vertex, its world position and normal and the two texture
// gradients (any of the last four may be missing).
struct TriangleSource {
    const PackedObjDB* mesh = nullptr;
    const GrowArray<Vector3F>* worldVertices = nullptr;
    const GrowArray<Vector3F>* worldNormals = nullptr;
    const GrowArray<Vector3F>* gradientsU = nullptr;
    const GrowArray<Vector3F>* gradientsV = nullptr;
};

// The corners of triangle k of element e (a fan around its first corner:
// 0, k + 1, k + 2). False for a hit the source does not hold: an element,
// triangle or corner outside the mesh or the world vertices.
bool triangleCorners(const TriangleSource& source, int element, int triangle, int corners[3]);

// Fills the attribute planes of sample from the three corners: world and
// object positions and normals (the face normal in all three slots without
// normals; negated on the back side), and, as needs asks (SampleNeeds),
// texture coordinates and gradients; the depth plane from the mesh's
// vertex values, or kNoDepthPlane.
void fillTrianglePlanes(const TriangleSource& source, const int corners[3], unsigned needs,
                        bool backFacing, FragmentPlanes& sample);
