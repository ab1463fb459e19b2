/*
 * Reads an Illustrator file, either with a PostScript header or a PDF one (after walkPdf has found
 * its streams), and turns its path operators into ProfileI members of the scene, with one
 * AIPathEntry per object that records its name, fill, stroke and paint mode. parse first numbers
 * new names one past those reported for each prefix, then parseFile skips to "%%EndSetup" and
 * passes each line to classifyComment and, when no table comment matches, to tokenizeLine. Path
 * operators build runs in curve_ until a paint operator closes the path into the open profile;
 * endObject names the object and finishObject writes its entry. Objects are split per path, per
 * outermost group, per layer, or merged into one profile for the whole file, and every colour
 * change goes into the shared colour list.
 */
#include "formats/ai_parser.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile.h"
#include "core/c_locale.h"
#include "extrusion/profiles/file_profile.h"
#include "geometry/input_profile2.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"

namespace {

// The read buffer asked of the file.
constexpr int kFileBuffer = 512000;
// A read leaves at least this many bytes after the position, unless the
// input ends.
constexpr int kLowWater = 256;
// Event codes of the lines, for the trace.
constexpr int kEventOther = 29;

// Names of the parse's members: a prefix and the next free number.
const char kInputPrefix[] = "Illustrator Input ";
const char kObjectPrefix[] = "Illustrator Object ";
const char kGroupPrefix[] = "Illustrator Group ";
const char kUnknownPrefix[] = "Illustrator Unknown ";
// The name an empty group gets; endObject then pops its entry when it is still the last one.
const char kDropName[] = "AIPARSER_donotkeep1";

// One function-local reader shared by setIllustratorReader and parse; while it is empty, parse
// reads the file itself.
IllustratorReader& installedReader() {
    static IllustratorReader reader;
    return reader;
}

// Exact comparison with no tolerance, so 0.5f and 0.50001f give colorIndex two separate entries.
bool sameColor(const AIColor& a, const AIColor& b) {
    if (a.absent != b.absent) return false;
    for (int i = 0; i < 4; ++i) {
        if (a.rgba[i] != b.rgba[i]) return false;
    }
    return true;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Turns a fill_ or stroke_ array into a present colour, alpha included.
AIColor colorOf(const float rgba[4]) {
    AIColor color;
    std::copy(rgba, rgba + 4, color.rgba);
    color.absent = false;
    return color;
}

}  // namespace

namespace {

// What an operator does; the table below maps each word to one.
enum class AIAction {
    Move,
    Line,
    Curve,
    CurveV,
    CurveY,
    Stroke,
    Fill,
    FillStroke,
    NoPaint,
    Group,
    GroupEnd,
    Compound,
    CompoundEnd,
    ClipBegin,
    ClipEnd,
    Gray,
    Cmyk,
    Rgb,
    LayerName,
    LayerBegin,
};

// clang-format off
const struct {
    const char* word;
    // The code traceEvent writes for the line.
    int event;
    AIAction action;
    // True sends the colour to the stroke instead of the fill.
    bool stroke;
    // The least number of words before the operator; -1 means exactly 3 or 7, as tokenizeLine
    // checks.
    int operands;
} kOperators[] = {
    {"m", 6, AIAction::Move, false, 2},
    {"l", 5, AIAction::Line, false, 2},        {"L", 5, AIAction::Line, false, 2},
    {"c", 4, AIAction::Curve, false, 6},       {"C", 4, AIAction::Curve, false, 6},
    {"v", 13, AIAction::CurveV, false, 4},     {"V", 13, AIAction::CurveV, false, 4},
    {"y", 14, AIAction::CurveY, false, 4},     {"Y", 14, AIAction::CurveY, false, 4},
    {"s", 7, AIAction::Stroke, false, 0},      {"S", 8, AIAction::Stroke, false, 0},
    {"f", 10, AIAction::Fill, false, 0},       {"F", 9, AIAction::Fill, false, 0},
    {"b", 12, AIAction::FillStroke, false, 0}, {"B", 11, AIAction::FillStroke, false, 0},
    {"n", 15, AIAction::NoPaint, false, 0},    {"N", 16, AIAction::NoPaint, false, 0},
    {"*", 16, AIAction::NoPaint, false, 0},
    {"u", 17, AIAction::Group, false, 0},      {"U", 18, AIAction::GroupEnd, false, 0},
    {"*u", 19, AIAction::Compound, false, 0},  {"*U", 20, AIAction::CompoundEnd, false, 0},
    {"q", 29, AIAction::ClipBegin, false, 0},  {"Q", 29, AIAction::ClipEnd, false, 0},
    {"g", 23, AIAction::Gray, false, 1},       {"G", 24, AIAction::Gray, true, 1},
    {"k", 25, AIAction::Cmyk, false, 4},       {"x", 25, AIAction::Cmyk, false, 4},
    {"K", 26, AIAction::Cmyk, true, 4},        {"X", 26, AIAction::Cmyk, true, 4},
    {"Xa", 27, AIAction::Rgb, false, -1},      {"Xx", 27, AIAction::Rgb, false, -1},
    {"XA", 28, AIAction::Rgb, true, -1},       {"XX", 28, AIAction::Rgb, true, -1},
    {"Ln", 29, AIAction::LayerName, false, 0}, {"Lb", 29, AIAction::LayerBegin, false, 1},
};
// clang-format on

// The comment lines that matter (the whole line must be the text).
enum CommentEvent {
    kNote = 0,
    kLayerBegin = 1,
    kLayerEnd = 2,
    kPageEnd = 3,
    kCrops = 21,
    kCropsEnd = 22
};
// A line counts only when it equals the text in full, with no trailing blanks; the first match
// decides.
const struct {
    const char* text;
    int event;
} kComments[] = {
    {"%AI3_Note:", kNote},          {"%%Note:", kNote},          {"%AI5_BeginLayer", kLayerBegin},
    {"%AI5_EndLayer--", kLayerEnd}, {"%%PageTrailer", kPageEnd}, {"%AI3_BeginCrops", kCrops},
    {"%AI3_EndCrops", kCropsEnd},
};

}  // namespace

// Once set, every parse hands its whole request to this reader and does none of its own reading.
void setIllustratorReader(IllustratorReader reader) {
    installedReader() = std::move(reader);
}

// With a null scene, parse keeps the name counters that reset leaves at 1.
AIParser::AIParser(SceneX* scene) : scene_(scene) {
    reset();
}

AIParser::~AIParser() {
    endInflate();
}

// Returns every parse field to its start value and ends any inflater; results_, colors_ and path_
// are left as they are.
void AIParser::reset() {
    file_.reset();
    container_ = 0;
    valid_ = position_ = 0;
    endOfInput_ = false;
    byLayers_ = singleProfile_ = dismantleGroups_ = wantLayer_ = false;
    wantedLayer_.clear();
    setLayerOnProfiles_ = true;
    nextInput_ = nextObject_ = nextGroup_ = nextUnknown_ = 1;
    groupDepth_ = objectsInGroup_ = 0;
    groupFillStroke_ = groupFill_ = layerFillStroke_ = layerFill_ = false;
    fileFillStroke_ = fileFill_ = false;
    layerName_.clear();
    skipLayer_ = layerNameSeen_ = moveWithoutLayer_ = false;
    inCrops_ = inClipGroup_ = skipOperands_ = pageEnded_ = false;
    curve_.reset();
    segment_ = previousSegment_ = -1;
    pendingMove_ = pendingLine_ = false;
    pointX_ = pointY_ = 0.0f;
    // Fill and stroke start as light grey (0.9, 0.9, 0.9, alpha 1) but are not flagged as set, so
    // an object with no colour operator records absent colours.
    for (int i = 0; i < 3; ++i) fill_[i] = stroke_[i] = 0.9f;
    fill_[3] = stroke_[3] = 1.0f;
    fillSet_ = strokeSet_ = false;
    profile_ = nullptr;
    record_ = -1;
    status_ = kStatusRead;
    tokens_.clear();
    wordCount_ = 0;
    windowStart_ = -1;
    xref_.clear();
    streams_.clear();
    nextStream_ = 0;
    streamRemaining_ = 0;
    streamCompressed_ = false;
    endInflate();
}

void AIParser::setInputFile(const char* path) {
    file_.reset();
    path_ = path != nullptr ? path : "";
    // The layer mode is set again by parse from its arguments.
    byLayers_ = false;
    setLayerOnProfiles_ = true;
}

// Naming a layer forces layer mode and marks every other layer for skipping, unless the whole file
// is merged, in which case the layer is ignored; e.g. parse(false, "Art", false, false) reads by
// layers and keeps only "Art".
bool AIParser::parse(bool layerMode, const char* layer, bool mergeWholeFile, bool dismantleGroups) {
    if (const IllustratorReader& reader = installedReader()) {
        AIParseRequest request;
        request.path = path_;
        request.layerMode = layerMode;
        request.layer = layer;
        request.mergeWholeFile = mergeWholeFile;
        request.dismantleGroups = dismantleGroups;
        return reader(*this, request);
    }
    byLayers_ = layerMode;
    singleProfile_ = mergeWholeFile;
    dismantleGroups_ = dismantleGroups;
    if (scene_ != nullptr) {
        // Each counter continues one past the number highestNameNumber reports for its prefix, so
        // a scene reporting 4 for the input prefix makes the next profile "Illustrator Input 5".
        nextInput_ = scene_->highestNameNumber(kInputPrefix) + 1L;
        nextObject_ = scene_->highestNameNumber(kObjectPrefix) + 1L;
        nextGroup_ = scene_->highestNameNumber(kGroupPrefix) + 1L;
        nextUnknown_ = scene_->highestNameNumber(kUnknownPrefix) + 1L;
    }
    if (!mergeWholeFile && layer != nullptr) {
        // Cut to kMaxTokenLength, the same cut layerName applies to names it reads, so a long name
        // still compares equal.
        wantedLayer_.assign(layer, std::min<size_t>(std::strlen(layer), kMaxTokenLength));
        wantLayer_ = true;
        byLayers_ = true;
    }
    if (!openFile()) {
        status_ = kStatusNotOpened;
        return false;
    }
    allocateLineBuffer();
    bool read = parseFile();
    // Only a full read in merge mode reaches this forced end; a failed read leaves the merged
    // profile as it stands.
    if (read && singleProfile_) endObject(kFilledStroked, true);
    // The file and the inflater are done with; the profiles made take
    // their final outline (snapped to the bevel frame, freshly stamped).
    endInflate();
    file_.reset();
    for (AIPathEntry& entry : results_) {
        if (entry.profile != nullptr) entry.profile->outlineEdited();
    }
    status_ = read ? kStatusRead : kStatusUnreadable;
    return read;
}

// A file that will not open is dropped at once, so refillBuffer then reads nothing from it.
bool AIParser::openFile() {
    file_ = std::make_unique<AFile>(path_.c_str());
    if (file_->openRead(kFileBuffer) != 0) {
        file_.reset();
        return false;
    }
    fileSize_ = file_->size();
    return true;
}

// The spare byte past kLineCapacity holds the terminator refillBuffer writes at buffer_[valid_],
// even when the buffer is full.
void AIParser::allocateLineBuffer() {
    buffer_.assign(kLineCapacity + 1, 0);
    valid_ = position_ = 0;
    endOfInput_ = false;
}

// The header decides the container: 1 for PostScript, 2 for PDF once walkPdf succeeds, anything
// else fails; a file without "%%EndSetup" also counts as unreadable.
bool AIParser::parseFile() {
    refillBuffer();
    static const char kPostScript[] = "%!PS-Adobe";
    static const char kPdf[] = "%PDF-1.";
    // 10 and 7 are the lengths of the two header texts without their terminators.
    if (valid_ >= 10 && std::memcmp(buffer_.data(), kPostScript, 10) == 0) {
        container_ = 1;
    } else if (valid_ >= 7 && std::memcmp(buffer_.data(), kPdf, 7) == 0) {
        if (!walkPdf()) return false;
        container_ = 2;
        // The text starts with the first private-data stream.
        valid_ = position_ = 0;
        windowStart_ = -1;
        endOfInput_ = false;
        refillBuffer();
    } else {
        return false;
    }
    if (!findString("%%EndSetup")) return false;
    std::string line;
    // Lines run until the page trailer comment or the end of input.
    while (!pageEnded_ && readLine(line)) {
        int event = classifyComment(line);
        if (event == kEventOther) event = tokenizeLine(line);
        traceEvent(event, line);
    }
    return true;
}

// Slides the unread bytes to the front and tops the buffer up to kLineCapacity; e.g. with
// position_ 900 and valid_ 1000, bytes 900..999 move to 0..99 and up to kLineCapacity - 100 new
// bytes follow. Returns false only at end of input or before a buffer exists.
bool AIParser::refillBuffer() {
    if (endOfInput_ || buffer_.empty()) return false;
    int keep = remaining();
    if (keep > 0 && position_ > 0) std::memmove(buffer_.data(), buffer_.data() + position_, keep);
    valid_ = keep;
    position_ = 0;
    // Offsets taken before the move no longer hold.
    windowStart_ = -1;
    if (container_ == 2) return refillFromStream(keep);
    int room = kLineCapacity - valid_;
    if (room > 0) {
        int got = file_ != nullptr ? file_->read(buffer_.data() + valid_, room) : 0;
        valid_ += got;
        // A short read means the file is exhausted, so later refills return false at once.
        if (got < room) endOfInput_ = true;
    }
    buffer_[valid_] = 0;
    return true;
}

// Keeps at least kLowWater unread bytes ahead while input remains.
void AIParser::refillIfLow() {
    if (remaining() < kLowWater) refillBuffer();
}

// On a match position_ ends just past the text; with no match at the end of input, false is
// returned and the buffer holds only the last length - 1 bytes.
bool AIParser::findString(const char* text) {
    const size_t length = std::strlen(text);
    for (;;) {
        const char* from = buffer_.data() + position_;
        const char* to = buffer_.data() + valid_;
        const char* match = std::search(from, to, text, text + length);
        if (match != to) {
            position_ = static_cast<int>(match - buffer_.data()) + static_cast<int>(length);
            return true;
        }
        // Keep what may be the start of the text for the next piece.
        position_ = std::max(position_, valid_ - static_cast<int>(length - 1));
        if (!refillBuffer()) return false;
    }
}

// Any run of CR and LF bytes is skipped first, so an empty line is never returned; false comes
// only when input ends before another character.
bool AIParser::readLine(std::string& line) {
    line.clear();
    for (;;) {
        while (position_ < valid_ && isLineEnd(buffer_[position_])) ++position_;
        if (position_ < valid_) break;
        if (!refillBuffer()) return false;
    }
    // A line is read whole, across refills; characters past the buffer's
    // capacity are dropped (no line of the format is that long), so one
    // line never grows without bound.
    for (;;) {
        int start = position_;
        while (position_ < valid_ && !isLineEnd(buffer_[position_])) ++position_;
        // Once the line holds kLineCapacity characters, the rest of it is consumed but not
        // appended.
        size_t room = kLineCapacity - std::min<size_t>(line.size(), kLineCapacity);
        line.append(buffer_.data() + start, std::min<size_t>(position_ - start, room));
        // Stops at a line end inside the buffer, or when the input is exhausted.
        if (position_ < valid_ || !refillBuffer()) break;
    }
    refillIfLow();
    return true;
}

// Beyond naming the event, a matched comment changes state: a layer start ends the previous
// layer's object in layer mode, a layer end forces the layer's object out or closes open groups
// and ends skipping, the page trailer stops parseFile, and the crop comments switch tokenizeLine
// off and back on.
int AIParser::classifyComment(const std::string& line) {
    if (line.empty() || line[0] != '%') return kEventOther;
    for (const auto& comment : kComments) {
        if (line != comment.text) continue;
        switch (comment.event) {
            case kLayerBegin:
                if (byLayers_) finishObject(layerPaintCode());
                layerFillStroke_ = layerFill_ = false;
                break;
            case kLayerEnd:
                if (byLayers_) {
                    endObject(layerPaintCode(), true);
                } else {
                    // endObject does nothing while groupDepth_ is above 0, so only the call at
                    // depth 0 acts; from depth 2 the first call returns and the second ends the
                    // outer group.
                    while (groupDepth_ > 0) {
                        --groupDepth_;
                        endObject(kGroup, false);
                    }
                }
                skipLayer_ = false;
                break;
            case kPageEnd:
                pageEnded_ = true;
                break;
            case kCrops:
                inCrops_ = true;
                break;
            case kCropsEnd:
                inCrops_ = false;
                break;
            default:
                break;
        }
        return comment.event;
    }
    return kEventOther;
}

// Returns the operator's event, or kEventOther for crop lines, empty lines and lines whose last
// word is no operator.
int AIParser::tokenizeLine(const std::string& line) {
    if (inCrops_) return kEventOther;
    // Words are split at runs of blanks and tabs. The table keeps the first
    // kMaxTokens - 1 words and the last one, which is the operator.
    tokens_.resize(kMaxTokens);
    wordCount_ = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // From word kMaxTokens onward every word lands in the last slot, so that slot ends up
        // holding the operator.
        int slot = std::min(wordCount_, kMaxTokens - 1);
        tokens_[slot].assign(line, start, std::min<size_t>(i - start, kMaxTokenLength));
        ++wordCount_;
    }
    if (wordCount_ == 0) return kEventOther;
    // The slot of the last word, whether or not words were dropped.
    const std::string& word = tokens_[std::min(wordCount_, kMaxTokens) - 1];
    const auto* found = std::find_if(std::begin(kOperators), std::end(kOperators),
                                     [&word](const auto& op) { return word == op.word; });
    if (found == std::end(kOperators)) return kEventOther;
    const auto& op = *found;
    // A line without the operands its operator takes is left alone: the
    // table must not serve the words of an earlier line.
    int operands = wordCount_ - 1;
    // For the RGB operators: "0.2 0.4 0.6 Xa" has 3 operands and passes; 4 or 5 operands do not.
    if (op.operands >= 0 ? operands < op.operands : operands != 3 && operands != 7) {
        return op.event;
    }
    // In a skipped layer only the switches of moves, clip groups and
    // layer lines change.
    if (skipLayer_ && op.action != AIAction::Move && op.action != AIAction::ClipBegin &&
        op.action != AIAction::ClipEnd && op.action != AIAction::LayerName &&
        op.action != AIAction::LayerBegin) {
        return op.event;
    }

    switch (op.action) {
        case AIAction::Move:
            // A move only records a pending point; the next line or curve operator writes it as
            // the start anchor.
            if (!skipLayer_) setCurrentPoint(0, 1, false);
            // NoPaint keeps a path that began before any layer name line as filled and stroked
            // instead of dropping it.
            moveWithoutLayer_ = !layerNameSeen_;
            break;
        case AIAction::Line:
            moveTo();
            break;
        case AIAction::Curve:
            curveTo();
            break;
        case AIAction::CurveV:
            curveToY();
            break;
        case AIAction::CurveY:
            curveToV();
            break;
        case AIAction::Stroke:
            closePathThunk(true);
            endObject(kStroked, false);
            break;
        case AIAction::Fill:
            // Group, layer and file flags are raised together, so paintCode and layerPaintCode
            // report filled at whichever level is active.
            groupFill_ = layerFill_ = fileFill_ = true;
            closePathThunk(true);
            endObject(kFilled, false);
            break;
        case AIAction::NoPaint:
            // An unpainted path outside a clip group, after a layer name, is closed as unpainted,
            // which drops its entry when nothing groups, merges or layers it.
            if (!moveWithoutLayer_ && !inClipGroup_) {
                closePathThunk(false);
                endObject(kStroked, false);
                break;
            }
            [[fallthrough]];  // kept as filled and stroked
        case AIAction::FillStroke:
            groupFillStroke_ = layerFillStroke_ = fileFillStroke_ = true;
            closePathThunk(true);
            endObject(kFilledStroked, false);
            break;
        case AIAction::Group:
            // Groups open only when neither layer mode nor dismantling is on; compound paths below
            // still group when dismantling.
            if (!byLayers_ && !dismantleGroups_) startGroup();
            break;
        case AIAction::GroupEnd:
            // An end without a start is ignored.
            if (!byLayers_ && !dismantleGroups_ && groupDepth_ > 0) {
                --groupDepth_;
                endObject(kGroup, false);
            }
            break;
        case AIAction::Compound:
            if (!byLayers_) startGroup();
            break;
        case AIAction::CompoundEnd:
            if (!byLayers_ && groupDepth_ > 0) {
                --groupDepth_;
                endObject(kCompound, false);
            }
            break;
        case AIAction::ClipBegin:
            inClipGroup_ = true;
            break;
        case AIAction::ClipEnd:
            inClipGroup_ = false;
            break;
        case AIAction::Gray:
            // Lowercase operators set the fill and uppercase ones the stroke, through the stroke
            // flag of the table.
            setColor(!op.stroke, grayColor(tokenNumber(0)));
            break;
        case AIAction::Cmyk:
            setColor(!op.stroke,
                     cmykToRgb(tokenNumber(0), tokenNumber(1), tokenNumber(2), tokenNumber(3)));
            break;
        case AIAction::Rgb: {
            // With seven operands the colour follows a CMYK one.
            int first = operands == 7 ? 4 : 0;
            setColor(!op.stroke,
                     rgbColor(tokenNumber(first), tokenNumber(first + 1), tokenNumber(first + 2)));
            break;
        }
        case AIAction::LayerName:
            layerName(line);
            break;
        case AIAction::LayerBegin:
            // The skip lasts until the layer end comment clears it.
            if (tokens_[0] == "0") skipLayer_ = true;  // an invisible layer
            break;
    }
    return op.event;
}

// Only operand slots are read: an index at or past wordCount_ - 1 gives 0, as does a word
// scanFloatC rejects.
float AIParser::tokenNumber(int index) const {
    float value = 0.0f;
    if (index < wordCount_ - 1 && !scanFloatC(tokens_[index].c_str(), &value)) value = 0.0f;
    return value;
}

// Every name line marks a layer name as seen; only layer mode takes the name. For "(Layer 1) Ln"
// the first trim drops "Ln" and the blanks, then the parentheses go, leaving "Layer 1".
void AIParser::layerName(const std::string& line) {
    layerNameSeen_ = true;
    if (!byLayers_) return;
    // The name is the string before the operator, without its parentheses.
    size_t end = line.size();
    while (end > 0 && !isBlank(line[end - 1])) --end;
    while (end > 0 && isBlank(line[end - 1])) --end;
    size_t start = 0;
    while (start < end && isBlank(line[start])) ++start;
    if (start < end && line[start] == '(') ++start;
    if (end > start && line[end - 1] == ')') --end;
    layerName_ = decodeString(line.data() + start, end - start);
    if (layerName_.size() > kMaxTokenLength) layerName_.resize(kMaxTokenLength);
    // A layer other than the wanted one is skipped until its end comment.
    if (wantLayer_ && layerName_ != wantedLayer_) skipLayer_ = true;
    if (skipLayer_) return;
    // In layer mode the layer's profile opens at its name line unless the file is merged into one
    // profile.
    if (profile_ == nullptr && !singleProfile_) beginObject();
    if (setLayerOnProfiles_ && profile_ != nullptr) profile_->setLayer(layerName_.c_str());
}

// Only the outermost start resets the group's object count and paint flags and opens a profile;
// nested starts only deepen groupDepth_.
void AIParser::startGroup() {
    if (groupDepth_++ != 0) return;
    objectsInGroup_ = 0;
    groupFillStroke_ = groupFill_ = false;
    if (!singleProfile_) beginObject();
}

// Each change, fill or stroke, registers the current fill colour in colors_.
void AIParser::setColor(bool fill, const AIColor& color) {
    float* target = fill ? fill_ : stroke_;
    std::copy(color.rgba, color.rgba + 4, target);
    (fill ? fillSet_ : strokeSet_) = true;
    colorIndex(colorOf(fill_));
}

// The event and at most 32 characters of the line fit the 48-byte text; snprintf cuts anything
// longer.
void AIParser::traceEvent(int event, const std::string& line) {
    char text[48];
    std::snprintf(text, sizeof text, "%d %.32s", event, line.c_str());
    traceOutput(text);
}

// Objects.

int AIParser::paintCode() const {
    // Codes are 0 for filled and stroked, 1 for filled, 2 for stroked; outside any group, layer
    // mode or merge the answer is 0, and inside them the first raised flag of the active levels
    // decides.
    if (groupDepth_ == 0 && !singleProfile_ && !byLayers_) return 0;
    bool inGroup = groupDepth_ > 0;
    if ((inGroup && groupFillStroke_) || (byLayers_ && layerFillStroke_) ||
        (singleProfile_ && fileFillStroke_))
        return 0;
    if ((inGroup && groupFill_) || (byLayers_ && layerFill_) || (singleProfile_ && fileFill_))
        return 1;
    return 2;
}

// Reads the layer flags without checking byLayers_, for the layer comments that only call it in
// layer mode.
int AIParser::layerPaintCode() const {
    bool inGroup = groupDepth_ > 0;
    if ((inGroup && groupFillStroke_) || layerFillStroke_) return 0;
    if ((inGroup && groupFill_) || layerFill_) return 1;
    return 2;
}

// Ends any open object with the current paint code, then makes a ProfileI carrying the file path
// and, in layer mode, the layer name, and appends its entry for record_ to index; with nextInput_
// at 5 the profile is "Illustrator Input 5" and the counter moves to 6.
void AIParser::beginObject() {
    finishObject(paintCode());
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld", kInputPrefix, nextInput_++);
    auto* profile = new ProfileI(scene_, name);
    profile->setFilename(path_.c_str());
    profile->setLayer(byLayers_ ? layerName_.c_str() : "");
    AIPathEntry entry;
    entry.profile = profile;
    entry.name = name;
    results_.push_back(std::move(entry));
    record_ = static_cast<int>(results_.size()) - 1;
    profile_ = profile;
}

void AIParser::endObject(int kind, bool forced) {
    // Objects end only at the outermost level, outside skipped layers, and in layer mode only when
    // forced by a layer comment.
    if ((!forced && byLayers_) || skipLayer_ || groupDepth_ > 0) return;
    if (profile_ == nullptr) {
        finishObject(kStroked);
        return;
    }
    std::string name;
    bool emptyGroup = false;
    auto numbered = [](const char* prefix, long& next) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%ld", prefix, next++);
        return std::string(text);
    };
    if (byLayers_) {
        name = layerName_;
        // When highestNameNumber reports a number above 0 for the layer name, "1" is appended, so
        // "Art" becomes "Art1"; makeUniqueName settles any clash still left.
        if (scene_->highestNameNumber(name.c_str()) > 0) name += "1";
    } else if (kind == kGroup && objectsInGroup_ == 0) {
        name = kDropName;
        emptyGroup = true;
    } else if (kind == kGroup) {
        name = numbered(kGroupPrefix, nextGroup_);
    } else if (kind >= kFilledStroked && kind <= kCompound) {
        name = numbered(kObjectPrefix, nextObject_);
    } else {
        name = numbered(kUnknownPrefix, nextUnknown_);
    }
    if (memberNameExists(*scene_, name.c_str(), false)) scene_->makeUniqueName(name);
    // One profile takes the whole file: it stays open to the end, and
    // nothing read into it is dropped.
    if (singleProfile_) return;
    if (record_ >= 0) results_[record_].name = name;
    int record = record_;
    // Kinds up to kStroked pass straight through as the paint code; groups and compounds take it
    // from the group flags, so a group whose painted paths were only filled gives 1.
    int groupCode = groupFillStroke_ ? 0 : groupFill_ ? 1 : 2;
    finishObject(kind <= kStroked ? kind : groupCode);
    // record is kept before finishObject clears record_, and the pop happens only while that entry
    // is still the last, so a later entry is never removed.
    if (emptyGroup && record == static_cast<int>(results_.size()) - 1) results_.pop_back();
}

// Colours absent from the entry are those no operator set during this object; the colour values
// themselves carry over to the next object, but their set flags do not.
void AIParser::finishObject(int code) {
    if (profile_ == nullptr) return;
    if (record_ >= 0) {
        AIPathEntry& entry = results_[record_];
        entry.fill = fillSet_ ? colorOf(fill_) : AIColor();
        entry.stroke = strokeSet_ ? colorOf(stroke_) : AIColor();
        entry.paintMode = code == 0   ? AIPaintMode::FilledAndStroked
                          : code == 1 ? AIPaintMode::Filled
                                      : AIPaintMode::Stroked;
    }
    fillSet_ = strokeSet_ = false;
    profile_ = nullptr;
    record_ = -1;
    curve_.reset();
    segment_ = previousSegment_ = -1;
}

// Clearing profile_ makes the next path open a new object through beginPath.
void AIParser::dropLastRecord() {
    // Only the open object's own entry goes; finished objects stay.
    if (record_ >= 0 && record_ == static_cast<int>(results_.size()) - 1) results_.pop_back();
    profile_ = nullptr;
    record_ = -1;
}

// Paths.

Curve2* AIParser::segment() {
    // Null before the first run of a path and between runs.
    return curve_ != nullptr && segment_ >= 0 ? &curve_->runs[segment_] : nullptr;
}

// The first path after an ended object opens a new profile and its entry.
void AIParser::beginPath() {
    if (profile_ == nullptr) beginObject();
    if (curve_ == nullptr) curve_ = std::make_unique<CompositeCurve2>();
}

// previousSegment_ keeps the index of the run before the new one.
void AIParser::beginSegment(int kind) {
    Curve2 run;
    run.setKind(kind);
    previousSegment_ = segment_;
    segment_ = curve_->runs.append(std::move(run));
}

// The finished run's length is brought up to date before it is left.
void AIParser::endSegment() {
    if (Curve2* run = segment()) run->updateLength();
    previousSegment_ = segment_;
    segment_ = -1;
}

// An x operand starting with '%' sets skipOperands_, which lasts until a move with an ordinary x
// operand, since line and curve operators return before they reach this call.
void AIParser::setCurrentPoint(int xToken, int yToken, bool line) {
    (line ? pendingLine_ : pendingMove_) = true;
    skipOperands_ = !tokens_[xToken].empty() && tokens_[xToken][0] == '%';
    pointX_ = tokenNumber(xToken);
    pointY_ = tokenNumber(yToken);
}

// A pending move always becomes the start anchor; a pending line point is written only before a
// curve, since the new Bezier run needs its start. After "0 0 m 10 0 L", a following curve run
// begins at (10, 0).
void AIParser::flushPendingPoint(bool curve) {
    if (pendingMove_ || (curve && pendingLine_)) addPoint(pointX_, pointY_, kAnchor);
    pendingMove_ = false;
}

void AIParser::addPoint(float x, float y, int16_t type) {
    segment()->appendPoint(curvePointAt(Vector2D(x, y), type));
}

// Consecutive line operators share one linear run; a Bezier run before them is ended first.
void AIParser::moveTo() {
    if (skipOperands_) return;
    beginPath();
    if (segment() == nullptr) {
        beginSegment(kCurveLinear);
    } else if (segment()->kind() != kCurveLinear) {
        endSegment();
        beginSegment(kCurveLinear);
    }
    flushPendingPoint(false);
    addPoint(tokenNumber(0), tokenNumber(1), kAnchor);
    setCurrentPoint(0, 1, true);
}

// Each curve is its own Bezier run: start anchor when pending, two broken handles and the end
// anchor.
void AIParser::curveTo() {
    if (skipOperands_) return;
    beginPath();
    if (segment() != nullptr) endSegment();
    beginSegment(kCurveBezier);
    flushPendingPoint(true);
    addPoint(tokenNumber(0), tokenNumber(1), kHandleBroken);
    addPoint(tokenNumber(2), tokenNumber(3), kHandleBroken);
    addPoint(tokenNumber(4), tokenNumber(5), kAnchor);
    setCurrentPoint(4, 5, false);
    endSegment();
}

// "x2 y2 x3 y3 v": the first control point is the current point.
void AIParser::curveToY() {
    if (skipOperands_) return;
    beginPath();
    if (segment() != nullptr) endSegment();
    beginSegment(kCurveBezier);
    // The current point serves as the first handle, after any pending start anchor.
    float x0 = pointX_, y0 = pointY_;
    flushPendingPoint(true);
    addPoint(x0, y0, kHandleBroken);
    addPoint(tokenNumber(0), tokenNumber(1), kHandleBroken);
    addPoint(tokenNumber(2), tokenNumber(3), kAnchor);
    setCurrentPoint(2, 3, false);
    endSegment();
}

// "x1 y1 x3 y3 y": the second control point is the end point.
void AIParser::curveToV() {
    if (skipOperands_) return;
    beginPath();
    if (segment() != nullptr) endSegment();
    beginSegment(kCurveBezier);
    flushPendingPoint(true);
    addPoint(tokenNumber(0), tokenNumber(1), kHandleBroken);
    addPoint(tokenNumber(2), tokenNumber(3), kHandleBroken);
    // The end point is written twice, as the second handle and as the anchor.
    addPoint(tokenNumber(2), tokenNumber(3), kAnchor);
    setCurrentPoint(2, 3, false);
    endSegment();
}

void AIParser::closePath(bool painted) {
    if (curve_ == nullptr) return;
    if (segment() != nullptr) endSegment();
    if (painted) {
        if (profile_ != nullptr && curve_->runs.count > 0) {
            // The shape gets its closure and Bezier normalisation on its
            // own before it joins the profile's outline.
            InputProfile2 one;
            curve_->updateClosure();
            one.shapes.append(std::move(*curve_));
            one.normalizeBezierRuns();
            profile_->outline().shapes.append(std::move(one.shapes[0]));
        }
        // Counts painted paths so endObject can tell an empty group and give it the drop name.
        if (groupDepth_ > 0) ++objectsInGroup_;
    } else if (!singleProfile_ && !byLayers_ && groupDepth_ == 0) {
        // An unpainted path is no object of its own; its profile stays in
        // the scene, empty.
        dropLastRecord();
    }
    curve_.reset();
    segment_ = previousSegment_ = -1;
}

// Results and colours.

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

// Backslash escapes are undone, e.g. "\101" becomes 'A' and "\(" becomes '(', a lone backslash at
// the end is kept, and each double quote becomes a single quote.
std::string AIParser::decodeString(const char* text, size_t length) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < length) {
            if (i + 3 < length && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3])) {
                int code = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
                // Three octal digits reach 511, so the code is masked to one byte: "\777" gives
                // 255.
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

// Each channel is 1 minus its ink plus black, held at 0 or above; c 0.2 with k 0.5 gives red 0.3,
// and c 0.6 with k 0.5 gives 0.
AIColor AIParser::cmykToRgb(float c, float m, float y, float k) {
    return rgbColor(1.0f - std::min(1.0f, c + k), 1.0f - std::min(1.0f, m + k),
                    1.0f - std::min(1.0f, y + k));
}

// Alpha is always 1; these colours carry no transparency.
AIColor AIParser::rgbColor(float r, float g, float b) {
    AIColor color;
    color.rgba[0] = r;
    color.rgba[1] = g;
    color.rgba[2] = b;
    color.rgba[3] = 1.0f;
    color.absent = false;
    return color;
}
