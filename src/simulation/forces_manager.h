// VividForcesManager: the scene-wide forces that act on flags: a fixed wind
// speed, the wind direction as two angles, gravity, and an optional wind
// speed curve with gusts made from a preset and a seed. The application owns
// one for the life of the program; projects store its block
// ("VividForcesManager") after the scene, and the key table is made again
// from the preset and the seed when the block is read.
#pragma once

#include <cstdint>
#include <functional>

#include "core/command_enabler.h"
#include "core/grow_array.h"

// The entries of the forces panel's preset menu. Use Wind Speed Slider has
// no key table: the fixed wind speed applies.
enum WindSpeedPreset : int {
    kWindUseSlider = 1,
    kWindLazyVariable = 2,
    kWindLazySteady = 3,
    kWindBreezyVariable = 4,
    kWindBreezySteady = 5,
    kWindWindyVariable = 6,
    kWindWindySteady = 7,
    kWindGustyVariable = 8,
    kWindGustySteady = 9,
};

// The menu name of a preset, or null outside 1..9.
const char* windSpeedPresetName(int preset);

class VividForcesManager : public CommandEnabler {
public:
    VividForcesManager();
    VividForcesManager(const VividForcesManager&) = delete;
    VividForcesManager& operator=(const VividForcesManager&) = delete;
    ~VividForcesManager() override;

    const char* className() const override { return "VividForcesManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Stores the preset and fills the key table for presets 2 and above
    // (empties it otherwise).
    void generateWindSpeeds(int preset, int frameEnd, double framesPerSecond);
    // The wind speed at a frame: the keys' linear blend, the first or last
    // key's speed outside them, windSpeed without keys or for a negative
    // frame.
    double windSpeedAtFrame(int frame) const;

    int currentWindSpeedPreset = kWindUseSlider;
    double windSpeed = 11.0;
    double windDirAngle = -85.0;
    double windDirElevation = 5.0;
    double gravity = 9.8;
    uint32_t windGeneratorSeed = 0;
    GrowArray<int> keyFrames{0, 10};
    GrowArray<double> keySpeeds{0, 10};

    // Gives the current scene's frame end and frames per second, which
    // reading the preset keyword makes the keys with; unset, the time
    // base's defaults (300 at 30 frames per second) are used.
    std::function<void(int& frameEnd, double& framesPerSecond)> timeRange;

private:
    int presetCommand(CommandIO& io);
    int seedCommand(CommandIO& io);
    template <double VividForcesManager::*Field>
    int doubleCommand(CommandIO& io);
};

// The gust curve as piecewise-linear keys (frames ascending, one speed
// each). Draws from randomUnit, started with the negated seed. No keys for
// frames per second that is not above 0.
void generateWindKeys(uint32_t seed, int frameEnd, double fps, double base, double deviation,
                      double ramp, double back, double calmMin, double calmMax, double gustMin,
                      double gustMax, GrowArray<int>& keyFrames, GrowArray<double>& keySpeeds);
