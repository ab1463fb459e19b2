#include "formats/ai_parser.h"

#include <string>

namespace {

IllustratorReader& installedReader() {
    static IllustratorReader reader;
    return reader;
}

bool sameColor(const AIColor& a, const AIColor& b) {
    if (a.absent != b.absent) return false;
    for (int i = 0; i < 4; ++i) {
        if (a.rgba[i] != b.rgba[i]) return false;
    }
    return true;
}

}  // namespace

void setIllustratorReader(IllustratorReader reader) {
    installedReader() = std::move(reader);
}

bool AIParser::parse(bool layerMode, const char* layer, bool mergeWholeFile, bool dismantleGroups) {
    const IllustratorReader& reader = installedReader();
    if (!reader) return false;
    AIParseRequest request;
    request.path = path_;
    request.layerMode = layerMode;
    request.layer = layer;
    request.mergeWholeFile = mergeWholeFile;
    request.dismantleGroups = dismantleGroups;
    return reader(*this, request);
}

AIColorEntry& AIParser::colorIndex(const AIColor& color) {
    for (AIColorEntry& entry : colors_) {
        if (sameColor(entry.color, color)) return entry;
    }
    AIColorEntry entry;
    entry.color = color;
    entry.name = "AIColor " + std::to_string(colors_.size() + 1);
    colors_.push_back(entry);
    return colors_.back();
}
