// The fixture of the segment-editing tests of the Animation Controls panel:
// the animation controls' fixture, a scene with tracks and a track manager
// over it whose timeline rows stand in the timeline rows' window, and the
// panel itself, which finds the manager through the animation controls'
// document. Segments are selected through the manager as a click on the
// timeline would.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "anim_controls_fixture.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "core/ui_hooks.h"
#include "scene/undo/undo_recording.h"
#include "timeline_rows_fixture.h"
#include "toolkit/menu.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_pane.h"

// A fresh home folder under /tmp, removed with everything in it at the
// end (made with the C library: a Winelib program's std::filesystem cannot
// convert its paths).
class ScratchHome {
public:
    // mkdtemp fills in the XXXXXX of the array in place. If it fails, path_ stays empty, which
    // SetUp reports as "no temporary folder" and the destructor takes as nothing to remove.
    ScratchHome() {
        char pattern[] = "/tmp/qvpresets-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) path_ = pattern;
    }
    ~ScratchHome() {
        if (path_.empty()) return;
        ::nftw(
            path_.c_str(),
            [](const char* file, const struct stat*, int, struct FTW*) {
                // FTW_DEPTH makes nftw visit a folder's contents before the folder itself, so
                // std::remove, which deletes files and empty folders, can empty the tree from the
                // bottom up. FTW_PHYS keeps the walk from following symbolic links out of the
                // folder, and a nonzero return from remove stops the walk.
                return std::remove(file);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// True whenever stat succeeds, for a folder as much as for a file; the tests use it to see which
// preset files a save or rename left behind.
inline bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// A panel that answers its preset-name prompt from a queue.
class PromptedPanel : public VividAnimControlPanel {
public:
    using VividAnimControlPanel::VividAnimControlPanel;
    // Takes one queued name per prompt, so a test queues one name for each save or rename it
    // sends. An empty queue answers like a cancelled prompt (false). A queued empty name is used
    // up and also answers false. The caller's buffer is taken to hold 256 bytes.
    bool askPresetName(char* name) override {
        if (names.empty()) return false;
        std::snprintf(name, 256, "%s", names.front().c_str());
        names.erase(names.begin());
        return name[0] != '\0';
    }
    std::vector<std::string> names;
};

class SegmentEditingTest : public AnimControlsTest {
protected:
    // Members are built in declaration order, so scene exists before host is made over it, and
    // host exists before manager is made over host.
    SegmentEditingTest() : host(&scene), manager(&host) {}
    void SetUp() override {
        AnimControlsTest::SetUp();
        ASSERT_FALSE(home.path().empty()) << "no temporary folder";
        defaultUiHooks().reset();
        // Keeps each variable's value together with whether it was set at all, so TearDown can
        // tell an unset variable from an empty one and restore either exactly.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? value : "");
            had.push_back(value != nullptr);
        }
        // With HOME on the scratch folder and the XDG variables unset, paths derived from the
        // home, such as those presetFile returns, fall inside the folder that ScratchHome removes.
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        resizeHwndToClient(top->getHwnd(), 980, 290);
        SetWindowPos(top->getHwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // A 300-frame range with frames 0 to 100 visible, the current frame at 0, and times shown
        // as frames; later tests rely on frame display when they read the time fields.
        AnimGlobals& time = *manager.globals();
        time.setFrameStart(0);
        time.setFrameEnd(300);
        time.setVisibleFrameStart(0);
        time.setVisibleFrameEnd(100);
        time.setCurrentFrame(0);
        manager.setDisplayAsFrames(true);
        rows = std::make_unique<RowsWindow>(scene, manager);
        rows->timeRuler = std::make_unique<qvTimeline>("Time", qvRect(0, 0, 312, 28), rows.get(),
                                                       10016, 0, 0, 300, 0, 300, 0, 100, false, 30);
        manager.timeline = rows.get();
        animControlsDocument().tracks = &manager;
        // Menu ids are 1 for "No Parent", 2 for "Camera", and 3 + i for parentNames[i]. With
        // parentNames {"Holder"}, "Holder" is id 3, which the parenting test selects.
        animControlsDocument().fillParentMenu = [this](qvMenu* menu, SceneMember*) {
            menu->clearItems();
            menu->addItem("No Parent", 1);
            menu->addSeparator();
            menu->addItem("Camera", 2);
            menu->addSeparator();
            for (size_t i = 0; i < parentNames.size(); ++i)
                menu->addItem(parentNames[i].c_str(), 3 + static_cast<int>(i));
        };
        drainQueue();
    }
    void TearDown() override {
        // A test that fails in the middle of a drag can leave the mouse captured, the button down
        // or Shift held, so all three are released before anything is destroyed.
        ReleaseCapture();
        mouseUp();
        DisplayKeys::get().set(VK_SHIFT, false);
        drainQueue();
        // The panel goes before the rows, and the manager's timeline pointer is cleared before the
        // rows window is freed, so no pointer to a destroyed window is left behind.
        panel.reset();
        manager.timeline = nullptr;
        rows.reset();
        drainQueue();
        for (size_t i = 0; i < saved.size(); ++i) {
            if (had[i])
                setenv(saved[i].first.c_str(), saved[i].second.c_str(), 1);
            else
                unsetenv(saved[i].first.c_str());
        }
        AnimControlsTest::TearDown();
    }

    // The mode is set before the panel is constructed, so the panel is built and shown in that
    // mode; it replaces any panel built earlier.
    PromptedPanel& build(bool advanced) {
        scenes->setAnimationWindowAdvanced(advanced);
        panel = std::make_unique<PromptedPanel>(qvRect(0, 0, 960, 260), top.get());
        panel->updateControls(0);
        panel->show();
        drainQueue();
        return *panel;
    }
    VividTrackControl* addRow(const char* name, const std::string& layout,
                              AnimTrackType type = AnimTrackType::Object) {
        AnimTrack* t = trackFromText(&scene, name, layout, type);
        auto* row = static_cast<VividTrackControl*>(rows->addTrackRow(t, -1));
        drainQueue();
        return row;
    }
    // Selects segment i of the row as a click would (the primary one), or
    // adds it to the selection; then the panel shows it.
    void select(VividTrackControl* row, int i, bool extend = false) {
        // Passing -1 makes the panel load from the manager's current selection; the tests also
        // call showSegment(-1) on its own to reload after changing a segment directly.
        manager.selectSegmentControl(row->segmentAt(i), true, extend, false);
        panel->showSegment(-1);
        drainQueue();
    }
    // Builds the command a control would post: value carries the chosen menu id where there is
    // one, and shift stands for Shift held during the choice. Returns whether the panel handled
    // the event.
    bool send(int id, int value, bool shift = false) {
        qvEvent event;
        event.kind = kEventCommand;
        event.sourceId = id;
        event.value = value;
        event.shiftDown = shift ? 1 : 0;
        return panel->handleEvent(event);
    }
    template <class T>
    T* get(int pane, int id) {
        // A missing control or one of another type is only a non-fatal failure that names the pane
        // and id, so the caller still gets null back.
        T* control = dynamic_cast<T*>(panel->control(pane, id));
        EXPECT_NE(nullptr, control) << "control " << id << " in pane " << pane;
        return control;
    }
    // Reads WS_VISIBLE from the window style itself, so the answer does not depend on whether a
    // parent is visible. shown() does the same for any window and answers false for null.
    bool paneShown(int pane) {
        return (GetWindowLongA(panel->pane(pane)->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    bool shown(qvWindow* window) {
        return window != nullptr &&
               (GetWindowLongA(window->getHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    int undoSteps() { return scene.undoHistory().undoCount(); }
    // Both alerts and questions filter the hook calls recorded since SetUp reset the hooks, so
    // each test sees only its own prompts, in order.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        return out;
    }
    std::vector<std::string> questions() const {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::AskUser) out.push_back(call.text);
        return out;
    }

    ScratchHome home;
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<bool> had;
    MemberClassesRegistered registered;
    SceneX scene;
    RowsHost host;
    VividTrackManager manager;
    std::unique_ptr<RowsWindow> rows;
    std::unique_ptr<PromptedPanel> panel;
    std::vector<std::string> parentNames;
    // Counts the calls to the document's convertTrack hook set by a test.
    int conversions = 0;
};
