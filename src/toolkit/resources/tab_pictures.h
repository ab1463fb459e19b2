// The pictures of the workspace frames: tab ends and middles (selected and
// other), the scroll strip's thumb, and the tab's close box, drawn here as
// 24-bit BMP files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TabPicture {
    int id;            // bitmap resource id
    const char* file;  // BMP file name
    int width, height;
    std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel
};

// The twelve pictures, bitmaps 22000 to 22011 in order.
std::vector<TabPicture> drawTabPictures();
// The workspace window's bottom and top bars, bitmaps 22020 and 22022; their
// heights are the bars' heights.
std::vector<TabPicture> drawWorkspaceBars();

// Writes a picture as a bottom-up 24-bit BMP file; false when it cannot.
bool writeBmpFile(const TabPicture& picture, const std::string& path);
