/*
 * Drives the palette panel, which shows the primary object's materials in up to kDockCount swatch
 * docks and edits the mapping of the highlighted dock's material. A function-local static
 * PaletteDocument holds the object, scene and material managers that the free helpers use.
 * reloadDocks reads the primary object's material names into the docks, and layout places only the
 * shown docks in wrapping rows. A dock's highlight picks currentDock; spreadMapping and
 * applyMapping write that dock's first material stack layer on each selected object. Edits record
 * undo for the selection first, then apply to every selected object and ask panelLink to refresh
 * the 3D preview and the object-style swatch.
 */
#include "ui/editors/palette_panel.h"

#include <algorithm>
#include <string>

#include "core/box.h"
#include "core/ui_hooks.h"
#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/color.h"
#include "toolkit/control_factory.h"
#include "toolkit/divider.h"
#include "toolkit/edit_field.h"
#include "toolkit/fill.h"
#include "toolkit/key_state.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_frame.h"
#include "toolkit/transform_entry.h"
#include "toolkit/twirly_pane.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"

namespace {

// The mapping pane's picture: a style's thumbnail at width x height. The
// thumbnail the dock tiles keep is sampled to that size, so that the tiles
// do not render it again at another size; one is rendered at that size only
// when the style has none yet.
std::unique_ptr<qvPicture> thumbnailPicture(VividStyle& style, int width, int height) {
    Thumbnail* thumbnail = style.thumbnail(-1, -1);
    if (thumbnail == nullptr || thumbnail->empty()) thumbnail = style.thumbnail(width, height);
    // Returns null when the style yields no thumbnail; refreshMappingPane passes that null picture
    // on to the frame.
    if (thumbnail == nullptr) return nullptr;
    return pictureOfThumbnail(*thumbnail, width, height);
}

// Control ids of the panel; each dock and its number button use kFirstDockId or kFirstDockNumberId
// plus the dock index.
constexpr int kCommandsMenuId = 1;
constexpr int kDeleteButtonId = 3;
constexpr int kMappingMenuId = 7;
constexpr int kPlacementId = 8;
constexpr int kTilingMenuId = 9;
constexpr int kRepeatXId = 10;
constexpr int kRepeatYId = 11;
// Item ids of the commands menu.
constexpr int kSwapItem = 3;
constexpr int kDeleteItem = 4;
// Command value meaning that a control is about to change; handleEvent answers it only by
// recording undo.
constexpr int kAboutToChange = -12345;
// Mapping menu item ids for camera view and UV, which handleEvent and spreadMapping treat
// specially.
constexpr int kCameraViewMapping = 13;
constexpr int kUVMapping = 1;
constexpr int kNoTiling = 1;
// Resource id of the picture an empty dock shows.
constexpr int kEmptyDockPicture = 28101;
constexpr int kDeletePicture = 20828;
// The side of the mapping pane's picture of the highlighted dock's material.
constexpr int kThumbnailSide = 50;
// Number picture resource for each dock, indexed by dock.
const int kDockNumberPictures[kDockCount] = {185, 181, 182, 183, 184, 180};

// Help text for each dock number button; %d becomes the dock's 1-based number.
const char* const kDockHelp =
    "Double click a swatch to edit it in the\rMaterial Editor.\r\rAssign a material to an object "
    "by\rdragging a swatch onto the green\rmarkers in the Material Set-up panel.\r\rAny place you "
    "see a little green #%d\rmarker, the object will be colored\rwith the material in this "
    "dock.\r\rChanging what's in the dock will\rchange what's applied to the object.";

// Returns the document's object manager, falling back to the scene manager's own one when none is
// set. Returns null when neither exists.
VividObjectManager* objectsOf() {
    PaletteDocument& doc = paletteDocument();
    if (doc.objects != nullptr) return doc.objects;
    return doc.scenes != nullptr ? doc.scenes->objectManager : nullptr;
}

// Returns the current scene, or null when there is no scene manager.
SceneX* sceneOf() {
    VividSceneManager* scenes = paletteDocument().scenes;
    return scenes != nullptr ? scenes->currentScene() : nullptr;
}

// The primary object: the object manager's current object, a text
// object's first character in its place.
Object* primaryObject() {
    VividObjectManager* objects = objectsOf();
    return objects != nullptr ? objects->currentTextBlock() : nullptr;
}

// The stack of part n of an object (made when missing).
MaterialStack* partStack(Object* object, int n) {
    // Objects drawn as ObjectX keep their part stacks in their style, so the stack comes from
    // there; other objects keep their own stacks.
    if (object == nullptr) return nullptr;
    if (auto* drawn = dynamic_cast<ObjectX*>(object)) {
        ObjectXStyle* style = drawn->style();
        return style != nullptr ? style->partMaterialStack(n, true) : nullptr;
    }
    return object->materialStack(n, true);
}

MaterialStackItem* firstLayer(Object* object, int n) {
    MaterialStack* stack = partStack(object, n);
    // Returns the top layer of part n, or null when the stack is missing or empty. Mapping edits
    // act only on this layer.
    return stack != nullptr && stack->itemCount() > 0 ? stack->getItem(0) : nullptr;
}

std::vector<Object*> selectedObjects() {
    std::vector<Object*> out;
    SceneX* scene = sceneOf();
    if (scene == nullptr) return out;
    // Keeps only the selection members that are Objects, in selection order.
    for (int i = 0; i < scene->selectionCount(); ++i)
        if (auto* o = dynamic_cast<Object*>(scene->selectedAt(i))) out.push_back(o);
    return out;
}

// The primary object's style changed with its materials: its swatch in the
// object-style bin is rendered again and saved.
void refreshObjectStyleSwatches() {
    if (auto* drawn = dynamic_cast<ObjectX*>(primaryObject()))
        panelLink().refreshObjectStyleSwatch(drawn->style());
}

}  // namespace

// One document for the process, built on first use. Its manager pointers may be null, and the
// helpers here check them before use.
PaletteDocument& paletteDocument() {
    static PaletteDocument document;
    return document;
}

int paletteDockCount(const Object* object) {
    // No object shows no docks. Non-primitives, and primitives for which hasOption(0x20u) is true,
    // show all docks. Other primitives get a count by type, with 1 for types not listed.
    if (object == nullptr) return 0;
    auto* primitive = dynamic_cast<const ObjectP*>(object);
    if (primitive == nullptr) return kDockCount;
    if (primitive->hasOption(0x20u)) return kDockCount;
    switch (primitive->primitiveType()) {
        case kPrimitiveCustom:
        case kPrimitiveCube:
        case kPrimitiveSlab:
            return 6;
        case kPrimitiveCylinder:
            return 3;
        case kPrimitiveCone:
            return 2;
        case kPrimitivePyramid3:
            return 4;
        case kPrimitivePyramid4:
            return 5;
        case kPrimitiveNull:
        case kPrimitiveGroupNull:
            return 0;
        default:
            return 1;
    }
}

// Places each shown dock in rows, with slots 90 pixels apart and rows 80 pixels apart, starting at
// (5, 30), and returns the top of the last row. The swatch point sits 13 pixels right of its slot
// to leave room for the number button. With width 200 and all docks shown, docks 0 and 1 sit at x
// 18 and 108 on y 30. x then reaches 185, and 185 + 83 exceeds 200, so dock 2 starts a new row at
// y 110.
int layoutPaletteDocks(int width, const bool shown[kDockCount], qvPoint swatches[kDockCount]) {
    int x = 5, y = 30;
    for (int i = 0; i < kDockCount; ++i) {
        if (!shown[i]) continue;
        swatches[i] = qvPoint(x + 13, y);
        x += 90;
        // After each of the first five docks, a row too narrow for the
        // next one wraps.
        bool moreShown = false;
        // No wrap follows the last shown dock, so no empty row is added after it.
        for (int j = i + 1; j < kDockCount; ++j) moreShown = moreShown || shown[j];
        if (i < kDockCount - 1 && moreShown && x + 83 > width) {
            x = 5;
            y += 80;
        }
    }
    return y;
}

bool cameraViewSpread(const Camera* camera, double pixelAspect, int outputWidth, int outputHeight,
                      Vector3D& centre) {
    // Fails on a null camera, a zero output height, a zero ortho width or a zero aperture, each of
    // which would divide by zero.
    if (camera == nullptr || outputHeight == 0) return false;
    // Aspect of the output picture: a pixel aspect of 1 at 640 by 480 gives 1.333.
    const double aspect = pixelAspect * outputWidth / outputHeight;
    if (camera->isOrthographic()) {
        if (camera->orthoWidth() == 0) return false;
        // In the orthographic case x holds the inverse ortho width and z is 0. The perspective
        // branch stores lens over aperture with z set to 1.
        centre = Vector3D(1.0 / camera->orthoWidth(), aspect, 0);
    } else {
        if (camera->aperture() == 0) return false;
        centre = Vector3D(camera->lens() / camera->aperture(), aspect, 1);
    }
    return true;
}

// ------------------------------------------------------------------ panel

VividPalettePanel::VividPalettePanel(const qvRect& rect, qvWindow* parent)
    : qvPanelChild(rect, parent, "VividPalettePanel") {
    create();
    setToolTip("Show all materials applied to an object");
    setToolTipHelp(
        "The primary selection is the object with\rthe red bounding box.  Secondary\rselections "
        "have green bounding boxes.\r\rMaterials for only the primary selection\rare shown in "
        "this palette; but if you\rchange the material, all selected objects\rare changed.");

    // The delete button sits at the top right; layout moves it on every resize, so the zero origin
    // is only a starting point.
    deleteButton = makePictureButton(this, 0, 0, 15, 15, kDeleteButtonId);
    deleteButton->setButtonState(5);
    deleteButton->setPicture(kDeletePicture);
    deleteButton->setOnPicture(kDeletePicture);
    deleteButton->setToolTip("Delete the selected swatches");

    // Shows the first selected object's name, which updateControls sets.
    nameCaption = makeCaption(this, 5, 5, 150, "");
    nameCaption->setToolTip("The name of the primary selection");
    nameCaption->setToolTipHelp(getToolTipHelp());

    commandsMenu = makeMenu(this, 0, 5, 120, kCommandsMenuId);
    commandsMenu->setLabel("Palette Commands", false, false);
    commandsMenu->setToolTip("These commands work on selected\rswatches in the Material Docks");
    commandsMenu->addItem("Swap Materials", kSwapItem);
    commandsMenu->addItem("Delete Selected Materials", kDeleteItem);

    // One-pixel line under the header, stretched to the panel's width by layout.
    headerLine = new qvFill(qvRect(0, 24, 1, 25), this, qvColor(4), false);

    // Every dock and its number button is made up front; layout shows only the first shownDocks of
    // them.
    for (int i = 0; i < kDockCount; ++i) {
        docks[i] = new VividSwatchControl(qvRect(0, 0, 60, 60), this, kFirstDockId + i,
                                          kSwatchMaterial, true, true, false, false);
        docks[i]->setPictureResource(kEmptyDockPicture);
        dockNumbers[i] = makePictureButton(this, 0, 0, 13, 13, kFirstDockNumberId + i);
        dockNumbers[i]->setButtonState(5);
        dockNumbers[i]->setPicture(kDockNumberPictures[i]);
        char tip[32];
        std::snprintf(tip, sizeof tip, "Material Dock %d", i + 1);
        dockNumbers[i]->setToolTip(tip);
        // Sized for the help text with its number filled in; snprintf truncates anything longer.
        char help[600];
        std::snprintf(help, sizeof help, kDockHelp, i + 1);
        dockNumbers[i]->setToolTipHelp(help);
    }
    divider = new qvDivider(qvRect(5, 110, 297, 112), this,
                            qvColor(0x6666, 0x6666, 0x6666, qvColor::kModelRgb), false);

    // Pane for the highlighted dock's first layer; refreshMappingPane fills it, or hides it when
    // there is no such layer.
    mappingPane = new qvTwirlyPane(qvRect(5, 117, 297, 297), this, 0, "Material", true, false, 20);
    pictureFrame = mappingPane->addPictureFrame(5, 5, kThumbnailSide, kThumbnailSide, nullptr);
    qvCaption* mappingCaption = mappingPane->addCaption(79, 6, "Mapping:");
    const char* mappingTip = "Choose the way images are\rapplied to the object";
    mappingCaption->setToolTip(mappingTip);
    mappingMenu = mappingPane->addMenu(127, 7, kMappingMenuId, 115);
    mappingMenu->setToolTip(mappingTip);
    // Entries are listed in menu order, and a null text adds a separator, so the ids follow no
    // order of their own.
    const struct {
        const char* text;
        int id;
    } mappings[] = {{"UV", 1},
                    {nullptr, 0},
                    {"Spherical", 2},
                    {nullptr, 0},
                    {"Front (Planar Z+)", 5},
                    {"Back (Planar Z-)", 8},
                    {"Right (Planar X+)", 3},
                    {"Left (Planar X-)", 6},
                    {"Top (Planar Y+)", 4},
                    {"Bottom (Planar Y-)", 7},
                    {nullptr, 0},
                    {"Cylindrical X", 9},
                    {"Cylindrical Y", 10},
                    {"Cylindrical Z", 11},
                    {nullptr, 0},
                    {"Cubic", 12},
                    {nullptr, 0},
                    {"Camera View", 13}};
    for (const auto& m : mappings) {
        if (m.text == nullptr)
            mappingMenu->addSeparator();
        else
            mappingMenu->addItem(m.text, m.id);
    }
    // UV starts selected until a layer's own style is loaded.
    mappingMenu->selectIndex(mappingMenu->indexOfId(kUVMapping));
    mappingPane->addHorizontalDivider(74, 29, 235);
    placement = mappingPane->addTransform(72, 36, 282, false, false, true);
    placement->setId(kPlacementId);
    mappingPane->addHorizontalDivider(62, 126, 247);
    tilingMenu = mappingPane->addMenu(67, 136, kTilingMenuId, 115);
    tilingMenu->addItem("Tiling - Repeat", 2);
    tilingMenu->addItem("Tiling - Mirror", 3);
    tilingMenu->addItem("No Tiling - Use Last Color", 1);
    // Repeat, id 2, starts selected.
    tilingMenu->selectIndex(tilingMenu->indexOfId(2));
    tilingMenu->setToolTip("Choose the method used to repeat\rthe material on the object");
    tilingMenu->setToolTipHelp(
        "- Repeating Tiling \xD0 each repeat looks the\rsame as the original\r\r- Mirror Tiling "
        "\xD0 flips each tile as it is\rrepeated\r\r- No Tiling Use Last Color \xD0 Applies the "
        "tile \ronce then uses the edge colors of the\rtiles for the rest of the object.");
    // Repeat count fields, each running from 1 to 100 and starting at 1.
    repeatX = mappingPane->addCapEd(198, 136, 10, kRepeatXId, "X", 1, 1, 100);
    repeatY = mappingPane->addCapEd(257, 136, 10, kRepeatYId, "Y", 1, 1, 100);
    const char* repeatTip =
        "Set how many times a material is repeated\racross the surface of the object.";
    repeatX->setToolTip(repeatTip);
    repeatY->setToolTip(repeatTip);
    // First layout, using shownDocks as it stands; reloadDocks later sets it from the primary
    // object.
    layout();
}

VividPalettePanel::~VividPalettePanel() = default;

VividStyle* VividPalettePanel::currentDockStyle() const {
    // Returns the style of the highlighted dock that refreshMappingPane picked, or null when no
    // dock is picked.
    return currentDock >= 0 ? docks[currentDock]->style() : nullptr;
}

// Right-aligns the header controls to the client width and places the shown docks through
// layoutPaletteDocks. It then puts the divider 80 pixels and the mapping pane 87 pixels below the
// last dock row, keeping the pane's own height with a minimum of 20.
void VividPalettePanel::layout() {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth();
    commandsMenu->setBounds(qvRect(w - 125, 5, w - 5, 22));
    deleteButton->setBounds(qvRect(w - 145, 6, w - 130, 21));
    headerLine->setBounds(qvRect(0, 24, w, 25));
    bool shown[kDockCount];
    // The shown docks are always a prefix: the first shownDocks indexes.
    for (int i = 0; i < kDockCount; ++i) shown[i] = i < shownDocks;
    qvPoint places[kDockCount];
    int y = layoutPaletteDocks(w, shown, places);
    for (int i = 0; i < kDockCount; ++i) {
        if (!shown[i]) {
            docks[i]->hide();
            dockNumbers[i]->hide();
            continue;
        }
        const qvPoint& p = places[i];
        docks[i]->setBounds(qvRect(p.x, p.y, p.x + 60, p.y + 60));
        // The number button sits 13 pixels left of its swatch, near the swatch's bottom.
        dockNumbers[i]->setBounds(qvRect(p.x - 13, p.y + 45, p.x, p.y + 58));
        docks[i]->show();
        dockNumbers[i]->show();
    }
    // max keeps the right edge at 6 or more, so a very narrow panel still gives a non-empty rect.
    divider->setBounds(qvRect(5, y + 80, std::max(6, w - 5), y + 82));
    qvRect pane;
    mappingPane->getBounds(pane);
    const int paneHeight = std::max(20, pane.getHeight());
    mappingPane->setBounds(qvRect(5, y + 87, std::max(6, w - 5), y + 87 + paneHeight));
}

bool VividPalettePanel::onSize(qvEvent& event) {
    qvPanelChild::onSize(event);
    layout();
    return false;
}

void VividPalettePanel::reloadDocks() {
    // Each dock gets the primary object's material for that part. The material is looked up in the
    // library by name, or added as a swatch from the scene's material of that name when the
    // library lacks it. No name, or defaultMtl, leaves the dock empty.
    Object* primary = primaryObject();
    VividObjectManager* objects = objectsOf();
    VividMaterialManager* materials = paletteDocument().materials;
    SceneX* scene = sceneOf();
    for (int i = 0; i < kDockCount; ++i) {
        VividStyle* shown = nullptr;
        const char* name =
            primary != nullptr && objects != nullptr ? objects->currentMaterialName(i) : nullptr;
        if (name != nullptr && std::string(name) != "defaultMtl" && materials != nullptr) {
            shown = materials->library().findByName(name);
            if (shown == nullptr && scene != nullptr)
                shown = materials->addSwatch(dynamic_cast<MaterialX*>(scene->findMaterial(name)));
        }
        docks[i]->setStyle(shown, true);
    }
    // The count of shown docks follows the primary object's kind, and layout then hides the rest.
    shownDocks = paletteDockCount(primary);
    layout();
}

void VividPalettePanel::updateControls(int) {
    // Docks are reloaded before the mapping pane, because the pane picks its dock from the docks'
    // styles.
    reloadDocks();
    refreshMappingPane(true);
    VividObjectManager* objects = objectsOf();
    std::string name;
    // The caption is empty when there is no object manager or no selected name.
    if (objects == nullptr || !objects->firstSelectedName(name)) name.clear();
    nameCaption->setTitle(name.c_str());
}

bool VividPalettePanel::isInDock(const char* material) {
    VividObjectManager* objects = objectsOf();
    // Checks all kDockCount part slots of the primary object for an exact name match. Always false
    // when there is no name, no manager or no primary object.
    if (material == nullptr || objects == nullptr || primaryObject() == nullptr) return false;
    for (int i = 0; i < kDockCount; ++i) {
        const char* name = objects->currentMaterialName(i);
        if (name != nullptr && std::string(name) == material) return true;
    }
    return false;
}

void VividPalettePanel::refreshMappingPane(bool redrawSwatches) {
    // The first dock whose style has highlight 1 becomes currentDock; it stays -1 when none does.
    currentDock = -1;
    for (int i = 0; i < kDockCount && currentDock < 0; ++i)
        if (docks[i]->style() != nullptr && docks[i]->style()->highlight() == 1) currentDock = i;
    if (redrawSwatches)
        for (VividSwatchControl* dock : docks) dock->redrawIfShown();
    Object* primary = primaryObject();
    // The pane hides when no dock is highlighted or the primary object has no layer for that part.
    MaterialStackItem* layer = currentDock >= 0 ? firstLayer(primary, currentDock) : nullptr;
    if (layer == nullptr) {
        mappingPane->hide();
        return;
    }
    mappingPane->setTitle(docks[currentDock]->style()->name());
    std::unique_ptr<qvPicture> picture =
        thumbnailPicture(*docks[currentDock]->style(), kThumbnailSide, kThumbnailSide);
    pictureFrame->setPicture(picture.get());
    mappingMenu->selectIndex(mappingMenu->indexOfId(layer->mappingStyle));
    placement->setValues(layer->transform);
    tilingMenu->selectIndex(tilingMenu->indexOfId(layer->tilingStyle));
    // Labels are indexed by tiling id minus 1, so ids 1 to 3 map to no tiling, repeat and mirror;
    // any other id keeps the label the selection gives.
    const char* labels[] = {"None - Last Color", "Tiling - Repeat", "Tiling - Mirror"};
    if (layer->tilingStyle >= 1 && layer->tilingStyle <= 3)
        tilingMenu->setLabel(labels[layer->tilingStyle - 1], false, false);
    repeatX->getEntry()->setDouble(layer->tilingX);
    repeatY->getEntry()->setDouble(layer->tilingY);
    // Repeat counts are editable only for tiling styles that take counts.
    if (tilingTakesCounts(layer->tilingStyle)) {
        repeatX->enable();
        repeatY->enable();
    } else {
        repeatX->disable();
        repeatY->disable();
    }
    mappingPane->show();
}

void VividPalettePanel::recordUndoForEdit() {
    // Makes one undo step covering every selected object and, for a material dock, the material
    // itself. Nothing is recorded when the list is empty.
    GrowArray<SceneMember*> members;
    for (Object* o : selectedObjects()) members.append(o);
    if (auto* style = dynamic_cast<VividMaterialStyle*>(currentDockStyle()))
        if (style->material() != nullptr) members.append(style->material());
    if (members.count > 0) recordUndoForMembers(members, 0);
}

void VividPalettePanel::afterDockChange() {
    // After any dock change, the 3D preview is refreshed and then the object-style swatch.
    panelLink().updateControls(kPanel3DPreview, 1);
    refreshObjectStyleSwatches();
}

void VividPalettePanel::setDock(int n, VividStyle* style, bool recordUndo) {
    if (n < 0 || n >= kDockCount) return;
    // Shows the style in the dock and applies it to part n of every selected object. A null style
    // applies defaultMtl with fixed flags in place of recordUndo.
    docks[n]->setStyle(style, true);
    VividObjectManager* objects = objectsOf();
    if (objects != nullptr) {
        if (style != nullptr)
            objects->applyMaterialToSelection(n, style->name(), recordUndo, true);
        else
            objects->applyMaterialToSelection(n, "defaultMtl", true, false);
    }
    afterDockChange();
}

void VividPalettePanel::applyDockCommand(int commandId) {
    // Ids outside the dock range are ignored; otherwise the dock's own style is applied again.
    int n = commandId - kFirstDockId;
    if (n < 0 || n >= kDockCount) return;
    setDock(n, docks[n]->style());
}

void VividPalettePanel::swapMaterials() {
    // The first dock with highlight 1 and the first with highlight 2 are the two sides of the
    // swap, and both must exist.
    int first = -1, second = -1;
    for (int i = 0; i < kDockCount; ++i) {
        VividStyle* style = docks[i]->style();
        if (style == nullptr) continue;
        if (style->highlight() == 1 && first < 0) first = i;
        if (style->highlight() == 2 && second < 0) second = i;
    }
    if (first < 0 || second < 0) {
        showAlert(
            "\rPrimary and secondary materials must be selected in the palette for swapping.");
        return;
    }
    // One undo step for the whole swap.
    GrowArray<SceneMember*> members;
    for (Object* o : selectedObjects()) members.append(o);
    if (members.count > 0) recordUndoForMembers(members, 0);
    VividStyle* a = docks[first]->style();
    VividStyle* b = docks[second]->style();
    VividObjectManager* objects = objectsOf();
    // The styles swap both in the docks and on the selection. Undo is already recorded, so the
    // applies pass false for the flag that setDock fills from recordUndo.
    docks[first]->setStyle(b, true);
    docks[second]->setStyle(a, true);
    if (objects != nullptr) {
        objects->applyMaterialToSelection(first, b->name(), false, true);
        objects->applyMaterialToSelection(second, a->name(), false, true);
    }
    afterDockChange();
}

void VividPalettePanel::deleteSelectedMaterials() {
    VividObjectManager* objects = objectsOf();
    bool recorded = false;
    // Every highlighted dock, primary or secondary, resets that part of the selection to
    // defaultMtl. Undo is recorded once, before the first reset, and not at all when nothing is
    // highlighted or there is no object manager.
    for (int i = 0; i < kDockCount; ++i) {
        VividStyle* style = docks[i]->style();
        if (style == nullptr || style->highlight() == 0 || objects == nullptr) continue;
        if (!recorded) {
            GrowArray<SceneMember*> members;
            for (Object* o : selectedObjects()) members.append(o);
            if (members.count > 0) recordUndoForMembers(members, 0);
            recorded = true;
        }
        objects->applyMaterialToSelection(i, "defaultMtl", false, true);
    }
    // Clears the library highlight, then reloads the docks so that the reset parts show as empty.
    if (VividMaterialManager* materials = paletteDocument().materials)
        materials->library().setHighlight(nullptr, false);
    reloadDocks();
    panelLink().redrawMaterialSwatch();
    afterDockChange();
}

void VividPalettePanel::refreshForMaterial(const char* material) {
    // Redraws only the docks showing the named material; when none does, neither the pane nor the
    // preview is refreshed.
    if (material == nullptr) return;
    bool any = false;
    for (VividSwatchControl* dock : docks) {
        if (dock->style() == nullptr || std::string(dock->style()->name()) != material) continue;
        dock->redrawIfShown();
        any = true;
    }
    if (!any) return;
    refreshMappingPane(false);
    panelLink().updateControls(kPanel3DPreview, 1);
    refreshObjectStyleSwatches();
}

// Computes a shared frame for the current dock's layer on each selected object. With spread, the
// world-space box of all the selected objects' bounds gives a centre and, except for camera view,
// an extent. Camera view instead uses the camera's inverse world matrix and the values from
// cameraViewSpread.
void VividPalettePanel::spreadMapping(int style, bool spread) {
    if (currentDock < 0) return;
    std::vector<Object*> selected = selectedObjects();
    Box3D box;
    if (spread)
        for (Object* o : selected) {
            Box3D b = o->bounds();
            if (b.empty()) continue;
            const Matrix4x4& world = o->worldMatrix();
            // All 8 corners are transformed, so the world box encloses a rotated object.
            for (int k = 0; k < 8; ++k) {
                Vector3D p;
                transformPoint(p, world, b.corner(k));
                box.extend(p);
            }
        }
    Vector3D centre(0, 0, 0);
    int width = 0, height = 0;
    // Without spread, or when every box is empty, the centre stays at the origin and width and
    // height stay at 0.
    if (spread && !box.empty()) {
        centre = box.center();
        if (style != kCameraViewMapping) mappingExtent(style, box, &width, &height);
    }
    // A camera view is spread only through a camera that has a picture.
    VividSceneManager* scenes = paletteDocument().scenes;
    Camera* camera = scenes != nullptr && scenes->cameraManager != nullptr
                         ? scenes->cameraManager->currentCamera()
                         : nullptr;
    Matrix4x4 cameraInverse;
    Vector3D cameraCentre;
    bool cameraSpread = false;
    if (spread && style == kCameraViewMapping) {
        VividSceneRenderer* renderer = scenes != nullptr ? scenes->renderer() : nullptr;
        // The camera case spreads only when a renderer exists, cameraViewSpread succeeds and the
        // camera's world matrix inverts; the code takes 0 from invertMatrix as success.
        cameraSpread = renderer != nullptr &&
                       cameraViewSpread(camera, renderer->pixelAspect(),
                                        static_cast<int>(renderer->outputWidth),
                                        static_cast<int>(renderer->outputHeight), cameraCentre) &&
                       invertMatrix(cameraInverse, camera->worldMatrix()) == 0;
    }
    for (Object* o : selected) {
        MaterialStackItem* layer = firstLayer(o, currentDock);
        if (layer == nullptr) continue;
        // A layer spreads when spread was chosen and, for camera view, only when the camera case
        // succeeded; otherwise it keeps only the centre.
        layer->applySpread = spread && (style != kCameraViewMapping || cameraSpread);
        if (layer->applySpread) {
            if (style == kCameraViewMapping) {
                multiplyMatrices(layer->applyObjectMatrix, o->worldMatrix(), cameraInverse);
                layer->applyCenter = cameraCentre;
            } else {
                layer->applyObjectMatrix = o->worldMatrix();
                layer->applyCenter = centre;
            }
        } else {
            layer->applyCenter = centre;
        }
        // A layer that doesn't spread always gets 0 by 0, since the extent is computed only for
        // spread non-camera styles.
        layer->applyWidth = width;
        layer->applyHeight = height;
    }
}

void VividPalettePanel::applyMapping() {
    // Repeat counts below 1 are raised to 1 and written back to the fields, so 0.5 shows as 1.
    double x = std::max(1.0, repeatX->getEntry()->getDouble());
    double y = std::max(1.0, repeatY->getEntry()->getDouble());
    repeatX->getEntry()->setDouble(x);
    repeatY->getEntry()->setDouble(y);
    const int tiling = tilingMenu->getSelectedId();
    if (tilingTakesCounts(tiling)) {
        repeatX->enable();
        repeatY->enable();
    } else {
        repeatX->disable();
        repeatY->disable();
    }
    // The field and enable updates above run even with no highlighted dock; only the layer writes
    // below need one.
    if (currentDock < 0) return;
    for (Object* o : selectedObjects()) {
        MaterialStackItem* layer = firstLayer(o, currentDock);
        if (layer == nullptr) continue;
        // Every selected object's layer for the current dock takes the pane's mapping, placement,
        // tiling and counts, and the object's geometry is marked changed.
        layer->mappingStyle = mappingMenu->getSelectedId();
        layer->setTransform(placement->transform);
        layer->tilingStyle = tiling;
        layer->tilingX = x;
        layer->tilingY = y;
        o->markGeometryChanged();
    }
}

bool VividPalettePanel::handleEvent(qvEvent& event) {
    // Non-command events go to the base panel.
    if (event.kind != kEventCommand) return qvPanelChild::handleEvent(event);
    const int id = event.sourceId;
    const int v = event.value;
    // An about-to-change notice only records undo and stops there.
    if (v == kAboutToChange) {
        recordUndoForEdit();
        return false;
    }
    // Menu commands record undo before acting, but only while a dock is highlighted.
    if ((id == kCommandsMenuId || id == kMappingMenuId || id == kTilingMenuId) &&
        currentDockStyle() != nullptr)
        recordUndoForEdit();
    switch (id) {
        case kCommandsMenuId:
            // After the commands menu acts, the object-style swatch and every control are
            // refreshed, even for other item ids.
            if (v == kSwapItem) swapMaterials();
            if (v == kDeleteItem) deleteSelectedMaterials();
            refreshObjectStyleSwatches();
            updateControls(0);
            break;
        case kDeleteButtonId:
            // The delete button resends the Delete Selected Materials command.
            sendCommand(kCommandsMenuId, kDeleteItem, kEventCommand);
            break;
        case kMappingMenuId: {
            const int style = mappingMenu->getSelectedId();
            bool spread = true;
            // With two or more selected objects and a non-UV style, the user is asked whether to
            // spread, and answer 1 counts as yes. A single object, or UV, spreads without asking.
            if (selectedObjects().size() >= 2 && style != kUVMapping)
                spread = uiHooks().askUser(
                             "\rWould you like to spread this mapping across all selected "
                             "objects?",
                             "Yes", "No", nullptr) == 1;
            spreadMapping(style, spread);
            applyMapping();
            break;
        }
        case kPlacementId:
        case kTilingMenuId:
        case kRepeatXId:
        case kRepeatYId:
            applyMapping();
            break;
        default:
            // A dock click highlights that dock's style, passing the shift state to setHighlight,
            // then refreshes the pane and the swatch panels.
            if (id >= kFirstDockId && id < kFirstDockId + kDockCount) {
                if (VividMaterialManager* materials = paletteDocument().materials)
                    materials->library().setHighlight(docks[id - kFirstDockId]->style(),
                                                      event.shiftDown != 0);
                refreshMappingPane(true);
                panelLink().redrawMaterialSwatch();
                panelLink().updateControls(kPanelMaterialSwatches, 0);
                refreshObjectStyleSwatches();
            }
            break;
    }
    // Every command ends with a layout and a 3D preview refresh.
    layout();
    panelLink().updateControls(kPanel3DPreview, 1);
    return false;
}

bool VividPalettePanel::onMouseDown(qvEvent&) {
    // A click on the panel's background clears the library highlight, then refreshes the pane and
    // the material swatch panels.
    if (VividMaterialManager* materials = paletteDocument().materials)
        materials->library().setHighlight(nullptr, false);
    refreshMappingPane(true);
    panelLink().redrawMaterialSwatch();
    panelLink().updateControls(kPanelMaterialSwatches, 0);
    return false;
}

bool VividPalettePanel::onKeyDown(qvEvent& event) {
    // Either key code sends the delete command, just as the delete button does.
    if (event.keyCode == 8 || event.keyCode == 1046) {
        sendCommand(kCommandsMenuId, kDeleteItem, kEventCommand);
        return false;
    }
    return true;
}
