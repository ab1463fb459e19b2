/*
 * Builds the Type 1 encoding vectors as lists of code and name pairs, drawn from three name tables
 * and one table of code page 1252 entries. Each vector is built once, on its first call, into a
 * function-local static and handed out by reference, so callers may keep the reference and the
 * names, which all point at string literals. standardEncodingName needs no vector: it indexes its
 * two tables directly.
 */
#include "text/fonts/type1_encodings.h"

namespace {

// Codes 32 to 126 of the Type 1 standard encoding.
const char* const kAscii[95] = {
    "space",       "exclam",
    "quotedbl",    "numbersign",
    "dollar",      "percent",
    "ampersand",   "quoteright",
    "parenleft",   "parenright",
    "asterisk",    "plus",
    "comma",       "hyphen",
    "period",      "slash",
    "zero",        "one",
    "two",         "three",
    "four",        "five",
    "six",         "seven",
    "eight",       "nine",
    "colon",       "semicolon",
    "less",        "equal",
    "greater",     "question",
    "at",          "A",
    "B",           "C",
    "D",           "E",
    "F",           "G",
    "H",           "I",
    "J",           "K",
    "L",           "M",
    "N",           "O",
    "P",           "Q",
    "R",           "S",
    "T",           "U",
    "V",           "W",
    "X",           "Y",
    "Z",           "bracketleft",
    "backslash",   "bracketright",
    "asciicircum", "underscore",
    "quoteleft",   "a",
    "b",           "c",
    "d",           "e",
    "f",           "g",
    "h",           "i",
    "j",           "k",
    "l",           "m",
    "n",           "o",
    "p",           "q",
    "r",           "s",
    "t",           "u",
    "v",           "w",
    "x",           "y",
    "z",           "braceleft",
    "bar",         "braceright",
    "asciitilde",
};

// Codes 161 to 251 of the Type 1 standard encoding (null: no character).
const char* const kStandardHigh[91] = {
    "exclamdown",
    "cent",
    "sterling",
    "fraction",
    "yen",
    "florin",
    "section",
    "currency",  // 161
    "quotesingle",
    "quotedblleft",
    "guillemotleft",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    nullptr,  // 169-176
    "endash",
    "dagger",
    "daggerdbl",
    "periodcentered",
    nullptr,
    "paragraph",
    "bullet",
    "quotesinglbase",  // 177-184
    "quotedblbase",
    "quotedblright",
    "guillemotright",
    "ellipsis",
    "perthousand",
    nullptr,
    "questiondown",
    nullptr,  // 185-192
    "grave",
    "acute",
    "circumflex",
    "tilde",
    "macron",
    "breve",
    "dotaccent",
    "dieresis",  // 193
    nullptr,
    "ring",
    "cedilla",
    nullptr,
    "hungarumlaut",
    "ogonek",
    "caron",
    "emdash",  // 201-208
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 209-216
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 217-224
    "AE",
    nullptr,
    "ordfeminine",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Lslash",  // 225-232
    "Oslash",
    "OE",
    "ordmasculine",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,  // 233-240
    "ae",
    nullptr,
    nullptr,
    nullptr,
    "dotlessi",
    nullptr,
    nullptr,
    "lslash",  // 241-248
    "oslash",
    "oe",
    "germandbls",  // 249-251
};

// Code page 1252's characters of 130 to 159 that the standard vector names.
const EncodingEntry kWindowsHigh[] = {
    {130, "quotesinglbase"}, {131, "florin"},       {132, "quotedblbase"},
    {133, "ellipsis"},       {134, "dagger"},       {135, "daggerdbl"},
    {136, "circumflex"},     {137, "perthousand"},  {138, "Scaron"},
    {139, "guilsinglleft"},  {140, "OE"},           {145, "quoteleft"},
    {146, "quoteright"},     {147, "quotedblleft"}, {148, "quotedblright"},
    {149, "bullet"},         {150, "endash"},       {151, "emdash"},
    {152, "tilde"},          {153, "trademark"},    {154, "scaron"},
    {155, "guilsinglright"}, {156, "oe"},           {159, "Ydieresis"},
};

// Codes 160 to 255: ISO Latin 1.
const char* const kLatin1[96] = {
    "nbspace",
    "exclamdown",
    "cent",
    "sterling",
    "currency",
    "yen",
    "brokenbar",
    "section",
    "dieresis",
    "copyright",
    "ordfeminine",
    "guillemotleft",
    "logicalnot",
    "sfthyphen",
    "registered",
    "macron",
    "degree",
    "plusminus",
    "twosuperior",
    "threesuperior",
    "acute",
    "mu",
    "paragraph",
    "periodcentered",
    "cedilla",
    "onesuperior",
    "ordmasculine",
    "guillemotright",
    "onequarter",
    "onehalf",
    "threequarters",
    "questiondown",
    "Agrave",
    "Aacute",
    "Acircumflex",
    "Atilde",
    "Adieresis",
    "Aring",
    "AE",
    "Ccedilla",
    "Egrave",
    "Eacute",
    "Ecircumflex",
    "Edieresis",
    "Igrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Eth",
    "Ntilde",
    "Ograve",
    "Oacute",
    "Ocircumflex",
    "Otilde",
    "Odieresis",
    "multiply",
    "Oslash",
    "Ugrave",
    "Uacute",
    "Ucircumflex",
    "Udieresis",
    "Yacute",
    "Thorn",
    "germandbls",
    "agrave",
    "aacute",
    "acircumflex",
    "atilde",
    "adieresis",
    "aring",
    "ae",
    "ccedilla",
    "egrave",
    "eacute",
    "ecircumflex",
    "edieresis",
    "igrave",
    "iacute",
    "icircumflex",
    "idieresis",
    "eth",
    "ntilde",
    "ograve",
    "oacute",
    "ocircumflex",
    "otilde",
    "odieresis",
    "divide",
    "oslash",
    "ugrave",
    "uacute",
    "ucircumflex",
    "udieresis",
    "yacute",
    "thorn",
    "ydieresis",
};

// Appends one entry for each code from 32 to 126, in code order. With withWindowsPair, codes 39
// and 96 get a second entry right after their standard name (39 quoteright then 39 quotesingle, 96
// quoteleft then 96 grave), so these two codes appear twice in the vector.
void appendAscii(std::vector<EncodingEntry>& v, bool withWindowsPair) {
    for (int c = 32; c <= 126; ++c) {
        // The table starts at code 32, so code 65 reads kAscii[33], "A".
        v.push_back({c, kAscii[c - 32]});
        if (withWindowsPair && c == 39) v.push_back({39, "quotesingle"});
        if (withWindowsPair && c == 96) v.push_back({96, "grave"});
    }
}

}  // namespace

const std::vector<EncodingEntry>& standardEncodingVector() {
    // The lambda runs only on the first call; the static it fills lives until the program ends.
    static const std::vector<EncodingEntry> vector = [] {
        std::vector<EncodingEntry> v;
        appendAscii(v, true);
        // Code page 1252 entries follow the ASCII ones in the table's order; codes missing from
        // the table (141 to 144, 157 and 158) get no entry here.
        for (const EncodingEntry& e : kWindowsHigh) v.push_back(e);
        // The 96 Latin 1 names come last. The vector ends with 95 + 2 + 24 + 96 = 217 entries.
        for (int c = 160; c <= 255; ++c) v.push_back({c, kLatin1[c - 160]});
        return v;
    }();
    return vector;
}

const std::vector<EncodingEntry>& isoLatin1EncodingVector() {
    static const std::vector<EncodingEntry> vector = [] {
        std::vector<EncodingEntry> v;
        // No pair entries and no codes above 126: 95 entries in all.
        appendAscii(v, false);
        return v;
    }();
    return vector;
}

const char* standardEncodingName(int code) {
    // Same table as the vectors, so code 65 gives "A".
    if (code >= 32 && code <= 126) return kAscii[code - 32];
    // Code 161 reads index 0; a null slot is returned as it is. Codes 127 to 160, codes above 251
    // and negative codes fall through to null.
    if (code >= 161 && code <= 251) return kStandardHigh[code - 161];
    return nullptr;
}
