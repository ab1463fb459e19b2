// The swatch library managers of materials, object styles, lights and
// lighting styles. The application owns one of each for the life of the
// program.
//
// The lighting-style, light and material managers keep their library on a
// grid of cells, write and read it as keyword blocks, save a whole library
// to a file and load one back (replacing or merging, asking when names
// clash), delete swatches with their files, and take the drops of swatch
// tiles: reordering a bin, filling a dock or an editor, applying a lighting
// style to the scene and a material to the part of an object.
//
// What they ask of windows (questions, panels, the editors and docks, the
// light-bin scene, the pick under a drop point) goes through SwatchUi, which
// the application fills; the default answers as a program without windows.
#pragma once

#include <memory>

#include "core/command_enabler.h"
#include "document/style_library.h"
#include "document/swatch/swatch_files.h"

class AFile;
class Camera;
class LightX;
class MaterialX;
class Object;
class SceneMember;
class SceneX;
class VividLightingStyle;
class VividLightStyle;
class VividMaterialStyle;
struct ViewPickSettings;

// Tile kinds of the swatch tiles.
constexpr int kMaterialTileKind = 1;
constexpr int kLightingStyleTileKind = 4;
constexpr int kLightTileKind = 5;
// Command ids of the material tiles: the six docks, the bin's tile n
// (kMaterialBinFirstCommand + n) and the material editor's own swatch.
constexpr int kFirstDockCommand = 10801;
constexpr int kDockCount = 6;
constexpr int kMaterialBinFirstCommand = 11200;
constexpr int kMaterialEditorSwatchCommand = 10800;
// Command id of the light editor's own swatch.
constexpr int kLightEditorSwatchCommand = 10850;

// What a swatch tile tells the manager about itself at a drop.
struct SwatchTile {
    int kind = 0;
    // The tile's cell in its bin; a dock or editor swatch has none.
    bool hasCell = false;
    int column = -1;
    int row = -1;
    int commandId = 0;
    // The style the tile shows, or null.
    VividStyle* style = nullptr;
    // Set by the source tile when the drag copies rather than moves.
    bool copyFlag = false;
    // Set when the tile shows the swatches of another library.
    bool foreign = false;
};

// Tile kind of the object-style bin's tiles.
constexpr int kObjectStyleTileKind = 3;

// The swatch being dragged: one process-wide slot that the tiles set when a
// drag starts.
VividStyle* swatchDragItem();
void setSwatchDragItem(VividStyle* style);

enum class SwatchPanel : int {
    LightingStyleBin,
    LightBin,
    LightEditor,
    MaterialBin,
    MaterialEditor,
    MaterialDocks,
    Preview3D,
    ObjectStyleBin,
};

enum class QuestionOwner : int {
    MainFrame,
    LightingStyleBin,
};

class SwatchUi {
public:
    virtual ~SwatchUi() = default;
    // A question with three buttons; the answer is the button's number
    // (1, 2 or 3), anything else for a closed box.
    virtual int askUser(QuestionOwner, const char* /*text*/, const char* /*first*/,
                        const char* /*second*/, const char* /*third*/) {
        return 3;
    }
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const char* /*text*/) { return false; }
    virtual void refresh(SwatchPanel) {}

    // The scene that holds the light swatches' lights.
    virtual SceneX* lightBinScene();

    // The material editor and the docks panel (null or false when the
    // panel does not exist).
    virtual bool hasMaterialEditor() { return false; }
    virtual VividStyle* materialEditorStyle() { return nullptr; }
    virtual void setMaterialEditorStyle(VividStyle*) {}
    virtual void showMaterialEditor() {}
    virtual bool hasDocksPanel() { return false; }
    virtual VividStyle* dockStyle(int /*dock*/) { return nullptr; }
    virtual void setDockStyle(int /*dock*/, VividStyle*) {}
    // Whether the material is shown in one of the six docks.
    virtual bool isInDock(const SceneMember* /*material*/) { return false; }

    // The light editor: the swatch open in it and its light.
    virtual VividStyle* lightEditorStyle() { return nullptr; }
    virtual LightX* lightEditorLight() { return nullptr; }

    // The object and part under the centre of the drop rectangle (left,
    // top, right, bottom in view pixels) of a view of that size, seen through
    // camera; view holds the view's pick settings (null: the defaults).
    // False when nothing is hit.
    virtual bool pickObjectPart(const ViewPickSettings* /*view*/, const int /*dropRect*/[4],
                                int /*viewWidth*/, int /*viewHeight*/, Camera* /*camera*/,
                                Object** /*object*/, int* /*part*/) {
        return false;
    }
    // Gives material (of the current scene) to part of object, or to the
    // matching part of every selected object; true when a material changed.
    virtual bool setObjectMaterial(Object* /*object*/, int /*part*/, const char* /*material*/) {
        return false;
    }
    virtual bool applyMaterialToSelection(int /*part*/, const char* /*material*/) { return false; }
    // The object manager brings the panels up to date with the selection.
    virtual void refreshSelection() {}

private:
    std::unique_ptr<SceneX> lightBinScene_;
};

// The installed interface, else the default one.
SwatchUi& swatchUi();
// Installs the application's interface (not owned); null puts the default
// back.
void installSwatchUi(SwatchUi* ui);

// The three managers below, each with one library (its rows per column: 1
// for lighting styles, 5 for lights and materials) and, while a library is
// loaded or saved, the scene that "begin" blocks read into.
class SwatchManagerBase : public CommandEnabler {
public:
    SwatchManagerBase(SwatchKind kind, int rowsPerColumn);
    SwatchManagerBase(const SwatchManagerBase&) = delete;
    SwatchManagerBase& operator=(const SwatchManagerBase&) = delete;
    ~SwatchManagerBase() override;

    SwatchKind kind() const { return kind_; }
    StyleLibrary& library() { return *library_; }
    SceneX* scene() const { return scene_; }

    // A record read by a "begin" block joins the library when its "Name"
    // line is read: it is added at (-2, -2). False when the record is not
    // one that this manager's block made.
    bool joinLibrary(VividStyle& record);
    // The manager of that kind that is reading a library file, else the
    // one that began a record of a project's block, or null.
    static SwatchManagerBase* readingManager(SwatchKind kind);
    // A record of a project's block, on scene: held here and joining the
    // library when its "Name" line is read. The stream's new target.
    VividStyle* beginProjectRecord(std::unique_ptr<VividStyle> record);
    // Deletes the records of blocks that joined no library.
    void dropPendingRecords();

protected:
    // Writes every placed entry as a block with its "Name" and "BinPosition"
    // lines, so that a library file gives each entry back its cell.
    int writePlacedEntries(CommandIO& io);
    // Reads the file through a stream whose root is scene: pushes the
    // manager, then commands until the manager is popped, the input ends or
    // a command fails.
    void readLibraryFile(const char* path, SceneX& scene);
    // Begins a record read from a block: the stream's new target, held here
    // until it joins the library.
    int beginRecord(CommandIO& io, std::unique_ptr<VividStyle> record);
    // The library file of lights and materials: the manager's scene as a
    // whole block, then the placed entries.
    int writeSceneAndPlacedEntries(CommandIO& io);
    // A "begin" of such a file: "SceneX" loads into the manager's scene, a
    // block of recordClass begins a record that makeRecord gives; anything
    // else, or no scene, fails.
    int readSceneOrRecord(CommandIO& io, const char* recordClass,
                          std::unique_ptr<VividStyle> (*makeRecord)(SceneX* scene));
    // Swaps in a fresh library for a load; gives back the kept one.
    std::unique_ptr<StyleLibrary> takeLibrary();
    void restoreLibrary(std::unique_ptr<StyleLibrary> kept);
    void setScene(SceneX* scene, bool owned);
    // Writes the index (and swatch files) of this kind from the library.
    void writeIndex(const VividStyle* single, bool indexOnly);

    SwatchKind kind_;
    std::unique_ptr<StyleLibrary> library_;
    SceneX* scene_ = nullptr;
    std::unique_ptr<SceneX> ownedScene_;
    std::vector<std::unique_ptr<VividStyle>> pending_;
};

class VividLightingStyleManager : public SwatchManagerBase {
public:
    VividLightingStyleManager();

    const char* className() const override { return "VividLightingStyleManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // Every placed entry, in library order, as its block.
    int writeCommands(CommandIO& io) override;

    // Writes the manager into the file at path with the current scene as
    // the stream's root. 0, or -1 when the file cannot be written.
    int saveLibrary(const char* path);
    // Reads a library file and merges its entries into the bin behind the
    // existing columns (see the .cpp). With replace the old swatches go
    // first, but only when the file gave entries. 0; -1 when nothing could
    // be read (the user is told and the library is unchanged).
    int loadLibrary(const char* path, bool replace);
    void deleteSwatches(bool onlyHighlighted, bool deleteFiles);
    bool dropSwatch(const SwatchTile& source, const SwatchTile* target);
    // The scene's lights take the style's lights, matched by position; the
    // style needs at least as many lights as the scene. False when nothing
    // was applied.
    bool applyStyle(VividLightingStyle* style, SceneX* scene);

private:
    int readBegin(CommandIO& io);
};

class VividLightManager : public SwatchManagerBase {
public:
    VividLightManager();

    const char* className() const override { return "VividLightManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // The manager's scene as a block, then every placed entry.
    int writeCommands(CommandIO& io) override;

    int saveLibrary(const char* path);
    int loadLibrary(const char* path, bool replace);
    void deleteSwatches(bool onlyHighlighted, bool deleteFiles);
    bool dropSwatch(const SwatchTile& source, const SwatchTile* target);
    void clearLibrary() { library_->clear(); }
    void afterLoad() {}
    // A new swatch for light, in the light-bin scene (the light copied there
    // when it lives elsewhere), added at the cell.
    VividStyle* addSwatch(LightX* light, int column, int row);

private:
    int readBegin(CommandIO& io);
};

class VividMaterialManager : public SwatchManagerBase {
public:
    VividMaterialManager();

    const char* className() const override { return "VividMaterialManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    int writeCommands(CommandIO& io) override;

    int saveLibrary(const char* path);
    int loadLibrary(const char* path, bool replace);
    void deleteSwatches(bool onlyHighlighted, bool deleteFiles);
    bool dropSwatch(const SwatchTile& source, const SwatchTile* target);
    // A new swatch for a material of the current scene, outside the bin.
    VividStyle* addSwatch(MaterialX* material);

    // When a placed entry has the style's name, asks whether to make a
    // copy: Yes gives a new copy (mode 2), otherwise the style itself.
    VividStyle* copyIfInBin(VividStyle* style);
    // Offers to keep an edited material that is in no bin cell and used
    // nowhere; true only when it was kept (added to the bin, files written).
    bool offerToKeepEditedMaterial(VividStyle* entry);
    // Highlights every entry whose material is in no dock, not in the
    // editor and not used by the current scene.
    void highlightUnused();
    VividStyle* findStyleForMaterial(const SceneMember* material) const;

private:
    int readBegin(CommandIO& io);
};

// The object-style library (one row): what loading swatch files, reading
// projects and writing the index need of it.
class VividObjectManager;

// Where an object-style swatch was dropped on a view.
struct ObjectStyleDrop {
    const ViewPickSettings* view = nullptr;  // the view's pick settings (null: defaults)
    VividStyle* record = nullptr;
    int viewWidth = 0;
    int viewHeight = 0;
    int x = 0;  // the drop point in view pixels, y from the top
    int y = 0;
    bool keepShared = false;
    Camera* camera = nullptr;  // null: the current scene's "dflt_cam"
};

class VividObjectStyleManager : public SwatchManagerBase {
public:
    VividObjectStyleManager();

    const char* className() const override { return "VividObjectStyleManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();
    // The manager's scene as a block, then every placed entry.
    int writeCommands(CommandIO& io) override;

    // The object manager that applies styles to the selection (not owned).
    void setObjectManager(VividObjectManager* objects) { objects_ = objects; }

    // Deletes every entry (onlyHighlighted: the highlighted ones), with its
    // swatch file when deleteFiles; then the current scene's undo history
    // is cleared and its members marked for writing. With deleteFiles the
    // bin is compacted and the index rewritten. The bin is refreshed unless
    // refreshBin is false, as for a library emptied only to be loaded again.
    void deleteSwatches(bool onlyHighlighted, bool deleteFiles, bool refreshBin = true);
    // The first entry of exactly that name, or null.
    VividStyle* findStyleByName(const char* name) const;
    // Sets the NeedsUpdate switch of the entry of that name.
    void markStyleNeedsUpdate(const char* name);

    // Applies the record's style to the selection, unless the point (with a
    // view given) hits an object that is not selected: then false.
    bool applyStyleToSelectionAtPoint(const ObjectStyleDrop& drop);
    // Applies the record's style to the object under the point alone (a
    // private copy of the style unless keepShared); a lathe object is told
    // that styles do not apply to it.
    void applyStyleAtPoint(const ObjectStyleDrop& drop);
    // A swatch of the bin dragged from source onto target (null: outside
    // the bin). -256 without a source, 0 when the drag is not this
    // manager's, else 1.
    int dropSwatch(const SwatchTile* source, const SwatchTile* target, int flags);

    // Writes the whole library into the file at path. 0, or -1 when the file
    // cannot be written.
    int saveLibrary(const char* path);
    // Reads a library file and merges its styles into the current scene and
    // its records into the bin (behind the existing columns); with replace
    // every swatch goes first. 0, -1 when the file could not be read.
    int loadLibrary(const char* path, bool replace);

    // The number of columns the Object Style Swatches bin shows, set by its
    // layout: 1 while it shows names and notes, else as many as fit.
    int shownColumnCount() const { return shownColumns_; }
    void setShownColumnCount(int columns) { shownColumns_ = columns; }

private:
    int readBegin(CommandIO& io);

    VividObjectManager* objects_ = nullptr;
    int shownColumns_ = 1;
};

// The name-clash question of an object-style library load: for an object
// style (member type 2) and a material (type 8) asked once per load and kind
// ("Replace old" 2, "Rename new" 4, "Ignore new" 1); a profile is always
// replaced (2), any other member renamed (4).
int mergeSwatchChoice(SceneMember* incoming);
// Forgets both remembered answers (before each load); the remembered
// answer of a kind (2 object styles, 8 materials), 0 before one.
void resetObjectStyleMergeAnswers();
int objectStyleMergeAnswer(int memberType);

// The managers the application made (null before and after); the swatch
// drops of the views reach them here.
void registerSwatchManagers(VividMaterialManager* materials, VividLightManager* lights,
                            VividLightingStyleManager* lightingStyles);
VividMaterialManager* materialManager();
VividLightManager* lightManager();
VividLightingStyleManager* lightingStyleManager();

// The answer of the last material clash question (1 ignore, 2 replace,
// 4 rename); 0 before any.
int lastMaterialMergeAnswer();

// A material swatch dropped on a view: the part under the drop point (the
// centre of dropRect) gets the style's material (the matching part of every
// selected object when the object is selected). Unless keep is set, the
// material is first copied into the current scene under a unique name.
void dropMaterialSwatch(const ViewPickSettings* view, VividStyle* style, const int dropRect[4],
                        int viewWidth, int viewHeight, bool keep, Camera* camera);
// Refreshes the material editor panel.
void refreshMaterialEditor();
// The style shown in a dock (0 to 5), or null.
VividStyle* paletteDockStyle(int dock);
