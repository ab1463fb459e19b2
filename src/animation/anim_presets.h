// Animation presets: keyword files in which the user keeps the settings of
// single segments (pose settings, pose actions, transition settings, path
// actions) or whole animations (a camera, a time base and one track) to use
// again.
//
// Every preset is one file without an extension, named as the preset, in a
// kind folder inside "Animator Presets" of the user library folder. A
// segment preset holds the keyword lines of its blocks in order, each block
// but the last closed by its end line; a scene preset holds a version and
// lens line, the camera's lines, the time base's lines and the track with its
// segments as nested blocks.
//
// These functions work on files, segments and tracks; the track manager's
// preset operations add the timeline's rows and the questions to the user.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/path_name.h"

class AnimGlobals;
class AnimTrack;
class AnimTrackSegment;
class Camera;

extern const char kAnimatorPresetsFolder[];    // "Animator Presets"
extern const char kPosePresetsFolder[];        // "Pose Presets"
extern const char kPoseActionPresetsFolder[];  // "Pose Action Presets"
extern const char kTransitionPresetsFolder[];  // "Transition Presets"
extern const char kPathActionPresetsFolder[];  // "Path Action Presets"
extern const char kObjectAnimationsFolder[];   // "Object Animations"
extern const char kCameraAnimationsFolder[];   // "Camera Animations"

// The most presets a kind's menu lists.
constexpr int kMaxListedPresets = 1000;

// A preset name names a file of its kind folder: it is not empty, holds no
// '/' or '\\' and is not "." or ".." (a name like "a..b" is fine).
bool isValidPresetName(const char* name);
// The path of preset name of a kind: user library folder, "Animator
// Presets", kind, name; the folders are made when missing. False (out
// empty) for an invalid name or when the path cannot be built.
bool animPresetPath(const char* kind, const char* name, PathName& out);

struct PresetMenuItem {
    int id = 0;
    std::string text;
};

// The presets of a kind: the plain files of its folder, by name, at most
// kMaxListedPresets. Names beginning with '.' (hidden files and the
// transient files of a replace) are left out, as are sub-folders. Each list
// is filled when given: names, menu items numbered from firstId, full paths.
// Returns the count.
int listPresetFiles(const char* kind, std::vector<std::string>* names,
                    std::vector<PresetMenuItem>* menu, int firstId,
                    std::vector<std::string>* paths);
// Deletes the preset file (fullPath when given, else the built path). 0
// when it is gone (or never was), -1 otherwise.
int deletePresetFile(const char* kind, const char* name, const char* fullPath);
// Renames a preset (with fullPath, the file there gets the new name in its
// folder). Equal names do nothing. A preset already named newName is
// replaced, but only once the move has succeeded: a failed move keeps it.
// 0, or -1 (the old preset kept).
int renamePresetFile(const char* kind, const char* oldName, const char* newName,
                     const char* fullPath);

// The four kinds of segment preset.
enum class SegmentPresetKind { Pose, PoseAction, Transition, PathAction };
const char* segmentPresetFolder(SegmentPresetKind kind);
// Whether the kind applies to the segment: a pose for the first two, a
// transition for the last two.
bool presetKindFits(SegmentPresetKind kind, const AnimTrackSegment* segment);

// Writes the segment's blocks of the kind into preset name (fullPath when
// given). 0 when written, and 0 with nothing written when segment is null or
// not of the kind; -1 with a message for an invalid name or a file that
// cannot be written.
int saveSegmentPreset(SegmentPresetKind kind, AnimTrackSegment* segment, const char* name,
                      const char* fullPath = nullptr);
// Reads preset name of the kind and, when segment is of the kind, copies its
// settings into it (*applied tells whether it did). 0 when the file was read,
// -1 when it cannot be opened, a keyword-stream error code when reading
// failed (the segment unchanged). Messages the stream collects are shown.
int applySegmentPresetFile(SegmentPresetKind kind, const char* name, AnimTrackSegment* segment,
                           bool* applied, const char* fullPath = nullptr);

// Writes a scene preset to path: the version and lens lines, the camera's
// lines, the time base's lines and the track's name with its segments (only
// the selected ones with selectedOnly) in row order. 0, or -1 with a message
// when the file cannot be written.
int writeScenePreset(const char* path, const char* lensName, Camera& camera, AnimGlobals& globals,
                     AnimTrack& track, bool selectedOnly);
// Reads a scene preset from path into camera, globals and track (members of
// one scene, which creates placeholders for missing references). A first
// line other than an "animVersion" of 5 or below, or a second keyword other
// than "lensType", shows alert 271 and gives -1; -1 when the file cannot be
// opened; a keyword-stream error code when reading fails. 0 when read.
int readScenePreset(const char* path, Camera& camera, AnimGlobals& globals, AnimTrack& track);

// Answers to the question that applyPresetTrack asks when the preset would
// overlap the target's segments.
enum PresetOverlapAnswer : int { kOverlapClear = 1, kOverlapScale = 2, kOverlapCancel = 3 };
extern const char kPresetOverlapQuestion[];

// Places the segments of a scene preset's track on target, the preset's
// first segment at the current frame and the others with their spacing.
// When they would overlap target's segments, ask (given the question) says
// whether to clear target first, to scale the incoming segments into the
// open space before the next segment, or to stop. Each segment is inserted
// over its frames and takes the preset segment's settings, records and
// groups; a segment that finds no room is skipped with a message. 0.
int applyPresetTrack(AnimTrack& target, AnimTrack& preset, double currentFrame,
                     const std::function<int(const char* question)>& ask);
