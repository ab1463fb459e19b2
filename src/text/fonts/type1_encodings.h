// The built-in encoding vectors of Type 1 fonts and the standard glyph names of codes.
#pragma once

#include <vector>

struct EncodingEntry {
    int code;
    const char* name;
};

// The vector of fonts with "StandardEncoding" (and of fonts that name none): the Type 1 standard
// names of codes 32 to 126 (39 and 96 each followed by a second entry, quotesingle and grave),
// code page 1252's own characters of 130 to 159 and the ISO Latin 1 names of 160 to 255.
// A later entry for a code takes precedence over an earlier one.
const std::vector<EncodingEntry>& standardEncodingVector();
// The vector of fonts with "ISOLatin1Encoding": codes 32 to 126 only.
const std::vector<EncodingEntry>& isoLatin1EncodingVector();
// The name that the Type 1 standard encoding gives a code (accented characters name their base
// and accent this way); null for a code it leaves empty.
const char* standardEncodingName(int code);
