// ObjectScrap: the program's one private clipboard, owned by the
// application. The system clipboard is not used. It holds three kinds of
// copied data, each independent of the others:
// - scene objects, copied with everything they use into a scratch scene and
//   pasted back into a scene with their parent links and the links of 3D
//   text characters to their text blocks (a 3D text always as its whole
//   block);
// - the 2D curves of the profile and vector views (a curve copy discards
//   copied objects, and the other way round);
// - material layers: a list of shader blocks, one shader block or one
//   shader, each form replacing the others;
// - animation segments: copies of the timeline's selected poses and
//   transitions, made in the scene they were copied from without a track.
#pragma once

#include <memory>
#include <vector>

#include "core/grow_array.h"
#include "geometry/composite_curve2.h"
#include "materials/shaders/shader.h"
#include "materials/shaders/shader_block.h"

class AnimTrackSegment;
class Object;
class SceneMember;
class SceneX;
class VividObjectManager;
class VividTrackManager;
class VividPrefs;

class ObjectScrap {
public:
    // The managers a paste consults (none may be given): the object manager
    // clears the selection, the track manager tells whether sets are
    // copied as sets, and the preferences give the offset of pasted text
    // blocks.
    ObjectScrap(VividObjectManager* objects = nullptr, VividTrackManager* tracks = nullptr,
                VividPrefs* prefs = nullptr);
    ObjectScrap(const ObjectScrap&) = delete;
    ObjectScrap& operator=(const ObjectScrap&) = delete;
    ~ObjectScrap();

    void setManagers(VividObjectManager* objects, VividTrackManager* tracks, VividPrefs* prefs) {
        objects_ = objects;
        tracks_ = tracks;
        prefs_ = prefs;
    }

    // --- Objects ---
    // Whether a scene exists and holds at least one object.
    bool hasObjects() const;
    // The scrap scene's objects in order.
    void objects(GrowArray<Object*>& out) const;
    // Replaces the object scrap by the objects (with their text blocks and
    // everything they use) and empties the curves.
    void copySelection(const GrowArray<Object*>& selected);
    // Copies the scrap's objects into target; out receives the pasted
    // objects. With offsetTextBlocks the pasted blocks move by the
    // preferences' duplication offset. sets, when given, receives the pasted
    // objects that stand for copied Sets.
    GrowArray<Object*>& pasteObjects(GrowArray<Object*>& out, SceneX& target, bool offsetTextBlocks,
                                     std::vector<Object*>* sets = nullptr);
    // Whether the scrap's object i was a Set where it was copied: a
    // top-level node of a scene in sets mode. A scrap copied without a track
    // manager has no such record; there a top-level object named "Set " and
    // a digit counts as a Set.
    bool isCopiedSet(int i) const;
    SceneX* scene() const { return scene_.get(); }
    const GrowArray<int>& parentIndexes() const { return parentIndexes_; }
    const GrowArray<int>& textBlockIndexes() const { return textBlockIndexes_; }

    // --- Curves ---
    const std::vector<CompositeCurve2>& curveScrap() const { return curves_; }
    // Copies the curves in and deletes the object scene.
    void setCurveScrap(const std::vector<CompositeCurve2>& curves);

    // --- Material layers ---
    // A list of blocks: the single block and shader go.
    void setShaderBlocks(const std::vector<ShaderBlock>& blocks);
    void shaderBlocks(std::vector<ShaderBlock>& out) const;
    // One block (none for null): the list and the single shader go.
    void setShaderBlock(const ShaderBlock* block);
    ShaderBlock* shaderBlock() const { return shaderBlock_.get(); }
    // One shader (a clone; none for null): the list and the single block go.
    void setShader(const Shader* shader);
    Shader* shader() const { return shader_.get(); }
    int shaderBlockCount() const { return static_cast<int>(shaderBlocks_.size()); }
    // The Material Editor's copy of a whole channel: the same list of blocks.
    void setChannelLayers(const std::vector<ShaderBlock>& layers) { setShaderBlocks(layers); }
    void channelLayers(std::vector<ShaderBlock>& out) const { shaderBlocks(out); }
    bool hasChannelLayers() const { return !shaderBlocks_.empty(); }

    // --- Animation segments ---
    // The copies become the scrap's segments (owned); the ones held before
    // are released.
    void setSegments(std::vector<std::unique_ptr<AnimTrackSegment>> segments);
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    // Segment i, or null outside 0..segmentCount - 1.
    AnimTrackSegment* segment(int i) const;
    // Releases the segments: before the scene they were copied in goes.
    void clearSegments();

private:
    void newScene();

    VividObjectManager* objects_;
    VividTrackManager* tracks_;
    VividPrefs* prefs_;
    std::unique_ptr<SceneX> scene_;
    // Per object of the scrap scene in its order: the position of its copied
    // parent, or -1.
    GrowArray<int> parentIndexes_{0, 10};
    // Per object: for a 3D text character the position of its block among
    // the scrap's object text blocks, else -1.
    GrowArray<int> textBlockIndexes_{0, 10};
    // Per object: whether it was a Set where it was copied. Empty when the
    // copy had no track manager to ask.
    std::vector<bool> copiedSets_;
    std::vector<CompositeCurve2> curves_;
    std::vector<ShaderBlock> shaderBlocks_;
    std::unique_ptr<ShaderBlock> shaderBlock_;
    std::unique_ptr<Shader> shader_;
    std::vector<std::unique_ptr<AnimTrackSegment>> segments_;
};
