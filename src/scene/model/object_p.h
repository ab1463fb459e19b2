// Primitive objects and imported meshes.
//
// An ObjectP is the scene object whose mesh is not extruded from a profile:
// a parametric primitive (sphere, plane, cube, slab, cylinder, cone, torus,
// three- and four-sided pyramid, disk) rebuilt from a few numbers whenever
// they change (primitive_mesh.cpp), a null (an empty node used as a pivot or
// as the group of a text block's characters), or a custom object that
// carries an imported or converted mesh of its own (custom_geometry.cpp).
//
// Its eight ports feed the fifteen ports of Object: the primitive mesh per
// level ("PreviewPrimitive", "RenderPrimitive") or the stored custom mesh
// ("CustomGeometry"), the dynamic mesh of each ("PreviewPrimitiveDyn",
// "RenderPrimitiveDyn", "CustomGeometryDyn") and the per-element
// interpolation data for the software renderer ("PreviewElementInterp",
// "RenderElementInterp"). A primitive has two independent chains, Preview
// and Render, each built at its own smoothness; a custom object one chain
// shared by both levels.
#pragma once

#include <memory>
#include <string>

#include "core/path_name.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"

class GeometryCmd;

enum PrimitiveType : int {
    kPrimitiveCustom = 0,
    kPrimitiveSphere = 1,
    kPrimitivePlane = 2,
    kPrimitiveCube = 3,
    kPrimitiveCylinder = 4,
    kPrimitiveCone = 5,
    kPrimitiveTorus = 6,
    kPrimitivePyramid3 = 7,
    kPrimitivePyramid4 = 8,
    kPrimitiveDisk = 9,
    kPrimitiveNull = 10,
    kPrimitiveGroupNull = 11,
    kPrimitiveSlab = 12,
};

// The name a type is written as ("CUSTOM" for 0 and every unknown code).
const char* primitiveTypeName(int type);
// The type of an exact name; -1 for "CUSTOM" and any other text.
int primitiveTypeFromName(const char* text);

// Model file formats of imported meshes.
enum ModelFileType : int {
    kModelQVO = 0,
    kModelFACT = 1,
    kModelC4D = 2,
    kModelOBJ = 3,
    kModelDXF = 4,
    kModelLWO = 5,
    kModel3DS = 6,
    kModelFBX = 7,
    kModelUnknown = 8,
};

// The most segments a level's smoothness gives a primitive. Smoothness
// values come from files: beyond this the mesh would grow without bound
// (a torus has about 12 n^2 vertices), so larger values build this many.
constexpr int kMaxPrimitiveSegments = 512;

class ObjectP : public Object {
public:
    class PrimitiveSettings;
    class PrimitivePort;
    class CustomGeometrySettings;
    class CustomGeometryPort;
    class ElementInterpPort;
    struct ElementInterpData;

    // For reading and for new primitives: a custom object of the defaults,
    // change flags 0x07, hard shading angle -1 (the built normals are kept),
    // transform order "trs".
    ObjectP(Scene* scene, const char* name);
    // A copy of templateObject under name: settings, stacks and meshes;
    // change flags the template's | 0x07; transform order "tsr".
    ObjectP(Scene* scene, const char* name, const ObjectP& templateObject);
    // A custom object whose mesh is a copy of mesh; change flags 0x07,
    // transform order "tsr"; every other value as for a new object.
    ObjectP(Scene* scene, const char* name, const PackedObjDB& mesh);
    // A copy into scene (name by copy mode) whose material stacks resolve
    // in scene; the primitive meshes are rebuilt, not copied.
    ObjectP(Scene* scene, const ObjectP& templateObject, int mode);
    ~ObjectP() override;

    const char* className() const override { return "ObjectP"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    int writeCommands(CommandIO& io) override;
    void markForWrite() override;
    void linkPorts() override;
    void pushSettings() override;
    int rename(const char* name) override;

    Box3D localBounds(DetailLevel level) override;
    void* gradients(DetailLevel level) override;
    void* evaluateWorldGeometry(DetailLevel level) override;
    void simulateSpringSystem(double frame, bool useFrame) override;
    bool isClosedSolid() override;
    DetailLevel upToDateLevel(DetailLevel level) override;
    PackedObjDB* baseGeometry(DetailLevel level, uint64_t* stamp = nullptr) override;
    void collectMaterialNames(GrowArray<NameHandle>& out, bool front) override;
    bool sameMaterialsAs(int mode, const Object& other) override;
    int elementMaterialQuery(SurfaceSample& hit, FragmentPlanes& sample) const override;
    void resetMaterials() override;
    void setMaterial(int part, const char* name, bool front) override;
    GrowArray<MaterialStack>* materialStacks(bool front) override;
    GrowArray<MaterialStack>* materialAssignments(bool front) override;
    MaterialStack* materialForElement(int element, bool front, DetailLevel level) override;
    int elementPart(int element, bool front, DetailLevel level) const override;
    bool geometryIsStale(DetailLevel level) override;
    int updateGeometry(DetailLevel level) override;
    Box3D levelBounds(DetailLevel level) override { return localBounds(level); }
    DetailLevel effectiveLevel(DetailLevel level) const override;

    // --- Parameters ---

    int primitiveType() const { return primitiveType_; }
    // Stores the type, relinks the ports and pushes.
    void setPrimitiveType(int type);
    double primValue1() const { return primVal_[0]; }
    double primValue2() const { return primVal_[1]; }
    double primValue3() const { return primVal_[2]; }
    // Each setter applies the coupling of the kind (a sphere keeps all three
    // equal; a cylinder, cone and pyramid keep the third equal to the first)
    // and pushes.
    void setPrimValue1(double x);
    void setPrimValue2(double x);
    void setPrimValue3(double x);
    // Applies the coupling to the current values and pushes; other kinds are
    // left alone.
    void couplePrimValues();
    int meshType() const { return meshType_; }
    void setMeshType(int type);
    int nullType() const { return nullType_; }
    void setNullType(int type);
    // true for an index above 5.
    bool faceOn(int index) const;
    // Stores for 0..5 only, then pushes.
    void setFaceOn(int index, bool on);
    int planeColumns() const { return planeColumns_; }
    int planeRows() const { return planeRows_; }
    void setPlaneCounts(int columns, int rows);

    const PathName& fileName() const { return fileName_; }
    void setFileName(const PathName& path) { fileName_ = path; }
    int fileType() const { return fileType_; }
    void setFileType(int type) { fileType_ = type; }
    // "FACT" 1 ... "FBX" 7, "Unknown" 8; every other text 0.
    void setFileTypeByName(const char* text);
    const char* fileTypeName() const;
    const char* originalName() const { return origName_.c_str(); }
    void setOriginalName(const char* text);

    bool isNullPrimitive() const { return isNullPrimitiveType(primitiveType_); }
    bool isNullOfTypeOne() const { return isNullPrimitive() && nullType_ == 1; }
    static bool isNullPrimitiveType(int type) {
        return type == kPrimitiveNull || type == kPrimitiveGroupNull;
    }

    // The dynamic port of a level: RenderPrimitiveDyn for any level but
    // Preview and PreviewPrimitiveDyn for Preview; CustomGeometryDyn for a
    // custom object.
    ObjectDynPort* dynamicPort(DetailLevel level) const;
    PrimitivePort* primitivePort(DetailLevel level) const;
    CustomGeometryPort* customGeometryPort() const { return customPort_; }
    ElementInterpPort* elementInterpPort(DetailLevel level) const;

    // --- Custom geometry ---

    // The stored mesh of a custom object (what object files store).
    PackedObjDB& customMesh();
    const PackedObjDB& customMesh() const;
    // Copies the CustomGeometryDyn mesh into the custom mesh.
    void commitImportedGeometry();
    // Takes all six meshes of other (see the file's comment).
    void copyGeometryFrom(const ObjectP& other);
    // Overwrite this object with other: copy mode 0 (all meshes) and 4 (the
    // custom meshes only, assignments reusing materials of the same name).
    void copyAllFrom(const ObjectP& other);
    void copyImportedFrom(const ObjectP& other);
    void markBoundsStale() { addChangeFlags(kChangeClusterBounds); }
    // Gives every vertex of the custom mesh the saved texture coordinate
    // (or, with list and no capture, the list's); with capture the list
    // first receives the current ones. Nothing unless the saved list holds
    // one entry per vertex.
    void applySavedTexCoords(GrowArray<TexCoord2F>* list, bool capture);
    const GrowArray<TexCoord2F>& savedTexCoords() const { return savedTexCoords_; }
    // Spherical texture coordinates for a custom mesh that has none.
    void assignSphericalTexCoords();

private:
    void buildPorts();
    void initDefaults();
    void copyParametersFrom(const ObjectP& other);
    void copyStacksFrom(const ObjectP& other, int assignmentMode, int stackMode);
    void copyObjectAndParametersFrom(const ObjectP& other, int assignmentMode);
    int segmentsFor(DetailLevel level) const;

    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);
    int selectedCommand(CommandIO& io);
    int materialCommand(CommandIO& io, bool front);
    int frontMaterialCommand(CommandIO& io) { return materialCommand(io, true); }
    int backMaterialCommand(CommandIO& io) { return materialCommand(io, false); }
    int filenameCommand(CommandIO& io);
    int fileTypeCommand(CommandIO& io);
    int origNameCommand(CommandIO& io);
    int hardShadingAngleCommand(CommandIO& io);
    int primitiveTypeCommand(CommandIO& io);
    int nullTypeCommand(CommandIO& io);
    template <int Index>
    int primValueCommand(CommandIO& io);
    template <int Index>
    int faceOnCommand(CommandIO& io);
    template <bool Render>
    int flatCommand(CommandIO& io);
    template <bool Render>
    int smoothnessCommand(CommandIO& io);
    int meshTypeCommand(CommandIO& io);

    PathName fileName_;
    int fileType_ = kModelUnknown;
    std::string origName_;
    int primitiveType_ = kPrimitiveCustom;
    double primVal_[3] = {200.0, 0.0, 0.0};
    int meshType_ = 0;
    int nullType_ = 0;
    bool faceOn_[6] = {true, true, true, true, true, true};
    int planeColumns_ = 0;
    int planeRows_ = 0;
    int32_t reserved_ = 0;
    std::unique_ptr<GeometryCmd> geometryReader_;
    GrowArray<MaterialStack> frontAssignments_{0, 10};
    GrowArray<MaterialStack> backAssignments_{0, 10};
    GrowArray<MaterialStack> frontStacks_{0, 10};
    GrowArray<MaterialStack> backStacks_{0, 10};
    GrowArray<TexCoord2F> savedTexCoords_{0, 10};

    // The eight ports live in one block (object_p.cpp), built in the order
    // of the pointers below: one allocation instead of eight.
    struct PortBlock;
    std::unique_ptr<PortBlock> portBlock_;
    PrimitivePort* previewPrimitive_ = nullptr;
    PrimitivePort* renderPrimitive_ = nullptr;
    CustomGeometryPort* customPort_ = nullptr;
    ObjectDynPort* previewDyn_ = nullptr;
    ObjectDynPort* renderDyn_ = nullptr;
    ObjectDynPort* customDyn_ = nullptr;
    // Kept by evaluateWorldGeometry for elementMaterialQuery; owned by the
    // port that computed it.
    const ElementInterpData* elementInterpData_ = nullptr;
    ElementInterpPort* previewInterp_ = nullptr;
    ElementInterpPort* renderInterp_ = nullptr;
};

// Creators of primitives in a scene (which owns them): the type, then the
// values through the setters so that the coupling applies.
ObjectP* createSpherePrimitive(Scene* scene, const char* name, double radius);
ObjectP* createCylinderPrimitive(Scene* scene, const char* name, double radius, double height);
ObjectP* createConePrimitive(Scene* scene, const char* name, double radius, double height);
ObjectP* createCubePrimitive(Scene* scene, const char* name, double x, double y, double z);
ObjectP* createPlanePrimitive(Scene* scene, const char* name, double width, double height,
                              int meshType);
// GROUP_NULL for null type 1, NULL otherwise; all values 0.
ObjectP* createNullPrimitive(Scene* scene, const char* name, int nullType);
// A node object of that name: a copy of templ when given, else a NULL primitive.
ObjectP* createObjectP(Scene* scene, const char* name, const ObjectP* templ);
