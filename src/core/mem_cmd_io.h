// Keyword streams over memory blocks: the object clipboard and the undo
// snapshots. A memory stream holds the bytes a file stream would (writers
// end their lines with their own line feed, and a raw payload starts right
// after its count line); a finished output ends with the line
// "**EndOfStream**".
#pragma once

#include "core/command_io.h"
#include "core/memory_block.h"

class MemCmdIO : public CommandIO {
public:
    explicit MemCmdIO(CommandEnabler* root, bool createMissing = false);

    // Reads the block from offset on. 0.
    int setInput(const MemoryBlock* block, long offset);
    // Writes into the block from offset on, growing it as needed. 0.
    int setOutput(MemoryBlock* block, long offset);
    // Writes the end-of-stream line and trims the block to the bytes
    // written plus one NUL. 0, or -1 without an output block.
    int finishOutput();
    // The first token of the next line, leaving the read position where it
    // was. -3 when that token is the end-of-stream marker or the input is
    // used up, else 0.
    int peekToken(char* buffer, int size);

    int writeLine() override;
    int writeBytes(const void* data, int count) override;
    bool hasOutput() const override { return output_ != nullptr && output_ != input_; }
    bool isOpen() override;
    long bytePosition() override;
    int readBytes(void* buffer, int count) override;
    long bytesLeft() override;

    // Bytes written so far into the output block.
    long outputOffset() const { return outputOffset_; }

protected:
    int nextToken(std::string& token) override;

private:
    // Makes room for count more bytes, with one byte always left free.
    void reserveOutput(size_t count);

    const MemoryBlock* input_ = nullptr;
    MemoryBlock* output_ = nullptr;
    long outputOffset_ = 0;
    size_t growthStep_ = 0;
};
