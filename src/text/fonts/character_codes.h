// Character codes of text and the code spaces of font character maps.
//
// Text hands fonts 16-bit codes: 0 to 255 are Windows code page 1252, higher codes Unicode. A
// font converts a code for the map it looks it up in: Unicode maps get the Unicode of a code
// page 1252 character, Macintosh maps its Mac OS Roman code, Type 1 encodings (which are laid
// out like code page 1252) the code unchanged.
#pragma once

#include <cstdint>

// The Mac OS Roman code (in its form before the euro sign) of a code page 1252 character; code
// 128, codes below 128 and characters that Mac OS Roman lacks stay unchanged.
int windowsToMacCode(int code);
// The Unicode of a code page 1252 character (codes 128 to 159 are the code page's own
// characters; the five unassigned ones stay unchanged); codes above 255 are Unicode already.
int windowsToUnicode(int code);
