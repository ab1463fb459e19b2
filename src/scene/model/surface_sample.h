// One sample of a surface as the renderer describes it to the materials:
// the hit (element, fan triangle, side), the needs word, the texture
// footprints, the mapping values of the layer that maps the sample, the
// sample's object-space point and normal, and the world-space point, normal,
// tangents and footprint corners that shading reads. The bump channel
// overwrites the normal (and the corner normals), so a record serves one
// shading call.
#pragma once

#include "core/matrix4x4.h"
#include "core/vector.h"

// Bits of SurfaceSample::needs: what the materials of a sample need.
enum SampleNeeds : unsigned {
    kNeedTexCoords = 1u,     // textureFootprint
    kNeedTangents = 2u,      // the tangent frame, for bump
    kNeedReflection = 4u,    // the corner positions and normals
    kNeedObjectCoords = 8u,  // objectPosition and objectNormal, for projected mappings
};

struct SurfaceSample {
    SurfaceSample() { setIdentity(objectMatrix); }

    // Every layer is sampled, also outside the unit square.
    bool unclipped = false;
    // Image shaders take the nearest pixel.
    bool pointSample = false;
    // The hit: the element, the triangle of its fan (corners 0, k + 1, k + 2)
    // and whether its back side was hit.
    int element = 0;
    int triangle = 0;
    bool backFacing = false;
    unsigned needs = 0;

    // The box of texture space the sample covers: uA, vA, wA, uB, vB, wB.
    double textureFootprint[6] = {};

    // The mapping values of the layer that maps the sample.
    bool applySpread = false;
    double applyWidth = 100.0;
    double applyHeight = 100.0;
    double scaleU = 0.01;
    double scaleV = 0.01;
    Vector3D applyCenter;
    Matrix4x4 objectMatrix;

    Vector3D objectPosition;
    Vector3D objectNormal;
    // The unmapped footprint: the mesh's own texture coordinates (or, when a
    // texture is baked, the pixel position).
    double screenFootprint[6] = {};

    // The fragment's element; negative for hidden surfaces, which are unlit.
    int fragmentIndex = 0;
    Vector3D eyePosition;
    Vector3D position;
    // The unit shading normal.
    Vector3D normal;
    // Derivatives of the position along u and v.
    Vector3D tangentU;
    Vector3D tangentV;
    // Surface points and normals at the four corners of the pixel's footprint.
    Vector3D cornerPositions[4];
    Vector3D cornerNormals[4];
};
