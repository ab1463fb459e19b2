/*
 * Keeps a project's named camera views and puts standard views, lens presets and custom lenses on
 * the current scene's first camera. VividCameraView holds one camera's placement and lens values,
 * writes them as keyword lines and reads them back through a static keyword table.
 * VividCameraManager owns the views in views_; rememberCurrentView refreshes entry 0 after each
 * change the manager makes to the current camera. Views being read sit in reading_ until their
 * Name line moves them into views_ or their end line deletes them. The aspect setters find the
 * preview, lighting and profile cameras by name.
 */
#include "document/camera_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "document/scene_manager.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"

namespace {

// Standard view kinds 0-10 and the placement codes they put on a camera.
constexpr int kPlacementOfKind[] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 10, 9};
// Kind 9 places the close-up front view, which is never framed.
constexpr int kCloseUpKind = 9;
constexpr int kHighRightKind = 5;
// setViewPreset passes on only presets 0-6; resetViews puts preset 3 back and setOutputAspect
// gives the lighting camera preset 4.
constexpr int kNormalLensPreset = 3;
constexpr int kPortraitLensPreset = 4;
// Equal to kPlacementOfKind[kCloseUpKind], so the lighting camera gets the same placement as
// standard kind 9.
constexpr int kCloseUpPlacement = 10;

// textIndex and text go straight to ViewMenuBuilder::addItem, and commandId is the command the
// item sends.
struct MenuView {
    int textIndex;
    const char* text;
    int commandId;
};
// The views menu's standard views, in menu order.
constexpr MenuView kMenuViews[] = {
    {79, "Front", 10512},     {80, "Back", 10513},      {81, "High Right", 10514},
    {82, "High Left", 10515}, {83, "Low Right", 10516}, {84, "Low Left", 10517},
    {85, "Right", 10518},     {86, "Left", 10519},      {87, "Top", 10520},
    {88, "Bottom", 10521},
};

// A null camera records nothing, so callers may pass currentCamera() unchecked.
void recordUndo(Camera* camera) {
    if (camera != nullptr) recordUndoForMember(camera, 0);
}

}  // namespace

// --- VividCameraView ---

VividCameraView::VividCameraView(const Camera* camera, const char* name)
    : name(name != nullptr ? name : "tempname") {
    // Construction and nameCommand both cut names to kMaxNameLength.
    if (this->name.size() > kMaxNameLength) this->name.resize(kMaxNameLength);
    // Without a camera the value fields keep their member defaults; beginReadView relies on this
    // to make an empty view for the reader to fill.
    if (camera != nullptr) takeFrom(*camera);
}

// Copies every value field but leaves name alone, so storeView can refresh a saved view in place;
// the lens type is cut to 11 characters as lensTypeCommand does.
void VividCameraView::takeFrom(const Camera& camera) {
    lensType = camera.lensType();
    if (lensType.size() > kMaxLensTypeLength) lensType.resize(kMaxLensTypeLength);
    eye = camera.eye();
    target = camera.target();
    distance = camera.distance();
    tumbleLeftRight = camera.tumbleLeftRight();
    tumbleUpDown = camera.tumbleUpDown();
    roll = camera.roll();
    orthoWidth = camera.orthoWidth();
}

// Writes one keyword line per field. Every line is written even after a failure, and status keeps
// the last nonzero result, e.g. results 0, -2, 0, -5 give -5.
int VividCameraView::writeCommands(CommandIO& io) {
    int status = 0;
    auto line = [&](int result) { status = result != 0 ? result : status; };
    line(io.writeFormatted("Name \"%s\"\n", escapeQuotes(name.c_str()).c_str()));
    line(io.writeFormatted("Lens-type \"%s\"\n", lensType.c_str()));
    line(io.writeFormatted("Eye %lf %lf %lf\n", eye.x, eye.y, eye.z));
    line(io.writeFormatted("Target %lf %lf %lf\n", target.x, target.y, target.z));
    line(io.writeFormatted("Distance %lf\n", distance));
    line(io.writeFormatted("Tumble-left-right %lf\n", tumbleLeftRight));
    line(io.writeFormatted("Tumble-up-down %lf\n", tumbleUpDown));
    line(io.writeFormatted("Roll %lf\n", roll));
    line(io.writeFormatted("OrthoWidth %lf\n", orthoWidth));
    return status;
}

int VividCameraView::nameCommand(CommandIO& io) {
    std::string token;
    // A failed read reports -1 and leaves name unchanged and the view unjoined.
    if (io.readToken(token) != 0) return -1;
    // Names are kept to 255 characters.
    if (token.size() > kMaxNameLength) token.resize(kMaxNameLength);
    name = token;
    // A second "Name" line renames the view; it joins the list once.
    if (reader_ != nullptr && !joined_) {
        joined_ = true;
        reader_->joinView(this);
    }
    return 0;
}

int VividCameraView::lensTypeCommand(CommandIO& io) {
    std::string token;
    if (io.readToken(token) != 0) return -1;
    // The lens type is a preset number or "#" and a focal length; a longer
    // token is cut to the field's 11 characters.
    if (token.size() > kMaxLensTypeLength) token.resize(kMaxLensTypeLength);
    lensType = token;
    return 0;
}

// Binds one keyword to one double member; a failed read returns -1 and keeps the field's old
// value.
template <double VividCameraView::*Field>
int VividCameraView::doubleCommand(CommandIO& io) {
    double value = 0;
    if (io.readDouble(&value) != 0) return -1;
    this->*Field = value;
    return 0;
}

// The same for Vector3D members: three numbers are read at once, and nothing is stored unless the
// read succeeds.
template <Vector3D VividCameraView::*Field>
int VividCameraView::vectorCommand(CommandIO& io) {
    double values[3] = {0, 0, 0};
    if (io.readVector3(values) != 0) return -1;
    this->*Field = Vector3D(values[0], values[1], values[2]);
    return 0;
}

int VividCameraView::endCommand(CommandIO& io) {
    std::string token;
    // The end line must name this class; any other token fails with -1 and the object is not
    // popped.
    if (io.readToken(token) != 0 || token != className()) return -1;
    // Popped before discardView, which frees this object, so nothing after that call may touch a
    // member.
    io.popObject();
    // A view read without a "Name" line never joined the list: it goes now.
    if (reader_ != nullptr && !joined_) reader_->discardView(this);  // deletes this
    return 0;
}

const KeywordTable& VividCameraView::keywords() {
    using V = VividCameraView;
    // Built once on the first call and shared by every view; the templates tie each keyword to its
    // member, so a new field needs a line here and one in writeCommands.
    static const KeywordTable table({
        {"Name", keywordHandler<V, &V::nameCommand>},
        {"Lens-type", keywordHandler<V, &V::lensTypeCommand>},
        {"Eye", keywordHandler<V, &V::vectorCommand<&V::eye>>},
        {"Target", keywordHandler<V, &V::vectorCommand<&V::target>>},
        {"Distance", keywordHandler<V, &V::doubleCommand<&V::distance>>},
        {"Tumble-left-right", keywordHandler<V, &V::doubleCommand<&V::tumbleLeftRight>>},
        {"Tumble-up-down", keywordHandler<V, &V::doubleCommand<&V::tumbleUpDown>>},
        {"Roll", keywordHandler<V, &V::doubleCommand<&V::roll>>},
        {"OrthoWidth", keywordHandler<V, &V::doubleCommand<&V::orthoWidth>>},
        {"end", keywordHandler<V, &V::endCommand>},
    });
    return table;
}

// --- VividCameraManager ---

VividCameraManager::VividCameraManager(VividSceneManager* scenes, CameraManagerUi* ui)
    : scenes_(scenes), ui_(ui) {}

VividCameraManager::~VividCameraManager() = default;

Camera* VividCameraManager::currentCamera() const {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || scene->cameraCount() == 0) return nullptr;
    // Only camera 0 counts as current; the cast yields null when that camera is not a Camera.
    return dynamic_cast<Camera*>(scene->cameraAt(0));
}

VividCameraView* VividCameraManager::viewAt(int i) const {
    // Negative indexes and indexes past the end give null.
    if (i < 0 || i >= viewCount()) return nullptr;
    return views_[static_cast<size_t>(i)].get();
}

VividCameraView* VividCameraManager::findView(const char* name) const {
    if (name == nullptr) return nullptr;
    // Compares the whole name, case included, and returns the first match, so a duplicate name
    // hides later views.
    for (const auto& view : views_)
        if (view->name == name) return view.get();
    return nullptr;
}

VividCameraView* VividCameraManager::addView(const char* name, const Camera* camera) {
    // A null camera falls back to the current one; when there is none either, the view keeps its
    // defaults.
    if (camera == nullptr) camera = currentCamera();
    views_.push_back(std::make_unique<VividCameraView>(camera, name));
    return views_.back().get();
}

void VividCameraManager::deleteView(const char* name) {
    for (auto it = views_.begin(); it != views_.end(); ++it)
        if (name != nullptr && (*it)->name == name) {
            views_.erase(it);
            views_.shrink_to_fit();
            return;
        }
}

bool VividCameraManager::storeView(VividCameraView* view) {
    Camera* camera = currentCamera();
    if (camera == nullptr || view == nullptr) return false;
    view->takeFrom(*camera);
    return true;
}

void VividCameraManager::rememberCurrentView() {
    // With no views yet, entry 0 is made first so front() is valid; without a camera storeView
    // fails and entry 0 keeps its defaults.
    if (views_.empty()) addView(kCurrentViewName, currentCamera());
    storeView(views_.front().get());
}

void VividCameraManager::applyView(const VividCameraView* view, Camera* camera) {
    if (view == nullptr) return;
    if (camera != nullptr) {
        // Undo is recorded before any setter, so the whole change is one step.
        recordUndo(camera);
        camera->setEye(view->eye);
        camera->setLensType(view->lensType.c_str());
        camera->setTarget(view->target);
        camera->setDistance(view->distance);
        camera->setTumbleLeftRight(view->tumbleLeftRight);
        camera->setTumbleUpDown(view->tumbleUpDown);
        camera->setRoll(view->roll);
        camera->setOrthoWidth(view->orthoWidth);
        applyLensText(camera, view->lensType.c_str());
    }
    // Entry 0 is refreshed only when the current camera changed or no camera was given, so
    // applying a view to another camera leaves it alone.
    if (camera == nullptr || camera == currentCamera()) rememberCurrentView();
}

void VividCameraManager::setStandardView(int kind, bool recordUndoStep, Camera* camera, bool fit) {
    if (camera == nullptr) camera = currentCamera();
    // Kinds above 10 pick saved views: kind 12 applies entry 1, kind 13 entry 2. Kind 11 would be
    // entry 0, the current-view mirror, so it does nothing, as does a kind past the last view.
    if (kind > 10) {
        int index = kind - 11;
        if (index >= 1 && index < viewCount()) applyView(viewAt(index), camera);
        return;
    }
    if (kind < 0) return;
    if (recordUndoStep) recordUndo(camera);
    ::setStandardView(camera, kPlacementOfKind[kind], true, 0, 0, fit && kind != kCloseUpKind);
    rememberCurrentView();
}

void VividCameraManager::setViewPreset(int preset, bool recordUndoStep, Camera* camera) {
    if (camera == nullptr) camera = currentCamera();
    if (recordUndoStep) recordUndo(camera);
    if (preset < 0 || preset > 6) return;
    setLensPreset(camera, preset);
    rememberCurrentView();
}

void VividCameraManager::setCustomLens(int focalLength, bool recordUndoStep, Camera* camera) {
    if (camera == nullptr) camera = currentCamera();
    if (recordUndoStep) recordUndo(camera);
    char text[16];
    // The lens text is '#' and the focal length, e.g. 50 gives "#50"; it sets the lens type, is
    // applied, then entry 0 is refreshed.
    std::snprintf(text, sizeof text, "%c%d", '#', focalLength);
    if (camera != nullptr) camera->setLensType(text);
    applyLensText(camera, text);
    rememberCurrentView();
}

double VividCameraManager::focalLength(const Camera* camera) const {
    return camera != nullptr ? camera->lens() : 0.0;
}

void VividCameraManager::setKeepCameraView(bool keep) {
    if (scenes_ != nullptr) scenes_->keepCameraView = keep;
}

void VividCameraManager::setOutputAspect(double width, double height) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    // A zero height would divide by zero, so nothing changes then.
    if (scene == nullptr || height == 0) return;
    // Only the preview camera takes the aspect, e.g. 1920 by 1080 gives about 1.778; each call
    // also resets the lighting camera to the close-up placement and portrait preset.
    if (auto* preview = dynamic_cast<Camera*>(scene->findCamera("dflt_cam")))
        preview->setAspect(width / height);
    if (auto* lighting = dynamic_cast<Camera*>(scene->findCamera("lighting_cam"))) {
        ::setStandardView(lighting, kCloseUpPlacement, true, 0, 0, false);
        setLensPreset(lighting, kPortraitLensPreset);
    }
}

void VividCameraManager::setProfileAspect(int width, int height, bool refit) {
    int w = 100, h = 100;
    // Two nonzero sizes are used as given. Two zeros ask the viewer. A single zero, or no viewer,
    // leaves 100 by 100, aspect 1.
    if (width != 0 && height != 0) {
        w = width;
        h = height;
    } else if (width == 0 && height == 0 && ui_ != nullptr) {
        int vw = 0, vh = 0;
        if (ui_->profileViewerSize(vw, vh)) {
            w = vw;
            h = vh;
        }
    }
    // A zero height from the viewer gives aspect 1; 640 by 480 gives about 1.333.
    double aspect = h != 0 ? static_cast<double>(w) / h : 1.0;
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    auto* camera =
        scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera("profile_cam")) : nullptr;
    if (camera == nullptr) return;
    camera->setAspect(aspect);
    // Refitting needs the window services; without them only the aspect changes.
    if (refit && ui_ != nullptr) ui_->fitCameraToProfile(camera);
}

void VividCameraManager::resetViews() {
    // The lens goes back to the normal preset and entry 0 is refreshed, then every view is
    // dropped, entry 0 included; with no camera only the list is cleared.
    if (Camera* camera = currentCamera()) {
        recordUndo(camera);
        setLensPreset(camera, kNormalLensPreset);
        rememberCurrentView();
    }
    views_.clear();
}

void VividCameraManager::syncCurrentView() {
    Camera* camera = currentCamera();
    if (camera == nullptr) return;
    // Re-applies the lens text the camera already holds, then mirrors the camera into entry 0.
    std::string text = camera->lensType();
    applyLensText(camera, text.c_str());
    rememberCurrentView();
}

void VividCameraManager::fillCameraViewMenu(ViewMenuBuilder& menu, bool withSavedViews) const {
    menu.clear();
    for (const MenuView& item : kMenuViews) menu.addItem(item.textIndex, item.text, item.commandId);
    // Saved views start at entry 1, so entry 0 never shows; view i gets command
    // kFirstSavedViewCommand + i, e.g. view 1 gives 10526.
    if (withSavedViews && viewCount() > 1) {
        menu.addSeparator();
        for (int i = 1; i < viewCount(); ++i)
            menu.addItem(-1, viewAt(i)->name.c_str(), kFirstSavedViewCommand + i);
    }
    menu.addSeparator();
    if (withSavedViews) {
        menu.addItem(89, "Fit All", kFitAllCommand);
        menu.addItem(90, "Fit Selected", kFitSelectedCommand);
        menu.addItem(91, "Save View...", kSaveViewCommand);
    } else {
        // The short menu's one fit item fits everything, under the id its
        // owners run fit-to-all for.
        menu.addItem(89, "Fit All", kFitAllCommand);
    }
}

int VividCameraManager::writeViews(CommandIO& io) {
    int status = 0;
    // Writes entry 0 too; a failure doesn't stop the loop, and the last nonzero result is
    // returned.
    for (const auto& view : views_) {
        int result = view->writeBlock(io);
        if (result != 0) status = result;
    }
    return status;
}

VividCameraView* VividCameraManager::beginReadView() {
    // reading_ owns the view until joinView or discardView; reader_ lets its Name and end lines
    // reach this manager.
    reading_.push_back(std::make_unique<VividCameraView>(nullptr, nullptr));
    reading_.back()->reader_ = this;
    return reading_.back().get();
}

void VividCameraManager::joinView(VividCameraView* view) {
    for (auto it = reading_.begin(); it != reading_.end(); ++it)
        if (it->get() == view) {
            // The unique_ptr moves, so the reader's pointer stays valid; the view is appended
            // after the existing ones and its emptied slot erased.
            views_.push_back(std::move(*it));
            reading_.erase(it);
            return;
        }
}

void VividCameraManager::discardView(VividCameraView* view) {
    for (auto it = reading_.begin(); it != reading_.end(); ++it)
        if (it->get() == view) {
            // Erasing the owner deletes the view, which may be the object whose endCommand is
            // running.
            reading_.erase(it);
            return;
        }
}
