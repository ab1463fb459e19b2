// Keyword blocks written to and read from memory streams, the way undo snapshots and the
// clipboard carry them.
#pragma once

#include <cstring>
#include <string>

#include "core/command_enabler.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"

// The object's "begin" ... "end" block as a memory stream holds it (with the end marker).
inline std::string memoryBlockText(CommandEnabler& object) {
    MemoryBlock block(16);
    MemCmdIO io(&object);
    io.setOutput(&block, 0);
    object.writeBlock(io);
    io.finishOutput();
    return std::string(block.data(), block.size());
}

// Reads a block written by memoryBlockText into target. The result of the first command that
// fails, or 0.
class MemoryBlockReader : public CommandEnabler {
public:
    explicit MemoryBlockReader(CommandEnabler& target) : target_(target) {}
    const char* className() const override { return "MemoryBlockReader"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({
            {"begin", keywordHandler<MemoryBlockReader, &MemoryBlockReader::readBegin>},
        });
        return table;
    }
    int writeCommands(CommandIO&) override { return 0; }

    int read(const std::string& text) {
        MemoryBlock block(text.size());
        if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
        MemCmdIO io(this);
        io.setInput(&block, 0);
        int status = 0;
        while (io.isOpen() && (status = io.readNextCommand()) == 0) {
        }
        return status == -3 ? 0 : status;
    }

private:
    int readBegin(CommandIO& io) {
        std::string name;
        if (io.readToken(name) != 0 || name != target_.className()) return -1;
        io.pushObject(&target_);
        return 0;
    }
    CommandEnabler& target_;
};

inline int readMemoryBlock(const std::string& text, CommandEnabler& target) {
    MemoryBlockReader reader(target);
    return reader.read(text);
}

// Reads plain keyword lines (no begin/end) into target, as the lines of its block.
inline int readKeywordLines(const std::string& lines, CommandEnabler& target) {
    std::string text = "begin " + std::string(target.className()) + "\n" + lines + "end " +
                       target.className() + "\n";
    return readMemoryBlock(text, target);
}
