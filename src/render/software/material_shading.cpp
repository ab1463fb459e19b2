/*
 * Shades one element sample through the first layer of its material stack, else through the
 * scene's "defaultMtl" material found once at construction, else as opaque mid grey; mode 8 passes
 * kShadeColour as the channel mask, any other mode 0.
 */
#include "render/software/material_shading.h"

#include "materials/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/scene.h"

MaterialShader::MaterialShader(Scene* scene) {
    fallback_ = dynamic_cast<const Material*>(scene->findMaterial("defaultMtl"));
}

ColorRGBA MaterialShader::shade(SurfaceSample& sample, const FragmentPlanes& planes, double, double,
                                bool, int mode, int, int) {
    const int channels = mode == 8 ? kShadeColour : 0;
    if (planes.materialStack != nullptr && planes.materialStack->itemCount() > 0)
        return planes.materialStack->getItem(0)->shade(sample, false, -1, channels, true, false);
    if (fallback_ != nullptr) return fallback_->shade(sample, false, -1, channels, true, false);
    return ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
}
