// The arrangement parameters of a pose: moving its elements to their common
// centre, spreading and shuffling them, laying them out along a
// distribution shape, scattering them at random, moving them along a
// direction, and scaling and turning them about the common centre or each
// about its own pivot. Percentages are stored in percent.
#pragma once

#include <cstdint>

#include "core/command_enabler.h"
#include "core/vector.h"

enum DistributeType : int {
    kDistributeNone = 10196,
    kDistributeHorizontalLine = 10197,
    kDistributeVerticalLine = 10198,
    kDistributeCircleX = 10199,
    kDistributeCircleY = 10200,
    kDistributeCircleZ = 10201,
    kDistributeSquare = 10202,
    kDistributeSphereVolume = 10204,
    kDistributeSphereShell = 10205,
    kDistributePushOut = 10206,
    kDistributeCylinder = 10208,
    kDistributeDepthLine = 10209,
};

// Bend directions of the cylinder shape.
enum DistributeAxis : int { kDistributeXAxis = 10215, kDistributeYAxis = 10216 };

// The name of a shape in files; "None" for values outside the list.
const char* distributeTypeName(int type);
// The shape of a name ("Circle" reads as CircleZ); None for other names.
int parseDistributeType(const char* name);

class AnimPoseSettings : public CommandEnabler {
public:
    AnimPoseSettings() = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimPoseSettings"; }
    static const KeywordTable& keywords();

    void setDefaults() { *this = AnimPoseSettings(); }
    // Copies every field, except that unset (zero) seeds of other become the
    // tick count here and a shape of other that is not above 0 is not taken.
    void assign(const AnimPoseSettings& other);

    bool moveToCenter = false;
    double spread = 0.0;
    std::int32_t shuffleSeed = 0;
    std::int32_t shuffleType = 0;
    std::int32_t distributeType = kDistributeNone;
    double distributeSize = 50.0;
    double distributeParam1 = 50.0;
    double distributeParam2 = 0.0;
    double distributeParam2b = -10000.0;
    // Set when reading gave distributeParam2b its value because the block
    // left it unset: while it still holds the value derived from
    // distributeParam2, it is written as unset again, so that a block read
    // and written back is unchanged.
    bool distributeParam2bDerived = false;
    std::int32_t distributeMenu1 = kDistributeXAxis;
    bool distributeCheck1 = true;
    std::int32_t randomizeSeed = 0;
    double randomizeDistance = 0.0;
    bool moveXYZ = false;
    double moveDistance = 0.0;
    Vector3D moveDirection;
    Vector3D moveDirectionVector{0.0, 0.0, -1.0};
    Vector3D localScale{100.0, 100.0, 100.0};
    Vector3D globalScale{100.0, 100.0, 100.0};
    Vector3D globalCenterRotation;
    Vector3D localCenterRotation;

private:
    int animVersionCommand(CommandIO& io);
    int moveToCenterCommand(CommandIO& io);
    int doubleCommand(CommandIO& io, double& field);
    int switchCommand(CommandIO& io, std::int32_t& field);
    int flagCommand(CommandIO& io, bool& field);
    int vectorCommand(CommandIO& io, Vector3D& field);
    int distributeTypeCommand(CommandIO& io);
    int distributeMenu1Command(CommandIO& io);
    int endCommand(CommandIO& io);

    template <double AnimPoseSettings::*Field>
    static int readDouble(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPoseSettings&>(target);
        return self.doubleCommand(io, self.*Field);
    }
    template <std::int32_t AnimPoseSettings::*Field>
    static int readSwitch(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPoseSettings&>(target);
        return self.switchCommand(io, self.*Field);
    }
    template <bool AnimPoseSettings::*Field>
    static int readFlag(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPoseSettings&>(target);
        return self.flagCommand(io, self.*Field);
    }
    template <Vector3D AnimPoseSettings::*Field>
    static int readVector(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPoseSettings&>(target);
        return self.vectorCommand(io, self.*Field);
    }
};
