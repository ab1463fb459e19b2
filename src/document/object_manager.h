// VividObjectManager: the object commands of the current scene and the
// current object of its selection. The application owns one for the life
// of the program.
//
// The creation commands answer 0 when they created nothing; they come with
// the object creation and import commands.
#pragma once

#include <memory>

#include "core/grow_array.h"
#include "core/path_name.h"
#include "document/object_manager_ui.h"
#include "formats/model_format.h"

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
class VividSceneManager;
struct Vector2D;

class VividObjectManager {
public:
    // scenes: the application's scene manager (not owned).
    explicit VividObjectManager(VividSceneManager* scenes) : scenes_(scenes) {}
    VividObjectManager(const VividObjectManager&) = delete;
    VividObjectManager& operator=(const VividObjectManager&) = delete;

    // The number of selected members of the current scene that are objects.
    int selectedObjectCount() const;
    // The current object: the selection's primary object, or null.
    Object* currentObject() const;
    // Clears the current scene's selection.
    void clearSelection();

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
    // Export 3D Model: 0 when cancelled or written, 203 when no object was
    // collected, -1 for an extension no kind claims or a kind that writes
    // nothing, else the writer's result.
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
    // The Illustrator Open dialog: 0 with the path and choices, 209 when
    // cancelled. With optionsDisabled only the path is asked for.
    int askIllustratorFile(PathName& path, IllustratorChoices& choices, bool optionsDisabled,
                           void* owner);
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
    // The preferences' user-drawn bevel styles and user edge styles, each a
    // scene of profiles (not owned; null while there are none).
    SceneX* userBevelStyles = nullptr;
    SceneX* userEdgeStyles = nullptr;
    // ===== end of models, artwork, text and styles =====

private:
    VividSceneManager* scenes_;
};
