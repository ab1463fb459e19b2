// The batch render queue of the running application over projects of 3D
// text: a text of 24 frames saved as PNG pictures, and a text of 12 frames
// taking its words from the two rows of a text-variable file, each row
// saved as a batch of TGA pictures, both at 320 x 240. "Render Projects"
// renders them in turn. Prints the frames per second of each project and
// of the batch, and the shares of the batch's time spent rendering frames
// (evaluating the frame and the renderer's work), writing pictures, and
// everything else (opening projects, the render window, saving the queue,
// reopening the project that was open before), and the window messages
// that the batch handled. Goal: everything but rendering under 20 % of the
// batch's time.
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

// The application's document side with the time of each render-to-files
// step taken: the frame's rendering runs from the start of the frames (the
// preview switched off) or the end of the last picture's save to the
// window's new title (or the first frame's window); the save is the
// writing. Everything else passes straight through.
class TimedUi : public DocumentUi {
public:
    explicit TimedUi(DocumentUi& inner) : in(inner) {}

    DocumentUi& in;
    double renderMs = 0, writeMs = 0;
    int frames = 0;
    double mark = 0;

    void frameRendered() {
        renderMs += nowMs() - mark;
        ++frames;
    }

    RenderWindowHandle* createRenderWindow(const WindowBox& box, const char* title,
                                           std::unique_ptr<ImageBuffer>& image, bool over,
                                           const ColorRGBA& background) override {
        frameRendered();
        return in.createRenderWindow(box, title, image, over, background);
    }
    void setRenderWindowTitle(RenderWindowHandle* w, const char* title) override {
        frameRendered();
        in.setRenderWindowTitle(w, title);
    }
    int saveRenderWindowImage(RenderWindowHandle* w, const char* path, int type) override {
        const double start = nowMs();
        const int result = in.saveRenderWindowImage(w, path, type);
        mark = nowMs();
        writeMs += mark - start;
        return result;
    }
    bool setPreviewDrawing(bool on) override {
        const bool result = in.setPreviewDrawing(on);
        mark = nowMs();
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
    void openRenderWindow(RenderWindowHandle* w) override { in.openRenderWindow(w); }
    int documentWindowCount() override { return in.documentWindowCount(); }
    void showRenderImage(RenderWindowHandle* w, std::unique_ptr<ImageBuffer> image) override {
        in.showRenderImage(w, std::move(image));
    }
    void pumpRenderWindow(RenderWindowHandle* w) override { in.pumpRenderWindow(w); }
    void destroyRenderWindow(RenderWindowHandle* w) override { in.destroyRenderWindow(w); }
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
    // Each project's own time, from the opening of its project to its last
    // picture.
    std::vector<double> projectMs(2, 0.0);
    std::vector<int> projectFrames(2, 0);
    int current = 0;
    RenderQueueDocument& document = renderQueueDocument();
    document.renderToFiles = [&](const RenderItemUnit& item, std::uint8_t* keepGoing) {
        const int framesBefore = timed.frames;
        const double start = nowMs();
        const int result = scenes.renderToFiles(item, keepGoing);
        projectMs[current] += nowMs() - start;
        projectFrames[current] += timed.frames - framesBefore;
        current = (current + 1) % 2;
        return result;
    };

    std::printf("batch render queue: %d projects of 3D text at %d x %d, %d rounds\n", 2, kWidth,
                kHeight, rounds);
    double batchMs = 0;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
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
        drain();
        HHOOK sentHook =
            SetWindowsHookExA(WH_CALLWNDPROC, countSent, nullptr, GetCurrentThreadId());
        HHOOK queuedHook =
            SetWindowsHookExA(WH_GETMESSAGE, countQueued, nullptr, GetCurrentThreadId());
        const double start = nowMs();
        panel->renderProjects();
        batchMs += nowMs() - start;
        UnhookWindowsHookEx(sentHook);
        UnhookWindowsHookEx(queuedHook);
        for (int i = 0; i < panel->queueList()->rowCount(); ++i)
            if (panel->queueList()->rowAt(i)->renderItem()->renderStatus != kRenderedOK) ++failures;
        drain();
    }
    installAppDocumentUi();

    const int frames = timed.frames;
    for (int i = 0; i < 2; ++i)
        std::printf("  %-12s %3d frames  %8.1f ms  %7.2f frames/s\n", projects[i].name,
                    projectFrames[i] / rounds, projectMs[i] / rounds,
                    1000.0 * projectFrames[i] / projectMs[i]);
    std::printf("  %-12s %3d frames  %8.1f ms  %7.2f frames/s\n", "batch", frames / rounds,
                batchMs / rounds, 1000.0 * frames / batchMs);
    const double rest = batchMs - timed.renderMs - timed.writeMs;
    std::printf(
        "  rendering %5.1f %%   writing %5.1f %%   the rest %5.1f %%   (all but rendering "
        "%5.1f %%; goal under 20 %%)\n",
        100.0 * timed.renderMs / batchMs, 100.0 * timed.writeMs / batchMs, 100.0 * rest / batchMs,
        100.0 * (batchMs - timed.renderMs) / batchMs);
    std::printf(
        "  window messages: %.1f sent and %.1f queued a frame (%ld paints a batch), "
        "%.0f a project\n",
        static_cast<double>(sentMessages) / frames, static_cast<double>(queuedMessages) / frames,
        paints / rounds, static_cast<double>(sentMessages + queuedMessages) / (2.0 * rounds));
    if (failures != 0) std::printf("  %d rows did not end RenderedOK\n", failures);

    // The pictures, the projects and the queue's data go.
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s kept\n", folder.c_str());
    return failures == 0 ? 0 : 1;
}
