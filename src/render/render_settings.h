// The record that tells a drawing or rendering pass everything that is not
// in the scene: the camera, the size, the renderer, the quality effects,
// what the OpenGL scene pass draws besides the objects and in which colours,
// and the time callbacks. Every view, thumbnail and final render fills one;
// renderers write a few fields back. It is never stored in a file.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/color.h"
#include "core/grow_array.h"
#include "core/grow_string.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "core/vector.h"
#include "geometry/transform.h"

class Profile;

// A pixel rectangle, edges inclusive.
struct RenderRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
std::ostream& operator<<(std::ostream& out, const RenderRect& rect);

// The plain values of the settings; RenderSettings adds the strings, lists
// and name handles it owns. The defaults below are those of setDefaults.
struct RenderSettingsValues {
    RenderSettingsValues();

    // Identity, member lists and edited profiles.
    bool drawListedMembersOnly = false;
    bool pivotsOnTopLevel = false;
    bool longExtrusionGuides = true;
    bool profileEditView = false;
    bool showEditedProfile = false;
    bool interactionFlag = false;
    Profile* editedProfile = nullptr;  // borrowed
    Matrix4x4 viewMatrix1, viewMatrix2, viewMatrix3, viewMatrix4;
    bool showSecondProfile = false;
    bool secondProfileActive = false;
    Profile* secondProfile = nullptr;  // borrowed

    // Renderer choice, size and quality.
    int rendererKind = 1;  // 1 software, 2 OpenGL, 3 software material priming only
    int fieldOrder = 4;    // 4 progressive, 5 and 6 interlaced fields
    bool renderLevel = false;
    bool previewShading = false;
    bool showHiddenObjects = false;
    double width = 512.0;
    double height = 512.0;
    double outputWidth = 512.0;
    double outputHeight = 512.0;
    double pixelAspect = 1.0;
    bool matchViewportAspect = false;
    bool customProjection = true;
    bool compositeOverBackground = false;
    bool renderRegionOn = false;
    // Columns from the left, rows from the bottom of the image.
    RenderRect renderRegion;
    int antiAlias = 3;
    double subPixelX = 0.0;
    double subPixelY = 0.0;
    int motionBlurSamples = 1;
    double shutter = 0.5;
    double shutterOffset = 0.0;
    int dofSamples = 1;
    bool unpremultiplyPixels = false;
    bool unpremultiplyImage = true;
    bool keepHoldoutBuffer = false;
    bool showRenderProgress = false;
    bool renderShadows = false;
    int shadowMapSize = 1024;
    bool shadowTransparency = false;
    double postBlur = 0.0;
    // The blur radius applied after an OpenGL render (0, 0.6, 1.0 or 1.5).
    double antiAliasSoftness = 0.0;
    // Final pixels are dithered, and the OpenGL renderer dithers its
    // read-back.
    bool dither = false;
    // The OpenGL clear colour and render mode of the document.
    ColorRGBA clearColor{0.9f, 0.9f, 0.9f, 1.0f};
    int glRenderMode = 2;
    bool opaqueSurfaces = true;
    bool renderSelectionOnly = false;
    void* glShareContext = nullptr;  // borrowed
    void* glShareDC = nullptr;       // borrowed

    // OpenGL pass switches.
    bool highQualityGL = true;
    bool useFramebufferObjects = true;
    bool clearAndProject = true;
    bool drawObjects = true;
    bool smoothTextures = true;
    bool showOfflineFrame = false;
    int shadingMode = 2;  // 0 flat, 1 lit, 2 lit and textured
    bool showObjectOverlays = false;
    bool showFrameGuides = false;
    bool showEditorGuides = false;
    bool showNullCrosses = false;
    bool showPivotCrosses = false;
    bool showLightIcons = false;
    bool showDefaultCamera = false;
    bool showMotionPaths = false;
    bool showViewBorder = false;
    bool thickViewBorder = false;
    int viewBorderWidth = 5;
    bool viewBorderActive = false;
    bool showBusyCursor = false;
    bool localCoordinates = false;
    bool noFade = false;
    bool drawing2D = false;
    bool showSelectedName = false;
    bool showSettingsTitle = false;
    bool showPlayingMessage = false;
    bool showCurveHandles = false;
    bool pointsOnly = false;
    int cornerTypeShownSolid = -1;
    bool show2DOverlay = false;
    int overlayPosition[2] = {0, 0};
    double overlayValues[4] = {-1.0, -1.0, -1.0, -1.0};  // -1: slider absent
    bool overlayFlags[2] = {false, false};
    Matrix4x4 transformBoxMatrix;
    // Written by the 2D drawing view; setDefaults keeps them.
    Vector3D transformBoxCorners[4];
    Vector3D transformBoxPivot;
    bool showSmallOverlays = false;
    bool showWind = false;
    Vector3D windDirection;
    double windSpeed = 0.0;
    // Set mode of the track manager: the scene's objects live on one track.
    bool setMode = false;
    // Set while a final render is in progress (bounds then use the
    // rendered geometry).
    bool finalRender = false;
    double selectedAlpha2D = 0.5;
    double otherAlpha2D = 0.25;
    double pixelSize = 1.0;
    double orthoLeft = 0.0;
    double orthoRight = 0.0;
    double orthoBottom = 0.0;
    double orthoTop = 0.0;
    int motionPathMode = 3;  // 1 points, 2 line, 3 both, 4 nothing
    bool keepMotionPathsWhilePlaying = false;
    bool showGroundGrid = true;
    double groundGridHeight = 0.0;
    double groundGridExtent = 1200.0;
    double groundGridSpacing = 20.0;
    bool opaqueMask = false;
    int maskInsetX = 0;
    int maskInsetY = 0;
    ColorRGBA maskColor{0.9f, 0.9f, 0.9f, 1.0f};
    ColorRGBA backgroundColor{0.9f, 0.9f, 0.9f, 1.0f};
    bool showBackgroundImage = true;
    bool backgroundFromMap = false;
    int backgroundImageWidth = 0;
    int backgroundImageHeight = 0;
    Transform backgroundTransform{"trs", "xyz"};
    double backgroundOpacity = 1.0;
    bool backgroundAtCamera = true;
    bool showOrthoGrid = false;
    double orthoGridSpacing = 20.0;
    double orthoGridStrength = 0.25;
    int marqueeRect[4] = {-1, -1, -1, -1};  // centre x, y, size w, h
    int regionRect[4] = {-1, -1, -1, -1};   // left, top, right, bottom
    bool checkerBackground = false;
    bool showActionSafe = false;
    bool showTitleSafe = false;
    bool showThirdLine = false;
    bool showTwoThirdsLine = false;
    bool showTwelfthsGrid = false;
    bool showCenterCut = false;

    // Colours.
    ColorRGBA defaultCameraColor{0.825f, 0.106f, 0.096f, 1.0f};
    ColorRGBA objectColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA selectedColor{0.0f, 1.0f, 0.0f, 1.0f};
    ColorRGBA selectionColor{0.825f, 0.106f, 0.096f, 1.0f};
    ColorRGBA childSelectedColor{0.47f, 0.416f, 0.84f, 1.0f};
    ColorRGBA parentSelectedColor{0.47f, 0.416f, 0.84f, 1.0f};
    ColorRGBA motionPathColors[4] = {{0.0f, 0.0f, 1.0f, 0.5f},
                                     {1.0f, 0.0f, 0.0f, 0.5f},
                                     {0.7f, 0.7f, 1.0f, 0.5f},
                                     {1.0f, 0.7f, 0.7f, 0.5f}};
    ColorRGBA pivotColor{1.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA groundGridColor{0.8f, 0.8f, 0.8f, 1.0f};
    ColorRGBA groundAxisColor{0.5f, 0.5f, 0.5f, 1.0f};
    ColorRGBA orthoGridColor{0.1f, 0.1f, 0.1f, 1.0f};
    ColorRGBA orthoAxisColor{0.5f, 0.5f, 0.5f, 1.0f};
    ColorRGBA startEndColor{1.0f, 0.5f, 0.5f, 1.0f};
    ColorRGBA pointColor{0.25f, 0.25f, 0.25f, 1.0f};
    ColorRGBA selectedPointColor{0.5f, 0.5f, 0.25f, 1.0f};
    ColorRGBA handleColor{0.45f, 0.45f, 0.45f, 1.0f};
    ColorRGBA selectedHandleColor{0.7f, 0.7f, 0.45f, 1.0f};
    ColorRGBA handleLineColor{0.35f, 0.35f, 0.35f, 1.0f};
    ColorRGBA selectedHandleLineColor{0.6f, 0.6f, 0.35f, 1.0f};
    ColorRGBA outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    ColorRGBA selectedOutlineColor{0.825f, 0.75f, 0.25f, 1.0f};
    ColorRGBA selectedOutlineColorAlt{0.25f, 0.61875f, 0.25f, 1.0f};
    ColorRGBA parametricOutlineColor{0.0f, 0.0f, 0.25f, 1.0f};
    ColorRGBA selectedParametricColor{0.825f, 0.75f, 0.5f, 1.0f};
    ColorRGBA selectedParametricColorAlt{0.25f, 0.825f, 0.5f, 1.0f};
    ColorRGBA transformBoxColor{0.825f, 0.106f, 0.096f, 1.0f};
    ColorRGBA transformHandleColor{0.5f, 0.0f, 0.0f, 1.0f};
    ColorRGBA overlayColor{1.0f, 1.0f, 0.0f, 1.0f};
    // The colours of a view's colour scheme, by index; 15 draws the grid
    // lines and 16 the axis lines, which the grid colours above follow.
    ColorRGBA schemeColors[32] = {};
    // The two shading levels of the quick preview.
    double previewShadeLevels[2] = {0.5, 0.2};

    // What a scene view writes about itself: the composition camera in use
    // and shown, the layout of the bevel views, the view taking editing
    // presses, the framing of one object (or one text's characters) alone.
    bool compCameraInUse = false;
    bool compCameraView = false;
    int profileLayout = 0;
    bool viewActive = false;
    bool singleObjectFrame = false;

    // Callbacks: the time of every motion-blur sample, and the start frame
    // of a motion-blurred render.
    void (*timeProgressCallback)(double seconds, int data) = nullptr;
    double (*currentTimeCallback)(int data) = nullptr;
    int callbackData = 0;
};

class RenderSettings : public RenderSettingsValues {
public:
    RenderSettings() = default;
    // Copies every field; each name handle of the copy holds one more use.
    RenderSettings(const RenderSettings&) = default;
    RenderSettings& operator=(const RenderSettings&) = default;

    // Every field back to its default: strings and the name handle emptied,
    // lists emptied (their storage kept). The transform-box corners and
    // pivot keep their values.
    void setDefaults();
    // Empties the member lists and their flags, forgets the two profiles
    // and empties the background image map's name.
    void releaseHandles();

    GrowString hudTitle;
    GrowString cameraName;
    GrowArray<NameHandle> memberList;
    GrowArray<std::uint8_t> memberFlags;
    GrowArray<NameHandle> secondMemberList;
    GrowArray<std::uint8_t> secondMemberFlags;
    GrowString hudMessage2;
    GrowString hudMessage;
    GrowString overlayLabels[4];
    NameHandle backgroundImageMap;
    // The small overlays: polyline points, segment points and their colours.
    GrowArray<Vector2D> overlayPolyline;
    GrowArray<Vector3D> overlaySegments;
    GrowArray<ColorRGBA> overlaySegmentColors;
};
