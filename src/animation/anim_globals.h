// The time base of a scene: its frame range, the current time, the ranges of
// the timeline, the frame rate and the two motion-blur settings, and the
// conversions between frame counts and timecode text. Every scene owns one,
// named "Animation Globals", and writes its block only when something
// changed it.
#pragma once

#include "scene/model/time_base.h"

class AnimGlobals : public TimeBase {
public:
    // The defaults: frames 0..300, work range 0..0, visible range 0..300,
    // 30 frames per second, one motion-blur pass, shutter 180 degrees.
    AnimGlobals(Scene* scene, const char* name);

    // Every value of other and its modified flag.
    AnimGlobals& copyValuesFrom(const AnimGlobals& other);
    void assignFrom(const AnimGlobals& other, int) { copyValuesFrom(other); }

    const char* className() const override { return "AnimGlobals"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::AnimGlobals; }
    void markForWrite() override { setWriteMark(true); }
    // The nine lines of the block (the motion-blur values are stored with
    // the project settings, not here).
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Every field back to its default (not modified).
    void initDefaults();

    bool isModified() const override { return modified_; }
    int setModified(bool on) {
        modified_ = on;
        return 0;
    }

    // Each setter stores its value, marks the time base modified and returns
    // 0. No setter checks ranges or the order of start and end.
    int getFrameStart() const { return frameStart_; }
    // The work start follows when it equalled the old start.
    int setFrameStart(int frame);
    int getFrameEnd() const { return frameEnd_; }
    int setFrameEnd(int frame) { return store(frameEnd_, frame); }
    double getCurrentFrame() const { return currFrame_; }
    int setCurrentFrame(double frame) { return store(currFrame_, frame); }
    int getWorkFrameStart() const { return workFrameStart_; }
    int setWorkFrameStart(int frame) { return store(workFrameStart_, frame); }
    int getWorkFrameEnd() const { return workFrameEnd_; }
    int setWorkFrameEnd(int frame) { return store(workFrameEnd_, frame); }
    int getVisibleFrameStart() const { return visibleFrameStart_; }
    int setVisibleFrameStart(int frame) { return store(visibleFrameStart_, frame); }
    int getVisibleFrameEnd() const { return visibleFrameEnd_; }
    int setVisibleFrameEnd(int frame) { return store(visibleFrameEnd_, frame); }
    float getFramesPerSecond() const { return framesPerSecond_; }
    // Every conversion divides by the rate: a rate that is not above 0 (or
    // not a number) is refused with -1 and changes nothing.
    int setFramesPerSecond(float fps);
    bool getDisplayAsFrames() const { return displayAsFrames_; }
    int setDisplayAsFrames(bool on) { return store(displayAsFrames_, on); }
    int getMotionBlurPasses() const { return motionBlurPasses_; }
    int setMotionBlurPasses(int passes) { return store(motionBlurPasses_, passes); }
    double getMotionBlurShutter() const { return motionBlurShutter_; }
    int setMotionBlurShutter(double degrees) { return store(motionBlurShutter_, degrees); }

    // The frame count of a timecode text ("h:m:s:f", or digits alone taken
    // in pairs from the right: "1234" is 12 seconds and 34 frames). Any
    // non-digit separates fields; fields have no range limits. A text of
    // more than 63 characters, or a field of more than 15 digits, is refused
    // with -1.
    int parseTimecode(const char* text) const;
    // The frame count of parseTimecode in seconds (-1 for a refused text).
    double parseTimecodeSeconds(const char* text) const;
    // Writes the timecode of frames into out (at least 64 bytes): the long
    // form, or any count of an hour or more, as "h:mm:ss:ff", else "mm:ss:ff"
    // from a minute on, else "ss:ff". Returns 0.
    int formatTimecode(int frames, char* out, bool longForm) const;
    // formatTimecode of trunc(fps x seconds + 0.5) frames.
    int formatSeconds(double seconds, char* out, bool longForm) const;

private:
    template <class T>
    int store(T& field, T value) {
        field = value;
        modified_ = true;
        return 0;
    }

    template <int AnimGlobals::*Field>
    static int intCommand(CommandIO& io, CommandEnabler& target);
    template <double AnimGlobals::*Field>
    static int doubleCommand(CommandIO& io, CommandEnabler& target);
    static int frameStartCommand(CommandIO& io, CommandEnabler& target);
    static int framesPerSecondCommand(CommandIO& io, CommandEnabler& target);
    static int displayAsFramesCommand(CommandIO& io, CommandEnabler& target);
    static int motionBlurPassesCommand(CommandIO& io, CommandEnabler& target);

    int frameStart_ = 0;
    int frameEnd_ = 300;
    double currFrame_ = 0.0;
    int workFrameStart_ = 0;
    int workFrameEnd_ = 0;
    int visibleFrameStart_ = 0;
    int visibleFrameEnd_ = 300;
    float framesPerSecond_ = 30.0f;
    bool displayAsFrames_ = false;
    int motionBlurPasses_ = 1;
    double motionBlurShutter_ = 180.0;
    bool modified_ = false;
};
