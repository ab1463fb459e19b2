#include "document/text_manager.h"

#include "document/scene_manager.h"
#include "scene/container/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "text/text_char.h"

void VividTextManager::resetCharacterFontIndexes() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    for (int b = 0; b < scene->textBlockCount(); ++b) {
        auto* block = dynamic_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr) continue;
        for (int c = 0; c < block->charCount(); ++c) {
            if (TextAttr* style = block->styleAt(block->charAt(c)->attrIndex)) style->Index = -1;
        }
    }
}
