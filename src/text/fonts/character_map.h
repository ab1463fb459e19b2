// CharacterMap: the glyph of a character code through an sfnt "cmap" table.
//
// The table's subtables are sorted by code space: Unicode (platform 0, or platform 3 encodings
// 1 and 10), Mac OS Roman (platform 1 encoding 0), symbol (platform 3 encoding 0) and any other.
// The first subtable of each space in a format this reader knows (0, 2, 4, 6) serves it. A code
// (0 to 255 code page 1252, above that Unicode) is looked up in the Unicode subtable as Unicode,
// then in the Macintosh subtable as its Mac OS Roman code, then in the symbol subtable as is and
// in the private-use range U+F000 + code, and last in the other subtable as is.
#pragma once

#include <cstdint>

#include "core/byte_reader.h"

class CharacterMap {
public:
    enum Space { kUnicode = 0, kMacRoman = 1, kSymbol = 2, kOther = 3, kSpaceCount = 4 };

    // Reads the encoding records of a "cmap" table. Subtables whose offset lies outside the
    // table, or whose format this reader does not know, are skipped; a subtable whose length
    // runs past the table is read up to the table's end. False when no subtable is usable.
    bool read(const ByteReader& cmap);

    // The glyph of a character code, 0 (the missing glyph) when no subtable maps it.
    int glyphOf(int code) const;
    // The glyph of a code in one subtable's own code space; 0 when that space has no subtable.
    int glyphInSpace(Space space, int code) const;
    // The format of a space's subtable, -1 when it has none.
    int formatOf(Space space) const { return subtables_[space].format; }

private:
    struct Subtable {
        ByteReader data;
        int format = -1;
    };
    static int lookup(const Subtable& t, int code);

    Subtable subtables_[kSpaceCount];
};
