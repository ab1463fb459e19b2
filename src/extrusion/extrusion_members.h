// Registers the member classes of the extrusion code with the scene's member
// factory: "ObjectX", "ObjectXStyle", "ProfileI", "ProfileM" and "ProfileL".
#pragma once

void registerExtrusionMembers();
