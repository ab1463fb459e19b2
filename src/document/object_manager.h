// VividObjectManager: the object commands of the current scene, its
// current object and style, the walks over the selection, and the refresh
// of the panels when the selection changes. The application owns one for
// the life of the program.
//
// The creation commands answer 0 when they created nothing; they come with
// the object creation and import commands.
#pragma once

#include <string>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "scene/members/output_port.h"

struct Box3D;
class Object;
class ObjectXStyle;
class SceneMember;
class SceneX;
class Transform;
class VividCameraManager;
class VividSceneManager;
class VividTrackManager;
struct Vector2D;

// The panels the object manager brings up to date; the Win32 world fills
// it, the default does nothing.
class ObjectManagerUi {
public:
    virtual ~ObjectManagerUi() = default;
    // A panel of the frame manager updates its controls with value (only
    // when the panel exists).
    virtual void updatePanel(int /*panelIndex*/, int /*value*/) {}
    // The Material Splits panel shows the style; the Object Drawing panel
    // edits it.
    virtual void showProfile(ObjectXStyle*) {}
    virtual void setEditedObject(ObjectXStyle*) {}
    virtual void refreshDrawingViews() {}
};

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

    // Export 3D Model: 0, or non-zero when the export failed.
    int exportObjects() { return 0; }
    // Convert To Lathe Object (or back to a vector object): 0 or a status.
    int convertObject() { return 0; }

    int openIllustratorFile(bool /*asLayers*/, bool /*moveToCenter*/) { return 0; }
    int import3DModel() { return 0; }
    int create3DText() { return 0; }
    int createFlag(bool /*interactive*/) { return 0; }
    int createPrimitive(SceneX* /*scene*/, bool /*interactive*/) { return 0; }
    int createLatheOrVectorObject(bool /*lathe*/) { return 0; }

private:
    SceneX* scene() const;
    Object* resolveObject(const NameHandle& handle) const;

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
