// Writes the program's resource script and the art it names into a folder:
//   app.rc              menu 100, accelerators 209 and the version resource
//   app_icons.res       the icons of the program's file kinds, 220-226
//                       (drawn here), as compiled resources
// The program's own icon (209) comes with the toolkit's resources.
// Usage: make_app_resources OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "toolkit/resources/icon_image.h"

namespace {

struct MenuItem {
    const char* text;  // nullptr: a separator
    int id;            // 0 with popupItems: a popup
    std::vector<MenuItem> popupItems = {};
};

const std::vector<MenuItem> kMenuBar = {
    {"&File",
     0,
     {
         {"&New Scene\\tCtrl+N", 1001},
         {"&Open Scene...\\tCtrl+O", 1002},
         {"Open Recent Scenes", 0, {{"<none>", 201}}},
         {nullptr, 0},
         {"&Close\\tCtrl+W", 1006},
         {"&Save Scene\\tCtrl+S", 1007},
         {"Save Scene As...", 1008},
         {"Save Picture...", 1009},
         {"Revert", 1010},
         {nullptr, 0},
         {"Render &Frame\\tCtrl+R", 1012},
         {nullptr, 0},
         {"Preferences...", 1014},
         {"E&xit", 1016},
     }},
    {"&Edit",
     0,
     {
         {"&Undo\\tCtrl+Z", 2001},
         {"&Redo\\tCtrl+Y", 2002},
         {nullptr, 0},
         {"Cu&t\\tCtrl+X", 2004},
         {"&Copy\\tCtrl+C", 2005},
         {"&Paste\\tCtrl+V", 2006},
         {"Paste On &New Layer", 2007},
         {nullptr, 0},
         {"&Delete\\tBackspace", 2009},
         {"Clear Objects", 2010},
         {"Clear Scene", 2011},
         {nullptr, 0},
         {"Duplicate\\tCtrl+D", 2013},
         {"Select All\\tCtrl+A", 2014},
         {"Select Invisible", 2015},
         {"Deselect All", 2016},
         {nullptr, 0},
         {"Move To 3D Center", 2018},
     }},
    {"&Object",
     0,
     {
         {"Reset Object Transform", 3001},
         {nullptr, 0},
         {"Create Text Object...\\tCtrl+T", 3003},
         {"Open Illustrator File...\\tCtrl+F", 3008},
         {"Create 3D Primitive\\tCtrl+P", 3005},
         {nullptr, 0},
         {"Import 3D Model...\\tCtrl+I", 3009},
         {"Export 3D Model...\\tCtrl+E", 3010},
         {nullptr, 0},
         {"Convert To Lathe Object", 3012},
         {"Convert Text To Outlines", 3013},
     }},
    {"&Panel",
     0,
     {
         {"Output Settings", 4001},
         {"3D Preview", 4002},
         {"Object List", 4003},
         {"Object Controls", 4004},
         {"Object Drawing", 4005},
         {"Object Styles", 4006},
         {"Material Editor", 4007},
         {"Material Docks", 4008},
         {"Material Splits", 4009},
         {"Material Swatches", 4010},
         {"Light Editor", 4011},
         {"Light Swatches", 4012},
         {"Lighting Style Swatches", 4013},
         {"Batch Project Rendering", 4014},
     }},
    {"&Window",
     0,
     {
         {"About...", 5001},
         {"Help...", 5002},
     }},
};

// Ctrl plus the key.
struct Accelerator {
    char key;
    int id;
};

const Accelerator kAccelerators[] = {
    {'N', 1001}, {'O', 1002}, {'W', 1006}, {'S', 1007}, {'R', 1012}, {'Z', 2001}, {'Y', 2002},
    {'D', 2013}, {'A', 2014}, {'T', 3003}, {'P', 3005}, {'F', 3008}, {'I', 3009}, {'E', 3010},
};

void writeItems(std::ofstream& rc, const std::vector<MenuItem>& items, int depth) {
    std::string indent(static_cast<size_t>(depth) * 4, ' ');
    for (const MenuItem& item : items) {
        if (item.text == nullptr) {
            rc << indent << "MENUITEM SEPARATOR\n";
        } else if (item.id == 0) {
            rc << indent << "POPUP \"" << item.text << "\"\n" << indent << "BEGIN\n";
            writeItems(rc, item.popupItems, depth + 1);
            rc << indent << "END\n";
        } else {
            rc << indent << "MENUITEM \"" << item.text << "\", " << item.id << "\n";
        }
    }
}

// Icon images are numbered from here, one per group in order.
constexpr int kFirstIconImageId = 1001;
constexpr int kFirstFileIconId = 220;

struct FileIcon {
    int id;
    uint8_t r, g, b;  // the kind's colour
    int mark;         // what the page shows: 0 block, 1 ball, 2 lamp, 3 sun, 4 bevel, 5 cube
};

// The icons of the file kinds, in resource order: 220 a plain page, then
// projects, lighting styles, lights, materials, object styles and objects.
const FileIcon kFileIcons[] = {
    {220, 120, 120, 130, 0}, {221, 236, 196, 64, 0}, {222, 250, 220, 120, 3},
    {223, 255, 240, 150, 2}, {224, 200, 60, 60, 1},  {225, 70, 130, 200, 4},
    {226, 90, 170, 90, 5},
};

// A sheet of paper with a folded corner and the kind's mark in its colour,
// 32 x 32 with an alpha channel.
std::vector<uint8_t> drawFileIcon(const FileIcon& icon) {
    const int size = 32;
    std::vector<uint8_t> pixels;  // BGRA, bottom row first
    for (int row = size - 1; row >= 0; --row) {
        for (int x = 0; x < size; ++x) {
            int y = row;
            uint8_t r = 0, g = 0, b = 0, a = 0;
            bool page =
                x >= 5 && x < 27 && y >= 2 && y < 30 && !(x >= 21 && y < 8 && x - 21 > y - 2);
            bool edge = page && (x == 5 || x == 26 || y == 2 || y == 29 || x - 21 == y - 2);
            if (page) r = g = b = 250, a = 255;
            if (edge) r = g = b = 90;
            int dx = x - 16, dy = y - 17;
            bool mark = false;
            switch (icon.mark) {
                case 0:
                    mark = x >= 9 && x < 23 && y >= 12 && y < 24;
                    break;
                case 1:
                    mark = dx * dx + dy * dy <= 36;
                    break;
                case 2:
                    mark = (dx * dx + (dy + 2) * (dy + 2) <= 20) ||
                           (x >= 14 && x < 18 && y >= 21 && y < 25);
                    break;
                case 3:
                    mark =
                        dx * dx + dy * dy <= 16 ||
                        ((dx == 0 || dy == 0 || dx == dy || dx == -dy) && dx * dx + dy * dy <= 49);
                    break;
                case 4:
                    mark = y >= 12 && y < 24 && x >= 9 && x < 23 &&
                           (x - 9 < 3 || y - 12 < 3 || x > 19 || y > 20);
                    break;
                case 5:
                    mark = (x >= 9 && x < 21 && y >= 14 && y < 25) ||
                           (x >= 12 && x < 24 && y >= 11 && y < 14);
                    break;
            }
            if (page && !edge && mark) r = icon.r, g = icon.g, b = icon.b;
            pixels.push_back(b);
            pixels.push_back(g);
            pixels.push_back(r);
            pixels.push_back(a);
        }
    }
    return iconImage(pixels, size);
}

// The icon group: one 32 x 32, 32-bit image, the icon resource imageId.
std::vector<uint8_t> iconGroup(size_t imageBytes, int imageId) {
    std::vector<uint8_t> group;
    put16(group, 0);
    put16(group, 1);  // icons
    put16(group, 1);  // one image
    group.push_back(32);
    group.push_back(32);
    group.push_back(0);
    group.push_back(0);
    put16(group, 1);
    put16(group, 32);
    put32(group, static_cast<uint32_t>(imageBytes));
    put16(group, static_cast<uint32_t>(imageId));
    return group;
}

constexpr int kIconType = 3;
constexpr int kIconGroupType = 14;

void align4(std::vector<uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

// One entry of a compiled resource file: sizes, numeric type and name, then
// the data, each padded to four bytes. Language neutral, like the scripts.
void appendResource(std::vector<uint8_t>& out, int type, int name,
                    const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    put32(out, 32);  // the header's size
    put16(out, 0xFFFF);
    put16(out, static_cast<uint32_t>(type));
    put16(out, 0xFFFF);
    put16(out, static_cast<uint32_t>(name));
    put32(out, 0);                       // data version
    put16(out, type == 0 ? 0 : 0x1030);  // moveable, pure, discardable
    put16(out, 0);                       // language
    put32(out, 0);                       // version
    put32(out, 0);                       // characteristics
    out.insert(out.end(), data.begin(), data.end());
    align4(out);
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];

    std::ofstream rc(folder + "/app.rc");
    rc << "// Written by make_app_resources; edit the generator, not this file.\n"
       << "#include <windows.h>\n\n"
       << "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n\n";
    std::vector<uint8_t> icons;
    appendResource(icons, 0, 0, {});  // the empty entry every resource file starts with
    for (const FileIcon& icon : kFileIcons) {
        // Icon resources (type 3) and their groups (type 14) go straight
        // into a compiled resource file: a resource script would number the
        // images from 1 like the toolkit's icon, and the two would clash.
        int imageId = kFirstIconImageId + icon.id - kFirstFileIconId;
        std::vector<uint8_t> image = drawFileIcon(icon);
        appendResource(icons, kIconType, imageId, image);
        appendResource(icons, kIconGroupType, icon.id, iconGroup(image.size(), imageId));
    }
    if (!writeFile(folder + "/app_icons.res", icons)) {
        std::fprintf(stderr, "cannot write %s/app_icons.res\n", folder.c_str());
        return 1;
    }
    rc << "\n100 MENU\nBEGIN\n";
    writeItems(rc, kMenuBar, 1);
    rc << "END\n\n209 ACCELERATORS\nBEGIN\n";
    for (const Accelerator& key : kAccelerators) {
        rc << "    \"" << key.key << "\", " << key.id << ", VIRTKEY, CONTROL\n";
    }
    rc << "END\n\n"
       << "1 VERSIONINFO\n"
       << "FILEVERSION 5, 1, 0, 0\n"
       << "PRODUCTVERSION 5, 1, 0, 0\n"
       << "FILEOS VOS__WINDOWS32\n"
       << "FILETYPE VFT_APP\n"
       << "BEGIN\n"
       << "    BLOCK \"StringFileInfo\"\n"
       << "    BEGIN\n"
       << "        BLOCK \"040904B0\"\n"
       << "        BEGIN\n"
       << "            VALUE \"CompanyName\", \"Quorvane\"\n"
       << "            VALUE \"FileDescription\", \"Solidarium\"\n"
       << "            VALUE \"FileVersion\", \"5.1.0\"\n"
       << "            VALUE \"ProductName\", \"Solidarium\"\n"
       << "            VALUE \"ProductVersion\", \"5.1.0\"\n"
       << "        END\n"
       << "    END\n"
       << "    BLOCK \"VarFileInfo\"\n"
       << "    BEGIN\n"
       << "        VALUE \"Translation\", 0x409, 1200\n"
       << "    END\n"
       << "END\n";
    if (!rc) {
        std::fprintf(stderr, "cannot write %s/app.rc\n", folder.c_str());
        return 1;
    }
    return 0;
}
