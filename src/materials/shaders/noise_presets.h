// The ready-made parameter sets of the noise shaders, listed by their
// editors' presets menus (ids 1, 2, 3 ... in table order). Built once, on
// first use, and kept for the life of the process.
#pragma once

#include <vector>

#include "materials/shaders/noise_settings.h"

const std::vector<PerlinNoiseSettings>& perlinNoisePresets();
const std::vector<CellularNoiseSettings>& cellularNoisePresets();
