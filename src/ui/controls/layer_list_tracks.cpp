// VividLayerList: rows written back to the tracks.
// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/controls/layer_list.h"
// clang-format on

#include <memory>
#include <string>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"
#include "scene/undo/undo_recording.h"

// Writes the current top-level row order into the current scene's track list through
// syncTrackOrder, using the list's own track manager. It returns false when no track changed place
// or there is no current scene.
bool VividLayerList::writeRowsToTracks() {
    return syncTrackOrder(currentScene(), tracks_);
}

// Walks the top-level rows in order and gives the next track position to each row whose member is
// some track's node. Rows with no member, or with no matching track, are skipped and take no
// position. The search is redone for each row, so it sees the order left by earlier moves.
// Example: rows A, B over tracks ordered B, A. A is found at 1 while position is 0, so it is
// moved; B is then found at 1 with position 1 and stays.
bool VividLayerList::syncTrackOrder(SceneX* scene, VividTrackManager* tracks) {
    if (scene == nullptr) return false;
    bool moved = false;
    int position = 0;
    for (VividLayer* row : rows_) {
        SceneMember* shown = row->member();
        if (shown == nullptr) continue;
        int at = -1;
        for (int i = 0; i < scene->trackCount(); ++i) {
            auto* track = dynamic_cast<AnimTrack*>(scene->trackAt(i));
            if (track != nullptr && track->trackNode() == shown) {
                at = i;
                break;
            }
        }
        if (at < 0) continue;
        // Each matched track's timeline row is deselected, looked up by the index the track had
        // before its own move.
        if (TimelineRowControl* control = tracks != nullptr ? tracks->getTrackControl(at) : nullptr)
            control->setTrackSelected(false);
        if (at != position) {
            // The track is taken out by name and put back with position - 1 as its place argument;
            // moved records that the order changed.
            std::unique_ptr<SceneMember> track = scene->takeTrack(scene->trackAt(at)->name());
            scene->insertTrack(std::move(track), position - 1);
            moved = true;
        }
        ++position;
    }
    // Timeline rows are rebuilt only after a change, and only when a timeline control exists.
    if (moved && tracks != nullptr && tracks->getTimelineControl() != nullptr)
        tracks->rebuildTimelineRows();
    return moved;
}
