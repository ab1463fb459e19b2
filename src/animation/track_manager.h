// VividTrackManager: the application's controller of the current scene's
// tracks (the timeline rows, the current frame, storing moved objects).
//
// The application owns one for the life of the program. So far it holds the
// state the application sets at start-up and refreshes its rows on request;
// the track operations join it with the timeline.
#pragma once

class AnimTrack;

class VividTrackManager {
public:
    VividTrackManager() = default;
    VividTrackManager(const VividTrackManager&) = delete;
    VividTrackManager& operator=(const VividTrackManager&) = delete;
    virtual ~VividTrackManager() = default;

    // Rebuilds one track's timeline row from the scene, or every row for
    // null, keeping the selection. Without a timeline there is nothing to do.
    void refreshTracks(AnimTrack* track);

    // When set, storeCurrentPositions stores moved objects on its own; the
    // constructor sets it and the application clears it at start-up.
    bool autoStorePositions = true;
    // Set while the project's tracks are grouped (a scene setting read on
    // load): new objects go into groups and top-level objects are not
    // duplicated.
    bool grouping = false;
};
