// A texture image used by materials and backgrounds: a link to the
// ImageFile that holds the picture, the part of texture space the picture
// covers (its domain), and for movies the mapping of scene time to movie
// time. Sampling goes through the renderer's media cache (media_cache.h).
#pragma once

#include "core/color.h"
#include "geometry/transform.h"
#include "scene/model/scene_member.h"

class ImageFile;
class Thumbnail;

class ImageMap : public SceneMember {
public:
    // For reading and for new maps: linked to the name "unnamed".
    ImageMap(Scene* scene, const char* name);
    // A new map named name with every setting of source and its link.
    ImageMap(Scene* scene, const char* name, const ImageMap& source);
    // A copy into a scene, its name by copy mode; the image file comes along
    // by the copy rules of the mode.
    ImageMap(Scene* scene, const ImageMap& source, int mode);
    // Mode 0 takes every setting over (copyFrom), any other mode the domain
    // and placement only (mergeFrom).
    void assignFrom(const ImageMap& source, int mode);
    // Domain, placement and movie timing of source, and its image file: the
    // member of the file's name in this scene (updated from the file when
    // the scenes differ), else a copy of the file.
    void copyFrom(const ImageMap& source);
    // Domain and placement of source; its file's name when that names a
    // member here, else a copy of the file.
    void mergeFrom(const ImageMap& source);

    const char* className() const override { return "ImageMap"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ImageMap; }
    // Marks the map and its image file.
    void markForWrite() override;
    // The name line, "imageFile" when the link names a member, "domain" when
    // it is not the whole unit square, and the movie timing.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The linked image file, or null.
    ImageFile* imageFile() const;
    // The same for render threads (see NameHandle::peekMember).
    ImageFile* imageFileForRender() const;
    const NameHandle& imageFileHandle() const { return imageFile_; }
    // The linked file's path, or null.
    const char* fileSpec() const;
    // Links the map to the member of that name (an empty link for null).
    void relinkImageFileByName(const char* name);
    void setImageFileName(const char* name) { relinkImageFileByName(name); }
    // Links an image file for a path: the one linked already when its path
    // is the same; for a still picture the scene's first image file of that
    // path; else (a movie, or no such file) a new image file named from
    // "ImageFile".
    void setImageFile(const char* path);
    // The linked file's thumbnail; setting it needs a linked file.
    const Thumbnail* thumbnail() const;
    void setThumbnail(const Thumbnail* picture);

    // The domain uMin, uMax, vMin, vMax. A domain without width or height is
    // ignored (it would divide by zero).
    void setDomain(double uMin, double uMax, double vMin, double vMax);
    const double* domain() const { return domain_; }
    const Transform& placement() const { return placement_; }
    bool premultiplyOnLoad = false;
    double startTime = 0.0;
    bool holdFirstFrame = true;
    bool holdLastFrame = false;
    bool loop = true;

    // The picture's pixel size at the current media time; false (and 0 x 0)
    // when the cache has none.
    bool imageSizeAt(int* width, int* height, bool fallbackAllowed) const;
    // The time within the linked movie for a scene time: -10 keeps the
    // current frame, -2 asks for the middle frame, -1 means no frame.
    double movieTimeAt(double sceneTime) const;

    // The picture averaged over a footprint (corners in texture space,
    // through the domain) at a time. -1 with valid false and opaque black
    // when there is no picture.
    int sampleFootprint(double uA, double vA, double uB, double vB, double time, bool* valid,
                        ColorRGBA* color) const;
    // One channel (MediaPicture::channelValue) of the footprint's average;
    // 1 and -1 when there is no picture.
    int sampleFootprintChannel(double uA, double vA, double uB, double vB, int channel, double time,
                               float* value) const;
    // The nearest pixel at (u, v), as the picture stores it; outside the
    // unit square invalid. Falls back to the footprint form while the cache
    // holds no decoded picture.
    int samplePoint(double u, double v, double time, bool* valid, ColorRGBA* color) const;
    int samplePointChannel(double u, double v, int channel, double time, float* value) const;

private:
    friend class ImageMapSampler;

    void copyTimingAndDomain(const ImageMap& source);
    void linkFileOf(const ImageMap& source, int mode);

    int imageFileCommand(CommandIO& io);
    int domainCommand(CommandIO& io);
    int translateCommand(CommandIO& io);
    int rotateCommand(CommandIO& io);
    int scaleCommand(CommandIO& io);
    int startTimeCommand(CommandIO& io);
    int holdFirstCommand(CommandIO& io);
    int holdLastCommand(CommandIO& io);
    int loopCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    NameHandle imageFile_;
    double domain_[4] = {0.0, 1.0, 0.0, 1.0};
    double domainScale_[2] = {1.0, 1.0};
    Transform placement_{"trs", "xyz"};
};

class MediaPicture;

// A map's pictures at one time, looked up in the media cache once, on the
// thread that makes the sampler; its samples then read only the pictures
// (which render threads may read together), so a loop over many pixels can
// sample from any thread while the cache and the map are left alone. Each
// sample gives what the map's call of the same name gives at that time.
class ImageMapSampler {
public:
    // forPoints looks up what samplePoint reads: the decoded picture, and
    // the area-sampled one only when there is none; otherwise the
    // area-sampled picture alone.
    ImageMapSampler(const ImageMap& map, double time, bool forPoints);

    int sampleFootprint(double uA, double vA, double uB, double vB, bool* valid,
                        ColorRGBA* color) const;
    // The footprints of a row of pixels: footprint i spans uEdges[i] to
    // uEdges[i + 1] across and vA..vB up. Each colour is what
    // sampleFootprint gives for that footprint, bit for bit; the picture
    // is asked once for a batch of footprints, not once for each.
    int sampleFootprintRow(const double* uEdges, int count, double vA, double vB, bool* valid,
                           ColorRGBA* colors) const;
    int samplePoint(double u, double v, bool* valid, ColorRGBA* color) const;

private:
    const ImageMap& map_;
    const MediaPicture* decoded_ = nullptr;
    // Null as well when the picture has no size or no source size.
    const MediaPicture* working_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
};

// The first image map not named with '|' whose image file has exactly that
// path, or null.
ImageMap* findImageMapByFile(Scene& scene, const char* path);
