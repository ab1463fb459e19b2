// The application of the in-process tests: one QuorvaneApp with its frame
// window, managers and set-up window, made once for the test program (its
// start-up shows the splash), with the user's data folder inside the build
// folder, one for each test. Each test starts from an unchanged untitled scene, an empty recent
// list and an empty project path.
#pragma once

#include <dlfcn.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_frame.h"
#include "app/app_services.h"
#include "app/quorvane_app.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "toolkit/alert.h"
#include "toolkit/message_loop.h"
#include "toolkit/system_services.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/panels/frame_manager.h"
#include "win32_gtest.h"

inline QuorvaneApp& testApp() {
    static QuorvaneApp* app = [] {
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof folder, folder);
        // A data folder for each test: tests run at the same time on other
        // desktops, and would otherwise share one Prefs file.
        std::string data = std::string(folder) + "\\app_data";
        CreateDirectoryA(data.c_str(), nullptr);
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        if (test) data += std::string("\\") + test->test_suite_name() + "." + test->name();
        CreateDirectoryA(data.c_str(), nullptr);
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, data.c_str(), -1, wide, MAX_PATH);
        char* unix = wine_get_unix_file_name(wide);
        ::setenv("XDG_DATA_HOME", unix, 1);
        HeapFree(GetProcessHeap(), 0, unix);

        registerFrameClass(moduleHandle());
        // Not standalone: no QuickTime alert.
        auto* made = new QuorvaneApp(false);
        made->instance = moduleHandle();
        made->frameWindow =
            CreateWindowExA(0, kFrameClassName, "Solidarium", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            50, 50, 800, 600, nullptr, nullptr, moduleHandle(), nullptr);
        made->frameManager->buildPanels(false, false);
        return made;
    }();
    return *app;
}

// Lets the display carry out what the program asked of it so far and the
// program take in the display's answers (focus, map and unmap events): the
// queue is read once so that Wine sends its waiting requests, a round trip
// to the display (on a connection of the test's own) comes back once the
// display has done them, and the queue is read again.
inline void settleDisplay() {
    static auto sync = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        auto open =
            x11 ? reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay")) : nullptr;
        auto syncDisplay =
            x11 ? reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync")) : nullptr;
        void* display = open && syncDisplay ? open(std::getenv("DISPLAY")) : nullptr;
        return [display, syncDisplay] {
            if (display) syncDisplay(display, 0);
        };
    }();
    drainQueue();
    sync();
    drainQueue();
}

class AppTest : public testing::Test {
protected:
    void SetUp() override {
        // A test that hides the active frame as it ends leaves the display's
        // side of the hide (the input focus leaving the frame's window) to
        // come in later. Taken in after this test has shown the frame again,
        // it would hand the activation to the desktop, and this test's keys
        // with it: it is taken in first.
        settleDisplay();
        QuorvaneApp& application = testApp();
        ASSERT_NE(nullptr, application.frameWindow);
        ASSERT_NE(nullptr, application.sceneManager);
        app = &application;
        // The program's document interface, as its start installs it: a
        // scene that closes takes the panels' rows of its tracks and members
        // with it. A test may put its own in place after this.
        installAppDocumentUi();
        app->prefs->clearRecentProjects();
        // Opening reads the Prefs file: one left by an earlier test would
        // bring its recent projects back.
        std::remove(prefsFile().c_str());
        app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        app->sceneFile.clear();
        app->menuBar = GetMenu(app->frameWindow);
        if (!app->frameManager->frameWindow()) app->frameManager->buildPanels(false, false);
        defaultUiHooks().reset();
        alertOpen = false;
    }

    static std::string prefsFile() {
        PathName path;
        VividSceneManager::prefsPath(path);
        return path.c_str();
    }

    QuorvaneApp* app = nullptr;
};
