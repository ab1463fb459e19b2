/*
 * Implements the scene's time base: default values, copying, the setters that need checks,
 * conversion between frame counts and timecode text at the current rate, and the keyword table
 * that reads the block back. writeCommands emits nine lines, with the integer fields written as
 * reals, and the keyword handlers read them back with readDouble or readSwitch; the integer fields
 * are turned back into ints through toFrame. Every setter and every handler sets modified_, which
 * isModified reports, and initDefaults clears it.
 */
#include "animation/anim_globals.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Frame numbers are written as reals ("frameStart 10.000000"); a value that
// does not fit an int reads as a bad value.
bool toFrame(double value, int* out) {
    // NaN fails isfinite, and a value such as 3e9 is refused instead of being cast with undefined
    // behaviour; a fraction is truncated toward zero, so 10.9 reads as frame 10.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

AnimGlobals::AnimGlobals(Scene* scene, const char* name)
    : TimeBase(scene, MemberType::AnimGlobals, name) {
    // initDefaults assigns the same values as the member initializers, so a time base that is
    // reset later matches a freshly built one.
    initDefaults();
}

void AnimGlobals::initDefaults() {
    frameStart_ = 0;
    frameEnd_ = 300;
    currFrame_ = 0.0;
    workFrameStart_ = 0;
    workFrameEnd_ = 0;
    visibleFrameStart_ = 0;
    visibleFrameEnd_ = 300;
    framesPerSecond_ = 30.0f;
    displayAsFrames_ = false;
    motionBlurPasses_ = 1;
    motionBlurShutter_ = 180.0;
    modified_ = false;
}

// modified_ is copied too, so the copy reports modified exactly when other does.
AnimGlobals& AnimGlobals::copyValuesFrom(const AnimGlobals& other) {
    frameStart_ = other.frameStart_;
    frameEnd_ = other.frameEnd_;
    currFrame_ = other.currFrame_;
    workFrameStart_ = other.workFrameStart_;
    workFrameEnd_ = other.workFrameEnd_;
    visibleFrameStart_ = other.visibleFrameStart_;
    visibleFrameEnd_ = other.visibleFrameEnd_;
    framesPerSecond_ = other.framesPerSecond_;
    displayAsFrames_ = other.displayAsFrames_;
    motionBlurPasses_ = other.motionBlurPasses_;
    motionBlurShutter_ = other.motionBlurShutter_;
    modified_ = other.modified_;
    return *this;
}

int AnimGlobals::setFrameStart(int frame) {
    // The test reads frameStart_ before store changes it. With start 0 and work start 0,
    // setFrameStart(10) moves both to 10; with work start 5, the work start stays at 5.
    if (workFrameStart_ == frameStart_) workFrameStart_ = frame;
    return store(frameStart_, frame);
}

int AnimGlobals::setFramesPerSecond(float fps) {
    // Any comparison with NaN is false, so !(fps > 0) refuses NaN along with zero and negative
    // rates; isfinite refuses infinity.
    if (!(fps > 0.0f) || !std::isfinite(fps)) return -1;
    return store(framesPerSecond_, fps);
}

int AnimGlobals::parseTimecode(const char* text) const {
    // 63 characters, up to two inserted colons and the terminator fit the 66-byte buffer.
    constexpr size_t kMaxText = 63;
    constexpr int kMaxDigits = 15;
    size_t length = std::strlen(text);
    if (length > kMaxText) return -1;

    // Digits alone are taken in pairs from the right: a ':' goes after the
    // characters that stand 5 and 3 from the end.
    char buffer[kMaxText + 3];
    // Text that already has a colon is copied as it stands, terminator included.
    if (std::strchr(text, ':') != nullptr) {
        std::memcpy(buffer, text, length + 1);
    } else {
        size_t n = 0;
        for (size_t i = 0; i < length; ++i) {
            buffer[n++] = text[i];
            // For "1234" (length 4), i = 1 leaves 3 characters from the end, which gives "12:34";
            // "123456" becomes "12:34:56"; "1234567" becomes "123:45:67", so everything left of
            // the last four digits forms the minutes field.
            if (length - i == 5 || length - i == 3) buffer[n++] = ':';
        }
        buffer[n] = '\0';
        length = n;
    }

    // Fields from the right: frames, seconds, minutes, hours; every
    // non-digit and the start of the text end a field.
    double fields[4] = {0.0, 0.0, 0.0, 0.0};
    int field = 0;
    size_t end = length;  // one past the field's last digit
    while (field < 4) {
        size_t start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(buffer[start - 1]))) --start;
        if (end - start > static_cast<size_t>(kMaxDigits)) return -1;
        double value = 0.0;
        for (size_t k = start; k < end; ++k) value = value * 10.0 + (buffer[k] - '0');
        fields[field++] = value;
        // The parse ends at the start of the text; once four fields are read, anything further
        // left is ignored.
        if (start == 0) break;
        // Steps back over exactly one character, the separator, whatever it is.
        end = start - 1;  // step over the separator
    }
    double fps = framesPerSecond_;
    // Adding 0.5 before trunc rounds to the nearest frame. At 30 fps, "1:02:03:04" is 4 + 3·30 +
    // 2·60·30 + 1·3600·30 = 111694 frames.
    double frames = std::trunc(fields[0] + fields[1] * fps + (fields[2] * 60.0) * fps +
                               (fields[3] * 3600.0) * fps + 0.5);
    // Fields of up to 15 digits can make the double far larger than an int can hold, so such
    // counts are refused before the cast.
    if (frames > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(frames);
}

double AnimGlobals::parseTimecodeSeconds(const char* text) const {
    int frames = parseTimecode(text);
    // A refused text keeps its -1 sentinel as -1.0 instead of being divided by the rate.
    return frames < 0 ? -1.0 : frames / static_cast<double>(framesPerSecond_);
}

int AnimGlobals::formatTimecode(int frames, char* out, bool longForm) const {
    double fps = framesPerSecond_;
    int hours = static_cast<int>(std::trunc((frames / 60 / 60) / fps));
    double rest = frames - (hours * 3600.0) * fps;
    // For 1000 frames at 30 fps, hours is 0, minutes is trunc(1000/60/30) = 0, seconds is
    // trunc(1000/30) = 33 and frame is trunc(1000 − 990) = 10, so the text is "33:10".
    int minutes = static_cast<int>(std::trunc(rest / 60.0 / fps));
    rest -= (minutes * 60.0) * fps;
    int seconds = static_cast<int>(std::trunc(rest / fps));
    int frame = static_cast<int>(std::trunc(rest - seconds * fps));
    // The hours field, or long form, gives four fields; otherwise minutes decide between three
    // fields and two. The shorter forms drop the leading zero fields.
    if (longForm || hours != 0)
        std::snprintf(out, 64, "%d:%02d:%02d:%02d", hours, minutes, seconds, frame);
    else if (minutes != 0)
        std::snprintf(out, 64, "%02d:%02d:%02d", minutes, seconds, frame);
    else
        std::snprintf(out, 64, "%02d:%02d", seconds, frame);
    return 0;
}

int AnimGlobals::formatSeconds(double seconds, char* out, bool longForm) const {
    // At 30 fps, 1.5 s gives trunc(45.5) = 45 frames; 1.52 s gives trunc(46.1) = 46.
    double frames = std::trunc(framesPerSecond_ * seconds + 0.5);
    // Counts beyond an int are clamped rather than converted undefined.
    if (!(frames >= std::numeric_limits<int>::min())) frames = std::numeric_limits<int>::min();
    if (frames > std::numeric_limits<int>::max()) frames = std::numeric_limits<int>::max();
    return formatTimecode(static_cast<int>(frames), out, longForm);
}

int AnimGlobals::writeCommands(CommandIO& io) {
    // The integer fields go out as reals, which is why the int handlers read a double and pass it
    // through toFrame.
    io.writeFormatted("frameStart %f\n", static_cast<double>(frameStart_));
    io.writeFormatted("frameEnd %f\n", static_cast<double>(frameEnd_));
    io.writeFormatted("currFrame %f\n", currFrame_);
    io.writeFormatted("workFrameStart %f\n", static_cast<double>(workFrameStart_));
    io.writeFormatted("workFrameEnd %f\n", static_cast<double>(workFrameEnd_));
    io.writeFormatted("visibleFrameStart %f\n", static_cast<double>(visibleFrameStart_));
    io.writeFormatted("visibleFrameEnd %f\n", static_cast<double>(visibleFrameEnd_));
    io.writeFormatted("framesPerSecond %f\n", static_cast<double>(framesPerSecond_));
    // Written as 0 or 1 for readSwitch to read back.
    io.writeFormatted("displayAsFrames %d\n", displayAsFrames_ ? 1 : 0);
    return 0;
}

// The handlers keep the old value when theirs does not read, and mark the
// time base modified all the same.

template <int AnimGlobals::*Field>
int AnimGlobals::intCommand(CommandIO& io, CommandEnabler& target) {
    // The handler takes target to be the AnimGlobals whose table dispatched the keyword.
    auto& globals = static_cast<AnimGlobals&>(target);
    double value = 0.0;
    int frame = 0;
    // Both the read and the range check must pass; otherwise the field keeps its old value.
    if (io.readDouble(&value) == 0 && toFrame(value, &frame)) globals.*Field = frame;
    globals.modified_ = true;
    return kStreamOk;
}

// The pointer-to-member template parameter lets one function serve every double field listed in
// the table.
template <double AnimGlobals::*Field>
int AnimGlobals::doubleCommand(CommandIO& io, CommandEnabler& target) {
    auto& globals = static_cast<AnimGlobals&>(target);
    double value = 0.0;
    if (io.readDouble(&value) == 0) globals.*Field = value;
    globals.modified_ = true;
    return kStreamOk;
}

int AnimGlobals::frameStartCommand(CommandIO& io, CommandEnabler& target) {
    auto& globals = static_cast<AnimGlobals&>(target);
    double value = 0.0;
    int frame = 0;
    // Goes through setFrameStart, so a work start equal to the old start follows the new one, as
    // it does for a call made in code.
    if (io.readDouble(&value) == 0 && toFrame(value, &frame)) globals.setFrameStart(frame);
    globals.modified_ = true;
    return kStreamOk;
}

// A rate that is not above 0 would divide every conversion by zero: it is
// ignored and the old rate kept.
int AnimGlobals::framesPerSecondCommand(CommandIO& io, CommandEnabler& target) {
    auto& globals = static_cast<AnimGlobals&>(target);
    double value = 0.0;
    // The double is narrowed to float before setFramesPerSecond checks it, so NaN, infinity and
    // non-positive values are refused there.
    if (io.readDouble(&value) == 0) globals.setFramesPerSecond(static_cast<float>(value));
    globals.modified_ = true;
    return kStreamOk;
}

int AnimGlobals::displayAsFramesCommand(CommandIO& io, CommandEnabler& target) {
    auto& globals = static_cast<AnimGlobals&>(target);
    int value = 0;
    // Any non-zero switch value turns the flag on.
    if (io.readSwitch(&value) == 0) globals.displayAsFrames_ = value != 0;
    globals.modified_ = true;
    return kStreamOk;
}

int AnimGlobals::motionBlurPassesCommand(CommandIO& io, CommandEnabler& target) {
    auto& globals = static_cast<AnimGlobals&>(target);
    int value = 0;
    // The switch value is stored as read, with no range check.
    if (io.readSwitch(&value) == 0) globals.motionBlurPasses_ = value;
    globals.modified_ = true;
    return kStreamOk;
}

const KeywordTable& AnimGlobals::keywords() {
    // A function-local static, built once on first use; "end" closes the block through
    // endBlockHandler.
    static const KeywordTable table({
        {"frameStart", frameStartCommand},
        {"frameEnd", intCommand<&AnimGlobals::frameEnd_>},
        {"currFrame", doubleCommand<&AnimGlobals::currFrame_>},
        {"workFrameStart", intCommand<&AnimGlobals::workFrameStart_>},
        {"workFrameEnd", intCommand<&AnimGlobals::workFrameEnd_>},
        {"visibleFrameStart", intCommand<&AnimGlobals::visibleFrameStart_>},
        {"visibleFrameEnd", intCommand<&AnimGlobals::visibleFrameEnd_>},
        {"framesPerSecond", framesPerSecondCommand},
        {"displayAsFrames", displayAsFramesCommand},
        {"motionBlurPasses", motionBlurPassesCommand},
        {"motionBlurShutter", doubleCommand<&AnimGlobals::motionBlurShutter_>},
        {"end", endBlockHandler},
    });
    return table;
}
