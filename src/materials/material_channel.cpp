/*
 * Implements the channel classes a material holds. A MaterialChannel base keeps a stack of
 * ShaderBlock layers, whose first entry, the first read from a file, is the top layer. One
 * subclass each adds the values of colour, specular, bump, transparency and reflectivity.
 * compositeBlocks is the shared engine: it samples active layers from the top down until an opaque
 * Normal layer hides the rest, blends them from the bottom up onto an optional base colour, and
 * returns a colour whose rgb is scaled by its alpha. Each subclass's sample feeds it a surface
 * footprint and adds its own rule (a base colour, black when unlit, tilted normals or an
 * environment lookup), and samplePoint does the same at a single u, v. Copying is assign followed
 * by relinkMedia, which clone wraps around a fresh instance; reading uses per-class keyword tables
 * built on baseKeywords, where begin appends a layer.
 */
#include "materials/material_channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "materials/sample_directions.h"
#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"
#include "scene/model/surface_sample.h"

namespace {

// This is the tolerance used by the equalsContent methods: values within 0.001 of each other, such
// as 0.2 and 0.2008, count as equal.
bool near(double a, double b) {
    return std::fabs(a - b) <= 0.001;
}

// A keyword handler that reads one double straight into the member named by Field of the channel
// being read.
template <class C, double C::*Field>
int readDoubleField(CommandIO& io, CommandEnabler& target) {
    return io.readDouble(&(static_cast<C&>(target).*Field)) == 0 ? kStreamOk : kStreamError;
}

template <class C>
int readNumRays(CommandIO& io, CommandEnabler& target) {
    auto& c = static_cast<C&>(target);
    int count;
    if (io.readSwitch(&count) != 0) return kStreamError;
    c.setRays(count, c.spread);
    return kStreamOk;
}

template <class C>
int readSpread(CommandIO& io, CommandEnabler& target) {
    auto& c = static_cast<C&>(target);
    double spread;
    if (io.readDouble(&spread) != 0) return kStreamError;
    c.setRays(c.numRays, spread);
    return kStreamOk;
}

}  // namespace

// ------------------------------------------------------------ the base

MaterialChannel::MaterialChannel() {
    second_.setColorShader(new ShaderImage());
}

MaterialChannel::~MaterialChannel() = default;

// Replaces the base block's colour shader with a new plain-colour shader. Passing lumForAlpha
// false clears useLumForAlpha, while true leaves the flag as it was.
void MaterialChannel::setBaseColour(const ColorRGBA& colour, bool lumForAlpha) {
    auto* shader = new ShaderColor();
    shader->setColor(colour);
    base_.setColorShader(shader);
    if (!lumForAlpha) base_.useLumForAlpha = false;
}

ColorRGBA MaterialChannel::compositeBlocks(bool grey, double uA, double vA, double uB, double vB,
                                           double time, const ColorRGBA* base, bool lumForAlpha,
                                           bool unclipped, bool pointSample) const {
    // An inactive channel gives transparent black, ignoring base.
    if (!active) return ColorRGBA(0, 0, 0, 0);
    struct Entry {
        ColorRGBA colour;
        BlendMode style;
        double amount;
    };
    // The list belongs to the call: render threads share the channel.
    Entry local[10];
    // Up to ten entries stay on the stack and later ones spill into more; at maps an index to
    // whichever store holds it.
    std::vector<Entry> more;
    int n = 0;
    auto push = [&](const Entry& e) {
        if (n < 10)
            local[n] = e;
        else
            more.push_back(e);
        ++n;
    };
    auto at = [&](int i) -> Entry& {
        return i < 10 ? local[i] : more[static_cast<size_t>(i - 10)];
    };
    // Layers are visited top first, and each is sampled between both footprint corners.
    for (const ShaderBlock& layer : layers) {
        if (!layer.active) continue;
        ColorRGBA c = layer.sample(grey, uA, vA, uB, vB, time, lumForAlpha, unclipped, pointSample);
        push({c, layer.blendingStyle, layer.blendingAmount});
        // Unless unclipped, sampling stops at the first Normal layer whose alpha times amount
        // reaches 1, since nothing below it can show. Alpha 1 at amount 1 stops here; amount 0.9
        // does not.
        if (!unclipped && c.a * layer.blendingAmount >= 1 &&
            layer.blendingStyle == BlendMode::Normal)
            break;
    }
    ColorRGBA acc = base != nullptr ? *base : ColorRGBA(0, 0, 0, 0);
    // A single full-strength Normal layer is used directly: it goes over the base when there is
    // one, and otherwise it is the result.
    if (n == 1 && at(0).style == BlendMode::Normal && at(0).amount >= 1) {
        if (base != nullptr)
            at(0).colour.blendOnto(BlendMode::Normal, acc);
        else
            acc = at(0).colour;
    } else {
        // Otherwise the entries are blended from the bottom one up, and the bottom entry seeds acc
        // when there is no base. An amount below 1 scales the layer's alpha, so alpha 1 at amount
        // 0.4 blends as 0.4.
        for (int i = n - 1; i >= 0; --i) {
            ColorRGBA c = at(i).colour;
            if (at(i).amount < 1) c.a = static_cast<float>(c.a * at(i).amount);
            if (i == n - 1 && base == nullptr)
                acc = c;
            else
                c.blendOnto(at(i).style, acc);
        }
    }
    // Grey mode premultiplies rgb by alpha when alpha is not 1, then replaces alpha with a
    // weighted sum of rgb whose weights add up to 1. So (0.5, 0.5, 0.5, 1) gives alpha 0.5.
    if (grey) {
        if (acc.a != 1.0f) {
            acc.r *= acc.a;
            acc.g *= acc.a;
            acc.b *= acc.a;
        }
        acc.a = 0.37333333f * acc.r + 0.32f * acc.g + 0.30666667f * acc.b;
    }
    float a = acc.a;
    // The rgb is multiplied by alpha and every component is clamped to 1: acc (1, 0.5, 0, 0.5)
    // returns (0.5, 0.25, 0, 0.5).
    return ColorRGBA(std::min(acc.r * a, 1.0f), std::min(acc.g * a, 1.0f),
                     std::min(acc.b * a, 1.0f), std::min(a, 1.0f));
}

ColorRGBA MaterialChannel::sampleFootprint(const SurfaceSample& s, double time,
                                           const ColorRGBA* base, bool lumForAlpha) const {
    // Footprint entries 0, 1 and 3, 4 are the two u, v corners. kSingle channels are composited in
    // grey mode.
    const double* f = s.textureFootprint;
    return compositeBlocks(kind == kSingle, f[0], f[1], f[3], f[4], time, base, lumForAlpha,
                           s.unclipped, s.pointSample);
}

// Copies the active flag, the kind and every layer; each subclass's assign then copies its own
// values.
void MaterialChannel::copyBaseFrom(const MaterialChannel& other) {
    active = other.active;
    kind = other.kind;
    setBlocks(other.layers);
}

// The strict check used by equals compares the active flag, the layer count and each layer's
// settings.
bool MaterialChannel::equalsBase(const MaterialChannel& other) const {
    if (active != other.active || layers.count != other.layers.count) return false;
    for (int i = 0; i < layers.count; ++i)
        if (!layers[i].equalsSettings(other.layers[i])) return false;
    return true;
}

// The looser check used by equalsContent ignores active and compares the layers in order with
// ShaderBlock::equals.
bool MaterialChannel::equalsContent(const MaterialChannel& other) const {
    if (layers.count != other.layers.count) return false;
    for (int i = 0; i < layers.count; ++i)
        if (!layers[i].equals(other.layers[i])) return false;
    return true;
}

// Each layer's media are rebound from one scene to the other by mode, and each layer's
// useLumForAlpha is reset to what this channel class reports.
void MaterialChannel::relinkMedia(Scene* to, Scene* from, int mode) {
    for (ShaderBlock& layer : layers) {
        layer.relinkMedia(to, from, mode);
        layer.useLumForAlpha = usesLuminanceForAlpha();
    }
}

// A null argument appends a default layer. The returned pointer is the new last layer, which is
// the bottom one.
ShaderBlock* MaterialChannel::appendBlock(const ShaderBlock* layer) {
    layers.append(layer != nullptr ? *layer : ShaderBlock());
    return &layers[layers.count - 1];
}

void MaterialChannel::setBlocks(const GrowArray<ShaderBlock>& source) {
    // Without this self check, clearing count first would empty source before anything was copied.
    if (&source == &layers) return;
    layers.count = 0;
    for (const ShaderBlock& layer : source) layers.append(layer);
}

// The layers are reset and their storage freed, leaving none, and the channel becomes active
// again. Each subclass reset calls this first and then restores its own values.
void MaterialChannel::reset() {
    for (ShaderBlock& layer : layers) layer.reset(true);
    layers.freeStorage();
    active = true;
}

ColorRGBA MaterialChannel::samplePoint(bool grey, double u, double v, double time) const {
    return compositeBlocks(grey, u, v, u, v, time, nullptr, false, false, false);
}

// A channel with no layers, or only empty ones, is empty; subclasses add their own conditions.
bool MaterialChannel::isEmpty() const {
    for (const ShaderBlock& layer : layers)
        if (!layer.isEmpty()) return false;
    return true;
}

void MaterialChannel::naturalSize(int* width, int* height) const {
    // An inactive channel leaves the sizes untouched. Otherwise each size is widened to the
    // largest layer, so the caller's starting values act as a floor.
    if (!active) return;
    for (const ShaderBlock& layer : layers) {
        int w = 0, h = 0;
        layer.naturalSize(&w, &h);
        *width = std::max(*width, w);
        *height = std::max(*height, h);
    }
}

double MaterialChannel::mediaDuration() const {
    double longest = 0;
    for (const ShaderBlock& layer : layers) longest = std::max(longest, layer.mediaDuration());
    return longest;
}

bool MaterialChannel::hasLayerMap() const {
    for (const ShaderBlock& layer : layers)
        if (layer.hasLayerMap()) return true;
    return false;
}

bool MaterialChannel::usesLayer(int n) const {
    for (const ShaderBlock& layer : layers)
        if (layer.usesLayer(n)) return true;
    return false;
}

bool MaterialChannel::hasAnimatedMedia() const {
    for (const ShaderBlock& layer : layers)
        if (layer.hasAnimatedMedia()) return true;
    return false;
}

void MaterialChannel::collectMedia(std::vector<ImageFile*>& list) const {
    for (const ShaderBlock& layer : layers) layer.collectMedia(list);
}

void MaterialChannel::relinkMediaTo(Scene* scene) {
    for (ShaderBlock& layer : layers) layer.relinkMediaTo(scene);
}

void MaterialChannel::markMediaForWrite() {
    for (ShaderBlock& layer : layers) layer.markMediaForWrite();
}

ShaderBlock* MaterialChannel::getBlock(int i) {
    return i >= 0 && i < layers.count ? &layers[i] : nullptr;
}

// Counts only the layers whose active flag is set. The specular and transparency samplers use this
// count to pick their fallbacks.
int MaterialChannel::activeLayerCount() const {
    int n = 0;
    for (const ShaderBlock& layer : layers) n += layer.active ? 1 : 0;
    return n;
}

ShaderBlock* MaterialChannel::bottomLayerImage() {
    // The bottom layer is the last in the array, and the result is null when there are no layers.
    // A missing colour shader becomes a ShaderImage; a shader of any other kind is left in place.
    if (layers.count == 0) return nullptr;
    ShaderBlock& bottom = layers[layers.count - 1];
    if (bottom.colorShader() == nullptr) bottom.setColorShader(new ShaderImage());
    return &bottom;
}

ShaderBlock* MaterialChannel::bottomLayerMap() {
    // Same as bottomLayerImage, except that a missing shader becomes a ShaderLayerMap.
    if (layers.count == 0) return nullptr;
    ShaderBlock& bottom = layers[layers.count - 1];
    if (bottom.colorShader() == nullptr) bottom.setColorShader(new ShaderLayerMap());
    return &bottom;
}

ShaderBlock* MaterialChannel::ensureBottomLayerImage() {
    // Adds an empty layer first when there is none, so the result is never null.
    if (layers.count == 0) appendBlock(nullptr);
    return bottomLayerImage();
}

ShaderBlock* MaterialChannel::ensureBottomLayerMap() {
    if (layers.count == 0) appendBlock(nullptr);
    return bottomLayerMap();
}

int MaterialChannel::writeCommands(CommandIO& io) {
    // Writes the class's own values, then active, then each layer top first, which is the order
    // readBegin appends them back in. Only the last write's result is returned.
    writeOwnValues(io);
    int result = io.writeFormatted("active %d\n", active ? 1 : 0);
    for (ShaderBlock& layer : layers) result = layer.writeBlock(io);
    return result;
}

const KeywordTable& MaterialChannel::baseKeywords() {
    // The shared keywords that every channel table is built on; end closes the channel block.
    static const KeywordTable table({
        {"active", keywordHandler<MaterialChannel, &MaterialChannel::readActive>},
        {"begin", keywordHandler<MaterialChannel, &MaterialChannel::readBegin>},
        {"end", endBlockHandler},
    });
    return table;
}

int MaterialChannel::readActive(CommandIO& io) {
    return io.readFlag(&active);
}

// Layers are appended in file order: the first written is the top layer.
int MaterialChannel::readBegin(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, "ShaderBlock") != 0)
        return kStreamError;
    io.pushObject(appendBlock(nullptr));
    return kStreamOk;
}

// -------------------------------------------------------------- colour

MaterialChannelColor::MaterialChannelColor() {
    // reset runs first, then the base block gets light grey 0.8 and keeps useLumForAlpha.
    reset();
    setBaseColour(ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f), true);
}

const KeywordTable& MaterialChannelColor::keywords() {
    using C = MaterialChannelColor;
    static const KeywordTable table(baseKeywords(),
                                    {
                                        {"color", keywordHandler<C, &C::readColor>},
                                        {"useBaseColor", keywordHandler<C, &C::readUseBaseColor>},
                                    });
    return table;
}

void MaterialChannelColor::assign(const MaterialChannel& other) {
    // A channel of another class, or this channel itself, is ignored and leaves this one
    // untouched.
    auto* o = dynamic_cast<const MaterialChannelColor*>(&other);
    if (o == nullptr || o == this) return;
    copyBaseFrom(*o);
    useBaseColor = o->useBaseColor;
    color = o->color;
}

bool MaterialChannelColor::equals(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelColor*>(&other);
    return o != nullptr && equalsBase(*o) && useBaseColor == o->useBaseColor &&
           color.nearlyEquals(o->color);
}

bool MaterialChannelColor::equalsContent(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelColor*>(&other);
    // The content check compares the colour with nearlyEquals and then the layers. useBaseColor is
    // not compared, unlike in equals.
    return o != nullptr && color.nearlyEquals(o->color) && MaterialChannel::equalsContent(other);
}

MaterialChannel* MaterialChannelColor::clone(Scene* to, Scene* from, int mode) const {
    // A fresh channel takes this one's values, then its copied layers' media are relinked from the
    // from scene to the to scene by mode.
    auto* copy = new MaterialChannelColor();
    copy->assign(*this);
    copy->relinkMedia(to, from, mode);
    return copy;
}

ShaderBlock& MaterialChannelColor::baseBlock() {
    // Refreshes the base block from the current color before returning it, so it never holds an
    // older colour.
    setBaseColour(color, true);
    return MaterialChannel::baseBlock();
}

void MaterialChannelColor::reset() {
    MaterialChannel::reset();
    useBaseColor = true;
    color = ColorRGBA(0.8f, 0.8f, 0.8f, 1.0f);
}

ColorRGBA MaterialChannelColor::sample(const Scene*, SurfaceSample& s, double time, bool) const {
    if (!active) return ColorRGBA(0, 0, 0, 0);
    // The colour is passed as the base under the layers only when useBaseColor is set; otherwise
    // the layers stand alone.
    return sampleFootprint(s, time, useBaseColor ? &color : nullptr, false);
}

ColorRGBA MaterialChannelColor::samplePoint(bool grey, double u, double v, double time) const {
    // Composites the layers without a base, then adds the base colour beneath them when it is used
    // and they leave some transparency.
    ColorRGBA c = MaterialChannel::samplePoint(grey, u, v, time);
    if (useBaseColor && c.a < 1) c.addUnder(color);
    return c;
}

int MaterialChannelColor::writeOwnValues(CommandIO& io) {
    io.writeFormatted("color %g %g %g %g\n", color.r, color.g, color.b, color.a);
    return io.writeFormatted("useBaseColor %d\n", useBaseColor ? 1 : 0);
}

int MaterialChannelColor::readColor(CommandIO& io) {
    return readColorValues(io, color);
}

int MaterialChannelColor::readUseBaseColor(CommandIO& io) {
    return io.readFlag(&useBaseColor);
}

// ------------------------------------------------------------ specular

MaterialChannelSpecular::MaterialChannelSpecular() {
    // kSingle makes sampleFootprint composite this channel in grey mode.
    kind = kSingle;
    reset();
    // A white base, with useLumForAlpha cleared.
    setBaseColour(ColorRGBA(1, 1, 1, 1), false);
}

const KeywordTable& MaterialChannelSpecular::keywords() {
    using C = MaterialChannelSpecular;
    static const KeywordTable table(baseKeywords(),
                                    {
                                        {"brightness", readDoubleField<C, &C::brightness>},
                                        {"sharpness", readDoubleField<C, &C::sharpness>},
                                    });
    return table;
}

void MaterialChannelSpecular::assign(const MaterialChannel& other) {
    auto* o = dynamic_cast<const MaterialChannelSpecular*>(&other);
    if (o == nullptr || o == this) return;
    copyBaseFrom(*o);
    brightness = o->brightness;
    sharpness = o->sharpness;
}

bool MaterialChannelSpecular::equals(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelSpecular*>(&other);
    return o != nullptr && equalsBase(*o) && brightness == o->brightness &&
           sharpness == o->sharpness;
}

bool MaterialChannelSpecular::equalsContent(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelSpecular*>(&other);
    // Brightness and sharpness only need to agree within 0.001 here, while equals requires them to
    // be exactly equal.
    return o != nullptr && near(brightness, o->brightness) && near(sharpness, o->sharpness) &&
           MaterialChannel::equalsContent(other);
}

MaterialChannel* MaterialChannelSpecular::clone(Scene* to, Scene* from, int mode) const {
    auto* copy = new MaterialChannelSpecular();
    copy->assign(*this);
    copy->relinkMedia(to, from, mode);
    return copy;
}

void MaterialChannelSpecular::reset() {
    MaterialChannel::reset();
    brightness = 0.2;
    sharpness = 80.0;
}

ColorRGBA MaterialChannelSpecular::sample(const Scene*, SurfaceSample& s, double time,
                                          bool lit) const {
    // Unlit samples get no highlight. With no active layers the result is plain white, which is
    // full strength everywhere.
    if (!active || !lit) return ColorRGBA(0, 0, 0, 0);
    if (activeLayerCount() == 0) return ColorRGBA(1, 1, 1, 1);
    return sampleFootprint(s, time, nullptr, false);
}

ColorRGBA MaterialChannelSpecular::samplePoint(bool grey, double u, double v, double time) const {
    const ColorRGBA white(1, 1, 1, 1);
    // The layers are composited over white, so gaps in them leave the specular at full strength.
    return compositeBlocks(grey, u, v, u, v, time, &white, false, false, false);
}

bool MaterialChannelSpecular::isEmpty() const {
    // Zero brightness makes the channel empty even when it has layers.
    return brightness == 0 || MaterialChannel::isEmpty();
}

int MaterialChannelSpecular::writeOwnValues(CommandIO& io) {
    io.writeFormatted("brightness %g\n", brightness);
    return io.writeFormatted("sharpness %g\n", sharpness);
}

// ---------------------------------------------------------------- bump

MaterialChannelBump::MaterialChannelBump() {
    kind = kSingle;
    reset();
    setBaseColour(ColorRGBA(0, 0, 0, 0), true);
}

const KeywordTable& MaterialChannelBump::keywords() {
    using C = MaterialChannelBump;
    static const KeywordTable table(baseKeywords(), {
                                                        {"amount", readDoubleField<C, &C::amount>},
                                                    });
    return table;
}

void MaterialChannelBump::assign(const MaterialChannel& other) {
    auto* o = dynamic_cast<const MaterialChannelBump*>(&other);
    if (o == nullptr || o == this) return;
    copyBaseFrom(*o);
    amount = o->amount;
}

bool MaterialChannelBump::equals(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelBump*>(&other);
    return o != nullptr && equalsBase(*o) && amount == o->amount;
}

bool MaterialChannelBump::equalsContent(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelBump*>(&other);
    return o != nullptr && near(amount, o->amount) && MaterialChannel::equalsContent(other);
}

MaterialChannel* MaterialChannelBump::clone(Scene* to, Scene* from, int mode) const {
    auto* copy = new MaterialChannelBump();
    copy->assign(*this);
    copy->relinkMedia(to, from, mode);
    return copy;
}

void MaterialChannelBump::reset() {
    MaterialChannel::reset();
    amount = 0.0;
}

bool MaterialChannelBump::isEmpty() const {
    return amount == 0 || MaterialChannel::isEmpty();
}

ColorRGBA MaterialChannelBump::sample(const Scene*, SurfaceSample& s, double time, bool) const {
    // An inactive channel, a zero amount or no layers give no bump, and then no normal is tilted.
    if (!active || amount == 0 || layers.count == 0) return ColorRGBA(0, 0, 0, 0);
    const double* f = s.textureFootprint;
    double uA = f[0], vA = f[1], uB = f[3], vB = f[4];
    // The footprint width sets the finite-difference step. A zero width becomes 0.001, and widened
    // records that.
    float du = static_cast<float>(uB - uA), dv = static_cast<float>(vB - vA);
    bool widened = false;
    if (du == 0) du = 0.001f, widened = true;
    if (dv == 0) dv = 0.001f, widened = true;
    // Heights are the alpha of grey composites: one step back in u, one step back in v, and at the
    // footprint itself.
    float hu =
        compositeBlocks(true, uA - du, vA, uB - du, vB, time, nullptr, false, false, false).a;
    float hv =
        compositeBlocks(true, uA, vA - dv, uB, vB - dv, time, nullptr, false, false, false).a;
    ColorRGBA h = compositeBlocks(true, uA, vA, uB, vB, time, nullptr, false, false, false);
    // The gradients are height differences, tripled when the 0.001 step was used.
    float gu = h.a - hu, gv = h.a - hv;
    if (widened) gu *= 3, gv *= 3;
    // k is 3 * amount, so amount 0.5 gives 1.5, and a gradient gu of 0.1 moves the normal 0.15
    // along n × tangentV before it is renormalized.
    double k = 3 * amount;
    auto tilt = [&](Vector3D& n) {
        Vector3D a = cross3D(n, s.tangentV), b = cross3D(n, s.tangentU);
        Vector3D tilted(n.x + k * gu * a.x - k * gv * b.x, n.y + k * gu * a.y - k * gv * b.y,
                        n.z + k * gu * a.z - k * gv * b.z);
        normalize3D(n, tilted);
    };
    // The sample's normal is tilted in place. The corner normals follow only when reflection is
    // needed, because the reflectivity sampler reads them.
    tilt(s.normal);
    if ((s.needs & kNeedReflection) != 0)
        for (Vector3D& n : s.cornerNormals) tilt(n);
    // Returns the grey height composite taken at the footprint.
    return h;
}

int MaterialChannelBump::writeOwnValues(CommandIO& io) {
    return io.writeFormatted("amount %g\n", amount);
}

// -------------------------------------------------------- transparency

MaterialChannelTransparency::MaterialChannelTransparency() {
    kind = kSingle;
    reset();
    setBaseColour(ColorRGBA(1, 1, 1, 1), true);
}

const KeywordTable& MaterialChannelTransparency::keywords() {
    using C = MaterialChannelTransparency;
    static const KeywordTable table(baseKeywords(),
                                    {
                                        {"amount", readDoubleField<C, &C::amount>},
                                        {"refraction", readDoubleField<C, &C::refraction>},
                                        {"numRays", readNumRays<C>},
                                        {"spread", readSpread<C>},
                                    });
    return table;
}

void MaterialChannelTransparency::setRays(int count, double newSpread) {
    // Every change to the count or spread comes through here, so the directions are always rebuilt
    // from the current pair by hemisphereSampleDirections.
    numRays = count;
    spread = newSpread;
    hemisphereSampleDirections(directions, numRays, true, spread);
}

void MaterialChannelTransparency::assign(const MaterialChannel& other) {
    auto* o = dynamic_cast<const MaterialChannelTransparency*>(&other);
    if (o == nullptr || o == this) return;
    copyBaseFrom(*o);
    amount = o->amount;
    refraction = o->refraction;
    // setRays is used instead of copying the fields, so the copy's directions are rebuilt.
    setRays(o->numRays, o->spread);
}

bool MaterialChannelTransparency::equals(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelTransparency*>(&other);
    return o != nullptr && equalsBase(*o) && amount == o->amount && refraction == o->refraction &&
           numRays == o->numRays && spread == o->spread;
}

bool MaterialChannelTransparency::equalsContent(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelTransparency*>(&other);
    return o != nullptr && near(amount, o->amount) && near(refraction, o->refraction) &&
           near(spread, o->spread) && numRays == o->numRays &&
           MaterialChannel::equalsContent(other);
}

MaterialChannel* MaterialChannelTransparency::clone(Scene* to, Scene* from, int mode) const {
    auto* copy = new MaterialChannelTransparency();
    copy->assign(*this);
    copy->relinkMedia(to, from, mode);
    return copy;
}

void MaterialChannelTransparency::reset() {
    MaterialChannel::reset();
    amount = 0.0;
    refraction = 1.0;
    // The default is a single ray with no spread, set through setRays so the directions match.
    setRays(1, 0.0);
}

ColorRGBA MaterialChannelTransparency::sample(const Scene*, SurfaceSample& s, double time,
                                              bool) const {
    // An inactive channel, or one with no active layers, returns opaque white.
    if (!active || activeLayerCount() == 0) return ColorRGBA(1, 1, 1, 1);
    return sampleFootprint(s, time, nullptr, false);
}

ColorRGBA MaterialChannelTransparency::samplePoint(bool grey, double u, double v,
                                                   double time) const {
    const ColorRGBA white(1, 1, 1, 1);
    ColorRGBA c = activeLayerCount() > 0
                      ? compositeBlocks(grey, u, v, u, v, time, &white, false, false, false)
                      : white;
    // Alpha is scaled by 1 − amount, so amount 0.25 turns alpha 1 into 0.75.
    c.a = static_cast<float>(c.a * (1 - amount));
    return c;
}

bool MaterialChannelTransparency::isEmpty() const {
    // The channel is empty only with no amount, refraction exactly 1 and no non-empty layers, so a
    // refraction alone makes it non-empty.
    return amount <= 0 && refraction == 1.0 && MaterialChannel::isEmpty();
}

// Every value is written, so refraction and ray settings survive a save.
int MaterialChannelTransparency::writeOwnValues(CommandIO& io) {
    io.writeFormatted("amount %g\n", amount);
    io.writeFormatted("refraction %g\n", refraction);
    io.writeFormatted("numRays %d\n", numRays);
    return io.writeFormatted("spread %g\n", spread);
}

// -------------------------------------------------------- reflectivity

MaterialChannelReflectivity::MaterialChannelReflectivity() {
    reset();
    setBaseColour(ColorRGBA(0.8f, 0.8f, 1.0f, 1.0f), false);
}

const KeywordTable& MaterialChannelReflectivity::keywords() {
    using C = MaterialChannelReflectivity;
    static const KeywordTable table(baseKeywords(),
                                    {
                                        {"amount", readDoubleField<C, &C::amount>},
                                        {"raytraceAmount", readDoubleField<C, &C::raytraceAmount>},
                                        {"numRays", readNumRays<C>},
                                        {"spread", readSpread<C>},
                                        {"falloffStart", readDoubleField<C, &C::falloffStart>},
                                        {"falloffEnd", readDoubleField<C, &C::falloffEnd>},
                                    });
    return table;
}

void MaterialChannelReflectivity::setRays(int count, double newSpread) {
    numRays = count;
    spread = newSpread;
    // Same rebuilding of directions as the transparency channel, from this channel's own count and
    // spread.
    hemisphereSampleDirections(directions, numRays, true, spread);
}

void MaterialChannelReflectivity::assign(const MaterialChannel& other) {
    auto* o = dynamic_cast<const MaterialChannelReflectivity*>(&other);
    if (o == nullptr || o == this) return;
    copyBaseFrom(*o);
    amount = o->amount;
    raytraceAmount = o->raytraceAmount;
    falloffStart = o->falloffStart;
    falloffEnd = o->falloffEnd;
    setRays(o->numRays, o->spread);
}

bool MaterialChannelReflectivity::equals(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelReflectivity*>(&other);
    return o != nullptr && equalsBase(*o) && amount == o->amount &&
           raytraceAmount == o->raytraceAmount && numRays == o->numRays && spread == o->spread &&
           falloffStart == o->falloffStart && falloffEnd == o->falloffEnd;
}

bool MaterialChannelReflectivity::equalsContent(const MaterialChannel& other) const {
    auto* o = dynamic_cast<const MaterialChannelReflectivity*>(&other);
    return o != nullptr && near(amount, o->amount) && near(raytraceAmount, o->raytraceAmount) &&
           near(spread, o->spread) && near(falloffStart, o->falloffStart) &&
           near(falloffEnd, o->falloffEnd) && numRays == o->numRays &&
           MaterialChannel::equalsContent(other);
}

MaterialChannel* MaterialChannelReflectivity::clone(Scene* to, Scene* from, int mode) const {
    auto* copy = new MaterialChannelReflectivity();
    copy->assign(*this);
    copy->relinkMedia(to, from, mode);
    return copy;
}

void MaterialChannelReflectivity::reset() {
    MaterialChannel::reset();
    amount = 0.0;
    raytraceAmount = 0.0;
    falloffStart = falloffEnd = 0.0;
    setRays(1, 0.0);
}

bool MaterialChannelReflectivity::isEmpty() const {
    // With both amounts zero the channel is empty whatever its layers hold. Otherwise a non-zero
    // raytrace amount alone keeps it non-empty, and the layers matter only when raytraceAmount is
    // zero.
    if (amount == 0 && raytraceAmount == 0) return true;
    return raytraceAmount == 0 && MaterialChannel::isEmpty();
}

ColorRGBA MaterialChannelReflectivity::samplePoint(bool grey, double u, double v,
                                                   double time) const {
    return compositeBlocks(grey, u, v, u, v, time, nullptr, usesLuminanceForAlpha(), false, false);
}

// Maps a direction to u, v: u is the angle of (−z, −x) scaled by 1/(2π) into 0..1, and v is asin
// of y mapped from −π/2..π/2 to 0..1. So (0, 0, −1) gives u 0 and v 0.5, (−1, 0, 0) gives u 0.25,
// and (0, 1, 0) gives v 1. y is clamped so that asin stays defined.
void environmentCoordinates(const Vector3D& r, double* u, double* v) {
    Vector2D d;
    normalize2D(d, Vector2D(-r.z, -r.x));
    double angle = std::atan2(d.y, d.x);
    if (angle < 0) angle += 6.2831854;
    *u = angle * 0.1591549;
    double y = std::max(-1.0, std::min(1.0, r.y));
    *v = std::min(1.0, (std::asin(y) + 1.5707963) * 0.3183098);
}

ColorRGBA MaterialChannelReflectivity::sample(const Scene*, SurfaceSample& s, double time,
                                              bool) const {
    if (!active || (amount == 0 && raytraceAmount == 0) ||
        (raytraceAmount == 0 && layers.count == 0))
        return ColorRGBA(0, 0, 0, 0);
    if (!(amount > 0)) return ColorRGBA(0, 0, 0, 0);
    double umin = 0, umax = 0, vmin = 0, vmax = 0;
    // At each of the four corners and then the sample centre, the view direction is reflected
    // about the normal, r = 2(n·v)n − v, and turned into environment u, v.
    for (int i = 0; i < 5; ++i) {
        const Vector3D& p = i < 4 ? s.cornerPositions[i] : s.position;
        const Vector3D& n = i < 4 ? s.cornerNormals[i] : s.normal;
        Vector3D view;
        normalize3D(view,
                    Vector3D(s.eyePosition.x - p.x, s.eyePosition.y - p.y, s.eyePosition.z - p.z));
        double d = 2 * (n.x * view.x + n.y * view.y + n.z * view.z);
        Vector3D r;
        normalize3D(r, Vector3D(d * n.x - view.x, d * n.y - view.y, d * n.z - view.z));
        double u, v;
        environmentCoordinates(r, &u, &v);
        // The first corner seeds the ranges and the other three widen them; the centre only
        // decides about the seam.
        if (i == 0) {
            umin = umax = u;
            vmin = vmax = v;
        } else if (i < 4) {
            if (u < umin)
                umin = u;
            else if (u > umax)
                umax = u;
            if (v < vmin)
                vmin = v;
            else if (v > vmax)
                vmax = v;
        } else {
            // A footprint across the seam u = 0 = 1 is taken the other way round.
            if (u < umin || u > umax || umax - umin > 0.5) std::swap(umin, umax);
            if (v < vmin || v > vmax || vmax - vmin > 0.5) std::swap(vmin, vmax);
        }
    }
    auto composite = [&](double u0, double v0, double u1, double v1) {
        return compositeBlocks(false, u0, v0, u1, v1, time, nullptr, usesLuminanceForAlpha(), false,
                               false);
    };
    ColorRGBA result;
    // Swapped bounds mean the footprint wraps, so on each wrapped axis it is split into [0, max]
    // and [min, 1]. Each piece is composited and weighted by its area. Corners at u 0.95 and 0.05
    // give umin 0.95 and umax 0.05, which makes pieces 0..0.05 and 0.95..1 of equal width and
    // weights of 0.5 each.
    if (umax < umin || vmax < vmin) {
        double au0 = umin > umax ? 0 : umin, av0 = vmin > vmax ? 0 : vmin;
        double bu1 = umax < umin ? 1 : umax, bv1 = vmax < vmin ? 1 : vmax;
        double a = std::fabs((umax - au0) * (vmax - av0));
        double b = std::fabs((bu1 - umin) * (bv1 - vmin));
        // A zero total area leaves a and b as they are instead of dividing by zero.
        if (a + b != 0) {
            double total = a + b;
            a /= total;
            b /= total;
        }
        ColorRGBA ca = composite(au0, av0, umax, vmax);
        ColorRGBA cb = composite(umin, vmin, bu1, bv1);
        result = ColorRGBA(
            static_cast<float>(ca.r * a + cb.r * b), static_cast<float>(ca.g * a + cb.g * b),
            static_cast<float>(ca.b * a + cb.b * b), static_cast<float>(ca.a * a + cb.a * b));
    } else {
        result = composite(umin, vmin, umax, vmax);
    }
    // The environment colour is scaled by amount.
    return result.scaled(static_cast<float>(amount));
}

int MaterialChannelReflectivity::writeOwnValues(CommandIO& io) {
    io.writeFormatted("amount %g\n", amount);
    io.writeFormatted("raytraceAmount %g\n", raytraceAmount);
    io.writeFormatted("numRays %d\n", numRays);
    io.writeFormatted("spread %g\n", spread);
    io.writeFormatted("falloffStart %g\n", falloffStart);
    return io.writeFormatted("falloffEnd %g\n", falloffEnd);
}
