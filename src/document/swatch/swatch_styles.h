// The swatch kinds of the lighting-style, light, material and object-style
// libraries.
//
// A lighting style owns a scene of lights and a description; a light swatch
// and a material swatch hold, by name, one LightX or MaterialX of their
// owner scene (the library scene) and mark it always-write while they hold
// it, so that the library scene writes it. Their keyword lines are the
// content of a swatch file (".qvi", ".qvl", ".qvm").
//
// Copy modes are those of copyMemberInto: 1 takes the owner's existing
// member of the name, 2 always copies (the name kept when free, else made
// unique).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "document/vivid_style.h"

class LightX;
class MaterialX;
class Thumbnail;

// The longest description a lighting or object style keeps.
constexpr size_t kMaxDescriptionLength = 254;

// Renders a swatch's item into picture (already of the asked size). The
// renderer of the swatch thumbnails installs one; without it a rendered
// thumbnail stays a blank picture of the size.
using SwatchThumbnailRenderer = std::function<void(VividStyle& style, Thumbnail& picture)>;
void installSwatchThumbnailRenderer(SwatchThumbnailRenderer renderer);

class VividLightingStyle : public VividStyle {
public:
    // A new style "New Lighting Style." (made unique in owner). With a
    // source, the style gets a scene of that name holding a copy of each of
    // the source's lights, and its thumbnail is rendered at 110 x 73.
    explicit VividLightingStyle(SceneX* owner, SceneX* source = nullptr);
    // A copy of source named name (made unique in owner when taken; a unique
    // "New Lighting Style." when empty), with copies of its lights by
    // copyMode and of its thumbnail.
    VividLightingStyle(SceneX* owner, const VividLightingStyle& source, const char* name,
                       int copyMode);
    ~VividLightingStyle() override;

    const char* className() const override { return "VividLightingStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // Thumbnail lines, "Description", the scene block. -1, writing nothing,
    // without a scene.
    int writeCommands(CommandIO& io) override;
    // Renames the scene of lights and points at the owner's entry of the new
    // name; false when the owner has a member of that name.
    bool rename(const char* newName) override;
    Thumbnail* renderThumbnail(int width, int height) override;

    SceneX* lightingScene() const { return scene_.get(); }
    // Takes the scene (a scene held before is deleted) and, when not null,
    // points at the owner's name entry of the scene's name.
    void setScene(std::unique_ptr<SceneX> scene);
    const std::string& description() const { return description_; }
    // Stored, cut to its first kMaxDescriptionLength characters.
    void setDescription(const char* text);

private:
    int readName(CommandIO& io);
    int readDescription(CommandIO& io);
    int readBegin(CommandIO& io);

    std::unique_ptr<SceneX> scene_;
    std::string description_;
};

class VividLightStyle : public VividStyle {
public:
    // A new light swatch; it holds nothing until its item is set.
    explicit VividLightStyle(SceneX* owner);
    // A copy of the light that source holds, named name ("New Light." when
    // empty), put into owner by copyMode. Throws when source holds no light.
    VividLightStyle(SceneX* owner, const VividLightStyle& source, const char* name, int copyMode);
    // Holds light; a light of another scene is copied into owner by copyMode.
    VividLightStyle(SceneX* owner, LightX* light, int copyMode);
    ~VividLightStyle() override;

    const char* className() const override { return "VividLightStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // Thumbnail lines and a "Light Swatch" scene block with a copy of the
    // light. -1, writing nothing, without a light.
    int writeCommands(CommandIO& io) override;
    Thumbnail* renderThumbnail(int width, int height) override;

    LightX* light() const;
    // The target's light takes this swatch's light (its visibility kept) and
    // the target a copy of this thumbnail; one undo step is recorded.
    void applyTo(VividLightStyle& target);

private:
    int readName(CommandIO& io);
    int readBegin(CommandIO& io);
};

class VividMaterialStyle : public VividStyle {
public:
    explicit VividMaterialStyle(SceneX* owner);
    VividMaterialStyle(SceneX* owner, const VividMaterialStyle& source, const char* name,
                       int copyMode);
    VividMaterialStyle(SceneX* owner, MaterialX* material, int copyMode);
    ~VividMaterialStyle() override;

    const char* className() const override { return "VividMaterialStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // Thumbnail lines and a "Material Swatch" scene block with a copy of the
    // material. -1, writing nothing, without a material.
    int writeCommands(CommandIO& io) override;
    Thumbnail* renderThumbnail(int width, int height) override;
    bool hasDependencies() const override;
    void collectDependencies(std::vector<SceneMember*>& list) const override;

    MaterialX* material() const;
    // Base colour, highlight sharpness and brightness, transparency,
    // reflectivity and bump amount of the held material into material;
    // nothing else.
    void copySettingsTo(MaterialX& material) const;
    // The target's material takes copySettingsTo (one undo step) and the
    // target a copy of this thumbnail.
    void applyTo(VividMaterialStyle& target);
    // The held material's lighting model, 0 without one.
    int materialStyle() const;
    // Sets it (one undo step) and marks the thumbnail stale.
    void setMaterialStyle(int style);

private:
    int readName(CommandIO& io);
    int readBegin(CommandIO& io);
};

class ObjectXStyle;

// An object-style swatch: one ObjectXStyle of its owner scene (marked
// always-write while held), a description and two switches. Its keyword
// lines are the content of an object-style swatch file (".qvs").
class VividObjectStyle : public VividStyle {
public:
    // A new swatch named "New Object Style." (made unique in owner), holding
    // nothing yet.
    explicit VividObjectStyle(SceneX* owner);
    // A copy of the style that source holds, named name ("New Object Style."
    // when empty), put into owner by copyMode; description, UseDefaultScene
    // and thumbnail copied, NeedsUpdate clear. Throws when source holds no
    // style.
    VividObjectStyle(SceneX* owner, const VividObjectStyle& source, const char* name, int copyMode);
    // Holds style (a style of another scene is copied into owner by
    // copyMode); the thumbnail is rendered at 64 x 73.
    VividObjectStyle(SceneX* owner, ObjectXStyle* style, bool useDefaultScene, int copyMode);
    ~VividObjectStyle() override;

    const char* className() const override { return "VividObjectStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // Thumbnail lines, "Description", "UseDefaultScene", "NeedsUpdate" and
    // an "Object Style Swatch" scene block with a copy of the style. -1,
    // writing nothing, without a style.
    int writeCommands(CommandIO& io) override;
    Thumbnail* renderThumbnail(int width, int height) override;
    // Whether the held style's materials use pictures, and which.
    bool hasDependencies() const override;
    void collectDependencies(std::vector<SceneMember*>& list) const override;

    ObjectXStyle* objectStyle() const;
    const std::string& description() const { return description_; }
    // Stored, cut to its first kMaxDescriptionLength characters.
    void setDescription(const char* text);
    bool needsUpdate() const { return needsUpdate_; }
    void setNeedsUpdate(bool on) { needsUpdate_ = on; }
    bool useDefaultScene() const { return useDefaultScene_; }

private:
    int readName(CommandIO& io);
    int readDescription(CommandIO& io);
    int readUseDefaultScene(CommandIO& io);
    int readNeedsUpdate(CommandIO& io);
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);

    std::string description_;
    bool needsUpdate_ = false;
    bool useDefaultScene_ = false;
};
