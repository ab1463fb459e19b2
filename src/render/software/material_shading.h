// The renderer's one call into material shading: the colour of an element
// sample under the scene's lights. Every fragment of the software renderer
// and of transparent shadow maps is shaded here.
#pragma once

#include "render/software/pixel_fragments.h"

class Material;
class Scene;

class MaterialShader : public FragmentShader {
public:
    // The fallback material is the scene's "defaultMtl".
    explicit MaterialShader(Scene* scene);

    // The element's stack shades through its first layer; without a stack
    // the "defaultMtl" material shades, and without that the sample is mid
    // grey. Colours are premultiplied; a holdout answers alpha -1. Mode 8
    // (the shadow pass) asks for colour and transparency only.
    ColorRGBA shade(SurfaceSample& sample, const FragmentPlanes& planes, double u, double v,
                    bool preview, int mode, int px, int py) override;

private:
    const Material* fallback_ = nullptr;
};
