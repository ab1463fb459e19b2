/*
 * Holds the scene-wide wind and gravity settings, reads and writes them as keyword commands, and
 * builds a wind speed curve of keyframes from a gust preset and a seed. Reading
 * CurrentWindSpeedPreset asks timeRange for the scene's frame end and rate. generateWindSpeeds
 * then looks up the preset's gust parameters, and generateWindKeys fills keyFrames and keySpeeds
 * from them. windSpeedAtFrame reads that curve by linear interpolation and falls back to the fixed
 * windSpeed when there are no keys. writeCommands writes the preset after the seed, so reading the
 * block back in order rebuilds the same keys.
 */
#include "simulation/forces_manager.h"

#include <algorithm>
#include <cmath>

#include "core/random_unit.h"

namespace {

// Speeds are in the wind speed's units. ramp and back are rates per second. The calm and gust
// pairs bound phase lengths in seconds, since generateWindKeys multiplies them by frames per
// second and divides the rates by it.
struct GustParameters {
    const char* name;
    double base, deviation, ramp, back, calmMin, calmMax, gustMin, gustMax;
};

// Presets 1..9; preset 1 makes no keys.
const GustParameters kPresets[] = {
    {"Use Wind Speed Slider", 0, 0, 0, 0, 0, 0, 0, 0},
    {"Lazy - Variable", 6, 4, 2, 4, 0, 0, 2, 6},
    {"Lazy - Steady", 5, 4, 1, 1, 0, 0, 4, 8},
    {"Breezy - Variable", 10, 7, 3, 5, 0, 0, 2, 6},
    {"Breezy - Steady", 10, 4, 1, 3, 0, 0, 4, 8},
    {"Windy - Variable", 14, 10, 10, 6, 0, 0, 1, 2},
    {"Windy - Steady", 16, 6, 4, 4, 0, 0, 2, 4},
    {"Gusty - Variable", 20, 15, 20, 20, 0, 0, 1, 4},
    {"Gusty - Steady", 20, 8, 10, 10, 0, 0, 3, 5},
};

}  // namespace

// Preset numbers start at 1, so preset n reads kPresets[n - 1]. Values outside 1..9 give null
// rather than indexing past the table.
const char* windSpeedPresetName(int preset) {
    if (preset < 1 || preset > 9) return nullptr;
    return kPresets[preset - 1].name;
}

VividForcesManager::VividForcesManager() = default;

VividForcesManager::~VividForcesManager() {
    keyFrames.count = 0;
    keySpeeds.count = 0;
}

// Shared reader for every plain double keyword: the template argument names the member to set. A
// failed read returns -1 and leaves that member unchanged.
template <double VividForcesManager::*Field>
int VividForcesManager::doubleCommand(CommandIO& io) {
    double value = 0;
    if (io.readDouble(&value) != 0) return -1;
    this->*Field = value;
    return 0;
}

int VividForcesManager::seedCommand(CommandIO& io) {
    unsigned long value = 0;
    if (io.readUnsignedLong(&value) != 0) return -1;
    // The stored seed is 32 bits, so a larger value read here keeps only its low 32 bits.
    windGeneratorSeed = static_cast<uint32_t>(value);
    return 0;
}

int VividForcesManager::presetCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return -1;
    int frameEnd = 300;
    double fps = 30.0;
    if (timeRange) timeRange(frameEnd, fps);
    // The keys are rebuilt at once from the current seed, so a seed only takes effect here if it
    // was read before this keyword.
    generateWindSpeeds(value, frameEnd, fps);
    return 0;
}

const KeywordTable& VividForcesManager::keywords() {
    // Built once on first use and shared by every instance; "end" closes the block.
    static const KeywordTable table({
        {"CurrentWindSpeedPreset",
         keywordHandler<VividForcesManager, &VividForcesManager::presetCommand>},
        {"WindSpeed",
         keywordHandler<VividForcesManager,
                        &VividForcesManager::doubleCommand<&VividForcesManager::windSpeed>>},
        {"WindDirAngle",
         keywordHandler<VividForcesManager,
                        &VividForcesManager::doubleCommand<&VividForcesManager::windDirAngle>>},
        {"WindDirElevation",
         keywordHandler<VividForcesManager,
                        &VividForcesManager::doubleCommand<&VividForcesManager::windDirElevation>>},
        {"Gravity",
         keywordHandler<VividForcesManager,
                        &VividForcesManager::doubleCommand<&VividForcesManager::gravity>>},
        {"WindGeneratorSeed", keywordHandler<VividForcesManager, &VividForcesManager::seedCommand>},
        {"end", endBlockHandler},
    });
    return table;
}

int VividForcesManager::writeCommands(CommandIO& io) {
    int status = 0;
    // Keeps the most recent nonzero write result. One failed line makes the whole write report
    // failure, while the remaining lines are still written.
    auto line = [&](int result) { status = result != 0 ? result : status; };
    line(io.writeFormatted("WindSpeed %f\n", windSpeed));
    line(io.writeFormatted("WindDirAngle %f\n", windDirAngle));
    line(io.writeFormatted("WindDirElevation %f\n", windDirElevation));
    line(io.writeFormatted("Gravity %f\n", gravity));
    line(io.writeFormatted("WindGeneratorSeed %u\n", static_cast<unsigned>(windGeneratorSeed)));
    line(io.writeFormatted("CurrentWindSpeedPreset %d\n", currentWindSpeedPreset));
    return status;
}

void VividForcesManager::generateWindSpeeds(int preset, int frameEnd, double framesPerSecond) {
    // The preset is stored even when it makes no keys, and the old keys are always cleared first.
    // Presets below 2 therefore leave windSpeedAtFrame on the fixed windSpeed.
    currentWindSpeedPreset = preset;
    keyFrames.count = 0;
    keySpeeds.count = 0;
    if (preset < 2) return;
    // A number above 9 has no table row, and the frames per second is passed as every gust
    // parameter.
    if (preset > 9) {
        const double f = framesPerSecond;
        generateWindKeys(windGeneratorSeed, frameEnd, framesPerSecond, f, f, f, f, f, f, f, f,
                         keyFrames, keySpeeds);
        return;
    }
    const GustParameters& p = kPresets[preset - 1];
    generateWindKeys(windGeneratorSeed, frameEnd, framesPerSecond, p.base, p.deviation, p.ramp,
                     p.back, p.calmMin, p.calmMax, p.gustMin, p.gustMax, keyFrames, keySpeeds);
}

double VividForcesManager::windSpeedAtFrame(int frame) const {
    const int n = keyFrames.count;
    if (n == 0 || frame < 0) return windSpeed;
    if (frame <= keyFrames[0]) return keySpeeds[0];
    if (frame >= keyFrames[n - 1]) return keySpeeds[n - 1];
    // Reaching segment i means frame is at least keyFrames[i], so a repeated key frame never gives
    // a zero span. Example: keys at 0 and 30 with speeds 6 and 10 give 8 at frame 15.
    for (int i = 0; i + 1 < n; ++i) {
        if (frame == keyFrames[i]) return keySpeeds[i];
        if (frame < keyFrames[i + 1]) {
            double span = keyFrames[i + 1] - keyFrames[i];
            return keySpeeds[i] + (frame - keyFrames[i]) / span * (keySpeeds[i + 1] - keySpeeds[i]);
        }
    }
    return keySpeeds[n - 1];
}

void generateWindKeys(uint32_t seed, int frameEnd, double fps, double base, double deviation,
                      double ramp, double back, double calmMin, double calmMax, double gustMin,
                      double gustMax, GrowArray<int>& keyFrames, GrowArray<double>& keySpeeds) {
    keyFrames.count = 0;
    keySpeeds.count = 0;
    // Every rate and phase length is per frame: a rate of frames that is
    // not above 0 (a file's 0) has no frames to put keys on.
    if (!(fps > 0)) return;
    auto key = [&](int frame, double speed) {
        keyFrames.append(frame);
        keySpeeds.append(speed);
    };
    // Rates per second become steps per frame. For Lazy - Variable at 30 fps, ramp 2 gives about
    // 0.067 per frame and back 4 about 0.133.
    const double rampStep = ramp / fps;
    const double backStep = back / fps;
    // Starts randomUnit with the negated seed before any draw, so every draw below follows from
    // the seed.
    randomUnit(-static_cast<int>(seed));
    double cur = base;
    int cursor = 0;
    // The first phase is a gust or a calm with even odds.
    bool gust = randomUnit(0) <= 0.5f;
    // A key at frame 0 with the base speed is always present, so the curve starts at base even for
    // a negative frameEnd.
    key(0, base);
    if (frameEnd < 0) return;
    // One phase per pass, gusts and calms taking turns.
    while (cursor <= frameEnd) {
        if (gust) {
            const bool rising = randomUnit(0) >= 0.5f;
            const double r = randomUnit(0);
            // Gust length in frames. With gustMin 2, gustMax 6, r 0.5 and 30 fps this is 30 * 4 =
            // 120.
            const int len = static_cast<int>(fps * (gustMin + (gustMax - gustMin) * r));
            const int end = cursor + len;
            if (len > 0) {
                for (int k = len; cursor < end; ++cursor, --k) {
                    // need is how far the speed can fall over the k frames left at the back rate.
                    // Once cur is at least need above base, the return must start now to reach
                    // base by the phase end. In the example, cur reaches 10 after about 60 frames
                    // and the return starts around k = 30, where 30 * 0.133 = 4.
                    const double need = k * backStep;
                    if (rising) {
                        if (base <= cur - need) {
                            key(cursor, cur);
                            // This key and the base key written at end after the loop make the
                            // return a straight line once interpolated.
                            cursor = end;
                            cur = base;
                            break;
                        }
                        if (cur < base + deviation) {
                            cur = std::min(cur + rampStep, base + deviation);
                            // A key marks the frame where the peak is reached, so the curve holds
                            // flat from there.
                            if (cur >= base + deviation) key(cursor, cur);
                        }
                    } else {
                        // Mirror of the rising case: the speed drops toward base - deviation, and
                        // the climb back starts once base is at least need above cur.
                        if (base >= cur + need) {
                            key(cursor, cur);
                            cursor = end;
                            cur = base;
                            break;
                        }
                        if (cur > base - deviation) {
                            cur = std::max(cur - rampStep, base - deviation);
                            if (cur <= base - deviation) key(cursor, cur);
                        }
                    }
                }
                // Closes the gust at end. The speed is base after a return, or the peak is held if
                // the phase ran out first.
                key(cursor, cur);
            }
            gust = false;
        } else {
            const double r = randomUnit(0);
            // Calm length in frames. Every preset's calm bounds are 0, so for presets this is 0,
            // adds no key and leaves only the one-frame advance below.
            const int len = static_cast<int>(fps * (calmMin + (calmMax - calmMin) * r));
            if (len > 0) {
                cursor += len;
                // The calm holds the current speed as a flat segment.
                key(cursor, cur);
            }
            gust = true;
        }
        // Moves past the phase's last frame. The next phase starts on a new frame, and the loop
        // always advances even when a phase length is 0.
        cursor += 1;
    }
}
