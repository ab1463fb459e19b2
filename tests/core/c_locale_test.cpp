#include "core/c_locale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string printed(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Numbers are written without the C library's formatter where the format
// allows; the text must be the C library's to the byte (ties, rounding,
// exponents, signs of zero and the non-finite values included).
TEST(CLocale, FormattedNumbersAreTheCLibrarysText) {
    const double values[] = {0.0,      -0.0, 0.5,    0.125,    2.675,     1e20,     -1e300,
                             2.5e-7,   1e-5, 0.0001, 100000,   123456.5,  1234567,  0.1 + 0.2,
                             4.9e-324, NAN,  -NAN,   INFINITY, -INFINITY, 999999.5, 9.9999995};
    const char* formats[] = {"%f", "%lf", "%g", "%.2f", "%.0f", "%.10g", "%.0g", "%.17g"};
    for (const char* format : formats) {
        for (double v : values) {
            SCOPED_TRACE(std::string(format) + " of " + printed("%.17g", v));
            EXPECT_EQ(printed(format, v), formatC(format, v));
        }
    }
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        double v = mantissa(random) * std::pow(10.0, exponent(random));
        const char* format = formats[i % 8];
        ASSERT_EQ(printed(format, v), formatC(format, v)) << format << " " << printed("%.17g", v);
    }
    // Whole lines as writers format them, with every other conversion.
    EXPECT_EQ("pv 1.500000 -2 7 x% \"a b\" 4294967295 -9223372036854775807 z\n",
              formatC("pv %f %g %d x%% \"%s\" %u %lld %c\n", 1.5, -2.0, 7, "a b", 4294967295u,
                      -9223372036854775807LL, 'z'));
    // Flags and widths go to the C library.
    EXPECT_EQ("  1.50|007|-3  |", formatC("%6.2f|%03d|%-4d|", 1.5, 7, -3));
}

// Number scanning takes a fast path for plain decimal text; every token must
// convert as the C library converts it, with the same end.
TEST(CLocale, ScannedNumbersAreTheCLibrarysValues) {
    const char* texts[] = {
        "1.5",    "+2",     " 3",       "0x1p3", "-0x10", "1e400",
        "-1e400", "1e-400", "4.9e-324", "nan",   "-inf",  "INFINITY",
        "1.",     ".5",     "-.5e1",    "1e",    "1e+",   "0.1x",
        "7,5",    "-",      "abc",      "",      "00012", "1.7976931348623157e308"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        char* end = nullptr;
        double expected = std::strtod(text, &end);
        double got = -12345.0;
        const char* stop = parseDoubleC(text, text + std::strlen(text), &got);
        if (end == text) {
            EXPECT_EQ(nullptr, stop);
            EXPECT_EQ(-12345.0, got);
            continue;
        }
        ASSERT_NE(nullptr, stop);
        EXPECT_EQ(end - text, stop - text);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(expected, got);
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double v =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150);
        std::string text = printed(i % 2 ? "%.17g" : "%.6f", v);
        double got = 0.0;
        ASSERT_TRUE(scanDoubleC(text.c_str(), &got));
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), got) << text;
    }
    // A range need not end with a NUL: the number ends where the range does.
    const char digits[] = "12345";
    double partial = 0.0;
    EXPECT_EQ(digits + 3, parseDoubleC(digits, digits + 3, &partial));
    EXPECT_EQ(123.0, partial);
}

TEST(CLocale, ScannedIntegersAreRefusedWhenTheyDoNotFit) {
    struct Case {
        const char* text;
        bool converts;
        int value;
        int length;
    };
    const Case cases[] = {
        {"12", true, 12, 2},
        {"-7", true, -7, 2},
        {"+5", true, 5, 2},
        {" 9", true, 9, 2},
        {"12abc", true, 12, 2},
        {"3/4/5", true, 3, 1},
        {"2147483647", true, INT_MAX, 10},
        {"-2147483648", true, INT_MIN, 11},
        {"2147483648", false, 0, 0},
        {"-2147483649", false, 0, 0},
        {"99999999999999999999", false, 0, 0},
        {"0000000000000042", true, 42, 16},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"x1", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int value = -99;
        const char* stop = parseIntC(c.text, c.text + std::strlen(c.text), &value);
        EXPECT_EQ(c.converts, stop != nullptr);
        EXPECT_EQ(c.converts ? c.value : -99, value);
        if (stop != nullptr) {
            EXPECT_EQ(c.length, stop - c.text);
        }
        int scanned = -99;
        EXPECT_EQ(c.converts, scanIntC(c.text, &scanned));
    }
}

}  // namespace
