// GrowString: the program's character string.
//
// The text is 8-bit, held without a terminating NUL, and may contain NUL
// characters: every copy goes by length. Storage grows by the same rule as a
// GrowArray (see core/grow_array.h); a new string has step 128. Comparisons
// treat characters as signed, and case mapping is ASCII-only, so results do
// not depend on the user's locale.
#pragma once

#include <iosfwd>

#include "core/grow_array.h"

class GrowString {
public:
    char* data = nullptr;  // the text, no terminating NUL; null when capacity is 0
    int length = 0;        // characters in use
    int capacity = 0;      // characters allocated
    int step = 128;        // growth step

    GrowString() = default;
    GrowString(const char* text);  // NOLINT: C strings convert implicitly
    // The first n characters of text; the string's step is n (128 when n is 0,
    // so that it can still grow).
    GrowString(const char* text, int n);
    // One character; the NUL character gives an empty string.
    explicit GrowString(char c);
    explicit GrowString(int value);            // decimal, like "%d"
    explicit GrowString(unsigned long value);  // decimal, like "%lu"
    // The value in fixed notation with `decimals` digits after the point
    // (like "%.<decimals>f"), always with a '.' whatever the user's locale.
    GrowString(double value, int decimals);

    // A copy holds exactly the source's text (capacity = source length) and
    // keeps the source's step.
    GrowString(const GrowString& other);
    // Takes the source's storage, capacity and step; the source is left empty.
    GrowString(GrowString&& other) noexcept;
    // Replaces the text, keeping this string's storage when it is large enough.
    GrowString& operator=(const GrowString& other);
    GrowString& operator=(const char* text);
    // Takes the source's storage, capacity and step; the source is left empty.
    GrowString& operator=(GrowString&& other) noexcept;
    ~GrowString() { delete[] data; }

    // Reallocates to n characters, keeping the text; nothing happens when n is
    // below length or equal to capacity.
    void setCapacity(int n);

    // Appends n characters (text may point into this string) and returns the
    // old length.
    int append(const char* text, int n);
    int append(const char* text);
    GrowString& operator+=(char c);  // a NUL character appends nothing

    // The text, NUL-terminated, in a buffer of the calling thread. The result
    // stays valid until the next cString call on the same thread.
    const char* cString() const;
    // A newly allocated NUL-terminated copy; the caller frees it with delete[].
    char* newCString() const;
    // Copies at most size - 1 characters and a NUL into buffer (nothing when
    // size is not positive).
    void copyTo(char* buffer, int size) const;

    // The C library's text-to-number conversions, read in the C locale, of the
    // first min(length, 255) characters; 0 when no number starts the text.
    double toDouble() const;
    int toInt() const;

    bool isEmpty() const { return length == 0; }
    void toLower();
    void toUpper();

    // -1, 0 or 1: characters compared as signed values; a string that is a
    // prefix of the other sorts first.
    int compare(const GrowString& other) const;
    int compareNoCase(const GrowString& other) const;

    // First or last index of c, -1 when absent.
    int indexOf(char c) const;
    int lastIndexOf(char c) const;

    // Characters first..last inclusive. last is lowered to length - 1, and a
    // negative last means "to the end"; a negative first becomes 0. The new
    // string's step is its length (128 when it is empty).
    GrowString substring(int first, int last) const;

    // Whether the text ends with other's text; an empty other always matches.
    bool endsWith(const GrowString& other) const;

    // Empties out (reusing its elements) and appends every run of characters
    // between blanks (space, tab, line feed); returns the number of words.
    int splitWords(GrowArray<GrowString>& out) const;

    // Empties out and appends the parts between delimiters (any character of
    // `delimiters`). Consecutive delimiters give empty parts, and the text after
    // the last delimiter is always a part, so an empty text gives one empty
    // part. Returns the part count.
    int split(GrowArray<GrowString>& out, const char* delimiters) const;

private:
    void growFor(int need);
};

// Equal when both have the same length and the same characters.
bool operator==(const GrowString& a, const GrowString& b);
bool operator!=(const GrowString& a, const GrowString& b);

// A copy of a with b's text appended.
GrowString operator+(const GrowString& a, const GrowString& b);
GrowString operator+(const GrowString& a, const char* b);

std::ostream& operator<<(std::ostream& out, const GrowString& s);
