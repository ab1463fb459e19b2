// A character style of a text block: font, size, spacing, scales, base-line shift and
// alignment of a run of characters, with the system font made from it.
//
// The system font stands in for the font the text editor measures glyphs with: it is the
// installed font of Name (the first installed font when none has that name) at a character
// height of Size pixels, measured through the window hooks. A style without installed fonts
// has no system font.
#pragma once

#include <string>

#include "core/command_enabler.h"
#include "core/system_fonts.h"

class TextAttr : public CommandEnabler {
public:
    static constexpr int kNameSize = 256;
    // The Leading that means automatic line spacing (1.2 x Size).
    static constexpr double kAutoLeading = -1000.0;

    // The defaults, then the system font.
    TextAttr();
    TextAttr(const TextAttr& other) { assign(other); }
    TextAttr& operator=(const TextAttr& other) {
        assign(other);
        return *this;
    }

    const char* className() const override { return "TextAttr"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies the names, index, alignment, the seven sizes and EmWidth, then re-makes the
    // system font.
    void assign(const TextAttr& other);
    // Same look: Name, Alignment and the seven sizes; DisplayName, Index and EmWidth do not
    // count.
    bool equals(const TextAttr& other) const;
    // Leading, or 1.2 x Size for automatic leading; lineStep is the downward step between
    // base lines (-1.2 x Size for automatic leading).
    double lineSpacing() const;
    double lineStep() const;
    // Re-makes the system font from Name and Size and reads its metrics; false (no system
    // font, metrics kept) when no font is installed or it cannot be measured.
    bool createGdiFont();
    bool hasGdiFont() const { return hasGdiFont_; }
    // Re-makes the system font and gives the advance of 'M' in it, in pixels; without a
    // system font, EmWidth as it is.
    int emWidth();

    std::string DisplayName;
    std::string Name = "Times New Roman";
    int Index = 0;
    int Alignment = 0;
    double Size = 72.0;
    double Leading = kAutoLeading;
    double Spacing = 0.0;
    double WidthScale = 100.0;
    double HeightScale = 100.0;
    double BaseShift = 0.0;
    double Kerning = 0.0;
    int EmWidth = 72;
    int ascent = 0;
    int descent = 0;
    int maxCharWidth = 0;

private:
    int displayNameCommand(CommandIO& io);
    int nameCommand(CommandIO& io);

    bool hasGdiFont_ = false;
    int fontEmWidth_ = 0;
};

std::ostream& operator<<(std::ostream& out, const TextAttr& style);
