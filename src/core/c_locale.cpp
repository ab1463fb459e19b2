#include "core/c_locale.h"

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The C locale object, made once; newlocale is thread-safe and the object is
// never freed (it lives as long as the process).
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Switches the calling thread to the C locale for the lifetime of the guard.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

}  // namespace

namespace {

// Text gathered in a stack buffer and moved to a string in pieces, so that
// formatting a line costs a few appends rather than one per field.
class TextSink {
public:
    explicit TextSink(std::string& out) : out_(out) {}
    ~TextSink() { flush(); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void append(const char* text, size_t n) {
        if (n > sizeof buffer_ - used_) {
            flush();
            if (n > sizeof buffer_) {
                out_.append(text, n);
                return;
            }
        }
        std::memcpy(buffer_ + used_, text, n);
        used_ += n;
    }
    void push(char c) { append(&c, 1); }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

private:
    std::string& out_;
    char buffer_[512];
    size_t used_ = 0;
};

// Appends v with `decimals` (0 to 9) digits after the point exactly as
// printf's "%.Nf" does: the binary value is scaled by 10^decimals in 128-bit
// integers and rounded to nearest, ties to even. false, appending nothing,
// when v is not finite or too large for that.
bool appendFixedExact(TextSink& out, double v, int decimals) {
    static constexpr uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};
    if (!std::isfinite(v) || decimals < 0 || decimals > 9) return false;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bool negative = (bits >> 63) != 0;
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0)
        biased = 1;  // subnormal
    else
        mantissa |= uint64_t{1} << 52;
    int exponent = biased - 1075;  // v = mantissa * 2^exponent
    unsigned __int128 q;
    // The trailing zero bits of the mantissa go to the exponent: a value
    // that came from a float keeps at most 24 bits, and its scaled mantissa
    // then fits 64 bits, where the shift and the rounding below are cheap.
    if (mantissa != 0) {
        const int zeros = __builtin_ctzll(mantissa);
        mantissa >>= zeros;
        exponent += zeros;
    }
    if (mantissa < (uint64_t{1} << 34) && exponent < 0 && exponent > -64) {
        const uint64_t scaled = mantissa * kPow10[decimals];
        const int shift = -exponent;
        uint64_t small = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
        const uint64_t half = uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (small & 1) != 0)) ++small;
        q = small;
    } else if (exponent >= 0) {
        if (exponent > 40) return false;
        q = (static_cast<unsigned __int128>(mantissa) * kPow10[decimals]) << exponent;
    } else if (-exponent > 127) {
        q = 0;  // below half a unit of the last digit
    } else {
        const unsigned __int128 scaled =
            static_cast<unsigned __int128>(mantissa) * kPow10[decimals];
        int shift = -exponent;
        unsigned __int128 one = 1;
        q = scaled >> shift;
        unsigned __int128 rest = scaled & ((one << shift) - 1);
        unsigned __int128 half = one << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    if (q >> 64 != 0) return false;
    auto n = static_cast<uint64_t>(q);
    // Digits two at a time from a table of the pairs 00 to 99.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243"
        "4445464748495051525354555657585960616263646566676869707172737475767778798081828384858687"
        "888990919293949596979899";
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* p = end;
    int i = 0;
    for (; i + 2 <= decimals; i += 2) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (i < decimals) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (decimals > 0) *--p = '.';
    while (n >= 10) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (n % 100), 2);
        n /= 100;
    }
    if (n != 0 || p == end || *p == '.') *--p = static_cast<char>('0' + n);
    if (negative) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
    return true;
}

template <typename T>
void appendInteger(TextSink& out, T value) {
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

// printf without the C library's formatter, for formats whose conversions
// are all %d, %i, %u, %c, %s, %f, %g or %% with no flags or width (an
// optional precision for %f and %g, l or ll for the numbers): to_chars
// writes numbers exactly as printf does in the C locale. false, with part of
// the text appended, at the first conversion of any other form.
bool appendSimpleFormat(std::string& text, const char* format, va_list args) {
    TextSink out(text);
    const char* p = format;
    for (;;) {
        const char* percent = p;
        while (*percent != '\0' && *percent != '%') ++percent;
        out.append(p, static_cast<size_t>(percent - p));
        if (*percent == '\0') return true;
        p = percent + 1;
        if (*p == '%') {
            out.push('%');
            ++p;
            continue;
        }
        int precision = 6;
        bool precise = *p == '.';
        if (precise) {
            ++p;
            if (!isDigit(*p)) return false;
            precision = 0;
            for (; isDigit(*p); ++p) precision = std::min(precision * 10 + (*p - '0'), 1000);
        }
        int longs = 0;
        while (*p == 'l' && longs < 2) {
            ++p;
            ++longs;
        }
        char conversion = *p++;
        bool isNumber = conversion == 'd' || conversion == 'i' || conversion == 'u';
        bool isReal = conversion == 'f' || conversion == 'g';
        bool isText = conversion == 'c' || conversion == 's';
        if (!(isReal && longs < 2) && !(isNumber && !precise) &&
            !(isText && !precise && longs == 0))
            return false;
        switch (conversion) {
            case 'f':
            case 'g': {
                double value = va_arg(args, double);
                if (conversion == 'f' && appendFixedExact(out, value, precision)) break;
                char buffer[400];
                std::to_chars_result r = std::to_chars(
                    buffer, buffer + sizeof buffer, value,
                    conversion == 'f' ? std::chars_format::fixed : std::chars_format::general,
                    conversion == 'g' && precision == 0 ? 1 : precision);
                if (r.ec == std::errc()) {
                    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
                } else {
                    char numberFormat[16];
                    std::snprintf(numberFormat, sizeof numberFormat, "%%.%d%c", precision,
                                  conversion);
                    CLocaleScope scope;
                    int n = std::snprintf(nullptr, 0, numberFormat, value);
                    std::string wide(static_cast<size_t>(n) + 1, '\0');
                    std::snprintf(&wide[0], wide.size(), numberFormat, value);
                    out.append(wide.data(), static_cast<size_t>(n));
                }
                break;
            }
            case 'd':
            case 'i':
                if (longs == 0)
                    appendInteger(out, va_arg(args, int));
                else if (longs == 1)
                    appendInteger(out, va_arg(args, long));
                else
                    appendInteger(out, va_arg(args, long long));
                break;
            case 'u':
                if (longs == 0)
                    appendInteger(out, va_arg(args, unsigned));
                else if (longs == 1)
                    appendInteger(out, va_arg(args, unsigned long));
                else
                    appendInteger(out, va_arg(args, unsigned long long));
                break;
            case 'c':
                out.push(static_cast<char>(va_arg(args, int)));
                break;
            case 's': {
                const char* string = va_arg(args, const char*);
                if (string == nullptr) string = "(null)";
                out.append(string, std::strlen(string));
                break;
            }
        }
    }
}

}  // namespace

void appendFormatCv(std::string& out, const char* format, va_list args) {
    size_t start = out.size();
    va_list simple;
    va_copy(simple, args);
    bool done = appendSimpleFormat(out, format, simple);
    va_end(simple);
    if (done) return;
    out.resize(start);
    CLocaleScope scope;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n <= 0) return;
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    out.resize(start + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[start], static_cast<size_t>(n) + 1, format, args);
    out.resize(start + static_cast<size_t>(n));
}

void appendFixedC(std::string& out, double value, int decimals) {
    {
        TextSink sink(out);
        if (appendFixedExact(sink, value, decimals)) return;
    }
    appendFormatC(out, "%.*f", decimals, value);
}

void appendIntC(std::string& out, long long value) {
    char buffer[24];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, static_cast<size_t>(r.ptr - buffer));
}

void appendFormatC(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendFormatCv(out, format, args);
    va_end(args);
}

std::string formatCv(const char* format, va_list args) {
    std::string out;
    appendFormatCv(out, format, args);
    return out;
}

std::string formatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatCv(format, args);
    va_end(args);
    return out;
}

namespace {

// The C library's conversions of [begin, end), through a NUL-terminated copy.
template <typename Convert>
const char* convertCopy(const char* begin, const char* end, Convert convert) {
    char small[128];
    std::string large;
    size_t n = static_cast<size_t>(end - begin);
    char* text = small;
    if (n >= sizeof small) {
        large.assign(begin, n);
        text = &large[0];
    } else {
        std::memcpy(small, begin, n);
        small[n] = '\0';
    }
    char* stop = nullptr;
    if (!convert(text, &stop) || stop == text) return nullptr;
    return begin + (stop - text);
}

}  // namespace

// Plain decimal text ("-12.375"): at most 2^53 as an integer of all its
// digits and at most 22 decimals. The integer and the power of ten are then
// exact doubles, and one division rounds correctly, as strtod does. Null
// for any other text.
const char* parseShortDecimal(const char* begin, const char* end, double* out) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = begin;
    bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    int count = 0;
    int decimals = 0;
    const char* first = p;
    while (p < end && isDigit(*p) && count < 19) {
        digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
        ++count;
    }
    bool point = p < end && *p == '.';
    if (point) {
        ++p;
        while (p < end && isDigit(*p) && count < 19) {
            digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
            ++count;
            ++decimals;
        }
    }
    if (count == 0 || p - first == (point ? 1 : 0)) return nullptr;
    // More digits, an exponent or a hexadecimal prefix: not this path's text.
    if (p < end && (isDigit(*p) || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X'))
        return nullptr;
    if (digits > (uint64_t{1} << 53) || decimals > 22) return nullptr;
    double value = static_cast<double>(digits) / kPow10[decimals];
    *out = negative ? -value : value;
    return p;
}

const char* parseDoubleC(const char* begin, const char* end, double* out) {
    if (const char* stop = parseShortDecimal(begin, end, out)) return stop;
    // from_chars converts plain decimal text exactly as strtod does (both
    // round correctly); it refuses what strtod handles differently.
    if (begin < end && (isDigit(*begin) || *begin == '-' || *begin == '.')) {
        double value;
        std::from_chars_result r = std::from_chars(begin, end, value);
        if (r.ec == std::errc() && (r.ptr == end || (*r.ptr != 'x' && *r.ptr != 'X'))) {
            *out = value;
            return r.ptr;
        }
    }
    double value = 0.0;
    const char* stop = convertCopy(begin, end, [&](const char* text, char** e) {
        value = strtod_l(text, e, cLocale());
        return true;
    });
    if (stop != nullptr) *out = value;
    return stop;
}

const char* parseIntC(const char* begin, const char* end, int* out) {
    const char* p = begin;
    bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* digits = p;
    int64_t value = 0;
    while (p < end && isDigit(*p) && p - digits < 12) value = value * 10 + (*p++ - '0');
    if (p > digits && (p == end || !isDigit(*p))) {
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return nullptr;
        *out = static_cast<int>(value);
        return p;
    }
    // Blanks, a plus sign, no digits or a run of digits too long to be an int.
    long converted = 0;
    const char* stop = convertCopy(begin, end, [&](const char* text, char** e) {
        errno = 0;
        converted = std::strtol(text, e, 10);
        return errno != ERANGE && converted >= INT_MIN && converted <= INT_MAX;
    });
    if (stop != nullptr) *out = static_cast<int>(converted);
    return stop;
}

bool scanDoubleC(const char* text, double* out) {
    return parseDoubleC(text, text + std::strlen(text), out) != nullptr;
}

bool scanFloatC(const char* text, float* out) {
    char* end = nullptr;
    float value = strtof_l(text, &end, cLocale());
    if (end == text) return false;
    *out = value;
    return true;
}

bool scanIntC(const char* text, int* out) {
    return parseIntC(text, text + std::strlen(text), out) != nullptr;
}

bool scanUnsignedLongC(const char* text, unsigned long* out) {
    char* end = nullptr;
    errno = 0;
    unsigned long value = std::strtoul(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    *out = value;
    return true;
}

bool scanUnsignedC(const char* text, unsigned* out) {
    unsigned long value = 0;
    if (!scanUnsignedLongC(text, &value)) return false;
    // "%u" accepts a leading minus sign and wraps; keep that for -1 style
    // values but refuse what cannot be an unsigned int at all.
    if (value > UINT_MAX && value < static_cast<unsigned long>(-static_cast<long>(UINT_MAX)))
        return false;
    *out = static_cast<unsigned>(value);
    return true;
}
