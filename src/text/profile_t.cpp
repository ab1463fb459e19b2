/*
 * Keeps a text character's glyph outline inside the profile itself and rebuilds it from a file,
 * line by line. The reading keywords drive the three builders in a fixed order: "cc" appends a
 * shape, "c" appends a run to the last shape, and "p" places a point of the last run, so a "c"
 * before any "cc" or a "p" before any "c" fails its line. Every builder calls
 * profilePort().freshen() before it touches the outline, and "end" normalizes Bezier runs before
 * the block closes. The owning block is held only as a name handle and is resolved on each
 * textBlock() call.
 */
#include "text/profile_t.h"

#include <cstring>

#include "scene/model/scene.h"
#include "text/text_block.h"

// The block is stored as its name handle; a null block leaves the handle reset.
ProfileT::ProfileT(Scene* scene, const char* name, TextBlock* block, int index)
    : OutlineProfile(scene, name, ProfileKind::Text), charIndex_(index) {
    setTextBlock(block);
}

// The handle is rebuilt from the source block's name in this scene's name table, so it resolves to
// whichever member of that name this scene holds; the outline is copied after the base is built.
ProfileT::ProfileT(Scene* scene, const char* name, const ProfileT& source)
    : OutlineProfile(scene, name, ProfileKind::Text),
      textBlock_(&scene->nameTable(), source.textBlock_.name()),
      charIndex_(source.charIndex_) {
    setInputProfile(source.outline());
}

// The base copies source under mode; the block handle again names source's block by name in the
// destination scene.
ProfileT::ProfileT(Scene* scene, const ProfileT& source, int mode)
    : OutlineProfile(scene, source, mode),
      textBlock_(&scene->nameTable(), source.textBlock_.name()),
      charIndex_(source.charIndex_) {
    setInputProfile(source.outline());
}

// The handle is resolved on every call, and a member of another type under that name gives null
// rather than a wrong cast.
TextBlock* ProfileT::textBlock() const {
    SceneMember* member = memberOf(textBlock_);
    return member != nullptr && member->memberType() == MemberType::TextBlock
               ? static_cast<TextBlock*>(member)
               : nullptr;
}

// Only the block's name handle is kept, not the pointer, so textBlock() finds the block again
// through the scene.
void ProfileT::setTextBlock(TextBlock* block) {
    if (block == nullptr)
        textBlock_.reset();
    else
        textBlock_ = block->nameHandle();
}

void ProfileT::setGlyphOutline(const InputProfile2& glyph) {
    // Unlike the builders, which freshen first, this freshens the port after the outline is
    // replaced.
    setInputProfile(glyph);
    profilePort().freshen();
}

void ProfileT::assign(const ProfileT& other) {
    // Self-assignment returns early; the block handle is left as it is, and only the index and
    // outline are taken from other.
    if (this == &other) return;
    charIndex_ = other.charIndex_;
    setInputProfile(other.outline());
}

bool ProfileT::addShape(int closed, int runCount) {
    // The port is freshened even when the call then fails.
    profilePort().freshen();
    // runCount is only checked for its sign; the runs themselves come from later addRun calls.
    if (runCount < 0) return false;
    InputProfile2& o = outline();
    o.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = o.shapes[o.shapes.count - 1];
    // Only closed == 1 sets the closed bit, so 2 or -1 leave the shape open.
    if (closed == 1) shape.closed |= kShapeClosed;
    return true;
}

bool ProfileT::addRun(int flags, int kind, int pointCount) {
    profilePort().freshen();
    InputProfile2& o = outline();
    // A run needs a shape to join, and pointCount must lie in 0..kMaxStoredPoints (65536), so a
    // line asking for 70000 points is refused before any anchor is made.
    if (o.shapes.count == 0 || pointCount < 0 || pointCount > kMaxStoredPoints) return false;
    // Only linear, Bezier and empty kinds are accepted.
    if (kind != kCurveLinear && kind != kCurveBezier && kind != kCurveEmpty) return false;
    CompositeCurve2& shape = o.shapes[o.shapes.count - 1];
    shape.runs.append(Curve2());
    Curve2& run = shape.runs[shape.runs.count - 1];
    // Flag bits other than the two attachment bits and the closed bit are dropped.
    run.setFlags(flags & (kAttachedHead | kAttachedTail | kCurveClosed));
    run.setKind(kind);
    // Anchors start at the origin; the "p" lines move them afterwards.
    for (int i = 0; i < pointCount; ++i) run.appendAnchor(Vector2D(0, 0));
    return true;
}

bool ProfileT::setLastRunPoint(int i, double x, double y) {
    profilePort().freshen();
    InputProfile2& o = outline();
    if (o.shapes.count == 0) return false;
    CompositeCurve2& shape = o.shapes[o.shapes.count - 1];
    if (shape.runs.count == 0) return false;
    Curve2& run = shape.runs[shape.runs.count - 1];
    // i is 0-based: a run of 4 points takes i from 0 to 3.
    if (i < 0 || i >= run.pointCount()) return false;
    run.setPointPosition(Vector2D(x, y), i);
    // The run's length is recomputed only when its last point is written, so points set in order
    // pay for it once.
    if (i == run.pointCount() - 1) run.updateLength();
    return true;
}

// Writes the outline in the order reading replays it: each shape, then its runs, then their
// points.
int ProfileT::writeCommands(CommandIO& io) {
    int result = writeMemberLines(io);
    if (result != 0) return result;
    TextBlock* block = textBlock();
    // A block that does not resolve is written as an empty name.
    io.writeFormatted("textBlock \"%s\"\n",
                      escapeQuotes(block != nullptr ? block->name() : "").c_str());
    io.writeFormatted("charIndex %d\n", charIndex_);
    const InputProfile2& o = outline();
    result = io.writeFormatted("ip %d\n", o.shapes.count);
    for (const CompositeCurve2& shape : o.shapes) {
        io.writeFormatted("cc %d %d\n", shape.isClosed() ? 1 : 0, shape.runs.count);
        for (const Curve2& run : shape.runs) {
            io.writeFormatted("c %d %d %d\n", run.flags(), run.kind(), run.pointCount());
            for (int i = 0; i < run.pointCount(); ++i)
                result = io.writeFormatted("p %d %f %f\n", i, run.point(i)->x, run.point(i)->y);
        }
    }
    // Only the "ip" write and the point writes feed result, so a negative value from the last of
    // them is returned and anything else becomes 0.
    return result < 0 ? result : 0;
}

const KeywordTable& ProfileT::keywords() {
    // The table extends the base member keywords, so member lines are read too; it is built once,
    // on first use.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"textBlock", keywordHandler<ProfileT, &ProfileT::textBlockCommand>},
            {"charIndex", keywordHandler<ProfileT, &ProfileT::charIndexCommand>},
            {"ip", keywordHandler<ProfileT, &ProfileT::shapeCountCommand>},
            {"cc", keywordHandler<ProfileT, &ProfileT::shapeCommand>},
            {"c", keywordHandler<ProfileT, &ProfileT::runCommand>},
            {"p", keywordHandler<ProfileT, &ProfileT::pointCommand>},
            {"end", keywordHandler<ProfileT, &ProfileT::endCommand>},
        });
    return table;
}

// A block that the scene does not hold (yet) leaves the character without one.
int ProfileT::textBlockCommand(CommandIO& io) {
    char name[kMaxNameLength + 2];
    if (io.readToken(name, sizeof name) != 0) return -1;
    // The token is mapped through the scene's loaded-name handling before the block is looked up.
    SceneMember* block = scene()->findTextBlock(scene()->loadedName(io, name).c_str());
    setTextBlock(static_cast<TextBlock*>(block));
    return 0;
}

int ProfileT::charIndexCommand(CommandIO& io) {
    return io.readInt(&charIndex_) != 0 ? -1 : 0;
}

// The shape count only reserves room; a negative count is refused, and shapes beyond it
// still grow the outline on demand.
int ProfileT::shapeCountCommand(CommandIO& io) {
    int n = 0;
    // Only the sign of n is checked; the shapes arrive later as "cc" lines.
    if (io.readInt(&n) != 0 || n < 0) return -1;
    profilePort().freshen();
    return 0;
}

int ProfileT::shapeCommand(CommandIO& io) {
    int closed = 0, runs = 0;
    // Both numbers must read before a shape is added, so a half-read line adds nothing.
    if (io.readInt(&closed) != 0 || io.readInt(&runs) != 0) return -1;
    return addShape(closed, runs) ? 0 : -1;
}

int ProfileT::runCommand(CommandIO& io) {
    int flags = 0, kind = 0, points = 0;
    // All three numbers must read; addRun then checks the shape, count and kind.
    if (io.readInt(&flags) != 0 || io.readInt(&kind) != 0 || io.readInt(&points) != 0) return -1;
    return addRun(flags, kind, points) ? 0 : -1;
}

// A point that addresses no point of the last run is refused (the line is reported).
int ProfileT::pointCommand(CommandIO& io) {
    int i = 0;
    double x = 0, y = 0;
    if (io.readInt(&i) != 0 || io.readDouble(&x) != 0 || io.readDouble(&y) != 0) return -1;
    return setLastRunPoint(i, x, y) ? 0 : -1;
}

int ProfileT::endCommand(CommandIO& io) {
    // Bezier runs are normalized once, after all points are placed, and the port is freshened
    // again before the generic end handler closes the block.
    outline().normalizeBezierRuns();
    profilePort().freshen();
    return endBlockHandler(io, *this);
}
