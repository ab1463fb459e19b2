// The time base of a scene: its frame range, the current time, the ranges of
// the timeline and the frame rate. Every scene owns one, named "Animation
// Globals", and writes its block only when something changed it.
#pragma once

#include "scene/members/time_base.h"

class AnimGlobals : public TimeBase {
public:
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

    bool isModified() const override { return modified_; }
    void setModified(bool on) { modified_ = on; }

    int frameStart() const { return frameStart_; }
    int frameEnd() const { return frameEnd_; }
    double currentFrame() const { return currFrame_; }
    double framesPerSecond() const { return framesPerSecond_; }
    // Each setter marks the time base modified.
    void setFrameStart(int frame);
    void setFrameEnd(int frame);
    void setCurrentFrame(double frame);

private:
    template <int AnimGlobals::*Field>
    static int intCommand(CommandIO& io, CommandEnabler& target);
    template <double AnimGlobals::*Field>
    static int doubleCommand(CommandIO& io, CommandEnabler& target);
    static int framesPerSecondCommand(CommandIO& io, CommandEnabler& target);
    static int displayAsFramesCommand(CommandIO& io, CommandEnabler& target);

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
