// The renderer's one call into material shading: the colour of an element
// sample under the scene's lights. Every fragment of the software renderer
// and of transparent shadow maps is shaded here, so the materials' own
// shading plugs in at this one place.
#pragma once

#include <vector>

#include "core/vector.h"
#include "render/pixel_fragments.h"

class LightX;
class Scene;

class MaterialShader : public FragmentShader {
public:
    // Lights are the scene's visible lights at construction; eye is the
    // render camera's position.
    MaterialShader(Scene* scene, const Vector3D& eye);

    // The surface colour (the stack's first material's base colour, mid
    // grey without one) lit by the ambient lights and, for every other
    // light, its diffuse intensity times its shadow factor. Alpha is 1.
    ColorRGBA shade(SurfaceSample& sample, const FragmentPlanes& planes, double u, double v,
                    bool preview, int mode, int px, int py) override;

    // The base colour a stack gives its surface.
    static ColorRGBA surfaceColor(const FragmentPlanes& planes);

private:
    Vector3D eye_;
    std::vector<const LightX*> lights_;
    ColorRGBA ambient_;
};
