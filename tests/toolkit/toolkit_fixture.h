// Helpers of the toolkit tests: windows that record what reaches their
// handlers, and a queue drain that never waits.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/event.h"
#include "toolkit/message_loop.h"
#include "toolkit/window.h"

// Everything the recording windows of one test saw, in order.
struct EventLog {
    std::vector<std::string> lines;
    std::vector<qvEvent> events;
    void add(const std::string& line) { lines.push_back(line); }
};

// A toolkit window that records its handlers' calls into a log.
class RecordingWindow : public qvWindow {
public:
    // With waiting, the handle waits until it is asked for (deferCreate).
    RecordingWindow(EventLog& eventLog, const std::string& windowName, const qvRect& rect,
                    qvWindow* parentWindow, bool popupWindow, bool mdi = false,
                    bool waiting = false)
        : qvWindow(rect, parentWindow, windowName.c_str(), true, popupWindow, mdi, false),
          log(eventLog),
          name(windowName) {
        if (waiting)
            deferCreate();
        else
            create();
    }

    bool onKeyDown(qvEvent& e) override {
        log.add(name + " key " + std::to_string(e.keyCode));
        log.events.push_back(e);
        return false;
    }
    bool onMouseMove(qvEvent& e) override {
        log.add(name + " move " + std::to_string(e.position.x) + "," +
                std::to_string(e.position.y));
        log.events.push_back(e);
        return false;
    }
    bool onDoubleClick(qvEvent& e) override {
        log.add(name + " double " + std::to_string(e.position.x) + "," +
                std::to_string(e.position.y));
        return false;
    }
    bool onMouseWheel(float dx, float dy) override {
        log.add(name + " wheel " + std::to_string(static_cast<int>(dx)) + "," +
                std::to_string(static_cast<int>(dy)));
        return false;
    }
    bool onSize(qvEvent&) override {
        log.add(name + " size");
        return false;
    }
    bool onOtherMessage(qvEvent& e) override {
        if (e.message == WM_SYSCOMMAND) log.add(name + " syscommand");
        return true;
    }
    bool handleEvent(qvEvent& e) override {
        log.add(name + " command " + std::to_string(e.sourceId) + " " + std::to_string(e.value));
        log.events.push_back(e);
        return false;
    }
    bool onDraw(qvEvent& e) override {
        log.add(name + " draw");
        return qvWindow::onDraw(e);
    }
    void onGainFocus() override { log.add(name + " gain"); }
    void onLoseFocus() override { log.add(name + " lose"); }
    void onIdle() override { idleCount += 1; }

    void setWindowId(int value) { id = value; }

    EventLog& log;
    std::string name;
    int idleCount = 0;
};

// A dialog window that runs a step when a command event reaches it.
class ScriptedDialog : public RecordingWindow {
public:
    ScriptedDialog(EventLog& eventLog, const std::string& windowName)
        : RecordingWindow(eventLog, windowName, qvRect(0, 0, 160, 90), nullptr, true) {}
    bool handleEvent(qvEvent& e) override {
        RecordingWindow::handleEvent(e);
        if (step) step();
        return false;
    }
    std::function<void()> step;
};

// Posts a command event with a source id to a window.
inline void postCommand(qvWindow* window, int sourceId) {
    PostMessageA(window->getHwnd(), kCommandValueMessage, static_cast<WPARAM>(sourceId), 0);
}

// Dispatches every message waiting for this thread, translating keys as the
// loops do; returns when the queue is empty.
inline void drainQueue() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Dispatches messages, and waits for more, until done() holds. The limit
// only ends a wait for a state that never comes: the answer is then false.
inline bool runUntil(const std::function<bool()>& done, DWORD limitMs = 20000) {
    DWORD start = GetTickCount();
    for (;;) {
        drainQueue();
        if (done()) return true;
        if (GetTickCount() - start > limitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// The process-wide loop state as at start.
inline void resetLoopState() {
    currentLoopWindow = nullptr;
    modalDepth = 0;
    endLoopFlag = false;
    idleRedrawWindows.count = 0;
    modalWindowStack.count = 0;
    setFrameWindows(nullptr, nullptr, nullptr);
    lastMousePosition = LastMousePosition();
}
