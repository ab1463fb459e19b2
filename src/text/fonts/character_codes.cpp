/*
 * Converts code page 1252 codes to Mac OS Roman and to Unicode through two lookup tables indexed
 * from code 128. A code outside a table's range is returned unchanged, so both functions accept
 * any int.
 */
#include "text/fonts/character_codes.h"

namespace {

// Codes 128 to 255 of code page 1252 in Mac OS Roman.
constexpr std::uint8_t kWindowsToMac[128] = {
    128, 129, 226, 196, 227, 201, 160, 224, 246, 228, 138, 220, 206, 141, 142, 143,  //
    144, 212, 213, 210, 211, 165, 208, 209, 247, 170, 154, 221, 207, 157, 158, 217,  //
    202, 193, 162, 163, 219, 180, 166, 164, 172, 169, 187, 199, 194, 173, 168, 248,  //
    161, 177, 178, 179, 171, 181, 166, 225, 252, 185, 188, 200, 188, 189, 190, 192,  //
    203, 231, 229, 204, 128, 129, 174, 130, 233, 131, 230, 232, 237, 234, 235, 236,  //
    208, 132, 241, 238, 239, 205, 133, 215, 175, 244, 242, 243, 134, 221, 222, 167,  //
    136, 135, 137, 139, 138, 140, 190, 141, 143, 142, 144, 145, 147, 146, 148, 149,  //
    240, 150, 152, 151, 153, 155, 154, 214, 191, 157, 156, 158, 159, 253, 254, 216,  //
};

// Codes 128 to 159 of code page 1252 in Unicode; the unassigned 129, 141, 143, 144 and 157
// keep their code.
constexpr std::uint16_t kWindowsToUnicode[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  //
};

}  // namespace

// Codes 128 to 255 index the table at code - 128 (code 200 reads entry 72). Anything else is
// returned as is, including negative codes and codes above 255.
int windowsToMacCode(int code) {
    return code >= 128 && code <= 255 ? kWindowsToMac[code - 128] : code;
}

// Only 128 to 159 need the table; codes 160 to 255 already equal their Unicode values, as do
// higher codes. Code 130 reads entry 2.
int windowsToUnicode(int code) {
    return code >= 128 && code <= 159 ? kWindowsToUnicode[code - 128] : code;
}
