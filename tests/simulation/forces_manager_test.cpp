/*
 * Tests wind-key generation in VividForcesManager. A seeded preset fills the parallel keyFrames
 * and keySpeeds arrays, and windSpeedAtFrame blends them into a speed for any frame. Reading the
 * manager's keyword block back must rebuild the same keys, so the block text has to carry the
 * seed, the preset and a time range to regenerate from.
 */
#include "simulation/forces_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/random_unit.h"
#include "test_support/memory_stream.h"

namespace {

// Pairs each key frame with its speed rounded to four decimals, so the tests can compare against
// literals such as 3.2667 (3.26666… × 10000 = 32666.67, rounded to 32667, then divided by 10000).
std::vector<std::pair<int, double>> keysOf(const VividForcesManager& f) {
    std::vector<std::pair<int, double>> out;
    for (int i = 0; i < f.keyFrames.count; ++i)
        out.emplace_back(f.keyFrames[i], std::round(f.keySpeeds[i] * 10000) / 10000);
    return out;
}

TEST(ForcesManager, LazyVariablePresetWithSeedFiveMakesTheNineKeys) {
    VividForcesManager f;
    f.windGeneratorSeed = 5;
    f.generateWindSpeeds(kWindLazyVariable, 300, 30);
    // The keys for end frame 300 at 30 fps. Frames 277 and 278 both appear with speed 10, and the
    // last key, 308, lies past the end frame.
    const std::vector<std::pair<int, double>> expected = {{0, 6},    {41, 3.2667}, {60, 6},
                                                          {122, 10}, {185, 10},    {215, 6},
                                                          {277, 10}, {278, 10},    {308, 6}};
    EXPECT_EQ(expected, keysOf(f));
    EXPECT_EQ(kWindLazyVariable, f.currentWindSpeedPreset);

    // The same settings give the same keys, whatever was drawn meanwhile.
    randomUnit(12345);
    VividForcesManager again;
    again.windGeneratorSeed = 5;
    again.generateWindSpeeds(kWindLazyVariable, 300, 30);
    EXPECT_EQ(expected, keysOf(again));
}

TEST(ForcesManager, WindSpeedAtFrameBlendsTheKeys) {
    VividForcesManager f;
    f.windSpeed = 7.5;
    // With an empty key array the manager's plain windSpeed is returned.
    EXPECT_DOUBLE_EQ(7.5, f.windSpeedAtFrame(10));  // no keys
    f.keyFrames.append(10);
    f.keySpeeds.append(4);
    f.keyFrames.append(20);
    f.keySpeeds.append(9);
    f.keyFrames.append(30);
    f.keySpeeds.append(1);
    struct Case {
        int frame;
        double speed;
    };
    // Frame -1 falls back to windSpeed. Frame 0, before the first key, takes that key's 4. Frame
    // 14 is 40% of the way from 10 to 20, so 4 + 0.4 × (9 − 4) = 6. Frame 25 is halfway from 9 to
    // 1, giving 5. Frame 99, past the last key, holds 1.
    const Case cases[] = {{-1, 7.5}, {0, 4}, {10, 4}, {14, 6}, {20, 9}, {25, 5}, {30, 1}, {99, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.speed, f.windSpeedAtFrame(c.frame)) << c.frame;
}

TEST(ForcesManager, PresetsWithoutKeysAndFramesPerSecondOfZero) {
    VividForcesManager f;
    f.windGeneratorSeed = 5;
    f.generateWindSpeeds(kWindGustySteady, 300, 30);
    EXPECT_GT(f.keyFrames.count, 1);
    // The slider preset and preset 0 both clear both arrays, even after an earlier preset had
    // filled them.
    f.generateWindSpeeds(kWindUseSlider, 300, 30);
    EXPECT_EQ(0, f.keyFrames.count);
    EXPECT_EQ(0, f.keySpeeds.count);
    f.generateWindSpeeds(0, 300, 30);
    EXPECT_EQ(0, f.keyFrames.count);
    // A rate of 0 read from a file makes no keys rather than dividing by it.
    f.generateWindSpeeds(kWindLazyVariable, 300, 0);
    EXPECT_EQ(0, f.keyFrames.count);
    // An end frame of -1 still leaves the single starting key at frame 0 with speed 6.
    f.generateWindSpeeds(kWindLazyVariable, -1, 30);
    EXPECT_EQ((std::vector<std::pair<int, double>>{{0, 6}}), keysOf(f));
    // Above 9 every parameter is the frame rate.
    f.generateWindSpeeds(12, 100, 20);
    ASSERT_GT(f.keyFrames.count, 0);
    EXPECT_EQ(std::make_pair(0, 20.0), keysOf(f)[0]);
    // 9 is the last preset with a name; 10 has none and gives a null pointer.
    EXPECT_STREQ("Gusty - Steady", windSpeedPresetName(9));
    EXPECT_EQ(nullptr, windSpeedPresetName(10));
}

TEST(ForcesManager, BlockRoundTripRegeneratesTheKeys) {
    VividForcesManager f;
    f.windSpeed = 3.25;
    f.windDirAngle = -40;
    f.windDirElevation = 12;
    f.gravity = 1.5;
    // This seed is above the signed 32-bit range, and the text check below shows it is written as
    // the unsigned 4000000000.
    f.windGeneratorSeed = 4000000000u;
    f.timeRange = [](int& end, double& fps) {
        end = 200;
        fps = 25;
    };
    f.generateWindSpeeds(kWindBreezyVariable, 200, 25);
    // Speeds are written with six decimals, and the seed line must come before the preset line.
    std::string text = memoryBlockText(f);
    EXPECT_NE(std::string::npos, text.find("WindSpeed 3.250000\n"));
    EXPECT_NE(std::string::npos, text.find("WindGeneratorSeed 4000000000\n"));
    EXPECT_LT(text.find("WindGeneratorSeed"), text.find("CurrentWindSpeedPreset 4\n"));

    VividForcesManager back;
    // back gets the same timeRange callback, which reports end 200 and 25 fps, the values f's keys
    // were generated with.
    back.timeRange = f.timeRange;
    ASSERT_EQ(0, readMemoryBlock(text, back)) << commandMessage();
    // Writing back out must reproduce the text byte for byte, regenerated keys included.
    EXPECT_EQ(text, memoryBlockText(back));
    EXPECT_EQ(keysOf(f), keysOf(back));

    // A bad value fails its line and keeps the field.
    VividForcesManager bad;
    EXPECT_NE(0, readKeywordLines("Gravity heavy\n", bad));
    // 9.8 is the default gravity, left in place when the value does not parse.
    EXPECT_DOUBLE_EQ(9.8, bad.gravity);
}

}  // namespace
