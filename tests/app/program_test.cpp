// Starts the built program as a separate process, the way the run command
// does, with the user's data and documents folders inside the build folder,
// and drives it through its windows: the QuickTime alert, the splash, the
// start-up dialog, the frame window with its menus, and closing it. A
// picture of the running main window is kept as artefacts/main_window.bmp.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "win32_gtest.h"

namespace {

constexpr DWORD kWaitMs = 30000;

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

// The program running with its own data folders; ended (if still running)
// when the test is done.
class Program {
public:
    explicit Program(const std::string& arguments) {
        std::string base = currentFolder() + "\\program_data";
        CreateDirectoryA(base.c_str(), nullptr);
        CreateDirectoryA((base + "\\documents").c_str(), nullptr);
        char* unixBase = unixPath(base);
        std::string data = unixBase ? unixBase : "";
        SetEnvironmentVariableA("XDG_DATA_HOME", data.c_str());
        SetEnvironmentVariableA("XDG_DOCUMENTS_DIR", (data + "/documents").c_str());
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

    // Waits for a visible top-level window of the program that the test
    // accepts; null after the time-out or when the program ended.
    HWND waitForWindow(const std::function<bool(HWND)>& accept) const {
        for (DWORD waited = 0; waited < kWaitMs; waited += 50) {
            Search search = {this, &accept, nullptr};
            EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
            if (search.found) return search.found;
            if (WaitForSingleObject(process.hProcess, 50) != WAIT_TIMEOUT) return nullptr;
        }
        return nullptr;
    }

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
        if (WaitForSingleObject(process.hProcess, kWaitMs) != WAIT_OBJECT_0) return -1;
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
    return FindWindowExA(parent, nullptr, "Button", text);
}

bool isStartupDialog(HWND hwnd) {
    return childWithText(hwnd, "New Scene") != nullptr;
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

bool writeScreenBmp(const RECT& area, const std::string& path) {
    int w = area.right - area.left, h = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    int rowBytes = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes * h);
    FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
              std::fwrite(bits, static_cast<size_t>(rowBytes * h), 1, out) == 1;
    if (out) ok = std::fclose(out) == 0 && ok;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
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
    HWND newScene = childWithText(startup, "New Scene");
    PostMessageA(startup, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(newScene), BN_CLICKED),
                 reinterpret_cast<LPARAM>(newScene));

    HWND frame = program.waitForWindow([](HWND hwnd) { return className(hwnd) == "qvAppframe"; });
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("Solidarium", windowText(frame));
    // The set-up window shows once the main loop runs.
    HWND setUp = program.waitForWindow([&](HWND hwnd) {
        return hwnd != frame && className(hwnd) == "__qvWindowClassName" && !isSplash(hwnd) &&
               !isStartupDialog(hwnd);
    });
    EXPECT_NE(nullptr, setUp);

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
    EXPECT_TRUE(writeScreenBmp(area, "main_window.bmp"));

    // An unchanged scene closes without a question.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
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
    HWND quit = childWithText(startup, "Quit");
    PostMessageA(startup, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(quit), BN_CLICKED),
                 reinterpret_cast<LPARAM>(quit));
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
    program.waitForWindow([&](HWND hwnd) {
        return hwnd != frame && className(hwnd) == "__qvWindowClassName" && !isSplash(hwnd);
    });
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, program.exitCode());
}
