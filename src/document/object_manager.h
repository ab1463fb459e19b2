// VividObjectManager: the object commands of the current scene, its
// current object and style, the walks over the selection, and the refresh
// of the panels when the selection changes. The application owns one for
// the life of the program.
//
// The creation commands answer 0 when they created nothing; they come with
// the object creation and import commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "core/path_name.h"
#include "document/object_manager_ui.h"
#include "formats/model_format.h"
#include "scene/members/output_port.h"

struct Box3D;
class DAGNode;
class Object;
class ObjectP;
class ObjectX;
class ObjectXStyle;
class Profile;
class ProfileI;
class ProfileM;
class SceneMember;
class SceneX;
class TextBlock;
class Transform;
class VividCameraManager;
class VividSceneManager;
class VividTrackManager;
struct Vector2D;

// Export 3D Model's answer when the scene held no object of the set chosen.
constexpr int kNothingToExport = 203;

class VividObjectManager {
public:
    // scenes: the application's scene manager (not owned); the track and
    // camera managers and the panels may be null.
    explicit VividObjectManager(VividSceneManager* scenes, VividTrackManager* tracks = nullptr,
                                VividCameraManager* cameras = nullptr,
                                ObjectManagerUi* ui = nullptr)
        : scenes_(scenes), tracks_(tracks), cameras_(cameras), ui_(ui) {}
    VividObjectManager(const VividObjectManager&) = delete;
    VividObjectManager& operator=(const VividObjectManager&) = delete;
    virtual ~VividObjectManager();

    void setTrackManager(VividTrackManager* tracks) { tracks_ = tracks; }
    void setCameraManager(VividCameraManager* cameras) { cameras_ = cameras; }
    void setUi(ObjectManagerUi* ui) { ui_ = ui; }

    // --- Selection walks ---
    // At cursor 0 the object snapshot is taken again; the next object from
    // the cursor on (other members are stepped over), or null at the end or
    // at an entry that no longer resolves.
    Object* nextSelectedObject(int& cursor);
    Object* firstSelectedObject();
    bool firstSelectedName(std::string& out);
    // The number of objects in a fresh object snapshot.
    int selectedObjectCount();
    // Objects with the members their children refer to (with references),
    // each once and only selection units; groups give their children.
    void expandSelection(GrowArray<NameHandle>& out, const GrowArray<SceneMember*>& members,
                         bool withReferences);
    void expandSelectionToMembers(GrowArray<SceneMember*>& out,
                                  const GrowArray<SceneMember*>& members, bool withReferences);
    // For deletion: what each object refers to, then the object; a group
    // and its children.
    void expandMembers(GrowArray<NameHandle>& out, const GrowArray<SceneMember*>& members);

    // --- Selecting ---
    void clearSelection();
    void clearSelectionSnapshot();
    void selectAll(bool visibleOnly, bool includeSets);
    bool selectByName(const char* name, bool toggle);
    void selectWithReferences(Object* object, bool replace);
    // Takes the scene's selection: the current object and style, and the
    // panels when anything changed (or when forced).
    void refreshSelection(bool force);
    void afterObjectsCreated(bool frameView, bool fit);

    // --- Edits of the selection ---
    void setVisibilityOfSelection(bool visible);
    void resetTransformOfSelection();
    void recordUndoForSelection();
    bool currentObjectPlacement(Transform& out) const;
    void buildAllGeometry(DetailLevel level);

    // The current object (the selection's first object), or null.
    Object* currentObject() const { return resolveObject(current_); }
    ObjectXStyle* currentProfile() const;

    // Convert To Lathe Object (or back to a vector object): 0 or a status.
    int convertObject() { return 0; }

    int create3DText() { return 0; }
    int createFlag(bool /*interactive*/) { return 0; }
    int createPrimitive(SceneX* /*scene*/, bool /*interactive*/) { return 0; }
    int createLatheOrVectorObject(bool /*lathe*/) { return 0; }

    // ===== Models, Illustrator artwork, text-block objects, and styles and
    // materials on the selection. object_manager_import.cpp,
    // object_manager_illustrator.cpp, object_manager_text.cpp and
    // object_manager_styles.cpp. =====

    // The remembered import and export dialog values.
    ModelTransferSettings transfer;

    // --- Model import and export ---
    // Asks for the model to import: 0 with the path and its kind, 209 when
    // cancelled, 204 (after the extension message) for an extension that no
    // kind claims.
    int chooseImportFile(PathName& path, int& kind);
    // Runs the kind's reader with the objects made below parent and listed
    // in created; writes the kind's tag into tag (8 bytes or more). The
    // reader's result; -1 (tag "Unknown") for FBX, any other value and a
    // kind without a reader.
    int readModelFile(int kind, char* tag, const char* path, SceneMember* parent,
                      GrowArray<Object*>& created);
    // The Import 3D Model command into target (the current scene for null):
    // 0 done, 209 cancelled, 204 refused extension, -1 failed (reported).
    int import3DModel(SceneX* target = nullptr);
    // Export 3D Model: 0 when cancelled or written, kNothingToExport when no
    // object was collected, -1 for an extension no kind claims or a kind
    // that writes nothing, else the writer's result.
    int exportObjects();
    // Replaces the object's geometry by that of the object of its original
    // name in its source file, read once into cache (kept for the next
    // object of the same file). 0, or -1 when the file has no such object.
    int reloadModelObject(std::unique_ptr<SceneX>& cache, const char* path, ObjectP* object);
    // Copies the geometry of the scene's first object. 0, or 207 when that
    // is missing or no primitive object.
    int copyGeometryFromScene(SceneX& scene, ObjectP* object);
    // Moves the top-most selected objects so that their common bounds are
    // centred at the world origin (x and y only with keepDepth).
    void centerSelectedObjects(bool keepDepth);
    // Gives the object (the current object for null) the components of
    // target that differ from its own by more than 0.001; without an
    // object every selected object, with the differences of the current.
    void applyTransform(const Transform& target, Object* object);

    // --- Illustrator artwork ---
    // The Illustrator Open dialog (titled title when given): 0 with the
    // path and choices, 209 when cancelled. With optionsDisabled only the
    // path is asked for.
    int askIllustratorFile(PathName& path, IllustratorChoices& choices, bool optionsDisabled,
                           void* owner, const char* title = nullptr);
    // Asks for a file and builds its objects, selected and on tracks: 0, 209
    // cancelled, or the build's non-zero result.
    int openIllustratorFile(bool asLayers, bool layerCycle);
    // Makes extruded objects of the file's paths in the current scene: 0
    // when at least one object was made.
    int buildIllustratorObjects(const char* path, bool asLayers, bool layerCycle, bool useColors,
                                bool dismantleGroups, bool moveToCenter,
                                GrowArray<Object*>* created);
    // Re-reads one layer into the object's face: 0, or 205 when the layer
    // is gone.
    int reloadIllustratorLayer(const char* path, ObjectX* object, const char* layer);
    // Re-reads every layer into the cycle: 0, or 205.
    int reloadLayerCycle(const char* path, ProfileM* cycle);
    // Makes the whole file the object's new face: 0, or 207.
    int replaceFaceFromIllustratorFile(const char* path, ObjectX* object);
    // Replace Illustrator Source: asks for a new file for the current
    // extruded object (the only one selected) and reads it into its layer
    // cycle or as its new face. 0, 202 more than one object selected, 203
    // none, 204 no file-made face, 206 no face at all, 209 cancelled, or the
    // reload's code.
    int replaceIllustratorSource();
    // Reload: re-reads the source file of every selected layer object,
    // layer cycle and imported model, asking for files that have moved. The
    // last reload's code, 203 without a current object, 204 when the current
    // object has no file or nothing was reloaded.
    int relocateIllustratorFile();
    // The file name (no folder) behind the current object; false without
    // one.
    bool currentSourceFileName(char* out, int size);
    // "file.ai:layer" of a file profile.
    static void sourceLabel(const ProfileI& profile, char* out, int size);

    // --- Text-block objects ---
    // Builds or updates the character objects of block from its layout;
    // previous is the block before the edit (null for a new one). 0, or -1
    // when the block has no characters left (it is then deleted).
    int buildTextObjects(TextBlock* block, TextBlock* previous, ObjectXStyle* styleTemplate,
                         bool updateTracks, bool whitespace, int row, Object* parent,
                         bool rowOnlyInSetMode, bool rebuildAll, bool select, bool create,
                         bool replace);
    // Lays the block out again and rebuilds its objects.
    int rebuildTextObjects(TextBlock* block, bool updateTracks, bool create);
    void rebuildAllTextObjects();
    void relinkTextBlocks();
    void collectTextBlockObjects(TextBlock* block, const TextBlock* reference,
                                 GrowArray<ObjectX*>& out);
    void collectCharObjectsByBlockName(GrowArray<ObjectX*>& out, const SceneMember* member);
    void collectAllCharObjects(TextBlock* block, GrowArray<ObjectX*>& out);
    bool selectWholeTextBlocks();
    void deleteSelectedWithText();
    void purgeOrphans();
    // The current object, or the first character object of the block of a
    // current text-block null.
    Object* currentTextBlock();
    void redrawEditorTextBlocks();

    // --- Styles, materials and meshing on the selection ---
    bool setObjectMaterial(Object* object, int slot, const char* material);
    int materialSlotFor(Object* object, int slot);
    bool applyMaterialToSelection(int slot, const char* material, bool recordUndo,
                                  bool askWhenMixed);
    const char* currentMaterialName(int slot);
    void applyProfileSettingToSelection(int shape, int kind, bool recordUndo, int entryValue);
    void resetIntervalsOfSelection();
    void resetMaterialsOfSelection();
    void applyMeshingToSelection(bool draft, double tileX, double tileY, double edgeMeshing,
                                 bool meshingOn);
    void applyHardShadingAngleToSelection(double angle);
    void recordUndoForSelectedExtrusions();
    bool currentBevelValues(bool draft, Vector2D& tile, double& edgeMeshing, bool& meshingOn);
    bool currentHardShadingAngle(double& angle);
    // The style of the next selected extruded object from cursor (0 starts
    // a walk), or null.
    ObjectXStyle* nextSelectedStyle(int& cursor);
    // The bevel profile of the style panels' index in target, copied there
    // when absent; null for an index with no profile.
    Profile* bevelProfileAt(SceneX& target, int index);
    // The profile of the user edge-style list for an index of the style
    // panels' numbering (user-drawn bevels first), or null.
    Profile* userEdgeProfileAt(int index);
    // The user-drawn bevel styles and user edge styles, each a scene of
    // profiles (not owned). The drawn bevels are the preferences' unless
    // set here; there are no edge styles while this is null.
    SceneX* userBevelStyles = nullptr;
    SceneX* userEdgeStyles = nullptr;
    // ===== end of models, artwork, text and styles =====

private:
    SceneX* scene() const;
    Object* resolveObject(const NameHandle& handle) const;
    // The windows' interface: the one given, else the windowless answers.
    ObjectManagerUi& ui() const { return ui_ != nullptr ? *ui_ : windowlessObjectManagerUi(); }
    // The objects of a fresh selection walk, in order.
    std::vector<Object*> selectedObjects();
    // Appends the scene's tracks and their nodes (none without a track
    // manager), for undo steps of placements.
    void appendTracks(GrowArray<SceneMember*>& members) const;
    bool inSetMode() const;
    // The user-drawn bevel styles in use: those set, else the preferences'.
    SceneX* drawnBevels() const;
    // Hangs a text block's new null on every track that holds its first
    // character, with the characters below it.
    void hangNullOnTracks(ObjectP* null, GrowArray<ObjectX*>& chars);

    VividSceneManager* scenes_;
    VividTrackManager* tracks_;
    VividCameraManager* cameras_;
    ObjectManagerUi* ui_;

    // The refresh keeps names, not pointers: a member deleted between two
    // refreshes no longer resolves, and a new member at its address is not
    // taken for it.
    bool refreshedOnce_ = false;
    GrowArray<NameHandle> lastSelection_{0, 10};
    NameHandle lastObject_;
    NameHandle lastStyle_;
    NameHandle current_;
    NameHandle currentStyle_;
    // The object snapshot of the selection walk.
    GrowArray<NameHandle> snapshot_{0, 10};
};

bool pointsDiffer(const Vector2D& a, const Vector2D& b);
// Widens box's x and y ranges by other's and sets its z range to 0..0.
void extendRange2D(Box3D& box, const Box3D& other);
void setObjectOption80(Object* object, bool on);
