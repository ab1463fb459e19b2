// qvPictureChooser: an image well that shows a placeholder or a chosen image
// or movie. Its owner sets and reads the image (setImage, getPath,
// getPicture); a locked chooser ignores clicks. A click opens the file
// dialog ("Select An Image"), a Shift+click clears the chosen path and
// keeps the image, and an image dragged from another chooser arrives with
// its path. Each of these tells the parent with command 9000 (whose value
// is the chooser's command id), also a cancelled dialog.
#pragma once

#include "toolkit/drag_control.h"

class qvPicture;

constexpr int kPictureChooserCommand = 9000;
constexpr int kPicturePathCapacity = 260;

class qvPictureChooser : public qvDragCtl {
public:
    qvPictureChooser(const qvRect& bounds, qvWindow* parent, int commandId, bool allowMovies,
                     const char* label);
    ~qvPictureChooser() override;

    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    void initFields() override;
    bool canDrag() override { return shownPicture != nullptr; }

    virtual void setHighlight(bool on);
    virtual bool isHighlighted() { return highlighted; }
    virtual qvPicture* getPicture() { return shownPicture; }
    // Sets the chosen path (null or "" for none) and the picture shown for
    // it (copied). Without a picture the file is read at the well's size (a
    // path starting with '|' shows the built-in picture); "" shows the
    // placeholder.
    virtual void setImage(const char* path, qvPicture* picture);
    // The chosen path, or null when there is none.
    virtual const char* getPath() { return imagePath[0] ? imagePath : nullptr; }
    virtual bool isLocked() { return locked; }
    virtual void setLocked(bool on) { locked = on; }

private:
    void tellParent();
    void chooseFile();

    bool allowMovies = false;
    char imagePath[kPicturePathCapacity] = {};
    qvPicture* shownPicture = nullptr;  // owned
    qvPicture* placeholder = nullptr;   // owned
    bool highlighted = false;
    bool locked = false;
    char label[kPicturePathCapacity] = {};
};
