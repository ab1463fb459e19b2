// The program's entry: registers the frame window, creates the application
// and its frame (whose creation completes the start-up), opens a project
// named on the command line, runs the application and shuts down in order.
// windows.h comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "app/app_frame.h"
#include "app/app_paths.h"
#include "app/app_services.h"
#include "app/program_version.h"
#include "app/quorvane_app.h"
#include "core/user_folders.h"
#include "services/builtin_images.h"

namespace {

// The exit status when the main window cannot be made (no display to draw
// on, most often); the run command explains it.
constexpr int kNoMainWindowStatus = 3;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    if (!registerFrameClass(instance)) return kNoMainWindowStatus;
    int width = static_cast<short>(GetSystemMetrics(SM_CXSCREEN));
    int height = static_cast<short>(GetSystemMetrics(SM_CYSCREEN));

    // Under Wine the running file is Wine's loader: the core learns the
    // program's own folder here.
    std::string folder;
    if (unixPathOf(programFileName().c_str(), folder)) {
        folder.resize(folder.find_last_of('/') == std::string::npos ? 0 : folder.find_last_of('/'));
        setModuleFolder(folder.c_str());
    }
    installAppServices();
    readProgramVersion();

    QuorvaneApp* app = new QuorvaneApp(true);
    setTheApp(app);
    app->instance = instance;
    HWND frame =
        CreateWindowExA(0, kFrameClassName, kProductName, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50,
                        50, width - 100, height - 100, nullptr, nullptr, instance, nullptr);
    app->frameWindow = frame;
    if (!frame) {
        freeBuiltinImages();
        delete app;
        return kNoMainWindowStatus;
    }

    if (commandLine && commandLine[0] != '\0') openFileFromCommandLine(commandLine);
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    INITCOMMONCONTROLSEX controls = {8, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    MSG msg;
    while (!app->mdiClient && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (app->mdiClient) app->run(false);

    freeBuiltinImages();
    delete app;
    return 0;
}
