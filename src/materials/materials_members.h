// Registers the member classes of the materials code with the scene's member
// factory: "MaterialX", "ImageMap" and "ImageFile".
#pragma once

void registerMaterialsMembers();
