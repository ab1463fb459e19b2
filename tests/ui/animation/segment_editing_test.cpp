// The Animation Controls panel editing the segment selected on the timeline:
// which editor shows for which segment, loading and writing its records,
// undo steps of real drags, parenting, the mode and time fields, and the
// preset menus.
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "animation/anim_presets.h"
#include "animation/model/anim_version.h"
#include "render/scene/camera.h"
#include "segment_editing_fixture.h"
#include "toolkit/button.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/direction.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"
#include "toolkit/picture.h"
#include "toolkit/picture_button.h"
#include "toolkit/slider.h"
#include "ui/animation/anim_pane.h"

namespace {

// Reads the whole file in binary mode, so line ends stay as written; a missing file gives an empty
// string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// animPresetPath builds the path from the kind's folder and the name. Under the fixture, that path
// lies beneath the scratch HOME.
std::string presetFile(const char* kind, const char* name) {
    PathName out;
    animPresetPath(kind, name, out);
    return out.c_str();
}

// Null when segment i is not a pose; transitionOf below does the same for transitions.
AnimPose* poseOf(VividTrackControl* row, int i) {
    return dynamic_cast<AnimPose*>(row->track()->segment(i));
}

AnimTransition* transitionOf(VividTrackControl* row, int i) {
    return dynamic_cast<AnimTransition*>(row->track()->segment(i));
}

// The count of pixels in which two pictures of one size differ, read
// straight from them (resource pictures too); -1 for pictures of other
// sizes or empty ones.
int differingPixels(qvPicture& a, qvPicture& b) {
    // A width of 0 or less marks an empty picture. Height may be negative, so the rows are walked
    // by its magnitude.
    if (a.getWidth() <= 0 || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;
    int count = 0;
    for (int y = 0; y < std::abs(a.getHeight()); ++y) {
        for (int x = 0; x < a.getWidth(); ++x) {
            // Each colour starts with alpha -1, so a pixel getPixel did not fill makes the whole
            // comparison -1 instead of counting as equal.
            ColorRGBA pa(-1, -1, -1, -1), pb(-1, -1, -1, -1);
            a.getPixel(x, y, pa);
            b.getPixel(x, y, pb);
            if (pa.a != 1.0f || pb.a != 1.0f) return -1;  // a pixel not read
            if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) ++count;
        }
    }
    return count;
}

bool samePixels(qvPicture& a, qvPicture& b) {
    return differingPixels(a, b) == 0;
}

// The zeroed 256-byte buffer gives an empty string if getText writes nothing.
std::string fieldText(qvEditField* field) {
    char text[256] = {};
    field->getText(text, sizeof text);
    return text;
}

// Replaces a field's text by typing, as the user does: a click into it,
// the whole text selected, the new text and Enter.
void typeInto(qvEditField* field, const char* text) {
    // Selecting everything first makes the typed text replace the old text. Enter commits it, and
    // draining the queue lets the panel handle the change before the caller checks.
    clickAt(field->getHwnd(), 5, 5);
    SendMessageA(field->getHwnd(), EM_SETSEL, 0, -1);
    typeText(text);
    tapKey(VK_RETURN);
    drainQueue();
}

// Drags the first thumb of a slider by dx pixels with the real mouse.
void dragThumb(qvSlider* slider, int dx) {
    qvRect client;
    slider->getClientRect(client);
    // The drag starts on the first thumb's pixel, 6 pixels above the client bottom. It then moves
    // in three steps of integer thirds, so for dx 40 the mouse passes x+13, x+26 and x+40 before
    // release.
    const int x = slider->pixelForValue(true);
    const int y = client.bottom - 6;
    mouseTo(slider->getHwnd(), x, y);
    mouseDown();
    for (int step = 1; step <= 3; ++step) mouseTo(slider->getHwnd(), x + dx * step / 3, y);
    mouseUp();
    drainQueue();
}

TEST_F(SegmentEditingTest, EachKindOfSegmentShowsItsPageAndHeaderInBothModes) {
    // Three four-kind tracks, each laid out pose, transition, pose. The camera segments capture
    // the camera; the warp track and its two poses get a warp instance. Every segment of "Old" is
    // marked version 3.0, which the cases expect to show the conversion page.
    CameraX* camera = new CameraX(&scene, "Camera 1");
    VividTrackControl* objects = addRow("Letters", "P0-9 T10-19 P20-29");
    VividTrackControl* cameras = addRow("Lens", "P0-9 T10-19 P20-29", AnimTrackType::Camera);
    VividTrackControl* warps = addRow("Bend", "P0-9 T10-19 P20-29", AnimTrackType::Warp);
    VividTrackControl* old = addRow("Old", "P0-9 T10-19 P20-29");
    GrowArray<SceneMember*> lens;
    lens.append(camera);
    for (AnimTrackSegment* s : cameras->track()->segments()) s->captureElements(lens);
    WarpInstance warp;
    warps->track()->setWarpInstance(new WarpInstance(warp));
    for (int i : {0, 2}) poseOf(warps, i)->setWarpInstance(&warp);
    for (AnimTrackSegment* s : old->track()->segments()) s->setVersion(3, 0);
    // The count lives as long as the panel, which may be sent commands until
    // it is destroyed in the tear-down.
    animControlsDocument().convertTrack = [this] { ++conversions; };

    struct Case {
        const char* name;
        VividTrackControl* row;
        int index;
        AnimEditorKind kind;
        const char* header;
        int red, green, blue;
        int advancedPage, easyBand;
    };
    const Case cases[] = {
        {"object pose", objects, 0, AnimEditorKind::ObjectPose, "Object\rPose", 0x6060, 0x7171,
         0x9191, kPosePane, kEasyPosePane},
        {"camera pose", cameras, 0, AnimEditorKind::CameraPose, "Camera\rPose", 0x7575, 0x9191,
         0x6E6E, kCameraPosePane, kEasyCameraPosePane},
        {"warp pose", warps, 2, AnimEditorKind::WarpPose, "Warp\rPose", 0x7878, 0x5858, 0x8484,
         kWarpPane, kEasyWarpPane},
        {"object transition", objects, 1, AnimEditorKind::ObjectTransition, "Object\rTransition",
         0x9F9F, 0xA9A9, 0xC2C2, kTransitionPane, kEasyTransitionPane},
        {"camera transition", cameras, 1, AnimEditorKind::CameraTransition, "Camera\rTransition",
         0x9E9E, 0xBABA, 0x9999, kCameraTransitionPane, kEasyTransitionPane},
        {"warp transition", warps, 1, AnimEditorKind::WarpTransition, "Warp\rTransition", 0xA9A9,
         0x9191, 0xB1B1, kCameraTransitionPane, kEasyTransitionPane},
        {"old pose", old, 0, AnimEditorKind::Conversion, "Object\rPose", 0x6060, 0x7171, 0x9191,
         kConvertPane, kEasyConvertPane},
        {"old transition", old, 1, AnimEditorKind::Conversion, "Object\rTransition", 0x9F9F, 0xA9A9,
         0xC2C2, kConvertPane, kEasyConvertPane},
    };
    // Every editor page of both modes, so each case can check that exactly one of them is shown.
    const int editors[] = {kEasyConvertPane, kEasyPosePane,        kEasyCameraPosePane,
                           kEasyWarpPane,    kEasyTransitionPane,  kConvertPane,
                           kPosePane,        kCameraPosePane,      kWarpPane,
                           kTransitionPane,  kCameraTransitionPane};
    PromptedPanel& p = build(true);
    EXPECT_EQ(AnimEditorKind::None, p.shownKind());
    EXPECT_STREQ("Segment\rTime", p.headerCaption()->getTitle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in advanced mode, because the previous case ended in easy mode.
        send(kAdvancedModeCommand, 0);
        select(c.row, c.index);
        EXPECT_EQ(c.kind, p.shownKind());
        EXPECT_STREQ(c.header, p.headerCaption()->getTitle());
        const qvColor& color = p.headerCaption()->getFillColor();
        EXPECT_EQ(c.red, color.red);
        EXPECT_EQ(c.green, color.green);
        EXPECT_EQ(c.blue, color.blue);
        EXPECT_TRUE(paneShown(kMainPane));
        // A warp transition shows the camera transition page, as its case row gives it.
        for (int pane : editors) EXPECT_EQ(pane == c.advancedPage, paneShown(pane)) << pane;
        const bool convertible = c.kind == AnimEditorKind::Conversion;
        EXPECT_EQ(convertible, shown(p.control(kConvertPane, 10072)));
        if (c.kind == AnimEditorKind::WarpPose)
            EXPECT_STREQ("Auto Set Values", p.control(kMainPane, 10076)->getTitle());
        if (c.kind == AnimEditorKind::ObjectPose)
            EXPECT_STREQ("Reset Pose", p.control(kMainPane, 10076)->getTitle());

        send(kEasyModeCommand, 0);
        EXPECT_EQ(c.kind, p.shownKind());
        EXPECT_FALSE(paneShown(kMainPane));
        for (int pane : editors) EXPECT_EQ(pane == c.easyBand, paneShown(pane)) << pane;
    }
    // "Convert Track" hands the conversion to the timeline's command.
    clickAt(p.control(kEasyConvertPane, 10072)->getHwnd(), 10, 8);
    EXPECT_EQ(1, conversions);
}

TEST_F(SegmentEditingTest, WarpPoseShowsScaledValuesAndWritesThemBackForTheWholeTrack) {
    VividTrackControl* row = addRow("Bend", "P0-9 T10-19 P20-29", AnimTrackType::Warp);
    WarpInstance warp;
    warp.style = kWarpLinearWave;
    warp.limits = 150;
    warp.smoothing = 0.2;
    warp.propagation = 0.3;
    warp.globLoc = kWarpAsUnit;
    warp.useRippleControls = false;
    row->track()->setWarpInstance(new WarpInstance(warp));
    for (int i : {0, 2}) poseOf(row, i)->setWarpInstance(&warp);
    PromptedPanel& p = build(true);
    select(row, 0);

    struct Shown {
        int pane, id;
        double value;
    };
    // The stored values 150, 0.2 and 0.3 show as 300, 20 and 30: the limit doubled, and smoothing
    // and propagation as percentages.
    for (const Shown& s : {Shown{kWarpPane, 10309, 300}, Shown{kEasyWarpPane, 10302, 300},
                           Shown{kWarpPane, 10310, 20}, Shown{kEasyWarpPane, 10303, 20},
                           Shown{kWarpPane, 10317, 30}}) {
        SCOPED_TRACE(s.id);
        EXPECT_NEAR(s.value, get<qvSlider>(s.pane, s.id)->getValue(), 1e-9);
    }
    // A warp stored as kWarpAsUnit shows as kWarpLocal in the location menu.
    EXPECT_EQ(kWarpLocal, get<qvMenu>(kWarpPane, 10306)->getSelectedId());
    // A wave: its length, propagation and ripple switch, not the counts
    // while ripples are off, nor the clipping.
    struct Enabled {
        int id;
        bool wave, clipped;
    };
    // Each row gives a control id, whether it is enabled for the linear wave, and whether it is
    // enabled after the switch to the custom spherify type.
    const Enabled enabled[] = {{10316, true, false},  {10317, true, false},  {10318, true, false},
                               {10319, false, false}, {10320, false, false}, {10321, false, true},
                               {10322, false, true}};
    for (const Enabled& e : enabled)
        EXPECT_EQ(e.wave, !get<qvControl>(kWarpPane, e.id)->isDisabled()) << e.id;

    // Each control is set and then its command is sent, as the control itself would send it. The
    // stored values come back through the same scales: 500 becomes 250, and 40 and 50 become 0.4
    // and 0.5.
    get<qvSlider>(kWarpPane, 10309)->setValue(500);
    send(10309, 0);
    get<qvSlider>(kWarpPane, 10310)->setValue(40);
    send(10310, 0);
    get<qvSlider>(kWarpPane, 10317)->setValue(50);
    send(10317, 0);
    get<qvMenu>(kWarpPane, 10304)->selectId(kWarpSpherifyCustom);
    send(10304, kWarpSpherifyCustom);
    const WarpInstance& stored = *poseOf(row, 0)->getWarpInstance();
    EXPECT_NEAR(250, stored.limits, 1e-9);
    EXPECT_NEAR(0.4, stored.smoothing, 1e-9);
    EXPECT_NEAR(0.5, stored.propagation, 1e-9);
    // The type holds for every pose of the warp track.
    EXPECT_EQ(kWarpSpherifyCustom, stored.style);
    EXPECT_EQ(kWarpSpherifyCustom, poseOf(row, 2)->getWarpInstance()->style);
    for (const Enabled& e : enabled)
        EXPECT_EQ(e.clipped, !get<qvControl>(kWarpPane, e.id)->isDisabled()) << e.id;
}

TEST_F(SegmentEditingTest, PoseAndTransitionLoadWithTheirReplacementsArrowsAndParents) {
    auto* parent = new ObjectP(&scene, "Very Long Parent Name");
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    AnimPose* first = poseOf(row, 0);
    first->action().actionType = kActionNone;
    first->settings().distributeType = 0;
    first->settings().moveDirection = Vector3D(90, 0, 0);
    NameHandle handle(&scene.nameTable(), parent->name());
    first->setParentNode(&handle, Matrix4x4(), true);
    poseOf(row, 2)->settings().moveDirection = Vector3D(0, 180, 0);
    AnimTransition* transition = transitionOf(row, 1);
    // The ends of 10 and 30 load onto the ease slider as 10 and 70 (100 - 30). The bow directions
    // 30 and 100 load onto the knob negated, as -30 and -100.
    transition->sequenceParams.startEase = 10;
    transition->sequenceParams.endEase = 30;
    transition->path.bowDirection = 30;
    transition->path.bowDirection2 = 100;
    transition->path.bowDirectionStyle = kBowEven;
    // The second menu entry, with leading spaces, still matches the parent's name, so id 3 + 1 is
    // chosen. Its shown text is cut to "...Parent Name".
    parentNames = {"No Such Thing", "   Very Long Parent Name"};
    PromptedPanel& p = build(true);
    select(row, 0);

    // The path-action "None" shows, and is stored, as "Hold Still"; no
    // distribution as "None".
    EXPECT_EQ(kActionPoseNone, get<qvMenu>(kPoseMotionActionPane, 10239)->getSelectedId());
    EXPECT_EQ(kActionPoseNone, first->action().actionType);
    EXPECT_EQ(kDistributeNone, first->settings().distributeType);
    auto* menu = get<qvMenu>(kMainPane, 10074);
    EXPECT_EQ("...Parent Name", menu->shownText());
    EXPECT_EQ(3 + 1, menu->getSelectedId());
    // Pointer straight up: the up arrow alone is on.
    for (int id = 10228; id <= 10232; ++id)
        EXPECT_EQ(id == 10228, get<qvPictureButton>(kEasyPosePane, id)->isOn()) << id;

    select(row, 2);
    for (int id = 10228; id <= 10231; ++id)
        EXPECT_FALSE(get<qvPictureButton>(kEasyPosePane, id)->isOn()) << id;
    // Pointing away, the fifth button is on with the backward picture, which
    // a user tells from the forward one at a glance.
    auto* fifth = get<qvPictureButton>(kEasyPosePane, 10232);
    EXPECT_TRUE(fifth->isOn());
    ASSERT_NE(nullptr, fifth->getOnPicture());
    qvPicture back(1066), forward(1052);
    EXPECT_GE(differingPixels(back, forward), 20);
    EXPECT_TRUE(samePixels(back, *fifth->getOnPicture()));
    // Pointing at the viewer: on, with the forward picture.
    poseOf(row, 2)->settings().moveDirection = Vector3D(0, 0, 0);
    select(row, 0);
    select(row, 2);
    EXPECT_TRUE(fifth->isOn());
    ASSERT_NE(nullptr, fifth->getOnPicture());
    EXPECT_TRUE(samePixels(forward, *fifth->getOnPicture()));
    // A parent the menu does not hold leaves the menu as it was.
    parentNames.clear();
    p.refreshTrackMenus();
    poseOf(row, 2)->setParentNode(&handle, Matrix4x4(), true);
    menu->selectId(1);
    menu->setLabel("No Parent", false, false);
    p.showSegment(-1);
    EXPECT_EQ(1, menu->getSelectedId());
    EXPECT_EQ("No Parent", menu->shownText());

    select(row, 1);
    auto* ease = get<qvSlider>(kTransitionPane, 10142);
    EXPECT_EQ(10, ease->getValue());
    EXPECT_EQ(70, ease->getSecondValue());
    auto* knob = get<qvDirectionKnob>(kTransitionPane, 10130);
    EXPECT_TRUE(knob->hasSecondValue());
    EXPECT_EQ(-30, knob->getValue());
    EXPECT_EQ(-100, knob->getSecondValue());

    // A frame no segment holds, with none after it: the proposal runs from
    // the current frame for the fields' length, but ends at 500 at most.
    select(row, 2);
    manager.globals()->setCurrentFrame(495);
    p.showSegment(200);
    EXPECT_EQ(AnimEditorKind::None, p.shownKind());
    EXPECT_EQ("495", fieldText(get<qvEditField>(kMainPane, 10069)));
    EXPECT_EQ("500", fieldText(get<qvEditField>(kMainPane, 10071)));
}

TEST_F(SegmentEditingTest, ControlsWriteTheirValuesInTheStoredUnits) {
    // The tick source stands for the clock the panel uses to draw new seeds, so a drawn seed reads
    // 777.
    setAnimTickSource([] { return 777; });
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    AnimPose* pose = poseOf(row, 0);
    AnimTransition* transition = transitionOf(row, 1);
    pose->settings().shuffleSeed = 11;
    pose->settings().randomizeSeed = 22;
    PromptedPanel& p = build(true);

    select(row, 0);
    get<qvSlider>(kPosePane, 10185)->setValue(40);
    send(10185, 0);
    EXPECT_EQ(40, pose->settings().spread);
    EXPECT_EQ(11, pose->settings().shuffleSeed);
    EXPECT_EQ(22, pose->settings().randomizeSeed);
    get<qvMenu>(kPosePane, 10187)->selectId(10194);
    send(10187, 10194);
    // Choosing 10194 stores shuffle type -1 and draws a new shuffle seed from the tick source; the
    // randomize seed stays as set.
    EXPECT_EQ(-1, pose->settings().shuffleType);
    EXPECT_EQ(777, pose->settings().shuffleSeed);
    EXPECT_EQ(22, pose->settings().randomizeSeed);

    select(row, 1);
    get<qvSlider>(kTransitionPane, 10137)->setValue(12.7);
    send(10137, 0);
    // The overlap is stored whole: 12.7 is written as 12.
    EXPECT_EQ(12, transition->sequenceParams.overlap);
    auto* ease = get<qvSlider>(kTransitionPane, 10142);
    ease->setValue(10);
    ease->setSecondValue(30);
    send(10142, 0);
    EXPECT_EQ(10, transition->sequenceParams.startEase);
    // The second thumb at 30 is stored as an end ease of 70 (100 - 30), the reverse of how it
    // loads.
    EXPECT_EQ(70, transition->sequenceParams.endEase);
    // A spread arch style gives "Arch" a second value 20 above the first.
    get<qvSlider>(kTransitionPane, 10127)->setValue(35);
    get<qvMenu>(kTransitionPane, 10277)->selectId(kBowEven);
    send(10277, kBowEven);
    EXPECT_TRUE(get<qvSlider>(kTransitionPane, 10127)->hasTwoThumbs());
    EXPECT_EQ(35, transition->path.bowAmount);
    EXPECT_EQ(55, transition->path.bowAmount2);
    EXPECT_EQ(kBowEven, transition->path.bowAmountStyle);
    // "Selection Order" needs a selection.
    transition->launchOrder = {2, 0, 1};
    get<qvMenu>(kTransitionPane, 10109)->selectId(kLaunchSelection);
    send(10109, kLaunchSelection);
    EXPECT_EQ((std::vector<std::string>{"Warning, there are no objects selected.\rFirst select "
                                        "the objects in the order you want them to launch, then "
                                        "pick this option."}),
              alerts());
    // With nothing selected, the choice raises the alert and leaves the launch type at
    // kLaunchBirth and the launch order untouched.
    EXPECT_EQ(kLaunchBirth, transition->sequenceParams.launchType);
    EXPECT_EQ((std::vector<int>{2, 0, 1}), transition->launchOrder);
    // Cleared so no later test keeps drawing 777.
    setAnimTickSource(nullptr);
}

TEST_F(SegmentEditingTest, ResetTweaksResetsTheSelectedPosesFromThePrimaryOneOnly) {
    // Seven segments alternating pose and transition. After pose 2 is selected and transition 5 is
    // added, the reset gives version 5 to poses 2 and 4, while transition 5 and every other
    // segment keep version 3.
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29 T30-39 P40-49 T50-59 P60-69");
    // Each record carries an old version, which a reset of its transforms
    // renews.
    for (AnimTrackSegment* s : row->track()->segments()) s->addElementCache()->setVersion(3, 0);
    build(true);
    select(row, 2);
    select(row, 5, true);
    send(10073, 0);
    const int expected[] = {3, 3, 5, 3, 5, 3, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], row->track()->segment(i)->cacheAt(0)->versionMajor()) << i;
}

TEST_F(SegmentEditingTest, TypedMoveFieldsPointThePointerAndReadBackWhatWasTyped) {
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    AnimPose* pose = poseOf(row, 0);
    PromptedPanel& p = build(true);
    select(row, 0);
    // The click turns on the typed move fields (moveXYZ), which must be shown before typing into
    // them.
    clickAt(p.control(kPosePane, 10221)->getHwnd(), 5, 8);
    ASSERT_TRUE(pose->settings().moveXYZ);
    auto* x = get<qvEditField>(kPosePane, 10222);
    ASSERT_TRUE(shown(x));
    typeInto(x, "10");
    EXPECT_EQ(10, get<qvSlider>(kPosePane, 10225)->getValue());
    EXPECT_NEAR(10, pose->settings().moveDistance, 1e-9);
    // The pointer was pointed along (-10, 0, 0): the direction control
    // reads that direction back with x negated, so the objects move along
    // +X as typed.
    auto* pointer = get<qvDirection>(kPosePane, 10227);
    double a = 0, b = 0;
    pointer->getAngles(&a, &b);
    EXPECT_NEAR(0, a, 1e-4);
    EXPECT_NEAR(270, b, 1e-4);
    double dx = 0, dy = 0, dz = 0;
    pointer->getDirection(&dx, &dy, &dz);
    EXPECT_NEAR(1, dx, 1e-6);
    EXPECT_NEAR(0, dy, 1e-6);
    EXPECT_NEAR(0, dz, 1e-6);
    EXPECT_NEAR(1, pose->settings().moveDirectionVector.x, 1e-6);
    // Loaded again, the fields show what was typed.
    x->setText("");
    p.showSegment(-1);
    EXPECT_EQ("10", fieldText(x));
    EXPECT_EQ("0", fieldText(get<qvEditField>(kPosePane, 10223)));
    EXPECT_EQ("0", fieldText(get<qvEditField>(kPosePane, 10224)));
}

TEST_F(SegmentEditingTest, OneDragIsOneUndoStepAndMenusAndBoxesRecordTheirOwn) {
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    PromptedPanel& p = build(true);
    select(row, 0);
    struct Drag {
        const char* name;
        bool easy;
        int segment, pane, id;
    };
    const Drag drags[] = {
        {"Advanced Bunch/Spread", false, 0, kPosePane, 10185},
        {"Easy Bunch/Spread", true, 0, kEasyPosePane, 10186},
        {"Advanced Arch", false, 1, kTransitionPane, 10127},
        {"Easy Arch", true, 1, kEasyTransitionPane, 10128},
    };
    // After the loop this holds the arch from before the last drag, the easy one, which the
    // advanced arch drag had already made nonzero. That is why undo is expected to restore a
    // nonzero value.
    double archBefore = 0;
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.name);
        send(d.easy ? kEasyModeCommand : kAdvancedModeCommand, 0);
        select(row, d.segment);
        const int before = undoSteps();
        archBefore = transitionOf(row, 1)->path.bowAmount;
        dragThumb(get<qvSlider>(d.pane, d.id), 40);
        EXPECT_EQ(before + 1, undoSteps());
        const double value = d.segment == 0 ? poseOf(row, 0)->settings().spread
                                            : transitionOf(row, 1)->path.bowAmount;
        EXPECT_NE(0, value);
    }
    // Undo puts the last dragged segment back as it was before that drag.
    ASSERT_NE(-1, undoLastStep(scene));
    // After the undo, the track and its segments are read from the scene rather than through the
    // old row. The rows are rebuilt and the row fetched again before any further use.
    auto* track = dynamic_cast<AnimTrack*>(scene.trackAt(0));
    ASSERT_NE(nullptr, track);
    auto* undone = dynamic_cast<AnimTransition*>(track->segment(1));
    ASSERT_NE(nullptr, undone);
    EXPECT_NE(0, dynamic_cast<AnimPose*>(track->segment(0))->settings().spread);
    EXPECT_EQ(archBefore, undone->path.bowAmount);
    EXPECT_NE(archBefore, 0);
    rows->rebuildRows();
    row = rows->rowAt(0);

    send(kAdvancedModeCommand, 0);
    select(row, 0);
    int before = undoSteps();
    // A menu choice and a checkbox click each add exactly one undo step, like a drag.
    get<qvMenu>(kPosePane, 10187)->selectId(10191);
    send(10187, 10191);
    EXPECT_EQ(before + 1, undoSteps());
    before = undoSteps();
    clickAt(p.control(kPosePane, 10184)->getHwnd(), 5, 8);
    EXPECT_EQ(before + 1, undoSteps());
    EXPECT_TRUE(poseOf(row, 0)->settings().moveToCenter);
}

TEST_F(SegmentEditingTest, ParentsGoToTheTrackOrWithShiftToTheSelectedSegments) {
    auto* holder = new ObjectP(&scene, "Holder");
    CameraX* camera = new CameraX(&scene, "Camera 1");
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29 T30-39 P40-49");
    parentNames = {"Holder"};
    PromptedPanel& p = build(true);
    select(row, 2);
    manager.globals()->setCurrentFrame(25);
    // Without Shift, "Holder" (id 3) goes to all five segments with the parent flag set, and the
    // current frame stays at 25.
    get<qvMenu>(kMainPane, 10074)->selectId(3);
    send(10074, 3);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(holder, row->track()->segment(i)->parentNode());
        EXPECT_TRUE(row->track()->segment(i)->parentFlag());
    }
    EXPECT_EQ(25, manager.getCurrentFrame());

    select(row, 2);
    select(row, 3, true);
    get<qvMenu>(kMainPane, 10074)->selectId(2);
    // With Shift, "Camera" (id 2) goes only to the selected segments 2 and 3, and their flag is
    // cleared; the rest keep "Holder".
    send(10074, 2, true);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const bool chosen = i == 2 || i == 3;
        EXPECT_EQ(chosen ? static_cast<SceneMember*>(camera) : holder,
                  row->track()->segment(i)->parentNode());
        EXPECT_EQ(!chosen, row->track()->segment(i)->parentFlag());
    }
    EXPECT_EQ(25, manager.getCurrentFrame());

    // A transition's change leaves the time at the start of the first
    // segment changed.
    select(row, 3);
    // No Parent (id 1) chosen with Shift for transition 3 moves the time to frame 30, where that
    // transition starts (T30-39).
    get<qvMenu>(kMainPane, 10075)->selectId(1);
    send(10075, 1, true);
    EXPECT_EQ(nullptr, row->track()->segment(3)->parentNode());
    EXPECT_EQ(30, manager.getCurrentFrame());
    (void)p;
}

TEST_F(SegmentEditingTest, ModeBoxesAndTimeFieldsTakeRealInput) {
    VividTrackControl* row = addRow("Letters", "P0-9");
    // Built in easy mode, so the first click on the advanced box is what switches the mode; the
    // preferred height then becomes 220 + 16, and 65 + 16 after switching back.
    PromptedPanel& p = build(false);
    select(row, 0);
    clickAt(p.advancedCheckbox()->getHwnd(), 5, 8);
    EXPECT_TRUE(scenes->isAnimationWindowAdvanced());
    EXPECT_EQ(220 + 16, p.getPreferredHeight());
    EXPECT_TRUE(paneShown(kPosePane));
    clickAt(p.easyCheckbox()->getHwnd(), 5, 8);
    EXPECT_FALSE(scenes->isAnimationWindowAdvanced());
    EXPECT_EQ(65 + 16, p.getPreferredHeight());
    EXPECT_TRUE(paneShown(kEasyPosePane));
    EXPECT_FALSE(paneShown(kMainPane));

    clickAt(p.advancedCheckbox()->getHwnd(), 5, 8);
    auto* start = get<qvEditField>(kMainPane, 10069);
    auto* end = get<qvEditField>(kMainPane, 10071);
    // Each typed field changes only its own end of the segment: 0 to 40 first, then 20 to 40.
    typeInto(end, "40");
    EXPECT_EQ(0, row->track()->segment(0)->startFrame());
    EXPECT_EQ(40, row->track()->segment(0)->endFrame());
    typeInto(start, "20");
    EXPECT_EQ(20, row->track()->segment(0)->startFrame());
    EXPECT_EQ(40, row->track()->segment(0)->endFrame());

    manager.setDisplayAsFrames(false);
    p.showTimesAsTimecode();
    // As seconds and frames at 30 frames a second, 20 frames reads 00:20 and 40 frames reads
    // 01:10.
    EXPECT_EQ("00:20", fieldText(start));
    EXPECT_EQ("01:10", fieldText(end));
    manager.setDisplayAsFrames(true);
    p.showTimesAsFrames();
    EXPECT_EQ("20", fieldText(start));
    EXPECT_EQ("40", fieldText(end));
}

TEST_F(SegmentEditingTest, PresetMenusSaveApplyRenameAndReplace) {
    setAnimTickSource([] { return 777; });
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    PromptedPanel& p = build(true);
    // Ids 10286 and 10287 are on the pose page and 10288 and 10289 on the transition page; each
    // menu starts with four items, the first being "Save Preset...".
    for (int id : {10286, 10287, 10288, 10289}) {
        auto* menu = p.control(id < 10288 ? kPosePane : kTransitionPane, id);
        auto* presets = dynamic_cast<qvMenu*>(menu);
        ASSERT_NE(nullptr, presets);
        ASSERT_EQ(4, presets->itemCount()) << id;
        char text[256] = {};
        presets->getItemText(0, text);
        EXPECT_STREQ("Save Preset...", text);
    }

    AnimPose* pose = poseOf(row, 0);
    pose->settings().distributeType = kDistributeCircleX;
    pose->settings().shuffleSeed = 0;
    pose->action().actionType = kActionPoseSpin;
    select(row, 0);
    p.names = {"Mine"};
    // Item 10290 saves under the queued name "Mine". A shuffle seed of 0 is written as 0, and the
    // saved preset becomes menu item 15000.
    send(10286, 10290);
    // The settings' lines, their end line and an empty line, then the
    // action's lines and no end line.
    EXPECT_EQ(
        " moveToCenter \"false\"\n"
        " spread 0.000000\n"
        " shuffleSeed 0\n"
        " shuffleType 0\n"
        " distributeType \"CircleX\"\n"
        " distributeSize 50.000000\n"
        " distributeParam1 50.000000\n"
        " distributeParam2 0.000000\n"
        " distributeParam2b -10000.000000\n"
        " distributeMenu1 \"XAxis\"\n"
        " distributeCheck1 1\n"
        " randomizeSeed 0\n"
        " randomizeDistance 0.000000\n"
        " moveXYZ 0\n"
        " moveDistance 0.000000\n"
        " moveDirection 0.000000 0.000000 0.000000\n"
        " moveDirectionVector 0.000000 0.000000 -1.000000\n"
        " localScale 100.000000 100.000000 100.000000\n"
        " globalScale 100.000000 100.000000 100.000000\n"
        " globalCenterRotation 0.000000 0.000000 0.000000\n"
        " localCenterRotation 0.000000 0.000000 0.000000\n"
        "end AnimPoseSettings\n"
        "\n"
        " actionType \"PoseSpin\"\n"
        " randomSeed 0\n"
        " startTime 0.000000\n"
        " endTime 100.000000\n"
        " amount1 0.000000\n"
        " amount2 0.000000\n"
        " amount3 0.000000\n"
        " amount4 0.000000\n"
        " useCommonCenter 0\n"
        " faceValue \"Front\"\n",
        readFile(presetFile(kPosePresetsFolder, "Mine")));
    auto* menu = dynamic_cast<qvMenu*>(p.control(kPosePane, 10286));
    ASSERT_EQ(5, menu->itemCount());
    char name[256] = {};
    ASSERT_TRUE(menu->getItemTextById(15000, name));
    EXPECT_STREQ("Mine", name);

    // The same name again: replaced after "Yes".
    pose->settings().spread = 42;
    p.names = {"Mine"};
    // The button answer 1 is queued before the save, so the replace question is answered yes and
    // the file is rewritten with the new spread.
    defaultUiHooks().queueButtonAnswer(1);
    send(10286, 10290);
    EXPECT_EQ((std::vector<std::string>{"A preset with this name already exists. Replace?"}),
              questions());
    EXPECT_NE(std::string::npos,
              readFile(presetFile(kPosePresetsFolder, "Mine")).find("spread 42.000000\n"));

    // Renaming to its own name does nothing; another case is another name.
    p.names = {"Mine"};
    // Item 16000 renames the preset to the queued name. "Mine" to "Mine" leaves the file in place,
    // while "mine" is written as a separate file and the old one is gone.
    send(10286, 16000);
    EXPECT_TRUE(fileExists(presetFile(kPosePresetsFolder, "Mine")));
    p.names = {"mine"};
    send(10286, 16000);
    EXPECT_TRUE(fileExists(presetFile(kPosePresetsFolder, "mine")));
    EXPECT_FALSE(fileExists(presetFile(kPosePresetsFolder, "Mine")));

    // Applied elsewhere, the stored seed of 0 draws a new one.
    AnimPose* other = poseOf(row, 2);
    other->settings().shuffleSeed = 5;
    select(row, 2);
    // Applying item 15000 to pose 2 copies the saved spread and distribution. The saved seed of 0
    // makes the panel draw a fresh one, 777, instead of keeping 5.
    send(10286, 15000);
    EXPECT_EQ(42, other->settings().spread);
    EXPECT_EQ(kDistributeCircleX, other->settings().distributeType);
    EXPECT_EQ(777, other->settings().shuffleSeed);

    // A transition preset: the sequence and path blocks each closed by an
    // end line and an empty line, the path action last.
    AnimTransition* transition = transitionOf(row, 1);
    transition->path.bowAmountStyle = kBowTwoPoint;
    select(row, 1);
    p.names = {"Swoop"};
    send(10288, 10290);
    // The positions found in the file must come in the order sequence end, arch style, path end,
    // action; the file is printed if they do not.
    const std::string swoop = readFile(presetFile(kTransitionPresetsFolder, "Swoop"));
    const size_t sequenceEnd = swoop.find("end AnimSequenceParams\n\n");
    const size_t style = swoop.find("bowAmountStyle \"two_point\"\n");
    const size_t pathEnd = swoop.find("end AnimPath\n\n");
    const size_t action = swoop.find("actionType \"None\"\n");
    EXPECT_TRUE(sequenceEnd < style && style < pathEnd && pathEnd < action) << swoop;
    // A transition preset does nothing to a pose.
    const double spread = other->settings().spread;
    select(row, 2);
    // The transition preset applied with pose 2 selected leaves the pose's spread and the
    // transition's arch style as they were.
    send(10288, 15000);
    EXPECT_EQ(spread, other->settings().spread);
    EXPECT_EQ(kBowTwoPoint, transition->path.bowAmountStyle);
    setAnimTickSource(nullptr);
}

TEST_F(SegmentEditingTest, ScreenshotsOfAnObjectTransitionInBothModes) {
    VividTrackControl* row = addRow("Letters", "P0-9 T10-19 P20-29");
    transitionOf(row, 1)->path.bowAmount = 40;
    transitionOf(row, 1)->sequenceParams.overlap = 25;
    PromptedPanel& p = build(true);
    select(row, 1);
    // Both pictures are written out as BMP files. The header pixel at (3, 3) must be the
    // transition colour checked in the first test.
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "segment_transition_advanced.bmp"));
    // The header in transition blue.
    EXPECT_EQ(RGB(0x9F, 0xA9, 0xC2), pixelIn(*shot, topHwnd(), p.headerCaption()->getHwnd(), 3, 3));

    send(kEasyModeCommand, 0);
    shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "segment_transition_easy.bmp"));
    EXPECT_TRUE(paneShown(kEasyTransitionPane));
}

}  // namespace
