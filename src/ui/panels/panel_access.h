// What the main panels reach of the document and of each other: the scene
// manager (the one the scene views show), its renderer, and the other
// panels by their slot through the frame manager. Each answers null while
// the part does not exist (tests make panels alone).
#pragma once

#include "ui/controls/panel_link.h"

class qvPanelChild;
class VividSceneManager;
class VividSceneRenderer;
class VividTrackManager;
class SceneX;

VividSceneManager* documentScenes();
VividSceneRenderer* documentRenderer();
VividTrackManager* documentTracks();
SceneX* documentScene();
// The panel of a slot, when the frame manager holds one.
qvPanelChild* panelOfSlot(int slot);
