/*
 * Shades render fragments with a flat grey surface colour lit by the scene's lights. The
 * constructor sorts the visible LightX lights once: ambient ones are summed into ambient_ as
 * colour times intensity, and the rest are kept in lights_. shade then interpolates position and
 * normal from the fragment's planes at (u, v) and adds each kept light's intensity times its
 * shadow factor to the ambient term.
 */
#include "render/material_shading.h"

#include <cmath>

#include "materials/material_stack.h"
#include "render/light.h"
#include "scene/container/scene.h"

MaterialShader::MaterialShader(Scene* scene, const Vector3D& eye) : eye_(eye) {
    for (int i = 0; i < scene->lightCount(); ++i) {
        auto* light = dynamic_cast<const LightX*>(scene->lightAt(i));
        // Lights that are not LightX, or that are hidden in their hierarchy, add nothing.
        if (light == nullptr || !light->isVisibleInHierarchy()) continue;
        if (light->lightType() == LightType::Ambient) {
            auto k = static_cast<float>(light->intensity());
            ambient_ += light->color().scaledBy(k, k, k, k);
        } else {
            lights_.push_back(light);
        }
    }
}

// The material classes give no colour of their own yet: a surface with a
// material is light grey, one without mid grey.
ColorRGBA MaterialShader::surfaceColor(const FragmentPlanes& planes) {
    if (planes.materialStack != nullptr && planes.materialStack->itemCount() > 0)
        return ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f);
    return ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
}

ColorRGBA MaterialShader::shade(SurfaceSample&, const FragmentPlanes& planes, double u, double v,
                                bool, int mode, int, int) {
    ColorRGBA base = surfaceColor(planes);
    // The shadow pass only asks how opaque the surface is.
    if (mode == 8) return base;
    // Each component of a plane is linear in the sample's coordinates: a * u + b * v + c.
    auto at = [u, v](const AttributePlane3F& p) {
        return Vector3D(p.a.x * u + p.b.x * v + p.c.x, p.a.y * u + p.b.y * v + p.c.y,
                        p.a.z * u + p.b.z * v + p.c.z);
    };
    Vector3D p = at(planes.position);
    Vector3D n = at(planes.normal);
    double length = std::sqrt(dot3D(n, n));
    // A zero-length normal is left as it is rather than divided by zero.
    if (length > 0.0) n = n * (1.0 / length);
    double r = ambient_.r, g = ambient_.g, b = ambient_.b;
    for (const LightX* light : lights_) {
        double shadow = light->shadowFactor(p);
        // A light that is fully shadowed at this point is skipped.
        if (shadow <= 0.0) continue;
        double d = light->intensityAt(p, n) * shadow;
        const ColorRGBA& c = light->color();
        r += d * c.r;
        g += d * c.g;
        b += d * c.b;
    }
    // Only colour is lit; alpha stays the surface's.
    return ColorRGBA(static_cast<float>(base.r * r), static_cast<float>(base.g * g),
                     static_cast<float>(base.b * b), base.a);
}
