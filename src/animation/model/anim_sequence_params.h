// The settings with which a transition launches its elements one after
// another: the launch order, overlap, gaps, clumping and the ease of the
// transition's timing. The transition turns them into launch times.
#pragma once

#include <cstdint>

#include "core/command_enabler.h"

enum LaunchType : int {
    kLaunchBirth = 10111,
    kLaunchRevBirth = 10112,
    kLaunchRandom = 10113,
    kLaunchSelection = 10114,
    kLaunchRevSelection = 10115,
    kLaunchTopBottom = 10116,
    kLaunchBottomTop = 10117,
    kLaunchLeftRight = 10118,
    kLaunchRightLeft = 10119,
};

const char* launchTypeName(int type);   // "Birth" outside the list
int parseLaunchType(const char* name);  // Birth for unknown names

class AnimSequenceParams : public CommandEnabler {
public:
    AnimSequenceParams() = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimSequenceParams"; }
    static const KeywordTable& keywords();

    void resetToDefaults() { assign(AnimSequenceParams()); }
    void assign(const AnimSequenceParams& other);

    bool minimizeRotations = true;
    double blendingRange = 0.25;  // read from old files, never written
    int launchType = kLaunchBirth;
    std::int32_t launchSeed = 0;
    double overlap = 0.0;
    double startGaps = 0.0;
    double endGaps = 0.0;
    double clumps = 0.0;
    double startEase = 0.0;
    double endEase = 0.0;
    double easeAmount = 50.0;
};

// The two smoothing amounts (percent) that set the handle lengths of a
// transition's path curves.
class AnimSmoothingParams : public CommandEnabler {
public:
    AnimSmoothingParams() = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimSmoothingParams"; }
    static const KeywordTable& keywords();

    void initDefaults() { startSmooth = endSmooth = 100.0; }
    void assign(const AnimSmoothingParams& other) {
        startSmooth = other.startSmooth;
        endSmooth = other.endSmooth;
    }

    double startSmooth = 100.0;
    double endSmooth = 100.0;
};
