#include "formats/ai_parser.h"

#include <algorithm>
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

std::string AIParser::decodeString(const char* text, size_t length) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < length) {
            if (i + 3 < length && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
                int code = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
                c = static_cast<char>(code & 0xFF);
                i += 3;
            } else {
                c = text[++i];
            }
        }
        out += c == '"' ? '\'' : c;
    }
    return out;
}

AIColor AIParser::grayColor(float gray) {
    return rgbColor(gray, gray, gray);
}

AIColor AIParser::cmykToRgb(float c, float m, float y, float k) {
    return rgbColor(1.0f - std::min(1.0f, c + k), 1.0f - std::min(1.0f, m + k),
                    1.0f - std::min(1.0f, y + k));
}

AIColor AIParser::rgbColor(float r, float g, float b) {
    AIColor color;
    color.rgba[0] = r;
    color.rgba[1] = g;
    color.rgba[2] = b;
    color.rgba[3] = 1.0f;
    color.absent = false;
    return color;
}
