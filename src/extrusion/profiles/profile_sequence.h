// Animated profile sequences: a profile without an outline of its own that
// names a list of profiles (typically the layers of one imported file) and
// shows one of them at a time, chosen from the program-wide sequence frame
// by a cycle option. Whatever reads a profile (a face, a bevel) may refer to
// a sequence and then sees the outline of the profile of the current frame.
#pragma once

#include <memory>

#include "core/grow_array.h"
#include "extrusion/profiles/profile.h"

// The frame-to-profile rules, by their stored codes.
enum class CycleOption : int {
    PlayOnce = 1,
    PlayThenHold = 2,
    Loop = 3,
    PingPong = 4,
    Randomize = 5,
    ReversePlayOnce = 6,
    ReversePlayThenHold = 7,
    ReverseLoop = 8,
};

// "PLAY_ONCE" ... "REVERSE_LOOP"; "LOOP" for a value outside the list.
const char* cycleOptionWord(CycleOption option);
// The option of a word; LOOP for any other word.
CycleOption cycleOptionFromWord(const char* word);

class ProfileM : public Profile {
public:
    // A port that computes nothing itself and forwards every evaluation to
    // its target, a port of the profile shown (not owned; the link drops it
    // when that port goes away).
    class SwitchPort : public OutputPort {
    public:
        SwitchPort(const char* name, SceneMember* owner) : OutputPort(name, owner) {}
        bool compute(const Settings*) override { return false; }
        void* output() override { return nullptr; }
        bool isValid() override;
        bool hasUnconnectedInput() const override;
        void setSettings(const Settings& settings) override;
        void* evaluateWith(const Settings& settings) override;
        void* evaluate() override;

        OutputPort* target() const;
        // Follows the port of that name of member; a fresh stamp tells the
        // consumers that their source changed.
        void setTarget(SceneMember& member, const char* portName);
        void clearTarget();

    private:
        // Not an input of this port: touching a switch must not touch the
        // profile it shows.
        std::unique_ptr<PortLink> target_;
    };

    // For reading: the defaults (show before start, start frame 0, change
    // counter 1, LOOP, seed 1), no profiles.
    ProfileM(Scene* scene, const char* name);
    // A new sequence with source's references (by name) and settings.
    ProfileM(Scene* scene, const char* name, const ProfileM& source);
    // A copy into a scene; the references are settled there by mode.
    ProfileM(Scene* scene, const ProfileM& source, int mode);

    const char* className() const override { return "ProfileM"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // Marks the sequence and every profile it names that exists.
    void markForWrite() override;
    // Points the switch ports at the ports of the current profile.
    void linkPorts() override;

    uint64_t changeStamp() override;
    void outlineEdited() override;
    InputProfile2* inputProfile() override;
    ProfileGeometry* flattenedOutline(bool applyPointModifications, bool applyMirror,
                                      bool orientBottomToTop, double tolerance, double cornerAngle,
                                      uint64_t* stampOut) override;
    ProfileGeometry* flattenedOutlineBySteps(bool applyPointModifications, bool applyMirror,
                                             int steps, double cornerAngle, bool keepStepJoins,
                                             uint64_t* stampOut) override;
    // The current profile's box; four zeros without one.
    Box2D bounds2D() override;
    ProfileGeometry* flattenedGeometry(DetailLevel level) override;

    // The settings and references of source, settled by mode (0 or 4); a
    // random order built before stays.
    void assign(const ProfileM& source, int mode);
    void assignFrom(const ProfileM& source, int mode) { assign(source, mode); }

    void appendProfile(const SceneMember& member);
    // The member may come later.
    void appendProfileByName(const char* name);
    void clearProfiles() { profiles_.count = 0; }
    int profileCount() const { return profiles_.count; }
    const NameHandle& profileName(int i) const { return profiles_[i]; }

    int startFrame() const { return startFrame_; }
    // -1 for a frame outside 0 .. totalFrames - 1.
    int setStartFrame(int frame);
    bool showBeforeStart() const { return showBeforeStart_; }
    void setShowBeforeStart(bool on) { showBeforeStart_ = on; }
    int changeCounter() const { return changeCounter_; }
    // Held to 1 or more; under RANDOMIZE the random order is built again.
    int setChangeCounter(int frames);
    CycleOption cycleOption() const { return cycleOption_; }
    void setCycleOption(CycleOption option) { cycleOption_ = option; }
    int randomSeed() const { return randomSeed_; }
    // Drops the random order; it is built again when next needed.
    void setRandomSeed(int seed);
    const GrowArray<int>& randomOrder() const { return randomOrder_; }

    // The index of the profile the current frame shows; -1 for none.
    int currentIndex();
    // That profile, or null. When the index differs from the one shown last,
    // the profile is told its outline changed, so everything built from it
    // is rebuilt.
    Profile* currentProfile();
    // The file name of the current profile when it is a file profile, or null.
    const char* currentFilename();
    void setCurrentFilename(const char* path);
    // Fills the random order when it is empty: blocks of profileCount x
    // changeCounter frames, each a random permutation of the profiles with
    // every profile held for changeCounter frames, covering totalFrames.
    void buildRandomOrder();

    // The sequence frame count and the sequence frame, shared by every
    // sequence of the program.
    static int totalFrames();
    static int currentFrame();
    // Lowers the current frame to the new count when it is above it.
    static void setTotalFrames(int frames);
    // Held to 0 .. totalFrames (a negative frame changes nothing); every
    // sequence of the current scene then relinks its ports.
    static void setCurrentFrame(int frame);
    // Back to 30 frames and frame 0, for tests.
    static void resetFrames();

private:
    SwitchPort& switchPort(DetailLevel level);
    void copySettings(const ProfileM& source);
    void settleReferences(const ProfileM& source, int mode, bool assigning);

    int profileNameCommand(CommandIO& io);
    int startFrameCommand(CommandIO& io);
    int totalFramesCommand(CommandIO& io);
    int showBeforeStartCommand(CommandIO& io);
    int changeCounterCommand(CommandIO& io);
    int cycleOptionCommand(CommandIO& io);
    int randomSeedCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    GrowArray<NameHandle> profiles_;
    GrowArray<int> randomOrder_;
    bool showBeforeStart_ = true;
    int startFrame_ = 0;
    int changeCounter_ = 1;
    CycleOption cycleOption_ = CycleOption::Loop;
    int randomSeed_ = 1;
    int shownIndex_ = -1;

    SwitchPort profilePort_{"Profile", this};
    SwitchPort preview2DFlattened_{"Preview2DFlattenedProfile", this};
    SwitchPort previewFlattened_{"PreviewFlattenedProfile", this};
    SwitchPort renderFlattened_{"RenderFlattenedProfile", this};
    SwitchPort preview2DBounds_{"Preview2DBounds", this};
    SwitchPort previewBounds_{"PreviewBounds", this};
    SwitchPort renderBounds_{"RenderBounds", this};
};
