// The file dialogs run for real: each test answers the system dialog from a CBT hook and a
// deferred step that runs inside the dialog's own modal loop, once its child template is up.
#include "toolkit/file_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/file_ref.h"
#include "dialog_hook.h"
#include "screen_capture.h"
#include "toolkit/illustrator_preview.h"
#include "win32_gtest.h"

namespace {

constexpr int kFileNameBox = 1148;  // the system dialog's file-name combo box
constexpr int kFileTypeBox = 1136;  // its file-type list
constexpr FileType kTarga = 7;
constexpr FileType kProject = 19;
constexpr FileType kAllFiles = 34;

// The host folder the test program started in, where its pictures are kept.
const std::string& artefactFolder() {
    static const std::string folder = [] {
        char current[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof current, current);
        std::string path = std::string(current).substr(2);  // drive Z: is the host's root
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        return path;
    }();
    return folder;
}

// The child template dialog inside a file dialog.
HWND templateOf(HWND dialog) {
    return FindWindowExA(dialog, nullptr, "#32770", nullptr);
}

void typeFileName(HWND dialog, const std::string& name) {
    SendMessageA(dialog, CDM_SETCONTROLTEXT, kFileNameBox, reinterpret_cast<LPARAM>(name.c_str()));
}

std::string selectedType(HWND dialog) {
    HWND box = GetDlgItem(dialog, kFileTypeBox);
    LRESULT row = SendMessageA(box, CB_GETCURSEL, 0, 0);
    char text[260] = {};
    SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
    return text;
}

// Picks a row of the file-type list as the user would.
void selectType(HWND dialog, int row) {
    HWND box = GetDlgItem(dialog, kFileTypeBox);
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, CBN_SELENDOK),
                 reinterpret_cast<LPARAM>(box));
}

// Clicks a check box or radio button of the child template.
void click(HWND child, int id) {
    HWND button = GetDlgItem(child, id);
    LONG style = GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_AUTOCHECKBOX) {
        bool on = SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SendMessageA(button, BM_SETCHECK, on ? BST_UNCHECKED : BST_CHECKED, 0);
    }
    SendMessageA(child, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool checked(HWND child, int id) {
    return IsDlgButtonChecked(child, id) == BST_CHECKED;
}

bool enabled(HWND child, int id) {
    return IsWindowEnabled(GetDlgItem(child, id)) != FALSE;
}

// Keeps a picture of the dialog as it is on the display in the test program's folder.
void keepPicture(HWND dialog, const std::string& file) {
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::unique_ptr<qvPicture> shot = captureWindow(dialog);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, artefactFolder() + "/" + file));
}

class FileDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        installFileDialogs(&toolkitFileDialogs());
        artefactFolder();
        // The dialogs move the current folder to the chosen file's: each test starts again
        // from the test program's folder.
        SetCurrentDirectoryA(startFolder().c_str());
        windowsFolder = startFolder() + "\\dialog_files";
        CreateDirectoryA(windowsFolder.c_str(), nullptr);
        // The test folder lies on drive Z:, which Wine maps to the host's root.
        ASSERT_EQ("Z:", windowsFolder.substr(0, 2));
        hostFolder = windowsFolder.substr(2);
        for (char& c : hostFolder) {
            if (c == '\\') c = '/';
        }
    }
    void TearDown() override {
        installFileDialogs(nullptr);
        SetCurrentDirectoryA(startFolder().c_str());
    }
    static const std::string& startFolder() {
        static const std::string folder = [] {
            char current[MAX_PATH] = {};
            GetCurrentDirectoryA(sizeof current, current);
            return std::string(current);
        }();
        return folder;
    }

    // The file's host path and the Windows path the user would type for it.
    std::string hostPath(const std::string& name) const { return hostFolder + "/" + name; }
    std::string typedPath(const std::string& name) const { return windowsFolder + "\\" + name; }
    void makeFile(const std::string& name, const std::string& bytes) const {
        FILE* out = std::fopen(hostPath(name).c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }

    std::string windowsFolder;
    std::string hostFolder;
    Later later;
};

// An Illustrator header with a 40 x 30 thumbnail: a palette where entry 1 is red and entry 2
// blue, run-length coded as a red upper half and a blue lower half.
std::string illustratorFile() {
    std::string data(256 * 3 * 2, '0');
    auto setHex = [&](size_t byte, const char* hex) { data.replace(byte * 2, 2, hex); };
    setHex(3, "FF");                                       // entry 1: red
    setHex(6 + 2, "FF");                                   // entry 2: blue
    data += "524C45";                                      // "RLE"
    for (int i = 0; i < 600 / 200; ++i) data += "FDC801";  // 600 red
    for (int i = 0; i < 600 / 200; ++i) data += "FDC802";  // 600 blue
    std::string text =
        "%!PS-Adobe-3.0\r\n%AI7_Thumbnail: 40 30 8\r\n%%BeginData: " + std::to_string(data.size()) +
        " Hex Bytes\r\n";
    for (size_t i = 0; i < data.size(); i += 64) text += "%" + data.substr(i, 64) + "\r\n";
    return text + "%%EndData\r\n%%EndComments\r\n";
}

}  // namespace

TEST_F(FileDialogsTest, OpenDialogShowsItsPromptAndReturnsTheHostPath) {
    makeFile("a.tga", "picture");
    std::string title, prompt;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            title = windowText(dialog);
            prompt = windowText(GetDlgItem(templateOf(dialog), kPromptItem));
            keepPicture(dialog, "open_dialog.bmp");
            typeFileName(dialog, typedPath("a.tga"));
            pressButton(dialog, IDOK);
        });
    });
    const FileType ids[] = {kTarga, kProject};
    qvFileSpec dialogFile;
    EXPECT_TRUE(dialogFile.chooseFileToOpen(2, ids, "Pick a picture", "Opening"));
    EXPECT_EQ("Opening", title);
    EXPECT_EQ("Pick a picture", prompt);
    EXPECT_EQ(hostPath("a.tga"), dialogFile.getPath());
    EXPECT_STREQ("a.tga", dialogFile.getFileName());
}

TEST_F(FileDialogsTest, CancelledSaveReportsTheFirstKindAndRowZero) {
    DialogHook hook([&](HWND dialog) { later.run([dialog] { pressButton(dialog, IDCANCEL); }); });
    const FileType ids[] = {kProject, kTarga, kAllFiles};
    qvFileSpec dialogFile("/home/u/old.qvp");
    FileType chosenId = kAllFiles;
    int position = 2;
    EXPECT_FALSE(dialogFile.chooseFileToSave(3, ids, "Save", "x", &chosenId, &position));
    EXPECT_EQ(kProject, chosenId);
    EXPECT_EQ(0, position);
    EXPECT_STREQ("", dialogFile.getPath());
}

TEST_F(FileDialogsTest, SaveReportsTheChosenRow) {
    std::string startType;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            startType = selectedType(dialog);
            selectType(dialog, 1);
            typeFileName(dialog, typedPath("shot.tga"));
            pressButton(dialog, IDOK);
        });
    });
    const FileType ids[] = {kProject, kTarga};
    qvFileSpec dialogFile;
    FileType chosenId = 0;
    int position = 0;
    EXPECT_TRUE(dialogFile.chooseFileToSave(2, ids, "Save", "x", &chosenId, &position));
    EXPECT_EQ("Solidarium Project (.qvp)", startType);
    EXPECT_EQ(kTarga, chosenId);
    EXPECT_EQ(1, position);
    EXPECT_EQ(hostPath("shot.tga"), dialogFile.getPath());
}

TEST_F(FileDialogsTest, LocateOffersSkipAndHandsSkipAllBack) {
    std::string cancelText, skipAllText;
    bool skipAllVisible = false;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            HWND child = templateOf(dialog);
            cancelText = windowText(GetDlgItem(dialog, IDCANCEL));
            skipAllText = windowText(GetDlgItem(child, kSkipAllBox));
            skipAllVisible = IsWindowVisible(GetDlgItem(child, kSkipAllBox));
            click(child, kSkipAllBox);
            pressButton(dialog, IDCANCEL);
        });
    });
    const FileType ids[] = {kTarga};
    qvFileSpec dialogFile;
    bool skipAll = false;
    EXPECT_FALSE(dialogFile.locateFile(1, ids, "Where is sky.tga?", skipAll));
    EXPECT_EQ("Skip", cancelText);
    EXPECT_EQ("Skip All", skipAllText);
    EXPECT_TRUE(skipAllVisible);
    EXPECT_TRUE(skipAll);
}

TEST_F(FileDialogsTest, IllustratorDialogPreviewsTheThumbnailAndLinksItsOptions) {
    makeFile("logo.ai", illustratorFile());
    // The dialog opens in the current folder; the user picks a file listed there.
    SetCurrentDirectoryA(windowsFolder.c_str());
    bool layersAfterCycle = false, cycleHidden = true;
    int previewWidth = 0;
    COLORREF upper = 0, lower = 0;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            HWND child = templateOf(dialog);
            cycleHidden = !IsWindowVisible(GetDlgItem(child, kLayerCycleBox));
            click(child, kLayerCycleBox);
            layersAfterCycle = checked(child, kOpenAsLayersBox);
            // The user picks the file: the dialog tells the hook of the new selection.
            typeFileName(dialog, "logo.ai");
            NMHDR notice = {dialog, 0, static_cast<UINT>(CDN_SELCHANGE)};
            SendMessageA(child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));

            if (illustratorPreviewPicture()) previewWidth = illustratorPreviewPicture()->getWidth();
            keepPicture(dialog, "illustrator_dialog.bmp");
            std::unique_ptr<qvPicture> shot = captureWindow(dialog);
            if (shot && illustratorPreviewWindow()) {
                // The 40 x 30 picture is centred in the 126-pixel square inside the frame.
                POINT origin = originInCapture(dialog, illustratorPreviewWindow());
                upper = pixelOf(*shot, origin.x + 1 + 43 + 20, origin.y + 1 + 48 + 5);
                lower = pixelOf(*shot, origin.x + 1 + 43 + 20, origin.y + 1 + 48 + 25);
            }
            pressButton(dialog, IDOK);
        });
    });
    qvFileSpec dialogFile;
    bool layers = false, cycle = false, colours = true, dismantle = true, centre = false;
    EXPECT_TRUE(
        dialogFile.chooseIllustratorFile(false, true, layers, cycle, colours, dismantle, centre));
    EXPECT_FALSE(cycleHidden);
    EXPECT_TRUE(layersAfterCycle);
    EXPECT_TRUE(layers);
    EXPECT_TRUE(cycle);
    EXPECT_FALSE(colours);
    EXPECT_FALSE(dismantle);
    EXPECT_TRUE(centre);
    EXPECT_EQ(40, previewWidth);
    EXPECT_EQ(RGB(255, 0, 0), upper);
    EXPECT_EQ(RGB(0, 0, 255), lower);
    EXPECT_EQ(hostPath("logo.ai"), dialogFile.getPath());
}

TEST_F(FileDialogsTest, ImportAfterAnObjImportStartsOnTheObjRow) {
    std::string type, scaleText;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            type = selectedType(dialog);
            scaleText = windowText(GetDlgItem(templateOf(dialog), kScaleEdit));
            pressButton(dialog, IDCANCEL);
        });
    });
    qvFileSpec dialogFile;
    float scale = 2.5f;
    bool centre = true;
    EXPECT_FALSE(dialogFile.chooseModelToImport("Import", 3, scale, centre));
    EXPECT_EQ("Maya/Wavefront Models (*.obj)", type);
    EXPECT_EQ("250.000", scaleText);
    EXPECT_FLOAT_EQ(2.5f, scale);
}

TEST_F(FileDialogsTest, ExportFollowsTheChosenTypeAndDisablesOptionsForOwnObjects) {
    std::string type;
    bool enabledFor3ds = false, disabledForOwn = false;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            HWND child = templateOf(dialog);
            type = selectedType(dialog);
            enabledFor3ds = enabled(child, kFirstQualityButton) &&
                            enabled(child, kSecondQualityButton) &&
                            enabled(child, kBakeTransformsBox) && enabled(child, kScaleEdit);
            selectType(dialog, 0);
            disabledForOwn = !enabled(child, kFirstQualityButton) &&
                             !enabled(child, kSecondQualityButton) &&
                             !enabled(child, kBakeTransformsBox) && !enabled(child, kScaleEdit);
            selectType(dialog, 3);
            click(child, kVisibleObjectsButton);
            typeFileName(dialog, typedPath("model.OBJ"));
            pressButton(dialog, IDOK);
        });
    });
    qvFileSpec dialogFile;
    int selection = 0, quality = 0;
    bool bake = false;
    float scale = 1.0f;
    EXPECT_TRUE(
        dialogFile.chooseModelExportFile("Export", 6, selection, quality, bake, scale, true));
    EXPECT_EQ("3D Studio Models (*.3ds)", type);
    EXPECT_TRUE(enabledFor3ds);
    EXPECT_TRUE(disabledForOwn);
    EXPECT_EQ(hostPath("model.3ds"), dialogFile.getPath());
    EXPECT_STREQ("model.3ds", dialogFile.getFileName());
    EXPECT_EQ(2, selection);
}

// The host path of the folder the chooser's tree has selected: the names of the selected item
// and its parents below the item of drive Z:, which Wine maps to the host's root.
std::string shownFolder(HWND dialog) {
    HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
    std::string path;
    for (HTREEITEM item = TreeView_GetSelection(tree); item;
         item = TreeView_GetParent(tree, item)) {
        char text[MAX_PATH] = {};
        TVITEMA info = {};
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
        std::string name = text;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, "(Z:)") == 0) {
            return path.empty() ? "/" : path;
        }
        path = "/" + name + path;
    }
    return "";  // not below drive Z:
}

// Presses a button of a dialog once the dialog shows what the test waits for: the check runs
// from a timer of the dialog's own modal loop, so the dialog goes on filling itself meanwhile.
class PressWhen {
public:
    PressWhen(HWND dialog, int button, std::function<bool()> ready)
        : dialog_(dialog), button_(button), ready_(std::move(ready)) {
        current() = this;
        SetTimer(nullptr, 0, 10, tick);
    }
    ~PressWhen() { current() = nullptr; }

private:
    static PressWhen*& current() {
        static PressWhen* pending = nullptr;
        return pending;
    }
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
        PressWhen* self = current();
        if (self == nullptr || !IsWindow(self->dialog_)) {
            KillTimer(nullptr, timer);
            return;
        }
        // The shell lists new folders when it gets to them, which takes
        // long on a busy machine: the press waits for the state, however
        // long (the test's own time limit ends a dialog that never gets
        // there).
        if (!self->ready_()) return;
        KillTimer(nullptr, timer);
        current() = nullptr;
        pressButton(self->dialog_, self->button_);
    }
    HWND dialog_;
    int button_;
    std::function<bool()> ready_;
};

TEST_F(FileDialogsTest, FolderChooserStartsAtTheCurrentPath) {
    // Folders made a moment ago, which the shell has not listed yet, at several depths and
    // with awkward names, and a folder of the system, which it has. Not the build folder: the
    // chooser refills its tree when anything below the folder it shows changes, and the
    // harness's own prefix lies in the build folder.
    std::string fresh = hostFolder + "/chooser-" + std::to_string(GetCurrentProcessId());
    std::string systemFolder = "/usr/share";
    const std::string folders[] = {
        systemFolder,
        fresh,
        fresh + "/one/two/three/four/five",
        fresh + "/with a blank",
        fresh + "/.hidden/inner",
    };
    for (const std::string& folder : folders) {
        std::string windowsPath = "Z:" + folder;
        for (char& c : windowsPath) {
            if (c == '/') c = '\\';
        }
        SHCreateDirectoryExA(nullptr, windowsPath.c_str(), nullptr);
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        qvFileSpec dialogFile(folder.c_str());
        std::unique_ptr<PressWhen> press;
        DialogHook hook([&](HWND dialog) {
            press = std::make_unique<PressWhen>(
                dialog, IDOK, [&, dialog] { return shownFolder(dialog) == folder; });
        });
        EXPECT_TRUE(dialogFile.chooseFolder("Choose the maps folder", true));
        EXPECT_EQ(folder, dialogFile.getPath());
        EXPECT_STRNE("", dialogFile.getFileName());  // the name the dialog shows for it
    }
    {
        DialogHook hook(
            [&](HWND dialog) { later.run([dialog] { pressButton(dialog, IDCANCEL); }); });
        qvFileSpec dialogFile(systemFolder.c_str());
        EXPECT_FALSE(dialogFile.chooseFolder("Choose the maps folder", true));
        EXPECT_STREQ("", dialogFile.getPath());
    }
    std::string windowsFresh = "Z:" + fresh;
    for (char& c : windowsFresh) {
        if (c == '/') c = '\\';
    }
    windowsFresh.push_back('\0');  // the shell takes a list of paths, ended by an empty one
    SHFILEOPSTRUCTA remove = {};
    remove.wFunc = FO_DELETE;
    remove.pFrom = windowsFresh.c_str();
    remove.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&remove);
}

TEST_F(FileDialogsTest, FolderWithoutAHostPathIsNotChosen) {
    std::string picked;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
            HTREEITEM root = TreeView_GetRoot(tree);
            TreeView_Expand(tree, root, TVE_EXPAND);
            for (HTREEITEM item = TreeView_GetChild(tree, root); item;
                 item = TreeView_GetNextSibling(tree, item)) {
                char text[260] = {};
                TVITEMA info = {};
                info.mask = TVIF_TEXT;
                info.hItem = item;
                info.pszText = text;
                info.cchTextMax = sizeof text;
                SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
                if (std::string(text) == "My Computer") {
                    TreeView_SelectItem(tree, item);
                    picked = text;
                }
            }
            pressButton(dialog, IDOK);
        });
    });
    qvFileSpec dialogFile(hostFolder.c_str());
    EXPECT_FALSE(dialogFile.chooseFolder("Choose the maps folder", false));
    EXPECT_EQ("My Computer", picked);
    EXPECT_STREQ("", dialogFile.getPath());
    EXPECT_STREQ("", dialogFile.getFileName());
}
