/*
 * Drives an animated profile sequence, which is a list of profile names with a start frame, a
 * change counter, a cycle option and a random seed. The sequence picks one profile per frame,
 * using a frame count and current frame shared by the whole program. currentIndex maps the current
 * frame to a list position and currentProfile resolves that position to a member. The outline,
 * bounds, stamp and flattening queries forward to that member. Each SwitchPort forwards to the
 * same-named port of the shown profile, and linkPorts, run for every animated profile of the
 * current scene whenever the frame is set, retargets them. Copies rebuild the name references in
 * the target scene, and the command handlers write and read the settings followed by the names.
 */
#include "extrusion/profiles/profile_sequence.h"

#include <cstring>

#include "core/random_unit.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/level_slots.h"
#include "scene/files/member_copy.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"

namespace {

// The sequence frame count and frame of the whole program (main thread only).
int sequenceTotalFrames = 30;
int sequenceCurrentFrame = 0;

// Word code - 1 names cycle code; a code outside 1..8 writes as "LOOP" and an unknown word reads
// as Loop.
const char* const kCycleWords[] = {
    "PLAY_ONCE",         "PLAY_THEN_HOLD",         "LOOP",        "PING_PONG", "RANDOMIZE",
    "REVERSE_PLAY_ONCE", "REVERSE_PLAY_THEN_HOLD", "REVERSE_LOOP"};

// The draws a block position may take before it settles for the lowest free
// profile index: a random chain that cycles without reaching every index
// would otherwise never end.
constexpr int kMaxDrawsPerPosition = 10000;

}  // namespace

const char* cycleOptionWord(CycleOption option) {
    int code = static_cast<int>(option);
    return code >= 1 && code <= 8 ? kCycleWords[code - 1] : "LOOP";
}

CycleOption cycleOptionFromWord(const char* word) {
    for (int code = 1; code <= 8; ++code)
        if (std::strcmp(word, kCycleWords[code - 1]) == 0) return static_cast<CycleOption>(code);
    return CycleOption::Loop;
}

bool ProfileM::SwitchPort::isValid() {
    OutputPort* port = target();
    // Without a target, a port reports valid and also reports an unconnected input.
    return port != nullptr ? port->isValid() : true;
}

bool ProfileM::SwitchPort::hasUnconnectedInput() const {
    OutputPort* port = target();
    return port != nullptr ? port->hasUnconnectedInput() : true;
}

void ProfileM::SwitchPort::setSettings(const Settings& settings) {
    // The settings stay on this port too, so setTarget can pass them on to a later target.
    OutputPort::setSettings(settings);
    if (OutputPort* port = target()) port->setSettings(settings);
}

void* ProfileM::SwitchPort::evaluateWith(const Settings& settings) {
    setSettings(settings);
    return evaluate();
}

void* ProfileM::SwitchPort::evaluate() {
    OutputPort* port = target();
    return port != nullptr ? port->evaluate() : nullptr;
}

OutputPort* ProfileM::SwitchPort::target() const {
    return target_ != nullptr ? target_->sourcePort() : nullptr;
}

void ProfileM::SwitchPort::setTarget(SceneMember& member, const char* portName) {
    // Each call builds a fresh link, replacing any earlier one.
    target_ = std::make_unique<PortLink>("Target", nullptr);
    target_->connect(member.nameHandle(), portName);
    if (target() != nullptr && settings() != nullptr) target()->setSettings(*settings());
    touch();
}

void ProfileM::SwitchPort::clearTarget() {
    if (target_ == nullptr) return;
    target_.reset();
    touch();
}

ProfileM::ProfileM(Scene* scene, const char* name) : Profile(scene, name, ProfileKind::Animated) {}

ProfileM::ProfileM(Scene* scene, const char* name, const ProfileM& source)
    : Profile(scene, name, ProfileKind::Animated) {
    copySettings(source);
    // Names are bound in this scene's name table, so they refer to this scene's members by name.
    for (const NameHandle& ref : source.profiles_) appendProfileByName(ref.name());
}

ProfileM::ProfileM(Scene* scene, const ProfileM& source, int mode) : Profile(scene, source, mode) {
    copySettings(source);
    settleReferences(source, mode, false);
}

void ProfileM::assign(const ProfileM& source, int mode) {
    if (this == &source) return;
    copySettings(source);
    settleReferences(source, mode, true);
}

void ProfileM::copySettings(const ProfileM& source) {
    startFrame_ = source.startFrame_;
    showBeforeStart_ = source.showBeforeStart_;
    changeCounter_ = source.changeCounter_;
    cycleOption_ = source.cycleOption_;
    randomSeed_ = source.randomSeed_;
}

// Each reference is rebuilt in the target scene: mode 5 keeps it as it is,
// a dangling one becomes "defaultProfileI", a missing profile (or any in
// mode 2) is copied, modes 1, 3 and 4 take the target's member of that name,
// mode 0 shares it within one scene and otherwise overwrites the target's
// member from the source profile.
void ProfileM::settleReferences(const ProfileM& source, int mode, bool assigning) {
    // The scene is taken as SceneX to reach its name table, its profile search and member copying.
    auto& target = *static_cast<SceneX*>(scene());
    GrowArray<NameHandle> settled;
    for (const NameHandle& ref : source.profiles_) {
        auto* profile = static_cast<SceneMember*>(ref.member());
        const char* name = ref.name();
        // A constructor copy in mode 5 keeps the name alone, whether or not the source resolved
        // it. When assigning, mode 5 falls through to the rules below.
        if (mode == 5 && !assigning) {
            settled.append(NameHandle(&target.nameTable(), name));
            continue;
        }
        if (profile == nullptr) {
            settled.append(NameHandle(&target.nameTable(), "defaultProfileI"));
            continue;
        }
        SceneMember* found = target.findProfile(name);
        SceneMember* chosen = found;
        if (mode == 2 || found == nullptr) {
            // A copy made while assigning uses copy mode 1 for mode 4 and 0 otherwise; a
            // constructor copy passes its own mode.
            int copyMode = assigning ? (mode == 4 ? 1 : 0) : mode;
            chosen = copyMemberInto(target, *profile, copyMode);
        } else if (mode == 0 && profile->scene() != &target) {
            auto* from = dynamic_cast<ProfileI*>(profile);
            auto* into = dynamic_cast<ProfileI*>(found);
            if (from != nullptr && into != nullptr) into->assign(*from);
        }
        // A failed copy still keeps the name, bound in the target scene.
        settled.append(chosen != nullptr ? chosen->nameHandle()
                                         : NameHandle(&target.nameTable(), name));
    }
    profiles_ = std::move(settled);
    // Resetting the shown index makes the next currentProfile report an edit on whatever it shows.
    shownIndex_ = -1;
}

void ProfileM::appendProfile(const SceneMember& member) {
    profiles_.append(member.nameHandle());
}

void ProfileM::appendProfileByName(const char* name) {
    profiles_.append(NameHandle(&scene()->nameTable(), name));
}

int ProfileM::setStartFrame(int frame) {
    // The start frame must lie below the shared frame count; with 30 frames it may be 0 to 29.
    if (frame < 0 || frame >= sequenceTotalFrames) return -1;
    startFrame_ = frame;
    return 0;
}

// A counter below 1 would divide by zero in the index rule.
int ProfileM::setChangeCounter(int frames) {
    changeCounter_ = frames < 1 ? 1 : frames;
    // Only a random sequence rebuilds its order now; the other options do not use one.
    if (cycleOption_ == CycleOption::Randomize) {
        randomOrder_.count = 0;
        buildRandomOrder();
    }
    return 0;
}

void ProfileM::setRandomSeed(int seed) {
    randomSeed_ = seed;
    // The order is rebuilt lazily the next time currentIndex needs it.
    randomOrder_.count = 0;
}

int ProfileM::totalFrames() {
    return sequenceTotalFrames;
}

int ProfileM::currentFrame() {
    return sequenceCurrentFrame;
}

void ProfileM::setTotalFrames(int frames) {
    sequenceTotalFrames = frames;
    // The current frame is clamped down to the new count and may equal it.
    if (sequenceCurrentFrame > frames) sequenceCurrentFrame = frames;
}

void ProfileM::setCurrentFrame(int frame) {
    // A negative frame leaves the current frame unchanged but still relinks the ports.
    if (frame >= 0)
        sequenceCurrentFrame = frame > sequenceTotalFrames ? sequenceTotalFrames : frame;
    SceneX* scene = currentScene();
    if (scene == nullptr) return;
    for (int i = 0; i < scene->profileCount(); ++i) {
        auto* profile = static_cast<Profile*>(scene->profileAt(i));
        // Each animated profile retargets its ports to the profile it now shows.
        if (profile->profileKind() == ProfileKind::Animated) profile->linkPorts();
    }
}

void ProfileM::resetFrames() {
    sequenceTotalFrames = 30;
    sequenceCurrentFrame = 0;
}

void ProfileM::buildRandomOrder() {
    // An order that is already built is kept; setRandomSeed and setChangeCounter empty it to force
    // a rebuild.
    if (randomOrder_.count > 0) return;
    int n = profiles_.count;
    if (n <= 0) return;
    int c = changeCounter_ < 1 ? 1 : changeCounter_;
    int block = n * c;
    // The chain is seeded with the seed plus one, and its first value is skipped before any draw.
    RandomUnitChain chain(randomSeed_ + 1);
    chain.next();
    // Blocks of n times c frames cover the frame count, with the last block rounded up. With 3
    // profiles, a counter of 2 and 30 frames there are 5 blocks of 6 frames, each showing every
    // index once for 2 frames.
    for (int b = 0; b < sequenceTotalFrames; b += block) {
        for (int p = 0; p < block; p += c) {
            auto used = [&](int r) {
                // Stepping by c from the block start visits one entry per position already filled
                // in this block, so no index repeats within a block.
                for (int k = b; k < randomOrder_.count; k += c)
                    if (randomOrder_[k] == r) return true;
                return false;
            };
            int r = -1;
            for (int draw = 0; draw < kMaxDrawsPerPosition && r < 0; ++draw) {
                // The scaled draw is truncated, and the range check discards any value that lands
                // outside 0..n-1.
                int candidate = static_cast<int>(chain.next() * n);
                if (candidate >= 0 && candidate < n && !used(candidate)) r = candidate;
            }
            // When the draws run out, the lowest index not yet used in the block is taken.
            for (int k = 0; r < 0 && k < n; ++k)
                if (!used(k)) r = k;
            for (int k = 0; k < c; ++k) randomOrder_.append(r);
        }
    }
}

// Sequences with no profiles show none; a change counter below 1 counts as
// 1; a single profile under PING_PONG is shown all the time; a random order
// is read modulo its length (the frame may lie beyond the frames it was
// built for).
int ProfileM::currentIndex() {
    int n = profiles_.count;
    if (n <= 0) return -1;
    int f = sequenceCurrentFrame;
    int s = startFrame_;
    int c = changeCounter_ < 1 ? 1 : changeCounter_;
    auto randomAt = [&](int frame) {
        buildRandomOrder();
        if (randomOrder_.count == 0 || frame < 0) return -1;
        return randomOrder_[frame % randomOrder_.count];
    };
    int index = -1;
    // Before the start frame, and only when showBeforeStart_ is set, the sequence shows its
    // opening profile. That is the random order's entry at the start frame, the last profile for
    // the reverse options, and the first profile otherwise.
    if (f < s) {
        if (!showBeforeStart_) return -1;
        switch (cycleOption_) {
            case CycleOption::Randomize:
                index = randomAt(s);
                break;
            case CycleOption::ReversePlayOnce:
            case CycleOption::ReversePlayThenHold:
            case CycleOption::ReverseLoop:
                index = n - 1;
                break;
            default:
                index = 0;
                break;
        }
    } else {
        // Example: start 10, counter 5, 3 profiles and frame 27 give step 3, q 1 and r 0. LOOP
        // shows 0, PLAY_ONCE shows nothing, PLAY_THEN_HOLD holds 2 and REVERSE_LOOP shows 2.
        int step = (f - s) / c;
        // PING_PONG turns around every n - 1 steps, so the end profiles are not repeated: with 3
        // profiles, steps 0 to 4 show 0, 1, 2, 1, 0.
        int m = cycleOption_ == CycleOption::PingPong ? n - 1 : n;
        if (m <= 0) return 0;
        int q = step / m, r = step % m;
        switch (cycleOption_) {
            case CycleOption::PlayOnce:
                index = q == 0 ? r : -1;
                break;
            case CycleOption::PlayThenHold:
                index = q == 0 ? r : n - 1;
                break;
            case CycleOption::Loop:
                index = r;
                break;
            case CycleOption::PingPong:
                index = q % 2 == 0 ? r : m - r;
                break;
            case CycleOption::Randomize:
                // The random order is indexed by the absolute frame, not by the frame counted from
                // the start.
                index = randomAt(f);
                break;
            case CycleOption::ReversePlayOnce:
                index = q == 0 ? n - 1 - r : -1;
                break;
            case CycleOption::ReversePlayThenHold:
                index = q == 0 ? n - 1 - r : 0;
                break;
            case CycleOption::ReverseLoop:
                index = n - 1 - r;
                break;
        }
    }
    // Any index outside the list reads as none, including the -1 of a finished PLAY_ONCE.
    return index >= 0 && index < n ? index : -1;
}

Profile* ProfileM::currentProfile() {
    int index = currentIndex();
    Profile* profile = nullptr;
    if (index >= 0) {
        auto* member = static_cast<SceneMember*>(profiles_[index].member());
        // A sequence never shows itself (a reference loop read from a file).
        if (member != nullptr && member != this && member->memberType() == MemberType::Profile)
            profile = static_cast<Profile*>(member);
    }
    // Moving to a new index reports an edit on the newly shown profile. The index is stored even
    // when nothing resolves, so each switch is reported once.
    if (index != shownIndex_ && profile != nullptr) profile->outlineEdited();
    shownIndex_ = index;
    return profile;
}

const char* ProfileM::currentFilename() {
    auto* file = dynamic_cast<ProfileI*>(currentProfile());
    // Null when no profile is shown or the shown one is not a ProfileI.
    return file != nullptr ? file->filename().c_str() : nullptr;
}

void ProfileM::setCurrentFilename(const char* path) {
    if (auto* file = dynamic_cast<ProfileI*>(currentProfile())) file->setFilename(path);
}

ProfileM::SwitchPort& ProfileM::switchPort(DetailLevel level) {
    // levelSlot's result picks among the three flattened ports in this order.
    SwitchPort* ports[] = {&preview2DFlattened_, &previewFlattened_, &renderFlattened_};
    return *ports[levelSlot(level)];
}

void ProfileM::linkPorts() {
    SwitchPort* ports[] = {&profilePort_,        &renderFlattened_, &previewFlattened_,
                           &preview2DFlattened_, &renderBounds_,    &previewBounds_,
                           &preview2DBounds_};
    Profile* shown = currentProfile();
    // A port already aimed at the shown profile's same-named port is left alone, so retargeting
    // happens only on a switch. With no shown profile, or no port of that name, the port is
    // cleared.
    for (SwitchPort* port : ports) {
        if (shown == nullptr) {
            port->clearTarget();
            continue;
        }
        OutputPort* wanted = shown->findPort(port->name());
        if (wanted != nullptr && wanted != port->target())
            port->setTarget(*shown, port->name());
        else if (wanted == nullptr)
            port->clearTarget();
    }
}

uint64_t ProfileM::changeStamp() {
    Profile* profile = currentProfile();
    return profile != nullptr ? profile->changeStamp() : 0;
}

void ProfileM::outlineEdited() {
    Profile::outlineEdited();
    // Both the sequence and the profile it shows report the edit.
    if (Profile* profile = currentProfile()) profile->outlineEdited();
}

InputProfile2* ProfileM::inputProfile() {
    Profile* profile = currentProfile();
    return profile != nullptr ? profile->inputProfile() : nullptr;
}

ProfileGeometry* ProfileM::flattenedOutline(bool applyPointModifications, bool applyMirror,
                                            bool orientBottomToTop, double tolerance,
                                            double cornerAngle, uint64_t* stampOut) {
    Profile* profile = currentProfile();
    if (profile == nullptr) return nullptr;
    return profile->flattenedOutline(applyPointModifications, applyMirror, orientBottomToTop,
                                     tolerance, cornerAngle, stampOut);
}

ProfileGeometry* ProfileM::flattenedOutlineBySteps(bool applyPointModifications, bool applyMirror,
                                                   int steps, double cornerAngle,
                                                   bool keepStepJoins, uint64_t* stampOut) {
    Profile* profile = currentProfile();
    if (profile == nullptr) return nullptr;
    return profile->flattenedOutlineBySteps(applyPointModifications, applyMirror, steps,
                                            cornerAngle, keepStepJoins, stampOut);
}

Box2D ProfileM::bounds2D() {
    Profile* profile = currentProfile();
    if (profile != nullptr) return profile->bounds2D();
    Box2D zero;
    // Without a shown profile the bounds collapse to the origin.
    zero.minX = zero.maxX = zero.minY = zero.maxY = 0.0;
    return zero;
}

ProfileGeometry* ProfileM::flattenedGeometry(DetailLevel level) {
    // The outline is read through the level's switch port rather than by asking the shown profile
    // directly.
    return static_cast<ProfileGeometry*>(switchPort(level).value());
}

void ProfileM::markForWrite() {
    setWriteMark(true);
    for (const NameHandle& ref : profiles_) {
        auto* member = static_cast<SceneMember*>(ref.member());
        // The sequence itself is skipped to break a self-reference; every profile it names is
        // marked too.
        if (member != nullptr && member != this) member->markForWrite();
    }
}

int ProfileM::writeCommands(CommandIO& io) {
    int result = writeMemberLines(io);
    if (result != 0) return result;
    io.writeFormatted("startFrame %d\n", startFrame_);
    // This line must follow startFrame, whose reading overwrites the frame count.
    io.writeFormatted("totalFrames %d\n", sequenceTotalFrames);
    io.writeFormatted("changeCounter %d\n", changeCounter_);
    io.writeFormatted("cycleOption \"%s\"\n", cycleOptionWord(cycleOption_));
    io.writeFormatted("randomSeed %d\n", randomSeed_);
    // The returned status is that of this line, or of the last profileName line when there are
    // names.
    result = io.writeFormatted("showBeforeStart %d\n", showBeforeStart_ ? 1 : 0);
    for (const NameHandle& ref : profiles_)
        result = io.writeFormatted("profileName \"%s\"\n", escapeQuotes(ref.name()).c_str());
    return result;
}

const KeywordTable& ProfileM::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"profileName", keywordHandler<ProfileM, &ProfileM::profileNameCommand>},
            {"startFrame", keywordHandler<ProfileM, &ProfileM::startFrameCommand>},
            {"totalFrames", keywordHandler<ProfileM, &ProfileM::totalFramesCommand>},
            {"showBeforeStart", keywordHandler<ProfileM, &ProfileM::showBeforeStartCommand>},
            {"changeCounter", keywordHandler<ProfileM, &ProfileM::changeCounterCommand>},
            {"cycleOption", keywordHandler<ProfileM, &ProfileM::cycleOptionCommand>},
            {"randomSeed", keywordHandler<ProfileM, &ProfileM::randomSeedCommand>},
            {"end", keywordHandler<ProfileM, &ProfileM::endCommand>},
        });
    return table;
}

// The profile may be written after the sequence, so the name is bound as
// read and follows a rename that the same load gives it.
int ProfileM::profileNameCommand(CommandIO& io) {
    char name[kMaxNameLength + 1];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    appendProfileByName(scene()->loadedName(io, name).c_str());
    return kStreamOk;
}

// Reading a start frame sets the program-wide frame count to one past it
// (the "totalFrames" line that follows in a written block sets the count
// itself); a negative start frame is not stored.
int ProfileM::startFrameCommand(CommandIO& io) {
    int frame = 0;
    if (io.readInt(&frame) != 0) return kStreamError;
    // Example: "startFrame 40" sets the count to 41 and stores 40.
    setTotalFrames(frame + 1);
    if (frame >= 0) startFrame_ = frame;
    return kStreamOk;
}

int ProfileM::totalFramesCommand(CommandIO& io) {
    int frames = 0;
    if (io.readInt(&frames) != 0) return kStreamError;
    setTotalFrames(frames);
    return kStreamOk;
}

int ProfileM::showBeforeStartCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    showBeforeStart_ = on != 0;
    return kStreamOk;
}

int ProfileM::changeCounterCommand(CommandIO& io) {
    int frames = 0;
    if (io.readInt(&frames) != 0) return kStreamError;
    // A counter below 1 is stored as 1, and the line never fails here.
    return setChangeCounter(frames);
}

int ProfileM::cycleOptionCommand(CommandIO& io) {
    char word[kMaxNameLength + 1];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // An unknown word falls back to LOOP rather than failing the line.
    cycleOption_ = cycleOptionFromWord(word);
    return kStreamOk;
}

int ProfileM::randomSeedCommand(CommandIO& io) {
    int seed = 0;
    if (io.readInt(&seed) != 0) return kStreamError;
    setRandomSeed(seed);
    return kStreamOk;
}

int ProfileM::endCommand(CommandIO& io) {
    // The shown profile's Bezier runs are normalized once the block is read, before the shared end
    // handling.
    if (InputProfile2* outline = inputProfile()) outline->normalizeBezierRuns();
    return endBlockHandler(io, *this);
}
