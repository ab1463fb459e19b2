// Shaders made by the class name that a keyword file gives.
#pragma once

class Shader;

// A new default shader of a class name read from a file: "ShaderColor",
// "ShaderImage", "ShaderLayerMap", "ShaderGradient", "ShaderNoise" or
// "ShaderNoisePerlin" (both the cloudy noise), "ShaderNoiseWorley",
// "ShaderGrid". Null for any other name. Owned by the caller.
Shader* createShaderByClassName(const char* name);
