/*
 * Reads keyword input line by line from an in-memory array of C strings or from fixed-stride
 * records, and writes output lines as C string literals. Each setInput chooses one source, clears
 * the other, and resets the index and cursor. refill copies the next entry, plus a line feed, into
 * current_ and points the base class cursor at it. An empty or null entry clears both sources, so
 * entry returns null afterwards without reading past the terminator. Output goes to stdout until
 * openOutput replaces it, and logging always goes to stderr.
 */
#include "core/strings_io.h"

StringsIO::StringsIO(CommandEnabler* root, bool createMissing)
    : CommandIO(root, createMissing), output_(stdout), log_(stderr) {}

StringsIO::~StringsIO() {
    if (output_ != stdout && output_ != stderr && output_ != nullptr) std::fclose(output_);
}

int StringsIO::setInput(const char* const* items) {
    records_ = nullptr;
    stride_ = 0;
    index_ = 0;
    inCursor_ = inEnd_ = nullptr;
    startLineCount(nullptr);
    // Only a null first pointer is refused. An empty first string is accepted, but isOpen is then
    // false.
    items_ = (items != nullptr && items[0] != nullptr) ? items : nullptr;
    return items_ ? kStreamOk : kStreamError;
}

int StringsIO::setInput(const char* records, int stride) {
    items_ = nullptr;
    index_ = 0;
    inCursor_ = inEnd_ = nullptr;
    startLineCount(nullptr);
    // A stride of 0 or less leaves no source and returns the error.
    records_ = stride > 0 ? records : nullptr;
    stride_ = stride;
    return records_ ? kStreamOk : kStreamError;
}

const char* StringsIO::entry(int index) const {
    if (items_ != nullptr) return items_[index];
    // The index is widened before the multiplication, so a large index times stride does not
    // overflow int.
    if (records_ != nullptr) return records_ + static_cast<size_t>(index) * stride_;
    return nullptr;
}

bool StringsIO::isOpen() {
    if (inCursor_ < inEnd_) return true;
    const char* next = entry(index_);
    return next != nullptr && next[0] != '\0';
}

bool StringsIO::refill() {
    const char* next = entry(index_);
    if (next == nullptr || next[0] == '\0') {
        // An empty entry ends the input.
        items_ = nullptr;
        records_ = nullptr;
        return false;
    }
    ++index_;
    if (stride_ > 0) {
        size_t n = 0;
        while (n < static_cast<size_t>(stride_) && next[n] != '\0') ++n;
        current_.assign(next, n);
    } else {
        current_ = next;
    }
    current_ += '\n';
    inCursor_ = current_.data();
    inEnd_ = current_.data() + current_.size();
    return true;
}

long StringsIO::bytePosition() {
    // The offset within the current line, or 0 before any line has been read.
    return inEnd_ != nullptr ? static_cast<long>(inCursor_ - current_.data()) : 0;
}

int StringsIO::openOutput(const char* path) {
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return kStreamError;
    // The old file is closed only after the new one has opened, so a failed open keeps the
    // previous stream.
    if (output_ != stdout && output_ != stderr && output_ != nullptr) std::fclose(output_);
    output_ = file;
    return kStreamOk;
}

std::string toCStringLiteral(const std::string& line) {
    // The line's own end is left out; a line feed or carriage return inside
    // it (a quoted text of several lines) is written as an escape, so the
    // literal stays one line and compiles back into the same characters.
    size_t n = line.size();
    if (n > 0 && line[n - 1] == '\n') --n;
    std::string out;
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i) {
        char c = line[i];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out;
}

int StringsIO::writeLine() {
    std::string text;
    indent(text);
    text += '"';
    // The line say "hi" is written as "say \"hi\"", after the indent.
    text += toCStringLiteral(lineBuffer());
    text += "\",\n";
    if (std::fwrite(text.data(), 1, text.size(), output_) != text.size()) {
        markWriteFailed();
        return kStreamError;
    }
    return kStreamOk;
}

int StringsIO::writeLogLine() {
    std::string text;
    indent(text);
    text += lineBuffer();
    // The write's result is not checked; the call always reports success.
    std::fwrite(text.data(), 1, text.size(), log_);
    return kStreamOk;
}
