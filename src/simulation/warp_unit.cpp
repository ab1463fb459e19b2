/*
 * Reads and writes a warp unit as keyword commands. One descriptor table, kFields, drives both
 * sides. Each entry pairs a keyword with a kind and a member pointer. buildKeywords turns the
 * table into one read handler per field, beside the keywords handled apart: GlobLoc, RotOrder, the
 * old detail settings and the begin and end of instance blocks. writeFields walks the same entries
 * in order, and writeCommands splits the table at index 46 to place the instance blocks there, so
 * table order is file order. Enums travel as quoted names and map back through the same name
 * tables.
 */
#include "simulation/warp_unit.h"

#include <cstring>
#include <utility>

#include "core/command_io.h"

namespace {

// A name's position in its table is the value stored in the field, so reordering a table changes
// what written names read back as.
const char* const kLinesVisibleNames[] = {"All", "U", "V", "None"};
const char* const kLineLayoutNames[] = {"Grid", "Circle", "Square", "Triangle"};
const char* const kRenderingStyleNames[] = {
    "Solid", "SolidWithLines", "Wireframe", "FilledWireframe", "HiddenLine", "FilledHiddenLine"};
const char* const kRenderingShadingNames[] = {"Absolute", "Shaded", "Highlights"};
const char* const kDisplacementChannelNames[] = {"RGB", "R", "G", "B", "A"};
const char* const kCameraModeNames[] = {"Orbit", "Handheld", "LookAt"};

struct NameTable {
    const char* const* names;
    int count;
};
template <std::size_t N>
constexpr NameTable table(const char* const (&names)[N]) {
    return {names, static_cast<int>(N)};
}

// An out-of-range value is written as the first name, so it reads back as 0.
const char* nameIn(NameTable t, int value) {
    return value >= 0 && value < t.count ? t.names[value] : t.names[0];
}
// Matching is exact and case-sensitive; an unknown name gives 0, the first entry.
int valueIn(NameTable t, const char* name) {
    for (int i = 0; i < t.count; ++i)
        if (std::strcmp(t.names[i], name) == 0) return i;
    return 0;
}

// The plain fields of the unit, in the order they are written; one reader and one writer per
// kind of value serve them all.
enum class Kind { Bool, Int, Double, Divisions, Vec3, Pair, Color, Enum };
// Only the member pointer that matches kind is set, and names serves only Enum fields.
struct Field {
    const char* keyword;
    Kind kind;
    bool WarpUnit::*b = nullptr;
    int WarpUnit::*i = nullptr;
    double WarpUnit::*d = nullptr;
    Vector3D WarpUnit::*v = nullptr;
    double (WarpUnit::*pair)[2] = nullptr;
    float (WarpUnit::*color)[4] = nullptr;
    NameTable names = {nullptr, 0};
};

// The builders fill Field positionally, putting the pointer in the slot of its kind, so they
// depend on the order of Field's members.
constexpr Field B(const char* k, bool WarpUnit::*f) {
    return {k, Kind::Bool, f};
}
constexpr Field I(const char* k, int WarpUnit::*f) {
    return {k, Kind::Int, nullptr, f};
}
constexpr Field D(const char* k, double WarpUnit::*f) {
    return {k, Kind::Double, nullptr, nullptr, f};
}
constexpr Field N(const char* k, double WarpUnit::*f) {
    return {k, Kind::Divisions, nullptr, nullptr, f};
}
constexpr Field V(const char* k, Vector3D WarpUnit::*f) {
    return {k, Kind::Vec3, nullptr, nullptr, nullptr, f};
}
constexpr Field P(const char* k, double (WarpUnit::*f)[2]) {
    return {k, Kind::Pair, nullptr, nullptr, nullptr, nullptr, f};
}
constexpr Field C(const char* k, float (WarpUnit::*f)[4]) {
    return {k, Kind::Color, nullptr, nullptr, nullptr, nullptr, nullptr, f};
}
constexpr Field E(const char* k, int WarpUnit::*f, NameTable names) {
    return {k, Kind::Enum, nullptr, f, nullptr, nullptr, nullptr, nullptr, names};
}

using U = WarpUnit;
// Fields written before the three warps (from index 0 to kBeforeInstances), then after them.
const Field kFields[] = {
    B("CullFront", &U::cullFront),
    B("CullBack", &U::cullBack),
    B("UseRippleControls", &U::useRippleControls),
    I("NumWaves", &U::numWaves),
    I("FadeWaves", &U::fadeWaves),
    B("ClipLinesWithAlpha", &U::clipLinesWithAlpha),
    B("LinesOverlaySurfaces", &U::linesOverlaySurfaces),
    B("LinesAreGlassy", &U::linesAreGlassy),
    B("FillsAreGlassy", &U::fillsAreGlassy),
    D("SpherifyCustomWidth", &U::spherifyCustomWidth),
    D("SpherifyCustomHeight", &U::spherifyCustomHeight),
    D("ZClipNear", &U::zClipNear),
    D("ZClipFar", &U::zClipFar),
    I("NumMotionBlurPasses", &U::numMotionBlurPasses),  // index 13: written on request only
    B("UseBackAlpha", &U::useBackAlpha),
    V("TransCenter", &U::transCenter),  // index 15: "RotOrder" is written before it
    V("TransPos", &U::transPos),
    V("TransRot", &U::transRot),
    V("TransScale", &U::transScale),
    D("SizeLeft", &U::sizeLeft),
    D("SizeRight", &U::sizeRight),
    D("SizeTop", &U::sizeTop),
    D("SizeBottom", &U::sizeBottom),
    N("DraftGeometryDivisions", &U::draftGeometryDivisions),
    N("BestGeometryDivisions", &U::bestGeometryDivisions),
    E("LinesVisible", &U::linesVisible, table(kLinesVisibleNames)),
    E("LineLayout", &U::lineLayout, table(kLineLayoutNames)),
    P("LineWidth", &U::lineWidth),
    P("LineSpacing", &U::lineSpacing),
    P("LineCenter", &U::lineCenter),
    P("LinePhaseShift", &U::linePhaseShift),
    D("LineRotation", &U::lineRotation),
    E("RenderingStyle", &U::renderingStyle, table(kRenderingStyleNames)),
    E("RenderingShading", &U::renderingShading, table(kRenderingShadingNames)),
    C("LineUColor", &U::lineUColor),
    C("LineVColor", &U::lineVColor),
    C("FillColor", &U::fillColor),
    D("Reflectivity", &U::reflectivity),
    D("Displacement", &U::displacement),
    D("DisplacementOffset", &U::displacementOffset),
    D("DisplacementSmoothness", &U::displacementSmoothness),
    E("DisplacementChannel", &U::displacementChannel, table(kDisplacementChannelNames)),
    B("DisplacementRemovePixels", &U::displacementRemovePixels),
    D("DisplacementRemoveTolerance", &U::displacementRemoveTolerance),
    D("SpecularSharpness", &U::specularSharpness),
    D("SpecularBrightness", &U::specularBrightness),
    B("UseCompCamera", &U::useCompCamera),  // index 46: the first field after the warps
    B("UseCompLights", &U::useCompLights),
    B("ShowLights", &U::showLights),
    E("CameraMode", &U::cameraMode, table(kCameraModeNames)),
    D("CameraLens", &U::cameraLens),
    D("CameraTumbleLR", &U::cameraTumbleLR),
    D("CameraTumbleUD", &U::cameraTumbleUD),
    D("CameraDistance", &U::cameraDistance),
    V("CameraTarget", &U::cameraTarget),
    V("CameraEye", &U::cameraEye),
    D("CameraRoll", &U::cameraRoll),
    C("Light1Color", &U::light1Color),
    D("Light1Intensity", &U::light1Intensity),
    D("Light1Direction", &U::light1Direction),
    D("Light1Elevation", &U::light1Elevation),
    C("Light2Color", &U::light2Color),
    D("Light2Intensity", &U::light2Intensity),
    D("Light2Direction", &U::light2Direction),
    D("Light2Elevation", &U::light2Elevation),
};
constexpr int kFieldCount = static_cast<int>(sizeof kFields / sizeof kFields[0]);
// These indices point into kFields. Inserting or moving a field before any of them shifts what
// they select unless they change too, and the static_assert catches only a changed count.
constexpr int kMotionBlurField = 13;
constexpr int kRotOrderBefore = 15;
constexpr int kAfterInstances = 46;
static_assert(kFieldCount == 65, "the unit's plain fields");

// Size of the buffers for names read as tokens, terminator included.
constexpr int kNameTokenSize = 64;

// Division counts of the old detail settings.
double divisionsOfDetail(double detail) {
    // A detail of 10 or more gives 6 divisions, 7 up to 10 gives 4, and anything lower gives 3;
    // for example, 8 gives 4.
    return detail >= 10.0 ? 6.0 : (detail >= 7.0 ? 4.0 : 3.0);
}

}  // namespace

// These lookups share the field tables, so an unknown name gives 0 here just as in the reader.
int cameraModeFromName(const char* name) {
    return valueIn(table(kCameraModeNames), name);
}
int linesVisibleFromName(const char* name) {
    return valueIn(table(kLinesVisibleNames), name);
}
int lineLayoutFromName(const char* name) {
    return valueIn(table(kLineLayoutNames), name);
}
int renderingStyleFromName(const char* name) {
    return valueIn(table(kRenderingStyleNames), name);
}
int renderingShadingFromName(const char* name) {
    return valueIn(table(kRenderingShadingNames), name);
}
int displacementChannelFromName(const char* name) {
    return valueIn(table(kDisplacementChannelNames), name);
}

WarpUnit::WarpUnit() = default;

// Assigns a default-constructed unit, so every member, the instances included, returns to its
// initial value.
void WarpUnit::setDefaults() {
    *this = WarpUnit();
}

// A value that cannot be read leaves the field as it was.
template <int Index>
int WarpUnit::readField(CommandIO& io) {
    // There is one instantiation per kFields index, chosen at compile time through the keyword
    // table.
    const Field& f = kFields[Index];
    switch (f.kind) {
        case Kind::Bool: {
            int v;
            if (io.readSwitch(&v) == 0) this->*f.b = v != 0;
            break;
        }
        case Kind::Int: {
            int v;
            if (io.readSwitch(&v) == 0) this->*f.i = v;
            break;
        }
        case Kind::Divisions: {
            int v;
            // Division counts are read as integers and stored in a double field.
            if (io.readSwitch(&v) == 0) this->*f.d = v;
            break;
        }
        case Kind::Double: {
            double v;
            if (io.readDouble(&v) == 0) this->*f.d = v;
            break;
        }
        case Kind::Vec3: {
            double v[3];
            if (io.readVector3(v) == 0) this->*f.v = Vector3D(v[0], v[1], v[2]);
            break;
        }
        case Kind::Pair: {
            double v[2];
            if (io.readVector2(v) == 0) std::copy(v, v + 2, this->*f.pair);
            break;
        }
        case Kind::Color: {
            float v[4];
            if (io.readFloats(v, 4) == 0) std::copy(v, v + 4, this->*f.color);
            break;
        }
        case Kind::Enum: {
            char name[kNameTokenSize];
            // An unrecognised name stores 0 rather than leaving the field as it was.
            if (io.readToken(name, sizeof name) == 0) this->*f.i = valueIn(f.names, name);
            break;
        }
    }
    // Always 0, so a field's handler never reports a failure.
    return 0;
}

template <std::size_t... Is>
const KeywordTable& WarpUnit::buildKeywords(std::index_sequence<Is...>) {
    // Built once, on the first call. The pack expands to one entry per kFields index, after the
    // six keywords with their own handlers.
    static const KeywordTable table({
        {"GlobLoc", keywordHandler<WarpUnit, &WarpUnit::readGlobLoc>},
        {"RotOrder", keywordHandler<WarpUnit, &WarpUnit::readRotOrder>},
        {"DraftDetail", keywordHandler<WarpUnit, &WarpUnit::readDraftDetail>},
        {"BestDetail", keywordHandler<WarpUnit, &WarpUnit::readBestDetail>},
        {"begin", keywordHandler<WarpUnit, &WarpUnit::readBegin>},
        {"end", endBlockHandler},
        {kFields[Is].keyword,
         keywordHandler<WarpUnit, &WarpUnit::readField<static_cast<int>(Is)>>}...,
    });
    return table;
}

const KeywordTable& WarpUnit::keywords() {
    return buildKeywords(std::make_index_sequence<kFieldCount>());
}

int WarpUnit::readGlobLoc(CommandIO& io) {
    char name[kNameTokenSize];
    if (io.readToken(name, sizeof name) == 0) globLoc = globLocFromName(name);
    return 0;
}

int WarpUnit::readRotOrder(CommandIO& io) {
    // Room for three characters and the terminator.
    char order[4];
    if (io.readToken(order, sizeof order) == 0) rotOrder = order;
    return 0;
}

// The older detail keywords set the division counts through divisionsOfDetail; for example, a
// value of 10 gives 6.
int WarpUnit::readDraftDetail(CommandIO& io) {
    double v;
    if (io.readDouble(&v) == 0) draftGeometryDivisions = divisionsOfDetail(v);
    return 0;
}

int WarpUnit::readBestDetail(CommandIO& io) {
    double v;
    if (io.readDouble(&v) == 0) bestGeometryDivisions = divisionsOfDetail(v);
    return 0;
}

int WarpUnit::readBegin(CommandIO& io) {
    char name[kNameTokenSize], index[kNameTokenSize];
    // A block must name WarpInstance; anything else fails with −1.
    if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, "WarpInstance") != 0) return -1;
    if (io.readToken(index, sizeof index) != 0) return -1;
    // Only the first character of the index token is taken as a digit, and it must fall in [0,
    // kInstanceCount).
    int i = index[0] - '0';
    if (i < 0 || i >= kInstanceCount) return -1;
    // The chosen instance is pushed on io as the object being read.
    io.pushObject(&instances[i]);
    return 0;
}

int WarpUnit::writeFields(CommandIO& io, int first, int last) {
    for (int k = first; k < last; ++k) {
        const Field& f = kFields[k];
        // NumMotionBlurPasses is written only when writeMotionBlurPasses is set, but reading
        // accepts it either way.
        if (k == kMotionBlurField && !writeMotionBlurPasses) continue;
        // RotOrder has no table entry. It goes out just before TransCenter, and only when the
        // range includes that index.
        if (k == kRotOrderBefore) io.writeFormatted("RotOrder %s\n", rotOrder.c_str());
        switch (f.kind) {
            case Kind::Bool:
                io.writeFormatted("%s %d\n", f.keyword, this->*f.b ? 1 : 0);
                break;
            case Kind::Int:
                io.writeFormatted("%s %d\n", f.keyword, this->*f.i);
                break;
            case Kind::Divisions:
                // Truncated toward zero, matching the integer the reader expects.
                io.writeFormatted("%s %d\n", f.keyword, static_cast<int>(this->*f.d));
                break;
            case Kind::Double:
                // %f keeps six decimals, so finer values are rounded on the way out.
                io.writeFormatted("%s %f\n", f.keyword, this->*f.d);
                break;
            case Kind::Vec3: {
                const Vector3D& v = this->*f.v;
                io.writeFormatted("%s %f %f %f\n", f.keyword, v.x, v.y, v.z);
                break;
            }
            case Kind::Pair: {
                const double* v = this->*f.pair;
                io.writeFormatted("%s %f %f\n", f.keyword, v[0], v[1]);
                break;
            }
            case Kind::Color: {
                const float* c = this->*f.color;
                io.writeFormatted("%s %f %f %f %f\n", f.keyword, c[0], c[1], c[2], c[3]);
                break;
            }
            case Kind::Enum:
                io.writeFormatted("%s \"%s\"\n", f.keyword, nameIn(f.names, this->*f.i));
                break;
        }
    }
    return 0;
}

int WarpUnit::writeCommands(CommandIO& io) {
    // GlobLoc comes first, then the fields before index 46, then the instance blocks, then the
    // remaining fields.
    io.writeFormatted("GlobLoc \"%s\"\n", globLocName(globLoc));
    writeFields(io, 0, kAfterInstances);
    for (int i = 0; i < kInstanceCount; ++i) {
        // readBegin accepts only the name WarpInstance and a one-digit index, so a block reads
        // back only if className() gives that name and i stays below 10.
        io.writeFormatted("begin %s %d\n", instances[i].className(), i);
        instances[i].writeCommands(io);
        io.writeFormatted("end %s\n", instances[i].className());
    }
    // Always 0, since writeFields never reports a failure.
    return writeFields(io, kAfterInstances, kFieldCount);
}
