// The Material Editor's selection and clipboard: what is selected in the
// channel panes (a whole channel, a shader block row or a shader of a row),
// the Edit-menu operations on it and the command-menu items 4 to 7. Every
// search runs over the ten panes in id order, shown or not, and takes the
// first that matches.
#include <vector>

#include "core/ui_hooks.h"
#include "document/object_scrap.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "ui/controls/shader_block_row.h"
#include "ui/editors/material_channel.h"
#include "ui/panels/material_panel.h"

namespace {

// Pane command ids start here, so a pane's index is its command id minus this value: id 103 is
// pane 3.
constexpr int kFirstPane = 100;
// The row command that asks the row's pane to delete it.
constexpr int kRowDeleteCommand = 12;
// The pane command that adds a row at a position.
constexpr int kPaneAddCommand = 5;

}  // namespace

// Returns the list of the first pane, in id order, whose collectSelectedLayers gives a non-empty
// list, or an empty vector when none does.
std::vector<ShaderBlock> VividMaterialPanel::selectedChannelLayers() {
    for (VividMaterialChannel* pane : channelPanes) {
        std::vector<ShaderBlock> list = pane->collectSelectedLayers();
        if (!list.empty()) return list;
    }
    return {};
}

Shader* VividMaterialPanel::selectedShader() {
    for (VividMaterialChannel* pane : channelPanes) {
        if (Shader* shader = pane->firstBlockShader()) return shader;
    }
    return nullptr;
}

// Each pane is tested for a channel, then a row, then a shader before the next pane is looked at.
// So an earlier pane decides: a shader selected in pane 0 gives 3 even when pane 2 has a whole
// channel selected.
int VividMaterialPanel::selectionKind() {
    for (VividMaterialChannel* pane : channelPanes) {
        if (pane->isChannelSelected()) return 1;
        if (pane->selectedBlockItem()) return 2;
        if (pane->anyShaderSelected()) return 3;
    }
    return 0;
}

// Only the first row with an open item gets the command. The row's pane then does the deleting,
// and true means the command was sent.
bool VividMaterialPanel::sendSelectedBlockCommand() {
    for (VividMaterialChannel* pane : channelPanes) {
        int index = -1;
        if (VividShaderBlock* row = pane->blockWithOpenItem(index)) {
            row->sendCommand(kRowDeleteCommand, 0, kEventOther);
            return true;
        }
    }
    return false;
}

// Duplicates the first row with an open item into a new row just below it. The clipboard is not
// used.
bool VividMaterialPanel::insertBlockAfterSelection() {
    for (VividMaterialChannel* pane : channelPanes) {
        int index = -1;
        VividShaderBlock* row = pane->blockWithOpenItem(index);
        if (!row) continue;
        // The copy is the selected row's own layer, taken straight into the
        // new row: a channel selected in an earlier pane must not stand in
        // for it, and the clipboard keeps what it held.
        ShaderBlock layer;
        layer.copyFrom(row->getLayer());
        clearBlockSelection();
        // The selection is cleared first, then the pane is asked to add a row at index + 1. A row
        // whose open item is at index 2 gets its copy at 3.
        pane->sendCommand(kPaneAddCommand, index + 1, kEventOther);
        const int k = pane->getCommandId() - kFirstPane;
        // If the add made no row at that position, nothing is filled in, but true is still
        // returned.
        if (index + 1 < pane->getRows().count) {
            VividShaderBlock* added = pane->getRows()[index + 1];
            MaterialX* material = editedMaterial();
            MaterialChannel* channel = material ? material->channel(k) : nullptr;
            // The second argument is true only when the edited material's channel k is single.
            // Without a material it is false.
            added->setLayer(layer, channel && channel->kind == MaterialChannel::kSingle);
            added->clearSelection();
            afterPaste(k);
        }
        return true;
    }
    return false;
}

// kind is always set to selectionKind(), even when the answer is false. Pasting needs a clipboard
// content that matches a selection in some pane: channel layers need a selected channel, a shader
// block a selected row, and a shader a selected shader.
bool VividMaterialPanel::canPaste(int& kind) {
    kind = selectionKind();
    ObjectScrap& clip = scrap();
    if (clip.hasChannelLayers()) {
        for (VividMaterialChannel* pane : channelPanes) {
            if (pane->isChannelSelected()) return true;
        }
    }
    if (clip.shaderBlock()) {
        for (VividMaterialChannel* pane : channelPanes) {
            if (pane->selectedBlockItem()) return true;
        }
    }
    if (clip.shader()) {
        for (VividMaterialChannel* pane : channelPanes) {
            if (pane->anyShaderSelected()) return true;
        }
    }
    return false;
}

// Stores the pane's controls into channel k and shows the channel again, so the pane reflects what
// was stored. It then relinks media to the current scene and notifies with the pane's command id
// and value 2.
void VividMaterialPanel::afterPaste(int k) {
    VividMaterialChannel* pane = channelPanes[k];
    MaterialX* material = editedMaterial();
    MaterialChannel* channel = material ? material->channel(k) : nullptr;
    pane->storeChannel(channel);
    pane->showChannel(channel);
    pane->relinkMedia(sceneHooks().currentScene());
    sendCommand(kFirstPane + k, 2, kEventOther);
}

// Tries the same three cases in the same order as canPaste and acts on the first matching pane.
// Undo is recorded only when a material is being edited.
bool VividMaterialPanel::pasteFromScrap() {
    int kind = 0;
    if (!canPaste(kind)) return false;
    ObjectScrap& clip = scrap();
    MaterialX* material = editedMaterial();
    if (clip.hasChannelLayers()) {
        for (int k = 0; k < channelPanes.count; ++k) {
            VividMaterialChannel* pane = channelPanes[k];
            if (!pane->isChannelSelected()) continue;
            if (material) recordUndoForMember(material, 0);
            std::vector<ShaderBlock> list;
            clip.channelLayers(list);
            pane->pasteChannelLayers(list);
            pane->relinkMedia(sceneHooks().currentScene());
            sendCommand(kFirstPane + k, 2, kEventOther);
            return true;
        }
    }
    if (const ShaderBlock* block = clip.shaderBlock()) {
        for (int k = 0; k < channelPanes.count; ++k) {
            VividMaterialChannel* pane = channelPanes[k];
            ShaderBlock* target = pane->selectedBlockItem();
            if (!target) continue;
            if (material) recordUndoForMember(material, 0);
            MaterialChannel* channel = material ? material->channel(k) : nullptr;
            target->copyFrom(*block);
            // The pasted block takes useLumForAlpha from the target channel, not from the block it
            // was copied from.
            if (channel) target->useLumForAlpha = channel->usesLuminanceForAlpha();
            afterPaste(k);
            return true;
        }
    }
    if (const Shader* shader = clip.shader()) {
        for (int k = 0; k < channelPanes.count; ++k) {
            VividMaterialChannel* pane = channelPanes[k];
            if (!pane->anyShaderSelected()) continue;
            if (material) recordUndoForMember(material, 0);
            // True is returned once undo is recorded, even when the shader is not replaced. Only a
            // successful replace refreshes the pane.
            if (pane->replaceSelectedShader(shader)) afterPaste(k);
            return true;
        }
    }
    return false;
}

bool VividMaterialPanel::canCopy() {
    return selectionKind() != 0;
}

// Copies the first kind found, in this order: selected channel layers, a selected row's block, a
// selected shader.
bool VividMaterialPanel::copy() {
    std::vector<ShaderBlock> list = selectedChannelLayers();
    if (!list.empty()) {
        scrap().setChannelLayers(list);
        return true;
    }
    for (VividMaterialChannel* pane : channelPanes) {
        if (ShaderBlock* layer = pane->selectedBlockItem()) {
            scrap().setShaderBlock(layer);
            return true;
        }
    }
    if (Shader* shader = selectedShader()) {
        scrap().setShader(shader);
        return true;
    }
    return false;
}

// Nothing is removed or copied. When anything is selected the panel beeps and reports the command
// handled.
bool VividMaterialPanel::cut() {
    if (!selectedChannelLayers().empty() || selectionKind() == 2 || selectedShader()) {
        uiHooks().beep();
        return true;
    }
    return false;
}

bool VividMaterialPanel::duplicate() {
    return insertBlockAfterSelection();
}

// A row with an open item is deleted through its pane. Any other selection only beeps.
bool VividMaterialPanel::deleteSelection() {
    if (sendSelectedBlockCommand()) return true;
    if (selectionKind() != 0) {
        uiHooks().beep();
        return true;
    }
    return false;
}
