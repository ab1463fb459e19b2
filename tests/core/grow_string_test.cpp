/*
 * Tests for GrowString, a growable character buffer with an explicit length. The tests cover its
 * constructors and growth step, appending, assignment and concatenation, C-string export,
 * comparison, searching, substring, splitting, number parsing and formatting, case mapping and
 * stream output. Each test builds strings directly and reads them back through text(), which
 * copies exactly `length` bytes. Many tests are table-driven: each case is labelled with
 * SCOPED_TRACE so a failure names the case. No test depends on another, but the locale test
 * changes the process locale and restores it through DecimalCommaLocale.
 */
#include "core/grow_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copies exactly `length` bytes, so embedded NULs are kept. A null `data` pointer is read as empty
// text, so a string that never allocated still compares as "".
std::string text(const GrowString& s) {
    return std::string(s.data ? s.data : "", s.length);
}

// Flattens every part of a split into std::string values, keeping their order, so whole results
// can be compared with one EXPECT_EQ.
std::vector<std::string> texts(const GrowArray<GrowString>& parts) {
    std::vector<std::string> out;
    for (const GrowString& part : parts) out.push_back(text(part));
    return out;
}

// Switches the numeric locale to one with a decimal comma for one test.
class DecimalCommaLocale {
public:
    // Saves the current LC_ALL name as a std::string copy. Later setlocale calls may overwrite the
    // buffer that setlocale returns, so the pointer alone could not be kept.
    DecimalCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
        // Tries two common spellings of the German locale name. available_ is true as soon as one
        // of them is accepted; if neither is, the locale stays unchanged.
        available_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ||
                     std::setlocale(LC_ALL, "de_DE.utf8") != nullptr;
    }
    // Restores the saved locale whether or not the switch succeeded, so later tests run under the
    // locale the process had before.
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool available() const { return available_; }

private:
    std::string saved_;
    bool available_ = false;
};

}  // namespace

TEST(GrowString, ConstructorsMakeTheirText) {
    struct Case {
        const char* what;
        GrowString made;
        std::string expected;
    };
    // Edge values are checked here. INT_MIN is spelled as an expression because the literal
    // 2147483648 does not fit an int. -7.75 with zero decimals becomes "-8". 0.125 is exact in
    // binary and becomes "0.12", a tie rounded to even. 1e20 is printed in full with no exponent.
    const Case cases[] = {
        {"default", GrowString(), ""},
        {"C string", GrowString("solid"), "solid"},
        {"first n", GrowString("solidarium", 5), "solid"},
        {"character", GrowString('q'), "q"},
        {"NUL character", GrowString('\0'), ""},
        {"int", GrowString(-2147483647 - 1), "-2147483648"},
        {"unsigned long", GrowString(18446744073709551615ul), "18446744073709551615"},
        {"two decimals", GrowString(3.14159, 2), "3.14"},
        {"no decimals", GrowString(-7.75, 0), "-8"},
        {"rounding to even", GrowString(0.125, 2), "0.12"},
        {"large value", GrowString(1e20, 1), "100000000000000000000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, text(c.made));
    }
}

// A default string starts with step 128. After its first append its capacity is 128 and its step
// becomes 32. A string made from n counted characters, a copy of one, or a substring uses the text
// length as both capacity and step: "abcdef" gives 6, and "ell" from substring(1, 3) gives 3.
TEST(GrowString, StepsOfNewStrings) {
    GrowString fresh;
    EXPECT_EQ(128, fresh.step);
    fresh += 'a';
    EXPECT_EQ(128, fresh.capacity);
    EXPECT_EQ(32, fresh.step);

    GrowString counted("abcdef", 6);
    EXPECT_EQ(6, counted.step);
    GrowString copy(counted);
    EXPECT_EQ(6, copy.capacity);
    EXPECT_EQ(6, copy.step);
    EXPECT_EQ(3, GrowString("hello").substring(1, 3).step);
}

TEST(GrowString, StringsMadeFromNoCharactersCanGrow) {
    // Zero counted characters must still leave a positive step. Otherwise the later append would
    // have nothing to grow by.
    GrowString none("abc", 0);
    EXPECT_GT(none.step, 0);
    none.append("xyz");
    EXPECT_EQ("xyz", text(none));

    // With first 4 past last 2 the substring is empty, yet appending to it must still work.
    GrowString emptyPart = GrowString("hello").substring(4, 2);
    EXPECT_EQ("", text(emptyPart));
    emptyPart += 'z';
    EXPECT_EQ("z", text(emptyPart));
}

TEST(GrowString, AppendReturnsOldLengthAndAcceptsItsOwnText) {
    GrowString s("abc", 3);
    // append returns the length before the append: 3 here, then 6 below.
    EXPECT_EQ(3, s.append("def"));
    // The source is the string's own buffer. Growing from 6 to 12 characters must not read the old
    // bytes after they move.
    EXPECT_EQ(6, s.append(s.data, s.length));  // grows while reading itself
    EXPECT_EQ("abcdefabcdef", text(s));
    // Appending the NUL character adds nothing, just as the GrowString('\0') constructor makes an
    // empty string, so the length stays 12.
    s += '\0';
    EXPECT_EQ(12, s.length);
}

TEST(GrowString, AssignmentAndConcatenationKeepEveryCharacter) {
    // The 20000-byte text holds a NUL at index 5. Assignment and concatenation must copy by
    // length, not stop at the first NUL.
    std::string longText(20000, 'x');
    longText[5] = '\0';
    GrowString source(longText.data(), static_cast<int>(longText.size()));

    GrowString assigned("old text");
    assigned = source;
    EXPECT_EQ(longText, text(assigned));

    // Adding a string to itself doubles the text to 40000 bytes, NUL included.
    EXPECT_EQ(longText + longText, text(source + source));
    EXPECT_EQ(longText + "tail", text(source + "tail"));
    EXPECT_EQ("headtail", text(GrowString("head") + GrowString("tail")));

    // Assigning through a reference to the same object must leave the text intact.
    GrowString& alias = assigned;
    assigned = alias;
    EXPECT_EQ(longText, text(assigned));
    assigned = "short";
    EXPECT_EQ("short", text(assigned));
}

TEST(GrowString, CStringHoldsLongTextsAndIsPerThread) {
    std::string longText(30000, 'k');
    // cString must hand back a 30000-character text whole, not cut to some fixed size.
    GrowString big(longText.c_str());
    EXPECT_EQ(longText, std::string(big.cString()));

    GrowString mine("main thread");
    // The pointer is kept across the other thread's work. The check at the end requires that calls
    // to cString on another thread never overwrite it.
    const char* held = mine.cString();
    std::thread other([] {
        GrowString theirs(std::string(50000, 'o').c_str());
        for (int i = 0; i < 100; ++i) ASSERT_EQ(50000u, std::strlen(theirs.cString()));
    });
    other.join();
    EXPECT_STREQ("main thread", held);
    // An empty string still yields a valid, empty C string.
    EXPECT_STREQ("", GrowString().cString());
}

TEST(GrowString, CopiesOutWithATerminatingNul) {
    GrowString s("abcdef");
    char buffer[4] = {'?', '?', '?', '?'};
    // With a 4-byte buffer only 3 characters fit, and the fourth byte receives the terminating
    // NUL.
    s.copyTo(buffer, sizeof buffer);
    EXPECT_STREQ("abc", buffer);
    // A size of 0 writes nothing, so the buffer keeps "abc".
    s.copyTo(buffer, 0);
    EXPECT_STREQ("abc", buffer);

    // newCString allocates with new[], so the caller frees it with delete[].
    char* owned = s.newCString();
    EXPECT_STREQ("abcdef", owned);
    delete[] owned;
}

TEST(GrowString, CompareOrdersSignedCharacters) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // compare returns exactly -1, 0 or 1. A proper prefix sorts first. A byte above 127 is
    // compared as a negative signed char, so it sorts before 'a'.
    const Case cases[] = {
        {"abc", "abcd", -1}, {"abcd", "abc", 1}, {"abc", "abc", 0},   {"", "", 0},
        {"", "a", -1},       {"abd", "abc", 1},  {"\xe9t", "at", -1}, {"at", "\xe9t", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.expected, GrowString(c.a).compare(GrowString(c.b)));
    }
    // compareNoCase folds only letter case; "Zeta" still sorts after "alpha" once both are folded.
    EXPECT_EQ(0, GrowString("MiXeD").compareNoCase(GrowString("mixed")));
    EXPECT_EQ(-1, GrowString("abc").compareNoCase(GrowString("ABD")));
    EXPECT_EQ(1, GrowString("Zeta").compareNoCase(GrowString("alpha")));
}

TEST(GrowString, EqualityComparesLengthAndEveryByte) {
    EXPECT_TRUE(GrowString("frame") == GrowString("frame"));
    EXPECT_TRUE(GrowString("frame") != GrowString("frames"));
    EXPECT_TRUE(GrowString("frame") != GrowString("Frame"));
    // Equality compares every byte up to the length, so bytes after an embedded NUL still count.
    EXPECT_TRUE(GrowString("a\0b", 3) != GrowString("a\0c", 3));
    // Two empty strings are equal whether or not either ever allocated.
    EXPECT_TRUE(GrowString() == GrowString("xyz", 0));
}

TEST(GrowString, FindsCharacters) {
    GrowString s("a.b.c");
    EXPECT_EQ(1, s.indexOf('.'));
    EXPECT_EQ(3, s.lastIndexOf('.'));
    EXPECT_EQ(-1, s.indexOf('x'));
    EXPECT_EQ(-1, s.lastIndexOf('x'));
}

TEST(GrowString, SubstringClampsItsBounds) {
    struct Case {
        int first, last;
        std::string expected;
    };
    // Bounds on "hello" are inclusive. A negative `first` is clamped to 0, a negative `last` means
    // the end, and a `last` past the end is clamped. `first` beyond `last` or beyond the text
    // gives an empty string: (3,2) and (7,-1) give "".
    const Case cases[] = {
        {2, -1, "llo"}, {-5, 1, "he"}, {1, 100, "ello"}, {0, 0, "h"}, {3, 2, ""}, {7, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(c.expected, text(GrowString("hello").substring(c.first, c.last)));
    }
}

TEST(GrowString, EndsWith) {
    struct Case {
        const char* text;
        const char* end;
        bool expected;
    };
    // An empty ending matches any text, the empty text included. A text shorter than the ending
    // never matches.
    const Case cases[] = {
        {"scene.vvd", ".vvd", true}, {"vvd", ".vvd", false},
        {"scene.vvd", "", true},     {"", "", true},
        {"abc", "abd", false},       {"abc", "abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.end);
        EXPECT_EQ(c.expected, GrowString(c.text).endsWith(GrowString(c.end)));
    }
}

TEST(GrowString, SplitKeepsEmptyParts) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // Each character of the delimiter string separates parts, and empty parts are kept: ",a,,b,"
    // gives five parts. An empty text gives one empty part. An empty delimiter set leaves the text
    // whole. The return value is the part count.
    const Case cases[] = {
        {",a,,b,", ",", {"", "a", "", "b", ""}}, {"", ",", {""}},      {"plain", ",", {"plain"}},
        {"a;b,c", ";,", {"a", "b", "c"}},        {"x y", "", {"x y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GrowArray<GrowString> parts;
        EXPECT_EQ(static_cast<int>(c.expected.size()),
                  GrowString(c.text).split(parts, c.delimiters));
        EXPECT_EQ(c.expected, texts(parts));
    }
}

TEST(GrowString, SplitWordsSeparatesAtSpaceTabAndLineFeed) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Only space, tab and line feed separate words, so a carriage return stays inside "line\r".
    // Runs of separators give no empty words, and blank or empty text gives none at all.
    const Case cases[] = {
        {"  begin\tobject\nname  ", {"begin", "object", "name"}},
        {" \t\n ", {}},
        {"", {}},
        {"line\r end", {"line\r", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GrowArray<GrowString> words;
        EXPECT_EQ(static_cast<int>(c.expected.size()), GrowString(c.text).splitWords(words));
        EXPECT_EQ(c.expected, texts(words));
    }
}

TEST(GrowString, SplittingReusesTheOutputArray) {
    GrowArray<GrowString> parts;
    EXPECT_EQ(4, GrowString("one two three four").splitWords(parts));
    // The storage pointer is saved after four parts. The second split, with fewer parts, must
    // reuse that allocation rather than allocate again.
    GrowString* storage = parts.data;
    EXPECT_EQ(2, GrowString("a|b").split(parts, "|"));
    EXPECT_EQ(storage, parts.data);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts(parts));
}

TEST(GrowString, NumbersReadFromTheFirst255Characters) {
    struct Case {
        std::string text;
        double asDouble;
        int asInt;
    };
    // Only the first 255 characters are parsed, so a digit at index 255 is missed and one at index
    // 254 is read. toInt stops at 'e', so "1e3" gives 1. An int overflow clamps to 2147483647.
    // Text with no number gives 0.
    const Case cases[] = {
        {"  3.5xyz", 3.5, 3},
        {"-12abc", -12.0, -12},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"1e3", 1000.0, 1},
        {"99999999999", 99999999999.0, 2147483647},
        {std::string(255, ' ') + "7", 0.0, 0},
        {std::string(254, ' ') + "7", 7.0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GrowString s(c.text.c_str());
        EXPECT_EQ(c.asDouble, s.toDouble());
        EXPECT_EQ(c.asInt, s.toInt());
    }
}

TEST(GrowString, NumbersUseAPointWhateverTheLocale) {
    DecimalCommaLocale locale;
    // The test is skipped when no decimal-comma locale exists. When it runs, formatting must still
    // write a point and parsing must still accept one.
    if (!locale.available()) GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ("2.50", text(GrowString(2.5, 2)));
    EXPECT_EQ(2.5, GrowString("2.5").toDouble());
}

TEST(GrowString, CaseMappingIsAsciiOnly) {
    // Only ASCII letters change case; the byte above 127 is left as it is.
    GrowString s("AbC-\xc9z");
    s.toLower();
    EXPECT_EQ("abc-\xc9z", text(s));
    s.toUpper();
    EXPECT_EQ("ABC-\xc9Z", text(s));
}

TEST(GrowString, PrintsItsText) {
    std::ostringstream out;
    // The stream operator writes all `length` bytes, embedded NUL included.
    out << GrowString("a\0b", 3);
    EXPECT_EQ(std::string("a\0b", 3), out.str());
}
