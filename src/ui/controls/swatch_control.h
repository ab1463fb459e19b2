// VividSwatchControl: the square tile that shows one swatch, the thumbnail
// of a swatch record (a material, object style, light or lighting style) or
// the picture of a gradient preset. A five-ring frame tells the record's
// highlight and whether a drag hovers over the tile; a badge marks a swatch
// whose texture maps are missing and offers to repair or delete it. A tile
// is dragged onto another tile of the same kind, previews a drop by shading
// half of itself, scrolls its bin while a drag hovers near the bin's edges,
// and hands drops and double clicks to the library of its kind.
#pragma once

#include <memory>

#include "toolkit/drag_control.h"

class qvPen;
class qvPicture;
class VividLightingStyleManager;
class VividLightManager;
class VividMaterialManager;
class VividObjectStyleManager;
class VividPresetStyle;
class VividSceneManager;
class VividStyle;
class VividSwatchControl;

// What a tile carries (its drag kind).
enum SwatchTileKind {
    kSwatchMaterial = 1,
    kSwatchObjectStyle = 3,
    kSwatchLightingStyle = 4,
    kSwatchLight = 5,
    kSwatchGradientPreset = 6,
};

// The missing-texture badge, a 16 x 16 bitmap resource.
constexpr int kMissingMapBadgeId = 1194;
constexpr int kMissingMapBadgeSize = 16;
// The tiles' background colour where nothing is shown (standard colour 29).
constexpr int kEmptyTileColor = 29;

// The managers the tiles hand drops, double clicks and badge answers to;
// the application fills them in (not owned). A kind whose manager is null
// refuses its drops.
struct SwatchTileManagers {
    VividSceneManager* scenes = nullptr;
    VividMaterialManager* materials = nullptr;
    VividObjectStyleManager* objectStyles = nullptr;
    VividLightManager* lights = nullptr;
    VividLightingStyleManager* lightingStyles = nullptr;
};
SwatchTileManagers& swatchTileManagers();

// The gradient editor takes the drops and double clicks of its preset
// tiles: it is their parent window and implements this.
class PresetDropTarget {
public:
    virtual ~PresetDropTarget() = default;
    // target is null for a double click on source.
    virtual bool handlePresetDrop(VividSwatchControl* source, VividSwatchControl* target) = 0;
};

class VividSwatchControl : public qvDragCtl {
public:
    // Five one-pixel rings, outermost first.
    static constexpr int kRingCount = 5;

    VividSwatchControl(const qvRect& rect, qvWindow* parent, int commandId, int dragKind,
                       bool highlightFrames, bool hoverOnDrag, bool replaceOnDrag,
                       bool sideBySidePreview);
    ~VividSwatchControl() override;

    bool handleEvent(qvEvent& event) override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool canDrag() override { return style_ != nullptr; }
    void* getDragData() override;

    // The background picture an empty tile shows.
    virtual void setPictureResource(int resourceId);
    // The tool tip: the style's name, else the preset's, else empty.
    virtual void updateToolTip();
    // Setting one does not clear the other; a tile with both shows the
    // style.
    virtual void setStyle(VividStyle* style, bool redraw);
    virtual void setItem(VividPresetStyle* item, bool redraw);
    virtual void setGridPosition(int row, int column);
    virtual void gridPosition(int& row, int& column) const;
    virtual VividStyle* style() const { return style_; }
    virtual VividPresetStyle* item() const { return item_; }
    // Redraws unless the window is hidden.
    virtual void redrawIfShown();
    virtual bool drawsHighlight() const { return highlightFrames_; }
    virtual void setSideBySidePreview(bool on) { sideBySidePreview_ = on; }
    // Strokes the rings from the client rectangle inwards; the ring count.
    virtual int drawFrame(qvDevice& device);
    // The shared ring pens (count kRingCount), made on first use and kept
    // for the program's life.
    static qvPen* const* framePens();
    static qvPen* const* hoverFramePens();
    static qvPen* const* firstHighlightPens();
    static qvPen* const* secondHighlightPens();

    int dragKind() const { return dragEnabled; }
    bool dragHovering() const { return dragHover_; }
    bool showsDropPreview() const { return dropPreview_; }

private:
    // The state that picks the rings: the style's highlight, or 1 for a
    // highlighted preset.
    int highlightState() const;
    // Draws picture with its top-left corner at (x, y), clipped to the tile.
    void drawPicture(qvDevice& device, qvPicture& picture, int x, int y);
    void drawSplitPreview(qvDevice& device, qvPicture& picture);
    bool onBadge(const qvPoint& position) const;
    // The press on the badge: the repair question and its answer.
    void askAboutMissingMaps();
    // The library's handler of a drop of source on target (null: a double
    // click on source).
    bool handOver(VividSwatchControl* source, VividSwatchControl* target, bool alt);
    // The bin this tile's kind lives in, or -1.
    int binSlot() const;

    bool highlightFrames_ = false;
    bool hoverOnDrag_ = false;
    bool replaceOnDrag_ = false;
    bool sideBySidePreview_ = false;
    bool dragHover_ = false;
    bool dropPreview_ = false;
    int gridRow_ = -1;
    int gridColumn_ = -1;
    VividStyle* style_ = nullptr;
    VividPresetStyle* item_ = nullptr;
};

// The qvPicture of a record's thumbnail (null for an empty thumbnail); with
// a width and height, the thumbnail sampled to that size (nearest pixel).
std::unique_ptr<qvPicture> pictureOfThumbnail(const class Thumbnail& thumbnail, int width = -1,
                                              int height = -1);

// When the bins last checked a drag hovering near their edges (the system
// tick count); tests reset it.
unsigned& swatchScrollCheckTime();
