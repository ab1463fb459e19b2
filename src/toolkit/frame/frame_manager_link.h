// What the workspace asks of the frame manager, which lies above the
// toolkit: the manager fills this in when it starts (tests fill it with
// holders and records of their own).
#pragma once

class qvFrameTree;
class qvPanel;
class qvPicture;
class qvWindow;

class FrameManagerLink {
public:
    virtual ~FrameManagerLink() = default;
    // The holder of a panel number, or null (made when create is true).
    virtual qvPanel* panelFrame(int panelNumber, bool create) = 0;
    // A layout block that was read, by its tree type: 0 becomes the current
    // layout, 1, 2 and 3 join the system, user and button workspace lists.
    // The manager owns the tree from then on.
    virtual void takeLayout(qvFrameTree* tree) = 0;
    // The set-up window (takes the keyboard focus when a tab is selected),
    // or null.
    virtual qvWindow* setupWindow() = 0;
    // The frame area of the set-up window, where hidden holders wait, or
    // null.
    virtual qvWindow* frameArea() = 0;
};

// The installed link, or null.
FrameManagerLink* frameManagerLink();
void setFrameManagerLink(FrameManagerLink* link);

// The twelve tab pictures every frame draws with, bitmaps 22000-22011 in
// order; null until loadTabPictures (the frame manager calls it).
enum TabPictureRole {
    kThumbLeft,
    kThumbFill,
    kThumbGrip,
    kThumbRight,
    kSelectedTabLeft,
    kSelectedTabMiddle,
    kSelectedTabRight,
    kOtherTabLeft,
    kOtherTabMiddle,
    kOtherTabRight,
    kTabCloseBox,
    kTabSmallBox,
    kTabPictureCount
};
constexpr int kFirstTabPictureId = 22000;
extern qvPicture* tabPictures[kTabPictureCount];
void loadTabPictures();
void unloadTabPictures();
