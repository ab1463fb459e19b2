// One laid-out character of a text block: its code, the index of its style in the block, the
// matching character of the linked block, the position, advance and base line the text
// editor's layout gave it, and the placement of its glyph profile.
#pragma once

#include <cstdint>
#include <ostream>

#include "core/command_enabler.h"

class TextChar : public CommandEnabler {
public:
    TextChar() = default;
    explicit TextChar(int c) : code(static_cast<uint16_t>(c)) {}
    // The copy takes what assign copies (the variable mark and the editor's layout values
    // start fresh).
    TextChar(const TextChar& other) : CommandEnabler() { assign(other); }
    TextChar& operator=(const TextChar& other) {
        assign(other);
        return *this;
    }

    const char* className() const override { return "TextChar"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies the code, the indices, isNew, the positions, the profile placement, the width and
    // the base-line values (not isVariable nor the editor's layout values).
    void assign(const TextChar& other);
    // The blank codes: placeholder 1, line feed 10, return 13 and space 32.
    bool isBreakOrSpace() const;

    uint16_t code = 0;
    int attrIndex = 0;
    int origIndex = -1;
    bool isNew = true;
    double charPosX = 0.0;
    double charPosY = 0.0;
    double profileOffset[3] = {0.0, 0.0, 0.0};
    double profileScale[3] = {1.0, 1.0, 1.0};
    bool isVariable = false;
    double charWidth = 0.0;
    // Kept by the text editor's layout only; neither written nor copied with the block.
    double editorCellX = 0.0;
    double editorCellHeight = 0.0;
    double charBaseY = 0.0;
    double charBaseShift = 0.0;

private:
    int charCommand(CommandIO& io);
};

bool isBlankCode(int code);

std::ostream& operator<<(std::ostream& out, const TextChar& c);
