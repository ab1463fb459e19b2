// Text blocks for the layout and editor tests: a scene, the text manager's
// font list holding the DejaVu fonts Wine finds on this machine, and blocks
// typed in styles of those fonts. Expected widths are measured here with
// GDI directly, apart from the layout's own font cache.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "document/text_manager.h"
#include "scene/model/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "ui/controls/text_layout.h"
#include "win32_gtest.h"

inline void addFontRecord(const char* face, int weight) {
    auto record = std::make_unique<FontRecord>();
    record->faceName = face;
    record->fullName = weight == 700 ? std::string(face) + " Bold" : std::string(face);
    record->weight = weight;
    record->kind = 1;
    VividTextManager::systemFonts().push_back(std::move(record));
}

inline TextAttr textStyle(const char* font, double size, int alignment = 0) {
    TextAttr style;
    style.Name = font;
    style.Size = size;
    style.Alignment = alignment;
    return style;
}

// The GDI advance and metrics of a code in a font at a pixel size.
struct MeasuredGlyph {
    int advance = 0;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    std::string face;
};

inline MeasuredGlyph measureGlyph(const char* face, int weight, int size, int code) {
    MeasuredGlyph out;
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontA(-size, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH, face);
    HGDIOBJ old = SelectObject(dc, font);
    INT width = 0;
    GetCharWidth32W(dc, code, code, &width);
    out.advance = width;
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    out.ascent = metrics.tmAscent;
    out.descent = metrics.tmDescent;
    out.height = metrics.tmAscent + metrics.tmDescent + metrics.tmExternalLeading;
    char name[64] = {};
    GetTextFaceA(dc, sizeof name, name);
    out.face = name;
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return out;
}

inline int measured(const char* text, int size = 20, const char* face = "DejaVu Sans") {
    int sum = 0;
    for (const char* c = text; *c; ++c)
        sum += measureGlyph(face, 400, size, static_cast<unsigned char>(*c)).advance;
    return sum;
}

// The fonts of the tests in the text manager's list, and blocks in a scene.
class TextBlocks {
public:
    // Fails when Wine does not find the fonts.
    static void installFonts() {
        VividTextManager::systemFonts().clear();
        addFontRecord("DejaVu Sans", 400);
        addFontRecord("DejaVu Serif", 400);
        clearTextStyleFonts();
        ASSERT_EQ("DejaVu Sans", measureGlyph("DejaVu Sans", 400, 20, 'a').face)
            << "Wine does not offer the DejaVu fonts";
    }
    static void removeFonts() {
        clearTextStyleFonts();
        VividTextManager::systemFonts().clear();
    }

    // A block of text in one style (returns as "\r").
    TextBlock* block(const char* text, const TextAttr& style) {
        blocks.push_back(std::make_unique<TextBlock>(scene.get(), "Block"));
        TextBlock* made = blocks.back().get();
        made->addStyle(new TextAttr(style));
        for (const char* c = text; *c; ++c) made->appendChar(static_cast<unsigned char>(*c));
        return made;
    }
    std::string text(const TextBlock& b) const {
        std::string out;
        for (int i = 0; i < b.charCount(); ++i) out += static_cast<char>(b.charAt(i)->code);
        return out;
    }

    std::unique_ptr<SceneX> scene = std::make_unique<SceneX>("TextScene");
    std::vector<std::unique_ptr<TextBlock>> blocks;
};

class TextBlockTest : public testing::Test, public TextBlocks {
protected:
    void SetUp() override { installFonts(); }
    void TearDown() override { removeFonts(); }
};
