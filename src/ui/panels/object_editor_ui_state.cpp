// VividObjectEditorPanelUIState and the Object Drawing panel's store, apply
// and reset of it.

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/object_editor_panel.h"
// clang-format on

#include <cstring>
#include <string>

#include "core/command_io.h"
#include "materials/thumbnail.h"
#include "render/render_settings.h"
#include "scene/model/scene_x.h"
#include "toolkit/background_chooser.h"
#include "toolkit/menu.h"
#include "toolkit/menu_slider.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "ui/controls/tool_kind.h"
#include "ui/panels/panel_access.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view_profile.h"
#include "ui/views/scene_view_vector.h"
#include "ui/views/tool_shelf.h"

namespace {

// Each token read passes kTokenSize - 1 to readToken, so the zero-filled buffer keeps its final
// byte as a terminator.
constexpr int kTokenSize = 257;

// Casts without a check. Every handler in keywords() goes through it, and that table is what this
// class's commandTable returns.
VividObjectEditorPanelUIState& stateOf(CommandEnabler& target) {
    return static_cast<VividObjectEditorPanelUIState&>(target);
}

// Any nonzero value reads as true. When the read fails, the field keeps its old value and -1 is
// returned.
int readBool(CommandIO& io, bool& field) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return -1;
    field = value != 0;
    return 0;
}

const char* schemeName(int scheme) {
    // Values other than 2 and 3 are all written as "Default", and "Default" reads back as 1. For
    // example, a scheme of 0 is saved as "Default" and reloads as 1.
    return scheme == 2 ? "Light" : scheme == 3 ? "Dark" : "Default";
}

qvBackgroundChooser* chooserOf(VividToolShelf* shelf) {
    return shelf != nullptr ? dynamic_cast<qvBackgroundChooser*>(shelf->findToolButton(25))
                            : nullptr;
}

}  // namespace

VividObjectEditorPanelUIState::VividObjectEditorPanelUIState() = default;
VividObjectEditorPanelUIState::~VividObjectEditorPanelUIState() = default;

qvUIState* makeVividObjectEditorPanelUIState() {
    return new VividObjectEditorPanelUIState;
}

int VividObjectEditorPanelUIState::writeCommands(CommandIO& io) {
    // Tools are stored by name, not by number, through toolKindName. readTool turns each name back
    // with toolKindFromName.
    io.writeFormatted("Mode \"%s\"\n", toolKindName(static_cast<ToolKind>(mode)));
    io.writeFormatted("Tool \"%s\"\n", toolKindName(static_cast<ToolKind>(tool)));
    io.writeFormatted("SubTool \"%s\"\n", toolKindName(static_cast<ToolKind>(subTool)));
    // One line per remembered sub-tool, each with its index, so setLastSubTool can rebuild the
    // list at the same positions.
    for (int i = 0; i < lastSubTools.count; ++i)
        io.writeFormatted("LastSubTool %d \"%s\"\n", i,
                          toolKindName(static_cast<ToolKind>(lastSubTools[i])));
    io.writeFormatted("ViewQuality %d\n", viewQuality);
    io.writeFormatted("BackgroundColor %g %g %g %g\n", backgroundColor[0], backgroundColor[1],
                      backgroundColor[2], backgroundColor[3]);
    io.writeFormatted("BackgroundOpacity %g\n", backgroundOpacity);
    // The background image belongs to projects, not to the Prefs file.
    SceneX* scene = documentScene();
    // All the background image lines are written when there is no scene, or when the scene is not
    // in preferences mode.
    if (scene == nullptr || !scene->preferencesMode()) {
        io.writeFormatted("BackgroundImage \"%s\"\n", backgroundImage.cString());
        if (backgroundPicture != nullptr) backgroundPicture->writeThumbnail(io, !hexThumbnails());
        io.writeFormatted("BackgroundImageOn %d\n", backgroundImageOn ? 1 : 0);
        io.writeFormatted("BackgroundImageLocked %d\n", backgroundImageLocked ? 1 : 0);
        const Transform& t = backgroundTransform;
        // Writes four rows in the order origin, translate, rotate, scale, which is the order
        // readTransform takes the twelve numbers back in.
        io.writeFormatted(
            "BackgroundImageTransform\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n\t%g %g %g\n",
            t.origin().x, t.origin().y, t.origin().z, t.translate().x, t.translate().y,
            t.translate().z, t.rotate().x, t.rotate().y, t.rotate().z, t.scale().x, t.scale().y,
            t.scale().z);
    }
    io.writeFormatted("ColorScheme %s\n", schemeName(colorScheme));
    io.writeFormatted("ColorSchemeSelectedOpacity %g\n", selectedOpacity);
    io.writeFormatted("ColorSchemeUnselectedOpacity %g\n", unselectedOpacity);
    io.writeFormatted("InsetViewLeft %g\n", insetLeft);
    io.writeFormatted("InsetViewRight %g\n", insetRight);
    io.writeFormatted("InsetViewTop %g\n", insetTop);
    io.writeFormatted("InsetViewBottom %g\n", insetBottom);
    // A write failure is checked once, after all the lines have been attempted.
    return io.writeFailed() ? -1 : 0;
}

int VividObjectEditorPanelUIState::setLastSubTool(int index, int value) {
    // An index from a file past any shelf's buttons, or below 0, would ask
    // for a huge list or write outside it: rejected.
    if (index < 0 || index > kMaxLastSubToolIndex) return -1;
    while (lastSubTools.count <= index) lastSubTools.append(-1);
    // For example, index 3 on an empty list appends four -1 entries (indexes 0 to 3) and then sets
    // entry 3 to value.
    lastSubTools[index] = value;
    return 0;
}

int VividObjectEditorPanelUIState::readTool(CommandIO& io, int& field) {
    char token[kTokenSize] = {};
    if (io.readToken(token, kTokenSize - 1) != 0) return -1;
    // The field changes only after a token was read. toolKindFromName decides what an unknown name
    // becomes.
    field = static_cast<int>(toolKindFromName(token));
    return 0;
}

int VividObjectEditorPanelUIState::readLastSubTool(CommandIO& io) {
    int index = 0;
    // Reads the index first and then the tool name. A failure of either read leaves the list
    // unchanged.
    if (io.readSwitch(&index) != 0) return -1;
    int value = 0;
    if (readTool(io, value) != 0) return -1;
    return setLastSubTool(index, value);
}

int VividObjectEditorPanelUIState::readTransform(CommandIO& io) {
    double v[12] = {};
    // Either all twelve numbers are read or the transform is left as it was.
    if (io.readDoubles(v, 12) != 0) return -1;
    backgroundTransform.setOrigin(Vector3D(v[0], v[1], v[2]));
    backgroundTransform.setTranslate(Vector3D(v[3], v[4], v[5]));
    backgroundTransform.setRotate(Vector3D(v[6], v[7], v[8]));
    backgroundTransform.setScale(Vector3D(v[9], v[10], v[11]));
    return 0;
}

int VividObjectEditorPanelUIState::readColorScheme(CommandIO& io) {
    char token[kTokenSize] = {};
    if (io.readToken(token, kTokenSize - 1) != 0) return -1;
    // Names other than the three keep the scheme.
    for (int scheme = 1; scheme <= 3; ++scheme)
        if (std::strcmp(token, schemeName(scheme)) == 0) colorScheme = scheme;
    return 0;
}

int VividObjectEditorPanelUIState::readThumbnailSize(CommandIO& io) {
    // This reader receives the owning pointer itself, while readJpeg receives only the raw picture
    // pointer.
    return readRecordThumbnailSize(io, backgroundPicture);
}

int VividObjectEditorPanelUIState::readJpeg(CommandIO& io, bool binary) {
    return readRecordThumbnailData(io, backgroundPicture.get(), binary);
}

int VividObjectEditorPanelUIState::readEnd(CommandIO& io) {
    char name[kTokenSize] = {};
    if (io.readToken(name, kTokenSize - 1) != 0) return -1;
    // An "end" naming any other class fails without popping the object off the reader.
    if (std::strcmp(name, className()) != 0) return -1;
    io.popObject();
    return 0;
}

const KeywordTable& VividObjectEditorPanelUIState::keywords() {
    using S = VividObjectEditorPanelUIState;
    // A function-local static, so the table is built once on the first call and shared by every
    // instance. Each handler returns 0 on success and -1 on failure.
    static const KeywordTable table({
        {"Mode",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).mode); }},
        {"Tool",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).tool); }},
        {"SubTool", [](CommandIO& io,
                       CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).subTool); }},
        {"LastSubTool", keywordHandler<S, &S::readLastSubTool>},
        {"ViewQuality",
         [](CommandIO& io, CommandEnabler& t) { return io.readSwitch(&stateOf(t).viewQuality); }},
        {"BackgroundColor",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readFloats(stateOf(t).backgroundColor, 4);
         }},
        {"BackgroundOpacity",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readDouble(&stateOf(t).backgroundOpacity);
         }},
        {"BackgroundImage",
         [](CommandIO& io, CommandEnabler& t) {
             char path[kTokenSize] = {};
             if (io.readToken(path, kTokenSize - 1) != 0) return -1;
             stateOf(t).backgroundImage = path;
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
        {"BackgroundImageTransform", keywordHandler<S, &S::readTransform>},
        {"ColorScheme", keywordHandler<S, &S::readColorScheme>},
        {"ColorSchemeSelectedOpacity",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readDouble(&stateOf(t).selectedOpacity);
         }},
        {"ColorSchemeUnselectedOpacity",
         [](CommandIO& io, CommandEnabler& t) {
             return io.readDouble(&stateOf(t).unselectedOpacity);
         }},
        {"InsetViewLeft",
         [](CommandIO& io, CommandEnabler& t) { return io.readDouble(&stateOf(t).insetLeft); }},
        {"InsetViewRight",
         [](CommandIO& io, CommandEnabler& t) { return io.readDouble(&stateOf(t).insetRight); }},
        {"InsetViewTop",
         [](CommandIO& io, CommandEnabler& t) { return io.readDouble(&stateOf(t).insetTop); }},
        {"InsetViewBottom",
         [](CommandIO& io, CommandEnabler& t) { return io.readDouble(&stateOf(t).insetBottom); }},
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

void VividObjectEditorPanel::resetUIState(qvUIState* state) {
    // Reset clears only the background image path; every other field keeps its value.
    if (auto* s = dynamic_cast<VividObjectEditorPanelUIState*>(state)) s->backgroundImage = "";
}

void VividObjectEditorPanel::storeUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividObjectEditorPanelUIState*>(state);
    if (s == nullptr) return;
    s->mode = shelf_->currentMode();
    s->tool = shelf_->currentTool();
    s->subTool = shelf_->currentSubTool();
    // The list is emptied and then refilled with one entry per shelf button, in button order.
    s->lastSubTools.count = 0;
    for (int i = 0; i < shelf_->toolButtonCount(); ++i)
        s->lastSubTools.append(shelf_->rememberedSubTool(i));
    auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading));
    // Stored as 2 when the shading button is on and 0 otherwise. applyUIState treats any nonzero
    // value as on.
    s->viewQuality = shading != nullptr && shading->isOn() ? 2 : 0;
    // The old picture is dropped first, so a state with no image path also keeps no thumbnail.
    s->backgroundPicture.reset();
    if (qvBackgroundChooser* chooser = chooserOf(shelf_)) {
        chooser->getColorAndOpacity(s->backgroundColor);
        const char* path = chooser->getImagePath();
        if (path != nullptr && path[0] != '\0') {
            // Only the first 259 characters of the path are kept. For example, a 300-character
            // path is stored as its first 259 characters.
            s->backgroundImage = std::string(path).substr(0, 259).c_str();
            if (qvPicture* picture = chooser->getImagePicture())
                s->backgroundPicture = std::make_unique<qvPicture>(*picture, 0, 0);
        } else {
            s->backgroundImage = "";
        }
        // Opacity and the two image flags are read from the chooser whether or not it has an
        // image.
        s->backgroundOpacity = chooser->getOpacity();
        s->backgroundImageOn = chooser->isChecked();
        s->backgroundImageLocked = chooser->isButtonOn();
    }
    s->backgroundTransform = backgroundTransform_;
    if (auto* lines = dynamic_cast<qvMenuSlider*>(shelf_->findToolButton(kShelfLineColor))) {
        s->colorScheme = lines->getMenu()->getSelectedId();
        // Slider values are stored as fractions. For example, a slider at 75 is saved as 0.75.
        s->selectedOpacity = lines->getSliderValue(true) / 100.0;
        s->unselectedOpacity = lines->getSliderValue(false) / 100.0;
    }
    if (bevelView_ != nullptr) {
        // The inset edges are stored only when the bevel view exists; otherwise the state keeps
        // its earlier values.
        s->insetLeft = bevelView_->insetLeftEdge();
        s->insetRight = bevelView_->insetRightEdge();
        s->insetTop = bevelView_->insetTopEdge();
        s->insetBottom = bevelView_->insetBottomEdge();
    }
}

void VividObjectEditorPanel::applyUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividObjectEditorPanelUIState*>(state);
    if (s == nullptr) return;
    // The sub-tool is selected after the tool, since selecting a tool first chooses which
    // sub-tools apply. The remembered sub-tools are then restored button by button.
    shelf_->selectMode(s->mode);
    shelf_->selectTool(s->tool, -1, true);
    shelf_->selectSubTool(s->subTool, true);
    for (int i = 0; i < s->lastSubTools.count; ++i) shelf_->rememberSubTool(i, s->lastSubTools[i]);
    if (auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading))) {
        // Any nonzero quality sets shading mode 2 and switches the button on; 0 sets mode 0 and
        // switches it off.
        drawingView_->settings().shadingMode = s->viewQuality != 0 ? 2 : 0;
        if (s->viewQuality != 0)
            shading->setOn();
        else
            shading->setOff();
    }
    VividSceneView* views[2] = {drawingView_, bevelView_};
    for (VividSceneView* view : views)
        if (view != nullptr) {
            view->setColorScheme(s->colorScheme);
            view->setBackgroundColor(s->backgroundColor[0], s->backgroundColor[1],
                                     s->backgroundColor[2], s->backgroundColor[3]);
        }
    qvBackgroundChooser* chooser = chooserOf(shelf_);
    if (chooser != nullptr) {
        // The chooser gets the stored colour with 0 as its fourth component, and the opacity is
        // set separately.
        chooser->setColor(s->backgroundColor[0], s->backgroundColor[1], s->backgroundColor[2], 0);
        chooser->setOpacity(s->backgroundOpacity);
        // An empty path leaves the chooser's current image in place.
        if (s->backgroundImage.length > 0)
            chooser->setImage(s->backgroundImage.cString(), s->backgroundPicture.get());
        chooser->setChecked(s->backgroundImageOn);
        chooser->updateButton(s->backgroundImageLocked);
    }
    drawingView_->setBackgroundImage(
        s->backgroundImage.length > 0 ? s->backgroundImage.cString() : nullptr, nullptr,
        s->backgroundImageOn, s->backgroundImageLocked);
    // The path the drawing view actually shows is passed back to the chooser, without a picture,
    // so the chooser matches the view.
    const char* shown = drawingView_->backgroundImagePath();
    if (chooser != nullptr && shown != nullptr && shown[0] != '\0')
        chooser->setImage(shown, nullptr);
    backgroundTransform_ = s->backgroundTransform;
    drawingView_->settings().backgroundOpacity = s->backgroundColor[3];
    if (auto* lines = dynamic_cast<qvMenuSlider*>(shelf_->findToolButton(kShelfLineColor))) {
        lines->getMenu()->selectId(s->colorScheme);
        // The fractions go back to slider values, so 0.75 becomes 75.
        lines->setSliderValue(s->selectedOpacity * 100.0, true);
        lines->setSliderValue(s->unselectedOpacity * 100.0, false);
    }
    for (VividSceneView* view : views)
        if (view != nullptr) {
            view->settings().selectedAlpha2D = s->selectedOpacity;
            view->settings().otherAlpha2D = s->unselectedOpacity;
        }
    if (bevelView_ != nullptr) {
        bevelView_->setInsetLeft(s->insetLeft);
        bevelView_->setInsetRight(s->insetRight);
        bevelView_->setInsetTop(s->insetTop);
        bevelView_->setInsetBottom(s->insetBottom);
    }
    // Relaying out last makes the restored inset edges and view settings take effect in a single
    // pass.
    multiView_->relayout();
}
