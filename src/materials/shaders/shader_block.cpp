/*
 * Builds one material layer's colour from an optional colour shader and an optional alpha shader.
 * sample maps the footprint through each shader's texture matrix when the shader is transformed,
 * clips against the unit square unless repeat is set, inverts as flagged and folds coverage or
 * luminance into alpha. The block owns both shaders through unique pointers, so copying,
 * assignment and the copy setters clone, while setColorShader and setAlphaShader adopt the pointer
 * they are given. The media queries forward to whichever shaders are present. Saving writes the
 * settings lines, then each shader as a block indexed 0 or 1; loading reads the same keywords, and
 * "begin" creates a shader by class name and hands the stream to it.
 */
#include "materials/shaders/shader_block.h"

#include <algorithm>
#include <cstring>

#include "materials/shaders/shader.h"
#include "materials/shaders/shader_factory.h"

namespace {

// Bounds are inclusive, so a corner exactly on 0 or 1 counts as inside.
bool inUnitSquare(double u, double v) {
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// A null shader gives null, so copying an empty slot leaves the target slot empty.
Shader* cloneOf(const Shader* shader) {
    return shader != nullptr ? shader->clone() : nullptr;
}

}  // namespace

ShaderBlock::ShaderBlock() = default;
ShaderBlock::~ShaderBlock() = default;

// copyFrom is called from the constructor, so it runs ShaderBlock's own version even when a
// subclass overrides it.
ShaderBlock::ShaderBlock(const ShaderBlock& other) : CommandEnabler() {
    copyFrom(other);
}

ShaderBlock& ShaderBlock::operator=(const ShaderBlock& other) {
    if (this != &other) copyFrom(other);
    return *this;
}

// The self-check keeps reset() from deleting the very shaders it is about to clone. The discarded_
// shader is not copied.
void ShaderBlock::copyFrom(const ShaderBlock& other) {
    if (this == &other) return;
    active = other.active;
    blendingStyle = other.blendingStyle;
    blendingAmount = other.blendingAmount;
    rgbInverted = other.rgbInverted;
    alphaInverted = other.alphaInverted;
    rgbRepeat = other.rgbRepeat;
    alphaRepeat = other.alphaRepeat;
    useLumForAlpha = other.useLumForAlpha;
    colorShader_.reset(cloneOf(other.colorShader_.get()));
    alphaShader_.reset(cloneOf(other.alphaShader_.get()));
}

// useLumForAlpha and the shaders themselves are left out of this comparison.
bool ShaderBlock::equalsSettings(const ShaderBlock& other) const {
    return active == other.active && blendingStyle == other.blendingStyle &&
           blendingAmount == other.blendingAmount && rgbInverted == other.rgbInverted &&
           alphaInverted == other.alphaInverted && rgbRepeat == other.rgbRepeat &&
           alphaRepeat == other.alphaRepeat;
}

bool ShaderBlock::equals(const ShaderBlock& other) const {
    // Two empty slots match; an empty slot never matches a filled one.
    auto sameShader = [](const Shader* a, const Shader* b) {
        if ((a == nullptr) != (b == nullptr)) return false;
        return a == nullptr || a->equals(*b);
    };
    return active == other.active && rgbInverted == other.rgbInverted &&
           alphaInverted == other.alphaInverted && rgbRepeat == other.rgbRepeat &&
           alphaRepeat == other.alphaRepeat &&
           sameShader(colorShader_.get(), other.colorShader_.get()) &&
           sameShader(alphaShader_.get(), other.alphaShader_.get());
}

void ShaderBlock::relinkMedia(Scene* to, Scene* from, int mode) {
    if (colorShader_) colorShader_->relinkMedia(to, from, mode);
    if (alphaShader_) alphaShader_->relinkMedia(to, from, mode);
}

// Without deleteShaders the caller keeps the shaders: the references are
// given up, not the objects.
bool ShaderBlock::reset(bool deleteShaders) {
    if (deleteShaders) {
        if (colorShader_) colorShader_->resetToDefaults();
        if (alphaShader_) alphaShader_->resetToDefaults();
        colorShader_.reset();
        alphaShader_.reset();
    } else {
        colorShader_.release();
        alphaShader_.release();
    }
    active = true;
    blendingStyle = BlendMode::Normal;
    blendingAmount = 1.0;
    rgbInverted = false;
    alphaInverted = false;
    rgbRepeat = true;
    alphaRepeat = true;
    return true;
}

bool ShaderBlock::isEmpty() const {
    return !active || (!colorShader_ && !alphaShader_);
}

// width and height are in-out and must hold a starting value; with an 8 x 8 colour shader and a
// 256 x 256 alpha shader, starting from 0 x 0 gives 256 x 256.
void ShaderBlock::naturalSize(int* width, int* height) const {
    if (!active) return;
    for (const Shader* s : {colorShader_.get(), alphaShader_.get()}) {
        if (s == nullptr) continue;
        int w = 0, h = 0;
        s->naturalSize(&w, &h);
        *width = std::max(*width, w);
        *height = std::max(*height, h);
    }
}

double ShaderBlock::mediaDuration() const {
    // Starting from 0 means a shader reporting a negative duration cannot lower the result.
    double longest = 0.0;
    for (const Shader* s : {colorShader_.get(), alphaShader_.get()})
        if (s != nullptr) longest = std::max(longest, s->mediaDuration());
    return longest;
}

bool ShaderBlock::hasLayerMap() const {
    return (colorShader_ && colorShader_->isLayerMap()) ||
           (alphaShader_ && alphaShader_->isLayerMap());
}

bool ShaderBlock::usesLayer(int layer) const {
    return (colorShader_ && colorShader_->usesLayer(layer)) ||
           (alphaShader_ && alphaShader_->usesLayer(layer));
}

bool ShaderBlock::hasAnimatedMedia() const {
    return (colorShader_ && colorShader_->hasAnimatedMedia()) ||
           (alphaShader_ && alphaShader_->hasAnimatedMedia());
}

void ShaderBlock::collectMedia(std::vector<ImageFile*>& list) const {
    if (colorShader_) colorShader_->collectMedia(list);
    if (alphaShader_) alphaShader_->collectMedia(list);
}

void ShaderBlock::relinkMediaTo(Scene* scene) {
    if (colorShader_) colorShader_->relinkMediaTo(scene);
    if (alphaShader_) alphaShader_->relinkMediaTo(scene);
}

void ShaderBlock::markMediaForWrite() {
    if (colorShader_) colorShader_->markMediaForWrite();
    if (alphaShader_) alphaShader_->markMediaForWrite();
}

// The identity check matters: resetting a unique pointer to the pointer it already holds would
// delete the shader that is being kept.
void ShaderBlock::setColorShader(Shader* shader) {
    if (shader != colorShader_.get()) colorShader_.reset(shader);
}

void ShaderBlock::setAlphaShader(Shader* shader) {
    if (shader != alphaShader_.get()) alphaShader_.reset(shader);
}

// The clone is made before the old shader is deleted, so passing the current shader is allowed;
// null clears the slot.
void ShaderBlock::setColorShaderCopy(const Shader* shader) {
    colorShader_.reset(cloneOf(shader));
}

void ShaderBlock::setAlphaShaderCopy(const Shader* shader) {
    alphaShader_.reset(cloneOf(shader));
}

ColorRGBA ShaderBlock::sample(bool grey, double uA, double vA, double uB, double vB, double time,
                              bool lumForAlpha, bool unclipped, bool pointSample) const {
    // Opaque white is the result when there is no colour shader, so an alpha shader alone yields
    // white with its coverage.
    ColorRGBA result(1, 1, 1, 1);
    if (const Shader* shader = colorShader_.get()) {
        Vector3D p0(uA, vA, 0), p1(uB, vB, 0);
        if (shader->transformed()) {
            Vector3D m0, m1;
            transformPoint(m0, shader->textureMatrix(), p0);
            transformPoint(m1, shader->textureMatrix(), p1);
            // A rotation can swap or reorder the mapped corners, so the footprint is rebuilt as
            // the box spanned by them, with p0 the lower corner.
            p0 = Vector3D(std::min(m0.x, m1.x), std::min(m0.y, m1.y), std::min(m0.z, m1.z));
            p1 = Vector3D(std::max(m0.x, m1.x), std::max(m0.y, m1.y), std::max(m0.z, m1.z));
        }
        // Only the first corner is tested against the unit square; with repeat off, a footprint
        // starting outside gives transparent black.
        if (unclipped || rgbRepeat || inUnitSquare(p0.x, p0.y)) {
            result = shader->evaluate(grey, p0.x, p0.y, p1.x, p1.y, time, pointSample);
            if (rgbInverted) {
                float r = result.r;
                result.r = 1 - result.r;
                result.g = 1 - result.g;
                result.b = 1 - result.b;
                // In grey mode alpha takes the inverted grey level; a grey result of (0.3, 0.3,
                // 0.3, 1) becomes (0.7, 0.7, 0.7, 0.7).
                if (grey) result.a = 1 - r;
            }
        } else {
            result = ColorRGBA(0, 0, 0, 0);
        }
    }
    if (const Shader* shader = alphaShader_.get()) {
        Vector3D p0(uA, vA, 0), p1(uB, vB, 0);
        if (shader->transformed()) {
            Vector3D m0, m1;
            transformPoint(m0, shader->textureMatrix(), p0);
            transformPoint(m1, shader->textureMatrix(), p1);
            // Here the mapped corners are passed on as they come, without being reordered into a
            // box.
            p0 = m0;
            p1 = m1;
        }
        float coverage = 0.0f;
        // The alpha shader is always evaluated in grey mode without point sampling, and its red
        // channel is the coverage; unclipped plays no part in this test, so a first corner outside
        // the square with alphaRepeat off gives coverage 0.
        if (alphaRepeat || inUnitSquare(p0.x, p0.y))
            coverage = shader->evaluate(true, p0.x, p0.y, p1.x, p1.y, time, false).r;
        // With a colour shader the coverage scales its alpha; for a colour alpha of 0.5 and
        // coverage 0.4 the result is 0.2.
        result.a = colorShader_ ? coverage * result.a : coverage;
    } else if (lumForAlpha) {
        // The lumForAlpha argument, not the useLumForAlpha member, decides this; white gives alpha
        // 1 because the weights sum to 1.
        result.a = shaderLuminance(result);
    }
    // Alpha inversion comes last, so it applies to coverage, luminance or the colour shader's own
    // alpha alike.
    if (alphaInverted) result.a = 1 - result.a;
    return result;
}

// -------------------------------------------------------------- keywords

int ShaderBlock::writeCommands(CommandIO& io) {
    // The lines are written in the same order every time; the returned status is the one from the
    // last write.
    io.writeFormatted("active %d\n", active ? 1 : 0);
    io.writeFormatted("blendingStyle \"%s\"\n", blendModeName(blendingStyle));
    io.writeFormatted("blendingAmount %g\n", blendingAmount);
    io.writeFormatted("rgbInverted %d\n", rgbInverted ? 1 : 0);
    io.writeFormatted("alphaInverted %d\n", alphaInverted ? 1 : 0);
    io.writeFormatted("rgbRepeat %d\n", rgbRepeat ? 1 : 0);
    io.writeFormatted("alphaRepeat %d\n", alphaRepeat ? 1 : 0);
    int result = io.writeFormatted("useLumForAlpha %d\n", useLumForAlpha ? 1 : 0);
    // The indices written here are the ones readBegin uses to choose the slot, 0 for colour and 1
    // for alpha.
    if (colorShader_) result = colorShader_->writeBlock(io, 0);
    if (alphaShader_) result = alphaShader_->writeBlock(io, 1);
    return result;
}

const KeywordTable& ShaderBlock::keywords() {
    using B = ShaderBlock;
    // The function-local static is built once, on first use, and then shared by every block.
    static const KeywordTable table({
        {"active", keywordHandler<B, &B::readActive>},
        {"blendingStyle", keywordHandler<B, &B::readBlendingStyle>},
        {"blendingAmount", keywordHandler<B, &B::readBlendingAmount>},
        {"rgbInverted", keywordHandler<B, &B::readRgbInverted>},
        {"alphaInverted", keywordHandler<B, &B::readAlphaInverted>},
        {"rgbRepeat", keywordHandler<B, &B::readRgbRepeat>},
        {"alphaRepeat", keywordHandler<B, &B::readAlphaRepeat>},
        {"useLumForAlpha", keywordHandler<B, &B::readUseLumForAlpha>},
        {"begin", keywordHandler<B, &B::readBegin>},
        {"end", keywordHandler<B, &B::readEnd>},
    });
    return table;
}

int ShaderBlock::readActive(CommandIO& io) {
    return io.readFlag(&active);
}

int ShaderBlock::readBlendingStyle(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    // A token that cannot be read leaves blendingStyle unchanged and fails the line.
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    blendingStyle = blendModeFromName(name);
    return kStreamOk;
}

int ShaderBlock::readBlendingAmount(CommandIO& io) {
    return io.readDouble(&blendingAmount) == 0 ? kStreamOk : kStreamError;
}

int ShaderBlock::readRgbInverted(CommandIO& io) {
    return io.readFlag(&rgbInverted);
}

int ShaderBlock::readAlphaInverted(CommandIO& io) {
    return io.readFlag(&alphaInverted);
}

int ShaderBlock::readRgbRepeat(CommandIO& io) {
    return io.readFlag(&rgbRepeat);
}

int ShaderBlock::readAlphaRepeat(CommandIO& io) {
    return io.readFlag(&alphaRepeat);
}

int ShaderBlock::readUseLumForAlpha(CommandIO& io) {
    return io.readFlag(&useLumForAlpha);
}

// Index 0 is the colour shader, 1 the alpha shader. A shader of any other
// index is still read to its end (so its lines do not land on the layer),
// then dropped.
int ShaderBlock::readBegin(CommandIO& io) {
    char name[64];
    int index = 0;
    // Both the class name and the index must be read, otherwise nothing is created.
    if (io.readToken(name, sizeof name) != 0 || io.readInt(&index) != 0) return kStreamError;
    Shader* shader = createShaderByClassName(name);
    // An unknown class name fails the line, and the slots keep what they held.
    if (shader == nullptr) return kStreamError;
    if (index == 0)
        colorShader_.reset(shader);
    else if (index == 1)
        alphaShader_.reset(shader);
    else
        discarded_.reset(shader);
    // The new shader becomes the current reader, so the lines up to its own end go to it rather
    // than to the layer.
    io.pushObject(shader);
    return kStreamOk;
}

int ShaderBlock::readEnd(CommandIO& io) {
    int result = endBlockHandler(io, *this);
    // Only a successful end frees a shader that was read with an unused index.
    if (result == kStreamOk) discarded_.reset();
    return result;
}
