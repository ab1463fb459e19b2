// What the animation controls reach of the document: the scene manager,
// whose preferences hold the built-in "direction" scene, whose renderer
// draws the direction arrow, and whose settings say which display mode
// the Animation Controls panel opens in; the track manager, whose timeline
// rows hold the segment the panel edits; and two services of panels above
// this library. The application fills it in; tests fill their own (not
// owned).
#pragma once

#include <functional>

class ObjectScrap;
class VividSceneManager;
class VividTrackManager;
class SceneMember;
class qvMenu;

struct AnimControlsDocument {
    VividSceneManager* scenes = nullptr;
    // The program's clipboard, which the timeline's track area copies
    // segments into.
    ObjectScrap* scrap = nullptr;
    VividTrackManager* tracks = nullptr;
    // The Object List panel's parent-menu filler: "No Parent", "Camera" and
    // the object tracks other than the given one, indented by level. Empty:
    // the parent menus keep their items.
    std::function<void(qvMenu*, SceneMember*)> fillParentMenu;
    // The timeline panel's "Convert Track" command, with its question, for
    // the track of the selected segment. Empty: the buttons do nothing.
    std::function<void()> convertTrack;
};
AnimControlsDocument& animControlsDocument();
