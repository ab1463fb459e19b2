#include "render/material_queries.h"

#include "materials/material.h"
#include "scene/objects/material_stack.h"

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

TileLineStyle lineStyleOf(const MaterialStack& stack, int samples) {
    TileLineStyle style;
    style.wireframe = stack.usesMaterialStyle(kMaterialWireframe);
    style.hiddenLine = stack.usesMaterialStyle(kMaterialHiddenLine);
    // Line width 1 and no hidden fill until materials carry them.
    style.hiddenFill = false;
    style.lineFlag = false;
    style.halfWidth = 1.0 * samples * 0.5;
    return style;
}
