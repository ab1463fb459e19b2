// The Object Drawing panel: its working cameras, and its interface-state
// record with the keyword lines it writes and reads.
#include "ui/panels/object_editor_panel.h"

#include "panels_fixture.h"
#include "render/scene/camera.h"
#include "test_support/memory_stream.h"
#include "toolkit/picture.h"
#include "ui/views/scene_view_profile.h"
#include "ui/views/scene_view_vector.h"

namespace {

// The position in text of each line, in order; fails at the first line
// that is missing or out of order.
void expectLinesInOrder(const std::string& text, const std::vector<std::string>& lines) {
    // Search start; it moves past each match, so each expected line must come after the previous
    // one.
    size_t at = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const size_t found = text.find(line, at);
        // ASSERT_NE returns from this helper only, so later lines are not searched after a miss,
        // and the whole text is printed with the failure.
        ASSERT_NE(std::string::npos, found) << text;
        at = found + line.size();
    }
}

void expectVector(const Vector3D& expected, const Vector3D& got) {
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so each component must come back
    // essentially exactly.
    EXPECT_DOUBLE_EQ(expected.x, got.x);
    EXPECT_DOUBLE_EQ(expected.y, got.y);
    EXPECT_DOUBLE_EQ(expected.z, got.z);
}

}  // namespace

TEST(ObjectEditorUIState, AFreshRecordWritesTheDefaults) {
    VividObjectEditorPanelUIState state;
    // The text is the state written as a block between begin and end lines.
    const std::string text = memoryBlockText(state);
    expectLinesInOrder(
        text, {"begin VividObjectEditorPanelUIState\n", "Mode \"Camera\"\n", "Tool \"Tumble\"\n",
               "SubTool \"Tumble\"\n", "ViewQuality 2\n", "BackgroundColor 0.9 0.9 0.9 1\n",
               "BackgroundOpacity 1\n", "BackgroundImage \"\"\n", "BackgroundImageOn 1\n",
               "BackgroundImageLocked 0\n",
               "BackgroundImageTransform\n\t0 0 0\n\t0 0 0\n\t0 0 0\n\t1 1 1\n",
               "ColorScheme Light\n", "ColorSchemeSelectedOpacity 0.75\n",
               "ColorSchemeUnselectedOpacity 0.25\n", "InsetViewLeft 0.65\n", "InsetViewRight 1\n",
               "InsetViewTop 0.65\n", "InsetViewBottom 1\n", "end VividObjectEditorPanelUIState"});
    // With no last subtools recorded, no LastSubTool line is written.
    EXPECT_EQ(std::string::npos, text.find("LastSubTool"));
}

TEST(ObjectEditorUIState, ColorSchemeNamesReadAndWriteBack) {
    struct Case {
        const char* line;
        int scheme;
        const char* written;
    } cases[] = {
        {"ColorScheme Default\n", 1, "ColorScheme Default\n"},
        {"ColorScheme Light\n", 2, "ColorScheme Light\n"},
        {"ColorScheme Dark\n", 3, "ColorScheme Dark\n"},
        {"ColorScheme Medium\n", 3, "ColorScheme Dark\n"},
        {"ColorScheme dark\n", 3, "ColorScheme Dark\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        VividObjectEditorPanelUIState state;
        state.colorScheme = 3;
        EXPECT_EQ(0, readKeywordLines(c.line, state));
        EXPECT_EQ(c.scheme, state.colorScheme);
        // The read value is written back under the scheme's canonical name.
        EXPECT_NE(std::string::npos, memoryBlockText(state).find(c.written));
    }
}

TEST(ObjectEditorUIState, LastSubToolLinesFillTheListWithinItsBounds) {
    struct Case {
        const char* lines;
        int result;
        std::vector<int> entries;
    } cases[] = {
        {"LastSubTool 0 \"ObjectSelect\"\nLastSubTool 1 \"PenAdd\"\nLastSubTool 2 \"Tumble\"\n",
         0,
         {38, 42, 4}},
        // A gap is filled with "none"; a smaller index later does not cut
        // the list.
        {"LastSubTool 3 \"PenAdd\"\nLastSubTool 1 \"Tumble\"\n", 0, {-1, 4, -1, 42}},
        {"LastSubTool 63 \"PenAdd\"\n", 0, std::vector<int>(63, -1)},
        {"LastSubTool -1 \"PenAdd\"\n", -1, {}},
        {"LastSubTool 64 \"PenAdd\"\n", -1, {}},
        {"LastSubTool 2000000000 \"PenAdd\"\n", -1, {}},
    };
    // The 63 case becomes 63 "none" entries followed by 42 at index 63, 64 entries in all. 63 is
    // the highest index read, while 64 is refused.
    cases[2].entries.push_back(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        VividObjectEditorPanelUIState state;
        // Any nonzero result from readKeywordLines collapses to -1, so the table needs only 0 and
        // -1.
        EXPECT_EQ(c.result, readKeywordLines(c.lines, state) == 0 ? 0 : -1);
        std::vector<int> got(state.lastSubTools.begin(), state.lastSubTools.end());
        EXPECT_EQ(c.entries, got);
    }
    // The entries are written back one line each, by name.
    VividObjectEditorPanelUIState state;
    // Setting index 1 also fills index 0, which is written with an empty name. Both lines come
    // before ViewQuality.
    state.setLastSubTool(1, 42);
    expectLinesInOrder(memoryBlockText(state),
                       {"LastSubTool 0 \"\"\n", "LastSubTool 1 \"PenAdd\"\n", "ViewQuality"});
}

TEST(ObjectEditorUIState, ValuesReadBackAsWritten) {
    VividObjectEditorPanelUIState source;
    source.mode = 1;
    source.tool = 14;
    source.subTool = 42;
    source.viewQuality = 0;
    source.backgroundColor[0] = 0.25f;
    source.backgroundOpacity = 0.4;
    source.backgroundImageOn = false;
    source.backgroundImageLocked = true;
    source.backgroundTransform.setTranslate(Vector3D(1.5, -2, 3));
    source.backgroundTransform.setRotate(Vector3D(0, 0, 45));
    source.backgroundTransform.setScale(Vector3D(2, 2, 1));
    source.backgroundTransform.setOrigin(Vector3D(4, 5, 6));
    source.selectedOpacity = 0.6;
    source.unselectedOpacity = 0.1;
    source.insetLeft = 0.5;
    source.insetTop = 0.3;
    source.insetRight = 0.9;
    source.insetBottom = 0.8;
    VividObjectEditorPanelUIState read;
    // The whole block, begin and end lines included, is written and then read back.
    ASSERT_EQ(0, readMemoryBlock(memoryBlockText(source), read));
    EXPECT_EQ(1, read.mode);
    EXPECT_EQ(14, read.tool);
    EXPECT_EQ(42, read.subTool);
    EXPECT_EQ(0, read.viewQuality);
    EXPECT_FLOAT_EQ(0.25f, read.backgroundColor[0]);
    EXPECT_DOUBLE_EQ(0.4, read.backgroundOpacity);
    EXPECT_FALSE(read.backgroundImageOn);
    EXPECT_TRUE(read.backgroundImageLocked);
    // Origin, translate, rotate and scale each come back as set, from the four rows the transform
    // writes.
    const Transform& t = read.backgroundTransform;
    expectVector(Vector3D(4, 5, 6), t.origin());
    expectVector(Vector3D(1.5, -2, 3), t.translate());
    expectVector(Vector3D(0, 0, 45), t.rotate());
    expectVector(Vector3D(2, 2, 1), t.scale());
    EXPECT_DOUBLE_EQ(0.6, read.selectedOpacity);
    EXPECT_DOUBLE_EQ(0.1, read.unselectedOpacity);
    EXPECT_DOUBLE_EQ(0.5, read.insetLeft);
    EXPECT_DOUBLE_EQ(0.9, read.insetRight);
    EXPECT_DOUBLE_EQ(0.3, read.insetTop);
    EXPECT_DOUBLE_EQ(0.8, read.insetBottom);
}

TEST(ObjectEditorUIState, ThumbnailLinesKeepTheEngineLimits) {
    VividObjectEditorPanelUIState state;
    // A 1025 size and a 0 size are refused, and neither makes a picture.
    EXPECT_NE(0, readKeywordLines("ThumbnailSize 1025 4\n", state));
    EXPECT_EQ(nullptr, state.backgroundPicture);
    EXPECT_NE(0, readKeywordLines("ThumbnailSize 0 4\n", state));
    EXPECT_EQ(nullptr, state.backgroundPicture);
    // JPEG data with no picture to take it is read past: the lines after it
    // still count.
    VividObjectEditorPanelUIState source;
    source.backgroundImage = "/pictures/sky.png";
    // With a picture, the block holds a ThumbnailSize 4 4 line followed by JPEG data.
    source.backgroundPicture = std::make_unique<qvPicture>(4, 4, 24);
    std::string text = memoryBlockText(source);
    const size_t size = text.find("ThumbnailSize 4 4");
    ASSERT_NE(std::string::npos, size);
    // Replacing the size line leaves the JPEG data with no picture to receive it, and ViewQuality
    // 0 is placed ahead of that data.
    text.replace(size, std::string("ThumbnailSize 4 4").size(), "ViewQuality 0");
    VividObjectEditorPanelUIState read;
    readMemoryBlock(text, read);
    EXPECT_EQ(nullptr, read.backgroundPicture);
    // The replaced line is still read, so the view quality is 0.
    EXPECT_EQ(0, read.viewQuality);
    EXPECT_DOUBLE_EQ(0.25, read.unselectedOpacity);
    EXPECT_DOUBLE_EQ(0.65, read.insetTop);
}

TEST_F(PanelsTest, DrawingBackgroundLinesGoIntoProjectsOnly) {
    VividObjectEditorPanelUIState state;
    state.backgroundImage = "/pictures/sky.png";
    state.backgroundPicture = std::make_unique<qvPicture>(8, 6, 24);
    // In preferences mode the image path, its size line and its data are left out, while the other
    // background and colour-scheme lines stay.
    scene().setPreferencesMode(true);
    const std::string prefsText = memoryBlockText(state);
    for (const char* keyword : {"BackgroundImage", "ThumbnailSize", "JPEG"})
        EXPECT_EQ(std::string::npos, prefsText.find(keyword)) << keyword;
    EXPECT_NE(std::string::npos, prefsText.find("BackgroundOpacity 1\n"));
    EXPECT_NE(std::string::npos, prefsText.find("ColorScheme Light\n"));
    scene().setPreferencesMode(false);
    // In a project, the image line, the thumbnail size, the on and locked flags and the transform
    // come in that order, before the colour scheme.
    expectLinesInOrder(
        memoryBlockText(state),
        {"BackgroundImage \"/pictures/sky.png\"\n", "ThumbnailSize 8 6", "BackgroundImageOn 1\n",
         "BackgroundImageLocked 0\n", "BackgroundImageTransform\n", "ColorScheme"});
}

TEST_F(PanelsTest, TheDrawingPanelMakesItsCamerasInANewScene) {
    ASSERT_EQ(nullptr, scene().findCamera("|VectorCanvasCam"));
    // Constructing the panel alone adds both orthographic cameras to the current scene.
    VividObjectEditorPanel panel(qvRect(0, 0, 680, 480), top.get());
    for (const char* name : {"|VectorCanvasCam", "|VectorEdgeCam"}) {
        SCOPED_TRACE(name);
        auto* camera = dynamic_cast<Camera*>(scene().findCamera(name));
        ASSERT_NE(nullptr, camera);
        EXPECT_TRUE(camera->isOrthographic());
    }
    EXPECT_EQ("|VectorCanvasCam", panel.drawingView()->cameraName());
    EXPECT_EQ("|VectorEdgeCam", panel.bevelView()->cameraName());
    // A new scene gets them at the next refresh.
    scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(nullptr, scene().findCamera("|VectorEdgeCam"));
    panel.updateControls(0);
    EXPECT_NE(nullptr, scene().findCamera("|VectorCanvasCam"));
    EXPECT_NE(nullptr, scene().findCamera("|VectorEdgeCam"));
}

// The bevel view's temporary bevels are members of the scene it shows: a
// new scene takes them with the old one, and the panel shows the new scene
// without touching them again (File > New with a bevelled object selected).
TEST_F(PanelsTest, ANewSceneTakesTheBevelViewsTemporaryBevelsWithTheOldOne) {
    VividObjectEditorPanel panel(qvRect(0, 0, 680, 480), top.get());
    // Glyph0 comes from the shared fixture scene. Once it is selected, the update makes the bevel
    // view edit it with a temporary perimeter profile.
    scene().addToSelection(scene().findObject("Glyph0"), 0, false, false);
    panel.updateControls(0);
    VividSceneViewProfile& bevels = *panel.bevelView();
    ASSERT_NE(nullptr, bevels.editedObject);
    ASSERT_NE(nullptr, bevels.tempPerimeterProfile);
    // Opening a new scene clears the bevel view's object and both temporary profiles.
    scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, bevels.editedObject);
    EXPECT_EQ(nullptr, bevels.tempPerimeterProfile);
    EXPECT_EQ(nullptr, bevels.tempHoleProfile);
    panel.updateControls(0);
    // The later update does not bring the edited object back.
    EXPECT_EQ(nullptr, bevels.editedObject);
}

TEST_F(PanelsTest, DrawingStateStoredFromThePanelAppliesBack) {
    VividObjectEditorPanel panel(qvRect(0, 0, 680, 480), top.get());
    VividObjectEditorPanelUIState state;
    state.colorScheme = 3;
    state.selectedOpacity = 0.5;
    state.unselectedOpacity = 0.125;
    state.insetLeft = 0.4;
    state.insetBottom = 0.9;
    state.tool = 14;
    // Applying reaches both views, since the colour scheme and the insets show on the bevel view
    // as well as the drawing view.
    panel.applyUIState(&state);
    EXPECT_EQ(3, panel.drawingView()->colorScheme());
    EXPECT_EQ(3, panel.bevelView()->colorScheme());
    EXPECT_DOUBLE_EQ(0.4, panel.bevelView()->insetLeft());
    VividObjectEditorPanelUIState stored;
    panel.storeUIState(&stored);
    EXPECT_EQ(3, stored.colorScheme);
    EXPECT_DOUBLE_EQ(0.5, stored.selectedOpacity);
    EXPECT_DOUBLE_EQ(0.125, stored.unselectedOpacity);
    EXPECT_DOUBLE_EQ(0.4, stored.insetLeft);
    EXPECT_DOUBLE_EQ(0.9, stored.insetBottom);
    EXPECT_EQ(14, stored.tool);
    // Storing fills the last-subtool list from the panel, even though the applied record had none.
    EXPECT_GT(stored.lastSubTools.count, 0);
}

TEST_F(PanelsTest, TheDrawingPanelOnABevelledTextLooksRight) {
    VividObjectEditorPanel panel(qvRect(0, 0, 680, 480), top.get());
    panel.show();
    // Refreshes the views and runs the posted messages before painting.
    panel.refreshViews();
    drainQueue();
    paintAndCapture();
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    // The screen rectangle of the top window is captured once it has painted.
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "object_editor_panel.bmp"));
}
