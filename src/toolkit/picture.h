// qvPicture: the toolkit's bitmap, either a bitmap resource of the program
// (kept loaded, drawn straight from the resource bits) or an own top-down
// DIB section of 24 or 32 bits per pixel that the program draws into.
//
// Pictures with their own pixels write themselves into keyword streams as
// JPEG thumbnails and read themselves back, through the engine's Thumbnail
// (one codec and one block rule for the whole program).
#pragma once

#include <windows.h>

#include <cstdint>

class CommandIO;
class ImageBuffer;
class qvDevice;
class qvFileSpec;
class qvRect;
struct ColorRGBA;

// Locks a resource or movable-memory handle for one operation: at once when
// made with a handle, until unlock or the end of its life.
class qvHandleLocker {
public:
    qvHandleLocker(HGLOBAL handle, bool isResource);
    virtual ~qvHandleLocker();
    virtual void initFields();
    virtual void* lock();
    virtual void unlock();
    void* getPointer() const { return pointer; }

private:
    HGLOBAL handle = nullptr;
    void* pointer = nullptr;
    bool isResource = false;
};

class qvPicture {
public:
    // A bitmap resource of the program's module; a missing resource gives a
    // picture of size 0 x 0.
    explicit qvPicture(int resourceId);
    // An own DIB section; throws the integer -1 when it cannot be made.
    qvPicture(int width, int height, int bitsPerPixel);
    // A copy of source at width x height (the source's size when either is
    // below 1); a narrower copy is cut from the middle of each top row. A copy
    // of a resource picture shares the resource.
    qvPicture(const qvPicture& source, int width, int height);
    // A 24-bit picture of width x height read from an image file; blank when
    // the file cannot be read, empty without a file.
    qvPicture(const qvFileSpec* file, int width, int height);
    qvPicture(const qvPicture&) = delete;
    qvPicture& operator=(const qvPicture&) = delete;
    virtual ~qvPicture();

    // Draws the picture with its top-left corner at (x, y). A resource picture
    // is repeated across width when width is positive; the last copy is moved
    // left to end at x + width. Pixels are copied unchanged.
    virtual bool draw(qvDevice& device, int x, int y, int width, int unused, double brightness);
    // Copies the source rectangle of the picture to the device, unscaled,
    // with its top-left corner at the destination's top-left corner.
    virtual bool drawPart(qvDevice& device, const qvRect& source, const qvRect& destination);
    // The thumbnail block: "ThumbnailSize w h", the form's keyword, the
    // count line and the JPEG data (raw bytes, or lowercase hex digits). 0,
    // or -1 for a picture without its own pixels (nothing written).
    virtual int writeThumbnail(CommandIO& io, bool raw);
    // Reads the count and the data after the form's keyword into this
    // picture. -1 for a picture without pixels (nothing read), and for a cut
    // or undecodable block (the pixels are left as they were).
    virtual int readThumbnail(CommandIO& io, bool raw);
    // The address of pixel (x, y), row 0 at the top; null without pixels or
    // outside the picture.
    virtual uint8_t* pixelAddress(int x, int y);
    // Becomes a 24-bit picture of width x height holding the image file
    // scaled to that size; blank when the file cannot be read.
    virtual void loadImageFile(const char* path, int width, int height);
    // Every pixel becomes the colour's red, green and blue times 255.
    virtual void fillColor(const ColorRGBA& color);
    // This picture's pixels become the source's scaled by the mask's red
    // (mask red / 255, truncated); pictures of another size are left. With
    // an image, each result also goes to it at (x, y) with the mask weight
    // as alpha (float and byte images; any alpha below 1 marks the image as
    // transparent).
    virtual void blendWith(qvPicture& source, qvPicture& mask, ImageBuffer* image = nullptr);
    // A colour with alpha 0 or less is cleared first (a black pixel).
    virtual void setPixel(int x, int y, ColorRGBA& color);
    // The colour of pixel (x, y), row 0 at the top, with alpha 1; read from
    // the own pixels or from the resource's (uncompressed, with or without a
    // palette). Outside the picture, or without pixels, out is left as it is.
    virtual void getPixel(int x, int y, ColorRGBA& out);

    int getWidth() const;
    int getHeight() const;
    HBITMAP getDibSection() const { return dibSection; }
    // The bitmap a device draws into. A resource picture first becomes an own
    // 24-bit DIB section holding the resource's pixels, so that drawing
    // changes this picture and nothing else; null when that fails or the
    // picture is empty.
    HBITMAP bitmapForDrawing();
    void createDib(int w, int h, int bitsPerPixel);

private:
    const BITMAPINFOHEADER* resourceHeader() const;
    const uint8_t* resourceBits() const;
    // The red, green and blue of a resource picture's pixel; false outside
    // it, for a compressed resource or one cut short.
    bool resourcePixel(int x, int y, uint8_t rgb[3]) const;
    int paletteColors(const BITMAPINFOHEADER* header) const;
    void freeResource();

    int height = 0;
    int width = 0;
    HGLOBAL resource = nullptr;
    int resourceId = 0;
    DWORD resourceSize = 0;
    bool ownsDib = false;
    HBITMAP dibSection = nullptr;
    uint8_t* bits = nullptr;
    BITMAPINFOHEADER dibHeader = {};
};
