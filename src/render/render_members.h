// Registers the member classes of the rendering code with the scene's member
// factory: "CameraX" and "LightX".
#pragma once

void registerRenderMembers();
