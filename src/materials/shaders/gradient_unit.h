// The settings of a gradient effect laid over a picture, with the colour
// Gradient itself: the keyword record that the gradient shader owns and the
// gradient editor and gradient effects edit.
#pragma once

#include <string>

#include "core/blend_mode.h"
#include "core/command_enabler.h"
#include "core/layer_modes.h"
#include "core/vector.h"
#include "materials/shaders/gradient.h"

// How the outer edges of a gradient effect continue.
enum GradientOuterEdges : int {
    kEdgesRepeat = 1,
    kEdgesMirror = 2,
    kEdgesClamp = 3,
    kEdgesNone = 4,
};

class GradientUnit : public CommandEnabler {
public:
    // The default effect: a soft blue-white band (Gradient::setSoftBand).
    explicit GradientUnit(const char* name = "Gradient");
    GradientUnit(const GradientUnit& other) : GradientUnit(other.name.c_str()) { assign(other); }
    GradientUnit& operator=(const GradientUnit& other) {
        assign(other);
        return *this;
    }

    const char* className() const override { return "GradientUnit"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Every setting but the name, and the colours.
    void assign(const GradientUnit& other);

    std::string name;
    MaskMode targetType = MaskMode::Alpha;
    EdgeMode targetProcessing = EdgeMode::None;
    double targetBrightCutoff = 1.0;
    double targetDarkCutoff = 0.25;
    double targetThickness = 1.0;
    double targetFeather = 0.0;
    double targetSizeH = 150.0;
    double targetSizeV = 150.0;
    double targetShear = 0.0;
    Vector2D targetPosition{0.5, 0.5};
    bool targetShowTarget = false;
    Vector2D startPosition{0.25, 0.5};
    double size = 100.0;
    double rotation = 0.0;
    double angle = 360.0;
    double stretch = 100.0;
    int outerEdges = kEdgesRepeat;
    double scaleRepeats = 100.0;
    double asymDirection = 135.0;
    double asymAmount = 0.0;
    Gradient gradient;
    bool flip = false;
    double shift = 0.0;
    int oversampling = 0;
    double boost = 0.0;
    BlendMode transferMode = BlendMode::Normal;
    bool compositeOnOriginal = false;

private:
    int readName(CommandIO& io);
    int readTargetType(CommandIO& io);
    int readTargetProcessing(CommandIO& io);
    int readBrightCutoff(CommandIO& io);
    int readDarkCutoff(CommandIO& io);
    int readTargetPosition(CommandIO& io);
    int readShowTarget(CommandIO& io);
    int readStartPosition(CommandIO& io);
    int readOuterEdges(CommandIO& io);
    int readFlip(CommandIO& io);
    int readOversampling(CommandIO& io);
    int readTransferMode(CommandIO& io);
    int readCompositeOnOriginal(CommandIO& io);
    int readBegin(CommandIO& io);
};

// "Repeat", "Mirror", "Clamp", "None"; "Repeat" for any other value.
const char* outerEdgesName(int edges);
// Repeat for any name not in the list.
int outerEdgesFromName(const char* text);
