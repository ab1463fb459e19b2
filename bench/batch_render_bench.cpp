// The batch render queue of the running application over projects of 3D
// text: a text of 24 frames saved as PNG pictures, and a text of 12 frames
// taking its words from the two rows of a text-variable file, each row
// saved as a batch of TGA pictures, both at 320 x 240. "Render Projects"
// renders them in turn. Prints the frames per second of each project and
// of the batch, the time and share of each stage of the batch (rendering
// frames, that is evaluating the frame and the renderer's work; writing
// pictures; opening projects; the render windows, their titles and message
// pumps; saving the queue; reopening the project that was open before; the
// queue's fixed wait between its two closing beeps), and the window
// messages that the batch handled. Goal: everything but rendering under
// 20 % of the batch's time, given with and without the wait between the
// beeps.
//
// A Win32 program: run it on the test display,
//   tools/win32-session.sh run build/win32 build/bench/batch_render_bench.exe [rounds]
#include <unistd.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "app/app_frame.h"
#include "app/app_services.h"
#include "app/quorvane_app.h"
#include "core/file_ref.h"
#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_manager.h"
#include "render/image/image_buffer.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "simulation/render_item_unit.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/panel_link.h"
#include "ui/output/render_panel.h"
#include "ui/panels/frame_manager.h"
#include "win32_bench_support.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The window messages of this thread during the batch: those sent to a
// window procedure, those taken from the queue, and the paints among them.
long sentMessages = 0, queuedMessages = 0, paints = 0;

LRESULT CALLBACK countSent(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0) {
        ++sentMessages;
        // A window brought up to date at once is sent its paint.
        if (reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_PAINT) ++paints;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK countQueued(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && wParam == PM_REMOVE) {
        ++queuedMessages;
        if (reinterpret_cast<const MSG*>(lParam)->message == WM_PAINT) ++paints;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The stages of a batch. Every mark charges the time since the previous
// mark to one stage, so the stages add up to the batch's time.
enum Stage {
    kQueue,     // the panel's own work: row statuses, saving the queue
    kOpen,      // opening each item's project
    kRender,    // evaluating and rendering frames
    kWindow,    // making, showing and destroying the render windows
    kTitle,     // each frame's new window title
    kShow,      // handing each frame's picture to its window
    kPump,      // letting pending window messages run after each frame
    kWrite,     // writing pictures
    kFinish,    // finishing a text batch and starting the next
    kReopen,    // the queue's last save and reopening the previous project
    kBeepWait,  // the wait between the two closing beeps
    kStageCount
};

const char* const kStageNames[kStageCount] = {
    "queue rows and saves",   "opening projects",   "rendering",          "render windows",
    "window titles",          "showing frames",     "message pumps",      "writing pictures",
    "finishing text batches", "reopening previous", "wait between beeps",
};

struct StageClock {
    double ms[kStageCount] = {};
    double mark = 0;
    void start() { mark = nowMs(); }
    void charge(Stage stage) {
        const double now = nowMs();
        ms[stage] += now - mark;
        mark = now;
    }
};

StageClock stages;

// The default hooks with the closing beeps marked.
class TimedHooks : public RecordingUiHooks {
public:
    int beeps = 0;
    void beep() override {
        stages.charge(beeps++ % 2 == 0 ? kReopen : kBeepWait);
        RecordingUiHooks::beep();
    }
};

// The application's document side with each render-to-files step marked on
// the stage clock; everything else passes straight through.
class TimedUi : public DocumentUi {
public:
    explicit TimedUi(DocumentUi& inner) : in(inner) {}

    DocumentUi& in;
    int frames = 0;
    // Whether the current item's project is being opened (until the
    // preview is first switched off).
    bool opening = false;
    // The stage that the time before the next save belongs to.
    Stage beforeSave = kPump;

    RenderWindowHandle* createRenderWindow(const WindowBox& box, const char* title,
                                           std::unique_ptr<ImageBuffer>& image, bool over,
                                           const ColorRGBA& background) override {
        stages.charge(kRender);
        ++frames;
        RenderWindowHandle* window = in.createRenderWindow(box, title, image, over, background);
        stages.charge(kWindow);
        return window;
    }
    void openRenderWindow(RenderWindowHandle* w) override {
        stages.charge(kWindow);
        in.openRenderWindow(w);
        stages.charge(kWindow);
        beforeSave = kWindow;
    }
    void setRenderWindowTitle(RenderWindowHandle* w, const char* title) override {
        stages.charge(kRender);
        ++frames;
        in.setRenderWindowTitle(w, title);
        stages.charge(kTitle);
    }
    void showRenderImage(RenderWindowHandle* w, std::unique_ptr<ImageBuffer> image) override {
        stages.charge(kTitle);
        in.showRenderImage(w, std::move(image));
        stages.charge(kShow);
    }
    void pumpRenderWindow(RenderWindowHandle* w) override {
        stages.charge(kShow);
        in.pumpRenderWindow(w);
        stages.charge(kPump);
        beforeSave = kPump;
    }
    int saveRenderWindowImage(RenderWindowHandle* w, const char* path, int type) override {
        stages.charge(beforeSave);
        const int result = in.saveRenderWindowImage(w, path, type);
        stages.charge(kWrite);
        return result;
    }
    void destroyRenderWindow(RenderWindowHandle* w) override {
        stages.charge(kFinish);
        in.destroyRenderWindow(w);
        stages.charge(kWindow);
    }
    bool setPreviewDrawing(bool on) override {
        if (!on) stages.charge(opening ? kOpen : kFinish);
        opening = false;
        const bool result = in.setPreviewDrawing(on);
        if (!on) stages.charge(kFinish);
        return result;
    }

    int showPreferencesDialog() override { return in.showPreferencesDialog(); }
    void sceneReplaced(const char* name) override { in.sceneReplaced(name); }
    bool isAltDown() override { return in.isAltDown(); }
    bool isShiftDown() override { return in.isShiftDown(); }
    bool isControlDown() override { return in.isControlDown(); }
    int screenWidth() override { return in.screenWidth(); }
    int screenHeight() override { return in.screenHeight(); }
    bool frameWindowBox(WindowBox& box) override { return in.frameWindowBox(box); }
    void moveFrameWindow(const WindowBox& box) override { in.moveFrameWindow(box); }
    bool setupWindowExists() override { return in.setupWindowExists(); }
    bool setupWindowBox(WindowBox& box) override { return in.setupWindowBox(box); }
    bool setupWindowMaximized(bool& maximized) override {
        return in.setupWindowMaximized(maximized);
    }
    void showSetupWindowMaximized() override { in.showSetupWindowMaximized(); }
    void placeSetupWindow(const WindowBox& box) override { in.placeSetupWindow(box); }
    void focusSetupWindow() override { in.focusSetupWindow(); }
    int askUser(const char* text, const char* b1, const char* b2, const char* b3,
                const char* caption) override {
        return in.askUser(text, b1, b2, b3, caption);
    }
    void clearTextureCache() override { in.clearTextureCache(); }
    void releaseBackgroundTexture() override { in.releaseBackgroundTexture(); }
    void releaseRendererTextures(SceneX* scene) override { in.releaseRendererTextures(scene); }
    bool hasTrackManager() override { return in.hasTrackManager(); }
    bool simulationOn() override { return in.simulationOn(); }
    void setSimulationOn(bool on) override { in.setSimulationOn(on); }
    bool tracksInSets() override { return in.tracksInSets(); }
    void rebuildTrackState(SceneX* scene) override { in.rebuildTrackState(scene); }
    void relinkTextBlocksAndTracks() override { in.relinkTextBlocksAndTracks(); }
    void removeAllTracks(bool keep, bool rebuild) override { in.removeAllTracks(keep, rebuild); }
    void resetAllTrackSegments() override { in.resetAllTrackSegments(); }
    void setCurrentFrame(double frame) override { in.setCurrentFrame(frame); }
    void releaseHeldObject() override { in.releaseHeldObject(); }
    void clearObjectSelection() override { in.clearObjectSelection(); }
    void forgetCurrentObject() override { in.forgetCurrentObject(); }
    CommandEnabler* forcesManager() override { return in.forcesManager(); }
    CommandEnabler* frameManager() override { return in.frameManager(); }
    void clearCurrentLayout() override { in.clearCurrentLayout(); }
    void captureLayout() override { in.captureLayout(); }
    void freeLayouts() override { in.freeLayouts(); }
    void loadWorkspaces() override { in.loadWorkspaces(); }
    void restorePanelStates() override { in.restorePanelStates(); }
    void applyWindowLocation() override { in.applyWindowLocation(); }
    RenderItemReceiver* renderItemReceiver() override { return in.renderItemReceiver(); }
    void resetPanels(bool keepLayout, bool newScene) override {
        in.resetPanels(keepLayout, newScene);
    }
    void refreshMainPanels() override { in.refreshMainPanels(); }
    void refreshAfterUndo(int set) override { in.refreshAfterUndo(set); }
    void refreshAfterSceneChange() override { in.refreshAfterSceneChange(); }
    void releaseLibraries(bool empty) override { in.releaseLibraries(empty); }
    void afterObjectsDeleted() override { in.afterObjectsDeleted(); }
    int documentWindowCount() override { return in.documentWindowCount(); }
    bool isEscapeDown() override { return in.isEscapeDown(); }
    void updatePreviewControls() override { in.updatePreviewControls(); }
    bool objectListExists() override { return in.objectListExists(); }
    void setSceneFile(const char* path) override { in.setSceneFile(path); }
};

// A block of 3D text in DejaVu Sans made into its character objects, as the
// 3D Text dialog leaves it.
void addText(QuorvaneApp& app, const char* text) {
    TextAttr style;
    style.Name = "DejaVu Sans";
    style.Size = 40;
    auto* block = new TextBlock(app.sceneManager->currentScene(), "Words");
    block->addStyle(new TextAttr(style));
    for (const char* c = text; *c; ++c) block->appendChar(static_cast<unsigned char>(*c));
    app.objectManager->rebuildTextObjects(block, false, true);
    // The editor's copy keeps the typed text, references and all; the
    // objects show the current row's values.
    delete block->editorBlock();
    block->ensureEditorBlock(nullptr);
    app.objectManager->updateLinkedTextBlocks();
}

struct Project {
    const char* name;
    const char* text;
    int lastFrame;
    bool variables;
    const char* output;
    int type;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    char pattern[] = "/tmp/qvbench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string folder = pattern;
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);

    registerFrameClass(moduleHandle());
    auto* app = new QuorvaneApp(false);
    app->instance = moduleHandle();
    app->frameWindow =
        CreateWindowExA(0, kFrameClassName, "Solidarium", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50,
                        50, 800, 600, nullptr, nullptr, moduleHandle(), nullptr);
    if (app->frameWindow == nullptr) {
        std::fprintf(stderr, "no frame window: is there a display?\n");
        return 1;
    }
    app->frameManager->buildPanels(false, false);
    installAppDocumentUi();
    installUiHooks(&appUiHooks());
    app->textManager->buildFontMenu(nullptr, true);
    installUiHooks(nullptr);
    int found = 0;
    VividTextManager::findSystemFont("DejaVu Sans", found);
    if (found != 1) {
        std::fprintf(stderr, "the installed fonts lack DejaVu Sans\n");
        return 1;
    }

    VividSceneManager& scenes = *app->sceneManager;
    VividTrackManager& tracks = *app->trackManager;
    const Project projects[] = {
        {"words.qvp", "Solid", 23, false, "words", kOutputPNG},
        {"batches.qvp", "<<1>>", 11, true, "batches", kOutputTGA},
    };
    const std::string rows = folder + "/rows.txt";
    if (FILE* file = std::fopen(rows.c_str(), "wb")) {
        std::fputs("Hello\r\nWorld\r\n", file);
        std::fclose(file);
    }
    for (const Project& p : projects) {
        scenes.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        scenes.renderer()->setOutputSize(kWidth, kHeight);
        scenes.renderer()->renderWhat = 2;
        tracks.setFrameStart(0);
        tracks.setFrameEnd(p.lastFrame);
        if (p.variables) {
            scenes.textVariableFile = rows.c_str();
            scenes.loadTextVariableFile();
        }
        addText(*app, p.text);
        PathName path((folder + "/" + p.name).c_str());
        if (scenes.saveProject(path, false, 0) != 0) {
            std::fprintf(stderr, "cannot save %s\n", path.c_str());
            return 1;
        }
    }
    scenes.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    app->sceneFile.clear();

    auto* panel = dynamic_cast<VividRenderPanel*>(app->frameManager->panel(kPanelBatchRendering));
    if (panel == nullptr) return 1;
    ShowWindow(app->frameWindow, SW_SHOW);
    app->frameManager->showWindow();
    drain();

    TimedUi timed(documentUi());
    installDocumentUi(&timed);
    TimedHooks hooks;
    installUiHooks(&hooks);
    // Each project's own time, from the opening of its project to its last
    // picture.
    std::vector<double> projectMs(2, 0.0);
    std::vector<int> projectFrames(2, 0);
    int current = 0;
    RenderQueueDocument& document = renderQueueDocument();
    document.renderToFiles = [&](const RenderItemUnit& item, std::uint8_t* keepGoing) {
        const int framesBefore = timed.frames;
        stages.charge(kQueue);
        const double start = stages.mark;
        timed.opening = true;
        const int result = scenes.renderToFiles(item, keepGoing);
        stages.charge(kFinish);
        projectMs[current] += stages.mark - start;
        projectFrames[current] += timed.frames - framesBefore;
        current = (current + 1) % 2;
        return result;
    };

    std::printf("batch render queue: %d projects of 3D text at %d x %d, %d rounds\n", 2, kWidth,
                kHeight, rounds);
    double batchMs = 0;
    int failures = 0;
    // One batch of the queue's two rows; with counted, the window messages
    // are counted on the way. The hooks that count them make every message
    // cost a trip to the window server more, so the timed rounds run
    // without them and one more round counts.
    const auto runBatch = [&](bool counted) {
        panel->queueList()->clear();
        for (const Project& p : projects) {
            RenderItemUnit item;
            item.projectPath = (folder + "/" + p.name).c_str();
            item.outputPath = (folder + "/" + p.output).c_str();
            item.outputType = p.type;
            item.variableIndex = -1;
            panel->addItemRow(item);
        }
        panel->writeQueue();
        // The rows are shown, as after adding them with the panel's button,
        // before the batch starts.
        panel->updateControls(0);
        drain();
        HHOOK sentHook =
            counted ? SetWindowsHookExA(WH_CALLWNDPROC, countSent, nullptr, GetCurrentThreadId())
                    : nullptr;
        HHOOK queuedHook =
            counted ? SetWindowsHookExA(WH_GETMESSAGE, countQueued, nullptr, GetCurrentThreadId())
                    : nullptr;
        stages.start();
        const double start = stages.mark;
        panel->renderProjects();
        stages.charge(kQueue);
        if (sentHook != nullptr) UnhookWindowsHookEx(sentHook);
        if (queuedHook != nullptr) UnhookWindowsHookEx(queuedHook);
        for (int i = 0; i < panel->queueList()->rowCount(); ++i)
            if (panel->queueList()->rowAt(i)->renderItem()->renderStatus != kRenderedOK) ++failures;
        drain();
        return stages.mark - start;
    };
    for (int round = 0; round < rounds; ++round) batchMs += runBatch(false);
    // The counting round's times are left out of the figures.
    const StageClock timedStages = stages;
    const std::vector<double> timedProjectMs = projectMs;
    const std::vector<int> timedProjectFrames = projectFrames;
    const int frames = timed.frames;
    const int countedFramesBefore = timed.frames;
    runBatch(true);
    const int countedFrames = timed.frames - countedFramesBefore;
    stages = timedStages;
    projectMs = timedProjectMs;
    projectFrames = timedProjectFrames;
    installAppDocumentUi();
    installUiHooks(nullptr);

    for (int i = 0; i < 2; ++i)
        std::printf("  %-12s %3d frames  %8.1f ms  %7.2f frames/s\n", projects[i].name,
                    projectFrames[i] / rounds, projectMs[i] / rounds,
                    1000.0 * projectFrames[i] / projectMs[i]);
    std::printf("  %-12s %3d frames  %8.1f ms  %7.2f frames/s\n", "batch", frames / rounds,
                batchMs / rounds, 1000.0 * frames / batchMs);
    for (int i = 0; i < kStageCount; ++i)
        std::printf("  %-24s %8.1f ms a batch  %5.1f %%\n", kStageNames[i], stages.ms[i] / rounds,
                    100.0 * stages.ms[i] / batchMs);
    // The wait between the closing beeps is a fixed 300 ms of the queue's
    // own: the shares are given with it and without it.
    const double renderMs = stages.ms[kRender], waitMs = stages.ms[kBeepWait];
    std::printf(
        "  rendering %5.1f %%   writing %5.1f %%   all but rendering %5.1f %% with the wait "
        "between beeps, %5.1f %% without it (goal under 20 %%)\n",
        100.0 * renderMs / batchMs, 100.0 * stages.ms[kWrite] / batchMs,
        100.0 * (batchMs - renderMs) / batchMs,
        100.0 * (batchMs - waitMs - renderMs) / (batchMs - waitMs));
    std::printf(
        "  window messages (a round of its own): %.1f sent and %.1f queued a frame (%ld paints "
        "a batch), %.0f a project\n",
        static_cast<double>(sentMessages) / countedFrames,
        static_cast<double>(queuedMessages) / countedFrames, paints,
        static_cast<double>(sentMessages + queuedMessages) / 2.0);
    if (failures != 0) std::printf("  %d rows did not end RenderedOK\n", failures);

    // The pictures, the projects and the queue's data go.
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s kept\n", folder.c_str());
    return failures == 0 ? 0 : 1;
}
