#include "text/text_char.h"

bool isBlankCode(int code) {
    return code == 1 || code == 10 || code == 13 || code == 32;
}

bool TextChar::isBreakOrSpace() const {
    return isBlankCode(code);
}

int TextChar::writeCommands(CommandIO& io) {
    io.writeFormatted("Char %d\n", static_cast<unsigned>(code));
    return io.writeFormatted("AttrIndex %d\n", attrIndex);
}

const KeywordTable& TextChar::keywords() {
    static const KeywordTable table({
        {"Char", keywordHandler<TextChar, &TextChar::charCommand>},
        {"AttrIndex", keywordHandler<TextChar, &TextChar::attrIndexCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

int TextChar::charCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return kStreamError;
    code = static_cast<uint16_t>(value);
    return kStreamOk;
}

int TextChar::attrIndexCommand(CommandIO& io) {
    return io.readInt(&attrIndex) != 0 ? kStreamError : kStreamOk;
}
