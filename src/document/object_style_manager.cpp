// The object-style swatch library: its entries, deleting them and the block
// of a library file.
#include <cstring>
#include <memory>

#include "core/command_io.h"
#include "document/swatch_managers.h"
#include "document/swatch_styles.h"
#include "scene/container/scene_hooks.h"
#include "scene/container/scene_x.h"
#include "scene/undo/undo_history.h"

namespace {

std::unique_ptr<VividStyle> newObjectStyleRecord(SceneX* scene) {
    return std::make_unique<VividObjectStyle>(scene);
}

}  // namespace

VividObjectStyleManager::VividObjectStyleManager()
    : SwatchManagerBase(SwatchKind::ObjectStyle, 1) {}

const KeywordTable& VividObjectStyleManager::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<VividObjectStyleManager, &VividObjectStyleManager::readBegin>},
    });
    return table;
}

int VividObjectStyleManager::writeCommands(CommandIO& io) {
    return writeSceneAndPlacedEntries(io);
}

// "SceneX" reads into the manager's scene, "VividObjectStyle" begins a
// record on it; anything else, or no scene, fails.
int VividObjectStyleManager::readBegin(CommandIO& io) {
    return readSceneOrRecord(io, "VividObjectStyle", &newObjectStyleRecord);
}

void VividObjectStyleManager::deleteSwatches(bool onlyHighlighted, bool deleteFiles) {
    for (int i = library_->count() - 1; i >= 0; --i) {
        VividStyle* e = library_->entry(i);
        if (onlyHighlighted && e->highlight() == 0) continue;
        if (deleteFiles) deleteSwatchFile(kind_, *e);
        library_->remove(e);
    }
    if (SceneX* current = currentScene()) {
        clearUndoHistory(*current);
        current->markMembersForWrite(true, 7);
    }
    library_->updateColumnCount();
    if (deleteFiles) {
        library_->compact();
        writeIndex(nullptr, true);
    }
    swatchUi().refresh(SwatchPanel::ObjectStyleBin);
}

VividStyle* VividObjectStyleManager::findStyleByName(const char* name) const {
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        if (std::strcmp(e->name(), name) == 0) return e;
    }
    return nullptr;
}

void VividObjectStyleManager::markStyleNeedsUpdate(const char* name) {
    if (auto* style = dynamic_cast<VividObjectStyle*>(findStyleByName(name)))
        style->setNeedsUpdate(true);
}
