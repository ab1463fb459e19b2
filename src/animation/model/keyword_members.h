// Scene members named by the animation blocks' keyword lines.
#pragma once

class CommandIO;
class Scene;
class SceneMember;

// The scene's object of that name; when there is none, a placeholder
// object of that name when the stream asks for missing members (preset
// streams), else null.
SceneMember* objectForKeyword(Scene& scene, CommandIO& io, const char* name);
