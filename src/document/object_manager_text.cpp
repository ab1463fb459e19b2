#include "document/object_manager.h"

void VividObjectManager::relinkTextBlocks() {}
Object* VividObjectManager::currentTextBlock() { return currentObject(); }
