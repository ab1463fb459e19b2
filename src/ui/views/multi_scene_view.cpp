/*
 * Splits the container's client area among its scene views according to a layout code and two
 * split fractions, and lets the user drag the dividers between them. addView collects the views
 * and their optional menu strips, and setLayout picks the code. layoutChildren turns the code and
 * fractions into rectangles for views and strips, and it moves, shows or hides a window only when
 * its place changed. onDraw paints the divider bars and grips at the same fractions. The mouse
 * handlers record which divider was pressed, then rewrite the fractions and lay out again on every
 * move.
 */
#include "ui/views/multi_scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/scene_manager.h"
#include "materials/image_map.h"
#include "render/scene_renderer.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/event.h"
#include "toolkit/system_services.h"
#include "ui/views/scene_view.h"
#include "ui/views/scene_view_top_menu.h"
#include "ui/views/window_placement.h"

namespace {

// A divider's full thickness is 7 pixels with a half width of 3: the centre pixel plus 3 on each
// side. The layout leaves this gap between neighbouring areas.
constexpr int kThickness = 2 * VividMultiSceneView::kDividerHalfWidth + 1;

// The container's and the dividers' grey, 0.237 of full scale per channel.
qvColor dividerGrey() {
    // 0.237 of the 16-bit maximum truncates to 15531, the same value in all three channels.
    const int v = static_cast<int>(0.237 * 65535);
    return qvColor(v, v, v, qvColor::kModelRgb);
}

// The resize cursors: both ways, left-right and up-down (the toolkit's
// frame cursors); the system's own stand in where the resources lack them.
void setResizeCursor(int id) {
    // The cursor is looked up in this module's resources first. The fallback picks a system cursor
    // by id: 362 the four-way one, 363 left-right, and any other id up-down.
    HCURSOR cursor = LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(id));
    if (!cursor) {
        LPCSTR system = id == 362 ? IDC_SIZEALL : id == 363 ? IDC_SIZEWE : IDC_SIZENS;
        cursor = LoadCursorA(nullptr, system);
    }
    SetCursor(cursor);
}

// The rectangle a view takes of its area: below its strip when it has one,
// never of negative size.
qvRect viewRectOf(const qvRect& area, bool withStrip) {
    // Example: an area with top 0 and bottom 20, with a strip, gets top 27. That is past the
    // bottom, so the bottom is raised to 27 and the view gets zero height, not a negative one.
    qvRect r = area;
    if (withStrip) r.top += VividMultiSceneView::kStripHeight;
    if (r.bottom < r.top) r.bottom = r.top;
    if (r.right < r.left) r.right = r.left;
    return r;
}

// Hides a window that is shown; true when it was.
bool hideShown(qvWindow* window) {
    // A window with no handle yet goes on to hide() and counts as a change. Only a handle without
    // WS_VISIBLE returns false, and the window is left untouched.
    HWND hwnd = window->getHwnd();
    if (hwnd != nullptr && (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) == 0) return false;
    window->hide();
    return true;
}

}  // namespace

VividMultiSceneView::VividMultiSceneView(const qvRect& rect, qvWindow* parent, int id)
    : qvControl(rect, parent, "VividMultiSceneView", id) {
    // The background takes the divider grey, so any part of the client area no view covers, the
    // divider gaps included, shows in that grey.
    setBackgroundColor(dividerGrey(), false);
    create();
}

VividMultiSceneView::~VividMultiSceneView() = default;

void VividMultiSceneView::getClassName(char* buffer) {
    std::strcpy(buffer, "VividMultiSceneView");
}

void VividMultiSceneView::addView(VividSceneView* view, bool withTopMenu) {
    if (!view) return;
    if (withTopMenu) {
        // The strip is made a child of the view's parent, not of the view or this container. Its
        // placeholder width is replaced by layoutChildren. It is kept in topMenus_ and handed to
        // the view.
        auto* strip = new VividSceneViewTopMenu(qvRect(0, 0, 100, kStripHeight), view->getParent(),
                                                view->cameraName().c_str(), view);
        topMenus_.append(strip);
        view->setTopMenu(strip);
    }
    // A null view returns early, so views_ holds only real views and layoutChildren indexes it
    // without checks.
    views_.append(view);
}

void VividMultiSceneView::setViewMembersAll(const GrowArray<NameHandle>& handles, bool frame) {
    for (VividSceneView* v : views_) v->setViewMembers(handles, frame);
}

void VividMultiSceneView::syncViewsToDocument() {
    // With no scene manager there is neither renderer nor default map, and the loop only syncs
    // tools and repaints.
    VividSceneManager* scenes = sceneViewDocument().scenes;
    VividSceneRenderer* document = scenes ? scenes->renderer() : nullptr;
    ImageMap* map = scenes ? scenes->defaultBackgroundMap() : nullptr;
    for (VividSceneView* v : views_) {
        v->syncToolFromShelf(false, true, false);
        if (document) {
            RenderSettings& s = v->settings();
            s.shadingMode = document->glRenderMode;
            const float* c = document->backgroundColor;
            s.backgroundColor = ColorRGBA{c[0], c[1], c[2], c[3]};
            s.showBackgroundImage = document->useBackgroundMedia;
            s.showGroundGrid = document->groundPlane;
            s.groundGridHeight = document->groundPlaneValue;
            s.checkerBackground = document->alphaCheckers;
            s.showActionSafe = document->actionSafe;
            s.showTitleSafe = document->titleSafe;
            s.showThirdLine = document->lowerThird;
            s.showTwoThirdsLine = document->upperThird;
            s.showTwelfthsGrid = document->twelveFieldGrid;
            s.showCenterCut = document->fourByThreeInside16x9;
        }
        // This runs after the settings copy, so the flag passed here is the document's when there
        // is a renderer and the view's own otherwise.
        if (map)
            v->setBackgroundImage(map->fileSpec(), map->thumbnail(),
                                  v->settings().showBackgroundImage);
        v->invalidate();
    }
}

void VividMultiSceneView::setLayout(int code, bool relayoutNow) {
    const int n = views_.count;
    // A code is taken only when there are enough views: 1 always, 2 and 3 with two, 4 with four, 5
    // with one. Any other code or too few views keeps the previous layout. Example: with three
    // views, code 4 is refused.
    const bool taken = code == 1 || ((code == 2 || code == 3) && n >= 2) || (code == 4 && n >= 4) ||
                       (code == 5 && n >= 1);
    if (taken) layoutCode_ = code;
    // The relayout still runs when asked, even if the code was refused.
    if (relayoutNow) relayout();
}

void VividMultiSceneView::relayout() {
    qvRect r;
    getBounds(r);
    // When nothing moves, the views only paint again (the new positions of
    // the objects): the dividers and the views' strips stay as they are.
    if (windowPlacedAt(this, r)) {
        // The bounds are stored directly, because setBounds would lay out a second time. A pass
        // that moved nothing returns before the redraw marks.
        bounds = r;
        if (!layoutChildren()) return;
    } else {
        // A changed place goes through setBounds, which moves the window and then lays the
        // children out.
        setBounds(r);
    }
    markForRedraw();
    invalidate();
}

void VividMultiSceneView::setHorizontalSplit(double fraction) {
    // Fractions outside 0 to 1 are clamped, so a drag past an edge pins the divider at that edge.
    horizontalSplit_ = std::clamp(fraction, 0.0, 1.0);
}

void VividMultiSceneView::setVerticalSplit(double fraction) {
    verticalSplit_ = std::clamp(fraction, 0.0, 1.0);
}

void VividMultiSceneView::rebuildViews() {
    for (VividSceneView* v : views_) v->rebuild();
}

void VividMultiSceneView::setObjectAxisMode(int flag) {
    // Views without an interactor are skipped.
    for (VividSceneView* v : views_)
        if (v->interactor()) v->interactor()->setObjectAxisMode(flag);
}

void VividMultiSceneView::setBounds(const qvRect& rect) {
    // The base class resizes first, so getClientRect inside layoutChildren already sees the new
    // size.
    qvControl::setBounds(rect);
    layoutChildren();
}

bool VividMultiSceneView::layoutChildren() {
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    const int n = views_.count;
    // The top height and the left width at the dividers.
    const int top = static_cast<int>(
        std::max(0.0, std::min(double(h - kThickness), h * verticalSplit_ - kDividerHalfWidth)));
    // Example: w 400 and split 0.5 give left 197, and the right area starts at 204, past the
    // 7-pixel gap. Split 1.0 gives 397, which is capped at 393, so the right area starts at 400
    // with no width. Split 0 is held at 0.
    const int left = static_cast<int>(
        std::max(0.0, std::min(double(w - kThickness), w * horizontalSplit_ - kDividerHalfWidth)));
    qvRect areas[4];
    // used stays 0 when the layout's view count is not met, and then every view is hidden below.
    // profileLayout is 0 only for the stacked layout.
    int used = 0, profileLayout = 1;
    switch (layoutCode_) {
        case 1:
            if (n >= 1) {
                areas[0] = qvRect(0, 0, w, h);
                used = 1;
            }
            break;
        case 2:
            if (n >= 2) {
                areas[0] = qvRect(0, 0, w, top);
                areas[1] = qvRect(0, top + kThickness, w, h);
                used = 2;
                profileLayout = 0;
            }
            break;
        case 3:
            if (n >= 2) {
                areas[0] = qvRect(0, 0, left, h);
                areas[1] = qvRect(left + kThickness, 0, w, h);
                used = 2;
            }
            break;
        case 4:
            if (n >= 4) {
                areas[0] = qvRect(0, 0, left, top);
                areas[1] = qvRect(left + kThickness, 0, w, top);
                areas[2] = qvRect(0, top + kThickness, left, h);
                areas[3] = qvRect(left + kThickness, top + kThickness, w, h);
                used = 4;
            }
            break;
        case 5:
            if (n >= 1) {
                areas[0] = qvRect(0, 0, w, h);
                used = 1;
                if (n >= 2) {
                    // The second view is placed by its own inset fractions. Example: insets 0.6,
                    // 0.6, 1, 1 on 500 by 300 give the rectangle (300, 180)-(500, 300), over the
                    // first view's full area.
                    VividSceneView* inset = views_[1];
                    areas[1] = qvRect(static_cast<int>(inset->insetLeft() * w),
                                      static_cast<int>(inset->insetTop() * h),
                                      static_cast<int>(inset->insetRight() * w),
                                      static_cast<int>(inset->insetBottom() * h));
                    used = 2;
                }
            }
            break;
    }
    // A view's strip (when strips exist) takes the top 27 pixels of its
    // area; the inset view of layout 5 has none, and its owner's strip lies
    // over the owner's view.
    // A window already shown where it belongs is neither moved nor shown
    // again; a view there only paints again.
    const bool strips = topMenus_.count > 0;
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        VividSceneView* view = views_[i];
        VividSceneViewTopMenu* strip = view->topMenu();
        if (i >= used) {
            // The call stands before moved in the expression, so it runs even when moved is
            // already true. Hidden views and strips count as a change only if they were visible.
            moved = hideShown(view) || moved;
            if (strip) moved = hideShown(strip) || moved;
            continue;
        }
        const bool inset = layoutCode_ == 5 && i == 1;
        // In layout 5 no view is placed below a strip, not even the main view.
        const bool belowStrip = strips && layoutCode_ != 5;
        const qvRect place = viewRectOf(areas[i], belowStrip);
        if (windowPlacedAt(view, place)) {
            view->invalidate();
        } else {
            view->show();
            moved = true;
        }
        // The bounds and the profile layout are set on every pass. Only show() and the moved flag
        // depend on the check above.
        view->setBounds(place);
        view->setProfileLayout(profileLayout);
        if (!strip) continue;
        if (inset) {
            moved = hideShown(strip) || moved;
            continue;
        }
        // The strip's label is refreshed from the camera name on every pass.
        strip->setCameraName(view->cameraName().c_str());
        // The strip takes the top kStripHeight rows of the full area, the same rows viewRectOf cut
        // from the view.
        qvRect r = areas[i];
        r.bottom = r.top + kStripHeight;
        qvRect mine;
        getBounds(mine);
        // The strips are children of the views' parent: place them in its
        // coordinates when the views are not the container's children.
        if (view->getParent() != this) r.offset(mine.left, mine.top);
        // An unchanged strip is neither moved nor shown, and it does not count as a change.
        if (windowPlacedAt(strip, r)) continue;
        strip->setBounds(r);
        strip->show();
        moved = true;
    }
    return moved;
}

bool VividMultiSceneView::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    paintBackground(device);
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // The lines are drawn at the split clamped to 2 .. size - 4, so at a split of 0 or 1 the bar
    // and grips stay inside. Example: w 400 at 0.5 gives x 200 and a bar over columns 197 to 203.
    const int x = static_cast<int>(std::clamp(w * horizontalSplit_, 2.0, double(w - 4)));
    const int y = static_cast<int>(std::clamp(h * verticalSplit_, 2.0, double(h - 4)));
    qvBrush grey(dividerGrey());
    const int d = kDividerHalfWidth;
    if (layoutCode_ == 2 || layoutCode_ == 4) device.fillRect(qvRect(0, y - d, w, y + d + 1), grey);
    if (layoutCode_ == 3 || layoutCode_ == 4) device.fillRect(qvRect(x - d, 0, x + d + 1, h), grey);
    qvColor markColour(5);
    qvPen pen(1, &markColour);
    pen.selectInto(&device);
    auto stroke = [&](int x0, int y0, int x1, int y1) {
        device.moveTo(x0, y0);
        device.lineTo(x1, y1);
    };
    if (layoutCode_ == 2) {
        // At a split of 0, y is clamped to 2 and the grip pair moves down one pixel, to rows 2 and
        // 4 instead of 1 and 3.
        const int below = verticalSplit_ == 0.0 ? 1 : 0;
        stroke(w / 2 - 5, y - 1 + below, w / 2 + 5, y - 1 + below);
        stroke(w / 2 - 5, y + 1 + below, w / 2 + 5, y + 1 + below);
    } else if (layoutCode_ == 3) {
        const int right = horizontalSplit_ == 0.0 ? 1 : 0;
        stroke(x - 1 + right, h / 2 - 5, x - 1 + right, h / 2 + 5);
        stroke(x + 1 + right, h / 2 - 5, x + 1 + right, h / 2 + 5);
    } else if (layoutCode_ == 4) {
        // Grips on the four divider segments longer than 40 pixels.
        if (x > 40) {
            stroke(x / 2 - 5, y - 1, x / 2 + 5, y - 1);
            stroke(x / 2 - 5, y + 1, x / 2 + 5, y + 1);
        }
        if (w - x > 40) {
            // c is the middle of the right segment, between the vertical divider and the right
            // edge.
            const int c = (x + w) / 2;
            stroke(c - 5, y - 1, c + 5, y - 1);
            stroke(c - 5, y + 1, c + 5, y + 1);
        }
        if (y > 40) {
            stroke(x - 1, y / 2 - 5, x - 1, y / 2 + 5);
            stroke(x + 1, y / 2 - 5, x + 1, y / 2 + 5);
        }
        if (h - y > 40) {
            const int c = (y + h) / 2;
            stroke(x - 1, c - 5, x - 1, c + 5);
            stroke(x + 1, c - 5, x + 1, c + 5);
        }
    }
    return false;
}

void VividMultiSceneView::nearDividers(const qvPoint& p, bool* nearV, bool* nearH) {
    qvRect client;
    getClientRect(client);
    // A point is near a divider within 4 pixels of the unclamped split line, not the clamped line
    // onDraw paints.
    const int w = client.getWidth(), h = client.getHeight();
    *nearV = std::fabs(w * horizontalSplit_ - p.x) <= kDividerHalfWidth + 1;
    *nearH = std::fabs(h * verticalSplit_ - p.y) <= kDividerHalfWidth + 1;
}

void VividMultiSceneView::showCursorFor(bool nearV, bool nearH) {
    // Layouts 1 and 5 never get a divider cursor. In those layouts, and away from the dividers,
    // the default cursor resource is restored.
    if (layoutCode_ == 4 && nearV && nearH)
        setResizeCursor(362);
    else if (nearV && (layoutCode_ == 3 || layoutCode_ == 4))
        setResizeCursor(363);
    else if (nearH && (layoutCode_ == 2 || layoutCode_ == 4))
        setResizeCursor(364);
    else
        setCursorResource(-1);
}

bool VividMultiSceneView::onMouseDown(qvEvent& event) {
    qvControl::onMouseDown(event);
    dividerHit_ = 0;
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    bool nearV, nearH;
    nearDividers(event.position, &nearV, &nearH);
    // The offset between the press and the split line is kept, so the line moves by exactly the
    // pointer's movement. Example: a split of 0.5 of 400 with a press at 202 gives offset 2, and a
    // move to 252 gives 250 / 400 = 0.625.
    grabOffsetX_ = static_cast<int>(event.position.x - w * horizontalSplit_);
    grabOffsetY_ = static_cast<int>(event.position.y - h * verticalSplit_);
    // In layout 4 a press near the crossing grabs both dividers. Elsewhere the horizontal divider
    // wins when both are near.
    if (layoutCode_ == 4)
        dividerHit_ = nearV && nearH ? 3 : nearH ? 2 : nearV ? 1 : 0;
    else
        dividerHit_ = nearH ? 2 : nearV ? 1 : 0;
    pressPoint_ = event.position;
    // The press is run through the move handler at once, so the cursor and the layout update at
    // the press.
    onMouseMove(event);
    return true;
}

bool VividMultiSceneView::onMouseMove(qvEvent& event) {
    qvControl::onMouseMove(event);
    bool nearV, nearH;
    nearDividers(event.position, &nearV, &nearH);
    showCursorFor(nearV, nearH);
    if (dividerHit_ == 0) return true;
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // A fraction within 0.01 of the middle snaps to exactly 0.5; for example, 0.508 becomes 0.5.
    auto snapped = [](double f) { return std::fabs(f - 0.5) <= 0.01 ? 0.5 : f; };
    // A zero client width or height puts the fraction at the middle and avoids dividing by zero.
    const double fx = w > 0 ? snapped(double(event.position.x - grabOffsetX_) / w) : 0.5;
    const double fy = h > 0 ? snapped(double(event.position.y - grabOffsetY_) / h) : 0.5;
    if (dividerHit_ == 1 || dividerHit_ == 3) setHorizontalSplit(fx);
    if (dividerHit_ == 2 || dividerHit_ == 3) setVerticalSplit(fy);
    layoutChildren();
    invalidate();
    return true;
}

bool VividMultiSceneView::onMouseUp(qvEvent& event) {
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // Clearing the hit ends the drag, so later moves only update the cursor.
    dividerHit_ = 0;
    return true;
}

bool VividMultiSceneView::onDoubleClick(qvEvent& event) {
    // Both dividers go back to the middle, and any drag ends through onMouseUp.
    horizontalSplit_ = verticalSplit_ = 0.5;
    layoutChildren();
    invalidate();
    onMouseUp(event);
    return true;
}

bool VividMultiSceneView::handleEvent(qvEvent& event) {
    // A command whose source is not 1 repaints every view when its source matches a view's command
    // id. Every such command, matched or not, sends notify(0, 21) before the base class handles
    // it.
    if (event.sourceId != 1 && event.getKind() == kEventCommand) {
        for (VividSceneView* v : views_)
            if (v->getCommandId() == event.sourceId) {
                for (VividSceneView* each : views_) each->invalidate();
                break;
            }
        notify(0, 21);
    }
    return qvControl::handleEvent(event);
}
