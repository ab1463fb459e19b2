// AnimVis: how an animation segment fades its elements in or out. Every pose and every
// transition holds one; the segment turns an element's progress into a visibility fraction and
// this block turns that fraction into an opacity.
#pragma once

#include "core/command_enabler.h"

enum VisType : int { kVisOn = 0, kVisOff = 1, kVisFadeOn = 2, kVisFadeOff = 3 };

class AnimVis : public CommandEnabler {
public:
    AnimVis() = default;
    AnimVis(const AnimVis& other) = default;
    AnimVis& operator=(const AnimVis& other) = default;
    ~AnimVis() override = default;

    const char* className() const override { return "AnimVis"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    void assign(const AnimVis& other) { *this = other; }
    void reset() { *this = AnimVis(); }
    // The opacity of a visibility fraction f: On 1, Off 0, FadeOn f, FadeOff 1 - f.
    double opacityAt(double f) const;
    // The visibility fraction of a transition's element at progress p (0 to 1): 0 up to the
    // fade's start, 1 from its end on, linear between.
    double transitionFraction(double p) const;

    int visType = kVisOn;
    double startTime = 0.0;  // percent of the segment's progress
    double endTime = 100.0;

private:
    int readAnimVersion(CommandIO& io);
    int readVisType(CommandIO& io);
    int readStartTime(CommandIO& io);
    int readEndTime(CommandIO& io);
};

const char* visTypeName(int type);
int visTypeFromName(const char* name);
