// While a frame renders, the program's commands that would change the scene
// are refused: New Scene (Ctrl+N) and Open Scene (Ctrl+O) pressed as a user
// does reach the frame window's accelerators through the render's message
// pump, beep and change nothing.
#include "app_fixture.h"
#include "scene/model/scene_x.h"
#include "toolkit/render_state.h"

namespace {

void sendKey(WORD virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

int beeps() {
    int n = 0;
    for (const UiHookCall& call : defaultUiHooks().calls()) n += call.kind == UiHookKind::Beep;
    return n;
}

}  // namespace

TEST_F(AppTest, NewAndOpenAreRefusedWhileAFrameRenders) {
    SceneX* scene = app->sceneManager->currentScene();
    ShowWindow(app->frameWindow, SW_SHOW);
    SetForegroundWindow(app->frameWindow);
    SetFocus(app->frameWindow);
    {
        RenderInProgressScope rendering;
        for (WORD key : {WORD('N'), WORD('O')}) {
            sendKey(VK_CONTROL, false);
            sendKey(key, false);
            sendKey(key, true);
            sendKey(VK_CONTROL, true);
        }
        // The render's progress calls pump the messages until both
        // commands have come and gone.
        const DWORD start = GetTickCount();
        while (beeps() < 2 && GetTickCount() - start < 20000) {
            pumpDuringRender();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    EXPECT_EQ(2, beeps());
    EXPECT_EQ(scene, app->sceneManager->currentScene());
    EXPECT_FALSE(renderInProgress());
}
