// 2D profiles: the outlines that extruded objects are built from (file,
// library, animated and text profiles).
//
// A profile is a scene member that holds an editable outline and hands out
// its flattened loops on demand, once per detail level, through pulled and
// cached output ports. Consumers never flatten an outline themselves: they
// call the virtual operations below and compare change stamps to learn
// whether an outline changed since they last looked.
//
// OutlineProfile is the common body of the profiles that own their outline
// (file, library and text profiles): seven ports, "Profile" holding the
// outline, three flattened ports and three bounds ports, one of each per
// level. The animated sequence forwards to the profile of its current frame.
#pragma once

#include <cstdint>
#include <memory>

#include "core/box.h"
#include "extrusion/profiles/profile_geometry.h"
#include "geometry/input_profile2.h"
#include "scene/model/output_port.h"
#include "scene/model/scene_member.h"

class SceneX;

// The concrete class of a profile.
enum class ProfileKind : int { File = 1, Library = 2, Animated = 3, Text = 4 };

class Profile : public SceneMember {
public:
    // The ten parameters of one flattening.
    struct FlattenedProfileSettings : Settings {
        double tolerance = 1.5;
        double cornerAngle = 30.0;
        bool applyPointModifications = true;
        bool applyMirror = false;
        bool orientBottomToTop = false;
        // Loops of smaller area are dropped (not in by-steps mode); 0 keeps all.
        double minLoopArea = 0.0;
        bool bySteps = false;
        int steps = 0;
        bool keepStepJoins = false;
        // Adds the two corners of the outline's anchor box as loose positions.
        bool addFrame = false;

        // The doubles are compared by value, so a NaN always differs.
        bool differs(const Settings& other) const override;
        std::unique_ptr<Settings> clone() const override;
        bool copyFrom(const Settings& other) override {
            *this = static_cast<const FlattenedProfileSettings&>(other);
            return true;
        }
    };

    // Holds the outline; computing does nothing. Its stamp is the profile's
    // change stamp.
    class ProfilePort : public OutputPort {
    public:
        ProfilePort(const char* name, SceneMember* owner) : OutputPort(name, owner) {}
        bool compute(const Settings*) override { return true; }
        void* output() override { return &outline_; }
        // Copies the outline in and takes a fresh stamp.
        void setInputProfile(const InputProfile2& outline);
        // A fresh stamp: everything flattened from the outline is stale.
        void freshen() { touch(); }
        InputProfile2& outline() { return outline_; }
        const InputProfile2& outline() const { return outline_; }

    private:
        InputProfile2 outline_;
    };

    // The outline of its "Profile" input flattened into loops.
    class FlattenedProfilePort : public OutputPort {
    public:
        FlattenedProfilePort(const char* name, Profile* owner);
        bool compute(const Settings* settings) override;
        void* output() override { return &geometry_; }
        void releaseOutput() override { geometry_.clear(); }
        PortLink& profileInput() { return profileInput_; }
        // How often the port flattened its outline.
        int computeCount() const { return computeCount_; }

    private:
        Profile* profile_;
        ProfileGeometry geometry_;
        PortLink profileInput_{"Profile", this};
        int computeCount_ = 0;
    };

    // The extent of the loops of its "FlattenedProfile" input; loose
    // positions (a frame) do not count.
    class BoundsPort : public OutputPort {
    public:
        BoundsPort(const char* name, SceneMember* owner) : OutputPort(name, owner) {}
        bool compute(const Settings* settings) override;
        void* output() override { return &bounds_; }
        PortLink& flattenedInput() { return flattenedInput_; }

    private:
        Box2D bounds_;
        PortLink flattenedInput_{"FlattenedProfile", this};
    };

    MemberType memberType() const override { return MemberType::Profile; }
    ProfileKind profileKind() const { return kind_; }
    // 2 for every profile; primitive lathe outlines set 0 (the bevel view
    // frames its camera by it).
    int profileUse() const { return profileUse_; }
    void setProfileUse(int use) { profileUse_ = use; }

    // The "Profile" port's stamp: it grows whenever the outline is replaced
    // or edited.
    virtual uint64_t changeStamp() = 0;
    // Called by every operation that edited the outline in place: applies
    // automatic handles when the outline asks for them; the concrete class
    // then makes the outline newer than everything flattened from it.
    virtual void outlineEdited();
    // The outline, or null (an animated sequence without a current profile).
    virtual InputProfile2* inputProfile() = 0;
    // The outline flattened by tolerance on the Preview port; the port's
    // stamp goes to stampOut when given. Null when flattening failed.
    virtual ProfileGeometry* flattenedOutline(bool applyPointModifications, bool applyMirror,
                                              bool orientBottomToTop, double tolerance,
                                              double cornerAngle, uint64_t* stampOut) = 0;
    // The same with a fixed number of steps per Bezier segment.
    virtual ProfileGeometry* flattenedOutlineBySteps(bool applyPointModifications, bool applyMirror,
                                                     int steps, double cornerAngle,
                                                     bool keepStepJoins, uint64_t* stampOut) = 0;
    // The extent of the Preview loops; the empty box when there are none.
    virtual Box2D bounds2D() = 0;
    // The flattened outline of a level with whatever settings its port holds.
    virtual ProfileGeometry* flattenedGeometry(DetailLevel level) = 0;

    // The member's own lines; every concrete block starts with them.
    int writeMemberLines(CommandIO& io) { return SceneMember::writeCommands(io); }
    // The extent of the points of every run of every shape of the outline
    // (only anchors when onlyAnchors); the empty box when there are none.
    Box2D bounds(bool onlyAnchors);

    // The "begin" handler of profiles that store their outline: the word
    // must be "InputProfile2", whose lines follow.
    int beginOutlineCommand(CommandIO& io);
    // The "end" handler: the outline's Bezier runs are normalised, then the
    // word must be the class's name.
    int endOutlineCommand(CommandIO& io);

protected:
    Profile(Scene* scene, const char* name, ProfileKind kind)
        : SceneMember(scene, MemberType::Profile, name), kind_(kind) {}
    Profile(Scene* scene, const Profile& source, int mode)
        : SceneMember(scene, source, mode), kind_(source.kind_) {}
    // Whether outlineEdited is being called by the end of an outline block
    // just read: every run's length was measured as it was read.
    bool outlineJustRead() const { return outlineJustRead_; }

private:
    int profileUse_ = 2;
    bool outlineJustRead_ = false;
    ProfileKind kind_;
};

// A profile that owns its outline and its seven ports.
class OutlineProfile : public Profile {
public:
    // Marks the member only.
    void markForWrite() override { setWriteMark(true); }
    // Links every flattened port to "Profile" and every bounds port to the
    // flattened port of its level.
    void linkPorts() override;

    uint64_t changeStamp() override { return profilePort_.stamp(); }
    // The base operation, then a fresh stamp for the "Profile" port.
    void outlineEdited() override;
    InputProfile2* inputProfile() override { return &profilePort_.outline(); }
    ProfileGeometry* flattenedOutline(bool applyPointModifications, bool applyMirror,
                                      bool orientBottomToTop, double tolerance, double cornerAngle,
                                      uint64_t* stampOut) override;
    ProfileGeometry* flattenedOutlineBySteps(bool applyPointModifications, bool applyMirror,
                                             int steps, double cornerAngle, bool keepStepJoins,
                                             uint64_t* stampOut) override;
    Box2D bounds2D() override;
    ProfileGeometry* flattenedGeometry(DetailLevel level) override;

    // The outline itself.
    InputProfile2& outline() { return profilePort_.outline(); }
    const InputProfile2& outline() const { return profilePort_.outline(); }
    // Replaces the outline with a copy of outline (a fresh stamp).
    void setInputProfile(const InputProfile2& outline) { profilePort_.setInputProfile(outline); }
    // Hands settings to the flattened port of level.
    void setFlattenSettings(DetailLevel level, const FlattenedProfileSettings& settings);
    FlattenedProfilePort& flattenedPort(DetailLevel level);
    BoundsPort& boundsPort(DetailLevel level);
    ProfilePort& profilePort() { return profilePort_; }

protected:
    OutlineProfile(Scene* scene, const char* name, ProfileKind kind);
    OutlineProfile(Scene* scene, const OutlineProfile& source, int mode);
    // The same with preview2D for the Preview2D flattener and others for
    // the other two in place of the defaults: each port gets its settings
    // once.
    OutlineProfile(Scene* scene, const char* name, ProfileKind kind,
                   const FlattenedProfileSettings& preview2D,
                   const FlattenedProfileSettings& others);
    OutlineProfile(Scene* scene, const OutlineProfile& source, int mode,
                   const FlattenedProfileSettings& preview2D,
                   const FlattenedProfileSettings& others);

    // Whether the flatteners may mirror the outline (character profiles
    // never do).
    virtual bool flattensMirrored() const { return true; }
    // Tolerance 0.1 for Preview2D and 1.5 for the others, a corner angle of
    // 30 degrees, every switch off.
    void setDefaultFlattenSettings();
    void setFlattenSettings(const FlattenedProfileSettings& preview2D,
                            const FlattenedProfileSettings& others);

private:
    ProfilePort profilePort_{"Profile", this};
    FlattenedProfilePort preview2DFlattened_{"Preview2DFlattenedProfile", this};
    FlattenedProfilePort previewFlattened_{"PreviewFlattenedProfile", this};
    FlattenedProfilePort renderFlattened_{"RenderFlattenedProfile", this};
    BoundsPort preview2DBounds_{"Preview2DBounds", this};
    BoundsPort previewBounds_{"PreviewBounds", this};
    BoundsPort renderBounds_{"RenderBounds", this};
};

// Tells every file, library and text profile of the scene that its outline
// changed (used when factory settings are restored).
void refreshProfileOutlines(SceneX& scene);
