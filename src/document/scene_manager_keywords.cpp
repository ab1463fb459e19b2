// The scene manager's keyword block: the lines of projects and of the Prefs
// file, their reading and their writing.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "animation/anim_globals.h"
#include "core/path_name.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "document/version_text.h"
#include "document/vivid_prefs.h"
#include "materials/image_map.h"
#include "materials/shaders/shader.h"
#include "materials/thumbnail.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "scene/files/scene_files.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "simulation/render_item_unit.h"
#include "text/text_attr.h"

namespace {

// Defines how the scene manager's lines are read and written: a keyword table maps the first word
// of each line to a handler, which reads the line's values into the manager, the renderer, the
// prefs or another manager, and writeCommands writes the same words back. Handlers reach the
// manager through managerOf, which casts the CommandEnabler the io hands them, so the table serves
// only when the manager is the object on top. A "begin" line pushes a reader for a nested block
// onto the io's stack, and other classes add their own block readers through
// registerSceneManagerBlock. The scene's preferences mode picks the lines a Prefs file gets, while
// readingPrefs changes how Version and SceneX blocks are read.
VividSceneManager& managerOf(CommandEnabler& target) {
    return static_cast<VividSceneManager&>(target);
}

// One integer (or on/off) value; false when it does not read.
bool readValue(CommandIO& io, int* value) {
    // Values come through readSwitch; any status other than kStreamOk fails the line, and the
    // handler returns -1 without storing anything.
    return io.readSwitch(value) == kStreamOk;
}

// The names of the viewer modes and tools, by code.
struct CodeName {
    int code;
    const char* name;
};
// The mode and tool names used by the ViewerMode and ViewerTool lines, both for reading and for
// writing.
constexpr CodeName kModeNames[] = {
    {kViewerCamera, "CAMERA"}, {kViewerObject, "OBJECT"}, {kViewerLight, "LIGHT"}};
constexpr CodeName kToolNames[] = {{kToolTumble, "TUMBLE"}, {kToolRoll, "ROLL"},
                                   {kToolTrack, "TRACK"},   {kToolDolly, "DOLLY"},
                                   {kToolZoom, "ZOOM"},     {kToolZoomOut, "ZOOMOUT"},
                                   {kToolScale, "SCALE"},   {kToolPick, "PICK"}};

template <size_t N>
int codeOfName(const CodeName (&table)[N], const char* name) {
    // Returns -1 for a name not in the table; the handlers then reject the line and leave the mode
    // or tool unchanged.
    for (const CodeName& entry : table) {
        if (std::strcmp(entry.name, name) == 0) return entry.code;
    }
    return -1;
}

const char* modeName(int mode) {
    // Mode 2 is written as "GROUP"; any code not found in the table is written as "CAMERA".
    if (mode == 2) return "GROUP";
    for (const CodeName& entry : kModeNames) {
        if (entry.code == mode) return entry.name;
    }
    return "CAMERA";
}

const char* toolName(int tool) {
    for (const CodeName& entry : kToolNames) {
        if (entry.code == tool) return entry.name;
    }
    // Unknown tool codes are written as "TUMBLE".
    return "TUMBLE";
}

AnimGlobals* animGlobalsOf(SceneX* scene) {
    // Null when there is no scene or its time base is not an AnimGlobals; motion-blur lines then
    // reach only the renderer.
    return scene != nullptr ? dynamic_cast<AnimGlobals*>(scene->timeBase()) : nullptr;
}

// A value read from a window line: kept only when its integer part is at
// least -9999 (the places of minimized windows lie far off).
void keepWindowValue(double value, int& field) {
    // Example: 120.7 stores 120, while -20000.0 truncates to -20000, which is below -9999, so the
    // old value stays.
    if (static_cast<int>(value) >= -9999) field = static_cast<int>(value);
}

// A path read from a file: converted when it is a classic Mac path.
std::string readPathText(const std::string& token) {
    // Example: "Disk:Maps:wood.tga" has a colon and no slash, so it is converted.
    // "C:/maps/wood.tga" has a slash and is kept as is, and so is any token whose conversion comes
    // back empty.
    if (token.find(':') != std::string::npos && token.find('/') == std::string::npos) {
        PathName converted(token.c_str(), true);
        if (!converted.isEmpty()) return converted.c_str();
    }
    return token;
}

// Skips the lines of a block up to its "end <className>" (blocks whose
// class has no reader here).
int skipBlock(CommandIO& io, const char* className) {
    std::string token;
    while (io.readToken(token) == kStreamOk) {
        // Only "end" followed by this class name ends the skip, so the end lines of nested blocks
        // of other classes pass through.
        if (token != "end") continue;
        if (io.readToken(token) != kStreamOk) break;
        if (token == className) return 0;
    }
    // The stream ran out before the block's end.
    return -1;
}

// The blocks of classes that register themselves (the swatch records).
struct BlockMaker {
    std::string className;
    SceneManagerBlockMaker maker;
};
std::vector<BlockMaker>& blockMakers() {
    // A function-local static list, shared by every registration and every begin line.
    static std::vector<BlockMaker> makers;
    return makers;
}

}  // namespace

void registerSceneManagerBlock(const char* className, SceneManagerBlockMaker maker) {
    // Registering a class a second time replaces its maker, so each class name appears once.
    for (BlockMaker& entry : blockMakers()) {
        if (entry.className == className) {
            entry.maker = maker;
            return;
        }
    }
    blockMakers().push_back({className, maker});
}

// The handlers that reach the manager's private parts.
struct SceneManagerKeywords {
    static VividSceneRenderer& renderer(CommandEnabler& t) { return *managerOf(t).renderer_; }
    static VividPrefs& prefs(CommandEnabler& t) { return *managerOf(t).prefs_; }

    static int version(CommandIO& io, CommandEnabler& t) {
        // The parsed fields describe the file being read; legacyHeaderText keeps the raw text only
        // when it is a legacy header.
        VividSceneManager& m = managerOf(t);
        char text[257] = {};
        if (io.readToken(text, sizeof text) != kStreamOk) return -1;
        VersionInfo info;
        m.legacyHeader = parseVersionText(text, info);
        m.versionProduct = info.product;
        m.versionPlatform = info.platform;
        m.versionBits = info.bits;
        m.versionMajor = info.major;
        m.versionMinor = info.minor;
        m.versionFix = info.fix;
        m.legacyHeaderText = m.legacyHeader ? text : "";
        int ownMajor = programVersion().major;
        // olderVersionFile is only set here, never cleared; openScene clears it before reading.
        if (m.versionMajor < ownMajor) m.olderVersionFile = true;
        // A newer major version of the same product only warns: the handler still returns 0 and
        // reading goes on.
        if (m.versionMajor > ownMajor &&
            std::strcmp(m.versionProduct.cString(), kProductName) == 0) {
            if (m.readingPrefs) {
                std::string text2 = std::string("\rPrefs file version error. The '") +
                                    makeProductName(kProductName, "Prefs").cString() +
                                    "' file was created with a newer version of the software.";
                showAlert(text2.c_str());
            } else {
                showAlert(
                    "\rFile version error. This file was created with a newer version of the "
                    "software.");
            }
        }
        return 0;
    }

    static int viewerMode(CommandIO& io, CommandEnabler& t) {
        char name[257] = {};
        if (io.readToken(name, sizeof name) != kStreamOk) return -1;
        int code = codeOfName(kModeNames, name);
        // An unknown name fails the line, and the mode stays as it was.
        if (code < 0) return -1;
        managerOf(t).viewerMode = code;
        return 0;
    }
    static int viewerTool(CommandIO& io, CommandEnabler& t) {
        char name[257] = {};
        if (io.readToken(name, sizeof name) != kStreamOk) return -1;
        int code = codeOfName(kToolNames, name);
        if (code < 0) return -1;
        managerOf(t).viewerTool = code;
        return 0;
    }

    static int beginBlock(CommandIO& io, CommandEnabler& t) {
        VividSceneManager& m = managerOf(t);
        char name[257] = {};
        // A block name that does not read, or a missing current scene, rejects the line.
        if (io.readToken(name, sizeof name) != kStreamOk || !m.currentScene_) return -1;
        if (std::strcmp(name, "SceneX") == 0) {
            SceneX* into = m.currentScene_.get();
            // Outside the Prefs file, a SceneX block goes into the document scene until that scene
            // has a camera; after that, SceneX blocks fill the light-bin scene.
            if (!m.readingPrefs && into->cameraCount() > 0 && m.lightBinScene_) {
                into = m.lightBinScene_.get();
            }
            // The scene reader pushes the scene and consumes its "end SceneX".
            if (loadSceneData(io, into) == nullptr) return -1;
            // Background media is bound again after each scene block is read.
            m.bindBackgroundMedia();
            return 0;
        }
        if (std::strcmp(name, "TextAttr") == 0) {
            // Without prefs the favorite block is skipped up to its end instead of failing.
            if (m.prefs_ == nullptr) return skipBlock(io, name);
            // A new favorite is appended and pushed, so the block's own lines fill it.
            io.pushObject(m.prefs_->appendFontFavorite());
            return 0;
        }
        if (std::strcmp(name, "VividCameraView") == 0) {
            if (m.cameraManager == nullptr) return skipBlock(io, name);
            io.pushObject(m.cameraManager->beginReadView());
            return 0;
        }
        if (std::strcmp(name, "RenderItemUnit") == 0) {
            // The scene manager is the stack's top, so no entry held from an
            // earlier block is still being read: those that ended early or
            // that no queue took are freed here.
            m.renderItems_.clear();
            // The manager owns each unit in renderItems_ until receiveRenderItem hands it to a
            // queue.
            auto unit = std::make_unique<RenderItemUnit>();
            // The manager is set as the unit's receiver; receiveRenderItem clears this again on
            // hand-over.
            unit->setReceiver(&m);
            io.pushObject(unit.get());
            m.renderItems_.push_back(std::move(unit));
            return 0;
        }
        if (std::strcmp(name, "VividForcesManager") == 0) {
            // The forces and frame managers come from the document UI; when one is absent, its
            // block is skipped.
            CommandEnabler* forces = documentUi().forcesManager();
            if (forces == nullptr) return skipBlock(io, name);
            io.pushObject(forces);
            return 0;
        }
        if (std::strcmp(name, "VividFrameManager") == 0) {
            CommandEnabler* frames = documentUi().frameManager();
            if (frames == nullptr) return skipBlock(io, name);
            io.pushObject(frames);
            return 0;
        }
        // Any other class name is looked up among the registered makers; a maker that returns null
        // skips the block.
        for (const BlockMaker& entry : blockMakers()) {
            if (entry.className != name) continue;
            CommandEnabler* record = entry.maker(m);
            if (record == nullptr) return skipBlock(io, name);
            io.pushObject(record);
            return 0;
        }
        // A block class that nothing reads fails the line.
        return -1;
    }

    static const KeywordTable& table();
};

namespace {

using K = SceneManagerKeywords;

// Handlers of one integer value stored through a setter.
#define SWITCH_HANDLER(body)                                  \
    [](CommandIO& io, CommandEnabler& t) -> int {             \
        int v = 0;                                            \
        if (!readValue(io, &v)) return -1;                    \
        [[maybe_unused]] VividSceneManager& m = managerOf(t); \
        body;                                                 \
        return 0;                                             \
    }
// Like SWITCH_HANDLER, but reads a double for values with fractions.
#define NUMBER_HANDLER(body)                                  \
    [](CommandIO& io, CommandEnabler& t) -> int {             \
        double v = 0.0;                                       \
        if (io.readDouble(&v) != kStreamOk) return -1;        \
        [[maybe_unused]] VividSceneManager& m = managerOf(t); \
        body;                                                 \
        return 0;                                             \
    }

// The ignore handlers read and drop a line's values, so the stream stays in step for lines whose
// settings are not kept.
int ignoreSwitch(CommandIO& io, CommandEnabler&) {
    int v = 0;
    return readValue(io, &v) ? 0 : -1;
}
int ignoreNumber(CommandIO& io, CommandEnabler&) {
    double v = 0.0;
    return io.readDouble(&v) == kStreamOk ? 0 : -1;
}
int ignoreTwoNumbers(CommandIO& io, CommandEnabler&) {
    double v[2] = {};
    return io.readVector2(v) == kStreamOk ? 0 : -1;
}

}  // namespace

const KeywordTable& SceneManagerKeywords::table() {
    // Built once, on first use. Some handlers replace zero or negative values: RenderFields 0
    // becomes 4, while RenderWhat 0 and RenderMethod 0 become 1.
    static const KeywordTable keywords({
        {"Version", &K::version},
        {"ViewerMode", &K::viewerMode},
        {"ViewerTool", &K::viewerTool},
        {"ObjectAxisMode", SWITCH_HANDLER(m.objectAxisMode = v != 0)},
        {"GLRenderMode", SWITCH_HANDLER(m.renderer()->glRenderMode = v)},
        {"RenderSize",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // Width and height go through setOutputSize, the setter resetDocumentRenderSettings
             // uses with 640 by 480.
             double size[2] = {};
             if (io.readVector2(size) != kStreamOk) return -1;
             K::renderer(t).setOutputSize(size[0], size[1]);
             return 0;
         }},
        {"RenderResolution", SWITCH_HANDLER(m.renderer()->resolutionMode = v)},
        {"RenderWhat", SWITCH_HANDLER(m.renderer()->renderWhat = v <= 0 ? 1 : v)},
        {"RenderFields", SWITCH_HANDLER(m.renderer()->renderFields = v <= 0 ? 4 : v)},
        {"RenderAlphaCheckers", SWITCH_HANDLER(m.renderer()->alphaCheckers = v != 0)},
        {"RenderActionSafe", SWITCH_HANDLER(m.renderer()->actionSafe = v != 0)},
        {"RenderTitleSafe", SWITCH_HANDLER(m.renderer()->titleSafe = v != 0)},
        {"RenderLowerThird", SWITCH_HANDLER(m.renderer()->lowerThird = v != 0)},
        {"RenderUpperThird", SWITCH_HANDLER(m.renderer()->upperThird = v != 0)},
        {"Render12FieldGrid", SWITCH_HANDLER(m.renderer()->twelveFieldGrid = v != 0)},
        {"Render4x3Inside16x9", SWITCH_HANDLER(m.renderer()->fourByThreeInside16x9 = v != 0)},
        {"ShowPaths", ignoreSwitch},
        {"DisplayPathType", SWITCH_HANDLER(m.renderer()->pathDisplayType = v)},
        {"PixelAspect", SWITCH_HANDLER(m.renderer()->setPixelAspectCode(v <= 0 ? 1 : v))},
        {"MotionBlurPasses", SWITCH_HANDLER({
             if (AnimGlobals* globals = animGlobalsOf(m.currentScene())) {
                 // With an AnimGlobals time base, the passes go there as well as to the renderer.
                 globals->setMotionBlurPasses(v);
             }
             m.renderer()->motionBlurSamples = v;
         })},
        {"MotionBlurShutter", NUMBER_HANDLER({
             if (AnimGlobals* globals = animGlobalsOf(m.currentScene())) {
                 // The file holds the shutter in degrees and the renderer holds a fraction of a
                 // turn, so 180 becomes 0.5. writeCommands turns it back with * 360 when there is
                 // no AnimGlobals.
                 globals->setMotionBlurShutter(v);
             }
             m.renderer()->shutter = v / 360.0;
         })},
        {"RenderDPI", NUMBER_HANDLER(m.renderer()->dpi = v)},
        {"AntiAliasLevel", SWITCH_HANDLER(m.renderer()->setAntiAliasCode(v))},
        {"RenderMethod", SWITCH_HANDLER(m.renderer()->rendererKind = v <= 0 ? 1 : v)},
        {"UseAlphaMask", SWITCH_HANDLER(m.renderer()->noAlphaMask = v == 0)},
        {"RenderShadows", SWITCH_HANDLER(m.renderer()->setShadows(v != 0))},
        {"ShadowsHaveTransparency", SWITCH_HANDLER(m.renderer()->setTransparentShadows(v != 0))},
        {"RayTraceShadows", SWITCH_HANDLER(m.renderer()->setRayTracedShadows(v != 0))},
        {"NumShadowRays", SWITCH_HANDLER(m.renderer()->setShadowRayCount(v))},
        {"AmbientOcclusion", SWITCH_HANDLER(m.renderer()->ambientOcclusion = v)},
        {"NumAmbientRays", SWITCH_HANDLER(m.renderer()->ambientRays = v)},
        {"AmbientDistance", NUMBER_HANDLER(m.renderer()->ambientDistance = v)},
        {"AmbientDarkness", NUMBER_HANDLER(m.renderer()->ambientDarkness = v)},
        {"MaxBounces", SWITCH_HANDLER(K::prefs(t).setMaxBounces(v))},
        {"MaxShadowBounces", SWITCH_HANDLER(K::prefs(t).setMaxShadowBounces(v))},
        {"BackgroundColor",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // Only three colour values are read; alpha is always set to 1.
             float rgb[3] = {};
             if (io.readFloats(rgb, 3) != kStreamOk) return -1;
             float* color = K::renderer(t).backgroundColor;
             color[0] = rgb[0];
             color[1] = rgb[1];
             color[2] = rgb[2];
             color[3] = 1.0f;
             return 0;
         }},
        {"BackgroundMediaOpacity", NUMBER_HANDLER(m.renderer()->backgroundMediaOpacity = v)},
        {"BackgroundMedia",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // The media name is read only to keep the stream in step and is not stored;
             // bindBackgroundMedia is then called.
             char name[257] = {};
             if (io.readToken(name, sizeof name) != kStreamOk) return -1;
             managerOf(t).bindBackgroundMedia();
             return 0;
         }},
        {"UseBackgroundMedia", SWITCH_HANDLER(m.renderer()->useBackgroundMedia = v != 0)},
        {"CompBackgroundMedia", SWITCH_HANDLER(if (v != 0) m.renderer()->useBackgroundMedia = true)},
        {"DefaultGroup",
         SWITCH_HANDLER(K::prefs(t).defaultGroup = documentUi().tracksInSets() ? 0 : v)},
        {"ShadowQuality", SWITCH_HANDLER(m.setShadowQuality(v))},
        {"DuplicationOffset",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // The three doubles are copied as one block into the prefs' duplicationOffset.
             double offset[3] = {};
             if (io.readVector3(offset) != kStreamOk) return -1;
             std::memcpy(K::prefs(t).duplicationOffset, offset, sizeof offset);
             return 0;
         }},
        {"GroundPlane",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // Two values, on/off and the plane value; both must read, or nothing changes.
             int on = 0, value = 0;
             if (!readValue(io, &on) || !readValue(io, &value)) return -1;
             managerOf(t).setGroundPlane(on != 0, value);
             return 0;
         }},
        {"ShaderTextureWidth", SWITCH_HANDLER(K::prefs(t).setShaderTextureWidth(v))},
        {"ShaderTextureHeight", SWITCH_HANDLER(K::prefs(t).setShaderTextureHeight(v))},
        {"NumberUndos", SWITCH_HANDLER(K::prefs(t).setNumberUndos(v, m.currentScene()))},
        {"AdvancedGLLighting", SWITCH_HANDLER(K::prefs(t).setAdvancedGLLighting(v != 0))},
        {"HighQualityGLTextures", SWITCH_HANDLER({
             K::prefs(t).highQualityGLTextures = true;
             m.renderer()->highQualityTextures = true;
         })},
        {"HideGLRenderWindows", SWITCH_HANDLER(K::prefs(t).hideGLRenderWindows = true)},
        {"ShowTexturesECW", SWITCH_HANDLER(K::prefs(t).showTexturesECW = v != 0)},
        {"ShowTexturesComp", SWITCH_HANDLER(K::prefs(t).showTexturesComp = v != 0)},
        {"ShowTexturesSetup", SWITCH_HANDLER(K::prefs(t).showTexturesSetup = v != 0)},
        {"SaveMode", SWITCH_HANDLER({
             K::prefs(t).saveMode = v != 0;
             setHexThumbnails(v != 0);
         })},
        {"HardShadingAngle", NUMBER_HANDLER({
             K::prefs(t).hardShadingAngle = v;
             setDefaultHardShadingAngle(v);
         })},
        {"OptionsWindowPos", ignoreTwoNumbers},
        {"OptionsWindowSize", ignoreTwoNumbers},
        {"AnimationWindowPos", ignoreTwoNumbers},
        {"AnimationWindowSize", ignoreTwoNumbers},
        {"AnimationWindowIsAdvanced", SWITCH_HANDLER(m.animationWindowAdvanced = v != 0)},
        {"OuterWindowPos",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // keepWindowValue keeps or drops each coordinate separately, but outerWindowKnown is
             // set whenever the line reads.
             VividSceneManager& m = managerOf(t);
             double place[2] = {};
             if (io.readVector2(place) != kStreamOk) return -1;
             keepWindowValue(place[0], m.outerWindowLeft);
             keepWindowValue(place[1], m.outerWindowTop);
             m.outerWindowKnown = true;
             return 0;
         }},
        {"OuterWindowSize",
         [](CommandIO& io, CommandEnabler& t) -> int {
             VividSceneManager& m = managerOf(t);
             double size[2] = {};
             if (io.readVector2(size) != kStreamOk) return -1;
             keepWindowValue(size[0], m.outerWindowWidth);
             keepWindowValue(size[1], m.outerWindowHeight);
             m.outerWindowKnown = true;
             return 0;
         }},
        {"InnerWindowState",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // The state word is read but not compared: any InnerWindowState line sets the state
             // to 1, which writeCommands writes back as MAXIMIZED.
             char state[256] = {};
             if (io.readToken(state, sizeof state) != kStreamOk) return -1;
             managerOf(t).innerWindowState = 1;
             return 0;
         }},
        {"TextDialogPos",
         [](CommandIO& io, CommandEnabler& t) -> int {
             double place[2] = {};
             if (io.readVector2(place) != kStreamOk) return -1;
             // The dialog's place is dropped when there is no text manager.
             if (VividTextManager* text = managerOf(t).textManager) {
                 text->dialogLeft = static_cast<int>(place[0]);
                 text->dialogTop = static_cast<int>(place[1]);
             }
             return 0;
         }},
        {"TextDialogSize",
         [](CommandIO& io, CommandEnabler& t) -> int {
             double size[2] = {};
             if (io.readVector2(size) != kStreamOk) return -1;
             if (VividTextManager* text = managerOf(t).textManager) {
                 text->dialogWidth = static_cast<int>(size[0]);
                 text->dialogHeight = static_cast<int>(size[1]);
             }
             return 0;
         }},
        {"TextDialogLastFontUsed",
         [](CommandIO& io, CommandEnabler& t) -> int {
             char font[256] = {};
             if (io.readToken(font, sizeof font) != kStreamOk) return -1;
             if (VividTextManager* text = managerOf(t).textManager) text->lastFontUsed = font;
             return 0;
         }},
        {"GradientEditorPos", SWITCH_HANDLER(setGradientEditorPosition(v))},
        {"ShowObjectStyleNamesAndNotes", ignoreSwitch},
        {"ObjectStyleSwatchScroll", ignoreSwitch},
        {"MaterialSwatchScroll", ignoreSwitch},
        {"LightingSwatchScroll", ignoreSwitch},
        {"LightingStyleSwatchScroll", ignoreSwitch},
        {"RetainTexturesBetweenRenders",
         SWITCH_HANDLER(K::prefs(t).retainTexturesBetweenRenders = v != 0)},
        {"MultiThreadedRendering", SWITCH_HANDLER(m.multiThreadedRendering = v != 0;
                                                  setMultiThreadedRendering(v != 0))},
        {"RealtimeSliders", SWITCH_HANDLER({
             K::prefs(t).realtimeSliders = v != 0;
             setRealtimeSliders(v != 0);
         })},
        {"AlertUsersOfOffscreenWindows",
         SWITCH_HANDLER(K::prefs(t).alertUsersOfOffscreenWindows = v != 0)},
        {"DoIAlertAboutTweaks", SWITCH_HANDLER(K::prefs(t).alertAboutTweaks = v != 0)},
        {"DoIMentionWebUpdates", ignoreSwitch},
        {"ShowToolTips", SWITCH_HANDLER({
             K::prefs(t).showToolTips = v != 0;
             setToolTipsShown(v != 0);
         })},
        {"ShowNativeFonts", SWITCH_HANDLER(K::prefs(t).showNativeFonts = v != 0)},
        // Once given, the alert stays given for the run: a Prefs file that
        // was written before it and is read again does not bring it back.
        {"QuickTimeAlertShown", SWITCH_HANDLER({
             if (v != 0) K::prefs(t).quickTimeAlertShown = true;
         })},
        {"SimulationOn", SWITCH_HANDLER({
             if (documentUi().hasTrackManager()) documentUi().setSimulationOn(v != 0);
         })},
        {"RecentProject",
         [](CommandIO& io, CommandEnabler& t) -> int {
             // Read whole: recent paths may be longer than a token.
             std::string path;
             if (io.readToken(path) != kStreamOk) return -1;
             K::prefs(t).addRecentProject(readPathText(path).c_str());
             return 0;
         }},
        {"LastVersionCheck",
         [](CommandIO& io, CommandEnabler&) -> int {
             // Three integers are read and dropped; if any one fails, the line fails.
             int v[3] = {};
             for (int& value : v) {
                 if (!readValue(io, &value)) return -1;
             }
             return 0;
         }},
        {"TextVariableBatchNumber", SWITCH_HANDLER(m.textVariableBatch = v)},
        {"TextVariableFile",
         [](CommandIO& io, CommandEnabler& t) -> int {
             VividSceneManager& m = managerOf(t);
             std::string path;
             if (io.readToken(path) != kStreamOk) return -1;
             // A path longer than 260 characters is cut to 260 before conversion.
             if (path.size() > 260) path.resize(260);
             m.textVariableFile = readPathText(path).c_str();
             // Rows from earlier lines are dropped; writeCommands writes the TextVariableFileBatch
             // lines after this one, so those lines refill them.
             m.textVariableRows.clear();
             return 0;
         }},
        {"TextVariableFileBatch",
         keywordHandler<VividSceneManager, &VividSceneManager::textVariableRowCommand>},
        {"begin", &K::beginBlock},
        {"end", endBlockHandler},
        {"BlurOption", ignoreSwitch},
        {"BlurRadius", ignoreNumber},
        {"BlurContrast", ignoreNumber},
    });
    return keywords;
}

const KeywordTable& VividSceneManager::keywords() {
    return SceneManagerKeywords::table();
}

int VividSceneManager::writeCommands(CommandIO& io) {
    SceneX* scene = currentScene_.get();
    VividSceneRenderer& r = *renderer_;
    VividPrefs* p = prefs_;
    // prefsMode comes from the scene's preferences mode, which writePrefs turns on through its
    // guard; it chooses between Prefs lines and project lines below.
    bool prefsMode = scene != nullptr && scene->preferencesMode();
    bool tracks = documentUi().hasTrackManager();

    // A project begins with a Version line. The version fields are then set from the text just
    // written, so they describe this program's version, not the last file read.
    if (!prefsMode) {
        GrowString version = buildVersionText();
        io.writeFormatted("Version \"%s\"\n", escapeQuotes(version.cString()).c_str());
        VersionInfo info;
        legacyHeader = parseVersionText(version.cString(), info);
        versionProduct = info.product;
        versionPlatform = info.platform;
        versionBits = info.bits;
        versionMajor = info.major;
        versionMinor = info.minor;
        versionFix = info.fix;
        legacyHeaderText = "";
    }
    io.writeFormatted("ViewerMode \"%s\"\n", modeName(viewerMode));
    io.writeFormatted("ViewerTool \"%s\"\n", toolName(viewerTool));
    io.writeFormatted("ObjectAxisMode \"%d\"\n", objectAxisMode ? 1 : 0);
    io.writeFormatted("GLRenderMode \"%d\"\n", r.glRenderMode);
    io.writeFormatted("RenderSize %f %f\n", r.outputWidth, r.outputHeight);
    io.writeFormatted("RenderResolution \"%d\"\n", r.resolutionMode);
    io.writeFormatted("RenderMethod \"%d\"\n", r.rendererKind);
    io.writeFormatted("RenderWhat \"%d\"\n", r.renderWhat);
    io.writeFormatted("RenderFields \"%d\"\n", r.renderFields);
    io.writeFormatted("PixelAspect \"%d\"\n", r.pixelAspectCode());
    if (!prefsMode) {
        AnimGlobals* globals = animGlobalsOf(scene);
        // Without AnimGlobals, 1 pass and the renderer's shutter converted to degrees are written.
        io.writeFormatted("MotionBlurPasses %d\n", globals ? globals->getMotionBlurPasses() : 1);
        io.writeFormatted("MotionBlurShutter %f\n",
                          globals ? globals->getMotionBlurShutter() : r.shutter * 360.0);
    }
    io.writeFormatted("RenderDPI %f\n", r.dpi);
    io.writeFormatted("AntiAliasLevel \"%d\"\n", r.antiAliasCode());
    io.writeFormatted("RenderAlphaCheckers \"%d\"\n", r.alphaCheckers ? 1 : 0);
    io.writeFormatted("RenderActionSafe \"%d\"\n", r.actionSafe ? 1 : 0);
    io.writeFormatted("RenderTitleSafe \"%d\"\n", r.titleSafe ? 1 : 0);
    io.writeFormatted("RenderLowerThird \"%d\"\n", r.lowerThird ? 1 : 0);
    io.writeFormatted("RenderUpperThird \"%d\"\n", r.upperThird ? 1 : 0);
    io.writeFormatted("Render12FieldGrid \"%d\"\n", r.twelveFieldGrid ? 1 : 0);
    io.writeFormatted("Render4x3Inside16x9 \"%d\"\n", r.fourByThreeInside16x9 ? 1 : 0);
    if (!prefsMode) {
        io.writeFormatted("UseAlphaMask \"%d\"\n", r.noAlphaMask ? 0 : 1);
        io.writeFormatted("RenderShadows \"%d\"\n", r.shadows ? 1 : 0);
        io.writeFormatted("ShadowsHaveTransparency \"%d\"\n", r.transparentShadows ? 1 : 0);
        io.writeFormatted("DisplayPathType \"%d\"\n", r.pathDisplayType);
    }
    // 40 is written as the angle when there are no prefs.
    io.writeFormatted("HardShadingAngle \"%f\"\n", p ? p->hardShadingAngle : 40.0);
    io.writeFormatted("BackgroundColor %f %f %f\n", static_cast<double>(r.backgroundColor[0]),
                      static_cast<double>(r.backgroundColor[1]),
                      static_cast<double>(r.backgroundColor[2]));
    // A Prefs file always turns background media off; only projects name the media and set its use
    // and opacity.
    if (prefsMode) {
        io.writeFormatted("UseBackgroundMedia %d\n", 0);
        io.writeFormatted("CompBackgroundMedia %d\n", 0);
    } else {
        if (ImageMap* map = defaultBackgroundMap()) {
            io.writeFormatted("BackgroundMedia \"%s\"\n", escapeQuotes(map->name()).c_str());
        }
        io.writeFormatted("UseBackgroundMedia %d\n", r.useBackgroundMedia ? 1 : 0);
        io.writeFormatted("BackgroundMediaOpacity %f\n", r.backgroundMediaOpacity);
    }
    // This group reads from the prefs, so without prefs none of it is written.
    if (p != nullptr) {
        io.writeFormatted("DefaultGroup \"%d\"\n", p->defaultGroup);
        io.writeFormatted("ShadowQuality \"%d\"\n", p->shadowQuality);
        io.writeFormatted("DuplicationOffset %lf %lf %lf\n", p->duplicationOffset[0],
                          p->duplicationOffset[1], p->duplicationOffset[2]);
        io.writeFormatted("GroundPlane %d %d\n", p->groundPlane ? 1 : 0, p->groundPlaneValue);
        if (prefsMode) {
            io.writeFormatted("ShaderTextureWidth %d\n", p->shaderTextureWidth());
            io.writeFormatted("ShaderTextureHeight %d\n", p->shaderTextureHeight());
        }
        io.writeFormatted("NumberUndos %d\n", p->numberUndos());
        io.writeFormatted("AdvancedGLLighting %d\n", p->advancedGLLighting ? 1 : 0);
        io.writeFormatted("ShowTexturesSetup %d\n", p->showTexturesSetup ? 1 : 0);
        io.writeFormatted("SaveMode %d\n", p->saveMode != 0 ? 1 : 0);
        io.writeFormatted("RealtimeSliders %d\n", p->realtimeSliders ? 1 : 0);
        io.writeFormatted("AlertUsersOfOffscreenWindows %d\n",
                          p->alertUsersOfOffscreenWindows ? 1 : 0);
        if (prefsMode) {
            io.writeFormatted("DoIAlertAboutTweaks %d\n", p->alertAboutTweaks ? 1 : 0);
            io.writeFormatted("DoIMentionWebUpdates %d\n", 1);
            io.writeFormatted("ShowToolTips %d\n", p->showToolTips ? 1 : 0);
            io.writeFormatted("ShowNativeFonts %d\n", p->showNativeFonts ? 1 : 0);
            io.writeFormatted("QuickTimeAlertShown %d\n", p->quickTimeAlertShown ? 1 : 0);
        }
    }
    // These lines are written only when the UI has a track manager, and SimulationOn only in
    // projects.
    if (tracks) {
        if (!prefsMode) io.writeFormatted("SimulationOn %d\n", documentUi().simulationOn() ? 1 : 0);
        io.writeFormatted("AnimationWindowIsAdvanced %d\n", animationWindowAdvanced ? 1 : 0);
    }
    if (!prefsMode) {
        io.writeFormatted("MultiThreadedRendering %d\n", multiThreadedRendering ? 1 : 0);
        io.writeFormatted("TextVariableBatchNumber %d\n", textVariableBatch);
        io.writeFormatted("TextVariableFile \"%s\"\n",
                          escapeQuotes(textVariableFile.c_str()).c_str());
        for (const TextVariableRow& row : textVariableRows) {
            io.writeFormatted("TextVariableFileBatch \"%s\"\n",
                              escapeQuotes(textVariableRowText(row).c_str()).c_str());
        }
    }
    // Window lines are written only for a nonzero size, so reading never picks up a zero size from
    // here.
    if (outerWindowWidth != 0 && outerWindowHeight != 0) {
        io.writeFormatted("OuterWindowPos %d %d\n", outerWindowLeft, outerWindowTop);
        io.writeFormatted("OuterWindowSize %d %d\n", outerWindowWidth, outerWindowHeight);
    }
    if (innerWindowState == 1) io.writeFormatted("InnerWindowState MAXIMIZED\n");
    // The text dialog lines follow the same rule, and need a text manager.
    if (textManager != nullptr && textManager->dialogWidth != 0 && textManager->dialogHeight != 0) {
        io.writeFormatted("TextDialogPos %d %d\n", textManager->dialogLeft, textManager->dialogTop);
        io.writeFormatted("TextDialogSize %d %d\n", textManager->dialogWidth,
                          textManager->dialogHeight);
        io.writeFormatted("TextDialogLastFontUsed \"%s\"\n",
                          escapeQuotes(textManager->lastFontUsed.c_str()).c_str());
    }
    io.writeFormatted("GradientEditorPos %d\n", gradientEditorPosition());

    // A Prefs file gets recent projects, font favorites and a SceneX block holding only the
    // animation globals; a project gets the full scene block and the camera views.
    if (prefsMode) {
        for (int i = 0; p != nullptr && i < p->recentProjectCount(); ++i) {
            io.writeFormatted("RecentProject \"%s\"\n", escapeQuotes(p->recentProject(i)).c_str());
        }
        for (int i = 0; p != nullptr && i < p->fontFavoriteCount(); ++i) {
            p->fontFavorite(i)->writeBlock(io);
        }
        io.writeFormatted("begin SceneX\n");
        if (AnimGlobals* globals = animGlobalsOf(scene)) globals->writeBlock(io);
        io.writeFormatted("end SceneX\n");
    } else {
        if (scene != nullptr) scene->writeBlock(io);
        if (cameraManager != nullptr) cameraManager->writeViews(io);
    }
    // Forces and frame blocks are written in both modes when their managers exist; the current
    // layout is cleared just before the frames block.
    if (CommandEnabler* forces = documentUi().forcesManager()) forces->writeBlock(io);
    if (CommandEnabler* frames = documentUi().frameManager()) {
        documentUi().clearCurrentLayout();
        frames->writeBlock(io);
    }
    // The individual writes are not checked one by one; writeFailed reports any failure once, at
    // the end.
    return io.writeFailed() ? -1 : 0;
}

void VividSceneManager::receiveRenderItem(RenderItemUnit* item) {
    RenderItemReceiver* queue = documentUi().renderItemReceiver();
    if (queue == nullptr) return;  // held until the next block or dropHeldRenderItems
    // Only a unit the manager still holds is handed on. It is released from its unique_ptr and
    // erased from the list, its receiver is cleared, and then it goes to the queue. A unit not in
    // the list changes nothing.
    for (auto it = renderItems_.begin(); it != renderItems_.end(); ++it) {
        if (it->get() != item) continue;
        RenderItemUnit* taken = it->release();
        renderItems_.erase(it);
        taken->setReceiver(nullptr);
        queue->receiveRenderItem(taken);
        return;
    }
}
