// VividObjectPanel: the "Object Controls" panel. It shows the settings of
// the primary selection of the current scene (a header with the name, kind
// and source file above a stack of twirly panes chosen by the kind of the
// object) and applies every control edit to each selected object, with one
// undo step per action. It is also the receiver of the Edit and Object menu
// commands that act on scene objects (command ids 1 to 18).
//
// Where the methods of VividObjectPanel live:
//   object_panel.cpp             header, pane sets, showing the selection, the
//                                Info and smoothness panes, the edit protocol
//   object_panel_commands.cpp    the panel commands 1-18, renaming, text to
//                                outlines
//   object_panel_extrusion.cpp   extrusion and bevel, lathe and layer-cycling
//                                panes, the bevel menus
//   object_panel_primitive.cpp   primitive and flag panes
//   object_panel_catalogue.cpp   the built-in bevel catalogue (data)
#pragma once

#include <map>
#include <string>

#include "core/grow_array.h"
#include "core/vector.h"
#include "toolkit/panel.h"

class FlagCluster;
class Object;
class ObjectP;
class ObjectX;
class ObjectXStyle;
class SceneX;
class VividObjectManager;
class VividSceneManager;
class VividTrackManager;
class qvButton;
class qvCaption;
class qvControl;
class qvEditField;
class qvFill;
class qvMenu;
class qvPictureButton;
class qvTwirlyPane;

// What the panel works on: the application's scene manager, through which
// it reaches the object and track managers. The application sets it at
// start-up; tests set their own. Without it the panel shows nothing.
struct ObjectPanelDocument {
    VividSceneManager* scenes = nullptr;
    // Clear Scene asks it whether to go on (the application's save
    // question); null goes on.
    bool (*askSaveChanges)() = nullptr;
};
ObjectPanelDocument& objectPanelDocument();

// Process-wide state of the panel that outlives its windows: the scale lock
// (on at start) and the per-object scale bases of the lock. Tests reset it.
struct ObjectPanelState {
    bool scaleLock = true;
};
ObjectPanelState& objectPanelState();
void resetObjectPanelState();

// The pane sets, in the order the constructor builds them.
enum ObjectPaneSet : int {
    kNoPaneSet = -1,
    kPrimitivePanes = 0,
    kGroupPanes,
    kImportedPanes,
    kTextPanes,
    kVectorPanes,
    kLathePanes,
    kLayerCyclingPanes,
    kFlagPanes,
    kReducedFlagPanes,
    kPaneSetCount
};

// --- Rules of the primitive and flag panes, kept apart from the windows ---

// The sizes of a primitive whose type changed from oldType to its present
// type; p1, p2, p3 are the sizes before the change. Each assignment goes
// through the object's size setters in the table's order.
void convertPrimitiveSizes(ObjectP& object, int oldType, double p1, double p2, double p3);
// The face that face box n (0 to 5) switches on a primitive of type.
int primitiveFaceOfBox(int type, int box);

struct ClothPreset {
    double mass, edgeMassPercent, stretch, bend, shear, airFriction;
    int accuracySteps;
};
// The preset of menu item 1 to 4, or null.
const ClothPreset* clothPreset(int item);
// The change-flag bits a flag control sets on its cluster (0 for another id).
unsigned flagChangeBits(int id);
// Whether the control of id records its undo step before the edit (buttons,
// check boxes and menus): 1 a step for the selection, 2 for its styles, 0
// none.
int undoKindBeforeEdit(int id);

// --- The built-in bevel catalogue ---
constexpr int kBevelCatalogueSize = 107;
constexpr int kBevelGroupCount = 8;
struct BevelGroup {
    const char* title;
    int first, count;  // display names [first, first + count) of the catalogue
};
const BevelGroup& bevelGroup(int i);
// The display name of catalogue entry i (menu order).
const char* bevelCatalogueName(int i);
// The stored name of built-in bevel i (library order).
const char* bevelStoredName(int i);
// Custom edges and drawn bevels the menus list at most: above it a user's
// item would take the id of the first catalogue item.
constexpr int kMaxUserBevelItems = 998;

class VividObjectPanel : public qvPanelChild {
public:
    VividObjectPanel(const qvRect& rect, qvWindow* parent);
    ~VividObjectPanel() override;

    bool handleEvent(qvEvent& event) override { return handleCommand(event); }
    // Answers false when it handled the event.
    bool handleCommand(qvEvent& event);
    bool onSize(qvEvent&) override { return false; }
    void updateFromDocument(int kind) override { updateControls(kind); }
    void updateControls(int) override { showSelection(); }

    void showSelection();
    void refreshTransformValues();
    void refresh(bool reloadEdges, bool rescanStyles);
    // The control of that command id in the current pane set, or null.
    qvControl* findControl(int id);
    void afterObjectEdit() {}

    // --- Bevel menus ---
    void rebuildBevelMenus(bool force, bool rescanStyles);
    void buildBevelMenu(qvMenu* menu);
    static const char* displayBevelName(const char* storedName);
    static int bevelCatalogueIndex(const char* displayName);
    void deleteUserBevel(int j);

    // --- What the panel shows (for its holder and tests) ---
    int currentPaneSet() const { return current_; }
    const GrowArray<qvTwirlyPane*>& paneSet(int set) const { return sets_[set]; }
    qvCaption* kindCaption() const { return kindCaption_; }
    qvEditField* nameField() const { return nameField_; }
    qvPictureButton* selectChildrenButton() const { return selectChildren_; }
    qvButton* headerButton(int id) const;
    qvCaption* fileNameCaption() const { return fileName_; }
    bool bevelMenusStale() const { return bevelMenusStale_; }

    // The help texts of the frame's help area.
    static const char* helpTitle();
    static const char* helpText();

private:
    VividSceneManager* scenes() const;
    VividObjectManager* objects() const;
    VividTrackManager* tracks() const;
    SceneX* scene() const;
    bool inSetMode() const;

    // --- Building (object_panel.cpp and the pane files) ---
    void buildHeader();
    qvTwirlyPane* newPane(int set, const char* title, int height, bool open);
    void buildInfoPanes(int set, bool meshing, bool smoothness, bool hardShading, bool open,
                        const char* smoothnessTitle = "Object Smoothness");
    void buildExtrusionPane(int set);
    void buildLathePane(int set);
    void buildLayerCyclingPane(int set);
    void buildPrimitivePane(int set);
    void buildFlagPanes(int set);

    // --- Showing ---
    void clearPanel();
    void showPaneSet(int set);
    void stackCurrentSet();
    void showHeader(const char* caption, bool reload, bool editText, bool convert,
                    const char* fileName, Object* object);
    void showInfoValues(Object* object);
    void showTransformValues(Object* object);
    void showExtrusionValues(ObjectX* object);
    void showLatheValues(ObjectX* object);
    void showLayerCyclingValues(ObjectX* object);
    void showPrimitiveValues(ObjectP* object);
    void showFlagValues(FlagCluster* flag);
    void showProfileInMenu(qvMenu* menu, const char* name);
    bool showTrackHeader(Object* object);

    // --- Editing (the edit protocol) ---
    void applyControlEdit(int id, int value);
    bool applyCommonEdit(Object* object, int id, int value, bool ancestorSelected);
    void applyExtrusionEdit(ObjectX* object, ObjectXStyle* style, int id);
    bool applyBevelMenuEdit(ObjectXStyle* style, int id, int item);
    void applyLatheEdit(ObjectXStyle* style, int id);
    void applyLayerCyclingEdit(ObjectX* object, int id);
    void applyPrimitiveEdit(ObjectP* object, int id);
    void applyFlagEdit(FlagCluster* flag, int id);
    void flagQuickSize(FlagCluster* flag, int item);
    void refreshOtherPanels(int id, int value, ObjectXStyle* lastStyle);
    double entryValue(int id);
    void setEntry(int id, double value);
    bool isChecked(int id);
    void reevaluateFrame(bool clamp);

    // --- Commands (object_panel_commands.cpp) ---
    void runPanelCommand(int id, int value);
    void refreshSelectionAndDrawing();
    void renameFromField();
    void convertTextToOutlines();
    void reloadObjects();
    void replaceObject();

    bool bevelMenusStale_ = false;
    // The base of the proportional scale lock, per object.
    std::map<const Object*, Vector3D> scaleBases_;

    qvCaption* kindCaption_ = nullptr;
    qvFill* rules_[3] = {};
    qvEditField* nameField_ = nullptr;
    qvPictureButton* selectChildren_ = nullptr;
    qvButton* reload_ = nullptr;
    qvButton* replace_ = nullptr;
    qvButton* editText_ = nullptr;
    qvButton* convert_ = nullptr;
    qvCaption* fileLabel_ = nullptr;
    qvCaption* fileName_ = nullptr;
    int contentTop_ = 0;
    GrowArray<qvTwirlyPane*> sets_[kPaneSetCount];
    int current_ = kNoPaneSet;
    // The object shown (by name: it may go away between two shows).
    std::string shownName_;
};
