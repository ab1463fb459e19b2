// The menu strips above the views and the lens dialog on the test display:
// choosing cameras by real input, the lens label, the lens dialog's range,
// saving a view and the strips' places in the container.

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/views/scene_view_top_menu.h"

#include "document/camera_manager.h"
#include "scene_views_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"

namespace {

class TopMenuTest : public SceneViewsTest {
protected:
    void SetUp() override {
        SceneViewsTest::SetUp();
        cameras = std::make_unique<VividCameraManager>(scenes.get());
        scenes->cameraManager = cameras.get();
        top->setClientSize(620, 420);
        views = std::make_unique<VividMultiSceneView>(qvRect(0, 0, 600, 400), top.get(), 20);
        const char* names[2] = {"dflt_cam", "|CamAlt1"};
        for (int i = 0; i < 2; ++i) {
            auto* view = new VividSceneView(qvRect(0, 0, 100, 100), views.get(), 8 + i, names[i],
                                            false, false);
            views->addView(view, true);
            owned.emplace_back(view);
        }
        views->setLayout(3, true);
        views->show();
        drainQueue();
    }
    void TearDown() override {
        owned.clear();
        views.reset();
        scenes->cameraManager = nullptr;
        cameras.reset();
        SceneViewsTest::TearDown();
    }
    VividSceneView* view(int i) { return views->views()[i]; }
    VividSceneViewTopMenu* strip(int i) { return view(i)->topMenu(); }
    // Opens a menu by a click and walks its pop-up with the keys.
    void choose(qvMenu* menu, std::initializer_list<WORD> keys) {
        mouseTo(menu->getHwnd(), 10, 8);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        for (WORD k : keys) {
            sendKey(k, false);
            sendKey(k, true);
        }
        drainQueue();
    }

    std::unique_ptr<VividCameraManager> cameras;
};

TEST_F(TopMenuTest, StripsSitAboveTheirViews) {
    ASSERT_EQ(2, views->topMenus().count);
    qvRect s, v;
    strip(1)->getBounds(s);
    view(1)->getBounds(v);
    EXPECT_EQ(qvRect(304, 0, 600, 27), s);
    EXPECT_EQ(qvRect(304, 27, 600, 400), v);
    EXPECT_EQ("|CamAlt1", strip(1)->cameraName());
    // The inset layout: the inset view has no strip.
    views->setLayout(5, true);
    EXPECT_FALSE(strip(0)->isHidden());
    EXPECT_TRUE(strip(1)->isHidden());
}

TEST_F(TopMenuTest, FixedCamerasHideTheLensAndViewMenus) {
    // The pop-up opens with no item lit: "Top Camera" is eight steps down.
    choose(strip(0)->cameraMenu(),
           {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ("|CamTop", view(0)->cameraName());
    EXPECT_EQ("|CamTop", strip(0)->cameraName());
    EXPECT_TRUE(strip(0)->lensMenu()->isHidden());
    EXPECT_TRUE(strip(0)->viewMenu()->isHidden());
    EXPECT_EQ(8, strip(0)->cameraMenu()->getSelectedId());
    // Then the pop-up opens on "Top Camera": six steps up to "User Camera 1".
    choose(strip(0)->cameraMenu(), {VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_UP, VK_RETURN});
    EXPECT_EQ("|CamAlt1", view(0)->cameraName());
    EXPECT_FALSE(strip(0)->lensMenu()->isHidden());
    EXPECT_FALSE(strip(0)->viewMenu()->isHidden());
}

TEST_F(TopMenuTest, TheLensLabelFollowsTheCamera) {
    Camera* camera = view(1)->findCamera();
    ASSERT_NE(nullptr, camera);
    camera->setLensType("#135");
    strip(1)->selectCamera(2);
    EXPECT_EQ("135 mm", strip(1)->lensMenu()->shownText());
    camera->setLensType("3");
    strip(1)->selectCamera(2);
    EXPECT_EQ(4, strip(1)->lensMenu()->getCurrentIndex());
    EXPECT_EQ(10506, strip(1)->lensMenu()->getSelectedId());
    EXPECT_EQ("Normal Lens", strip(1)->lensMenu()->shownText());
    // Chosen from the menu: Wide Angle three steps down (the keys skip the
    // separator), then the pop-up opens on it and Normal is one down.
    choose(strip(1)->lensMenu(), {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ("Wide Angle", strip(1)->lensMenu()->shownText());
    EXPECT_STREQ("2", camera->lensType());
    choose(strip(1)->lensMenu(), {VK_DOWN, VK_RETURN});
    EXPECT_EQ("Normal", strip(1)->lensMenu()->shownText());
    EXPECT_STREQ("3", camera->lensType());
    // A strip whose camera the scene lacks keeps its label.
    strip(1)->setCameraName("No Such Camera");
    strip(1)->selectCamera(0);
    EXPECT_EQ("Normal", strip(1)->lensMenu()->shownText());
}

TEST_F(TopMenuTest, TheLensDialogTakesTwoToTenThousandMillimetres) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"1", false}, {"10001", false}, {"2", true}, {"10000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LensDialogResult result;
        result.millimetres = 50;
        // The last case's dialog is kept as a picture before OK.
        const bool picture = c.typed == std::string("10000");
        VividLensDialog dialog(qvRect(0, 0, 190, 115), "", &result);
        drainQueue();
        EXPECT_EQ(50, dialog.entry()->getInt());
        dialog.entry()->setText("");
        clickAt(dialog.entry()->getHwnd(), 5, 5);
        for (const char* p = c.typed; *p; ++p) {
            sendKey(static_cast<WORD>(*p), false);
            sendKey(static_cast<WORD>(*p), true);
        }
        drainQueue();
        // The OK button stands at (98, 78) in the dialog.
        if (picture) {
            // The dialog as the user sees it, kept as artefacts/lens_dialog.bmp.
            dialog.markForRedraw();
            drainQueue();
            RECT frame;
            GetWindowRect(dialog.getHwnd(), &frame);
            std::unique_ptr<qvPicture> shot = captureScreen(frame);
            ASSERT_NE(nullptr, shot);
            EXPECT_TRUE(writeBmp(*shot, "lens_dialog.bmp"));
        }
        clickAt(dialog.getHwnd(), 98 + 34, 78 + 10);
        EXPECT_EQ(std::atoi(c.typed), result.millimetres);
        EXPECT_EQ(c.accepted, result.accepted);
        EXPECT_FALSE(dialog.isHidden());
    }
}

TEST_F(TopMenuTest, OtherLensesComeFromTheDialog) {
    Camera* camera = view(1)->findCamera();
    ASSERT_NE(nullptr, camera);
    Later later;
    later.run([] {
        auto* dialog = dynamic_cast<VividLensDialog*>(windowOfHandle(GetActiveWindow()));
        ASSERT_NE(nullptr, dialog);
        dialog->entry()->setText("");
        clickAt(dialog->entry()->getHwnd(), 5, 5);
        for (char ch : std::string("135")) {
            sendKey(static_cast<WORD>(ch), false);
            sendKey(static_cast<WORD>(ch), true);
        }
        drainQueue();
        clickAt(dialog->getHwnd(), 98 + 34, 78 + 10);
    });
    strip(1)->sendCommand(VividSceneViewTopMenu::kLensMenuId,
                          VividSceneViewTopMenu::kOtherLensCommand, kEventOther);
    EXPECT_STREQ("#135", camera->lensType());
    EXPECT_EQ("135 mm", strip(1)->lensMenu()->shownText());
}

TEST_F(TopMenuTest, SaveViewListsTheNewViewWithTheNextCommand) {
    cameras->rememberCurrentView();
    cameras->addView("First", view(0)->findCamera());
    strip(0)->selectCamera(1);
    qvMenu* menu = strip(0)->viewMenu();
    EXPECT_GE(menu->indexOfId(VividCameraManager::kFirstSavedViewCommand + 1), 0);
    EXPECT_LT(menu->indexOfId(VividCameraManager::kFirstSavedViewCommand + 2), 0);
    DialogHook hook([](HWND dialog) {
        SetDlgItemTextA(dialog, 1003, "Second");
        pressButton(dialog, IDOK);
    });
    strip(0)->sendCommand(VividSceneViewTopMenu::kViewMenuId, VividCameraManager::kSaveViewCommand,
                          kEventOther);
    ASSERT_NE(nullptr, cameras->findView("Second"));
    const int index = menu->indexOfId(VividCameraManager::kFirstSavedViewCommand + 2);
    ASSERT_GE(index, 0);
    char text[qvMenu::kTextCapacity] = {};
    menu->getItemText(index, text);
    EXPECT_STREQ("Second", text);
}

}  // namespace
