/*
 * Shows the current scene of a shared document through a named camera, rendering it off-screen
 * with OpenGL and copying the picture to the window through GDI, or filling the window with the
 * background colour when it cannot render. Every view reads the same `sceneViewDocument()`, which
 * holds the scene manager, the track manager and the optional layer-row callback, and keeps its
 * own `settings_`, which hold colours, camera name, output size and member lists for the renderer.
 * The interactor owns camera and viewport state and must be updated after every size or camera
 * change. Member lists flow from `setViewMembers` through `rebuildDisplayList` into the draw
 * lists, the pick filter and the outline profiles, which `frameMembers` and `isDisplayed` then
 * read.
 */
#include "ui/views/scene_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "gl/gl_context.h"
#include "gl/gl_renderer.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "render/image/image_buffer.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "text/text_members.h"
#include "toolkit/alert.h"
#include "toolkit/background_chooser.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "ui/views/scene_view_top_menu.h"
#include "ui/views/tool_shelf.h"
#include "ui/views/window_placement.h"

namespace {

// Camera names by menu code: slot 0 has no camera, and `selectCamera` only looks up codes 1 to 9,
// so code 1 gives "dflt_cam" and code 9 gives "|CamBottom".
const char* const kMenuCameras[10] = {nullptr,     "dflt_cam",  "|CamAlt1", "|CamAlt2",
                                      "|CamFront", "|CamBack",  "|CamLeft", "|CamRight",
                                      "|CamTop",   "|CamBottom"};

// Opaque grey with all three channels equal to `v`, for example grey(0.63f) gives {0.63, 0.63,
// 0.63, 1}.
ColorRGBA grey(float v) {
    return ColorRGBA{v, v, v, 1.0f};
}

ColorRGBA rgb(float r, float g, float b) {
    return ColorRGBA{r, g, b, 1.0f};
}

// The colours a scheme writes, by index of the settings' scheme block.
struct SchemeColours {
    // Grey level of the view background; `setColorScheme` turns it into an opaque grey.
    float background;
    // Copied in order into `previewShadeLevels[0]` and `[1]`.
    double shade[2];
    // One scheme colour and the `schemeColors` slot it goes to; a slot index of -1 ends the list.
    struct Entry {
        int index;
        ColorRGBA colour;
    } entries[17];
};

// Returns one of three fixed tables: code 2 gives light, code 3 gives dark, and every other code
// (the constructor passes 1) gives medium.
const SchemeColours& schemeOf(int code) {
    // Each table holds 16 real entries and a -1 sentinel, which exactly fills `entries[17]`. Slots
    // 1 to 14, 26 and 29 are never written, so those keep whatever they held before.
    static const SchemeColours medium = {0.63f,
                                         {0.5, 0.2},
                                         {{15, grey(0.73f)},
                                          {16, grey(0.83f)},
                                          {0, rgb(0.66f, 0.09f, 0.07f)},
                                          {17, rgb(0.42f, 0.29f, 0.05f)},
                                          {18, rgb(0.57f, 0.68f, 0.92f)},
                                          {19, rgb(0.27f, 0.48f, 0.71f)},
                                          {20, grey(0.21f)},
                                          {21, rgb(0.14f, 0.14f, 0.14f)},
                                          {22, grey(0.2f)},
                                          {23, grey(0.14f)},
                                          {24, rgb(0.21f, 0.36f, 0.67f)},
                                          {25, rgb(0.84f, 0.05f, 0.04f)},
                                          {27, rgb(0.21f, 0.36f, 0.67f)},
                                          {28, rgb(0.84f, 0.05f, 0.04f)},
                                          {30, rgb(0.82f, 0.11f, 0.09f)},
                                          {31, rgb(0.5f, 0.0f, 0.0f)},
                                          {-1, {}}}};
    static const SchemeColours light = {0.93f,
                                        {0.8, 0.3},
                                        {{15, grey(0.77f)},
                                         {16, grey(0.65f)},
                                         {0, rgb(0.82f, 0.11f, 0.09f)},
                                         {17, rgb(0.42f, 0.29f, 0.05f)},
                                         {18, rgb(0.57f, 0.68f, 0.92f)},
                                         {19, rgb(0.27f, 0.48f, 0.71f)},
                                         {20, grey(0.52f)},
                                         {21, rgb(0.34f, 0.34f, 0.35f)},
                                         {22, grey(0.51f)},
                                         {23, grey(0.38f)},
                                         {24, rgb(0.15f, 0.39f, 0.87f)},
                                         {25, rgb(1.0f, 0.06f, 0.05f)},
                                         {27, rgb(0.15f, 0.39f, 0.87f)},
                                         {28, rgb(1.0f, 0.06f, 0.05f)},
                                         {30, rgb(0.82f, 0.11f, 0.09f)},
                                         {31, rgb(0.5f, 0.0f, 0.0f)},
                                         {-1, {}}}};
    static const SchemeColours dark = {0.1f,
                                       {0.5, 0.17},
                                       {{15, grey(0.28f)},
                                        {16, grey(0.36f)},
                                        {0, rgb(0.41f, 0.05f, 0.04f)},
                                        {17, rgb(0.53f, 0.36f, 0.07f)},
                                        {18, rgb(0.57f, 0.68f, 0.92f)},
                                        {19, rgb(0.27f, 0.48f, 0.71f)},
                                        {20, grey(0.49f)},
                                        {21, grey(0.6f)},
                                        {22, grey(0.48f)},
                                        {23, grey(0.678f)},
                                        {24, rgb(0.83f, 0.69f, 0.42f)},
                                        {25, rgb(0.65f, 0.07f, 0.06f)},
                                        {27, rgb(0.83f, 0.69f, 0.42f)},
                                        {28, rgb(0.65f, 0.07f, 0.06f)},
                                        {30, rgb(0.82f, 0.11f, 0.09f)},
                                        {31, rgb(0.5f, 0.0f, 0.0f)},
                                        {-1, {}}}};
    // Function-local statics, so every caller gets a reference to the same table and no copy is
    // made.
    return code == 2 ? light : code == 3 ? dark : medium;
}

// A part (option 64) shows while its parent has option 128; any other
// object unless it has both options 128 and 32.
bool isShownByOptions(Object* object) {
    // A part whose parent is not an `Object` (the cast gives null) is hidden.
    if (object->hasOption(64)) {
        auto* parent = dynamic_cast<Object*>(object->parent());
        return parent && parent->hasOption(128);
    }
    return !(object->hasOption(128) && object->hasOption(32));
}

// The picture (row 0 at the top) as 8-bit BGRA rows, the bottom row first.
void pictureToBgra(const ImageBuffer& image, int w, int h, std::vector<std::uint8_t>& bgra) {
    // Four bytes per pixel; the size is worked out in `size_t` so that w*h*4 does not overflow
    // `int`.
    bgra.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            // Flips the rows: with h = 4, picture row 0 goes to output row 3, so the buffer starts
            // with the bottom row.
            std::uint8_t* p = &bgra[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            // Clamps each channel and rounds it to the nearest step; for example 0.5 becomes 128
            // and values outside 0..1 become 0 or 255.
            p[0] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
            p[3] = 255;
        }
}

// Shows BGRA rows (the bottom row first) in the device at the origin.
void showPixels(qvDevice& device, const std::vector<std::uint8_t>& bgra, int w, int h) {
    // Describes `bgra` to GDI as an uncompressed 32-bit bitmap, stored as blue, green, red, then a
    // fourth byte.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;  // bottom-up rows, as OpenGL reads them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Copies all `h` rows to the device's top-left corner, at one pixel per pixel with no scaling.
    SetDIBitsToDevice(device.getHdc(), 0, 0, w, h, 0, 0, 0, h, bgra.data(), &info, DIB_RGB_COLORS);
}

// Guards the paint against re-entry from another view's paint.
bool painting = false;

}  // namespace

// Holds one flag for the whole process and shared by all views, so the render-test alert in
// `onDraw` appears at most once per run.
bool& renderTestWarned() {
    static bool warned = false;
    return warned;
}

// Returns the one document that every view shares. It is built on first use, and its pointers may
// be null until a scene manager is attached.
SceneViewDocument& sceneViewDocument() {
    static SceneViewDocument document;
    return document;
}

// Angle in degrees of `point` as seen from the centre of `rect`: 0 points straight up, and the
// angle grows clockwise up to 360.
double angleOfVector(const qvPoint& point, const qvRect& rect) {
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    // The y difference is negated because screen y grows downward, so "up" gives a positive `dy`.
    double dx = point.x - cx, dy = cy - point.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0) {
        dx /= length;
        dy /= length;
    }
    // acos of the unit vector's vertical part, converted to degrees. For a 100x100 rect, the point
    // (100,50) gives dx = 1, dy = 0, which is 90; (50,0) gives 0. A point exactly at the centre
    // leaves dx = dy = 0, which also gives 90.
    const double angle = std::acos(std::clamp(dy, -1.0, 1.0)) * 57.2957786667;
    // acos only covers 0 to 180, so points left of the centre are mirrored: (0,50) gives 360 - 90
    // = 270.
    return dx < 0.0 ? 360.0 - angle : angle;
}

// The unnamed bool parameter is ignored. The document's output size and pixel aspect are copied in
// at construction, when a renderer exists.
VividSceneView::VividSceneView(const qvRect& rect, qvWindow* parent, int id, const char* cameraName,
                               bool, bool withOpenGL)
    : qvControl(rect, parent, "", id), cameraName_(cameraName ? cameraName : "") {
    // The native control must exist before `getClientRect` below can report a real size.
    create();
    SceneViewDocument& doc = sceneViewDocument();
    if (doc.scenes && doc.scenes->renderer()) {
        const VividSceneRenderer* r = doc.scenes->renderer();
        settings_.outputWidth = r->outputWidth;
        settings_.outputHeight = r->outputHeight;
        settings_.pixelAspect = r->pixelAspect();
    }
    // The camera name goes into the settings only if the current scene holds that camera;
    // otherwise the settings keep their default name.
    Camera* camera = findCamera();
    if (camera) settings_.cameraName = cameraName_.c_str();
    qvRect client;
    getClientRect(client);
    // Arguments are left, right, bottom, top as inclusive pixel edges; a 200x100 client gives (0,
    // 199, 99, 0).
    ViewportRect viewport(0, client.getWidth() - 1, client.getHeight() - 1, 0);
    interactor_ = std::make_unique<ViewInteractor>(&settings_, camera, viewport, false);
    interactor_->setManagers(doc.scenes, doc.tracks);
    settings_.drawListedMembersOnly = true;
    settings_.viewActive = false;
    settings_.singleObjectFrame = false;
    settings_.drawing2D = false;
    // Scheme code 1 falls through to the medium colours in `schemeOf`.
    setColorScheme(1);
    withOpenGL_ = withOpenGL;
    // GL extensions are only set up for views built to draw with OpenGL; `onDraw` checks the same
    // flag.
    if (withOpenGL_) initGLExtensions();
}

VividSceneView::~VividSceneView() {
    // Name handles are let go first, while the interactor and renderer still exist; the members
    // are then released in the reverse order of their use.
    releaseViewCaches();
    interactor_.reset();
    topMenu_.reset();
    renderer_.reset();
}

// `buffer` must hold at least 15 bytes: 14 characters plus the terminator.
void VividSceneView::getClassName(char* buffer) {
    std::strcpy(buffer, "VividSceneView");
}

// Null until the document has a scene manager with a current scene. Almost every method here
// checks for it.
SceneX* VividSceneView::scene() const {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    return scenes ? scenes->currentScene() : nullptr;
}

// Looks the stored name up again on each call, so a camera removed from the scene or renamed gives
// null rather than a stale pointer.
Camera* VividSceneView::findCamera() const {
    SceneX* s = scene();
    return s ? dynamic_cast<Camera*>(s->findCamera(cameraName_.c_str())) : nullptr;
}

void VividSceneView::clientSize(int* w, int* h) {
    qvRect client;
    getClientRect(client);
    *w = client.getWidth();
    *h = client.getHeight();
}

// `rect` uses exclusive right and bottom edges: (10,20)-(110,120) becomes ViewportRect(10, 109,
// 119, 20), and the aspect becomes 100/100 = 1.
void VividSceneView::setViewport(Camera* camera, const qvRect& rect) {
    if (!interactor_) return;
    // A zero-height rect leaves the camera aspect as it was, which avoids dividing by zero.
    if (camera && rect.getHeight() > 0)
        camera->setAspect(double(rect.getWidth()) / rect.getHeight());
    interactor_->updateCamera(camera,
                              ViewportRect(rect.left, rect.right - 1, rect.bottom - 1, rect.top));
}

// --- Camera ----------------------------------------------------------------

void VividSceneView::setCamera(SceneX* s, const char* name) {
    // The name is stored before any check, so later lookups through `findCamera` use it even when
    // this call returns early.
    const std::string next = name ? name : "";
    cameraName_ = next;
    settings_.cameraName = next.c_str();
    int w, h;
    clientSize(&w, &h);
    // Without a scene (views made before the first scene opens) the name
    // is kept for the scene to come.
    if (!s) return;
    // The name is looked up in the scene that was passed in, not in `scene()`, so callers can bind
    // a view to a scene that is not current yet.
    Camera* camera = dynamic_cast<Camera*>(s->findCamera(next.c_str()));
    if (!camera) {
        // The name is kept, but a camera the scene does not hold is not used.
        showAlert(("Missing Camera: " + next).c_str(), this);
        return;
    }
    // Aspect is width over height of the client area; a 400x200 view gives 2.0.
    if (h > 0) camera->setAspect(double(w) / h);
    interactor_->updateCamera(camera, ViewportRect(0, w - 1, h - 1, 0));
    invalidate();
}

// Sets both the view's pixel size and the output frame that the renderer previews.
void VividSceneView::applyDocumentFrame() {
    int w, h;
    clientSize(&w, &h);
    settings_.width = w;
    settings_.height = h;
    VividSceneManager* scenes = sceneViewDocument().scenes;
    // A scene camera previews the document's output size and pixel aspect; any other camera
    // previews exactly the view size with square pixels.
    if (isSceneCamera() && scenes && scenes->renderer()) {
        settings_.outputWidth = scenes->renderer()->outputWidth;
        settings_.outputHeight = scenes->renderer()->outputHeight;
        settings_.pixelAspect = scenes->renderer()->pixelAspect();
    } else {
        settings_.outputWidth = w;
        settings_.outputHeight = h;
        settings_.pixelAspect = 1.0;
    }
}

void VividSceneView::selectCamera(int code) {
    // These are reset on every call, so choosing an ortho or alternate camera turns off the
    // comp-camera preview that code 1 turned on.
    settings_.pixelAspect = 1.0;
    settings_.compCameraView = false;
    fullPreview_ = false;
    // Codes outside 1..9 (including 0) change no camera, but the view still refreshes the tool
    // state and tells the menu.
    if (code >= 1 && code <= 9) {
        // Only the default camera gets the comp-camera view and the full-quality preview that
        // `onDraw` picks through `fullPreview_`.
        if (code == 1) settings_.compCameraView = fullPreview_ = true;
        setCamera(scene(), kMenuCameras[code]);
        applyDocumentFrame();
    }
    refreshCamera();
    if (topMenu_) topMenu_->selectCamera(code);
}

void VividSceneView::setCompCameraView(bool on) {
    settings_.compCameraView = on;
}

// Does nothing until a camera, an interactor, a menu and a tool shelf are all attached.
void VividSceneView::refreshCamera() {
    Camera* camera = findCamera();
    if (!camera || !interactor_ || !topMenu_ || !toolShelf_) return;
    // The default and the two alternate cameras are free cameras; the other menu cameras (front,
    // back, sides, top, bottom) are fixed views.
    const bool free =
        cameraName_ == "dflt_cam" || cameraName_ == "|CamAlt1" || cameraName_ == "|CamAlt2";
    // A perspective camera always drops the fixed-ortho mode, and it re-enables tumble and roll
    // only in an active view. An orthographic free camera leaves that mode as it was.
    if (!camera->isOrthographic()) {
        if (settings_.viewActive) {
            toolShelf_->enableToolButton(static_cast<int>(ToolKind::Tumble));
            toolShelf_->enableToolButton(static_cast<int>(ToolKind::Roll));
        }
        interactor_->setFixedOrthoView(false);
    } else if (!free) {
        interactor_->setFixedOrthoView(true);
    }
    // Selects the current tool again so the shelf applies the new camera state to it.
    toolShelf_->selectTool(toolShelf_->currentTool(), -1, false);
}

// --- Menu strip and tool shelf -----------------------------------------------

void VividSceneView::setTopMenu(VividSceneViewTopMenu* menu) {
    // The view owns the menu. The check stops `reset` from deleting a menu that is being set a
    // second time; any other menu set before is deleted.
    if (topMenu_.get() != menu) topMenu_.reset(menu);
}

// The shelf is not owned; the view only keeps a pointer to it and may be given null.
void VividSceneView::setToolShelf(VividToolShelf* shelf) {
    toolShelf_ = shelf;
    if (!shelf) return;
    // Makes the shelf's background chooser show this view's current colour and opacity.
    auto* chooser = dynamic_cast<qvBackgroundChooser*>(shelf->findToolButton(kShelfBackground));
    if (!chooser) return;
    const ColorRGBA& c = settings_.backgroundColor;
    chooser->setColor(c.r, c.g, c.b, c.a);
    chooser->setOpacity(settings_.backgroundOpacity);
}

// The first parameter is ignored. With `copy` the view takes the shelf's tool, and the cursor is
// then set from the tool the view holds.
void VividSceneView::syncToolFromShelf(bool, bool copy, bool setCursor) {
    if (!toolShelf_) return;
    if (copy) {
        currentTool_ = toolShelf_->currentTool();
        currentSubTool_ = toolShelf_->currentSubTool();
    }
    if (setCursor) toolShelf_->cursorForTool(currentTool_, currentSubTool_);
}

void VividSceneView::notifyShelfOfView() {
    if (topMenu_ && toolShelf_) toolShelf_->notify(0, kEventOther);
}

// One switch controls both the ground grid and the ortho grid.
void VividSceneView::setShowGrid(bool on) {
    settings_.showGroundGrid = on;
    settings_.showOrthoGrid = on;
    invalidate();
}

void VividSceneView::setBounds(const qvRect& rect) {
    // When `windowPlacedAt` reports the window as already placed at `rect`, only the stored bounds
    // change and the base control is not asked to move.
    if (windowPlacedAt(this, rect))
        bounds = rect;
    else
        qvControl::setBounds(rect);
    // After any size change, the camera aspect, the interactor's viewport and the output frame are
    // updated in that order from the new client size.
    int w, h;
    clientSize(&w, &h);
    Camera* camera = findCamera();
    if (camera && h > 0) camera->setAspect(double(w) / h);
    if (interactor_) interactor_->updateCamera(camera, ViewportRect(0, w - 1, h - 1, 0));
    applyDocumentFrame();
}

// --- Colours ---------------------------------------------------------------

void VividSceneView::setColorScheme(int code) {
    // Writes the scheme's background, shade levels and indexed colours into the settings; the grid
    // colours are then taken from slots 15 and 16.
    colorScheme_ = code;
    const SchemeColours& scheme = schemeOf(code);
    settings_.backgroundColor = grey(scheme.background);
    settings_.previewShadeLevels[0] = scheme.shade[0];
    settings_.previewShadeLevels[1] = scheme.shade[1];
    // Stops at the -1 sentinel, so only the listed slots are overwritten.
    for (const auto& e : scheme.entries) {
        if (e.index < 0) break;
        settings_.schemeColors[e.index] = e.colour;
    }
    // This must run after the loop, because slots 15 and 16 have just been set by the scheme.
    settings_.groundGridColor = settings_.orthoGridColor = settings_.schemeColors[15];
    settings_.groundAxisColor = settings_.orthoAxisColor = settings_.schemeColors[16];
    invalidate();
}

// The colour is always stored opaque, and transparency is kept apart in `backgroundOpacity`.
void VividSceneView::setBackgroundColor(float r, float g, float b, float opacity) {
    settings_.backgroundColor = ColorRGBA{r, g, b, 1.0f};
    settings_.backgroundOpacity = opacity;
    invalidate();
}

// --- Background image --------------------------------------------------------

namespace {

// The map of a view's background image: "<camera>_BKGDIMG".
std::string backgroundMapName(const std::string& camera) {
    // One map per camera name, so each camera keeps its own background image in the scene.
    return camera + "_BKGDIMG";
}

}  // namespace

// Shows, replaces or detaches the background image map of the view's camera. The image is stored
// as a scene member named after the camera.
void VividSceneView::setBackgroundImage(const char* path, const Thumbnail* thumbnail, bool shown) {
    // An empty path counts as no image, and its thumbnail is dropped too.
    if (path && !*path) {
        path = nullptr;
        thumbnail = nullptr;
    }
    SceneX* s = scene();
    VividSceneRenderer* document =
        sceneViewDocument().scenes ? sceneViewDocument().scenes->renderer() : nullptr;
    // The shown flag is stored even when there is no scene.
    settings_.showBackgroundImage = shown;
    if (document) document->useBackgroundMedia = shown;
    if (!s) return;
    const std::string name = backgroundMapName(cameraName_);
    auto* map = dynamic_cast<ImageMap*>(s->findImageMap(name.c_str()));
    const char* shownPath = map ? map->fileSpec() : nullptr;
    // When the map already points at this file, the code skips the rebuild and only binds the view
    // to the map again.
    const bool same = path && shownPath && std::strcmp(shownPath, path) == 0;
    if (!same) {
        // An old map is deleted, along with its image file, only when a new path replaces it. A
        // null path leaves the map in the scene but unbound from the view.
        if (path && map) {
            map->setAlwaysWrite(false);
            if (ImageFile* file = map->imageFile()) deleteMember(file);
            deleteMember(map);
            map = nullptr;
        }
        // The view's link to the image and its stored size are cleared before a new map is made,
        // so a failed size lookup below leaves them at zero.
        settings_.backgroundImageMap = NameHandle();
        settings_.backgroundImageWidth = settings_.backgroundImageHeight = 0;
        if (document) document->clearBackgroundMedia();
        if (!path) return;
        // The new map is made with the scene as its owner; it shows the first frame and holds the
        // first and last frames, without looping.
        map = new ImageMap(s, name.c_str());
        map->setAlwaysWrite(true);
        map->setImageFile(path);
        map->setThumbnail(thumbnail);
        map->holdFirstFrame = true;
        map->holdLastFrame = true;
        map->loop = false;
    }
    // The view refers to the map by name through the scene's name table rather than by pointer.
    settings_.backgroundImageMap = NameHandle(&s->nameTable(), name.c_str());
    if (document) document->setBackgroundMedia(map);
    int w = 0, h = 0;
    // The picture size at time 0 comes from the media cache. When there is no cache or the lookup
    // fails, the stored size keeps its earlier value, which is zero after a rebuild.
    if (mediaCache() && mediaCache()->pictureSize(*map, 0.0, &w, &h, false)) {
        settings_.backgroundImageWidth = w;
        settings_.backgroundImageHeight = h;
    }
    invalidate();
}

// Null when there is no scene or no map for this camera.
const char* VividSceneView::backgroundImagePath() const {
    SceneX* s = scene();
    auto* map = s ? dynamic_cast<ImageMap*>(s->findImageMap(backgroundMapName(cameraName_).c_str()))
                  : nullptr;
    return map ? map->fileSpec() : nullptr;
}

const Thumbnail* VividSceneView::backgroundImageThumbnail() const {
    SceneX* s = scene();
    auto* map = s ? dynamic_cast<ImageMap*>(s->findImageMap(backgroundMapName(cameraName_).c_str()))
                  : nullptr;
    return map ? map->thumbnail() : nullptr;
}

// --- Display list ----------------------------------------------------------

void VividSceneView::releaseViewCaches() {
    // Every slot lets go of its name, those past the count too, while the
    // names' scene is still there.
    for (int i = 0; i < viewMembers_.capacity; ++i) viewMembers_.data[i].reset();
    // Counts are cleared after the handles are reset, so the arrays keep their storage for reuse.
    viewMembers_.count = 0;
    outlineProfiles_.count = 0;
    settings_.releaseHandles();
}

// Builds the draw lists the renderer reads. With layer rows, it applies solo, ghost, visibility
// and lock rules; without them, it draws the view's own member list. Either way `viewMembers_` is
// then rebuilt from the resolved main list.
void VividSceneView::rebuildDisplayList() {
    SceneX* s = scene();
    settings_.memberList.count = 0;
    settings_.memberFlags.count = 0;
    settings_.secondMemberList.count = 0;
    settings_.secondMemberFlags.count = 0;
    // When `useMemberList_` is false, the renderer may ignore the lists built here.
    settings_.drawListedMembersOnly = useMemberList_;
    GrowArray<SceneMember*> rows(0, 10);
    SceneViewDocument& doc = sceneViewDocument();
    // The layer callback is optional, and a false return also means there are no layer rows.
    const bool haveLayers = doc.collectLayerRows && doc.collectLayerRows(rows);
    GrowArray<SceneMember*> pick(0, 10);
    // `viewMembers_` is emptied here because the layer rows replace it; it is refilled at the end
    // from `memberList`.
    if (haveLayers) {
        viewMembers_.count = 0;
        struct Row {
            DAGNode* node;
            bool visible, solo, ghost, locked;
        };
        // Holds only the rows that pass the filters for node type, null objects, options and
        // selection.
        GrowArray<Row> taking(0, 10);
        for (SceneMember* m : rows) {
            auto* node = dynamic_cast<DAGNode*>(m);
            if (!node) continue;
            // Rows that are not DAG nodes, null primitives (when those are skipped), objects
            // hidden by their options unless all are shown, and unselected rows in selected-only
            // mode are never drawn or picked.
            if (skipNullObjects_ && isNullPrimitiveObject(m)) continue;
            auto* object = dynamic_cast<Object*>(m);
            if (!showAllMembers_ && object && !isShownByOptions(object)) continue;
            if (showSelectedOnly_ && !m->isSelected()) continue;
            Row r;
            r.node = node;
            // The editor or the render visibility flags are used, depending on
            // `useEditorVisibility_`.
            r.visible =
                useEditorVisibility_ ? node->isEditorVisible(false) : node->isVisible(false);
            r.solo = useEditorVisibility_ ? node->isEditorSolo(false) : node->isSolo(false);
            r.ghost =
                useEditorVisibility_ ? node->isEditorSoloGhost(false) : node->isSoloGhost(false);
            // Locked rows are still drawn, with flag 1, but they are left out of the pick list
            // below.
            r.locked = node->isLocked(true);
            taking.append(r);
        }
        // First pass: every visible solo or ghost row goes into the main list, and one such row is
        // enough to put the view into solo mode.
        bool anySolo = false, anyGhost = false;
        for (const Row& r : taking) {
            if (!r.visible || !(r.solo || r.ghost)) continue;
            settings_.memberList.append(NameHandle(&s->nameTable(), r.node->name()));
            settings_.memberFlags.append(r.locked ? 1 : 0);
            anySolo = true;
            if (r.ghost) anyGhost = true;
        }
        // Second pass: each unlocked row can be picked, even a hidden one. Non-solo rows are drawn
        // normally when nothing is solo, drawn as the second list when a ghost exists, and
        // otherwise not drawn. For example, with A solo and B plain, only A is drawn; if A is a
        // ghost instead, B goes to the second list.
        for (const Row& r : taking) {
            if (!r.locked) pick.append(r.node);
            if (r.solo || r.ghost) continue;
            // Hidden rows are dropped unless `drawHidden_` is set.
            if (!r.visible && !drawHidden_) continue;
            if (!anySolo) {
                settings_.memberList.append(NameHandle(&s->nameTable(), r.node->name()));
                settings_.memberFlags.append(r.locked ? 1 : 0);
            } else if (anyGhost) {
                settings_.secondMemberList.append(NameHandle(&s->nameTable(), r.node->name()));
                settings_.secondMemberFlags.append(r.locked ? 1 : 0);
            }
        }
        // Restricts picking to the unlocked rows gathered above.
        if (interactor_) interactor_->setPickFilter(pick);
    } else {
        // Without layer rows, the view's own member list is drawn as it stands, with no lock
        // flags.
        settings_.memberList.assign(viewMembers_);
    }
    // Keeps only handles that still resolve to a member and rebinds them to the current scene's
    // name table.
    viewMembers_.count = 0;
    if (!s) return;
    for (const NameHandle& h : settings_.memberList) {
        if (!h.member()) continue;
        viewMembers_.append(NameHandle(&s->nameTable(), h.name()));
    }
}

// True only for a member listed in either draw list with a zero lock flag, that is visible through
// its hierarchy and, outside 2D drawing, whose object visibility is above zero.
bool VividSceneView::isDisplayed(SceneMember* member) const {
    if (!member) return false;
    auto lookIn = [&](const GrowArray<NameHandle>& list, const GrowArray<std::uint8_t>& locked,
                      int* state) {
        // Takes the first match. A lock flag counts only when the flag array is as long as the
        // list; otherwise the entry is treated as unlocked, so a plain member list without flags
        // gives state 1.
        for (int i = 0; i < list.count; ++i) {
            if (list[i].member() != member) continue;
            *state = list.count == locked.count && locked[i] ? 0 : 1;
            return true;
        }
        return false;
    };
    int state = 0;
    // The main list is searched first, so a member in both lists takes its main-list flag.
    if (!lookIn(settings_.memberList, settings_.memberFlags, &state) &&
        !lookIn(settings_.secondMemberList, settings_.secondMemberFlags, &state))
        return false;
    if (!state) return false;
    auto* node = dynamic_cast<DAGNode*>(member);
    // A listed member that is not a DAG node never counts as displayed.
    if (!node || !node->isVisibleInHierarchy()) return false;
    // In 2D drawing, an object with zero visibility still counts as displayed.
    if (!settings_.drawing2D) {
        auto* object = dynamic_cast<Object*>(member);
        if (object && object->visibility() <= 0.0) return false;
    }
    return true;
}

bool VividSceneView::isLocked(SceneMember* member) const {
    auto* node = dynamic_cast<DAGNode*>(member);
    return node && node->isLocked(true);
}

// Replaces the view's members with handles bound to the current scene. With no scene the list
// stays empty.
void VividSceneView::setViewMembers(const GrowArray<NameHandle>& handles, bool frame) {
    SceneX* s = scene();
    viewMembers_.count = 0;
    if (s)
        for (const NameHandle& h : handles)
            viewMembers_.append(NameHandle(&s->nameTable(), h.name()));
    // The rebuild may reorder or shrink `viewMembers_`, so the profiles and the pick list below
    // are built from the rebuilt list.
    rebuildDisplayList();
    // `outlineProfiles_` runs parallel to `viewMembers_`: one entry per member, and null for
    // members that are not displayed extrusions.
    outlineProfiles_.count = 0;
    GrowArray<SceneMember*> pick(0, 10);
    for (const NameHandle& h : viewMembers_) {
        auto* member = static_cast<SceneMember*>(h.member());
        auto* extruded = dynamic_cast<ObjectX*>(member);
        outlineProfiles_.append(extruded && isDisplayed(extruded) ? extruded->outlineProfile()
                                                                  : nullptr);
        if (member) pick.append(member);
    }
    // Framing runs before the pick filter is set, and it uses the rebuilt member list.
    if (frame) frameMembers(false, false, false);
    // This replaces the pick filter that `rebuildDisplayList` set from the layer rows, and covers
    // every resolved member.
    if (interactor_) interactor_->setPickFilter(pick);
}

// Frames the camera on the view's members plus the members their objects reference. When asked, it
// also records whether the set amounts to one object for framing.
void VividSceneView::frameMembers(bool selectedOnly, bool fitFlag, bool storeSingle) {
    GrowArray<DAGNode*> list(0, 10);
    // With `selectedOnly`, unselected members are skipped together with their referenced members.
    for (const NameHandle& h : viewMembers_) {
        auto* member = static_cast<SceneMember*>(h.member());
        auto* node = dynamic_cast<DAGNode*>(member);
        if (!node || (selectedOnly && !member->isSelected())) continue;
        list.append(node);
        if (auto* object = dynamic_cast<Object*>(member)) {
            GrowArray<NameHandle> referenced(0, 10);
            object->collectReferencedMembers(referenced, true);
            for (const NameHandle& r : referenced)
                if (auto* n = dynamic_cast<DAGNode*>(static_cast<SceneMember*>(r.member())))
                    list.append(n);
        }
    }
    // Exactly one node is single by definition. Otherwise the set is single only if every object
    // left after removing the null primitives is an extrusion that is a character of the same text
    // block.
    bool single = list.count == 1;
    if (list.count != 1) {
        single = true;
        const TextBlock* block = nullptr;
        bool blockSeen = false;
        // Walks backward so `remove(i)` does not shift the entries still to be visited.
        for (int i = list.count - 1; i >= 0; --i) {
            auto* object = dynamic_cast<Object*>(list[i]);
            if (!object) continue;
            // Null primitives that are top-level, or of type one, are removed so they do not widen
            // the frame; the others stay.
            if (isNullPrimitiveObject(object) &&
                (isTopLevel(object) || isNullPrimitiveObjectOfTypeOne(object))) {
                list.remove(i);
                continue;
            }
            // Once the set is known not to be single, the loop only keeps removing null
            // primitives.
            if (!single) continue;
            // Nodes that are not `Object`s were skipped above and do not affect the result. An
            // empty list stays single.
            if (!dynamic_cast<ObjectX*>(object)) {
                single = false;
                continue;
            }
            TextBlock* owner = nullptr;
            // Two characters from different text blocks make the set non-single, as does any
            // extrusion that is not a text character.
            if (isTextCharacterObject(object, &owner) && owner) {
                if (blockSeen && owner != block) single = false;
                block = owner;
                blockSeen = true;
            } else {
                single = false;
            }
        }
    }
    // The stored flag is updated only when the caller asks or when automatic framing is on;
    // otherwise the camera reuses the value stored earlier.
    if (storeSingle || singleObjectFrameAuto_) settings_.singleObjectFrame = single;
    Camera* camera = findCamera();
    // The fit flag is not used by this framing call.
    if (camera)
        camera->frameMembers(list, 0.1, settings_.singleObjectFrame, settings_.drawing2D, nullptr);
    (void)fitFlag;
}

// --- Coordinates -----------------------------------------------------------

Vector3D VividSceneView::viewToScene(const qvPoint& point, double* scaleOut) const {
    // Maps a client pixel to the scene plane z = 0 through an orthographic camera centred on its
    // position, with y flipped so that up is positive.
    Camera* camera = findCamera();
    qvRect client;
    const_cast<VividSceneView*>(this)->getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // A view or camera without width maps everything to the origin.
    if (!camera || !camera->isOrthographic() || w <= 0 || camera->orthoWidth() <= 0.0)
        return Vector3D();
    // Scene units per pixel. With ortho width 10, a 200x100 view and the camera at the origin,
    // scale = 0.05 and the bottom-left corner is (-5, -2.5), so the pixel (100,50) maps to (0,0).
    const double W = camera->orthoWidth(), scale = W / w;
    const Vector3D c = camera->worldMatrix().getTranslation();
    const double x0 = c.x - W / 2.0, y0 = c.y - (W * h / w) / 2.0;
    if (scaleOut) *scaleOut = scale;
    // `h - point.y` turns the downward screen y into an upward scene y.
    return Vector3D(x0 + point.x * scale, y0 + (h - point.y) * scale, 0.0);
}

// The inverse of `viewToScene`; it gives (0,0) under the same conditions.
qvPoint VividSceneView::sceneToView(const Vector3D& p, double* scaleOut) const {
    Camera* camera = findCamera();
    qvRect client;
    const_cast<VividSceneView*>(this)->getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    if (!camera || !camera->isOrthographic() || w <= 0 || camera->orthoWidth() <= 0.0)
        return qvPoint(0, 0);
    const double W = camera->orthoWidth(), scale = W / w;
    const Vector3D c = camera->worldMatrix().getTranslation();
    const double x0 = c.x - W / 2.0, y0 = c.y - (W * h / w) / 2.0;
    if (scaleOut) *scaleOut = scale;
    // Casting truncates toward zero, so a mapping to a neighbouring point can be off by one pixel;
    // in the example above, (0,0) maps back to (100,50).
    return qvPoint(static_cast<int>((p.x - x0) / scale), static_cast<int>(h - (p.y - y0) / scale));
}

// --- Paint -----------------------------------------------------------------

bool VividSceneView::onDraw(qvEvent& event) {
    // Paints the view. It renders a settings copy with the document's renderer and shows the
    // pixels through GDI, or fills the background when it cannot render, and records how long each
    // stage took in `times_`.
    if (isHidden()) return false;
    // A paint that starts while another is in progress, from any view since the flag is shared, is
    // passed to the base control instead of rendering again.
    if (painting) return qvControl::onDraw(event);
    painting = true;
    // Counts only paints that get past the re-entry guard.
    ++paintCount_;
    int w, h;
    clientSize(&w, &h);
    SceneX* s = scene();
    // Without scene drawing, OpenGL, a scene or a renderer, the view just fills itself with the
    // background colour and returns.
    if (!drawsScene_ || !withOpenGL_ || !s || !sceneViewDocument().scenes->renderer()) {
        qvPaintDevice device(this);
        const ColorRGBA& c = settings_.backgroundColor;
        // Multiplying by 257 widens an 8-bit channel to 16 bits: 255 becomes 65535, and 0.63 gives
        // int(160.65) = 160, which becomes 41120.
        qvColor colour(int(c.r * 255) * 257, int(c.g * 255) * 257, int(c.b * 255) * 257,
                       qvColor::kModelRgb);
        qvBrush brush(colour);
        device.fillRect(qvRect(0, 0, w, h), brush);
        painting = false;
        return true;
    }
    using Clock = std::chrono::steady_clock;
    auto millisecondsSince = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    Clock::time_point start = Clock::now();
    // The presets below change only this copy, so the view's settings stay the same from one paint
    // to the next.
    RenderSettings copy = settings_;
    // A camera that is missing from the scene is passed as an empty name.
    if (!findCamera()) copy.cameraName = "";
    VividSceneRenderer* document = sceneViewDocument().scenes->renderer();
    // A render test needs high-quality OpenGL; without it the view says so
    // once per run and paints its own preview.
    bool renderTest = renderTestRequest_;
    // A render test needs pbuffers or framebuffer objects; without either, the view falls back to
    // its normal preview.
    const GLGlobalState& gl = glGlobals();
    if (renderTest && !(gl.pbuffersUsable || gl.fboSupported)) {
        renderTest = false;
        if (!renderTestWarned()) {
            renderTestWarned() = true;
            showAlert(
                "\rOpenGL rendering is not available with your system.\r\rDraft rendering will be "
                "used instead.",
                this);
        }
    }
    // Same rule as `applyDocumentFrame`: the document's output size for a scene camera, and the
    // view size otherwise.
    if (isSceneCamera() && document) {
        copy.outputWidth = document->outputWidth;
        copy.outputHeight = document->outputHeight;
    } else {
        copy.outputWidth = w;
        copy.outputHeight = h;
    }
    // Preset priority: a granted render test, then the full preview of the default camera, then
    // the draft preview.
    if (renderTest)
        document->presetViewRenderTest(copy, s, w, h, true);
    else if (fullPreview_)
        document->presetViewFull(copy, s, w, h);
    else
        document->presetViewDraft(copy, s, w, h);
    // The picture is drawn off-screen and shown through GDI: OpenGL drawn
    // straight into a child window does not reach the display under Wine.
    if (!renderer_) renderer_ = std::make_unique<GLRenderer>();
    times_.settings = millisecondsSince(start);
    start = Clock::now();
    // The off-screen picture is read as it is, bottom row first, straight
    // into the bytes of a bottom-up bitmap where the off-screen path
    // serves, else through a picture.
    int pw = w, ph = h;
    // The direct path may change the size through `pw` and `ph`, and the pixels are then shown at
    // the size it reports.
    bool drawn = renderer_->renderToBgra(pixels_, &pw, &ph, s, copy);
    if (!drawn) {
        ImageBuffer image;
        // The fallback path counts as drawn only when it returns 0; its picture is then converted
        // at the view size.
        drawn = renderer_->renderToImage(image, s, copy, false) == 0;
        if (drawn) pictureToBgra(image, w, h, pixels_);
        pw = w;
        ph = h;
    }
    // Renderer time covers both paths, including the conversion.
    times_.glPasses = millisecondsSince(start);
    start = Clock::now();
    {
        // The device is scoped so that it is released before the present time is measured.
        qvPaintDevice device(this);
        if (drawn) showPixels(device, pixels_, pw, ph);
    }
    times_.present = millisecondsSince(start);
    // The guard is cleared on both return paths, so a later paint is not mistaken for a nested
    // one.
    painting = false;
    return true;
}
