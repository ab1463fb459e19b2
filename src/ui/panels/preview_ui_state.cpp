// Vivid3DPanelUIState and the 3D Preview's store, apply and reset of it.

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/preview_panel.h"
// clang-format on

#include <cstring>

#include "animation/track_manager/track_manager.h"
#include "core/command_io.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "materials/thumbnail.h"
#include "render/scene_renderer.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "toolkit/background_chooser.h"
#include "toolkit/checkbox.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "ui/controls/tool_kind.h"
#include "ui/panels/panel_access.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"

namespace {

// Token buffer size. readToken is given one less, leaving room for the terminating null.
constexpr int kTokenSize = 257;
// The sides a stored thumbnail may have (a project is outside data).
constexpr int kMaxThumbnailSide = 1024;

// One keyword per split place, in the order of cameras[] and of the panel's cameras_, so writing
// and reading use the same index.
const char* const kCameraKeywords[kSplitCameraCount] = {
    "OneCamera",   "TwoVertCamera1", "TwoVertCamera2", "TwoHorizCamera1", "TwoHorizCamera2",
    "FourCamera1", "FourCamera2",    "FourCamera3",    "FourCamera4"};
// In the order of overlays[] and of the renderer flags that applyStateToDocument sets.
const char* const kOverlayKeywords[7] = {"AlphaCheckers",    "GridActionSafe", "GridTitleSafe",
                                         "GridLowerThird",   "GridUpperThird", "Grid12Field",
                                         "Grid4x3Inside16x9"};
// The same nine names the panel starts its cameras_ with, so a new state and a new panel agree.
const char* const kDefaultCameras[kSplitCameraCount] = {"dflt_cam", "dflt_cam",  "|CamTop",
                                                        "|CamTop",  "dflt_cam",  "|CamTop",
                                                        "dflt_cam", "|CamFront", "|CamRight"};
// Grids menu item indices. Item 0 is Floor and item 2 the separator, so the seven overlays are
// item 1 and items 3 to 8.
constexpr int kOverlayItems[7] = {1, 3, 4, 5, 6, 7, 8};

// Every handler in the keyword table gets a Vivid3DPanelUIState as its target; the cast is not
// checked.
Vivid3DPanelUIState& stateOf(CommandEnabler& target) {
    return static_cast<Vivid3DPanelUIState&>(target);
}

// Any nonzero switch value reads as true. On a read failure the field keeps its value and -1 is
// returned.
int readBool(CommandIO& io, bool& field) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return -1;
    field = value != 0;
    return 0;
}

// On a read failure the field keeps its old value and -1 is returned.
int readString(CommandIO& io, std::string& field) {
    char token[kTokenSize] = {};
    if (io.readToken(token, kTokenSize - 1) != 0) return -1;
    field = token;
    return 0;
}

// The same shelf lookup as the panel's: tool button 25 as a background chooser, or null.
qvBackgroundChooser* chooserOf(VividToolShelf* shelf) {
    return shelf != nullptr ? dynamic_cast<qvBackgroundChooser*>(shelf->findToolButton(25))
                            : nullptr;
}

}  // namespace

Vivid3DPanelUIState::Vivid3DPanelUIState() {
    for (int i = 0; i < kSplitCameraCount; ++i) cameras[i] = kDefaultCameras[i];
}

Vivid3DPanelUIState::~Vivid3DPanelUIState() = default;

qvUIState* makeVivid3DPanelUIState() {
    return new Vivid3DPanelUIState;
}

// Writes one keyword line per field in a fixed order, with tools written by name; selectionNames
// is never written. Write errors are checked once at the end, so a failure anywhere returns -1.
int Vivid3DPanelUIState::writeCommands(CommandIO& io) {
    io.writeFormatted("Mode \"%s\"\n", toolKindName(static_cast<ToolKind>(mode)));
    io.writeFormatted("Tool \"%s\"\n", toolKindName(static_cast<ToolKind>(tool)));
    io.writeFormatted("SubTool \"%s\"\n", toolKindName(static_cast<ToolKind>(subTool)));
    io.writeFormatted("ViewQuality %d\n", viewQuality);
    io.writeFormatted("BackgroundColor %g %g %g %g\n", backgroundColor[0], backgroundColor[1],
                      backgroundColor[2], backgroundColor[3]);
    io.writeFormatted("BackgroundOpacity %g\n", backgroundOpacity);
    // The image belongs to projects, not to the Prefs file.
    SceneX* scene = documentScene();
    if (scene == nullptr || !scene->preferencesMode()) {
        io.writeFormatted("BackgroundImage \"%s\"\n", backgroundImage.cString());
        // The thumbnail follows the path only when there is a picture. The binary flag passed is
        // the negation of hexThumbnails().
        if (backgroundPicture != nullptr) backgroundPicture->writeThumbnail(io, !hexThumbnails());
    }
    io.writeFormatted("BackgroundImageOn %d\n", backgroundImageOn ? 1 : 0);
    io.writeFormatted("BackgroundImageLocked %d\n", backgroundImageLocked ? 1 : 0);
    io.writeFormatted("ObjectAxisMode %d\n", objectAxisMode ? 1 : 0);
    io.writeFormatted("SimulationOn %d\n", simulationOn ? 1 : 0);
    io.writeFormatted("ViewsActive %d\n", viewsActive);
    io.writeFormatted("ViewsHorizPercent %g\n", horizontalSplit);
    io.writeFormatted("ViewsVertPercent %g\n", verticalSplit);
    for (int i = 0; i < kSplitCameraCount; ++i)
        io.writeFormatted("%s \"%s\"\n", kCameraKeywords[i], cameras[i].c_str());
    io.writeFormatted("ShowFloor %d\n", showFloor ? 1 : 0);
    for (int i = 0; i < 7; ++i)
        io.writeFormatted("%s %d\n", kOverlayKeywords[i], overlays[i] ? 1 : 0);
    return io.writeFailed() ? -1 : 0;
}

int Vivid3DPanelUIState::readTool(CommandIO& io, int& field) {
    std::string name;
    if (readString(io, name) != 0) return -1;
    // The stored tool name is turned back into a ToolKind number, so records hold names rather
    // than numbers.
    field = static_cast<int>(toolKindFromName(name.c_str()));
    return 0;
}

int readRecordThumbnailSize(CommandIO& io, std::unique_ptr<qvPicture>& picture) {
    // The old picture is dropped first, so any failure leaves it null. A stored 1025 by 10 returns
    // -1, and the data that follows is then read past by readRecordThumbnailData.
    picture.reset();
    int w = 0, h = 0;
    if (io.readSwitch(&w) != 0 || io.readSwitch(&h) != 0) return -1;
    // A stored size outside the engine's thumbnail limits makes no picture.
    if (w < 1 || h < 1 || w > kMaxThumbnailSide || h > kMaxThumbnailSide) return -1;
    picture = std::make_unique<qvPicture>(w, h, 24);
    return 0;
}

int readRecordThumbnailData(CommandIO& io, qvPicture* picture, bool binary) {
    // With a picture, readThumbnail's result is returned. Without one the result is always 0, so a
    // refused size never fails the whole record.
    if (picture != nullptr) return picture->readThumbnail(io, binary);
    // Without a picture the data is still read past, so that it is not
    // taken for keywords.
    qvPicture scratch(1, 1, 24);
    scratch.readThumbnail(io, binary);
    return 0;
}

int Vivid3DPanelUIState::readThumbnailSize(CommandIO& io) {
    // ThumbnailSize comes before the JPEG keyword. readJpeg fills whatever picture this made, and
    // reads past the data when none was made.
    return readRecordThumbnailSize(io, backgroundPicture);
}

int Vivid3DPanelUIState::readJpeg(CommandIO& io, bool binary) {
    return readRecordThumbnailData(io, backgroundPicture.get(), binary);
}

// The record closes with "end" followed by the class name. Any other name returns -1 without
// calling popObject.
int Vivid3DPanelUIState::readEnd(CommandIO& io) {
    char name[kTokenSize] = {};
    if (io.readToken(name, kTokenSize - 1) != 0) return -1;
    if (std::strcmp(name, className()) != 0) return -1;
    io.popObject();
    return 0;
}

namespace {

// One instantiation per split place, so each keyword's handler is a plain function with its index
// fixed at compile time.
template <int I>
int readCamera(CommandIO& io, CommandEnabler& t) {
    return readString(io, stateOf(t).cameras[I]);
}

template <int I>
int readOverlay(CommandIO& io, CommandEnabler& t) {
    return readBool(io, stateOf(t).overlays[I]);
}

}  // namespace

// Built once, on the first call, and shared by every state. Each handler reaches its fields by
// casting the target through stateOf.
const KeywordTable& Vivid3DPanelUIState::keywords() {
    using S = Vivid3DPanelUIState;
    static const KeywordTable table({
        {"Mode",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).mode); }},
        {"Tool",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).tool); }},
        {"SubTool", [](CommandIO& io,
                       CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).subTool); }},
        {"ViewQuality",
         [](CommandIO& io, CommandEnabler& t) { return io.readSwitch(&stateOf(t).viewQuality); }},
        {"BackgroundColor",
         [](CommandIO& io, CommandEnabler& t) {
             // Reads four floats into the colour, alpha last.
             return io.readFloats(stateOf(t).backgroundColor, 4);
         }},
        {"BackgroundOpacity",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readDouble(&stateOf(t).backgroundOpacity);
         }},
        {"BackgroundImage",
         [](CommandIO& io, CommandEnabler& t) {
             std::string path;
             if (readString(io, path) != 0) return -1;
             stateOf(t).backgroundImage = path.c_str();
             return 0;
         }},
        {"BackgroundImageOn",
         [](CommandIO& io, CommandEnabler& t) {
             return readBool(io, stateOf(t).backgroundImageOn);
         }},
        {"BackgroundImageLocked",
         [](CommandIO& io, CommandEnabler& t) {
             return readBool(io, stateOf(t).backgroundImageLocked);
         }},
        {"ObjectAxisMode",
         [](CommandIO& io, CommandEnabler& t) { return readBool(io, stateOf(t).objectAxisMode); }},
        {"SimulationOn",
         [](CommandIO& io, CommandEnabler& t) { return readBool(io, stateOf(t).simulationOn); }},
        {"ViewsActive",
         [](CommandIO& io, CommandEnabler& t) {
             int value = 0;
             if (io.readSwitch(&value) != 0) return -1;
             // A count of 0 or below becomes 1. Larger values are kept as read, and applyUIState
             // changes the layout only for 1 to 4.
             stateOf(t).viewsActive = value <= 0 ? 1 : value;
             return 0;
         }},
        {"ViewsHorizPercent",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readDouble(&stateOf(t).horizontalSplit);
         }},
        {"ViewsVertPercent",
         [](CommandIO& io, CommandEnabler& t) { return io.readDouble(&stateOf(t).verticalSplit); }},
        {"OneCamera", readCamera<0>},
        {"TwoVertCamera1", readCamera<1>},
        {"TwoVertCamera2", readCamera<2>},
        {"TwoHorizCamera1", readCamera<3>},
        {"TwoHorizCamera2", readCamera<4>},
        {"FourCamera1", readCamera<5>},
        {"FourCamera2", readCamera<6>},
        {"FourCamera3", readCamera<7>},
        {"FourCamera4", readCamera<8>},
        {"ShowFloor",
         [](CommandIO& io, CommandEnabler& t) { return readBool(io, stateOf(t).showFloor); }},
        {"AlphaCheckers", readOverlay<0>},
        {"GridActionSafe", readOverlay<1>},
        {"GridTitleSafe", readOverlay<2>},
        {"GridLowerThird", readOverlay<3>},
        {"GridUpperThird", readOverlay<4>},
        {"Grid12Field", readOverlay<5>},
        {"Grid4x3Inside16x9", readOverlay<6>},
        {"ThumbnailSize", keywordHandler<S, &S::readThumbnailSize>},
        {"JPEGThumbnail",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readJpeg(io, false); }},
        {"JPEGBinaryThumbnail",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readJpeg(io, true); }},
        {"end", keywordHandler<S, &S::readEnd>},
    });
    return table;
}

// --- The panel's side ---

void Vivid3DPanel::resetUIState(qvUIState* state) {
    auto* s = dynamic_cast<Vivid3DPanelUIState*>(state);
    if (s == nullptr) return;
    s->backgroundImage = "";
    s->selectionNames.clear();
}

// Besides filling the state, this writes to the document: the background image (unless locked)
// and, through applyStateToDocument, the renderer settings.
void Vivid3DPanel::storeUIState(qvUIState* state) {
    auto* s = dynamic_cast<Vivid3DPanelUIState*>(state);
    if (s == nullptr) return;
    s->selectionNames.clear();
    s->mode = shelf_->currentMode();
    s->tool = shelf_->currentTool();
    s->subTool = shelf_->currentSubTool();
    auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading));
    // Only 2 or 0 are stored from the shading button; quality 1 can come only from a read record.
    s->viewQuality = shading != nullptr && shading->isOn() ? 2 : 0;
    qvBackgroundChooser* chooser = chooserOf(shelf_);
    // The old thumbnail goes first, so a locked or empty image leaves none.
    s->backgroundPicture.reset();
    if (chooser != nullptr) {
        chooser->getColorAndOpacity(s->backgroundColor);
        const char* path = chooser->getImagePath();
        const bool locked = chooser->isButtonOn();
        // A locked image, or no image, is stored as an empty path.
        if (locked || path == nullptr || path[0] == '\0') {
            s->backgroundImage = "";
        } else {
            s->backgroundImage = path;
            if (qvPicture* picture = chooser->getImagePicture())
                s->backgroundPicture = std::make_unique<qvPicture>(*picture, 0, 0);
        }
        // A locked image is the scene's own background: saving leaves it as
        // it is rather than clearing it.
        VividSceneManager* scenes = documentScenes();
        if (!locked && scenes != nullptr)
            scenes->setBackgroundImage(
                s->backgroundImage.length > 0 ? s->backgroundImage.cString() : nullptr, nullptr,
                true);
        s->backgroundOpacity = chooser->getOpacity();
        s->backgroundImageOn = chooser->isChecked();
        s->backgroundImageLocked = locked;
    }
    if (auto* axes = dynamic_cast<qvCheckbox*>(shelf_->findToolButton(kShelfObjectAxes)))
        s->objectAxisMode = axes->isChecked();
    // Tool button 33 is the simulation checkbox. When it is absent, simulationOn keeps its value.
    if (auto* simulation = dynamic_cast<qvCheckbox*>(shelf_->findToolButton(33)))
        s->simulationOn = simulation->isChecked();
    // The split menu's selected id is the split code, 1 to 4.
    s->viewsActive = splitMenu_->getSelectedId();
    s->horizontalSplit = multiView_->horizontalSplit();
    s->verticalSplit = multiView_->verticalSplit();
    for (int i = 0; i < kSplitCameraCount; ++i) s->cameras[i] = cameras_[i];
    // Item 0 is Floor.
    s->showFloor = gridsMenu_->isItemChecked(0);
    for (int i = 0; i < 7; ++i) s->overlays[i] = gridsMenu_->isItemChecked(kOverlayItems[i]);
    applyStateToDocument(*s);
    // The list was cleared at the start, so it holds only the current selection, in selection
    // order.
    if (SceneX* scene = documentScene())
        for (int i = 0; i < scene->selectionCount(); ++i)
            s->selectionNames.push_back(scene->selectedAt(i)->name());
}

// The shelf, chooser, axes and simulation controls come first, then split cameras and layout, then
// grids. Only after the views are synced is the state pushed into the document and the selection
// restored.
void Vivid3DPanel::applyUIState(qvUIState* state) {
    auto* s = dynamic_cast<Vivid3DPanelUIState*>(state);
    if (s == nullptr) return;
    shelf_->selectMode(s->mode);
    shelf_->selectTool(s->tool, -1, true);
    shelf_->selectSubTool(s->subTool, true);
    if (auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading))) {
        if (s->viewQuality != 0)
            shading->setOn();
        else
            shading->setOff();
    }
    VividSceneManager* scenes = documentScenes();
    if (qvBackgroundChooser* chooser = chooserOf(shelf_)) {
        // The fourth colour value is not taken from the state; the stored opacity is set on its
        // own just below.
        chooser->setColor(s->backgroundColor[0], s->backgroundColor[1], s->backgroundColor[2], 0);
        chooser->setOpacity(s->backgroundOpacity);
        // While the chooser's button is on, its image, check and button state are left as they
        // are.
        if (!chooser->isButtonOn()) {
            if (s->backgroundImage.length > 0) {
                chooser->setImage(s->backgroundImage.cString(), s->backgroundPicture.get());
                if (scenes != nullptr)
                    scenes->setBackgroundImage(s->backgroundImage.cString(), nullptr, true);
            } else if (scenes != nullptr) {
                scenes->setBackgroundImage(nullptr, nullptr, true);
            }
            // Whatever path the scene manager ends up with is shown in the chooser, without a
            // picture.
            const char* path = scenes != nullptr ? scenes->backgroundImagePath() : nullptr;
            if (path != nullptr && path[0] != '\0') chooser->setImage(path, nullptr);
            if (VividSceneRenderer* renderer = documentRenderer())
                renderer->useBackgroundMedia = s->backgroundImageOn;
            chooser->setChecked(s->backgroundImageOn);
            chooser->updateButton(s->backgroundImageLocked);
        }
    }
    if (auto* axes = dynamic_cast<qvCheckbox*>(shelf_->findToolButton(kShelfObjectAxes))) {
        if (s->objectAxisMode)
            axes->check();
        else
            axes->uncheck();
    }
    multiView_->setObjectAxisMode(s->objectAxisMode ? 1 : 0);
    if (scenes != nullptr) scenes->setObjectAxisMode(s->objectAxisMode);
    if (auto* simulation = dynamic_cast<qvCheckbox*>(shelf_->findToolButton(33))) {
        if (s->simulationOn)
            simulation->check();
        else
            simulation->uncheck();
        if (VividTrackManager* tracks = documentTracks()) tracks->setSimulationOn(s->simulationOn);
    }
    splitMenu_->selectId(s->viewsActive);
    // cameras_ is replaced before showSplitCameras so the views take the restored names. A split
    // code outside 1 to 4 changes neither the shown cameras nor the layout.
    for (int i = 0; i < kSplitCameraCount; ++i) cameras_[i] = s->cameras[i];
    if (s->viewsActive >= 1 && s->viewsActive <= 4) {
        showSplitCameras(s->viewsActive);
        multiView_->setLayout(s->viewsActive, false);
    }
    multiView_->setHorizontalSplit(s->horizontalSplit);
    multiView_->setVerticalSplit(s->verticalSplit);
    gridsMenu_->setItemChecked(0, s->showFloor);
    for (int i = 0; i < 7; ++i) gridsMenu_->setItemChecked(kOverlayItems[i], s->overlays[i]);
    multiView_->syncViewsToDocument();
    multiView_->relayout();
    applyStateToDocument(*s);
    SceneX* scene = documentScene();
    // The selection is replaced only when names were stored. Names with no object in the scene are
    // skipped.
    if (scene != nullptr && !s->selectionNames.empty()) {
        scene->clearSelection(true);
        for (const std::string& name : s->selectionNames)
            if (Object* object = scene->findObject(name.c_str()))
                scene->addToSelection(object, 1, true, true);
    }
    // Runs last, so the Render Test items match the restored layout and cameras.
    rebuildRenderTestMenu();
}

void Vivid3DPanel::applyStateToDocument(Vivid3DPanelUIState& s) {
    VividSceneManager* scenes = documentScenes();
    VividSceneRenderer* renderer = documentRenderer();
    // Nothing is written unless there are both a scene manager and a renderer.
    if (scenes == nullptr || renderer == nullptr) return;
    // Quality 0 and 1 map to their own render modes and every other value to 2; for example, 5
    // gives 2.
    renderer->glRenderMode = s.viewQuality == 0 ? 0 : s.viewQuality == 1 ? 1 : 2;
    for (int i = 0; i < 4; ++i) renderer->backgroundColor[i] = s.backgroundColor[i];
    // The colour's alpha becomes the background media opacity, and the renderer's own alpha is
    // forced to 1. For {0.9, 0.9, 0.9, 0.5}, the renderer gets alpha 1 and opacity 0.5.
    renderer->backgroundMediaOpacity = s.backgroundColor[3];
    renderer->backgroundColor[3] = 1.0f;
    renderer->useBackgroundMedia = s.backgroundImageOn;
    VividPrefs* prefs = scenes->prefs();
    // The same ground level rule as the panel's Grids handler: preferences first, else the
    // renderer's value cut to an int.
    const int level =
        prefs != nullptr ? prefs->groundPlaneValue : static_cast<int>(renderer->groundPlaneValue);
    scenes->setGroundPlane(s.showFloor, level);
    // In the order of kOverlayKeywords and of overlays[], so index i of the state sets the
    // matching renderer flag.
    bool* fields[7] = {
        &renderer->alphaCheckers,        &renderer->actionSafe, &renderer->titleSafe,
        &renderer->lowerThird,           &renderer->upperThird, &renderer->twelveFieldGrid,
        &renderer->fourByThreeInside16x9};
    for (int i = 0; i < 7; ++i) *fields[i] = s.overlays[i];
}
