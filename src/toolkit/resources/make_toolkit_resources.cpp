// Writes the toolkit's resource script and the art it names into a folder:
//   toolkit.rc      the dialog templates, the icon and the bitmap entries
//   solidarium.ico  the program's window icon (drawn here)
//   tab_*.bmp       the workspace frames' tab and scroll-strip pictures
//   *.bmp           the basic controls' pictures (spin, step, dropper, lock, dials)
//   cursor_*.cur    the workspace frames', the scene tools' and the colour controls' cursors
// Usage: make_toolkit_resources OUTPUT_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "control_pictures.h"
#include "frame_cursors.h"
#include "icon_image.h"
#include "little_endian.h"
#include "tab_pictures.h"
#include "tool_cursors.h"

namespace {

// Resource ids the toolkit code refers to.
constexpr int kWindowIconId = 209;
constexpr int kQuestionDialogId = 1000;
constexpr int kSceneNamePromptDialogId = 1083;
constexpr int kTextPromptDialogId = 1084;

struct DialogItem {
    // DEFPUSHBUTTON, PUSHBUTTON, LTEXT, EDITTEXT, AUTOCHECKBOX, RADIOBUTTON
    const char* statement;
    const char* text;  // nullptr for items without text
    int id;
    int x, y, width, height;
    const char* style;
};

struct Dialog {
    int id;
    int width, height;
    const char* caption;  // nullptr for the file dialogs' child templates
    std::vector<DialogItem> items;
};

// The question dialog: the first answer on the right, the third on the left.
const Dialog kQuestionDialog = {
    kQuestionDialogId,
    231,
    117,
    "Quorvane",
    {
        {"DEFPUSHBUTTON", "OK", 1, 165, 90, 50, 14, "WS_TABSTOP"},
        {"PUSHBUTTON", "Cancel", 2, 92, 90, 50, 14, "WS_TABSTOP"},
        {"PUSHBUTTON", "Button3", 10, 23, 90, 50, 14, "WS_TABSTOP"},
        {"LTEXT", "Static", 11, 13, 7, 211, 72, "WS_GROUP"},
    },
};

// The one-line text prompts: prompt text in 1004, entry in 1003. 1084 is the
// program's prompt for names and numbers, 1083 the scene model's prompt for
// a new name; both have the same look.
const std::vector<DialogItem> kTextPromptItems = {
    {"DEFPUSHBUTTON", "OK", 1, 48, 41, 50, 14, "WS_TABSTOP"},
    {"PUSHBUTTON", "Cancel", 2, 115, 41, 50, 14, "WS_TABSTOP"},
    {"LTEXT", "Prompt", 1004, 7, 7, 159, 11, "WS_GROUP"},
    {"EDITTEXT", nullptr, 1003, 16, 20, 139, 12, "ES_AUTOHSCROLL | WS_TABSTOP"},
};
const Dialog kTextPromptDialog = {kTextPromptDialogId, 172, 63, "Dialog", kTextPromptItems};
const Dialog kSceneNamePromptDialog = {kSceneNamePromptDialogId, 172, 63, "Dialog",
                                       kTextPromptItems};

// The child templates of the file dialogs: shown below the system's controls, their top line
// (1119) separating the two.
constexpr int kStatic = -1;
constexpr int kTopLine = 1119;
constexpr int kPrompt = 1004;
const DialogItem kTopLineItem = {"LTEXT", "", kTopLine, 0, 0, 300, 1, "SS_ETCHEDHORZ"};

const Dialog kPromptTemplate = {
    300,
    300,
    35,
    nullptr,
    {
        {"LTEXT", "", kPrompt, 6, 3, 285, 8, "WS_GROUP"},
        kTopLineItem,
    },
};

const Dialog kIllustratorTemplate = {
    173,
    300,
    100,
    nullptr,
    {
        {"LTEXT", "Please select an Illustrator format vector file to open.", kStatic, 6, 3, 285, 8,
         "WS_GROUP"},
        kTopLineItem,
        {"LTEXT", "", 1010, 9, 17, 85, 80, "WS_GROUP"},
        {"AUTOCHECKBOX", "Open as Layers", 1005, 105, 20, 150, 10, "WS_TABSTOP"},
        {"AUTOCHECKBOX", "Open as Layer Cycle Object", 1008, 117, 32, 150, 10, "WS_TABSTOP"},
        {"AUTOCHECKBOX", "Use Illustrator Colors", 1006, 105, 46, 150, 10, "WS_TABSTOP"},
        {"AUTOCHECKBOX", "Dismantle Incoming Groups", 1007, 105, 60, 150, 10, "WS_TABSTOP"},
        {"AUTOCHECKBOX", "Move Objects to Center", 1018, 105, 74, 150, 10, "WS_TABSTOP"},
    },
};

const Dialog kModelImportTemplate = {
    302,
    300,
    73,
    nullptr,
    {
        {"LTEXT", "Please select a file to import", kStatic, 6, 3, 285, 8, "WS_GROUP"},
        kTopLineItem,
        {"LTEXT", "", 1010, 6, 15, 1, 1, "WS_GROUP"},
        {"AUTOCHECKBOX", "Move Objects to Center", 1018, 9, 20, 120, 10, "WS_TABSTOP"},
        {"LTEXT", "Scale:", kStatic, 9, 38, 25, 8, "WS_GROUP"},
        {"EDITTEXT", nullptr, 1017, 36, 36, 50, 12, "ES_AUTOHSCROLL | WS_TABSTOP"},
    },
};

const Dialog kLocateTemplate = {
    1081,
    327,
    50,
    nullptr,
    {
        {"AUTOCHECKBOX", "Skip All", 1082, 6, 8, 60, 10, "WS_TABSTOP"},
        {"LTEXT",
         "If you decide to skip you will see a question mark on the swatch with the missing "
         "image.",
         200, 70, 4, 250, 18, "WS_GROUP"},
        {"LTEXT", "Delete the swatch and the program will stop asking.", 201, 70, 26, 250, 10,
         "WS_GROUP"},
    },
};

// The export templates differ in width and in the names of the two quality buttons.
Dialog exportTemplate(int id, int width, const char* first, const char* second) {
    return {
        id,
        width,
        82,
        nullptr,
        {
            {"LTEXT", "", kPrompt, 6, 3, width - 15, 8, "WS_GROUP"},
            kTopLineItem,
            {"LTEXT", "Export:", kStatic, 6, 17, 40, 8, "WS_GROUP"},
            {"RADIOBUTTON", "All Objects", 1011, 48, 16, 75, 10, "WS_GROUP | WS_TABSTOP"},
            {"RADIOBUTTON", "Selected Objects", 1012, 48, 28, 75, 10, "WS_TABSTOP"},
            {"RADIOBUTTON", "Visible Objects", 1013, 48, 40, 75, 10, "WS_TABSTOP"},
            {"LTEXT", "Quality:", kStatic, 130, 17, 40, 8, "WS_GROUP"},
            {"RADIOBUTTON", first, 1014, 172, 16, 60, 10, "WS_GROUP | WS_TABSTOP"},
            {"RADIOBUTTON", second, 1015, 172, 28, 60, 10, "WS_TABSTOP"},
            {"AUTOCHECKBOX", "Bake Transforms", 1016, 130, 44, 90, 10, "WS_GROUP | WS_TABSTOP"},
            {"LTEXT", "Scale:", kStatic, 6, 62, 25, 8, "WS_GROUP"},
            {"EDITTEXT", nullptr, 1017, 48, 60, 50, 12, "ES_AUTOHSCROLL | WS_TABSTOP"},
        },
    };
}

void writeDialog(std::ofstream& rc, const Dialog& d) {
    rc << d.id << " DIALOGEX 0, 0, " << d.width << ", " << d.height << "\n";
    if (d.caption) {
        rc << "STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
           << "CAPTION \"" << d.caption << "\"\n";
    } else {
        rc << "STYLE DS_3DLOOK | DS_CONTROL | DS_SETFONT | WS_CHILD | WS_VISIBLE | "
              "WS_CLIPSIBLINGS\n";
    }
    rc << "FONT 8, \"MS Sans Serif\"\n"
       << "BEGIN\n";
    for (const DialogItem& item : d.items) {
        rc << "    " << item.statement << " ";
        if (item.text) rc << "\"" << item.text << "\", ";
        rc << item.id << ", " << item.x << ", " << item.y << ", " << item.width << ", "
           << item.height << ", " << item.style << "\n";
    }
    rc << "END\n\n";
}

// The window icon: a bevelled block, lit from the top left, with an
// extruded letter-like bar across it: the program's subject in 32 x 32.
std::vector<uint8_t> drawIcon() {
    const int size = 32;
    std::vector<uint8_t> pixels;  // BGRA, bottom row first
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            int y = row;
            uint8_t r = 46, g = 58, b = 92;  // face
            int edge = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            if (edge < 3) {
                bool lit = x + y < size - 1;  // top and left bevels face the light
                r = lit ? 150 : 20;
                g = lit ? 170 : 26;
                b = lit ? 220 : 48;
            }
            bool bar = y >= 12 && y < 20 && x >= 7 && x < 25;
            bool barShadow = y >= 14 && y < 22 && x >= 9 && x < 27;
            if (barShadow && !bar) r = 18, g = 22, b = 36;
            if (bar) r = 236, g = 196, b = 64;
            pixels.push_back(b);
            pixels.push_back(g);
            pixels.push_back(r);
            pixels.push_back(255);
        }
    }
    std::vector<uint8_t> image = iconImage(pixels, size);

    std::vector<uint8_t> file;
    put16(file, 0);
    put16(file, 1);  // icon
    put16(file, 1);  // one image
    file.push_back(size);
    file.push_back(size);
    file.push_back(0);
    file.push_back(0);
    put16(file, 1);
    put16(file, 32);
    put32(file, static_cast<uint32_t>(image.size()));
    put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];

    std::vector<uint8_t> icon = drawIcon();
    std::ofstream ico(folder + "/solidarium.ico", std::ios::binary);
    ico.write(reinterpret_cast<const char*>(icon.data()),
              static_cast<std::streamsize>(icon.size()));
    if (!ico) {
        std::fprintf(stderr, "cannot write %s/solidarium.ico\n", folder.c_str());
        return 1;
    }

    std::vector<TabPicture> tabPictures = drawTabPictures();
    std::vector<TabPicture> controlPictures = drawControlPictures();
    tabPictures.insert(tabPictures.end(), controlPictures.begin(), controlPictures.end());
    std::vector<TabPicture> bars = drawWorkspaceBars();
    tabPictures.insert(tabPictures.end(), bars.begin(), bars.end());
    for (const TabPicture& picture : tabPictures) {
        if (!writeBmpFile(picture, folder + "/" + picture.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), picture.file);
            return 1;
        }
    }

    std::vector<CursorResource> cursors = drawFrameCursors();
    for (CursorResource& cursor : drawToolCursors()) cursors.push_back(std::move(cursor));
    for (const CursorResource& cursor : cursors) {
        std::ofstream out(folder + "/" + cursor.file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(cursor.bytes.data()),
                  static_cast<std::streamsize>(cursor.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), cursor.file);
            return 1;
        }
    }

    std::ofstream rc(folder + "/toolkit.rc");
    rc << "// Written by make_toolkit_resources; edit the generator, not this file.\n"
       << "#include <windows.h>\n\n"
       << "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n\n"
       << kWindowIconId << " ICON \"solidarium.ico\"\n\n";
    for (const TabPicture& picture : tabPictures) {
        rc << picture.id << " BITMAP \"" << picture.file << "\"\n";
    }
    for (const CursorResource& cursor : cursors) {
        rc << cursor.id << " CURSOR \"" << cursor.file << "\"\n";
    }
    rc << "\n";
    writeDialog(rc, kQuestionDialog);
    writeDialog(rc, kSceneNamePromptDialog);
    writeDialog(rc, kTextPromptDialog);
    writeDialog(rc, kPromptTemplate);
    writeDialog(rc, kIllustratorTemplate);
    writeDialog(rc, kModelImportTemplate);
    writeDialog(rc, kLocateTemplate);
    writeDialog(rc, exportTemplate(10810, 300, "Best", "Draft"));
    writeDialog(rc, exportTemplate(10820, 282, "Final", "Preview"));
    if (!rc) {
        std::fprintf(stderr, "cannot write %s/toolkit.rc\n", folder.c_str());
        return 1;
    }
    return 0;
}
