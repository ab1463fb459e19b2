// Writes Deploymate's resource script and the files it names into a folder:
//   deploy.rc            menu 109, accelerators 109, the About box (dialog
//                        103), the string table and the manifest entry
//   deploymate.ico       icon 107: a folder with a blue arrow pointing into
//                        it, at 48, 32 and 16 pixels
//   deploymate_small.ico icon 108: the same drawing, its arrow bolder
//   deploymate.manifest  asks to run as the user who started it
// Each icon holds 48 x 48 images in 8 and 32 bits and 32 x 32 and 16 x 16
// images in 4, 8 and 32 bits.
// Usage: make_deploy_resources OUTPUT_FOLDER
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One pixel of the drawing; a == 0 marks it transparent, which iconImage turns into a set mask
// bit.
struct Rgba {
    uint8_t r, g, b, a;
};

// Appends the low 16 bits least significant byte first, as ICO and bitmap headers store them.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The drawing at size x size, top row first: a folder whose tab is at the
// upper left and a blue arrow coming down into it.
std::vector<Rgba> drawIcon(int size, bool bold) {
    // Every pixel starts transparent; only the painted shapes become opaque.
    std::vector<Rgba> pixels(static_cast<size_t>(size) * size, Rgba{0, 0, 0, 0});
    // Clips to the image, so shapes reaching past an edge are cut off rather than written outside
    // the buffer.
    auto put = [&](int x, int y, Rgba c) {
        if (x >= 0 && y >= 0 && x < size && y < size) pixels[y * size + x] = c;
    };
    // Turns a fraction of the side into a rounded pixel position: at size 48, at(0.30) = int(14.4
    // + 0.5) = 14.
    auto at = [&](double f) { return static_cast<int>(f * size + 0.5); };
    const Rgba back = {196, 144, 40, 255}, front = {240, 192, 72, 255}, rim = {120, 80, 20, 255};
    const Rgba arrow = {36, 84, 200, 255}, arrowRim = {16, 40, 110, 255};
    // The folder's back with its tab, then its front lower down.
    for (int y = at(0.30); y < at(0.92); ++y)
        for (int x = at(0.06); x < at(0.94); ++x) put(x, y, back);
    // The tab, a strip above the left part of the back.
    for (int y = at(0.22); y < at(0.30); ++y)
        for (int x = at(0.06); x < at(0.40); ++x) put(x, y, back);
    for (int y = at(0.48); y < at(0.92); ++y)
        for (int x = at(0.06); x < at(0.94); ++x) put(x, y, front);
    // Rim lines on the folder's bottom row and along the front's top edge, drawn over the fills.
    for (int x = at(0.06); x < at(0.94); ++x) {
        put(x, at(0.92) - 1, rim);
        put(x, at(0.48), rim);
    }
    // Left and right rims run from the tab's top to the bottom.
    for (int y = at(0.22); y < at(0.92); ++y) {
        put(at(0.06), y, rim);
        put(at(0.94) - 1, y, rim);
    }
    // The arrow: a shaft and a head pointing down into the folder.
    const double half = bold ? 0.10 : 0.07;
    // The shaft is centred: at size 32 it covers x 14 to 17 (half 0.07), or 13 to 18 when bold,
    // and overlaps the head's first rows.
    for (int y = at(0.04); y < at(0.46); ++y)
        for (int x = at(0.5 - half); x < at(0.5 + half); ++x) put(x, y, arrow);
    for (int y = at(0.40); y < at(0.74); ++y) {
        // The head narrows linearly to nothing at at(0.74); at size 32 its first row, 13, has w =
        // (24 - 13) * 0.9 = 9.9, filling x 6 to 24 with rim pixels at 5 and 25.
        double w = (at(0.74) - y) * 0.9;
        for (int x = static_cast<int>(size / 2.0 - w); x < static_cast<int>(size / 2.0 + w); ++x)
            put(x, y, arrow);
        put(static_cast<int>(size / 2.0 - w) - 1, y, arrowRim);
        put(static_cast<int>(size / 2.0 + w), y, arrowRim);
    }
    return pixels;
}

// The palettes of the 4- and 8-bit images: the sixteen standard colours,
// and a 6 x 6 x 6 colour cube followed by greys.
std::vector<Rgba> palette(int bits) {
    std::vector<Rgba> colours;
    if (bits == 4) {
        const uint8_t standard[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : standard) colours.push_back({c[0], c[1], c[2], 255});
        return colours;
    }
    // 216 colours in steps of 51, so each channel takes 0, 51, ..., 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.push_back({static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                                   static_cast<uint8_t>(b * 51), 255});
    // The remaining 40 entries are greys from 8 to 242 in steps of 6, filling the table to 256.
    for (int i = 0; colours.size() < 256; ++i) {
        auto v = static_cast<uint8_t>(8 + i * 6);
        colours.push_back({v, v, v, 255});
    }
    return colours;
}

// Index of the entry with the least squared RGB distance, alpha ignored; on a tie the lower index
// wins, as only a strictly smaller distance replaces the best.
int nearest(const std::vector<Rgba>& colours, Rgba c) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < colours.size(); ++i) {
        long dr = colours[i].r - c.r, dg = colours[i].g - c.g, db = colours[i].b - c.b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// One icon image as ICO files store it: the bitmap header (its height
// counts colour and mask rows), the palette, the colour rows bottom-up and
// the AND mask (set where the drawing is transparent).
std::vector<uint8_t> iconImage(const std::vector<Rgba>& pixels, int size, int bits) {
    std::vector<Rgba> colours = bits == 32 ? std::vector<Rgba>() : palette(bits);
    // Colour rows are padded to whole 32-bit words: size 16 at 4 bits is 64 bits, so 8 bytes; size
    // 48 at 8 bits is 48 bytes.
    const size_t rowBytes = ((static_cast<size_t>(size) * bits + 31) / 32) * 4;
    // The 1-bit mask rows are padded the same way, so 16 and 32 pixels take 4 bytes and 48 take 8.
    const size_t maskBytes = ((static_cast<size_t>(size) + 31) / 32) * 4;
    std::vector<uint8_t> image;
    // The 40-byte bitmap header: width, doubled height, one plane, bit count, no compression, the
    // colour and mask byte count, no resolution, the palette size and no important-colour count.
    put32(image, 40);
    put32(image, size);
    put32(image, size * 2);
    put16(image, 1);
    put16(image, bits);
    put32(image, 0);
    put32(image, static_cast<uint32_t>((rowBytes + maskBytes) * size));
    put32(image, 0);
    put32(image, 0);
    put32(image, static_cast<uint32_t>(colours.size()));
    put32(image, 0);
    // Palette entries are stored blue, green, red and a zero byte.
    for (const Rgba& c : colours) {
        image.push_back(c.b);
        image.push_back(c.g);
        image.push_back(c.r);
        image.push_back(0);
    }
    // Colour rows from the bottom up; in palette images transparent pixels keep index 0 and the
    // mask hides them.
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < size; ++x) {
            Rgba c = pixels[y * size + x];
            if (bits == 32) {
                row[x * 4] = c.b;
                row[x * 4 + 1] = c.g;
                row[x * 4 + 2] = c.r;
                row[x * 4 + 3] = c.a;
            } else if (c.a != 0) {
                int index = nearest(colours, c);
                // Two 4-bit pixels share a byte, the even one in the high half.
                if (bits == 8)
                    row[x] = static_cast<uint8_t>(index);
                else
                    row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
            }
        }
        image.insert(image.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskBytes, 0);
        // Mask bits run most significant first, one per pixel, set for each transparent pixel.
        for (int x = 0; x < size; ++x)
            if (pixels[y * size + x].a == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    return image;
}

std::vector<uint8_t> iconFile(bool bold) {
    struct Entry {
        int size, bits;
    };
    const Entry entries[] = {{48, 32}, {48, 8},  {32, 32}, {32, 8},
                             {32, 4},  {16, 32}, {16, 8},  {16, 4}};
    std::vector<std::vector<uint8_t>> images;
    for (const Entry& e : entries)
        images.push_back(iconImage(drawIcon(e.size, bold), e.size, e.bits));
    std::vector<uint8_t> file;
    // Icon directory header: reserved 0, type 1 for icons, then the image count.
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<uint32_t>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: 6 + 16 * 8 = 134
    // for the eight images.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<uint8_t>(entries[i].size));
        file.push_back(static_cast<uint8_t>(entries[i].size));
        // The colour-count byte is 16 for 4-bit images and 0 for images of 256 or more colours.
        file.push_back(entries[i].bits == 4 ? 16 : 0);
        file.push_back(0);
        put16(file, 1);
        put16(file, static_cast<uint32_t>(entries[i].bits));
        put32(file, static_cast<uint32_t>(images[i].size()));
        put32(file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Images follow in entry order, so each offset counted above points at its image.
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed, so the write's result covers both.
    return static_cast<bool>(out);
}

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
    "  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
    "    <security>\n"
    "      <requestedPrivileges>\n"
    "        <requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>\n"
    "      </requestedPrivileges>\n"
    "    </security>\n"
    "  </trustInfo>\n"
    "</assembly>\n";

// The ids here must match the constants in deploymate.h; resource type 24 with id 1 is the
// application manifest.
const char kScript[] =
    "// Written by make_deploy_resources; edit the generator, not this file.\n"
    "#include <windows.h>\n\n"
    "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n\n"
    "107 ICON \"deploymate.ico\"\n"
    "108 ICON \"deploymate_small.ico\"\n\n"
    "109 MENU\nBEGIN\n"
    "    POPUP \"&File\"\n    BEGIN\n        MENUITEM \"E&xit\", 105\n    END\n"
    "    POPUP \"&Help\"\n    BEGIN\n        MENUITEM \"&About ...\", 104\n    END\n"
    "END\n\n"
    "109 ACCELERATORS\nBEGIN\n"
    "    \"?\", 104, ASCII, ALT\n"
    "    \"/\", 104, ASCII, ALT\n"
    "END\n\n"
    "103 DIALOGEX 0, 0, 170, 62\n"
    "STYLE DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "CAPTION \"About Deploymate\"\n"
    "FONT 8, \"MS Shell Dlg\", 0, 0, 0x1\n"
    "BEGIN\n"
    "    ICON 107, -1, 14, 14, 21, 20\n"
    "    LTEXT \"Deploymate, Version 1.0\", -1, 42, 14, 114, 8, SS_NOPREFIX | WS_GROUP\n"
    "    DEFPUSHBUTTON \"OK\", IDOK, 113, 41, 50, 14, WS_GROUP\n"
    "END\n\n"
    "STRINGTABLE\nBEGIN\n"
    "    103 \"Deploymate\"\n"
    "    109 \"DEPLOYMATE\"\n"
    "END\n\n"
    "1 24 \"deploymate.manifest\"\n";

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 for a wrong argument count and 1 for a failed write, stopping at the first.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The plain drawing becomes icon 107 and the bold one icon 108.
    for (bool bold : {false, true}) {
        std::vector<uint8_t> ico = iconFile(bold);
        const std::string name = bold ? "deploymate_small.ico" : "deploymate.ico";
        if (!writeFile(folder + "/" + name, std::string(ico.begin(), ico.end()))) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
            return 1;
        }
    }
    if (!writeFile(folder + "/deploymate.manifest", kManifest) ||
        !writeFile(folder + "/deploy.rc", kScript)) {
        std::fprintf(stderr, "cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
