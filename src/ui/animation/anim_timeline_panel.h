// VividAnimTimelinePanel: the Animation Timeline panel. Its playback is
// stopped by every operation that discards the scene, opens a modal dialog
// or changes the menus, and pauses while an animation control is dragged;
// the rows and play buttons come with the panel. The frame manager creates
// it in a holder of its own that no layout places.
#pragma once

#include "toolkit/panel.h"

class VividAnimTimelinePanel : public qvPanelChild {
public:
    VividAnimTimelinePanel(const qvRect& rect, qvWindow* parent);
    ~VividAnimTimelinePanel() override;

    void updateFromDocument(int) override {}
    void updateControls(int) override {}
    // Stops playback (the play buttons back to idle, the timer killed).
    void stopPlayback();
    // Playback does not count while an animation control is dragged.
    bool isPlaying() const { return playing_ && !isControlDragging(); }
    // Whether the playback runs over the work range only.
    bool playsWorkRange() const { return playsWorkRange_; }

    // An animation control is being dragged (playback pauses meanwhile):
    // set at the press, cleared at the release. The flag is the program's.
    virtual void beginControlDrag();
    virtual void endControlDrag();
    static bool isControlDragging();
    // Moves the timeline to the start of the selected segment.
    virtual void showSelectedSegmentStart();

protected:
    bool playing_ = false;
    bool playsWorkRange_ = false;
};

// The Animation Timeline panel when it exists, or null. The application
// finds it through its frame manager and installs the finder at start-up;
// until then, and in tests that install none, there is no panel.
VividAnimTimelinePanel* animTimelinePanel();
void setAnimTimelinePanelFinder(VividAnimTimelinePanel* (*finder)());
