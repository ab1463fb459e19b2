#include "core/mem_cmd_io.h"

#include <cstring>

MemCmdIO::MemCmdIO(CommandEnabler* root, bool createMissing) : CommandIO(root, createMissing) {}

int MemCmdIO::setInput(const MemoryBlock* block, long offset) {
    input_ = block;
    inCursor_ = inEnd_ = nullptr;
    consumed_ = 0;
    startLineCount(block != nullptr ? block->data() : nullptr);
    if (block == nullptr) return kStreamError;
    if (offset < 0) offset = 0;
    size_t start =
        static_cast<size_t>(offset) < block->size() ? static_cast<size_t>(offset) : block->size();
    inCursor_ = block->data() + start;
    inEnd_ = block->data() + block->size();
    return kStreamOk;
}

int MemCmdIO::setOutput(MemoryBlock* block, long offset) {
    output_ = block;
    if (block == nullptr) return kStreamError;
    if (offset < 0) offset = 0;
    outputOffset_ = offset;
    // The block grows by its free size when it was handed in, and always by
    // at least what a write needs.
    growthStep_ = block->size() > static_cast<size_t>(offset) ? block->size() - offset : 0;
    return kStreamOk;
}

void MemCmdIO::reserveOutput(size_t count) {
    size_t need = static_cast<size_t>(outputOffset_) + count + 1;
    if (output_->size() >= need) return;
    // The block grows by its growth step until the write fits; a block
    // handed in without free bytes grows by exactly what is needed.
    size_t size = output_->size();
    while (size < need) size += growthStep_ > 0 ? growthStep_ : need - size;
    output_->resize(size);
}

int MemCmdIO::writeLine() {
    if (output_ == nullptr) {
        markWriteFailed();
        return kStreamError;
    }
    // The indentation and the line as the writer formatted it (with its own
    // line feed), byte for byte what a file receives.
    const std::string& line = lineBuffer();
    size_t spaces = static_cast<size_t>(depth());
    reserveOutput(spaces + line.size());
    char* out = output_->data() + outputOffset_;
    std::memset(out, ' ', spaces);
    std::memcpy(out + spaces, line.data(), line.size());
    outputOffset_ += static_cast<long>(spaces + line.size());
    return kStreamOk;
}

int MemCmdIO::writeBytes(const void* data, int count) {
    if (output_ == nullptr) {
        markWriteFailed();
        return kStreamError;
    }
    if (count <= 0) return kStreamOk;
    reserveOutput(static_cast<size_t>(count));
    std::memcpy(output_->data() + outputOffset_, data, static_cast<size_t>(count));
    outputOffset_ += count;
    return kStreamOk;
}

int MemCmdIO::finishOutput() {
    if (output_ == nullptr) return kStreamError;
    formatLine("%s\n", kEndOfStream);
    writeLine();
    output_->resize(static_cast<size_t>(outputOffset_) + 1);
    output_->data()[outputOffset_] = '\0';
    return kStreamOk;
}

bool MemCmdIO::isOpen() {
    return input_ != nullptr && inCursor_ < inEnd_;
}

long MemCmdIO::bytePosition() {
    return input_ ? static_cast<long>(inCursor_ - input_->data()) : 0;
}

long MemCmdIO::bytesLeft() {
    return input_ ? static_cast<long>(inEnd_ - inCursor_) : 0;
}

int MemCmdIO::nextToken(std::string& token) {
    if (!isOpen()) return kStreamEnd;
    int status = scanToken(token);
    if (status == kStreamOk && token == kEndOfStream) {
        // The marker ends the stream; the token is handed out all the same,
        // so that the dispatch can tell it from input that just ran out.
        inCursor_ = inEnd_;
        return kStreamEnd;
    }
    return status;
}

int MemCmdIO::peekToken(char* buffer, int size) {
    const char* cursor = inCursor_;
    long consumed = consumed_;
    int status = readToken(buffer, size);
    inCursor_ = cursor;
    consumed_ = consumed;
    return status;
}

int MemCmdIO::readBytes(void* buffer, int count) {
    if (count < 0) return kStreamError;
    if (!isOpen()) return kStreamEnd;
    // The payload starts right after its count line, as in a file.
    if (inEnd_ - inCursor_ < count) return kStreamEnd;
    std::memcpy(buffer, inCursor_, static_cast<size_t>(count));
    inCursor_ += count;
    consumed_ += count;
    return kStreamOk;
}
