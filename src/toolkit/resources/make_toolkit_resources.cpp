// Writes the toolkit's resource script and the art it names into a folder:
//   toolkit.rc      the dialog templates, the icon and the bitmap entries
//   solidarium.ico  the program's window icon (drawn here)
//   tab_*.bmp       the workspace frames' tab and scroll-strip pictures
//   cursor_*.cur    the workspace frames' cursors
// Usage: make_toolkit_resources OUTPUT_FOLDER
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frame_cursors.h"
#include "little_endian.h"
#include "tab_pictures.h"

namespace {

// Resource ids the toolkit code refers to.
constexpr int kWindowIconId = 209;
constexpr int kQuestionDialogId = 1000;
constexpr int kSceneNamePromptDialogId = 1083;
constexpr int kTextPromptDialogId = 1084;

struct DialogItem {
    const char* statement;  // DEFPUSHBUTTON, PUSHBUTTON, LTEXT, EDITTEXT
    const char* text;       // nullptr for items without text
    int id;
    int x, y, width, height;
    const char* style;
};

struct Dialog {
    int id;
    int width, height;
    const char* caption;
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

void writeDialog(std::ofstream& rc, const Dialog& d) {
    rc << d.id << " DIALOGEX 0, 0, " << d.width << ", " << d.height << "\n"
       << "STYLE DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
       << "CAPTION \"" << d.caption << "\"\n"
       << "FONT 8, \"MS Sans Serif\"\n"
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
    std::vector<uint8_t> image;
    put32(image, 40);
    put32(image, size);
    put32(image, size * 2);  // colour rows and mask rows
    put16(image, 1);
    put16(image, 32);
    put32(image, 0);
    put32(image, static_cast<uint32_t>(pixels.size() + size * 4));
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    put32(image, 0);
    image.insert(image.end(), pixels.begin(), pixels.end());
    image.insert(image.end(), size * 4, 0);  // AND mask: every pixel opaque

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
    for (const TabPicture& picture : tabPictures) {
        if (!writeBmpFile(picture, folder + "/" + picture.file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), picture.file);
            return 1;
        }
    }

    std::vector<FrameCursor> cursors = drawFrameCursors();
    for (const FrameCursor& cursor : cursors) {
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
    for (const FrameCursor& cursor : cursors) {
        rc << cursor.id << " CURSOR \"" << cursor.file << "\"\n";
    }
    rc << "\n";
    writeDialog(rc, kQuestionDialog);
    writeDialog(rc, kSceneNamePromptDialog);
    writeDialog(rc, kTextPromptDialog);
    if (!rc) {
        std::fprintf(stderr, "cannot write %s/toolkit.rc\n", folder.c_str());
        return 1;
    }
    return 0;
}
