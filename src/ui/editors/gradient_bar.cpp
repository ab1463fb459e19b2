/*
 * An editor control for a gradient: the rendered gradient fills a framed bar, colour-stop markers
 * sit in a row above it and opacity-stop markers in a row below. A press selects, adds or grabs
 * stops. A drag moves every selected stop of both rows together from positions snapshotted at the
 * press; with Alt it can instead scale them about one end, or duplicate them first. Dragging out
 * of the row's band tears the selection off until the pointer comes back, and a press on empty
 * space draws a marquee. Keyboard operations step, select, flip, delete and nudge stops. Each
 * change resyncs the "current" stops and drops the cached picture, which onDraw rebuilds lazily,
 * and the parent hears changing, changed or update notices.
 */
#include "ui/editors/gradient_bar.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdint>

#include "toolkit/color_control.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "ui/editors/gradient_picture.h"

namespace {

// Sent once, on the first move of a press that grabbed or added a stop.
constexpr int kNotifyChanging = 1;
// Sent on release when the press added, moved, tore off or otherwise changed stops; a release
// without change sends kNotifyUpdate instead.
constexpr int kNotifyChanged = 2;
constexpr int kNotifyUpdate = 0;

// The colour dialog's custom colours, kept for the program's run.
COLORREF gBarCustomColors[16] = {};

double clamp01(double p) {
    return std::clamp(p, 0.0, 1.0);
}

// An RGB colour whose three 16-bit channels all equal level.
Color16 rgbGrey(int level) {
    return Color16(level, level, level, Color16::kRgb);
}

// The grey of an opacity: its three channels are opacity x 255 x 257.
Color16 opacityGrey(double opacity) {
    // For example, opacity 0.5 gives 0.5 x 65535 = 32767.5, truncated to 32767 on each channel.
    return rgbGrey(static_cast<int>(opacity * 255.0 * 257.0));
}

void deleteSelected(StopList& list) {
    // Walks backwards so removing stop i never shifts the stops still to be visited.
    for (int i = list.count - 1; i >= 0; --i)
        if (list[i].selected) list.remove(i);
}

// The selected stop equal to stop (a copy may lie at the same place), else
// the first equal one, else -1.
int findSelectedEqual(const StopList& list, const ColorStop& stop) {
    for (int i = 0; i < list.count; ++i)
        if (list[i].selected && list[i].equals(stop)) return i;
    // Preferring a selected match matters after an Alt copy, where an unselected twin equals the
    // grabbed stop and may sort ahead of it.
    return Gradient::indexOfStop(list, stop);
}

}  // namespace

// The bar takes the control's size less 24 pixels across and 64 down, leaving room for the side
// margins, the two labels and the two marker rows; a 300 x 120 control gives a 276 x 56 bar.
VividGradient::VividGradient(const qvRect& rect, qvWindow* parentWindow, int id, Gradient* gradient)
    : qvControl(rect, parentWindow, "", id) {
    // Runs before the fields below are set, since it resets them to their empty state.
    initFields();
    commandId = id;
    gradient_ = gradient;
    barWidth_ = rect.right - rect.left - 24;
    barHeight_ = rect.bottom - rect.top - 64;
    create();
}

VividGradient::~VividGradient() {
    // The cached picture is owned here; it may be null if nothing was drawn since the last resync.
    delete picture_;
}

void VividGradient::initFields() {
    qvControl::initFields();
    gradient_ = nullptr;
    picture_ = nullptr;
    draggedColor_ = draggedOpacity_ = -1;
    hasCurrentColor_ = hasCurrentOpacity_ = false;
    currentColor_ = ColorStop();
    currentOpacity_ = ColorStop();
    tornOff_ = marqueeActive_ = false;
}

// ------------------------------------------------------------ the model

void VividGradient::setGradient(Gradient* gradient) {
    // The gradient is only referenced, not owned; the resync also drops the picture drawn from the
    // old gradient.
    gradient_ = gradient;
    syncCurrentStops();
    requestRedraw();
}

void VividGradient::syncCurrentStops() {
    // Every resync drops the cached rendering, so the next onDraw renders the gradient again with
    // its current stops.
    delete picture_;
    picture_ = nullptr;
    if (!gradient_) return;
    const int c = gradient_->firstSelectedColorStop();
    // When a row has no selected stop its has-flag is left as it was; the release and press code
    // clears the flags.
    if (c >= 0) {
        currentColor_ = gradient_->colorStops[c];
        hasCurrentColor_ = true;
    }
    const int o = gradient_->firstSelectedOpacityStop();
    if (o >= 0) {
        currentOpacity_ = gradient_->opacityStops[o];
        hasCurrentOpacity_ = true;
    }
}

void VividGradient::setCurrentStops(bool hasColor, const ColorStop& color, bool hasOpacity,
                                    const ColorStop& opacity) {
    // Only records the current stops; the gradient's own stops are not touched.
    hasCurrentColor_ = hasColor;
    currentColor_ = color;
    hasCurrentOpacity_ = hasOpacity;
    currentOpacity_ = opacity;
    if (getParent()) takeFocus(getParent());
    notify(kNotifyUpdate, kEventOther);
    requestRedraw();
}

void VividGradient::getCurrentStops(bool& hasColor, ColorStop& color, bool& hasOpacity,
                                    ColorStop& opacity) const {
    hasColor = hasCurrentColor_;
    color = currentColor_;
    hasOpacity = hasCurrentOpacity_;
    opacity = currentOpacity_;
}

// Maps a client x linearly to 0..1 across the client width less a kBarLeft margin on each side;
// points on or beyond a margin clamp to 0 or 1.
double VividGradient::positionAt(int x) const {
    qvRect client;
    const_cast<VividGradient*>(this)->getClientRect(client);
    if (x <= kBarLeft) return 0;
    if (x >= client.right - kBarLeft) return 1;
    return static_cast<double>(x - kBarLeft) / (client.right - client.left - 2 * kBarLeft);
}

// The inverse mapping used for drawing and hit testing: position 0 gives kBarLeft and position 1
// gives kBarLeft + barWidth_ - 1.
int VividGradient::markerX(double position) const {
    return static_cast<int>(kBarLeft + position * (barWidth_ - 1));
}

int VividGradient::hitTest(Kind kind, int x, int y) const {
    if (!gradient_) return -1;
    const StopList& stops = kind == kColor ? gradient_->colorStops : gradient_->opacityStops;
    // The colour row covers y 13..30 above the bar, the opacity row barHeight_ + 34 .. barHeight_
    // + 51 below it.
    const bool inRow =
        kind == kColor ? (12 < y && y <= 30) : (barHeight_ + 34 <= y && y <= barHeight_ + 51);
    if (!inRow) return -1;
    // A marker is hit within 6 pixels of its x; when markers overlap the lowest index wins, which
    // is also the one drawn on top.
    for (int i = 0; i < stops.count; ++i)
        if (std::abs(x - markerX(stops[i].position)) <= 6) return i;
    return -1;
}

// Needs a non-null gradient. The new stop samples the gradient at its position, so adding it
// leaves the rendered result unchanged: a colour stop takes the RGB there, an opacity stop the
// grey of the opacity there.
int VividGradient::addStop(Kind kind, int x, bool shift) {
    const double position = positionAt(x);
    Color16 color;
    double opacity = 1;
    gradient_->colorAt(position, &color, &opacity, 0, kWrapClamp);
    ColorStop stop;
    stop.position = position;
    stop.color = kind == kColor ? Color16(color.red(), color.green(), color.blue(), Color16::kRgb)
                                : opacityGrey(opacity);
    StopList& stops = list(kind);
    Gradient::insertStop(stops, stop);
    // Insertion keeps the list sorted, so the new stop's index is found by equality afterwards.
    const int index = Gradient::indexOfStop(stops, stop);
    // Without Shift only this row's other stops are deselected; the other row keeps its selection.
    if (!shift)
        for (ColorStop& s : stops) s.selected = false;
    stops[index].selected = true;
    bool& has = kind == kColor ? hasCurrentColor_ : hasCurrentOpacity_;
    // The new stop becomes current only when the row had no current stop yet.
    if (!has) {
        (kind == kColor ? currentColor_ : currentOpacity_) = stops[index];
        has = true;
    }
    return index;
}

void VividGradient::collectSelected() {
    // Each index list runs parallel to its positions list; the positions are snapshots that later
    // moves measure from, so moves do not accumulate rounding.
    selectedColor_ = gradient_->collectSelectedColorStops();
    selectedColorPositions_ = gradient_->selectedColorStopPositions();
    selectedOpacity_ = gradient_->collectSelectedOpacityStops();
    selectedOpacityPositions_ = gradient_->selectedOpacityStopPositions();
}

// ------------------------------------------------------------ the mouse

bool VividGradient::onMouseDown(qvEvent& event) {
    // All per-press state starts afresh; a press that neither hits nor adds anything becomes a
    // marquee below.
    notifyBeforeChange_ = changed_ = moved_ = marqueeActive_ = false;
    draggedColor_ = draggedOpacity_ = -1;
    tornOff_ = false;
    qvControl::onMouseDown(event);
    if (!gradient_) return false;
    const bool shift = event.shiftDown != 0;
    const bool alt = event.altDown != 0;
    const int x = event.position.x, y = event.position.y;

    Kind hitKind = kColor;
    // Colour markers are tested first; the two rows do not overlap, so at most one kind is hit.
    int hit = hitTest(kColor, x, y);
    if (hit < 0) {
        hit = hitTest(kOpacity, x, y);
        hitKind = kOpacity;
    }
    if (hit >= 0) {
        (hitKind == kColor ? draggedColor_ : draggedOpacity_) = hit;
        hitIndex_ = hit;
        StopList& stops = list(hitKind);
        // A plain press on a selected stop keeps the other selected stops, so they all move
        // together.
        if (stops[hit].selected) {
            // Shift takes it out; a plain press keeps the selection for a
            // joint drag.
            if (shift) stops[hit].selected = false;
        } else {
            // A plain press on an unselected stop clears the selection in both rows first.
            if (!shift) gradient_->deselectAllStops();
            stops[hit].selected = true;
        }
        const int first = hitKind == kColor ? gradient_->firstSelectedColorStop()
                                            : gradient_->firstSelectedOpacityStop();
        bool& has = hitKind == kColor ? hasCurrentColor_ : hasCurrentOpacity_;
        // The current stop follows the row's first selected stop; it is cleared when Shift just
        // deselected the row's only selected stop.
        has = first >= 0;
        if (has) (hitKind == kColor ? currentColor_ : currentOpacity_) = stops[first];
        // Lets onDoubleClick tell a stop the press just created from an existing one, so the
        // colour dialog opens only for the latter.
        addedAtPress_ = false;
    } else {
        // Shift or Alt on empty space keeps the existing selection and adds to it.
        if (!shift && !alt) {
            gradient_->deselectAllStops();
            hasCurrentColor_ = hasCurrentOpacity_ = false;
        }
        if (inColorAddBand(y)) {
            draggedColor_ = addStop(kColor, x, shift);
            changed_ = true;
        }
        if (inOpacityAddBand(y)) {
            draggedOpacity_ = addStop(kOpacity, x, shift);
            changed_ = true;
        }
        addedAtPress_ = changed_;
        // When the press added nothing, hitKind becomes kOpacity with hitIndex_ -1, and the
        // marquee branch below takes over.
        hitKind = draggedColor_ >= 0 ? kColor : kOpacity;
        hitIndex_ = draggedColor_ >= 0 ? draggedColor_ : draggedOpacity_;
    }

    proportional_ = false;
    const int dragged = hitKind == kColor ? draggedColor_ : draggedOpacity_;
    if (dragged >= 0) {
        // Moves are measured from where the grabbed stop sat at the press, not from the press x.
        anchorPosition_ = list(hitKind)[dragged].position;
        collectSelected();
        if (alt) {
            const std::vector<int>& own = hitKind == kColor ? selectedColor_ : selectedOpacity_;
            const size_t total = selectedColor_.size() + selectedOpacity_.size();
            // Scaling needs at least three selected stops across both rows, with the grabbed stop
            // first or last among its own row's selected indexes.
            if (total >= 3 && !own.empty() &&
                (hitIndex_ == own.front() || hitIndex_ == own.back())) {
                // Scale the selection about its other end.
                proportional_ = true;
                // Sentinels outside 0..1, so the first real position replaces both.
                double low = 100, high = -100;
                for (double p : selectedColorPositions_)
                    low = std::min(low, p), high = std::max(high, p);
                for (double p : selectedOpacityPositions_)
                    low = std::min(low, p), high = std::max(high, p);
                // For example, with the joint selection spanning 0.2..0.8 and the row's only
                // selected stop grabbed at 0.7, which is above 0.5, the origin is 0.2 and
                // scaleRange_ is 0.5.
                if (own.size() == 1)
                    scaleOrigin_ = anchorPosition_ > (low + high) / 2 ? low : high;
                else
                    scaleOrigin_ = hitIndex_ == own.front() ? high : low;
                scaleRange_ = anchorPosition_ - scaleOrigin_;
            } else {
                // Copy: unselected twins stay where the selection was.
                const ColorStop draggedStop = list(hitKind)[dragged];
                // Both rows are duplicated, so the whole selection is copied, not just the grabbed
                // row.
                gradient_->duplicateSelectedColorStops();
                gradient_->duplicateSelectedOpacityStops();
                (hitKind == kColor ? draggedColor_ : draggedOpacity_) =
                    findSelectedEqual(list(hitKind), draggedStop);
                collectSelected();
            }
        }
    } else {
        // Clears the lists so no indexes from an earlier press remain in use.
        selectedColor_.clear();
        selectedColorPositions_.clear();
        selectedOpacity_.clear();
        selectedOpacityPositions_.clear();
    }
    // Copies of the selection as it stood at the press: moveDragged restores colours from them,
    // and trackMarquee uses them to keep stops that were selected before the marquee.
    savedColor_ = gradient_->copySelectedColorStops();
    savedOpacity_ = gradient_->copySelectedOpacityStops();
    pressX_ = x;
    pressY_ = y;
    notifyBeforeChange_ = draggedColor_ >= 0 || draggedOpacity_ >= 0;
    if (!notifyBeforeChange_) {
        marqueeActive_ = true;
        // An empty, inverted rectangle until the first move gives the marquee real corners.
        marquee_ = qvRect(-1, -1, -2, -2);
        if (!shift) {
            gradient_->deselectAllStops();
            hasCurrentColor_ = hasCurrentOpacity_ = false;
        }
    }
    // The press may have added stops or changed the selection, so the current stops and the cached
    // picture are refreshed.
    syncCurrentStops();
    requestRedraw();
    return false;
}

void VividGradient::trackMarquee(const qvEvent& event) {
    qvRect client;
    getClientRect(client);
    // The pointer is clamped to the client area, so dragging outside still yields a marquee inside
    // the control.
    const int x = std::clamp<int>(event.position.x, 0, client.right - client.left);
    const int y = std::clamp<int>(event.position.y, 0, client.bottom - client.top);
    marquee_ = qvRect(std::min(pressX_, x), std::min(pressY_, y), std::max(pressX_, x),
                      std::max(pressY_, y));
    // A marker spans about 5 pixels left and 4 right of its x; it is caught when that span
    // overlaps the marquee horizontally.
    auto meets = [&](double position) {
        const int mx = static_cast<int>((client.right - 24) * position + 12);
        return mx + 4 >= marquee_.left && mx - 5 <= marquee_.right;
    };
    auto wasSelected = [](const std::vector<ColorStop>& saved, const ColorStop& s) {
        for (const ColorStop& k : saved)
            if (k.equals(s)) return true;
        return false;
    };
    for (ColorStop& s : gradient_->colorStops) {
        // A colour stop is caught only when the marquee reaches up above the bar's top; an opacity
        // stop only when it reaches below the bar's bottom.
        if (meets(s.position) && marquee_.top < kBarTop) {
            s.selected = true;
            if (!hasCurrentColor_) currentColor_ = s, hasCurrentColor_ = true;
        } else {
            // Stops outside the marquee go back to their press-time state, so shrinking the
            // marquee releases them again.
            s.selected = wasSelected(savedColor_, s);
        }
    }
    for (ColorStop& s : gradient_->opacityStops) {
        if (meets(s.position) && marquee_.bottom > kBarTop + barHeight_) {
            s.selected = true;
            if (!hasCurrentOpacity_) currentOpacity_ = s, hasCurrentOpacity_ = true;
        } else {
            s.selected = wasSelected(savedOpacity_, s);
        }
    }
}

void VividGradient::moveDragged(Kind kind, const qvEvent& event) {
    const double p = positionAt(event.position.x);
    const double delta = p - anchorPosition_;
    // A zero scaleRange_ falls back to translation. With origin 0.8 and range -0.6, moving to 0.5
    // gives factor 0.5, so a stop pressed at 0.6 goes to 0.8 + (0.6 - 0.8) x 0.5 = 0.7.
    const bool scale = proportional_ && scaleRange_ != 0;
    const double factor = scale ? (p - scaleOrigin_) / scaleRange_ : 0;
    auto place = [&](StopList& stops, const std::vector<int>& indexes,
                     const std::vector<double>& positions, const std::vector<ColorStop>& saved) {
        for (size_t i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const int at = indexes[i];
            // Indexes that no longer fall in the list are skipped.
            if (at < 0 || at >= stops.count) continue;
            const double moved = scale ? scaleOrigin_ + (positions[i] - scaleOrigin_) * factor
                                       : positions[i] + delta;
            // Positions clamp to 0..1, so stops pushed past an end pile up there.
            stops[at].position = clamp01(moved);
            // The i-th selected slot gets both the i-th snapshot position and the i-th saved
            // colour, keeping each colour with its position even when sorting reordered the
            // selected stops.
            if (i < saved.size()) stops[at].color = saved[i].color;
        }
    };
    place(gradient_->colorStops, selectedColor_, selectedColorPositions_, savedColor_);
    place(gradient_->opacityStops, selectedOpacity_, selectedOpacityPositions_, savedOpacity_);

    int& dragged = kind == kColor ? draggedColor_ : draggedOpacity_;
    // Sorting moves stops, so the grabbed stop is saved by value and found again afterwards.
    const ColorStop draggedStop = list(kind)[dragged];
    Gradient::sortStops(gradient_->colorStops);
    Gradient::sortStops(gradient_->opacityStops);
    dragged = findSelectedEqual(list(kind), draggedStop);
    selectedColor_ = gradient_->collectSelectedColorStops();
    selectedOpacity_ = gradient_->collectSelectedOpacityStops();

    const int y = event.position.y;
    // The band is the marker row widened: 22 pixels above the bar's top to 3 into the bar for
    // colour, and the mirror for opacity.
    const bool inBand = kind == kColor
                            ? (kBarTop - 22 <= y && y <= kBarTop + 3)
                            : (kBarTop + barHeight_ - 3 <= y && y <= kBarTop + barHeight_ + 24);
    // Leaving the band tears off the whole selection; since that sets both dragged indexes to -1,
    // onMouseMove skips the second kind's move.
    if (!inBand && dragged >= 0) tearOff(kind);
    syncCurrentStops();
}

// Removes every selected stop of both rows but keeps copies, plus the grabbed stop as the anchor;
// tornOffColor_ records which row's band decides the put-back.
void VividGradient::tearOff(Kind kind) {
    tornOff_ = true;
    tornOffColor_ = kind == kColor;
    tornColor_ = gradient_->copySelectedColorStops();
    tornOpacity_ = gradient_->copySelectedOpacityStops();
    if (kind == kColor)
        tornColorAnchor_ = gradient_->colorStops[draggedColor_];
    else
        tornOpacityAnchor_ = gradient_->opacityStops[draggedOpacity_];
    deleteSelected(gradient_->colorStops);
    deleteSelected(gradient_->opacityStops);
    draggedColor_ = draggedOpacity_ = -1;
}

void VividGradient::putBack(const qvEvent& event) {
    const int y = event.position.y;
    // The put-back band is narrower than the tear band (colour: 17 above the bar's top up to its
    // top), so a pointer near the edge does not flicker between torn and placed.
    const bool inBand = tornOffColor_
                            ? (kBarTop - 17 <= y && y <= kBarTop)
                            : (kBarTop + barHeight_ + 2 <= y && y <= kBarTop + barHeight_ + 19);
    if (!inBand) return;
    const double delta = positionAt(event.position.x) - anchorPosition_;
    auto restore = [&](StopList& stops, const std::vector<ColorStop>& torn,
                       const std::vector<double>& positions, ColorStop* anchor) {
        for (size_t k = 0; k < torn.size(); ++k) {
            ColorStop stop;
            stop.color = torn[k].color;
            // Each copy returns at its press snapshot plus the pointer's offset from the anchor,
            // falling back to the copy's own position when no snapshot exists.
            stop.position =
                clamp01((k < positions.size() ? positions[k] : torn[k].position) + delta);
            stop.selected = true;
            // The anchor copy gets its new position so it can be found by equality once inserted.
            if (anchor != nullptr && torn[k].equals(*anchor)) anchor->position = stop.position;
            Gradient::insertStop(stops, stop);
        }
    };
    restore(gradient_->colorStops, tornColor_, selectedColorPositions_,
            tornOffColor_ ? &tornColorAnchor_ : nullptr);
    restore(gradient_->opacityStops, tornOpacity_, selectedOpacityPositions_,
            tornOffColor_ ? nullptr : &tornOpacityAnchor_);
    selectedColor_ = gradient_->collectSelectedColorStops();
    selectedOpacity_ = gradient_->collectSelectedOpacityStops();
    tornOff_ = false;
    if (tornOffColor_)
        draggedColor_ = findSelectedEqual(gradient_->colorStops, tornColorAnchor_);
    else
        draggedOpacity_ = findSelectedEqual(gradient_->opacityStops, tornOpacityAnchor_);
    // With tornOff_ cleared, this nested move runs the normal drag path, which places, redraws and
    // notifies; notifyBeforeChange_ is already false, so no second changing notice goes out.
    qvEvent again = event;
    onMouseMove(again);
}

bool VividGradient::onMouseMove(qvEvent& event) {
    // Only drags of a press on this control with a gradient are handled here.
    if (!gradient_ || !buttonDown) return qvControl::onMouseMove(event);
    moved_ = true;
    if (notifyBeforeChange_) {
        notifyBeforeChange_ = false;
        notify(kNotifyChanging, kEventOther);
    }
    if (marqueeActive_) trackMarquee(event);
    qvControl::onMouseMove(event);
    if (draggedColor_ >= 0) moveDragged(kColor, event);
    if (draggedOpacity_ >= 0) moveDragged(kOpacity, event);
    // Torn-off stops are tracked only while nothing is being dragged, which tearOff guarantees.
    if (tornOff_ && draggedColor_ < 0 && draggedOpacity_ < 0) {
        putBack(event);
        if (!tornOff_) return false;  // the put-back ran the move again
    }
    requestRedraw();
    notify(kNotifyUpdate, kEventOther);
    return false;
}

void VividGradient::releaseDrag(const qvEvent& event) {
    const int x = event.position.x, y = event.position.y;
    // A release with no move and no grabbed stop on an add band adds a stop there.
    if (!moved_ && draggedColor_ < 0 && draggedOpacity_ < 0 &&
        (inColorAddBand(y) || inOpacityAddBand(y))) {
        // The second release of a double click on an empty spot of a band.
        if (y < kBarTop) addStop(kColor, x, event.shiftDown != 0);
        if (y > kBarTop + barHeight_) addStop(kOpacity, x, event.shiftDown != 0);
        changed_ = addedAtPress_ = true;
    }
    // A tear-off left off the bar, or a deselecting press, may leave a row without selection; its
    // current stop is then cleared.
    if (gradient_->firstSelectedColorStop() < 0) hasCurrentColor_ = false;
    if (gradient_->firstSelectedOpacityStop() < 0) hasCurrentOpacity_ = false;
    // A tear left in place counts as a change, since it deleted the selected stops.
    changed_ = changed_ || tornOff_ || moved_;
    marqueeActive_ = false;
    draggedColor_ = draggedOpacity_ = -1;
    tornOff_ = false;
}

bool VividGradient::onMouseUp(qvEvent& event) {
    // Only a release that ends a press on this control.
    if (!buttonDown) return false;
    if (gradient_) releaseDrag(event);
    // The base release runs with suppressClickNotify set, and this method sends its own notice:
    // changed when anything changed, else update.
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    if (getParent()) takeFocus(getParent());
    syncCurrentStops();
    notify(changed_ ? kNotifyChanged : kNotifyUpdate, kEventOther);
    requestRedraw();
    return false;
}

bool VividGradient::onDoubleClick(qvEvent& event) {
    if (!gradient_) return false;
    // Hits are taken again at the click point; an empty spot leaves both -1, so the faked release
    // below can add a stop.
    draggedColor_ = hitTest(kColor, event.position.x, event.position.y);
    draggedOpacity_ = hitTest(kOpacity, event.position.x, event.position.y);
    // The colour dialog opens only for an existing colour marker, not one the press of this click
    // just added.
    if (draggedColor_ >= 0 && !addedAtPress_) openColorDialog(draggedColor_);
    requestRedraw();
    // Fakes an active press with no move or change, so onMouseUp runs the release path.
    buttonDown = true;
    moved_ = false;
    changed_ = false;
    return onMouseUp(event);
}

void VividGradient::openColorDialog(int index) {
    ColorStop& stop = gradient_->colorStops[index];
    CHOOSECOLORA choose = {};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = getHwnd();
    // The dialog works in 8-bit channels, so each 16-bit channel keeps its high byte.
    choose.rgbResult = RGB(stop.color.red() >> 8, stop.color.green() >> 8, stop.color.blue() >> 8);
    choose.lpCustColors = gBarCustomColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_ENABLEHOOK;
    choose.lpfnHook = centerChooserHook;
    // Capture is released before the modal dialog, and the modal state restored after; a cancel
    // leaves the stop unchanged.
    if (GetCapture()) releaseMouse();
    const BOOL chosen = ChooseColorA(&choose);
    restoreModalState();
    if (!chosen) return;
    // c x 257 is the exact inverse of the high byte the dialog started
    // from: white stays 65535.
    const COLORREF c = choose.rgbResult;
    gradient_->colorStops[index].color =
        Color16(GetRValue(c) * 257, GetGValue(c) * 257, GetBValue(c) * 257, Color16::kRgb);
    syncCurrentStops();
    requestRedraw();
    notify(kNotifyUpdate, kEventOther);
}

// ------------------------------------------------------- keyboard operations

void VividGradient::finishOperation(bool sync) {
    if (sync) syncCurrentStops();
    if (getParent()) takeFocus(getParent());
    notify(kNotifyUpdate, kEventOther);
    requestRedraw();
}

// Needs a valid index. Clears both rows, selects one stop, and makes it current and the dragged
// index.
void VividGradient::selectAlone(Kind kind, int index) {
    gradient_->deselectAllStops();
    StopList& stops = list(kind);
    stops[index].selected = true;
    if (kind == kColor) {
        currentColor_ = stops[index];
        hasCurrentColor_ = true;
        draggedColor_ = index;
    } else {
        currentOpacity_ = stops[index];
        hasCurrentOpacity_ = true;
        draggedOpacity_ = index;
    }
}

void VividGradient::selectNextStop() {
    if (!gradient_) return finishOperation(false);
    collectSelected();
    StopList& colors = gradient_->colorStops;
    StopList& opacities = gradient_->opacityStops;
    if (selectedColor_.empty() && selectedOpacity_.empty()) {
        if (colors.count > 0)
            selectAlone(kColor, 0);
        else if (opacities.count > 0)
            selectAlone(kOpacity, 0);
    } else {
        // Steps from whichever row's last selected stop lies further right, colour winning ties;
        // -1 marks an empty row. With colour at 0.4 and opacity at 0.6, the next opacity stop is
        // selected, wrapping past the end to index 0.
        const double c = selectedColor_.empty() ? -1 : colors[selectedColor_.back()].position;
        const double o =
            selectedOpacity_.empty() ? -1 : opacities[selectedOpacity_.back()].position;
        if (c >= o && c >= 0)
            selectAlone(kColor, (selectedColor_.back() + 1) % colors.count);
        else if (o >= 0)
            selectAlone(kOpacity, (selectedOpacity_.back() + 1) % opacities.count);
    }
    collectSelected();
    finishOperation(false);
}

void VividGradient::selectPreviousStop() {
    if (!gradient_) return finishOperation(false);
    collectSelected();
    StopList& colors = gradient_->colorStops;
    StopList& opacities = gradient_->opacityStops;
    if (selectedColor_.empty() && selectedOpacity_.empty()) {
        if (colors.count > 0)
            selectAlone(kColor, 0);
        else if (opacities.count > 0)
            selectAlone(kOpacity, 0);
    } else {
        // The mirror of selectNextStop: steps back from the leftmost first selected stop, with 2
        // marking an empty row, and wraps from index 0 to the last.
        const double c = selectedColor_.empty() ? 2 : colors[selectedColor_.front()].position;
        const double o =
            selectedOpacity_.empty() ? 2 : opacities[selectedOpacity_.front()].position;
        if (c <= o && c <= 1)
            selectAlone(kColor, (selectedColor_.front() + colors.count - 1) % colors.count);
        else if (o <= 1)
            selectAlone(kOpacity,
                        (selectedOpacity_.front() + opacities.count - 1) % opacities.count);
    }
    collectSelected();
    finishOperation(false);
}

void VividGradient::selectAllStops() {
    if (gradient_) {
        // Each row's first stop becomes its current stop.
        for (ColorStop& s : gradient_->colorStops) s.selected = true;
        for (ColorStop& s : gradient_->opacityStops) s.selected = true;
        if (gradient_->colorStops.count > 0) {
            currentColor_ = gradient_->colorStops[0];
            hasCurrentColor_ = true;
        }
        if (gradient_->opacityStops.count > 0) {
            currentOpacity_ = gradient_->opacityStops[0];
            hasCurrentOpacity_ = true;
        }
    }
    finishOperation(true);
}

void VividGradient::flipStops() {
    if (gradient_) {
        // Mirrors every stop, so 0.25 becomes 0.75, then re-sorts to keep each list ascending.
        for (ColorStop& s : gradient_->colorStops) s.position = 1 - s.position;
        for (ColorStop& s : gradient_->opacityStops) s.position = 1 - s.position;
        Gradient::sortStops(gradient_->colorStops);
        Gradient::sortStops(gradient_->opacityStops);
    }
    finishOperation(true);
}

void VividGradient::deleteSelectedStops() {
    if (gradient_) {
        deleteSelected(gradient_->colorStops);
        deleteSelected(gradient_->opacityStops);
    }
    // The index lists and dragged indexes are cleared, since any held index is stale after
    // removal.
    selectedColor_.clear();
    selectedOpacity_.clear();
    draggedColor_ = draggedOpacity_ = -1;
    finishOperation(true);
}

void VividGradient::nudgeSelectedStops(double step, bool ten) {
    if (gradient_) {
        collectSelected();
        // Ten steps at once when ten is set.
        if (ten) step *= 10;
        double move = 0;
        // The shift is clamped by the extreme stop in the direction of travel, so the selection
        // moves as a block without compressing: step 0.1 with the rightmost at 0.95 moves every
        // selected stop by 0.05. An empty selection leaves the sentinel and moves nothing.
        if (step >= 0) {
            double m = -1;
            for (double p : selectedColorPositions_) m = std::max(m, p);
            for (double p : selectedOpacityPositions_) m = std::max(m, p);
            if (m >= 0) move = std::min(m + step, 1.0) - m;
        } else {
            double m = 2;
            for (double p : selectedColorPositions_) m = std::min(m, p);
            for (double p : selectedOpacityPositions_) m = std::min(m, p);
            if (m <= 1) move = std::max(m + step, 0.0) - m;
        }
        if (move != 0) {
            for (size_t i = 0; i < selectedColor_.size(); ++i)
                gradient_->colorStops[selectedColor_[i]].position =
                    selectedColorPositions_[i] + move;
            for (size_t i = 0; i < selectedOpacity_.size(); ++i)
                gradient_->opacityStops[selectedOpacity_[i]].position =
                    selectedOpacityPositions_[i] + move;
            Gradient::sortStops(gradient_->colorStops);
            Gradient::sortStops(gradient_->opacityStops);
        }
    }
    finishOperation(true);
}

// ------------------------------------------------------------ painting

void VividGradient::drawMarker(qvDevice& device, Kind kind, const ColorStop& stop) {
    HDC dc = device.getHdc();
    const int x = markerX(stop.position);
    // Colour markers point down to a tip at y 30 on the bar's top; opacity markers point up from
    // barHeight_ + 34.
    const int y = kind == kColor ? 30 : barHeight_ + 34;
    const int s = kind == kColor ? -1 : 1;  // the marker's side of its tip
    POINT shape[6];
    if (kind == kColor) {
        const POINT p[6] = {{x - 5, y - 17}, {x + 6, y - 17}, {x + 6, y - 6},
                            {x, y},          {x - 5, y - 6},  {x - 5, y - 17}};
        std::copy(p, p + 6, shape);
    } else {
        const POINT p[6] = {{x - 5, y + 17}, {x + 6, y + 17}, {x + 6, y + 6},
                            {x, y - 1},      {x - 5, y + 5},  {x - 5, y + 16}};
        std::copy(p, p + 6, shape);
    }
    qvColor black(0, 0, 0, qvColor::kModelRgb);
    qvColor white(65535, 65535, 65535, qvColor::kModelRgb);
    qvColor grey(0x8888, 0x8888, 0x8888, qvColor::kModelRgb);
    {
        // A selected marker is filled solid black; an unselected one white, with light and shaded
        // bevel lines drawn next.
        qvBrush fill(stop.selected ? black : white);
        qvPen none(1, stop.selected ? &black : &white);
        fill.selectInto(&device);
        none.selectInto(&device);
        Polygon(dc, shape, 6);
    }
    if (!stop.selected) {
        qvPen light(1, &white);
        qvPen shade(1, &grey);
        auto line = [&](qvPen& pen, std::initializer_list<POINT> points) {
            pen.selectInto(&device);
            const POINT* p = points.begin();
            device.moveTo(p->x, p->y);
            for (++p; p != points.end(); ++p) device.lineTo(p->x, p->y);
            pen.deselect();
        };
        if (kind == kColor) {
            line(light, {{x - 4, y - 7}, {x - 4, y - 16}, {x + 4, y - 16}});
            line(shade, {{x + 4, y - 15}, {x + 4, y - 7}, {x - 5, y - 7}});
            line(shade, {{x - 3, y - 8}, {x + 4, y - 8}});
            line(shade, {{x + 3, y - 6}, {x, y - 2}});
        } else {
            line(light, {{x + 4, y + 7}, {x - 4, y + 7}, {x - 4, y + 16}});
            line(shade, {{x - 4, y + 6}, {x + 4, y + 6}});
            line(shade, {{x - 3, y + 15}, {x + 4, y + 15}, {x + 4, y + 7}});
            line(shade, {{x + 4, y + 6}, {x, y + 2}});
        }
    }
    {
        qvPen outline(1, &black);
        outline.selectInto(&device);
        device.moveTo(shape[0].x, shape[0].y);
        for (int i = 1; i < 6; ++i) device.lineTo(shape[i].x, shape[i].y);
        device.lineTo(shape[0].x, shape[0].y);
    }
    // A 7-pixel swatch inside the marker shows the stop's colour, which for an opacity stop is its
    // opacity grey.
    const qvRect swatch = kind == kColor ? qvRect(x - 3, y + 15 * s, x + 4, y + 8 * s)
                                         : qvRect(x - 3, y + 8, x + 4, y + 15);
    qvBrush color(stop.color.red(), stop.color.green(), stop.color.blue());
    device.fillRect(swatch, color);
}

bool VividGradient::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    // Draws into an offscreen buffer and copies it to the window at the end, so the window never
    // shows a half-drawn frame.
    qvOffscreenDevice buffer(this);
    qvRect client;
    getClientRect(client);
    client.moveTo(0, 0);
    const int h = client.bottom;
    qvBrush grey{qvColor(1)};
    buffer.fillRect(client, grey);
    qvBrush frame(0x4040, 0x4040, 0x4040);
    buffer.frameRect(
        qvRect(kBarLeft - 2, kBarTop - 2, kBarLeft + barWidth_ + 2, kBarTop + barHeight_ + 2),
        frame);
    {
        qvColor tickColor(0x4040, 0x4040, 0x4040, qvColor::kModelRgb);
        qvPen tick(1, &tickColor);
        tick.selectInto(&buffer);
        // Ticks at each eighth of the bar, mirrored above and below it; odd eighths get short
        // ticks (21..25), the quarters long ones (16..25).
        for (int k = 1; k <= 7; ++k) {
            const int x = static_cast<int>(kBarLeft + barWidth_ * k / 8.0);
            const int top = k % 2 == 1 ? 21 : 16;
            buffer.moveTo(x, top);
            buffer.lineTo(x, 25);
            buffer.moveTo(x, h - (top + 1));
            buffer.lineTo(x, h - 26);
        }
    }
    {
        qvFont bold(1);
        bold.selectInto(&buffer);
        const COLORREF previous = SetTextColor(buffer.getHdc(), RGB(64, 64, 64));
        SetBkMode(buffer.getHdc(), TRANSPARENT);
        const int centre = client.right / 2;
        buffer.drawText("Color", qvRect(centre - 50, 0, centre + 50, 14), DT_CENTER);
        buffer.drawText("Transparency", qvRect(centre - 50, h - 14, centre + 50, h), DT_CENTER);
        SetTextColor(buffer.getHdc(), previous);
    }
    if (gradient_) {
        // The picture is rendered only when missing; syncCurrentStops drops it after each change.
        if (!picture_)
            picture_ = renderGradientPicture(*gradient_, barWidth_, barHeight_, 0, 0, 1, 1);
        picture_->draw(buffer, kBarLeft, kBarTop, 0, 0, 1.0);
        // Markers are drawn from the last to the first, so a lower index paints on top, matching
        // the marker hitTest picks.
        for (int i = gradient_->colorStops.count - 1; i >= 0; --i)
            drawMarker(buffer, kColor, gradient_->colorStops[i]);
        for (int i = gradient_->opacityStops.count - 1; i >= 0; --i)
            drawMarker(buffer, kOpacity, gradient_->opacityStops[i]);
    }
    if (marqueeActive_) buffer.drawSelectionFrame(marquee_);
    buffer.copyTo(paint);
    return false;
}
