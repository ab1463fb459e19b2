// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/light_panel.h"
// clang-format on

#include <cstring>

#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/color.h"
#include "toolkit/color_control.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/dropper.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/ui_strings.h"
#include "ui/panels/lighting_viewer.h"
#include "ui/panels/panel_access.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/drag_rotator.h"

namespace {

// Source ids given to the panel's controls when they are made; handleEvent tells events apart by
// matching event.sourceId against them.
enum : int {
    kChooserId = 1,
    kCommandsId = 2,
    kSwatchId = 3,
    kOnBoxId = 4,
    kColourId = 6,
    kDropperId = 7,
    kIntensityId = 8,
    kShadowBoxId = 9,
    kDarknessId = 11,
    kSoftnessId = 12,
    kDisableShadowsId = 13,
    kTransparentId = 14,
};
// The event value sent before a click by the controls given setPreClickNotify below; handleEvent
// uses it to record one undo step before a slider drag, and ignores it for the Commands menu, the
// chooser and the colour.
constexpr int kPreNotice = -12345;
// Slots passed to panelOfSlot: the 3D preview (told which light is chosen), the light swatch bin
// (refreshed after a save to the bin) and the Object List (refreshed after edits).
constexpr int kPreviewPanelSlot = 1;
constexpr int kLightSwatchesSlot = 10;
constexpr int kObjectListSlot = 15;

// Falls back to the built-in text when uiString gives null or an empty string, so a label is never
// left blank.
const char* text(int index, const char* fallback) {
    const char* t = uiString(index);
    return t != nullptr && *t != '\0' ? t : fallback;
}

// The ambient light is known only by its name; it gets no direction in the viewer, no shadow
// controls and no scene-wide shadow boxes.
bool isAmbient(const LightX* light) {
    return light != nullptr && std::strcmp(light->name(), "Ambient") == 0;
}

// Gives null when there is no scene or when entry i is not a LightX; callers skip nulls, so the
// chooser's item ids can have gaps.
LightX* lightAt(int i) {
    SceneX* scene = documentScene();
    return scene != nullptr ? dynamic_cast<LightX*>(scene->lightAt(i)) : nullptr;
}

// Turns a bool into the toolkit's paired enable and disable calls.
void setEnabled(qvControl* control, bool on) {
    if (on)
        control->enable();
    else
        control->disable();
}

// Turns a bool into the toolkit's paired check and uncheck calls.
void setChecked(qvCheckbox* box, bool on) {
    if (on)
        box->check();
    else
        box->uncheck();
}

}  // namespace

// Index 0 is always labelled "Ambient", whatever the light is. For the others, index 2, visible
// and casting shadows, gives "Light 2 (ON, Shadows)", while a hidden light gives "Light 2 (OFF)"
// whatever its shadow setting.
std::string lightItemText(int index, const LightX& light) {
    if (index == 0) return "Ambient";
    std::string label = "Light " + std::to_string(index);
    if (!light.isVisibleInHierarchy()) return label + " (OFF)";
    return label + (light.castsShadow() ? " (ON, Shadows)" : " (ON)");
}

// --- Construction ---

VividLightPanel::VividLightPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividLightPanel") {
    setName("This is where you control the settings of\rindividual lights.");
    setTitleText(
        "Quorvane' built-in lights are all parallel\rstyle lighting.\r\rFor more control use "
        "the After Effects lights\rand turn on the Use Comp Lights option.\r(plug-in version).");
    create();
    // Turns x, y, width and height into the toolkit's left, top, right and bottom; box(11, 5, 140,
    // 17) is (11, 5, 151, 22).
    auto box = [](int x, int y, int w, int h) { return qvRect(x, y, x + w, y + h); };

    // Left empty here; updateControls(0) fills it with one item per light, with id
    // kFirstLightItemId plus the light's index.
    chooser_ = new qvMenu(box(11, 5, 140, 17), this, kChooserId, false, false, nullptr);
    chooser_->setToolTip("Choose a light to edit.");
    chooser_->setToolTipHelp(
        "The bullet shows the selected light.\r\rIf the Light is in Italics the light "
        "is\rturned off.\r\rIf the Light is in Bold the light casts\rshadows.");
    commands_ = new qvMenu(box(186, 5, 140, 17), this, kCommandsId, false, false, nullptr);
    commands_->setLabel(text(222, "Light Commands..."), false, false);
    // Item id 1 is the value handleEvent checks to save the selected light to the bin.
    commands_->addItem(text(223, "Save Light To Bin"), 1);
    commands_->setToolTip("Commands which act on lights.");
    // Shows lightStyle_, which showLight rebuilds for each selection; handleEvent ignores this
    // control's events.
    swatch_ = new VividSwatchControl(box(221, 30, 60, 60), this, kSwatchId, kSwatchLight, false,
                                     false, false, false);
    onBox_ = new qvCheckbox(box(27, 30, 130, 17), this, "Turn On This Light", kOnBoxId, true, false,
                            nullptr, false, 0);
    onBox_->setToolTip("Turns the selected light on or off.");
    const char* colourTip = "Sets the color of the selected light.";
    const char* colourHelp =
        "Dark colors will make the light seem dim.\r\rIt's better to select a light version of "
        "a color\rwhen tinting your lights.";
    colourCaption_ =
        new qvCaption(box(27, 60, 26, 17), this, "Color", 0, 0, nullptr, false, 0, 0, nullptr, 0);
    colourCaption_->setToolTip(colourTip);
    colourCaption_->setToolTipHelp(colourHelp);
    // Edits from the colour control and from the dropper land in one case of handleEvent, which
    // reads colour_ in both; the dropper is handed colour_ to write its picked pixel into.
    colour_ = new qvColorControl(box(53, 57, 26, 20), this, "Color", kColourId, qvColor(10));
    colour_->setToolTip(colourTip);
    colour_->setToolTipHelp(colourHelp);
    dropper_ = new qvDropper(box(83, 57, 20, 20), this, kDropperId, colour_);
    dropper_->setToolTip("Choose a light's color from any pixel on\rthe screen.");
    // Runs 0 to 100 and starts at 100; handleEvent divides by 100 for the light, and showLight
    // multiplies back.
    intensity_ = new qvSlider("Light Intensity", box(17, 92, 148, 28), this, kIntensityId, 0, 100,
                              100, 0, 1, true, false, 0, false, false, 0, false);
    intensity_->setToolTip("Sets how bright the light is.");
    intensity_->setToolTipHelp(
        "If you choose a dark color, an intensity of\r100 will still be dark.\r\rIf using many "
        "lights you should reduce the\rintensity of them all or else you'll get hot\rspots on "
        "your objects.");
    shadowBox_ = new qvCheckbox(box(187, 97, 95, 17), this, "Shadow Casting", kShadowBoxId, true,
                                false, nullptr, false, 0);
    shadowBox_->setToolTip("Turns shadow casting on or off.");
    // Same 0 to 100 scale as intensity; softness below runs 1 to 20 and reaches the light
    // unscaled.
    darkness_ = new qvSlider("Shadow Darkness", box(197, 120, 148, 24), this, kDarknessId, 0, 100,
                             70, 0, 1, true, false, 0, false, false, 0, false);
    darkness_->setToolTip("Sets how dark a shadow appears in the\rfinal rendering.");
    darkness_->setToolTipHelp(
        "A darkness value of 0 creates no shadow.\r\rA darkness value of 100 is always too "
        "dark.");
    softness_ = new qvSlider("Shadow Softness", box(197, 144, 148, 24), this, kSoftnessId, 1, 20, 8,
                             0, 1, true, false, 0, false, false, 0, false);
    softness_->setToolTip("Makes the edges of a shadow fuzzy.");
    softness_->setToolTipHelp("Be careful, this setting can really increase\rrendering time.");
    // The SetWindowPos call after the viewer puts this fill at the bottom of the z-order, so it
    // does not cover the shadow controls made around it.
    shadowArea_ = new qvFill(box(193, 105, 160, 75), this, qvColor(7), false);
    transparentBox_ = new qvCheckbox(box(186, 197, 148, 17), this, "Transparent Shadows",
                                     kTransparentId, true, false, nullptr, false, 0);
    transparentBox_->setToolTip(
        "Lights will use the transparency of the materials when casting shadows.");
    transparentBox_->setToolTipHelp(
        "This can be much slower than normal shadow rendering,\rbut can offer more accurate "
        "shadows for\robjects with transparency.");
    disableBox_ = new qvCheckbox(box(186, 219, 148, 17), this, "Disable All Shadows",
                                 kDisableShadowsId, true, false, nullptr, false, 0);
    disableBox_->setToolTip("Lets you turn off all shadows.");
    disableBox_->setToolTipHelp("Useful when diagnosing rendering problems.");
    viewer_ = new VividLightingViewer(box(33, 137, 118, 120), this);
    viewer_->setToolTip("Drag to set the direction of the selected light.");
    viewer_->setToolTipHelp(
        "The view of the sphere matches the view of\rthe Main Camera.\r\rThe selected light is "
        "shown with a red box\raround its arrow.");
    // The shadow area lies behind the shadow controls.
    SetWindowPos(shadowArea_->getHwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Each child is shown explicitly once all of them exist.
    for (qvWindow* w : std::initializer_list<qvWindow*>{
             chooser_, commands_, swatch_, onBox_, colourCaption_, colour_, dropper_, intensity_,
             shadowArea_, shadowBox_, darkness_, softness_, transparentBox_, disableBox_, viewer_})
        w->show();
    // These five send a kPreNotice event before a click.
    for (qvControl* c :
         std::initializer_list<qvControl*>{commands_, intensity_, darkness_, softness_, colour_})
        c->setPreClickNotify(true);

    // The viewer is set up before the chooser is first filled. selectLight(1) then changes the
    // selection only when the scene has at least two lights.
    viewer_->setUp();
    updateControls(0);
    selectLight(1);
}

// Children are deleted in the reverse of their creation order, so the dropper goes before the
// colour control it was given.
VividLightPanel::~VividLightPanel() {
    hide();
    lightStyle_.reset();
    delete viewer_;
    delete disableBox_;
    delete transparentBox_;
    delete shadowArea_;
    delete softness_;
    delete darkness_;
    delete shadowBox_;
    delete intensity_;
    delete dropper_;
    delete colour_;
    delete colourCaption_;
    delete onBox_;
    delete swatch_;
    delete commands_;
    delete chooser_;
}

// Nothing is laid out again on resize: the controls keep fixed positions.
bool VividLightPanel::onSize(qvEvent&) {
    return true;
}

bool VividLightPanel::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    // Five nested one-pixel frames around the viewer, the outermost 5
    // pixels outside it.
    static qvColor colours[4] = {qvColor(11), qvColor(12), qvColor(13), qvColor(14)};
    // The pens are made on the first draw and kept across calls.
    static qvPen* pens[4] = {};
    for (int i = 0; i < 4; ++i)
        if (pens[i] == nullptr) pens[i] = new qvPen(1, &colours[i]);
    // Colour 0 draws both the outermost frame (k 0, 5 pixels out) and the innermost (k 4, 1 pixel
    // out). With the viewer's left edge at 33, the frames fall at x 28, 29, 30, 31 and 32.
    const int order[5] = {0, 1, 2, 3, 0};
    qvRect bounds;
    viewer_->getBounds(bounds);
    for (int k = 0; k < 5; ++k) {
        const int out = 5 - k;
        pens[order[k]]->selectInto(&device);
        device.strokeRect(
            qvRect(bounds.left - out, bounds.top - out, bounds.right + out, bounds.bottom + out));
        pens[order[k]]->deselect();
    }
    return true;
}

// --- Refresh ---

void VividLightPanel::updateFromDocument(int) {
    // A style made in a scene that has gone names its light through that
    // scene's freed name table: it is let go of without being destroyed.
    if (lightStyle_ != nullptr && styleScene_ != documentScene()) {
        swatch_->setStyle(nullptr, false);
        (void)lightStyle_.release();
    }
    viewer_->setUp();
    updateControls(0);
    // A new scene: light 1 when it has one, else light 0, else none, so
    // that no edit reaches a light of the scene that went.
    SceneX* scene = documentScene();
    const int count = scene != nullptr ? scene->lightCount() : 0;
    // Cleared before any reselection, so that a failed selectLight leaves no pointer to a light of
    // the previous scene.
    selectedLight_ = nullptr;
    selectedIndex_ = 1;
    if (count > 1) {
        selectLight(1);
    } else if (count == 1) {
        selectLight(0);
    } else {
        // With no lights, the style is destroyed and the viewer's rotator aims at nothing.
        selectedIndex_ = 0;
        lightStyle_.reset();
        swatch_->setStyle(nullptr, true);
        viewer_->setEnabled(false);
        if (viewer_->rotator() != nullptr) viewer_->rotator()->setTarget(nullptr);
    }
}

// Kind 0 also refills the chooser and the two scene-wide shadow boxes; kind 1 leaves the selection
// as it is; any other kind only syncs the viewer and reselects.
void VividLightPanel::updateControls(int kind) {
    SceneX* scene = documentScene();
    VividSceneRenderer* renderer = documentRenderer();
    if (kind == 0) {
        chooser_->clearItems();
        const int count = scene != nullptr ? scene->lightCount() : 0;
        for (int i = 0; i < count; ++i)
            if (LightX* light = lightAt(i)) chooser_->addItem(light->name(), kFirstLightItemId + i);
        showDisableShadowsSetting();
        // Left unchanged without a renderer.
        if (renderer != nullptr) setChecked(transparentBox_, renderer->transparentShadows);
        renameLightItems();
    }
    VividSceneManager* scenes = documentScenes();
    // A rotator made for a scene that has gone holds its camera: made anew.
    Camera* lighting =
        scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera("lighting_cam")) : nullptr;
    // The rotator is rebuilt when it is missing or when its camera is not the scene's
    // "lighting_cam" (which is null without a scene).
    if (viewer_->rotator() == nullptr || viewer_->rotator()->camera() != lighting) viewer_->setUp();
    if (viewer_->rotator() != nullptr && scenes != nullptr)
        viewer_->rotator()->matchCamera(scenes->firstCamera());
    // Reselecting reloads every per-light control from the light.
    if (kind != 1) selectLight(selectedIndex_);
    if (!isHidden()) viewer_->requestRedraw();
}

// A checked box means shadows are off, hence the negation; without a renderer the box is left
// alone.
void VividLightPanel::showDisableShadowsSetting() {
    VividSceneRenderer* renderer = documentRenderer();
    if (renderer != nullptr) setChecked(disableBox_, !renderer->shadows);
}

void VividLightPanel::renameLightItems() {
    SceneX* scene = documentScene();
    const int count = scene != nullptr ? scene->lightCount() : 0;
    for (int i = 0; i < count; ++i)
        if (LightX* light = lightAt(i))
            chooser_->setItemTextById(kFirstLightItemId + i, lightItemText(i, *light).c_str());
}

void VividLightPanel::selectLight(int n) {
    SceneX* scene = documentScene();
    // An index out of range, or an entry that is not a LightX, leaves the selection and the
    // controls as they were.
    if (scene == nullptr || n < 0 || n >= scene->lightCount()) return;
    LightX* light = lightAt(n);
    if (light == nullptr) return;
    selectedLight_ = light;
    selectedIndex_ = n;
    chooser_->selectIndex(n);
    if (!isAmbient(light)) {
        if (viewer_->rotator() != nullptr) viewer_->rotator()->setTarget(light);
        viewer_->setEnabled(true);
        disableBox_->enable();
        transparentBox_->enable();
        // "Ambient" unchecked the box without changing the setting: show
        // the setting again.
        showDisableShadowsSetting();
    } else {
        // For the ambient light the viewer and the scene-wide shadow boxes are disabled.
        viewer_->setEnabled(false);
        if (viewer_->rotator() != nullptr) viewer_->rotator()->setTarget(nullptr);
        disableBox_->uncheck();
        disableBox_->disable();
        transparentBox_->disable();
    }
    // The On box reflects visibility in the hierarchy, which is also what lightItemText reads for
    // ON or OFF.
    setChecked(onBox_, light->isVisibleInHierarchy());
    showLight(light);
}

void VividLightPanel::showLight(LightX* light) {
    if (light == nullptr) return;
    // The swatch is detached first, because assigning to lightStyle_ destroys the previous style.
    swatch_->setStyle(nullptr, false);
    lightStyle_ = std::make_unique<VividLightStyle>(documentScene(), light, 0);
    // Recorded so that updateFromDocument can tell when this style belongs to a scene that has
    // gone.
    styleScene_ = documentScene();
    swatch_->setStyle(lightStyle_.get(), true);
    const ColorRGBA& c = light->color();
    // Colour components from 0 to 1 are scaled to 16-bit channels, truncating; r 0.5 gives 32767.
    colour_->setColorRGB(qvColor(static_cast<int>(c.r * 65535), static_cast<int>(c.g * 65535),
                                 static_cast<int>(c.b * 65535), qvColor::kModelRgb));
    // An intensity of 0.75 shows as 75.
    intensity_->setValue(light->intensity() * 100);
    darkness_->setValue(light->shadowDarkness() * 100);
    softness_->setValue(light->shadowSoftness());
    if (isAmbient(light)) {
        shadowBox_->uncheck();
        shadowBox_->disable();
        darkness_->disable();
        softness_->disable();
    } else {
        shadowBox_->enable();
        setChecked(shadowBox_, light->castsShadow());
        // Darkness and softness stay editable only while the light casts shadows.
        setEnabled(darkness_, light->castsShadow());
        setEnabled(softness_, light->castsShadow());
    }
}

void VividLightPanel::releaseLightStyle() {
    // The swatch is detached before the style is freed, so it holds no pointer to the freed style.
    swatch_->setStyle(nullptr, false);
    lightStyle_.reset();
}

// --- Commands ---

void VividLightPanel::refreshOthers() {
    // The preview and the Object List get kind 1. This panel then gets kind 0, which refills the
    // chooser, reselects the current light and builds a new style.
    for (int slot : {kPreviewPanelSlot, kObjectListSlot})
        if (qvPanelChild* panel = panelOfSlot(slot)) panel->updateControls(1);
    updateControls(0);
}

// Returns false on every path, so each event travels on after the panel acts on it.
bool VividLightPanel::handleEvent(qvEvent& event) {
    const int id = event.sourceId, value = event.value;
    if (id == kSwatchId) return false;
    if (id == kChooserId) {
        // Item ids begin at kFirstLightItemId, so the index is the id minus that; pre-notices and
        // negative values are ignored, and the preview is given the same index.
        if (value != kPreNotice && value >= 0) {
            const int index = value - kFirstLightItemId;
            selectLight(index);
            if (auto* preview = dynamic_cast<Vivid3DPanel*>(panelOfSlot(kPreviewPanelSlot)))
                preview->setLightTarget(index);
        }
        return false;
    }
    VividSceneRenderer* renderer = documentRenderer();
    if (id == kDisableShadowsId) {
        // Shadows are turned on when the box is unchecked.
        if (renderer != nullptr) renderer->setShadows(!disableBox_->isChecked());
        return false;
    }
    if (id == kTransparentId) {
        if (renderer != nullptr) renderer->setTransparentShadows(transparentBox_->isChecked());
        return false;
    }
    if (id == kCommandsId) {
        if (value == kPreNotice) return false;
        VividSceneManager* scenes = documentScenes();
        VividLightManager* lights = swatchTileManagers().lights;
        // Saving takes a selected light and the light manager; the swatch goes into the first free
        // cell the bin's library reports, and the bin is refreshed.
        if (value == 1 && selectedLight_ != nullptr && lights != nullptr) {
            const std::pair<int, int> cell = lights->library().findFreeCell();
            lights->addSwatch(selectedLight_, cell.first, cell.second);
            if (qvPanelChild* bin = panelOfSlot(kLightSwatchesSlot)) bin->updateControls(0);
            if (scenes != nullptr) scenes->writeLightIndex(nullptr, false);
        }
        // Runs for every choice from the Commands menu, whether or not a light was saved.
        if (scenes != nullptr) scenes->writeLightIndex(nullptr, true);
        refreshOthers();
        return false;
    }
    // The edits below need a light.
    LightX* light = selectedLight_;
    // Edits arriving with no selected light are dropped.
    if (light == nullptr) return false;
    switch (id) {
        case kOnBoxId:
            // The undo record is taken before the change, so undo brings back the earlier state.
            recordUndoForMember(light, 0);
            light->setNodeFlags(kNodeVis, onBox_->isChecked());
            // Labels are renamed because ON and OFF follow visibility.
            renameLightItems();
            refreshOthers();
            break;
        case kColourId:
        case kDropperId: {
            // The colour's pre-notice is skipped without recording undo; each actual change
            // records its own step.
            if (value == kPreNotice) break;
            recordUndoForMember(light, 0);
            const qvColor& c = colour_->getColor();
            // The 16-bit channels are mapped back to the range 0 to 1, with alpha 1. The style's
            // thumbnail is marked stale so that the swatch redraws with the new colour.
            light->setColor(ColorRGBA{c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f, 1});
            if (lightStyle_ != nullptr) lightStyle_->setThumbnailStale(true);
            swatch_->setNeedsRedraw();
            refreshOthers();
            break;
        }
        case kIntensityId:
            // Undo is recorded only on the pre-notice, so a whole drag of the slider is a single
            // undo step.
            if (value == kPreNotice) {
                recordUndoForMember(light, 0);
                break;
            }
            // A slider value of 75 sets an intensity of 0.75.
            light->setIntensity(intensity_->getValue() / 100.0);
            if (lightStyle_ != nullptr) lightStyle_->setThumbnailStale(true);
            swatch_->setNeedsRedraw();
            refreshOthers();
            break;
        case kShadowBoxId:
            recordUndoForMember(light, 0);
            // The shadow sliders follow the box, and the labels are renamed for their Shadows tag;
            // the other panels are not refreshed here.
            light->setShadow(shadowBox_->isChecked());
            setEnabled(darkness_, shadowBox_->isChecked());
            setEnabled(softness_, shadowBox_->isChecked());
            renameLightItems();
            break;
        case kDarknessId:
            if (value == kPreNotice) {
                recordUndoForMember(light, 0);
                break;
            }
            light->setShadowDarkness(darkness_->getValue() / 100.0);
            break;
        case kSoftnessId:
            if (value == kPreNotice) {
                recordUndoForMember(light, 0);
                break;
            }
            // The slider's 1 to 20 value is passed on unscaled as an integer.
            light->setShadowSoftness(static_cast<int>(softness_->getValue()));
            break;
        default:
            break;
    }
    return false;
}
