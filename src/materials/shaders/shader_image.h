// The shader that shows a picture or a movie: it names the file by path and
// links to an ImageMap of the scene, which samples the picture through the
// renderer's media cache. The path is kept so that the link can be rebuilt
// in whatever scene the material lands in.
//
// Links are repaired on the main thread (after reading, when a material is
// copied, before a render through relinkMediaTo); during evaluation a shader
// whose link does not resolve gives transparent black.
#pragma once

#include <string>

#include "core/name_table.h"
#include "materials/shaders/shader.h"

class ImageMap;

class ShaderImage : public Shader {
public:
    // No path and no link.
    ShaderImage();

    const char* className() const override { return "ShaderImage"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The base lines, then "image \"<path>\"".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The base and the path; the other's map only when this shader's map and
    // the other's live in the same scene, else no link.
    void copyFrom(const Shader& other) override;
    // The base and the path: a different picture is a change.
    bool equals(const Shader& other) const override;
    // Same base, path and link.
    Shader* clone() const override;
    const char* shortName() const override { return "Image"; }
    const char* displayName() const override { return "Image Texture"; }
    std::string toolTip() const override;
    void resetToDefaults() override;
    bool hasEditor() const override { return true; }
    // The picture chooser: cancel changes nothing (true); a file that is not
    // a picture is refused with an alert (false); otherwise the shader shows
    // the file through a new image map of the current scene (true).
    bool openEditor(void* ownerWindow, int part, bool justPicked) override;
    ColorRGBA evaluate(bool grey, double uA, double vA, double uB, double vB, double time,
                       bool pointSample) const override;
    // The map's picture size; unchanged without a map.
    void naturalSize(int* width, int* height) const override;
    double mediaDuration() const override;
    bool hasAnimatedMedia() const override;
    void collectMedia(std::vector<ImageFile*>& list) const override;
    // Keeps a link into scene (refreshing the path), else links the scene's
    // first map of the path, else makes one.
    void relinkMediaTo(Scene* scene) override;
    // Follows a material from one scene to another by copy mode.
    void relinkMedia(Scene* to, Scene* from, int mode) override;
    void markMediaForWrite() override;

    const std::string& imagePath() const { return imagePath_; }
    // Keeps at most 259 characters; the link is left alone.
    void setImagePath(const char* path);
    // The linked map, or null.
    ImageMap* imageMap() const;
    // Links to map and takes its file's path when it has one.
    void setImageMap(ImageMap* map);
    // Links to the member of that name in scene (which may be read later);
    // the path follows from it when it resolves.
    void setImageMapName(Scene* scene, const char* name);
    // Rebuilds the link from the path: a new map named from "ImageMap.1" in
    // scene showing the path (no link for an empty path).
    void linkImageMap(Scene* scene);

private:
    int readImage(CommandIO& io);

    std::string imagePath_;
    NameHandle imageMap_;
};
