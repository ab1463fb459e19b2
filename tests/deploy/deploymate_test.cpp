// Deploymate: the copy of the run-time library on folders the tests make,
// the built program run under Wine against the prefix's system folders, and
// its About box opened through the window procedure.
#include "win32_gtest.h"
// clang-format off
#include "deploy/deploymate.h"
// clang-format on

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/dialog_hook.h"

namespace {

// A fresh folder under /tmp (named with the given UTF-8 leaf inside it),
// removed with everything in it at the end.
class Scratch {
public:
    explicit Scratch(const std::string& leaf = "") {
        char pattern[] = "/tmp/qvdeploy-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        path_ = leaf.empty() ? root_ : root_ + "/" + leaf;
        ::mkdir(path_.c_str(), 0755);
    }
    ~Scratch() {
        ::nftw(
            root_.c_str(),
            [](const char* file, const struct stat*, int, struct FTW*) {
                return std::remove(file);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }
    // The folder as Windows names it (drive Z: is the file system's root).
    WString windowsPath() const { return windowsPathOf(path_); }
    static WString windowsPathOf(const std::string& unixPath) {
        std::string dos = "Z:" + unixPath;
        for (char& c : dos)
            if (c == '/') c = '\\';
        return toWide(dos.c_str());
    }

private:
    std::string root_;
    std::string path_;
};

void makeFolders(const std::string& path) {
    for (size_t at = 1; at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The file's bytes; "<missing>" when it does not open.
std::string readBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return "<missing>";
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// Puts a test library (never a real one) into "install files" of folder.
void stageLibrary(const std::string& folder, const char* system, const std::string& bytes) {
    std::string dir = folder + "/install files/" + system;
    makeFolders(dir);
    writeBytes(dir + "/vcomp100.dll", bytes);
}

}  // namespace

TEST(Deploymate, CopiesEachLibraryOnlyWhereNoneIsYet) {
    Scratch source, system32, syswow64;
    stageLibrary(source.path(), "System32", "test library 64");

    // Only the System32 copy is there: it is copied, the missing one is no
    // failure.
    EXPECT_TRUE(
        copyRuntimeLibraries(source.windowsPath(), system32.windowsPath(), syswow64.windowsPath()));
    EXPECT_EQ("test library 64", readBytes(system32.path() + "/vcomp100.dll"));
    EXPECT_EQ("<missing>", readBytes(syswow64.path() + "/vcomp100.dll"));

    // A second run changes nothing: a library already in place, whatever it
    // holds, stays.
    writeBytes(system32.path() + "/vcomp100.dll", "the system's own");
    stageLibrary(source.path(), "SysWOW64", "test library 32");
    writeBytes(syswow64.path() + "/vcomp100.dll", "older");
    EXPECT_TRUE(
        copyRuntimeLibraries(source.windowsPath(), system32.windowsPath(), syswow64.windowsPath()));
    EXPECT_EQ("the system's own", readBytes(system32.path() + "/vcomp100.dll"));
    EXPECT_EQ("older", readBytes(syswow64.path() + "/vcomp100.dll"));
}

TEST(Deploymate, FindsItsSourcesInAFolderWithNonAsciiLetters) {
    Scratch source("D\xC3\xA9p\xC3\xB4t \xCE\xA9"), system32, syswow64;
    stageLibrary(source.path(), "System32", "sixty-four");
    stageLibrary(source.path(), "SysWOW64", "thirty-two");
    EXPECT_TRUE(
        copyRuntimeLibraries(source.windowsPath(), system32.windowsPath(), syswow64.windowsPath()));
    EXPECT_EQ("sixty-four", readBytes(system32.path() + "/vcomp100.dll"));
    EXPECT_EQ("thirty-two", readBytes(syswow64.path() + "/vcomp100.dll"));
}

TEST(Deploymate, ACopyThatCannotBeMadeIsAFailure) {
    Scratch source, system32;
    stageLibrary(source.path(), "SysWOW64", "thirty-two");
    // The source is there and the destination folder is not: reported, and
    // the other copy (no source) still counts as done.
    EXPECT_FALSE(copyRuntimeLibraries(source.windowsPath(), system32.windowsPath(),
                                      Scratch::windowsPathOf(system32.path() + "/missing")));
    EXPECT_EQ("<missing>", readBytes(system32.path() + "/vcomp100.dll"));
}

namespace {

// The prefix's system folders, and the library the prefix came with.
std::string prefixFolder(const char* name) {
    const char* prefix = std::getenv("WINEPREFIX");
    return std::string(prefix != nullptr ? prefix : "") + "/drive_c/windows/" + name;
}

// Runs the built program with folder as its current folder; its exit code,
// or -1 when it did not start.
long runProgram(const Scratch& folder) {
    WString program = Scratch::windowsPathOf(DEPLOYMATE_PROGRAM);
    WString line = toWide("\"") + program + toWide("\"");
    std::vector<WCHAR> command(line.begin(), line.end());
    command.push_back(0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    WString current = folder.windowsPath();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        win32Text(current), &startup, &process))
        return -1;
    // The program ends by itself; the test's own time limit ends a hang.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<long>(code);
}

// Removes the test library from the prefix's 32-bit system folder when the
// test ends, whatever it found.
struct RemoveAfterwards {
    std::string path;
    ~RemoveAfterwards() { std::remove(path.c_str()); }
};

}  // namespace

TEST(Deploymate, TheProgramPutsTheMissingLibraryIntoTheSystemFolders) {
    const std::string system32 = prefixFolder("system32") + "/vcomp100.dll";
    const std::string syswow64 = prefixFolder("syswow64") + "/vcomp100.dll";
    const std::string before = readBytes(system32);
    ASSERT_NE("<missing>", before) << "the prefix's own library";
    ASSERT_EQ("<missing>", readBytes(syswow64));
    RemoveAfterwards cleanup{syswow64};
    Scratch folder;
    stageLibrary(folder.path(), "System32", "test library 64");
    stageLibrary(folder.path(), "SysWOW64", "test library 32");

    EXPECT_EQ(0, runProgram(folder));
    EXPECT_EQ(before, readBytes(system32));
    EXPECT_EQ("test library 32", readBytes(syswow64));

    stageLibrary(folder.path(), "SysWOW64", "a newer test library");
    EXPECT_EQ(0, runProgram(folder));
    EXPECT_EQ(before, readBytes(system32));
    EXPECT_EQ("test library 32", readBytes(syswow64));
}

namespace {

// A picture of a window as the screen shows it, kept as a 24-bit BMP file.
bool keepPicture(HWND window, const char* path) {
    RECT r;
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + rowBytes * h;
    FILE* out = std::fopen(path, "wb");
    bool written = out != nullptr;
    if (out != nullptr) {
        std::fwrite(&file, sizeof file, 1, out);
        std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        std::fwrite(bits, rowBytes, h, out);
        std::fclose(out);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

void clickScreen(int x, int y) {
    SetCursorPos(x, y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof input[0]);
}

struct AboutBoxSeen {
    std::string caption;
    std::string text;
    bool icon = false;
    bool pictureKept = false;
};

BOOL CALLBACK readChild(HWND child, LPARAM data) {
    auto* seen = reinterpret_cast<AboutBoxSeen*>(data);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (std::string(className) != "Static") return TRUE;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen->icon = SendMessageA(child, STM_GETICON, 0, 0) != 0;
    } else {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        seen->text = text;
    }
    return TRUE;
}

}  // namespace

TEST(Deploymate, ItsWindowOpensTheAboutBoxThatOkClosesAndExitEndsIt) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    deploymateInstance = instance;
    ASSERT_NE(0, registerWindowClass(instance));
    HWND window = CreateWindowExW(
        0, win32Text(toWide("DEPLOYMATE")), win32Text(toWide("Deploymate")), WS_OVERLAPPEDWINDOW,
        CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, instance, nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_NE(nullptr, GetMenu(window));
    EXPECT_NE(nullptr, LoadAcceleratorsW(instance, MAKEINTRESOURCEW(kAcceleratorsId)));

    AboutBoxSeen seen;
    Later later;
    // Reads the box, keeps its picture and presses OK with the mouse. The
    // box is shown first: its modal loop would show it only once no message
    // waits.
    std::function<void(HWND)> act = [&](HWND dialog) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetForegroundWindow(dialog);
        UpdateWindow(dialog);
        char caption[64] = {};
        GetWindowTextA(dialog, caption, sizeof caption);
        seen.caption = caption;
        EnumChildWindows(dialog, readChild, reinterpret_cast<LPARAM>(&seen));
        seen.pictureKept = keepPicture(dialog, "deploymate_about.bmp");
        RECT ok;
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        clickScreen((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
    };
    DialogHook hook([&](HWND dialog) { later.run([&, dialog] { act(dialog); }); });
    ASSERT_TRUE(hook.installed());
    // Returns once the About box is closed.
    EXPECT_EQ(0, SendMessageW(window, WM_COMMAND, kAboutCommand, 0));
    EXPECT_EQ("About Deploymate", seen.caption);
    EXPECT_EQ("Deploymate, Version 1.0", seen.text);
    EXPECT_TRUE(seen.icon);
    EXPECT_TRUE(seen.pictureKept);

    EXPECT_EQ(0, SendMessageW(window, WM_COMMAND, kExitCommand, 0));
    EXPECT_FALSE(IsWindow(window));
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
