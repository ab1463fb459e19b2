/*
 * Stores animation presets as files of keyword blocks in per-kind folders of the user library,
 * reads them back, and applies them to tracks and segments. Names become paths through
 * isValidPresetName and animPresetPath, unless a caller passes a full path, and listing, deleting
 * and renaming all work on those files. Segment presets write pose or transition parameter blocks
 * through writeTopBlock, and readBlocks reads them back into scratch objects, which are copied
 * into the segment only after the whole file read without error. Scene presets hold a camera, the
 * time base and a track. applyPresetTrack places a read track's segments at the current frame and
 * asks the caller what to do when they would overlap existing ones.
 */
#include "animation/anim_presets.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/model/anim_version.h"
#include "core/afile.h"
#include "core/afile_io.h"
#include "core/file_system.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/scene.h"

// Folder names, used both as the kind argument and as subfolder names; kAnimatorPresetsFolder is
// the library subfolder that holds all the others.
const char kAnimatorPresetsFolder[] = "Animator Presets";
const char kPosePresetsFolder[] = "Pose Presets";
const char kPoseActionPresetsFolder[] = "Pose Action Presets";
const char kTransitionPresetsFolder[] = "Transition Presets";
const char kPathActionPresetsFolder[] = "Path Action Presets";
const char kObjectAnimationsFolder[] = "Object Animations";
const char kCameraAnimationsFolder[] = "Camera Animations";

namespace {

// The user library folder that holds the presets.
constexpr char kLibraryFolder[] = "Quorvane Swatches";

constexpr char kInvalidName[] =
    "\rA preset name cannot hold '/' or '\\', be empty, or be '.' or '..'.";
constexpr char kNotSaved[] = "\rThe preset '%s' could not be saved.";

void showNotSaved(const char* name) {
    std::string text = kNotSaved;
    // The name is substituted literally instead of being passed as a printf format, so a '%' in a
    // name shows as it is; a null name gives an empty name.
    text.replace(text.find("%s"), 2, name != nullptr ? name : "");
    showAlert(text.c_str());
}

// The kind's folder, made when missing.
bool kindFolder(const char* kind, std::string& out) {
    PathName library;
    // With no library folder there is no path, and the function returns false.
    if (!userLibraryFolder(library, kLibraryFolder, kAnimatorPresetsFolder, true)) return false;
    // The library level is created before the kind level, so the first use of a kind finds its
    // folder in place.
    createFolder(library.c_str(), nullptr);
    out = std::string(library.c_str()) + "/" + kind;
    createFolder(out.c_str(), nullptr);
    // The length is checked after the folders are made; a path longer than kMaxPathLength returns
    // false.
    return out.size() <= static_cast<size_t>(kMaxPathLength);
}

// The file a preset operation works on: fullPath when given, else the built
// path. False for an invalid name (with the message) or no path.
bool resolvePath(const char* kind, const char* name, const char* fullPath, PathName& out) {
    // A full path wins over the name and skips name validation; the result of assign decides
    // success.
    if (fullPath != nullptr && fullPath[0] != '\0') return out.assign(fullPath);
    if (!isValidPresetName(name)) {
        showAlert(kInvalidName);
        return false;
    }
    return animPresetPath(kind, name, out);
}

// Shows the message the keyword stream collected, if any.
void showStreamMessage() {
    const char* message = commandMessage();
    if (message != nullptr && message[0] != '\0') showAlert(message);
}

// Reads blocks into objects, in file order: the first object is the
// reader's root, and each "end" line hands over to the next object; the
// last block may end with the file. 0, or the stream's error code.
int readBlocks(AFile& file, const std::vector<CommandEnabler*>& objects, bool createMissing) {
    // The first object is the stream's root; createMissing is passed through to the stream.
    AFileIO io(objects.front(), createMissing);
    io.useInput(&file);
    // The depth is taken before pushing, so the loop ends once every pushed object has been closed
    // by its end line, or when the file closes.
    const int depth = io.depth();
    // Pushed in reverse so the first object is on top and gets the first block; each end line pops
    // it and hands over to the next.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) io.pushObject(*it);
    while (io.depth() > depth && io.isOpen()) {
        int result = io.readNextCommand();
        // The collected message is shown after every command, including the one that failed.
        showStreamMessage();
        // kStreamEnd, the end of the file, counts as success, so the last block needs no end line.
        if (result == kStreamEnd) break;
        if (result != kStreamOk) return result;
    }
    return kStreamOk;
}

// Writes one block's lines through a stream whose root is the block (so
// each line starts with one space), then its end line unless it is last.
bool writeTopBlock(AFile& file, CommandEnabler& block, bool last) {
    AFileIO io(&block);
    io.useOutput(&file);
    block.writeCommands(io);
    bool ok = !io.writeFailed();
    // The last block gets no end line, which matches readBlocks finishing it at the end of the
    // file.
    if (!last) {
        std::string end = std::string("end ") + block.className() + "\n\n";
        // ok is the second operand of &&, so the end line is still written after an earlier
        // failure, and any failure keeps ok false.
        ok = file.write(end.data(), static_cast<int>(end.size())) == static_cast<int>(end.size()) &&
             ok;
    }
    return ok;
}

}  // namespace

// Rejects null, empty, ".", ".." and any slash or backslash, so a name stays one path component
// inside its kind folder.
bool isValidPresetName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr;
}

bool animPresetPath(const char* kind, const char* name, PathName& out) {
    std::string folder;
    // out is emptied on every failure, so a caller never sees a stale path.
    if (!isValidPresetName(name) || kind == nullptr || !kindFolder(kind, folder)) {
        out.assign("");
        return false;
    }
    std::string path = folder + "/" + name;
    if (path.size() > static_cast<size_t>(kMaxPathLength)) {
        out.assign("");
        return false;
    }
    return out.assign(path.c_str());
}

int listPresetFiles(const char* kind, std::vector<std::string>* names,
                    std::vector<PresetMenuItem>* menu, int firstId,
                    std::vector<std::string>* paths) {
    if (names != nullptr) names->clear();
    if (menu != nullptr) menu->clear();
    if (paths != nullptr) paths->clear();
    std::string folder;
    if (kind == nullptr || !kindFolder(kind, folder)) return 0;
    std::vector<std::string> found;
    std::error_code error;
    // The error_code overloads let an unreadable folder or a failed step end the listing without
    // throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        // Names that start with '.' are skipped, which also hides the ".replaced-" and ".~write-"
        // files this code creates beside presets.
        if (name.empty() || name[0] == '.') continue;
        std::error_code kindError;
        // Only regular files are listed; an entry whose status cannot be read is skipped.
        if (!it->is_regular_file(kindError) || kindError) continue;
        found.push_back(name);
    }
    // Names are sorted before the cap, so the listing keeps the first kMaxListedPresets names in
    // byte order, and menu ids run firstId, firstId + 1, … in that same order.
    std::sort(found.begin(), found.end());
    if (found.size() > static_cast<size_t>(kMaxListedPresets)) found.resize(kMaxListedPresets);
    for (size_t i = 0; i < found.size(); ++i) {
        if (names != nullptr) names->push_back(found[i]);
        if (menu != nullptr) menu->push_back({firstId + static_cast<int>(i), found[i]});
        if (paths != nullptr) paths->push_back(folder + "/" + found[i]);
    }
    return static_cast<int>(found.size());
}

int deletePresetFile(const char* kind, const char* name, const char* fullPath) {
    PathName path;
    // Returns deletePath's result unchanged.
    if (!resolvePath(kind, name, fullPath, path)) return -1;
    return deletePath(path.c_str());
}

int renamePresetFile(const char* kind, const char* oldName, const char* newName,
                     const char* fullPath) {
    // Renaming to the same name is a no-op that returns 0 before any check or alert.
    if (oldName != nullptr && newName != nullptr && std::strcmp(oldName, newName) == 0) return 0;
    PathName from;
    if (!resolvePath(kind, oldName, fullPath, from)) return -1;
    // The new name is always validated, even with a full path, because it becomes the file name.
    if (!isValidPresetName(newName)) {
        showAlert(kInvalidName);
        return -1;
    }
    std::string target;
    // With a full path, the renamed file stays in the same folder: "/a/b/Old" becomes "/a/b/New",
    // and a path with no slash becomes the bare new name.
    if (fullPath != nullptr && fullPath[0] != '\0') {
        std::string source = from.c_str();
        size_t slash = source.rfind('/');
        target =
            (slash == std::string::npos ? std::string() : source.substr(0, slash + 1)) + newName;
    } else {
        PathName built;
        if (!animPresetPath(kind, newName, built)) return -1;
        target = built.c_str();
    }
    if (target.size() > static_cast<size_t>(kMaxPathLength)) return -1;
    // A preset that already has the new name steps aside under a hidden
    // name and is deleted only once the move has succeeded; a failed move
    // puts it back.
    std::string aside;
    if (pathExists(target.c_str())) {
        size_t slash = target.rfind('/');
        // ".../Walk" steps aside as ".../.replaced-Walk"; any aside file left from before is
        // deleted first.
        aside = target.substr(0, slash + 1) + ".replaced-" + target.substr(slash + 1);
        if (aside.size() > static_cast<size_t>(kMaxPathLength)) return -1;
        deletePath(aside.c_str());
        // movePath is given copies of the paths in char arrays of kPathCapacity.
        char asideBuffer[kPathCapacity];
        std::snprintf(asideBuffer, sizeof asideBuffer, "%s", aside.c_str());
        if (movePath(target.c_str(), asideBuffer) != 0) return -1;
    }
    char to[kPathCapacity];
    std::snprintf(to, sizeof to, "%s", target.c_str());
    int result = movePath(from.c_str(), to);
    if (!aside.empty()) {
        if (result == 0) {
            // The replaced preset is deleted only after the move succeeded; after a failed move it
            // is moved back to the target name.
            deletePath(aside.c_str());
        } else {
            char back[kPathCapacity];
            std::snprintf(back, sizeof back, "%s", target.c_str());
            movePath(aside.c_str(), back);
        }
    }
    // Every movePath failure is reported as -1.
    return result == 0 ? 0 : -1;
}

// PathAction, and any value not listed, maps to the path action folder.
const char* segmentPresetFolder(SegmentPresetKind kind) {
    switch (kind) {
        case SegmentPresetKind::Pose:
            return kPosePresetsFolder;
        case SegmentPresetKind::PoseAction:
            return kPoseActionPresetsFolder;
        case SegmentPresetKind::Transition:
            return kTransitionPresetsFolder;
        default:
            return kPathActionPresetsFolder;
    }
}

// Pose and PoseAction presets need a segment that is not a transition; Transition and PathAction
// presets need a transition. A null segment never fits.
bool presetKindFits(SegmentPresetKind kind, const AnimTrackSegment* segment) {
    if (segment == nullptr) return false;
    bool forTransition =
        kind == SegmentPresetKind::Transition || kind == SegmentPresetKind::PathAction;
    return segment->isTransition() == forTransition;
}

int saveSegmentPreset(SegmentPresetKind kind, AnimTrackSegment* segment, const char* name,
                      const char* fullPath) {
    PathName path;
    if (!resolvePath(segmentPresetFolder(kind), name, fullPath, path)) return -1;
    // A bad name or path returns -1, but a segment of the wrong kind returns 0 without writing
    // anything, so 0 alone does not mean a file was saved.
    if (!presetKindFits(kind, segment)) return 0;
    std::vector<CommandEnabler*> blocks;
    // Block order is settings then action for poses, and sequence, path shape then action for
    // transitions; PoseAction and PathAction write only the action. applySegmentPresetFile reads
    // in this same order.
    if (auto* pose = dynamic_cast<AnimPose*>(segment)) {
        if (kind == SegmentPresetKind::Pose) blocks.push_back(&pose->settings());
        blocks.push_back(&pose->action());
    } else if (auto* transition = dynamic_cast<AnimTransition*>(segment)) {
        if (kind == SegmentPresetKind::Transition) {
            blocks.push_back(&transition->sequenceParams);
            blocks.push_back(&transition->path);
        }
        blocks.push_back(&transition->pathAction);
    }
    if (blocks.empty()) return 0;
    // The blocks go to a hidden file beside the preset, which replaces the
    // preset only once every block was written: a failed write keeps the
    // preset the user had.
    const std::string target = path.c_str();
    const size_t slash = target.rfind('/');
    // "Walk" is written as ".~write-Walk" in the same folder, so the listing skips it while it is
    // incomplete.
    const std::string temporary =
        target.substr(0, slash + 1) + ".~write-" + target.substr(slash + 1);
    if (temporary.size() > static_cast<size_t>(kMaxPathLength)) {
        showNotSaved(name);
        return -1;
    }
    AFile file(temporary.c_str());
    if (file.create() != 0) {
        showNotSaved(name);
        return -1;
    }
    bool ok = true;
    for (size_t i = 0; i < blocks.size(); ++i)
        ok = writeTopBlock(file, *blocks[i], i + 1 == blocks.size()) && ok;
    file.close();
    // The finished file is renamed over the preset only if every write succeeded; otherwise the
    // partial file is removed and the old preset stays.
    if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        showNotSaved(name);
        return -1;
    }
    return 0;
}

int applySegmentPresetFile(SegmentPresetKind kind, const char* name, AnimTrackSegment* segment,
                           bool* applied, const char* fullPath) {
    // applied stays false unless the segment is actually changed.
    if (applied != nullptr) *applied = false;
    PathName path;
    if (!resolvePath(segmentPresetFolder(kind), name, fullPath, path)) return -1;
    AFile file(path.c_str());
    if (file.openRead() != 0) return -1;
    AnimPoseSettings settings;
    AnimPathAction action;
    // The action is reset before reading, so fields the file does not name keep their reset
    // values.
    action.reset();
    AnimSequenceParams sequence;
    AnimPath shape;
    std::vector<CommandEnabler*> objects;
    // Each list matches the block order saveSegmentPreset writes for that kind.
    switch (kind) {
        case SegmentPresetKind::Pose:
            objects = {&settings, &action};
            break;
        case SegmentPresetKind::Transition:
            objects = {&sequence, &shape, &action};
            break;
        default:
            objects = {&action};
            break;
    }
    // createMissing is false for the stream here, unlike readScenePreset, which passes true.
    int result = readBlocks(file, objects, false);
    file.close();
    // A read error returns before anything is copied, so the segment stays untouched.
    if (result != kStreamOk) return result;
    // A kind that does not fit the segment returns 0 with applied still false.
    if (!presetKindFits(kind, segment)) return 0;
    if (auto* pose = dynamic_cast<AnimPose*>(segment)) {
        if (kind == SegmentPresetKind::Pose) pose->setPoseSettings(settings);
        pose->setPathAction(action);
    } else if (auto* transition = dynamic_cast<AnimTransition*>(segment)) {
        if (kind == SegmentPresetKind::Transition) {
            transition->setSequenceParams(sequence);
            transition->setPath(shape);
        }
        transition->setPathAction(action);
    }
    // Marked dirty and reported applied after either branch.
    segment->setDirty(true);
    if (applied != nullptr) *applied = true;
    return 0;
}

// Writes, in order: a version line and a lens line through the camera's stream, then the camera
// and time-base blocks each with an end line, then the track's name, its segments and its end
// line. readScenePreset expects exactly this order.
int writeScenePreset(const char* path, const char* lensName, Camera& camera, AnimGlobals& globals,
                     AnimTrack& track, bool selectedOnly) {
    AFile file(path);
    if (file.create() != 0) {
        showNotSaved(path);
        return -1;
    }
    bool ok = true;
    {
        AFileIO io(&camera);
        io.useOutput(&file);
        io.writeFormatted("animVersion \"%d.%d\"\n", kAnimVersionMajor, kAnimVersionMinor);
        io.writeFormatted("lensType \"%s\"\n", lensName != nullptr ? lensName : "");
        ok = !io.writeFailed();
    }
    ok = writeTopBlock(file, camera, false) && ok;
    ok = writeTopBlock(file, globals, false) && ok;
    {
        AFileIO io(&track);
        io.useOutput(&file);
        io.writeFormatted("name \"%s\"\n", escapeQuotes(track.name()).c_str());
        for (int i = 0; i < track.segmentCount(); ++i) {
            AnimTrackSegment* s = track.segment(i);
            // With selectedOnly set, unselected segments are left out.
            if (selectedOnly && !s->selected()) continue;
            s->writeBlock(io);
        }
        ok = !io.writeFailed() && ok;
    }
    std::string end = "end AnimTrack\n\n";
    // The track's end line is written by hand because the track goes through its own stream rather
    // than writeTopBlock.
    ok = file.write(end.data(), static_cast<int>(end.size())) == static_cast<int>(end.size()) && ok;
    file.close();
    if (!ok) {
        showNotSaved(path);
        return -1;
    }
    return 0;
}

int readScenePreset(const char* path, Camera& camera, AnimGlobals& globals, AnimTrack& track) {
    AFile file(path);
    if (file.openRead() != 0) return -1;
    AFileIO io(&camera, true);
    io.useInput(&file);
    const int depth = io.depth();
    // Pushed in reverse so the camera is on top: its block is read first, then the time base, then
    // the track, as writeScenePreset wrote them.
    io.pushObject(&track);
    io.pushObject(&globals);
    io.pushObject(&camera);
    // The version line, then the lens line (read and not used).
    char keyword[16];
    std::string value;
    bool readable = io.readToken(keyword, sizeof keyword) == 0 &&
                    std::strcmp(keyword, "animVersion") == 0 && io.readToken(value) == 0;
    if (readable) {
        // Quotes are stripped so from_chars sees the bare number; "5.0" is accepted and "5.1" is
        // refused.
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        double version = 0.0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), version);
        // end != data requires at least one digit to have been parsed; text after the number is
        // not checked.
        readable = error == std::errc() && end != value.data() && version <= 5.0;
    }
    readable = readable && io.readToken(keyword, sizeof keyword) == 0 &&
               std::strcmp(keyword, "lensType") == 0 && io.readToken(value) == 0;
    if (!readable) {
        showAlert(kAnimVersionIncompatible);
        return -1;
    }
    // Reads until all three pushed objects are closed, or until the end of the file.
    while (io.depth() > depth) {
        int result = io.readNextCommand();
        showStreamMessage();
        if (result == kStreamEnd) break;
        if (result != kStreamOk) return result;
    }
    return 0;
}

const char kPresetOverlapQuestion[] =
    "\rThe selected animation preset will overlap existing animation segments.\r\rWould you "
    "like to clear the existing segments\ror scale the incoming animation to fit in the open "
    "space?";

int applyPresetTrack(AnimTrack& target, AnimTrack& preset, double currentFrame,
                     const std::function<int(const char* question)>& ask) {
    // offset shifts the preset so its first segment starts at the current frame: a preset starting
    // at 20 placed at frame 100 has offset 80.
    const int current = static_cast<int>(currentFrame);
    const int count = preset.segmentCount();
    const int first = count > 0 ? preset.segment(0)->startFrame() : 0;
    const int offset = static_cast<int>(currentFrame - first);
    double scale = 1.0;
    if (count > 0) {
        // end is the shifted last frame. The preset overlaps if the segment before the current
        // frame reaches it, or if the next segment starts at or before end.
        const int end = preset.segment(count - 1)->endFrame() + offset;
        AnimTrackSegment* before = target.findSegment(current, true, nullptr);
        AnimTrackSegment* after = target.findSegment(current, false, nullptr);
        bool overlaps = (before != nullptr && before->endFrame() >= current) ||
                        (after != nullptr && after->startFrame() <= end);
        if (overlaps) {
            // Without an ask callback an overlap counts as cancel.
            switch (ask ? ask(kPresetOverlapQuestion) : kOverlapCancel) {
                case kOverlapClear: {
                    // The objects are left where the first pose holds them.
                    for (int i = 0; i < target.segmentCount(); ++i) {
                        AnimTrackSegment* s = target.segment(i);
                        if (!s->isTransition() && s->startFrame() >= 0) {
                            s->evaluate(s->startFrame(), 0, 0);
                            break;
                        }
                    }
                    while (target.segmentCount() > 0) target.removeSegment(0);
                    break;
                }
                case kOverlapScale: {
                    // space counts the frames strictly between the current frame and the next
                    // segment. Every incoming segment needs at least one frame, and with no next
                    // segment space is 0, so scaling is refused.
                    int space = after != nullptr ? after->startFrame() - current - 1 : 0;
                    if (space < count) {
                        showAlert("\rSorry. Not enough space to scale all incoming segments.");
                        return 0;
                    }
                    // With the current frame at 100, the shifted preset ending at 160 and the next
                    // segment at 131, space is 30 and scale is 30/60 = 0.5.
                    scale = end != current ? static_cast<double>(space) / (end - current) : 1.0;
                    break;
                }
                case kOverlapCancel:
                    return 0;
                default:
                    break;
            }
        }
    }

    bool skipped = false;
    for (int k = 0; k < count; ++k) {
        AnimTrackSegment& source = *preset.segment(k);
        GrowArray<SceneMember*> held, units, bound;
        // Collected again for every segment, so each segment maps its elements onto the animation
        // units the target holds at the current frame, including those placed by earlier segments.
        target.collectObjects(held, currentFrame, false);
        for (SceneMember* member : held)
            if (auto* object = dynamic_cast<Object*>(member); object && object->isAnimationUnit())
                units.append(member);
        source.mapPresetElements(bound, units);
        // Frames are scaled about the current frame: a shifted start of 140 at scale 0.5 gives
        // (140 − 100)·0.5 + 100 = 120, truncated to an int.
        int start = static_cast<int>((source.startFrame() + offset - current) * scale + current);
        int end = static_cast<int>((source.endFrame() + offset - current) * scale + current);
        // If a segment already holds the start frame, the new one starts just after it, and its
        // end is raised to at least that start.
        if (AnimTrackSegment* holder = target.segmentAtFrame(start, nullptr)) {
            start = holder->endFrame() + 1;
            end = std::max(end, start);
        }
        GrowArray<SceneMember*> none;
        int inserted = target.insertSegment(bound, none, source.isTransition() ? 1 : 0, start, end,
                                            nullptr, nullptr);
        // Success is judged by finding a segment of the same type at the start frame.
        AnimTrackSegment* placed = inserted >= 0 ? target.segmentAtFrame(start, nullptr) : nullptr;
        if (placed == nullptr || placed->isTransition() != source.isTransition()) {
            showAlert("\rSome segments were skipped due to lack of space after scaling.");
            skipped = true;
            continue;
        }
        if (auto* transition = dynamic_cast<AnimTransition*>(placed))
            transition->copySettingsFrom(static_cast<AnimTransition&>(source));
        else if (auto* pose = dynamic_cast<AnimPose*>(placed))
            pose->copySettingsFrom(static_cast<AnimPose&>(source));
        // The settings copies took the preset's parent handle, which names a
        // member of the preset's scene: it is looked up here by name.
        SceneMember* parent = source.parentNode();
        SceneMember* local = nullptr;
        if (parent != nullptr) {
            // The first object in the target scene with the parent's name wins; if none matches,
            // the segment gets no parent.
            for (int i = 0; i < target.scene()->objectCount() && local == nullptr; ++i)
                if (std::strcmp(target.scene()->objectAt(i)->name(), parent->name()) == 0)
                    local = target.scene()->objectAt(i);
        }
        NameHandle handle = local != nullptr ? local->nameHandle() : NameHandle();
        placed->setParentNode(local != nullptr ? &handle : nullptr, source.parentMatrix(),
                              source.parentFlag());
        placed->applyPresetValues(source);
        placed->setSelected(false);
        placed->setMarked(false);
        // Once any segment has been skipped, each later placed segment shows the alert again and
        // gets no groups.
        if (skipped) {
            showAlert("\rSome segments were skipped due to lack of space after scaling.");
            continue;
        }
        for (const AnimGroup* group : source.groups()) {
            GrowArray<SceneMember*> members;
            // Groups are rebuilt from the members their preset elements resolve to in the target
            // scene.
            group->resolvePresetElements(target.scene(), members);
            placed->makeGroup(target.scene(), group->groupNodeName(), members, group->groupType());
        }
    }
    // Returns 0 whenever the prompt is passed; skipped segments are reported only through alerts.
    return 0;
}
