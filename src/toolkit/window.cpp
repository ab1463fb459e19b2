/*
 * Implements qvWindow, the toolkit's object around a Win32 window. Each object keeps its bounds,
 * title, parent and child list, makes its handle in create() as a tooltip, pop-up, MDI child or
 * child window, and is found from a handle through a window property with a one-entry lookup
 * cache. A child whose parent has no handle yet waits with createPending and is made by
 * makeWaitingHandles after its parent. Redraws are marked with setNeedsRedraw and carried out by
 * redrawTree, and a global counter grows at each mark, show, hide and added child. Free helpers
 * cover focus, hit testing, screen size, scrolling children with their pixels and MDI placement.
 */
#include "toolkit/window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/drawing_items.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit/system_services.h"

// activeWindow() returns this record as stored; nothing in this file assigns it.
qvWindow* activeWindowRecord = nullptr;

namespace {

// The counter grows by one at every setNeedsRedraw, show, hide and newly added child. If
// redrawMarkCount gives two different readings, at least one of these happened between them.
uint64_t redrawMarks = 0;

// Style bits of windows with a caption (MDI children and pop-ups), and of
// child windows.
constexpr DWORD kCaptionedStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
// Child windows get no caption. create() adds WS_CHILD again for them anyway.
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Where a hidden MDI child is made, well outside any MDI client.
constexpr int kOffClientPosition = -30000;
// The standard colour of window backgrounds.
constexpr int kBackgroundStandardColor = 1;
// The allowance for the caption of a parentless window in getOffsetTo.
constexpr int kCaptionAllowance = 20;

// The result is always terminated, and text longer than capacity - 1 characters is cut.
void copyBounded(char* to, const char* from, size_t capacity) {
    std::strncpy(to, from, capacity - 1);
    to[capacity - 1] = '\0';
}

qvRect rectOf(const RECT& r) {
    return qvRect(r.left, r.top, r.right, r.bottom);
}

}  // namespace

uint64_t redrawMarkCount() {
    return redrawMarks;
}

namespace {

// The last handle looked up and its window; forgotten whenever a property
// changes.
HWND lookedUpHandle = nullptr;
qvWindow* lookedUpWindow = nullptr;

}  // namespace

// A null handle gives null without any lookup. A repeated handle is answered from the cache
// without GetPropA, which is why every property change below clears the cache.
qvWindow* windowOfHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (hwnd != lookedUpHandle) {
        lookedUpWindow = static_cast<qvWindow*>(GetPropA(hwnd, kWindowProperty));
        lookedUpHandle = hwnd;
    }
    return lookedUpWindow;
}

// The cache is cleared before the property changes, so a later lookup of this handle cannot return
// the object that was cached before.
void setWindowOfHandle(HWND hwnd, qvWindow* window) {
    lookedUpHandle = nullptr;
    SetPropA(hwnd, kWindowProperty, window);
}

void removeWindowOfHandle(HWND hwnd) {
    lookedUpHandle = nullptr;
    RemovePropA(hwnd, kWindowProperty);
}

// The constructor makes no handle; create() must follow. The window still joins its parent's child
// list at once, so the parent can reach it before it has a handle.
qvWindow::qvWindow(const qvRect& rect, qvWindow* parentWindow, const char* text, bool isVisible,
                   bool isPopup, bool isMdiChild, bool isResizable) {
    // Called from a constructor, this runs qvWindow's own initFields even where a derived class
    // overrides it.
    initFields();
    backgroundColor = nullptr;
    visible = isVisible;
    popup = isPopup;
    mdiChild = isMdiChild;
    resizable = isResizable;
    parent = parentWindow;
    bounds = rect;
    centreOnCreate = true;
    if (text) copyBounded(title, text, sizeof title);
    if (parent) parent->addChild(this);
}

void qvWindow::initFields() {
    hwnd = nullptr;
    parent = nullptr;
    title[0] = '\0';
    bounds = qvRect();
    toolTipText[0] = '\0';
    toolTipHelp[0] = '\0';
    centreOnCreate = true;
    id = 0;
    backgroundPictureId = 0;
    backgroundPicture = nullptr;
    backgroundOffsetX = 0;
    backgroundOffsetY = 0;
    mdiChild = false;
    popup = false;
    toolTipClass = false;
    visible = true;
    wantsIdleMouseMoves = false;
    backgroundColor = nullptr;
    resizable = false;
    instance = moduleHandle();
    created = false;
    toolTipHwnd = nullptr;
    // Each new window starts marked, so the first redrawTree that reaches it paints it.
    setNeedsRedraw();
}

void qvWindow::setNeedsRedraw() {
    needsRedraw = true;
    redrawMarks += 1;
}

// Everything the window owns goes first: the picture, the colour and the tooltip. Then the window
// leaves its parent's list and orphans its children. Last, the property is removed before
// DestroyWindow, so windowOfHandle gives null for this handle while the handle is torn down.
qvWindow::~qvWindow() {
    delete backgroundPicture;
    delete backgroundColor;
    detachToolTip();
    if (toolTipHwnd) DestroyWindow(toolTipHwnd);
    if (parent) parent->removeChild(this);
    // Children outlive their parent object: they forget it, and their
    // handles go with this one (see forgetHandle).
    for (qvWindow* child : children) child->parent = nullptr;
    // The list is emptied through its count; the child objects are not deleted.
    children.count = 0;
    if (hwnd) {
        setWindowOfHandle(hwnd, nullptr);
        DestroyWindow(hwnd);
    }
}

// Only the parent field changes here. Neither child list is updated and the handle keeps its Win32
// parent; just position and size are applied.
void qvWindow::setBoundsAndParent(const qvRect& rect, qvWindow* newParent) {
    parent = newParent;
    bounds = rect;
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.getWidth(), rect.getHeight(),
                 SWP_NOZORDER);
}

void qvWindow::getClassName(char* buffer) {
    std::strcpy(buffer, "qvWindow");
}

// The result always sits at the origin, and its size is zero while there is no handle.
void qvWindow::getClientRect(qvRect& out) {
    RECT r = {0, 0, 0, 0};
    if (hwnd) GetClientRect(hwnd, &r);
    out.set(0, 0, r.right - r.left, r.bottom - r.top);
}

void qvWindow::setBounds(const qvRect& rect) {
    bounds = rect;
    // A parentless window only stores its bounds.
    if (!hwnd || !parent) return;
    // A child placed where it already is would change nothing, yet the move
    // costs a round of messages and a trip to the window server; panels
    // lay out their controls again at every refresh. An MDI child still
    // gets the move, which activates it.
    if (!mdiChild) {
        // GetWindowRect gives screen coordinates, and MapWindowPoints from the desktop (null)
        // turns them into the holder's client coordinates. For example, screen (110,220)-(160,240)
        // under a holder whose client starts at (100,200) becomes (10,20)-(60,40), which is then
        // compared edge by edge with rect.
        RECT now = {0, 0, 0, 0};
        const HWND holder = GetAncestor(hwnd, GA_PARENT);
        if (holder != nullptr && GetWindowRect(hwnd, &now)) {
            // A RECT is passed as its two corner POINTs, the usual way to map a rectangle.
            MapWindowPoints(nullptr, holder, reinterpret_cast<POINT*>(&now), 2);
            if (now.left == rect.left && now.top == rect.top && now.right == rect.right &&
                now.bottom == rect.bottom)
                return;
        }
    }
    SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.getWidth(), rect.getHeight(),
                 SWP_NOZORDER);
}

// The position is that of the outer frame in screen coordinates, caption and borders included.
void qvWindow::getScreenPosition(int& x, int& y) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    x = r.left;
    y = r.top;
}

void qvWindow::getWindowSize(int& w, int& h) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    w = r.right - r.left;
    h = r.bottom - r.top;
}

namespace {

// A child window made without WS_CLIPCHILDREN paints the pixels of its
// children itself: its redraw neither invalidates nor forces its children,
// which repaint on their own only when marked or exposed. (A pop-up that
// dropped its styles, the About box, redraws its children as before.)
bool paintsOwnChildren(HWND hwnd) {
    // The check uses the handle's current style, so a window whose style changed after creation
    // (see makePopup) is judged by its present bits.
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    return (style & WS_CHILD) != 0 && (style & WS_CLIPCHILDREN) == 0;
}

}  // namespace

void qvWindow::invalidate() {
    if (!hwnd) return;
    // Without WS_CLIPCHILDREN an invalidation would reach the children too.
    if (paintsOwnChildren(hwnd))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    else
        InvalidateRect(hwnd, nullptr, FALSE);
}

// The stored bounds keep their size and move to (x, y). SWP_NOSIZE leaves the handle's size alone
// too.
void qvWindow::moveTo(int x, int y) {
    bounds.moveTo(x, y);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// resizeHwndToClient adds the frame, so w and h become the client size.
void qvWindow::setClientSize(int w, int h) {
    resizeHwndToClient(hwnd, w, h);
}

void qvWindow::centerOnScreen() {
    // The window is centred by its stored bounds, not by the handle's actual size. For example,
    // screen width 1920 and bounds width 400 give x 760; the results are cut to 16 bits.
    auto x = static_cast<int16_t>((screenWidth() - bounds.getWidth()) / 2);
    auto y = static_cast<int16_t>((screenHeight() - bounds.getHeight()) / 2);
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// Only the vertical place is kept on screen: the bottom may not pass the screen's bottom. For
// example, y 900, height 300 and screen height 1080 give min(1200,1080) - 300 = 780. The top
// window is moved, using this window's height, and x is not adjusted.
void qvWindow::moveOnScreen(int x, int y) {
    qvWindow* top = getTopWindow();
    int h = bounds.getHeight();
    int placedY = std::min(y + h, screenHeight()) - h;
    SetWindowPos(top->getHwnd(), nullptr, x, placedY, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

// The old picture is deleted in every case. An id of 0 leaves the window without a picture.
void qvWindow::setBackgroundPictureId(int resourceId) {
    backgroundPictureId = resourceId;
    delete backgroundPicture;
    backgroundPicture = nullptr;
    if (resourceId != 0) backgroundPicture = new qvPicture(resourceId);
}

// The window takes ownership of picture and deletes it when it is replaced or destroyed. Passing
// the current picture again keeps it alive, and the resource id is reset to 0.
void qvWindow::setBackgroundPicture(qvPicture* picture) {
    if (picture != backgroundPicture) delete backgroundPicture;
    backgroundPicture = picture;
    backgroundPictureId = 0;
}

// A synthetic WM_NULL event goes to this window's own handleEvent, not to its parent. kEventOther
// is turned into kEventCommand and every other kind is passed through unchanged.
bool qvWindow::sendCommand(int sourceId, int value, int kind) {
    qvEvent event(this, WM_NULL, 0, 0);
    event.sourceId = sourceId;
    event.value = value;
    event.kind = kind == kEventOther ? kEventCommand : kind;
    return handleEvent(event);
}

// A null text clears the title. Text beyond the buffer is cut.
void qvWindow::setTitle(const char* text) {
    copyBounded(title, text ? text : "", sizeof title);
    markForRedraw();
}

// Asking for the handle of a waiting window makes it on the spot, together with any waiting
// ancestors and children (see makeWaitingHandles).
HWND qvWindow::getHwnd() {
    if (!hwnd && createPending) makeWaitingHandles();
    return hwnd;
}

// The call climbs to the highest waiting ancestor, which makes itself and then its waiting
// children on the way down. For example, with grandparent, parent and this window all waiting, a
// call here goes up to the grandparent, whose loop makes the parent, whose loop makes this window.
void qvWindow::makeWaitingHandles() {
    if (!hwnd && createPending) {
        // A child of a waiting window is made by that window, after it.
        if (parent && !parent->hwnd && parent->createPending) {
            parent->makeWaitingHandles();
            return;
        }
        // The flag is cleared before create(), so a getHwnd on this window during its own creation
        // does not start a second one.
        createPending = false;
        create();
    }
    if (!hwnd) return;
    // The children are made only after this window has a handle, which their create() needs as
    // their owner.
    for (int i = 0; i < children.count; ++i)
        if (children[i]->createPending) children[i]->makeWaitingHandles();
}

// For a waiting window the visibility is only recorded, and getWindowStyle turns it into
// WS_VISIBLE when the handle is made. A window with no handle that is not waiting ignores the
// call.
void qvWindow::show() {
    if (!hwnd) {
        if (createPending) visible = true;
        return;
    }
    redrawMarks += 1;  // marked descendants come into view
    ShowWindow(hwnd, SW_SHOW);
    // The qualified call invalidates with qvWindow's own logic, bypassing any override.
    qvWindow::invalidate();
}

void qvWindow::hide() {
    if (!hwnd) {
        if (createPending) visible = false;
        return;
    }
    redrawMarks += 1;
    ShowWindow(hwnd, SW_HIDE);
    qvWindow::invalidate();
}

bool qvWindow::handleEvent(qvEvent&) {
    return true;
}

// The window moves in both trees, the object tree and the handle tree. getHwnd may create the new
// parent's handle first, and a null parent detaches the handle. The old parent is returned.
qvWindow* qvWindow::setParent(qvWindow* newParent) {
    qvWindow* old = parent;
    if (old) old->removeChild(this);
    parent = newParent;
    if (newParent) newParent->addChild(this);
    setParentHwnd(newParent ? newParent->getHwnd() : nullptr);
    return old;
}

namespace {

// Holds the handle whose client coordinates the point uses (the top window), the point itself, and
// the first hit.
struct ChildSearch {
    HWND top;
    POINT point;
    HWND found;
};

// EnumChildWindows visits all descendants, not only direct children. The first visible one whose
// client area, mapped into the top window, contains the point is recorded; returning FALSE stops
// the enumeration.
BOOL CALLBACK findVisibleChildAt(HWND child, LPARAM lParam) {
    auto* search = reinterpret_cast<ChildSearch*>(lParam);
    if (!IsWindowVisible(child)) return TRUE;
    RECT r;
    GetClientRect(child, &r);
    MapWindowPoints(child, search->top, reinterpret_cast<POINT*>(&r), 2);
    if (rectOf(r).containsPoint(qvPoint(search->point.x, search->point.y))) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// Here x and y are in the top window's client coordinates. The search starts again from each hit
// until nothing deeper contains the point. The result is null when no descendant is hit, or when
// the handle found has no qvWindow.
qvWindow* qvWindow::findChildAt(int x, int y) {
    qvWindow* top = getTopWindow();
    ChildSearch search = {top ? top->getHwnd() : nullptr, {x, y}, nullptr};
    HWND current = hwnd;
    while (current) {
        search.found = nullptr;
        EnumChildWindows(current, findVisibleChildAt, reinterpret_cast<LPARAM>(&search));
        if (!search.found) break;
        current = search.found;
    }
    if (!current || current == hwnd) return nullptr;
    return windowOfHandle(current);
}

// The climb stops below the MDI client, so inside an MDI child the top is that child; elsewhere it
// is the root of the parent chain. getHwnd on a parent may create its handle.
qvWindow* qvWindow::getTopWindow() {
    qvWindow* window = this;
    HWND client = mdiClientHandle();
    while (window->parent) {
        if (client && window->parent->getHwnd() == client) break;
        window = window->parent;
    }
    return window;
}

// A plain window refuses every drag and drop. dragLeave and drop are no-ops as well.
bool qvWindow::dragEnter(qvWindow*, const qvPoint&) {
    return false;
}

void qvWindow::dragLeave(qvWindow*, const qvPoint&) {}

bool qvWindow::dragOver(qvWindow*, const qvPoint&, bool&) {
    return false;
}

bool qvWindow::drop(qvWindow*, const qvPoint&) {
    return false;
}

void qvWindow::getScreenRect(qvRect& out) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    out = rectOf(r);
}

void qvWindow::mapRectTo(qvRect& rect, qvWindow* other) {
    qvPoint offset;
    getOffsetTo(offset, other);
    rect.offset(offset.x, offset.y);
}

void qvWindow::mapPointTo(qvPoint& point, qvWindow* other) {
    qvPoint offset;
    getOffsetTo(offset, other);
    point.offset(offset.x, offset.y);
}

// The offset is the difference of the two outer-frame screen rectangles. When other has no parent,
// 20 pixels more are taken off for its caption. For example, tops at 250 and 200 with a parentless
// other give a y offset of 30.
void qvWindow::getOffsetTo(qvPoint& out, qvWindow* other) {
    qvRect mine, theirs;
    getScreenRect(mine);
    other->getScreenRect(theirs);
    out.set(mine.left - theirs.left, mine.top - theirs.top);
    if (!other->getParent()) out.offset(0, -kCaptionAllowance);
}

void qvWindow::forEachChild(void (*function)(qvWindow*, void*), void* user) {
    for (qvWindow* child : children) function(child, user);
}

bool qvWindow::isHidden() {
    // A waiting window answers by the state it will be made with.
    if (!hwnd && createPending) return !visible;
    // IsWindowVisible is also false when any ancestor is hidden.
    return !IsWindowVisible(hwnd);
}

bool qvWindow::onCreate(qvEvent& event) {
    event.setResult(0);
    return false;
}

// With a picture, the window is filled with its background colour and the picture is drawn shifted
// up and left by the offsets. Without one, paintBackground decides, and may show an ancestor's
// picture through.
bool qvWindow::onDraw(qvEvent&) {
    qvPaintDevice device(this);
    if (backgroundPicture) {
        qvRect client;
        getClientRect(client);
        fillBackground(device, client);
        backgroundPicture->draw(device, -backgroundOffsetX, -backgroundOffsetY, 0, 0, 1.0);
    } else {
        paintBackground(device);
    }
    return false;
}

bool qvWindow::onDestroy(qvEvent&) {
    return true;
}

bool qvWindow::onSize(qvEvent&) {
    return true;
}

bool qvWindow::onDoubleClick(qvEvent&) {
    return true;
}

// Caches are released bottom up: every child's subtree before this window.
void qvWindow::releaseViewCachesOfTree() {
    for (qvWindow* child : children) child->releaseViewCachesOfTree();
    releaseViewCaches();
}

bool qvWindow::onMouseDown(qvEvent&) {
    // Any click on a plain window moves the keyboard focus to it.
    takeFocus(this);
    return true;
}

bool qvWindow::onMouseUp(qvEvent&) {
    return true;
}

bool qvWindow::onMouseMove(qvEvent&) {
    // No class cursor is set: each window sets the cursor itself.
    setCursorResource(-1);
    return true;
}

void qvWindow::onMouseEnter(const qvPoint&) {
    setCursorResource(-1);
}

void qvWindow::onMouseLeave(const qvPoint&) {
    setCursorResource(-1);
}

bool qvWindow::onMouseWheel(float dx, float dy) {
    // The wheel and the key handlers below pass the event up the parent chain, so the nearest
    // ancestor that overrides them answers; the root answers false.
    return parent ? parent->onMouseWheel(dx, dy) : false;
}

bool qvWindow::onKeyDown(qvEvent& event) {
    return parent ? parent->onKeyDown(event) : false;
}

bool qvWindow::onKeyUp(qvEvent& event) {
    return parent ? parent->onKeyUp(event) : false;
}

bool qvWindow::paste(bool) {
    return false;
}

bool qvWindow::onOtherMessage(qvEvent&) {
    return true;
}

void qvWindow::create() {
    if (hwnd) {
        // A second handle would leave the first one naming this object after
        // its destruction; the first handle is kept.
        showAlert("Double create!", nullptr);
        return;
    }
    // A child window whose parent is itself waiting waits too. makeWaitingHandles makes it later,
    // once the parent has a handle; pop-ups and MDI children never wait.
    if (!popup && !mdiChild && parent && !parent->hwnd && parent->createPending) {
        createPending = true;
        return;
    }
    createPending = false;
    registerWindowClasses();
    DWORD style = getWindowStyle();
    DWORD exStyle = getExtendedStyle();
    if (resizable) style |= WS_THICKFRAME;
    char className[64];
    getWindowClassName(className);
    // The command id becomes the control id of a child window (the HMENU argument).
    int childId = getCommandId();
    RECT r;
    bounds.toRECT(&r);
    if (!parent && popup) {
        // The bounds of a parentless pop-up give its client area.
        style |= WS_POPUP;
        AdjustWindowRectEx(&r, style, childId != 0, exStyle);
    }
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    // The MDI client owns pop-ups and tooltips; a child window replaces this owner below.
    HWND owner = mdiClientHandle();
    if (toolTipClass) {
        hwnd = CreateWindowExA(WS_EX_TOPMOST, "tooltips_class32", title,
                               WS_POPUP | 0x02 /* TTS_NOPREFIX */ | 0x01 /* TTS_ALWAYSTIP */, x, y,
                               w, h, owner, nullptr, instance, this);
    } else if (popup) {
        hwnd = CreateWindowExA(exStyle, className, title, style, x, y, w, h, owner, nullptr,
                               instance, this);
    } else if (mdiChild) {
        getMdiWindowClassName(className);
        // A hidden MDI child gets the screen-centred position of its bounds as its later place.
        if (!visible) {
            qvRect centred = bounds;
            centerRectOnScreen(centred);
            x = centred.left;
            y = centred.top;
        }
        // The MDI client shows every child it makes: a hidden one is made
        // far outside the client and comes to its place once hidden, so
        // that it never shows for a moment.
        const int madeX = visible ? x : kOffClientPosition;
        const int madeY = visible ? y : kOffClientPosition;
        hwnd = CreateMDIWindowA(className, title, WS_OVERLAPPEDWINDOW, madeX, madeY, w, h, owner,
                                instance, reinterpret_cast<LPARAM>(this));
        if (hwnd) {
            if (!visible) ShowWindow(hwnd, SW_HIDE);
            // placeMdiChild treats x and y as the client area's place and adds the frame around
            // it.
            placeMdiChild(hwnd, x, y, w, h);
            BringWindowToTop(hwnd);
        }
    } else {
        // A child window goes into its parent's handle, which getHwnd may create first. With no
        // parent it goes into the MDI client.
        owner = parent ? parent->getHwnd() : mdiClientHandle();
        hwnd = CreateWindowExA(exStyle, className, title, style | WS_CHILD, x, y, w, h, owner,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(childId)), instance,
                               this);
    }
    if (hwnd) {
        setWindowOfHandle(hwnd, this);
        // Pop-ups with an owner are centred, and so are parentless windows when there is no MDI
        // client, unless centreOnCreate was turned off. For example, screen height 1080 and window
        // height 480 give a top of 600 * 2 / 6 = 200.
        if (centreOnCreate && ((owner && popup) || (!parent && !owner))) {
            // Centred across, with the top at one third of the free height.
            RECT placed;
            GetWindowRect(hwnd, &placed);
            int cx = (screenWidth() - (placed.right - placed.left)) / 2;
            int cy = (screenHeight() - (placed.bottom - placed.top)) * 2 / 6;
            SetWindowPos(hwnd, nullptr, cx, cy, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
        }
        // A tip given before the handle comes with it.
        if (toolTipText[0] != '\0') attachToolTip();
    }
    // The window counts as created even if the Win32 call failed and hwnd is still null.
    created = true;
}

void qvWindow::makeResizable() {
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    SetWindowLongPtrA(hwnd, GWL_STYLE, style | WS_THICKFRAME);
}

// The whole style is replaced by WS_POPUP, so WS_CHILD, WS_VISIBLE and the clipping bits are
// dropped as well.
void qvWindow::makePopup() {
    SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
}

void qvWindow::setBackgroundColor(const qvColor& color, bool toChildren) {
    qvColor rgb(color);
    delete backgroundColor;
    // The window keeps its own RGB copy of the colour, which it deletes when replaced or
    // destroyed. With toChildren, every descendant gets the original colour too.
    backgroundColor = new qvColor(rgb.getRed(), rgb.getGreen(), rgb.getBlue(), qvColor::kModelRgb);
    if (!toChildren) return;
    for (qvWindow* child : children) child->setBackgroundColor(color, true);
}

HWND qvWindow::setParentHwnd(HWND newParent) {
    HWND previous = SetParent(hwnd, newParent);
    // On failure the GetLastError code comes back cast to an HWND, so a nonzero result alone does
    // not mean the parent changed.
    if (!previous) return reinterpret_cast<HWND>(static_cast<uintptr_t>(GetLastError()));
    return previous;
}

void qvWindow::registerWindowClasses() {
    WNDCLASSA found;
    qvColor background(kBackgroundStandardColor);
    // Each class is registered only once per module instance; later calls find it through
    // GetClassInfoA. CS_DBLCLKS turns double clicks into their own messages, and the plain class
    // also has CS_NOCLOSE.
    if (!GetClassInfoA(instance, kWindowClassName, &found)) {
        WNDCLASSA c = {};
        c.style = CS_DBLCLKS | CS_NOCLOSE;
        c.lpfnWndProc = windowProc;
        c.hInstance = instance;
        c.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kWindowIconId));
        c.hbrBackground = CreateSolidBrush(background.toCOLORREF());
        c.lpszClassName = kWindowClassName;
        RegisterClassA(&c);
    }
    if (!GetClassInfoA(instance, kMdiWindowClassName, &found)) {
        WNDCLASSA c = {};
        c.style = CS_DBLCLKS;
        c.lpfnWndProc = mdiWindowProc;
        c.hInstance = instance;
        c.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kWindowIconId));
        c.hbrBackground = CreateSolidBrush(background.toCOLORREF());
        c.lpszClassName = kMdiWindowClassName;
        RegisterClassA(&c);
    }
}

DWORD qvWindow::getWindowStyle() {
    DWORD style = (mdiChild || popup) ? kCaptionedStyle : kChildStyle;
    if (visible) style |= WS_VISIBLE;
    return style;
}

void qvWindow::getWindowClassName(char* buffer) {
    std::strcpy(buffer, kWindowClassName);
}

void qvWindow::getMdiWindowClassName(char* buffer) {
    std::strcpy(buffer, kMdiWindowClassName);
}

void qvWindow::captureMouse() {
    SetCapture(hwnd);
}

void qvWindow::releaseMouse() {
    ReleaseCapture();
}

void qvWindow::addChild(qvWindow* child) {
    // A child already in the list is not added again and leaves the counter unchanged.
    if (std::find(children.begin(), children.end(), child) == children.end()) {
        children.append(child);
        redrawMarks += 1;  // the child's marks may join a walked tree
    }
}

void qvWindow::removeChild(qvWindow* child) {
    // Only the first entry equal to child is removed; a child not in the list leaves it unchanged.
    for (int i = 0; i < children.count; ++i) {
        if (children[i] == child) {
            children.remove(i);
            return;
        }
    }
}

void qvWindow::redrawTree(bool force) {
    // A forced or marked window repaints itself, and unless it paints its own children it forces
    // its whole subtree too. For example, a marked panel with unmarked children repaints all of
    // them, after the children have painted.
    bool marked = force || needsRedraw;
    // A window without a handle (one that waits for it) paints nothing.
    bool hidden = !hwnd || isHidden();
    // The children of a hidden or handleless window are not walked at all, so their marks stay set
    // for a later walk.
    if (!hidden) {
        // A marked window forces its whole subtree; children paint first.
        // Painting may change the child list: it is read by index, afresh
        // at every step.
        const bool forceChildren = marked && !paintsOwnChildren(hwnd);
        for (int i = 0; i < children.count; ++i) children[i]->redrawTree(forceChildren);
    }
    if (marked && !hidden) {
        qvWindow::invalidate();
        // UpdateWindow paints the invalidated area at once rather than when the message loop next
        // gets to it.
        UpdateWindow(hwnd);
    }
    // The mark is cleared even when the window was hidden, so a hidden window's own mark is
    // dropped.
    needsRedraw = false;
}

// Idle work runs bottom up: every child's subtree before this window's onIdle.
void qvWindow::onIdleTree() {
    // onIdle may change the child list: it is read by index at every step.
    for (int i = 0; i < children.count; ++i) children[i]->onIdleTree();
    onIdle();
}

void qvWindow::fillBackground(qvDevice& device, const qvRect& client) {
    // With no colour of its own, the window uses standard colour 1.
    qvBrush brush(backgroundColor ? *backgroundColor : qvColor(kBackgroundStandardColor));
    device.fillRect(client, brush);
}

void qvWindow::drawOwnPictureOnBottom(qvDevice& device, const qvRect& client) {
    // The picture is aligned to the bottom of the client area. For example, client height 300,
    // picture height 120 and offset 0 put its top at y 180.
    backgroundPicture->draw(device, backgroundOffsetX,
                            backgroundOffsetY + client.getHeight() - backgroundPicture->getHeight(),
                            0, 0, 1.0);
}

bool qvWindow::paintBackground(qvDevice& device) {
    // The result is true only when an ancestor's picture was drawn; in that case nothing is filled
    // and the window's own picture is not drawn.
    qvWindow* top = getTopWindow();
    // The top window's picture never shows through its descendants.
    qvWindow* withPicture = nullptr;
    // The search starts at the parent and stops before the top window, so the nearest ancestor
    // with a picture wins.
    for (qvWindow* a = parent; a && a != top; a = a->parent) {
        if (a->backgroundPicture) {
            withPicture = a;
            break;
        }
    }
    qvRect client;
    getClientRect(client);
    if (this == top) {
        fillBackground(device, client);
        if (backgroundPicture) drawOwnPictureOnBottom(device, client);
        return false;
    }
    if (withPicture) {
        // The ancestor's picture shows through at the ancestor's origin.
        qvRect mine, theirs;
        getRectInTopWindow(mine);
        withPicture->getRectInTopWindow(theirs);
        // Both rectangles are in top-window coordinates, so their difference puts the picture at
        // the ancestor's origin. For example, the ancestor at (0,40) and this window at (10,60)
        // draw the picture at (-10,-20).
        withPicture->backgroundPicture->draw(device, theirs.left - mine.left, theirs.top - mine.top,
                                             0, 0, 1.0);
        return true;
    }
    fillBackground(device, client);
    if (backgroundPicture) drawOwnPictureOnBottom(device, client);
    return false;
}

void qvWindow::getRectInTopWindow(qvRect& out) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    qvWindow* top = getTopWindow();
    // With no top window the rectangle maps into screen coordinates.
    MapWindowPoints(hwnd, top ? top->getHwnd() : nullptr, reinterpret_cast<POINT*>(&r), 2);
    out = rectOf(r);
}

int qvWindow::textWidth(const char* text, bool smallFont) {
    qvDevice device(this, true);
    // Font choice 0 is used for the small font and 2 otherwise; the width is measured on a
    // temporary device.
    qvFont font(smallFont ? 0 : 2);
    font.selectInto(&device);
    return device.textWidth(text);
}

void scrollPixelsAndChildren(qvWindow* window, const qvRect& area, int dy,
                             const GrowArray<qvWindow*>& moved) {
    HWND hwnd = window != nullptr ? window->getHwnd() : nullptr;
    if (hwnd == nullptr) return;
    // Pending paints are flushed first, so the pixels that are scrolled are current.
    UpdateWindow(hwnd);
    // A device context that does not clip the children, so that their
    // pixels move with the window's.
    RECT r = {area.left, area.top, area.right, area.bottom};
    HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
    if (HDC dc = GetDCEx(hwnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)) {
        // The pixels inside area move by dy, children's pixels included, and the strip left
        // uncovered goes into the region. Without a DC nothing moves, and the whole area counts as
        // uncovered.
        ScrollDC(dc, 0, dy, &r, &r, uncovered, nullptr);
        ReleaseDC(hwnd, dc);
    } else {
        SetRectRgn(uncovered, r.left, r.top, r.right, r.bottom);
    }
    // The children's pixels have already moved with the scroll, so their moves neither redraw nor
    // copy bits.
    constexpr UINT kQuietMove = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS |
                                SWP_NOOWNERZORDER | SWP_NOSIZE;
    HDWP batch = BeginDeferWindowPos(moved.count);
    for (qvWindow* child : moved) {
        qvRect b;
        child->getBounds(b);
        b.moveTo(b.left, b.top + dy);
        // The object's bounds are updated before the handle moves, so the one-by-one fallback
        // below can read them back.
        child->storeBounds(b);
        if (batch != nullptr)
            batch =
                DeferWindowPos(batch, child->getHwnd(), nullptr, b.left, b.top, 0, 0, kQuietMove);
    }
    if (batch != nullptr) {
        EndDeferWindowPos(batch);
    } else {
        // A batch that failed was dropped whole: the windows move one by one.
        for (qvWindow* child : moved) {
            qvRect b;
            child->getBounds(b);
            SetWindowPos(child->getHwnd(), nullptr, b.left, b.top, 0, 0, kQuietMove);
        }
    }
    // Only the uncovered region is repainted, children included.
    RedrawWindow(hwnd, nullptr, uncovered, RDW_INVALIDATE | RDW_ALLCHILDREN);
    DeleteObject(uncovered);
}

qvWindow* focusedWindow() {
    // The result is null when no window has the focus or the focused handle has no qvWindow.
    return windowOfHandle(GetFocus());
}

qvWindow* focusedTopWindow() {
    qvWindow* focused = focusedWindow();
    return focused ? focused->getTopWindow() : nullptr;
}

qvWindow* topWindowOf(qvWindow* window) {
    return window ? window->getTopWindow() : nullptr;
}

qvWindow* activeWindow() {
    return activeWindowRecord;
}

void takeFocus(qvWindow* window) {
    qvWindow* current = focusedWindow();
    if (!window) return;
    // The old window hears onLoseFocus before SetFocus. onGainFocus is called even when the window
    // already had the focus; a null window changes nothing.
    if (current && current != window) current->onLoseFocus();
    SetFocus(window->getHwnd());
    window->onGainFocus();
}

qvWindow* deepestChildAt(qvWindow* window, int x, int y) {
    if (!window) return nullptr;
    qvWindow* deepest = window;
    for (;;) {
        // findChildAt already descends as far as it can. The loop repeats it until nothing deeper
        // is found, so the window itself is returned when no child is hit. The coordinates are in
        // the top window's client space.
        qvWindow* next = deepest->findChildAt(x, y);
        if (!next || next == deepest) return deepest;
        deepest = next;
    }
}

int screenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int screenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

void resizeHwndToClient(HWND handle, int w, int h) {
    RECT window, client;
    GetWindowRect(handle, &window);
    GetClientRect(handle, &client);
    int fw = 0, fh = 0;
    // Only a window with a full caption (both bits of WS_CAPTION) gets the frame added to the
    // size.
    if ((GetWindowLongPtrA(handle, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
        fw = (window.right - window.left) - client.right;
        fh = (window.bottom - window.top) - client.bottom;
    }
    int x = window.left, y = window.top;
    HWND parentHandle = GetParent(handle);
    if (parentHandle) {
        RECT p;
        GetWindowRect(parentHandle, &p);
        // With a parent, the current position becomes parent-relative, less half the frame width
        // across and the frame height less half the width down. For example, fw 16 and fh 39 give
        // x = left - 8 - p.left and y = top - 31 - p.top.
        x = static_cast<int>(window.left - (fw / 2.0 + p.left));
        y = static_cast<int>(window.top - (fh - fw / 2.0 + p.top));
    }
    MoveWindow(handle, x, y, w + fw, h + fh, TRUE);
}

void placeMdiChild(HWND handle, int x, int y, int w, int h) {
    RECT window, client;
    GetWindowRect(handle, &window);
    GetClientRect(handle, &client);
    int fw = (window.right - window.left) - client.right;
    int fh = (window.bottom - window.top) - client.bottom;
    // The left border is taken as half the extra width, and the caption plus the top border as the
    // extra height less that half. For example, fw 16 and fh 39 put the window at (x - 8, y - 31)
    // with size (w + 16, h + 39).
    MoveWindow(handle, static_cast<int>(x - fw / 2.0), static_cast<int>(y - (fh - fw / 2.0)),
               w + fw, h + fh, TRUE);
}

void centerRectOnScreen(qvRect& rect) {
    auto sw = static_cast<int16_t>(screenWidth());
    auto sh = static_cast<int16_t>(screenHeight());
    auto left = static_cast<int16_t>((sw - rect.getWidth()) / 2);
    auto top = static_cast<int16_t>((sh - rect.getHeight()) / 2);
    // The rectangle keeps its size, and its new place is worked out in 16-bit values. For example,
    // a 1920 by 1080 screen and a 400 by 300 rectangle give (760, 390).
    rect.moveTo(left, top);
}
