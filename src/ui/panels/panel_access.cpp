/*
 * Reaches the document through the scene views' document record. The renderer and the current
 * scene come from its scene manager and are null when that manager is null. Other panels are found
 * by slot through the frame manager.
 */
#include "ui/panels/panel_access.h"

#include "document/scene_manager.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/panel.h"
#include "ui/panels/frame_manager.h"
#include "ui/views/scene_view.h"

VividSceneManager* documentScenes() {
    return sceneViewDocument().scenes;
}

VividSceneRenderer* documentRenderer() {
    VividSceneManager* scenes = documentScenes();
    return scenes != nullptr ? scenes->renderer() : nullptr;
}

VividTrackManager* documentTracks() {
    VividSceneManager* scenes = documentScenes();
    // The scene manager's own track manager wins; without one, the document record's track manager
    // is returned.
    if (scenes != nullptr && scenes->trackManager != nullptr) return scenes->trackManager;
    return sceneViewDocument().tracks;
}

SceneX* documentScene() {
    VividSceneManager* scenes = documentScenes();
    return scenes != nullptr ? scenes->currentScene() : nullptr;
}

qvPanelChild* panelOfSlot(int slot) {
    // Null when the frame manager link is not a VividFrameManager, or when the slot's panel is not
    // a qvPanelChild.
    auto* manager = dynamic_cast<VividFrameManager*>(frameManagerLink());
    return manager != nullptr ? dynamic_cast<qvPanelChild*>(manager->panel(slot)) : nullptr;
}
