// The swatch kinds of the material, light and lighting-style managers, as
// the scene manager's library loads ask for them (swatch_libraries.h).
#pragma once

class VividLightManager;
class VividLightingStyleManager;
class VividMaterialManager;
class VividSceneManager;

// Makes the managers' libraries the scene manager's swatch kinds (a null
// manager leaves its kind without a library); all null removes them.
void installSwatchLibraryKinds(VividSceneManager* scenes, VividMaterialManager* materials,
                               VividLightManager* lights,
                               VividLightingStyleManager* lightingStyles);
