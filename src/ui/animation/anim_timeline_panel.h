// VividAnimTimelinePanel: the Animation Timeline panel. Its playback is
// stopped by every operation that discards the scene, opens a modal dialog
// or changes the menus; the rows and play buttons come with the panel.
#pragma once

class VividAnimTimelinePanel {
public:
    virtual ~VividAnimTimelinePanel();
    // Stops playback (the play buttons back to idle, the timer killed).
    void stopPlayback();
    bool isPlaying() const { return playing_; }
    // Whether the playback runs over the work range only.
    bool playsWorkRange() const { return playsWorkRange_; }

protected:
    bool playing_ = false;
    bool playsWorkRange_ = false;
};
