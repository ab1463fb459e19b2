/*
 * Owns the frame window and the panel registry: each slot of kSlots gets a panel wrapped in a
 * holder, either a workspace holder that frames can show or an extra holder that no layout places.
 * It records the window's placement, each slot's location and the per-slot interface-state
 * records, and writes and reads them as a keyword block. Layout trees are kept as one current
 * layout plus system, user and button workspace lists, each list stored in its own file. Trees
 * read from a file are parked in reading_ until the toolkit hands them back through takeLayout,
 * which sorts them by tree type. The constructor also installs this manager as the toolkit's link.
 */
#include "ui/panels/frame_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile.h"
#include "core/afile_io.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/message_loop.h"
#include "toolkit/panel.h"
#include "toolkit/picture.h"
#include "toolkit/ui_state.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/animation/forces_panel.h"
#include "ui/editors/palette_panel.h"
#include "ui/editors/profile_panel.h"
#include "ui/output/render_panel.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/light_panel.h"
#include "ui/panels/light_style_panel.h"
#include "ui/panels/lighting_style_panel.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/material_style_panel.h"
#include "ui/panels/object_editor_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/panels/object_style_panel.h"
#include "ui/panels/output_panel.h"
#include "ui/panels/preview_panel.h"

namespace {

// Registry factory: builds a panel of the slot's class in the frame area.
template <class Panel>
qvPanelChild* makePanel(const qvRect& rect, qvWindow* parent) {
    return new Panel(rect, parent);
}

// Registry factory for a slot's interface-state record.
template <class Record>
qvUIState* makeRecord() {
    return new Record;
}

// One slot of the registry: its holder's title, its panel class (none where
// the class is not built; a slot that is neither a workspace slot nor an
// extra slot is never created, whatever its class), the preferred size given to the panel
// (-1 for the panel's own), whether its holder scrolls across and down,
// and its interface-state record class.
struct SlotEntry {
    const char* title;
    qvPanelChild* (*makePanel)(const qvRect&, qvWindow*);
    int width;
    int height;
    bool scrollsAcross;
    bool scrollsDown;
    qvUIState* (*makeRecord)();
};

// The panels, by slot.
const SlotEntry kSlots[kPanelCount] = {
    {"Output", makePanel<VividOutputPanel>, -1, -1, false, false, nullptr},
    {"3D Preview", makePanel<Vivid3DPanel>, 0, 0, false, false, makeRecord<Vivid3DPanelUIState>},
    {"Animation Timeline", makePanel<VividAnimTimelinePanel>, 975, 400, false, false, nullptr},
    {"Animation Controls", makePanel<VividAnimControlPanel>, 975, 400, true, true, nullptr},
    {"Object Controls", makePanel<VividObjectPanel>, 336, 520, true, true, nullptr},
    {"Object Style Swatches", makePanel<VividObjectStylePanel>, 316, 415, false, false,
     makeRecord<VividObjectStylePanelUIState>},
    {"Material Editor", makePanel<VividMaterialPanel>, 358, 270, true, true,
     makeRecord<VividMaterialPanelUIState>},
    {"Material Docks", makePanel<VividPalettePanel>, 302, 160, true, true, nullptr},
    {"Material Swatches", makePanel<VividMaterialStylePanel>, 316, 415, false, false,
     makeRecord<VividMaterialStylePanelUIState>},
    {"Light Editor", makePanel<VividLightPanel>, 320, 275, true, true, nullptr},
    {"Light Swatches", makePanel<VividLightStylePanel>, 316, 415, false, false,
     makeRecord<VividLightStylePanelUIState>},
    {"Lighting Style Swatches", makePanel<VividLightingStylePanel>, 316, 415, false, false,
     makeRecord<VividLightingStylePanelUIState>},
    {"Material Splits", makePanel<VividProfilePanel>, 0, 0, false, false, nullptr},
    {"Forces", makePanel<VividForcesPanel>, 180, 360, false, true, nullptr},
    {"Object Drawing", makePanel<VividObjectEditorPanel>, 350, 300, false, false,
     makeRecord<VividObjectEditorPanelUIState>},
    {"Object List", makePanel<VividObjectListPanel>, 300, 300, false, false,
     makeRecord<VividObjectListPanelUIState>},
    {"Batch Project Rendering", makePanel<VividRenderPanel>, 300, 300, false, false, nullptr},
};

// The slot of each Panel-menu position: Output, 3D Preview, Object List,
// Object Controls, Object Drawing, Object Style Swatches, Material Editor,
// Material Docks, Material Splits, Material Swatches, Light Editor, Light
// Swatches, Lighting Style Swatches. These are the workspace slots.
constexpr int kMenuSlots[kPanelMenuItems] = {
    kPanelOutput,
    kPanel3DPreview,
    kPanelObjectList,
    kPanelObjectControls,
    kPanelObjectDrawing,
    kPanelObjectStyleSwatches,
    kPanelMaterialEditor,
    kPanelMaterialDocks,
    kPanelMaterialSplits,
    kPanelMaterialSwatches,
    kPanelLightEditor,
    kPanelLightSwatches,
    kPanelLightingStyleSwatches,
};
// The slots created in a holder that no layout places.
constexpr int kExtraSlots[] = {kPanelAnimationTimeline, kPanelBatchRendering};
// The order in which the records are made.
constexpr int kRecordOrder[] = {1, 15, 14, 5, 6, 8, 10, 11};

// Indexed by the workspace kind in workspacePath and saveWorkspaces, so the order follows
// kSystemWorkspaces..kButtonWorkspaces.
constexpr const char* kWorkspaceSuffixes[] = {"System Workspaces", "User Workspaces",
                                              "Button Workspaces"};
// Frame pictures past the tab pictures take consecutive ids from here.
constexpr int kFirstBarPictureId = 22020;

enum SlotKind { kNoSlot, kWorkspaceSlot, kDetachedSlot };

// The menu list is searched first, so a slot in both lists would count as a workspace slot.
SlotKind kindOfSlot(int slot) {
    for (int s : kMenuSlots) {
        if (s == slot) return kWorkspaceSlot;
    }
    for (int s : kExtraSlots) {
        if (s == slot) return kDetachedSlot;
    }
    return kNoSlot;
}

// The keyword handlers cast their target with this; the target has to be a VividFrameManager.
VividFrameManager& managerOf(CommandEnabler& target) {
    return static_cast<VividFrameManager&>(target);
}

// Reads count integers; false when one does not read.
bool readInts(CommandIO& io, int* values, int count) {
    // Values read before a failure stay written into values.
    for (int i = 0; i < count; ++i) {
        if (io.readSwitch(&values[i]) != kStreamOk) return false;
    }
    return true;
}

int screenSizeX() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int screenSizeY() {
    return GetSystemMetrics(SM_CYSCREEN);
}

// The top-left corner of the MDI client on the screen, (0, 0) without one.
POINT mdiClientOrigin() {
    // With an MDI client, window positions are kept relative to its corner, which this supplies.
    POINT origin = {0, 0};
    RECT r;
    if (HWND client = mdiClientHandle(); client != nullptr && GetWindowRect(client, &r)) {
        origin = {r.left, r.top};
    }
    return origin;
}

}  // namespace

VividFrameManager::VividFrameManager()
    : uiStates_(kPanelCount), buttonWorkspaces_(kWorkspaceButtonCount) {
    for (int i = 0; i < kFramePictureCount; ++i) {
        // Example: picture kTabPictureCount gets id 22020, the next one 22021.
        int id = i < kTabPictureCount ? kFirstTabPictureId + i
                                      : kFirstBarPictureId + (i - kTabPictureCount);
        framePictures_[i] = std::make_unique<qvPicture>(id);
    }
    // The frames draw with the first twelve; a table already installed
    // stays.
    for (int i = 0; i < kTabPictureCount; ++i) {
        if (!tabPictures[i]) tabPictures[i] = framePictures_[i].get();
    }
    origScreenWidth = screenSizeX();
    origScreenHeight = screenSizeY();
    // The default window leaves 175 pixels across and 200 down of the screen.
    windowWidth_ = origScreenWidth - 175;
    windowHeight_ = origScreenHeight - 200;
    for (auto& place : panelLocations_) {
        place[0] = 0;
        place[1] = 0;
        // Each slot starts at location (0, 0, 1, 1) until a file or the holders say otherwise.
        place[2] = 1;
        place[3] = 1;
    }
    // Every slot in kRecordOrder has a record class in kSlots, so makeRecord is never null here;
    // slots missing from the list keep a null record, which writing, saving and restoring skip.
    for (int slot : kRecordOrder) uiStates_[slot].reset(kSlots[slot].makeRecord());
    // The previous link is kept so the destructor can put it back.
    previousLink_ = frameManagerLink();
    setFrameManagerLink(this);
}

VividFrameManager::~VividFrameManager() {
    // The frames let go of their holders before the holders are deleted.
    if (window_) window_->getTree().clear();
    deleteHolders();
    delete window_;
    window_ = nullptr;
    for (int i = 0; i < kTabPictureCount; ++i) {
        // Only the entries this manager installed are cleared; a table entry someone else set
        // stays.
        if (tabPictures[i] == framePictures_[i].get()) tabPictures[i] = nullptr;
    }
    freeLayouts();
    // The link is restored only if no later manager has replaced this one.
    if (frameManagerLink() == this) setFrameManagerLink(previousLink_);
}

// --- The keyword block ---

int VividFrameManager::writeCommands(CommandIO& io) {
    // The panels store their state first, so the records written below are current.
    savePanelStates();
    io.writeFormatted("OrigScreenSize %d %d\n", origScreenWidth, origScreenHeight);
    io.writeFormatted("WindowLocation %d %d %d %d\n", windowLeft_, windowTop_,
                      windowLeft_ + windowWidth_, windowTop_ + windowHeight_);
    // No PanelLocation lines are written before buildPanels or after destroyPanels, because
    // panelHolders_ is empty then.
    for (int slot = 0; slot < static_cast<int>(panelHolders_.size()); ++slot) {
        const double* place = panelLocations_[slot];
        io.writeFormatted("PanelLocation %d  %g %g %g %g\n", slot, place[0], place[1], place[2],
                          place[3]);
    }
    if (currentLayout_) {
        // Tagged as the current tree so that, read back, takeLayout's default case makes it the
        // current layout again.
        currentLayout_->treeType = kCurrentTree;
        currentLayout_->writeBlock(io);
    }
    for (const auto& record : uiStates_) {
        if (record) record->writeBlock(io);
    }
    // Any failed write in the block gives kStreamError, not only the last.
    return io.writeFailed() ? kStreamError : kStreamOk;
}

// Built once on the first call and shared by every manager.
const KeywordTable& VividFrameManager::keywords() {
    using M = VividFrameManager;
    // A value of the first three that does not read stores nothing and
    // stops nothing, so that older files still load.
    static const KeywordTable table({
        {"OrigScreenSize",
         [](CommandIO& io, CommandEnabler& t) -> int {
             int size[2] = {};
             if (readInts(io, size, 2)) {
                 managerOf(t).origScreenWidth = size[0];
                 managerOf(t).origScreenHeight = size[1];
             }
             return 0;
         }},
        {"WindowLocation",
         [](CommandIO& io, CommandEnabler& t) -> int {
             int r[4] = {};
             if (readInts(io, r, 4)) {
                 qvRect rect(r[0], r[1], r[2], r[3]);
                 managerOf(t).setWindowLocation(&rect);
             }
             return 0;
         }},
        {"PanelLocation",
         [](CommandIO& io, CommandEnabler& t) -> int {
             int slot = 0;
             double values[4] = {};
             // A location with a missing value is dropped whole; an out-of-range slot is ignored
             // by setPanelLocation.
             if (io.readSwitch(&slot) != kStreamOk) return 0;
             for (double& value : values) {
                 if (io.readDouble(&value) != kStreamOk) return 0;
             }
             managerOf(t).setPanelLocation(slot, values);
             return 0;
         }},
        {"begin", keywordHandler<M, &M::beginCommand>},
        {"end", keywordHandler<M, &M::endCommand>},
    });
    return table;
}

int VividFrameManager::beginCommand(CommandIO& io) {
    char name[64] = {};
    // A block name that does not read stops the read with an error.
    if (io.readToken(name, sizeof name) != kStreamOk) return kStreamError;
    for (const auto& record : uiStates_) {
        // A block named after a record class is read into that record.
        if (record && std::strcmp(name, record->className()) == 0) {
            io.pushObject(record.get());
            return kStreamOk;
        }
    }
    if (std::strcmp(name, "qvFrameTree") != 0) return kStreamError;
    // A frame tree is made here and kept in reading_ until takeLayout claims it; any other name is
    // an error.
    reading_.push_back(std::make_unique<qvFrameTree>());
    io.pushObject(reading_.back().get());
    return kStreamOk;
}

int VividFrameManager::endCommand(CommandIO& io) {
    char name[256] = {};
    if (io.readToken(name, sizeof name) != kStreamOk) return kStreamError;
    // Only an end naming this class pops; any other name is an error.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    io.popObject();
    return kStreamOk;
}

qvUIState* VividFrameManager::uiState(int slot) const {
    // Null for out-of-range slots and for slots without a record class.
    return slot >= 0 && slot < kPanelCount ? uiStates_[slot].get() : nullptr;
}

// --- The panel registry ---

void VividFrameManager::buildPanels(bool setUpMode, bool modal) {
    // Called again while the window exists, it does nothing.
    if (window_) return;
    int screenWidth = screenSizeX(), screenHeight = screenSizeY();
    // A screen size that was never a screen counts as this one.
    double sx = origScreenWidth > 0 ? static_cast<double>(screenWidth) / origScreenWidth : 1.0;
    double sy = origScreenHeight > 0 ? static_cast<double>(screenHeight) / origScreenHeight : 1.0;
    // A window under 100 pixels or more than 10000 pixels away is replaced by the default
    // placement; that default is scaled like any other value.
    if (windowWidth_ < 100 || windowHeight_ < 100 || windowLeft_ > 10000 || windowTop_ > 10000 ||
        windowLeft_ < -10000 || windowTop_ < -10000) {
        windowLeft_ = 25;
        windowTop_ = 25;
        windowWidth_ = screenWidth - 175;
        windowHeight_ = screenHeight - 200;
    }
    windowLeft_ = static_cast<int>(sx * windowLeft_);
    windowTop_ = static_cast<int>(sy * windowTop_);
    windowWidth_ = static_cast<int>(sx * windowWidth_);
    windowHeight_ = static_cast<int>(sy * windowHeight_);
    if (windowTop_ <= 0) {
        // The bottom edge stays where it was.
        windowHeight_ += windowTop_;
        windowTop_ = 0;
    }
    // The placement now belongs to this screen, so a later write and reload does not scale it
    // again.
    origScreenWidth = screenWidth;
    origScreenHeight = screenHeight;

    qvRect rect(windowLeft_, windowTop_, windowLeft_ + windowWidth_, windowTop_ + windowHeight_);
    window_ =
        new VividFrameWindow(rect, nullptr, "Untitled", setUpMode, modal, currentLayout_.get());
    setUpMode_ = setUpMode;
    // Made centred; its client area goes to the recorded place.
    placeMdiChild(window_->getHwnd(), windowLeft_, windowTop_, windowWidth_, windowHeight_);
    for (int n = 0; n < kWorkspaceButtonCount; ++n) {
        qvFrameTree* tree = buttonWorkspaces_[n].get();
        // Button workspaces with no name or no root are dropped before the workspace menu lists
        // them.
        if (tree != nullptr && (tree->name[0] == '\0' || !tree->root)) buttonWorkspaces_[n].reset();
    }
    window_->buildWorkspaceMenu();

    qvWindow* area = window_->getFrameArea();
    // Every slot pushes exactly one entry onto each holder vector, so both have kPanelCount
    // entries and a slot has at most one non-null holder.
    for (int n = 0; n < kPanelCount; ++n) {
        SlotKind kind = kindOfSlot(n);
        const SlotEntry& entry = kSlots[n];
        if (kind == kNoSlot || entry.makePanel == nullptr) {
            panelHolders_.push_back(nullptr);
            detachedHolders_.push_back(nullptr);
            continue;
        }
        qvRect bounds(0, 0, 0, 0);
        // Bounds stay empty unless both sizes are positive.
        if (entry.width > 0 && entry.height > 0) bounds.set(0, 0, entry.width, entry.height);
        qvPanelChild* made = entry.makePanel(bounds, area);
        // A width of -1 keeps the panel's own preferred size; otherwise the entry's sizes are
        // used, so a 0 entry sets a preferred size of 0.
        if (entry.width < 0) {
            made->setPreferredWidth(made->getPreferredWidth(), false);
            made->setPreferredHeight(made->getPreferredHeight(), false);
        } else {
            made->setPreferredWidth(entry.width, false);
            made->setPreferredHeight(entry.height, false);
        }
        auto* holder = new qvPanel(bounds, area, entry.title, n);
        // Normalises the stored location in place (any negative value zeroes all four) before the
        // holder copies it.
        setPanelLocation(n, panelLocations_[n]);
        std::copy(panelLocations_[n], panelLocations_[n] + 4, holder->location);
        made->hide();
        // A holder waits hidden in the frame area until a frame shows it.
        holder->hide();
        holder->setPanel(made);
        if (kind == kWorkspaceSlot) {
            panelHolders_.push_back(holder);
            detachedHolders_.push_back(nullptr);
            // Only workspace holders get scrolling set; extra holders keep the holder's own
            // setting.
            holder->setScrollAllowed(entry.scrollsAcross, entry.scrollsDown);
        } else {
            panelHolders_.push_back(nullptr);
            detachedHolders_.push_back(holder);
        }
        // Marks the holder as made here; panelFrame only hands out workspace holders with this
        // flag.
        holder->managerFlag = true;
    }
}

void VividFrameManager::deleteHolders() {
    for (qvPanel* holder : panelHolders_) delete holder;
    for (qvPanel* holder : detachedHolders_) delete holder;
    panelHolders_.clear();
    detachedHolders_.clear();
}

void VividFrameManager::destroyPanels() {
    // Nothing built, nothing to tear down.
    if (!window_ && panelHolders_.empty() && detachedHolders_.empty()) return;
    // The Material Editor's material is the one it shows at the next start.
    auto* editor = dynamic_cast<VividMaterialPanel*>(panel(kPanelMaterialEditor));
    if (editor != nullptr && scenes_ != nullptr)
        if (MaterialX* material = editor->editedMaterial())
            scenes_->savedMaterialName = material->name();
    // The order matters: states and caches are taken while the panels still exist, and the tree
    // lets go of the holders before they are deleted with the window.
    savePanelStates();
    releaseAllViewCaches();
    // The scene's cached textures belong to the views that go now.
    documentUi().clearTextureCache();
    // The frames hand their holders back before the holders go.
    if (window_) window_->getTree().clear();
    deleteHolders();
    delete window_;
    window_ = nullptr;
}

qvPanelChild* VividFrameManager::panel(int slot) const {
    // Both vectors have the same length once built, so this bound covers detachedHolders_ too.
    if (slot < 0 || slot >= static_cast<int>(panelHolders_.size())) return nullptr;
    if (qvPanel* holder = panelHolders_[slot]) return holder->getPanel();
    if (qvPanel* holder = detachedHolders_[slot]) return holder->getPanel();
    return nullptr;
}

qvPanel* VividFrameManager::panelFrame(int slot, bool includeDetached) {
    if (slot < 0 || slot >= static_cast<int>(panelHolders_.size())) return nullptr;
    qvPanel* holder = panelHolders_[slot];
    // With includeDetached, a workspace holder is preferred and an extra holder is the fallback;
    // without it, extra slots give null.
    if (includeDetached) return holder ? holder : detachedHolders_[slot];
    return holder && holder->managerFlag ? holder : nullptr;
}

bool VividFrameManager::isPanelShown(int slot) const {
    // panelFrame is not const, hence the cast; nothing is changed.
    qvPanel* holder = const_cast<VividFrameManager*>(this)->panelFrame(slot, false);
    bool selected = false;
    return holder && window_ && window_->findPanel(holder, selected);
}

void VividFrameManager::showPanel(int slot) {
    qvPanel* holder = panelFrame(slot, false);
    if (!holder || !window_) return;
    bool selected = false;
    // A holder in no frame is placed; one already in a frame but not its selected tab is passed to
    // the tree's forEachFrame and the window refreshed; a selected one is left as is.
    if (!window_->findPanel(holder, selected)) {
        window_->placePanel(holder);
    } else if (!selected) {
        window_->getTree().forEachFrame(holder);
        window_->refresh();
    }
}

void VividFrameManager::togglePanel(int slot) {
    qvPanel* holder = panelFrame(slot, false);
    if (!holder || !window_) return;
    bool selected = false;
    // Only a panel that is the selected tab is removed; a hidden tab is brought forward instead.
    if (window_->findPanel(holder, selected) && selected) {
        window_->removePanel(holder);
    } else {
        showPanel(slot);
    }
}

int VividFrameManager::commandIdAt(int position) {
    // Example: position 2 gives kPanelObjectList; positions off the menu give -1.
    return position >= 0 && position < kPanelMenuItems ? kMenuSlots[position] : -1;
}

// Takes a slot and gives its Panel-menu position, -1 for slots not on the menu such as Forces.
int VividFrameManager::slotOfCommandId(int slot) {
    for (int position = 0; position < kPanelMenuItems; ++position) {
        if (kMenuSlots[position] == slot) return position;
    }
    return -1;
}

void VividFrameManager::savePanelStates() {
    for (int n = 0; n < static_cast<int>(panelHolders_.size()); ++n) {
        qvPanel* holder = panelHolders_[n];
        // Only workspace holders store state; extra slots have no records.
        if (holder && holder->getPanel() && uiStates_[n]) {
            holder->getPanel()->storeUIState(uiStates_[n].get());
        }
    }
}

void VividFrameManager::restorePanelStates() {
    for (int n = 0; n < static_cast<int>(panelHolders_.size()); ++n) {
        qvPanel* holder = panelHolders_[n];
        if (holder && holder->getPanel() && uiStates_[n]) {
            holder->getPanel()->applyUIState(uiStates_[n].get());
        }
    }
    // The selection is refreshed after all panels have their state back.
    if (objects_) objects_->refreshSelection(false);
}

void VividFrameManager::resetPanels(bool resetStates) {
    // While panel updates are held, nothing is refreshed.
    if (panelUpdatesHeld_) return;
    for (int n = 0; n < static_cast<int>(panelHolders_.size()); ++n) {
        qvPanel* holder = panelHolders_[n];
        if (!holder || !holder->getPanel()) continue;
        holder->getPanel()->updateFromDocument(0);
        // Extra panels are refreshed below but never have their state reset.
        if (resetStates && uiStates_[n]) holder->getPanel()->resetUIState(uiStates_[n].get());
    }
    for (qvPanel* holder : detachedHolders_) {
        if (holder && holder->getPanel()) holder->getPanel()->updateFromDocument(0);
    }
}

void VividFrameManager::setPanelLocation(int slot, const double values[4]) {
    if (slot < 0 || slot >= kPanelCount) return;
    bool negative = false;
    // Any negative value makes all four zero, so {0.2, -1, 0.5, 0.5} is stored as zeros.
    for (int i = 0; i < 4; ++i) negative = negative || values[i] < 0;
    double place[4];
    for (int i = 0; i < 4; ++i) place[i] = negative ? 0.0 : values[i];
    std::copy(place, place + 4, panelLocations_[slot]);
}

const double* VividFrameManager::panelLocation(int slot) const {
    return slot >= 0 && slot < kPanelCount ? panelLocations_[slot] : nullptr;
}

qvPicture* VividFrameManager::framePicture(int n) const {
    return n >= 0 && n < kFramePictureCount ? framePictures_[n].get() : nullptr;
}

void VividFrameManager::setWindowLocation(const qvRect* rect) {
    if (rect) {
        windowLeft_ = rect->left;
        windowTop_ = rect->top;
        windowWidth_ = rect->getWidth();
        windowHeight_ = rect->getHeight();
        return;
    }
    // With no rect, the location is measured from the window; without a window it stays as it was.
    if (!window_) return;
    // The corner of the client area, taking the left and the bottom border
    // each as half of the horizontal border.
    int x = 0, y = 0, w = 0, h = 0;
    window_->getScreenPosition(x, y);
    window_->getWindowSize(w, h);
    qvRect client;
    window_->getClientRect(client);
    int border = w - client.getWidth();
    // Example: outer width 808 and client width 800 give border 8 and half 4, so x grows by 4;
    // with outer height 830 and client height 800, y grows by 26.
    int half = static_cast<int>(border * 0.5);
    x += border - half;
    y += h - client.getHeight() - half;
    POINT origin = mdiClientOrigin();
    windowLeft_ = x - origin.x;
    windowTop_ = y - origin.y;
    // The client size is stored as the window size, matching what buildPanels and placeMdiChild
    // take.
    windowWidth_ = client.getWidth();
    windowHeight_ = client.getHeight();
}

qvRect VividFrameManager::windowLocation() const {
    return qvRect(windowLeft_, windowTop_, windowLeft_ + windowWidth_, windowTop_ + windowHeight_);
}

int VividFrameManager::applyWindowLocation() {
    if (!window_) return 0;
    placeMdiChild(window_->getHwnd(), windowLeft_, windowTop_, windowWidth_, windowHeight_);
    // Always 0, with or without a window.
    return 0;
}

void VividFrameManager::showWindow() {
    if (!window_) return;
    if (scenes_) scenes_->checkOffscreenWindows();
    window_->buildWorkspaceMenu();
    window_->show();
    window_->markForRedraw();
    // Paints at once instead of waiting for the message loop.
    UpdateWindow(window_->getHwnd());
}

void VividFrameManager::hideWindow() {
    if (window_) window_->hide();
}

void VividFrameManager::releaseAllViewCaches() {
    if (window_) window_->releaseViewCachesOfTree();
}

// --- Layouts and workspaces ---

std::unique_ptr<qvFrameTree> VividFrameManager::copyWindowTree() {
    if (!window_) return nullptr;
    qvFrameTree& live = window_->getTree();
    qvRect bounds = live.root ? live.root->getFrameRect() : qvRect();
    // A copy at scale 1 sized to the live root's frame; null without a window.
    return std::make_unique<qvFrameTree>(live, 1.0, 1.0, bounds);
}

void VividFrameManager::createCurrentLayout(const qvRect& rect, qvWindow*) {
    if (!window_) return;
    // Replaces any current layout with a single root frame; the window argument is not used.
    currentLayout_ = std::make_unique<qvFrameTree>();
    std::snprintf(currentLayout_->name, sizeof currentLayout_->name, "%s", "Current");
    currentLayout_->makeRoot(kPanelCount, rect);
    // The Output panel in front: the first tab.
    if (!panelHolders_.empty()) currentLayout_->root->selected = kPanelOutput;
}

void VividFrameManager::ensureCurrentLayout() {
    // A current layout is made from the live tree's bounds only when none exists.
    if (window_ && !currentLayout_) {
        qvFrameTree& live = window_->getTree();
        qvRect bounds = live.root ? live.root->getFrameRect() : qvRect();
        createCurrentLayout(bounds, window_->getFrameArea());
    }
    // Applying the current layout reaches setCurrentLayout with the same tree, which returns at
    // once, so this does not recurse.
    if (currentLayout_) applyLayout(currentLayout_.get(), false);
    if (window_) window_->buildWorkspaceMenu();
}

void VividFrameManager::setCurrentLayout(qvFrameTree* tree) {
    if (tree == nullptr) {
        if (!window_) return;
        // Null means the live tree, and the window's placement is measured first.
        tree = &window_->getTree();
        setWindowLocation(nullptr);
    }
    if (tree == currentLayout_.get()) return;
    if (!currentLayout_) {
        // Without a current layout the given tree is not copied: ensureCurrentLayout makes one
        // from the live window instead, or nothing without a window.
        ensureCurrentLayout();
        return;
    }
    qvRect bounds = tree->root ? tree->root->getFrameRect() : qvRect();
    // The current layout is always a copy, so the caller keeps ownership of tree.
    currentLayout_ = std::make_unique<qvFrameTree>(*tree, 1.0, 1.0, bounds);
}

void VividFrameManager::recordWindow() {
    // Needs the window; every caller checks for it first.
    int x = 0, y = 0, w = 0, h = 0;
    window_->getScreenPosition(x, y);
    window_->getWindowSize(w, h);
    if (mdiClientHandle() != nullptr) {
        POINT origin = mdiClientOrigin();
        x -= origin.x;
        y -= origin.y;
        // The window is moved to the relative position it was measured at, keeping its size.
        MoveWindow(window_->getHwnd(), x, y, w, h, TRUE);
    }
    windowLeft_ = x;
    windowTop_ = y;
    // Unlike setWindowLocation, the outer window size is stored.
    windowWidth_ = w;
    windowHeight_ = h;
    for (int n = 0; n < static_cast<int>(panelHolders_.size()); ++n) {
        static const double kNowhere[4] = {0, 0, 0, 0};
        // A slot with no workspace holder gets location zero.
        setPanelLocation(n, panelHolders_[n] ? panelHolders_[n]->location : kNowhere);
    }
}

qvFrameTree* VividFrameManager::captureLayout(qvFrameTree* tree) {
    if (tree != nullptr) {
        // A given tree is owned from here on; the previous current layout is deleted, unless the
        // tree already is the current one.
        if (tree != currentLayout_.get()) currentLayout_.reset(tree);
        return currentLayout_.get();
    }
    // Without a window the current layout stays: nothing replaces it.
    if (!window_) return currentLayout_.get();
    // The placement is recorded before the live tree is copied.
    recordWindow();
    currentLayout_ = copyWindowTree();
    return currentLayout_.get();
}

void VividFrameManager::applyLayout(qvFrameTree* tree, bool deleteAfterwards) {
    if (tree == nullptr) return;
    // Copies the tree into the current layout unless it already is it; either way the window is
    // arranged from the tree passed in.
    setCurrentLayout(tree);
    if (window_) {
        window_->applyTree(*tree);
        // A tree with a view type carries the 3D Preview's arrangement: its
        // split, the two split fractions and the cameras of the four views.
        auto* preview = dynamic_cast<Vivid3DPanel*>(panel(kPanel3DPreview));
        if (tree->viewType != 0 && preview != nullptr) {
            preview->setSplit(tree->viewType);
            preview->setHorizontalSplit(tree->horizSplit);
            preview->setVerticalSplit(tree->vertSplit);
            for (int view = 1; view <= 4; ++view)
                preview->setViewCamera(view, tree->camera[view - 1].c_str());
            preview->updateControls(0);
        }
    }
    // The caller's tree is deleted only when asked to and when it is not the current layout, which
    // the manager owns.
    if (deleteAfterwards && tree != currentLayout_.get()) delete tree;
}

void VividFrameManager::applySystemWorkspaceAt(int n) {
    if (qvFrameTree* tree = systemWorkspace(n)) applyLayout(tree, false);
}

void VividFrameManager::applyUserWorkspaceAt(int n) {
    if (qvFrameTree* tree = userWorkspace(n)) applyLayout(tree, false);
}

bool VividFrameManager::deleteUserWorkspaceAt(int n) {
    qvFrameTree* tree = userWorkspace(n);
    if (tree == nullptr) return false;
    char question[kFrameTreeNameCapacity + 64];
    std::snprintf(question, sizeof question, "\rAre you sure you want to delete '%s'?", tree->name);
    // Only an answer of 1 deletes; the user workspace file is not rewritten here.
    if (uiHooks().askUser(question, "Yes", "No", nullptr) != 1) return false;
    userWorkspaces_.erase(userWorkspaces_.begin() + n);
    return true;
}

namespace {

bool findNamed(const std::vector<std::unique_ptr<qvFrameTree>>& list, const char* name,
               int* index) {
    for (size_t i = 0; i < list.size(); ++i) {
        // The first exact, case-sensitive match wins.
        if (std::strcmp(list[i]->name, name) != 0) continue;
        if (index) *index = static_cast<int>(i);
        return true;
    }
    return false;
}

}  // namespace

bool VividFrameManager::findSystemWorkspaceNamed(const char* name, int* index) const {
    return findNamed(systemWorkspaces_, name, index);
}

bool VividFrameManager::findUserWorkspaceNamed(const char* name, int* index) const {
    return findNamed(userWorkspaces_, name, index);
}

int VividFrameManager::saveWorkspace(const char* name, bool system) {
    std::unique_ptr<qvFrameTree> tree = copyWindowTree();
    if (!tree) return kStreamError;
    storeViewSettings(*tree);
    // The name is cut to fit the tree's name buffer.
    std::snprintf(tree->name, sizeof tree->name, "%s", name);
    tree->treeType = system ? kSystemTree : kUserTree;
    // A workspace of the same name in the same list is replaced in place; a
    // new one goes to the end. The other list is never touched.
    auto& list = system ? systemWorkspaces_ : userWorkspaces_;
    int index = 0;
    if (findNamed(list, name, &index)) {
        list[index] = std::move(tree);
    } else {
        list.push_back(std::move(tree));
    }
    // The whole list of that kind is rewritten to its file.
    return saveWorkspaces(system ? kSystemWorkspaces : kUserWorkspaces);
}

void VividFrameManager::storeViewSettings(qvFrameTree& tree) {
    // The view type and the cameras; the split fractions stay the new
    // tree's halves.
    auto* preview = dynamic_cast<Vivid3DPanel*>(panel(kPanel3DPreview));
    if (preview == nullptr) return;
    tree.viewType = preview->splitCode();
    for (int view = 1; view <= 4; ++view) {
        const char* name = preview->viewCameraName(view);
        // A view without a camera is stored as an empty name.
        tree.camera[view - 1] = name != nullptr ? name : "";
    }
}

void VividFrameManager::appendSystemTree(qvFrameTree* tree) {
    // The list takes ownership; a null tree is ignored.
    if (tree != nullptr) systemWorkspaces_.emplace_back(tree);
}

void VividFrameManager::appendUserTree(qvFrameTree* tree) {
    if (tree != nullptr) userWorkspaces_.emplace_back(tree);
}

void VividFrameManager::appendButtonTree(qvFrameTree* tree) {
    if (tree == nullptr) return;
    // Loading starts from no entries; an entry past the eight buttons is kept
    // but never shown.
    buttonWorkspaces_.emplace_back(tree);
}

qvFrameTree* VividFrameManager::systemWorkspace(int n) const {
    return n >= 0 && n < systemWorkspaceCount() ? systemWorkspaces_[n].get() : nullptr;
}

qvFrameTree* VividFrameManager::userWorkspace(int n) const {
    return n >= 0 && n < userWorkspaceCount() ? userWorkspaces_[n].get() : nullptr;
}

qvFrameTree* VividFrameManager::buttonWorkspace(int n) {
    // An index must be below both the eight buttons and the list length.
    return n >= 0 && n < kWorkspaceButtonCount && n < static_cast<int>(buttonWorkspaces_.size())
               ? buttonWorkspaces_[n].get()
               : nullptr;
}

void VividFrameManager::assignButtonWorkspace(int n, qvFrameTree* tree) {
    if (n < 0 || n >= kWorkspaceButtonCount) {
        // The tree is owned even when the index is out of range, and so is deleted.
        delete tree;
        return;
    }
    if (static_cast<int>(buttonWorkspaces_.size()) < kWorkspaceButtonCount) {
        // Grows to eight so any button index can be set; a longer list is left as it is.
        buttonWorkspaces_.resize(kWorkspaceButtonCount);
    }
    buttonWorkspaces_[n].reset(tree);
}

int VividFrameManager::workspaceCount(int type) {
    if (type == kSystemTree) return systemWorkspaceCount();
    if (type == kUserTree) return userWorkspaceCount();
    // Button workspaces are not counted here.
    return 0;
}

qvFrameTree* VividFrameManager::workspace(int type, int n) {
    if (type == kSystemTree) return systemWorkspace(n);
    if (type == kUserTree) return userWorkspace(n);
    return nullptr;
}

void VividFrameManager::freeLayouts() {
    releaseAllViewCaches();
    systemWorkspaces_.clear();
    userWorkspaces_.clear();
    // Button entries go null but the list keeps its length; the current and saved layouts are not
    // freed here.
    for (auto& button : buttonWorkspaces_) button.reset();
}

bool VividFrameManager::workspacePath(int kind, PathName& out) {
    if (kind < kSystemWorkspaces || kind > kButtonWorkspaces) return false;
    GrowString name = makeProductName(kProductName, kWorkspaceSuffixes[kind]);
    // Fails for kinds outside the three lists or when the folder cannot be made.
    return makerAppDataFolder(out, name.cString());
}

int VividFrameManager::saveWorkspaces(int kind) {
    PathName path;
    if (!workspacePath(kind, path)) return kStreamError;
    GrowString name = makeProductName(kProductName, kWorkspaceSuffixes[kind]);
    // The new file is written beside the old one, which it replaces only
    // once every write succeeded.
    std::string target = path.c_str();
    std::string pending = target + ".~write";
    AFile file(pending.c_str());
    int result = file.create();
    if (result == 0) {
        bool hex = hexThumbnails();
        // Thumbnails are written as hex for the whole file and the previous mode is restored
        // afterwards.
        setHexThumbnails(true);
        AFileIO io(this);
        io.useOutput(&file, true);
        if (kind == kSystemWorkspaces) {
            for (auto& tree : systemWorkspaces_) tree->writeBlock(io);
        } else if (kind == kUserWorkspaces) {
            for (auto& tree : userWorkspaces_) tree->writeBlock(io);
        } else {
            for (auto& tree : buttonWorkspaces_) {
                if (tree) {
                    tree->writeBlock(io);
                } else {
                    // An unassigned button is written as an empty button block, so the buttons
                    // after it keep their positions when read back.
                    qvFrameTree unassigned;
                    unassigned.treeType = kButtonTree;
                    unassigned.writeBlock(io);
                }
            }
        }
        result = io.flushOutput() == kStreamOk && !io.writeFailed() ? 0 : kStreamError;
        setHexThumbnails(hex);
        file.close();
        // A failed rename counts as a failed save, and the pending file is then removed.
        if (result == 0 && std::rename(pending.c_str(), target.c_str()) != 0) result = kStreamError;
        if (result != 0) std::remove(pending.c_str());
    }
    // Any failure, from create to rename, shows the same alert and returns nonzero.
    if (result != 0) {
        char message[512];
        std::snprintf(message, sizeof message,
                      "\rUnable to open '%s' file for writing.\r\rSettings may not be saved "
                      "properly.",
                      name.cString());
        showAlert(message);
    }
    return result;
}

int VividFrameManager::loadWorkspaces(int kind) {
    if (kind < kSystemWorkspaces || kind > kButtonWorkspaces) return kStreamError;
    // The list of this kind is emptied first, so a file that fails to read leaves it empty or
    // partly read.
    if (kind == kSystemWorkspaces) systemWorkspaces_.clear();
    if (kind == kUserWorkspaces) userWorkspaces_.clear();
    if (kind == kButtonWorkspaces) buttonWorkspaces_.clear();
    int result = 0;
    PathName path;
    if (!workspacePath(kind, path)) {
        result = kStreamError;
    } else {
        AFile file(path.c_str());
        result = file.openRead();
        if (result == 0) {
            AFileIO io(this);
            io.useInput(&file);
            int depth = io.depth();
            io.pushObject(this);
            // Commands are read until the depth drops back, the input closes, the stream ends or a
            // command fails; a failure becomes the result.
            while (io.depth() > depth && io.isOpen()) {
                int status = io.readNextCommand();
                // Each command's message is shown as soon as it arrives.
                if (commandMessage()[0] != '\0') showAlert(commandMessage());
                if (status == kStreamEnd) break;
                if (status != kStreamOk) {
                    result = status;
                    break;
                }
            }
        }
    }
    // Blocks that never ended are dropped.
    reading_.clear();
    if (kind == kButtonWorkspaces) {
        // Padded to eight, then entries with no name or no root are dropped, as buildPanels does.
        if (buttonWorkspaces_.size() < kWorkspaceButtonCount) {
            buttonWorkspaces_.resize(kWorkspaceButtonCount);
        }
        for (int n = 0; n < kWorkspaceButtonCount; ++n) {
            qvFrameTree* tree = buttonWorkspaces_[n].get();
            if (tree != nullptr && (tree->name[0] == '\0' || !tree->root)) {
                buttonWorkspaces_[n].reset();
            }
        }
    }
    return result;
}

void VividFrameManager::toggleSavedLayout(qvFrameTreeNode* node) {
    if (savedLayout_) {
        // The second call puts the saved arrangement back and forgets it.
        applyLayout(savedLayout_.get(), false);
        savedLayout_.reset();
        return;
    }
    if (!window_ || node == nullptr || !window_->getTree().root) return;
    savedLayout_ = copyWindowTree();
    // The first call keeps a copy of the live tree and shows the node alone, filling the root's
    // frame; the local tree is only copied, so its going out of scope is harmless.
    qvFrameTree alone(*node, window_->getTree().root->getFrameRect());
    applyLayout(&alone, false);
}

// --- The toolkit's link ---

std::unique_ptr<qvFrameTree> VividFrameManager::ownRead(qvFrameTree* tree) {
    // A tree from reading_ moves out of it; any other pointer is wrapped as is, so the result
    // always owns the tree.
    for (auto it = reading_.begin(); it != reading_.end(); ++it) {
        if (it->get() != tree) continue;
        std::unique_ptr<qvFrameTree> owned = std::move(*it);
        reading_.erase(it);
        return owned;
    }
    return std::unique_ptr<qvFrameTree>(tree);
}

void VividFrameManager::takeLayout(qvFrameTree* tree) {
    if (tree == nullptr) return;
    switch (tree->treeType) {
        case kSystemTree:
            appendSystemTree(ownRead(tree).release());
            break;
        case kUserTree:
            appendUserTree(ownRead(tree).release());
            break;
        case kButtonTree:
            appendButtonTree(ownRead(tree).release());
            break;
        default:
            // Trees of any other type, such as a current tree from the keyword block, become the
            // current layout.
            captureLayout(ownRead(tree).release());
            break;
    }
}

qvWindow* VividFrameManager::setupWindow() {
    return window_;
}

qvWindow* VividFrameManager::frameArea() {
    return window_ ? window_->getFrameArea() : nullptr;
}
