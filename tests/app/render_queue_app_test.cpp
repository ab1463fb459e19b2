// The batch render queue of the running application: queued projects are
// rendered through the scene manager into their picture files one after
// another, a project that cannot be opened fails its row and ends the
// batch, and the project that was open before comes back. Pictures of the
// queue before and after the run are kept as artefacts.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "app/app_services.h"
#include "app_fixture.h"
#include "document/document_ui.h"
#include "render/scene_renderer.h"
#include "simulation/render_item_unit.h"
#include "test_support/host_folder.h"
#include "toolkit/button.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/screen_capture.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/controls/panel_link.h"
#include "ui/output/render_panel.h"

namespace {

// The first bytes of a host file.
std::string headOf(const std::string& path, size_t count) {
    std::string bytes(count, '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "";
    bytes.resize(std::fread(&bytes[0], 1, count, file));
    std::fclose(file);
    return bytes;
}

int byteAt(const std::string& bytes, size_t at) {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1;
}

// Width, height and bits per pixel of a TGA file; width and height of a PNG.
struct PictureSize {
    int width;
    int height;
    int depth;
};
PictureSize tgaSize(const std::string& path) {
    std::string h = headOf(path, 18);
    return {byteAt(h, 12) | byteAt(h, 13) << 8, byteAt(h, 14) | byteAt(h, 15) << 8, byteAt(h, 16)};
}
PictureSize pngSize(const std::string& path) {
    std::string h = headOf(path, 24);
    return {byteAt(h, 18) << 8 | byteAt(h, 19), byteAt(h, 22) << 8 | byteAt(h, 23), 0};
}

void keepPicture(qvWindow* window, const char* file) {
    // The frames beside the holder paint first; the holder over them last.
    drainQueue();
    BringWindowToTop(window->getHwnd());
    window->markForRedraw();
    window->redrawTree(true);
    RECT area;
    GetWindowRect(window->getHwnd(), &area);
    std::unique_ptr<qvPicture> shot = captureScreen(area);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, file));
}

}  // namespace

class RenderQueueAppTest : public AppTest {
protected:
    void SetUp() override {
        installAppDocumentUi();
        AppTest::SetUp();
    }
    void TearDown() override { installDocumentUi(nullptr); }
};

TEST_F(RenderQueueAppTest, QueuedProjectsRenderInTurnUntilOneFailsAndTheOpenProjectComesBack) {
    HostFolder folder;
    VividSceneManager& scenes = *app->sceneManager;
    VividTrackManager& tracks = *app->trackManager;
    scenes.renderer()->setOutputSize(320, 240);
    scenes.renderer()->renderWhat = 2;
    tracks.setFrameStart(0);
    tracks.setFrameEnd(2);
    PathName first((folder / "first.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(first, false, 0));
    tracks.setFrameEnd(1);
    PathName second((folder / "second.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(second, false, 0));
    PathName before((folder / "before.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(before, false, 0));
    app->sceneFile = qvFileSpec(before.c_str());

    auto* panel = dynamic_cast<VividRenderPanel*>(app->frameManager->panel(kPanelBatchRendering));
    ASSERT_NE(nullptr, panel);
    panel->queueList()->clear();
    struct Row {
        const char* project;
        const char* output;
        int type;
    };
    const std::string missing = folder.path() + "/missing.qvp";
    const Row rows[] = {{first.c_str(), "one", kOutputPNG},
                        {second.c_str(), "two", kOutputTGA},
                        {missing.c_str(), "gone", kOutputPNG},
                        {first.c_str(), "again", kOutputPNG}};
    for (const Row& r : rows) {
        RenderItemUnit item;
        item.projectPath = r.project;
        item.outputPath = (folder.path() + "/" + r.output).c_str();
        item.outputType = r.type;
        item.variableIndex = -1;
        panel->addItemRow(item);
    }
    ASSERT_EQ(0, panel->writeQueue());

    // The panel in a window of its own, as its holder shows it.
    qvPanel* holder = app->frameManager->panelFrame(kPanelBatchRendering, true);
    ASSERT_NE(nullptr, holder);
    ShowWindow(app->frameWindow, SW_SHOW);
    app->frameManager->showWindow();
    holder->layoutPanel(qvRect(0, 0, 420, 240), true);
    holder->showWithPanel();
    BringWindowToTop(holder->getHwnd());
    panel->layoutRows();
    keepPicture(holder, "render_queue_before.bmp");

    defaultUiHooks().reset();
    // "Render Projects" clicked with real input; the batch runs inside the
    // click's handling.
    HWND button = panel->renderButton()->getHwnd();
    RECT r;
    GetClientRect(button, &r);
    clickAt(button, r.right / 2, r.bottom / 2);
    keepPicture(holder, "render_queue_after.bmp");
    holder->hide();
    app->frameManager->hideWindow();
    ShowWindow(app->frameWindow, SW_HIDE);

    std::vector<int> statuses;
    for (int i = 0; i < panel->queueList()->rowCount(); ++i)
        statuses.push_back(panel->queueList()->rowAt(i)->renderItem()->renderStatus);
    EXPECT_EQ((std::vector<int>{kRenderedOK, kRenderedOK, kRenderedError, kNotRendered}), statuses);
    int beeps = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Beep) ++beeps;
    EXPECT_EQ(2, beeps);
    EXPECT_STREQ(before.c_str(), app->sceneFile.getPath());
    EXPECT_FALSE(panel->isRendering());

    for (int f = 0; f < 3; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "one_%04d.png", f);
        SCOPED_TRACE(name);
        PictureSize size = pngSize(folder / name);
        EXPECT_EQ(320, size.width);
        EXPECT_EQ(240, size.height);
    }
    for (int f = 0; f < 2; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "two_%04d.tga", f);
        SCOPED_TRACE(name);
        PictureSize size = tgaSize(folder / name);
        EXPECT_EQ(320, size.width);
        EXPECT_EQ(240, size.height);
        EXPECT_EQ(32, size.depth);  // with alpha
    }
    EXPECT_FALSE(hostFileExists(folder / "one_0003.png"));
    EXPECT_FALSE(hostFileExists(folder / "again_0000.png"));

    // The queue file holds the final statuses.
    ASSERT_EQ(0, panel->loadQueue());
    statuses.clear();
    for (int i = 0; i < panel->queueList()->rowCount(); ++i)
        statuses.push_back(panel->queueList()->rowAt(i)->renderItem()->renderStatus);
    EXPECT_EQ((std::vector<int>{kRenderedOK, kRenderedOK, kRenderedError, kNotRendered}), statuses);
    panel->queueList()->clear();
    panel->writeQueue();
}
