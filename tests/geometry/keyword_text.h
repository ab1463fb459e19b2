// Keyword blocks written to and read from plain strings, for the tests of
// the outline classes.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "core/mem_cmd_io.h"

// A keyword stream that collects the written lines in a string.
class TextWriter : public CommandIO {
public:
    TextWriter() : CommandIO(nullptr, false) {}
    int writeLine() override {
        indent(text);
        text += lineBuffer();
        return 0;
    }
    int writeBytes(const void*, int) override { return -1; }
    long bytePosition() override { return 0; }
    int readBytes(void*, int) override { return -1; }

    std::string text;
};

// The object's "begin" ... "end" block as text.
inline std::string blockText(CommandEnabler& object) {
    TextWriter writer;
    object.writeBlock(writer);
    return writer.text;
}

// The root of a read: its "begin" pushes the target when the class names
// match.
class BlockReader : public CommandEnabler {
public:
    explicit BlockReader(CommandEnabler& target) : target_(target) {}
    const char* className() const override { return "BlockReader"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({
            {"begin", keywordHandler<BlockReader, &BlockReader::readBegin>},
        });
        return table;
    }
    int writeCommands(CommandIO&) override { return 0; }

    // Reads text until the input is used up; returns 0 or the first error.
    // Every warning met on the way is kept in warnings.
    int read(const std::string& text) {
        block_.resize(text.size());
        if (!text.empty()) std::memcpy(block_.data(), text.data(), text.size());
        MemCmdIO io(this);
        io.setInput(&block_, 0);
        return read(io);
    }

    // The same from a stream whose root is this reader.
    int read(CommandIO& io) {
        for (int round = 0; round < 100000; ++round) {
            long before = io.bytePosition();
            int status = io.readNextCommand();
            if (commandMessage()[0] != '\0') warnings.push_back(commandMessage());
            if (status != 0) return status == kStreamEnd ? 0 : status;
            if (io.bytePosition() == before) return 0;  // the input is used up
        }
        return -1;
    }

    std::vector<std::string> warnings;

private:
    int readBegin(CommandIO& io) {
        std::string name;
        if (io.readToken(name) != 0 || name != target_.className()) return -1;
        io.pushObject(&target_);
        return 0;
    }

    CommandEnabler& target_;
    MemoryBlock block_;
};
