// Clusters: objects made of other objects.
//
// An ObjectC is a named set of member objects (its children in the scene)
// that it updates, bounds, renames, writes and deletes together, with
// material stacks of its own. It has no mesh: its base geometry is null and
// its bounds are the union of its members' boxes in its own frame. Its
// cluster type tells what it is; the only kind the program builds is the
// flag object (type Flag), which derives from ObjectC and registers itself
// with the cluster factory (member_factory.h). ObjectC leaves the gradients
// and the mapping of members to material parts to the derived class.
#pragma once

#include <deque>

#include "core/box.h"
#include "core/grow_array.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"

enum class ClusterType : int { None = 0, Flag = 1 };

class ObjectC : public Object {
public:
    // A new cluster from a template cluster: the object part and the stack
    // arrays from the template, no members, bounds to be computed.
    ObjectC(Scene* scene, const char* name, const ObjectC& templateCluster);
    // A copy of other into scene (name by copy mode), its stacks brought into
    // scene by mode; its members by name (the copies of the members, made
    // beside it, resolve them).
    ObjectC(Scene* scene, const ObjectC& other, int mode);
    // For reading: no members, shading angle -1 (smooth everything until the
    // keyword sets it), front stacks of one "defaultMtl" layer.
    ObjectC(Scene* scene, const char* name);
    // Moves every member that resolves under the Root and deletes it. A
    // member cluster that lists this one back leaves it alone.
    ~ObjectC() override;

    const char* className() const override { return "ObjectC"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The object lines, then the cluster lines (see object_c.cpp).
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Renames the cluster and every member whose name begins with the
    // cluster's name to the new name followed by the rest of its own.
    int rename(const char* name) override;
    // Marks the cluster, the materials of its stacks and every member.
    void markForWrite() override;
    // Recomputes the bounds first when change flag 0x02 is set.
    Box3D localBounds(DetailLevel level) override;
    Box3D levelBounds(DetailLevel level) override { return localBounds(level); }

    bool isClosedSolid() override { return true; }
    DetailLevel upToDateLevel(DetailLevel level) override;
    // Brings the cluster's flags up to date when the level is stale; stamp
    // gets the geometry version. Null: a cluster has no mesh.
    PackedObjDB* baseGeometry(DetailLevel level, uint64_t* stamp = nullptr) override;
    void collectMaterialNames(GrowArray<NameHandle>& out, bool front) override;
    bool sameMaterialsAs(int flag, const Object& other) override;
    int elementMaterialQuery(SurfaceSample&, FragmentPlanes&) const override { return 0; }
    void resetMaterials() override;
    void setMaterial(int part, const char* name, bool front) override;
    GrowArray<MaterialStack>* materialStacks(bool front) override {
        return front ? &effectiveFront_ : &effectiveBack_;
    }
    GrowArray<MaterialStack>* materialAssignments(bool front) override {
        return front ? &assignedFront_ : &assignedBack_;
    }
    MaterialStack* materialForElement(int element, bool front, DetailLevel level) override;
    int elementPart(int, bool, DetailLevel) const override { return 0; }
    bool geometryIsStale(DetailLevel level) override;
    // Clears change flag 0x01, raises 0x02 and 0x08, records the level and
    // raises the geometry version. 0 (nothing to report).
    int updateGeometry(DetailLevel level) override;
    // Updates the cluster when stale, then every member's hierarchy, and
    // stores the union of the members' boxes carried into the cluster's
    // frame. A member that does not resolve is skipped.
    int updateHierarchyGeometry(DetailLevel level);

    ClusterType clusterType() const { return clusterType_; }
    void setClusterType(ClusterType type) { clusterType_ = type; }
    const Box3D& clusterBounds() const { return clusterBounds_; }
    // The member objects, by name. (A deque: the reader binds each handle
    // to follow renames made later in the same load.)
    std::deque<NameHandle>& memberHandles() { return members_; }
    const std::deque<NameHandle>& memberHandles() const { return members_; }
    // Appends a handle to the named member.
    void addMemberByName(const char* name);
    // The object settings, type, stacks and shading angle of other (not its
    // members); the bounds are recomputed.
    void copyClusterFrom(const ObjectC& other);
    // The same, and the member list too (by name).
    void copyClusterWithMembersFrom(const ObjectC& other);
    // Raises change flag 0x02: the bounds are computed again on next use.
    void markBoundsStale() { addChangeFlags(kChangeClusterBounds); }
    // Sets the back-side material of a part, as setMaterial does the front.
    void setBackMaterial(int part, const char* name) { setMaterial(part, name, false); }
    // Appends the member objects that resolve, in list order.
    void collectMemberObjects(GrowArray<Object*>& out) const;

    // Whether the cluster is inside one of its walks over its members (an
    // update, a staleness check, marking, deletion). Clusters can list each
    // other (or themselves) in a file; each walk skips a cluster it is
    // already inside, so such a cycle ends instead of recursing forever.
    bool isWalking() const { return walking_; }

private:
    bool levelIsStale(DetailLevel level) const;

    int clusterTypeCommand(CommandIO& io);
    int hardShadingAngleCommand(CommandIO& io);
    int selectedCommand(CommandIO& io);
    int materialCommand(CommandIO& io);
    int flatPreviewCommand(CommandIO& io);
    int flatRenderCommand(CommandIO& io);
    int smoothnessPreviewCommand(CommandIO& io);
    int smoothnessRenderCommand(CommandIO& io);
    int objectCommand(CommandIO& io);
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    Box3D clusterBounds_;
    std::deque<NameHandle> members_;
    ClusterType clusterType_ = ClusterType::None;
    bool walking_ = false;
    GrowArray<MaterialStack> assignedFront_{0, 10};
    GrowArray<MaterialStack> assignedBack_{0, 10};
    GrowArray<MaterialStack> effectiveFront_{0, 10};
    GrowArray<MaterialStack> effectiveBack_{0, 10};
};

// "Flag" for the flag type, "None" for every other value.
const char* clusterTypeName(ClusterType type);
// Whether the text is exactly "Flag".
bool isFlagTypeName(const char* text);
// The position of the last '|' in a name, -1 when it has none.
int lastBarIndex(const char* name);
// The smoothness that an old "flatPreview" (preview set) or "flatRender"
// value stands for.
double smoothnessFromFlatness(double flatness, bool preview);
