// The timeline panel's whole-track animation presets: the "Object
// Animations" and "Camera Animations" menus with their fixed commands, the
// preset items (apply, rename, delete, append) and the TRY buttons, which
// walk a shuffled order of the presets forwards, or back with Alt.
#include <cstring>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_presets.h"
#include "animation/anim_track.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "core/random_unit.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "toolkit/alert.h"
#include "toolkit/menu.h"
#include "toolkit/question_dialog.h"
#include "toolkit/timeline.h"
#include "toolkit/value_prompts.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/animation/timeline_track_area.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/ui_strings.h"

namespace {

// Builds the object and camera preset menus and carries out their commands, and keeps a shuffled
// order of preset indices for each kind, with a position that the TRY buttons walk. Kind 0 is the
// object side and any other kind is the camera side. That kind chooses every pair of members:
// menus, path lists, last name and path, try order and position. rebuildPresetMenuOfKind lists the
// presets, stores each one's path at its index and resizes the try order. handlePresetCommand maps
// a menu id back to that index and path, and tryButton picks a track and sends the id of the
// preset at the try position, which a successful apply then advances.
const char* const kReplaceQuestion = "\rA preset with this name already exists. Replace?";

// Whether the preset at path can be read: it is read into a scene of its
// own, whose reading shows what is wrong with it.
bool presetReadable(const char* path) {
    // The camera, globals and track are made for the scratch scene, and the preset is read into
    // them only, so the open document stays as it was whatever the read finds; only a result of 0
    // counts as readable.
    SceneX scratch;
    auto* camera = new CameraX(&scratch, "cam");
    auto* times = new AnimGlobals(&scratch, "aGlobals");
    auto* track = new AnimTrack(&scratch, "track", AnimTrackType::Object);
    return readScenePreset(path, *camera, *times, *track) == 0;
}

}  // namespace

// --- Menus ---

void VividAnimTimelinePanel::rebuildPresetMenu() {
    // Both kinds are always rebuilt together, which also brings both try orders in line with the
    // new listings.
    rebuildPresetMenuOfKind(0);
    rebuildPresetMenuOfKind(1);
}

void VividAnimTimelinePanel::rebuildPresetMenuOfKind(int kind) {
    // Kind 0 selects the object members and any other value the camera ones; a kind whose menu is
    // missing is left untouched.
    const bool object = kind == 0;
    qvMenu* menu = object ? objectPresetMenu : cameraPresetMenu;
    if (menu == nullptr) return;
    GrowArray<PathName>& paths = object ? objectPresetPaths : cameraPresetPaths;
    const char* lastName = object ? lastObjectPresetName : lastCameraPresetName;
    const PathName& lastPath = object ? lastObjectPresetPath : lastCameraPresetPath;
    const char* folder = uiString(object ? 272 : 273);

    // The three submenus are made anew on every rebuild and replace the stored pointers, which
    // handlePresetCommand reads back to find an item's text.
    menu->clearItems();
    auto submenu = [&] { return new qvMenu(qvRect(0, 0, 0, 0), this, -1, false, true, nullptr); };
    qvMenu* rename = submenu();
    qvMenu* remove = submenu();
    qvMenu* append = submenu();
    // The object menu gets three fixed commands ahead of the shared ones, and the camera menu gets
    // only its add-pose command.
    if (object) {
        menu->addItem(uiString(307), kTimelineAddPose);
        menu->addItem(uiString(310), kTimelineSetStartPosition);
        menu->addItem(uiString(311), kTimelineReverseArch);
        objectRenameMenu = rename;
        objectDeleteMenu = remove;
        objectAppendMenu = append;
    } else {
        menu->addItem(uiString(309), kTimelineAddPose);
        cameraRenameMenu = rename;
        cameraDeleteMenu = remove;
        cameraAppendMenu = append;
    }
    menu->addSeparator();
    menu->addItem(uiString(342), kPresetItemSave);
    menu->addSubmenu(uiString(343), rename);
    menu->addSubmenu(uiString(344), remove);
    menu->addSubmenu(uiString(346), append);
    menu->addSeparator();

    // Each listed preset yields a name, an item id of kPresetItemApply plus its index, and a path;
    // with no track manager nothing is listed and the menu keeps only its fixed items.
    VividTrackManager* t = tracks();
    std::vector<std::string> names, listedPaths;
    std::vector<PresetMenuItem> items;
    if (t != nullptr) t->listPresets(folder, &names, &items, kPresetItemApply, &listedPaths);
    const int n = static_cast<int>(names.size());
    // The preset chosen last, matched by its path in the previous listing.
    if (lastName[0] != '\0') {
        for (int i = 0; i < n; ++i) {
            // paths still holds the previous listing here, since it is refilled only below; the
            // entry added takes the new listing's name and id at the matched index.
            if (i < paths.count && textEquals(paths[i].c_str(), lastPath.c_str())) {
                menu->addItem(names[static_cast<size_t>(i)].c_str(), kPresetItemApply + i);
                menu->addSeparator();
            }
        }
    }
    // Resetting the count and appending makes paths[i] the path of the item whose id offset is i
    // in all four menus.
    paths.count = 0;
    for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        menu->addItem(name.c_str(), kPresetItemApply + i);
        rename->addItem(name.c_str(), kPresetItemRename + i);
        remove->addItem(name.c_str(), kPresetItemDelete + i);
        append->addItem(name.c_str(), kPresetItemAppend + i);
        paths.append(PathName(listedPaths[static_cast<size_t>(i)].c_str()));
    }
    // The number of presets can differ from the try order's size after a save, rename or delete,
    // and updateTryOrder reconciles the two.
    updateTryOrder(kind, n);
}

void VividAnimTimelinePanel::updateTryOrder(int kind, int n) {
    // An empty order is filled and shuffled, a shorter one gains the new indices at its end, and a
    // longer one loses every index not below n; an order already of size n is left alone, so its
    // shuffle and position survive rebuilds.
    GrowArray<int>& order = kind == 0 ? objectTryOrder : cameraTryOrder;
    int& p = kind == 0 ? objectTryPosition : cameraTryPosition;
    const int c = order.count;
    if (c == 0) {
        randomUnit(static_cast<int>(playbackNow()));
        for (int i = 0; i < n; ++i) order.append(i);
        if (n > 1) {
            // The 10 * n passes cycle the slot k % n through every slot ten times, swapping it
            // with a slot j drawn from 0 to n; a draw that reaches n skips that pass. With n of 3,
            // the 30 passes visit each slot ten times.
            for (int k = 0; k < 10 * n; ++k) {
                const int j = static_cast<int>(randomUnit(0) * (n + 1));
                if (j < n) std::swap(order[k % n], order[j]);
            }
        }
        p = 0;
    } else if (c < n) {
        // New presets go unshuffled, in index order, after the existing order, and the position is
        // pulled back inside the order if needed.
        for (int i = c; i < n; ++i) order.append(i);
        if (p >= order.count) p = order.count - 1;
    } else if (c > n) {
        // Walking down from the end keeps the unvisited indices valid while later slots shift
        // left, and removing the slot at the position moves the position back one. With order [2,
        // 0, 3, 1] and n of 2, slots 2 and 0 go and [0, 1] remains.
        for (int k = order.count - 1; k >= 0; --k) {
            if (order[k] < n) continue;
            for (int m = k; m + 1 < order.count; ++m) order[m] = order[m + 1];
            --order.count;
            if (k == p) --p;
        }
        // With every slot removed the position ends at -1; tryButton refuses an empty order before
        // it uses the position.
        if (p >= order.count) p = order.count - 1;
    }
}

bool VividAnimTimelinePanel::askPresetName(char* name) {
    // name is both the initial text and the buffer that receives the answer, and the callers here
    // pass 256-byte buffers; the result is whatever promptForText returns.
    return promptForText(getTopWindow(), "Preset Name", "Enter Preset Name:", -1, name, name);
}

// --- Preset items ---

int VividAnimTimelinePanel::presetTargetRow(int kind, bool* cameraTrackMade) {
    // tracks() is used without a check, so callers test it first. For object presets only an
    // object track at the first selected row qualifies; for camera presets a selected camera track
    // is used as is, otherwise row 0 must be or become a camera track.
    VividTrackManager* t = tracks();
    if (cameraTrackMade != nullptr) *cameraTrackMade = false;
    int index = t->firstSelectedRowIndex(true);
    TimelineRowControl* row = t->getTrackControl(index);
    const AnimTrackType wanted = kind == 0 ? AnimTrackType::Object : AnimTrackType::Camera;
    if (row != nullptr && row->track() != nullptr && row->track()->trackType() == wanted)
        return index;
    if (kind == 0) {
        showAlert("\rPlease select an object track first.", this);
        return -1;
    }
    TimelineRowControl* first = t->getTrackControl(0);
    if (first == nullptr || first->track() == nullptr ||
        first->track()->trackType() != AnimTrackType::Camera) {
        // The camera track is added through the track menu command, and the flag lets
        // handlePresetCommand skip adding a pose to a track it has just made.
        sendCommand(kTimelineTrackMenu, kTrackItemAddCamera, kEventOther);
        if (cameraTrackMade != nullptr) *cameraTrackMade = true;
        // Row 0 is read again because the command changes the rows, and it is then selected and
        // returned as the camera track.
        first = t->getTrackControl(0);
    }
    if (first == nullptr) return -1;
    t->selectRow(first, true, false, true);
    return 0;
}

void VividAnimTimelinePanel::handlePresetCommand(qvEvent& event, const char* folder, int kind) {
    const int v = event.value;
    // An event value of -12345 returns before playback is stopped or anything else is read.
    if (v == -12345) return;
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;
    stopPlayback();
    qvMenu* menu = kind == 0 ? objectPresetMenu : cameraPresetMenu;
    // Ids at or above kPresetItemApply are preset items; lower ids are the fixed commands handled
    // in the final branch.
    if (v >= kPresetItemApply) {
        // The remainder modulo 1000 is the preset's index into paths; for an id of
        // kPresetItemApply + 3 it is 3.
        const int i = (v - kPresetItemApply) % 1000;
        GrowArray<PathName>& paths = kind == 0 ? objectPresetPaths : cameraPresetPaths;
        char* lastName = kind == 0 ? lastObjectPresetName : lastCameraPresetName;
        PathName& lastPath = kind == 0 ? lastObjectPresetPath : lastCameraPresetPath;
        char text[256] = {};
        qvMenu* holder = menu;
        // The bands are tested from the highest down, since each test is only a lower bound.
        if (v >= kPresetItemAppend)
            holder = kind == 0 ? objectAppendMenu : cameraAppendMenu;
        else if (v >= kPresetItemDelete)
            holder = kind == 0 ? objectDeleteMenu : cameraDeleteMenu;
        else if (v >= kPresetItemRename)
            holder = kind == 0 ? objectRenameMenu : cameraRenameMenu;
        if (holder != nullptr) holder->getItemTextById(v, text);
        // The full 256 bytes are copied, so lastName must hold that many. If no holder menu
        // exists, the zeroed text is stored and the next rebuild adds no last-preset entry.
        std::memcpy(lastName, text, sizeof text);
        // The path is copied before rebuildPresetMenu refills paths, and an index beyond the
        // listing gives an empty path.
        const PathName path = i < paths.count ? paths[i] : PathName();
        lastPath = path;
        // The rebuild puts the chosen preset at the top of the menu before the command runs.
        rebuildPresetMenu();
        std::string name = text;

        if (v >= kPresetItemAppend) {
            const int target = presetTargetRow(kind, nullptr);
            if (target >= 0 && t->convertTrackIfNeeded(-1)) {
                // The preset is appended at the frame after the last segment, its start plus its
                // frame count, so 40 plus 20 gives 60. An empty track uses its first frame, and
                // restoring the saved frame afterwards keeps the playhead where it was.
                const int back = static_cast<int>(t->getCurrentFrame());
                TimelineRowControl* row = t->getTrackControl(target);
                const int count = row->segmentControlCount();
                int frame = t->getFrameStart();
                if (count > 0) {
                    AnimTrackSegment* last = row->segmentControl(count - 1)->segment();
                    frame = last->startFrame() + last->frameCount();
                }
                setCurrentFrame(frame, false);
                t->loadPresetScene(name.c_str(), folder, path.c_str());
                setCurrentFrame(back, false);
            }
        } else if (v >= kPresetItemDelete) {
            // Deletion uses the listed path, and the rebuild then drops the item from all four
            // menus.
            t->deletePreset(folder, name.c_str(), true, path.c_str());
            rebuildPresetMenu();
        } else if (v >= kPresetItemRename) {
            char newName[256] = {};
            // At most 255 characters of the old name are copied, so the zero from the
            // initialisation still ends the string.
            name.copy(newName, sizeof newName - 1);
            // The replace question is asked only when the new name is already an item of the top
            // menu, and only an answer of 1 proceeds; declining either prompt changes nothing.
            if (askPresetName(newName) &&
                (menu->findItemIndex(newName) < 0 ||
                 askUser(this, kReplaceQuestion, "Yes", "No", nullptr, 0, "") == 1)) {
                t->renamePreset(folder, name.c_str(), newName, path.c_str());
                rebuildPresetMenu();
            }
        } else {
            const int target = presetTargetRow(kind, nullptr);
            if (target >= 0 && t->convertTrackIfNeeded(-1)) {
                TimelineRowControl* row = t->getTrackControl(target);
                GrowArray<SceneMember*> objects(0, 10);
                // Objects are collected at frame 0. The start-position offer is made only for a
                // track of exactly one segment that has tweaks, and it sends the same command as
                // the menu's set-start item.
                if (row->track() != nullptr) row->track()->collectObjects(objects, 0, true);
                if (row->segmentControlCount() == 1 && row->track() != nullptr &&
                    row->track()->hasTweaks(objects) &&
                    askUser(this,
                            "\rWould you like to use the current object positions\ras their "
                            "starting positions for this preset?",
                            "Yes", "No", nullptr, 0, "") == 1)
                    sendCommand(kTimelineSetStartPosition, 0, kEventOther);
                // The preset is read once before the track is emptied, so
                // that one that cannot be read leaves the track as it was.
                PathName file = path;
                // When the listing gave no path, one is built from the folder and name for the
                // check, while loadPresetScene still receives the listed path.
                if (file.isEmpty()) animPresetPath(folder, name.c_str(), file);
                if (presetReadable(file.c_str())) {
                    t->selectRow(row, true, false, true);
                    // Deleting frames 0 to 1000000 empties the track, and the preset is loaded at
                    // the track's first frame.
                    t->deleteSegmentsInRange(row, 0, 1000000);
                    setCurrentFrame(t->getFrameStart(), false);
                    if (t->loadPresetScene(name.c_str(), folder, path.c_str()) == 0) {
                        // The row control is looked up again after loading, and the earlier
                        // pointer is not reused.
                        row = t->getTrackControl(target);
                        row->selectSegment(0, false, false);
                        GrowArray<int>& order = kind == 0 ? objectTryOrder : cameraTryOrder;
                        int& p = kind == 0 ? objectTryPosition : cameraTryPosition;
                        // Every successful apply, from a menu item or from TRY, moves the try
                        // position one step, wrapping to 0 past the end; tryButton's Alt step
                        // relies on this.
                        if (++p >= order.count) p = 0;
                        const int count = row->segmentControlCount();
                        // The work range runs from the first loaded segment's start to the last
                        // one's end, falling back to the track's frame range when nothing loaded.
                        // The visible range is reset to 0 through the last frame on both the
                        // manager and the ruler.
                        int workStart = t->getFrameStart(), workEnd = t->getFrameEnd();
                        if (count > 0) {
                            workStart = row->segmentControl(0)->segment()->startFrame();
                            workEnd = row->segmentControl(count - 1)->segment()->endFrame();
                        }
                        t->setVisibleFrameStart(0);
                        t->setVisibleFrameEnd(t->getFrameEnd());
                        t->setWorkFrameStart(workStart);
                        t->setWorkFrameEnd(workEnd);
                        if (qvTimeline* r = ruler()) {
                            r->setVisibleStart(0);
                            r->setVisibleEnd(t->getFrameEnd());
                            r->setWorkStart(workStart);
                            r->setWorkEnd(workEnd);
                        }
                        t->refreshTimeRange(nullptr);
                        syncTrackArea();
                        refreshPanel(kPanelAnimationControls, 0);
                        setCurrentFrame(t->getFrameStart(), true);
                        t->selectRow(row, true, false, true);
                        // Playback is requested for the next idle pass, and onIdle is called at
                        // once.
                        playAfterIdle = true;
                        onIdle();
                    }
                }
            }
        }
    } else {
        // When presetTargetRow refuses, target is -1 and no command runs; otherwise a row with no
        // selected segment is first selected whole.
        bool cameraTrackMade = false;
        const int target = presetTargetRow(kind, &cameraTrackMade);
        TimelineRowControl* row = t->getTrackControl(target);
        if (row != nullptr && !row->hasSelection()) row->setTrackSelected(true);
        if (target >= 0) {
            switch (v) {
                case kTimelineAddPose:
                    // A camera track that was just made gets no pose.
                    if (!cameraTrackMade) {
                        sendCommand(kTimelineAddPose, 0, kEventOther);
                        t->captureSelectedObjects();
                    }
                    break;
                case kTimelineSetStartPosition:
                case kTimelineReverseArch:
                    sendCommand(v, 0, kEventOther);
                    break;
                case kPresetItemSave: {
                    char name[256];
                    // A default name for the kind is offered for editing, and an existing name
                    // asks before it is replaced.
                    std::strcpy(name, kind == 0 ? "Object Preset" : "Camera Preset");
                    if (askPresetName(name) &&
                        (menu->findItemIndex(name) < 0 ||
                         askUser(this, kReplaceQuestion, "Yes", "No", nullptr, 0, "") == 1)) {
                        t->saveScenePreset(name, folder);
                        rebuildPresetMenu();
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }
    // Every path that reaches this point, including refusals inside the branches, ends by
    // normalising the segments and refreshing their labels.
    t->normalizeSegments();
    t->refreshSegmentLabels(nullptr);
}

// --- TRY ---

void VividAnimTimelinePanel::tryButton(int kind, bool alt) {
    // The track a preset will land on is chosen first. Then the preset command is sent with the id
    // at the try position, so handlePresetCommand does the loading and moves the position on.
    VividTrackManager* t = tracks();
    if (t == nullptr || t->globals() == nullptr) return;
    GrowArray<int>& order = kind == 0 ? objectTryOrder : cameraTryOrder;
    int& p = kind == 0 ? objectTryPosition : cameraTryPosition;
    // typeOf gives -1 for a missing row or track; the checks below take 0 as the object type and 1
    // as the camera type.
    auto typeOf = [&](int row) {
        TimelineRowControl* control = t->getTrackControl(row);
        return control != nullptr && control->track() != nullptr
                   ? static_cast<int>(control->track()->trackType())
                   : -1;
    };
    if (kind == 0) {
        stopPlayback();
        const int rows = t->rowCount();
        int target;
        // A lone object track, or a camera track followed by one object track, is chosen without
        // any selection; otherwise the first selected row is used and must be an object track.
        if (rows == 1 && typeOf(0) == 0) {
            target = 0;
            t->selectRow(t->getTrackControl(0), true, false, true);
        } else if (rows == 2 && typeOf(0) == 1 && typeOf(1) == 0) {
            target = 1;
            t->selectRow(t->getTrackControl(1), true, false, true);
        } else {
            target = t->firstSelectedRowIndex(true);
            if (target < 0) {
                showAlert("\rPlease select an object track first.", this);
                return;
            }
        }
        if (order.count == 0) {
            showAlert("\rThere are no animation presets.", this);
            return;
        }
        if (typeOf(target) != 0) {
            showAlert("\rPlease select an object track and try again.", this);
            return;
        }
    } else {
        if (order.count == 0) {
            showAlert("\rThere are no camera presets.", this);
            return;
        }
        // The undo step includes the current camera before a camera track may be added.
        recordTracksUndo(true);
        // A camera track at row 0 is used directly. Otherwise the first selected row is tried,
        // adding a camera track when nothing is selected. If that row is still no camera track,
        // one is added unless row 0 already is one, and row 0 is selected.
        if (typeOf(0) == 1) {
            t->selectRow(t->getTrackControl(0), true, false, true);
        } else {
            int target = t->firstSelectedRowIndex(false);
            if (target < 0) {
                sendCommand(kTimelineTrackMenu, kTrackItemAddCamera, kEventOther);
                target = t->firstSelectedRowIndex(false);
            }
            if (typeOf(target) != 1) {
                if (typeOf(0) != 1)
                    sendCommand(kTimelineTrackMenu, kTrackItemAddCamera, kEventOther);
                t->selectRow(t->getTrackControl(0), true, false, true);
            }
        }
    }
    if (alt) {
        // Alt steps back two because the position already points past the preset applied last.
        // With five presets and the position at 3 after order[2], Alt gives 1, applies order[1]
        // and leaves 2. From 0 it gives count - 2 and from 1 count - 1, never below 0.
        p -= 2;
        if (p < -1)
            p = std::max(order.count - 2, 0);
        else if (p == -1)
            p = std::max(order.count - 1, 0);
    }
    // A position left out of range, such as the -1 from updateTryOrder, starts again at 0; a
    // failed load leaves the position unchanged, so the next press tries the same preset.
    if (p < 0 || p >= order.count) p = 0;
    sendCommand(kind == 0 ? kTimelineObjectPresets : kTimelineCameraPresets,
                kPresetItemApply + order[p], kEventOther);
}
