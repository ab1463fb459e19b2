#include "core/command_io.h"

#include <cstdarg>
#include <cstring>

#include "core/c_locale.h"
#include "core/command_enabler.h"

const char kEndOfStream[] = "**EndOfStream**";

namespace {

bool isBlank(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CommandIO::CommandIO(CommandEnabler* root, bool createMissing)
    : objectStack_(12, 10), createMissing_(createMissing) {
    objectStack_.append(root);
}

CommandIO::~CommandIO() = default;

void CommandIO::formatLine(const char* format, ...) {
    line_.clear();
    va_list args;
    va_start(args, format);
    appendFormatCv(line_, format, args);
    va_end(args);
}

void CommandIO::appendLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendFormatCv(line_, format, args);
    va_end(args);
}

int CommandIO::writeFormatted(const char* format, ...) {
    line_.clear();
    va_list args;
    va_start(args, format);
    appendFormatCv(line_, format, args);
    va_end(args);
    return writeLine();
}

int CommandIO::formatHex(const void* data, int count) {
    static const char digits[] = "0123456789abcdef";
    const auto* bytes = static_cast<const uint8_t*>(data);
    line_.clear();
    if (count <= 0) return 0;
    line_.reserve(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        line_ += digits[bytes[i] >> 4];
        line_ += digits[bytes[i] & 15];
    }
    return 0;
}

bool CommandIO::isOpen() {
    return true;
}

int CommandIO::peekByte() {
    while (inCursor_ == inEnd_) {
        if (!refill()) return -1;
    }
    return static_cast<unsigned char>(*inCursor_);
}

int CommandIO::scanToken(std::string& token) {
    token.clear();
    int c;
    // Blanks and comments. A '#' starts a comment only where a token would
    // start; it runs to the next CR or LF.
    for (;;) {
        c = peekByte();
        if (c < 0) return kStreamEnd;
        if (isBlank(c) || c == '\0') {
            skipByte();
        } else if (c == '#') {
            while ((c = peekByte()) >= 0 && c != '\r' && c != '\n') skipByte();
        } else {
            break;
        }
    }
    if (c == '"') {
        skipByte();
        // Quoted text runs to the closing quote, across line ends. The byte
        // after the closing quote is not consumed.
        while ((c = peekByte()) >= 0) {
            skipByte();
            if (c == '"') return kStreamOk;
            if (c != '\\') {
                token += static_cast<char>(c);
                continue;
            }
            int run = 1;
            while ((c = peekByte()) == '\\') {
                skipByte();
                ++run;
            }
            if (c != '"') {
                token.append(static_cast<size_t>(run), '\\');
                continue;
            }
            skipByte();
            token.append(static_cast<size_t>(run / 2), '\\');
            if (run % 2 == 0) return kStreamOk;
            token += '"';
        }
        // The input ended inside the quotes: the text read so far is the token.
        return kStreamOk;
    }
    // A plain token runs to the next blank, which is consumed with it.
    while ((c = peekByte()) >= 0) {
        skipByte();
        if (isBlank(c) || c == '\0') break;
        token += static_cast<char>(c);
    }
    return kStreamOk;
}

int CommandIO::readToken(char* buffer, int size) {
    std::string token;
    int status = nextToken(token);
    if (size <= 0) return status;
    size_t n =
        token.size() < static_cast<size_t>(size - 1) ? token.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, token.data(), n);
    buffer[n] = '\0';
    return status;
}

int CommandIO::readScanned(bool (*scan)(const char*, void*), void* value) {
    char token[kTokenSize];
    if (readToken(token, sizeof token) != 0) return kStreamError;
    return scan(token, value) ? kStreamOk : kStreamError;
}

int CommandIO::readDouble(double* value) {
    return readScanned(
        [](const char* t, void* v) { return scanDoubleC(t, static_cast<double*>(v)); }, value);
}

int CommandIO::readDoubles(double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (readDouble(&values[i]) != 0) return kStreamError;
    return kStreamOk;
}

int CommandIO::readDouble6(double values[6]) {
    return readDoubles(values, 6);
}

int CommandIO::readMatrix(double values[16]) {
    return readDoubles(values, 16);
}

int CommandIO::readVector3(double values[3]) {
    return readDoubles(values, 3);
}

int CommandIO::readVector2(double values[2]) {
    return readDoubles(values, 2);
}

int CommandIO::readFloats(float* values, int count) {
    int n = count == 4 ? 4 : 3;
    for (int i = 0; i < n; ++i) {
        if (readScanned(
                [](const char* t, void* v) { return scanFloatC(t, static_cast<float*>(v)); },
                &values[i]) != 0)
            return kStreamError;
    }
    return kStreamOk;
}

int CommandIO::readSwitch(int* value) {
    char token[kTokenSize];
    if (readToken(token, sizeof token) != 0) return kStreamError;
    if (std::strcmp(token, "on") == 0) {
        *value = 1;
        return kStreamOk;
    }
    if (std::strcmp(token, "off") == 0) {
        *value = 0;
        return kStreamOk;
    }
    return scanIntC(token, value) ? kStreamOk : kStreamError;
}

int CommandIO::readInt(int* value) {
    return readScanned([](const char* t, void* v) { return scanIntC(t, static_cast<int*>(v)); },
                       value);
}

int CommandIO::readUnsigned(unsigned* value) {
    return readScanned(
        [](const char* t, void* v) { return scanUnsignedC(t, static_cast<unsigned*>(v)); }, value);
}

int CommandIO::readUnsignedLong(unsigned long* value) {
    return readScanned(
        [](const char* t, void* v) { return scanUnsignedLongC(t, static_cast<unsigned long*>(v)); },
        value);
}

int CommandIO::readNextCommand() {
    CommandEnabler* top = topObject();
    if (top == nullptr) {
        setCommandMessage("Error processing command stack while loading scene.");
        return kStreamError;
    }
    return top->readCommand(*this);
}
