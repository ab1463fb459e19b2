// The visibility fade of an animation segment: on, off, fading on or
// fading off between two percentages of the segment's progress.
#pragma once

#include "core/command_enabler.h"

enum VisType : int { kVisOn = 0, kVisOff = 1, kVisFadeOn = 2, kVisFadeOff = 3 };

class AnimVis : public CommandEnabler {
public:
    AnimVis() = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimVis"; }
    static const KeywordTable& keywords();

    void assign(const AnimVis& other) {
        visType = other.visType;
        startTime = other.startTime;
        endTime = other.endTime;
    }
    void reset() { assign(AnimVis()); }
    // On 1, Off 0, FadeOn f, FadeOff 1 - f; 1 for other types.
    double opacityAt(double f) const;

    int visType = kVisOn;
    double startTime = 0.0;
    double endTime = 100.0;
};
