#include "render/software/material_queries.h"

#include "materials/material.h"
#include "scene/model/material_stack.h"

// The material's own transparency is not known to the layer yet: a layer
// counts as transparent when it blends at less than full amount.
bool stackHasTransparency(const MaterialStack* stack) {
    if (stack == nullptr) return false;
    for (int i = 0; i < stack->itemCount(); ++i) {
        const MaterialStackItem* item = stack->getItem(i);
        if (item != nullptr && item->enabled && item->material() != nullptr &&
            item->blendingAmount < 1.0)
            return true;
    }
    return false;
}

namespace {

// The first enabled layer's material of that style; style -1: of any style.
const MaterialX* firstLayerMaterial(const MaterialStack& stack, int style) {
    for (int i = 0; i < stack.itemCount(); ++i) {
        const MaterialStackItem* item = stack.getItem(i);
        if (item == nullptr || !item->enabled) continue;
        const Material* material = item->material();
        if (material == nullptr || (style >= 0 && material->materialStyle() != style)) continue;
        if (auto* mx = dynamic_cast<const MaterialX*>(material)) return mx;
    }
    return nullptr;
}

}  // namespace

// The line settings come from the stack's first wireframe material, else
// its first hidden-line material, else its first material. Nothing of the
// material sets the nearest-only line flag.
TileLineStyle lineStyleOf(const MaterialStack& stack, int samples) {
    TileLineStyle style;
    style.wireframe = stack.usesMaterialStyle(kMaterialWireframe);
    style.hiddenLine = stack.usesMaterialStyle(kMaterialHiddenLine);
    const MaterialX* material = firstLayerMaterial(stack, kMaterialWireframe);
    if (material == nullptr) material = firstLayerMaterial(stack, kMaterialHiddenLine);
    if (material == nullptr) material = firstLayerMaterial(stack, -1);
    style.hiddenFill = style.hiddenLine && material != nullptr && material->getUseHiddenFill();
    style.lineFlag = false;
    style.halfWidth = (material != nullptr ? material->lineWidth : 1.0) * samples * 0.5;
    return style;
}
