/*
 * Runs the Material Editor panel: a name field, a commands menu, a swatch, options and
 * preview-texture buttons, eight material-kind checkboxes, and ten channel panes built from the
 * tables below. currentStyle is the edited material style. editedMaterial yields its material only
 * while the panel's swatch shows it, and forgetReleasedStyle drops the style once the library has
 * let it go. setCurrentMaterialStyle leaves one material for another and makes a new one when none
 * is given. showMaterialStyle then chooses and fills the panes for the style's kind. Control
 * events pass through handleEvent: pane edits go through paneChanged into the material, and
 * commitMaterialEdit refreshes the other panels and rewrites the index. The interface-state record
 * saves the current material's name and each pane's open flag, and reads them back through its
 * keyword table.
 */
#include "ui/panels/material_panel.h"

#include <cstring>
#include <new>
#include <string>

#include "core/command_io.h"
#include "core/ui_hooks.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/checkbox.h"
#include "toolkit/divider.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture_button.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/ui_strings.h"
#include "ui/editors/material_channel.h"
#include "ui/editors/material_options_dialog.h"
#include "ui/panels/panel_access.h"

namespace {

// Control ids. The kind boxes take 6 to 13 in table order, and pane k takes 100 + k, so an id
// minus kFirstPane is the material channel index.
enum PanelCommand {
    kNameField = 1,
    kCommandMenu = 2,
    kSwatch = 3,
    kOptionsButton = 4,
    kPreviewTextureButton = 5,
    kFirstKindBox = 6,
    kFirstPane = 100,
};

constexpr int kPaneCount = 10;
// Panes start just below the divider, which spans y 99 to 101.
constexpr int kPanesTop = 105;
constexpr int kPaneX = 10;
constexpr int kPaneWidth = 343;

// One channel pane's layout. minimum, maximum and label are used only by slider kinds 1 and 2, and
// secondLabel only by kind 2.
struct PaneSpec {
    const char* title;
    int kind;  // 0 colour, 1 one slider, 2 two sliders
    int height;
    const char* label;
    const char* secondLabel;
    double minimum, maximum;
    bool singleValue;
};

// Entry k is shown by the pane with id 100 + k, which edits material channel k. Entries 5 to 9
// repeat the first five and are shown only for Fresnel.
const PaneSpec kPanes[kPaneCount] = {
    {"Color", 0, 45, "", "", 0, 0, false},
    {"Specular", 2, 56, "Highlight Sharpness", "Highlight Brightness", 0, 100, true},
    {"Bump", 1, 45, "Bumpiness", "", -100, 100, true},
    {"Transparency", 1, 45, "Transparency", "", 0, 100, true},
    {"Reflectivity", 1, 45, "Reflectivity", "", 0, 100, false},
    {"Color 2", 0, 45, "", "", 0, 0, false},
    {"Specular 2", 2, 56, "Highlight Sharpness", "Highlight Brightness", 0, 100, true},
    {"Bump 2", 1, 45, "Bumpiness", "", -100, 100, true},
    {"Transparency 2", 1, 45, "Transparency", "", 0, 100, true},
    {"Reflectivity 2", 1, 45, "Reflectivity", "", 0, 100, false},
};

// One material-kind checkbox, with its position and texts.
struct KindBoxSpec {
    const char* caption;
    int kind;
    int x, y;
    const char* toolTip;
    const char* help;
};

// In command-id order, 6 to 13.
const KindBoxSpec kKindBoxes[8] = {
    {"Standard Color", kMaterialStandard, 114, 32,
     "Uses photographic-style shading to\rcreate real-looking objects",
     "The most common type of 3D look.\r\rObjects react to light and shadows."},
    {"Absolute Color", kMaterialAbsolute, 114, 47,
     "Disregards lights and renders color\rat full brightness",
     "Used for the pictures on TVs.\r\rUsed for making 3D objects look\r2-dimensional."},
    {"Cartoon Color", kMaterialCartoon, 114, 62,
     "Only uses 3 levels of shading to\rsimulate cartoons",
     "Works best with only one light\rin the scene.\r\rBase shading is two colors.\rSpecular is "
     "the third."},
    {"Fresnel", kMaterialFresnel, 114, 77,
     "Use two sets of values to create\ra material which does not behave\rthe same way in all "
     "directions.",
     "Use this material style to create\rwatery textures and metallic\rmaterials, which look "
     "different\rdepending on your viewing angle.\r\rOne material is seen when looking\rstraight "
     "at the surface and the\rsecond material is seen when\rlooking at the surface at a "
     "\rglancing angle."},
    {"Wireframe", kMaterialWireframe, 227, 32, "Turns the object into lines.",
     "Click the options button next to the\rball to set the thickness of the wires\rand whether "
     "they respond to lights.\r\rYou can increase the number of lines by\rturning on an object's "
     "Meshing or by\rincreasing a Primitive's Smoothness value.\r\rYou can add other channels "
     "too like\rReflections and Color maps."},
    {"Hidden Line", kMaterialHiddenLine, 227, 47,
     "Similar to Wireframe but you only see the lines\ron the side of the object facing the "
     "camera",
     "Click the options button next to the\rball to set the thickness of the wires\rand whether "
     "they respond to lights.\r\rYou can increase the number of lines by\rturning on an object's "
     "Meshing or by\rincreasing a Primitive's Smoothness value.\r\rYou can also Fill the space "
     "between\rthe lines with a color.  If you don't,\ryou'll see between the wires "
     "to\rwhatever is behind the object.\r\rYou can add other channels too like\rReflections and "
     "Color maps."},
    {"Matte Color", kMaterialMatte, 227, 62, "Creates a mask out of any object",
     "Can create 'holes' in movies to be\rused for wipes and transition effects.\r\rA matte "
     "object will also make anything\rdisappear that goes behind it."},
    {"Shadow Catcher", kMaterialShadowCatcher, 227, 77,
     "Create objects that won't be seen, but\rwill catch shadows from other objects",
     "Used to make it look like the shadows\rfrom 3D objects are falling onto objects\rin a "
     "background video.\r\rSteps:\r1- Load in a video as a background.\r2- Create objects and "
     "place them in the\rscene so they match the location of objects\rin the background.\r3- "
     "Give these objects the Shadow Catcher\rmaterial.\r4- Turn on shadow casting for a "
     "light.\r5- Now any objects that cast shadows onto\rthe Shadow Catcher objects will appear "
     "to\rbe casting shadows onto the objects in the\rbackground video."},
};

const char* menuText(int index, const char* fallback) {
    const char* text = uiString(index);
    // Falls back when the string table gives null or an empty string.
    return text && *text ? text : fallback;
}

MaterialX* materialOf(VividMaterialStyle* style) {
    // A null style gives a null material.
    return style ? style->material() : nullptr;
}

SceneX* currentSceneX() {
    return sceneHooks().currentScene();
}

// The slots the panel refreshes.
void refreshSlot(int slot, int value) {
    PanelLink& link = panelLink();
    // Refreshes a slot only when a panel is open in it. Missing panels are skipped silently.
    if (link.hasPanel(slot)) link.updateControls(slot, value);
}

}  // namespace

// Returns the ids of the panes shown for a kind, in display order. Fresnel interleaves the two
// sets (100, 105, 101, 106, ...) so each channel sits above its second copy. Absolute shows only
// panes 100 and 103. Matte and Shadow Catcher show none, and any other kind shows the first five.
std::vector<int> materialKindPanes(int kind) {
    switch (kind) {
        case kMaterialAbsolute:
            return {100, 103};
        case kMaterialMatte:
        case kMaterialShadowCatcher:
            return {};
        case kMaterialFresnel:
            return {100, 105, 101, 106, 102, 107, 103, 108, 104, 109};
        default:
            return {100, 101, 102, 103, 104};
    }
}

bool materialKindHasOptions(int kind) {
    // The same three kinds that openOptionsDialog has a dialog for.
    return kind == kMaterialWireframe || kind == kMaterialHiddenLine || kind == kMaterialFresnel;
}

int materialKindOfBox(int boxId) {
    // Ids outside 6 to 13 give -1, which handleEvent uses to tell other controls from kind boxes.
    if (boxId < kFirstKindBox || boxId >= kFirstKindBox + 8) return -1;
    return kKindBoxes[boxId - kFirstKindBox].kind;
}

int materialKindBox(int kind) {
    for (int i = 0; i < 8; ++i) {
        // Each kind appears once in the table, so the first match is the only one.
        if (kKindBoxes[i].kind == kind) return kFirstKindBox + i;
    }
    // An unknown kind maps to the first box, Standard, with id 6.
    return kFirstKindBox;
}

// Enable states for menu items 4 to 7. Kind 2 enables all four. Kinds 1 and 3 enable Copy, and
// Paste only when paste is true. Any other kind disables all four.
std::array<bool, 4> materialMenuItemStates(int kind, bool paste) {
    switch (kind) {
        case 1:
        case 3:
            return {false, false, true, paste};
        case 2:
            return {true, true, true, paste};
        default:
            return {false, false, false, false};
    }
}

// ------------------------------------------------------------ construction

VividMaterialPanel::VividMaterialPanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividMaterialPanel") {
    // The panel window is created before any child control is placed in it.
    create();
    setToolTip("This panel is where you create or\rchange materials.");
    setToolTipHelp(
        "Double click a swatch to load\rit into the Material Editor.\r\rA red highlight around "
        "the swatch\rmeans that swatch is selected.\r\rTo apply swatches, drag and\rdrop them "
        "onto objects or into\rthe Material Docks.\r\rDragging a swatch onto an object\rapplies a "
        "copy of the material\rto that object. Option/Alt dragging a\rswatch applies the "
        "original.");
    nameField = new qvEditField(qvRect(11, 5, 187, 23), this, kNameField, false, false, false,
                                false, 0, 0, 0, true, false);
    nameField->setToolTip("Edit the name of your object");
    commandMenu = new qvMenu(qvRect(190, 5, 335, 22), this, kCommandMenu, false, false, nullptr);
    commandMenu->setLabel(menuText(217, "Material Commands"), false, false);
    commandMenu->addItem(menuText(218, "New Material"), 1);
    commandMenu->addItem(menuText(219, "Duplicate Material"), 2);
    commandMenu->addItem(menuText(220, "Save Material To Bin"), 3);
    commandMenu->addSeparator();
    commandMenu->addItem("Delete Selected Shader Block", 4);
    commandMenu->addItem("Duplicate Selected Shader Block", 5);
    commandMenu->addItem("Copy Selection", 6);
    commandMenu->addItem("Paste Selection", 7);
    // Index 0 is the resting state. handleEvent puts the menu back there after each command.
    commandMenu->selectIndex(0);
    commandMenu->setToolTip("These commands apply to the material\rloaded into this panel ");
    swatch =
        new VividSwatchControl(qvRect(11, 32, 71, 92), this, kSwatch, 0, true, false, false, false);
    optionsButton =
        new qvPictureButton(qvRect(74, 32, 88, 46), this, kOptionsButton, false, 0, 0, 0, 0);
    optionsButton->setPicture(kMaterialOptionsPicture);
    optionsButton->setOnPicture(kMaterialOptionsPicture);
    optionsButton->setDisabledPicture(kMaterialOptionsDisabledPicture);
    optionsButton->setToolTip("Set options for this Material Style");
    optionsButton->setToolTipHelp(
        "There are options for Fresnel, Wireframe and\rHidden Line material types.");
    previewTextureButton =
        new qvPictureButton(qvRect(74, 46, 88, 60), this, kPreviewTextureButton, false, 0, 0, 0, 0);
    previewTextureButton->setPicture(kMaterialPreviewTexturePicture);
    previewTextureButton->setOnPicture(kMaterialPreviewTexturePicture);
    previewTextureButton->setToolTip(
        "Set the size of the texture buffer for\rpreviewing this texture.");
    // The boxes are made in table order, so box i gets id 6 + i, as materialKindOfBox and
    // materialKindBox expect.
    for (int i = 0; i < 8; ++i) {
        const KindBoxSpec& spec = kKindBoxes[i];
        kindBoxes[i] =
            new qvCheckbox(qvRect(spec.x, spec.y, spec.x + 112, spec.y + 14), this, spec.caption,
                           kFirstKindBox + i, true, false, nullptr, false, 0);
        kindBoxes[i]->setToolTip(spec.toolTip);
        kindBoxes[i]->setToolTipHelp(spec.help);
    }
    // Standard stays checked until a style is shown.
    kindBoxes[0]->check();
    divider = new qvDivider(qvRect(5, 99, 358, 101), this,
                            qvColor(26214, 26214, 26214, qvColor::kModelRgb), false);
    // Panes start stacked at their table heights plus 2: 58 for a 56-high two-slider pane, and 47
    // for the others. layoutPanes places the shown ones later.
    int y = kPanesTop;
    for (int k = 0; k < kPaneCount; ++k) {
        const PaneSpec& spec = kPanes[k];
        const qvRect r(kPaneX, y, kPaneX + kPaneWidth, y + spec.height);
        VividMaterialChannel* pane = nullptr;
        switch (spec.kind) {
            case 0:
                pane = new VividMaterialChannelColor(r, this, kFirstPane + k, spec.height,
                                                     spec.singleValue);
                break;
            case 1:
                pane = new VividMaterialChannelSingleSlider(r, this, kFirstPane + k, spec.height,
                                                            spec.singleValue);
                break;
            default:
                pane = new VividMaterialChannelDoubleSlider(r, this, kFirstPane + k, spec.height,
                                                            spec.singleValue);
                break;
        }
        pane->setChannelTitle(spec.title);
        if (spec.kind != 0) {
            pane->setSliderRange(spec.minimum, spec.maximum);
            pane->setSliderLabel(spec.label);
        }
        if (spec.kind == 2) pane->setSecondSliderLabel(spec.secondLabel);
        // channelPanes index k matches the pane id 100 + k and table entry k.
        channelPanes.append(pane);
        y += spec.kind == 2 ? 58 : 47;
    }
    layoutPanes(false);
}

VividMaterialPanel::~VividMaterialPanel() {
    // The panel deletes every control it made with new, and the scrap only when it created that
    // scrap itself. A scrap passed to setScrap stays with its owner.
    for (VividMaterialChannel* pane : channelPanes) delete pane;
    delete divider;
    for (qvCheckbox* box : kindBoxes) delete box;
    delete previewTextureButton;
    delete optionsButton;
    delete swatch;
    delete commandMenu;
    delete nameField;
    delete ownScrap_;
}

void VividMaterialPanel::setScrap(ObjectScrap* scrap) {
    // An outside scrap replaces the panel's own for later calls. It is not owned here.
    scrap_ = scrap;
}

ObjectScrap& VividMaterialPanel::scrap() {
    // The outside scrap wins. Otherwise one is made on first use and kept until the panel is
    // destroyed.
    if (scrap_) return *scrap_;
    if (!ownScrap_) ownScrap_ = new ObjectScrap;
    return *ownScrap_;
}

MaterialX* VividMaterialPanel::editedMaterial() const {
    // Null unless a style is current and the swatch still shows it. This guards every material
    // read and write in the panel.
    return materialOf(swatch->style() == currentStyle ? currentStyle : nullptr);
}

void VividMaterialPanel::forgetReleasedStyle() {
    // The library tells the swatch tiles when it deletes a record; the tile
    // that shows the edited style is the panel's own.
    if (currentStyle && swatch->style() != currentStyle) currentStyle = nullptr;
}

qvCheckbox* VividMaterialPanel::kindBox(int kind) const {
    // An unknown kind gives the Standard box, never an out-of-range slot.
    return kindBoxes[materialKindBox(kind) - kFirstKindBox];
}

// ------------------------------------------------------------ showing

int VividMaterialPanel::layoutPanes(bool notify) {
    // Stacks the shown panes from y 105. The gap below a pane is 7 when it or the next pane is
    // open, else 2. For example, two closed 20-high panes sit at 105 and 127 and end at 149. The
    // preferred height becomes 154, and 149 is returned.
    int y = kPanesTop;
    for (int i = 0; i < shownPanes.count; ++i) {
        VividMaterialChannel* pane = shownPanes[i];
        pane->moveToY(y);
        qvRect r;
        pane->getBounds(r);
        const bool nextOpen = i + 1 < shownPanes.count && shownPanes[i + 1]->isOpen();
        const int gap = pane->isOpen() || nextOpen ? 7 : 2;
        y += r.getHeight() + gap;
    }
    setPreferredHeight(y + 5, notify);
    return y;
}

// Index is the material channel index. Nothing changes when there is no edited material or
// channel.
void VividMaterialPanel::showPaneValues(VividMaterialChannel* pane, int index) {
    MaterialX* material = editedMaterial();
    MaterialChannel* channel = material ? material->channel(index) : nullptr;
    if (!channel) return;
    pane->setEnabledBox(channel->active);
    if (auto* colour = dynamic_cast<MaterialChannelColor*>(channel)) {
        pane->setOptionBox(colour->useBaseColor);
        pane->setColor(colour->color);
    } else if (auto* specular = dynamic_cast<MaterialChannelSpecular*>(channel)) {
        pane->setSliderValue(specular->sharpness);
        // Fractions show as percent, so a brightness of 0.35 shows 35. Sharpness is shown
        // unscaled.
        pane->setSecondSliderValue(specular->brightness * 100);
    } else if (auto* bump = dynamic_cast<MaterialChannelBump*>(channel)) {
        pane->setSliderValue(bump->amount * 100);
    } else if (auto* transparency = dynamic_cast<MaterialChannelTransparency*>(channel)) {
        pane->setSliderValue(transparency->amount * 100);
    } else if (auto* reflectivity = dynamic_cast<MaterialChannelReflectivity*>(channel)) {
        pane->setSliderValue(reflectivity->amount * 100);
    }
}

// The inverse of showPaneValues: a slider at 35 stores 0.35. The two must keep the same scaling.
void VividMaterialPanel::readPaneValues(VividMaterialChannel* pane, int index) {
    MaterialX* material = editedMaterial();
    MaterialChannel* channel = material ? material->channel(index) : nullptr;
    if (!channel) return;
    channel->active = pane->enabledBoxChecked();
    if (auto* colour = dynamic_cast<MaterialChannelColor*>(channel)) {
        colour->useBaseColor = pane->optionBox();
        colour->color = pane->color();
    } else if (auto* specular = dynamic_cast<MaterialChannelSpecular*>(channel)) {
        specular->sharpness = pane->sliderValue();
        specular->brightness = pane->secondSliderValue() * 0.01;
    } else if (auto* bump = dynamic_cast<MaterialChannelBump*>(channel)) {
        bump->amount = pane->sliderValue() * 0.01;
    } else if (auto* transparency = dynamic_cast<MaterialChannelTransparency*>(channel)) {
        transparency->amount = pane->sliderValue() * 0.01;
    } else if (auto* reflectivity = dynamic_cast<MaterialChannelReflectivity*>(channel)) {
        reflectivity->amount = pane->sliderValue() * 0.01;
    }
}

void VividMaterialPanel::fillChannelPanes() {
    // Layout runs first so each pane has its place before it is filled.
    layoutPanes(true);
    MaterialX* material = editedMaterial();
    for (VividMaterialChannel* pane : shownPanes) {
        const int index = pane->getCommandId() - kFirstPane;
        showPaneValues(pane, index);
        const bool wasOpen = pane->isOpen();
        pane->showChannel(material ? material->channel(index) : nullptr);
        pane->setOpenHeight(pane->contentHeight());
        // A pane stays open only if it was open and still has rows. Otherwise it closes.
        if (wasOpen && pane->getRows().count > 0) {
            pane->open(true);
        } else {
            pane->close(true);
        }
    }
}

void VividMaterialPanel::showMaterialStyle() {
    forgetReleasedStyle();
    if (!currentStyle) return;
    // The old set of panes is hidden before shownPanes is rebuilt.
    for (VividMaterialChannel* pane : shownPanes) pane->hide();
    int kind = currentStyle->materialStyle();
    // Kinds below Standard or above Fresnel are shown as Standard.
    if (kind < kMaterialStandard || kind > kMaterialFresnel) kind = kMaterialStandard;
    const int box = materialKindBox(kind);
    for (int i = 0; i < 8; ++i) {
        if (kFirstKindBox + i == box) {
            kindBoxes[i]->check();
        } else {
            kindBoxes[i]->uncheck();
        }
    }
    if (materialKindHasOptions(kind)) {
        optionsButton->enable();
    } else {
        optionsButton->disable();
    }
    // Setting the count to 0 empties the list without deleting any pane.
    shownPanes.count = 0;
    for (int id : materialKindPanes(kind)) shownPanes.append(channelPanes[id - kFirstPane]);
    refreshNameField(false, true);
    fillChannelPanes();
    for (VividMaterialChannel* pane : shownPanes) pane->show();
    layoutPanes(true);
    // With the panes refilled, the renderer's textures are prepared for the shown material.
    if (VividSceneManager* scenes = documentScenes()) scenes->prepareRendererTextures();
}

// The first argument is unused, and the result is always true.
bool VividMaterialPanel::refreshNameField(bool, bool showName) {
    if (showName && currentStyle) {
        nameField->setText(currentStyle->name());
        nameField->redraw();
        nameField->setToolTip("Edit the name of your object");
    }
    return true;
}

void VividMaterialPanel::redrawSwatch() {
    swatch->redrawIfShown();
}

void VividMaterialPanel::refreshCurrentSwatch() {
    forgetReleasedStyle();
    // The swatch is re-attached only when it shows another style.
    if (swatch->style() != currentStyle) swatch->setStyle(currentStyle, false);
    redrawSwatch();
}

void VividMaterialPanel::updateControls(int) {
    // A hidden panel skips even the swatch redraw.
    if (!isHidden()) redrawSwatch();
}

bool VividMaterialPanel::onSize(qvEvent&) {
    layoutPanes(false);
    return true;
}

void VividMaterialPanel::refreshPanel(int slot, int value) {
    refreshSlot(slot, value);
}

void VividMaterialPanel::clearBlockSelection() {
    for (VividMaterialChannel* pane : channelPanes) pane->resetBlocks();
}

void VividMaterialPanel::updateMenuStates() {
    // canPaste fills in the selection kind, which then sets the four block and clipboard items.
    int kind = 0;
    const bool paste = canPaste(kind);
    std::array<bool, 4> on = materialMenuItemStates(kind, paste);
    for (int i = 0; i < 4; ++i) commandMenu->enableItemById(4 + i, on[static_cast<size_t>(i)]);
}

// ------------------------------------------------------------ life cycle

void VividMaterialPanel::setCurrentMaterialStyle(VividMaterialStyle* style) {
    forgetReleasedStyle();
    VividMaterialManager* manager = materialManager();
    VividMaterialStyle* previous = currentStyle;
    MaterialX* previousMaterial = materialOf(previous);
    MaterialX* newMaterial = materialOf(style);
    // Leaving the edited material.
    if (previous && style != previous &&
        !(previousMaterial && newMaterial &&
          std::strcmp(previousMaterial->name(), newMaterial->name()) == 0)) {
        // The editor releases the material before the library is asked: a
        // material that is always written counts as in use, and the library
        // offers to keep only unused ones.
        if (previousMaterial) previousMaterial->setAlwaysWrite(false);
        // A style with bin column -1 has not been put in the bin. It is removed only when no new
        // style is given and the material was fresh, there is no manager, or the user declines to
        // keep it.
        if (previousMaterial && previous->binColumn() == -1 &&
            (freshMaterial || !manager || !manager->offerToKeepEditedMaterial(previous))) {
            if (!style && manager) {
                manager->library().remove(previous);
                if (currentStyle == previous) currentStyle = nullptr;
                previous = nullptr;
                previousMaterial = nullptr;
            }
        }
    }
    SceneX* scene = currentSceneX();
    // A new material is made when no style is given, when none was current, or when the previous
    // one was just removed. So with no current style, a given style is not taken when a scene
    // exists. Without a scene, the given style becomes current as it is.
    if (!style || !previous || !previousMaterial) {
        if (scene) {
            const std::string name = unusedMemberName(*scene, "New Material.");
            auto* defaults = dynamic_cast<MaterialX*>(scene->findMaterial("defaultMtl"));
            // The new material copies the scene's "defaultMtl" when there is one, under a name the
            // scene does not use yet.
            MaterialX* made = defaults ? new MaterialX(scene, name.c_str(), *defaults)
                                       : new MaterialX(scene, name.c_str());
            VividStyle* entry = manager ? manager->addSwatch(made) : nullptr;
            currentStyle = dynamic_cast<VividMaterialStyle*>(entry);
            // Marks it fresh, so leaving it before any commit discards it without asking.
            freshMaterial = true;
        } else {
            currentStyle = style;
        }
    } else if (newMaterial && style != previous &&
               std::strcmp(newMaterial->name(), previousMaterial->name()) != 0) {
        currentStyle = style;
        SceneMember* defaults = scene ? scene->findMaterial("defaultMtl") : nullptr;
        // Switching to another name clears the fresh mark, unless the new material still equals
        // the defaults.
        if (!(defaults && newMaterial->equals(*defaults))) freshMaterial = false;
    } else {
        currentStyle = previous;
    }
    // The swatch is set before editedMaterial is read, because that getter needs the swatch to
    // show currentStyle.
    swatch->setStyle(currentStyle, true);
    // While edited, the material is always written. Leaving it clears the mark again.
    if (MaterialX* material = editedMaterial()) material->setAlwaysWrite(true);
    // updateFromDocument holds showing during its first call, so only the second call refreshes
    // the controls.
    if (!holdShowing_) showMaterialStyle();
}

void VividMaterialPanel::updateFromDocument(int) {
    forgetReleasedStyle();
    // The edited material is left, then a new one is made and shown.
    holdShowing_ = true;
    // With currentStyle passed as the style, nothing is left and the swatch and write mark are
    // re-applied. Without a current style, this call makes a new material.
    setCurrentMaterialStyle(currentStyle);
    holdShowing_ = false;
    setCurrentMaterialStyle(nullptr);
}

void VividMaterialPanel::commitMaterialEdit() {
    // The thumbnail is rebuilt before the swatch redraws, so the swatch shows the edit.
    if (currentStyle) {
        currentStyle->setThumbnailStale(true);
        currentStyle->refreshThumbnail();
    }
    redrawSwatch();
    if (!currentStyle) return;
    PanelLink& link = panelLink();
    MaterialX* material = editedMaterial();
    // A copy: a refresh may rename or release the style.
    const std::string name = currentStyle->name() != nullptr ? currentStyle->name() : "";
    // The refreshes run in this order: docks by name, bin, 3D Preview, object styles using this
    // material, then the written index.
    if (link.hasPanel(kPanelMaterialDocks)) link.refreshDocksForMaterial(name.c_str());
    refreshPanel(kPanelMaterialSwatches, 0);
    refreshPanel(kPanel3DPreview, 1);
    if (link.hasPanel(kPanelObjectStyleSwatches) && material != nullptr)
        link.refreshObjectStylesUsingMaterial(material);
    if (VividSceneManager* scenes = documentScenes())
        scenes->writeMaterialIndex(currentStyle, false);
}

// ------------------------------------------------------------ notifications

void VividMaterialPanel::paneChanged(int index, int value) {
    VividMaterialChannel* pane = channelPanes[index];
    MaterialX* material = editedMaterial();
    MaterialChannel* channel = material ? material->channel(index) : nullptr;
    // Value 1 opens the pane to fit its content before the change is stored.
    if (value == 1) {
        pane->setOpenHeight(pane->contentHeight());
        pane->open(true);
    }
    pane->storeChannel(channel);
    pane->relinkMedia(currentSceneX());
    // Storing, relinking media to the current scene, and reading the values must come before the
    // preview is rendered from the channel.
    readPaneValues(pane, index);
    pane->renderPreview(channel);
    if (currentStyle) currentStyle->setThumbnailStale(true);
    if (material) {
        // Both textures are marked stale so renderers rebuild them from the changed channel.
        material->colorTextureStale = true;
        material->reflectionTextureStale = true;
    }
    redrawSwatch();
    redrawTree(true);
    refreshPanel(kPanel3DPreview, 0);
    refreshPanel(kPanelObjectDrawing, 1);
    refreshPanel(kPanelObjectList, 1);
}

void VividMaterialPanel::renameMaterial() {
    char text[kEditTextCapacity] = {};
    nameField->getText(text, sizeof text);
    // An empty or unchanged name is ignored.
    if (!currentStyle || text[0] == '\0' || std::strcmp(text, currentStyle->name()) == 0) return;
    std::string name = text;
    if (!askValidMemberName(name, NameCheckKind::Material)) {
        // An invalid name keeps focus in the field for another try.
        nameField->focusTextEntry();
        return;
    }
    const std::string old = currentStyle->name();
    // The style first: its file moves only when the style took the name.
    if (!currentStyle->rename(name.c_str())) {
        refreshNameField(false, true);
        return;
    }
    if (VividSceneManager* scenes = documentScenes()) {
        // The file is renamed to the name the style actually took, read back after rename.
        scenes->renameMaterialSwatchFile(old.c_str(), currentStyle->name());
    }
    refreshNameField(false, true);
    swatch->updateToolTip();
    if (VividSceneManager* scenes = documentScenes())
        scenes->writeMaterialIndex(currentStyle, false);
}

void VividMaterialPanel::changeKind(int kind) {
    if (!currentStyle) return;
    const int previous = currentStyle->materialStyle();
    // The kind is set before showing, so the panes and boxes follow the new kind.
    currentStyle->setMaterialStyle(kind);
    showMaterialStyle();
    MaterialX* material = editedMaterial();
    if (!material) return;
    // Only switching to Cartoon or Fresnel, or away from Cartoon, flags the objects that use this
    // material.
    if (kind == kMaterialCartoon || kind == kMaterialFresnel || previous == kMaterialCartoon) {
        SceneX* scene = currentSceneX();
        for (int i = 0; scene && i < scene->objectCount(); ++i) {
            Object* object = scene->objectAt(i);
            GrowArray<NameHandle> names(0, 4);
            // Both of each object's material name lists are checked. One match flags the object,
            // then the search moves to the next object.
            object->collectMaterialNames(names, true);
            object->collectMaterialNames(names, false);
            for (const NameHandle& n : names) {
                if (n.name() && std::strcmp(n.name(), material->name()) == 0) {
                    object->addChangeFlags(1);
                    material->colorTextureStale = true;
                    material->reflectionTextureStale = true;
                    break;
                }
            }
        }
    }
}

bool VividMaterialPanel::handleEvent(qvEvent& event) {
    // Only command events with a WM_NULL message are handled. Anything else returns true at once.
    if (event.kind != kEventCommand || event.message != WM_NULL) return true;
    forgetReleasedStyle();
    MaterialX* material = editedMaterial();
    const int id = event.sourceId;
    const int value = event.value;
    if (value == kNotifyPreClick) {
        // A pre-click records undo for the material before any control changes it, then stops.
        if (material) recordUndoForMember(material, 0);
        return false;
    }
    bool commit = false;
    bool refreshBin = true;
    if (id == kSwatch) {
        VividMaterialManager* manager = materialManager();
        // A swatch click highlights the edited style, and Shift extends the highlight.
        if (manager && currentStyle) manager->library().setHighlight(currentStyle, event.shiftDown);
        redrawSwatch();
        refreshPanel(kPanelMaterialDocks, 0);
    } else if (id >= kFirstPane && id < kFirstPane + kPaneCount) {
        const int k = id - kFirstPane;
        // Pane value 9 clears every pane's block selection, and 10 only updates the menu. Values 1
        // and 2 change the channel and commit.
        if (value == 9) clearBlockSelection();
        if (value == 10) updateMenuStates();
        if (value == 1 || value == 2) {
            paneChanged(k, value);
            commit = true;
        }
        layoutPanes(true);
        // For pane events the bin is refreshed only when a change was committed.
        refreshBin = commit;
    } else {
        if ((id == kOptionsButton || id == kPreviewTextureButton) && material) {
            // The options and preview-texture buttons record undo before their dialogs can change
            // the material.
            recordUndoForMember(material, 0);
        }
        switch (id) {
            case kNameField:
                // A non-zero value from the name field only updates the menu. Zero renames.
                if (value != 0) {
                    updateMenuStates();
                    return false;
                }
                renameMaterial();
                break;
            case kCommandMenu:
                runMenuCommand(event);
                commandMenu->selectIndex(0);
                updateMenuStates();
                return false;
            case kOptionsButton:
                openOptionsDialog(material);
                showMaterialStyle();
                commit = true;
                break;
            case kPreviewTextureButton:
                if (openPreviewTextureDialog(material) && material) material->releaseTextures();
                showMaterialStyle();
                commit = true;
                break;
            default: {
                const int kind = materialKindOfBox(id);
                // An id that is no kind box changes nothing but the menu states.
                if (kind < 0) {
                    updateMenuStates();
                    return false;
                }
                changeKind(kind);
                commit = true;
                break;
            }
        }
    }
    if (commit) {
        // After a commit, the material is no longer fresh. Leaving it later therefore asks whether
        // to keep it instead of dropping it.
        freshMaterial = false;
        commitMaterialEdit();
    }
    if (refreshBin) refreshPanel(kPanelMaterialSwatches, 0);
    updateMenuStates();
    return false;
}

bool VividMaterialPanel::onMouseDown(qvEvent&) {
    if (VividMaterialManager* manager = materialManager()) {
        StyleLibrary& library = manager->library();
        // A click on the panel's background clears every highlight in the material library.
        for (int i = 0; i < library.count(); ++i) library.entry(i)->clearHighlight();
        library.setHighlight(nullptr, false);
    }
    redrawSwatch();
    refreshPanel(kPanelMaterialSwatches, 0);
    refreshPanel(kPanelMaterialDocks, 0);
    return false;
}

void VividMaterialPanel::runMenuCommand(qvEvent& event) {
    VividSceneManager* scenes = documentScenes();
    VividMaterialManager* manager = materialManager();
    // The command comes from the menu's selected id, not from the event.
    switch (commandMenu->getSelectedId()) {
        case 1:
            setCurrentMaterialStyle(nullptr);
            if (scenes) scenes->writeMaterialIndex(currentStyle, false);
            break;
        case 2: {
            // The copy is made the edited material and marked always-written before the index is
            // written.
            VividStyle* copy = manager && currentStyle
                                   ? manager->library().addMaterialCopy(currentStyle, false)
                                   : nullptr;
            auto* made = dynamic_cast<VividMaterialStyle*>(copy);
            if (made && made->material()) made->material()->setAlwaysWrite(true);
            if (made) setCurrentMaterialStyle(made);
            if (scenes) scenes->writeMaterialIndex(currentStyle, false);
            refreshPanel(kPanelMaterialSwatches, 0);
            break;
        }
        case 3:
            // Only a style not yet in the bin is given a free cell. The column count is updated
            // after the move.
            if (manager && currentStyle && currentStyle->binColumn() == -1) {
                StyleLibrary& library = manager->library();
                const std::pair<int, int> cell = library.findFreeCell();
                currentStyle->setBinPosition(cell.second, cell.first);
                library.updateColumnCount();
                if (scenes) scenes->writeMaterialIndex(currentStyle, false);
            }
            refreshPanel(kPanelMaterialSwatches, 0);
            break;
        case 4:
            // Block commands need selection kind 2. Otherwise they beep.
            if (selectionKind() == 2) {
                sendSelectedBlockCommand();
            } else {
                uiHooks().beep();
            }
            break;
        case 5:
            if (selectionKind() == 2) {
                insertBlockAfterSelection();
            } else {
                uiHooks().beep();
            }
            break;
        case 6:
            copy();
            break;
        case 7:
            pasteFromScrap();
            break;
        default:
            break;
    }
    (void)event;
}

void VividMaterialPanel::openOptionsDialog(MaterialX* material) {
    if (!material) return;
    const int kind = material->materialStyle();
    const char* title = nullptr;
    // Dialogs are 163 wide, and 293 for Hidden Line. Other kinds open nothing.
    int width = 163;
    if (kind == kMaterialWireframe) {
        title = "Wireframe Options";
    } else if (kind == kMaterialHiddenLine) {
        title = "Hidden Line Options";
        width = 293;
    } else if (kind == kMaterialFresnel) {
        title = "Fresnel Options";
    } else {
        return;
    }
    auto* dialog = new VividMaterialOptionsDialog(qvRect(0, 0, width, 115), title, material);
    runModalLoop(dialog);
    // The modal loop returns only when the dialog closes, so it is deleted here.
    delete dialog;
}

bool VividMaterialPanel::openPreviewTextureDialog(MaterialX* material) {
    if (!material) return false;
    auto* dialog =
        new VividMaterialPrefsDialog(qvRect(0, 0, 195, 115), "Preview Texture", material);
    runModalLoop(dialog);
    // The changed flag is read before the dialog is deleted.
    const bool changed = dialog->changed;
    delete dialog;
    return changed;
}

// ------------------------------------------------------------ interface state

void VividMaterialPanel::storeUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividMaterialPanelUIState*>(state);
    if (!s) return;
    forgetReleasedStyle();
    MaterialX* material = editedMaterial();
    // The name is empty when no material is edited.
    s->currentMaterial = material ? material->name() : "";
    s->channelOpen.count = 0;
    // One open flag per pane, all ten in channelPanes order, whether shown or not.
    for (VividMaterialChannel* pane : channelPanes) s->channelOpen.append(pane->isOpen() ? 1 : 0);
}

void VividMaterialPanel::resetUIState(qvUIState* state) {
    // Resetting stores the panel's current state.
    storeUIState(state);
}

void VividMaterialPanel::applyUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividMaterialPanelUIState*>(state);
    if (!s) return;
    SceneX* scene = currentSceneX();
    // The saved name is looked up in the current scene. A material without a swatch gets one
    // added.
    auto* material =
        scene ? dynamic_cast<MaterialX*>(scene->findMaterial(s->currentMaterial.c_str())) : nullptr;
    VividMaterialStyle* entry = nullptr;
    if (material) {
        if (VividMaterialManager* manager = materialManager()) {
            VividStyle* found = manager->findStyleForMaterial(material);
            if (!found) found = manager->addSwatch(material);
            entry = dynamic_cast<VividMaterialStyle*>(found);
        }
    }
    setCurrentMaterialStyle(entry);
    for (int i = 0; i < s->channelOpen.count && i < kPaneCount; ++i) {
        // A saved open flag opens a pane only if it has rows. Panes beyond the saved entries keep
        // their state.
        if (s->channelOpen[i] && channelPanes[i]->getRows().count > 0) {
            channelPanes[i]->open(true);
        } else {
            channelPanes[i]->close(true);
        }
    }
    qvEvent empty(this, WM_NULL, 0, 0);
    // A blank event triggers a re-layout for the restored open states.
    onSize(empty);
}

// Interface-state record ------------------------------------------------------

namespace {

VividMaterialPanelUIState& stateOf(CommandEnabler& target) {
    // Relies on this table's handlers being called only with a VividMaterialPanelUIState.
    return static_cast<VividMaterialPanelUIState&>(target);
}

// The most pane entries a record keeps; a larger index in a file is ignored
// rather than grown to.
constexpr int kMaxChannelOpenEntries = 64;

int readCurrentMaterial(CommandIO& io, CommandEnabler& target) {
    char token[256] = {};
    // The token holds at most 255 characters. A read failure stops the block with an error.
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    stateOf(target).currentMaterial = token;
    if (SceneX* scene = currentSceneX()) {
        // The named material in the current scene is marked always-written, as the edited material
        // is.
        if (SceneMember* material = scene->findMaterial(token)) material->setAlwaysWrite(true);
    }
    return kStreamOk;
}

int readChannelOpen(CommandIO& io, CommandEnabler& target) {
    int n = 0;
    int f = 0;
    if (io.readInt(&n) != 0 || io.readInt(&f) != 0) return kStreamError;
    // Indices outside 0 to 63 are skipped without error. For example, "ChannelOpen 3 1" on an
    // empty record gives 0, 0, 0, 1.
    if (n < 0 || n >= kMaxChannelOpenEntries) return kStreamOk;
    GrowArray<unsigned char>& open = stateOf(target).channelOpen;
    while (open.count < n + 1) open.append(0);
    open[n] = f != 0 ? 1 : 0;
    return kStreamOk;
}

}  // namespace

int VividMaterialPanelUIState::writeCommands(CommandIO& io) {
    SceneX* scene = currentSceneX();
    // Writes nothing when the current scene's writeAll() is true.
    if (scene && scene->writeAll()) return 0;
    io.writeFormatted("CurrentMaterial \"%s\"\n", currentMaterial.c_str());
    for (int i = 0; i < channelOpen.count; ++i) {
        io.writeFormatted("ChannelOpen %d %d\n", i, channelOpen[i] ? 1 : 0);
    }
    // Returns -1 when any write failed, and 0 otherwise.
    return io.writeFailed() ? -1 : 0;
}

const KeywordTable& VividMaterialPanelUIState::keywords() {
    // The static table is built once, on first use.
    static const KeywordTable table({
        {"CurrentMaterial", readCurrentMaterial},
        {"ChannelOpen", readChannelOpen},
        {"end", endBlockHandler},
    });
    return table;
}

qvUIState* makeVividMaterialPanelUIState() {
    // The caller owns the returned record.
    return new VividMaterialPanelUIState;
}
