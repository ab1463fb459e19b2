// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/controls/transform_dialog.h"

#include <cmath>
#include <memory>
#include <string>

#include "toolkit/checkbox.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/edit_field.h"
#include "transform_dialog_script.h"
#include "win32_gtest.h"

namespace {

// The drawing view's form (2D, check boxes, no owner) and the shader row's
// (2D, captions, an owner, percent mode), both 300 pixels wide.
class TransformDialogTest : public ControlsTest {
protected:
    // The drawing view's form: 2D, with section check boxes, no owner and no percent mode.
    // drainQueue lets the new window's pending messages run before a test looks at it.
    std::unique_ptr<VividTransformDialog> openDrawingForm() {
        auto dialog = std::make_unique<VividTransformDialog>(qvRect(450, 20, 750, 187), "Transform",
                                                             false, true, nullptr, 0, false);
        drainQueue();
        return dialog;
    }
    // The shader row's form: owned by the fixture's top window, with the number 1 that the owner
    // later receives as "1 0", in percent mode.
    std::unique_ptr<VividTransformDialog> openRowForm() {
        auto dialog = std::make_unique<VividTransformDialog>(qvRect(450, 20, 750, 210), "Transform",
                                                             false, false, top.get(), 1, true);
        drainQueue();
        return dialog;
    }
    static qvEditField* field(VividTransformDialog& dialog, int command) {
        return transformEntryField(dialog, command);
    }
    // A control of the dialog by its command id.
    static qvWindow* child(VividTransformDialog& dialog, int command) {
        // Edit fields are skipped, so an entry sharing a command id with a button, box or lock is
        // never returned in its place.
        for (qvWindow* c : dialog.getChildren()) {
            if (dynamic_cast<qvControl*>(c) && c->getCommandId() == command &&
                !dynamic_cast<qvEditField*>(c)) {
                return c;
            }
        }
        return nullptr;
    }
    static std::string text(VividTransformDialog& dialog, int command) {
        qvEditField* entry = field(dialog, command);
        // "(none)" matches no number an entry can show, so a missing entry fails the comparison
        // and is not taken for an empty text.
        if (!entry) return "(none)";
        char buffer[kEditTextCapacity];
        entry->getText(buffer);
        return buffer;
    }
    // Replaces an entry's text by typing and commits it with Enter.
    void typeInto(VividTransformDialog& dialog, int command, const char* value) {
        // The click focuses the entry, and End plus eight backspaces clears it, so a text replaced
        // this way must be at most eight characters.
        clickAt(field(dialog, command)->getHwnd(), 5, 5);
        tapKey(VK_END);
        for (int i = 0; i < 8; ++i) tapKey(VK_BACK);
        typeText(value);
        // Enter commits the entry, and the scale lock and Auto Apply react to that commit.
        tapKey(VK_RETURN);
    }
    void TearDown() override {
        // The scale lock is program-wide and outlives a dialog, so it is closed again after each
        // test; otherwise a test that opens it would change the next one's results.
        VividTransformDialog::setScaleLocked(true);
        ControlsTest::TearDown();
    }
};

Transform placement(Vector3D translate, Vector3D rotate, Vector3D scale) {
    Transform t;
    t.setTranslate(translate);
    t.setRotate(rotate);
    t.setScale(scale);
    return t;
}

void expectNear(const Vector3D& expected, const Vector3D& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-9);
    EXPECT_NEAR(expected.y, actual.y, 1e-9);
    EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

TEST_F(TransformDialogTest, DrawingFormShowsTheTransformAndReadsBackTheTickedSections) {
    auto dialog = openDrawingForm();
    char name[64];
    dialog->getClassName(name);
    EXPECT_STREQ("VividTransformDialog", name);
    // No Z entries, one rotation entry (Z), no Apply and no Auto Apply.
    EXPECT_EQ(nullptr, field(*dialog, 8));
    EXPECT_EQ(nullptr, field(*dialog, 11));
    EXPECT_EQ(nullptr, field(*dialog, 19));
    EXPECT_EQ(nullptr, child(*dialog, kTransformApply));
    EXPECT_FALSE(dialog->isAutoApply());
    dialog->setAutoApply(true);
    // Without an owner, asking for Auto Apply leaves it off.
    EXPECT_FALSE(dialog->isAutoApply());

    // The three flags tick the sections: translation off, rotation and scale on. Scale shows as a
    // percent, 0.5 as 50 and 2 as 200.
    dialog->showTransform(placement({12.5, -3, 9}, {10, 20, 30}, {0.5, 2, 4}), false, true, true);
    EXPECT_EQ("12.5", text(*dialog, 6));
    EXPECT_EQ("-3", text(*dialog, 7));
    EXPECT_EQ("30", text(*dialog, 13));
    EXPECT_EQ("50", text(*dialog, 17));
    EXPECT_EQ("200", text(*dialog, 18));
    // The focus is in the first ticked section: the rotation.
    EXPECT_EQ(field(*dialog, 13)->getHwnd(), GetFocus());

    Transform read;
    bool translateOn = true, rotateOn = false, scaleOn = false;
    // readTransform overwrites the flags passed in with the boxes' states, so translateOn goes
    // from true to false.
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, false);
    EXPECT_FALSE(translateOn);
    EXPECT_TRUE(rotateOn);
    EXPECT_TRUE(scaleOn);
    EXPECT_STREQ("trs", read.order());
    EXPECT_STREQ("xyz", read.rotationOrder());
    expectNear({12.5, -3, 0}, read.translate());
    expectNear({0, 0, 30}, read.rotate());
    // The missing Z entry reads as a factor of 1.
    expectNear({0.5, 2, 1}, read.scale());

    // A click on a section's box ticks it; nothing is sent without an owner.
    qvCheckbox* translateBox = nullptr;
    for (qvWindow* child : dialog->getChildren()) {
        if (auto* b = dynamic_cast<qvCheckbox*>(child)) {
            if (b->getCommandId() == kTransformTranslateBox) translateBox = b;
        }
    }
    ASSERT_NE(nullptr, translateBox);
    clickAt(translateBox->getHwnd(), 6, 8);
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, false);
    EXPECT_TRUE(translateOn);
    EXPECT_TRUE(commands().empty());
}

TEST_F(TransformDialogTest, PercentModeShowsTranslationAsMinusAHundredTimesAndInvertsScale) {
    auto dialog = openRowForm();
    dialog->showTransform(placement({0.25, -0.5, 0}, {0, 0, 45}, {1, 0.25, 1}), true, true, true);
    // In percent mode translation shows as −100 times its value: 0.25 as −25 and −0.5 as 50.
    EXPECT_EQ("-25", text(*dialog, 6));
    EXPECT_EQ("50", text(*dialog, 7));
    EXPECT_EQ("100", text(*dialog, 17));
    EXPECT_EQ("25", text(*dialog, 18));

    // setText changes the entry directly, without keystrokes.
    field(*dialog, 18)->setText("0");
    Transform read;
    bool translateOn = false, rotateOn = false, scaleOn = false;
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, true);
    // Sections with captions always read as on.
    EXPECT_TRUE(translateOn && rotateOn && scaleOn);
    expectNear({0.25, -0.5, 0}, read.translate());
    expectNear({0, 0, 45}, read.rotate());
    // Inverted: 100 % gives 1, 0 stays 0, the missing Z entry 1.
    expectNear({1, 0, 1}, read.scale());

    field(*dialog, 17)->setText("400");
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, true);
    // X's 400 reads back as 100 / 400 = 0.25, while Y's 0 still reads as 0.
    expectNear({0.25, 0, 1}, read.scale());

    // Typed by the user, -25 % reads back as 0.25.
    typeInto(*dialog, 6, "-25");
    // The typed −25 reads back as −(−25) / 100 = 0.25.
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, false);
    EXPECT_NEAR(0.25, read.translate().x, 1e-9);
}

TEST_F(TransformDialogTest, ScaleLockKeepsTheProportionsOfTheReferenceFactors) {
    auto dialog = openDrawingForm();
    dialog->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 0.5, 1}), true, true, true);
    ASSERT_TRUE(VividTransformDialog::scaleLocked());
    // Locked, X goes from 100 to 200, twice its reference, so Y's 50 also doubles to 100.
    typeInto(*dialog, 17, "200");
    EXPECT_EQ("200", text(*dialog, 17));
    EXPECT_EQ("100", text(*dialog, 18));

    // From a reference factor of 0 the other entry keeps its value.
    dialog->showTransform(placement({0, 0, 0}, {0, 0, 0}, {0, 0.5, 1}), true, true, true);
    typeInto(*dialog, 17, "300");
    // With X's reference at 0 there is no ratio to apply, so Y keeps 50 while X becomes 300.
    EXPECT_EQ("50", text(*dialog, 18));

    // Unlocked (a click on the lock), the entries move alone, and the flag
    // is the program's: a new dialog starts unlocked.
    dialog->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 0.5, 1}), true, true, true);
    HWND lock = nullptr;
    for (qvWindow* child : dialog->getChildren()) {
        if (child->getCommandId() == kTransformScaleLock) lock = child->getHwnd();
    }
    ASSERT_NE(nullptr, lock);
    // The click flips the flag shared by every dialog, not just this one.
    clickAt(lock, 5, 7);
    EXPECT_FALSE(VividTransformDialog::scaleLocked());
    typeInto(*dialog, 17, "200");
    EXPECT_EQ("50", text(*dialog, 18));
    dialog.reset();
    auto second = openDrawingForm();
    second->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 0.5, 1}), true, true, true);
    typeInto(*second, 17, "300");
    EXPECT_EQ("50", text(*second, 18));
}

TEST_F(TransformDialogTest, ApplyAndAutoApplySendTheCommandToTheOwner) {
    auto dialog = openRowForm();
    dialog->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), true, true, true);
    // An owned form starts with Auto Apply on.
    EXPECT_TRUE(dialog->isAutoApply());

    // Apply: the command once, with the value 0.
    clickAt(child(*dialog, kTransformApply)->getHwnd(), 10, 8);
    // The owner gets the number given at construction, 1, followed by the value 0.
    EXPECT_EQ(Commands({"1 0"}), commands());

    // A changed entry auto-applies at each of its notices, and Reset too.
    commands().clear();
    typeInto(*dialog, 6, "10");
    // Typing may notify several times, so each command's content is checked but not their count.
    EXPECT_FALSE(commands().empty());
    for (const std::string& c : commands()) EXPECT_EQ("1 0", c);
    commands().clear();
    // Reset puts translation X back to 0 and sends exactly one command.
    clickAt(child(*dialog, kTransformTranslateReset)->getHwnd(), 10, 8);
    EXPECT_EQ(Commands({"1 0"}), commands());
    EXPECT_EQ("0", text(*dialog, 6));

    // Without Auto Apply entries send nothing.
    commands().clear();
    dialog->setAutoApply(false);
    EXPECT_FALSE(dialog->isAutoApply());
    typeInto(*dialog, 6, "20");
    EXPECT_TRUE(commands().empty());
}

TEST_F(TransformDialogTest, OkEndsTheModalLoopWithOkPressedAndCancelWithout) {
    struct Case {
        int button;
        bool ok;
    };
    for (const Case& c : {Case{kTransformOk, true}, Case{kTransformCancel, false}}) {
        SCOPED_TRACE(c.button);
        // The script's click runs inside the modal loop.
        TransformDialogScript script(
            [&](VividTransformDialog& open) { clickAt(child(open, c.button)->getHwnd(), 10, 8); });
        VividTransformDialog dialog(qvRect(450, 20, 750, 210), "Transform", false, false, top.get(),
                                    1, true);
        dialog.showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), true, true, true);
        runModalLoop(&dialog);
        // okPressed is read after the loop has returned.
        EXPECT_EQ(c.ok, dialog.okPressed);
    }
}

TEST_F(TransformDialogTest, EnterAndEscapeAtTheDialogAreOkAndCancel) {
    auto dialog = openDrawingForm();
    // A bare event with only its key code set is enough for onKeyDown.
    qvEvent key(dialog.get(), WM_NULL, 0, 0);
    key.keyCode = 27;
    // Escape (27) and Enter (13) both return false, and only Enter sets okPressed; any other key,
    // such as 'a', returns true.
    EXPECT_FALSE(dialog->onKeyDown(key));
    EXPECT_FALSE(dialog->okPressed);
    key.keyCode = 13;
    EXPECT_FALSE(dialog->onKeyDown(key));
    EXPECT_TRUE(dialog->okPressed);
    key.keyCode = 'a';
    EXPECT_TRUE(dialog->onKeyDown(key));
}

TEST_F(TransformDialogTest, EnterAndEscapeTypedByTheUserAreOkAndCancel) {
    // In an entry the first key commits (Enter) or takes the typing back
    // (Escape) and leaves the focus with the dialog; the second closes it.
    struct Case {
        WORD key;
        bool ok;
        double translateX;
    } cases[] = {{VK_RETURN, true, 5}, {VK_ESCAPE, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TransformDialogScript script([&](VividTransformDialog& open) {
            clickAt(field(open, kTransformTranslateX)->getHwnd(), 5, 5);
            tapKey(VK_END);
            for (int i = 0; i < 8; ++i) tapKey(VK_BACK);
            typeText("5");
            tapKey(c.key);
            // The second tap reaches the dialog and ends the modal loop.
            tapKey(c.key);
        });
        VividTransformDialog dialog(qvRect(450, 20, 750, 187), "Transform", false, true, nullptr, 0,
                                    false);
        dialog.showTransform(placement({1, 2, 0}, {0, 0, 0}, {1, 1, 1}), true, true, true);
        runModalLoop(&dialog);
        EXPECT_EQ(c.ok, dialog.okPressed);
        Transform read;
        bool translateOn = false, rotateOn = false, scaleOn = false;
        dialog.readTransform(read, translateOn, rotateOn, scaleOn, false);
        // Y keeps 2 either way, and Z reads 0 in the 2D form.
        expectNear({c.translateX, 2, 0}, read.translate());
    }
}

TEST_F(TransformDialogTest, ASectionBoxDoesNotAutoApplyButTheNextChangedEntryDoes) {
    // Check boxes and an owner; Auto Apply is on from the start.
    auto dialog = std::make_unique<VividTransformDialog>(qvRect(450, 20, 750, 210), "Transform",
                                                         false, true, top.get(), 2, false);
    drainQueue();
    // Rotation starts unticked so that the click on its box turns it on.
    dialog->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), true, false, true);
    ASSERT_TRUE(dialog->isAutoApply());
    qvWindow* rotateBox = child(*dialog, kTransformRotateBox);
    ASSERT_NE(nullptr, rotateBox);
    clickAt(rotateBox->getHwnd(), 6, 8);
    Transform read;
    bool translateOn = false, rotateOn = false, scaleOn = false;
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, false);
    EXPECT_TRUE(rotateOn);
    // Ticking a box changes a section without sending a command.
    EXPECT_TRUE(commands().empty());
    typeInto(*dialog, kTransformRotateZ, "45");
    ASSERT_FALSE(commands().empty());
    // The committed rotation entry sends "2 0", the number given at construction.
    for (const std::string& c : commands()) EXPECT_EQ("2 0", c);

    // The drawing view's form has no owner: typing and Reset send nothing.
    commands().clear();
    auto drawing = openDrawingForm();
    drawing->showTransform(placement({0, 0, 0}, {0, 0, 0}, {1, 1, 1}), true, true, true);
    typeInto(*drawing, kTransformTranslateX, "7");
    clickAt(child(*drawing, kTransformTranslateReset)->getHwnd(), 10, 8);
    EXPECT_EQ("0", text(*drawing, kTransformTranslateX));
    EXPECT_TRUE(commands().empty());
}

TEST_F(TransformDialogTest, TheThreeDimensionalFormEditsEveryAxis) {
    auto dialog = std::make_unique<VividTransformDialog>(qvRect(450, 20, 750, 213), "Transform",
                                                         true, false, nullptr, 0, false);
    drainQueue();
    // Each axis shows: translation and rotation as given, scale as a percent.
    dialog->showTransform(placement({1, 2, 3}, {10, 20, 30}, {1, 2, 4}), true, true, true);
    const struct {
        int command;
        const char* shown;
    } entries[] = {{6, "1"},   {7, "2"},    {8, "3"},    {11, "10"}, {12, "20"},
                   {13, "30"}, {17, "100"}, {18, "200"}, {19, "400"}};
    for (const auto& e : entries) EXPECT_EQ(e.shown, text(*dialog, e.command)) << e.command;
    // The lock scales Y and Z with X.
    typeInto(*dialog, kTransformScaleX, "50");
    EXPECT_EQ("100", text(*dialog, 18));
    EXPECT_EQ("200", text(*dialog, 19));
    Transform read;
    bool translateOn = false, rotateOn = false, scaleOn = false;
    dialog->readTransform(read, translateOn, rotateOn, scaleOn, false);
    expectNear({1, 2, 3}, read.translate());
    expectNear({10, 20, 30}, read.rotate());
    expectNear({0.5, 1, 2}, read.scale());
}

TEST_F(TransformDialogTest, TheScaleLockShowsTheClosedOrTheOpenLock) {
    auto dialog = openDrawingForm();
    qvWindow* lock = child(*dialog, kTransformScaleLock);
    ASSERT_NE(nullptr, lock);
    struct Case {
        COLORREF body;  // the padlock's body: gold when closed, grey when open
        bool locked;
    } cases[] = {{RGB(214, 170, 40), true}, {RGB(190, 190, 190), false}};
    // The first pass relies on the lock starting closed, as TearDown leaves it; its click opens
    // the lock for the second pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked);
        EXPECT_EQ(c.locked, VividTransformDialog::scaleLocked());
        currentLoopWindow = dialog.get();
        // Setting the loop window, marking a redraw, then running an idle pass and the queue
        // paints the dialog before it is captured.
        dialog->markForRedraw();
        idlePass();
        drainQueue();
        auto shot = captureWindow(dialog->getHwnd());
        ASSERT_NE(nullptr, shot);
        // The point 3, 11 inside the lock control lies on the padlock's body.
        EXPECT_EQ(c.body, pixelIn(*shot, dialog->getHwnd(), lock->getHwnd(), 3, 11));
        clickAt(lock->getHwnd(), 5, 7);
    }
}

TEST_F(TransformDialogTest, BothFormsLookAsAUserExpects) {
    auto drawing = openDrawingForm();
    // Rotation is left unticked in the drawing form; in the percent-mode row form translation 0.1
    // shows as −10.
    drawing->showTransform(placement({1, 2, 0}, {0, 0, 90}, {1, 1, 1}), true, false, true);
    auto row = std::make_unique<VividTransformDialog>(qvRect(450, 260, 750, 450), "Transform",
                                                      false, false, top.get(), 2, true);
    row->showTransform(placement({0.1, 0, 0}, {0, 0, 0}, {2, 2, 1}), true, true, true);
    for (VividTransformDialog* dialog : {drawing.get(), row.get()}) {
        currentLoopWindow = dialog;
        dialog->markForRedraw();
        idlePass();
        drainQueue();
    }
    auto shot = captureWindow(drawing->getHwnd());
    ASSERT_NE(nullptr, shot);
    // Both forms are written to bitmap files to be looked at by eye.
    EXPECT_TRUE(writeBmp(*shot, "transform_dialog_drawing.bmp"));
    shot = captureWindow(row->getHwnd());
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "transform_dialog_shader.bmp"));
    // The separators are black.
    EXPECT_EQ(RGB(0, 0, 0), pixelIn(*shot, row->getHwnd(), row->getHwnd(), 102, 60));
}

}  // namespace
