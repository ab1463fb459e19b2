// VividObjectListPanel: the Object List panel (panel slot 15). It lists
// every object of the scene grouped by animation track, in a layer list
// whose top-level rows are the tracks' nodes, with a small preview of the
// scene above it through a camera of its own ("|ObjectPreviewCam"). A
// divider between them sizes the preview. Eight View Set buttons store and
// recall which objects are shown, locked and soloed.
//
// The panel keeps each track named after its node ("<node>_AnimTrack"),
// gives an object track without a node a new null object, and puts the
// scene's objects and tracks into the order of the rows.
//
// VividObjectListPanelUIState keeps the preview height, the shelf's mode,
// tool and shading, the Auto-Fit switch and the eight view sets by name.
//
// Files: object_list_panel.cpp (the panel, rows and preview),
// object_list_view_sets.cpp (view sets and the interface state).
#pragma once

#include <memory>
#include <string>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "toolkit/panel.h"
#include "toolkit/point.h"
#include "toolkit/ui_state.h"

class qvCaption;
class qvFill;
class qvMenu;
class qvPictureButton;
class SceneMember;
class SceneX;
class VividLayer;
class VividLayerList;
class VividSceneView;
class VividToolShelf;
class VividViewSet;
class VividViewSetFlat;

constexpr int kViewSetCount = 8;

// The track's name without a trailing "_AnimTrack" (cut only from a name
// longer than that ending).
std::string trackBaseName(const char* trackName);
// The preview height while the divider is dragged to y (panel
// coordinates), grabbed offset pixels below its top, in a panel
// clientHeight high: at least 20, ending 121 pixels above the bottom at
// most, and never below 0.
int dividerPreviewHeight(int y, int offset, int clientHeight);
// The bits of a row's member that a view set keeps (vis 16, locked 128,
// editor_vis 256, editor_solo 512, editor_solo_ghost 1024 from the row's
// toggles; open_hierarchy 4096 from the member).
int viewSetMask(const VividLayer& row);
// The members the preview shows: the scene's objects in order, without
// null objects and without objects that stand in for their fragments.
void collectPreviewMembers(SceneX& scene, GrowArray<NameHandle>& out);
// The tool tip of a View Set button.
std::string viewSetToolTip(const char* name, bool used);

class VividObjectListPanelUIState : public qvUIState {
public:
    VividObjectListPanelUIState();
    ~VividObjectListPanelUIState() override;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividObjectListPanelUIState"; }
    static const KeywordTable& keywords();

    int previewHeight = 185;
    int mode = 0;
    int tool = 4;
    int viewQuality = 2;
    bool autoFit = true;
    // Owned.
    GrowArray<VividViewSetFlat*> viewSets{0, 10};

    // The list grown to n sets (never shrunk).
    void growViewSets(int n);

private:
    int readTool(CommandIO& io, int& field);
    int readViewSet(CommandIO& io);
    int readEnd(CommandIO& io);

    // Takes the block of a "ViewSet" line whose index is out of range, so
    // that its lines are read and change nothing.
    std::unique_ptr<VividViewSetFlat> discarded_;
};

qvUIState* makeVividObjectListPanelUIState();

class VividObjectListPanel : public qvPanelChild {
public:
    VividObjectListPanel(const qvRect& rect, qvWindow* parent);
    ~VividObjectListPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onIdle() override;
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;
    void resetUIState(qvUIState* state) override;
    void storeUIState(qvUIState* state) override;
    void applyUIState(qvUIState* state) override;

    void refreshFromDocument(SceneX* scene);
    void refreshTrackLayers();
    void reorderSceneObjects();
    void rebuildObjectRow(SceneMember* object);
    void refitPreview(bool force);
    // The rows and the preview show the scene's selection again; with
    // force the preview frames its members anew.
    void syncPreviewSelection(bool force);
    void onFrameChanged();
    bool syncTrackOrder();
    bool containsMember(SceneMember* member) const;
    bool isMemberVisible(SceneMember* member) const;
    bool groupLayers(const char* name);
    bool ungroupLayers(bool undo);
    void fillParentMenu(qvMenu* menu, SceneMember* excludedTrack);

    // View sets.
    bool isViewSetUsed(int i) const;
    void storeViewSet(int i);
    void applyViewSet(int i);
    void clearViewSet(int i);
    void refreshViewSetButtons();
    // A click on button i with the modifier keys.
    void viewSetClicked(int i, bool shift, bool alt);

    int previewHeight() const { return previewHeight_; }
    VividToolShelf* shelf() const { return shelf_; }
    VividSceneView* preview() const { return preview_; }
    VividLayerList* layerList() const { return layerList_; }
    qvPictureButton* viewSetButton(int i) const { return buttons_[i]; }
    VividViewSet* viewSet(int i) const;
    const GrowArray<NameHandle>& previewMembers() const { return previewMembers_; }
    bool trackRowsPending() const { return trackRowsPending_; }
    // The scene closes: the rows, the preview's members and the view sets
    // let go of its members while it is still there. Panels refreshed
    // before this one for the next scene read the rows (the scene views
    // draw and pick what they hold), so they may not wait for its refresh.
    void releaseScene();

private:
    void freeViewSets();

    bool trackRowsPending_ = false;
    qvPoint dragStart_;
    int dragOffset_ = 0;
    int previewHeight_ = 185;
    GrowArray<VividViewSet*> viewSets_{0, 10};
    GrowArray<NameHandle> previewMembers_{0, 10};
    VividToolShelf* shelf_ = nullptr;
    VividSceneView* preview_ = nullptr;
    qvFill* line_ = nullptr;
    qvCaption* caption_ = nullptr;
    GrowArray<qvPictureButton*> buttons_{0, 10};
    VividLayerList* layerList_ = nullptr;
    bool dragging_ = false;
    // The scene the rows, preview members and view sets name members of.
    SceneX* handlesScene_ = nullptr;
    // Lets go of every name handle into a scene that has gone.
    void abandonGoneScene();
};
