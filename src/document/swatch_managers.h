// The swatch library managers of materials, object styles, lights and
// lighting styles. The application owns one of each for the life of the
// program; their libraries, bins and files come with the swatch libraries.
#pragma once

class VividObjectStyleManager {
public:
    VividObjectStyleManager() = default;
    VividObjectStyleManager(const VividObjectStyleManager&) = delete;
    VividObjectStyleManager& operator=(const VividObjectStyleManager&) = delete;
};

class VividMaterialManager {
public:
    VividMaterialManager() = default;
    VividMaterialManager(const VividMaterialManager&) = delete;
    VividMaterialManager& operator=(const VividMaterialManager&) = delete;
};

class VividLightManager {
public:
    VividLightManager() = default;
    VividLightManager(const VividLightManager&) = delete;
    VividLightManager& operator=(const VividLightManager&) = delete;
};

class VividLightingStyleManager {
public:
    VividLightingStyleManager() = default;
    VividLightingStyleManager(const VividLightingStyleManager&) = delete;
    VividLightingStyleManager& operator=(const VividLightingStyleManager&) = delete;
};
