#include "core/c_locale.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The C locale object, made once; newlocale is thread-safe and the object is
// never freed (it lives as long as the process).
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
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

void appendFormatCv(std::string& out, const char* format, va_list args) {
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
    size_t start = out.size();
    out.resize(start + static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[start], static_cast<size_t>(n) + 1, format, args);
    out.resize(start + static_cast<size_t>(n));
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

bool scanDoubleC(const char* text, double* out) {
    char* end = nullptr;
    double value = strtod_l(text, &end, cLocale());
    if (end == text) return false;
    *out = value;
    return true;
}

bool scanFloatC(const char* text, float* out) {
    char* end = nullptr;
    float value = strtof_l(text, &end, cLocale());
    if (end == text) return false;
    *out = value;
    return true;
}

bool scanIntC(const char* text, int* out) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    *out = static_cast<int>(value);
    return true;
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
