// The Gradient Editor: its undo history, the preview's placement and drags,
// the picker, the keys, the preset shelf in the window, and the editor run
// from a gradient shader, whose "OK" and "Cancel" are played with real input.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/gradient_editor.h"
// clang-format on

#include <ftw.h>
#include <stdlib.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "document/preset_style.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_gradient.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_opacity_picker.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/scroll_bar.h"
#include "ui/editors/gradient_bar.h"

namespace {

// Builds a gradient with two colour stops and no opacity stops, whose first stop's red channel
// carries the step number, so a test can tell history entries apart by reading
// colorStops[0].color.red().
Gradient rampOf(int red) {
    Gradient g;
    g.colorStops.count = 0;
    g.opacityStops.count = 0;
    g.addColorStop(ColorStop(0.0, red, 0, 0));
    g.addColorStop(ColorStop(1.0, 0, 0, 65535));
    return g;
}

TEST(GradientUndoHistory, KeepsTwentyStepsAndANewEditDropsTheRedoSteps) {
    GradientUndoHistory history;
    Gradient edited;
    // Pushes 25 distinct states, five more than the twenty the history is expected to hold.
    for (int step = 1; step <= 25; ++step) {
        edited = rampOf(step);
        history.push(edited);
    }
    EXPECT_EQ(20, history.count());
    // Uses a state that was never pushed, so the first undo visibly replaces it.
    edited = rampOf(26);
    int undone = 0;
    while (history.undo(edited)) ++undone;
    EXPECT_EQ(20, undone);
    // With a cap of twenty, the 25 pushes keep steps 6 to 25, so the oldest one restored has red
    // 6.
    EXPECT_EQ(6, edited.colorStops[0].color.red());  // steps 1 to 5 are gone

    // Redo walks back up; a new edit then drops what redo would restore.
    EXPECT_TRUE(history.redo(edited));
    EXPECT_TRUE(history.redo(edited));
    EXPECT_EQ(8, edited.colorStops[0].color.red());
    // Pushing while two redo steps are pending discards them: redo fails afterwards, the count
    // drops to 3, and the following undos give back 8 and then 7, so the state just pushed is the
    // first one undo restores.
    history.push(edited);
    EXPECT_FALSE(history.redo(edited));
    EXPECT_EQ(3, history.count());
    EXPECT_TRUE(history.undo(edited));
    EXPECT_EQ(8, edited.colorStops[0].color.red());
    EXPECT_TRUE(history.undo(edited));
    EXPECT_EQ(7, edited.colorStops[0].color.red());
}

// The user's folders in a fresh temporary folder (made with the C library:
// a Winelib program's std::filesystem cannot convert its paths).
class TemporaryHome {
public:
    // mkdtemp replaces the XXXXXX in the pattern in place, so the pattern then holds the created
    // folder's name; on failure the path is left empty. HOME is pointed at the new folder so
    // lookups made from HOME land there. An unset HOME is remembered as an empty string.
    TemporaryHome() {
        char pattern[] = "/tmp/qvgradients-XXXXXX";
        path = ::mkdtemp(pattern) != nullptr ? pattern : "";
        const char* old = std::getenv("HOME");
        saved_ = old != nullptr ? old : "";
        ::setenv("HOME", path.c_str(), 1);
        // The folder name contains spaces, so it is single-quoted for the shell; mkdir -p also
        // creates every folder above it.
        folder = path + "/Documents/Quorvane/Quorvane Swatches 5/Quorvane Gradients";
        std::system(("mkdir -p '" + folder + "'").c_str());
    }
    // Restores HOME first, then removes the whole tree. FTW_DEPTH visits a folder's contents
    // before the folder itself, so each folder is already empty when std::remove reaches it.
    // FTW_PHYS keeps the walk from following symbolic links. 16 is the number of descriptors nftw
    // may hold open.
    ~TemporaryHome() {
        ::setenv("HOME", saved_.c_str(), 1);
        ::nftw(
            path.c_str(),
            [](const char* file, const struct stat*, int, struct FTW*) {
                // A nonzero result from remove stops the walk at the first file that cannot be
                // deleted.
                return std::remove(file);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    std::string path;
    std::string folder;

private:
    std::string saved_;
};

// Saves count presets, each made of three colour stops and one opacity stop, named "Preset 1"
// upward. The type cycles through the six listed types by i mod 6, so index 9 ("Preset 10") gets
// kGradientSquare. The channel formulas stay within 0 to 65535 for the 41 presets used here; at i
// = 40 the first red is 65535 - 60000 = 5535.
void writePresets(int count) {
    GradientPresetList shelf("Quorvane Gradients");
    shelf.load();
    const int types[6] = {kGradientLinear, kGradientRadial,   kGradientCircle,
                          kGradientSquare, kGradientTriangle, kGradientMirrorWrap};
    for (int i = 0; i < count; ++i) {
        Gradient g;
        g.colorStops.count = 0;
        g.opacityStops.count = 0;
        g.type = types[i % 6];
        g.addColorStop(ColorStop(0.0, 65535 - 1500 * i, 9000 * (i % 7), 20000 + 900 * i));
        g.addColorStop(ColorStop(0.6, 4000 * (i % 9), 65535, 30000));
        g.addColorStop(ColorStop(1.0, 0, 12000, 65535 - 1000 * i));
        g.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
        std::string name = "Preset " + std::to_string(i + 1);
        // On an empty shelf this selects index -1.
        shelf.selectPreset(shelf.count() - 1);
        // Answers the shelf's questions without showing a dialog: it supplies the name and agrees
        // to every replace or delete, so saveAs runs without input.
        struct Name : GradientPresetQuestions {
            explicit Name(std::string n) : text(std::move(n)) {}
            bool askPresetName(std::string& n) override {
                n = text;
                return true;
            }
            bool confirmReplace(const std::string&) override { return true; }
            bool confirmDelete(const std::string&) override { return true; }
            std::string text;
        } answer(name);
        shelf.saveAs(g, name, answer);
    }
}

// Three colour stops at 0, 0.5 and 1, and three opacity stops at 0, 0.8 and 1, with none selected.
// The middle colour stop (red 8000) is the one the shader test drags, and the last one (blue
// 60000) is what a flip brings to position 0.
GradientUnit threeStopUnit() {
    GradientUnit unit;
    Gradient& g = unit.gradient;
    g.colorStops.count = 0;
    g.opacityStops.count = 0;
    g.addColorStop(ColorStop(0.0, 65535, 30000, 0));
    g.addColorStop(ColorStop(0.5, 8000, 50000, 20000));
    g.addColorStop(ColorStop(1.0, 10000, 0, 60000));
    g.addOpacityStop(ColorStop(0.0, 65535, 65535, 65535));
    g.addOpacityStop(ColorStop(0.8, 65535, 65535, 65535));
    g.addOpacityStop(ColorStop(1.0, 20000, 20000, 20000));
    return unit;
}

class GradientEditorTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Each test starts from an empty history; open hands it to every editor it creates.
        history = GradientUndoHistory();
    }
    void TearDown() override {
        editor.reset();
        ControlsTest::TearDown();
    }
    // Creates the editor on the preset shelf "Quorvane Gradients" in a fixed 544 x 687 window and
    // gives it the fixture's history. drainQueue lets the window's pending messages run before the
    // test acts on it.
    void open(const GradientUnit& unit, bool selectFirst = false, int scroll = 0) {
        editor =
            std::make_unique<VividGradientEditor>(qvRect(40, 20, 584, 707), "Gradient Editor", unit,
                                                  "Quorvane Gradients", selectFirst, scroll);
        editor->restoreUndoHistory(history);
        editor->show();
        drainQueue();
    }
    qvEvent mouse(int x, int y, bool control, bool alt) {
        qvEvent e;
        e.window = editor.get();
        e.position = qvPoint(x, y);
        e.controlDown = control;
        e.altDown = alt;
        return e;
    }
    // A drag here is one press, a single move straight to the end point and a release there, with
    // no points in between; the move and the release share one event.
    void drag(int x0, int y0, int x1, int y1, bool control, bool alt) {
        qvEvent press = mouse(x0, y0, control, alt), to = mouse(x1, y1, control, alt);
        editor->onMouseDown(press);
        editor->onMouseMove(to);
        editor->onMouseUp(to);
    }
    // The event carries no Control flag, so Ctrl shortcuts are played by holding the real key with
    // holdKey around this call.
    void key(int code, bool shift = false) {
        qvEvent e;
        e.keyCode = code;
        e.shiftDown = shift;
        editor->onKeyDown(e);
    }
    // A reference, so the tests' writes change the editor's own gradient directly, without
    // recording a step.
    Gradient& edited() { return editor->editedGradient(); }

    // Constructed before each test, so every test sees a fresh HOME, which is restored when the
    // fixture goes.
    TemporaryHome home;
    GradientUndoHistory history;
    std::unique_ptr<VividGradientEditor> editor;
};

TEST_F(GradientEditorTest, CtrlAndAltDragsTurnAndSizeThePreview) {
    GradientUnit unit = threeStopUnit();
    open(unit);
    const GradientPreviewSettings& preview = gradientPreviewSettings();
    const struct {
        int type;
        double angle;
    } turns[] = {{kGradientLinear, 540}, {kGradientRadial, 540}, {kGradientMirrorWrap, 540},
                 {kGradientCircle, 360}, {kGradientSquare, 360}, {kGradientTriangle, 540}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.type);
        edited().type = t.type;
        drag(126, 100, 126, 60, true, false);  // straight above the centre
        EXPECT_NEAR(t.angle, preview.angle, 1e-6);
        EXPECT_NEAR(t.angle, editor->unit().rotation, 1e-6);
    }
    // The press at (126, 111) lies on the preview's centre, the point from which the following
    // drags take their direction.
    edited().type = kGradientCircle;
    drag(126, 111, 126, 111, true, false);  // on the centre: no direction
    EXPECT_NEAR(270, preview.angle, 1e-3);
    drag(126, 111, 150, 111, true, false);  // to the right
    EXPECT_NEAR(90, preview.angle, 1e-3);

    edited().type = kGradientLinear;
    // A 200-pixel Alt drag to the left sets the size to 5 %, and the unit's size follows as 5 % of
    // 142, the unit size at 100 %: 7.1.
    drag(210, 100, 10, 100, false, true);
    EXPECT_NEAR(5, preview.size, 1e-9);
    EXPECT_NEAR(142 * 0.05, editor->unit().size, 1e-9);
    drag(40, 100, 440, 100, false, true);
    EXPECT_NEAR(400, preview.size, 1e-9);
    drag(40, 100, 240, 100, false, true);  // from 400: held at 400
    EXPECT_NEAR(400, preview.size, 1e-9);

    // A plain drag moves the offsets, never the view.
    drag(100, 100, 90, 80, false, false);
    // The offsets are the press point minus the release point: 100 - 90 = 10 and 100 - 80 = 20.
    EXPECT_EQ(10, preview.offsetX);
    EXPECT_EQ(20, preview.offsetY);
    // A press outside the preview does nothing.
    drag(20, 100, 300, 100, false, true);
    EXPECT_NEAR(400, preview.size, 1e-9);

    // The double click puts a linear gradient back to half a turn at 100 %.
    qvEvent twice = mouse(100, 100, false, false);
    editor->onDoubleClick(twice);
    EXPECT_EQ(180, preview.angle);
    EXPECT_EQ(100, preview.size);
    EXPECT_EQ(0, preview.offsetX);
    EXPECT_NEAR(88, editor->unit().startPosition.x, 1e-4);  // up to the rounded radians
    EXPECT_NEAR(142, editor->unit().startPosition.y, 1e-4);
    EXPECT_NEAR(142, editor->unit().size, 1e-9);
    EXPECT_EQ(1, editor->unit().oversampling);
    EXPECT_EQ(1.0, editor->unit().boost);
}

TEST_F(GradientEditorTest, PlacementFollowsTheTypeAndTheSize) {
    GradientUnit unit = threeStopUnit();
    unit.rotation = 90;
    open(unit);
    GradientPreviewSettings& preview = gradientPreviewSettings();
    EXPECT_EQ(90, preview.angle);
    EXPECT_EQ(100, preview.size);
    // The size is set directly, without a drag; applyPreviewGeometry then recomputes the unit from
    // it for each type. For Linear, half of 142 gives 71, and the start moves right by half of
    // that, 35.5.
    preview.size = 50;
    const struct {
        int type;
        double size, x, y;
    } cases[] = {
        {kGradientLinear, 71, 88 + 35.5, 71}, {kGradientRadial, 142, 88, 71},
        {kGradientMirrorWrap, 142, 88, 71},   {kGradientCircle, 43.12, 88, 71},
        {kGradientSquare, 43.12, 88, 71},     {kGradientTriangle, 50, 88, 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        edited().type = c.type;
        editor->applyPreviewGeometry();
        EXPECT_NEAR(c.size, editor->unit().size, 1e-6);
        EXPECT_NEAR(c.x, editor->unit().startPosition.x, 1e-5);
        EXPECT_NEAR(c.y, editor->unit().startPosition.y, 1e-5);
        EXPECT_EQ(MaskMode::Alpha, editor->unit().targetType);
    }
}

TEST_F(GradientEditorTest, PickerKeysAndTypesRecordStepsAsTheyShould) {
    GradientUnit unit = threeStopUnit();
    unit.gradient.opacityStops[1].selected = true;
    unit.gradient.opacityStops[2].selected = true;
    open(unit);
    // The picker's opacity goes to the selected opacity stops as a grey.
    editor->picker()->setOpacity(0.5);
    // The pair of commands from control 18 records one step and writes the opacity as a grey: 0.5
    // of 65535 gives 32767. The unselected first stop keeps 65535.
    editor->sendCommand(18, 1, kEventOther);
    editor->sendCommand(18, 0, kEventOther);
    EXPECT_EQ(1, editor->history().count());
    for (int i : {1, 2}) {
        const Color16& c = edited().opacityStops[i].color;
        EXPECT_EQ(32767, c.red());
        EXPECT_EQ(32767, c.green());
        EXPECT_EQ(32767, c.blue());
    }
    EXPECT_EQ(65535, edited().opacityStops[0].color.red());

    // Delete and Backspace record nothing; Ctrl+A and Ctrl+F record one
    // step each.
    key(VK_DELETE);
    EXPECT_EQ(1, edited().opacityStops.count);
    edited().colorStops[1].selected = true;
    key(VK_BACK);
    EXPECT_EQ(2, edited().colorStops.count);
    EXPECT_EQ(1, editor->history().count());
    holdKey(VK_CONTROL);
    key('A');
    // A lower-case 'f' works as Ctrl+F. After the flip, the old last stop (blue 60000) sits at 0.
    key('f');
    releaseKey(VK_CONTROL);
    EXPECT_EQ(3, editor->history().count());
    EXPECT_EQ(0.0, edited().colorStops[0].position);
    EXPECT_EQ(60000, edited().colorStops[0].color.blue());  // flipped

    // A change of type is undone with its stops, keeping the type shown.
    edited().interpType = kInterpRgb;
    editor->sendCommand(11, 0, kEventOther);  // Circle
    EXPECT_EQ(kGradientCircle, edited().type);
    EXPECT_TRUE(editor->typeBox(kGradientCircle)->isChecked());
    edited().colorStops.count = 0;
    editor->sendCommand(4, 2, kEventOther);  // Blend Color Wheel
    EXPECT_EQ(kInterpColorWheel, edited().interpType);
    holdKey(VK_CONTROL);
    key('z');
    key('Z');
    releaseKey(VK_CONTROL);
    EXPECT_EQ(2, edited().colorStops.count);  // the stops before the type change
    EXPECT_EQ(kInterpRgb, edited().interpType);
    EXPECT_EQ(kGradientCircle, edited().type);
    EXPECT_EQ(3, editor->blendMenu()->getSelectedId());
    holdKey(VK_CONTROL);
    // One redo brings back the state with the stops cleared.
    key('Y');
    releaseKey(VK_CONTROL);
    EXPECT_EQ(0, edited().colorStops.count);

    // HSV leaves the blend menu where it was.
    edited().interpType = kInterpHsv;
    editor->showGradient(true);
    EXPECT_EQ(3, editor->blendMenu()->getSelectedId());
}

// writePresets runs with HOME already pointed at the temporary folder, so the shelf holds only
// these 41 presets.
TEST_F(GradientEditorTest, TheShelfScrollsToASelectionAndLoadsADoubleClickedPreset) {
    writePresets(41);
    open(threeStopUnit(), true);
    EXPECT_EQ(41, editor->presets().count());
    EXPECT_EQ(0, editor->scrollBar()->minimum());
    EXPECT_EQ(1, editor->scrollBar()->maximum());
    // Select first: preset 0 is loaded with its type.
    EXPECT_EQ(0, editor->presets().selected());
    EXPECT_EQ(kGradientLinear, edited().type);
    char name[256] = {};
    editor->nameField()->getText(name, sizeof name);
    EXPECT_STREQ("Preset 1", name);

    editor->presets().selectPreset(40);
    editor->refreshPresetList(true, false);
    // Tile 32 shows preset 40 and tile 33, the tile after it, is empty because the 41 presets end
    // at index 40.
    EXPECT_EQ(1, editor->topRow());  // row 5 is the last one shown
    EXPECT_EQ(editor->presets().at(40), editor->tile(32)->item());
    EXPECT_EQ(nullptr, editor->tile(33)->item());

    // A double click on a tile loads its preset and records a step.
    editor->presets().selectPreset(9);
    editor->refreshPresetList(false, false);
    // Tile 1 holds index 9 here, as its Square type shows (9 mod 6 = 3 in writePresets' list).
    EXPECT_TRUE(editor->handlePresetDrop(editor->tile(1), nullptr));
    EXPECT_EQ(kGradientSquare, edited().type);  // preset 10's type
    EXPECT_EQ(1, editor->history().count());
    // Drops between tiles: before the preset dropped on, or to the end on
    // an empty tile; the index follows.
    VividPresetStyle* moved = editor->tile(1)->item();
    // Dropping index 9 onto the tile holding index 12 takes it out first, which moves that preset
    // to 11; the moved one goes in front of it at 11.
    EXPECT_TRUE(editor->handlePresetDrop(editor->tile(1), editor->tile(4)));
    EXPECT_EQ(moved, editor->presets().at(11));
    EXPECT_EQ(11, editor->presets().selected());
    // Tile 0 holds "Preset 9"; dropped on an empty tile it goes to the end, index 40.
    EXPECT_TRUE(editor->handlePresetDrop(editor->tile(0), editor->tile(39)));
    EXPECT_EQ(40, editor->presets().selected());
    EXPECT_EQ("Preset 9", editor->presets().at(40)->name());
    EXPECT_FALSE(editor->handlePresetDrop(editor->tile(2), editor->tile(2)));
    // An edit forgets the selection.
    editor->sendCommand(5, 0, kEventOther);
    EXPECT_EQ(-1, editor->presets().selected());
    editor->nameField()->getText(name, sizeof name);
    EXPECT_STREQ("", name);
}

// Plays the user on the next editor that opens, inside its modal loop.
class EditorScript {
public:
    using Step = std::function<void(VividGradientEditor&)>;
    // The step sits in a static slot because the hook callback is a plain function with no
    // context. The hook covers this thread only, so it sees the modal editor that openEditor runs.
    explicit EditorScript(Step onEditor) {
        step() = std::move(onEditor);
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    ~EditorScript() {
        // Clearing the step keeps a script that never fired from running on a later test's editor.
        UnhookWindowsHookEx(hook);
        step() = nullptr;
    }
    EditorScript(const EditorScript&) = delete;
    EditorScript& operator=(const EditorScript&) = delete;

private:
    static Step& step() {
        static Step s;
        return s;
    }
    static Later& later() {
        static Later l;
        return l;
    }
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        // wParam holds the window that is being activated or focused; zero means there is none.
        if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) && step() && wParam != 0) {
            HWND window = GetAncestor(reinterpret_cast<HWND>(wParam), GA_ROOT);
            if (auto* editor = dynamic_cast<VividGradientEditor*>(windowOfHandle(window))) {
                // The step is moved out and cleared before it is scheduled, so further activations
                // in the same loop do not run it again.
                Step run = std::move(step());
                step() = nullptr;
                // The step goes to the static Later instead of running inside the hook callback,
                // and the lambda keeps its own copy of it.
                later().run([editor, run] { run(*editor); });
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = nullptr;
};

TEST_F(GradientEditorTest, TheShaderGetsTheEditOnOkAndKeepsItsGradientOnCancel) {
    writePresets(13);
    GradientEditorsUI editors;
    // The shader's editor then works with this local object, whose history and current stop are
    // checked after each run.
    installShaderEditors(&editors);
    ShaderGradient shader;
    shader.unit() = threeStopUnit();

    // Cancel after dragging a stop: the shader keeps its gradient.
    {
        EditorScript play([](VividGradientEditor& e) {
            HWND bar = e.bar()->getHwnd();
            // 12 + 253 is about position 0.5, the middle colour stop, and y 22 is above the
            // strip's top at 32, where the colour markers sit.
            mouseTo(bar, 12 + 253, 22);
            mouseDown();
            mouseTo(bar, 12 + 300, 23);
            mouseUp();
            // This press ends the run as Cancel: openEditor returns false.
            mouseTo(e.getHwnd(), 397, 665);
            mouseDown();
            mouseUp();
        });
        EXPECT_FALSE(shader.openEditor(nullptr, 0, false));
    }
    EXPECT_EQ(0.5, shader.unit().gradient.colorStops[1].position);
    EXPECT_EQ(1, editors.history.count());  // the drag's step outlives the window

    // OK after a drag, with a picture of the window.
    {
        EditorScript play([](VividGradientEditor& e) {
            HWND bar = e.bar()->getHwnd();
            mouseTo(bar, 12 + 253, 22);
            mouseDown();
            mouseTo(bar, 12 + 350, 23);
            mouseUp();
            // Selecting a preset without double-clicking it does not load it: the drag's position
            // is what the shader receives.
            e.presets().selectPreset(2);
            e.refreshPresetList(false, false);
            e.markForRedraw();
            redrawAllMarked();
            drainQueue();
            auto shot = captureWindow(e.getHwnd());
            EXPECT_TRUE(writeBmp(*shot, "gradient_editor.bmp"));
            mouseTo(e.getHwnd(), 467, 665);
            mouseDown();
            mouseUp();
        });
        EXPECT_TRUE(shader.openEditor(nullptr, 0, false));
    }
    const Gradient& g = shader.unit().gradient;
    ASSERT_EQ(3, g.colorStops.count);
    // 350 pixels across the 505-pixel strip gives a position of about 0.693.
    EXPECT_NEAR(350.0 / 505, g.colorStops[1].position, 0.003);
    EXPECT_EQ(2, editors.history.count());
    EXPECT_EQ(1, editors.history.position);
    EXPECT_TRUE(editors.hasColorStop);
    // The dragged middle stop (red 8000) was left as the current colour stop.
    EXPECT_EQ(8000, editors.colorStop.color.red());
    // Unhooks the local editors before they go out of scope.
    installShaderEditors(nullptr);
}

}  // namespace
