// One character of a text block: its code and the style it is set in.
//
// This is the part of the laid-out character that the scene's text objects
// need: the code, the style index and the index of the matching character
// in the linked block, and their keyword lines.
#pragma once

#include <cstdint>

#include "core/command_enabler.h"

class TextChar : public CommandEnabler {
public:
    const char* className() const override { return "TextChar"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // "Char" and "AttrIndex".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The blank codes: placeholder 1, line feed 10, return 13 and space 32.
    bool isBreakOrSpace() const;

    uint16_t code = 0;
    int attrIndex = 0;
    int origIndex = -1;

private:
    int charCommand(CommandIO& io);
    int attrIndexCommand(CommandIO& io);
};

bool isBlankCode(int code);
