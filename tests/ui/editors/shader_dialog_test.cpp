// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/editors/shader_dialog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_grid.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/divider.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/picture_frame.h"
#include "toolkit/slider.h"
#include "ui/controls/shader_block_row.h"
#include "win32_gtest.h"

namespace {

// A shader whose colour is its texture point: red u, green v.
class PointShader : public ShaderColor {
public:
    // Returns (u, v, 0, 1) and ignores every other argument, so a preview pixel's colour tells
    // which texture point it was given.
    ColorRGBA evaluate(bool, double uA, double vA, double, double, double, bool) const override {
        return ColorRGBA(static_cast<float>(uA), static_cast<float>(vA), 0, 1);
    }
    Shader* clone() const override { return new PointShader; }
};

// Compares all four channels, each within 1e-4.
void expectColor(const ColorRGBA& expected, const ColorRGBA& actual) {
    EXPECT_NEAR(expected.r, actual.r, 1e-4);
    EXPECT_NEAR(expected.g, actual.g, 1e-4);
    EXPECT_NEAR(expected.b, actual.b, 1e-4);
    EXPECT_NEAR(expected.a, actual.a, 1e-4);
}

TEST(ShaderParamLayout, EachKindTakesItsIdsAndHeight) {
    ShaderParamList list;
    list.addDivider();
    list.addColor("Fill", ColorRGBA(1, 0, 0, 1));
    list.addMenu("Layout", {{"A", 1}}, 1, true);
    list.addSlider("Width", 0, 10, 1, 2);
    list.addCheckbox("Show", true);
    list.addDoubleSlider("Range", 0, 1, 2, 0.2, 0.8);
    list.addMenu("Presets", {{"P", 1}}, -1, false);
    // rows owns the parameter controls; pointers is the non-owning view the layout takes, valid
    // while rows lives.
    std::vector<std::unique_ptr<VividShaderParam>> rows;
    std::vector<VividShaderParam*> pointers;
    for (int i = 0; i < list.count(); ++i) {
        rows.push_back(makeShaderParam(list[i]));
        pointers.push_back(rows.back().get());
    }
    // A divider is 20 high, a colour takes two ids and 30 pixels, a menu with
    // its caption on the left two ids, sliders 28 pixels, the rest 25; rows
    // are 5 pixels apart.
    const ShaderParamPlace expected[] = {{100, 5, 20},  {101, 30, 30},  {103, 65, 25},
                                         {105, 95, 28}, {106, 128, 25}, {107, 158, 28},
                                         {108, 191, 25}};
    // Traced: the divider starts at y 5 with id 100, so the colour sits at 5 + 20 + 5 = 30 with
    // ids 101 and 102, the left-caption menu at 30 + 30 + 5 = 65 with 103 and 104, the slider at
    // 95 with 105, and so on down to the right-caption menu at 191 with the single id 108.
    std::vector<ShaderParamPlace> places = layoutShaderParams(pointers);
    ASSERT_EQ(7u, places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].firstId, places[i].firstId);
        EXPECT_EQ(expected[i].y, places[i].y);
        EXPECT_EQ(expected[i].height, places[i].height);
    }
}

TEST(ShaderPreview, MapsPixelsToTexturePointsFromTheTopLeft) {
    PointShader shader;
    // In a 5 by 3 preview, pixel 0 (x 0, y 0) gets u 0 and v 1, pixel 4 (x 4) gets u 1, pixel 7 (x
    // 2, y 1) gets 0.5 and 0.5 and pixel 14 (x 4, y 2) gets v 0; so u = x / (width - 1) and v = 1
    // - y / (height - 1).
    std::vector<ColorRGBA> pixels = renderShaderPreview(shader, 5, 3, ShaderPreviewMode::RGBA);
    ASSERT_EQ(15u, pixels.size());
    expectColor(ColorRGBA(0, 1, 0, 1), pixels[0]);
    expectColor(ColorRGBA(1, 1, 0, 1), pixels[4]);
    expectColor(ColorRGBA(0.5f, 0.5f, 0, 1), pixels[7]);
    expectColor(ColorRGBA(1, 0, 0, 1), pixels[14]);
}

TEST(ShaderPreview, ShowsAlphaAsGreyRgbOpaqueAndRgbaOverEightPixelChecks) {
    ShaderColor shader;
    shader.setColor(ColorRGBA(1, 0, 0, 0.25f));
    // Colour red at alpha 0.25: Alpha shows 0.25 as grey, RGB drops the alpha, and RGBA blends
    // 0.25 of red over the check below, 8 pixels a side.
    struct Case {
        ShaderPreviewMode mode;
        int x, y;
        ColorRGBA expected;
    } cases[] = {
        {ShaderPreviewMode::Alpha, 3, 3, {0.25f, 0.25f, 0.25f, 1}},
        {ShaderPreviewMode::RGB, 3, 3, {1, 0, 0, 1}},
        // A quarter of red over white, over light grey 0.8, over white again.
        {ShaderPreviewMode::RGBA, 7, 7, {1, 0.75f, 0.75f, 1}},
        {ShaderPreviewMode::RGBA, 8, 7, {0.85f, 0.6f, 0.6f, 1}},
        {ShaderPreviewMode::RGBA, 8, 8, {1, 0.75f, 0.75f, 1}},
        {ShaderPreviewMode::RGBA, 15, 0, {0.85f, 0.6f, 0.6f, 1}},
    };
    for (const Case& c : cases) {
        // Tags each case by x * 100 + y, so 807 is pixel 8,7.
        SCOPED_TRACE(c.x * 100 + c.y);
        std::vector<ColorRGBA> pixels = renderShaderPreview(shader, 20, 20, c.mode);
        // Pixels are stored row by row, 20 to a row.
        expectColor(c.expected, pixels[static_cast<size_t>(c.y * 20 + c.x)]);
    }
}

// Plays the user on the next shader dialog that opens.
class ShaderDialogScript {
public:
    using Step = std::function<void(VividShaderDialog&)>;
    // Keeps the step in one static slot shared by all scripts and installs a CBT hook on this
    // thread only, so just one script should exist at a time.
    explicit ShaderDialogScript(Step onDialog) {
        step() = std::move(onDialog);
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    // Unhooking and clearing the step stops a later dialog from being driven by a script that has
    // gone.
    ~ShaderDialogScript() {
        UnhookWindowsHookEx(hook);
        step() = nullptr;
    }
    ShaderDialogScript(const ShaderDialogScript&) = delete;
    ShaderDialogScript& operator=(const ShaderDialogScript&) = delete;

private:
    // Function-local statics because the hook callback is static and cannot reach members.
    static Step& step() {
        static Step s;
        return s;
    }
    static Later& later() {
        static Later l;
        return l;
    }
    // On activation or focus of a window whose root maps to a shader dialog, the step is moved out
    // and cleared so it runs once, then handed to later().run instead of being called inside the
    // hook; the hook chain is always continued.
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) && step() && wParam != 0) {
            HWND window = GetAncestor(reinterpret_cast<HWND>(wParam), GA_ROOT);
            // windowOfHandle maps the root handle to its toolkit window; the cast skips every
            // window that is not a shader dialog.
            if (auto* dialog = dynamic_cast<VividShaderDialog*>(windowOfHandle(window))) {
                Step run = std::move(step());
                step() = nullptr;
                later().run([dialog, run] { run(*dialog); });
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = nullptr;
};

class ShaderDialogTest : public ControlsTest {
protected:
    // Installs the fixture's editors UI for each test and uninstalls it in TearDown before the
    // controls fixture goes.
    void SetUp() override {
        ControlsTest::SetUp();
        installShaderEditors(&editors);
    }
    void TearDown() override {
        installShaderEditors(nullptr);
        ControlsTest::TearDown();
    }
    // A dialog over the records, with or without the top window as apply
    // target (command 77).
    std::unique_ptr<VividShaderDialog> open(ShaderParamList& list, Shader& shader, bool target) {
        // Builds one parameter control per record; rows keeps them, so they live until the next
        // open or the fixture's end while the dialog holds the raw pointers.
        rows.clear();
        GrowArray<VividShaderParam*> pointers(0, 10);
        for (int i = 0; i < list.count(); ++i) {
            rows.push_back(makeShaderParam(list[i]));
            pointers.append(rows.back().get());
        }
        // With a target, Apply sends command 77 to the top window; without one the dialog gets no
        // Apply button.
        auto dialog =
            std::make_unique<VividShaderDialog>(qvRect(40, 40, 520, 360), "Editor", &shader,
                                                pointers, target ? top.get() : nullptr, 77, &list);
        drainQueue();
        return dialog;
    }
    template <typename T>
    static T* child(VividShaderDialog& dialog, int command) {
        for (qvWindow* c : dialog.getChildren()) {
            auto* typed = dynamic_cast<T*>(c);
            if (typed && c->getCommandId() == command) return typed;
        }
        return nullptr;
    }
    static qvRect placeOf(qvWindow* window) {
        qvRect r;
        window->getBounds(r);
        return r;
    }

    ShaderEditorsUI editors;
    std::vector<std::unique_ptr<VividShaderParam>> rows;
};

TEST_F(ShaderDialogTest, LaysRowsOutFromADividerAndGivesAColourTwoIds) {
    ShaderParamList list;
    list.addDivider();
    // A label width of 60 moves the colour well to 265 + 10 + 60 = 335 from the left.
    list.addColor("Fill", ColorRGBA(1, 0.5f, 0, 1)).labelWidth = 60;
    list.addCheckbox("Show", false);
    ShaderColor shader;
    auto dialog = open(list, shader, false);
    char name[64];
    dialog->getClassName(name);
    EXPECT_STREQ("VividShaderDialog", name);

    qvDivider* divider = nullptr;
    // Keeps the last divider among the children.
    for (qvWindow* c : dialog->getChildren()) {
        if (auto* d = dynamic_cast<qvDivider*>(c)) divider = d;
    }
    ASSERT_NE(nullptr, divider);
    EXPECT_EQ(14, placeOf(divider).top);
    EXPECT_EQ(265, placeOf(divider).left);
    auto* well = child<qvColorControl>(*dialog, 101);
    ASSERT_NE(nullptr, well);
    EXPECT_EQ(30, placeOf(well).top);
    EXPECT_EQ(265 + 10 + 60, placeOf(well).left);
    // Channels scale to 0..65535: red 1 gives 65535 and green 0.5 gives 32767.5, stored as 32767.
    EXPECT_EQ(65535, well->getColor().red);
    EXPECT_EQ(32767, well->getColor().green);
    EXPECT_EQ(0, well->getColor().blue);
    // The check box after the colour gets the id two higher.
    auto* box = child<qvCheckbox>(*dialog, 103);
    // Id 103, since the colour took 101 and 102.
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(65, placeOf(box).top);
    EXPECT_FALSE(box->isChecked());
    // Without an apply target: OK and Cancel, no Apply.
    EXPECT_NE(nullptr, child<qvControl>(*dialog, 1));
    // Commands 1 and 2 are present and 3 is absent.
    EXPECT_NE(nullptr, child<qvControl>(*dialog, 2));
    EXPECT_EQ(nullptr, child<qvControl>(*dialog, 3));
    // The check box and the divider join the Tab order, the colour does not.
    EXPECT_EQ(2, dialog->getTabOrder().count);

    // A click on the box reads it into its record.
    clickAt(box->getHwnd(), 6, 8);
    // Record 2 is the check box; the click sets it to checked.
    EXPECT_TRUE(list[2].checked);
}

TEST_F(ShaderDialogTest, ALabelMenuYieldsItsChoiceOnceAndApplyTellsTheTarget) {
    ShaderParamList list;
    // A menu whose caption is not on the left, with no choice selected (-1).
    list.addMenu("Presets", {{"First", 1}, {"Second", 2}}, -1, false);
    list.addSlider("Width", 0, 10, 1, 2);
    ShaderColor shader;
    auto dialog = open(list, shader, true);
    auto* menu = child<qvMenu>(*dialog, 100);
    ASSERT_NE(nullptr, menu);
    menu->selectId(2);
    // Reading with the menu's own id 100 stores choice 2; a read for id 101 puts the record back
    // to -1, so the choice is given only once.
    dialog->readAllValues(100);
    EXPECT_EQ(2, list[0].selectedId);
    dialog->readAllValues(101);
    EXPECT_EQ(-1, list[0].selectedId);

    ASSERT_NE(nullptr, child<qvControl>(*dialog, 3));
    commands().clear();
    // Command 3 is Apply; the top window receives command 77 with value 0.
    dialog->sendCommand(3, 0, kEventOther);
    EXPECT_EQ(Commands{"77 0"}, commands());
    EXPECT_TRUE(dialog->wasApplied());
}

TEST_F(ShaderDialogTest, DisplayBoxesSwitchThePreview) {
    ShaderParamList list;
    ShaderColor shader;
    shader.setColor(ColorRGBA(1, 0, 0, 0.25f));
    auto dialog = open(list, shader, false);
    struct Case {
        int box;
        COLORREF pixel;  // at (0, 0) of the preview
    } cases[] = {{7, RGB(64, 64, 64)}, {6, RGB(255, 0, 0)}, {5, RGB(255, 192, 192)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = child<qvCheckbox>(*dialog, c.box);
        ASSERT_NE(nullptr, box);
        clickAt(box->getHwnd(), 6, 8);
        drainQueue();
        EXPECT_TRUE(box->isChecked());
        // The three boxes act as one choice: the one clicked is checked and the other two are not.
        for (int other = 5; other <= 7; ++other) {
            if (other != c.box) EXPECT_FALSE(child<qvCheckbox>(*dialog, other)->isChecked());
        }
        ColorRGBA p;
        dialog->getPreview()->getPicture()->getPixel(0, 0, p);
        EXPECT_NEAR(GetRValue(c.pixel) / 255.0, p.r, 0.01);
        EXPECT_NEAR(GetGValue(c.pixel) / 255.0, p.g, 0.01);
        EXPECT_NEAR(GetBValue(c.pixel) / 255.0, p.b, 0.01);
    }
}

// The grid shader's editor through the installed dialog: keys end it, and
// Cancel after Apply gives the shader back and refreshes the row again.
TEST_F(ShaderDialogTest, EnterAcceptsEscapeCancelsAndCancelAfterApplyRefreshesTheRow) {
    SceneX scene;
    // The row works on this scene, made current for the test and cleared at the end.
    defaultSceneHooks().setCurrentScene(&scene);
    auto row = std::make_unique<VividShaderBlock>(qvRect(10, 10, 330, 90), top.get(), 5, false);
    row->show();
    ShaderBlock layer;
    auto* grid = new ShaderGrid;
    grid->hLineSpacing = 10;
    layer.setColorShader(grid);
    row->setLayer(layer, false);
    drainQueue();
    // Reads the row's shader anew each time instead of keeping a pointer, so a shader put back by
    // Cancel is the one checked.
    auto shaderOfRow = [&] { return static_cast<ShaderGrid*>(row->getLayer().colorShader()); };
    // Row ids of the grid: presets 100, divider 101, layout 102-103, divider
    // 104, box 105, colour 106-107, opacity 108, spacing 109.
    auto setSpacing = [](VividShaderDialog& dialog, double value) {
        // Sets the spacing slider (id 109) and then sends its command, so the dialog reads the new
        // value.
        qvSlider* slider = nullptr;
        for (qvWindow* c : dialog.getChildren()) {
            auto* s = dynamic_cast<qvSlider*>(c);
            if (s && c->getCommandId() == 109) slider = s;
        }
        ASSERT_NE(nullptr, slider);
        slider->setValue(value);
        dialog.sendCommand(109, 0, kEventOther);
    };

    {
        // The script drives the dialog once it is activated; a click on the row's child 14 opens
        // it, and leaving the block removes the hook.
        ShaderDialogScript script([&](VividShaderDialog& dialog) {
            setSpacing(dialog, 40);
            SetForegroundWindow(dialog.getHwnd());
            takeFocus(&dialog);
            tapKey(VK_RETURN);
        });
        clickAt(row->getChild(14)->getHwnd(), 7, 7);
    }
    // Enter accepted the spacing of 40.
    EXPECT_NEAR(40, shaderOfRow()->hLineSpacing, 1e-9);

    {
        ShaderDialogScript script([&](VividShaderDialog& dialog) {
            setSpacing(dialog, 70);
            SetForegroundWindow(dialog.getHwnd());
            takeFocus(&dialog);
            tapKey(VK_ESCAPE);
        });
        clickAt(row->getChild(14)->getHwnd(), 7, 7);
    }
    // Escape dropped the 70, so the spacing stays 40.
    EXPECT_NEAR(40, shaderOfRow()->hLineSpacing, 1e-9);

    double applied = 0;
    {
        ShaderDialogScript script([&](VividShaderDialog& dialog) {
            setSpacing(dialog, 25);
            // Apply (command 3) puts 25 into the row's shader; commands are cleared before Cancel
            // (command 2) so the check below sees only what followed Apply.
            dialog.sendCommand(3, 0, kEventOther);
            applied = shaderOfRow()->hLineSpacing;
            commands().clear();
            dialog.sendCommand(2, 0, kEventOther);
        });
        clickAt(row->getChild(14)->getHwnd(), 7, 7);
    }
    EXPECT_NEAR(25, applied, 1e-9);
    EXPECT_NEAR(40, shaderOfRow()->hLineSpacing, 1e-9);
    // The row heard of the restored shader and told its parent.
    EXPECT_NE(commands().end(), std::find(commands().begin(), commands().end(), "5 14"));
    // The row goes before the current scene is cleared.
    row.reset();
    defaultSceneHooks().setCurrentScene(nullptr);
}

}  // namespace
