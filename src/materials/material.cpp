/*
 * Implements MaterialX, a scene material that owns ten channels in two sets of five (colour,
 * specular, bump, transparency, reflectivity), plus a style code and the parameters of the styles.
 * A material is built either by creating fresh channels and applying defaults, or by cloning every
 * channel from a source material and relinking the clones' media into the target scene. Most
 * queries walk only the channels the current style uses, as listed by usedChannels, so changing
 * the style alone changes what is reported, compared and saved. Saving writes the style values and
 * then each used channel as an indexed block. Reading dispatches keywords through a static table:
 * between a channel's begin and end that channel is the current object, and media are relinked
 * once the material's own end line is read. The baked colour and reflection textures are
 * media-cache entries that the material only points at and hands back through releaseTextures.
 */
#include "materials/material.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "materials/material_channel.h"
#include "materials/media_cache.h"
#include "materials/shaders/shader.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_layer_map.h"

namespace {

// Style codes index this table, so its order fixes the numbers that are saved and compared. The
// older names below follow the same order for their seven entries, which readStyle relies on when
// it turns a match at index i into style i.
const char* const kStyleNames[] = {"Standard",      "Absolute",  "Cartoon",    "Matte",
                                   "ShadowCatcher", "Wireframe", "HiddenLine", "Fresnel"};
// The names of the older "style" keyword.
const char* const kOldStyleNames[] = {"STANDARD",       "ABSOLUTE",  "CARTOON",   "MATTE",
                                      "SHADOW_CATCHER", "WIREFRAME", "HIDDENLINE"};

}  // namespace

// Codes outside 0..7, such as -1 or 8, give "Standard" instead of reading past the table.
const char* materialStyleName(int style) {
    return style >= 0 && style < 8 ? kStyleNames[style] : "Standard";
}

// The match is exact and case-sensitive against the eight current names. A null pointer, an
// unknown name or a differently cased one such as "standard" all give the Standard style.
int materialStyleFromName(const char* text) {
    for (int i = 0; text != nullptr && i < 8; ++i)
        if (std::strcmp(text, kStyleNames[i]) == 0) return i;
    return kMaterialStandard;
}

// ------------------------------------------------------------ MaterialX

void MaterialX::createChannels() {
    // Set 0 fills indexes 0 to 4 and set 1, the Fresnel end set, fills 5 to 9 with the same five
    // channel classes. For example, the end set's bump channel lands at 5 + kBump = 7.
    for (int set = 0; set < 2; ++set) {
        int o = set * 5;
        channels_[o + kColour].reset(new MaterialChannelColor());
        channels_[o + kSpecular].reset(new MaterialChannelSpecular());
        channels_[o + kBump].reset(new MaterialChannelBump());
        channels_[o + kTransparency].reset(new MaterialChannelTransparency());
        channels_[o + kReflectivity].reset(new MaterialChannelReflectivity());
    }
}

// The channels must exist before resetDefaults runs, because it calls reset on each of them.
MaterialX::MaterialX(Scene* scene, const char* name) : Material(scene, name) {
    createChannels();
    resetDefaults();
}

// createChannels is skipped because copyCloned fills every channel slot with a clone of the
// source's channel. The name comes from the argument, not from source.
MaterialX::MaterialX(Scene* scene, const char* name, const MaterialX& source)
    : Material(scene, name) {
    copyCloned(source, 2);
}

// The base Material copy uses this mode, and the same mode then decides how each cloned channel
// relinks its media.
MaterialX::MaterialX(Scene* scene, const MaterialX& source, int mode)
    : Material(scene, source, mode) {
    copyCloned(source, mode);
}

// The channels are cloned straight into this scene, so their media are
// relinked once, by the copy's own mode.
void MaterialX::copyCloned(const MaterialX& source, int mode) {
    copyValuesFrom(source);
    // Unlike copySettingsFrom, this copies the texture sizes too. The baked texture pointers are
    // not copied, so the new material starts with none.
    shaderTextureWidth = source.shaderTextureWidth;
    shaderTextureHeight = source.shaderTextureHeight;
    // Each clone is built for this scene from the source's scene and replaces whatever the slot
    // held; the source must hold all ten channels.
    for (int i = 0; i < kChannelCount; ++i)
        channels_[i].reset(source.channels_[i]->clone(scene(), source.scene(), mode));
}

MaterialX::~MaterialX() {
    releaseTextures();
}

void MaterialX::setColorTexture(MediaEntry* entry) {
    colorTexture_ = entry;
    colorTextureStale = false;
    // The entry receives the longest media duration of the used channels. A null entry just clears
    // the texture.
    if (entry != nullptr) entry->setDuration(mediaDuration());
}

void MaterialX::setReflectionTexture(MediaEntry* entry) {
    reflectionTexture_ = entry;
    // Unlike the colour texture, the reflection entry is not given a media duration.
    reflectionTextureStale = false;
}

void MaterialX::releaseTextures() {
    MediaCache* cache = mediaCache();
    // The pointers are cleared even when there is no cache, and the stale flags are reset either
    // way, so after this call both textures read as null.
    for (MediaEntry** link : {&colorTexture_, &reflectionTexture_}) {
        if (*link != nullptr && cache != nullptr) cache->releaseOwner(*link);
        *link = nullptr;
    }
    colorTextureStale = reflectionTextureStale = false;
}

void MaterialX::resetDefaults() {
    materialStyle_ = kMaterialStandard;
    fresnelStart_ = 0.0;
    fresnelEnd_ = 1.0;
    fresnelScale_ = 1.0;
    fresnelBlend_ = 0.5;
    lineWidth = 1.0;
    useHiddenFillMaterial = false;
    hiddenFillColor = ColorRGBA(1, 1, 1, 1);
    respondToLighting = true;
    // Each channel's reset clears its layers and restores that class's own defaults. The baked
    // textures are released afterwards because they no longer match the reset settings.
    for (auto& c : channels_) c->reset();
    releaseTextures();
}

void MaterialX::copySettingsFrom(const MaterialX& other) {
    // Copying from itself returns at once, so the textures are kept in that case.
    if (this == &other) return;
    copyValuesFrom(other);
    for (int i = 0; i < kChannelCount; ++i) {
        // assign copies only between channels of the same class. relinkMedia with mode 1 then
        // rebinds the copied layers' media from the other material's scene into this one.
        channels_[i]->assign(*other.channels_[i]);
        channels_[i]->relinkMedia(scene(), other.scene(), 1);
    }
    // The baked textures no longer match the copied settings, so they are handed back to the
    // cache.
    releaseTextures();
}

void MaterialX::copyValuesFrom(const MaterialX& other) {
    materialStyle_ = other.materialStyle_;
    fresnelStart_ = other.fresnelStart_;
    fresnelEnd_ = other.fresnelEnd_;
    fresnelScale_ = other.fresnelScale_;
    fresnelBlend_ = other.fresnelBlend_;
    lineWidth = other.lineWidth;
    useHiddenFillMaterial = other.useHiddenFillMaterial;
    hiddenFillColor = other.hiddenFillColor;
    respondToLighting = other.respondToLighting;
}

// Absolute uses only colour and transparency (0 and 3), while Matte and ShadowCatcher use none.
// Fresnel uses both sets (0 to 9). Every other style, including any unknown code, uses the main
// five.
std::vector<int> MaterialX::usedChannels() const {
    switch (materialStyle_) {
        case kMaterialAbsolute:
            return {0, 3};
        case kMaterialMatte:
        case kMaterialShadowCatcher:
            return {};
        case kMaterialFresnel:
            return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        default:
            return {0, 1, 2, 3, 4};
    }
}

void MaterialX::markForWrite() {
    setWriteMark(true);
    for (auto& c : channels_) c->markMediaForWrite();
}

// The comparison goes by content: both must be MaterialX with the same style, and then each used
// channel is checked with equalsContent, which allows differences up to 0.001 and ignores the
// channels' active flags. Channels the style does not use never affect the result.
bool MaterialX::equals(const SceneMember& other) const {
    auto* o = dynamic_cast<const MaterialX*>(&other);
    if (o == nullptr || o->materialStyle_ != materialStyle_) return false;
    std::vector<int> mine = usedChannels(), theirs = o->usedChannels();
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!channels_[mine[i]]->equalsContent(*o->channels_[theirs[i]])) return false;
    return true;
}

// --------------------------------------------------- getters and setters

ColorRGBA MaterialX::getBaseColor() const {
    auto* c = static_cast<const MaterialChannelColor*>(channels_[kColour].get());
    // With useBaseColor off, the base colour reads as transparent black whatever is stored in
    // color.
    return c->useBaseColor ? c->color : ColorRGBA(0, 0, 0, 0);
}

void MaterialX::setBaseColor(const ColorRGBA& color) {
    static_cast<MaterialChannelColor*>(channels_[kColour].get())->setColor(color);
}

// Both pointers must be non-null; they receive the values of the main specular channel.
void MaterialX::getSpecular(double* sharpness, double* brightness) const {
    auto* c = static_cast<const MaterialChannelSpecular*>(channels_[kSpecular].get());
    *sharpness = c->sharpness;
    *brightness = c->brightness;
}

void MaterialX::setSpecular(double sharpness, double brightness) {
    auto* c = static_cast<MaterialChannelSpecular*>(channels_[kSpecular].get());
    c->sharpness = sharpness;
    c->brightness = brightness;
}

double MaterialX::getTransparencyAmount() const {
    auto* c = static_cast<const MaterialChannelTransparency*>(channels_[kTransparency].get());
    // An inactive transparency channel reports 0 even when its amount is non-zero.
    return c->active ? c->amount : 0.0;
}

void MaterialX::setTransparencyAmount(double amount) {
    static_cast<MaterialChannelTransparency*>(channels_[kTransparency].get())->amount = amount;
}

double MaterialX::getReflectivityAmount() const {
    return static_cast<const MaterialChannelReflectivity*>(channels_[kReflectivity].get())->amount;
}

void MaterialX::setReflectivityAmount(double amount) {
    static_cast<MaterialChannelReflectivity*>(channels_[kReflectivity].get())->amount = amount;
}

double MaterialX::bumpAmount() const {
    return static_cast<const MaterialChannelBump*>(channels_[kBump].get())->amount;
}

void MaterialX::setBumpAmount(double amount) {
    static_cast<MaterialChannelBump*>(channels_[kBump].get())->amount = amount;
}

void MaterialX::setHiddenFillColor(const Color16& color) {
    // Each 16-bit component is divided by 65535, so 65535 gives 1.0 and 32768 gives about 0.5.
    // Alpha is always 1.
    hiddenFillColor =
        ColorRGBA(color.red() / 65535.0f, color.green() / 65535.0f, color.blue() / 65535.0f, 1.0f);
}

void MaterialX::setFresnelStart(double x) {
    fresnelStart_ = x;
    // The scale is the reciprocal of the start-to-end span: start 0.2 and end 0.7 give 1 / 0.5 =
    // 2. Equal ends give 1 instead of dividing by zero, and a start above the end gives a negative
    // scale, for example start 0.8 and end 0.3 give -2.
    fresnelScale_ = x == fresnelEnd_ ? 1.0 : 1.0 / (fresnelEnd_ - x);
}

void MaterialX::setFresnelEnd(double x) {
    fresnelEnd_ = x;
    // Same rule as setFresnelStart, so the scale matches the current ends whichever end was set
    // last.
    fresnelScale_ = x == fresnelStart_ ? 1.0 : 1.0 / (x - fresnelStart_);
}

bool MaterialX::resetStyleToStandard() {
    // Returns true only when the style actually changed.
    if (materialStyle_ == kMaterialStandard) return false;
    materialStyle_ = kMaterialStandard;
    return true;
}

// -------------------------------------------------------------- queries

bool MaterialX::isLitByLights(int style) const {
    // A negative style means the material's own style. With respondToLighting off no style is lit,
    // and Absolute and Matte are never lit.
    if (style < 0) style = materialStyle_;
    return respondToLighting && style != kMaterialAbsolute && style != kMaterialMatte;
}

bool MaterialX::hasReflection() const {
    // Absolute, Matte and ShadowCatcher never report a reflection, whatever the reflectivity
    // channel holds.
    if (materialStyle_ == kMaterialAbsolute || materialStyle_ == kMaterialMatte ||
        materialStyle_ == kMaterialShadowCatcher)
        return false;
    return !channels_[kReflectivity]->isEmpty();
}

bool MaterialX::isTransparent(bool requireNoRefraction) const {
    auto* t = static_cast<const MaterialChannelTransparency*>(channels_[kTransparency].get());
    // With requireNoRefraction set, any refraction other than exactly 1.0 rules the material out
    // before any channel is checked.
    if (requireNoRefraction && t->refraction != 1.0) return false;
    // A Fresnel material counts as opaque only when both transparency channels (3 and 8) are empty
    // and both colour channels (0 and 5) use their base colour. Any other combination is
    // transparent.
    if (materialStyle_ == kMaterialFresnel)
        return !(channels_[3]->isEmpty() && channels_[8]->isEmpty() &&
                 channels_[0]->usesBaseColor() && channels_[5]->usesBaseColor());
    // For the other styles, a non-empty transparency channel, or a colour channel that does not
    // use its base colour, makes the material transparent.
    if (!channels_[kTransparency]->isEmpty()) return true;
    return !channels_[kColour]->usesBaseColor();
}

// The call only widens *width and *height to the largest layer size found, so the caller must set
// them first, for example to 0. Selector 4 asks for the reflectivity channels and any other value
// for colour and transparency; the end set joins only for Fresnel.
void MaterialX::naturalTextureSize(int* width, int* height, int selector) const {
    bool fresnel = materialStyle_ == kMaterialFresnel;
    if (selector == 4) {
        channels_[4]->naturalSize(width, height);
        if (fresnel) channels_[9]->naturalSize(width, height);
        return;
    }
    channels_[0]->naturalSize(width, height);
    channels_[3]->naturalSize(width, height);
    if (fresnel) {
        channels_[5]->naturalSize(width, height);
        channels_[8]->naturalSize(width, height);
    }
}

double MaterialX::mediaDuration() const {
    double longest = 0;
    // Takes the longest duration among the used channels. The result is 0 for Matte and
    // ShadowCatcher, which use no channels.
    for (int i : usedChannels()) longest = std::max(longest, channels_[i]->mediaDuration());
    return longest;
}

bool MaterialX::hasLayerMap() const {
    // Only channels the style uses count, so a layer map in an end-set channel of a non-Fresnel
    // material is ignored.
    for (int i : usedChannels())
        if (channels_[i]->hasLayerMap()) return true;
    return false;
}

bool MaterialX::usesLayer(int layer) const {
    for (int i : usedChannels())
        if (channels_[i]->usesLayer(layer)) return true;
    return false;
}

bool MaterialX::hasAnimatedMedia() const {
    for (int i : usedChannels())
        if (channels_[i]->hasAnimatedMedia()) return true;
    return false;
}

void MaterialX::collectMedia(std::vector<ImageFile*>& list) const {
    for (int i : usedChannels()) channels_[i]->collectMedia(list);
}

void MaterialX::collectLayerShaders(std::vector<Shader*>& list) const {
    // Unlike the other queries, this walks all ten channels whatever the style. A shader is kept
    // only when its kind is greater than kShaderColor, and within each layer the colour shader
    // comes before the alpha shader.
    for (const auto& c : channels_)
        for (const ShaderBlock& layer : c->layers) {
            if (layer.colorShader() != nullptr && layer.colorShader()->kind() > kShaderColor)
                list.push_back(layer.colorShader());
            if (layer.alphaShader() != nullptr && layer.alphaShader()->kind() > kShaderColor)
                list.push_back(layer.alphaShader());
        }
}

void MaterialX::relinkChannelMedia() {
    // readEnd calls this once a whole material has been read.
    for (auto& c : channels_) c->relinkMediaTo(scene());
}

void MaterialX::setLegacyMap(int index, const char* name, double value) {
    // Only main channels 0 to 4 take these maps. A null name does nothing, not even setting the
    // bump amount.
    if (index < 0 || index > 4 || name == nullptr) return;
    MaterialChannel* c = channels_[index].get();
    // The bump amount is set before the name is examined, so it applies to both image names and
    // layer-map names.
    if (index == kBump) static_cast<MaterialChannelBump*>(c)->amount = value;
    // A reflection map keeps an amount given before it.
    if (c->layers.count == 0) c->appendBlock(nullptr);
    // A name starting with "|ExtMap" is a layer map followed by its number: "|ExtMap3" gives layer
    // index 3, and atoi gives 0 when no digits follow.
    if (std::strncmp(name, "|ExtMap", 7) == 0) {
        ShaderBlock* bottom = c->bottomLayerMap();
        // bottomLayerMap adds a layer-map shader only when the bottom block has none. If the block
        // already holds another kind of shader, this cast fails and no index is set.
        if (auto* map = dynamic_cast<ShaderLayerMap*>(bottom->colorShader()))
            map->setLayerIndex(std::atoi(name + 7));
        return;
    }
    // A ShaderImage is added only when the bottom block has no colour shader. If it holds another
    // kind, the cast below fails and the name is not applied.
    ShaderBlock* bottom = c->bottomLayerImage();
    // The name is an image map of this scene, found by name when it exists.
    if (auto* image = dynamic_cast<ShaderImage*>(bottom->colorShader()))
        image->setImageMapName(scene(), name);
}

// -------------------------------------------------------------- keywords

int MaterialX::writeCommands(CommandIO& io) {
    // The base scene-member lines go first, and any non-zero result stops the write before the
    // material lines.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("materialStyle \"%s\"\n", materialStyleName(materialStyle_));
    io.writeFormatted("shaderTextureWidth %d\n", shaderTextureWidth);
    io.writeFormatted("shaderTextureHeight %d\n", shaderTextureHeight);
    // fresnelScale is not written because the setters recompute it on reading. Start 0.2 is read
    // against the default end 1 (scale 1.25), and end 0.7 then makes it 2.
    if (materialStyle_ == kMaterialFresnel) {
        io.writeFormatted("fresnelStart %g\n", fresnelStart_);
        io.writeFormatted("fresnelEnd %g\n", fresnelEnd_);
        io.writeFormatted("fresnelBlend %g\n", fresnelBlend_);
    }
    // The hidden-fill values are written only for HiddenLine, and the lighting and line values
    // only for Wireframe and HiddenLine.
    if (materialStyle_ == kMaterialHiddenLine) {
        io.writeFormatted("useHiddenFillMaterial %d\n", useHiddenFillMaterial ? 1 : 0);
        io.writeFormatted("hiddenFillColor %g %g %g %g\n", hiddenFillColor.r, hiddenFillColor.g,
                          hiddenFillColor.b, hiddenFillColor.a);
    }
    if (materialStyle_ == kMaterialWireframe || materialStyle_ == kMaterialHiddenLine) {
        io.writeFormatted("respondToLighting %d\n", respondToLighting ? 1 : 0);
        io.writeFormatted("lineWidth %f\n", lineWidth);
    }
    // Only used channels are written. Indexes 5 to 9 are passed set 1, which readBegin maps back
    // to the same index; channel 8, for example, goes out as the transparency class with set 1.
    for (int i : usedChannels()) channels_[i]->writeIndexedBlock(io, i < 5 ? 0 : 1);
    return 0;
}

const KeywordTable& MaterialX::keywords() {
    using M = MaterialX;
    // The table is built on first use and chained after the SceneMember table. The ambient
    // keyword, the plain flag keywords, lineWidth2 and thickenSilhouette are read and discarded.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"materialStyle", keywordHandler<M, &M::readMaterialStyle>},
            {"shaderTextureWidth", keywordHandler<M, &M::readTextureWidth>},
            {"shaderTextureHeight", keywordHandler<M, &M::readTextureHeight>},
            {"begin", keywordHandler<M, &M::readBegin>},
            {"end", keywordHandler<M, &M::readEnd>},
            {"ambient", keywordHandler<M, &M::readIgnoredFloats>},
            {"diffuse", keywordHandler<M, &M::readDiffuse>},
            {"specular", keywordHandler<M, &M::readSpecular>},
            {"transparency", keywordHandler<M, &M::readTransparency>},
            {"reflectivity", keywordHandler<M, &M::readReflectivity>},
            {"colorMap", keywordHandler<M, &M::readColorMap>},
            {"specularMap", keywordHandler<M, &M::readSpecularMap>},
            {"transparencyMap", keywordHandler<M, &M::readTransparencyMap>},
            {"reflectionMap", keywordHandler<M, &M::readReflectionMap>},
            {"bumpMap", keywordHandler<M, &M::readBumpMap>},
            {"style", keywordHandler<M, &M::readStyle>},
            {"ambientFlag", keywordHandler<M, &M::readIgnoredSwitch>},
            {"diffuseFlag", keywordHandler<M, &M::readIgnoredSwitch>},
            {"specularFlag", keywordHandler<M, &M::readIgnoredSwitch>},
            {"transparencyFlag", keywordHandler<M, &M::readIgnoredSwitch>},
            {"colorMapFlag", keywordHandler<M, &M::readColorMapFlag>},
            {"specularMapFlag", keywordHandler<M, &M::readSpecularMapFlag>},
            {"reflectionMapFlag", keywordHandler<M, &M::readReflectionMapFlag>},
            {"transparencyMapFlag", keywordHandler<M, &M::readTransparencyMapFlag>},
            {"bumpMapFlag", keywordHandler<M, &M::readBumpMapFlag>},
            {"lineWidth", keywordHandler<M, &M::readLineWidth>},
            {"lineWidth2", keywordHandler<M, &M::readIgnoredDouble>},
            {"respondToLighting", keywordHandler<M, &M::readRespondToLighting>},
            {"thickenSilhouette", keywordHandler<M, &M::readIgnoredSwitch>},
            {"useHiddenFillMaterial", keywordHandler<M, &M::readUseHiddenFill>},
            {"hiddenFillColor", keywordHandler<M, &M::readHiddenFillColor>},
            {"fresnelStart", keywordHandler<M, &M::readFresnelStart>},
            {"fresnelEnd", keywordHandler<M, &M::readFresnelEnd>},
            {"fresnelBlend", keywordHandler<M, &M::readFresnelBlend>},
        });
    return table;
}

// Value keywords fail their line when the value cannot be read; the reader
// reports it and goes on.
int MaterialX::readMaterialStyle(CommandIO& io) {
    char name[255];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // An unknown name is not an error: the style simply becomes Standard.
    materialStyle_ = materialStyleFromName(name);
    return kStreamOk;
}

int MaterialX::readStyle(CommandIO& io) {
    char name[255];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Only the seven older names are known here, so this keyword can never select Fresnel. An
    // unknown name gives Standard.
    materialStyle_ = kMaterialStandard;
    for (int i = 0; i < 7; ++i)
        if (std::strcmp(name, kOldStyleNames[i]) == 0) materialStyle_ = i;
    return kStreamOk;
}

int MaterialX::readTextureWidth(CommandIO& io) {
    return io.readSwitch(&shaderTextureWidth) == 0 ? kStreamOk : kStreamError;
}

int MaterialX::readTextureHeight(CommandIO& io) {
    return io.readSwitch(&shaderTextureHeight) == 0 ? kStreamOk : kStreamError;
}

// A channel block starts from the channel's defaults with no layers.
int MaterialX::readBegin(CommandIO& io) {
    static const char* const kClasses[] = {"MaterialChannelColor", "MaterialChannelSpecular",
                                           "MaterialChannelBump", "MaterialChannelTransparency",
                                           "MaterialChannelReflectivity"};
    char name[64];
    int set = 0;
    // The line gives a channel class name and a set number. Set 0 picks indexes 0 to 4 and any
    // non-zero set picks 5 to 9, so "MaterialChannelBump 1" selects channel 7.
    if (io.readToken(name, sizeof name) != 0 || io.readSwitch(&set) != 0) return kStreamError;
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(name, kClasses[i]) != 0) continue;
        MaterialChannel* c = channels_[i + (set != 0 ? 5 : 0)].get();
        c->reset();
        // Pushing the channel sends the keywords that follow to it, until its own end line.
        io.pushObject(c);
        return kStreamOk;
    }
    // An unknown class name fails the line without pushing anything.
    return kStreamError;
}

int MaterialX::readEnd(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    // The end line must name MaterialX. Once it is popped, every channel's layers have been read,
    // so all their media are relinked to this scene in one pass.
    if (io.readToken(name, sizeof name) != 0 || std::strcmp(name, "MaterialX") != 0)
        return kStreamError;
    io.popObject();
    relinkChannelMedia();
    return kStreamOk;
}

int MaterialX::readIgnoredFloats(CommandIO& io) {
    float c[3];
    return io.readFloats(c, 3) == 0 ? kStreamOk : kStreamError;
}

int MaterialX::readIgnoredSwitch(CommandIO& io) {
    int value;
    return io.readSwitch(&value) == 0 ? kStreamOk : kStreamError;
}

int MaterialX::readIgnoredDouble(CommandIO& io) {
    double value;
    return io.readDouble(&value) == 0 ? kStreamOk : kStreamError;
}

int MaterialX::readDiffuse(CommandIO& io) {
    float c[3];
    if (io.readFloats(c, 3) != 0) return kStreamError;
    // The diffuse colour becomes the base colour, with alpha fixed at 1.
    setBaseColor(ColorRGBA(c[0], c[1], c[2], 1.0f));
    return kStreamOk;
}

int MaterialX::readSpecular(CommandIO& io) {
    double v[2];
    if (io.readDoubles(v, 2) != 0) return kStreamError;
    // The first value is sharpness and the second brightness.
    setSpecular(v[0], v[1]);
    return kStreamOk;
}

int MaterialX::readTransparency(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    setTransparencyAmount(v);
    return kStreamOk;
}

int MaterialX::readReflectivity(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    setReflectivityAmount(v);
    return kStreamOk;
}

int MaterialX::readMap(CommandIO& io, int channelIndex) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // These map keywords carry no amount, so 0 is passed; setLegacyMap uses the value only for
    // bump.
    setLegacyMap(channelIndex, name, 0.0);
    return kStreamOk;
}

int MaterialX::readBumpMap(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    double value;
    if (io.readToken(name, sizeof name) != 0 || io.readDouble(&value) != 0) return kStreamError;
    setLegacyMap(kBump, name, value);
    return kStreamOk;
}

int MaterialX::readMapFlag(CommandIO& io, int channelIndex) {
    int value;
    if (io.readSwitch(&value) != 0) return kStreamError;
    MaterialChannel* c = channels_[channelIndex].get();
    // With no layers yet the flag has nothing to switch, so it is read and dropped. A map flag
    // only counts after its map keyword.
    if (c->layers.count == 0) return kStreamOk;
    // bottomLayerImage may add a ShaderImage to a bottom block that has no colour shader.
    ShaderBlock* bottom = c->bottomLayerImage();
    bottom->active = value != 0;
    return kStreamOk;
}

int MaterialX::readLineWidth(CommandIO& io) {
    return io.readDouble(&lineWidth) == 0 ? kStreamOk : kStreamError;
}

// Only the Wireframe and HiddenLine styles respond to it, so it counts only
// after the style line.
int MaterialX::readRespondToLighting(CommandIO& io) {
    bool on;
    if (io.readFlag(&on) != kStreamOk) return kStreamError;
    if (materialStyle_ == kMaterialWireframe || materialStyle_ == kMaterialHiddenLine)
        respondToLighting = on;
    return kStreamOk;
}

int MaterialX::readUseHiddenFill(CommandIO& io) {
    // Returns readFlag's status unchanged.
    return io.readFlag(&useHiddenFillMaterial);
}

int MaterialX::readHiddenFillColor(CommandIO& io) {
    return readColorValues(io, hiddenFillColor);
}

int MaterialX::readFresnelStart(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    setFresnelStart(v);
    return kStreamOk;
}

int MaterialX::readFresnelEnd(CommandIO& io) {
    double v;
    if (io.readDouble(&v) != 0) return kStreamError;
    setFresnelEnd(v);
    return kStreamOk;
}

int MaterialX::readFresnelBlend(CommandIO& io) {
    // The blend is stored directly; unlike the start and end, it does not change fresnelScale.
    return io.readDouble(&fresnelBlend_) == 0 ? kStreamOk : kStreamError;
}
