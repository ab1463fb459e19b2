// The sample record of one renderer hit on one triangle.
//
// An object fills it from its element-interpolation data; the renderer then
// interpolates position, normal, texture coordinates and gradients at any
// barycentric point of the triangle. Every per-corner quantity is stored as
// the differences of the first and the second corner's value from the third
// corner's value, followed by the third corner's value.
#pragma once

#include <cstdint>

#include "core/vector.h"

class MaterialStack;
class Object;

struct FragmentPlanes {
    Vector3F worldPosition[3];
    Vector3F worldNormal[3];
    Vector3F objectPosition[3];
    Vector3F objectNormal[3];
    bool backFacing = false;
    // Each corner's (u, v, 0).
    Vector3F texCoord[3];
    Vector3F gradientU[3];
    Vector3F gradientV[3];
    // From the mesh's array of doubles; (-1, 0, 0) when it is empty.
    double vertexValue[3] = {0, 0, 0};
    int32_t needs = 0;
    // The stack that shades the sample, or null.
    const MaterialStack* materialStack = nullptr;
    const Object* object = nullptr;
};
