/*
 * Turns a shader class name read from a keyword file into a new default-constructed shader by
 * checking each known name in turn. "ShaderNoise" and "ShaderNoisePerlin" both give the Perlin
 * shader, and a null or unknown name gives null.
 */
#include "materials/shaders/shader_factory.h"

#include <cstring>

#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_grid.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"
#include "materials/shaders/shader_noise_perlin.h"
#include "materials/shaders/shader_noise_worley.h"

Shader* createShaderByClassName(const char* name) {
    // Returning on a null name keeps strcmp from ever being given null.
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, "ShaderColor") == 0) return new ShaderColor();
    if (std::strcmp(name, "ShaderImage") == 0) return new ShaderImage();
    if (std::strcmp(name, "ShaderLayerMap") == 0) return new ShaderLayerMap();
    if (std::strcmp(name, "ShaderGradient") == 0) return new ShaderGradient();
    if (std::strcmp(name, "ShaderNoise") == 0 || std::strcmp(name, "ShaderNoisePerlin") == 0)
        return new ShaderNoisePerlin();
    if (std::strcmp(name, "ShaderNoiseWorley") == 0) return new ShaderNoiseWorley();
    if (std::strcmp(name, "ShaderGrid") == 0) return new ShaderGrid();
    return nullptr;
}
