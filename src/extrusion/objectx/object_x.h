// Extruded and bevelled objects: a face profile swept by an extrusion style.
//
// The object holds the two references (face profile and style, by name),
// the meshing settings and one chain of output ports per detail level
// (object_x_ports.h) that turns the face into the outline, the caps, the
// sides and bevels, and the dynamic geometry the views and the renderer
// read. Every setter ends by pushing settings, which marks dirty exactly the
// ports whose settings changed; geometry is rebuilt on the next evaluation.
//
// Where the methods of ObjectX live:
//   object_x.cpp               references, settings, keywords, meshing and drawing
//   object_x_chain.cpp         the port chain, level-dependent Object operations, element queries
//   text_character_object.cpp  what differs for a character of a 3D text

#pragma once

#include <memory>

#include "core/grow_array.h"
#include "core/vector.h"
#include "extrusion/objectx/object_x_style.h"
#include "scene/model/object.h"

class Profile;
class ProfileGeometry;

// Where a shape of another member is placed on the face; the object keeps
// its placement lists empty and hands them on to its settings.
struct ShapePlacement {
    NameHandle member;
    Vector2D offset;
    double scale = 1.0;
};

class ObjectX : public Object {
public:
    class FaceSettings;
    class FrontBackGeometrySettings;
    class GeometrySettings;
    class ChainPort;
    class FacePort;
    class FrontBackGeometryPort;
    class GeometryPort;
    class ElementInterpPort;
    struct ElementInterpData;

    // For reading and for new objects: change flags 7, no face, no style.
    ObjectX(Scene* scene, const char* name);
    // A copy of source within a scene copy: its face and style by the same
    // names.
    ObjectX(Scene* scene, const char* name, const ObjectX& source);
    // A copy into a scene by copy mode; the face and style are found,
    // overwritten or copied there by the mode (see object_x.cpp).
    ObjectX(Scene* scene, const ObjectX& source, int mode);
    ~ObjectX() override;

    // Overwrites this object from source: mode 0 settles face and style as
    // a mode-0 copy does, any other mode reuses members of the same names.
    void assignFrom(const ObjectX& source, int mode);

    const char* className() const override { return "ObjectX"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // Marks the object, its face profile, its style and the placed members.
    void markForWrite() override;
    // The node lines, then "face", "style", the smoothness and meshing lines.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // Also passed on to the face and the style unless they are always written.
    void setPropagatedValue(int value) override;

    // Connects the chain of every level (object_x_chain.cpp).
    void linkPorts() override;
    // Hands every port its settings from the object and its style; nothing
    // while the style does not resolve.
    void pushSettings() override;

    // --- Face and style ---

    Profile* faceProfile() const;
    ObjectXStyle* style() const;
    // Lists the object with style as one of its users (leaving the style
    // it was listed with); null lists it nowhere.
    void listWithStyle(ObjectXStyle* style);
    // Called by a style that goes while the object is listed with it.
    void forgetListedStyle(const ObjectXStyle* style) {
        if (listedStyle_ == style) listedStyle_ = nullptr;
    }
    // The same without the name lock, for render threads (see
    // NameHandle::peekMember).
    ObjectXStyle* shadingStyle() const;
    // Points the face at the name (Bezier runs of a resolved profile are
    // normalised) and relinks.
    int setFaceByName(const char* name);
    // A name that names no member falls back to "defaultObjXStyle". A new
    // style member marks the face ports dirty. Relinks and pushes.
    int setStyleByName(const char* name);
    bool usesLongExtrusion() const;
    bool isNoodle() const;
    // The style's perimeter profile for a lathe, else the face.
    Profile* outlineProfile() const;
    // The face for a lathe, else the style's perimeter profile.
    Profile* bevelViewProfile() const;
    // Sets the style's kind and marks the three face ports dirty.
    void setExtrusionStyle(ExtrusionStyle kind);
    // The Preview2D outline: for a lathe the perimeter profile flattened
    // and oriented, otherwise the face profile's. Null when there is none.
    ProfileGeometry* flattened2DOutline(bool applyModifications, bool applyMirror);
    // An extrusion becomes a lathe of its face (a new ellipse face
    // "<name>-faceProfile"), a lathe becomes an extrusion of its silhouette;
    // a noodle stays as it is.
    void convertExtrusionKind();
    // Converts a lathe object into a vector object and back; a vector
    // object made from a lathe takes bevel (when given) as its perimeter and
    // hole profile in place of the lathe's former face.
    void convertLatheVector(Profile* bevel);

    // --- Meshing ---

    bool meshingOn() const { return meshingOn_; }
    void setMeshingOn(bool on);
    const Vector2D& draftTileResolution() const { return draftTileResolution_; }
    void setDraftTileResolution(const Vector2D& size);
    const Vector2D& bestTileResolution() const { return bestTileResolution_; }
    void setBestTileResolution(const Vector2D& size);
    double draftEdgeMeshing() const { return draftEdgeMeshing_; }
    void setDraftEdgeMeshing(double step);
    double bestEdgeMeshing() const { return bestEdgeMeshing_; }
    // The tile pair and edge meshing of the draft (or best) settings.
    void draftMeshing(Vector2D& tile, double& edge) const {
        tile = draftTileResolution_;
        edge = draftEdgeMeshing_;
    }
    void bestMeshing(Vector2D& tile, double& edge) const {
        tile = bestTileResolution_;
        edge = bestEdgeMeshing_;
    }
    void setBestEdgeMeshing(double step);
    bool reverseSweep() const { return reverseSweep_; }
    int offsetRepairMode() const { return offsetRepairMode_; }
    GrowArray<ShapePlacement>& placements(DetailLevel level) {
        return level == DetailLevel::Render ? renderPlacements_ : previewPlacements_;
    }

    // --- Object operations ---

    Box3D localBounds(DetailLevel level) override;
    void* gradients(DetailLevel level) override;
    // Samples the level's geometry in world space for the renderer's queries.
    void* evaluateWorldGeometry(DetailLevel level) override;
    void simulateSpringSystem(double frame, bool useFrame) override;
    PackedObjDB* setHardShadingAngle(double angle, bool applyNow) override;
    // All four parts built (true without a style).
    bool isClosedSolid() override;
    DetailLevel upToDateLevel(DetailLevel level) override;
    PackedObjDB* baseGeometry(DetailLevel level, uint64_t* stamp = nullptr) override;
    bool sameMaterialsAs(int aspect, const Object& other) override;
    void resetMaterials() override;
    void setMaterial(int part, const char* material, bool front) override;
    GrowArray<MaterialStack>* materialStacks(bool front) override;
    GrowArray<MaterialStack>* materialAssignments(bool front) override;
    MaterialStack* materialForElement(int element, bool front, DetailLevel level) override;
    int elementPart(int element, bool front, DetailLevel level) const override;
    bool geometryIsStale(DetailLevel level) override;
    Box3D levelBounds(DetailLevel level) override { return localBounds(level); }
    // The Preview local bounds; a text character's run from 0 to its laid-out width in x.
    Box3D previewBounds() override;
    // For a text character: the Preview box placed on the character's base line and width,
    // centred in x and z, with the centre above the base line. Other objects as Object's.
    void centeredBounds(Box3D* box, Vector3D* point) override;
    // For a text character: its block takes text as its name, and the object the member name
    // of its character. Other objects ignore it.
    void setText(const char* text) override;
    // Each call stores and pushes.
    void setPreviewSmoothness(double value) override;
    void setRenderSmoothness(double value) override;
    // Only an object whose outline profile is empty converts, and never the object of a blank
    // text character (a space, a return, a line break, a placeholder).
    bool canConvert() const override;
    // Turns a text character into an ordinary extruded object: its face becomes a new file
    // profile "Converted <face>" with the glyph outline, and the object is renamed
    // "Converted <name>" (both made unique). The character profile stays in the scene.
    // Nothing for other objects.
    virtual void convertTextToProfile();
    void onDeselected() override;
    // Makes sure a face shape is selected (the first, when none is and the
    // object is not a lathe).
    void onSelected() override { selectFaceShapes(false); }
    // With invert, every face shape's selection flips, and a shape that
    // becomes selected has all its points selected; otherwise as onSelected.
    void selectFaceShapes(bool invert);
    // The names of the materials of the style's part materials of a side.
    void collectMaterialNames(GrowArray<NameHandle>& out, bool front) override;
    // Samples one hit from the last world geometry evaluated; -1 for a hit
    // that geometry does not hold.
    int elementMaterialQuery(SurfaceSample& hit, FragmentPlanes& sample) const override;

    // --- Ports ---

    FacePort& facePort(DetailLevel level) const;
    FrontBackGeometryPort& capsPort(DetailLevel level) const;
    GeometryPort& geometryPort(DetailLevel level) const;
    ObjectDynPort& dynamicPort(DetailLevel level) const;
    ElementInterpPort& elementInterpPort(DetailLevel level) const;

private:
    void buildPorts();
    void copyValuesFrom(const ObjectX& source, bool withRepairMode);
    void settleReferences(const ObjectX& source, int mode, bool assigning);
    void markFacePortsDirty();

    int faceCommand(CommandIO& io);
    int styleCommand(CommandIO& io);
    int ignoredTokenCommand(CommandIO& io);
    int ignoredSwitchCommand(CommandIO& io);
    int ignoredVectorCommand(CommandIO& io);
    int flatPreviewCommand(CommandIO& io);
    int flatRenderCommand(CommandIO& io);
    int smoothnessPreviewCommand(CommandIO& io);
    int smoothnessRenderCommand(CommandIO& io);
    int selectedCommand(CommandIO& io);
    int meshingOnCommand(CommandIO& io);
    int draftTileResolutionCommand(CommandIO& io);
    int bestTileResolutionCommand(CommandIO& io);
    int draftEdgeMeshingCommand(CommandIO& io);
    int bestEdgeMeshingCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    bool reverseSweep_ = false;
    bool meshingOn_ = false;
    Vector2D draftTileResolution_{25, 25};
    Vector2D bestTileResolution_{15, 15};
    double draftEdgeMeshing_ = 10.0;
    double bestEdgeMeshing_ = 5.0;
    NameHandle face_;
    NameHandle style_;
    // The style whose users list holds this object.
    ObjectXStyle* listedStyle_ = nullptr;
    GrowArray<ShapePlacement> previewPlacements_{0, 10};
    GrowArray<ShapePlacement> renderPlacements_{0, 10};
    int offsetRepairMode_ = 2;
    const ElementInterpData* lastElementInterp_ = nullptr;

    // Each group ordered Preview2D, Preview, Render.
    std::unique_ptr<FacePort> facePorts_[kDetailLevelCount];
    std::unique_ptr<FrontBackGeometryPort> capsPorts_[kDetailLevelCount];
    std::unique_ptr<GeometryPort> geometryPorts_[kDetailLevelCount];
    std::unique_ptr<ObjectDynPort> dynPorts_[kDetailLevelCount];
    std::unique_ptr<ElementInterpPort> interpPorts_[kDetailLevelCount];
};

// The smoothness that a legacy flatness line gives (fallback when the
// conversion comes out below 0: 20 for Preview, 50 for Render). A flatness
// of 0 or less has no meaning and gives the fallback too.
double smoothnessFromFlatness(double flatness, double fallback);

// Empties out, then appends the style of every extruded object among members
// and among the children of the groups among them (one level down), each
// style name once.
void collectObjectStyles(const GrowArray<SceneMember*>& members, GrowArray<ObjectXStyle*>& out);

// Whether an object style can be applied to member: a 3D text object
// ("ObjectT"), or an extruded object that is neither a lathe nor a noodle.
bool acceptsObjectStyle(const SceneMember* member);
