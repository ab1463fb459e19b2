// Registers the member classes of the text code with the scene's member
// factory ("TextBlock" and "ProfileT") and tells the scene how to recognise
// the character objects of 3D text.
#pragma once

class SceneMember;
class TextBlock;

void registerTextMembers();

// Whether object is a character of a text block: an extruded object whose
// face is a character profile. Its block (null when that is gone) goes to
// block when asked.
bool isTextCharacterObject(SceneMember* object, TextBlock** block = nullptr);
