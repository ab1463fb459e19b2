/*
 * Tests VividSceneManager::renderToFiles, which opens a saved project named by a render item and
 * writes its frames as numbered pictures, or as one AVI movie per text batch. A RenderUi fake
 * stands in for the document UI: it records render-window creation, titles, saves and preview
 * switches, and can simulate Escape, the window's close box, a failed save or the queue's stop
 * byte. The fixture points the user folders into a temporary folder and links the manager with
 * camera and track managers; saveProject writes a project of frames 0 to 29 that each test renders
 * into folder/out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/track_host.h"
#include "document/version_text.h"
#include "document/vivid_prefs.h"
#include "render/image/image_buffer.h"
#include "render/image/rendered_picture.h"
#include "render/media_flags.h"
#include "render/scene_renderer.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_utilities.h"
#include "simulation/render_item_unit.h"
#include "test_support/avi_reading.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

// The recording fake's render window.
struct RenderWindowHandle {
    // The picture the window shows now; the close box drops it.
    std::unique_ptr<ImageBuffer> image;
    WindowBox box;
    // Only the creation title; later titles are appended to RenderUi::titles alone.
    std::string firstTitle;
    ColorRGBA background;
    bool opened = false;
    // Set by the close box; after it, setRenderWindowTitle and destroyRenderWindow fail the test
    // if called.
    bool closedByUser = false;
    // Calls of destroyRenderWindow: 1 after a normal run, 0 when the close box ended it.
    int destroyed = 0;
};

namespace {

// Records what the run asks of the windows; stops it as a user would.
class RenderUi : public DocumentUi {
public:
    // Takes ownership of the first picture and counts it as a shown frame, so shownFrames counts
    // frame one here and each later frame in showRenderImage; the title goes to both the window
    // and titles, which therefore gets one entry per frame.
    RenderWindowHandle* createRenderWindow(const WindowBox& box, const char* title,
                                           std::unique_ptr<ImageBuffer>& image, bool,
                                           const ColorRGBA& background) override {
        windows.push_back(std::make_unique<RenderWindowHandle>());
        RenderWindowHandle* window = windows.back().get();
        window->box = box;
        window->firstTitle = title;
        window->background = background;
        window->image = std::move(image);
        titles.push_back(title);
        ++shownFrames;
        return window;
    }
    void openRenderWindow(RenderWindowHandle* window) override { window->opened = true; }
    void setRenderWindowTitle(RenderWindowHandle* window, const char* title) override {
        EXPECT_FALSE(window->closedByUser);
        titles.push_back(title);
    }
    // Each later frame replaces the held picture and raises shownFrames by one.
    void showRenderImage(RenderWindowHandle* window, std::unique_ptr<ImageBuffer> image) override {
        window->image = std::move(image);
        ++shownFrames;
    }
    // Checked on each pump: once shownFrames equals closeAtFrame, the window is marked closed, its
    // picture released and the render cancel flag set; with closeAtFrame 3 the tests expect two
    // pictures written.
    void pumpRenderWindow(RenderWindowHandle* window) override {
        if (closeAtFrame == shownFrames) {
            // The close box: the window goes and cancels the render.
            window->closedByUser = true;
            window->image.reset();
            setRenderCancel(true, -10000);
        }
    }
    // The path is recorded first, so saved.size() is this save's 1-based number: at stopAfterSaves
    // the run's keep-going byte is cleared, and at failSave -1 is returned without writing, so
    // failSave 2 leaves out_0001.png missing. Other saves write the held picture over the window's
    // background.
    int saveRenderWindowImage(RenderWindowHandle* window, const char* path, int type) override {
        saved.push_back(path);
        if (keepGoing != nullptr && stopAfterSaves == static_cast<int>(saved.size()))
            *keepGoing = 0;
        if (failSave == static_cast<int>(saved.size())) return -1;
        return saveRenderedPicture(*window->image, path, type, window->background);
    }
    void destroyRenderWindow(RenderWindowHandle* window) override {
        EXPECT_FALSE(window->closedByUser);
        ++window->destroyed;
    }
    // Escape counts as held only when a predicate is set and it returns true.
    bool isEscapeDown() override { return escape && escape(); }
    // Each call is recorded; a normal run expects off and then on.
    bool setPreviewDrawing(bool on) override {
        previewSwitches.push_back(on);
        return true;
    }
    void setSceneFile(const char* path) override { sceneFile = path; }

    std::vector<std::unique_ptr<RenderWindowHandle>> windows;
    std::vector<std::string> titles;
    std::vector<std::string> saved;
    std::vector<bool> previewSwitches;
    std::string sceneFile;
    // Frames shown so far, the first counted in createRenderWindow.
    int shownFrames = 0;
    std::function<bool()> escape;
    // Shown-frame count at which the close box is used; -1 for never.
    int closeAtFrame = -1;
    // 1-based number of the save that fails; -1 for none.
    int failSave = -1;
    // Save count at which *keepGoing is cleared; has no effect while keepGoing is null.
    int stopAfterSaves = -1;
    // The byte the run watches, also passed to renderToFiles; owned by the test.
    std::uint8_t* keepGoing = nullptr;
};

// Sorted so comparisons with numbered lists do not depend on directory order; a missing folder
// gives an empty list.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "prefix0000.png" to the last frame's name, in order.
std::vector<std::string> numbered(const std::string& prefix, int first, int last,
                                  const char* ending = ".png") {
    std::vector<std::string> names;
    char buffer[64];
    // Four-digit padding: numbered("out_", 0, 2) gives out_0000.png, out_0001.png and
    // out_0002.png; a first beyond last gives none.
    for (int f = first; f <= last; ++f) {
        std::snprintf(buffer, sizeof buffer, "%04d", f);
        names.push_back(prefix + buffer + ending);
    }
    return names;
}

class RenderToFilesTest : public testing::Test {
protected:
    // The three environment variables are saved before being pointed into the temp folder, so
    // TearDown can restore or unset each one.
    void SetUp() override {
        registerAllMemberClasses();
        loadBuiltinScene();
        for (const char* name : {"XDG_DATA_HOME", "HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "program");
        setModuleFolder((folder / "program").c_str());
        setProgramVersion(5, 1, 0);
        // Hook calls are reset so alerts() sees only this test's alerts.
        defaultUiHooks().reset();
        installDocumentUi(&ui);
        // The scene manager and its camera and track managers point at each other: each is built
        // from the manager (the tracks through the host) and then stored back into it.
        manager = std::make_unique<VividSceneManager>(&prefs);
        cameras = std::make_unique<VividCameraManager>(manager.get());
        manager->cameraManager = cameras.get();
        host = std::make_unique<DocumentTrackHost>(manager.get(), nullptr, nullptr);
        tracks = std::make_unique<VividTrackManager>(host.get());
        manager->trackManager = tracks.get();
        std::filesystem::create_directories(folder / "out");
    }
    void TearDown() override {
        // The manager goes first, before the environment and module folder it was built with are
        // restored; the cancel flag a close box may have set is cleared so it does not reach the
        // next test.
        manager.reset();
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        resetModuleFolder();
        defaultUiHooks().reset();
        installDocumentUi(nullptr);
        setRenderCancel(false, 0);
    }

    // A project of frames 0-29 (work area 5-9) at 25 frames a second,
    // rendered at 8 x 6, standing at frame 12, with rows text batches;
    // renderWhat 1 renders the work area.
    std::string saveProject(int rows, int renderWhat = 2) {
        // Each call opens a new scene and writes the same scene.qvp, so a later call replaces the
        // project.
        manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        manager->renderer()->setOutputSize(8, 6);
        manager->renderer()->renderWhat = renderWhat;
        tracks->setFrameStart(0);
        tracks->setFrameEnd(29);
        tracks->setWorkFrameStart(5);
        tracks->setWorkFrameEnd(9);
        tracks->setFramesPerSecond(25);
        tracks->setCurrentFrameValue(12);
        // Rows are rebuilt on each call with one cell "wordN" each; three rows make three text
        // batches.
        manager->textVariableRows.clear();
        for (int i = 1; i <= rows; ++i)
            manager->textVariableRows.push_back(
                TextVariableRow{GrowString(("word" + std::to_string(i)).c_str())});
        PathName path((folder / "scene.qvp").c_str());
        // A failed save is recorded, but the path is still returned.
        EXPECT_EQ(0, manager->saveProject(path, false, 0));
        return path.c_str();
    }
    RenderItemUnit item(const std::string& project, const std::string& output, int type,
                        int variableIndex = -1) {
        // variableIndex -1 renders every batch; a positive value renders only that batch, counted
        // from 1 as the tests use it.
        RenderItemUnit unit;
        unit.projectPath = project.c_str();
        unit.outputPath = output.c_str();
        unit.outputType = type;
        unit.variableIndex = variableIndex;
        return unit;
    }
    std::vector<std::string> alerts() const {
        // Alert texts recorded by the default UI hooks, in call order.
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        return out;
    }

    TempFolder folder;
    RenderUi ui;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> manager;
    std::unique_ptr<VividCameraManager> cameras;
    std::unique_ptr<DocumentTrackHost> host;
    std::unique_ptr<VividTrackManager> tracks;

private:
    // nullopt marks a variable that was unset before the test.
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace

// The output's folder is named like its file: only the file name changes.
TEST_F(RenderToFilesTest, AFrameRangeBecomesNumberedPicturesWithProgressTitles) {
    const std::string project = saveProject(0);
    // A new scene is opened after saving, so renderToFiles itself must open the item's project.
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    ASSERT_EQ(0, manager->renderToFiles(item(project, folder / "out/out", kOutputPNG), nullptr));

    EXPECT_EQ(numbered("out_", 0, 29), filesIn(folder / "out"));
    ASSERT_EQ(30u, ui.titles.size());
    // With no text rows the titles carry no batch part; files are numbered from 0000 while titles
    // count frames from 1 of 30.
    EXPECT_EQ("out_0000.png - Frame 1 of 30 (press ESCAPE to abort)", ui.titles.front());
    EXPECT_EQ("out_0029.png - Frame 30 of 30 (press ESCAPE to abort)", ui.titles.back());
    ASSERT_EQ(1u, ui.windows.size());
    const RenderWindowHandle& window = *ui.windows[0];
    EXPECT_EQ(0, window.box.left);
    EXPECT_EQ(0, window.box.top);
    EXPECT_EQ(24, window.box.width);
    EXPECT_EQ(22, window.box.height);
    EXPECT_TRUE(window.opened);
    EXPECT_EQ(1, window.destroyed);
    // Preview drawing is switched off for the run and back on after it.
    EXPECT_EQ((std::vector<bool>{false, true}), ui.previewSwitches);
    EXPECT_EQ(project, ui.sceneFile);
    // The item's project stays open, back at its frame.
    EXPECT_TRUE(manager->projectOpened());
    EXPECT_DOUBLE_EQ(12.0, tracks->getCurrentFrame());
    ImageBuffer picture;
    // A middle frame read back as a picture must have the 8 x 6 output size.
    ASSERT_EQ(0, picture.loadFloat((folder / "out/out_0017.png").c_str()));
    EXPECT_EQ(8, picture.width());
    EXPECT_EQ(6, picture.height());
    EXPECT_FALSE(manager->renderer()->renderingToFiles);
}

TEST_F(RenderToFilesTest, TextBatchesAndTheWorkAreaChooseWhatIsRendered) {
    struct Case {
        const char* name;
        int variableIndex;
        bool workArea;
        std::vector<std::string> files;
        std::string firstTitle;
        std::string lastTitle;
        // The value left in textVariableBatch after the run: the last batch rendered.
        int batchAfter;
    };
    // Names of all 90 frames of batches 1 to 3, in sorted order, for the every-batch case.
    std::vector<std::string> all;
    for (int b = 1; b <= 3; ++b)
        for (const std::string& name : numbered("out_" + std::to_string(b) + "_", 0, 29))
            all.push_back(name);
    // A title says "of 3" only when every batch renders; a single chosen batch drops the total.
    // The work-area case renders frames 5 to 9, named by frame number but titled 1 to 5 of 5.
    const Case cases[] = {
        {"every batch", -1, false, all,
         "out_1_0000.png - Text Batch 1 of 3 - Frame 1 of 30 (press ESCAPE to abort)",
         "out_3_0029.png - Text Batch 3 of 3 - Frame 30 of 30 (press ESCAPE to abort)", 3},
        {"batch 2", 2, false, numbered("out_2_", 0, 29),
         "out_2_0000.png - Text Batch 2 - Frame 1 of 30 (press ESCAPE to abort)",
         "out_2_0029.png - Text Batch 2 - Frame 30 of 30 (press ESCAPE to abort)", 2},
        {"work area", 1, true, numbered("out_1_", 5, 9),
         "out_1_0005.png - Text Batch 1 - Frame 1 of 5 (press ESCAPE to abort)",
         "out_1_0009.png - Text Batch 1 - Frame 5 of 5 (press ESCAPE to abort)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The out folder and titles are emptied for each case; windows from earlier cases stay in
        // ui.windows.
        std::filesystem::remove_all(folder / "out");
        std::filesystem::create_directories(folder / "out");
        ui.titles.clear();
        const std::string project = saveProject(3, c.workArea ? 1 : 2);
        ASSERT_EQ(0, manager->renderToFiles(
                         item(project, folder / "out/out", kOutputPNG, c.variableIndex), nullptr));
        EXPECT_EQ(c.files, filesIn(folder / "out"));
        ASSERT_FALSE(ui.titles.empty());
        EXPECT_EQ(c.firstTitle, ui.titles.front());
        EXPECT_EQ(c.lastTitle, ui.titles.back());
        EXPECT_EQ(c.batchAfter, manager->textVariableBatch);
        // The row count stays 3 whichever batches were rendered.
        EXPECT_EQ(3, manager->textVariableRowCount());
    }
}

TEST_F(RenderToFilesTest, StoppingEndsTheRunAfterTheBatchKeepingWhatWasWritten) {
    // Every stop ends the run with -3 after only part of batch 1, returns to frame 12 and leaves
    // batch 1 current.
    struct Case {
        const char* name;
        bool escapeAtFifthFrame;
        int closeAtFrame;
        int stopAfterSaves;
        int pictures;
        int destroyed;
    };
    // Escape is held once the track is at frame 4, the fifth, so frames 0 to 3 are written; the
    // close box at the third shown frame leaves two pictures and a window never destroyed;
    // clearing the stop byte at the sixth save keeps all six.
    const Case cases[] = {
        {"Escape at the fifth frame", true, -1, -1, 4, 1},
        {"the close box", false, 3, -1, 2, 0},
        {"the queue's stop", false, -1, 6, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "out");
        std::filesystem::create_directories(folder / "out");
        // Assigning a fresh RenderUi keeps the same object installed as the document UI while
        // clearing its counts, windows and switches.
        ui = RenderUi();
        std::uint8_t running = 1;
        if (c.escapeAtFifthFrame) ui.escape = [&] { return tracks->getCurrentFrame() == 4; };
        ui.closeAtFrame = c.closeAtFrame;
        ui.stopAfterSaves = c.stopAfterSaves;
        ui.keepGoing = &running;
        const std::string project = saveProject(3);
        EXPECT_EQ(-3,
                  manager->renderToFiles(item(project, folder / "out/out", kOutputPNG), &running));
        // Batch 1 only, up to where it stopped.
        EXPECT_EQ(numbered("out_1_", 0, c.pictures - 1), filesIn(folder / "out"));
        ASSERT_EQ(1u, ui.windows.size());
        EXPECT_EQ(c.destroyed, ui.windows[0]->destroyed);
        EXPECT_DOUBLE_EQ(12.0, tracks->getCurrentFrame());
        EXPECT_EQ(1, manager->textVariableBatch);
    }
}

TEST_F(RenderToFilesTest, FailuresOfTheProjectAndOfPicturesFailTheItem) {
    // A project that does not open renders nothing.
    writeTestFile(folder / "broken.qvp", "not a project");
    // A project that fails to open gives -1 before any window opens.
    EXPECT_EQ(-1, manager->renderToFiles(
                      item(folder / "broken.qvp", folder / "out/out", kOutputPNG), nullptr));
    EXPECT_TRUE(ui.windows.empty());
    EXPECT_TRUE(filesIn(folder / "out").empty());

    // A picture that cannot be written: the others still are.
    const std::string project = saveProject(0);
    // Only the second save fails: the item's result is -1, but the 29 other pictures are still
    // written.
    ui.failSave = 2;
    EXPECT_EQ(-1, manager->renderToFiles(item(project, folder / "out/out", kOutputPNG), nullptr));
    std::vector<std::string> expected = numbered("out_", 0, 29);
    // Index 1 is out_0001.png, the picture of the failed save.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(expected, filesIn(folder / "out"));
}

TEST_F(RenderToFilesTest, QuickTimeMoviesAreRefusedOnce) {
    // The test needs the MOV writer to be unavailable in this build.
    ASSERT_FALSE(quickTimeAvailable);
    const std::string project = saveProject(2);
    writeTestFile(folder / "out/clip.mov", "earlier");
    // A MOV item fails with exactly one alert before any window opens, and an existing clip.mov
    // keeps its contents.
    EXPECT_EQ(-1, manager->renderToFiles(item(project, folder / "out/clip", kOutputMOV), nullptr));
    EXPECT_EQ(
        std::vector<std::string>{
            "\rQuickTime is not installed on this computer. Unable to proceed."},
        alerts());
    EXPECT_EQ(std::vector<std::string>{"clip.mov"}, filesIn(folder / "out"));
    EXPECT_EQ("earlier", readTestFile(folder / "out/clip.mov"));
    EXPECT_TRUE(ui.windows.empty());
}

TEST_F(RenderToFilesTest, AviItemsWriteOneMovieABatch) {
    const std::string project = saveProject(2);
    // With two text rows each batch becomes its own movie, named from the output path and the
    // batch number; titles name the movie rather than a frame file.
    ASSERT_EQ(0, manager->renderToFiles(item(project, folder / "out/clip", kOutputAVI), nullptr));
    EXPECT_EQ((std::vector<std::string>{"clip_1.avi", "clip_2.avi"}), filesIn(folder / "out"));
    EXPECT_EQ("clip_1.avi - Text Batch 1 of 2 - Frame 1 of 30 (press ESCAPE to abort)",
              ui.titles.front());
    EXPECT_EQ("clip_2.avi - Text Batch 2 of 2 - Frame 30 of 30 (press ESCAPE to abort)",
              ui.titles.back());
    // Each movie is checked both by a stream probe and by reading its headers: 30 raw frames of 8
    // x 6 at 25 a second, the rate stored as 25000 over a scale of 1000.
    for (const char* name : {"clip_1.avi", "clip_2.avi"}) {
        SCOPED_TRACE(name);
        auto probe = probeAvi(folder / (std::string("out/") + name));
        EXPECT_EQ("rawvideo", probe["codec_name"]);
        EXPECT_EQ("8", probe["width"]);
        EXPECT_EQ("6", probe["height"]);
        EXPECT_EQ("25/1", probe["r_frame_rate"]);
        EXPECT_EQ("30", probe["nb_read_frames"]);
        AviContents avi = readAvi(folder / (std::string("out/") + name));
        ASSERT_TRUE(avi.valid) << avi.error;
        EXPECT_EQ(25000u, avi.rate);
        EXPECT_EQ(1000u, avi.scale);
    }
}

TEST_F(RenderToFilesTest, EscapeInAnAviBatchKeepsTheFramesAddedBefore) {
    const std::string project = saveProject(3);
    // Held once the scene is at the fifth frame.
    ui.escape = [&] { return tracks->getCurrentFrame() == 4; };
    // Escape in batch 1 stops the whole run: only clip_1.avi exists, and it is still a readable
    // movie holding the four frames 0 to 3 added before the stop.
    EXPECT_EQ(-3, manager->renderToFiles(item(project, folder / "out/clip", kOutputAVI), nullptr));
    EXPECT_EQ(std::vector<std::string>{"clip_1.avi"}, filesIn(folder / "out"));
    AviContents avi = readAvi(folder / "out/clip_1.avi");
    ASSERT_TRUE(avi.valid) << avi.error;
    EXPECT_EQ(4u, avi.totalFrames);
    EXPECT_EQ("4", probeAvi(folder / "out/clip_1.avi")["nb_read_frames"]);
}
