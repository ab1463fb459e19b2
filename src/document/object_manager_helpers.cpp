// The object manager's small shared helpers of its model, artwork, text
// and style edits.
#include "animation/track_manager/track_manager.h"
#include "document/object_manager.h"
#include "scene/model/object.h"

std::vector<Object*> VividObjectManager::selectedObjects() {
    std::vector<Object*> out;
    int cursor = 0;
    while (Object* object = nextSelectedObject(cursor)) out.push_back(object);
    return out;
}

void VividObjectManager::appendTracks(GrowArray<SceneMember*>& members) const {
    if (tracks_ != nullptr) tracks_->collectTracksAndNodes(members, true);
}

bool VividObjectManager::inSetMode() const {
    return tracks_ != nullptr && tracks_->setMode;
}
