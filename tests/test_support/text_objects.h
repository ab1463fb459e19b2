// Fixture fonts as the installed font list, and a small builder of 3D text as the
// application's text-object builder makes it: a text block laid out on lines, one character
// profile with the placed glyph outline and one extruded object per visible character.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/scene_x.h"
#include "text/fonts/font.h"
#include "text/profile_t.h"
#include "text/text_block.h"

#ifndef SOLIDARIUM_SYSTEM_FONTS
#define SOLIDARIUM_SYSTEM_FONTS "/usr/share/fonts"
#endif

inline const char* const kDejaVuSansPath =
    SOLIDARIUM_SYSTEM_FONTS "/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kDejaVuSansBoldPath =
    SOLIDARIUM_SYSTEM_FONTS "/truetype/dejavu/DejaVuSans-Bold.ttf";

// Reads the lines of a written block, without its "begin" and "end" lines, into target. The
// result of the last command.
inline int readBlockBody(CommandEnabler& target, const std::string& text) {
    size_t first = text.find('\n') + 1;
    return readKeywords(target, text.substr(first, text.rfind("end ") - first));
}

// DejaVu Sans and DejaVu Sans Bold as the installed fonts of the default hooks.
inline void installFixtureFonts() {
    FontRecord sans;
    sans.faceName = "DejaVu Sans";
    sans.fullName = "DejaVu Sans";
    sans.filePath = kDejaVuSansPath;
    sans.kind = 1;
    FontRecord bold = sans;
    bold.fullName = "DejaVu Sans Bold";
    bold.filePath = kDejaVuSansBoldPath;
    bold.weight = 700;
    defaultUiHooks().setInstalledFonts({sans, bold});
}

inline std::unique_ptr<quorvane::Font> loadDejaVuSans() {
    return std::make_unique<quorvane::Font>(false, kFontTrueType, "DejaVu Sans", kDejaVuSansPath,
                                            nullptr);
}

// Lays out text in one style (returns start new lines) into a new object block "<name>
// Block" (name: the text itself when null) and makes the objects of its visible characters
// with the style styleName. The glyphs come from font in em units, scaled by the style's size.
inline TextBlock* buildText(SceneX& scene, quorvane::Font& font, const std::string& text,
                            const TextAttr& style, const char* styleName,
                            std::vector<ObjectX*>* objects = nullptr, const char* name = nullptr) {
    std::string official = name != nullptr ? name : text;
    auto* block = new TextBlock(&scene, (official + " Block").c_str());
    block->setOfficialName(official.c_str());
    block->addFont()->assign(font);
    double x = 0, y = 0;
    block->lines().push_back(TextLine{});
    for (unsigned char code : text) {
        block->insertChar(block->charCount(), code, style, false);
        TextChar* c = block->charAt(block->charCount() - 1);
        c->charPosX = x;
        c->charPosY = y;
        c->charBaseY = y;
        if (code == 13) {
            x = 0;
            y += style.lineStep();
            TextLine line;
            line.firstChar = block->charCount();
            block->lines().push_back(line);
            continue;
        }
        c->charWidth = font.glyphAdvance(code) * style.Size * style.WidthScale / 100;
        x += c->charWidth;
    }
    block->renumberChars();
    for (int i = 0; i < block->charCount(); ++i) {
        TextChar* c = block->charAt(i);
        if (c->isBreakOrSpace()) continue;
        std::string name;
        block->charMemberName(c->code, name);
        auto* face = new ProfileT(&scene, (name + " profile").c_str(), block, i);
        InputProfile2 glyph;
        glyph.assign(*font.glyphProfile(c->code));
        glyph.scale(style.Size * style.WidthScale / 100, style.Size * style.HeightScale / 100);
        glyph.translate(c->charPosX, c->charPosY);
        face->setGlyphOutline(glyph);
        auto* object = new ObjectX(&scene, name.c_str());
        object->setFaceByName(face->name());
        object->setStyleByName(styleName);
        if (objects != nullptr) objects->push_back(object);
    }
    return block;
}
