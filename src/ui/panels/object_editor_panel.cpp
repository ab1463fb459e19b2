// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/object_editor_panel.h"
// clang-format on

#include "extrusion/objectx/object_x.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "services/default_scene.h"
#include "toolkit/background_chooser.h"
#include "ui/panels/panel_access.h"
#include "ui/views/multi_scene_view.h"
#include "ui/views/scene_view_profile.h"
#include "ui/views/scene_view_vector.h"
#include "ui/views/tool_shelf.h"

namespace {

// Child identifiers handed to the shelf and the views when they are constructed.
enum : int { kShelfId = 1, kDrawingViewId = 2, kBevelViewId = 3, kMultiViewId = 4 };
const char* const kCanvasCamera = "|VectorCanvasCam";
const char* const kEdgeCamera = "|VectorEdgeCam";

// Null both when there is no shelf and when tool button 25 is not a background chooser.
qvBackgroundChooser* chooserOf(VividToolShelf* shelf) {
    return shelf != nullptr ? dynamic_cast<qvBackgroundChooser*>(shelf->findToolButton(25))
                            : nullptr;
}

}  // namespace

// An existing camera of that name is left untouched. The new camera is created with the scene
// passed in, is not kept here, and is found again later by name through findCamera.
bool ensureDrawingCamera(SceneX& scene, const char* name) {
    if (scene.findCamera(name) != nullptr) return false;
    auto* camera = new CameraX(&scene, name);
    setStandardView(camera, 0, false, 0, 0, false);
    setLensPreset(camera, 0);
    return true;
}

VividObjectEditorPanel::VividObjectEditorPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividObjectEditorPanel") {
    setName("This is where you draw vector paths\rto create 3D objects");
    setTitleText(
        "This panel lets you draw and edit 3D vector\robjects, lathe objects, imported "
        "Adobe\rIllustrator files, and 3D text.  It doesn't\rshow primitives or imported 3D "
        "objects\rthat were created in other programs.\r\rThe large drawing window is where "
        "you\rdraw the front faces of vector objects,\ror the profiles of lathe objects. "
        "The\rsmall drawing window is where you draw\rthe bevels of a vector object, or the "
        "cross\rsection of a lathe object.\r\rPut your cursor in the small drawing\rwindow "
        "and hit the tilde key (~) to make\rit snap to full screen.");
    create();
    qvRect client;
    getClientRect(client);
    // While the client area has no width yet, a width of 600 is used so the shelf and the
    // multi-view still get a usable size.
    const int w = client.getWidth() > 0 ? client.getWidth() : 600;

    // The shelf starts at y 5 and is 72 high. The multi-view below it starts at y 77, which is 5 +
    // 72. onSize keeps the same numbers.
    shelf_ = new VividToolShelf(qvRect(5, 5, w, 72), this, kShelfId, true, true, true);
    for (int kind : {13, 14, 15, 16, 17, 18}) shelf_->addToolButton(kind);
    shelf_->addSpace(10);
    for (int kind : {7, 8, 9}) shelf_->addToolButton(kind);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfShading);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfBackground);
    shelf_->addSpace(10);
    shelf_->addToolButton(kShelfLineColor);
    shelf_->show();

    multiView_ = new VividMultiSceneView(qvRect(0, 77, w, 400), this, kMultiViewId);
    multiView_->show();
    shelf_->setMainView(multiView_);

    // The bevel view is a child of the drawing view, which is in turn a child of the multi-view;
    // the destructor relies on this nesting.
    drawingView_ =
        new VividSceneViewVector(qvRect(0, 0, 300, 200), multiView_, kDrawingViewId, kCanvasCamera);
    drawingView_->setIsMainView(true);
    bevelView_ =
        new VividSceneViewProfile(qvRect(0, 0, 100, 70), drawingView_, kBevelViewId, kEdgeCamera);
    bevelView_->setIsMainView(false);
    // These edge fractions place the bevel view in the lower-right 35% of the drawing view. With
    // the 300-wide first rect, it spans x 195 to 300.
    bevelView_->setInsetLeft(0.65);
    bevelView_->setInsetRight(1.0);
    bevelView_->setInsetTop(0.65);
    bevelView_->setInsetBottom(1.0);
    // Each view is registered with the multi-view and the shelf, and is given the shelf back, so
    // that tools chosen on the shelf act on both views.
    for (VividSceneView* view :
         {static_cast<VividSceneView*>(drawingView_), static_cast<VividSceneView*>(bevelView_)}) {
        multiView_->addView(view, false);
        shelf_->attachView(view);
        view->setToolShelf(shelf_);
        view->show();
    }
    multiView_->setLayout(5, false);
    multiView_->setHorizontalSplit(0.5);
    multiView_->setVerticalSplit(0.5);
    shelf_->selectMode(0);
    shelf_->selectTool(13, -1, true);

    // Calling onSize with an empty event lays the children out to the real client size before the
    // document's cameras are attached.
    qvEvent empty;
    onSize(empty);
    refreshFromDocument(documentScene());
}

// Children are deleted before the windows that contain them: the bevel view, then the drawing
// view, then the shelf, and the multi-view last.
VividObjectEditorPanel::~VividObjectEditorPanel() {
    delete bevelView_;
    delete drawingView_;
    delete shelf_;
    delete multiView_;
}

bool VividObjectEditorPanel::handleEvent(qvEvent&) {
    // Returning false leaves every event to the default handling.
    return false;
}

bool VividObjectEditorPanel::onSize(qvEvent&) {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    shelf_->setBounds(qvRect(5, 5, w, 72));
    multiView_->setBounds(qvRect(0, 77, w, h));
    return true;
}

void VividObjectEditorPanel::refreshFromDocument(SceneX* scene) {
    if (scene == nullptr) return;
    // The cameras must exist before setCamera is called, because the views look them up by name in
    // the scene.
    ensureDrawingCamera(*scene, kCanvasCamera);
    ensureDrawingCamera(*scene, kEdgeCamera);
    drawingView_->setCamera(scene, kCanvasCamera);
    if (bevelView_ != nullptr) bevelView_->setCamera(scene, kEdgeCamera);
    qvBackgroundChooser* chooser = chooserOf(shelf_);
    // The chooser's image is cleared, and the drawing view gets no background image. The view's
    // two flags come from the chooser, and without a chooser the first flag is true and the second
    // false.
    if (chooser != nullptr) chooser->setImage(nullptr, nullptr);
    drawingView_->setBackgroundImage(nullptr, nullptr, chooser == nullptr || chooser->isChecked(),
                                     chooser != nullptr && chooser->isButtonOn());
    // The background placement is reset to a fresh transform for the new document.
    backgroundTransform_ = Transform("trs", "xyz");
}

void VividObjectEditorPanel::updateFromDocument(int) {
    refreshFromDocument(documentScene());
}

void VividObjectEditorPanel::updateControls(int kind) {
    SceneX* scene = documentScene();
    // A document without the canvas camera, such as one just loaded, is wired up first.
    if (scene != nullptr && scene->findCamera(kCanvasCamera) == nullptr) updateFromDocument(0);
    // Kind 1 only relays out the views. It skips the object scan below.
    if (kind == 1) {
        multiView_->relayout();
        return;
    }
    // Collects the names of non-top-level extruded objects that carry kObjectOptionNew. anyNested
    // turns true for any non-top-level object, even one that is not collected.
    GrowArray<NameHandle> nested{0, 10};
    bool anyNested = false;
    if (scene != nullptr)
        for (int i = 0; i < scene->objectCount(); ++i) {
            Object* object = scene->objectAt(i);
            if (object == nullptr || isTopLevel(object)) continue;
            anyNested = true;
            if (object->kind() == ObjectKind::Extruded && object->hasOption(kObjectOptionNew))
                nested.append(NameHandle(&scene->nameTable(), object->name()));
        }
    // The second flag is true only for kind 2 in a scene that has at least one non-top-level
    // object.
    multiView_->setViewMembersAll(nested, kind == 2 && anyNested);
    multiView_->relayout();
    if (kind == 3) {
        multiView_->rebuildViews();
        // Kind 3 rebuilds the views and then repeats the scan with kind 0. That repeat neither
        // recurses again nor rebuilds again.
        updateControls(0);
        drawingView_->collectSelection();
    }
}

void VividObjectEditorPanel::setEditedObject(SceneMember* member) {
    if (bevelView_ == nullptr) return;
    // A member that is not an ObjectX becomes a null edited object, and the temporary profiles are
    // still rebuilt for it.
    bevelView_->editedObject = dynamic_cast<ObjectX*>(member);
    bevelView_->buildTempProfiles(true);
}

void VividObjectEditorPanel::refreshViews() {
    // Runs the same steps as updateControls(3) after its scan.
    multiView_->rebuildViews();
    updateControls(0);
    drawingView_->collectSelection();
}

void VividObjectEditorPanel::rebuildBevelView() {
    if (bevelView_ != nullptr) bevelView_->rebuildProfile();
}

void VividObjectEditorPanel::applyBevelEdit() {
    if (bevelView_ != nullptr) bevelView_->applyProfileEdit(true);
}
