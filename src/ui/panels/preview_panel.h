// Vivid3DPanel: the 3D Preview panel (panel slot 1), where the user places
// objects, lights and cameras at preview quality. It holds a tool shelf, a
// multi-view of four scene views that shows one, two or four of them, the
// split menu, the Grids menu of overlay switches and the Render Test
// control, which renders one shown view's camera at full quality over that
// view. It remembers for each split which camera each view shows, and
// copies its view quality, background, ground plane and overlay switches
// into the document's render settings.
//
// Vivid3DPanelUIState keeps the panel's interface state for the frame
// manager, which writes it into the Prefs file and projects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/grow_string.h"
#include "toolkit/panel.h"
#include "toolkit/ui_state.h"

class CommandIO;
class qvButton;
class qvFill;
class qvMenu;
class qvPicture;
class SceneX;
class VividMultiSceneView;
class VividSceneView;
class VividToolShelf;
class Vivid3DPanel;

// The camera names of the nine split places, in their order: one view; two
// vertical 1 and 2; two horizontal 1 and 2; four views 1 to 4.
constexpr int kSplitCameraCount = 9;
// The first split place of split code 1-4, and how many views it shows.
int firstSplitPlace(int split);
int splitViewCount(int split);

// The thumbnail lines of a panel record that keeps a background picture: a
// "ThumbnailSize" makes the picture that the JPEG data after it fills (sides
// 1 to 1024, else no picture and -1); data without a picture is read past.
int readRecordThumbnailSize(CommandIO& io, std::unique_ptr<qvPicture>& picture);
int readRecordThumbnailData(CommandIO& io, qvPicture* picture, bool binary);

class Vivid3DPanelUIState : public qvUIState {
public:
    Vivid3DPanelUIState();
    ~Vivid3DPanelUIState() override;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "Vivid3DPanelUIState"; }
    static const KeywordTable& keywords();

    // Kept in memory only.
    std::vector<std::string> selectionNames;
    int mode = 0;
    int tool = 4;
    int subTool = 4;
    int viewQuality = 2;
    float backgroundColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    GrowString backgroundImage;
    double backgroundOpacity = 1.0;
    bool backgroundImageOn = true;
    bool backgroundImageLocked = false;
    // The chosen image's thumbnail (owned), or null.
    std::unique_ptr<qvPicture> backgroundPicture;
    bool objectAxisMode = false;
    bool simulationOn = true;
    int viewsActive = 4;
    double horizontalSplit = 0.5;
    double verticalSplit = 0.5;
    std::string cameras[kSplitCameraCount];
    bool showFloor = true;
    // Alpha checkers, then the six grids (action safe, title safe, lower
    // third, upper third, 12 field, 4:3 inside 16:9).
    bool overlays[7] = {};

private:
    int readTool(CommandIO& io, int& field);
    int readThumbnailSize(CommandIO& io);
    int readJpeg(CommandIO& io, bool binary);
    int readEnd(CommandIO& io);
};

// The factory the frame manager keeps for panel slot 1.
qvUIState* makeVivid3DPanelUIState();

class Vivid3DPanel : public qvPanelChild {
public:
    Vivid3DPanel(const qvRect& rect, qvWindow* parent);
    ~Vivid3DPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;
    void resetUIState(qvUIState* state) override;
    void storeUIState(qvUIState* state) override;
    void applyUIState(qvUIState* state) override;

    // Camera codes of the views' menus: 1 "dflt_cam" (and every name not
    // listed), 2-9 the working cameras.
    static int cameraCodeOf(const char* name);
    static const char* cameraNameOf(int code);
    // The menu label of a code; "" for codes outside 1-9.
    static std::string cameraLabel(int code);

    void refreshFromDocument(SceneX* scene);
    VividSceneView* mainCameraView() const;
    int splitCode() const;
    void setSplit(int split);
    double horizontalSplit() const;
    double verticalSplit() const;
    void setHorizontalSplit(double ratio);
    void setVerticalSplit(double ratio);
    const char* viewCameraName(int view) const;
    void setViewCamera(int view, const char* name);
    void setLightTarget(int lightIndex);
    void enableViewHover();
    void firstViewBackgroundColor(float out[4]) const;
    void rebuildRenderTestMenu();
    void applyStateToDocument(Vivid3DPanelUIState& state);

    // The stored camera name of split place i (0-8).
    const std::string& splitCamera(int i) const { return cameras_[i]; }
    VividSceneView* view(int n) const { return views_[n - 1]; }
    VividMultiSceneView* multiView() const { return multiView_; }
    VividToolShelf* shelf() const { return shelf_; }
    qvMenu* splitMenu() const { return splitMenu_; }
    qvMenu* gridsMenu() const { return gridsMenu_; }
    qvButton* renderTestButton() const { return renderTestButton_; }
    qvMenu* renderTestMenu() const { return renderTestMenu_; }

private:
    // The names of the current split take the shown views' cameras.
    void storeShownCameras();
    // The shown views select their stored cameras of split.
    void showSplitCameras(int split);
    void onShelfChanged();
    void onGridsChanged();
    void onRenderTest();

    VividToolShelf* shelf_ = nullptr;
    qvFill* separator_ = nullptr;
    VividMultiSceneView* multiView_ = nullptr;
    GrowArray<VividSceneView*> views_{0, 10};
    qvMenu* splitMenu_ = nullptr;
    qvMenu* gridsMenu_ = nullptr;
    qvButton* renderTestButton_ = nullptr;
    qvMenu* renderTestMenu_ = nullptr;
    std::string cameras_[kSplitCameraCount];
};

// Sets the clip distances of the current scene's main and user cameras: a
// near distance of 0 or less becomes 0.1, a far one of 0 or less 30000,
// and a near distance not below the far one far / 1000.
void setViewCamerasClipping(double nearDistance, double farDistance);
