// WarpUnit: the settings of a whole warp look: culling, clipping, motion blur, a grid of lines
// drawn over the warped surface, the rendering style, colours, displacement, camera, two
// lights and three warps. The deformation reads only its frame mode, ripple controls,
// spherify size and four sizes; the rest is kept, copied, written and read.
#pragma once

#include <string>

#include "core/command_enabler.h"
#include "core/vector.h"
#include "scene/model/warp_instance.h"

// The enumerations of the unit, stored by name; a value outside a table is written with its
// first name and a name outside a table reads as 0.
enum WarpLinesVisible : int { kLinesAll = 0, kLinesU = 1, kLinesV = 2, kLinesNone = 3 };
enum WarpLineLayout : int {
    kLayoutGrid = 0,
    kLayoutCircle = 1,
    kLayoutSquare = 2,
    kLayoutTriangle = 3
};
enum WarpRenderingStyle : int {
    kStyleSolid = 0,
    kStyleSolidWithLines = 1,
    kStyleWireframe = 2,
    kStyleFilledWireframe = 3,
    kStyleHiddenLine = 4,
    kStyleFilledHiddenLine = 5,
};
enum WarpRenderingShading : int {
    kShadingAbsolute = 0,
    kShadingShaded = 1,
    kShadingHighlights = 2
};
enum WarpDisplacementChannel : int { kChannelRGB = 0, kChannelR, kChannelG, kChannelB, kChannelA };
enum WarpCameraMode : int { kCameraOrbit = 0, kCameraHandheld = 1, kCameraLookAt = 2 };

int cameraModeFromName(const char* name);
int linesVisibleFromName(const char* name);
int lineLayoutFromName(const char* name);
int renderingStyleFromName(const char* name);
int renderingShadingFromName(const char* name);
int displacementChannelFromName(const char* name);

class WarpUnit : public CommandEnabler {
public:
    static constexpr int kInstanceCount = 3;

    WarpUnit();
    WarpUnit(const WarpUnit& other) = default;
    WarpUnit& operator=(const WarpUnit& other) = default;
    ~WarpUnit() override = default;

    const char* className() const override { return "WarpUnit"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void setDefaults();
    WarpUnit& assign(const WarpUnit& other) { return *this = other; }

    bool cullFront = false;
    bool cullBack = false;
    bool useRippleControls = false;
    int numWaves = 5;
    int fadeWaves = 3;
    bool clipLinesWithAlpha = false;
    bool linesOverlaySurfaces = true;
    bool linesAreGlassy = true;
    bool fillsAreGlassy = true;
    double spherifyCustomWidth = 800.0;
    double spherifyCustomHeight = 600.0;
    double zClipNear = 0.0;
    double zClipFar = 0.0;
    int numMotionBlurPasses = 4;
    bool useBackAlpha = false;
    std::string rotOrder = "xyz";
    Vector3D transCenter;
    Vector3D transPos;
    Vector3D transRot;
    Vector3D transScale{1.0, 1.0, 1.0};
    double sizeLeft = 200.0;
    double sizeRight = 200.0;
    double sizeTop = 150.0;
    double sizeBottom = 150.0;
    double draftGeometryDivisions = 0.0;
    double bestGeometryDivisions = 0.0;
    int linesVisible = kLinesAll;
    int lineLayout = kLayoutGrid;
    double lineWidth[2] = {3.0, 3.0};
    double lineSpacing[2] = {50.0, 50.0};
    double lineCenter[2] = {0.0, 0.0};
    double linePhaseShift[2] = {0.0, 0.0};
    double lineRotation = 0.0;
    int renderingStyle = kStyleWireframe;
    int renderingShading = kShadingHighlights;
    float lineUColor[4] = {0.75f, 0.75f, 1.0f, 1.0f};
    float lineVColor[4] = {0.75f, 0.75f, 1.0f, 1.0f};
    float fillColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double reflectivity = 0.0;
    double specularSharpness = 50.0;
    double specularBrightness = 100.0;
    double displacement = 0.0;
    double displacementOffset = 0.0;
    double displacementSmoothness = 0.0;
    int displacementChannel = kChannelRGB;
    bool displacementRemovePixels = false;
    double displacementRemoveTolerance = 0.0;
    int globLoc = kWarpLocal;
    WarpInstance instances[kInstanceCount];
    bool useCompCamera = false;
    bool useCompLights = false;
    bool showLights = false;
    int cameraMode = kCameraOrbit;
    double cameraLens = 50.0;
    double cameraTumbleLR = 0.0;
    double cameraTumbleUD = 0.0;
    double cameraDistance = 1500.0;
    Vector3D cameraTarget;
    Vector3D cameraEye{0.0, 0.0, 1500.0};
    double cameraRoll = 0.0;
    float light1Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    double light1Intensity = 100.0;
    double light1Direction = 0.0;
    double light1Elevation = 0.0;
    float light2Color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double light2Intensity = 100.0;
    double light2Direction = 0.0;
    double light2Elevation = 0.0;
    // Lets the "NumMotionBlurPasses" line be written; off in every unit this system builds.
    bool writeMotionBlurPasses = false;

private:
    int readGlobLoc(CommandIO& io);
    int readRotOrder(CommandIO& io);
    int readDraftDetail(CommandIO& io);
    int readBestDetail(CommandIO& io);
    int readBegin(CommandIO& io);
    template <int Index>
    int readField(CommandIO& io);
    template <std::size_t... I>
    static const KeywordTable& buildKeywords(std::index_sequence<I...>);
    int writeFields(CommandIO& io, int first, int last);
};
