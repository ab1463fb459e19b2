/*
 * Wraps a GradientUnit record as a shader: it copies, compares, edits, writes and reads that
 * record along with the base shader fields, and samples it over texture space. Equality is decided
 * by writing both records through a string-collecting CommandIO and comparing the text, so any
 * field that reaches the file counts.
 */
#include "materials/shaders/shader_gradient.h"

#include <cstring>

#include "materials/shaders/gradient_mapping.h"
#include "materials/shaders/shader_editors.h"

namespace {

// A text writer for comparing gradient records by their written form.
class RecordText : public CommandIO {
public:
    // Collects each written line into text; the byte calls fail with -1, so only line-based
    // writing works through it.
    RecordText() : CommandIO(nullptr, false) {}
    int writeLine() override {
        text += lineBuffer();
        return 0;
    }
    int writeBytes(const void*, int) override { return -1; }
    long bytePosition() override { return 0; }
    int readBytes(void*, int) override { return -1; }

    std::string text;
};

std::string recordText(const GradientUnit& unit) {
    RecordText out;
    const_cast<GradientUnit&>(unit).writeCommands(out);
    return out.text;
}

}  // namespace

ShaderGradient::ShaderGradient() {
    setKind(kShaderGradient);
}

void ShaderGradient::copyFrom(const Shader& other) {
    Shader::copyFrom(other);
    if (auto* o = dynamic_cast<const ShaderGradient*>(&other)) unit_.assign(o->unit_);
}

bool ShaderGradient::equals(const Shader& other) const {
    auto* o = dynamic_cast<const ShaderGradient*>(&other);
    return o != nullptr && equalsBase(other) && recordText(unit_) == recordText(o->unit_);
}

Shader* ShaderGradient::clone() const {
    auto* copy = new ShaderGradient();
    copy->copyFrom(*this);
    return copy;
}

bool ShaderGradient::openEditor(void* ownerWindow, int, bool justPicked) {
    // The editor works on a copy, so a cancelled edit leaves unit_ untouched.
    GradientUnit edited(unit_);
    if (!shaderEditors().editGradient(ownerWindow, edited, justPicked)) return false;
    unit_.assign(edited);
    return true;
}

ColorRGBA ShaderGradient::evaluate(bool grey, double uA, double vA, double uB, double vB, double,
                                   bool) const {
    double u = uA, v = vA;
    // A footprint that straddles an edge samples on that edge: uA = -0.2, uB = 0.3 gives u = 0.
    // One that spans the whole square, uA = -0.5, uB = 1.5, ends at u = 1 because the second test
    // runs later.
    if (uA < 0 && 0 < uB) u = 0;
    if (uA < 1 && 1 < uB) u = 1;
    if (vA < 0 && 0 < vB) v = 0;
    if (vA < 1 && 1 < vB) v = 1;
    const Gradient& g = unit_.gradient;
    Vector3D point;
    // Linear swaps the axes; the other types map the square onto [-1, 1] about its centre, e.g. u
    // = 0, v = 1 gives (1, 1) in the last branch and (1, -1) for a triangle.
    if (g.type == kGradientLinear)
        point = Vector3D(v, u, 0);
    else if (g.type == kGradientTriangle)
        point = Vector3D((0.5 - u) * 2, (0.5 - v) * 2, 0);
    else
        point = Vector3D((0.5 - u) * 2, (v - 0.5) * 2, 0);
    ColorRGBA color = evaluateGradientDefault(g, point);
    if (!grey) return color;
    // With any translucent stop the grey level is the alpha, otherwise the luminance; either way
    // it is returned opaque.
    float level = g.hasTranslucentStop() ? color.a : shaderLuminance(color);
    return ColorRGBA(level, level, level, 1.0f);
}

void ShaderGradient::naturalSize(int* width, int* height) const {
    *width = shaderTextureWidth();
    *height = shaderTextureHeight();
}

int ShaderGradient::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    return unit_.writeBlock(io);
}

const KeywordTable& ShaderGradient::keywords() {
    static const KeywordTable table(
        Shader::baseKeywords(),
        {
            {"begin", keywordHandler<ShaderGradient, &ShaderGradient::readBegin>},
        });
    return table;
}

int ShaderGradient::readBegin(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    // The block must open with the token GradientUnit; any other name or a failed read gives
    // kStreamError.
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, "GradientUnit") != 0) return kStreamError;
    io.pushObject(&unit_);
    return kStreamOk;
}
