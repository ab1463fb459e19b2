// AIParser: turns the paths of an Illustrator file into file profiles in a
// scene and lists what it made, with the artwork's colours.
//
// Two kinds of file are read: PostScript-based files ("%!PS-Adobe") line by
// line, and PDF-based files ("%PDF-1."), whose Illustrator private-data
// streams carry the same line-oriented text; the parser walks the PDF's
// cross-reference table to them and inflates compressed ones as it reads.
// The result list holds one entry per object, group or layer (by the parse
// mode) in file order; the profiles belong to the scene.
//
// An installed reader (setIllustratorReader) takes the place of the file
// reader: the object manager's tests fill the list by hand through it.
//
// Where the methods of AIParser live:
//   ai_parser.cpp      options, line buffer, comment and operator lines, objects, paths,
//                      colours
//   ai_parser_pdf.cpp  the PDF walk, windows of the file and the private-data streams
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/composite_curve2.h"

class AFile;
class ProfileI;
class SceneMember;
class SceneX;
struct z_stream_s;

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
    // The line buffer's capacity; a longer line keeps this many characters.
    static constexpr int kLineCapacity = 20480;
    // Words kept of one line (the last is always the operator), and the
    // characters kept of one word.
    static constexpr int kMaxTokens = 200;
    static constexpr int kMaxTokenLength = 259;
    // Compressed bytes handed to the inflater at a time.
    static constexpr int kInflateInput = 10240;
    // What status() reports after a parse.
    static constexpr int kStatusRead = 0, kStatusNotOpened = 1, kStatusUnreadable = 2;

    // scene receives the profiles (not owned).
    explicit AIParser(SceneX* scene);
    AIParser(const AIParser&) = delete;
    AIParser& operator=(const AIParser&) = delete;
    ~AIParser();

    SceneX* scene() const { return scene_; }
    // Closes an open file, stores the path, leaves layer mode and has new
    // profiles take their layer's name.
    void setInputFile(const char* path);
    const std::string& inputFile() const { return path_; }
    // Reads the file: true on success, else status() says why. layerMode:
    // one profile per layer; layer: only that layer (layer mode); merge:
    // every path into one profile; dismantle: groups are not objects.
    bool parse(bool layerMode, const char* layer, bool mergeWholeFile, bool dismantleGroups);

    std::vector<AIPathEntry>& names() { return results_; }
    std::vector<AIPathEntry>& results() { return results_; }
    void freeNames() { results_.clear(); }
    void addResult(AIPathEntry entry) { results_.push_back(std::move(entry)); }
    // kStatusRead, kStatusNotOpened or kStatusUnreadable.
    int status() const { return status_; }
    int mode() const { return 0; }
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
    struct XrefEntry {
        int32_t number = 0;
        int32_t generation = 0;
        int64_t offset = -1;  // -1: a free entry, not an object
    };
    struct StreamEntry {
        int32_t number = 0;
        int32_t generation = 0;
        bool compressed = false;
        int64_t offset = 0;
        int64_t length = 0;
    };
    // Kinds of endObject.
    enum EndKind : int { kFilledStroked = 0, kFilled = 1, kStroked = 2, kGroup = 3, kCompound = 4 };

    // The start state of a parse.
    void reset();
    bool openFile();
    void allocateLineBuffer();
    bool parseFile();

    // The line buffer.
    bool refillBuffer();
    void refillIfLow();
    bool findString(const char* text);
    bool readLine(std::string& line);
    // The bytes after the read position.
    int remaining() const { return valid_ - position_; }

    // Lines.
    int classifyComment(const std::string& line);
    int tokenizeLine(const std::string& line);
    void layerName(const std::string& line);
    void startGroup();
    void setColor(bool fill, const AIColor& color);
    float tokenNumber(int index) const;
    void traceEvent(int event, const std::string& line);
    void traceOutput(const char*) {}
    void emptyHook() {}

    // Objects.
    // The paint code of the open object when a new one begins.
    int paintCode() const;
    int layerPaintCode() const;
    void beginObject();
    void endObject(int kind, bool forced);
    void finishObject(int code);
    void dropLastRecord();

    // Paths. The names of the curve operations follow the operators'
    // roles in this reader: curveToY serves "v", curveToV serves "y" and
    // moveTo draws the line segment of "l".
    void beginPath();
    void beginSegment(int kind);
    void endSegment();
    void setCurrentPoint(int xToken, int yToken, bool line);
    void flushPendingPoint(bool curve);
    void addPoint(float x, float y, int16_t type);
    void moveTo();
    void curveTo();
    void curveToY();
    void curveToV();
    void closePathThunk(bool painted) { closePath(painted); }
    void closePath(bool painted);
    Curve2* segment();

    // PDF-based files (ai_parser_pdf.cpp).
    bool walkPdf();
    bool walkPdfTables();
    void skipLine();
    bool loadRange(int64_t offset, int64_t length);
    int seekObject(int32_t number, int32_t generation);
    int findReference(const char* key, int windowLength);
    int searchWindow(const char* text, int windowLength, bool returnStart, bool move);
    bool nextPrivateDataStream();
    bool refillFromStream(int keep);
    bool readInt(int64_t& value);
    void endInflate();

    SceneX* scene_;
    std::string path_;
    std::unique_ptr<AFile> file_;
    int64_t fileSize_ = 0;
    int container_ = 0;  // 1 PostScript, 2 PDF

    std::vector<char> buffer_;  // kLineCapacity bytes and a terminating zero
    int valid_ = 0;
    int position_ = 0;
    bool endOfInput_ = false;

    bool byLayers_ = false;
    std::string wantedLayer_;
    bool wantLayer_ = false;
    bool singleProfile_ = false;
    bool dismantleGroups_ = false;
    bool setLayerOnProfiles_ = true;

    long nextInput_ = 1, nextObject_ = 1, nextGroup_ = 1, nextUnknown_ = 1;
    int groupDepth_ = 0;
    int objectsInGroup_ = 0;
    bool groupFillStroke_ = false, groupFill_ = false;
    bool layerFillStroke_ = false, layerFill_ = false;
    bool fileFillStroke_ = false, fileFill_ = false;

    std::string layerName_;
    bool skipLayer_ = false;
    bool layerNameSeen_ = false;
    bool moveWithoutLayer_ = false;
    bool inCrops_ = false;
    bool inClipGroup_ = false;
    bool skipOperands_ = false;
    bool pageEnded_ = false;

    std::unique_ptr<CompositeCurve2> curve_;
    int segment_ = -1;
    int previousSegment_ = -1;
    bool pendingMove_ = false;
    bool pendingLine_ = false;
    float pointX_ = 0.0f, pointY_ = 0.0f;

    float fill_[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    float stroke_[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    bool fillSet_ = false, strokeSet_ = false;

    ProfileI* profile_ = nullptr;
    int record_ = -1;  // the current profile's entry in results_
    std::vector<AIPathEntry> results_;
    std::deque<AIColorEntry> colors_;  // entries stay where they are as it grows
    int status_ = kStatusRead;

    // The words of the line being read (one parse's own table).
    std::vector<std::string> tokens_;
    int wordCount_ = 0;

    // PDF state.
    int64_t windowStart_ = -1;
    std::vector<XrefEntry> xref_;
    int64_t xrefFirst_ = 0;  // the object number of entry 0
    std::vector<StreamEntry> streams_;
    size_t nextStream_ = 0;
    int64_t streamRemaining_ = 0;
    bool streamCompressed_ = false;
    bool inflateRunning_ = false;
    std::vector<unsigned char> inflateInput_;
    std::unique_ptr<z_stream_s> zstream_;
};
