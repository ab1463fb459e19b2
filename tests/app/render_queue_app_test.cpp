// The batch render queue of the running application: queued projects of 3D
// text are rendered through the scene manager into their picture files one
// after another, each row of a project's text-variable file as a batch of
// its own; a project that cannot be opened fails its row and ends the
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
#include "document/object_manager.h"
#include "document/text_manager.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "simulation/render_item_unit.h"
#include "test_support/host_folder.h"
#include "text/text_attr.h"
#include "text/text_block.h"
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

// The pixel bytes of an uncompressed TGA file of count pixels of 4 bytes
// ("" when it has fewer): after the header and the picture's id.
std::string tgaPixels(const std::string& path, size_t count) {
    const std::string bytes = headOf(path, 1 << 20);
    if (byteAt(bytes, 2) != 2) return "";  // not uncompressed true colour
    const size_t start = 18 + static_cast<size_t>(byteAt(bytes, 0));
    if (bytes.size() < start || bytes.size() - start < count * 4) return "";
    return bytes.substr(start, count * 4);
}

// A block of 3D text in DejaVu Sans made into its character objects, as the
// 3D Text dialog leaves it; "<<1>>" takes the first field of the current
// row of the project's text-variable file.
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
    // The installed fonts as the program lists them.
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    app->textManager->buildFontMenu(nullptr, true);
    installUiHooks(nullptr);
    int found = 0;
    VividTextManager::findSystemFont("DejaVu Sans", found);
    ASSERT_EQ(1, found) << "the installed fonts lack DejaVu Sans";

    // Small pictures keep the run short; what is checked does not depend
    // on their size.
    auto newProject = [&](int lastFrame) {
        scenes.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        scenes.renderer()->setOutputSize(64, 48);
        scenes.renderer()->renderWhat = 2;
        tracks.setFrameStart(0);
        tracks.setFrameEnd(lastFrame);
    };
    // A 3D text over 24 frames.
    newProject(23);
    addText(*app, "Go");
    PathName first((folder / "first.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(first, false, 0));
    // A 3D text over 12 frames taking its text from the two rows of a
    // text-variable file.
    newProject(11);
    const std::string variables = folder / "words.txt";
    FILE* file = std::fopen(variables.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("Hi\r\nBye\r\n", file);
    std::fclose(file);
    scenes.textVariableFile = variables.c_str();
    scenes.loadTextVariableFile();
    ASSERT_EQ(2, scenes.textVariableRowCount());
    addText(*app, "<<1>>");
    PathName second((folder / "second.qvp").c_str());
    ASSERT_EQ(0, scenes.saveProject(second, false, 0));
    newProject(0);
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

    // Every frame of the first project, and no more.
    for (int f = 0; f < 24; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "one_%04d.png", f);
        SCOPED_TRACE(name);
        PictureSize size = pngSize(folder / name);
        EXPECT_EQ(64, size.width);
        EXPECT_EQ(48, size.height);
    }
    EXPECT_FALSE(hostFileExists(folder / "one_0024.png"));
    // Each row of the text-variable file as a batch of its own, with alpha.
    for (int batch = 1; batch <= 2; ++batch) {
        for (int f = 0; f < 12; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "two_%d_%04d.tga", batch, f);
            SCOPED_TRACE(name);
            PictureSize size = tgaSize(folder / name);
            EXPECT_EQ(64, size.width);
            EXPECT_EQ(48, size.height);
            EXPECT_EQ(32, size.depth);
        }
    }
    EXPECT_FALSE(hostFileExists(folder / "two_1_0012.tga"));
    EXPECT_FALSE(hostFileExists(folder / "two_3_0000.tga"));
    EXPECT_FALSE(hostFileExists(folder / "two_0000.tga"));
    // The two rows' texts differ, and so do their pictures ("Hi" against
    // "Bye"); a frame without its text would be the same in both.
    for (int f : {0, 11}) {
        char one[32], two[32];
        std::snprintf(one, sizeof one, "two_1_%04d.tga", f);
        std::snprintf(two, sizeof two, "two_2_%04d.tga", f);
        SCOPED_TRACE(one);
        const std::string hi = tgaPixels(folder / one, 64 * 48);
        ASSERT_EQ(64u * 48u * 4u, hi.size());
        const std::string bye = tgaPixels(folder / two, 64 * 48);
        ASSERT_EQ(64u * 48u * 4u, bye.size());
        EXPECT_TRUE(hi != bye);
        // Some pixels are covered, some are not.
        bool covered = false, clear = false;
        for (size_t i = 3; i < hi.size(); i += 4) {
            if (hi[i] != 0) covered = true;
            if (hi[i] == 0) clear = true;
        }
        EXPECT_TRUE(covered);
        EXPECT_TRUE(clear);
    }
    EXPECT_FALSE(hostFileExists(folder / "again_0000.png"));

    // The queue file holds the final statuses.
    ASSERT_EQ(0, panel->loadQueue());
    statuses.clear();
    for (int i = 0; i < panel->queueList()->rowCount(); ++i)
        statuses.push_back(panel->queueList()->rowAt(i)->renderItem()->renderStatus);
    EXPECT_EQ((std::vector<int>{kRenderedOK, kRenderedOK, kRenderedError, kNotRendered}), statuses);
    panel->queueList()->clear();
    panel->writeQueue();
    VividTextManager::systemFonts().clear();
}
