// The swatch kinds of the material, object-style, light and lighting-style
// managers, as the scene manager's library loads and its project reader ask
// for them (swatch_libraries.h).
#pragma once

class VividLightManager;
class VividLightingStyleManager;
class VividMaterialManager;
class VividObjectStyleManager;
class VividSceneManager;

// Makes the managers' libraries the scene manager's swatch kinds (a null
// manager leaves its kind without a library); all null removes them. A
// project's swatch blocks then go to the kinds' libraries.
void installSwatchLibraryKinds(VividSceneManager* scenes, VividMaterialManager* materials,
                               VividObjectStyleManager* objectStyles, VividLightManager* lights,
                               VividLightingStyleManager* lightingStyles);
