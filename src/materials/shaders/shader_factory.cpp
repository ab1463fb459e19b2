#include "materials/shaders/shader_factory.h"

#include <cstring>

#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_gradient.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"

Shader* createShaderByClassName(const char* name) {
    if (name == nullptr) return nullptr;
    if (std::strcmp(name, "ShaderColor") == 0) return new ShaderColor();
    if (std::strcmp(name, "ShaderImage") == 0) return new ShaderImage();
    if (std::strcmp(name, "ShaderLayerMap") == 0) return new ShaderLayerMap();
    if (std::strcmp(name, "ShaderGradient") == 0) return new ShaderGradient();
    return nullptr;
}
