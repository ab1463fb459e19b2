// VividAnimControlPanel: the four preset menus (pose, pose action,
// transition, path action). The panel chooses, asks and confirms; the track
// manager writes, applies, renames and deletes the files.
#include <cstring>
#include <string>
#include <vector>

#include "animation/anim_presets.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "toolkit/menu.h"
#include "toolkit/value_prompts.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/controls/ui_strings.h"

namespace {

// The same id as kSavePresetItem in anim_control_panel.cpp. build() and refreshPresetMenus both
// give it to "Save Preset...".
constexpr int kSaveItem = 10290;
// Each preset name at position n gets three ids: 15000+n to apply, 16000+n to rename, 17000+n to
// delete. For example, the third name gives 15002, 16002 and 17002. presetCommand separates the
// three only by comparing with 16000 and 17000.
constexpr int kApplyFirst = 15000;
constexpr int kRenameFirst = 16000;
constexpr int kDeleteFirst = 17000;
// Name buffers hold 255 characters plus the terminator.
constexpr int kNameCapacity = 256;

constexpr char kReplaceQuestion[] = "A preset with this name already exists. Replace?";

// menuId is the command id of the menu control that build() made for this kind.
struct PresetMenu {
    int menuId;
    SegmentPresetKind kind;
    const char* defaultName;
};

// The index in this table is the `which` that each save method passes to presetCommand: 0 pose, 1
// pose action, 2 transition, 3 path action.
const PresetMenu kPresetMenus[] = {
    {10286, SegmentPresetKind::Pose, "Pose Preset"},
    {10287, SegmentPresetKind::PoseAction, "Pose Action Preset"},
    {10288, SegmentPresetKind::Transition, "Transition Preset"},
    {10289, SegmentPresetKind::PathAction, "Path Action Preset"},
};

// This returns "" for an unknown number, so menu labels are never null.
const char* text(int number) {
    const char* s = uiString(number);
    return s != nullptr ? s : "";
}

// A name already in the menu is saved over, or taken, only after "Yes".
bool mayUseName(qvMenu* menu, const char* name) {
    // The test looks only at the top menu's own items, which include one apply item per preset
    // name. A name that is new there is accepted without asking.
    if (menu->findItemIndex(name) < 0) return true;
    // Only an answer of 1, the first button "Yes", allows the name.
    return uiHooks().askUser(kReplaceQuestion, "Yes", "No", nullptr) == 1;
}

}  // namespace

// Rebuilds each built preset menu from its folder's listing. A kind whose menu control doesn't
// exist is skipped.
void VividAnimControlPanel::refreshPresetMenus() {
    VividTrackManager* tracks = animControlsDocument().tracks;
    for (const PresetMenu& p : kPresetMenus) {
        auto* menu = get<qvMenu>(p.menuId);
        if (menu == nullptr) continue;
        std::vector<std::string> names;
        const char* folder = segmentPresetFolder(p.kind);
        // Listing goes through the track manager when there is one, and otherwise reads the preset
        // files directly.
        if (tracks != nullptr)
            tracks->listPresets(folder, &names, nullptr, 0, nullptr);
        else
            listPresetFiles(folder, &names, nullptr, 0, nullptr);
        // Clearing drops every item, so the fixed head is added again and the rename and delete
        // sub-menus are made anew, inside the menu's parent window.
        menu->clearItems();
        menu->addItem(text(342), kSaveItem);
        auto* rename = new qvMenu(qvRect(0, 0, 1, 1), menu->getParent(), -1, false, true, nullptr);
        menu->addSubmenu(text(343), rename);
        auto* remove = new qvMenu(qvRect(0, 0, 1, 1), menu->getParent(), -1, false, true, nullptr);
        menu->addSubmenu(text(344), remove);
        menu->addSeparator();
        // Only the pose menu gets its tip and help here.
        if (p.kind == SegmentPresetKind::Pose) {
            menu->setToolTipHelp(
                "Select a pose (dark blue bar in the timeline),\rthen choose a preset from the "
                "menu, or save\ryour own pose presets to use over and over.");
            menu->setToolTip("Presets for individual object Poses");
        }
        // A name has the same index n in all three menus, so the id alone identifies both the
        // action and the name.
        for (size_t i = 0; i < names.size(); ++i) {
            const int n = static_cast<int>(i);
            menu->addItem(names[i].c_str(), kApplyFirst + n);
            rename->addItem(names[i].c_str(), kRenameFirst + n);
            remove->addItem(names[i].c_str(), kDeleteFirst + n);
        }
    }
}

bool VividAnimControlPanel::askPresetName(char* name) {
    // Walks up to the topmost window, which owns the prompt.
    qvWindow* owner = this;
    while (owner->getParent() != nullptr) owner = owner->getParent();
    // name holds the proposal going in and the answer coming out. An empty answer counts as a
    // cancel.
    return promptForText(owner, "Preset Name", "Enter Preset Name:", -1, name, name) &&
           name[0] != '\0';
}

void VividAnimControlPanel::presetCommand(qvEvent& event, int which) {
    const PresetMenu& p = kPresetMenus[which];
    const int menuId = p.menuId;
    VividTrackManager* tracks = animControlsDocument().tracks;
    auto* menu = get<qvMenu>(menuId);
    if (tracks == nullptr || menu == nullptr) return;
    const char* folder = segmentPresetFolder(p.kind);
    // event.value carries the id of the menu item picked.
    const int id = event.value;
    int rowIndex = -1, segmentIndex = -1;
    // row is null when no segment is selected. Save and apply need it, while rename and delete
    // don't.
    TimelineRowControl* row = tracks->findPrimarySelectedSegment(&rowIndex, &segmentIndex)
                                  ? tracks->getTrackControl(rowIndex)
                                  : nullptr;
    char name[kNameCapacity] = {};
    if (id == kSaveItem) {
        // Copying at most 255 bytes into the zeroed buffer keeps it terminated.
        std::strncpy(name, p.defaultName, sizeof name - 1);
        // The prompt and the replace question come before the row check, so with no selected
        // segment the user is asked but nothing happens.
        if (!askPresetName(name) || !mayUseName(menu, name) || row == nullptr) return;
        switch (p.kind) {
            case SegmentPresetKind::Pose:
                tracks->savePosePreset(row, name);
                break;
            case SegmentPresetKind::PoseAction:
                tracks->loadPosePreset(row, name);
                break;
            case SegmentPresetKind::Transition:
                tracks->saveTransitionPreset(row, name);
                break;
            case SegmentPresetKind::PathAction:
                tracks->loadTransitionPreset(row, name);
                break;
        }
        // Rebuilds the menus so that a newly saved name is listed.
        refreshPresetMenus();
        return;
    }
    // Apart from save, ids below 15000 are ignored.
    if (id < kApplyFirst) return;
    char chosen[kNameCapacity] = {};
    // Apply items live in the top menu. When the id is not there, the sub-menus are searched, and
    // chosen stays empty when no menu has it.
    if (!menu->getItemTextById(id, chosen)) {
        // The rename and delete items live in the sub-menus.
        for (int i = 0; i < menu->itemCount(); ++i) {
            qvMenu* sub = menu->getSubmenu(i);
            if (sub != nullptr && sub->getItemTextById(id, chosen)) break;
        }
    }
    if (chosen[0] == '\0') return;
    // Tested from high to low: 17000 and above deletes, 16000 and above renames, and anything
    // lower applies.
    if (id >= kDeleteFirst) {
        tracks->deletePreset(folder, chosen, true, nullptr);
        refreshPresetMenus();
    } else if (id >= kRenameFirst) {
        std::strncpy(name, chosen, sizeof name - 1);
        if (!askPresetName(name)) return;
        // Keeping the same name does nothing. The replace question comes only when the new name
        // already exists.
        if (std::strcmp(name, chosen) == 0) return;
        if (!mayUseName(menu, name)) return;
        tracks->renamePreset(folder, chosen, name, nullptr);
        refreshPresetMenus();
    } else if (row != nullptr) {
        switch (p.kind) {
            case SegmentPresetKind::Pose:
                tracks->applyPosePresetFile(row, chosen);
                break;
            case SegmentPresetKind::PoseAction:
                tracks->applyPoseActionPresetFile(row, chosen);
                break;
            case SegmentPresetKind::Transition:
                tracks->applyTransitionPresetFile(row, chosen);
                break;
            case SegmentPresetKind::PathAction:
                tracks->applyPathActionPresetFile(row, chosen);
                break;
        }
        // After applying a preset, the animation is re-evaluated and the primary selected segment
        // is shown again with its new values.
        reevaluate();
        showSegment(-1);
    }
}

void VividAnimControlPanel::savePosePreset(qvEvent& event) {
    // The four entry points differ only in the preset menu they pass, and each handles every item
    // of that menu, not only save.
    presetCommand(event, 0);
}

void VividAnimControlPanel::savePoseActionPreset(qvEvent& event) {
    presetCommand(event, 1);
}

void VividAnimControlPanel::saveTransitionPreset(qvEvent& event) {
    presetCommand(event, 2);
}

void VividAnimControlPanel::savePathActionPreset(qvEvent& event) {
    presetCommand(event, 3);
}
