/*
 * Prints font records and metrics for diagnostics, and holds the installed font-file measure in an
 * atomic function pointer that one thread can set while others read it.
 */
#include "core/system_fonts.h"

#include <atomic>

namespace {

std::atomic<FontFileMeasure> installedMeasure{nullptr};

}  // namespace

std::ostream& operator<<(std::ostream& out, const FontRecord& entry) {
    return out << "FontRecord(\"" << entry.faceName << "\", \"" << entry.fullName << "\", \""
               << entry.filePath << "\", " << entry.weight << (entry.italic ? ", italic" : "")
               << ", kind " << entry.kind << ")";
}

std::ostream& operator<<(std::ostream& out, const SystemFontMetrics& metrics) {
    return out << "SystemFontMetrics(ascent " << metrics.ascent << ", descent " << metrics.descent
               << ", maxCharWidth " << metrics.maxCharWidth << ", emWidth " << metrics.emWidth
               << ")";
}

void setFontFileMeasure(FontFileMeasure measure) {
    // The release store pairs with the acquire load, so a reader that sees the pointer also sees
    // what was written before it was installed.
    installedMeasure.store(measure, std::memory_order_release);
}

FontFileMeasure fontFileMeasure() {
    return installedMeasure.load(std::memory_order_acquire);
}
