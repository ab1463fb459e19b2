// Members of the extrusion code keep their per-level ports in arrays of
// three, built Preview2D, Preview, Render (the order their names list them
// in files and port tables).
#pragma once

#include "scene/model/output_port.h"

constexpr DetailLevel kLevelsInPortOrder[kDetailLevelCount] = {
    DetailLevel::Preview2D, DetailLevel::Preview, DetailLevel::Render};

// The level's place in that order.
inline int levelSlot(DetailLevel level) {
    switch (level) {
        case DetailLevel::Preview2D:
            return 0;
        case DetailLevel::Preview:
            return 1;
        case DetailLevel::Render:
            break;
    }
    return 2;
}
