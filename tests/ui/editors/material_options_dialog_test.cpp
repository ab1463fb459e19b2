// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/editors/material_options_dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/shaders/shader.h"
#include "scene/model/scene_x.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/slider.h"
#include "win32_gtest.h"

namespace {

// Plays the user on the next dialog of type D that opens, inside its modal
// loop.
template <typename D>
class ModalScript {
public:
    using Step = std::function<void(D&)>;
    // The script goes into the shared slot before the CBT hook is installed, so the first
    // activation already finds it. The hook is bound to GetCurrentThreadId, so only windows of the
    // test's own thread can trigger it.
    explicit ModalScript(Step onDialog) {
        step() = std::move(onDialog);
        hook = SetWindowsHookExA(WH_CBT, callback, nullptr, GetCurrentThreadId());
    }
    // Unhooks first, then clears the slot. A script that never met a matching dialog is therefore
    // dropped and cannot fire for a later ModalScript of the same type.
    ~ModalScript() {
        UnhookWindowsHookEx(hook);
        step() = nullptr;
    }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

private:
    // A function-local static shared by every ModalScript<D> of the same D. The static callback
    // has no instance pointer, so the pending script lives here, and only one per D can wait at a
    // time.
    static Step& step() {
        static Step s;
        return s;
    }
    static Later& later() {
        static Later l;
        return l;
    }
    static LRESULT CALLBACK callback(int code, WPARAM wParam, LPARAM lParam) {
        // Both activation and focus notifications are watched, and whichever first reaches a
        // matching dialog wins. A zero wParam names no window and is skipped, as is any event once
        // the slot is empty.
        if ((code == HCBT_ACTIVATE || code == HCBT_SETFOCUS) && step() && wParam != 0) {
            // A focus event may name a child control, so GA_ROOT climbs to the top-level window.
            // The dynamic_cast then passes over windows that are not a D and leaves the script
            // pending for a later event.
            HWND window = GetAncestor(reinterpret_cast<HWND>(wParam), GA_ROOT);
            if (auto* dialog = dynamic_cast<D*>(windowOfHandle(window))) {
                // The script is moved out and the slot cleared before it is queued. Later
                // activation or focus events for the same dialog then find the slot empty and do
                // not queue it a second time.
                Step run = std::move(step());
                step() = nullptr;
                later().run([dialog, run] { run(*dialog); });
            }
        }
        // Every event is passed on and its result returned, so activation and focus go ahead
        // normally whether or not a script was queued.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook = nullptr;
};

// Builds a dialog, lets the script act inside its modal loop, and deletes it
// as the Material Editor does.
template <typename D>
void runDialog(const char* title, int w, int h, MaterialX* material, std::function<void(D&)> script,
               std::function<void(D&)> after = nullptr) {
    // The hook is installed before the dialog is built, so the dialog's first activation inside
    // runModalLoop is caught. It is removed only when play goes out of scope, after the delete.
    ModalScript<D> play(std::move(script));
    // The rectangle gives the dialog w by h pixels at (60, 60). For example, w 163 and h 115 give
    // a right edge of 223 and a bottom edge of 175.
    auto* dialog = new D(qvRect(60, 60, 60 + w, 60 + h), title, material);
    runModalLoop(dialog);
    // after runs once the modal loop has returned but before the delete, so it can still read
    // state the dialog kept, such as the prefs dialog's changed flag.
    if (after) after(*dialog);
    delete dialog;
}

// The dialog is brought to the foreground and given focus first, so the tapped key reaches it and
// not whichever window was active.
void pressKey(qvWindow& dialog, WORD key) {
    SetForegroundWindow(dialog.getHwnd());
    takeFocus(&dialog);
    tapKey(key);
}

class MaterialOptionsDialogTest : public ControlsTest {
protected:
    SceneX scene;
};

TEST_F(MaterialOptionsDialogTest, FresnelShowsItsRampAndOkWritesAllThreeValues) {
    MaterialX material(&scene, "Glass");
    material.setMaterialStyle(kMaterialFresnel);
    material.setFresnelStart(0.2);
    material.setFresnelEnd(0.8);
    material.setFresnelBlend(0.5);
    // These start at -1 so that a script that never ran leaves values the later checks reject.
    double shownStart = -1, shownEnd = -1;
    runDialog<VividMaterialOptionsDialog>("Fresnel Options", 163, 115, &material,
                                          [&](VividMaterialOptionsDialog& d) {
                                              // In the Fresnel style, start and end are the two
                                              // values of the first slider. The respond and fill
                                              // boxes are never created.
                                              ASSERT_NE(nullptr, d.getFirstSlider());
                                              EXPECT_EQ(nullptr, d.getRespondBox());
                                              EXPECT_EQ(nullptr, d.getFillBox());
                                              shownStart = d.getFirstSlider()->getValue();
                                              shownEnd = d.getFirstSlider()->getSecondValue();
                                              // The blend is on the second slider. After Enter,
                                              // the material gets 0.9 for the blend, while start
                                              // and end keep 0.2 and 0.8 because the first slider
                                              // was left alone.
                                              d.getSecondSlider()->setValue(0.9);
                                              // Escape does nothing; Enter is OK.
                                              pressKey(d, VK_ESCAPE);
                                              pressKey(d, VK_RETURN);
                                          });
    EXPECT_NEAR(0.2, shownStart, 1e-9);
    EXPECT_NEAR(0.8, shownEnd, 1e-9);
    EXPECT_NEAR(0.2, material.fresnelStart(), 1e-9);
    EXPECT_NEAR(0.8, material.fresnelEnd(), 1e-9);
    EXPECT_NEAR(0.9, material.fresnelBlend(), 1e-9);
}

TEST_F(MaterialOptionsDialogTest, LineKindsWriteTheirControlsAndCancelWritesNothing) {
    struct Case {
        int kind;
        bool fill;
    } cases[] = {{kMaterialWireframe, false}, {kMaterialHiddenLine, true}};
    // Only the hidden-line kind builds the fill box and colour control; the wireframe kind builds
    // neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MaterialX material(&scene, "Wires");
        material.setMaterialStyle(c.kind);
        material.lineWidth = 2;
        material.respondToLighting = true;
        material.useHiddenFillMaterial = false;
        material.hiddenFillColor = ColorRGBA(1, 1, 1, 1);
        // Cancel after changes leaves the material.
        runDialog<VividMaterialOptionsDialog>("Options", 293, 115, &material,
                                              [&](VividMaterialOptionsDialog& d) {
                                                  d.getSecondSlider()->setValue(7);
                                                  d.getRespondBox()->uncheck();
                                                  // Command 2 closes the dialog as Cancel. Neither the
                                                  // slider nor the checkbox change is written, so
                                                  // lineWidth stays 2 and respondToLighting stays
                                                  // true.
                                                  d.sendCommand(2, 0, kEventOther);
                                              });
        EXPECT_NEAR(2, material.lineWidth, 1e-9);
        EXPECT_TRUE(material.respondToLighting);

        runDialog<VividMaterialOptionsDialog>(
            "Options", 293, 115, &material, [&](VividMaterialOptionsDialog& d) {
                EXPECT_EQ(c.fill, d.getFillBox() != nullptr);
                EXPECT_EQ(c.fill, d.getFillColorControl() != nullptr);
                EXPECT_EQ(nullptr, d.getFirstSlider());
                EXPECT_NEAR(2, d.getSecondSlider()->getValue(), 1e-9);
                d.getSecondSlider()->setValue(4.5);
                // A click toggles the box, so respond goes from true to unchecked. On hidden line
                // the second click turns fill from false to checked.
                clickAt(d.getRespondBox()->getHwnd(), 6, 7);
                if (d.getFillBox()) {
                    clickAt(d.getFillBox()->getHwnd(), 6, 7);
                    // Written out, 65535, 32767 and 0 become red 1, green 32767/65535 (about 0.5)
                    // and blue 0.
                    d.getFillColorControl()->setColor(qvColor(65535, 32767, 0, qvColor::kModelRgb));
                }
                // Command 1 closes the dialog as OK, so all the edited controls are written to the
                // material.
                d.sendCommand(1, 0, kEventOther);
            });
        EXPECT_NEAR(4.5, material.lineWidth, 1e-9);
        EXPECT_FALSE(material.respondToLighting);
        EXPECT_EQ(c.fill, material.useHiddenFillMaterial);
        // Without a fill control the colour stays at the white it was set to, so every channel is
        // expected to be 1.
        const float green = c.fill ? 32767 / 65535.0f : 1.0f;
        EXPECT_NEAR(c.fill ? 1.0f : 1.0f, material.hiddenFillColor.r, 1e-4);
        EXPECT_NEAR(green, material.hiddenFillColor.g, 1e-4);
        EXPECT_NEAR(c.fill ? 0.0f : 1.0f, material.hiddenFillColor.b, 1e-4);
    }
}

TEST_F(MaterialOptionsDialogTest, PreviewSizeFollowsTheGlobalUntilSetAndStaysInRange) {
    // The material's -1 sizes mean it has none of its own. The dialog therefore shows the global
    // 256 by 128.
    setShaderTextureSize(256, 128);
    MaterialX material(&scene, "Sized");
    material.shaderTextureWidth = -1;
    material.shaderTextureHeight = -1;
    std::string cancelText, okText;
    double width = 0, height = 0;
    bool changed = false;
    runDialog<VividMaterialPrefsDialog>(
        "Preview Texture", 195, 115, &material,
        [&](VividMaterialPrefsDialog& d) {
            cancelText = d.getCancelButton()->getTitle();
            okText = d.getOkButton()->getTitle();
            width = d.getWidthSlider()->getValue();
            height = d.getHeightSlider()->getValue();
            // The width slider keeps values from 8 to 2048, so the 5000 set below is stored as
            // 2048.
            EXPECT_EQ(8, d.getWidthSlider()->getMinimum());
            EXPECT_EQ(2048, d.getWidthSlider()->getMaximum());
            d.getWidthSlider()->setValue(5000);
            d.getHeightSlider()->setValue(64);
            pressKey(d, VK_RETURN);
        },
        [&](VividMaterialPrefsDialog& d) { changed = d.changed; });
    // While the material has no size of its own, the buttons read "Don't Set" and "Set". Once a
    // size is stored, the second run shows "Cancel" and "OK".
    EXPECT_EQ("Don't Set", cancelText);
    EXPECT_EQ("Set", okText);
    EXPECT_EQ(256, width);
    EXPECT_EQ(128, height);
    EXPECT_TRUE(changed);
    EXPECT_EQ(2048, material.shaderTextureWidth);
    EXPECT_EQ(64, material.shaderTextureHeight);

    runDialog<VividMaterialPrefsDialog>(
        "Preview Texture", 195, 115, &material,
        [&](VividMaterialPrefsDialog& d) {
            cancelText = d.getCancelButton()->getTitle();
            okText = d.getOkButton()->getTitle();
            width = d.getWidthSlider()->getValue();
            d.getWidthSlider()->setValue(1);
            // Closing through WM_CLOSE writes nothing. changed stays false and the width keeps
            // 2048 despite the slider being set to 1.
            PostMessageA(d.getHwnd(), WM_CLOSE, 0, 0);
        },
        [&](VividMaterialPrefsDialog& d) { changed = d.changed; });
    EXPECT_EQ("Cancel", cancelText);
    EXPECT_EQ("OK", okText);
    EXPECT_EQ(2048, width);
    EXPECT_FALSE(changed);
    EXPECT_EQ(2048, material.shaderTextureWidth);
    // The shader texture size is global and outlives this test, so it is set back here.
    setShaderTextureSize(256, 256);
}

}  // namespace
