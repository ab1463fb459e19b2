// An extra motion an element performs on top of its placement: turning,
// tumbling, following the path, facing the camera, wandering, and in held
// poses rolling and crawling like titles. Transitions hold path actions,
// poses the "Pose" ones; what each does is in path_action_eval.h.
#pragma once

#include <cstdint>

#include "core/command_enabler.h"
#include "core/vector.h"

enum PathActionType : int {
    kActionNone = 10150,
    kActionPitch = 10151,
    kActionSpin = 10152,
    kActionTwirl = 10153,
    kActionFreeTumble = 10154,
    kActionFollow2D = 10155,
    kActionFollow3D = 10156,
    kActionFollow3DTwirl = 10157,
    kActionFaceCamera = 10158,
    kActionPathWander = 10172,
    kActionPathFreeWander = 10173,
    kActionPathFreeWanderTumble = 10174,
    kActionPathFreeWanderTumble2 = 10175,
    kActionPoseNone = 10240,
    kActionPoseTitleRollUp = 10241,
    kActionPoseTitleRollDown = 10242,
    kActionPoseTitleCrawlRight = 10243,
    kActionPoseTitleCrawlLeft = 10244,
    kActionPosePitch = 10245,
    kActionPoseSpin = 10246,
    kActionPoseTwirl = 10247,
    kActionPoseFreeTumble = 10248,
    kActionPoseWander = 10249,
    kActionPoseFreeWander = 10250,
    kActionPoseFreeWanderTumble = 10251,
    kActionPoseFreeWanderTumble2 = 10252,
};

// Which face of an element leads in the follow actions.
enum FaceValue : int {
    kFaceFront = 10166,
    kFaceBack = 10167,
    kFaceTop = 10168,
    kFaceBottom = 10169,
    kFaceLeft = 10170,
    kFaceRight = 10171,
};

const char* pathActionName(int type);       // "None" outside the list
int parsePathActionType(const char* name);  // None for unknown names
const char* faceValueName(int face);        // "Front" outside the list
int parseFaceValue(const char* name);       // Front for unknown names

// An angle brought into [0, 360).
double normalizeAngle(double degrees);

class Transform;

class AnimPathAction : public CommandEnabler {
public:
    AnimPathAction() = default;

    int writeCommands(CommandIO& io) override;
    const KeywordTable& commandTable() const override { return keywords(); }
    const char* className() const override { return "AnimPathAction"; }
    static const KeywordTable& keywords();

    // The defaults: type None, window 0..100, zero amounts, Front.
    void reset();
    // Copies everything but the common centre; a seed of 0 in other is not
    // taken, and a resulting seed of 1 asks for a fresh one from the clock.
    void assign(const AnimPathAction& other);

    // The Euler angles (degrees, "xyz") of the follow actions from the path
    // frame, tangent and normal at window progress q.
    Vector3D followRotation(const Transform& pathFrame, const Vector3D& tangent,
                            const Vector3D& normal, double q) const;

    double blendingRange = 0.25;
    int actionType = kActionNone;
    std::int32_t randomSeed = 0;
    double startTime = 0.0;
    double endTime = 100.0;
    double amount1 = 0.0;
    double amount2 = 0.0;
    double amount3 = 0.0;
    double amount4 = 0.0;
    Vector3D commonCenter;
    bool useCommonCenter = false;
    int faceValue = kFaceFront;

private:
    int animVersionCommand(CommandIO& io);
    int blendingRangeCommand(CommandIO& io);
    int actionTypeCommand(CommandIO& io);
    int randomSeedCommand(CommandIO& io);
    int floatCommand(CommandIO& io, double& field);
    int useCommonCenterCommand(CommandIO& io);
    int faceValueCommand(CommandIO& io);

    template <double AnimPathAction::*Field>
    static int readFloat(CommandIO& io, CommandEnabler& target) {
        auto& self = static_cast<AnimPathAction&>(target);
        return self.floatCommand(io, self.*Field);
    }
};
