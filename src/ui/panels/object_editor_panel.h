// VividObjectEditorPanel: the Object Drawing panel (panel slot 14), where the
// user draws and edits the outlines of extruded and lathe objects and 3D
// text. It holds a tool shelf of drawing tools and a multi-view with the
// drawing view, in whose lower right corner the bevel view sits as an inset.
// Both views look through working cameras of the scene ("|VectorCanvasCam",
// "|VectorEdgeCam"), made when missing.
//
// VividObjectEditorPanelUIState keeps the panel's interface state for the
// frame manager: the shelf's tools, the background, the colour scheme of
// lines, the object opacities and the inset's edges.
#pragma once

#include <memory>

#include "core/grow_array.h"
#include "core/grow_string.h"
#include "geometry/transform.h"
#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class qvPicture;
class SceneMember;
class SceneX;
class VividMultiSceneView;
class VividSceneViewProfile;
class VividSceneViewVector;
class VividToolShelf;

// The highest "LastSubTool" index a record takes: one entry per tool
// button of a shelf, far below this.
constexpr int kMaxLastSubToolIndex = 63;

class VividObjectEditorPanelUIState : public qvUIState {
public:
    VividObjectEditorPanelUIState();
    ~VividObjectEditorPanelUIState() override;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividObjectEditorPanelUIState"; }
    static const KeywordTable& keywords();

    int mode = 0;
    int tool = 4;
    int subTool = 4;
    // The sub-tool last used with each tool button, -1 for none.
    GrowArray<int> lastSubTools{0, 10};
    int viewQuality = 2;
    float backgroundColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    GrowString backgroundImage;
    double backgroundOpacity = 1.0;
    bool backgroundImageOn = true;
    bool backgroundImageLocked = false;
    std::unique_ptr<qvPicture> backgroundPicture;
    Transform backgroundTransform{"trs", "xyz"};
    // 1 "Default" (the menu's Medium), 2 "Light", 3 "Dark".
    int colorScheme = 2;
    double selectedOpacity = 0.75;
    double unselectedOpacity = 0.25;
    double insetLeft = 0.65, insetRight = 1.0, insetTop = 0.65, insetBottom = 1.0;

    // Reads one "LastSubTool" line's index and name: indexes 0 to
    // kMaxLastSubToolIndex only (others answer -1 and change nothing); a
    // gap before the index is filled with -1 and the list never shrinks.
    int setLastSubTool(int index, int value);

private:
    int readTool(CommandIO& io, int& field);
    int readLastSubTool(CommandIO& io);
    int readTransform(CommandIO& io);
    int readColorScheme(CommandIO& io);
    int readThumbnailSize(CommandIO& io);
    int readJpeg(CommandIO& io, bool binary);
    int readEnd(CommandIO& io);
};

// The factory the frame manager keeps for panel slot 14.
qvUIState* makeVividObjectEditorPanelUIState();

class VividObjectEditorPanel : public qvPanelChild {
public:
    VividObjectEditorPanel(const qvRect& rect, qvWindow* parent);
    ~VividObjectEditorPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;
    void resetUIState(qvUIState* state) override;
    void storeUIState(qvUIState* state) override;
    void applyUIState(qvUIState* state) override;

    // Makes the working cameras in scene when missing and points the views
    // at them, with no background image.
    void refreshFromDocument(SceneX* scene);
    void setEditedObject(SceneMember* member);
    void refreshViews();
    void rebuildBevelView();
    void applyBevelEdit();

    VividToolShelf* shelf() const { return shelf_; }
    VividMultiSceneView* multiView() const { return multiView_; }
    VividSceneViewVector* drawingView() const { return drawingView_; }
    VividSceneViewProfile* bevelView() const { return bevelView_; }
    const Transform& backgroundTransform() const { return backgroundTransform_; }

private:
    VividSceneViewVector* drawingView_ = nullptr;
    VividSceneViewProfile* bevelView_ = nullptr;
    VividToolShelf* shelf_ = nullptr;
    VividMultiSceneView* multiView_ = nullptr;
    // The drawing view's background image placement.
    Transform backgroundTransform_{"trs", "xyz"};
};

// Makes the camera name in scene when it has none: orthographic, standard
// view 0. True when it was made.
bool ensureDrawingCamera(SceneX& scene, const char* name);
