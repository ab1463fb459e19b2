// Number formatting and scanning in the C locale.
//
// Every file the program writes uses "1.5", never "1,5", whatever locale the
// user runs under. These helpers format and scan with the C locale only,
// without touching the process-wide locale (other threads may be formatting
// at the same time).
#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting in the C locale, without a length limit. Formats
// whose conversions are plain %d, %i, %u, %c, %s, %f and %g (a precision and
// l or ll allowed, no flags or widths) are written without the C library's
// formatter, giving the same text.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatCv(const char* format, va_list args);
// Appends the formatted text to out.
void appendFormatC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendFormatCv(std::string& out, const char* format, va_list args);

// Appends value as printf's "%.Nf" writes it in the C locale (N = decimals,
// 0 to 9 on the fast path), and an integer as "%lld" does: for writers that
// format long runs of numbers without a format string.
void appendFixedC(std::string& out, double value, int decimals);
void appendIntC(std::string& out, long long value);

// Scanning of one whole token, like sscanf's "%lf", "%f", "%d", "%u" and "%lu"
// with a single conversion: leading blanks are skipped and the longest valid
// prefix is converted. Each returns true when a number was converted; an
// integer that does not fit its type is refused rather than wrapped.
bool scanDoubleC(const char* text, double* out);
bool scanFloatC(const char* text, float* out);
bool scanIntC(const char* text, int* out);
bool scanUnsignedC(const char* text, unsigned* out);
bool scanUnsignedLongC(const char* text, unsigned long* out);

// The same conversions over the characters [begin, end), which need no
// terminating NUL. Each returns the end of the number it converted, or null
// (and leaves out alone) when the text does not begin with a number. Plain
// decimal text takes a fast path that gives exactly what the C library
// gives; anything else (blanks, a plus sign, hexadecimal, values out of
// range) goes through the C library itself.
const char* parseDoubleC(const char* begin, const char* end, double* out);
const char* parseIntC(const char* begin, const char* end, int* out);
