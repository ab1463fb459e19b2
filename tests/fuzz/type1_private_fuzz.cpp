// Fuzz target: any bytes as the decrypted private part of a Type 1 font (Subrs, CharStrings and
// their charstrings). The bytes are encrypted here behind a fixed cleartext, so that changes
// reach the private part's reader and the charstring interpreter instead of the encryption.
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::string_view kClear =
        "%!PS-AdobeFont-1.0: Fuzz 001\n12 dict begin\n/FontName /Fuzz def\n"
        "/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n";
    std::vector<std::uint8_t> font(kClear.begin(), kClear.end());
    font.reserve(kClear.size() + 4 + size);
    std::uint16_t key = 55665;  // the eexec key
    auto encrypt = [&](std::uint8_t plain) {
        auto cipher = static_cast<std::uint8_t>(plain ^ (key >> 8));
        key = static_cast<std::uint16_t>((cipher + key) * 52845u + 22719u);
        font.push_back(cipher);
    };
    for (int i = 0; i < 4; ++i) encrypt(0);  // the four leading bytes
    for (std::size_t i = 0; i < size; ++i) encrypt(data[i]);
    quorvane::Font::fromBytes(false, kFontType1, "", font.data(), font.size(), nullptr);
    return 0;
}
