// File profiles: outlines that the scene stores in full, with the file and
// layer they were taken from. Imported and drawn outlines, primitive
// outlines of lathe and vector objects, converted text and every entry of
// the built-in bevel library are file profiles.
#pragma once

#include <string>

#include "extrusion/profiles/profile.h"

class ProfileI : public OutlineProfile {
public:
    // The largest layer name kept.
    static constexpr int kMaxLayerLength = 255;

    // For reading and for new profiles: no file name, no layer, no shapes.
    ProfileI(Scene* scene, const char* name);
    ProfileI(Scene* scene, const char* name, const ProfileI& source);
    ProfileI(Scene* scene, const ProfileI& source, int mode);

    const char* className() const override { return "ProfileI"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The member lines, "filename", "layer" and the outline's block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The base operation, the outline snapped to the bevel frame, a fresh
    // stamp.
    void outlineEdited() override;

    const std::string& filename() const { return filename_; }
    // Cut to the longest path kept.
    void setFilename(const char* path);
    // Stores a classic Mac or backslash path as a '/' path.
    void setFilenameFromMacPath(const char* path);
    const std::string& layer() const { return layer_; }
    // Cut to kMaxLayerLength characters.
    void setLayer(const char* text);

    // The file name, layer and outline of other.
    void assign(const ProfileI& other);
    void assignFrom(const ProfileI& other, int) { assign(other); }

    // Open shapes run from the bottom of the bevel frame upwards.
    void orientProfile();
    void snapOutlineToFrame();
    // Replaces the outline by one primitive of width and height: 1 arch,
    // 2 and 3 lathe outline (plain and rounded), 4 rectangle, 5 ellipse,
    // 6 open side outline, 7 hexagon, 8 five-pointed star, 9 plus; other
    // kinds leave one empty shape.
    void setPrimitiveShape(int kind, int width, int height);
    // Called by the object manager on imported profiles; changes nothing.
    int adjustImported(double) { return 0; }

private:
    int filenameCommand(CommandIO& io);
    int layerCommand(CommandIO& io);

    std::string filename_;
    std::string layer_;
};
