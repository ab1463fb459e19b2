// The swatch libraries of materials, object styles, lights and lighting
// styles: their folders, index files and loading.
#include "document/scene_manager.h"

void VividSceneManager::loadSwatchLibraries(bool) {}
void VividSceneManager::mergeNewSwatches() {}
void VividSceneManager::writeAllIndexes() {
    writeMaterialIndex();
    writeObjectStyleIndex();
}
void VividSceneManager::writeMaterialIndex() {}
void VividSceneManager::writeObjectStyleIndex() {}
