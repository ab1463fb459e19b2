// VividAnimControlPanel: what each control does to the primary selected
// segment when the user changes it. A drag's press (the pre-click value
// -12345) records one undo step and changes nothing; every value after it
// writes the segment's records without a further step. Menus and check
// boxes record their own step before they edit.
#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "animation/warp_track_fit.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/warp_instance.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/cap_ed.h"
#include "toolkit/checkbox.h"
#include "toolkit/control.h"
#include "toolkit/direction.h"
#include "toolkit/direction_knob.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/rotation_entry.h"
#include "toolkit/scale_entry.h"
#include "toolkit/slider.h"
#include "ui/animation/anim_control_panel.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_pane.h"
#include "ui/controls/panel_link.h"

namespace {

// The value a control sends on a drag's press; handlers that test for it record undo and edit
// nothing.
constexpr int kPreClick = kNotifyPreClick;
// Height added to the panel's preferred height at each mode switch.
constexpr int kModeStrip = 16;

// Shown when the Selection launch type is picked while the transition's scene has nothing
// selected.
constexpr char kNoSelectionWarning[] =
    "Warning, there are no objects selected.\rFirst select the objects in the order you want "
    "them to launch, then pick this option.";

// The timeline panel's command that shares a warp track's warp with its
// transitions.
constexpr int kTimelineWarpCommand = 10285;

// Null when the document has no track manager; the shared steps below then do nothing.
VividTrackManager* trackManager() {
    return animControlsDocument().tracks;
}

// These readers let a missing control read as 0, false or menu id 0, so a block filled from an
// incomplete pane gets zeros instead of dereferencing null.
double sliderValue(qvSlider* s) {
    return s != nullptr ? s->getValue() : 0;
}

double sliderSecond(qvSlider* s) {
    return s != nullptr ? s->getSecondValue() : 0;
}

bool checked(qvCheckbox* box) {
    return box != nullptr && box->isChecked();
}

int selectedId(qvMenu* menu) {
    return menu != nullptr ? menu->getSelectedId() : 0;
}

double fieldValue(qvEditField* field) {
    return field != nullptr ? field->getDouble() : 0;
}

void selectMenu(qvMenu* menu, int id) {
    if (menu != nullptr) menu->selectId(id);
}

// A visibility block from its menu and its timing slider.
void readVisibility(qvMenu* menu, qvSlider* timing, AnimVis& block) {
    // The visibility type is the menu's item index, not the item id the other menus give.
    block.visType = menu != nullptr ? menu->getCurrentIndex() : 0;
    block.startTime = static_cast<float>(sliderValue(timing));
    block.endTime = static_cast<float>(sliderSecond(timing));
}

bool inList(int id, std::initializer_list<int> ids) {
    for (int i : ids) {
        if (i == id) return true;
    }
    return false;
}

// Rebuilds the segment's row. The rebuild poses the scene again at the
// current frame, so the scene is posed here only when there was no row to
// rebuild: posing it twice doubled the evaluation of every edit.
void rebuildRowAndPose(VividTrackManager& tracks, TimelineRowControl* row, int index) {
    if (tracks.rebuildRowOfControl(row, index) != 0)
        tracks.setCurrentFrame(tracks.getCurrentFrame(), true, 0, true);
}

}  // namespace

// --- Steps the handlers share ---

void VividAnimControlPanel::recordUndo() {
    // Collects tracks and nodes through the track manager and stores them as one undo step; it
    // runs before an edit so the step holds the earlier state.
    VividTrackManager* tracks = trackManager();
    if (tracks == nullptr) return;
    GrowArray<SceneMember*> members;
    tracks->collectTracksAndNodes(members, true);
    recordUndoForMembers(members, 0);
}

void VividAnimControlPanel::reevaluate() {
    // Setting the current frame to its own value makes the track manager pose the scene again, the
    // same step rebuildRowAndPose uses.
    if (VividTrackManager* tracks = trackManager())
        tracks->setCurrentFrame(tracks->getCurrentFrame(), true, 0, true);
}

void VividAnimControlPanel::refreshTimeline() {
    // Only the timeline's shown frame is refreshed; no segment data is rebuilt.
    if (VividTrackManager* tracks = trackManager()) tracks->host().showTimelineFrame();
}

// A segment edit moves objects but changes no camera and no layout of the
// 3D Preview: it redraws its views (kind 1), without selecting their
// cameras again as a plain refresh would.
void VividAnimControlPanel::refreshPreview() {
    if (panelLink().hasPanel(kPanel3DPreview)) panelLink().updateControls(kPanel3DPreview, 1);
}

// --- Mode and times ---

bool VividAnimControlPanel::handleModeAndTimeCommand(qvEvent& event) {
    const int id = event.sourceId;
    // The two mode commands behave as a radio pair: the chosen box is checked, the other cleared,
    // and the scene manager, when present, stores the mode.
    if (id == kEasyModeCommand || id == kAdvancedModeCommand) {
        const bool advanced = id == kAdvancedModeCommand;
        (advanced ? advancedBox_ : easyBox_)->check();
        (advanced ? easyBox_ : advancedBox_)->uncheck();
        if (VividSceneManager* scenes = animControlsDocument().scenes)
            scenes->setAnimationWindowAdvanced(advanced);
        showSegment(-1);
        // The panel grows by kModeStrip (16) at every switch.
        setPreferredHeight(preferredHeight() + kModeStrip, true);
        return true;
    }
    // A field tells its commit last with 0; the notices before it change
    // nothing.
    if (event.value != 0) return true;
    VividTrackManager* tracks = trackManager();
    TimelineRowControl* row = nullptr;
    // primarySegment fills row; with no track manager or no primary segment, the field is ignored.
    if (tracks == nullptr || primarySegment(&row, nullptr) == nullptr) return true;
    recordUndo();
    const int index = tracks->firstSelectedSegment(row);
    if (index < 0) return true;
    const int frame = readFrameField(id);
    // 10069 is the start field; any other id reaching here sets the end, stored as the typed frame
    // plus one, so typing 30 stores 31.
    if (id == 10069)
        tracks->setSegmentStartFrame(row, index, frame);
    else
        tracks->setSegmentEndFrame(row, index, frame + 1);
    tracks->refreshTracks(row);
    tracks->refreshSegmentLabels(row);
    AnimTrackSegment* segment = row->track()->segment(index);
    // The field is rewritten from the segment, so it shows what the segment holds after
    // refreshTracks rather than the typed text.
    if (segment != nullptr)
        writeFrameField(id, id == 10069 ? segment->startFrame() : segment->endFrame());
    refreshTimeline();
    return true;
}

// --- Readers ---

void VividAnimControlPanel::readPoseSettingsControls(AnimPoseSettings& block, int command) {
    // Each block field comes from a fixed control id; absent controls read as 0 or false.
    block.moveToCenter = checked(get<qvCheckbox>(10184));
    block.spread = sliderValue(get<qvSlider>(10185));
    // The seed is 0 when the shuffle menu sent the command and 1 otherwise; handlePoseCommand
    // replaces a 1 with the pose's current seed, so only a shuffle-menu change stores 0.
    block.shuffleSeed = command == 10187 ? 0 : 1;
    const int shuffle = selectedId(get<qvMenu>(10187));
    // Menu id 10189 gives 0 and 10194 gives -1; any other id gives its offset from 10188, so 10191
    // gives 3.
    block.shuffleType = shuffle == 10189 ? 0 : shuffle == 10194 ? -1 : shuffle - 10188;
    block.distributeType = selectedId(get<qvMenu>(10195));
    block.distributeSize = sliderValue(get<qvSlider>(10210));
    block.distributeParam1 = sliderValue(get<qvSlider>(10211));
    block.distributeParam2 = sliderValue(get<qvSlider>(10212));
    block.distributeParam2b = sliderSecond(get<qvSlider>(10212));
    block.distributeMenu1 = selectedId(get<qvMenu>(10213));
    block.distributeCheck1 = checked(get<qvCheckbox>(10214));
    // The same rule applies to the randomize seed, which is 0 only when slider 10217 sent the
    // command.
    block.randomizeSeed = command == 10217 ? 0 : 1;
    block.randomizeDistance = sliderValue(get<qvSlider>(10217));
    block.moveXYZ = checked(get<qvCheckbox>(10221));
    auto* pointer = get<qvDirection>(10227);
    auto* move = get<qvSlider>(10225);
    // Typing into one of the three move fields drives both the slider and the pointer. Fields (3,
    // 0, 4) set the distance slider to 5 and point the pointer along (-3, 0, 4).
    if (command >= 10222 && command <= 10224 && pointer != nullptr) {
        // The direction control reads a direction back with x negated: the
        // pointer is set along (-X, Y, Z) so that it reads back (X, Y, Z).
        const Vector3D v(-fieldValue(get<qvEditField>(kPosePane, 10222)),
                         fieldValue(get<qvEditField>(kPosePane, 10223)),
                         fieldValue(get<qvEditField>(kPosePane, 10224)));
        const double squared = v.x * v.x + v.y * v.y + v.z * v.z;
        if (move != nullptr) {
            move->setValue(squared > 0 ? std::sqrt(squared) : 0);
            move->showValues();
        }
        pointer->setDirection(v.x, v.y, v.z);
    }
    // Read after the block above, so a typed vector's length is what gets stored.
    block.moveDistance = sliderValue(move);
    if (pointer != nullptr) {
        double a = 0, b = 0;
        // The pointer supplies two angles, kept in moveDirection's x and y, and a direction vector
        // stored separately.
        pointer->getAngles(&a, &b);
        block.moveDirection.x = a;
        block.moveDirection.y = b;
        double x = 0, y = 0, z = 0;
        pointer->getDirection(&x, &y, &z);
        block.moveDirectionVector = Vector3D(x, y, z);
    }
    // One buffer serves all four readers; each reader's three values are copied out before the
    // next reader reuses it.
    double values[3] = {};
    if (auto* scale = get<qvScale>(10219)) {
        scale->getScale(values);
        block.localScale = Vector3D(values[0], values[1], values[2]);
    }
    if (auto* scale = get<qvScale>(10220)) {
        scale->getScale(values);
        block.globalScale = Vector3D(values[0], values[1], values[2]);
    }
    if (auto* rotation = get<qvRotation>(10233)) {
        rotation->getAngles(values);
        block.globalCenterRotation = Vector3D(values[0], values[1], values[2]);
    }
    if (auto* rotation = get<qvRotation>(10234)) {
        rotation->getAngles(values);
        block.localCenterRotation = Vector3D(values[0], values[1], values[2]);
    }
}

void VividAnimControlPanel::readPoseActionControls(AnimPathAction& block, int command) {
    auto* timing = get<qvSlider>(10253);
    block.startTime = static_cast<float>(sliderValue(timing));
    block.endTime = static_cast<float>(sliderSecond(timing));
    block.actionType = selectedId(get<qvMenu>(10239));
    // Only the action menu sets the seed here, to 1; for every other command handlePoseCommand
    // copies the pose's own seed over it.
    if (command == 10239) block.randomSeed = 1;
    auto* knob = get<qvDirectionKnob>(10254);
    auto* amount = get<qvSlider>(10255);
    const double angle = knob != nullptr ? knob->getValue() : 0;
    const int type = block.actionType;
    constexpr char kMaximumTip[] =
        "Sets the range away from the pose that\rthe objects will be moved.";
    // The action type decides which amounts are read; fields a branch leaves unset keep their
    // AnimPathAction defaults. The range tests depend on the action constants being in order from
    // Pitch to FreeTumble and from TitleRollUp to TitleCrawlLeft.
    if (type == kActionPoseNone) {
        block.amount1 = 0;
    } else if (type >= kActionPosePitch && type <= kActionPoseFreeTumble) {
        block.amount1 = angle;
        block.useCommonCenter = checked(get<qvCheckbox>(10258));
    } else if (type == kActionPoseWander) {
        // Wander reads three distances and relabels the three sliders' tips as Z, Y and X to
        // match.
        block.amount2 = static_cast<float>(sliderValue(amount));
        block.amount3 = static_cast<float>(sliderValue(get<qvSlider>(10256)));
        block.amount4 = static_cast<float>(sliderValue(get<qvSlider>(10257)));
        if (amount != nullptr)
            amount->setToolTip(
                "Sets the Z distance that objects will be\rmoved away from the "
                "pose.");
        if (auto* s = get<qvSlider>(10256))
            s->setToolTip("Sets the Y distance that objects will be\rmoved away from the pose.");
        if (auto* s = get<qvSlider>(10257))
            s->setToolTip("Sets the X distance that objects will be\rmoved away from the pose.");
    } else if (type == kActionPoseFreeWander) {
        block.amount2 = sliderValue(amount);
        if (amount != nullptr) amount->setToolTip(kMaximumTip);
    } else if (type == kActionPoseFreeWanderTumble || type == kActionPoseFreeWanderTumble2) {
        block.amount1 = angle;
        block.amount2 = sliderValue(amount);
        if (amount != nullptr) amount->setToolTip(kMaximumTip);
    } else if (type >= kActionPoseTitleRollUp && type <= kActionPoseTitleCrawlLeft) {
        block.amount1 = static_cast<float>(sliderValue(amount));
        if (amount != nullptr)
            amount->setToolTip("Sets the distance that the objects will\rmove per second.");
    }
}

void VividAnimControlPanel::readPoseVisibilityControls(AnimVis& block) {
    readVisibility(get<qvMenu>(10262), get<qvSlider>(10267), block);
}

void VividAnimControlPanel::readWarpControls(WarpInstance& warp) {
    // Menus give item ids. Sliders are scaled into the instance's units: limits 40 gives 20, and
    // smoothing or propagation 50 gives 0.5.
    warp.style = selectedId(get<qvMenu>(10304));
    warp.axis = selectedId(get<qvMenu>(10305));
    warp.globLoc = selectedId(get<qvMenu>(10306));
    warp.whatToWarp = selectedId(get<qvMenu>(10307));
    warp.amount = sliderValue(get<qvSlider>(10308));
    warp.limits = sliderValue(get<qvSlider>(10309)) * 0.5;
    warp.smoothing = sliderValue(get<qvSlider>(10310)) * 0.01;
    double center[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The center comes from the three captioned entries 10311 to 10313, in x, y, z order.
        auto* entry = get<qvCapEd>(10311 + i);
        center[i] = entry != nullptr ? fieldValue(entry->getEntry()) : 0;
    }
    warp.center = Vector3D(center[0], center[1], center[2]);
    warp.direction = sliderValue(get<qvSlider>(10314));
    warp.rotation = sliderValue(get<qvSlider>(10315));
    warp.waveLength = sliderValue(get<qvSlider>(10316));
    warp.propagation = sliderValue(get<qvSlider>(10317)) * 0.01;
    warp.useRippleControls = checked(get<qvCheckbox>(10318));
    // Wave counts are truncated toward zero, so 3.7 gives 3.
    warp.numWaves = static_cast<int>(sliderValue(get<qvSlider>(10319)));
    warp.fadeWaves = static_cast<int>(sliderValue(get<qvSlider>(10320)));
    warp.spherifyCustomWidth = sliderValue(get<qvSlider>(10321));
    warp.spherifyCustomHeight = sliderValue(get<qvSlider>(10322));
}

void VividAnimControlPanel::readPathActionControls(AnimPathAction& block, int command) {
    auto* timing = get<qvSlider>(10159);
    block.startTime = static_cast<float>(sliderValue(timing));
    block.endTime = static_cast<float>(sliderSecond(timing));
    auto* knob = get<qvDirectionKnob>(10160);
    block.amount1 = static_cast<float>(knob != nullptr ? knob->getValue() : 0);
    block.amount2 = static_cast<float>(sliderValue(get<qvSlider>(10161)));
    block.amount3 = static_cast<float>(sliderValue(get<qvSlider>(10162)));
    block.amount4 = static_cast<float>(sliderValue(get<qvSlider>(10163)));
    block.useCommonCenter = checked(get<qvCheckbox>(10164));
    // As with poses, only the action menu 10149 sets the seed to 1; otherwise the caller copies
    // the transition's seed.
    if (command == 10149) block.randomSeed = 1;
    block.actionType = selectedId(get<qvMenu>(10149));
    block.faceValue = selectedId(get<qvMenu>(10165));
}

void VividAnimControlPanel::readTransitionVisibilityControls(AnimVis& block) {
    readVisibility(get<qvMenu>(10178), get<qvSlider>(10183), block);
}

// --- Poses ---

bool VividAnimControlPanel::handlePoseCommand(qvEvent& event) {
    const int id = event.sourceId;
    // Each id block below returns, so the pose-settings code at the end runs only for ids no
    // earlier block claims.
    VividTrackManager* tracks = trackManager();
    TimelineRowControl* row = nullptr;
    int index = -1;
    // pose() fills row and index as a side effect; every use of row or index below comes after a
    // call to it.
    auto pose = [&]() -> AnimPose* {
        return dynamic_cast<AnimPose*>(primarySegment(&row, &index));
    };

    if (id == 10073) {  // "Reset Tweaks"
        recordUndo();
        AnimPose* primary = pose();
        if (primary == nullptr || tracks == nullptr) return true;
        const int last = tracks->lastSelectedSegment(row);
        // Runs from the primary segment to the last selected one on the row. It resets transforms
        // of poses only, but rebuilds every position in that range.
        for (int i = index; i <= last; ++i) {
            AnimTrackSegment* s = row->track()->segment(i);
            if (s != nullptr && !s->isTransition()) s->resetElementTransforms();
            tracks->rebuildRowOfControl(row, i);
        }
        loadPoseControls(primary);
        reevaluate();
        refreshPreview();
        return true;
    }
    if (id == 10074) {
        // A press records the undo step; the values that follow change the parent through
        // changeParent.
        if (event.value == kPreClick) {
            recordUndo();
            return true;
        }
        changeParent(event);
        return true;
    }
    if (id == 10076 || id == 10078) {  // "Reset Pose" ("Auto Set Values"), "Reset All"
        recordUndo();
        if (pose() == nullptr || tracks == nullptr) return true;
        TimelineControl* timeline = tracks->getTimelineControl();
        // Every row is visited, so both resets act on selected poses on all tracks, not only on
        // the primary's row.
        const int rows = timeline != nullptr ? timeline->rowCount() : 0;
        AnimTrack* objectTrack = nullptr;
        for (int r = 0; r < rows; ++r) {
            TimelineRowControl* each = timeline->row(r);
            AnimTrack* track = each != nullptr ? each->track() : nullptr;
            if (track == nullptr) continue;
            // objectTrack is the latest object track met in row order, so a warp row reapplies its
            // warp only to an object track from an earlier row.
            if (track->trackType() == AnimTrackType::Object) objectTrack = track;
            for (int i = 0; i < track->segmentCount(); ++i) {
                auto* p = dynamic_cast<AnimPose*>(track->segment(i));
                if (p == nullptr || !p->selected()) continue;
                // 10078 resets everything, parent and warp included. 10076 resets settings, action
                // and transforms on object tracks and reapplies the warp on warp tracks.
                if (id == 10078) {
                    p->resetElementsToBoundsCentres();
                    p->resetSettings();
                    p->action().reset();
                    p->resetElementTransforms();
                    p->setParentNode(nullptr, Matrix4x4(), false);
                    if (WarpInstance* warp = p->getWarpInstance()) warp->setDefaults();
                } else if (track->trackType() == AnimTrackType::Object) {
                    p->resetSettings();
                    p->action().reset();
                    p->resetElementTransforms();
                } else if (track->trackType() == AnimTrackType::Warp) {
                    if (WarpInstance* warp = p->getWarpInstance()) {
                        if (objectTrack != nullptr) applyWarpToTrack(*warp, *objectTrack);
                        track->applyWarpToAllPoses(*warp, false);
                    }
                    tracks->host().sendTimelineCommand(kTimelineWarpCommand, 0, 21);
                }
                // Controls are loaded per pose, so the panel ends up showing the last pose
                // processed.
                loadPoseControls(p);
                configurePoseControls(false, false);
                tracks->rebuildRowOfControl(each, i);
            }
        }
        // The scene is posed at the timeline's marker frame, not at the current frame.
        tracks->setCurrentFrame(tracks->host().timelineMarkerFrame(), true, 0, true);
        refreshPreview();
        return true;
    }

    // Tabs of the pose-action group.
    if (id == 10237 || id == 10259) {
        // 10259 shows the motion pane and 10237 the visibility pane, each hiding the other.
        showPane(kPoseMotionActionPane, id == 10259);
        showPane(kPoseVisibilityActionPane, id == 10237);
        return true;
    }
    // These ids are consumed with no effect.
    if (id == 10236 || id == 10260) return true;

    if (id == 10286 || id == 10287) {
        // Saving a preset records an undo step first.
        recordUndo();
        id == 10286 ? savePosePreset(event) : savePoseActionPreset(event);
        return true;
    }

    if (id >= 10304 && id <= 10322) {  // warp
        if (event.value == kPreClick) {
            recordUndo();
            return true;
        }
        AnimPose* p = pose();
        // Warp controls apply only to a pose on a warp track that already has a warp instance.
        if (p == nullptr || row->track()->trackType() != AnimTrackType::Warp) return true;
        if (p->getWarpInstance() == nullptr) return true;
        // The controls are read into a copy, which is assigned back and then spread to every pose
        // on the track.
        WarpInstance warp = *p->getWarpInstance();
        readWarpControls(warp);
        p->getWarpInstance()->assign(warp);
        row->track()->applyWarpToAllPoses(warp, false);
        // The style menu and the ripple check box reload the pose controls after the change.
        if (id == 10304 || id == 10318) loadPoseControls(p);
        reevaluate();
        if (tracks != nullptr) {
            tracks->host().refreshPanel(AnimPanel::Preview3D);
            tracks->host().refreshPanel(AnimPanel::ObjectDrawing);
            tracks->host().refreshPanel(AnimPanel::ObjectList);
        }
        return true;
    }

    if (id == 10239 || (id >= 10253 && id <= 10258)) {  // pose action
        if (id == 10239) {
            // The action menu reconfigures the controls and records its own step before the shared
            // pre-click test.
            configurePoseControls(false, true);
            recordUndo();
        }
        if (event.value == kPreClick) {
            recordUndo();
            return true;
        }
        AnimPose* p = pose();
        if (p == nullptr) return true;
        AnimPathAction action;
        readPoseActionControls(action, id);
        // Keeps the pose's seed unless the action menu itself changed.
        if (id != 10239) action.randomSeed = p->action().randomSeed;
        p->setAction(action);
        p->setDirty(true);
        rebuildRowAndPose(*tracks, row, index);
        refreshTimeline();
        refreshPreview();
        return true;
    }
    if (id == 10262 || id == 10267) {  // pose visibility
        // The visibility menu records its own step; the timing slider relies on the pre-click.
        if (id == 10262) {
            recordUndo();
            configurePoseControls(false, true);
        }
        if (event.value == kPreClick) {
            recordUndo();
            return true;
        }
        AnimPose* p = pose();
        if (p == nullptr) return true;
        AnimVis vis;
        readPoseVisibilityControls(vis);
        p->setVis(vis);
        p->setDirty(true);
        rebuildRowAndPose(*tracks, row, index);
        refreshTimeline();
        refreshPreview();
        return true;
    }

    // Pose settings.
    if (id == 10195) configurePoseControls(true, false);
    // The distribute menu, the move-to-center box and the shuffle menu record their own step;
    // sliders rely on the pre-click.
    if (id == 10195 || id == 10184 || id == 10187) recordUndo();
    if (event.value == kPreClick) {
        recordUndo();
        return true;
    }
    AnimPose* p = pose();
    if (p == nullptr) return true;
    AnimPoseSettings settings;
    readPoseSettingsControls(settings, id);
    // A seed of 1 from the reader means keep, so the pose's current seed replaces it; 0 is stored
    // as it is.
    if (settings.shuffleSeed == 1) settings.shuffleSeed = p->settings().shuffleSeed;
    if (settings.randomizeSeed == 1) settings.randomizeSeed = p->settings().randomizeSeed;
    p->setSettings(settings);
    p->setDirty(true);
    // Unlike the action and visibility edits, this rebuilds the row without posing the scene again
    // or refreshing the preview.
    tracks->rebuildRowOfControl(row, index);
    refreshTimeline();
    if (id == 10221) loadPoseControls(p);
    if (id == 10225) {
        // After the distance slider changes, the moveXYZ box is redrawn.
        if (auto* box = get<qvCheckbox>(10221)) box->redraw();
    }
    return true;
}

// --- Parents ---

void VividAnimControlPanel::changeParent(qvEvent& event) {
    VividTrackManager* tracks = trackManager();
    TimelineRowControl* row = nullptr;
    int index = -1;
    AnimTrackSegment* primary = primarySegment(&row, &index);
    // With no primary segment, no index, no track manager or no SceneX scene, nothing changes.
    if (primary == nullptr || index < 0 || tracks == nullptr) return;
    auto* scene = dynamic_cast<SceneX*>(primary->scene());
    if (scene == nullptr) return;
    const bool transition = primary->isTransition();
    // Transitions and poses each have their own parent menu.
    auto* menu = get<qvMenu>(kMainPane, transition ? 10075 : 10074);
    std::string name;
    if (menu != nullptr && menu->getCurrentIndex() >= 0) {
        char text[512] = {};
        menu->getItemText(menu->getCurrentIndex(), text);
        name = text;
        // Leading spaces are stripped so the text matches a member name: "  Box" gives "Box", and
        // an all-space item gives an empty name.
        name.erase(0, name.find_first_not_of(' ') == std::string::npos
                          ? name.size()
                          : name.find_first_not_of(' '));
    }
    // Kept so a pose can return to this frame at the end.
    const double remembered = tracks->getCurrentFrame();
    AnimTrack* track = row->track();
    // Without Shift every segment on the track changes; with Shift only the selected range
    // changes, and an empty selection returns before any change.
    int first = 0, last = track->segmentCount() - 1;
    const bool shift = event.shiftDown != 0;
    if (shift) {
        first = tracks->firstSelectedSegment(row);
        last = tracks->lastSelectedSegment(row);
        if (first < 0) return;
    }
    Matrix4x4 r;
    // When the segment before the range has a parent, the scene is posed at that segment's last
    // frame, so start 10 with 5 frames gives 14. r then becomes the inverse of the parent's world
    // matrix times that segment's parent matrix.
    if (first > 0) {
        AnimTrackSegment* before = track->segment(first - 1);
        auto* parent = before != nullptr ? dynamic_cast<DAGNode*>(before->parentNode()) : nullptr;
        if (parent != nullptr) {
            tracks->setCurrentFrame(before->startFrame() + before->frameCount() - 1, true, 0, true);
            Matrix4x4 inverse;
            invertMatrix(inverse, parent->worldMatrix());
            multiplyMatrices(r, inverse, before->parentMatrix());
        }
    }
    for (int i = first; i <= last; ++i) {
        AnimTrackSegment* s = track->segment(i);
        if (s == nullptr) continue;
        // The scene is posed at the start of the range before each segment, so every world matrix
        // is read at the same frame.
        tracks->setCurrentFrame(track->segment(first)->startFrame(), true, 0, true);
        SceneMember* parent = nullptr;
        // Value 2 picks the scene's first camera, 1 clears the parent, and any other value picks
        // the member named by the menu text.
        if (event.value == 2)
            parent = scene->cameraCount() > 0 ? scene->cameraAt(0) : nullptr;
        else if (event.value != 1)
            parent = memberNamed(*scene, name.c_str());
        Matrix4x4 m;
        // m is the parent's world matrix times r; with no parent, or a parent that is not a DAG
        // node, m stays as constructed.
        if (auto* node = dynamic_cast<DAGNode*>(parent))
            multiplyMatrices(m, node->worldMatrix(), r);
        if (parent != nullptr) {
            NameHandle handle(&scene->nameTable(), parent->name());
            // The third argument is true only without Shift.
            s->setParentNode(&handle, m, !shift);
        } else {
            s->setParentNode(nullptr, m, !shift);
        }
        tracks->rebuildRowOfControl(row, i);
    }
    AnimTrackSegment* firstChanged = track->segment(first);
    // Controls are reloaded from the first changed segment. A pose restores the frame remembered
    // at entry, while a transition is re-posed at the range's start frame set in the loop.
    if (auto* p = dynamic_cast<AnimPose*>(firstChanged)) {
        loadPoseControls(p);
        tracks->setCurrentFrame(remembered, true, 0, true);
    } else if (auto* t = dynamic_cast<AnimTransition*>(firstChanged)) {
        loadTransitionControls(row, t);
        reevaluate();
    }
    refreshPreview();
}

// --- Transitions ---

bool VividAnimControlPanel::handleTransitionCommand(qvEvent& event) {
    const int id = event.sourceId;
    VividTrackManager* tracks = trackManager();
    TimelineRowControl* row = nullptr;
    int index = -1;
    // transition() fills row and index like pose(), and gives null when there is no primary index
    // or the primary segment is not a transition.
    auto transition = [&]() -> AnimTransition* {
        AnimTrackSegment* s = primarySegment(&row, &index);
        return index >= 0 ? dynamic_cast<AnimTransition*>(s) : nullptr;
    };
    // finish re-poses the scene at the current frame on every exit through it, the early ones
    // included.
    auto finish = [&] {
        reevaluate();
        return true;
    };

    if (id == 10075) {
        if (event.value == kPreClick) {
            recordUndo();
            return finish();
        }
        changeParent(event);
        return finish();
    }
    if (id == 10077) {  // "Reset Transition"
        recordUndo();
        AnimTransition* t = transition();
        if (t == nullptr) return finish();
        t->resetSettings();
        loadTransitionControls(row, t);
        configurePathActionControls(false);
        rebuildRowAndPose(*tracks, row, index);
        // After the rebuild, the scene is posed at the timeline's marker frame.
        tracks->setCurrentFrame(tracks->host().timelineMarkerFrame(), true, 0, true);
        refreshPreview();
        return true;
    }
    if (id == 10148 || id == 10176) {
        // 10148 shows the visibility pane and 10176 the motion pane, each hiding the other.
        showPane(kPathVisibilityActionPane, id == 10148);
        showPane(kPathMotionActionPane, id == 10176);
        return finish();
    }
    if (id == 10147 || id == 10177) return finish();
    if (id == 10288 || id == 10289) {
        recordUndo();
        id == 10288 ? saveTransitionPreset(event) : savePathActionPreset(event);
        return finish();
    }
    if (id == 10120) {  // "Keyframe-Based"
        recordUndo();
        // The box's new state goes to every selected transition on every row, then to the primary
        // transition once more.
        const bool on = checked(get<qvCheckbox>(10120));
        TimelineControl* timeline = tracks != nullptr ? tracks->getTimelineControl() : nullptr;
        for (int r = 0; timeline != nullptr && r < timeline->rowCount(); ++r) {
            TimelineRowControl* each = timeline->row(r);
            AnimTrack* track = each != nullptr ? each->track() : nullptr;
            for (int i = 0; track != nullptr && i < track->segmentCount(); ++i) {
                auto* t = dynamic_cast<AnimTransition*>(track->segment(i));
                if (t == nullptr || !t->selected()) continue;
                t->doAutoSmooth = on;
                t->setDirty(true);
                loadTransitionControls(each, t);
                tracks->rebuildRowOfControl(each, i);
            }
        }
        if (AnimTransition* t = transition()) {
            t->doAutoSmooth = on;
            t->setDirty(true);
            loadTransitionControls(row, t);
            tracks->rebuildRowOfControl(row, index);
        }
        reevaluate();
        refreshTimeline();
        refreshPreview();
        return true;
    }
    if (id == 10121 || id == 10124) {  // smoothing
        if (event.value == kPreClick) {
            recordUndo();
            return finish();
        }
        AnimTransition* t = transition();
        if (t == nullptr) return finish();
        AnimSmoothingParams smooth;
        // Both sliders are read together, whichever one sent the command.
        smooth.startSmooth = sliderValue(get<qvSlider>(10121));
        smooth.endSmooth = sliderValue(get<qvSlider>(10124));
        t->setSmoothingParams(smooth);
        t->setDirty(true);
        rebuildRowAndPose(*tracks, row, index);
        refreshTimeline();
        refreshPreview();
        return true;
    }
    if (id == 10149 || id == 10165 || (id >= 10159 && id <= 10164)) {  // path action
        if (id == 10149) configurePathActionControls(true);
        if (id == 10149 || id == 10165) recordUndo();
        if (event.value == kPreClick) {
            recordUndo();
            return finish();
        }
        AnimTransition* t = transition();
        if (t == nullptr) return finish();
        AnimPathAction action;
        // blendingRange is kept from the transition, since readPathActionControls does not read
        // it.
        action.blendingRange = t->pathAction.blendingRange;
        readPathActionControls(action, id);
        if (id != 10149) action.randomSeed = t->pathAction.randomSeed;
        t->setPathAction(action);
        t->setDirty(true);
        rebuildRowAndPose(*tracks, row, index);
        refreshTimeline();
        refreshPreview();
        return true;
    }
    if (id == 10178 || id == 10183) {  // transition visibility
        // The visibility menu records its own step and reconfigures the path-action controls.
        if (id == 10178) {
            recordUndo();
            configurePathActionControls(false);
        }
        if (event.value == kPreClick) {
            recordUndo();
            return finish();
        }
        AnimTransition* t = transition();
        if (t == nullptr) return finish();
        AnimVis vis;
        readTransitionVisibilityControls(vis);
        t->setVis(vis);
        t->setDirty(true);
        rebuildRowAndPose(*tracks, row, index);
        refreshTimeline();
        refreshPreview();
        return true;
    }

    // Timing and path.
    if (inList(id, {10107, 10109, 10277, 10278})) recordUndo();
    if (event.value == kPreClick) {
        recordUndo();
        return finish();
    }
    AnimTransition* t = transition();
    if (t == nullptr) return finish();
    auto* launch = get<qvMenu>(10109);
    const int launchType = selectedId(launch);
    // seq and path start as copies, so fields no control supplies, such as the launch seed, keep
    // their values unless set below.
    AnimSequenceParams seq = t->sequenceParams;
    if (id == 10109) {
        if (launchType == kLaunchRandom) seq.launchSeed = 1;
        // For the selection launch types, a scene with objects selected clears the launch order.
        // With none selected, Rev Selection reverses the existing order, while Selection shows the
        // warning and leaves the transition unchanged.
        if (launchType == kLaunchSelection || launchType == kLaunchRevSelection) {
            auto* scene = dynamic_cast<SceneX*>(t->scene());
            if (scene != nullptr && scene->selectionCount() > 0) {
                t->clearLaunchOrder();
            } else if (launchType == kLaunchRevSelection) {
                t->reverseLaunchOrder();
            } else {
                showAlert(kNoSelectionWarning);
                return finish();
            }
        }
    }
    auto* ease = get<qvSlider>(10142);
    seq.minimizeRotations = checked(get<qvCheckbox>(10107));
    seq.launchType = launchType;
    // Sequence values are truncated to whole numbers, so 12.9 gives 12.
    seq.overlap = std::trunc(sliderValue(get<qvSlider>(10137)));
    seq.startGaps = std::trunc(sliderValue(get<qvSlider>(10139)));
    seq.endGaps = std::trunc(sliderValue(get<qvSlider>(10140)));
    seq.clumps = std::trunc(sliderValue(get<qvSlider>(10141)));
    seq.startEase = std::trunc(sliderValue(ease));
    // The ease slider's second thumb is measured from the far end: a thumb at 80 gives an end ease
    // of 20.
    seq.endEase = std::trunc(100 - sliderSecond(ease));
    seq.easeAmount = std::trunc(sliderValue(get<qvSlider>(10145)));

    auto* arch = get<qvSlider>(10127);
    auto* knob = get<qvDirectionKnob>(10130);
    const int archStyle = selectedId(get<qvMenu>(10277));
    const int directionStyle = selectedId(get<qvMenu>(10278));
    AnimPath path = t->path;
    if (id == 10277 || id == 10278) {
        // The earlier two-value state decides whether a second value is seeded: it is seeded only
        // when it first appears. An arch at 30 gets a second thumb at 50, and a knob at 45 a
        // second value at 135.
        const bool archHadTwo = arch != nullptr && arch->hasTwoThumbs();
        const bool knobHadTwo = knob != nullptr && knob->hasSecondValue();
        if (arch != nullptr) {
            arch->setTwoThumbs(archStyle > 1);
            if (archStyle > 1 && !archHadTwo) {
                arch->setSecondValue(arch->getValue() + 20);
                arch->showValues();
            }
        }
        if (knob != nullptr) {
            knob->setHasSecondValue(directionStyle > 1);
            if (directionStyle > 1 && !knobHadTwo) knob->setSecondValue(knob->getValue() + 90);
        }
        // Picking the random style resets that style's seed to 0.
        if (id == 10277 && archStyle == kBowRandom) path.bowAmountStyleSeed = 0;
        if (id == 10278 && directionStyle == kBowRandom) path.bowDirectionStyleSeed = 0;
    }
    path.bowAmount = static_cast<float>(sliderValue(arch));
    path.bowAmount2 = static_cast<float>(sliderSecond(arch));
    path.bowAmountStyle = archStyle;
    path.bowCenter = static_cast<float>(sliderValue(get<qvSlider>(10129)));
    // Knob angles are stored negated: 45 is stored as -45.
    path.bowDirection = static_cast<float>(knob != nullptr ? -knob->getValue() : 0);
    path.bowDirection2 = static_cast<float>(knob != nullptr ? -knob->getSecondValue() : 0);
    path.bowDirectionStyle = directionStyle;
    path.startOvershoot = static_cast<float>(sliderValue(get<qvSlider>(10132)));
    path.endOvershoot = static_cast<float>(sliderValue(get<qvSlider>(10133)));
    path.startPinch = static_cast<float>(sliderValue(get<qvSlider>(10134)));
    path.endPinch = static_cast<float>(sliderValue(get<qvSlider>(10135)));
    path.twist = static_cast<float>(sliderValue(get<qvSlider>(10136)));
    t->setSequenceParams(seq);
    t->setPath(path);
    t->setDirty(true);
    rebuildRowAndPose(*tracks, row, index);
    refreshTimeline();
    refreshPreview();
    return true;
}

// --- Forwarders ---

bool VividAnimControlPanel::forwardEasyControl(qvEvent& event) {
    // Mirrors an easy-mode control into its advanced twin and re-dispatches the event under the
    // twin's id, so one handler serves both.
    const int id = event.sourceId;
    struct Twin {
        int easy, advanced;
    };
    // Pairs of easy id and advanced id; for 10128 and 10143 the second thumb is copied as well.
    static const Twin kSliders[] = {{10122, 10121}, {10125, 10124}, {10128, 10127}, {10138, 10137},
                                    {10143, 10142}, {10186, 10185}, {10218, 10217}, {10226, 10225},
                                    {10301, 10308}, {10302, 10309}, {10303, 10310}};
    static const Twin kMenus[] = {{10110, 10109}, {10188, 10187}, {10299, 10304}, {10300, 10305}};
    int target = 0;
    for (const Twin& t : kSliders) {
        if (t.easy != id) continue;
        auto* from = get<qvSlider>(id);
        auto* to = get<qvSlider>(t.advanced);
        if (from != nullptr && to != nullptr) {
            to->setValue(from->getValue());
            if (id == 10128 || id == 10143) to->setSecondValue(from->getSecondValue());
            to->showValues();
        }
        target = t.advanced;
    }
    for (const Twin& t : kMenus) {
        if (t.easy != id) continue;
        // Menus are matched by item id, not by position.
        selectMenu(get<qvMenu>(t.advanced), selectedId(get<qvMenu>(id)));
        target = t.advanced;
    }
    if (id == 10131) {
        auto* from = get<qvDirectionKnob>(10131);
        auto* to = get<qvDirectionKnob>(10130);
        if (from != nullptr && to != nullptr) {
            // The second-value flag is copied before the values, so the twin accepts the second
            // value.
            to->setHasSecondValue(from->hasSecondValue());
            to->setValue(from->getValue());
            to->setSecondValue(from->getSecondValue());
        }
        target = 10130;
    }
    if (id == 10235) {
        auto* from = get<qvRotation>(10235);
        auto* to = get<qvRotation>(10234);
        if (from != nullptr && to != nullptr) {
            double angles[3] = {};
            from->getAngles(angles);
            to->setAngles(angles[0], angles[1], angles[2]);
        }
        target = 10234;
    }
    // The four arrow buttons act as radio buttons, and the pressed one sets the pointer's angles;
    // 10229, for example, gives (0, 90).
    if (id >= 10228 && id <= 10232) {
        struct Arrow {
            int id;
            double a, b;
        };
        static const Arrow kArrows[] = {
            {10228, 90, 0}, {10229, 0, 90}, {10230, -90, 0}, {10231, 0, -90}};
        auto* pointer = get<qvDirection>(10227);
        for (const Arrow& arrow : kArrows) {
            if (auto* button = get<qvPictureButton>(kEasyPosePane, arrow.id))
                arrow.id == id ? button->setOn() : button->setOff();
            if (arrow.id == id && pointer != nullptr) pointer->setAngles(arrow.a, arrow.b);
        }
        auto* fifth = get<qvPictureButton>(kEasyPosePane, 10232);
        // The fifth button toggles: value 1 turns the pointer to (0, 180) and shows one picture,
        // any other value turns it to (0, 0) and shows the other.
        if (id == 10232 && fifth != nullptr) {
            const bool back = event.value == 1;
            if (pointer != nullptr) pointer->setAngles(0, back ? 180 : 0);
            fifth->setPicture(1051);
            fifth->setHoverPicture(1051);
            fifth->setOnPicture(back ? 1066 : 1052);
            fifth->setPressedPicture(back ? 1066 : 1052);
            fifth->setOn();
        } else if (fifth != nullptr) {
            fifth->setOff();
        }
        target = 10227;
    }
    // An id with no twin is consumed unchanged.
    if (target == 0) return true;
    // The pre-click goes on as it came, so that the twin records the drag's
    // one undo step.
    event.sourceId = target;
    return handleEvent(event);
}

bool VividAnimControlPanel::forwardCameraControl(qvEvent& event) {
    struct Twin {
        int camera, object;
    };
    static const Twin kTwins[] = {{10123, 10121}, {10126, 10124}, {10144, 10142}, {10146, 10145}};
    // Camera sliders copy into their object-side twins, with the second thumb copied only for
    // 10144, and the event is re-dispatched under the twin's id; an id not in the table is
    // consumed.
    for (const Twin& t : kTwins) {
        if (t.camera != event.sourceId) continue;
        auto* from = get<qvSlider>(t.camera);
        auto* to = get<qvSlider>(t.object);
        if (from != nullptr && to != nullptr) {
            to->setValue(from->getValue());
            if (t.camera == 10144) to->setSecondValue(from->getSecondValue());
        }
        event.sourceId = t.object;
        return handleEvent(event);
    }
    return true;
}
