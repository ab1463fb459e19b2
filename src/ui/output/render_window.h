// VividRenderWindow: a document window that shows a rendered image, which
// it owns, laid over its background colour: a child of the frame window's
// MDI client (a captioned pop-up where there is none). Rendering to files
// shows every frame in one; its close box cancels the render.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "toolkit/window.h"

class ImageBuffer;
class qvFileSpec;

class VividRenderWindow : public qvWindow {
public:
    // rect: the window's first bounds; the window takes image.
    // showOverBackground lays the image over background on screen.
    VividRenderWindow(const qvRect& rect, const char* title, std::unique_ptr<ImageBuffer> image,
                      bool showOverBackground, const ColorRGBA& background);
    ~VividRenderWindow() override;

    // Replaces the shown image (the window takes it); with redraw the
    // window is redrawn at once.
    void setImage(std::unique_ptr<ImageBuffer> image, bool redraw);
    ImageBuffer* image() const { return image_.get(); }
    // Sizes the window's client area to the image plus 50 pixels.
    void fitToImage();
    // Puts the type's extension on the path and saves the image: with alpha
    // for TGA, PNG and TIFF, otherwise laid over the background colour. 0,
    // or -1.
    int saveImage(const char* path, int type);
    int saveImage(const qvFileSpec& spec, int type);
    // Set once the user closed the window with its close box: the window is
    // hidden and the render cancelled; its owner deletes it.
    bool closedByUser() const { return closedByUser_; }

    bool onDraw(qvEvent& event) override;
    bool onOtherMessage(qvEvent& event) override;

private:
    // The image's screen pixels (32-bit, top-down), over the background.
    void buildScreenPixels();

    std::unique_ptr<ImageBuffer> image_;
    bool showOverBackground_;
    ColorRGBA background_;
    std::vector<std::uint8_t> screen_;
    bool closedByUser_ = false;
};

// The progress calls of a render started from the program's windows:
// Escape held cancels the render (reason 0); otherwise the waiting window
// messages are dispatched as a render in progress allows (the user can
// press Stop, scroll or close a render window meanwhile).
int renderWindowProgress(void* userData, int done, int total);
