// The Object List's View Set buttons, and VividObjectListPanelUIState with
// the panel's store, apply and reset of it.

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/object_list_panel.h"
// clang-format on

#include <cstring>

#include "core/command_io.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_x.h"
#include "toolkit/checkbox.h"
#include "toolkit/picture_button.h"
#include "toolkit/question_dialog.h"
#include "toolkit/value_prompts.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/tool_kind.h"
#include "ui/controls/view_set.h"
#include "ui/panels/panel_access.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"

namespace {

// Buffer sizes; each read takes one byte less, so the zeroed last byte always terminates the
// token.
constexpr int kTokenSize = 257;
constexpr int kBlockTokenSize = 65;
// The node flags a view set keeps and puts back, in the order applied.
constexpr unsigned kViewSetFlags[6] = {kNodeVis,        kNodeLocked,          kNodeEditorVis,
                                       kNodeEditorSolo, kNodeEditorSoloGhost, kNodeOpenHierarchy};

// The keyword table below is only used with this state class, so the static cast matches it.
VividObjectListPanelUIState& stateOf(CommandEnabler& target) {
    return static_cast<VividObjectListPanelUIState&>(target);
}

}  // namespace

// --- View sets ---

bool VividObjectListPanel::isViewSetUsed(int i) const {
    VividViewSet* set = viewSet(i);
    // A set counts as used only when it has both a name and at least one item; an index out of
    // range is never used.
    return set != nullptr && set->getName()[0] != '\0' && set->itemCount() > 0;
}

void VividObjectListPanel::viewSetClicked(int i, bool shift, bool alt) {
    // Order of checks: Alt on a used set clears it. An unused set, or Shift on any set, stores the
    // current state and asks for a name. Otherwise the set is applied and the selection refreshed.
    if (isViewSetUsed(i) && alt) {
        clearViewSet(i);
    } else if (!isViewSetUsed(i) || shift) {
        storeViewSet(i);
    } else {
        applyViewSet(i);
        VividSceneManager* scenes = documentScenes();
        if (scenes != nullptr && scenes->objectManager != nullptr)
            scenes->objectManager->refreshSelection(false);
    }
}

void VividObjectListPanel::storeViewSet(int i) {
    VividViewSet* set = viewSet(i);
    std::string proposal =
        isViewSetUsed(i) ? std::string(set->getName()) : "ViewSet " + std::to_string(i + 1);
    char answer[256] = {};
    // The zeroed buffer and the size minus one keep the answer terminated.
    std::strncpy(answer, proposal.c_str(), sizeof answer - 1);
    // Cancelling leaves the set as it was.
    if (!promptForText(nullptr, "View Set Name", "Set View Set Name:", -1, answer, answer)) return;
    if (set != nullptr) {
        GrowArray<VividLayer*> rows{0, 10};
        layerList_->collectLayers(rows);
        // The old contents are replaced, not merged.
        set->clear();
        set->setName(answer);
        buttons_[i]->setOn();
        for (VividLayer* row : rows) {
            // A row whose member is gone has nothing to record.
            if (row->member() == nullptr) continue;
            set->addItem(row->memberHandle(), viewSetMask(*row));
        }
    }
    refreshViewSetButtons();
}

void VividObjectListPanel::applyViewSet(int i) {
    VividViewSet* set = viewSet(i);
    if (set == nullptr) return;
    // Items whose member is gone or is not a node are skipped. Each of the six flags is set or
    // cleared from the mask, so a flag missing from the mask is cleared.
    for (int k = 0; k < set->itemCount(); ++k) {
        auto* node = dynamic_cast<DAGNode*>(memberOf(*set->itemAt(k)));
        if (node == nullptr) continue;
        const int mask = set->valueAt(k);
        for (unsigned flag : kViewSetFlags) node->setNodeFlags(flag, (mask & flag) != 0);
    }
    layerList_->refreshRowStates();
}

void VividObjectListPanel::clearViewSet(int i) {
    VividViewSet* set = viewSet(i);
    if (set == nullptr) return;
    const std::string message =
        std::string("\rWould you like to clear this View Set button?\r\rCurrently named: ") +
        set->getName();
    // Only answer 1, Yes, clears the set.
    if (askUser(nullptr, message.c_str(), "Yes", "No", nullptr, 4, "") != 1) return;
    set->clear();
    set->setName("");
    buttons_[i]->setToolTip(viewSetToolTip("", false).c_str());
    buttons_[i]->setOff();
}

void VividObjectListPanel::refreshViewSetButtons() {
    // Every button's on state and tool tip follow isViewSetUsed.
    for (int i = 0; i < viewSets_.count && i < buttons_.count; ++i) {
        const bool used = isViewSetUsed(i);
        if (used)
            buttons_[i]->setOn();
        else
            buttons_[i]->setOff();
        buttons_[i]->setToolTip(viewSetToolTip(viewSets_[i]->getName(), used).c_str());
    }
}

// --- The record ---

VividObjectListPanelUIState::VividObjectListPanelUIState() = default;

// The record owns its flat sets.
VividObjectListPanelUIState::~VividObjectListPanelUIState() {
    for (VividViewSetFlat* set : viewSets) delete set;
    viewSets.count = 0;
}

qvUIState* makeVividObjectListPanelUIState() {
    return new VividObjectListPanelUIState;
}

// Appends empty sets up to n and never removes any.
void VividObjectListPanelUIState::growViewSets(int n) {
    while (viewSets.count < n) viewSets.append(new VividViewSetFlat);
}

int VividObjectListPanelUIState::writeCommands(CommandIO& io) {
    io.writeFormatted("PreviewHeight %d\n", previewHeight);
    io.writeFormatted("Mode \"%s\"\n", toolKindName(static_cast<ToolKind>(mode)));
    io.writeFormatted("Tool \"%s\"\n", toolKindName(static_cast<ToolKind>(tool)));
    io.writeFormatted("AutoFit %d\n", autoFit ? 1 : 0);
    io.writeFormatted("ViewQuality %d\n", viewQuality);
    // The sets name the project's members: they belong to projects, not to
    // the Prefs file.
    SceneX* scene = documentScene();
    // The view sets are left out only when the current scene is in preferences mode.
    if (scene == nullptr || !scene->preferencesMode())
        for (int i = 0; i < viewSets.count; ++i) {
            io.writeFormatted("ViewSet %d\n", i);
            viewSets[i]->writeBlock(io);
        }
    // Returns -1 if any write failed.
    return io.writeFailed() ? -1 : 0;
}

int VividObjectListPanelUIState::readTool(CommandIO& io, int& field) {
    char token[kTokenSize] = {};
    // On a failed read the field keeps its old value.
    if (io.readToken(token, kTokenSize - 1) != 0) return -1;
    field = static_cast<int>(toolKindFromName(token));
    return 0;
}

int VividObjectListPanelUIState::readViewSet(CommandIO& io) {
    int index = 0;
    char begin[kBlockTokenSize] = {}, name[kBlockTokenSize] = {};
    if (io.readSwitch(&index) != 0) return -1;
    // The begin and name tokens are read only to move past them; their contents are not checked.
    if (io.readToken(begin, kBlockTokenSize - 1) != 0 ||
        io.readToken(name, kBlockTokenSize - 1) != 0)
        return -1;
    // 8 is the button count, kViewSetCount. An index outside it still has its block read, into
    // discarded_, but -1 is returned.
    if (index < 0 || index >= 8) {
        // An index outside the eight buttons: the block is read into a set
        // of its own and dropped.
        discarded_ = std::make_unique<VividViewSetFlat>();
        io.pushObject(discarded_.get());
        return -1;
    }
    // Grows to all eight sets at once, so every index from 0 to 7 exists.
    if (index >= viewSets.count) growViewSets(8);
    // The following lines fill this set until its "end" line pops it.
    io.pushObject(viewSets[index]);
    return 0;
}

int VividObjectListPanelUIState::readEnd(CommandIO& io) {
    char name[kTokenSize] = {};
    if (io.readToken(name, kTokenSize - 1) != 0) return -1;
    // An "end" that names another class returns -1 and pops nothing.
    if (std::strcmp(name, className()) != 0) return -1;
    io.popObject();
    return 0;
}

const KeywordTable& VividObjectListPanelUIState::keywords() {
    using S = VividObjectListPanelUIState;
    // Built once, on the first call.
    static const KeywordTable table({
        {"PreviewHeight",
         [](CommandIO& io, CommandEnabler& t) { return io.readSwitch(&stateOf(t).previewHeight); }},
        {"Mode",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).mode); }},
        {"Tool",
         [](CommandIO& io, CommandEnabler& t) { return stateOf(t).readTool(io, stateOf(t).tool); }},
        {"ViewQuality",
         [](CommandIO& io, CommandEnabler& t) { return io.readSwitch(&stateOf(t).viewQuality); }},
        {"AutoFit",
         [](CommandIO& io, CommandEnabler& t) {
             int value = 0;
             if (io.readSwitch(&value) != 0) return -1;
             // Any nonzero value turns Auto-Fit on.
             stateOf(t).autoFit = value != 0;
             return 0;
         }},
        {"ViewSet", keywordHandler<S, &S::readViewSet>},
        {"end", keywordHandler<S, &S::readEnd>},
    });
    return table;
}

// --- The panel's side ---

void VividObjectListPanel::resetUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividObjectListPanelUIState*>(state);
    if (s == nullptr) return;
    // Empties the sets but keeps their count and all the other fields.
    for (VividViewSetFlat* set : s->viewSets) set->clear();
}

void VividObjectListPanel::storeUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividObjectListPanelUIState*>(state);
    if (s == nullptr) return;
    s->previewHeight = previewHeight_;
    s->mode = shelf_->currentMode();
    s->tool = shelf_->currentTool();
    auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading));
    // Stored as 2 when shading is on and 0 when off.
    s->viewQuality = shading != nullptr && shading->isOn() ? 2 : 0;
    s->autoFit = preview_->autoFit();
    s->growViewSets(kViewSetCount);
    for (int i = 0; i < s->viewSets.count; ++i) {
        s->viewSets[i]->clear();
        // A slot with no panel set is left empty.
        if (VividViewSet* set = viewSet(i)) s->viewSets[i]->assignFromSet(*set);
    }
}

void VividObjectListPanel::applyUIState(qvUIState* state) {
    auto* s = dynamic_cast<VividObjectListPanelUIState*>(state);
    if (s == nullptr) return;
    previewHeight_ = s->previewHeight;
    shelf_->selectMode(s->mode);
    shelf_->selectTool(s->tool, -1, true);
    if (auto* shading = dynamic_cast<qvPictureButton*>(shelf_->findToolButton(kShelfShading))) {
        // Any nonzero quality turns shading on.
        if (s->viewQuality != 0)
            shading->setOn();
        else
            shading->setOff();
    }
    preview_->setAutoFit(s->autoFit);
    if (auto* autoFit = dynamic_cast<qvCheckbox*>(shelf_->findToolButton(kShelfAutoFit))) {
        if (s->autoFit)
            autoFit->check();
        else
            autoFit->uncheck();
    }
    // The sets' names are looked up in the current scene.
    freeViewSets();
    // Handles are made against the current scene's name table, or without a table when there is no
    // scene.
    SceneX* scene = documentScene();
    // Always eight new sets; those past the record's count stay empty.
    for (int i = 0; i < kViewSetCount; ++i) {
        auto* set = new VividViewSet;
        if (i < s->viewSets.count) {
            const VividViewSetFlat& flat = *s->viewSets[i];
            set->setName(flat.getName());
            for (int k = 0; k < flat.itemCount(); ++k)
                set->addItem(
                    NameHandle(scene != nullptr ? &scene->nameTable() : nullptr, flat.nameAt(k)),
                    flat.valueAt(k));
        }
        viewSets_.append(set);
    }
    qvEvent empty;
    // Lays the children out for the restored preview height.
    onSize(empty);
}
