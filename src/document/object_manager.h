// VividObjectManager: the object commands of the current scene, its
// current object and style, the walks over the selection, and the refresh
// of the panels when the selection changes. The application owns one for
// the life of the program.
//
// The creation commands answer 0 when they created nothing; they come with
// the object creation and import commands.
//
// Where the methods of VividObjectManager live:
//   object_manager.cpp              the object, current object and style, walks over the selection,
//                                   panel refresh
//   object_manager_create.cpp       creating nulls, groups, primitives, flags, lathe, vector and
//                                   text objects
//   object_manager_edit.cpp         Delete, Duplicate, Convert, object-style commands
//   object_manager_styles.cpp       material, style and meshing edits on the selection; bevel
//                                   profiles by index
//   object_manager_text.cpp         3D text: track, selection and refresh around TextObjectBuilder
//   object_manager_illustrator.cpp  Illustrator artwork objects, layer cycles, re-reading
//   object_manager_import.cpp       model files: choosing, reading, writing, placing
//   object_manager_helpers.cpp      small shared helpers

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "core/path_name.h"
#include "document/object_manager_ui.h"
#include "formats/model_format.h"
#include "scene/model/output_port.h"

struct Box3D;
class CompositeCurve2;
class DAGNode;
class FlagUnit;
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
struct Vector3D;

// The primitive types the creation commands make.
constexpr int kSpherePrimitive = 1;
constexpr int kNullPrimitive = 10;
constexpr int kGroupNullPrimitive = 11;

// Export 3D Model's answer when the scene held no object of the set chosen.
constexpr int kNothingToExport = 203;

// The scene's object style "defaultObjXStyle", made again as a new scene
// has it when the scene lacks it.
ObjectXStyle* ensureDefaultObjectStyle(SceneX& scene);

class VividObjectManager {
public:
    // scenes: the application's scene manager (not owned), which tells this
    // manager before it deletes the current scene; the track and camera
    // managers and the panels may be null.
    explicit VividObjectManager(VividSceneManager* scenes, VividTrackManager* tracks = nullptr,
                                VividCameraManager* cameras = nullptr,
                                ObjectManagerUi* ui = nullptr);
    VividObjectManager(const VividObjectManager&) = delete;
    VividObjectManager& operator=(const VividObjectManager&) = delete;
    virtual ~VividObjectManager();

    void setTrackManager(VividTrackManager* tracks) { tracks_ = tracks; }
    VividTrackManager* trackManager() const { return tracks_; }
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
    // Clears the scene's selection and forgets every name the manager keeps
    // of it (see forgetSelectionNames).
    void clearSelection();
    // Forgets those names, leaving the scene's selection as it is. The scene
    // manager calls it before it deletes the current scene.
    void clearSelectionSnapshot();
    void selectAll(bool visibleOnly, bool includeSets);
    bool selectByName(const char* name, bool toggle);
    void selectWithReferences(Object* object, bool replace);
    // Selects the descendants of object; with replace the selection is
    // emptied first (and the current object with it).
    void selectChildren(Object* object, bool replace);
    // Deletes every object of the current scene, with one undo step.
    void clearObjects();
    // Takes the scene's selection: the current object and style, and the
    // panels when anything changed (or when forced).
    void refreshSelection(bool force);
    void afterObjectsCreated(bool frameView, bool fit);

    // --- Edits of the selection ---
    void setVisibilityOfSelection(bool visible);
    void resetTransformOfSelection();
    void recordUndoForSelection();
    // One undo step for the styles of the selected extruded objects.
    void recordUndoForSelectionStyles();
    bool currentObjectPlacement(Transform& out) const;
    void buildAllGeometry(DetailLevel level);

    // The current object (the selection's first object), or null.
    Object* currentObject() const { return resolveObject(current_); }
    ObjectXStyle* currentProfile() const;

    // ===== Creating objects (object_manager_create.cpp) =====
    // An interactive call serves a user command: the new objects are put on
    // tracks, selected, and the panels follow. A null scene is the current
    // scene.

    // A primitive object of the type: 0, or -1 when the track manager
    // refused it (it is then deleted). out receives the object.
    int createPrimitive(SceneX* scene, bool interactive, int type = kSpherePrimitive,
                        bool newTrack = false, bool recordUndo = true, ObjectP** out = nullptr);
    int createNullObject(SceneX* scene, bool interactive, bool newTrack, bool recordUndo);
    int createGroupObject(SceneX* scene, bool interactive, bool newTrack, bool recordUndo);
    // A flag of size (its unit's ScaleX and ScaleY) with a copy of unit when
    // given: 0, or -1 when the track manager refused it.
    int createFlag(SceneX* scene, bool interactive, bool newTrack = false, double size = 10.0,
                   const FlagUnit* unit = nullptr);
    // A lathe or vector object with its face, style and (lathe) perimeter
    // profile; defaultShape gives the face its ellipse. Null when the track
    // manager refused it (what was made is deleted).
    ObjectX* createLatheOrVectorObject(bool lathe, SceneX* scene = nullptr, bool interactive = true,
                                       ObjectX* templateObject = nullptr, bool defaultShape = true,
                                       bool newTrack = false, bool recordUndo = true);
    // The profile views' command: one undo step, then a new object.
    ObjectX* createObjectFromProfile(bool defaultShape, bool lathe);
    // Opens the 3D Text dialog on a new block (null) or an existing one;
    // position, when given, becomes the block's origin. With outline the
    // dialog works on a new block that never becomes objects: on OK the
    // glyph outlines of its text, laid out at the position, are appended to
    // outlines (when given) as shapes, and the block goes again. fifth is
    // handed to the dialog. Always 0.
    int create3DText(TextBlock* block = nullptr, const Vector3D* position = nullptr,
                     bool outline = false, GrowArray<CompositeCurve2>* outlines = nullptr,
                     int fifth = 0);
    // Opens the 3D Text dialog on the object's text block; false when the
    // object belongs to none.
    bool editTextOfObject(Object* object);
    // Brings the panels up to date after an edit; with checkEmptyTracks the
    // tracks left empty are removed. Always 0.
    int refreshAfterEdit(bool checkEmptyTracks, bool unused = false);
    // The dialog rectangle create3DText opens: the remembered one kept on
    // the screen, at least 970 pixels wide and never taller than the
    // screen.
    static void fitTextDialogRect(int& left, int& top, int& width, int& height, int screenWidth,
                                  int screenHeight);

    // ===== Editing objects (object_manager_edit.cpp) =====
    // Deletes the selected objects (text characters leave their blocks).
    void deleteSelectedObjects(bool withTracks, bool checkFonts, bool recordUndo);
    // Duplicates the selection, offset by offset (x, y, z; the preferences'
    // duplication offset for null). A text character duplicates its whole
    // block once.
    void duplicateSelection(const double* offset = nullptr);
    // The track manager's Duplicate Track: copies and pastes the selection.
    // result is emptied and stays empty.
    void duplicateViaClipboard(int unused, const GrowArray<SceneMember*>& sources,
                               GrowArray<SceneMember*>& result, bool refresh);
    // Convert To Lathe Object (or back to a vector object): the last
    // message's or question's result, 0 when nothing was shown.
    int convertObject();
    // Unlink Object Style: each selected extruded object gets a style of its
    // own, copied from its present one.
    void unlinkObjectStyle();
    // Remove Object Style: each selected extruded object gets a new style
    // copied from "defaultObjXStyle".
    void removeObjectStyle();
    // Points every selected vector object at the scene's style standing for
    // styleMember (one private copy of it unless share): true when handled.
    bool applyObjectStyle(SceneMember* styleMember, bool share);
    // Before rendering: every linked text block takes its editor block's
    // text with the current text-batch row.
    void updateLinkedTextBlocks();
    // The state the 3D Text dialog keeps between uses.
    struct TextDialogMemory {
        bool centering = false;
        bool createWhitespaces = false;
        bool thirdOption = false;
        bool lockTopBaseline = false;
    };
    static TextDialogMemory& textDialogMemory();
    // True while create3DText runs its dialog.
    bool textDialogOpen() const { return textDialogOpen_; }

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
    // The chosen path and kind go to chosenPath and chosenKind when given.
    // The new objects of an interactive import join the selection's track,
    // or get a new one (newTrack, or no track selected; Shift held: one
    // each).
    int import3DModel(SceneX* target = nullptr, PathName* chosenPath = nullptr,
                      int* chosenKind = nullptr, bool newTrack = false);
    // Replace 3D Model: the current polygon object takes the geometry of the
    // first object of a newly chosen model file, with its kind, path and
    // that object's name as its original name. 203 without a current
    // object, 202 with several selected, 204 for an object that is not a
    // polygon object, 207 when the file gave no usable object, else what
    // the import returned.
    int replaceImportedModel();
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
    // Asks for a file (its dialog owned by owner, or the main window when
    // null) and builds its objects, selected and on tracks as an import's
    // are: 0, 209 cancelled, or -1 when nothing was built or the track
    // manager refused the objects. Open as Layers and Layer Cycling start at
    // asLayers; forceCentre centres the objects whatever the dialog's Move
    // Objects to Center says. The first argument is not used.
    int openIllustratorFile(int unused = 0, bool asLayers = false, bool forceCentre = false,
                            void* owner = nullptr, bool newTrack = false);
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
    // Releases the names of the current object and style, of the last
    // refresh's selection and of the walk's snapshot. These handles point
    // into the current scene's name table: none may outlive the scene.
    void forgetSelectionNames();
    // The user-drawn bevel styles in use: those set, else the preferences'.
    SceneX* drawnBevels() const;
    // Hangs a text block's new null on every track that holds its first
    // character, with the characters below it.
    void hangNullOnTracks(ObjectP* null, GrowArray<ObjectX*>& chars);
    // The placement steps that come before a creation command makes its
    // members: the timeline row and its object for the selection, and an
    // empty selection without a current object.
    struct Placement {
        int row = -1;
        SceneMember* rowObject = nullptr;
        int countBefore = 0;
    };
    Placement beginPlacement(bool recordUndo);
    // The track step: 0, or -1 when the track manager refused the objects.
    // With anchorOnNewTrack, a track made here gives its node as the
    // placement's row object.
    int placeOnTracks(Placement& placement, bool newTrack, const GrowArray<SceneMember*>& objects,
                      bool oneTrackEach, bool anchorOnNewTrack = false);
    // Clears the selection and selects the objects.
    void selectOnly(const GrowArray<SceneMember*>& objects);
    double preferredHardShadingAngle() const;
    bool textDialogOpen_ = false;
    // The text edit's block kept between uses of the 3D Text dialog, with
    // its two numbers. The copy lives in a scene of its own, so that it
    // outlives the scene it came from.
    std::unique_ptr<SceneX> keptTextScene_;
    std::unique_ptr<TextBlock> keptTextBlock_;
    int keptTextFirst_ = -1;
    int keptTextSecond_ = 0;
    // Keeps a copy of the block the dialog ended with (none for null).
    void keepTextEditBlock(const TextBlock* block);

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
