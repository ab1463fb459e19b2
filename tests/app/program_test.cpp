// Starts the built program as a separate process, the way the run command
// does, with the user's data and documents folders inside the build folder,
// and drives it through its windows: the QuickTime alert (at the first
// start only), the splash, the start-up dialog, the frame window with its
// menus, and closing it. A
// picture of the running main window is kept as artefacts/main_window.bmp.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/program_version.h"
#include "app_fixture.h"
#include "document/object_manager.h"
#include "document/text_manager.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "toolkit/screen_capture.h"
#include "ui/controls/panel_link.h"
#include "ui/output/startup_dialog.h"
#include "win32_gtest.h"

namespace {

// The waits are for states of the program; this only ends a wait that would
// never end. A busy two-core machine can take most of a minute to start the
// program under Wine, so it is close to the test's own time limit.
constexpr DWORD kWaitMs = 100000;

std::string windowText(HWND hwnd) {
    char text[1024] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string className(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string currentFolder() {
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return folder;
}

// Sets a variable of the host's environment for its life, then puts the
// old value back.
class HostVariable {
public:
    HostVariable(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~HostVariable() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    HostVariable(const HostVariable&) = delete;
    HostVariable& operator=(const HostVariable&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The start a program run is: the first one on the machine (no Prefs file
// yet), or a later one that reads the Prefs file the last run wrote.
enum class Start { First, Later };

// The program running with its own data folders; ended (if still running)
// when the test is done.
class Program {
public:
    explicit Program(const std::string& arguments, Start start = Start::First) {
        std::string base = dataFolder();
        CreateDirectoryA((base + "\\documents").c_str(), nullptr);
        if (start == Start::First)
            DeleteFileA((base + "\\Quorvane\\Quorvane Solidarium 5 Prefs").c_str());
        char* unixBase = unixPath(base);
        std::string data = unixBase ? unixBase : "";
        SetEnvironmentVariableA("XDG_DATA_HOME", data.c_str());
        SetEnvironmentVariableA("XDG_DOCUMENTS_DIR", (data + "/documents").c_str());
        // The program's own code reads the host's environment, which a new
        // Wine process takes from this process's host environment: set for
        // the start only, since the in-process tests keep their own.
        HostVariable dataHome("XDG_DATA_HOME", data);
        HostVariable documents("XDG_DOCUMENTS_DIR", data + "/documents");
        HeapFree(GetProcessHeap(), 0, unixBase);

        std::string command = std::string("\"") + programPath() + "\"";
        if (!arguments.empty()) command += " " + arguments;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process) != 0;
    }
    ~Program() {
        if (started && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, kWaitMs);
        }
        if (started) {
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    // The program's data folder (made when missing), one for each test:
    // tests run at the same time on other desktops, and a shared Prefs file
    // would mix their recent lists.
    static std::string dataFolder() {
        std::string folder = currentFolder() + "\\program_data";
        CreateDirectoryA(folder.c_str(), nullptr);
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder += std::string("\\") + test->name();
        CreateDirectoryA(folder.c_str(), nullptr);
        return folder;
    }
    static std::string programPath() {
        WCHAR* dos = wine_get_dos_file_name(SOLIDARIUM_PROGRAM);
        char path[MAX_PATH] = {};
        WideCharToMultiByte(CP_ACP, 0, dos, -1, path, sizeof path, nullptr, nullptr);
        HeapFree(GetProcessHeap(), 0, dos);
        return path;
    }
    static char* unixPath(const std::string& windowsPath) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
        return wine_get_unix_file_name(wide);
    }

    bool owns(HWND hwnd) const {
        DWORD id = 0;
        GetWindowThreadProcessId(hwnd, &id);
        return id == process.dwProcessId;
    }

    // Waits up to ms for the program to end; true when it has. Messages sent
    // to this process's windows meanwhile are handled: the program sends
    // some to them (activation passes to them when its windows close), and
    // it would wait for the answer.
    bool waitForEnd(DWORD ms) const {
        const DWORD start = GetTickCount();
        for (;;) {
            const DWORD spent = GetTickCount() - start;
            if (spent >= ms) return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
            DWORD woke =
                MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, ms - spent, QS_ALLINPUT);
            if (woke == WAIT_OBJECT_0) return true;
            if (woke != WAIT_OBJECT_0 + 1) return false;
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

    // Waits for a visible top-level window of the program that the test
    // accepts; null after the time-out or when the program ended.
    HWND waitForWindow(const std::function<bool(HWND)>& accept) const {
        for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
            Search search = {this, &accept, nullptr};
            EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
            if (search.found) return search.found;
            if (waitForEnd(50)) return nullptr;
        }
        return nullptr;
    }

    // The set-up window, an MDI child of the frame's MDI client, once it is
    // shown; null after the time-out or when the program ended.
    HWND waitForSetUpWindow(HWND frame) const {
        for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
            HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
            HWND setUp = client ? FindWindowExA(client, nullptr, "__qvMDIWindowClassName", nullptr)
                                : nullptr;
            if (setUp && IsWindowVisible(setUp)) return setUp;
            if (waitForEnd(50)) return nullptr;
        }
        return nullptr;
    }

    // Waits until the window shows the panel titled title in front; false
    // after the time-out or when the program ended.
    bool waitForPanel(HWND setUp, const char* title) const;

    // The text of the alert that comes next; it is answered with OK.
    std::string answerAlert() const {
        HWND alert = waitForWindow([](HWND hwnd) {
            return className(hwnd) == "#32770" && windowText(hwnd) == "Attention !";
        });
        if (!alert) return "(no alert)";
        std::string text = windowText(GetDlgItem(alert, 0xFFFF));
        PostMessageA(alert, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (DWORD waited = 0; waited < kWaitMs && IsWindow(alert) && IsWindowVisible(alert);
             waited += 20) {
            Sleep(20);
        }
        return text;
    }

    // Ends when the program has ended; its exit code, or -1 after the
    // time-out.
    int exitCode() const {
        if (!waitForEnd(kWaitMs)) return -1;
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return static_cast<int>(code);
    }

    bool started = false;
    PROCESS_INFORMATION process = {};

private:
    struct Search {
        const Program* program;
        const std::function<bool(HWND)>* accept;
        HWND found;
    };
    static BOOL CALLBACK visit(HWND hwnd, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        if (s->program->owns(hwnd) && IsWindowVisible(hwnd) && (*s->accept)(hwnd)) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }
};

HWND childWithText(HWND parent, const char* text) {
    return FindWindowExA(parent, nullptr, nullptr, text);
}

bool isStartupDialog(HWND hwnd) {
    return childWithText(hwnd, "Create an Empty Scene") != nullptr;
}

// Chooses a way to begin in the start-up dialog, as its button or key does.
void chooseInStartupDialog(HWND startup, int choice) {
    PostMessageA(startup, WM_COMMAND, MAKEWPARAM(choice, BN_CLICKED), 0);
}

bool isSplash(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return className(hwnd) != "#32770" && client.right == 600 && client.bottom == 300;
}

std::string registryDefault(const char* key) {
    char value[1024] = {};
    LONG size = sizeof value;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "(missing)";
    return value;
}

}  // namespace

TEST(Program, StartsShowsItsMainWindowAndEndsOnClose) {
    Program program("");
    ASSERT_TRUE(program.started) << "cannot start " << Program::programPath();

    EXPECT_EQ("\rQuickTime is not installed on this computer, so some functions will not work.",
              program.answerAlert());
    EXPECT_NE(nullptr, program.waitForWindow(isSplash));
    HWND startup = program.waitForWindow(isStartupDialog);
    ASSERT_NE(nullptr, startup);
    EXPECT_EQ("Solidarium", windowText(startup));
    // Choice 1: a new scene.
    chooseInStartupDialog(startup, kStartupNewScene);

    HWND frame = program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("Solidarium", windowText(frame));
    // The set-up window shows once the main loop runs.
    EXPECT_NE(nullptr, program.waitForSetUpWindow(frame));

    // The associations were written into the prefix's registry.
    EXPECT_EQ("Quorvane.Material.Swatch", registryDefault(".qvm"));
    std::string icon = registryDefault("Quorvane.Material.Swatch\\DefaultIcon");
    ASSERT_GT(icon.size(), 4u);
    EXPECT_EQ('"', icon.front());
    EXPECT_EQ("\",5", icon.substr(icon.size() - 3));
    EXPECT_NE(std::string::npos, icon.find("Solidarium"));
    EXPECT_EQ("Quorvane.Solidarium.Project", registryDefault(".qvp"));

    RECT area;
    GetWindowRect(frame, &area);
    Sleep(300);  // the last paint reaches the display
    std::unique_ptr<qvPicture> shot = captureScreen(area);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "main_window.bmp"));

    // An unchanged scene closes without a question.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
}

TEST(Program, TheNextStartKnowsTheQuickTimeAlertWasGivenAndListsTheRecentProject) {
    // A project of one setting and no scene, which opens as a new scene.
    char* unixProject = Program::unixPath(Program::dataFolder() + "\\first.qvp");
    ASSERT_NE(nullptr, unixProject);
    std::string argument = unixProject;
    HeapFree(GetProcessHeap(), 0, unixProject);
    std::FILE* file = std::fopen(argument.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("RenderDPI 72\n", file);
    std::fclose(file);
    {
        Program first(argument);
        ASSERT_TRUE(first.started);
        EXPECT_EQ("\rQuickTime is not installed on this computer, so some functions will not work.",
                  first.answerAlert());
        HWND frame = first.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
        ASSERT_NE(nullptr, frame);
        // Closing writes the Prefs file.
        PostMessageA(frame, WM_CLOSE, 0, 0);
        ASSERT_EQ(0, first.exitCode());
    }
    // The alert would come before the start-up dialog, and hold it back.
    Program later("", Start::Later);
    ASSERT_TRUE(later.started);
    HWND startup = later.waitForWindow(
        [](HWND hwnd) { return isStartupDialog(hwnd) || windowText(hwnd) == "Attention !"; });
    ASSERT_NE(nullptr, startup);
    ASSERT_TRUE(isStartupDialog(startup)) << windowText(GetDlgItem(startup, 0xFFFF));
    // The recent project gives the dialog its "Recent Scenes" menu, below
    // the buttons.
    POINT inMenu = {110, 258};
    HWND menu = ChildWindowFromPointEx(startup, inMenu, CWP_SKIPINVISIBLE);
    ASSERT_NE(nullptr, menu);
    EXPECT_NE(startup, menu);
    chooseInStartupDialog(startup, kStartupQuit);
    EXPECT_EQ(0, later.exitCode());
}

TEST(Program, RefusesACommandLineOfAnotherKindAndStartsAsUsual) {
    Program program("model.qvo");
    ASSERT_TRUE(program.started);
    program.answerAlert();  // QuickTime
    EXPECT_EQ(
        "\rUnable to open: model.qvo\r\rTry opening the file inside of the application or "
        "importing the file. 0",
        program.answerAlert());
    HWND startup = program.waitForWindow(isStartupDialog);
    ASSERT_NE(nullptr, startup);
    chooseInStartupDialog(startup, kStartupQuit);
    // Quitting from the start-up dialog ends the run; the frame then closes.
    HWND frame = program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
    if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
}

TEST(Program, OpensAQuotedProjectPathWithABlank) {
    // The path reaches the project opener without its quotes, whatever the
    // case of its extension; the file does not exist, which it reports.
    Program program("\"/nonexistent folder/My Scene.QVP\"");
    ASSERT_TRUE(program.started);
    program.answerAlert();  // QuickTime
    EXPECT_EQ("\rUnable to open:\r/nonexistent folder/My Scene.QVP", program.answerAlert());
    // A scene exists now, so the main window comes without the start-up
    // dialog.
    HWND frame = program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
    ASSERT_NE(nullptr, frame);
    program.waitForSetUpWindow(frame);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
}

namespace {

struct TitleSearch {
    const char* title;
    HWND found;
};

BOOL CALLBACK visitTitled(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<TitleSearch*>(data);
    if (windowText(hwnd) != search->title) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// The window titled title inside parent, at any depth, or null.
HWND descendantTitled(HWND parent, const char* title) {
    TitleSearch search = {title, nullptr};
    EnumChildWindows(parent, visitTitled, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Program::waitForPanel(HWND setUp, const char* title) const {
    for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
        HWND panel = descendantTitled(setUp, title);
        if (panel && IsWindowVisible(panel)) return true;
        if (waitForEnd(50)) return false;
    }
    return false;
}

// A window's rectangle in the coordinates of another.
RECT rectIn(HWND window, HWND other) {
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, other, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

struct ProcessWindowSearch {
    DWORD id;
    HWND found;
};

BOOL CALLBACK visitProcessWindow(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<ProcessWindowSearch*>(data);
    DWORD id = 0;
    GetWindowThreadProcessId(hwnd, &id);
    if (id != search->id || !IsWindowVisible(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// Waits until the program has taken in the input sent so far. Two messages
// are sent to one of its windows in turn: the program answers the second
// only after it went back for messages once more after the first, and a
// look for messages takes the waiting input after the sent messages.
void syncWith(HANDLE process) {
    ProcessWindowSearch search = {GetProcessId(process), nullptr};
    EnumWindows(visitProcessWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return;
    for (int round = 0; round < 2; ++round) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(search.found, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &answer);
    }
}

// Each input is followed by a wait until the program has taken it in and
// waits for more.
void mouseTo(HANDLE process, int x, int y) {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (x * 65535 + (w - 1) / 2) / (w - 1);
    input.mi.dy = (y * 65535 + (h - 1) / 2) / (h - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
    WaitForInputIdle(process, kWaitMs);
    syncWith(process);
}

void key(HANDLE process, WORD code, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = code;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
    WaitForInputIdle(process, kWaitMs);
    syncWith(process);
}

void mouseButton(HANDLE process, bool down) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof input);
    WaitForInputIdle(process, kWaitMs);
    syncWith(process);
}

// Starts a new scene from the start-up dialog; the frame window, or null.
HWND startNewScene(const Program& program) {
    HWND startup = program.waitForWindow(isStartupDialog);
    if (!startup) return nullptr;
    chooseInStartupDialog(startup, kStartupNewScene);
    return program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
}

std::string text(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

}  // namespace

TEST(Program, TheSetUpWindowOpensWithItsPanelsAndComesBackAsItWasLeft) {
    std::string moved, arranged;
    RECT arrangedRect = {};
    {
        Program first("");
        ASSERT_TRUE(first.started);
        first.answerAlert();  // QuickTime
        HWND frame = startNewScene(first);
        ASSERT_NE(nullptr, frame);
        HWND setUp = first.waitForSetUpWindow(frame);
        ASSERT_NE(nullptr, setUp);
        HWND client = GetParent(setUp);

        // The created panels are tabs of one frame, the Output panel in front.
        ASSERT_TRUE(first.waitForPanel(setUp, "Output"));
        for (const char* hidden : {"3D Preview", "Object List", "Object Controls",
                                   "Material Editor", "Lighting Style Swatches"}) {
            HWND holder = descendantTitled(setUp, hidden);
            EXPECT_NE(nullptr, holder) << hidden;
            EXPECT_FALSE(holder && IsWindowVisible(holder)) << hidden;
        }
        EXPECT_EQ(nullptr, descendantTitled(setUp, "Animation Controls"));
        RECT area;
        GetWindowRect(frame, &area);
        Sleep(300);  // the last paint reaches the display
        std::unique_ptr<qvPicture> shot = captureScreen(area);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(writeBmp(*shot, "setup_window.bmp"));

        // Dragged by its title bar.
        RECT before;
        GetWindowRect(setUp, &before);
        int x = before.left + 80, y = before.top + GetSystemMetrics(SM_CYFRAME) + 6;
        mouseTo(first.process.hProcess, x, y);
        mouseButton(first.process.hProcess, true);
        for (int step = 1; step <= 8; ++step)
            mouseTo(first.process.hProcess, x + 5 * step, y + 3 * step);
        mouseButton(first.process.hProcess, false);
        // The pointer then rests away from every window, so that nothing
        // of the drag reaches the next start.
        mouseTo(first.process.hProcess, GetSystemMetrics(SM_CXSCREEN) - 2,
                GetSystemMetrics(SM_CYSCREEN) - 2);
        RECT after = before;
        for (DWORD waited = 0; waited < kWaitMs && after.left != before.left + 40; waited += 20) {
            Sleep(20);
            GetWindowRect(setUp, &after);
        }
        EXPECT_EQ(before.left + 40, after.left);
        EXPECT_EQ(before.top + 24, after.top);
        moved = text(rectIn(setUp, client));

        // The Output tab dragged to the left edge of the layout area makes a
        // frame of its own there; the rail between the two frames is then
        // dragged 100 pixels to the right.
        HWND output = descendantTitled(setUp, "Output");
        HWND layoutArea = descendantTitled(setUp, "Frame Holder");
        ASSERT_TRUE(output && layoutArea);
        RECT tabs = rectIn(GetParent(output), nullptr);
        RECT shown = rectIn(output, nullptr);
        int tabX = tabs.left + 45, tabY = shown.top - 8;
        mouseTo(first.process.hProcess, tabX, tabY);
        mouseButton(first.process.hProcess, true);
        for (int step = 1; step <= 4; ++step)
            mouseTo(first.process.hProcess, tabX, tabY + 15 * step);
        RECT areaRect;
        GetClientRect(layoutArea, &areaRect);
        POINT edge = {1, areaRect.bottom / 2};
        ClientToScreen(layoutArea, &edge);
        mouseTo(first.process.hProcess, edge.x + 20, edge.y);
        mouseTo(first.process.hProcess, edge.x, edge.y);
        mouseButton(first.process.hProcess, false);
        // A frame and its panel are laid out one after the other: the state
        // to wait for is the panel filling its frame's content across.
        auto settled = [&](RECT& frameRect, RECT& panelRect) {
            frameRect = rectIn(GetParent(output), nullptr);
            panelRect = rectIn(output, nullptr);
            return panelRect.left == frameRect.left + 3 && panelRect.right == frameRect.right - 3;
        };
        RECT left = tabs;
        int middle = (tabs.left + tabs.right) / 2;
        for (DWORD waited = 0; waited < kWaitMs && !(settled(left, shown) && shown.right < middle);
             waited += 20) {
            Sleep(20);
        }
        ASSERT_LT(shown.right, middle) << "the tab made no frame";
        int railX = left.right - 2, railY = (left.top + left.bottom) / 2;
        mouseTo(first.process.hProcess, railX, railY);
        mouseButton(first.process.hProcess, true);
        for (int step = 1; step <= 10; ++step)
            mouseTo(first.process.hProcess, railX + 10 * step, railY);
        mouseButton(first.process.hProcess, false);
        mouseTo(first.process.hProcess, GetSystemMetrics(SM_CXSCREEN) - 2,
                GetSystemMetrics(SM_CYSCREEN) - 2);
        RECT split = shown, movedFrame = left;
        for (DWORD waited = 0;
             waited < kWaitMs && !(settled(movedFrame, split) && split.right == shown.right + 100);
             waited += 20) {
            Sleep(20);
        }
        EXPECT_EQ(shown.left, split.left);
        EXPECT_EQ(shown.right + 100, split.right);
        arrangedRect = rectIn(output, setUp);
        arranged = text(arrangedRect);
        Sleep(300);  // the last paint reaches the display
        shot = captureScreen(rectIn(setUp, nullptr));
        ASSERT_TRUE(shot);
        EXPECT_TRUE(writeBmp(*shot, "setup_window_split.bmp"));

        PostMessageA(frame, WM_CLOSE, 0, 0);
        ASSERT_EQ(0, first.exitCode());
    }
    Program later("", Start::Later);
    ASSERT_TRUE(later.started);
    HWND frame = startNewScene(later);
    ASSERT_NE(nullptr, frame);
    HWND setUp = later.waitForSetUpWindow(frame);
    ASSERT_NE(nullptr, setUp);
    ASSERT_TRUE(later.waitForPanel(setUp, "Output"));
    EXPECT_EQ(moved, text(rectIn(setUp, GetParent(setUp))));
    // The panels are laid out after the window shows: the arrangement is
    // waited for.
    HWND output = descendantTitled(setUp, "Output");
    ASSERT_NE(nullptr, output);
    for (DWORD waited = 0; waited < kWaitMs && text(rectIn(output, setUp)) != arranged;
         waited += 20) {
        Sleep(20);
    }
    EXPECT_EQ(arranged, text(rectIn(output, setUp)));

    // Panel > Output from the keyboard: the panel in front of its frame
    // leaves the layout; chosen again, it comes back where it was.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bool shownBefore = IsWindowVisible(output) != 0;
        key(later.process.hProcess, VK_MENU, false);
        key(later.process.hProcess, 'P', false);
        key(later.process.hProcess, 'P', true);
        key(later.process.hProcess, VK_MENU, true);
        ASSERT_NE(nullptr, later.waitForWindow([](HWND hwnd) {
            return className(hwnd) == "#32768";
        })) << "no Panel menu";
        key(later.process.hProcess, VK_RETURN, false);
        key(later.process.hProcess, VK_RETURN, true);
        for (DWORD waited = 0; waited < kWaitMs && (IsWindowVisible(output) != 0) == shownBefore;
             waited += 20) {
            Sleep(20);
        }
        EXPECT_NE(shownBefore, IsWindowVisible(output) != 0);
        if (round == 0) {
            Sleep(300);  // the last paint reaches the display
            std::unique_ptr<qvPicture> shot = captureScreen(rectIn(setUp, nullptr));
            ASSERT_TRUE(shot);
            EXPECT_TRUE(writeBmp(*shot, "setup_window_toggled.bmp"));
        }
    }
    // Back on the left, as its stored fractions place it (the layout
    // splits the area in halves for a panel without a preferred width).
    RECT whole = rectIn(setUp, setUp);
    int middle = (whole.left + whole.right) / 2;
    RECT back = rectIn(output, setUp);
    for (DWORD waited = 0;
         waited < kWaitMs && !(back.right < middle + 10 && back.left == arrangedRect.left &&
                               back.bottom == arrangedRect.bottom);
         waited += 20) {
        Sleep(20);
        back = rectIn(output, setUp);
    }
    EXPECT_LT(back.right, middle + 10);
    EXPECT_EQ(arrangedRect.left, back.left);
    EXPECT_EQ(arrangedRect.bottom, back.bottom);
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, later.exitCode());
}

namespace {

// How many pixels of the middle of an area of the capture (its central half
// in each direction) differ from the commonest colour there: what is drawn
// over the background.
int pixelsOverBackground(qvPicture& shot, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::map<COLORREF, int> counts;
    int total = 0;
    for (int y = area.top + h / 4; y < area.bottom - h / 4; ++y)
        for (int x = area.left + w / 4; x < area.right - w / 4; ++x, ++total)
            ++counts[pixelOf(shot, x, y)];
    int commonest = 0;
    for (const auto& entry : counts) commonest = std::max(commonest, entry.second);
    return total - commonest;
}

// The pixels of the middle of area that are not the scene's background
// colour (a light grey), or 0 when that grey is not the area's commonest
// colour (the view or window is not drawn there yet).
int pixelsOverSceneBackground(qvPicture& shot, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    std::map<COLORREF, int> counts;
    int total = 0;
    for (int y = area.top + h / 4; y < area.bottom - h / 4; ++y)
        for (int x = area.left + w / 4; x < area.right - w / 4; ++x, ++total)
            ++counts[pixelOf(shot, x, y)];
    COLORREF commonest = 0;
    int most = 0;
    for (const auto& entry : counts) {
        if (entry.second > most) {
            most = entry.second;
            commonest = entry.first;
        }
    }
    const int grey = GetRValue(commonest);
    const bool sceneGrey =
        grey >= 220 && grey <= 235 && GetGValue(commonest) == grey && GetBValue(commonest) == grey;
    return sceneGrey ? total - most : 0;
}

// The visible document window (a child of the MDI client) whose title holds
// part, or null.
HWND documentWindowWith(HWND frame, const std::string& part) {
    HWND client = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    for (HWND w = client ? GetWindow(client, GW_CHILD) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && windowText(w).find(part) != std::string::npos) return w;
    return nullptr;
}

struct LargestSearch {
    HWND found;
    long area;
};

BOOL CALLBACK visitLarger(HWND hwnd, LPARAM data) {
    auto* s = reinterpret_cast<LargestSearch*>(data);
    RECT r;
    GetClientRect(hwnd, &r);
    long area = static_cast<long>(r.right) * r.bottom;
    if (IsWindowVisible(hwnd) && area > s->area) {
        s->found = hwnd;
        s->area = area;
    }
    return TRUE;
}

// The largest visible window inside parent: the 3D Preview's one view.
HWND largestVisibleDescendant(HWND parent) {
    LargestSearch search = {nullptr, 0};
    EnumChildWindows(parent, visitLarger, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The project of a user who typed "Solid" as 3D text: the word's block in
// DejaVu Sans, built into bevelled characters by the object manager, saved
// where the program's test folder keeps it. The project's path, or "".
std::string saveSolidProject(QuorvaneApp& app) {
    // The file carries the version of the program, which this test program
    // shares: a file of an older version would be converted on opening.
    readProgramVersion();
    SceneX& scene = *app.sceneManager->currentScene();
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    app.textManager->buildFontMenu(nullptr, true);
    installUiHooks(nullptr);
    TextAttr style;
    style.Name = "DejaVu Sans";
    style.Size = 72;
    auto* block = new TextBlock(&scene, "Words");
    block->addStyle(new TextAttr(style));
    for (const char* c = "Solid"; *c; ++c) block->appendChar(static_cast<unsigned char>(*c));
    app.objectManager->rebuildTextObjects(block, true, true);
    VividTextManager::systemFonts().clear();
    // A small frame, quick to render on a busy machine.
    app.sceneManager->renderer()->setOutputSize(240, 180);
    app.sceneManager->renderer()->setAntiAliasCode(1);
    char* unix = Program::unixPath(Program::dataFolder() + "\\Solid.qvp");
    std::string path = unix ? unix : "";
    HeapFree(GetProcessHeap(), 0, unix);
    PathName file;
    if (path.empty() || !file.assign(path.c_str())) return "";
    return app.sceneManager->saveProject(file, false, 0) == 0 ? path : "";
}

}  // namespace

// A user's project of bevelled 3D text, opened by the program: the 3D
// Preview shows the text, and Ctrl+R renders it into a render window.
TEST_F(AppTest, TheProgramShowsAProjectsBevelledTextAndCtrlRRendersIt) {
    std::string project = saveSolidProject(*app);
    ASSERT_FALSE(project.empty());

    // Started as the run command starts it, with the project.
    Program program("\"" + project + "\"");
    ASSERT_TRUE(program.started);
    program.answerAlert();  // QuickTime
    HWND frame = program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
    ASSERT_NE(nullptr, frame);
    HWND setUp = program.waitForSetUpWindow(frame);
    ASSERT_NE(nullptr, setUp);

    // Panel > 3D Preview brings the panel in front.
    PostMessageA(frame, WM_COMMAND, 4001 + VividFrameManager::slotOfCommandId(kPanel3DPreview), 0);
    ASSERT_TRUE(program.waitForPanel(setUp, "3D Preview"));
    HWND preview = descendantTitled(setUp, "3D Preview");
    HWND view = nullptr;
    for (DWORD waited = 0; waited < kWaitMs && view == nullptr; waited += 100) {
        view = largestVisibleDescendant(preview);
        if (view == nullptr) program.waitForEnd(100);
    }
    ASSERT_NE(nullptr, view);
    RECT area;
    GetWindowRect(setUp, &area);
    RECT viewArea = rectIn(view, nullptr);
    OffsetRect(&viewArea, -area.left, -area.top);
    // The view is drawn when it is in front and its middle shows the
    // scene's grey with the letters over it.
    POINT middle = {(viewArea.left + viewArea.right) / 2 + area.left,
                    (viewArea.top + viewArea.bottom) / 2 + area.top};
    std::unique_ptr<qvPicture> shot;
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        // The whole window is taken once the program has painted all it had
        // to paint, not only the view: the tabs and the tool bar follow.
        WaitForInputIdle(program.process.hProcess, kWaitMs);
        syncWith(program.process.hProcess);
        HWND atMiddle = WindowFromPoint(middle);
        shot = atMiddle == view || IsChild(view, atMiddle) ? captureScreen(area) : nullptr;
        if (shot && pixelsOverSceneBackground(*shot, viewArea) > 100) break;
        program.waitForEnd(100);
    }
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "setup_window_text.bmp"));
    EXPECT_GT(pixelsOverSceneBackground(*shot, viewArea), 100) << "the view shows no text";

    // Ctrl+R, pressed as a user presses it, renders the frame into a
    // render window named after the project.
    SetForegroundWindow(frame);
    key(program.process.hProcess, VK_CONTROL, false);
    key(program.process.hProcess, 'R', false);
    key(program.process.hProcess, 'R', true);
    key(program.process.hProcess, VK_CONTROL, true);
    HWND rendered = nullptr;
    for (DWORD waited = 0; waited < kWaitMs && rendered == nullptr; waited += 100) {
        rendered = documentWindowWith(frame, " - Render ");
        if (rendered == nullptr) program.waitForEnd(100);
    }
    ASSERT_NE(nullptr, rendered) << "no render window";
    EXPECT_EQ(0u, windowText(rendered).find("Solid")) << windowText(rendered);
    // Its picture, on top of the set-up window, shows the letters.
    RECT frameArea;
    GetWindowRect(frame, &frameArea);
    RECT client;
    GetClientRect(rendered, &client);
    POINT origin = {0, 0};
    ClientToScreen(rendered, &origin);
    RECT picture = {origin.x - frameArea.left, origin.y - frameArea.top,
                    origin.x - frameArea.left + client.right,
                    origin.y - frameArea.top + client.bottom};
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        WaitForInputIdle(program.process.hProcess, kWaitMs);
        syncWith(program.process.hProcess);
        shot = captureScreen(frameArea);
        if (shot && pixelsOverSceneBackground(*shot, picture) > 100) break;
        program.waitForEnd(100);
    }
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "render_window_text.bmp"));
    EXPECT_GT(pixelsOverSceneBackground(*shot, picture), 100) << "the render shows no text";

    // Viewing and rendering change nothing: closing ends the program
    // without a save question.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
}
