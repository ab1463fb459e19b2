// File > Preferences in the program: the User Preferences dialog runs
// modally over the disabled frame window.
#include <windows.h>

#include <functional>
#include <string>

#include "app/app_services.h"
#include "app_fixture.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/message_loop.h"
#include "ui/output/prefs_dialog.h"

TEST_F(AppTest, PreferencesRunModallyOverTheDisabledFrameWindow) {
    installAppDocumentUi();
    const int undos = app->prefs->numberUndos();
    VividPrefsDialog* seen = nullptr;
    bool frameEnabled = true;
    std::string title;
    Later later;
    int tries = 0;
    // Acts inside the dialog's modal loop: a step handled while the dialog
    // was being made is posted again.
    std::function<void()> act = [&] {
        seen = dynamic_cast<VividPrefsDialog*>(currentLoopWindow);
        if (seen == nullptr) {
            if (++tries < 1000)
                later.run(act);
            else
                requestQuit();
            return;
        }
        frameEnabled = IsWindowEnabled(app->frameWindow) != FALSE;
        title = seen->getTitle();
        RECT client;
        GetClientRect(seen->getHwnd(), &client);
        EXPECT_EQ(370, client.right);
        EXPECT_EQ(543, client.bottom);
        seen->sendCommand(kPrefsOk, 0, kEventOther);
    };
    later.run(act);
    app->sceneManager->showPreferencesDialog();
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ("User Preferences", title);
    EXPECT_FALSE(frameEnabled);
    EXPECT_TRUE(IsWindowEnabled(app->frameWindow));
    // OK applies the fields again: the values stay as they were.
    EXPECT_EQ(undos, app->prefs->numberUndos());
    installDocumentUi(nullptr);
}
