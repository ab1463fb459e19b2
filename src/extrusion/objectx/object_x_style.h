// The extrusion style of extruded objects: which bevel profile runs around
// the outside edges and around the holes, how deep the object is, which of
// its four parts are built, which material every part and every bevel band
// gets, how corners are mitred, and the lathe settings used when the object
// is revolved instead of extruded. Many objects share one style by name.
//
// The style flattens its two bevel profiles once per detail level in six
// output ports that the objects' geometry ports read; every setter ends by
// pushing settings to the objects that use the style.
#pragma once

#include <memory>
#include <vector>

#include "core/grow_array.h"
#include "extrusion/profiles/profile_geometry.h"
#include "extrusion/profiles/profile_property.h"
#include "scene/model/material_stack.h"
#include "scene/model/output_port.h"
#include "scene/model/scene_member.h"

class ObjectX;
class Profile;

// The parts a style builds.
enum StylePart : unsigned {
    kStylePartFront = 1u,
    kStylePartBack = 2u,
    kStylePartPerimeter = 4u,
    kStylePartHole = 8u,
};

// How the profile is swept.
enum class ExtrusionStyle : int {
    Vivid = 0,      // an ordinary extrusion
    Noodle = 1,     // a noodle
    VividLong = 2,  // a lathe: the perimeter profile revolved around the build axis
};

// The generated end caps of a lathe.
enum class EndCapKind : int {
    None = 1,
    Flat = 2,
    Beveled = 3,
    Pointed = 4,
    Rounded = 5,
    Domed = 6
};

enum class BuildAxis : int { X = 1, Y = 2, Z = 3 };

enum class MitreMethod : int { Fast = 0, Complex = 1 };

// The part indexes that carry materials: 0 to 5.
constexpr int kStylePartCount = 6;

class ImageFile;

class ObjectXStyle : public SceneMember {
public:
    // The parameters of one bevel flattening.
    struct FlattenedProfileSettings : Settings {
        double tolerance = 1.5;
        double cornerAngle = 30.0;
        bool applyPointModifications = true;
        bool applyMirror = false;
        bool orientBottomToTop = true;

        bool differs(const Settings& other) const override;
        std::unique_ptr<Settings> clone() const override;
    };

    // A bevel profile's outline flattened for one level; when the profile is
    // missing the compute fails and asks the style to relink.
    class FlattenedProfilePort : public OutputPort {
    public:
        FlattenedProfilePort(const char* name, ObjectXStyle* owner);
        bool compute(const Settings* settings) override;
        void* output() override { return &geometry_; }
        void releaseOutput() override { geometry_.clear(); }
        PortLink& profileInput() { return profileInput_; }
        // A fresh stamp: the material intervals read with this outline changed.
        void restamp() { touch(); }

    private:
        ObjectXStyle* style_;
        ProfileGeometry geometry_;
        PortLink profileInput_{"Profile", this};
    };

    // For reading and for new styles (the scene's factory passes all four
    // parts, 15): the defaults, one front part material and one front part
    // stack on "defaultMtl".
    ObjectXStyle(Scene* scene, const char* name, unsigned partFlags);
    // A new style named name with every setting of source; the profile
    // references name the same entries.
    ObjectXStyle(Scene* scene, const char* name, const ObjectXStyle& source);
    // A copy into a scene; profiles and materials are settled there by mode.
    ObjectXStyle(Scene* scene, const ObjectXStyle& source, int mode);
    // The objects listed as users forget the style.
    ~ObjectXStyle() override;

    // Every setting of source, references settled by mode (0 or 4).
    void assign(const ObjectXStyle& source, int mode = 0);
    void assignFrom(const ObjectXStyle& source, int mode) { assign(source, mode); }

    const char* className() const override { return "ObjectXStyle"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::ObjectStyle; }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // The profile names and the values that shape an object (see the .cpp).
    bool equals(const SceneMember& other) const override;
    // Marks the style, its bevel profiles and the materials of its stacks.
    void markForWrite() override;
    // Connects the six flattening ports to their profiles; a lathe's
    // perimeter profile is mirrored.
    void linkPorts() override;
    // Pushes the settings of every extruded object of the scene that uses
    // this style. The style keeps the list of its users, so that an edit
    // costs the same however many other objects the scene holds; the first
    // push after the style was made fills the list from the scene once
    // (objects may have named the style before it existed).
    void pushSettings() override;
    // Users list themselves when they push their settings and leave when
    // they go or take another style (ObjectX::listWithStyle).
    void addUser(ObjectX* object);
    void removeUser(ObjectX* object);

    // --- Values ---

    ExtrusionStyle extrusionStyle() const { return extrusionStyle_; }
    // Stores only (no push).
    void setExtrusionStyle(ExtrusionStyle style) { extrusionStyle_ = style; }
    bool isLongExtrusion() const { return extrusionStyle_ == ExtrusionStyle::VividLong; }
    unsigned partFlags() const { return partFlags_; }
    void setPartEnabled(bool on, unsigned part);
    MitreMethod mitreMethod() const { return mitreMethod_; }
    void setMitreMethod(MitreMethod method);
    double spikeAngle() const { return spikeAngle_; }
    void setSpikeAngle(double angle);
    double pullBackDistance() const { return pullBackDistance_; }
    void setPullBackDistance(double distance);
    double frontFaceOffset() const { return frontFaceOffset_; }
    void setFrontFaceOffset(double offset);
    double depth() const { return depth_; }
    void setDepth(double depth);
    double perimeterXScale() const { return perimXScale_; }
    // Also the hole's while the hole tracks the perimeter scale.
    void setPerimeterXScale(double scale);
    double holeXScale() const { return holeXScale_; }
    // Dropped while the hole tracks the perimeter scale.
    void setHoleXScale(double scale);
    bool tracksXScale() const { return trackXScale_; }
    void setTrackXScale(bool on);
    bool tracksProfile() const { return trackProfile_; }
    // The hole names the perimeter profile's entry (on and off alike);
    // turning it off also stops the hole tracking the intervals.
    void setTrackProfile(bool on);
    bool tracksProperties() const { return trackProperties_; }
    // Copies the perimeter intervals into the hole set (on and off alike).
    void setTrackProperties(bool on);
    int frontMaterialIndex() const { return frontMtlidx_; }
    void setFrontMaterialIndex(int part);
    int backMaterialIndex() const { return backMtlidx_; }
    void setBackMaterialIndex(int part);
    // One change counter per kind (0 the face materials, 1 the interval
    // sets), bumped by the editors that change them in place: a counter of
    // -1 (never counted) becomes 1, any other grows by 1.
    void bumpChangeCount(int kind);
    int changeCount(int kind) const { return kind == 0 || kind == 1 ? changeCounts_[kind] : 0; }
    BuildAxis buildAxis() const { return buildAxis_; }
    void setBuildAxis(BuildAxis axis);
    double buildAngleStart() const { return buildAngleStart_; }
    void setBuildAngleStart(double degrees);
    double buildAngleEnd() const { return buildAngleEnd_; }
    void setBuildAngleEnd(double degrees);

    // The lathe end caps (front = top, back = bottom); the aux values are
    // the noodle's end positions.
    EndCapKind backEndCap() const { return backEndCap_; }
    void setBackEndCap(EndCapKind kind);
    double backEndCapSize() const { return backEndCapSize_; }
    void setBackEndCapSize(double size);
    double backEndCapAux() const { return backEndCapAux_; }
    EndCapKind frontEndCap() const { return frontEndCap_; }
    void setFrontEndCap(EndCapKind kind);
    double frontEndCapSize() const { return frontEndCapSize_; }
    void setFrontEndCapSize(double size);
    double frontEndCapAux() const { return frontEndCapAux_; }

    // --- Bevel profiles ---

    // The profile perim names, or null.
    Profile* perimeterProfile() const;
    // The perimeter profile while the hole tracks it, else the one hole
    // names, or null.
    Profile* holeProfile() const;
    const NameHandle& perimeterName() const { return perim_; }
    const NameHandle& holeName() const { return hole_; }
    // The name need not belong to a member yet; the hole follows while it
    // tracks the perimeter. Relinks and pushes.
    int setPerimeterProfileByName(const char* name);
    // Only while the hole does not track the perimeter.
    int setHoleProfileByName(const char* name);
    FlattenedProfilePort& perimeterPort(DetailLevel level);
    FlattenedProfilePort& holePort(DetailLevel level);

    // --- Material intervals ---

    const ProfileProperty& perimeterProperties() const { return perimProperties_; }
    const ProfileProperty& holeProperties() const { return holeProperties_; }
    const ProfilePropertyEntry* perimeterProperty(int shape) const;
    // The perimeter set's entry while the hole tracks the intervals.
    const ProfilePropertyEntry* holeProperty(int shape) const;
    // Replaces the bands of shape (every shape of the profile for a negative
    // index); the three perimeter ports take fresh stamps and settings are
    // pushed.
    int setPerimeterInterval(int shape, const GrowArray<MaterialInterval>& bands);
    // The same for the hole; no bands change while the hole tracks the
    // perimeter intervals, but the ports are restamped anyway.
    int setHoleInterval(int shape, const GrowArray<MaterialInterval>& bands);
    // Adds entries for the shapes of the perimeter profile that have none.
    void extendPerimeterProperties();
    // Drops the entries beyond the perimeter profile's shape count.
    void trimPerimeterProperties();
    // Adds entries for the shapes of the hole profile that have none, each a
    // copy of the last entry's bands.
    void extendHoleProperties();

    // --- Part materials ---

    // The side's part materials (front when front) and part stacks.
    GrowArray<MaterialStack>& partMaterials(bool front) {
        return front ? frontPartMaterials_ : backPartMaterials_;
    }
    GrowArray<MaterialStack>& partStacks(bool front) {
        return front ? frontPartStacks_ : backPartStacks_;
    }
    // The stack of part 0..5, the array grown with "defaultMtl" stacks up to
    // it; null for any other part.
    MaterialStack* partMaterialStack(int part, bool front);
    MaterialStack* partStack(int part, bool front);
    // Store a copy at part (0..5; other parts are refused with -1).
    int setPartMaterialStack(int part, const MaterialStack& stack, bool front);
    int setPartStack(int part, const MaterialStack& stack, bool front);
    // Puts the scene's material of that name into the part's material and
    // stack (unknown names change nothing), then pushes.
    void setPartMaterial(int part, const char* material, bool front);
    // "defaultMtl" for every part of both sides.
    void resetPartMaterials();
    void collectMaterials(bool front, GrowArray<NameHandle>& out) const;
    // Set the first, respectively the second, cache mark of every material of the front part
    // materials.
    void markMaterialsUsed(bool on);
    void markMaterialsUsedSecond(bool on);
    // True when a material of the front or back part materials shows animated media (a movie).
    bool hasAnimatedMedia() const;
    // Appends the media of the front and back part materials' materials to list.
    void collectMedia(std::vector<ImageFile*>& list) const;

    // --- Comparison ---

    enum class Aspect : int {
        Perimeter = 0,
        Hole = 1,
        PerimeterProperties = 2,
        HoleProperties = 3,
        Materials = 4,
    };
    bool sameSetting(Aspect aspect, const ObjectXStyle& other) const;

private:
    std::vector<ObjectX*> users_;
    bool usersComplete_ = false;

    void initPorts();
    void copyValues(const ObjectXStyle& source);
    void settleProfiles(const ObjectXStyle& source, int mode, bool assigning);
    void copyStacks(const ObjectXStyle& source, int materialsMode, int stacksMode);
    // A profile name as read, cut to its library name when that names a
    // library profile of the scene ("Arch.2" for the library's "Arch").
    std::string resolveLibraryName(const char* name) const;
    const NameHandle& effectiveHole() const { return trackProfile_ ? perim_ : hole_; }
    int setIntervals(ProfileProperty& set, int shape, const GrowArray<MaterialInterval>& bands,
                     Profile* profile);

    int perimCommand(CommandIO& io);
    int holeCommand(CommandIO& io);
    int extrusionStyleCommand(CommandIO& io);
    template <unsigned Bit>
    int partCommand(CommandIO& io);
    int perimXScaleCommand(CommandIO& io);
    int holeXScaleCommand(CommandIO& io);
    template <double ObjectXStyle::*Field>
    int doubleCommand(CommandIO& io);
    int frontMtlidxCommand(CommandIO& io);
    int backMtlidxCommand(CommandIO& io);
    int mitreMethodCommand(CommandIO& io);
    int materialCommand(CommandIO& io);
    int backMaterialCommand(CommandIO& io);
    int readPartMaterial(CommandIO& io, bool front);
    int trackProfileCommand(CommandIO& io);
    int trackPropertiesCommand(CommandIO& io);
    int trackXScaleCommand(CommandIO& io);
    int buildAngleStartCommand(CommandIO& io);
    int buildAngleEndCommand(CommandIO& io);
    int buildAxisCommand(CommandIO& io);
    int endCapCommand(CommandIO& io);
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    ExtrusionStyle extrusionStyle_ = ExtrusionStyle::Vivid;
    NameHandle perim_;
    NameHandle hole_;
    int frontMtlidx_ = 0;
    int backMtlidx_ = 0;
    int changeCounts_[2] = {0, 0};
    ProfileProperty perimProperties_;
    ProfileProperty holeProperties_;
    GrowArray<MaterialStack> frontPartMaterials_;
    GrowArray<MaterialStack> backPartMaterials_;
    GrowArray<MaterialStack> frontPartStacks_;
    GrowArray<MaterialStack> backPartStacks_;
    unsigned partFlags_;
    MitreMethod mitreMethod_ = MitreMethod::Fast;
    double spikeAngle_ = 0.0;
    double pullBackDistance_ = 0.1;
    double frontFaceOffset_ = 0.0;
    double perimXScale_ = 1.0;
    double holeXScale_ = 1.0;
    double depth_ = 8.0;
    bool trackProfile_ = true;
    bool trackProperties_ = true;
    bool trackXScale_ = true;
    EndCapKind backEndCap_ = EndCapKind::Flat;
    double backEndCapSize_ = 50.0;
    double backEndCapAux_ = 0.0;
    EndCapKind frontEndCap_ = EndCapKind::Flat;
    double frontEndCapSize_ = 50.0;
    double frontEndCapAux_ = 0.0;
    BuildAxis buildAxis_ = BuildAxis::Z;
    double buildAngleStart_ = 0.0;
    double buildAngleEnd_ = 360.0;

    // Preview2D, Preview, Render; perimeter then hole.
    std::unique_ptr<FlattenedProfilePort> perimPorts_[kDetailLevelCount];
    std::unique_ptr<FlattenedProfilePort> holePorts_[kDetailLevelCount];
};
