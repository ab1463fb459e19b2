/*
 * Draws one swatch tile and carries it through drags between tiles of the same kind. A press
 * stores the tile's style as the shared drag item. On the tile under the pointer, dragEnter,
 * dragOver and dragLeave set its hover and drop-preview flags, scroll its bin and redraw it. Drop
 * and double click build SwatchTile records and pass them to the manager of the tile's kind.
 * Painting goes to an offscreen buffer: five frame rings first, then the picture inside them.
 * Tiles share a registry of live tiles, the release hook installed while any tile exists, the
 * manager table and the scroll timer.
 */
#include "ui/controls/swatch_control.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "document/preset_style.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_style.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/key_state.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "toolkit/picture_cache.h"
#include "toolkit/region.h"
#include "ui/controls/panel_link.h"

namespace {

// A drag scrolls its bin at most this often, and within this many pixels of
// the bin's top or bottom.
constexpr unsigned kScrollCheckInterval = 100;
constexpr int kScrollMargin = 15;
// The badge answers a press this far right of its width.
constexpr int kBadgeSlack = 5;

// The tiles alive now: a record that is freed is taken from each tile that
// shows it (the document's release hook).
std::vector<VividSwatchControl*>& liveTiles() {
    // Each constructed tile is added here and its destructor removes it, so releaseRecord reaches
    // every tile that may still show a record.
    static std::vector<VividSwatchControl*> tiles;
    return tiles;
}

// Clears a record that is being freed from every live tile, from the shared drag item and from
// currentDragData, so no later draw, tool tip or drop uses its address; setStyle with redraw set
// repaints the tiles that showed it.
void releaseRecord(VividStyle* record) {
    for (VividSwatchControl* tile : liveTiles())
        if (tile->style() == record) tile->setStyle(nullptr, true);
    if (swatchDragItem() == record) setSwatchDragItem(nullptr);
    if (currentDragData == record) currentDragData = nullptr;
}

// Five pens of standard colours, made once for all tiles.
qvPen* const* makePens(const int (&colors)[VividSwatchControl::kRingCount]) {
    // Builds a heap array of kRingCount one-pixel pens, one per colour number, outermost ring
    // first; neither the array nor the pens are freed, since the static callers keep them for the
    // program's life.
    auto* pens = new qvPen*[VividSwatchControl::kRingCount];
    for (int i = 0; i < VividSwatchControl::kRingCount; ++i) {
        qvColor color(colors[i]);
        pens[i] = new qvPen(1, &color);
    }
    return pens;
}

// The bins' row pitch by tile kind.
int rowPitch(int kind) {
    // Object and lighting style bins lay rows 83 pixels apart, the others 60; dragOver multiplies
    // this by the tile's row, so row 2 of an object style bin starts 166 pixels down.
    return kind == kSwatchObjectStyle || kind == kSwatchLightingStyle ? 83 : 60;
}

// What a manager reads of a tile at a drop.
SwatchTile tileRecord(VividSwatchControl& tile, bool copy) {
    // A row or column still at -1 means the tile was never placed in a grid, and hasCell is then
    // false.
    SwatchTile record;
    record.kind = tile.dragKind();
    int row = -1, column = -1;
    tile.gridPosition(row, column);
    record.hasCell = row >= 0 && column >= 0;
    record.row = row;
    record.column = column;
    record.commandId = tile.getCommandId();
    record.style = tile.style();
    record.copyFlag = copy;
    return record;
}

}  // namespace

// Made on first call and shared by all tiles; its pointers stay null until filled in, and each
// null kind makes handOver answer false.
SwatchTileManagers& swatchTileManagers() {
    static SwatchTileManagers managers;
    return managers;
}

// One time value for all tiles, so a drag that crosses several tiles still scrolls at most once
// per interval.
unsigned& swatchScrollCheckTime() {
    static unsigned ticks = 0;
    return ticks;
}

// Nearest-pixel sampling: each target pixel reads source pixel (x * thumbnail width / width, y *
// thumbnail height / height), so a 64-wide thumbnail drawn 32 wide reads source columns 0, 2, 4
// and so on. Each pixel's three bytes are written in reverse order into a 24-bit picture; a zero
// or negative size keeps the thumbnail's own size.
std::unique_ptr<qvPicture> pictureOfThumbnail(const Thumbnail& thumbnail, int width, int height) {
    if (thumbnail.empty()) return nullptr;
    if (width <= 0 || height <= 0) {
        width = thumbnail.width();
        height = thumbnail.height();
    }
    auto picture = std::make_unique<qvPicture>(width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* from = thumbnail.pixelAddress(x * thumbnail.width() / width,
                                                         y * thumbnail.height() / height);
            uint8_t* to = picture->pixelAddress(x, y);
            // When the picture gives no pixel address, it is returned as far as it was filled.
            if (to == nullptr) return picture;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return picture;
}

VividSwatchControl::VividSwatchControl(const qvRect& rect, qvWindow* parent, int commandId,
                                       int dragKind, bool highlightFrames, bool hoverOnDrag,
                                       bool replaceOnDrag, bool sideBySidePreview)
    : qvDragCtl(rect, parent, "", commandId, dragKind),
      highlightFrames_(highlightFrames),
      hoverOnDrag_(hoverOnDrag),
      replaceOnDrag_(replaceOnDrag),
      sideBySidePreview_(sideBySidePreview) {
    // The first tile installs the release hook; later tiles only join the registry.
    create();
    if (liveTiles().empty()) setStyleReleaseHook(releaseRecord);
    liveTiles().push_back(this);
}

VividSwatchControl::~VividSwatchControl() {
    auto& tiles = liveTiles();
    tiles.erase(std::remove(tiles.begin(), tiles.end(), this), tiles.end());
    // When the last tile goes, the hook is removed as well.
    if (tiles.empty()) setStyleReleaseHook(nullptr);
}

// Commands and keys belong to the bin panel the tile sits in.
bool VividSwatchControl::handleEvent(qvEvent& event) {
    // A tile with a parent passes every event to it and never to qvDragCtl's own handling.
    qvWindow* owner = getParent();
    return owner != nullptr ? owner->handleEvent(event) : qvDragCtl::handleEvent(event);
}

bool VividSwatchControl::onKeyDown(qvEvent& event) {
    qvWindow* owner = getParent();
    return owner != nullptr ? owner->onKeyDown(event) : qvDragCtl::onKeyDown(event);
}

// A tile holding both a style and a preset gives the style, a preset tile gives its preset, and an
// empty tile gives null.
void* VividSwatchControl::getDragData() {
    if (style_ != nullptr) return style_;
    return item_;
}

void VividSwatchControl::setPictureResource(int resourceId) {
    setBackgroundPictureId(resourceId);
}

void VividSwatchControl::updateToolTip() {
    if (style_ != nullptr)
        setToolTip(style_->name());
    else if (item_ != nullptr)
        setToolTip(item_->name().c_str());
    else
        setToolTip("");
}

void VividSwatchControl::setStyle(VividStyle* style, bool redraw) {
    style_ = style;
    if (redraw) redrawIfShown();
    // The tool tip follows the new record even when redraw is false.
    updateToolTip();
}

void VividSwatchControl::setItem(VividPresetStyle* item, bool redraw) {
    item_ = item;
    if (redraw) redrawIfShown();
    updateToolTip();
}

void VividSwatchControl::setGridPosition(int row, int column) {
    gridRow_ = row;
    gridColumn_ = column;
}

void VividSwatchControl::gridPosition(int& row, int& column) const {
    row = gridRow_;
    column = gridColumn_;
}

void VividSwatchControl::redrawIfShown() {
    if (!isHidden()) redraw();
}

qvPen* const* VividSwatchControl::framePens() {
    // Made on the first call from five colour numbers handed to qvColor, outermost ring first.
    static qvPen* const* pens = makePens({11, 12, 13, 14, 11});
    return pens;
}

qvPen* const* VividSwatchControl::hoverFramePens() {
    static qvPen* const* pens = makePens({6, 25, 25, 25, 6});
    return pens;
}

// The first highlight reuses the hover pens, so a first-highlight frame and a hover frame look
// alike.
qvPen* const* VividSwatchControl::firstHighlightPens() {
    return hoverFramePens();
}

qvPen* const* VividSwatchControl::secondHighlightPens() {
    static qvPen* const* pens = makePens({6, 27, 27, 27, 6});
    return pens;
}

// A style reports its own highlight number, a preset only 0 or 1, and an empty tile 0.
int VividSwatchControl::highlightState() const {
    if (style_ != nullptr) return style_->highlight();
    if (item_ != nullptr) return item_->highlighted ? 1 : 0;
    return 0;
}

int VividSwatchControl::drawFrame(qvDevice& device) {
    const int state = highlightState();
    qvPen* const* pens;
    // Highlight states 1 and 2 win only on tiles made with highlightFrames; next comes the hover
    // frame while a drag is over the tile, else the plain frame. Any other highlight number falls
    // through to those.
    if (highlightFrames_ && state == 1)
        pens = firstHighlightPens();
    else if (highlightFrames_ && state == 2)
        pens = secondHighlightPens();
    else if (dragHover_)
        pens = hoverFramePens();
    else
        pens = framePens();
    qvRect ring;
    getClientRect(ring);
    // Each ring lies one pixel inside the last: on a 60 x 60 client the rings run from 0 to 4
    // pixels in, and the returned 5 is the inset where pictures start.
    for (int i = 0; i < kRingCount; ++i) {
        pens[i]->selectInto(&device);
        device.strokeRect(ring);
        pens[i]->deselect();
        ring.left += 1;
        ring.top += 1;
        ring.right -= 1;
        ring.bottom -= 1;
    }
    return kRingCount;
}

void VividSwatchControl::drawPicture(qvDevice& device, qvPicture& picture, int x, int y) {
    qvRect client;
    getClientRect(client);
    // Clipped against the client's far edges only: a 64-pixel picture at x = 5 in a 60-pixel tile
    // draws 55 columns, and nothing is drawn when the corner lies outside.
    const int w = std::min(picture.getWidth(), client.getWidth() - x);
    const int h = std::min(picture.getHeight(), client.getHeight() - y);
    if (w <= 0 || h <= 0) return;
    picture.drawPart(device, qvRect(0, 0, w, h), qvRect(x, y, x + w, y + h));
}

// Half the tile turns dark with a grey well, and the picture moves aside by
// half a tile: the dragged swatch will take this place.
void VividSwatchControl::drawSplitPreview(qvDevice& device, qvPicture& picture) {
    qvRect client;
    getClientRect(client);
    const int a = kRingCount;
    const int W = client.getWidth(), H = client.getHeight();
    // For a 60 x 60 tile, a = 5, the inner w = h = 50 and the halves hw = hh = 30. Side by side,
    // the left half turns dark, the well spans x 6 to 28 and y 6 to 54, and the picture starts at
    // x 30, clipped to 30 columns. Otherwise the top half turns dark and the picture starts at y
    // 30.
    const int w = W - 2 * a, h = H - 2 * a;
    const int hw = W / 2, hh = H / 2;
    qvBrush black{qvColor(6)};
    qvBrush well{qvColor(kEmptyTileColor)};
    if (sideBySidePreview_) {
        const qvPoint dark[] = {{0, 0}, {hw, 0}, {hw, H}, {0, H}};
        const qvPoint grey[] = {
            {a + 1, a + 1}, {hw - 2, a + 1}, {hw - 2, a + h - 1}, {a + 1, a + h - 1}};
        qvRegion darkRegion(dark, 4), greyRegion(grey, 4);
        device.fillRegion(darkRegion, black);
        device.fillRegion(greyRegion, well);
        drawPicture(device, picture, hw, a);
    } else {
        const qvPoint dark[] = {{0, 0}, {W, 0}, {W, hh}, {0, hh}};
        const qvPoint grey[] = {
            {a + 1, a + 1}, {a + w - 1, a + 1}, {a + w - 1, hh - 2}, {a + 1, hh - 2}};
        qvRegion darkRegion(dark, 4), greyRegion(grey, 4);
        device.fillRegion(darkRegion, black);
        device.fillRegion(greyRegion, well);
        drawPicture(device, picture, a, hh);
    }
    // The frame is stroked last so the rings stay over the dark half.
    drawFrame(device);
}

// Draws by priority: a style's thumbnail, else a preset's thumbnail, else the background picture,
// else an empty well inside the rings. The tile is built in the offscreen buffer, copied to the
// screen once, and false is returned.
bool VividSwatchControl::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    const int a = drawFrame(buffer);
    const int w = client.getWidth() - 2 * a, h = client.getHeight() - 2 * a;
    if (style_ != nullptr) {
        if (w > 0 && h > 0) {
            // The style is asked for a thumbnail sized to the space inside the rings; with a drop
            // preview pending it is drawn split, otherwise at the ring inset.
            Thumbnail* thumbnail = style_->thumbnail(w, h, nullptr);
            std::unique_ptr<qvPicture> picture;
            if (thumbnail != nullptr) picture = pictureOfThumbnail(*thumbnail);
            if (picture != nullptr && dropPreview_)
                drawSplitPreview(buffer, *picture);
            else if (picture != nullptr)
                drawPicture(buffer, *picture, a, a);
            // A style with dependencies gets the badge at the bottom left, one pixel over the
            // inner edge; its y uses the thumbnail's height when there is a thumbnail.
            if (style_->hasDependencies()) {
                if (qvPicture* badge = pictureCache(kMissingMapBadgeId))
                    badge->draw(buffer, a - 1, (thumbnail ? thumbnail->height() : h) - 2 * a, 0, 0,
                                1.0);
            }
        }
    } else if (item_ != nullptr) {
        if (w > 0 && h > 0 && item_->thumbnail() != nullptr) {
            std::unique_ptr<qvPicture> picture = pictureOfThumbnail(*item_->thumbnail());
            if (picture != nullptr && dropPreview_)
                drawSplitPreview(buffer, *picture);
            else if (picture != nullptr)
                drawPicture(buffer, *picture, a, a);
        }
    } else if (backgroundPicture != nullptr) {
        backgroundPicture->draw(buffer, a, a, 0, 0, 1.0);
    } else if (w > 0 && h > 0) {
        qvBrush well{qvColor(kEmptyTileColor)};
        buffer.fillRect(qvRect(a, a, a + w, a + h), well);
    }
    buffer.copyTo(paint);
    return false;
}

// Accepts only another swatch tile of the same drag kind. An empty tile, or one made with
// hoverOnDrag, shows the hover frame. A filled tile accepts only when made with replaceOnDrag, and
// shows the split preview only when it does not hold the dragged record itself.
bool VividSwatchControl::dragEnter(qvWindow* dragged, const qvPoint&) {
    auto* source = dynamic_cast<VividSwatchControl*>(dragged);
    if (source == nullptr || source->dragKind() != dragKind()) return false;
    if ((style_ == nullptr && item_ == nullptr) || hoverOnDrag_) {
        dragHover_ = true;
        redraw();
        return true;
    }
    if (!replaceOnDrag_) return false;
    if (getDragData() != currentDragData) dropPreview_ = true;
    redraw();
    return true;
}

// Clearing both flags returns the tile to its plain frame and full picture.
void VividSwatchControl::dragLeave(qvWindow*, const qvPoint&) {
    dragHover_ = false;
    dropPreview_ = false;
    redraw();
}

int VividSwatchControl::binSlot() const {
    // Gradient preset tiles and unknown kinds get -1, which keeps dragOver from scrolling.
    switch (dragKind()) {
        case kSwatchMaterial:
            return kPanelMaterialSwatches;
        case kSwatchObjectStyle:
            return kPanelObjectStyleSwatches;
        case kSwatchLight:
            return kPanelLightSwatches;
        case kSwatchLightingStyle:
            return kPanelLightingStyleSwatches;
        default:
            return -1;
    }
}

// Near the bin's top or bottom edge a hovering drag scrolls the bin by a
// row, at most once in kScrollCheckInterval.
bool VividSwatchControl::dragOver(qvWindow* dragged, const qvPoint& position, bool&) {
    auto* source = dynamic_cast<VividSwatchControl*>(dragged);
    const int slot = binSlot();
    // Returns true in every case, since scrolling is only a side effect; sources of another kind
    // and tiles with no bin skip it.
    if (source == nullptr || source->dragKind() != dragKind() || slot < 0) return true;
    const unsigned now = GetTickCount();
    // Unsigned subtraction stays correct when the tick count wraps. The shared time is updated
    // once the interval has passed, even when no scroll follows.
    if (now - swatchScrollCheckTime() <= kScrollCheckInterval) return true;
    swatchScrollCheckTime() = now;
    PanelLink& panels = panelLink();
    if (!panels.hasPanel(slot)) return true;
    int rows = 0;
    // Scrolls up only from the top row, within 15 pixels of its top. Scrolls down when the
    // pointer's depth in the bin, row times pitch plus y, comes within 15 pixels of the visible
    // height: material row 3 at y 10 gives 190, which in a bin 200 high passes 185 and scrolls one
    // row down.
    if (gridRow_ == 0 && position.y <= kScrollMargin)
        rows = -1;
    else if (position.y + gridRow_ * rowPitch(dragKind()) >=
             panels.binVisibleHeight(slot) - kScrollMargin)
        rows = 1;
    if (rows == 0) return true;
    panels.scrollBin(slot, rows);
    if (dragKind() == kSwatchMaterial) panels.refreshCurrentSwatch(true, false);
    return true;
}

bool VividSwatchControl::drop(qvWindow* dragged, const qvPoint&) {
    // Flags are cleared and the tile redrawn before the source is checked, so a refused drop also
    // leaves the plain tile.
    dragHover_ = false;
    dropPreview_ = false;
    redraw();
    auto* source = dynamic_cast<VividSwatchControl*>(dragged);
    if (source == nullptr || source->dragKind() != dragKind()) return false;
    bool answer = handOver(source, this, isAltDown());
    // The shared drag item is cleared only after a drop that reached handOver.
    setSwatchDragItem(nullptr);
    return answer;
}

bool VividSwatchControl::handOver(VividSwatchControl* source, VividSwatchControl* target,
                                  bool alt) {
    SwatchTileManagers& managers = swatchTileManagers();
    // The source's copy flag is the Alt state at its press. The Alt state at the drop goes only to
    // the object style manager, which counts a result above 0 as success. The switch uses this
    // tile's kind, which drop has already matched to the source's.
    SwatchTile from = tileRecord(*source, source->wasAltAtPress());
    SwatchTile onto;
    if (target != nullptr) onto = tileRecord(*target, false);
    const SwatchTile* to = target != nullptr ? &onto : nullptr;
    switch (dragKind()) {
        case kSwatchMaterial:
            return managers.materials != nullptr && managers.materials->dropSwatch(from, to);
        case kSwatchObjectStyle:
            return managers.objectStyles != nullptr &&
                   managers.objectStyles->dropSwatch(&from, to, alt ? 1 : 0) > 0;
        case kSwatchLightingStyle:
            return managers.lightingStyles != nullptr &&
                   managers.lightingStyles->dropSwatch(from, to);
        case kSwatchLight:
            return managers.lights != nullptr && managers.lights->dropSwatch(from, to);
        // Preset tiles go to their parent window when it implements PresetDropTarget, and fail
        // otherwise.
        case kSwatchGradientPreset:
            if (auto* editor = dynamic_cast<PresetDropTarget*>(getParent()))
                return editor->handlePresetDrop(source, target);
            return false;
        default:
            return false;
    }
}

bool VividSwatchControl::onDoubleClick(qvEvent& event) {
    // The pending press is first ended as a mouse up; then the drag data is captured and the tile
    // is handed over with no target.
    qvDragCtl::onMouseUp(event);
    captureDragData();
    setSwatchDragItem(style_);
    bool answer = handOver(this, nullptr, isAltDown());
    setSwatchDragItem(nullptr);
    return answer;
}

bool VividSwatchControl::onBadge(const qvPoint& position) const {
    qvRect client;
    const_cast<VividSwatchControl*>(this)->getClientRect(client);
    // The badge area is the bottom-left corner: on a tile 60 pixels high, a press with x up to 21
    // and y from 44 hits it.
    return position.x <= kMissingMapBadgeSize + kBadgeSlack &&
           position.y >= client.getHeight() - kMissingMapBadgeSize;
}

bool VividSwatchControl::onMouseDown(qvEvent& event) {
    // A press on the badge of a style with dependencies opens the repair question and starts no
    // drag.
    if (style_ != nullptr && style_->hasDependencies() && onBadge(event.position)) {
        askAboutMissingMaps();
        return true;
    }
    takeFocus(this);
    // The shared drag item is set before the base press handling; for a preset tile it becomes
    // null.
    setSwatchDragItem(style_);
    bool answer = qvDragCtl::onMouseDown(event);
    // Only a style is dragged: a preset tile's press carries nothing.
    if (!canDrag()) currentDragData = nullptr;
    return answer;
}

// The record may be freed by the answer (Delete): only the local copy of its
// address is used after that, and only to compare.
void VividSwatchControl::askAboutMissingMaps() {
    VividStyle* record = style_;
    const int kind = dragKind();
    // Only material and object style tiles ask, and nothing is asked without a scene manager.
    if (kind != kSwatchMaterial && kind != kSwatchObjectStyle) return;
    std::vector<SceneMember*> dependencies;
    record->collectDependencies(dependencies);
    SwatchTileManagers& managers = swatchTileManagers();
    if (managers.scenes == nullptr) return;
    const int answer =
        managers.scenes->askRepairSwatch(kind == kSwatchMaterial ? "Material" : "Object Style");
    PanelLink& panels = panelLink();
    // Answer 1 sets the record's media or material-use flags, marks its thumbnail stale, and
    // refreshes the editors and views that show it. Answer 2 removes the record's highlight in its
    // library and then calls the manager's deleteSwatches. Any other answer changes nothing.
    if (answer == 1) {
        if (kind == kSwatchMaterial) {
            if (auto* swatch = dynamic_cast<VividMaterialStyle*>(record)) {
                if (MaterialX* material = swatch->material()) {
                    material->setMediaFlag(0, true);
                    material->setMediaFlag(1, true);
                }
            }
            record->setThumbnailStale(true);
            // The material editor is pointed at the record again and refreshed only when it is
            // open on this very record.
            if (panels.hasPanel(kPanelMaterialEditor) && panels.materialEditorStyle() == record) {
                panels.setCurrentMaterialStyle(record);
                panels.refreshCurrentSwatch(true, false);
            }
        } else {
            if (auto* swatch = dynamic_cast<VividObjectStyle*>(record)) {
                if (ObjectXStyle* style = swatch->objectStyle()) {
                    style->markMaterialsUsed(true);
                    style->markMaterialsUsedSecond(true);
                }
            }
            record->setThumbnailStale(true);
            if (managers.objectStyles != nullptr)
                managers.objectStyles->markStyleNeedsUpdate(record->name());
            panels.redrawStyleTiles(record);
        }
        panels.updateControls(kPanelMaterialDocks, 0);
        panels.updateControls(kPanel3DPreview, 1);
        redrawIfShown();
    } else if (answer == 2) {
        SwatchManagerBase* manager = kind == kSwatchMaterial
                                         ? static_cast<SwatchManagerBase*>(managers.materials)
                                         : static_cast<SwatchManagerBase*>(managers.objectStyles);
        if (manager == nullptr) return;
        manager->library().setHighlight(record, false);
        if (kind == kSwatchMaterial) {
            managers.materials->deleteSwatches(true, true);
            panels.redrawMaterialSwatch();
            panels.refreshDocks();
        } else {
            managers.objectStyles->deleteSwatches(true, true);
        }
    }
}
