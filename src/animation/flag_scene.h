// The scene that the flag tools start from.
#pragma once

class SceneX;

// Prepares the scene open at start-up for flags: a camera "dflt_cam" when it has none, the
// materials "FlagMaterial" and "FlagPoleMaterial" when missing, and no objects or lights.
// Nothing happens without a scene.
void prepareFlagScene(SceneX* scene);
