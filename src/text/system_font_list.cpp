/*
 * Looks fonts up in the list the window hooks report and measures a font file at a pixel height.
 * findSystemFont compares a name without regard to ASCII case against each font's face name, full
 * name and file stem, and falls back to index 0. measureFontFile reads the file with the engine's
 * font reader, scales its metrics from font units to pixels and keeps the result under file path
 * and height in a map guarded by a mutex and shared by all callers. installFontFileMeasure
 * registers it as the hooks' measure.
 */
#include "text/system_font_list.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "core/ui_hooks.h"
#include "text/fonts/font.h"

namespace {

// Case folding covers ASCII letters only: "ARIAL" matches "arial", but accented capitals compare
// as they are. Lengths are compared first.
bool sameName(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The file name without its folder and extension.
std::string fileStem(const std::string& path) {
    // Only '/' separates folders: "/fonts/Arial Bold.ttf" gives "Arial Bold", and "a.b.ttf" gives
    // "a.b".
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

FontType fontTypeOf(const FontRecord& entry) {
    // A Type 1 file takes precedence over the record's kind; any kind other than OpenType CFF is
    // read as TrueType.
    if (isType1FontFile(entry.filePath.c_str())) return kFontType1;
    return entry.kind == kFontOpenTypeCff ? kFontOpenTypeCff : kFontTrueType;
}

int wholePixels(double value) {
    // Rounds up, but the 1e-9 margin keeps a value a hair above a whole number, such as
    // 12.0000000005, at 12 instead of 13.
    return static_cast<int>(std::ceil(value - 1e-9));
}

std::mutex cacheMutex;
std::map<std::pair<std::string, int>, SystemFontMetrics> measured;

}  // namespace

int findSystemFont(const char* name, FontRecord* entry) {
    std::vector<FontRecord> fonts = uiHooks().installedFonts();
    if (fonts.empty()) return -1;
    // found stays 0 when nothing matches, so the first listed font stands in.
    int found = 0;
    // A null name skips the search and yields the first font.
    for (size_t i = 0; name != nullptr && i < fonts.size(); ++i) {
        const FontRecord& f = fonts[i];
        if (sameName(f.faceName, name) || sameName(f.fullName, name) ||
            sameName(fileStem(f.filePath), name)) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (entry != nullptr) *entry = fonts[found];
    return found;
}

bool measureFontFile(const FontRecord& entry, int pixelHeight, SystemFontMetrics& out) {
    if (pixelHeight <= 0) return false;
    auto key = std::make_pair(entry.filePath, pixelHeight);
    {
        // The lock covers only the lookup; the file is read unlocked, so two threads may measure
        // one key and the later store wins.
        std::lock_guard<std::mutex> lock(cacheMutex);
        auto it = measured.find(key);
        if (it != measured.end()) {
            out = it->second;
            return true;
        }
    }
    quorvane::Font font(false, fontTypeOf(entry), entry.faceName.c_str(), entry.filePath.c_str(),
                        nullptr);
    if (font.failed() || font.unitsPerEm <= 0) return false;
    // With 2048 units per em at 72 pixels the scale is 0.03515625, so a yMax of 1854 gives 65.18,
    // rounded up to 66.
    double scale = static_cast<double>(pixelHeight) / font.unitsPerEm;
    SystemFontMetrics m;
    m.ascent = wholePixels(font.yMax * scale);
    // yMin lies below the base line and is negative, so it is negated for a positive descent.
    m.descent = wholePixels(-font.yMin * scale);
    double widest = 0;
    for (int code = 0; code < 256; ++code) widest = std::max(widest, font.glyphAdvance(code));
    m.maxCharWidth = wholePixels(widest * pixelHeight);
    m.emWidth = wholePixels(font.glyphAdvance(quorvane::Font::kEmWidthCode) * pixelHeight);
    // The lock is taken again only for the store.
    std::lock_guard<std::mutex> lock(cacheMutex);
    measured[key] = m;
    out = m;
    return true;
}

void installFontFileMeasure() {
    setFontFileMeasure(measureFontFile);
}
