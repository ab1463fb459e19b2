// Registers the member classes of the text code with the scene's member
// factory: "TextBlock" and "ProfileT".
#pragma once

void registerTextMembers();
