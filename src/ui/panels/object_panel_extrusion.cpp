// The extrusion and bevel, lathe and layer-cycling panes of the Object
// Controls panel, and its bevel menus.
#include <algorithm>
#include <cstring>
#include <string>

#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/model/scene_x.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/direction_knob.h"
#include "toolkit/divider.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "toolkit/twirly_pane.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/object_panel.h"

namespace {

// Bevel menu item ids: 1 to edgeCount are custom edges, the next drawnCount ids are drawn bevels,
// 1000 + i is catalogue entry i, 10000 reloads the edges, and 20001 + j deletes drawn bevel j.
constexpr int kReloadEdgesItem = 10000;
constexpr int kFirstCatalogueItem = 1000;
constexpr int kFirstDeleteItem = 20001;

// The control of id in the current pane set, cast to T. This is null when the set has no such
// control or it is of another type.
template <typename T>
T* control(VividObjectPanel& panel, int id) {
    return dynamic_cast<T*>(panel.findControl(id));
}

void setChecked(qvCheckbox* box, bool on) {
    if (box == nullptr) return;
    if (on)
        box->check();
    else
        box->uncheck();
}

void enable(qvControl* c, bool on) {
    if (c == nullptr) return;
    if (on)
        c->enable();
    else
        c->disable();
}

// The user's bevels as the menus list them: custom edges first, then the
// drawn bevels, together no more than the menus can number.
struct UserBevels {
    // The object manager's custom edge library, or null.
    SceneX* edges = nullptr;
    // The object manager's drawn bevels if it has them, otherwise the preferences' library,
    // otherwise null.
    SceneX* drawn = nullptr;
    // Capped at kMaxUserBevelItems.
    int edgeCount = 0;   // listed
    // Gets only the room the edges leave.
    int drawnCount = 0;  // listed
    int drawnTotal = 0;  // in the library
};

// Counts the user's bevels for the menus. For example, 990 edges and 20 drawn bevels give
// edgeCount 990, drawnCount 8 and drawnTotal 20.
UserBevels userBevels(VividObjectManager* om, VividSceneManager* scenes) {
    UserBevels u;
    VividPrefs* prefs = scenes ? scenes->prefs() : nullptr;
    if (om != nullptr) u.edges = om->userEdgeStyles;
    u.drawn = om != nullptr && om->userBevelStyles != nullptr ? om->userBevelStyles
              : prefs != nullptr                              ? prefs->userBevels()
                                                              : nullptr;
    const int edges = u.edges ? u.edges->profileCount() : 0;
    u.drawnTotal = u.drawn ? u.drawn->profileCount() : 0;
    // edgeCount + drawnCount never exceeds 998, so user item ids stay below kFirstCatalogueItem.
    u.edgeCount = std::min(edges, kMaxUserBevelItems);
    u.drawnCount = std::min(u.drawnTotal, kMaxUserBevelItems - u.edgeCount);
    return u;
}

}  // namespace

// --- Building ----------------------------------------------------------------

void VividObjectPanel::buildExtrusionPane(int set) {
    qvTwirlyPane* pane = newPane(set, "Extrude and Bevel Settings", 244, true);
    qvSlider* depth = pane->addSlider(6, 20, 54, "Depth", 0, 100, 20, 1);
    depth->setNonlinear(true, 20);
    depth->setToolTip("Set the thickness of the object");
    depth->setToolTipHelp(
        "If you need a higher value than 100,\rtype it into the edit field.\r\rDepth also "
        "affects the size of the bevels.\rAs the Depth gets larger the bevels get\rfatter. If "
        "they get too fat use the Bevel\rScale to thin them down, or use the Edge\rOffset to cut "
        "into the faces of the letters.");
    qvSlider* spike = pane->addSlider(6, 44, 55, "VaderUvevev", 0, 110, 0, 0);
    spike->setToolTip("Remove long spikes sticking out of objects");
    spike->setToolTipHelp(
        "If Spike Buster doesn't work you will\rhave to edit the vector paths in the\rObject "
        "Drawing panel to remove any kinks or\rultra-tiny spikes in the paths.\r\rTo find the "
        "bad part of the model\rview the models in wireframe then\rdrag the Depth slider back "
        "and forth\rwatching the spike grow and shrink.\r\rAs it shrinks follow the tip of the "
        "spike\rback to where it comes out of the\robject.  This is where the bad vectors\rwill "
        "be that need fixing.");
    pane->addCaption(6, 70, "Outside Bevels");
    qvMenu* perimeter = pane->addMenu(6, 86, 46, 150);
    perimeter->setToolTip("Assign a bevel to a vector object");
    perimeter->setBlinkOnFocus(true);
    qvSlider* scale = pane->addSlider(6, 110, 47, "Bevel Scale", -100, 200, 100, 0);
    scale->setToolTip("Adjust the thickness of the bevel");
    scale->setToolTipHelp(
        "Bevel thickness is also influenced by the\rDepth of the object. Making the "
        "Depth\rsmaller will make the bevels thinner.\r\rYou can also use the Edge Offset "
        "to\rmake the bevels cut into the faces\rwithout scaling the bevel.");
    qvSlider* offset = pane->addSlider(6, 134, 48, "Edge Offset", -10, 10, 0, 2);
    offset->setToolTip("Makes the bevel cut into the front face");
    offset->setToolTipHelp(
        "If you make Edge Offset too small\ryou may see spikes sticking out of\ryour 3D model.  "
        "If that happens\ryou can use the Spike Buster control\rto clip them off.");
    pane->addCaption(6, 162, "Object Parts")->setToolTip("Turn parts of the object off");
    // The four part check boxes form a 2 by 2 grid: i % 2 picks the column and i / 2 the row. For
    // example, i = 3 (Hole Bevel) sits at (86, 200). Their ids, 56 to 59, are the part bits 1 << 0
    // to 1 << 3.
    static const char* parts[] = {"Front Face", "Back Face", "Outside Bevel", "Hole Bevel"};
    for (int i = 0; i < 4; ++i)
        pane->addCheckbox(6 + (i % 2) * 80, 180 + (i / 2) * 20, 56 + i, parts[i], true);
    pane->addVerticalDivider(168, 68, 168);
    pane->addCaption(176, 70, "Hole Bevels")
        ->setToolTip(
            "Controls the bevels created\rinside of holes. Like the holes\rin an A, B "
            "or O.");
    pane->addCheckboxTall(176, 86, 49, "Use Same Profile\rfor Hole Bevels", true)
        ->setToolTip("When OFF you can choose a different\rbevel for the holes in objects.");
    // The hole menu (50) is filled by buildBevelMenu, as the perimeter menu (46) is.
    qvMenu* hole = pane->addMenu(176, 118, 50, 150);
    hole->setBlinkOnFocus(true);
    pane->addCheckboxTall(176, 142, 51, "Use Same Materials\rfor Hole Bevels", true)
        ->setToolTip("When OFF you can choose a different\rmaterial for the hole bevels");
    pane->addCheckboxTall(176, 172, 52, "Use Same Scale\rfor Hole Bevels", true)
        ->setToolTip("When OFF you can choose a different\rscale for the hole bevels");
    // Hole bevel scale (53), in percent like the outside scale (47).
    pane->addSlider(176, 204, 53, "Bevel Scale", -100, 200, 100, 0);
}

void VividObjectPanel::buildLathePane(int set) {
    qvTwirlyPane* pane = newPane(set, "Lathe Settings", 172, true);
    pane->setToolTip("Controls how lathe objects are built");
    qvCaption* axisCaption = pane->addCaption(6, 20, "Build Axis");
    axisCaption->setToolTip("Select the axis around which a lathe profile is revolved");
    axisCaption->setToolTipHelp(
        "X axis creates lathe objects\r   that are lying down\rY axis creates lathe objects\r   "
        "that are standing up\rZ axis creates lathe objects\r   that are pointed toward you");
    // Axis item ids 1 to 3 are cast straight to BuildAxis when shown and when edited. Z (3) is
    // shown before any object is.
    qvMenu* axis = pane->addMenu(6, 36, 701, 100);
    axis->addItem("X Axis", 1);
    axis->addItem("Y Axis", 2);
    axis->addItem("Z Axis", 3);
    axis->selectId(3);
    pane->addCaption(6, 62, "Object Parts");
    static const char* parts[] = {"Front Faces", "Back Faces", "Outside Edges", "Hole Edges"};
    // These use the same ids, 56 to 59, as the extrusion pane's part check boxes. findControl
    // looks only in the current pane set, so both panes' code reaches its own boxes.
    for (int i = 0; i < 4; ++i) pane->addCheckbox(6, 78 + i * 20, 56 + i, parts[i], true);
    pane->addDirectionKnob(120, 20, 702, "Build Angles", 0, 360, true);
    static const char* caps[] = {"None", "Flat", "Beveled", "Pointed", "Rounded", "Domed"};
    // The two end caps differ only in row, 70 apart. The front uses menu 703 and slider 704, the
    // back menu 705 and slider 706.
    const struct {
        const char* caption;
        int menuId, sliderId;
    } ends[] = {{"Front/Top End Cap", 703, 704}, {"Back/Bottom End Cap", 705, 706}};
    for (int e = 0; e < 2; ++e) {
        qvCaption* caption = pane->addCaption(200, 20 + e * 70, ends[e].caption);
        caption->setToolTip("End caps are formed when the lathe\rprofile doesn't touch the axis");
        qvMenu* menu = pane->addMenu(200, 36 + e * 70, ends[e].menuId, 110);
        // Cap item ids 1 to 6 are cast to EndCapKind. 2, "Flat", is selected at the start.
        for (int c = 0; c < 6; ++c) menu->addItem(caps[c], c + 1);
        menu->selectId(2);
        menu->setToolTip("End caps are formed when the lathe\rprofile doesn't touch the axis");
        qvSlider* size =
            pane->addSlider(170, 60 + e * 70, ends[e].sliderId, "End Cap Size", 0, 100, 20, 0);
        size->setToolTip("Set the size of the End Cap's point or rounding");
    }
}

void VividObjectPanel::buildLayerCyclingPane(int set) {
    qvTwirlyPane* pane = newPane(set, "Layer Cycling Settings", 124, true);
    // The three number fields step by 1 and 10 and show no decimals.
    qvCapEd* start = pane->addCapEd2(6, 20, 80, 201, "Start Frame", 0, -1e9, 1e9);
    start->getEntry()->setSteps(1, 10, 0);
    qvCapEd* total = pane->addCapEd2(6, 44, 80, 202, "Total Frames", 100, -1e9, 1e9);
    total->getEntry()->setSteps(1, 10, 0);
    pane->addCheckbox(6, 70, 203, "Show before Start frame", true);
    qvCapEd* seed = pane->addCapEd2(6, 94, 80, 206, "Random Seed", 0, -1e9, 1e9);
    seed->getEntry()->setSteps(1, 10, 0);
    pane->addCaption(180, 20, "Change every");
    qvMenu* every = pane->addMenu(180, 36, 204, 110);
    // Each item's id is its frame count, so "7 Frames" is id 7. That id is passed straight to
    // setChangeCounter.
    for (int n : {1, 2, 3, 4, 5, 7, 10, 12, 15, 20, 24, 25, 30}) {
        std::string text = std::to_string(n) + (n == 1 ? " Frame" : " Frames");
        every->addItem(text.c_str(), n);
    }
    pane->addCaption(180, 62, "Sequence");
    qvMenu* sequence = pane->addMenu(180, 78, 205, 110);
    static const char* options[] = {"Play Once",     "Play Once, Hold", "Loop",
                                    "Ping Pong",     "Randomize",       "Reverse Once",
                                    "Reverse, Hold", "Reverse Loop"};
    // Sequence ids 1 to 8 are cast to CycleOption. 3, "Loop", is selected at the start.
    for (int i = 0; i < 8; ++i) sequence->addItem(options[i], i + 1);
    sequence->selectId(3);
}

// --- Showing -----------------------------------------------------------------

void VividObjectPanel::showProfileInMenu(qvMenu* menu, const char* name) {
    // A name the menu lists is selected by its display name. Otherwise the label shows the text
    // after the first colon, so "a:b" shows "b". A name ending in the colon is shown whole.
    if (menu == nullptr || name == nullptr) return;
    if (menu->selectByText(displayBevelName(name)) != -1) return;
    const char* colon = std::strchr(name, ':');
    menu->setLabel(colon != nullptr && colon[1] != '\0' ? colon + 1 : name, false, false);
}

void VividObjectPanel::showExtrusionValues(ObjectX* object) {
    ObjectXStyle* style = object->style();
    if (style == nullptr) return;
    setEntry(54, style->depth());
    setEntry(55, style->spikeAngle());
    // Scales are stored as factors and shown as percents: 1.5 shows 150.
    setEntry(47, style->perimeterXScale() * 100.0);
    setEntry(48, style->frontFaceOffset());
    showProfileInMenu(control<qvMenu>(*this, 46), style->perimeterName().name());
    const bool sameProfile = style->tracksProfile();
    setChecked(control<qvCheckbox>(*this, 49), sameProfile);
    // The hole menu is usable only when the holes do not take the perimeter profile, and "Same
    // Materials" (51) only when they do.
    enable(findControl(50), !sameProfile);
    showProfileInMenu(control<qvMenu>(*this, 50), style->holeName().name());
    setChecked(control<qvCheckbox>(*this, 51), style->tracksProperties());
    enable(findControl(51), sameProfile);
    setChecked(control<qvCheckbox>(*this, 52), style->tracksXScale());
    setEntry(53, style->holeXScale() * 100.0);
    // The hole scale field is usable only when it does not follow the outside scale.
    enable(findControl(53), !style->tracksXScale());
    for (int i = 0; i < 4; ++i)
        setChecked(control<qvCheckbox>(*this, 56 + i), (style->partFlags() & (1u << i)) != 0);
}

void VividObjectPanel::showLatheValues(ObjectX* object) {
    ObjectXStyle* style = object->style();
    if (style == nullptr) return;
    if (auto* axis = control<qvMenu>(*this, 701))
        axis->selectId(static_cast<int>(style->buildAxis()));
    for (int i = 0; i < 4; ++i)
        setChecked(control<qvCheckbox>(*this, 56 + i), (style->partFlags() & (1u << i)) != 0);
    if (auto* front = control<qvMenu>(*this, 703))
        front->selectId(static_cast<int>(style->frontEndCap()));
    if (auto* back = control<qvMenu>(*this, 705))
        back->selectId(static_cast<int>(style->backEndCap()));
    setEntry(704, style->frontEndCapSize());
    setEntry(706, style->backEndCapSize());
    if (auto* knob = control<qvDirectionKnob>(*this, 702)) {
        knob->setValue(style->buildAngleStart());
        knob->setSecondValue(style->buildAngleEnd());
    }
}

void VividObjectPanel::showLayerCyclingValues(ObjectX* object) {
    auto* cycle = dynamic_cast<ProfileM*>(object->faceProfile());
    if (cycle == nullptr) return;
    // The start frame is shown 1-based: stored 0 shows 1.
    setEntry(201, cycle->startFrame() + 1);
    // totalFrames is read from ProfileM itself, not from this object's cycle, so every
    // layer-cycling object shows the same value.
    setEntry(202, ProfileM::totalFrames());
    setChecked(control<qvCheckbox>(*this, 203), cycle->showBeforeStart());
    if (auto* every = control<qvMenu>(*this, 204)) every->selectId(cycle->changeCounter());
    if (auto* sequence = control<qvMenu>(*this, 205))
        sequence->selectId(static_cast<int>(cycle->cycleOption()));
    setEntry(206, cycle->randomSeed());
}

// --- Edits -------------------------------------------------------------------

// The bevel menus' reload and delete items; true when the edit stops there.
bool VividObjectPanel::applyBevelMenuEdit(ObjectXStyle* style, int id, int item) {
    (void)style;
    // Reload reads the edge styles again, then rebuilds the menus without forcing them:
    // refresh(true, ...) passes force false.
    if (item == kReloadEdgesItem) {
        refresh(true, false);
        return true;
    }
    // j counts from 0 for item 20001. deleteUserBevel asks first and rebuilds the menus whether or
    // not the bevel goes.
    if (item >= kFirstDeleteItem) {
        deleteUserBevel(item - kFirstDeleteItem);
        if (VividSceneManager* s = scenes())
            if (VividPrefs* prefs = s->prefs()) prefs->saveUserBevels();
        // After the menus are rebuilt, the menu's command is sent again with the item now
        // selected.
        if (auto* menu = control<qvMenu>(*this, id)) sendCommand(id, menu->getSelectedId(), 21);
        return true;
    }
    return false;
}

void VividObjectPanel::applyExtrusionEdit(ObjectX* object, ObjectXStyle* style, int id) {
    (void)object;
    switch (id) {
        // Maps the chosen item to an index for bevelProfileAt. That index space holds every drawn
        // bevel first, then every custom edge, then the catalogue. Example with 3 drawn bevels and
        // 2 edges: edge item 1 gives 3, drawn item 3 gives 0, and catalogue entry 5 gives 10.
        case 46:
        case 50: {
            auto* menu = control<qvMenu>(*this, id);
            if (menu == nullptr) return;
            const int item = menu->getSelectedId();
            const UserBevels u = userBevels(objects(), scenes());
            int index = -1;
            if (item >= 1 && item <= u.edgeCount) {
                index = u.drawnTotal + item - 1;
            } else if (item > u.edgeCount && item < kFirstCatalogueItem) {
                // Drawn items follow the edges, so item edgeCount + 1 is drawn bevel 0.
                index = item - u.edgeCount - 1;
            } else if (item >= kFirstCatalogueItem) {
                // Catalogue items are found by the text the menu shows, not by item id minus 1000.
                const std::string text = menu->shownText();
                const int catalogue = bevelCatalogueIndex(text.c_str());
                if (catalogue >= 0)
                    index = catalogue + u.drawnTotal +
                            (u.edges != nullptr ? u.edges->profileCount() : 0);
            }
            if (index < 0) return;
            Profile* profile = objects()->bevelProfileAt(*scene(), index);
            if (profile == nullptr) return;
            if (id == 46) {
                style->setPerimeterProfileByName(profile->name());
                // While "Use Same Profile" (49) is on, the hole menu is set to show the new
                // perimeter bevel as well.
                if (isChecked(49))
                    if (auto* hole = control<qvMenu>(*this, 50))
                        hole->selectByText(displayBevelName(profile->name()));
            } else {
                style->setHoleProfileByName(profile->name());
                style->extendHoleProperties();
            }
            return;
        }
        case 47:
            // The entry is a percent: 150 sets 1.5. While "Same Scale" (52) is on, the hole scale
            // field copies the same percent.
            style->setPerimeterXScale(entryValue(47) / 100.0);
            if (isChecked(52)) setEntry(53, entryValue(47));
            return;
        case 48:
            style->setFrontFaceOffset(entryValue(48));
            return;
        case 49:
            // Turning "Use Same Profile" off frees the hole menu, and also unchecks and disables
            // "Same Materials".
            if (!isChecked(49)) {
                enable(findControl(50), true);
                style->setTrackProfile(false);
                setChecked(control<qvCheckbox>(*this, 51), false);
                enable(findControl(51), false);
            } else {
                // Turning it back on copies the perimeter profile's name to the holes and locks
                // the hole menu.
                style->setTrackProfile(true);
                style->setHoleProfileByName(style->perimeterName().name());
                showProfileInMenu(control<qvMenu>(*this, 50), style->perimeterName().name());
                enable(findControl(50), false);
                enable(findControl(51), true);
            }
            // Property tracking follows the check box as it now stands, so it is always off once
            // 49 is off.
            style->setTrackProperties(isChecked(51));
            if (panelLink().hasPanel(kPanelObjectDrawing))
                panelLink().updateControls(kPanelObjectDrawing, 3);
            return;
        case 51:
            style->setTrackProperties(isChecked(51));
            return;
        case 52:
            if (!isChecked(52)) {
                enable(findControl(53), true);
                style->setTrackXScale(false);
            } else {
                style->setTrackXScale(true);
                setEntry(53, style->perimeterXScale() * 100.0);
                enable(findControl(53), false);
            }
            return;
        case 53:
            style->setHoleXScale(entryValue(53) / 100.0);
            return;
        case 54:
            style->setDepth(entryValue(54));
            return;
        case 55:
            style->setSpikeAngle(entryValue(55));
            return;
        case 56:
        case 57:
        case 58:
        case 59:
            // Ids 56 to 59 map to part bits 1, 2, 4 and 8.
            style->setPartEnabled(isChecked(id), 1u << (id - 56));
            return;
        default:
            return;
    }
}

void VividObjectPanel::applyLatheEdit(ObjectXStyle* style, int id) {
    switch (id) {
        case 701:
            if (auto* menu = control<qvMenu>(*this, 701))
                style->setBuildAxis(static_cast<BuildAxis>(menu->getSelectedId()));
            return;
        case 702:
            if (auto* knob = control<qvDirectionKnob>(*this, 702)) {
                style->setBuildAngleStart(knob->getValue());
                style->setBuildAngleEnd(knob->getSecondValue());
            }
            return;
        case 703:
        case 705:
            if (auto* menu = control<qvMenu>(*this, id)) {
                const auto kind = static_cast<EndCapKind>(menu->getSelectedId());
                if (id == 703)
                    style->setFrontEndCap(kind);
                else
                    style->setBackEndCap(kind);
            }
            return;
        case 704:
            style->setFrontEndCapSize(entryValue(704));
            return;
        case 706:
            style->setBackEndCapSize(entryValue(706));
            return;
        default:
            return;
    }
}

void VividObjectPanel::applyLayerCyclingEdit(ObjectX* object, int id) {
    auto* cycle = dynamic_cast<ProfileM*>(object->faceProfile());
    if (cycle == nullptr) return;
    switch (id) {
        case 201:
            // The 1-based entry is stored 0-based: 1 stores 0.
            cycle->setStartFrame(static_cast<int>(entryValue(201)) - 1);
            break;
        case 202:
            // Sets the total on ProfileM as a whole, not only on this object's cycle.
            ProfileM::setTotalFrames(static_cast<int>(entryValue(202)));
            break;
        case 203:
            cycle->setShowBeforeStart(isChecked(203));
            break;
        case 204:
            if (auto* menu = control<qvMenu>(*this, 204))
                cycle->setChangeCounter(menu->getSelectedId());
            break;
        case 205:
            if (auto* menu = control<qvMenu>(*this, 205))
                cycle->setCycleOption(static_cast<CycleOption>(menu->getSelectedId()));
            break;
        case 206:
            cycle->setRandomSeed(static_cast<int>(entryValue(206)));
            break;
        default:
            return;
    }
    // Each applied change reevaluates the frame with clamping. Unknown ids returned above without
    // it.
    reevaluateFrame(true);
}

// --- Bevel menus ---------------------------------------------------------------

void VividObjectPanel::buildBevelMenu(qvMenu* menu) {
    if (menu == nullptr) return;
    // Items are rebuilt from scratch in this order: Custom Edges (Reload, then one item per listed
    // edge), User-Drawn Bevels, the 8 catalogue groups, then the delete submenu. The submenus are
    // created with the menu's parent window as owner.
    menu->clearItems();
    qvWindow* owner = menu->getParent();
    const UserBevels u = userBevels(objects(), scenes());
    if (u.edgeCount > 0) {
        auto* sub = new qvMenu(qvRect(0, 0, 1, 1), owner, 0, false, true, nullptr);
        sub->addItem("Reload Custom Edges", kReloadEdgesItem);
        sub->addSeparator();
        for (int k = 0; k < u.edgeCount; ++k) {
            // An edge that is not a ProfileI keeps an empty label but still takes its id, k + 1.
            char label[520] = {};
            if (auto* edge = dynamic_cast<ProfileI*>(u.edges->profileAt(k)))
                VividObjectManager::sourceLabel(*edge, label, sizeof label);
            sub->addItem(label, k + 1);
        }
        menu->addSubmenu("Custom Edges", sub);
    }
    if (u.drawnCount > 0) {
        auto* sub = new qvMenu(qvRect(0, 0, 1, 1), owner, 0, false, true, nullptr);
        for (int j = 0; j < u.drawnCount; ++j)
            sub->addItem(u.drawn->profileAt(j)->name(), u.edgeCount + 1 + j);
        menu->addSubmenu("User-Drawn Bevels", sub);
    }
    for (int g = 0; g < kBevelGroupCount; ++g) {
        const BevelGroup& group = bevelGroup(g);
        auto* sub = new qvMenu(qvRect(0, 0, 1, 1), owner, 0, false, true, nullptr);
        for (int i = group.first; i < group.first + group.count; ++i)
            sub->addItem(bevelCatalogueName(i), kFirstCatalogueItem + i);
        menu->addSubmenu(group.title, sub);
    }
    // The delete submenu lists the same drawnCount bevels, with ids from 20001, so deleting item j
    // removes drawn bevel j.
    if (u.drawnCount > 0) {
        menu->addSeparator();
        auto* sub = new qvMenu(qvRect(0, 0, 1, 1), owner, 0, false, true, nullptr);
        for (int j = 0; j < u.drawnCount; ++j)
            sub->addItem(u.drawn->profileAt(j)->name(), kFirstDeleteItem + j);
        menu->addSubmenu("Delete User-Drawn Bevel", sub);
    }
}

void VividObjectPanel::rebuildBevelMenus(bool force, bool rescanStyles) {
    auto* perimeter = control<qvMenu>(*this, 46);
    auto* hole = control<qvMenu>(*this, 50);
    // With no perimeter menu in the current set, a forced rebuild is remembered in
    // bevelMenusStale_. The next call that finds the menu then rebuilds both menus as if forced.
    if (perimeter == nullptr) {
        if (force) bevelMenusStale_ = true;
        return;
    }
    if (bevelMenusStale_) {
        bevelMenusStale_ = false;
        force = true;
    }
    // An empty menu is built even without force. The hole menu is rebuilt when forced or when it
    // is empty.
    if (force || perimeter->itemCount() == 0) {
        buildBevelMenu(perimeter);
        if (force || (hole != nullptr && hole->itemCount() == 0)) buildBevelMenu(hole);
    } else if (hole != nullptr && hole->itemCount() == 0) {
        buildBevelMenu(hole);
    }
    // The scene's copies of the user's bevels take the library outlines again.
    SceneX* s = scene();
    const UserBevels u = userBevels(objects(), scenes());
    if (s != nullptr) {
        // A scene ProfileI takes a drawn bevel's outline when their names match, and a custom
        // edge's outline when its name matches the edge's source label.
        for (int i = 0; i < s->profileCount(); ++i) {
            auto* copy = dynamic_cast<ProfileI*>(s->profileAt(i));
            if (copy == nullptr) continue;
            for (int j = 0; j < u.drawnTotal; ++j) {
                auto* bevel = dynamic_cast<ProfileI*>(u.drawn->profileAt(j));
                if (bevel != nullptr && std::strcmp(bevel->name(), copy->name()) == 0) {
                    copy->assign(*bevel);
                    copy->outlineEdited();
                }
            }
            for (int k = 0; u.edges != nullptr && k < u.edges->profileCount(); ++k) {
                auto* edge = dynamic_cast<ProfileI*>(u.edges->profileAt(k));
                char label[520] = {};
                if (edge != nullptr) VividObjectManager::sourceLabel(*edge, label, sizeof label);
                if (edge != nullptr && std::strcmp(label, copy->name()) == 0) {
                    copy->assign(*edge);
                    copy->outlineEdited();
                }
            }
        }
    }
    // Re-select the current style's profiles, and re-orient the user's
    // profiles they point at.
    GrowArray<ObjectXStyle*> styles;
    if (VividObjectManager* om = objects())
        if (ObjectXStyle* current = om->currentProfile()) styles.append(current);
    // The current style is always handled. Every ObjectXStyle of the scene is added only when
    // rescanStyles is set, so the current style may appear twice.
    if (rescanStyles && s != nullptr)
        for (int i = 0; i < s->objectStyleCount(); ++i)
            if (auto* st = dynamic_cast<ObjectXStyle*>(s->objectStyleAt(i))) styles.append(st);
    for (ObjectXStyle* style : styles) {
        perimeter->selectByText(style->perimeterName().name());
        // The menus are set to the style's stored names, and the perimeter profile, if it is a
        // ProfileI, is oriented.
        if (auto* p = dynamic_cast<ProfileI*>(style->perimeterProfile())) p->orientProfile();
        if (hole != nullptr) hole->selectByText(style->holeName().name());
        auto* h = dynamic_cast<ProfileI*>(style->holeProfile());
        // A hole profile is oriented only when it is its own: holes do not follow the perimeter
        // profile, and it is not the same profile as the perimeter.
        if (!style->tracksProfile() && h != nullptr && h != style->perimeterProfile())
            h->orientProfile();
    }
}

// With reloadEdges, the preferences read the edge styles again and the object manager's
// userEdgeStyles is pointed at them. The menus are then rebuilt with force set to !reloadEdges, so
// a plain refresh forces the rebuild.
void VividObjectPanel::refresh(bool reloadEdges, bool rescanStyles) {
    if (reloadEdges) {
        VividSceneManager* s = scenes();
        VividPrefs* prefs = s ? s->prefs() : nullptr;
        if (prefs != nullptr) {
            prefs->loadEdgeStyles();
            if (VividObjectManager* om = objects()) om->userEdgeStyles = prefs->edgeStyles();
        }
    }
    rebuildBevelMenus(!reloadEdges, rescanStyles);
}

void VividObjectPanel::deleteUserBevel(int j) {
    const UserBevels u = userBevels(objects(), scenes());
    // j is checked against the full drawn library, drawnTotal, not only the drawnCount the menu
    // lists. The bevel is deleted only when the user answers Yes (1).
    if (j >= 0 && j < u.drawnTotal) {
        SceneMember* bevel = u.drawn->profileAt(j);
        std::string question =
            std::string("Are you sure you want to delete the user-drawn bevel:\r") + bevel->name();
        if (uiHooks().askUser(question.c_str(), "Yes", "No", nullptr) == 1) deleteMember(bevel);
    }
    // The menus are rebuilt, styles rescanned and the scene marked for writing even when nothing
    // was deleted.
    rebuildBevelMenus(true, true);
    if (SceneX* s = scene()) s->markMembersForWrite(false, 1);
}
