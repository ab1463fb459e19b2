// AIParser: turns the paths of an Illustrator file into file profiles in a
// scene and lists what it made, with the artwork's colours.
//
// The result list holds one entry per path, object, group or layer (by the
// parse mode) in file order. The file reader itself is installed through
// setIllustratorReader; without one a parse reads nothing and fails (tests
// install a reader that fills the list by hand).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

class ProfileI;
class SceneMember;
class SceneX;

// One colour of the artwork: red, green, blue, alpha in 0..1, or absent.
struct AIColor {
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool absent = true;
};

// How a path was painted.
enum class AIPaintMode : int { Stroked = 0, Filled = 1, FilledAndStroked = 2 };

struct AIPathEntry {
    ProfileI* profile = nullptr;  // made in the parser's scene (which owns it)
    std::string name;             // the caller may change it in place
    AIColor fill;
    AIColor stroke;
    AIPaintMode paintMode = AIPaintMode::Filled;
};

// An entry of the colour table: one per distinct colour of one parse.
struct AIColorEntry {
    AIColor color;
    std::string name;                 // "AIColor %d"
    SceneMember* material = nullptr;  // made for it by the caller, not owned
};

// What a parse asks for.
struct AIParseRequest {
    std::string path;
    bool layerMode = false;       // one entry per layer
    const char* layer = nullptr;  // only this layer, or all for null
    bool mergeWholeFile = false;  // every path into one profile
    bool dismantleGroups = false;
};

class AIParser;
// Reads the request's file into the parser (AIParser::addResult and the
// parser's scene); true on success.
using IllustratorReader = std::function<bool(AIParser& parser, const AIParseRequest& request)>;
// Installs the reader (null removes it).
void setIllustratorReader(IllustratorReader reader);

class AIParser {
public:
    // scene receives the profiles (not owned).
    explicit AIParser(SceneX* scene) : scene_(scene) {}

    SceneX* scene() const { return scene_; }
    void setInputFile(const char* path) { path_ = path != nullptr ? path : ""; }
    const std::string& inputFile() const { return path_; }
    // Reads the file: true on success. A file that cannot be read leaves the
    // result list empty.
    bool parse(bool layerMode, const char* layer, bool mergeWholeFile, bool dismantleGroups);

    std::vector<AIPathEntry>& results() { return results_; }
    void addResult(AIPathEntry entry) { results_.push_back(std::move(entry)); }
    // The table entry of the colour, added (named "AIColor <n>", n counting
    // from 1) when the colour is new.
    AIColorEntry& colorIndex(const AIColor& color);
    int colorCount() const { return static_cast<int>(colors_.size()); }

    // The text of a PostScript string without its parentheses, escapes
    // resolved: a backslash and three octal digits is that character code,
    // a backslash and any other character that character; every double
    // quote, escaped or not, becomes a single quote.
    static std::string decodeString(const char* text, size_t length);
    // The colours of the gray, CMYK and RGB operators, alpha 1. CMYK maps
    // to R = 1 - min(1, C + K) and the same for G (M) and B (Y).
    static AIColor grayColor(float gray);
    static AIColor cmykToRgb(float c, float m, float y, float k);
    static AIColor rgbColor(float r, float g, float b);

private:
    SceneX* scene_;
    std::string path_;
    std::vector<AIPathEntry> results_;
    std::deque<AIColorEntry> colors_;  // entries stay where they are as it grows
};
