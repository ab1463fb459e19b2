// Writes the bitmaps of the OpenGL views and the texture cache, and the
// resource script that names them, into a folder:
//   gl.rc               the script
//   strip.bmp           1198: the "OFFLINE" strip, 128 x 16
//   font.bmp            20626: the bitmap font, 16 x 16 cells of 16 x 16
//   missing_media.bmp   20824: a question mark on a colour field, 200 x 200
//   image_placeholder.bmp      365: "IMAGE" on three colour bands, 256 x 256
//   layer_map_placeholder.bmp  339: "LAYER MAP" on three colour bands
// Usage: make_gl_resources OUTPUT_FOLDER
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 5 x 7 font: five columns a glyph, bit 0 the top row.
struct Glyph {
    char code;
    uint8_t columns[5];
};

const Glyph kGlyphs[] = {
    {'A', {0x7E, 0x11, 0x11, 0x11, 0x7E}},  {'B', {0x7F, 0x49, 0x49, 0x49, 0x36}},
    {'C', {0x3E, 0x41, 0x41, 0x41, 0x22}},  {'D', {0x7F, 0x41, 0x41, 0x22, 0x1C}},
    {'E', {0x7F, 0x49, 0x49, 0x49, 0x41}},  {'F', {0x7F, 0x09, 0x09, 0x09, 0x01}},
    {'G', {0x3E, 0x41, 0x49, 0x49, 0x7A}},  {'H', {0x7F, 0x08, 0x08, 0x08, 0x7F}},
    {'I', {0x00, 0x41, 0x7F, 0x41, 0x00}},  {'J', {0x20, 0x40, 0x41, 0x3F, 0x01}},
    {'K', {0x7F, 0x08, 0x14, 0x22, 0x41}},  {'L', {0x7F, 0x40, 0x40, 0x40, 0x40}},
    {'M', {0x7F, 0x02, 0x0C, 0x02, 0x7F}},  {'N', {0x7F, 0x04, 0x08, 0x10, 0x7F}},
    {'O', {0x3E, 0x41, 0x41, 0x41, 0x3E}},  {'P', {0x7F, 0x09, 0x09, 0x09, 0x06}},
    {'Q', {0x3E, 0x41, 0x51, 0x21, 0x5E}},  {'R', {0x7F, 0x09, 0x19, 0x29, 0x46}},
    {'S', {0x46, 0x49, 0x49, 0x49, 0x31}},  {'T', {0x01, 0x01, 0x7F, 0x01, 0x01}},
    {'U', {0x3F, 0x40, 0x40, 0x40, 0x3F}},  {'V', {0x1F, 0x20, 0x40, 0x20, 0x1F}},
    {'W', {0x3F, 0x40, 0x38, 0x40, 0x3F}},  {'X', {0x63, 0x14, 0x08, 0x14, 0x63}},
    {'Y', {0x07, 0x08, 0x70, 0x08, 0x07}},  {'Z', {0x61, 0x51, 0x49, 0x45, 0x43}},
    {'0', {0x3E, 0x51, 0x49, 0x45, 0x3E}},  {'1', {0x00, 0x42, 0x7F, 0x40, 0x00}},
    {'2', {0x42, 0x61, 0x51, 0x49, 0x46}},  {'3', {0x21, 0x41, 0x45, 0x4B, 0x31}},
    {'4', {0x18, 0x14, 0x12, 0x7F, 0x10}},  {'5', {0x27, 0x45, 0x45, 0x45, 0x39}},
    {'6', {0x3C, 0x4A, 0x49, 0x49, 0x30}},  {'7', {0x01, 0x71, 0x09, 0x05, 0x03}},
    {'8', {0x36, 0x49, 0x49, 0x49, 0x36}},  {'9', {0x06, 0x49, 0x49, 0x29, 0x1E}},
    {':', {0x00, 0x36, 0x36, 0x00, 0x00}},  {';', {0x00, 0x56, 0x36, 0x00, 0x00}},
    {'.', {0x00, 0x60, 0x60, 0x00, 0x00}},  {',', {0x00, 0x50, 0x30, 0x00, 0x00}},
    {'-', {0x08, 0x08, 0x08, 0x08, 0x08}},  {'+', {0x08, 0x08, 0x3E, 0x08, 0x08}},
    {'=', {0x14, 0x14, 0x14, 0x14, 0x14}},  {'/', {0x20, 0x10, 0x08, 0x04, 0x02}},
    {'(', {0x00, 0x1C, 0x22, 0x41, 0x00}},  {')', {0x00, 0x41, 0x22, 0x1C, 0x00}},
    {'%', {0x23, 0x13, 0x08, 0x64, 0x62}},  {'!', {0x00, 0x00, 0x5F, 0x00, 0x00}},
    {'?', {0x02, 0x01, 0x51, 0x09, 0x06}},  {'#', {0x14, 0x7F, 0x14, 0x7F, 0x14}},
    {'*', {0x14, 0x08, 0x3E, 0x08, 0x14}},  {'<', {0x08, 0x14, 0x22, 0x41, 0x00}},
    {'>', {0x00, 0x41, 0x22, 0x14, 0x08}},  {'_', {0x40, 0x40, 0x40, 0x40, 0x40}},
    {'\'', {0x00, 0x05, 0x03, 0x00, 0x00}}, {'"', {0x00, 0x07, 0x00, 0x07, 0x00}},
};

const uint8_t* glyphOf(char code) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(code)));
    for (const Glyph& g : kGlyphs)
        if (g.code == upper) return g.columns;
    return nullptr;
}

struct Rgb {
    uint8_t r, g, b;
};

// A picture of rows from the top.
struct Picture {
    int width, height;
    std::vector<Rgb> pixels;
    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
    void fillRect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
};

// Draws text with each font pixel a scale x scale square; returns the end x.
int drawText(Picture& p, int x, int y, const std::string& text, int scale, Rgb c) {
    for (char ch : text) {
        if (const uint8_t* g = glyphOf(ch))
            for (int col = 0; col < 5; ++col)
                for (int row = 0; row < 7; ++row)
                    if (g[col] & (1 << row))
                        p.fillRect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                   y + (row + 1) * scale, c);
        x += 6 * scale;
    }
    return x;
}

int textWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * 6 * scale - scale;
}

void drawCentred(Picture& p, const std::string& text, int scale, Rgb c) {
    drawText(p, (p.width - textWidth(text, scale)) / 2, (p.height - 7 * scale) / 2, text, scale, c);
}

Picture bands(int size, const std::string& label) {
    Picture p(size, size, {0, 0, 0});
    const Rgb colours[3] = {{200, 70, 60}, {70, 160, 80}, {60, 90, 190}};
    for (int i = 0; i < 3; ++i) p.fillRect(0, size * i / 3, size, size * (i + 1) / 3, colours[i]);
    drawCentred(p, label, label.size() > 5 ? 4 : 6, {255, 255, 255});
    return p;
}

Picture font() {
    Picture p(256, 256, {0, 0, 0});
    for (int code = 32; code < 128; ++code)
        drawText(p, (code % 16) * 16, (code / 16) * 16 + 1, std::string(1, char(code)), 2,
                 {255, 255, 255});
    return p;
}

Picture strip() {
    Picture p(128, 16, {150, 20, 20});
    drawCentred(p, "OFFLINE", 2, {255, 255, 255});
    return p;
}

Picture missingMedia() {
    Picture p(200, 200, {230, 180, 40});
    drawCentred(p, "?", 14, {40, 40, 40});
    return p;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 24-bit bottom-up BMP file.
bool writeBmp(const std::string& path, const Picture& p) {
    int rowBytes = (p.width * 3 + 3) & ~3;
    std::vector<uint8_t> file;
    put16(file, 0x4D42);
    put32(file, 54 + rowBytes * p.height);
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, p.width);
    put32(file, p.height);
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);
    put32(file, rowBytes * p.height);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    for (int y = p.height - 1; y >= 0; --y) {
        size_t start = file.size();
        for (int x = 0; x < p.width; ++x) {
            const Rgb& c = p.pixels[size_t(y) * p.width + x];
            file.push_back(c.b);
            file.push_back(c.g);
            file.push_back(c.r);
        }
        file.resize(start + rowBytes, 0);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    struct Entry {
        int id;
        const char* file;
        Picture picture;
    };
    const Entry entries[] = {
        {1198, "strip.bmp", strip()},
        {20626, "font.bmp", font()},
        {20824, "missing_media.bmp", missingMedia()},
        {365, "image_placeholder.bmp", bands(256, "IMAGE")},
        {339, "layer_map_placeholder.bmp", bands(256, "LAYER MAP")},
    };
    std::ofstream rc(folder + "/gl.rc");
    rc << "// Written by make_gl_resources; edit the generator, not this file.\n"
       << "#include <windows.h>\n\n"
       << "LANGUAGE LANG_NEUTRAL, SUBLANG_NEUTRAL\n\n";
    for (const Entry& e : entries) {
        if (!writeBmp(folder + "/" + e.file, e.picture)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), e.file);
            return 1;
        }
        rc << e.id << " BITMAP \"" << e.file << "\"\n";
    }
    if (!rc) {
        std::fprintf(stderr, "cannot write %s/gl.rc\n", folder.c_str());
        return 1;
    }
    return 0;
}
