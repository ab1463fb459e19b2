// The track manager's services as the application gives them: the document
// managers' (DocumentTrackHost) and the Win32 world's panels, above all the
// Animation Timeline panel, which takes the controller's pose and
// transition commands and shows its frame.
#pragma once

#include "document/track_host.h"

class AppTrackHost : public DocumentTrackHost {
public:
    using DocumentTrackHost::DocumentTrackHost;

    void refreshPanel(AnimPanel panel) override;
    void showTimelineFrame() override;
    void stopTimelinePlayback() override;
    void rebuildTimelineTrackMenu() override;
    int timelineMarkerFrame() override;
    void setTimelineMarkerFrame(int frame) override;
    bool sendTimelineCommand(int id, int value, int kind) override;
    // The Object List's layer list, while the panel is open.
    bool layerListContains(SceneMember* member) override;
    void refreshTrackLayers() override;
};
