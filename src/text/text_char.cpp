/*
 * Implements TextChar's copy and blank test, and its command form. writeCommands writes one
 * keyword line per stored field. The keyword table reads the same keywords back through field
 * readers, with "Char" parsed by charCommand and "end" closing the character's block.
 */
#include "text/text_char.h"

#include "text/keyword_fields.h"

bool isBlankCode(int code) {
    return code == 1 || code == 10 || code == 13 || code == 32;
}

void TextChar::assign(const TextChar& other) {
    // Self-assignment copies nothing.
    if (this == &other) return;
    code = other.code;
    attrIndex = other.attrIndex;
    origIndex = other.origIndex;
    isNew = other.isNew;
    charPosX = other.charPosX;
    charPosY = other.charPosY;
    for (int i = 0; i < 3; ++i) {
        profileOffset[i] = other.profileOffset[i];
        profileScale[i] = other.profileScale[i];
    }
    charWidth = other.charWidth;
    charBaseY = other.charBaseY;
    charBaseShift = other.charBaseShift;
}

bool TextChar::isBreakOrSpace() const {
    return isBlankCode(code);
}

int TextChar::writeCommands(CommandIO& io) {
    // The code is passed as unsigned for the %d field.
    io.writeFormatted("Char %d\n", static_cast<unsigned>(code));
    io.writeFormatted("AttrIndex %d\n", attrIndex);
    io.writeFormatted("CharPosX %f\n", charPosX);
    io.writeFormatted("CharPosY %f\n", charPosY);
    io.writeFormatted("CharWidth %f\n", charWidth);
    io.writeFormatted("CharBaseY %f\n", charBaseY);
    io.writeFormatted("CharBaseShift %f\n", charBaseShift);
    io.writeFormatted("OrigIndex %d\n", origIndex);
    io.writeFormatted("ProfileOffset %g %g %g\n", profileOffset[0], profileOffset[1],
                      profileOffset[2]);
    // Only the result of this last write is returned; the earlier writes' results are not checked.
    return io.writeFormatted("ProfileScale %g %g %g\n", profileScale[0], profileScale[1],
                             profileScale[2]);
}

const KeywordTable& TextChar::keywords() {
    // Built once on the first call and shared by every TextChar.
    static const KeywordTable table({
        {"Char", keywordHandler<TextChar, &TextChar::charCommand>},
        {"AttrIndex", readIntField<TextChar, &TextChar::attrIndex>},
        {"CharPosX", readDoubleField<TextChar, &TextChar::charPosX>},
        {"CharPosY", readDoubleField<TextChar, &TextChar::charPosY>},
        {"CharWidth", readDoubleField<TextChar, &TextChar::charWidth>},
        {"CharBaseY", readDoubleField<TextChar, &TextChar::charBaseY>},
        {"CharBaseShift", readDoubleField<TextChar, &TextChar::charBaseShift>},
        {"OrigIndex", readIntField<TextChar, &TextChar::origIndex>},
        {"ProfileOffset", readTripleField<TextChar, &TextChar::profileOffset>},
        {"ProfileScale", readTripleField<TextChar, &TextChar::profileScale>},
        {"end", endBlockHandler},
    });
    return table;
}

int TextChar::charCommand(CommandIO& io) {
    int value = 0;
    // On a failed read, code keeps its old value and -1 is returned.
    if (io.readInt(&value) != 0) return -1;
    // Only the low 16 bits are kept, so 65601 becomes 65.
    code = static_cast<uint16_t>(value);
    return 0;
}

std::ostream& operator<<(std::ostream& out, const TextChar& c) {
    return out << "TextChar(" << c.code << ", style " << c.attrIndex << ", orig " << c.origIndex
               << ", at " << c.charPosX << " " << c.charPosY << ", width " << c.charWidth << ")";
}
