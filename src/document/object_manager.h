// VividObjectManager: the object commands of the current scene and the
// current object of its selection. The application owns one for the life
// of the program.
//
// The creation commands answer 0 when they created nothing; they come with
// the object creation and import commands.
#pragma once

class Object;
class SceneX;
class VividSceneManager;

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
    VividSceneManager* scenes_;
};
