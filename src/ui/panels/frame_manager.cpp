#include "ui/panels/frame_manager.h"

#include <cstring>
#include <string>

#include "core/afile.h"
#include "core/afile_io.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/message_loop.h"
#include "toolkit/window.h"
#include "ui/panels/frame_window.h"

namespace {

// The slot of each Panel-menu position: Output, 3D Preview, Object List,
// Object Controls, Object Drawing, Object Style Swatches, Material Editor,
// Material Docks, Material Splits, Material Swatches, Light Editor, Light
// Swatches, Lighting Style Swatches, Batch Project Rendering.
constexpr int kSlotOfPosition[kPanelMenuItems] = {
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
    kPanelBatchRendering,
};

constexpr const char* kWorkspaceSuffixes[] = {"System Workspaces", "User Workspaces",
                                              "Button Workspaces"};

VividFrameManager& managerOf(CommandEnabler& target) {
    return static_cast<VividFrameManager&>(target);
}

// Reads count integers; false when one does not read.
bool readInts(CommandIO& io, int* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (io.readSwitch(&values[i]) != kStreamOk) return false;
    }
    return true;
}

}  // namespace

VividFrameManager::VividFrameManager() : buttonWorkspaces_(kWorkspaceButtonCount) {
    previousLink_ = frameManagerLink();
    setFrameManagerLink(this);
}

VividFrameManager::~VividFrameManager() {
    destroyPanels();
    if (frameManagerLink() == this) setFrameManagerLink(previousLink_);
}

// --- The keyword block ---

int VividFrameManager::writeCommands(CommandIO& io) {
    io.writeFormatted("OrigScreenSize %d %d\n", origScreenWidth, origScreenHeight);
    io.writeFormatted("WindowLocation %d %d %d %d\n", location_.left, location_.top,
                      location_.right, location_.bottom);
    for (int slot = 0; slot < kPanelCount; ++slot) {
        const double* place = panelLocations_[slot];
        io.writeFormatted("PanelLocation %d  %g %g %g %g\n", slot, place[0], place[1], place[2],
                          place[3]);
    }
    if (currentLayout_) {
        currentLayout_->treeType = kCurrentTree;
        currentLayout_->writeBlock(io);
    }
    return io.writeFailed() ? -1 : 0;
}

const KeywordTable& VividFrameManager::keywords() {
    using M = VividFrameManager;
    static const KeywordTable table({
        {"OrigScreenSize",
         [](CommandIO& io, CommandEnabler& t) -> int {
             int size[2] = {};
             // A number that does not read stops nothing.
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
    if (io.readToken(name, sizeof name) != kStreamOk) return -1;
    // The panels' interface-state records join with the panels.
    if (std::strcmp(name, "qvFrameTree") != 0) return -1;
    reading_.push_back(std::make_unique<qvFrameTree>());
    io.pushObject(reading_.back().get());
    return 0;
}

int VividFrameManager::endCommand(CommandIO& io) {
    char name[256] = {};
    if (io.readToken(name, sizeof name) != kStreamOk) return -1;
    if (std::strcmp(name, className()) != 0) return -1;
    io.popObject();
    return 0;
}

std::unique_ptr<qvFrameTree> VividFrameManager::ownRead(qvFrameTree* tree) {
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
            captureLayout(ownRead(tree).release());
            break;
    }
}

qvWindow* VividFrameManager::setupWindow() {
    return window_;
}

void VividFrameManager::setPanelLocation(int slot, const double values[4]) {
    if (slot < 0 || slot >= kPanelCount) return;
    bool negative = false;
    for (int i = 0; i < 4; ++i) negative = negative || values[i] < 0;
    for (int i = 0; i < 4; ++i) panelLocations_[slot][i] = negative ? 0.0 : values[i];
}

const double* VividFrameManager::panelLocation(int slot) const {
    return slot >= 0 && slot < kPanelCount ? panelLocations_[slot] : nullptr;
}

void VividFrameManager::applyWindowLocation() {
    if (!locationKnown_ || window_ == nullptr) return;
    placeWindow(location_);
}

void VividFrameManager::placeWindow(const qvRect& rect) {
    qvRect placed = rect;
    // The frame's client area in screen pixels: below its title and menu
    // bar. A window recorded on a larger screen, or by a program that did
    // not record its place, is brought inside, made smaller where it does
    // not fit.
    HWND frame = frameWindowHandle();
    RECT client;
    if (frame != nullptr && GetClientRect(frame, &client) && client.right > 0 &&
        client.bottom > 0) {
        MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&client), 2);
        qvRect area(client.left, client.top, client.right, client.bottom);
        if (placed.getWidth() > area.getWidth()) {
            placed.setWidth(area.getWidth(), qvRect::kAnchorStart);
        }
        if (placed.getHeight() > area.getHeight()) {
            placed.setHeight(area.getHeight(), qvRect::kAnchorStart);
        }
        placed.keepInside(area);
    }
    MoveWindow(window_->getHwnd(), placed.left, placed.top, placed.getWidth(), placed.getHeight(),
               TRUE);
}

// --- Workspaces ---

qvFrameTree* VividFrameManager::captureLayout(qvFrameTree* tree) {
    if (tree == nullptr) {
        setWindowLocation(nullptr);
        return currentLayout_.get();
    }
    if (tree != currentLayout_.get()) currentLayout_.reset(tree);
    return currentLayout_.get();
}

void VividFrameManager::setCurrentLayout(qvFrameTree* tree) {
    if (tree == nullptr) {
        setWindowLocation(nullptr);
        return;
    }
    if (tree == currentLayout_.get()) return;
    qvRect bounds = tree->root ? tree->root->rect : qvRect();
    auto copy = std::make_unique<qvFrameTree>(*tree, 1.0, 1.0, bounds);
    std::strcpy(copy->name, "Current");
    currentLayout_ = std::move(copy);
}

void VividFrameManager::appendSystemTree(qvFrameTree* tree) {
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

qvFrameTree* VividFrameManager::buttonWorkspace(int n) const {
    return n >= 0 && n < kWorkspaceButtonCount && n < static_cast<int>(buttonWorkspaces_.size())
               ? buttonWorkspaces_[n].get()
               : nullptr;
}

void VividFrameManager::freeLayouts() {
    systemWorkspaces_.clear();
    userWorkspaces_.clear();
    for (auto& button : buttonWorkspaces_) button.reset();
}

bool VividFrameManager::workspacePath(int kind, PathName& out) {
    if (kind < kSystemWorkspaces || kind > kButtonWorkspaces) return false;
    GrowString name = makeProductName(kProductName, kWorkspaceSuffixes[kind]);
    return makerAppDataFolder(out, name.cString());
}

int VividFrameManager::loadWorkspaces(int kind) {
    if (kind < kSystemWorkspaces || kind > kButtonWorkspaces) return -1;
    if (kind == kSystemWorkspaces) systemWorkspaces_.clear();
    if (kind == kUserWorkspaces) userWorkspaces_.clear();
    if (kind == kButtonWorkspaces) buttonWorkspaces_.clear();
    int result = 0;
    PathName path;
    if (!workspacePath(kind, path)) {
        result = -1;
    } else {
        AFile file(path.c_str());
        result = file.openRead();
        if (result == 0) {
            AFileIO io(this);
            io.useInput(&file);
            int depth = io.depth();
            io.pushObject(this);
            while (io.depth() > depth && io.isOpen()) {
                int status = io.readNextCommand();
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

qvWindow* VividFrameManager::panel(int) const {
    return nullptr;
}

bool VividFrameManager::isPanelShown(int slot) const {
    return panel(slot) != nullptr;
}

void VividFrameManager::togglePanel(int) {}

int VividFrameManager::commandIdAt(int position) {
    return position >= 0 && position < kPanelMenuItems ? kSlotOfPosition[position] : -1;
}

int VividFrameManager::slotOfCommandId(int slot) {
    for (int position = 0; position < kPanelMenuItems; ++position) {
        if (kSlotOfPosition[position] == slot) return position;
    }
    return -1;
}

void VividFrameManager::buildPanels(bool, bool) {
    if (window_) return;
    window_ = new VividFrameWindow(location_, "Solidarium");
    // Made centred on the screen with the recorded size as its client
    // area; then placed where it was recorded, or kept inside the frame.
    RECT made;
    GetWindowRect(window_->getHwnd(), &made);
    placeWindow(locationKnown_ ? location_ : qvRect(made.left, made.top, made.right, made.bottom));
}

void VividFrameManager::destroyPanels() {
    delete window_;
    window_ = nullptr;
}

void VividFrameManager::showWindow() {
    if (!window_) return;
    window_->show();
    UpdateWindow(window_->getHwnd());
}

void VividFrameManager::hideWindow() {
    if (window_) window_->hide();
}

void VividFrameManager::setWindowLocation(const qvRect* rect) {
    if (rect) {
        location_ = *rect;
        locationKnown_ = true;
        return;
    }
    if (!window_) return;
    // The window's rectangle on the screen; while it is maximized or
    // minimized, the one it comes back to.
    HWND hwnd = window_->getHwnd();
    RECT r;
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if ((IsZoomed(hwnd) || IsIconic(hwnd)) && GetWindowPlacement(hwnd, &placement)) {
        r = placement.rcNormalPosition;
    } else if (!GetWindowRect(hwnd, &r)) {
        return;
    }
    location_.set(r.left, r.top, r.right, r.bottom);
    locationKnown_ = true;
    origScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    origScreenHeight = GetSystemMetrics(SM_CYSCREEN);
}
