// VividTrackManager: the application's one controller of animation.
//
// It owns no animation data: the time base (AnimGlobals) and the tracks
// belong to the current scene, which the manager reaches on every call
// through its host. It forwards the time base, answers queries over the
// tracks (camera track, track of an object, visibility, solo and lock),
// switches the flag simulations and set mode, serves the Animation
// Timeline's rows and segments while the timeline exists, and puts the
// whole scene at a frame (setCurrentFrame, track_manager_frame.cpp).
// Row and segment operations are in track_manager_rows.cpp.
//
// The manager is a CommandEnabler with an empty keyword table: it is never
// written to or read from a keyword stream.
//
// Where the methods of VividTrackManager live:
//   track_manager.cpp                the object, the time base, queries over tracks, visibility,
//                                    solo and lock, simulation switch, set mode, evaluation order,
//                                    removing tracks
//   track_manager_rows.cpp           timeline rows and segment controls: finding, selecting (linked
//                                    with the object selection), stepping, edges, labels, layout
//   track_manager_editing.cpp        keeping rows well formed, deleting, flipping and resetting
//                                    segments, the rebuild after each edit
//   track_manager_create.cpp         making object, camera and warp tracks, putting objects on
//                                    tracks, duplicating a track
//   track_manager_insert.cpp         inserting poses and transitions, committing a copying drag
//   track_manager_drag.cpp           segment drags on the timeline
//   track_manager_frame.cpp          putting the whole scene at a frame (setCurrentFrame)
//   track_manager_scene_objects.cpp  tracks kept in step with the scene objects
//   track_manager_scene_load.cpp     shaping a loaded scene for animation: set tracks, node
//                                    objects, rows
//   track_manager_presets.cpp        rows and questions around preset files
//   track_manager_scene_presets.cpp  scene presets: a row's track to a file and back

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "animation/anim_presets.h"
#include "core/box.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"

class AnimElementCache;
class AnimGlobals;
class AnimTrack;
class AnimTrackSegment;
enum class AnimTrackType : int;
class Camera;
class Matrix4x4;
class Object;
class Transform;
class SceneMember;
class SceneX;
class TimelineControl;
class TimelineRowControl;
class TimelineSegmentControl;
struct DragExchange;
struct TimelineMouseEvent;
class TextBlock;
class TrackManagerHost;
class WarpInstance;
struct Vector3D;
struct Box3D;

class VividTrackManager : public CommandEnabler {
public:
    // host: the application's services (not owned); null uses the default
    // host, which has no scene.
    explicit VividTrackManager(TrackManagerHost* host = nullptr);
    VividTrackManager(const VividTrackManager&) = delete;
    VividTrackManager& operator=(const VividTrackManager&) = delete;
    ~VividTrackManager() override;

    int writeCommands(CommandIO&) override { return 0; }
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "VividTrackManager"; }
    static const KeywordTable& keywords();

    TrackManagerHost& host() const;
    void setHost(TrackManagerHost* host) { host_ = host; }
    SceneX* scene() const;
    // The current scene's time base, or null.
    AnimGlobals* globals() const;

    // --- Time base (forwarded to the current scene's AnimGlobals) ---
    int getFrameStart() const;
    void setFrameStart(int frame);
    int getFrameEnd() const;
    void setFrameEnd(int frame);
    double getCurrentFrame() const;
    // Stores the current frame only; setCurrentFrame evaluates the scene.
    void setCurrentFrameValue(double frame);
    int getWorkFrameStart() const;
    void setWorkFrameStart(int frame);
    int getWorkFrameEnd() const;
    void setWorkFrameEnd(int frame);
    int getVisibleFrameStart() const;
    void setVisibleFrameStart(int frame);
    int getVisibleFrameEnd() const;
    void setVisibleFrameEnd(int frame);
    double getFramesPerSecond() const;
    void setFramesPerSecond(double fps);
    bool getDisplayAsFrames() const;
    void setDisplayAsFrames(bool on);
    int parseTimecode(const char* text) const;
    void formatTimecode(int frames, char* out, bool longForm) const;
    double parseTimecodeSeconds(const char* text) const;
    void formatSeconds(double seconds, char* out, bool longForm) const;
    int getMotionBlurPasses() const;
    void setMotionBlurPasses(int passes);
    double getMotionBlurShutter() const;
    void setMotionBlurShutter(double degrees);

    // --- Track queries, over the current scene's tracks in order ---
    int trackCount() const;
    AnimTrack* getTrack(int i) const;
    // The first track when it is a camera track; no later track counts.
    AnimTrack* getCameraTrack() const;
    bool isCameraTrackLocked() const;
    // The last object track before the warp track (its index in *index);
    // for a track that is not a warp track of the list, the last object
    // track of the list, *index untouched.
    AnimTrack* getObjectTrackBefore(const AnimTrack* warp, int* index) const;
    bool hasPerSegmentTrack() const;
    void collectTracks(GrowArray<AnimTrack*>& out) const;
    // All tracks, then (withNodes) the resolving node of every track.
    void collectTracksAndNodes(GrowArray<SceneMember*>& out, bool withNodes) const;
    // The first track holding the member's selectable ancestor object, with
    // the object's position in it in *index; null (and -1) when none.
    AnimTrack* findTrackOfObject(SceneMember* member, int* index) const;
    int findTrackIndexOfObject(SceneMember* member) const;
    // The lock state of the row's track, 1 (off) for a null row.
    int getTrackLockState(const TimelineRowControl* row) const;
    int getObjectSolo(SceneMember* member) const;
    int getObjectLock(SceneMember* member) const;
    // The last frame some row's track covers, never below frameEnd (or 0).
    int getLastAnimatedFrame() const;

    // --- Visibility, solo and lock ---
    bool hasSoloTrack(bool* ghost) const;
    bool isObjectVisible(SceneMember* member) const;
    bool isObjectRenderable(Object* object) const;
    // Node flag 2 on every object whose track is hidden or soloed away.
    void markSoloHiddenNodes();

    // --- Simulation ---
    void setSimulationOn(bool on);
    // Change flag 32 on every flag object, so its simulation is rebuilt.
    void invalidateSimulations();

    // --- Set mode ---
    void enterSetMode(bool on, SceneX* scene);

    // --- Evaluation ---
    // The light form of setCurrentFrame: stores the frame and evaluates one
    // track. 0.
    int setFrameForTrack(double frame, int trackIndex);
    // Puts the scene at frame (-1 for the stored frame): see
    // track_manager_frame.cpp. 0.
    int setCurrentFrame(double frame, bool force, int segmentOption, bool fullUpdate);
    // Moves the tracks of remaining whose parent track is in parents to
    // ordered, level by level; what cannot be placed stays in remaining.
    void orderTracksByParent(double frame, std::vector<AnimTrack*>& remaining,
                             std::vector<AnimTrack*>& ordered,
                             std::vector<AnimTrack*>& parents) const;
    // The order in which setCurrentFrame poses the tracks: parents first
    // when some object track's segment at the frame is parented, each warp
    // track after its object track; tracks that ordering cannot place
    // follow in scene order. *parented tells whether ordering was needed.
    std::vector<AnimTrack*> evaluationOrder(double frame, bool* parented, bool* hasWarp) const;

    // --- Removing and deleting tracks ---
    void removeAllTracks(bool deleteTracks);
    void removeAllTracksKeepingSelection(bool deleteTracks);
    bool removeEmptyTracks(bool ask);
    int deleteSelectedTracks(TimelineRowControl* row, bool force, bool ask);
    // True to go on with removing members that may empty tracks.
    bool removeTrack(int skipRow, const GrowArray<SceneMember*>& members, bool ask);

    // --- Timeline rows and segments (track_manager_rows.cpp) ---
    TimelineControl* getTimelineControl() const { return timeline; }
    int rowCount() const;
    TimelineRowControl* getTrackControl(int row) const;
    TimelineSegmentControl* getSegmentControl(TimelineRowControl* row, int index) const;
    int indexOfSegmentControl(TimelineRowControl* row, const TimelineSegmentControl* s) const;
    int firstSelectedSegment(TimelineRowControl* row) const;
    int lastSelectedSegment(TimelineRowControl* row) const;
    int setSegmentStartFrame(TimelineRowControl* row, int index, int frame);
    int setSegmentEndFrame(TimelineRowControl* row, int index, int frame);
    int refreshSegmentLabels(TimelineRowControl* row);
    int refreshTimeRange(TimelineRowControl* row);
    void rebuildTimelineRows();
    void moveTrackRow(int a, int b, int c, int d);
    bool removeObjectsFromRow(const GrowArray<SceneMember*>& objects, TimelineRowControl* row);

    TimelineRowControl* findSelectedTrackControl(int* rowIndex) const;
    bool findFirstSelectedSegment(int* rowIndex, int* segmentIndex) const;
    TimelineSegmentControl* firstSelectedSegmentControl(int* rowIndex, int* segmentIndex) const;
    bool findPrimarySelectedSegment(int* rowIndex, int* segmentIndex) const;
    TimelineSegmentControl* getPrimarySelectedSegment() const;
    TimelineRowControl* findRowOfSegmentControl(const TimelineSegmentControl* s,
                                                int* rowIndex) const;
    TimelineRowControl* findRowOfObject(SceneMember* member, int* rowIndex) const;
    TimelineRowControl* findRowByTrackName(const char* name) const;
    int indexOfRowByName(const char* name) const;
    int indexOfRow(const TimelineRowControl* row) const;
    int firstSelectedRowIndex(bool singleRowCounts) const;
    int lastSelectedRowIndex(bool singleRowCounts) const;
    TimelineSegmentControl* singleObjectSegment() const;
    void getSegmentSpan(int* first, int* last) const;
    void collectSelectedSegmentControls(GrowArray<TimelineSegmentControl*>& out) const;

    int clearSegmentSelection(TimelineRowControl* row);
    int selectRow(TimelineRowControl* row, bool unused, bool extend, bool selectObjects);
    int selectTrackRows(int rowIndex, bool flag);
    int selectSegmentControl(TimelineSegmentControl* s, bool selectRowToo, bool extend,
                             bool refreshPanel);
    int selectNextSegment(TimelineRowControl* row, bool extend);
    int selectPreviousSegment(TimelineRowControl* row, bool extend);
    int captureSelectedObjects();
    // The same marking after a selection made in a view, with the timeline
    // redrawn.
    int selectSegmentsOfSelection();
    int selectObjectsOfSelectedRows(SceneMember* primary);
    int selectObjectsOfTrack(AnimTrack* track, bool keepSelection, bool includeFirst);
    TimelineSegmentControl* showPoseAtFrame(TimelineRowControl* row, int frame);
    int deleteSegmentsInRange(TimelineRowControl* row, int first, int last);
    int scaleAllSegments(double factor);
    // The labels being edited become their segments' descriptions.
    void commitSegmentLabels();
    int sortMembersByTrackOrder(GrowArray<SceneMember*>& members) const;
    // Whether every object the row's track holds at the time is among
    // members (an object track only), and whether its node is.
    bool rowHoldsOnlyObjects(const TimelineRowControl* row, const GrowArray<SceneMember*>& members,
                             double time) const;
    bool rowNodeIsAmong(const TimelineRowControl* row,
                        const GrowArray<SceneMember*>& members) const;

    // The multi-track control of the Animation Timeline panel (not owned);
    // null while the panel does not exist.
    TimelineControl* timeline = nullptr;
    bool simulationOn = true;
    bool setMode = false;
    bool storeAsTweak = true;
    int dragKind = 0;
    int dragStartX = 0;
    GrowArray<int> snapFrames{0, 10};
    // Clamps evaluated frames to the frame range; the timeline clears it
    // when its control is first built.
    bool clampToRange = true;

    // When set, storeCurrentPositions stores moved objects on its own; the
    // constructor sets it and the application clears it at start-up.
    bool autoStorePositions = true;
    // Set while the project's tracks are grouped (a scene setting read on
    // load): new objects go into groups and top-level objects are not
    // duplicated.
    bool grouping = false;

    // --- Normalising and editing segments (track_manager_editing.cpp) ---
    // Makes every row well formed: a transition between poses that do not
    // touch, no leading, trailing, empty or doubled transitions, and each
    // transition filling the frames between its neighbours. True when a
    // row changed. Gaps are filled through the timeline panel's command.
    bool normalizeSegments();
    int deleteSelectedSegments(bool addPoseFlag);
    int clearSegmentsOfRows(TimelineRowControl* row);
    // Reverses each row's selected run of segments and lays it out again
    // from the run's start; -1 (with a message) when a row's run does not
    // start and end with segments of one kind.
    int flipSelectedSegments();
    int resetSegmentsOfTrack(AnimTrack* track);
    int selectRowAt(int index);

    // --- Rebuilding and stored positions ---
    // Recomputes the parent matrices of the track's segments, rebuilds them
    // and the tracks parented to it, and re-poses the scene. -1 for null.
    int rebuildTrack(AnimTrack* track, int changedSegment);
    // rebuildTrack of the row's track; -1 without a row.
    int rebuildRowOfControl(TimelineRowControl* row, int changedSegment);
    // Rebuilds the row's track, or every track for null, keeping the
    // scene's selection.
    int refreshTracks(TimelineRowControl* row);
    int refreshTrackOfObject(SceneMember* object);
    // The object's placement goes into the pose at the current frame (every
    // pose of its track while Shift is held); -1 when no row holds it.
    int updateObjectInTrack(SceneMember* object, int changeKind);
    void removeObjectAtCurrentFrame(SceneMember* object);
    // The object's element position becomes position at the current frame
    // (the segment there on a per-segment track, every segment otherwise),
    // the members, when given, parented to it; then its row is refreshed.
    void setObjectElementPosition(SceneMember* object, const Vector3D& position,
                                  const GrowArray<SceneMember*>* members);
    // Each character object of the block takes the centre of its bounds as
    // its element position in the first track that holds it; the block's
    // row is refreshed last. -1 when no row holds the block's object.
    int recenterTextBlockInTracks(const TextBlock& block);
    int storeCurrentPositions(bool storeCamera, bool storeObjects, bool allObjects,
                              const GrowArray<SceneMember*>* objects, int index,
                              bool refuseMessage);
    int storePosesAtCurrentFrame();
    // False when the user declines converting an old-format object track.
    bool convertTrackIfNeeded(int rowIndex);

    // --- Track creation (track_manager_create.cpp) ---
    int createTrack(const char* name, const GrowArray<SceneMember*>& members, AnimTrackType type,
                    bool createNew, bool selectRowToo, bool addFirstPose, int unused,
                    bool addObjectsAsElements, int insertAfter);
    // Puts the objects on the track at trackIndex (-1: a new object track).
    // 0, or -1 when the objects went on no track: no scene, no such track,
    // or -1 without a timeline. Virtual so that callers' handling of a
    // refusal can be exercised.
    virtual int addObjectsToTrack(int trackIndex, const GrowArray<SceneMember*>& objects,
                                  SceneMember* anchor, bool afterAnchor, bool keepOwnParents);
    int createTracksForNewObjects(int first, int passOn, bool oneTrackEach);
    int createTrackForUntrackedObjects();
    int addMemberToTrack(SceneMember* member, int anchorIndex, int trackIndex, int secondIndex,
                         bool afterAnchor);
    int duplicateSelectedTrack();
    // Takes the objects off every track that holds them.
    void detachObjectsFromTracks(const GrowArray<SceneMember*>& objects);
    // --- Objects on tracks (track_manager_scene_objects.cpp) ---
    // The row (and in *object the object) that new objects go into: the row
    // of the first selected object (its track's top object for a top-level
    // node with children; with walkUp its nearest null parent of type one,
    // or for a part its parent animating it), else with useSelectedRow the
    // first selected row that is no camera row, else in set mode the row of
    // the current set; null (index -1) when none.
    TimelineRowControl* findRowForSelection(int* rowIndex, SceneMember** object,
                                            bool useSelectedRow, bool walkUp);
    // The following work on the current scene at the current frame; see
    // scene_tracks.h.
    SceneMember* topObjectOfTrack(int trackIndex) const;
    // Stores the member's placement into its row's track at the current
    // frame. 0.
    int storeObjectPosition(SceneMember* member, bool rebuild);
    bool deselectUntrackedObjects();
    bool hasTweakedObjects(const GrowArray<SceneMember*>& objects) const;
    // The object's record in its track's pose at the current frame, or null.
    AnimElementCache* elementRecordOfObject(SceneMember* object) const;
    // The object's key: its record in the segment of its track that holds
    // the current frame (a pose or a transition). Null when no track holds
    // the object or no segment holds the frame.
    AnimElementCache* elementCacheAtCurrentFrame(SceneMember* object) const;
    int moveObjectInTrack(int trackIndex, int from, int to);
    // The object's track lists the object's children after it and animates
    // them in every segment.
    void expandObjectInTrack(SceneMember* object);
    // Every pose of every track takes transform for the member's record
    // (AnimPose::setElementPlacement with the four flags). 0.
    int updateElementInAllPoses(SceneMember* member, const Transform& transform, bool asStart,
                                bool centerGroup, bool asTweak, bool clearTweak);
    // In every pose of the object's track: without fromChild, each part
    // animated by the object (option 64) takes the object's tweak about the
    // part's own origin; with it, the object takes its first part's tweak.
    void resetChildElementTransforms(SceneMember* object, bool fromChild);
    // Every track's segments resolve their handles again. 0.
    int relinkAllSegments();
    int convertAnimationGroups();
    // The index in the scene's track list of the row's track, or -1.
    int trackIndexOfRow(const TimelineRowControl* row) const;

    // --- Inserting segments and committing drags (track_manager_insert.cpp) ---
    // Inserts a pose (kind 0) or a transition (kind 1) over start..end of
    // the row's track, with its control; with copyFrom (not on the camera
    // track) the new segment takes that control's segment's settings. -1
    // without a row or when refused (a pose over a pose), else 0.
    int insertSegment(TimelineRowControl* row, int kind, int start, int end,
                      TimelineSegmentControl* copyFrom, bool selectNew, bool keepLabel,
                      const AnimTrackSegment* parentSource);
    // A pose copying the row's segment at copyIndex (none for -1).
    int insertPose(TimelineRowControl* row, int start, int end, int copyIndex, bool selectNew);
    // A transition taking the parent of the pose before it.
    int insertTransitionBetween(TimelineRowControl* row, int start, int end, int unused,
                                const AnimTrackSegment* poseBefore);
    // The control's segment moves to its dragged bounds and a copy of it
    // is put back where it was. 0.
    int commitSegmentDrag(TimelineRowControl* row, TimelineSegmentControl* control, bool keepLabel);

    // --- Segment drags (track_manager_drag.cpp; the frames in segment_drag.h) ---
    // Collects the frames drags snap to from the rows at the visible range
    // (see segment_drag.h); the count.
    int collectSnapFrames(int frame, bool includeFrame, bool skipSelected,
                          const TimelineSegmentControl* skip);
    int snapFrame(int frame) const;
    // A press on a segment control starts a drag of kind 1 (start edge), 2
    // (end edge) or 3 (whole segments); with multiRow the first selected
    // segment of every other row with a selection is dragged too. The
    // manager fills each dragged control's drag state, then hands it the
    // press. 0.
    int beginSegmentDrag(TimelineMouseEvent& event, TimelineSegmentControl* control, int kind,
                         bool multiRow);
    // A mouse move of the drag: every row taking part is asked what it
    // would do, and all then do the move every row can make.
    void continueSegmentDrag(TimelineMouseEvent& event, TimelineSegmentControl* control,
                             bool multiRow);
    // One step of an edge drag: the edge goes to typedFrame (-1: to the
    // frame mouseX pixels from where the edge was when the drag began). With
    // scaling the row's selected run is stretched. 0, or -1 when the
    // control is in no row.
    int dragSegmentStart(TimelineSegmentControl* control, int startAtDrag, int endAtDrag,
                         int previousStart, int previousEnd, bool linkedPrevious, bool push,
                         int mouseX, int typedFrame, bool snap, bool scaling,
                         DragExchange* exchange);
    int dragSegmentEnd(TimelineSegmentControl* control, int startAtDrag, int endAtDrag,
                       int nextStart, int nextEnd, bool linkedNext, bool push, int mouseX,
                       int typedFrame, bool snap, bool scaling, DragExchange* exchange);
    // The edge drag of either edge: the neighbour is the previous segment
    // for the start edge, the next one for the end edge.
    int dragSegmentEdge(bool startEdge, TimelineSegmentControl* control, int startAtDrag,
                        int endAtDrag, int neighbourStart, int neighbourEnd, bool linked, bool push,
                        int mouseX, int typedFrame, bool snap, bool scaling,
                        DragExchange* exchange);
    // One step of a move of the run first..last (the row's selected
    // segments when the drag began; firstIndex is first's index then). 0, or
    // -1 when the control is in no row.
    int dragSegments(TimelineSegmentControl* control, int startAtDrag, int endAtDrag,
                     TimelineSegmentControl* first, TimelineSegmentControl* last, int firstIndex,
                     int mouseX, bool linkedPrevious, int previousStart, int previousEnd,
                     bool linkedNext, int nextStart, int nextEnd, bool snap,
                     DragExchange* exchange);
    // The release of a drag: the controls of the rows taking part finish
    // their part, and the rows whose tracks changed are rebuilt and the
    // scene re-posed once. 0.
    int endSegmentDrag(TimelineMouseEvent& event, TimelineSegmentControl* control, int unused,
                       bool flag, bool copyDrag);

    // --- Tracks of a loaded scene (track_manager_scene_load.cpp) ---
    // Set mode only: moves the children of the scene's groups under the set
    // tracks' nodes and onto those tracks, then deletes the groups. 0.
    int convertGroupsToSetTracks();
    // Gives every track without a node a new node object (the track takes
    // "_AnimTrack" after its name) and hangs each track's root-level
    // elements under its node. 0.
    int repairTrackNodes();
    // Orders the scene's objects by track and builds one row per track with
    // its segment controls, then rebuilds every track. -1 without a
    // timeline, else 0.
    int buildRowsFromScene();
    // The track created last by createTrack, or null.
    AnimTrack* lastCreatedTrack() const { return lastCreated_; }

    // --- Presets (track_manager_presets.cpp; files in anim_presets.h) ---
    // The kind's presets: names, menu items from firstId and paths, each
    // when given; the count.
    int listPresets(const char* kind, std::vector<std::string>* names,
                    std::vector<PresetMenuItem>* menu, int firstId,
                    std::vector<std::string>* paths);
    // With ask, deletes only after "Yes". 0, or -1 when it could not.
    int deletePreset(const char* kind, const char* name, bool ask, const char* fullPath);
    int renamePreset(const char* kind, const char* oldName, const char* newName,
                     const char* fullPath);
    // The row's first selected segment into a preset file; -1 without a row
    // or when the file cannot be written, else 0.
    int savePosePreset(TimelineRowControl* row, const char* name);
    int loadPosePreset(TimelineRowControl* row, const char* name);
    int saveTransitionPreset(TimelineRowControl* row, const char* name);
    int loadTransitionPreset(TimelineRowControl* row, const char* name);
    // Reads a preset into the row's first selected segment when it is of the
    // kind, then rebuilds the row's track and refreshes the timeline. 0 when
    // read, -1 without a row or file, else the stream's error.
    int applyPosePresetFile(TimelineRowControl* row, const char* name);
    int applyPoseActionPresetFile(TimelineRowControl* row, const char* name);
    int applyTransitionPresetFile(TimelineRowControl* row, const char* name);
    int applyPathActionPresetFile(TimelineRowControl* row, const char* name);

    // Scene presets: the selected row's track (after "Track"), or its
    // selected segments (after "Selected"), with the camera and the time
    // base, into the kind's preset name. -1 without a single selected row,
    // on "Cancel" or without selected segments, else 0.
    int saveScenePreset(const char* name, const char* kind);
    // Reads a scene preset (fullPath, or the kind's preset name) into the
    // first camera and the selected row's track at the current frame. 0,
    // -1 without a single selected row or file, else the stream's error.
    int loadPresetScene(const char* name, const char* kind, const char* fullPath);
    // Places the preset track's segments on the selected row's track from
    // the current frame, asking "Clear", "Scale" or "Cancel" on overlap. 0.
    int applyPreset(AnimTrack& preset);

private:
    // Fills the drag state of a control of row for a drag of kind.
    void prepareSegmentDrag(TimelineRowControl* row, TimelineSegmentControl* control, int kind);
    // One drag step of the control by its drag state; with a query, whether
    // it answered.
    bool stepSegmentDrag(TimelineSegmentControl* control, int mouseX, DragExchange* exchange);
    // Selects the first segment with frames from index from on, walking by
    // step (1 or -1); with none, clears the segment selection. Then shows
    // the timeline frame and refreshes the animation controls.
    void selectSegmentFrom(TimelineRowControl* row, int from, int step, bool extend);
    // The selected row when exactly one row is selected, else null.
    TimelineRowControl* singleSelectedRow(int* rowIndex) const;
    AnimTrackSegment* firstSelectedSegmentOf(TimelineRowControl* row) const;
    int applySegmentPreset(TimelineRowControl* row, SegmentPresetKind kind, const char* name);
    Camera* currentCamera() const;
    // The parent track of an object track at a frame (null for a root).
    AnimTrack* parentTrackAt(const AnimTrack* track, int frame) const;
    void evaluateWarpRest(AnimTrack* warp, AnimTrack* owner, double frame);
    // The bounds of an object's hierarchy without warps, as
    // Object::hierarchyBounds measures them, but read from the meshes under
    // the objects' dynamic-geometry steps where those steps would only copy
    // them (no warps, displacement or lattice), so that the warps cleared at
    // every frame do not make each mesh be copied again to be measured.
    Box3D restHierarchyBounds(Object* object, int level, const Matrix4x4* matrix);
    Box3D restLevelBounds(Object* object, int level);
    // Appends the warp to the owner's objects; they are listed in warped
    // and take their lists once the placement pass is done.
    void placeWarp(AnimTrack* warp, AnimTrack* owner, double frame, std::vector<Object*>& warped);

    TrackManagerHost* host_;
    // Tracks rebuilt within the running top-level rebuildTrack call.
    std::set<AnimTrack*> rebuilt_;
    int rebuildDepth_ = 0;
    AnimTrack* lastCreated_ = nullptr;
    // Set while buildRowsFromScene makes rows: createTrack then leaves the
    // rebuild of every track to its closing refreshTracks.
    bool deferTrackRefresh_ = false;
    // Boxes of source meshes by source port, valid while the port keeps the
    // change stamp it had when measured (stamps are never reused).
    struct RestBox {
        uint64_t stamp = 0;
        Box3D box;
    };
    std::unordered_map<const void*, RestBox> restBoxes_;
    // While set (the per-object passes of setCurrentFrame), the first track
    // holding each object, which findTrackOfObject reads in place of
    // walking every track's objects.
    const std::unordered_map<const SceneMember*, AnimTrack*>* firstTrackOf_ = nullptr;
};

// Sets a warp's four side distances from the bounds of what it deforms:
// x and y extents for axis X or Y (and always for Spherify), for axis Z the
// larger of the y and z extents; another axis keeps them.
void setWarpSizesFromBounds(WarpInstance& inst, const Box3D& bounds);
