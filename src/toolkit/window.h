// qvWindow: the base of every window of the program.
//
// A qvWindow object owns at most one Win32 window handle, made after the
// object by create() and tied back to it through the window property
// "QVPROP". Painting is deferred: operations set the redraw mark, and the
// idle pass of the message loops repaints marked windows synchronously,
// children before their parent (redrawTree). Messages reach the handler
// operations below as qvEvents (window_procedures.h). Handlers answer false
// when they handled the event and true to let the default procedure run.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/grow_array.h"
#include "toolkit/color.h"
#include "toolkit/event.h"
#include "toolkit/point.h"
#include "toolkit/rect.h"

class qvDevice;
class qvPicture;
class qvWindow;

// The window property that names a handle's qvWindow.
constexpr const char* kWindowProperty = "QVPROP";
constexpr const char* kWindowClassName = "__qvWindowClassName";
constexpr const char* kMdiWindowClassName = "__qvMDIWindowClassName";
// The program's window icon.
constexpr int kWindowIconId = 209;
constexpr int kTitleCapacity = 260;
constexpr int kToolTipCapacity = 1024;

// The qvWindow of a handle (its "QVPROP" property), or null.
qvWindow* windowOfHandle(HWND hwnd);
// Ties a handle to its qvWindow (null unties it); the toolkit sets and
// removes "QVPROP" only through these two, which lets windowOfHandle keep
// its last answer instead of asking Wine's server on every idle turn.
void setWindowOfHandle(HWND hwnd, qvWindow* window);
void removeWindowOfHandle(HWND hwnd);

class qvWindow {
public:
    qvWindow(const qvRect& bounds, qvWindow* parent, const char* title, bool visible, bool popup,
             bool mdiChild, bool resizable);
    qvWindow(const qvWindow&) = delete;
    qvWindow& operator=(const qvWindow&) = delete;

    virtual void setToolTip(const char* text);
    virtual const char* getToolTip() { return toolTipText; }
    virtual void setToolTipHelp(const char* text);
    virtual const char* getToolTipHelp() { return toolTipHelp; }
    virtual ~qvWindow();
    // The window's handle; a window whose handle waits (deferCreate) gets
    // it, with its waiting children, when first asked.
    virtual HWND getHwnd();
    virtual void setBoundsAndParent(const qvRect& rect, qvWindow* newParent);
    virtual void getClassName(char* buffer);
    virtual void getClientRect(qvRect& out);
    virtual void getBounds(qvRect& out) { out = bounds; }
    virtual void setBounds(const qvRect& rect);
    virtual void storeBounds(const qvRect& rect) { bounds = rect; }
    virtual void getScreenPosition(int& x, int& y);
    virtual void getWindowSize(int& w, int& h);
    virtual void invalidate();
    virtual void markForRedraw() { setNeedsRedraw(); }
    virtual void requestRedraw() { setNeedsRedraw(); }
    virtual void moveTo(int x, int y);
    virtual void setClientSize(int w, int h);
    virtual void centerOnScreen();
    virtual void moveOnScreen(int x, int y);
    virtual void setBackgroundPictureId(int resourceId);
    virtual void setBackgroundPicture(qvPicture* picture);
    virtual bool sendCommand(int sourceId, int value, int kind);
    virtual const char* getTitle() { return title; }
    virtual void setTitle(const char* text);
    virtual void focusTextEntry() {}
    virtual void show();
    virtual void hide();
    virtual bool handleEvent(qvEvent& event);
    virtual qvWindow* getParent() { return parent; }
    virtual qvWindow* setParent(qvWindow* newParent);
    virtual int getCommandId() { return id; }
    virtual int getId() { return id; }
    virtual void setId(int value) { id = value; }
    // The smallest and largest sizes a window asks for; none by default.
    virtual void getMinimumSize(qvPoint& size) { size.set(0, 0); }
    virtual void getMaximumSize(qvPoint& size) { size.set(0, 0); }
    // Where the background picture starts; setting it asks for a redraw.
    virtual void setBackgroundOffset(int x, int y) {
        backgroundOffsetX = x;
        backgroundOffsetY = y;
        markForRedraw();
    }
    virtual qvPoint getBackgroundOffset() { return qvPoint(backgroundOffsetX, backgroundOffsetY); }
    // The window's own background colour, or null for the standard one.
    virtual qvColor* getBackgroundColor() { return backgroundColor; }
    // Two integers for the owner's use.
    virtual void setUserData(int a, int b) {
        userData1 = a;
        userData2 = b;
    }
    virtual int getUserData1() { return userData1; }
    virtual int getUserData2() { return userData2; }
    virtual qvWindow* findChildAt(int x, int y);
    virtual qvWindow* getTopWindow();
    virtual bool dragEnter(qvWindow* dragged, const qvPoint& position);
    virtual void dragLeave(qvWindow* dragged, const qvPoint& position);
    virtual bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback);
    virtual bool drop(qvWindow* dragged, const qvPoint& position);
    virtual void getScreenRect(qvRect& out);
    virtual void mapRectTo(qvRect& rect, qvWindow* other);
    virtual void mapPointTo(qvPoint& point, qvWindow* other);
    virtual void getOffsetTo(qvPoint& out, qvWindow* other);
    virtual void forEachChild(void (*function)(qvWindow* child, void* user), void* user);
    virtual bool isHidden();
    virtual bool onCreate(qvEvent& event);
    virtual bool onDraw(qvEvent& event);
    // The background erase (WM_ERASEBKGND): nothing is erased, since every
    // window paints its whole client area; answers handled.
    virtual bool drawBackground(qvEvent& event) {
        (void)event;
        return false;
    }
    virtual bool onDestroy(qvEvent& event);
    virtual bool onSize(qvEvent& event);
    virtual bool onDoubleClick(qvEvent& event);
    virtual bool onMouseDown(qvEvent& event);
    virtual void onGainFocus() {}
    virtual void onLoseFocus() {}
    // Lets go of what the window holds of the current scene (its members'
    // names), before that scene closes.
    virtual void releaseViewCaches() {}
    // The same for this window and every window below it.
    void releaseViewCachesOfTree();
    virtual bool onMouseUp(qvEvent& event);
    virtual bool onMouseMove(qvEvent& event);
    virtual void onMouseEnter(const qvPoint& point);
    virtual void onMouseLeave(const qvPoint& point);
    virtual bool onMouseWheel(float dx, float dy);
    virtual bool onKeyDown(qvEvent& event);
    virtual bool onKeyUp(qvEvent& event);
    virtual bool hasHoverHighlight() { return false; }
    virtual bool handlesEditCommands() { return false; }
    virtual bool canCopy() { return false; }
    virtual bool canPaste() { return false; }
    virtual bool cut() { return false; }
    virtual bool copy() { return false; }
    virtual bool duplicate() { return false; }
    virtual bool paste(bool asNewLayer);
    virtual bool onOtherMessage(qvEvent& event);
    virtual void create();
    virtual void makeResizable();
    virtual void makePopup();
    virtual void setBackgroundColor(const qvColor& color, bool toChildren);
    virtual void onIdle() {}
    virtual HWND setParentHwnd(HWND newParent);
    virtual void registerWindowClasses();
    virtual bool isPopup() { return popup; }
    // The extended style create() gives the handle: a modal frame for
    // pop-ups, none otherwise; classes that wrap a system control give
    // that control's own.
    virtual DWORD getExtendedStyle() { return isPopup() ? WS_EX_DLGMODALFRAME : 0; }
    virtual DWORD getWindowStyle();
    virtual void getWindowClassName(char* buffer);
    virtual void getMdiWindowClassName(char* buffer);
    virtual void captureMouse();
    virtual void releaseMouse();
    virtual void initFields();

    // Handles made when needed: after deferCreate() the window makes no
    // handle until makeWaitingHandles() or getHwnd() asks for it, and every
    // child made meanwhile waits with it. A waiting window keeps its bounds,
    // its shown or hidden state and its tool-tip text, and gets them with
    // its handle; it is not painted. Lists of many rows make only the rows
    // they show.
    void deferCreate() { createPending = true; }
    bool isCreatePending() const { return createPending; }
    void makeWaitingHandles();
    // The tool-tip control that this window's tip joins as one tool, or null
    // for a control of the window's own; a window asks its parent. A list of
    // many controls answers one control for all of them.
    virtual HWND sharedToolTipControl() {
        return parent ? parent->sharedToolTipControl() : nullptr;
    }

    void addChild(qvWindow* child);
    void removeChild(qvWindow* child);
    bool hasChildren() const { return children.count > 0; }
    const GrowArray<qvWindow*>& getChildren() const { return children; }
    void setNeedsRedraw();
    bool getNeedsRedraw() const { return needsRedraw; }
    bool isCreated() const { return created; }
    void redrawTree(bool force);
    void onIdleTree();
    bool paintBackground(qvDevice& device);
    void getRectInTopWindow(qvRect& out);
    int textWidth(const char* text, bool smallFont);

    // Unties a handle that is being destroyed from its object.
    static void forgetHandle(HWND handle);
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK mdiWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    HWND hwnd = nullptr;
    qvWindow* parent = nullptr;
    char title[kTitleCapacity] = {};
    qvRect bounds;
    char toolTipText[kToolTipCapacity] = {};
    char toolTipHelp[kToolTipCapacity] = {};
    bool centreOnCreate = true;
    // The child-window id of the handle and the source id of its events;
    // subclasses set it directly.
    int id = 0;
    int backgroundPictureId = 0;
    qvPicture* backgroundPicture = nullptr;  // owned
    int backgroundOffsetX = 0;
    int backgroundOffsetY = 0;
    bool mdiChild = false;
    bool popup = false;
    bool toolTipClass = false;
    bool visible = true;

public:
    // While this window has the keyboard focus, the message loops post
    // synthetic mouse moves (see message_loop.h).
    bool wantsIdleMouseMoves = false;

protected:
    qvColor* backgroundColor = nullptr;  // owned; null means standard colour 1
    bool resizable = false;
    HINSTANCE instance = nullptr;
    GrowArray<qvWindow*> children;  // in order of joining; not owned
    bool created = false;
    HWND toolTipHwnd = nullptr;
    // The shared control (sharedToolTipControl) that holds this window's
    // tool, or null.
    HWND sharedToolTipHwnd = nullptr;
    bool createPending = false;
    int userData1 = 0;
    int userData2 = 0;

private:
    // Set through setNeedsRedraw, which the idle pass hears of.
    bool needsRedraw = true;

    void fillBackground(qvDevice& device, const qvRect& client);
    // Gives the handle its tip: a tool of the shared control, or a control
    // of its own (tool_tips.cpp).
    void attachToolTip();
    void detachToolTip();
    void drawOwnPictureOnBottom(qvDevice& device, const qvRect& client);
};

// Counts the redraw marks made, and the changes that can bring a marked
// window into view of the idle pass (a window joining a parent, shown or
// hidden). While it stands still the idle pass has nothing to redraw.
uint64_t redrawMarkCount();

// The window recorded by the activation messages.
extern qvWindow* activeWindowRecord;

// The qvWindow of the handle that has the keyboard focus, or null.
qvWindow* focusedWindow();
qvWindow* focusedTopWindow();
qvWindow* topWindowOf(qvWindow* window);
qvWindow* activeWindow();
// Gives the window the keyboard focus: the previously focused toolkit window
// loses it first, then the window gains it.
void takeFocus(qvWindow* window);
// The deepest descendant under a point in the top window's client
// coordinates, following findChildAt down the tree.
qvWindow* deepestChildAt(qvWindow* window, int x, int y);

// Scrolls a window's pixels inside area (client coordinates), its
// children's pixels with them, by dy, and moves the given children (which
// must lie in area) by dy without drawing them. Only the strip that the
// scroll uncovers is invalidated, for the window and the children in it:
// a list that scrolls by a row then paints one row instead of all of them.
// Whatever waited to be painted is painted before the pixels move.
void scrollPixelsAndChildren(qvWindow* window, const qvRect& area, int dy,
                             const GrowArray<qvWindow*>& moved);

// A tool-tip control ("tooltips_class32") owned by the window, with the
// program's show time and width; null when it cannot be made.
HWND makeToolTipControl(HWND owner);

int screenWidth();
int screenHeight();
void resizeHwndToClient(HWND handle, int w, int h);
void placeMdiChild(HWND handle, int x, int y, int w, int h);
void centerRectOnScreen(qvRect& rect);
