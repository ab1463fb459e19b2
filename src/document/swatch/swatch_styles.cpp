/*
 * Implements the swatch records for lighting styles, lights, materials and object styles. A
 * lighting style owns a private scene of copied lights and is named by an entry in its owner's
 * name table. The other three hold one member of the owner scene through its name handle. Each
 * record writes itself as a keyword block and reads itself back through its keyword table. When
 * its "Name" line is read, it joins the library of the manager that is reading a file of its kind.
 * Copy constructors duplicate the source's member into the owner with a copy mode and carry the
 * thumbnail across; any other thumbnail is drawn by the one installed renderer.
 */
#include "document/swatch/swatch_styles.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "core/path_name.h"
#include "document/swatch/swatch_managers.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/image_file.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/scene/light.h"
#include "scene/files/member_copy.h"
#include "scene/files/scene_files.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {

// The static local is one renderer for the whole process. It stays empty until
// installSwatchThumbnailRenderer sets it, and drawPicture tests for that empty case.
SwatchThumbnailRenderer& thumbnailRenderer() {
    static SwatchThumbnailRenderer renderer;
    return renderer;
}

// A name for a new record: base made unique in owner and cleaned for use as
// a file name (made unique once more when cleaning gave a taken name).
std::string newRecordName(SceneX* owner, const char* base) {
    // Without an owner the base is only cleaned, never made unique. snprintf below cuts a name
    // longer than 255 characters before sanitizeName sees it.
    std::string name = owner != nullptr ? makeUniqueMemberName(*owner, base, nullptr) : base;
    char text[256];
    std::snprintf(text, sizeof text, "%s", name.c_str());
    sanitizeName(text, sizeof text);
    name = text;
    if (owner != nullptr && memberNameExists(*owner, name.c_str(), true))
        name = makeUniqueMemberName(*owner, name.c_str(), nullptr);
    // A lighting style's name is an entry of the owner's table without a
    // member: another style's name counts as taken too.
    if (owner != nullptr && owner->nameTable().find(name.c_str()) != nullptr) {
        // Example: when "Sunset" is taken, this tries "Sunset1", then "Sunset2", and so on, until
        // the name is neither in the name table nor a member's name.
        const std::string stem = name;
        for (int n = 1; owner->nameTable().find(name.c_str()) != nullptr ||
                        memberNameExists(*owner, name.c_str(), true);
             ++n)
            name = stem + std::to_string(n);
    }
    return name;
}

// A description is kept to its first kMaxDescriptionLength characters: a
// longer one (typed, or from a swatch file) keeps its start rather than
// being lost at the next write.
std::string limitedDescription(const std::string& text) {
    // substr cuts by bytes, so the limit counts chars, not displayed letters.
    return text.size() > kMaxDescriptionLength ? text.substr(0, kMaxDescriptionLength) : text;
}

// Null gives null, so copying a swatch that has no picture hands on none.
std::unique_ptr<Thumbnail> copyOf(const Thumbnail* picture) {
    return picture != nullptr ? std::make_unique<Thumbnail>(*picture) : nullptr;
}

// Reads a class name after "begin" or "end".
std::string readClassName(CommandIO& io) {
    // readToken is given the 64-byte buffer size, so a longer class name is cut; callers only
    // compare the result with "SceneX".
    char name[64] = {};
    io.readToken(name, sizeof name);
    return name;
}

// Draws the swatch into picture with the installed renderer. Thumbnails
// are drawn from a tile's paint, so a render that fails (out of memory, a
// preview scene that cannot be made) is caught: the picture stays blank and
// false says that it is still to be drawn.
bool drawPicture(VividStyle& style, Thumbnail& picture) {
    // With no renderer installed, the picture stays blank but counts as drawn (true), so the
    // caller's stale flag ends false.
    if (!thumbnailRenderer()) return true;
    try {
        thumbnailRenderer()(style, picture);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Writes a scratch scene named sceneName holding a copy of member (mode 1).
int writeMemberScene(CommandIO& io, const char* sceneName, const SceneMember& member) {
    // The scratch scene lives only for this write. setWriteAll makes it write every member it
    // holds, so the copied member goes into the block even if nothing uses it.
    SceneX scene(sceneName);
    if (copyMemberInto(scene, member, 1) == nullptr) return -1;
    scene.setWriteAll(true);
    return scene.writeBlock(io);
}

// "begin SceneX" of a light or material swatch: the block's members are
// read into the owner scene.
int readOwnerScene(CommandIO& io, SceneX* owner) {
    // The block's members load into the owner scene itself, so a "Name" line in the same record
    // can then find its member there by name.
    if (readClassName(io) != "SceneX" || owner == nullptr) return -1;
    return loadSceneData(io, owner) != nullptr ? 0 : -1;
}

// A record whose "Name" line was read joins the library of the manager that
// is reading a library file of its kind, when one is.
void joinReadingLibrary(VividStyle& record, SwatchManagerBase* manager) {
    // A null manager means no library file of this kind is being read: the record then stays
    // outside every library.
    if (manager != nullptr) manager->joinLibrary(record);
}

}  // namespace

// Replaces any earlier renderer; later drawPicture calls use the new one.
void installSwatchThumbnailRenderer(SwatchThumbnailRenderer renderer) {
    thumbnailRenderer() = std::move(renderer);
}

// --- VividLightingStyle ---

VividLightingStyle::VividLightingStyle(SceneX* owner, SceneX* source) : VividStyle(owner) {
    // The name is chosen before the lights are copied, so the private scene carries the style's
    // name.
    std::string name = newRecordName(owner, "New Lighting Style.");
    if (source != nullptr) {
        auto scene = std::make_unique<SceneX>(name.c_str());
        // Each light is copied with mode 2. A failed copy throws before scene_ or the item is set,
        // and the half-filled scene is freed with its unique_ptr.
        for (int i = 0; i < source->lightCount(); ++i)
            if (copyMemberInto(*scene, *source->lightAt(i), 2) == nullptr)
                throw std::runtime_error("a light could not be copied into a lighting style");
        scene_ = std::move(scene);
        // 110 x 73 is the lighting-style picture size, the same width that
        // VividObjectStyle::readEnd recognises as kWideThumbnailWidth.
        renderThumbnail(110, 73);
    }
    // The item is only a name-table entry with no member behind it, which is why newRecordName
    // also checks the table.
    if (owner != nullptr) setItem(NameHandle(&owner->nameTable(), name.c_str()));
}

VividLightingStyle::VividLightingStyle(SceneX* owner, const VividLightingStyle& source,
                                       const char* name, int copyMode)
    : VividStyle(owner), description_(source.description_) {
    // A copied picture counts as fresh, so the render after the lights are copied runs only when
    // the source had no picture.
    if (source.thumbnail_ != nullptr) {
        thumbnail_ = copyOf(source.thumbnail_.get());
        thumbnailStale_ = false;
    }
    std::string text;
    // Null or empty name gives a new unique "New Lighting Style." name; a member name already in
    // the owner is made unique; any other name is used as given. The chosen name is then cleaned
    // for use as a file name.
    if (name == nullptr || name[0] == '\0')
        text = newRecordName(owner, "New Lighting Style.");
    else if (owner != nullptr && memberNameExists(*owner, name, true))
        text = makeUniqueMemberName(*owner, name, nullptr);
    else
        text = name;
    char clean[256];
    std::snprintf(clean, sizeof clean, "%s", text.c_str());
    sanitizeName(clean, sizeof clean);
    if (source.scene_ != nullptr) {
        auto scene = std::make_unique<SceneX>(clean);
        // Unlike the first constructor, the caller's copyMode is used for every light here.
        for (int i = 0; i < source.scene_->lightCount(); ++i)
            if (copyMemberInto(*scene, *source.scene_->lightAt(i), copyMode) == nullptr)
                throw std::runtime_error("a light could not be copied into a lighting style");
        scene_ = std::move(scene);
        if (thumbnailStale_) renderThumbnail(110, 73);
    }
    if (owner != nullptr) setItem(NameHandle(&owner->nameTable(), clean));
}

VividLightingStyle::~VividLightingStyle() = default;

const KeywordTable& VividLightingStyle::keywords() {
    static const KeywordTable table(
        VividStyle::thumbnailKeywords(),
        {
            {"begin", keywordHandler<VividLightingStyle, &VividLightingStyle::readBegin>},
            {"Name", keywordHandler<VividLightingStyle, &VividLightingStyle::readName>},
            {"Description",
             keywordHandler<VividLightingStyle, &VividLightingStyle::readDescription>},
            {"end", endBlockHandler},
        });
    return table;
}

int VividLightingStyle::writeCommands(CommandIO& io) {
    // A style with no scene writes nothing after failing with -1.
    if (scene_ == nullptr) return -1;
    VividStyle::writeCommands(io);
    // Quotes are escaped so readDescription reads the whole text back as one token.
    io.writeFormatted("Description \"%s\"\n", escapeQuotes(description_.c_str()).c_str());
    // setWriteAll makes the block carry every light of the style; readBegin reads that block back
    // into a new scene.
    scene_->setWriteAll(true);
    return scene_->writeBlock(io);
}

bool VividLightingStyle::rename(const char* newName) {
    // Fails when owner already has a member of that name, or when there is no owner. The private
    // scene is renamed too, so the next write carries the new name.
    if (owner() == nullptr || memberNameExists(*owner(), newName, true)) return false;
    if (scene_ != nullptr) scene_->setName(newName);
    setItem(NameHandle(&owner()->nameTable(), newName));
    return true;
}

// Each call makes a new picture; the stale flag is set only when the renderer threw.
Thumbnail* VividLightingStyle::renderThumbnail(int width, int height) {
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    thumbnailStale_ = !drawPicture(*this, *thumbnail_);
    return thumbnail_.get();
}

// The item follows the new scene's name; a null scene, or no owner, leaves the item as it was.
void VividLightingStyle::setScene(std::unique_ptr<SceneX> scene) {
    scene_ = std::move(scene);
    if (scene_ != nullptr && owner() != nullptr)
        setItem(NameHandle(&owner()->nameTable(), scene_->name()));
}

void VividLightingStyle::setDescription(const char* text) {
    description_ = limitedDescription(text != nullptr ? text : "");
}

// The name token is at most 255 characters. Without an owner the read fails with -1 and the record
// joins no library.
int VividLightingStyle::readName(CommandIO& io) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (owner() == nullptr) return -1;
    setItem(NameHandle(&owner()->nameTable(), name));
    joinReadingLibrary(*this, SwatchManagerBase::readingManager(SwatchKind::LightingStyle));
    return kStreamOk;
}

int VividLightingStyle::readDescription(CommandIO& io) {
    std::string text;
    io.readToken(text);
    description_ = limitedDescription(text);
    return kStreamOk;
}

// Only a "SceneX" block is taken. The loaded scene replaces any earlier one and, through setScene,
// renames the item after itself.
int VividLightingStyle::readBegin(CommandIO& io) {
    if (readClassName(io) != "SceneX") return -1;
    auto scene = std::make_unique<SceneX>();
    if (loadSceneData(io, scene.get()) == nullptr) return -1;
    setScene(std::move(scene));
    return kStreamOk;
}

// --- VividLightStyle ---

VividLightStyle::VividLightStyle(SceneX* owner) : VividStyle(owner) {}

// Throws when the source holds no light or there is no owner, so a record built this way always
// holds a light.
VividLightStyle::VividLightStyle(SceneX* owner, const VividLightStyle& source, const char* name,
                                 int copyMode)
    : VividStyle(owner) {
    LightX* held = source.light();
    if (held == nullptr || owner == nullptr)
        throw std::runtime_error("a light swatch without a light cannot be copied");
    if (source.thumbnail_ != nullptr) {
        thumbnail_ = copyOf(source.thumbnail_.get());
        thumbnailStale_ = false;
    }
    // Null or empty name falls back to "New Light."; the name copyMemberInto gives the copy
    // decides the item.
    const char* wanted = name != nullptr && name[0] != '\0' ? name : "New Light.";
    SceneMember* copy = copyMemberInto(*owner, *held, copyMode, wanted);
    if (copy == nullptr) throw std::runtime_error("a light could not be copied");
    setItem(copy->nameHandle());
    // The member is marked always-write for as long as the swatch holds it; the destructor clears
    // the mark.
    copy->setAlwaysWrite(true);
}

// A null light gives a record with no item. A light already in owner is held as it is; a light
// from another scene is copied into owner with copyMode.
VividLightStyle::VividLightStyle(SceneX* owner, LightX* light, int copyMode) : VividStyle(owner) {
    if (light == nullptr) return;
    SceneMember* held = light;
    if (owner != nullptr && light->scene() != owner) {
        held = copyMemberInto(*owner, *light, copyMode);
        if (held == nullptr) throw std::runtime_error("a light could not be copied");
    }
    setItem(held->nameHandle());
    held->setAlwaysWrite(true);
}

VividLightStyle::~VividLightStyle() {
    if (SceneMember* held = member()) held->setAlwaysWrite(false);
}

const KeywordTable& VividLightStyle::keywords() {
    static const KeywordTable table(
        VividStyle::thumbnailKeywords(),
        {
            {"Name", keywordHandler<VividLightStyle, &VividLightStyle::readName>},
            {"begin", keywordHandler<VividLightStyle, &VividLightStyle::readBegin>},
            {"end", endBlockHandler},
        });
    return table;
}

// Null when the item has no member or its member is not a light.
LightX* VividLightStyle::light() const {
    return dynamic_cast<LightX*>(member());
}

int VividLightStyle::writeCommands(CommandIO& io) {
    LightX* held = light();
    if (held == nullptr) return -1;
    VividStyle::writeCommands(io);
    // The light goes out inside a scratch scene named "Light Swatch"; readBegin loads such a block
    // into the owner scene.
    return writeMemberScene(io, "Light Swatch", *held);
}

Thumbnail* VividLightStyle::renderThumbnail(int width, int height) {
    // The old picture is dropped first, so a swatch with no light ends with no picture and returns
    // null.
    thumbnail_.reset();
    if (light() == nullptr) return nullptr;
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    thumbnailStale_ = !drawPicture(*this, *thumbnail_);
    return thumbnail_.get();
}

// The undo record comes before the change. The target's visibility is read first and put back
// after copyLightFrom, so the target keeps its shown or hidden state. The target also gets a copy
// of this swatch's picture.
void VividLightStyle::applyTo(VividLightStyle& target) {
    LightX* into = target.light();
    LightX* from = light();
    if (into == nullptr || from == nullptr) return;
    recordUndoForMember(into, 0);
    bool visible = into->isVisibleInHierarchy();
    into->copyLightFrom(*from);
    into->setVisible(visible);
    target.setThumbnail(copyOf(thumbnail_.get()));
}

int VividLightStyle::readName(CommandIO& io) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (owner() == nullptr) return -1;
    // The name must match a light already in owner, normally one loaded by this record's begin
    // block; any other name fails the read with -1.
    auto* found = dynamic_cast<LightX*>(owner()->findLight(name));
    if (found == nullptr) return -1;
    setItem(found->nameHandle());
    joinReadingLibrary(*this, SwatchManagerBase::readingManager(SwatchKind::Light));
    return kStreamOk;
}

int VividLightStyle::readBegin(CommandIO& io) {
    return readOwnerScene(io, owner());
}

// --- VividMaterialStyle ---

VividMaterialStyle::VividMaterialStyle(SceneX* owner) : VividStyle(owner) {
    // Without an owner the record gets a cleaned name but no item.
    std::string name = newRecordName(owner, "New Material.");
    if (owner != nullptr) setItem(NameHandle(&owner->nameTable(), name.c_str()));
}

VividMaterialStyle::VividMaterialStyle(SceneX* owner, const VividMaterialStyle& source,
                                       const char* name, int copyMode)
    : VividStyle(owner) {
    MaterialX* held = source.material();
    if (held == nullptr || owner == nullptr)
        throw std::runtime_error("a material swatch without a material cannot be copied");
    if (source.thumbnail_ != nullptr) {
        thumbnail_ = copyOf(source.thumbnail_.get());
        thumbnailStale_ = false;
    }
    const char* wanted = name != nullptr && name[0] != '\0' ? name : "New Material.";
    SceneMember* copy = copyMemberInto(*owner, *held, copyMode, wanted);
    if (copy == nullptr) throw std::runtime_error("a material could not be copied");
    setItem(copy->nameHandle());
    copy->setAlwaysWrite(true);
}

VividMaterialStyle::VividMaterialStyle(SceneX* owner, MaterialX* material, int copyMode)
    : VividStyle(owner) {
    if (material == nullptr) return;
    SceneMember* held = material;
    // A material already in owner is held as it is; one from another scene is copied into owner
    // with copyMode.
    if (owner != nullptr && material->scene() != owner) {
        held = copyMemberInto(*owner, *material, copyMode);
        if (held == nullptr) throw std::runtime_error("a material could not be copied");
    }
    setItem(held->nameHandle());
    held->setAlwaysWrite(true);
}

VividMaterialStyle::~VividMaterialStyle() {
    if (SceneMember* held = member()) held->setAlwaysWrite(false);
}

const KeywordTable& VividMaterialStyle::keywords() {
    static const KeywordTable table(
        VividStyle::thumbnailKeywords(),
        {
            {"Name", keywordHandler<VividMaterialStyle, &VividMaterialStyle::readName>},
            {"begin", keywordHandler<VividMaterialStyle, &VividMaterialStyle::readBegin>},
            {"end", endBlockHandler},
        });
    return table;
}

MaterialX* VividMaterialStyle::material() const {
    return dynamic_cast<MaterialX*>(member());
}

int VividMaterialStyle::writeCommands(CommandIO& io) {
    MaterialX* held = material();
    if (held == nullptr) return -1;
    VividStyle::writeCommands(io);
    return writeMemberScene(io, "Material Swatch", *held);
}

Thumbnail* VividMaterialStyle::renderThumbnail(int width, int height) {
    thumbnail_.reset();
    if (material() == nullptr) return nullptr;
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    thumbnailStale_ = !drawPicture(*this, *thumbnail_);
    return thumbnail_.get();
}

bool VividMaterialStyle::hasDependencies() const {
    std::vector<SceneMember*> list;
    collectDependencies(list);
    return !list.empty();
}

// The list is cleared first, and only the image files that collectMedia reports count, so a
// material without media has no dependencies.
void VividMaterialStyle::collectDependencies(std::vector<SceneMember*>& list) const {
    list.clear();
    MaterialX* held = material();
    if (held == nullptr) return;
    std::vector<ImageFile*> media;
    held->collectMedia(media);
    for (ImageFile* file : media) list.push_back(file);
}

// Copies only base colour, the specular sharpness and brightness pair, transparency, reflectivity
// and bump amount; the material style and media stay the target's own.
void VividMaterialStyle::copySettingsTo(MaterialX& into) const {
    MaterialX* from = material();
    if (from == nullptr) return;
    into.setBaseColor(from->getBaseColor());
    double sharpness = 0, brightness = 0;
    from->getSpecular(&sharpness, &brightness);
    into.setSpecular(sharpness, brightness);
    into.setTransparencyAmount(from->getTransparencyAmount());
    into.setReflectivityAmount(from->getReflectivityAmount());
    into.setBumpAmount(from->bumpAmount());
}

void VividMaterialStyle::applyTo(VividMaterialStyle& target) {
    MaterialX* into = target.material();
    if (into == nullptr) return;
    recordUndoForMember(into, 0);
    copySettingsTo(*into);
    target.setThumbnail(copyOf(thumbnail_.get()));
}

int VividMaterialStyle::materialStyle() const {
    MaterialX* held = material();
    return held != nullptr ? held->materialStyle() : 0;
}

// The undo record comes before the change. The picture is marked stale even when there is no
// material, so the next paint redraws it.
void VividMaterialStyle::setMaterialStyle(int style) {
    if (MaterialX* held = material()) {
        recordUndoForMember(held, 0);
        held->setMaterialStyle(style);
    }
    thumbnailStale_ = true;
}

int VividMaterialStyle::readName(CommandIO& io) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (owner() == nullptr) return -1;
    // The name must match a material in owner, normally one loaded by the begin block; any other
    // name fails with -1.
    auto* found = dynamic_cast<MaterialX*>(owner()->findMaterial(name));
    if (found == nullptr) return -1;
    setItem(found->nameHandle());
    joinReadingLibrary(*this, SwatchManagerBase::readingManager(SwatchKind::Material));
    return kStreamOk;
}

int VividMaterialStyle::readBegin(CommandIO& io) {
    return readOwnerScene(io, owner());
}

// --- VividObjectStyle ---

namespace {

constexpr int kObjectStyleThumbnailWidth = 64;
constexpr int kObjectStyleThumbnailHeight = 73;
// The lighting-style size that older object-style swatches were drawn at.
constexpr int kWideThumbnailWidth = 110;

// The centred width x height of picture (which is at least that large).
std::unique_ptr<Thumbnail> centredCut(const Thumbnail& picture, int width, int height) {
    auto cut = std::make_unique<Thumbnail>(width, height);
    const int left = (picture.width() - width) / 2;
    const int top = (picture.height() - height) / 2;
    for (int y = 0; y < height; ++y)
        std::memcpy(cut->pixelAddress(0, y), picture.pixelAddress(left, top + y),
                    static_cast<size_t>(width) * 3);
    return cut;
}

}  // namespace

VividObjectStyle::VividObjectStyle(SceneX* owner) : VividStyle(owner) {
    std::string name = newRecordName(owner, "New Object Style.");
    if (owner != nullptr) setItem(NameHandle(&owner->nameTable(), name.c_str()));
}

VividObjectStyle::VividObjectStyle(SceneX* owner, const VividObjectStyle& source, const char* name,
                                   int copyMode)
    : VividStyle(owner),
      description_(source.description_),
      useDefaultScene_(source.useDefaultScene_) {
    ObjectXStyle* held = source.objectStyle();
    if (held == nullptr || owner == nullptr)
        throw std::runtime_error("an object-style swatch without a style cannot be copied");
    if (source.thumbnail_ != nullptr) {
        thumbnail_ = copyOf(source.thumbnail_.get());
        thumbnailStale_ = false;
    }
    const char* wanted = name != nullptr && name[0] != '\0' ? name : "New Object Style.";
    SceneMember* copy = copyMemberInto(*owner, *held, copyMode, wanted);
    if (copy == nullptr) throw std::runtime_error("an object style could not be copied");
    setItem(copy->nameHandle());
    copy->setAlwaysWrite(true);
}

// A null style gives a record with no item and no picture. Otherwise the style is held, or copied
// from another scene, and drawn at once at 64 x 73.
VividObjectStyle::VividObjectStyle(SceneX* owner, ObjectXStyle* style, bool useDefaultScene,
                                   int copyMode)
    : VividStyle(owner), useDefaultScene_(useDefaultScene) {
    if (style == nullptr) return;
    SceneMember* held = style;
    if (owner != nullptr && style->scene() != owner) {
        held = copyMemberInto(*owner, *style, copyMode);
        if (held == nullptr) throw std::runtime_error("an object style could not be copied");
    }
    setItem(held->nameHandle());
    held->setAlwaysWrite(true);
    renderThumbnail(kObjectStyleThumbnailWidth, kObjectStyleThumbnailHeight);
}

VividObjectStyle::~VividObjectStyle() {
    if (SceneMember* held = member()) held->setAlwaysWrite(false);
}

const KeywordTable& VividObjectStyle::keywords() {
    static const KeywordTable table(
        VividStyle::thumbnailKeywords(),
        {
            {"Name", keywordHandler<VividObjectStyle, &VividObjectStyle::readName>},
            {"Description", keywordHandler<VividObjectStyle, &VividObjectStyle::readDescription>},
            {"UseDefaultScene",
             keywordHandler<VividObjectStyle, &VividObjectStyle::readUseDefaultScene>},
            {"NeedsUpdate", keywordHandler<VividObjectStyle, &VividObjectStyle::readNeedsUpdate>},
            {"begin", keywordHandler<VividObjectStyle, &VividObjectStyle::readBegin>},
            {"end", keywordHandler<VividObjectStyle, &VividObjectStyle::readEnd>},
        });
    return table;
}

ObjectXStyle* VividObjectStyle::objectStyle() const {
    return dynamic_cast<ObjectXStyle*>(member());
}

int VividObjectStyle::writeCommands(CommandIO& io) {
    ObjectXStyle* held = objectStyle();
    if (held == nullptr) return -1;
    VividStyle::writeCommands(io);
    io.writeFormatted("Description \"%s\"\n", escapeQuotes(description_.c_str()).c_str());
    // Both switches are written as 0 or 1, the form readSwitch takes back in readUseDefaultScene
    // and readNeedsUpdate.
    io.writeFormatted("UseDefaultScene %d\n", useDefaultScene_ ? 1 : 0);
    io.writeFormatted("NeedsUpdate %d\n", needsUpdate_ ? 1 : 0);
    return writeMemberScene(io, "Object Style Swatch", *held);
}

// Without a style the preview scene is drawn as it is, as with
// UseDefaultScene off.
Thumbnail* VividObjectStyle::renderThumbnail(int width, int height) {
    thumbnail_ = std::make_unique<Thumbnail>(width, height);
    thumbnailStale_ = !drawPicture(*this, *thumbnail_);
    return thumbnail_.get();
}

bool VividObjectStyle::hasDependencies() const {
    std::vector<SceneMember*> list;
    collectDependencies(list);
    return !list.empty();
}

void VividObjectStyle::collectDependencies(std::vector<SceneMember*>& list) const {
    list.clear();
    ObjectXStyle* held = objectStyle();
    if (held == nullptr) return;
    std::vector<ImageFile*> media;
    held->collectMedia(media);
    for (ImageFile* file : media) list.push_back(file);
}

void VividObjectStyle::setDescription(const char* text) {
    description_ = limitedDescription(text != nullptr ? text : "");
}

int VividObjectStyle::readName(CommandIO& io) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (owner() == nullptr) return -1;
    // The name must match an object style in owner; any other name fails the read with -1.
    auto* found = dynamic_cast<ObjectXStyle*>(owner()->findObjectStyle(name));
    if (found == nullptr) return -1;
    setItem(found->nameHandle());
    joinReadingLibrary(*this, SwatchManagerBase::readingManager(SwatchKind::ObjectStyle));
    return kStreamOk;
}

int VividObjectStyle::readDescription(CommandIO& io) {
    std::string text;
    io.readToken(text);
    description_ = limitedDescription(text);
    return kStreamOk;
}

int VividObjectStyle::readUseDefaultScene(CommandIO& io) {
    int value = 0;
    // A value that does not read as a switch fails with -1 and leaves the flag as it was.
    if (io.readSwitch(&value) != kStreamOk) return -1;
    useDefaultScene_ = value != 0;
    return kStreamOk;
}

int VividObjectStyle::readNeedsUpdate(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != kStreamOk) return -1;
    needsUpdate_ = value != 0;
    return kStreamOk;
}

int VividObjectStyle::readBegin(CommandIO& io) {
    return readOwnerScene(io, owner());
}

// Swatches drawn at the lighting-style width keep their centre at the
// object-style size.
int VividObjectStyle::readEnd(CommandIO& io) {
    // The block is ended first, and the picture is changed only when that succeeds. The height
    // test keeps the cut within the old picture: for example, a 110 x 73 picture keeps its centre
    // 64 x 73, while a 110 x 50 picture is kept as it is.
    int result = endBlockHandler(io, *this);
    if (result != kStreamOk) return result;
    if (thumbnail_ != nullptr && !thumbnail_->empty() &&
        thumbnail_->width() == kWideThumbnailWidth &&
        thumbnail_->height() >= kObjectStyleThumbnailHeight)
        thumbnail_ =
            centredCut(*thumbnail_, kObjectStyleThumbnailWidth, kObjectStyleThumbnailHeight);
    return kStreamOk;
}
