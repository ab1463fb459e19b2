#include "document/text_block_fonts.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/text_manager.h"
#include "text/fonts/font.h"
#include "text/text_block.h"

namespace {

// The installed font a style names: its Index when that is a position in
// the list, else the first font of its Name.
const FontRecord* systemFontOf(const TextAttr& style) {
    const auto& list = VividTextManager::systemFonts();
    int index = style.Index;
    if (index < 0 || index >= static_cast<int>(list.size()) || list[index]->fullName != style.Name)
        index = VividTextManager::indexOfFont(style.Name.c_str());
    if (index < 0 && style.Index >= 0 && style.Index < static_cast<int>(list.size()))
        index = style.Index;
    return index >= 0 ? list[index].get() : nullptr;
}

FontType fontTypeOf(const FontRecord& record) {
    if (record.kind == kFontType1 || isType1FontFile(record.filePath.c_str())) return kFontType1;
    return record.kind == kFontOpenTypeCff ? kFontOpenTypeCff : kFontTrueType;
}

}  // namespace

void reloadTextBlockFonts(TextBlock& block) {
    // Before the installed fonts are collected there is nothing to load
    // from: the block keeps the fonts it has.
    if (VividTextManager::systemFonts().empty()) return;
    block.clearFonts();
    const int styles = block.styleCount();
    std::vector<const FontRecord*> faces(styles);
    for (int i = 0; i < styles; ++i) faces[i] = systemFontOf(*block.styleAt(i));

    for (int i = 0; i < styles; ++i) {
        TextAttr& style = *block.styleAt(i);
        const FontRecord* face = faces[i];
        if (face == nullptr) {
            style.Index = -1;
            continue;
        }
        // Earlier styles of the same face made its font already, for the
        // characters of this style too.
        int made = -1;
        for (int f = 0; f < block.fontCount() && made < 0; ++f)
            if (block.fontAt(f)->fontName == face->fullName) made = f;
        if (made >= 0 && !block.fontAt(made)->filePath.empty()) {
            style.Index = made;
            continue;
        }

        const FontType type = fontTypeOf(*face);
        GrowArray<std::uint16_t> codes;
        if (type != kFontType1) {
            std::vector<std::uint16_t> wanted;
            for (int c = 0; c < block.charCount(); ++c) {
                const int s = block.charAt(c)->attrIndex;
                if (s >= i && s < styles && faces[s] == face)
                    wanted.push_back(block.charAt(c)->code);
            }
            std::sort(wanted.begin(), wanted.end());
            wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
            for (std::uint16_t code : wanted) codes.append(code);
        }
        auto font = std::make_unique<quorvane::Font>(false, type, face->fullName.c_str(),
                                                     face->filePath.c_str(),
                                                     type == kFontType1 ? nullptr : &codes);
        if (made >= 0) {
            block.fontAt(made)->assign(*font);
            style.Index = made;
        } else {
            block.addFont(font.release());
            style.Index = block.fontCount() - 1;
        }
    }
}
