#include "animation/anim_globals.h"

#include <cmath>
#include <limits>

namespace {

// Frame numbers are written as reals ("frameStart 10.000000"); a value that
// does not fit an int reads as a bad value.
bool toFrame(double value, int* out) {
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

AnimGlobals::AnimGlobals(Scene* scene, const char* name)
    : TimeBase(scene, MemberType::AnimGlobals, name) {}

void AnimGlobals::setFrameStart(int frame) {
    if (workFrameStart_ == frameStart_) workFrameStart_ = frame;
    frameStart_ = frame;
    modified_ = true;
}

void AnimGlobals::setFrameEnd(int frame) {
    frameEnd_ = frame;
    modified_ = true;
}

void AnimGlobals::setCurrentFrame(double frame) {
    currFrame_ = frame;
    modified_ = true;
}

int AnimGlobals::writeCommands(CommandIO& io) {
    io.writeFormatted("frameStart %f\n", static_cast<double>(frameStart_));
    io.writeFormatted("frameEnd %f\n", static_cast<double>(frameEnd_));
    io.writeFormatted("currFrame %f\n", currFrame_);
    io.writeFormatted("workFrameStart %f\n", static_cast<double>(workFrameStart_));
    io.writeFormatted("workFrameEnd %f\n", static_cast<double>(workFrameEnd_));
    io.writeFormatted("visibleFrameStart %f\n", static_cast<double>(visibleFrameStart_));
    io.writeFormatted("visibleFrameEnd %f\n", static_cast<double>(visibleFrameEnd_));
    io.writeFormatted("framesPerSecond %f\n", static_cast<double>(framesPerSecond_));
    io.writeFormatted("displayAsFrames %d\n", displayAsFrames_ ? 1 : 0);
    return 0;
}

template <int AnimGlobals::*Field>
int AnimGlobals::intCommand(CommandIO& io, CommandEnabler& target) {
    double value = 0.0;
    int frame = 0;
    if (io.readDouble(&value) != 0 || !toFrame(value, &frame)) return kStreamError;
    auto& globals = static_cast<AnimGlobals&>(target);
    globals.*Field = frame;
    globals.modified_ = true;
    return kStreamOk;
}

template <double AnimGlobals::*Field>
int AnimGlobals::doubleCommand(CommandIO& io, CommandEnabler& target) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    auto& globals = static_cast<AnimGlobals&>(target);
    globals.*Field = value;
    globals.modified_ = true;
    return kStreamOk;
}

int AnimGlobals::framesPerSecondCommand(CommandIO& io, CommandEnabler& target) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    auto& globals = static_cast<AnimGlobals&>(target);
    globals.framesPerSecond_ = static_cast<float>(value);
    globals.modified_ = true;
    return kStreamOk;
}

int AnimGlobals::displayAsFramesCommand(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    auto& globals = static_cast<AnimGlobals&>(target);
    globals.displayAsFrames_ = value != 0;
    globals.modified_ = true;
    return kStreamOk;
}

const KeywordTable& AnimGlobals::keywords() {
    static const KeywordTable table({
        {"frameStart", intCommand<&AnimGlobals::frameStart_>},
        {"frameEnd", intCommand<&AnimGlobals::frameEnd_>},
        {"currFrame", doubleCommand<&AnimGlobals::currFrame_>},
        {"workFrameStart", intCommand<&AnimGlobals::workFrameStart_>},
        {"workFrameEnd", intCommand<&AnimGlobals::workFrameEnd_>},
        {"visibleFrameStart", intCommand<&AnimGlobals::visibleFrameStart_>},
        {"visibleFrameEnd", intCommand<&AnimGlobals::visibleFrameEnd_>},
        {"framesPerSecond", framesPerSecondCommand},
        {"displayAsFrames", displayAsFramesCommand},
        {"motionBlurPasses", intCommand<&AnimGlobals::motionBlurPasses_>},
        {"motionBlurShutter", doubleCommand<&AnimGlobals::motionBlurShutter_>},
        {"end", endBlockHandler},
    });
    return table;
}
