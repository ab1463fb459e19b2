// VividRenderWindow: the document window that shows a rendered picture,
// which it owns, composed over a background colour: a child of the frame
// window's MDI client (a captioned pop-up where there is none). It scrolls
// a picture larger than itself, saves the picture to a file, and stops the
// render that draws into it when it is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "core/file_type.h"
#include "toolkit/window.h"

class ImageBuffer;
class qvFileSpec;
class qvScrollbar;

// What a render window needs of the application: its place in the list of
// document windows (the Window menu), and the document renderer's
// background colour that saved pictures without alpha are composed over.
class RenderWindowHost {
public:
    virtual ~RenderWindowHost() = default;
    virtual void removeDocumentWindow(qvWindow* window) = 0;
    virtual void setDocumentWindowTitle(qvWindow* window, const char* title) = 0;
    virtual ColorRGBA documentBackground() = 0;
};
// Null: the window retitles itself and composes saves over its own colour.
void setRenderWindowHost(RenderWindowHost* host);

class VividRenderWindow : public qvWindow {
public:
    // The scroll bars' command ids.
    static constexpr int kHorizontalBar = 0;
    static constexpr int kVerticalBar = 1;

    // bounds: the window's first bounds (it is centred on the screen); the
    // window takes image and shows it over background. A scroll bar that
    // cannot be made throws.
    VividRenderWindow(const qvRect& bounds, const char* title, std::unique_ptr<ImageBuffer> image,
                      const ColorRGBA& background);
    ~VividRenderWindow() override;

    // Replaces the picture (the window takes it); with compose the shown
    // picture is composed again. The window is marked for redraw.
    void setImage(std::unique_ptr<ImageBuffer> image, bool compose);
    ImageBuffer* image() const { return image_.get(); }
    // The shown picture, the picture over the background (made when first
    // asked for), or null when none is shown.
    const ImageBuffer* displayImage() const;
    const ColorRGBA& background() const { return background_; }
    // Sizes the window to the picture within the MDI client (50 pixels of
    // room each way). 0 when the window or the client has no handle.
    int fitToImage();
    // Puts the type's extension on the path (stored back into spec) and
    // saves the picture: with alpha for TGA, PNG and TIFF, else composed
    // over the document's background colour. 0, or -1.
    int saveImage(qvFileSpec& spec, FileType type);
    int saveImage(const char* path, FileType type);
    // The save dialog "Save Rendering to File" over the types, offering the
    // title as the name and the type of the last save of any render
    // window. 0 (also when cancelled), -1 without a picture, or the save's
    // result; a saved picture retitles the window with its file name.
    int saveWithDialog(int count, const FileType* types);

    // Set while a render draws into the window (a sequence sends it its
    // frames): only then does closing it stop the render.
    void setRenderTarget(bool on) { renderTarget_ = on; }
    bool isRenderTarget() const { return renderTarget_; }
    // Set once the user closed the window with its close box: the window is
    // hidden and its owner deletes it.
    bool closedByUser() const { return closedByUser_; }

    qvScrollbar* horizontalScroll() const { return horizontalScroll_; }
    qvScrollbar* verticalScroll() const { return verticalScroll_; }

    void getClassName(char* buffer) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onDestroy(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;
    bool onOtherMessage(qvEvent& event) override;

    // The remembered row of the save dialog's type list, for the program's
    // run.
    static int rememberedSaveType();
    static void setRememberedSaveType(int row);

private:
    // The shown picture's pixels as painted, 32-bit blue-green-red rows
    // from the top, composed once for each picture.
    void composeDisplay();

    std::unique_ptr<ImageBuffer> image_;
    mutable std::unique_ptr<ImageBuffer> displayImage_;
    std::vector<std::uint8_t> displayBytes_;
    int displayWidth_ = 0;
    int displayHeight_ = 0;
    bool composed_ = false;
    ColorRGBA background_;
    qvScrollbar* horizontalScroll_ = nullptr;
    qvScrollbar* verticalScroll_ = nullptr;
    bool renderTarget_ = false;
    bool closedByUser_ = false;
    bool stopped_ = false;
};
