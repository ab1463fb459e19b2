#include "document/object_manager.h"

void VividObjectManager::relinkTextBlocks() {}
