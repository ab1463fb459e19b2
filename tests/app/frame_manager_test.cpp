#include <fstream>
#include <iterator>
#include <string>

#include "app/app_services.h"
#include "app_fixture.h"
#include "core/path_name.h"
#include "document/document_ui.h"
#include "toolkit/frame_tree.h"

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
    frames.origScreenWidth = 1280;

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
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);
    ASSERT_TRUE(app->sceneManager->projectOpened());
    EXPECT_DOUBLE_EQ(0.75, frames.panelLocation(3)[3]);
    EXPECT_EQ(1280, frames.origScreenWidth);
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
