#include "core/command_io.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "core/c_locale.h"
#include "core/command_enabler.h"

const char kEndOfStream[] = "**EndOfStream**";

namespace {

// The bytes that end a plain token: the blanks and NUL.
struct TokenBreaks {
    bool table[256] = {};
    constexpr TokenBreaks() {
        for (char c : {' ', '\t', '\r', '\n', '\0'}) table[static_cast<unsigned char>(c)] = true;
    }
};
constexpr TokenBreaks kTokenBreaks;

inline bool breaksToken(char c) {
    return kTokenBreaks.table[static_cast<unsigned char>(c)];
}

// The first byte in [p, end) that ends a plain token, or end. Eight bytes
// at a time are tested for any byte below '!' (every break is one). The
// lowest marked byte of such a word is the first byte below '!' (the marks
// above it may be false); when that byte is no break the scan goes on after
// it.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kLittleEndian = false;
#else
constexpr bool kLittleEndian = true;
#endif

const char* tokenEnd(const char* p, const char* end) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        uint64_t marks = (word - kOnes * '!') & ~word & kHighs;
        if (marks == 0) {
            p += 8;
            continue;
        }
        if (!kLittleEndian) break;
        p += __builtin_ctzll(marks) / 8;
        if (breaksToken(*p)) return p;
        ++p;
    }
    while (p < end && !breaksToken(*p)) ++p;
    return p;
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
        if (!nextWindow()) return -1;
    }
    return static_cast<unsigned char>(*inCursor_);
}

bool CommandIO::haveInput() {
    while (inCursor_ == inEnd_) {
        if (!nextWindow()) return false;
    }
    return true;
}

namespace {

long countLineFeeds(const char* from, const char* to) {
    long n = 0;
    while (from < to) {
        const void* found = std::memchr(from, '\n', static_cast<size_t>(to - from));
        if (found == nullptr) break;
        ++n;
        from = static_cast<const char*>(found) + 1;
    }
    return n;
}

}  // namespace

bool CommandIO::nextWindow() {
    if (lineMark_ != nullptr && inEnd_ != nullptr && lineMark_ < inEnd_) {
        linesBefore_ += countLineFeeds(lineMark_, inEnd_);
        lineMark_ = inEnd_;
    }
    if (windowStart_ != nullptr && inEnd_ != nullptr && inEnd_ > windowStart_)
        lastWindowEndedLine_ = inEnd_[-1] == '\n';
    const char* oldEnd = inEnd_;
    bool more = refill();
    // A stream without more input may keep its used-up window.
    if (more || inEnd_ != oldEnd) lineMark_ = windowStart_ = inCursor_;
    return more;
}

void CommandIO::dropWindow() {
    lineNumber();
    if (inCursor_ != nullptr && windowStart_ != nullptr && inCursor_ > windowStart_)
        lastWindowEndedLine_ = inCursor_[-1] == '\n';
    inCursor_ = inEnd_ = nullptr;
    lineMark_ = windowStart_ = nullptr;
}

int CommandIO::lineNumber() {
    if (lineMark_ != nullptr && inCursor_ != nullptr) {
        // A reader that peeks moves the cursor back again.
        if (inCursor_ >= lineMark_)
            linesBefore_ += countLineFeeds(lineMark_, inCursor_);
        else
            linesBefore_ -= countLineFeeds(inCursor_, lineMark_);
        lineMark_ = inCursor_;
    }
    bool endsLine = inCursor_ != nullptr && windowStart_ != nullptr && inCursor_ > windowStart_
                        ? inCursor_[-1] == '\n'
                        : lastWindowEndedLine_;
    long line = linesBefore_ + 1 - (endsLine ? 1 : 0);
    return line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

int CommandIO::scanToken(std::string& token) {
    token.clear();
    // Blanks and comments. A '#' starts a comment only where a token would
    // start; it runs to the next CR or LF.
    for (;;) {
        const char* p = inCursor_;
        while (p < inEnd_ && breaksToken(*p)) ++p;
        consumed_ += p - inCursor_;
        inCursor_ = p;
        if (!haveInput()) return kStreamEnd;
        char c = *inCursor_;
        if (breaksToken(c)) {
            continue;
        } else if (c == '#') {
            while (haveInput() && *inCursor_ != '\r' && *inCursor_ != '\n') skipByte();
        } else {
            break;
        }
    }
    if (*inCursor_ == '"') {
        skipByte();
        // Quoted text runs to the closing quote, across line ends. The byte
        // after the closing quote is not consumed.
        int c;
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
    // A plain token runs to the next blank, which is consumed with it. The
    // run inside the input window is taken in one piece.
    do {
        const char* start = inCursor_;
        const char* p = tokenEnd(start, inEnd_);
        token.append(start, static_cast<size_t>(p - start));
        consumed_ += p - start;
        inCursor_ = p;
        if (p < inEnd_) {
            skipByte();
            return kStreamOk;
        }
    } while (haveInput());
    return kStreamOk;
}

int CommandIO::readToken(char* buffer, int size, int* length) {
    // A plain token inside the input window is copied from there; the
    // end-of-stream marker always goes through nextToken, which may end the
    // stream on it.
    const char* start;
    const char* end;
    size_t found;
    int status = kStreamOk;
    if ((start = windowToken(&end)) != nullptr &&
        !((found = static_cast<size_t>(end - start)) == sizeof kEndOfStream - 1 &&
          std::memcmp(start, kEndOfStream, found) == 0)) {
        takeWindowToken(end);
    } else {
        status = nextToken(scratch_);
        start = scratch_.data();
        found = scratch_.size();
    }
    size_t n = size <= 0 ? 0 : std::min(found, static_cast<size_t>(size - 1));
    if (size > 0) {
        std::memcpy(buffer, start, n);
        buffer[n] = '\0';
    }
    if (length != nullptr) *length = static_cast<int>(n);
    return status;
}

const char* CommandIO::windowToken(const char** end) {
    const char* p = inCursor_;
    while (p < inEnd_ && breaksToken(*p)) ++p;
    consumed_ += p - inCursor_;
    inCursor_ = p;
    if (p == inEnd_ || *p == '#' || *p == '"') return nullptr;
    p = tokenEnd(p, inEnd_);
    if (p == inEnd_) return nullptr;  // the token may go on in the next window
    *end = p;
    return inCursor_;
}

void CommandIO::takeWindowToken(const char* end) {
    // The token and the blank after it.
    consumed_ += end + 1 - inCursor_;
    inCursor_ = end + 1;
}

const char* CommandIO::scanNumberToken() {
    if (nextToken(scratch_) != 0) return nullptr;
    // Numbers are read from the first kTokenSize - 1 characters only.
    if (scratch_.size() > static_cast<size_t>(kTokenSize - 1)) scratch_.resize(kTokenSize - 1);
    return scratch_.c_str();
}

int CommandIO::readScanned(bool (*scan)(const char*, void*), void* value) {
    const char* token = scanNumberToken();
    if (token == nullptr) return kStreamError;
    return scan(token, value) ? kStreamOk : kStreamError;
}

template <typename T>
int CommandIO::readNumber(T* value, const char* (*parse)(const char*, const char*, T*),
                          bool onOff) {
    const char* end;
    if (const char* token = windowToken(&end)) {
        const char* last = end - token > kTokenSize - 1 ? token + kTokenSize - 1 : end;
        if (!(onOff && *token == 'o') && parse(token, last, value) != nullptr) {
            takeWindowToken(end);
            return kStreamOk;
        }
    }
    const char* token = scanNumberToken();
    if (token == nullptr) return kStreamError;
    if (onOff && (scratch_ == "on" || scratch_ == "off")) {
        *value = scratch_ == "on" ? 1 : 0;
        return kStreamOk;
    }
    return parse(token, token + scratch_.size(), value) != nullptr ? kStreamOk : kStreamError;
}

int CommandIO::readDouble(double* value) {
    return readNumber(value, parseDoubleC, false);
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
    return readNumber(value, parseIntC, true);
}

int CommandIO::readFlag(bool* value) {
    int on = 0;
    if (readSwitch(&on) != kStreamOk) return kStreamError;
    *value = on != 0;
    return kStreamOk;
}

int CommandIO::readFlag(std::uint8_t* value) {
    int on = 0;
    if (readSwitch(&on) != kStreamOk) return kStreamError;
    *value = on != 0;
    return kStreamOk;
}

int CommandIO::readInt(int* value) {
    return readNumber(value, parseIntC, false);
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
