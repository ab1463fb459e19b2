// What the animation controls reach of the document: the scene manager,
// whose preferences hold the built-in "direction" scene, whose renderer
// draws the direction arrow, and whose settings say which display mode
// the Animation Controls panel opens in. The application fills it in; tests
// fill their own (not owned).
#pragma once

class ObjectScrap;
class VividSceneManager;

struct AnimControlsDocument {
    VividSceneManager* scenes = nullptr;
    // The program's clipboard, which the timeline's track area copies
    // segments into.
    ObjectScrap* scrap = nullptr;
};
AnimControlsDocument& animControlsDocument();
