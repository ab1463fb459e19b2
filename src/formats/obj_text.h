// The line and number reading that the OBJ readers share: a byte table of
// word breaks and line ends, scans that stop at a line end without checking
// for the end of the text, the C-locale number of a word, and the reading
// of a file in chunks handed on as runs of whole lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/afile.h"
#include "core/c_locale.h"

namespace objtext {

// Bytes read from a file at a time (the buffer grows for a longer line).
inline constexpr size_t kObjReadChunk = 65536;

// What a byte is to the reader: a word break, a line end or part of a word.
enum CharClass : uint8_t { kWordChar = 0, kBreak = 1, kLineEnd = 2 };

struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses() {
        of[static_cast<uint8_t>(' ')] = kBreak;
        of[static_cast<uint8_t>('\t')] = kBreak;
        of[static_cast<uint8_t>('\n')] = kLineEnd;
        of[static_cast<uint8_t>('\r')] = kLineEnd;
    }
};
inline constexpr CharClasses kClasses;

inline uint8_t classOf(char c) {
    return kClasses.of[static_cast<uint8_t>(c)];
}
inline bool isBreak(char c) {
    return classOf(c) == kBreak;
}
inline bool isLineEnd(char c) {
    return classOf(c) == kLineEnd;
}
// A word ends at a break or a line end.
inline bool endsWord(char c) {
    return classOf(c) != kWordChar;
}
inline bool isDigitChar(char c) {
    return static_cast<unsigned>(c - '0') < 10u;
}

// The text handed to the line reader always ends with a line end, so every
// scan below stops at one without checking for the end of the text.
inline const char* skipBreaks(const char* p) {
    while (isBreak(*p)) ++p;
    return p;
}
inline const char* wordEnd(const char* p) {
    while (!endsWord(*p)) ++p;
    return p;
}
inline const char* lineEnd(const char* p) {
    while (!isLineEnd(*p)) ++p;
    return p;
}

// The number of a word that starts at p (a word character): the text is
// read in the C locale; only its first 255 characters are looked at, and a
// word that does not start with a number reads as 0. Returns the word's
// end.
inline const char* wordNumber(const char* p, double* out) {
    // Nearly every number of a model is a short decimal ("-0.125000"): it
    // is read here in one pass, exactly as parseDoubleC reads it (the digits
    // as one integer, divided once by a power of ten).
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* q = p;
    bool negative = *q == '-';
    if (negative) ++q;
    uint64_t digits = 0;
    int count = 0;
    while (isDigitChar(*q) && count < 19) {
        digits = digits * 10 + static_cast<uint64_t>(*q++ - '0');
        ++count;
    }
    int decimals = 0;
    if (*q == '.') {
        ++q;
        while (isDigitChar(*q) && count < 19) {
            digits = digits * 10 + static_cast<uint64_t>(*q++ - '0');
            ++count;
            ++decimals;
        }
    }
    if (count > 0 && endsWord(*q) && digits <= (uint64_t{1} << 53) && decimals <= 22) {
        double value = static_cast<double>(digits) / kPow10[decimals];
        *out = negative ? -value : value;
        return q;
    }
    // Anything else (exponents, long digit runs, text after the number)
    // goes to the general reader.
    const char* end = wordEnd(q);
    const char* last = end - p > 255 ? p + 255 : end;
    if (parseDoubleC(p, last, out) == nullptr) *out = 0.0;
    return end;
}

// The end of the last whole line of [bytes, bytes + size): just past its
// line end, or bytes when there is none.
inline const char* wholeLinesEnd(const char* bytes, size_t size) {
    const char* p = bytes + size;
    while (p > bytes && !isLineEnd(p[-1])) --p;
    return p;
}

// Reads the file to its end and hands reader.lines(begin, end) runs of whole
// lines, each run ending with a line end; lines are read whole however long.
template <typename Reader>
void readWholeLines(AFile& file, Reader& reader) {
    // The unfinished line at the end of a chunk moves to the front of the
    // buffer and the next chunk is read after it; a line longer than the
    // buffer doubles it. One byte past the buffer is kept free for the line
    // end given to the file's last line.
    std::vector<char> buffer(kObjReadChunk + 1);
    size_t kept = 0;
    for (;;) {
        size_t room = buffer.size() - 1;
        if (kept == room) buffer.resize(2 * room + 1);
        room = buffer.size() - 1;
        int n = file.read(buffer.data() + kept, static_cast<int>(room - kept));
        if (n <= 0) break;
        size_t filled = kept + static_cast<size_t>(n);
        const char* rest = wholeLinesEnd(buffer.data(), filled);
        reader.lines(buffer.data(), rest);
        kept = static_cast<size_t>(buffer.data() + filled - rest);
        std::memmove(buffer.data(), rest, kept);
    }
    if (kept > 0) {
        buffer[kept] = '\n';
        reader.lines(buffer.data(), buffer.data() + kept + 1);
    }
}

}  // namespace objtext
