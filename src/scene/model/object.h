// The geometric scene object, from which primitives (ObjectP), extruded
// objects (ObjectX) and clusters derive. Every object has member type Object
// and is created, listed and deleted through its scene.
//
// An object adds to its node what every object shares: the kind code, the
// option and change-flag words, the hard shading angle, one smoothness per
// DetailLevel, the coordinate scale and offset of 2D drawing, the material
// stacks per part and side, the warps and the displacement that the
// dynamic-geometry step applies, and fifteen output ports that deliver
// bounds, display geometry, world vertices, world normals and texture
// gradients per level (object_ports.h). Bounds, picking and the volume test
// are in object_bounds.cpp; the texture application and the displacement in
// object_mapping.cpp.
//
// The concrete class builds each level's source mesh and links it to the
// object's ports; the operations that depend on it are virtual. Their bodies
// here answer as an object without geometry or materials does.
//
// Where the methods of Object live:
//   object.cpp           the object, placement, materials and keywords
//   object_bounds.cpp    bounds, centring, ray picking, the volume test
//   object_elements.cpp  the element transform and small queries
//   object_mapping.cpp   texture application and displacement

#pragma once

#include <cstdint>
#include <memory>

#include "core/box.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "geometry/part_material_styles.h"
#include "scene/model/dag_node.h"
#include "scene/model/warp_instance.h"

class MaterialStack;
class PackedObjDB;
class SampledImage;
class SpringLattice;
struct FragmentPlanes;
struct SurfaceSample;

// The concrete class of an object, known without a string compare.
enum class ObjectKind : int { Plain = 0, Primitive = 1, Extruded = 2, Cluster = 3 };

// Bits of the option word.
enum ObjectOption : unsigned {
    kObjectOptionNew = 0x08u,         // set in every new object
    kObjectHasFragments = 0x20u,      // "has_fragments": split into fragment children
    kObjectIsFragment = 0x40u,        // "is_fragment": a fragment child of its parent
    kObjectAnimateFragments = 0x80u,  // "animate_fragments": drawn through its fragments
};

// Bits of the change-flag word (other subsystems add their own).
enum ObjectChange : unsigned {
    kChangeGeometry = 0x01u,        // geometry must be rebuilt
    kChangeClusterBounds = 0x02u,   // a cluster's bounds must be recomputed
    kChangeShape = 0x04u,           // the shape itself changed
    kChangeClusterUpdated = 0x08u,  // a cluster was brought up to date
    kChangeRenderUpdate = 0x10u,    // the last cluster update was at Render level
    kChangeWarps = 0x20u,           // the object carries warps at this frame
};

// The hard shading angle new objects take and deformed normals are rebuilt
// with (degrees; 40 until the preferences set it).
double defaultHardShadingAngle();
void setDefaultHardShadingAngle(double angle);
double defaultAuxiliaryFactor();
void setDefaultAuxiliaryFactor(double factor);

// The highest material part an object has (parts 0 to 5: face, bevels,
// sides and the like).
constexpr int kMaxMaterialPart = 5;

class Object : public DAGNode, public PartMaterialStyles {
public:
    class BoundsPort;
    class DisplayGeometryPort;
    class WorldVertexPort;
    class WorldNormalPort;
    class GradientsPort;
    class ObjectDynPort;
    class WorldCoordinateSettings;
    class ObjectDynSettings;
    class DisplayGeometrySettings;

    // Values that the object keeps and copies for its subclasses; their
    // meaning is given by the classes that read them.
    struct CarriedValues {
        uint8_t bytes[2] = {0, 0};
        uint8_t byte = 1;
        int32_t value = 0;
        double doubles[3] = {0, 0, 0};
        // Primitive and mapping switches; ObjectP reads the fourth as flipV.
        uint8_t switches[5] = {0, 0, 0, 0, 1};
    };

    // A new object with the defaults (initDefaults).
    Object(Scene* scene, const char* name);
    // Takes flags and Transform from templateObject, then copyFrom it.
    Object(Scene* scene, const char* name, const Object& templateObject);
    // A copy of other into scene (name by copy mode), then copyFrom it.
    Object(Scene* scene, const Object& other, int mode);
    ~Object() override;

    MemberType memberType() const override { return MemberType::Object; }

    // The node's lines, then "hardShadingAngle".
    int writeCommands(CommandIO& io) override;
    // The node's keywords, the three fragment options and
    // "hardShadingAngle".
    static const KeywordTable& keywords();
    // With a spring lattice the identity (the lattice works in world
    // coordinates); otherwise the node's world matrix.
    const Matrix4x4& worldMatrix() override;

    // --- Bounds and picking (object_bounds.cpp) ---

    // The box of localBounds at effectiveLevel(level).
    virtual Box3D bounds(DetailLevel level);
    Box3D bounds() override { return bounds(DetailLevel::Preview); }
    // localBounds at effectiveLevel(level) in world coordinates; a NULL
    // primitive is placed at its origin too.
    virtual Box3D worldBounds(DetailLevel level);
    Box3D worldBounds() override { return worldBounds(DetailLevel::Preview); }
    virtual Box3D previewBounds() { return localBounds(DetailLevel::Preview); }
    // The hierarchy box moved to stand on y = 0, centred in x and z; point
    // becomes its centre (a childless NULL primitive: the point box at its
    // placement, point untouched).
    virtual void centeredBounds(Box3D* box, Vector3D* point);
    // Moves the pivot to the centre of the members' world box (the
    // object's descendants when members is null) and, when members were
    // given, re-parents them under this object. Returns the centre in the
    // object's frame.
    virtual Vector3D centerOrigin(const GrowArray<NameHandle>* members);
    Box3D levelWorldBounds(DetailLevel level);
    Box3D boundsInParent(DetailLevel level);
    Box3D hierarchyWorldBounds(DetailLevel level, bool oneLevel);
    Box3D hierarchyBounds(DetailLevel level, bool oneLevel, const Matrix4x4* matrix);
    // Whether the segment (world space, or object space with identity)
    // hits the object. *parameter holds the best t so far (0..1) and gets
    // the new one; *element the element hit (-1 for a hit on the box
    // alone). Hit details are written when point is given: the point in
    // world coordinates, the texture coordinate and the turned normal.
    bool pickSegment(const Vector3D& start, const Vector3D& end, int* element, double* parameter,
                     Vector3D* point, Vector3D* texCoord, Vector3D* normal, bool identity,
                     bool preview2D);
    // Whether the Preview base geometry reaches into the volume of the eight
    // corners (world space, or object space with identity).
    bool intersectsVolume(const Vector3D corners[8], bool identity);

    // --- Geometry ---

    virtual void* gradients(DetailLevel) { return nullptr; }
    virtual void* evaluateWorldGeometry(DetailLevel) { return nullptr; }
    // Runs an attached lattice to the frame (frame 0 without useFrame).
    virtual void simulateSpringSystem(double frame, bool useFrame);
    // Copies the Transform and the copied values (not the kind, the
    // absolute-material flag, the coordinate-scale switch, the warps, the
    // warp frame or the change flags).
    virtual void copyFrom(const Object& other);
    // Stores the angle, raises change flag 0x01 and pushes settings; with
    // applyNow the Preview base geometry's normals are rebuilt with it
    // first, and that geometry is returned.
    virtual PackedObjDB* setHardShadingAngle(double angle, bool applyNow);
    virtual void setText(const char*) {}
    virtual bool isClosedSolid() { return false; }
    virtual DetailLevel upToDateLevel(DetailLevel level) { return level; }
    // The level's source mesh, or null; stamp (when given) gets the change
    // stamp of the port that holds it.
    virtual PackedObjDB* baseGeometry(DetailLevel, uint64_t* stamp = nullptr);
    virtual void collectMaterialNames(GrowArray<NameHandle>&, bool) {}
    virtual bool sameMaterialsAs(int, const Object&) { return false; }
    // Fills the sample record of one renderer hit; -1 when the object has
    // no world geometry.
    virtual int elementMaterialQuery(SurfaceSample&, FragmentPlanes&) const { return -1; }
    virtual void resetMaterials() {}
    virtual void setMaterial(int, const char*, bool) {}
    virtual void setMaterialFor(SceneMember*, int part, const char* name, bool front) {
        setMaterial(part, name, front);
    }
    virtual int materialPartOf(SceneMember*, int fallbackPart) { return fallbackPart; }
    // The effective (true: front) stacks, or null.
    virtual GrowArray<MaterialStack>* materialStacks(bool) { return nullptr; }
    // The assigned stacks, or null.
    virtual GrowArray<MaterialStack>* materialAssignments(bool) { return nullptr; }
    const GrowArray<MaterialStack>* materialAssignments(bool front) const {
        return const_cast<Object*>(this)->materialAssignments(front);
    }
    virtual MaterialStack* materialForElement(int, bool, DetailLevel) { return nullptr; }
    virtual int elementPart(int, bool, DetailLevel) const { return -1; }
    virtual bool geometryIsStale(DetailLevel) { return false; }
    virtual int updateGeometry(DetailLevel) { return 0; }
    virtual int updateHierarchyGeometry() { return 0; }
    virtual Box3D levelBounds(DetailLevel level) { return localBounds(level); }
    virtual DetailLevel effectiveLevel(DetailLevel level) const { return level; }
    // Hands settings (when given) to the display-geometry port of
    // effectiveLevel(level), evaluates it and returns its output (a
    // PackedObjDB), or null.
    virtual PackedObjDB* displayGeometry(DetailLevel level, DisplayGeometrySettings* settings);
    virtual bool canConvert() const { return false; }
    virtual void onDeselected() {}
    virtual void onSelected() {}

    // --- Options, flags, values ---

    ObjectKind kind() const { return kind_; }
    unsigned changeFlags() const { return changeFlags_; }
    bool hasChangeFlags(unsigned bits) const { return (changeFlags_ & bits) != 0; }
    // Sets the given change-flag bits.
    virtual void addChangeFlags(unsigned bits) { changeFlags_ |= bits; }
    void clearChangeFlags(unsigned bits) { changeFlags_ &= ~bits; }
    // Raises change flags 0x04 and 0x01, pushes settings and links ports.
    void markGeometryChanged();

    void setOption(unsigned bits, bool on);
    bool hasOption(unsigned bits) const { return (optionWord_ & bits) != 0; }
    unsigned optionWord() const { return optionWord_; }
    // Whether the object takes part in rendering: with option 0x40, exactly
    // when its parent (an object) has option 0x80; otherwise unless it has
    // both 0x80 and 0x20 itself.
    bool isRendered() const;

    double hardShadingAngle() const { return hardShadingAngle_; }
    // How the animation treats the object as part of a group: 0 none, 1 hard, 2 soft.
    int groupType() const { return groupType_; }
    void setGroupType(int type) { groupType_ = type; }
    // The drawing opacity (1 opaque) that animation fades set each frame; it multiplies
    // every shaded colour of the object.
    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { opacity_ = opacity; }
    double auxiliaryFactor() const { return auxiliaryFactor_; }
    void setAuxiliaryFactor(double factor) { auxiliaryFactor_ = factor; }
    double smoothness(DetailLevel level) const;
    // Follows the Preview smoothness: the value passed is not used.
    virtual void setPreview2DSmoothness(double value);
    // On a change: stores the value as Preview and Preview2D smoothness and
    // pushes settings.
    virtual void setPreviewSmoothness(double value);
    virtual void setRenderSmoothness(double value);

    bool usesCoordinateScale() const { return usesCoordinateScale_; }
    void setUsesCoordinateScale(bool on) { usesCoordinateScale_ = on; }
    const Vector3D& coordinateScale() const { return coordinateScale_; }
    void setCoordinateScale(const Vector3D& scale) { coordinateScale_ = scale; }
    const Vector3D& coordinateOffset() const { return coordinateOffset_; }
    void setCoordinateOffset(const Vector3D& offset) { coordinateOffset_ = offset; }
    // With the switch on, x / scale.x (no division for a scale below
    // 0.00001 in size) minus offset.x; otherwise x.
    double toScaledX(double x) const;
    double toScaledY(double y) const;

    // The material-inheritance flag: parts without a material of their own
    // take the parent object's stack.
    bool copyFlag() const { return inheritMaterial_; }
    void setCopyFlag(bool on) { inheritMaterial_ = on; }
    bool hasAbsoluteMaterial() const { return hasAbsoluteMaterial_; }
    void setHasAbsoluteMaterial(bool on) { hasAbsoluteMaterial_ = on; }
    double visibility() const { return visibility_; }
    void setVisibility(double value) { visibility_ = value; }
    int geometryVersion() const { return geometryVersion_; }
    void setGeometryVersion(int version) { geometryVersion_ = version; }
    CarriedValues& carried() { return carried_; }
    const CarriedValues& carried() const { return carried_; }

    // --- Displacement ---

    const std::shared_ptr<const SampledImage>& displacementImage() const {
        return displacementImage_;
    }
    void setDisplacementImage(std::shared_ptr<const SampledImage> image) {
        displacementImage_ = std::move(image);
    }
    double displacementAmount() const { return displacementAmount_; }
    void setDisplacementAmount(double amount) { displacementAmount_ = amount; }
    double displacementOffset() const { return displacementOffset_; }
    void setDisplacementOffset(double offset) { displacementOffset_ = offset; }
    // 0 the mean of red, green and blue; 1 red; 2 green; 3 blue; 4 alpha;
    // any other value samples 0.
    int displacementChannel() const { return displacementChannel_; }
    void setDisplacementChannel(int channel) { displacementChannel_ = channel; }
    int displacementState() const { return displacementState_; }

    const std::shared_ptr<SpringLattice>& springLattice() const { return springLattice_; }
    void setSpringLattice(std::shared_ptr<SpringLattice> lattice) {
        springLattice_ = std::move(lattice);
    }

    // --- Warps at the current frame ---

    void clearWarpInstances() { warpInstances_.count = 0; }
    void addWarpInstance(const WarpInstance& warp) { warpInstances_.append(warp); }
    void setWarpFrameMatrix(const Matrix4x4& matrix) { warpFrameMatrix_ = matrix; }
    const Matrix4x4& warpFrameMatrix() const { return warpFrameMatrix_; }
    const GrowArray<WarpInstance>& warpInstances() const { return warpInstances_; }
    // Raises change flag 0x20 when warps are present, then pushes settings
    // and links ports.
    void commitWarpInstances();

    void replaceWarpInstances(const GrowArray<WarpInstance>& warps) { warpInstances_ = warps; }

    // --- Element transform (object_elements.cpp) ---

    // The placement that the element transform carries a base geometry into: positions by
    // the element matrix, normals by the element normal matrix. The three further matrices
    // are carried for subclasses; all five are copied with the object.
    const Matrix4x4& elementMatrix() const { return elementMatrix_; }
    void setElementMatrix(const Matrix4x4& matrix) { elementMatrix_ = matrix; }
    const Matrix4x4& elementNormalMatrix() const { return elementNormalMatrix_; }
    void setElementNormalMatrix(const Matrix4x4& matrix) { elementNormalMatrix_ = matrix; }
    Matrix4x4& placementMatrix(int i) { return placementMatrices_[i]; }
    const Matrix4x4& placementMatrix(int i) const { return placementMatrices_[i]; }
    // One box per element, and one per triangle, of the last element transform.
    const GrowArray<Box3D>& elementBounds() const { return elementBounds_; }
    const GrowArray<Box3D>& triangleBounds() const { return triangleBounds_; }
    // Moves the vertices of the mesh's element that moved holds no mark for (marking them)
    // and stores the element's box at its index of elementBounds (grown as needed). moved
    // has one mark per vertex of the mesh.
    void transformElement(PackedObjDB& mesh, int element, GrowArray<uint8_t>& moved);
    // Stores the box of triangle i of the mesh's triangle list at index i of triangleBounds.
    void storeTriangleBounds(const PackedObjDB& mesh, int triangle);
    // Carries the whole Render base geometry into the placement, element by element on the
    // OpenMP team, each vertex moved exactly once; elementBounds gets one box per element.
    // False when there is no Render base geometry.
    bool transformElements();

    // --- Smaller queries ---

    // n when the parent is named "|VIVID_GROUP" followed by n, else 0.
    int parentGroupNumber() const;
    // The MappingFlag bits of every assigned stack of both sides.
    int allMappingFlags() const;
    // Takes every fragment child (option 0x40) out of the child list.
    void removeFragmentChildren();
    // Whether the segment hits the object, without hit details.
    bool hitsSegment(const Vector3D& start, const Vector3D& end);

    // --- Materials ---

    // The assigned stack of part 0..5 (null for another part or without
    // assignments); missing stacks up to the part are created as one
    // "defaultMtl" layer.
    MaterialStack* materialStack(int part, bool front);
    void setMaterialStack(int part, const MaterialStack& stack, bool front);
    // The effective stack, created like materialStack.
    MaterialStack* effectiveMaterialStack(int part, bool front);
    void setEffectiveMaterialStack(int part, const MaterialStack& stack, bool front);
    // A one-layer stack of the material (a NameHandle into this scene).
    MaterialStack materialStackForMaterial(const NameHandle& material) const;
    // The most layers of any assigned stack of either side, at least 1.
    int maxLayerCount() const;

    // PartMaterialStyles, answered from the front assignments.
    int materialPartCount() const override;
    bool hasMaterialStack(int part) const override;
    bool partUsesMaterialStyle(int part, int style) const override;

    // --- Texture application and displacement (object_mapping.cpp) ---

    // Resolves each part's stack (inherited from ancestors when the copy
    // flag says so), records it as the effective stack and maps the
    // texture coordinates of every packed vertex by its first layer.
    void applyMaterialMapping(PackedObjDB& geometry);
    // Lifts each position along z by the displacement image's value at the
    // vertex's texture coordinate.
    void applyDisplacement(PackedObjDB& geometry) const;

    // --- Hierarchy ---

    // Appends a handle of every descendant, depth first; each before its
    // own descendants, or after them with childrenFirst.
    void collectReferencedMembers(GrowArray<NameHandle>& out, bool childrenFirst) const;
    bool isShownAsUnit() const;
    bool isAnimationUnit() const;

    // The port of a level.
    BoundsPort* boundsPort(DetailLevel level) const;
    DisplayGeometryPort* displayGeometryPort(DetailLevel level) const;
    WorldVertexPort* worldVertexPort(DetailLevel level) const;
    WorldNormalPort* worldNormalPort(DetailLevel level) const;
    GradientsPort* gradientsPort(DetailLevel level) const;

protected:
    void setKind(ObjectKind kind) { kind_ = kind; }

private:
    void buildPorts();
    void initDefaults();
    MaterialStack* stackIn(GrowArray<MaterialStack>* stacks, int part);
    bool isNullObject() const;

    template <unsigned Bit>
    static int optionCommand(CommandIO& io, CommandEnabler& target);
    int hardShadingAngleCommand(CommandIO& io);

    ObjectKind kind_ = ObjectKind::Plain;
    std::shared_ptr<const SampledImage> displacementImage_;
    double displacementAmount_ = 0.0;
    double displacementOffset_ = 0.0;
    int displacementChannel_ = 0;
    int displacementState_ = 0;
    std::shared_ptr<SpringLattice> springLattice_;
    GrowArray<WarpInstance> warpInstances_{0, 10};
    Matrix4x4 warpFrameMatrix_;
    bool inheritMaterial_ = false;
    bool hasAbsoluteMaterial_ = false;
    double hardShadingAngle_ = 40.0;
    int groupType_ = 0;
    double opacity_ = 1.0;
    double auxiliaryFactor_ = 1.0;
    double smoothnessPreview2D_ = 100.0;
    double smoothnessPreview_ = 20.0;
    double smoothnessRender_ = 50.0;
    bool usesCoordinateScale_ = false;
    Vector3D coordinateScale_{1.0, 1.0, 1.0};
    Vector3D coordinateOffset_;
    CarriedValues carried_;
    Matrix4x4 elementMatrix_;
    Matrix4x4 elementNormalMatrix_;
    Matrix4x4 placementMatrices_[3];
    GrowArray<Box3D> elementBounds_{0, 10};
    GrowArray<Box3D> triangleBounds_{0, 10};
    unsigned optionWord_ = kObjectOptionNew | kObjectAnimateFragments;
    double visibility_ = 1.0;
    unsigned changeFlags_ = 0;
    int geometryVersion_ = 0;

    // The fifteen ports live in one block (object_ports.h), built Preview2D,
    // Preview, Render per kind: one allocation an object instead of fifteen.
    struct PortBlock;
    std::unique_ptr<PortBlock> portBlock_;
    // Into the block, indexed by DetailLevel.
    BoundsPort* boundsPorts_[kDetailLevelCount] = {};
    DisplayGeometryPort* displayPorts_[kDetailLevelCount] = {};
    WorldVertexPort* vertexPorts_[kDetailLevelCount] = {};
    WorldNormalPort* normalPorts_[kDetailLevelCount] = {};
    GradientsPort* gradientsPorts_[kDetailLevelCount] = {};
};

// The node directly below the scene's Root on node's parent chain (node
// itself when its parent is the Root, the Root for the Root, null for a
// detached node).
DAGNode* topAncestor(DAGNode* node);
bool isTopLevel(DAGNode* node);
// An ObjectP that is its own top ancestor.
bool isTopLevelPrimitive(Object* object);
// An ObjectP whose primitive type is NULL or GROUP_NULL (with ofTypeOne,
// also of null type 1).
bool isNullPrimitiveObject(const SceneMember* member);
bool isNullPrimitiveObjectOfTypeOne(const SceneMember* member);

// The member as an object; null for a member of another kind and for null.
inline Object* asObject(SceneMember* member) {
    return member != nullptr && member->memberType() == MemberType::Object
               ? static_cast<Object*>(member)
               : nullptr;
}
