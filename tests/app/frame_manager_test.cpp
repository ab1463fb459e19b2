#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "app_fixture.h"
#include "core/path_name.h"
#include "document/document_ui.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/screen_capture.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/panels/frame_window.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A stored layout of one leaf showing the panels.
qvFrameTree* leafLayout(std::initializer_list<int> panels, int selected) {
    auto* tree = new qvFrameTree;
    tree->root = std::make_unique<qvFrameTreeNode>();
    tree->root->rect = qvRect(4, 4, 604, 404);
    for (int panel : panels) tree->root->panels.append(panel);
    tree->root->selected = selected;
    return tree;
}

std::string workspaceFile(int kind) {
    PathName path;
    EXPECT_TRUE(VividFrameManager::workspacePath(kind, path));
    return path.c_str();
}

}  // namespace

// The application's document interface joins the scene manager to the
// frame manager.
class FrameManagerTest : public AppTest {
protected:
    void SetUp() override {
        installAppDocumentUi();
        AppTest::SetUp();
    }
    void TearDown() override { installDocumentUi(nullptr); }
};

TEST_F(FrameManagerTest, ProjectsEndWithTheFrameManagersBlockAndBringItBack) {
    VividFrameManager& frames = *app->frameManager;
    const double place[4] = {0.1, 0.2, 0.5, 0.75};
    frames.setPanelLocation(3, place);
    const double offPlace[4] = {0.1, -0.2, 0.5, 0.75};
    frames.setPanelLocation(4, offPlace);
    frames.setPanelLocation(17, place);  // outside the panels: ignored
    frames.captureLayout(leafLayout({0, 5}, 1));

    std::string path = "frames.qvp";
    PathName project(path.c_str());
    ASSERT_EQ(0, app->sceneManager->saveProject(project, false, 0));
    std::string written = readFile(project.c_str());
    size_t block = written.find("begin VividFrameManager\n");
    ASSERT_NE(std::string::npos, block);
    EXPECT_LT(written.find("end SceneX"), block);
    EXPECT_NE(std::string::npos, written.find("PanelLocation 3  0.1 0.2 0.5 0.75\n", block));
    EXPECT_NE(std::string::npos, written.find("PanelLocation 4  0 0 0 0\n", block));
    EXPECT_NE(std::string::npos, written.find("TreeType \"Current\"", block));
    EXPECT_NE(std::string::npos, written.find("end VividFrameManager\n", block));
    qvRect recorded = frames.windowLocation();

    // Forget it all, then open the project again.
    const double zero[4] = {};
    frames.setPanelLocation(3, zero);
    frames.captureLayout(new qvFrameTree);
    frames.origScreenWidth = 0;
    frames.origScreenHeight = 0;
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);
    ASSERT_TRUE(app->sceneManager->projectOpened());
    EXPECT_DOUBLE_EQ(0.75, frames.panelLocation(3)[3]);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), frames.origScreenWidth);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), frames.origScreenHeight);
    EXPECT_EQ(recorded, frames.windowLocation());
    ASSERT_NE(nullptr, frames.currentLayout());
    ASSERT_TRUE(frames.currentLayout()->root);
    EXPECT_EQ(2, frames.currentLayout()->root->panels.count);
    EXPECT_EQ(5, frames.currentLayout()->root->panels[1]);
    EXPECT_EQ(1, frames.currentLayout()->root->selected);
}

TEST_F(FrameManagerTest, WorkspaceFilesAreReadWithThePrefsFile) {
    VividFrameManager& frames = *app->frameManager;
    std::string buttons;
    for (const char* name : {"One", "Two", "", "Four", "Five"}) {
        buttons += std::string("begin qvFrameTree\n Name \"") + name +
                   "\"\n TreeType \"Button\"\n begin qvFrameTreeNode\n  Panel 1\n"
                   " end qvFrameTreeNode\nend qvFrameTree\n";
    }
    // A named button without a root is unassigned too.
    buttons += "begin qvFrameTree\n Name \"Six\"\n TreeType \"Button\"\nend qvFrameTree\n";
    writeFile(workspaceFile(kButtonWorkspaces), buttons);
    writeFile(workspaceFile(kUserWorkspaces),
              "begin qvFrameTree\n Name \"Mine\"\n TreeType \"User\"\nend qvFrameTree\n"
              "begin qvFrameTree\n Name \"Also\"\n TreeType \"User\"\nend qvFrameTree\n");
    std::remove(workspaceFile(kSystemWorkspaces).c_str());

    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(0, frames.systemWorkspaceCount());
    ASSERT_EQ(2, frames.userWorkspaceCount());
    EXPECT_STREQ("Also", frames.userWorkspace(1)->name);
    for (int n : {0, 1, 3, 4}) EXPECT_NE(nullptr, frames.buttonWorkspace(n)) << n;
    for (int n : {2, 5, 6, 7}) EXPECT_EQ(nullptr, frames.buttonWorkspace(n)) << n;

    // An open reads them afresh: a removed file leaves its list empty.
    std::remove(workspaceFile(kUserWorkspaces).c_str());
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(0, frames.userWorkspaceCount());
    EXPECT_EQ(-1, frames.loadWorkspaces(kUserWorkspaces) == 0 ? 0 : -1);
    std::remove(workspaceFile(kButtonWorkspaces).c_str());
    frames.loadWorkspaces(kButtonWorkspaces);
    EXPECT_EQ(nullptr, frames.buttonWorkspace(0));
}

namespace {

RECT windowRect(HWND hwnd) {
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return r;
}

// The frame window's client area in screen pixels: below its menu bar.
RECT frameClientArea(HWND frame) {
    RECT r = {};
    GetClientRect(frame, &r);
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

// The project's text with its WindowLocation line replaced.
std::string withWindowLocation(std::string project, const std::string& numbers) {
    size_t line = project.find("WindowLocation ");
    size_t end = project.find('\n', line);
    return project.replace(line, end - line, "WindowLocation " + numbers);
}

}  // namespace

TEST_F(FrameManagerTest, AReopenedProjectPutsTheSetUpWindowWhereItWasInsideTheFrame) {
    VividFrameManager& frames = *app->frameManager;
    HWND frame = app->frameWindow;
    ShowWindow(frame, SW_SHOWNORMAL);
    frames.showWindow();
    HWND setUp = frames.frameWindow()->getHwnd();
    RECT area = frameClientArea(frame);
    // A window made when no place was recorded lies inside the frame too.
    RECT made = windowRect(setUp);
    EXPECT_GE(made.left, area.left);
    EXPECT_GE(made.top, area.top);

    // Moved by the user, saved and closed.
    RECT moved = {area.left + 37, area.top + 23, area.left + 37 + 420, area.top + 23 + 290};
    MoveWindow(setUp, moved.left, moved.top, 420, 290, TRUE);
    PathName project("moved.qvp");
    ASSERT_EQ(0, app->sceneManager->saveProject(project, false, 0));
    std::string written = readFile(project.c_str());
    EXPECT_NE(std::string::npos, written.find("WindowLocation " + text(moved) + "\n"));
    EXPECT_NE(std::string::npos,
              written.find("OrigScreenSize " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
                           std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "\n"));
    frames.destroyPanels();
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    qvRect elsewhere(area.left, area.top, area.left + 300, area.top + 200);
    frames.setWindowLocation(&elsewhere);
    frames.buildPanels(false, false);
    frames.showWindow();

    // Reopened: back where it was.
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);
    ASSERT_TRUE(app->sceneManager->projectOpened());
    setUp = frames.frameWindow()->getHwnd();
    EXPECT_EQ(text(moved), text(windowRect(setUp)));
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureScreen(windowRect(frame));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "reopened_project.bmp"));

    // Places recorded elsewhere come inside the frame's client area, never
    // over its title or menu bar; a window larger than the area takes the
    // whole area, as the place older files hold ("0 0 950 560", whatever
    // the real place was) does in the fixture's 800 x 600 frame.
    ASSERT_LT(area.right - area.left, 950);
    ASSERT_LT(area.bottom - area.top, 560);
    struct Case {
        const char* name;
        std::string location;
        RECT expected;
    };
    const Case cases[] = {
        {"at the screen's corner",
         "0 0 400 300",
         {area.left, area.top, area.left + 400, area.top + 300}},
        {"past the bottom right",
         "3000 2000 3400 2300",
         {area.right - 400, area.bottom - 300, area.right, area.bottom}},
        {"above and left of the frame, half inside",
         "-200 -100 300 250",
         {area.left, area.top, area.left + 500, area.top + 350}},
        {"larger than the area, as older files have it", "0 0 950 560", area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string older = "older.qvp";
        writeFile(older, withWindowLocation(written, c.location));
        app->sceneManager->openScene(older.c_str(), 1, 1, 0, 1, 1, 0, 0);
        ASSERT_TRUE(app->sceneManager->projectOpened());
        EXPECT_EQ(text(c.expected), text(windowRect(frames.frameWindow()->getHwnd())));
    }
    frames.hideWindow();
    ShowWindow(frame, SW_HIDE);
}
