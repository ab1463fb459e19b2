// The gradient manager: what the gradient editor hands the gradient effect
// renderer: the effect to draw (a GradientUnit the editor owns), the progress
// callback of the target pass and the cancel state of a render.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/command_enabler.h"
#include "render/image/layer_mask.h"

class GradientUnit;

// Asked once per row with (data, rows done, rows, value); true stops the
// render, which then answers the value the callback left.
using GradientCancelCallback = bool (*)(std::int32_t data, int done, int total,
                                        std::int32_t* value);

extern const char kGradientManagerVersion[];  // "Spectrafusion Version 1.0"

class VividGradientManager : public CommandEnabler {
public:
    explicit VividGradientManager(LayerMaskProgress progress);

    const char* className() const override { return "VividGradientManager"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The version line, then the unit as a "GradientUnit" block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Whether a render should stop after rows done of rows. Without a cancel
    // callback never; once cancelled always, without asking again.
    bool shouldCancel(int done, int total);

    LayerMaskProgress progress = nullptr;
    GradientCancelCallback cancelCallback = nullptr;
    std::int32_t cancelData = 0;
    bool cancelled = false;
    std::int32_t cancelValue = 0;
    // The effect to render; not owned.
    GradientUnit* unit = nullptr;
    std::vector<std::string> names;

private:
    int readVersion(CommandIO& io);
    int readBegin(CommandIO& io);
};
