// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "toolkit/controls_fixture.h"
// clang-format off
#include "ui/output/render_panel.h"
// clang-format on

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_dialogs.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/files/builtin_scene.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/picture_button.h"
#include "toolkit/slider.h"
#include "ui/output/render_options_dialog.h"
#include "ui/output/test_files.h"

namespace {

// The application's part as the queue sees it: the panel receives the
// entries the scene manager reads.
class QueueUi : public DocumentUi {
public:
    // The scene manager reaches the panel through this receiver. SetUp points it at the panel
    // before installing this object as the document UI.
    RenderItemReceiver* renderItemReceiver() override { return receiver; }
    RenderItemReceiver* receiver = nullptr;
};

// A tick count the panel reads in place of GetTickCount once SetUp swaps in fakeClock. The count
// never goes back, and a test moves it forward to step past the restart delay.
std::uint32_t fakeTicks = 100000;
std::uint32_t fakeClock() {
    return fakeTicks;
}

// Counts the calls of one kind recorded since the last reset of the default hooks.
int countCalls(UiHookKind kind) {
    int n = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == kind) ++n;
    return n;
}

// The alert texts in the order they were raised, so a test can compare the whole sequence at once.
std::vector<std::string> alerts() {
    std::vector<std::string> texts;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Alert) texts.push_back(call.text);
    return texts;
}

// A row with a fixed output base "/out/frames" and PNG output. Its variableIndex of -1 is what the
// options dialog shows as "all batches". Unless given, its completed status is kNotQueued.
RenderItemUnit entry(const char* project, int status, int completed = kNotQueued) {
    RenderItemUnit item;
    item.projectPath = project;
    item.outputPath = "/out/frames";
    item.outputType = kOutputPNG;
    item.renderStatus = status;
    item.completedRenderStatus = completed;
    item.variableIndex = -1;
    return item;
}

// The texts use \r as the line break, and the tests compare them with the alerts exactly.
constexpr const char* kNothingText =
    "\rThere is nothing to render.\r\rAdd projects to the list and try again.";
constexpr const char* kNothingQueuedText =
    "\rThere are no projects in the list that need to be rendered.\r\rAdd projects to the list "
    "and try again.";

class RenderPanelTest : public ControlsTest {
protected:
    // Every test gets a scratch HOME with XDG_DATA_HOME unset, so the queue file and user folders
    // resolve inside it. The previous values are saved for TearDown to put back.
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        defaultFileDialogs().reset();
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        setModuleFolder((home / "program").c_str());
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());

        RenderQueueDocument& document = renderQueueDocument();
        // The document is reset before its hooks are set, so no hook from an earlier test can run
        // against this test's panel.
        document = RenderQueueDocument();
        document.scenes = scenes.get();
        document.currentProject = [this] { return currentProject; };
        // Each path made current is recorded, so a test can see which project was reopened after a
        // batch.
        document.setCurrentProject = [this](const char* path) {
            currentProject = path;
            projectsMadeCurrent.push_back(path);
        };
        // Stands in for rendering. It records the project, runs onRender while the batch is in
        // progress, and returns results[n] for the n-th render, or 0 once results runs out. For
        // example, with results {0, -1} the first render succeeds, the second fails, and a third
        // would succeed.
        document.renderToFiles = [this](const RenderItemUnit& item, std::uint8_t* keepGoing) {
            rendered.push_back(item.projectPath.c_str());
            if (onRender) onRender(item, keepGoing);
            const size_t n = rendered.size() - 1;
            return n < results.size() ? results[n] : 0;
        };
        // With the fake clock in place, time moves only when a test changes fakeTicks, so delays
        // are exact.
        renderPanelClock = fakeClock;

        // The receiver is set before installDocumentUi so that the scene manager's first reads
        // already reach this panel.
        panel = std::make_unique<VividRenderPanel>(qvRect(0, 0, 400, 280), top.get());
        panel->show();
        ui.receiver = panel.get();
        installDocumentUi(&ui);
        drainQueue();
        // queuePath gives the file that writeQueue and loadQueue use, which lies under the scratch
        // HOME.
        ASSERT_TRUE(VividRenderPanel::queuePath(queueFile));
    }
    void TearDown() override {
        // The panel is destroyed before the document UI is removed and the document is reset,
        // while the hooks it may call on the way out still exist.
        panel.reset();
        installDocumentUi(nullptr);
        renderQueueDocument() = RenderQueueDocument();
        // Puts back the real clock for whatever runs after this test.
        renderPanelClock = [] { return static_cast<std::uint32_t>(GetTickCount()); };
        resetModuleFolder();
        for (const Saved& s : saved) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        defaultFileDialogs().reset();
        ControlsTest::TearDown();
    }

    // Adds every row first, then lays out and drains messages once, so the rows have windows
    // before any click or capture.
    void addRows(const std::vector<RenderItemUnit>& items) {
        for (const RenderItemUnit& item : items) panel->addItemRow(item);
        panel->layoutRows();
        drainQueue();
    }
    // A reference to the entry the row itself holds, so what a test checks or changes is what the
    // panel renders and saves.
    RenderItemUnit& item(int row) { return *panel->queueList()->rowAt(row)->renderItem(); }
    std::vector<int> statuses() {
        std::vector<int> out;
        for (int i = 0; i < panel->queueList()->rowCount(); ++i)
            out.push_back(panel->queueList()->rowAt(i)->renderItem()->renderStatus);
        return out;
    }
    std::string queueText() { return readFileBytes(queueFile.c_str()); }
    // A real mouse click at the button's centre, so the panel's own message handling runs,
    // including during a render.
    void clickButton() {
        HWND button = panel->renderButton()->getHwnd();
        RECT r;
        GetClientRect(button, &r);
        clickAt(button, r.right / 2, r.bottom / 2);
    }

    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    ScratchFolder home;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    QueueUi ui;
    std::unique_ptr<VividRenderPanel> panel;
    PathName queueFile;

    std::string currentProject;
    std::vector<std::string> projectsMadeCurrent;
    std::vector<std::string> rendered;
    std::vector<int> results;
    // Runs inside the fake render, so a test can click or edit while a batch is in progress.
    std::function<void(const RenderItemUnit&, std::uint8_t*)> onRender;
};

}  // namespace

// One row for each status from kNotRendered to kRendering. Odd rows get batch 3 with PNG, even
// rows all batches with TGA. Only the Rendering row's completed status is RenderedPartial. The
// paths hold non-ASCII bytes and spaces.
TEST_F(RenderPanelTest, TheQueueFileReadsBackEveryRowAsWritten) {
    std::vector<RenderItemUnit> written;
    for (int status = kNotRendered; status <= kRendering; ++status) {
        RenderItemUnit item = entry(
            "/work/My Projects/\xc3\x9c"
            "ber Sc\xc3\xa8ne.qvp",
            status, status == kRendering ? kRenderedPartial : kRenderedOK);
        item.outputPath = "/out/Take \xc3\xa9t\xc3\xa9 one";
        item.variableIndex = status % 2 == 0 ? -1 : 3;
        item.outputType = status % 2 == 0 ? kOutputTGA : kOutputPNG;
        written.push_back(item);
    }
    // Twelve bytes holding newlines, NULs and the word "end". They must come back whole and must
    // not be read as the end of a block.
    const std::string chunk("a\nend\0b\n\0end", 12);
    written[2].outputChunk.assign(chunk.begin(), chunk.end());
    written[2].outputType = kOutputMOV;
    addRows(written);
    panel->queueList()->rowAt(1)->setSelected(true, false);
    written[1].selected = true;

    ASSERT_EQ(0, panel->writeQueue());
    const std::string text = queueText();
    // The first block opens the file. Row 0 is unselected, and statuses are written by name.
    EXPECT_EQ(0u, text.find(" begin RenderItemUnit\n  Selected 0\n  RenderStatus NotRendered\n"))
        << text;
    EXPECT_NE(std::string::npos, text.find("  CompletedRenderStatus RenderedPartial\n"));
    // " end RenderItemUnit\n" is 20 characters, so the last block's end is the final thing in the
    // file.
    EXPECT_EQ(text.size() - 20, text.rfind(" end RenderItemUnit\n"));

    ASSERT_EQ(0, panel->loadQueue());
    // Six rows, one for each status the loop wrote.
    ASSERT_EQ(6, panel->queueList()->rowCount());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RenderItemUnit& read = item(i);
        EXPECT_EQ(written[i].selected, read.selected);
        EXPECT_EQ(written[i].selected, panel->queueList()->rowAt(i)->isSelected());
        EXPECT_EQ(written[i].renderStatus, read.renderStatus);
        EXPECT_EQ(written[i].completedRenderStatus, read.completedRenderStatus);
        EXPECT_STREQ(written[i].projectPath.c_str(), read.projectPath.c_str());
        EXPECT_STREQ(written[i].outputPath.c_str(), read.outputPath.c_str());
        EXPECT_EQ(written[i].outputType, read.outputType);
        EXPECT_EQ(written[i].outputChunk, read.outputChunk);
        EXPECT_EQ(written[i].variableIndex, read.variableIndex);
        // A row's label is the project's file name without its folder.
        EXPECT_EQ(
            "\xc3\x9c"
            "ber Sc\xc3\xa8ne.qvp",
            std::string(panel->queueList()->rowAt(i)->label()));
    }
    EXPECT_EQ(std::vector<std::string>{}, alerts());
}

TEST_F(RenderPanelTest, ABlockWithoutItsEndAddsNoRowAndAMissingFileGivesAnEmptyQueue) {
    addRows({entry("/p/one.qvp", kNotRendered), entry("/p/two.qvp", kRenderedOK)});
    ASSERT_EQ(0, panel->writeQueue());
    std::string text = queueText();
    // Cutting the file at the last end marker leaves the second block unfinished, so only the
    // first row is read.
    text.resize(text.rfind(" end RenderItemUnit"));
    writeFileBytes(queueFile.c_str(), text);
    panel->loadQueue();
    ASSERT_EQ(1, panel->queueList()->rowCount());
    EXPECT_STREQ("/p/one.qvp", item(0).projectPath.c_str());

    std::remove(queueFile.c_str());
    defaultUiHooks().reset();
    // A missing file makes loadQueue return -1 with no alert, and the rows read before are
    // removed.
    EXPECT_EQ(-1, panel->loadQueue());
    EXPECT_EQ(0, panel->queueList()->rowCount());
    EXPECT_EQ(std::vector<std::string>{}, alerts());
}

TEST_F(RenderPanelTest, ReloadingTheQueueLeavesNoEntryWithTheReader) {
    addRows({entry("/p/one.qvp", kNotRendered), entry("/p/two.qvp", kRenderedOK),
             entry("/p/three.qvp", kNotQueued)});
    ASSERT_EQ(0, panel->writeQueue());
    const std::string whole = queueText();
    // Each finished block's entry goes to its row; the reader keeps none,
    // however often the queue is read.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        ASSERT_EQ(0, panel->loadQueue());
        ASSERT_EQ(3, panel->queueList()->rowCount());
        // The scene manager holds no entry after a load, because each finished block's entry is
        // handed to its row.
        EXPECT_EQ(0, scenes->heldRenderItemCount());
        EXPECT_STREQ("/p/three.qvp", item(2).projectPath.c_str());
    }
    // A block cut before its "end" leaves an entry that no row takes: it is
    // freed with the read, not kept for the next one.
    writeFileBytes(queueFile.c_str(), whole.substr(0, whole.rfind(" end RenderItemUnit")));
    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_EQ(0, panel->loadQueue());
        EXPECT_EQ(2, panel->queueList()->rowCount());
        EXPECT_EQ(0, scenes->heldRenderItemCount());
    }
    // Rows deleted and the queue rewritten: the entries go with their rows.
    for (int i = 0; i < panel->queueList()->rowCount(); ++i)
        panel->queueList()->rowAt(i)->setSelected(true, false);
    // Deleting the rows also rewrites the file: the load below finds no rows.
    panel->deleteSelectedRows();
    EXPECT_EQ(0, panel->queueList()->rowCount());
    ASSERT_EQ(0, panel->loadQueue());
    EXPECT_EQ(0, panel->queueList()->rowCount());
}

TEST_F(RenderPanelTest, AQueueThatCannotBeWrittenIsReportedAndTheOldFileStays) {
    addRows({entry("/p/one.qvp", kNotRendered)});
    ASSERT_EQ(0, panel->writeQueue());
    const std::string before = queueText();
    addRows({entry("/p/two.qvp", kNotRendered)});
    // The temporary file's name is taken by a folder.
    ASSERT_EQ(0, ::mkdir((std::string(queueFile.c_str()) + ".~write").c_str(), 0755));
    EXPECT_EQ(-1, panel->writeQueue());
    EXPECT_EQ(std::vector<std::string>{"\rUnable to open 'Quorvane Solidarium 5 Batch Render "
                                       "List' file for writing.\r\rSettings may not be saved "
                                       "properly."},
              alerts());
    EXPECT_EQ(before, queueText());
    ::rmdir((std::string(queueFile.c_str()) + ".~write").c_str());
}

TEST_F(RenderPanelTest, ABatchStopsAtAFailedProjectAndReopensThePreviousOne) {
    currentProject = "/p/open.qvp";
    // The batch number must be back at 2 once the batch ends, whatever the renders did to it.
    scenes->textVariableBatch = 2;
    addRows({entry("/p/a.qvp", kNotRendered), entry("/p/skip.qvp", kNotQueued),
             entry("/p/b.qvp", kNotRendered), entry("/p/c.qvp", kNotRendered)});
    // a renders first and succeeds, and skip is not queued. b renders second, fails and stops the
    // batch, so c is never rendered.
    results = {0, -1};
    // The other panels are held while the projects render, and released
    // before the previous project is reopened.
    bool held = false, heldAtReopen = true;
    RenderQueueDocument& document = renderQueueDocument();
    document.holdPanels = [&](bool on) { held = on; };
    // The SetUp hook is kept and wrapped, so reopening is still recorded while the held state is
    // sampled at that moment.
    const auto makeCurrent = document.setCurrentProject;
    document.setCurrentProject = [&](const char* path) {
        heldAtReopen = held;
        makeCurrent(path);
    };
    std::vector<std::string> during;
    // Checked inside each render: the panels are held, the row is already marked Rendering with a
    // partial completion, keepGoing starts at 1, and the file already shows the row as rendering.
    onRender = [&](const RenderItemUnit& item, std::uint8_t* keepGoing) {
        EXPECT_TRUE(held);
        // The row is marked and saved before its render starts.
        EXPECT_EQ(kRendering, item.renderStatus);
        EXPECT_EQ(kRenderedPartial, item.completedRenderStatus);
        EXPECT_EQ(1, *keepGoing);
        during.push_back(panel->renderButton()->getTitle());
        const std::string text = queueText();
        EXPECT_NE(std::string::npos, text.find("RenderStatus Rendering")) << text;
    };
    panel->renderProjects();

    EXPECT_EQ((std::vector<std::string>{"/p/a.qvp", "/p/b.qvp"}), rendered);
    EXPECT_EQ((std::vector<std::string>{"Press ESCAPE to Abort", "Press ESCAPE to Abort"}), during);
    // b gets RenderedError as both its status and its completed status, and c keeps NotRendered.
    EXPECT_EQ((std::vector<int>{kRenderedOK, kNotQueued, kRenderedError, kNotRendered}),
              statuses());
    EXPECT_EQ(kRenderedError, item(2).completedRenderStatus);
    EXPECT_FALSE(panel->isRendering());
    EXPECT_STREQ("Render Projects", panel->renderButton()->getTitle());
    EXPECT_EQ(2, countCalls(UiHookKind::Beep));
    // Only the project that was open before the batch is made current, once, after the panels are
    // released.
    EXPECT_EQ(std::vector<std::string>{"/p/open.qvp"}, projectsMadeCurrent);
    EXPECT_FALSE(heldAtReopen);
    EXPECT_FALSE(held);
    EXPECT_EQ(2, scenes->textVariableBatch);
    // The file holds the final statuses.
    ASSERT_EQ(0, panel->loadQueue());
    EXPECT_EQ((std::vector<int>{kRenderedOK, kNotQueued, kRenderedError, kNotRendered}),
              statuses());
}

// An empty queue raises one alert. Rows that are all unqueued or already rendered OK raise the
// other, and no render runs.
TEST_F(RenderPanelTest, AQueueWithNothingQueuedRendersNothing) {
    panel->renderProjects();
    addRows({entry("/p/a.qvp", kNotQueued), entry("/p/b.qvp", kRenderedOK)});
    panel->renderProjects();
    EXPECT_EQ((std::vector<std::string>{kNothingText, kNothingQueuedText}), alerts());
    EXPECT_EQ(std::vector<std::string>{}, rendered);
    EXPECT_EQ(0, countCalls(UiHookKind::Beep));
}

TEST_F(RenderPanelTest, ARefusedSaveQuestionCancelsTheBatch) {
    addRows({entry("/p/a.qvp", kNotRendered)});
    // Declining to save the open project stops the batch before any render and raises one alert.
    renderQueueDocument().askSaveChanges = [] { return false; };
    panel->renderProjects();
    EXPECT_EQ(std::vector<std::string>{"\rBatch rendering cancelled."}, alerts());
    EXPECT_EQ(std::vector<std::string>{}, rendered);
}

TEST_F(RenderPanelTest, ThePressDuringABatchStopsItAndPressesJustAfterStartNothing) {
    addRows({entry("/p/a.qvp", kNotRendered), entry("/p/b.qvp", kNotRendered)});
    std::uint8_t seen = 1;
    onRender = [&](const RenderItemUnit&, std::uint8_t* keepGoing) {
        if (rendered.size() != 1) return;
        // The render dispatches messages: the button is pressed meanwhile.
        clickButton();
        seen = *keepGoing;
    };
    // The first render returns -3 after the stop, and its row ends as RenderedPartial.
    results = {-3};
    clickButton();
    // The press made during the render turned keepGoing to 0, so b never starts.
    EXPECT_EQ(0, seen);
    EXPECT_EQ(std::vector<std::string>{"/p/a.qvp"}, rendered);
    EXPECT_EQ((std::vector<int>{kRenderedPartial, kNotRendered}), statuses());

    // The clock has not moved since the stop. A press exactly kRestartDelayMs later starts
    // nothing, and one tick more does, so a restart needs strictly more than the delay. The new
    // batch renders only b, because a is RenderedPartial.
    fakeTicks += VividRenderPanel::kRestartDelayMs;
    clickButton();
    EXPECT_EQ(1u, rendered.size());
    fakeTicks += 1;
    clickButton();
    EXPECT_EQ((std::vector<std::string>{"/p/a.qvp", "/p/b.qvp"}), rendered);
    EXPECT_EQ((std::vector<int>{kRenderedPartial, kRenderedOK}), statuses());
}

TEST_F(RenderPanelTest, ARenderThatThrowsFailsItsRowAndEndsTheBatch) {
    addRows({entry("/p/a.qvp", kNotRendered), entry("/p/b.qvp", kNotRendered)});
    // A render that throws is caught by the panel. Its row is failed and saved, the next row stays
    // NotRendered, and the previous project is reopened.
    onRender = [](const RenderItemUnit&, std::uint8_t*) { throw std::runtime_error("lost"); };
    panel->renderProjects();
    EXPECT_EQ((std::vector<int>{kRenderedError, kNotRendered}), statuses());
    EXPECT_FALSE(panel->isRendering());
    EXPECT_STREQ("Render Projects", panel->renderButton()->getTitle());
    // currentProject was never set here, so the reopened project is the empty string.
    EXPECT_EQ(std::vector<std::string>{""}, projectsMadeCurrent);
    ASSERT_EQ(0, panel->loadQueue());
    EXPECT_EQ((std::vector<int>{kRenderedError, kNotRendered}), statuses());
}

TEST_F(RenderPanelTest, EditsThatWouldFreeTheRenderedEntryAreRefusedDuringABatch) {
    addRows({entry("/p/a.qvp", kNotRendered), entry("/p/b.qvp", kNotRendered)});
    currentProject = "/p/current.qvp";
    // Each of the five edits during the batch is refused with a beep. The row count stays 2, no
    // file dialog opens, and both rows still render OK.
    onRender = [&](const RenderItemUnit&, std::uint8_t*) {
        if (rendered.size() != 1) return;
        panel->queueList()->rowAt(0)->setSelected(true, false);
        panel->deleteSelectedRows();
        panel->addProject(true, nullptr);
        panel->addProject(false, panel->queueList()->rowAt(0));
        panel->editRenderOptions(panel->queueList()->rowAt(0));
        panel->loadQueue();
        EXPECT_EQ(2, panel->queueList()->rowCount());
        EXPECT_EQ(5, countCalls(UiHookKind::Beep));
    };
    panel->renderProjects();
    EXPECT_EQ((std::vector<int>{kRenderedOK, kRenderedOK}), statuses());
    EXPECT_EQ(0u, defaultFileDialogs().requests().size());
}

// A finished row's status button toggles it to NotRendered, and a second click brings back its
// completed status. The button is looked up again for the current status before each click.
TEST_F(RenderPanelTest, ClickingAFinishedRowsStatusTwiceBringsItsStatusBack) {
    addRows({entry("/p/a.qvp", kRenderedPartial, kRenderedPartial)});
    VividLayer* row = panel->queueList()->rowAt(0);
    for (int expected : {kNotRendered, kRenderedPartial}) {
        qvPictureButton* status = row->statusButton(item(0).renderStatus);
        ASSERT_NE(nullptr, status);
        panel->layoutRows();
        drainQueue();
        RECT r;
        GetClientRect(status->getHwnd(), &r);
        clickAt(status->getHwnd(), r.right / 2, r.bottom / 2);
        EXPECT_EQ(expected, item(0).renderStatus);
    }
    ASSERT_EQ(0, panel->loadQueue());
    EXPECT_EQ(kRenderedPartial, item(0).renderStatus);
}

// Choosing "/p/My Scene.qvp" and then an output fills a new selected row. Only the ".mov"
// extension is stripped from the output, so ".mp" stays. Filter 1 is TGA and filter 2 is PNG, so
// choosing filter 2 gives PNG.
TEST_F(RenderPanelTest, AddingAProjectStoresTheOutputAsABaseName) {
    struct Case {
        const char* chosen;
        const char* stored;
    };
    const Case cases[] = {{"/out/take.mov", "/out/take"}, {"/out/take.mp", "/out/take.mp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        defaultFileDialogs().reset();
        defaultFileDialogs().queue({true, "/p/My Scene.qvp", "My Scene.qvp", 1});
        defaultFileDialogs().queue({true, c.chosen, "", 2});
        panel->addProject(false, nullptr);
        ASSERT_EQ(2u, defaultFileDialogs().requests().size());
        const FileDialogRequest& save = defaultFileDialogs().requests()[1];
        EXPECT_EQ("My Scene", save.initialName);
        EXPECT_EQ(1, save.filterIndex);  // TGA for a new row
        VividLayer* row = panel->queueList()->rowAt(panel->queueList()->rowCount() - 1);
        EXPECT_STREQ(c.stored, row->renderItem()->outputPath.c_str());
        EXPECT_STREQ("/p/My Scene.qvp", row->renderItem()->projectPath.c_str());
        EXPECT_EQ(kOutputPNG, row->renderItem()->outputType);
        EXPECT_EQ(-1, row->renderItem()->variableIndex);
        EXPECT_TRUE(row->isSelected());
    }
    // Each added row was already written to the queue file.
    ASSERT_EQ(0, panel->loadQueue());
    EXPECT_EQ(2, panel->queueList()->rowCount());

    // A row's output changes in place, its own type offered first.
    defaultFileDialogs().reset();
    // Changing row 0's output offers its own PNG type first, as filter 2. Picking filter 1 with
    // ".tga" stores the base name with TGA, and no row is added.
    defaultFileDialogs().queue({true, "/out/again.tga", "", 1});
    panel->addProject(false, panel->queueList()->rowAt(0));
    ASSERT_EQ(1u, defaultFileDialogs().requests().size());
    EXPECT_EQ(2, defaultFileDialogs().requests()[0].filterIndex);
    EXPECT_EQ(2, panel->queueList()->rowCount());
    EXPECT_STREQ("/out/again", item(0).outputPath.c_str());
    EXPECT_EQ(kOutputTGA, item(0).outputType);
}

TEST_F(RenderPanelTest, TheCurrentProjectNeverSavedIsNotAdded) {
    // With no current project path, the project counts as never saved and nothing is asked.
    panel->addProject(true, nullptr);
    EXPECT_EQ(
        std::vector<std::string>{
            "\rFirst save this project, then you can add it to the Render Queue."},
        alerts());
    EXPECT_EQ(0, panel->queueList()->rowCount());
    EXPECT_EQ(0u, defaultFileDialogs().requests().size());
}

TEST_F(RenderPanelTest, TheOptionsDialogStoresAllBatchesOrTheChosenOne) {
    RenderItemUnit all = entry("/p/a.qvp", kNotRendered);
    {
        // An entry for all batches (-1) opens with the box ticked and the slider disabled at 1.
        VividRenderOptionsDialog dialog(qvRect(0, 0, 200, 115), "Project Rendering Options", &all);
        SetForegroundWindow(dialog.getHwnd());
        drainQueue();
        EXPECT_TRUE(dialog.allBatchesBox()->isChecked());
        EXPECT_TRUE(dialog.batchSlider()->isDisabled());
        EXPECT_EQ(1, dialog.batchSlider()->getValue());
        // A click on the box unticks it and enables the slider.
        qvRect box = dialog.allBatchesBox()->getBoxRect();
        clickAt(dialog.allBatchesBox()->getHwnd(), box.left + 6, box.top + 6);
        EXPECT_FALSE(dialog.allBatchesBox()->isChecked());
        EXPECT_FALSE(dialog.batchSlider()->isDisabled());
        // The value 4.7 is stored as 4: the fraction is dropped, not rounded.
        dialog.batchSlider()->setValue(4.7);
        takeFocus(&dialog);
        tapKey(VK_RETURN);
        EXPECT_EQ(4, all.variableIndex);
    }
    RenderItemUnit one = entry("/p/a.qvp", kNotRendered);
    one.variableIndex = 3;
    {
        // An entry for batch 3 opens with the box unticked and the slider at 3.
        VividRenderOptionsDialog dialog(qvRect(0, 0, 200, 115), "Project Rendering Options", &one);
        SetForegroundWindow(dialog.getHwnd());
        drainQueue();
        EXPECT_FALSE(dialog.allBatchesBox()->isChecked());
        EXPECT_EQ(3, dialog.batchSlider()->getValue());
        qvRect box = dialog.allBatchesBox()->getBoxRect();
        clickAt(dialog.allBatchesBox()->getHwnd(), box.left + 6, box.top + 6);
        EXPECT_TRUE(dialog.batchSlider()->isDisabled());
        RECT r;
        GetClientRect(dialog.cancelButton()->getHwnd(), &r);
        clickAt(dialog.cancelButton()->getHwnd(), r.right / 2, r.bottom / 2);
        // Cancel leaves the entry as it was. OK with the box ticked stores -1.
        EXPECT_EQ(3, one.variableIndex);
        GetClientRect(dialog.okButton()->getHwnd(), &r);
        clickAt(dialog.okButton()->getHwnd(), r.right / 2, r.bottom / 2);
        EXPECT_EQ(-1, one.variableIndex);
    }
}

TEST_F(RenderPanelTest, ThePanelShowsItsButtonAboveTheQueue) {
    RenderItemUnit movie = entry("/p/logo.qvp", kRenderedOK);
    RenderItemUnit batch = entry("/p/names.qvp", kNotRendered);
    batch.variableIndex = 2;
    batch.outputType = kOutputTGA;
    addRows({movie, batch, entry("/p/later.qvp", kNotQueued)});
    panel->queueList()->rowAt(1)->setSelected(true, false);
    qvRect client;
    panel->getClientRect(client);
    qvRect button;
    panel->renderButton()->getBounds(button);
    // The button is 150 wide, centred across the panel, and 5 from the top. The list runs from 35
    // to the panel's bottom.
    EXPECT_EQ((client.getWidth() - 150) / 2, button.left);
    EXPECT_EQ(5, button.top);
    qvRect list;
    panel->queueList()->getBounds(list);
    EXPECT_EQ(35, list.top);
    EXPECT_EQ(client.bottom, list.bottom);
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "render_queue.bmp"));
}
