/*
 * Holds a counted byte string in a heap buffer that grows on demand, and converts it to and from
 * numbers, C strings, case-changed text and lists of words or delimited parts. Every path that
 * adds text ends in append, which asks growFor for room; growFor takes the new size from
 * grownCapacity, and setCapacity then sets the next step with growthStepAfter, both from
 * core/grow_array.h. Number parsing copies at most 255 characters into a NUL-terminated stack
 * buffer and reads it in one C locale shared by all calls. Splitting refills a caller's GrowArray
 * through appendPart, reusing the storage of strings already there.
 */
#include "core/grow_string.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Number texts are read in the C locale whatever the user's locale is.
locale_t cLocale() {
    // Created once, on the first conversion, and then shared by every call on every thread.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Conversions read at most this many characters.
constexpr int kNumberTextLimit = 255;

// Only 'A'..'Z' change; bytes above 127 pass through unchanged, whatever the locale.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Bytes compare as signed char, so 0xE9 counts as -23 and sorts before 'A' (65). With foldCase
// both sides are lowered first, so "ABC" against "abd" gives -1. When the common part is equal the
// shorter string sorts first: "ab" against "abc" gives -1.
int compareSigned(const GrowString& a, const GrowString& b, bool foldCase) {
    int n = std::min(a.length, b.length);
    for (int i = 0; i < n; ++i) {
        signed char x = static_cast<signed char>(foldCase ? asciiLower(a.data[i]) : a.data[i]);
        signed char y = static_cast<signed char>(foldCase ? asciiLower(b.data[i]) : b.data[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.length == b.length) return 0;
    return a.length < b.length ? -1 : 1;
}

// Appends one part to out, reusing the string in the next slot when the
// array already holds one there.
void appendPart(GrowArray<GrowString>& out, const char* text, int n) {
    // A slot below capacity already holds a string from an earlier fill; counting it in keeps its
    // buffer, so refilling the same array allocates only when a part outgrows it.
    if (out.count < out.capacity) {
        ++out.count;
    } else {
        out.append(GrowString());
    }
    GrowString& part = out.data[out.count - 1];
    part.length = 0;
    part.append(text, n);
}

}  // namespace

GrowString::GrowString(const char* text) {
    if (text != nullptr) append(text);
}

// Allocates exactly n bytes; a zero or negative n leaves the default empty string with step 128.
GrowString::GrowString(const char* text, int n) {
    if (n > 0) {
        data = new char[n];
        std::memcpy(data, text, n);
        length = n;
        capacity = n;
        step = n;
    }
}

GrowString::GrowString(char c) {
    if (c != '\0') append(&c, 1);
}

GrowString::GrowString(int value) {
    // For a 32-bit int, 16 bytes hold the longest text, "-2147483648" (11 characters), so to_chars
    // cannot run out of room.
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, value);
    append(text, static_cast<int>(result.ptr - text));
}

GrowString::GrowString(unsigned long value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    append(text, static_cast<int>(result.ptr - text));
}

GrowString::GrowString(double value, int decimals) {
    // A negative count acts as 0: (3.7, -1) gives "4", and (3.14159, 2) gives "3.14".
    if (decimals < 0) decimals = 0;
    // Fixed notation of the largest double: 309 digits, a sign and a point.
    std::vector<char> text(320 + static_cast<size_t>(decimals));
    auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                std::chars_format::fixed, decimals);
    append(text.data(), static_cast<int>(result.ptr - text.data()));
}

GrowString::GrowString(const GrowString& other) : step(other.step) {
    if (other.length > 0) {
        data = new char[other.length];
        std::memcpy(data, other.data, other.length);
        length = other.length;
        capacity = other.length;
    }
}

GrowString::GrowString(GrowString&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity), step(other.step) {
    other.data = nullptr;
    other.length = 0;
    other.capacity = 0;
}

GrowString& GrowString::operator=(const GrowString& other) {
    // Without this check, self-assignment would set length to 0 and then append zero characters,
    // emptying the string.
    if (this != &other) {
        length = 0;
        append(other.data, other.length);
    }
    return *this;
}

GrowString& GrowString::operator=(const char* text) {
    length = 0;
    if (text != nullptr) append(text);
    return *this;
}

GrowString& GrowString::operator=(GrowString&& other) noexcept {
    if (this != &other) {
        // Own storage is freed first; the source then owns nothing, so its destructor frees
        // nothing.
        delete[] data;
        data = other.data;
        length = other.length;
        capacity = other.capacity;
        step = other.step;
        other.data = nullptr;
        other.length = 0;
        other.capacity = 0;
    }
    return *this;
}

void GrowString::setCapacity(int n) {
    // Refusing an n below length means the text is never cut; an n of 0 on an empty string frees
    // the buffer and leaves data null.
    if (n < length || n == capacity) return;
    char* fresh = n > 0 ? new char[n] : nullptr;
    if (length > 0) std::memcpy(fresh, data, length);
    delete[] data;
    data = fresh;
    capacity = n;
    // The step is recomputed for the new size, so the next growth follows from the capacity
    // reached, not from the step the string started with.
    step = growthStepAfter(n);
}

void GrowString::growFor(int need) {
    if (capacity >= need) return;
    setCapacity(grownCapacity(capacity, step, need));
}

int GrowString::append(const char* text, int n) {
    int old = length;
    if (n <= 0) return old;
    if (capacity < length + n) {
        // The text may lie inside this string's own storage, which growing moves.
        auto at = reinterpret_cast<uintptr_t>(text);
        auto base = reinterpret_cast<uintptr_t>(data);
        // Only an address within the allocated capacity counts as inside; its offset is kept
        // because growFor frees the old buffer.
        bool inside = data != nullptr && at >= base && at < base + capacity;
        uintptr_t offset = inside ? at - base : 0;
        // The sum is formed in 64 bits: with length 2,000,000,000 and n 200,000,000 it would
        // overflow int, so the request is refused with bad_alloc before anything is allocated.
        if (int64_t{length} + n > INT_MAX) throw std::bad_alloc();
        growFor(length + n);
        if (inside) text = data + offset;
    }
    // memmove is used because the source may lie inside this same buffer when no growth was
    // needed.
    std::memmove(data + length, text, n);
    length += n;
    // The old length is where the appended text now starts.
    return old;
}

int GrowString::append(const char* text) {
    // text must not be null here; only the constructor and the C-string assignment check for null.
    return append(text, static_cast<int>(std::strlen(text)));
}

GrowString& GrowString::operator+=(char c) {
    // Unlike append(text, n), which copies NULs, this drops a NUL character.
    if (c != '\0') append(&c, 1);
    return *this;
}

const char* GrowString::cString() const {
    thread_local std::vector<char> scratch;
    // The buffer only grows, and each call overwrites it. printf("%s %s", a.cString(),
    // b.cString()) therefore passes the same pointer twice and prints one text twice. An embedded
    // NUL ends the C string early.
    if (scratch.size() < static_cast<size_t>(length) + 1) scratch.resize(length + 1);
    if (length > 0) std::memcpy(scratch.data(), data, length);
    scratch[length] = '\0';
    return scratch.data();
}

char* GrowString::newCString() const {
    char* copy = new char[length + 1];
    if (length > 0) std::memcpy(copy, data, length);
    copy[length] = '\0';
    return copy;
}

void GrowString::copyTo(char* buffer, int size) const {
    if (size <= 0) return;
    // With length 10 and size 4, three characters and the NUL are written.
    int n = std::min(length, size - 1);
    if (n > 0) std::memcpy(buffer, data, n);
    buffer[n] = '\0';
}

double GrowString::toDouble() const {
    char text[kNumberTextLimit + 1];
    // sizeof text is 256, so at most 255 characters are parsed; a NUL inside the text stops
    // parsing there.
    copyTo(text, sizeof text);
    // The C locale makes '.' the decimal point, so "1.5" reads as 1.5 even where the user's locale
    // uses a comma.
    return strtod_l(text, nullptr, cLocale());
}

int GrowString::toInt() const {
    char text[kNumberTextLimit + 1];
    copyTo(text, sizeof text);
    // Base 10 only: "0x1A" reads as 0 and "012" as 12.
    long value = strtol_l(text, nullptr, 10, cLocale());
    // Out-of-range text saturates at the ends of int.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

void GrowString::toLower() {
    for (int i = 0; i < length; ++i) data[i] = asciiLower(data[i]);
}

void GrowString::toUpper() {
    for (int i = 0; i < length; ++i) data[i] = asciiUpper(data[i]);
}

int GrowString::compare(const GrowString& other) const {
    return compareSigned(*this, other, false);
}

int GrowString::compareNoCase(const GrowString& other) const {
    return compareSigned(*this, other, true);
}

int GrowString::indexOf(char c) const {
    for (int i = 0; i < length; ++i) {
        if (data[i] == c) return i;
    }
    return -1;
}

int GrowString::lastIndexOf(char c) const {
    for (int i = length - 1; i >= 0; --i) {
        if (data[i] == c) return i;
    }
    return -1;
}

GrowString GrowString::substring(int first, int last) const {
    // For "hello", (1, 3) gives "ell", both (2, -1) and (2, 99) give "llo", and (4, 2) gives an
    // empty string.
    if (last > length - 1 || last < 0) last = length - 1;
    if (first < 0) first = 0;
    if (first > last) return GrowString(nullptr, 0);
    return GrowString(data + first, last - first + 1);
}

bool GrowString::endsWith(const GrowString& other) const {
    if (other.length > length) return false;
    // The zero-length case is checked first because data can be null.
    return other.length == 0 ||
           std::memcmp(data + length - other.length, other.data, other.length) == 0;
}

int GrowString::splitWords(GrowArray<GrowString>& out) const {
    out.count = 0;
    int i = 0;
    while (i < length) {
        // Carriage return is not blank, so it stays inside a word.
        auto blank = [this](int k) { return data[k] == ' ' || data[k] == '\t' || data[k] == '\n'; };
        while (i < length && blank(i)) ++i;
        int start = i;
        while (i < length && !blank(i)) ++i;
        // Runs of blanks, leading or trailing, produce no empty words: "  a\tbc \n" gives "a" and
        // "bc".
        if (i > start) appendPart(out, data + start, i - start);
    }
    return out.count;
}

int GrowString::split(GrowArray<GrowString>& out, const char* delimiters) const {
    out.count = 0;
    int start = 0;
    for (int i = 0; i < length; ++i) {
        // A NUL in the text is skipped because strchr would find the delimiters' own terminator
        // and treat NUL as a delimiter.
        if (data[i] != '\0' && std::strchr(delimiters, data[i]) != nullptr) {
            appendPart(out, data + start, i - start);
            start = i + 1;
        }
    }
    // "a,,b" with "," gives "a", "" and "b"; "a," gives "a" and an empty last part.
    appendPart(out, data + start, length - start);
    return out.count;
}

bool operator==(const GrowString& a, const GrowString& b) {
    // Lengths are compared first; memcmp is skipped for two empty strings, whose data may be null.
    return a.length == b.length && (a.length == 0 || std::memcmp(a.data, b.data, a.length) == 0);
}

bool operator!=(const GrowString& a, const GrowString& b) {
    return !(a == b);
}

GrowString operator+(const GrowString& a, const GrowString& b) {
    // The copy's capacity is exactly a's length, so a non-empty b makes append reallocate.
    GrowString result(a);
    result.append(b.data, b.length);
    return result;
}

GrowString operator+(const GrowString& a, const char* b) {
    GrowString result(a);
    result.append(b);
    return result;
}

std::ostream& operator<<(std::ostream& out, const GrowString& s) {
    // Writes every character, NULs included, with no terminator.
    return out.write(s.data, s.length);
}
