// What material shading asks of a scene light.
//
// Lights belong to a higher library; the scene's light list hands them out
// as nodes. A light that shades implements this interface as well and hands
// it out by DAGNode::shadingLight(), so the materials never name the light
// classes. (A virtual call: shading asks it for every light of every
// fragment, where a cross-cast would search the class tree each time.)
#pragma once

#include "core/color.h"
#include "core/vector.h"

class ShadingLight {
public:
    // The light type code that marks an ambient light.
    static constexpr int kAmbient = 3;

    virtual ~ShadingLight() = default;
    // The light's type code (3 ambient).
    virtual int shadingLightType() const = 0;
    virtual ColorRGBA shadingColor() const = 0;
    virtual double shadingIntensity() const = 0;
    // The intensity reaching a point after falloff and spot cone.
    virtual double intensityAt(const Vector3D& position, const Vector3D& normal) const = 0;
    // The fraction of the light that reaches the point: 1 without shadows.
    virtual double shadowFactor(const Vector3D& position, const Vector3D& normal) const = 0;
    // The highlight colour at the point seen from the eye with a specular
    // exponent; tint is (1, 1, 1, 1) for the Cartoon style, else null.
    virtual ColorRGBA highlight(const Vector3D& eye, const Vector3D& position,
                                const Vector3D& normal, double exponent,
                                const ColorRGBA* tint) const = 0;
};
