/*
 * Computes what a path action does to one element at one progress value and writes the result into
 * a placement. effectOf derives the raw rotation and offset for each action type; the free types
 * draw repeatable random rates from a chain seeded by the action's seed and the element index.
 * evaluate either builds a fresh placement from these (no blend state) or adds them to the
 * element's own placement. It then blends the rotation towards the end placement over the last
 * blendingRange of progress, and for common-centre actions turns the placement about that centre.
 * The blend state holds the captured and target rotations between calls. They are captured on the
 * first call inside the end blend and kept while capturedFlag stays set.
 */
#include "animation/model/path_action_eval.h"

#include <cmath>

#include "core/random_unit.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene.h"

namespace {

constexpr double kTwoPi = 6.2831854;

bool isTurn(int type) {
    return type == kActionPitch || type == kActionSpin || type == kActionTwirl ||
           type == kActionPosePitch || type == kActionPoseSpin || type == kActionPoseTwirl;
}

bool isFollow(int type) {
    return type == kActionFollow2D || type == kActionFollow3D || type == kActionFollow3DTwirl;
}

bool isPathWander(int type) {
    return type == kActionPathWander || type == kActionPathFreeWander ||
           type == kActionPathFreeWanderTumble || type == kActionPathFreeWanderTumble2;
}

// Types whose result carries no rotation to blend into the end pose.
bool carriesNoRotation(int type) {
    return type == kActionPathWander || type == kActionPathFreeWander ||
           type == kActionPoseWander || type == kActionPoseFreeWander ||
           type == kActionPoseTitleRollUp || type == kActionPoseTitleRollDown ||
           type == kActionPoseTitleCrawlRight || type == kActionPoseTitleCrawlLeft;
}

Vector3D wrapAll(const Vector3D& v) {
    return {normalizeAngle(v.x), normalizeAngle(v.y), normalizeAngle(v.z)};
}

// Each target angle moved by whole turns to within 180 of its reference.
Vector3D wrapTowards(Vector3D target, const Vector3D& reference) {
    // Example: a target of 350 against a reference of 10 differs by 340, so it becomes -10, and
    // interpolating between them then takes the short way.
    double* t[] = {&target.x, &target.y, &target.z};
    const double r[] = {reference.x, reference.y, reference.z};
    for (int k = 0; k < 3; ++k) {
        if (*t[k] - r[k] > 180.0) *t[k] -= 360.0;
        if (r[k] - *t[k] > 180.0) *t[k] += 360.0;
    }
    return target;
}

// Maps a value in [0,1] to [-1,1]; for example 0.75 gives 0.5.
double centred(float r) {
    return 2.0 * r - 1.0;
}

Vector3D mix(const Vector3D& a, const Vector3D& b, double f) {
    // f of 0 gives a and f of 1 gives b, with a straight line between.
    return a + (b - a) * f;
}

struct ActionEffect {
    Vector3D rotation;
    Vector3D offset;
    bool hasRotation = false;
};

// The rotation R and offset D of the action's type.
ActionEffect effectOf(const AnimPathAction& action, const PathActionInputs& in, double q,
                      const Vector3D& base) {
    ActionEffect out;
    int type = action.actionType;
    float r[10] = {};
    // Only these free types draw random values. Every other type keeps r all zero, so its rates
    // are zero.
    bool seeded = type == kActionFreeTumble || type == kActionPoseFreeTumble ||
                  type == kActionPathFreeWander || type == kActionPoseFreeWander ||
                  type == kActionPathFreeWanderTumble || type == kActionPoseFreeWanderTumble ||
                  type == kActionPathFreeWanderTumble2 || type == kActionPoseFreeWanderTumble2;
    if (seeded) {
        // Adding the element index plus one to the seed gives each element its own repeatable
        // draws. The first draw is dropped and r[1..9] are filled, while r[0] stays 0.
        RandomUnitChain chain(action.randomSeed + in.elementIndex + 1);
        chain.next();
        for (int k = 1; k <= 9; ++k) r[k] = chain.next();
    }
    // For path wanders w is a bell curve in q that peaks at q 0.5, where exp(0)*2.5/sqrt(2π) ≈
    // 0.997. At q 0 or 1 it is only ≈ 0.0019, so the wander offset rises and falls back to nearly
    // zero. Every other type uses w = q.
    double w =
        isPathWander(type) ? std::exp(-25.0 * (q - 0.5) * (q - 0.5)) * 2.5 / std::sqrt(kTwoPi) : q;
    // Each axis rate lies within ±amount1 and is zero for the types that draw no randoms.
    Vector3D rates(centred(r[1]) * action.amount1, centred(r[2]) * action.amount1,
                   centred(r[3]) * action.amount1);
    switch (type) {
        case kActionPitch:
        case kActionPosePitch:
            out.rotation = {action.amount1 * q, 0.0, 0.0};
            out.hasRotation = true;
            break;
        case kActionSpin:
        case kActionPoseSpin:
            out.rotation = {0.0, action.amount1 * q, 0.0};
            out.hasRotation = true;
            break;
        case kActionTwirl:
        case kActionPoseTwirl:
            out.rotation = {0.0, 0.0, action.amount1 * q};
            out.hasRotation = true;
            break;
        case kActionFreeTumble:
        case kActionPoseFreeTumble:
            out.rotation = rates * q;
            out.hasRotation = true;
            break;
        case kActionFollow2D:
        case kActionFollow3D:
        case kActionFollow3DTwirl:
        case kActionFaceCamera: {
            Vector3D g;
            if (type == kActionFaceCamera) {
                // g stays zero when there is no scene, no first camera or no element placement.
                auto* camera = in.scene != nullptr ? in.scene->cameraAt(0) : nullptr;
                if (camera != nullptr && in.element != nullptr) {
                    Transform eye = camera->transform();
                    Transform aimed;
                    eye.aimAt(aimed, *in.element, true, true);
                    g = aimed.rotate();
                }
            } else if (in.pathFrame != nullptr) {
                g = action.followRotation(*in.pathFrame, in.tangent, in.normal, q);
            }
            out.rotation = g;
            // Inside the first blendingRange of q, the rotation is the mix from the wrapped base
            // (f 0) to blend->blendIn (f 1) in place of g. For example, a range of 0.2 and q of
            // 0.05 give f 0.25.
            if (q < action.blendingRange && in.blend != nullptr) {
                double f = q / action.blendingRange;
                out.rotation = in.blend->blendIn * f + wrapAll(base) * (1.0 - f);
            }
            out.hasRotation = true;
            break;
        }
        case kActionPathWander:
        case kActionPoseWander:
            // The amounts map in reverse: amount4 drives x, amount3 drives y and amount2 drives z,
            // all scaled by the bell weight w.
            out.offset = Vector3D(action.amount4, action.amount3, action.amount2) * w;
            break;
        case kActionPathFreeWander:
        case kActionPoseFreeWander:
            out.offset =
                Vector3D(centred(r[1]), centred(r[2]), centred(r[3])) * (action.amount2 * w);
            break;
        case kActionPathFreeWanderTumble:
        case kActionPoseFreeWanderTumble:
            out.rotation = rates * q;
            out.hasRotation = true;
            out.offset =
                Vector3D(centred(r[4]), centred(r[5]), centred(r[6])) * (action.amount2 * w);
            break;
        case kActionPathFreeWanderTumble2:
        case kActionPoseFreeWanderTumble2: {
            out.rotation = rates * q;
            out.hasRotation = true;
            Vector3D angles = rates * w;
            // Past half way, and only with blend state, a wave of amplitude 0.5*amount1 scaled by
            // r[4..6] is added. sin(2π(q-0.5)) is 0 at q 0.5, peaks at 0.75 and returns to 0 at 1.
            if (q > 0.5 && in.blend != nullptr) {
                double wave = 0.5 * action.amount1 * std::sin(kTwoPi * (q - 0.5));
                angles = angles + Vector3D(r[4] * wave, r[5] * wave, r[6] * wave);
            }
            Vector3D d =
                Vector3D(centred(r[7]), centred(r[8]), centred(r[9])) * (action.amount2 * w);
            // The random wander offset d is rotated by the current tumble angles, so its direction
            // turns with the tumble.
            Matrix4x4 turn;
            turn.setEulerRotation(angles.x, angles.y, angles.z, "xyz");
            transformPoint(out.offset, turn, d);
            break;
        }
        case kActionPoseTitleRollUp:
            // Title moves grow linearly with q, which for these types is measured in seconds.
            out.offset = {0.0, action.amount1 * q, 0.0};
            break;
        case kActionPoseTitleRollDown:
            out.offset = {0.0, -action.amount1 * q, 0.0};
            break;
        case kActionPoseTitleCrawlRight:
            out.offset = {action.amount1 * q, 0.0, 0.0};
            break;
        case kActionPoseTitleCrawlLeft:
            out.offset = {-action.amount1 * q, 0.0, 0.0};
            break;
        default:
            break;
    }
    return out;
}

// The turn of R about the common centre, after the placement's own matrix.
void turnAboutCentre(const AnimPathAction& action, Transform& result, const PathActionInputs& in,
                     const Vector3D& rotation) {
    Vector3D c = action.commonCenter;
    // With relativeCentre, the common centre is taken relative to the element's translate plus
    // origin.
    if (in.relativeCentre && in.element != nullptr)
        c = c - (in.element->translate() + in.element->origin());
    Matrix4x4 toCentre, fromCentre, turn, m;
    setTranslation(toCentre, -c.x, -c.y, -c.z);
    setTranslation(fromCentre, c.x, c.y, c.z);
    turn.setEulerRotation(rotation.x, rotation.y, rotation.z, "xyz");
    // m is built as placement × toCentre × turn × fromCentre, in that order, then stored back into
    // result.
    multiplyMatrices(m, result.matrix(), toCentre);
    multiplyMatrices(m, m, turn);
    multiplyMatrices(m, m, fromCentre);
    result.setMatrix(m);
}

void evaluate(const AnimPathAction& action, Transform& result, const PathActionInputs& in,
              int* mode, bool legacy) {
    int type = action.actionType;
    // Legacy segments use q for both progress values.
    double p = legacy ? in.q : in.p;
    double q = in.q;
    // Start and end times are percentages; for example 25 becomes 0.25.
    double s = action.startTime * 0.01;
    double e = action.endTime * 0.01;
    PathActionBlendState* blend = in.blend;
    // With blend state, an empty action sets capturedFlag, so later calls sharing this state skip
    // the end-blend capture.
    if (type == kActionNone && blend != nullptr) blend->capturedFlag = true;
    // Nothing is applied when the window is empty, there is no action, or there is no progress
    // yet. Without blend state the result resets to an identity placement. With blend state the
    // start rotation is restored only when p ≤ 0; otherwise result is left untouched.
    if (e <= s || type == kActionNone || p <= 0.0) {
        if (blend == nullptr) {
            result = Transform("trs", "xyz");
        } else if (p <= 0.0 && in.start != nullptr) {
            result.setRotate(in.start->rotate());
        }
        return;
    }
    if (mode != nullptr && !legacy && isTurn(type) && action.useCommonCenter) *mode = 1;

    Vector3D startRotation = in.start != nullptr ? in.start->rotate() : Vector3D();
    Vector3D d = in.end != nullptr ? in.end->rotate() - startRotation : Vector3D();
    // Common-centre actions keep the start rotation as their base. Other actions follow the linear
    // start-to-end rotation at p; for example, start 0, end 90 and p 0.5 give 45.
    Vector3D base = action.useCommonCenter ? startRotation : startRotation + d * p;
    ActionEffect effect = effectOf(action, in, q, base);

    if (blend == nullptr) {
        result = Transform("trs", "xyz");
        // A common-centre pose result is an identity placement turned about the centre. It stays
        // identity when applyCentre is false.
        if (action.useCommonCenter) {
            if (in.applyCentre) turnAboutCentre(action, result, in, effect.rotation);
            return;
        }
        result.setComponents(result.origin(), effect.offset, effect.rotation, result.scale());
        return;
    }

    // With blend state: the element's rotation is the base plus the action.
    Vector3D rotation = base;
    if (isTurn(type) && !action.useCommonCenter) {
        if (legacy) {
            // (d + the turn's full amount) x q, angle by angle.
            rotation = startRotation + d * q + effect.rotation;
        } else {
            // Newer segments compose the turn as a matrix in front of the base placement and
            // decompose back to angles, rather than adding angles as the legacy branch does.
            Transform turned = in.start != nullptr ? *in.start : Transform("trs", "xyz");
            turned.setRotate(base);
            Matrix4x4 euler, m;
            euler.setEulerRotation(effect.rotation.x, effect.rotation.y, effect.rotation.z, "xyz");
            multiplyMatrices(m, euler, turned.matrix());
            Transform decomposed;
            decomposed.decompose(m, turned.origin(), "trs", "xyz");
            rotation = decomposed.rotate();
        }
    } else if (isFollow(type) || type == kActionFaceCamera) {
        // Follow and face actions replace the rotation entirely instead of adding to the base.
        rotation = effect.rotation;
    } else if (effect.hasRotation) {
        rotation = base + effect.rotation;
    }
    result.setTranslate(result.translate() + effect.offset);

    // The end blend covers the last blendingRange of p; a range of 0.2 starts it at 0.8.
    double blendFrom = 1.0 - action.blendingRange;
    // Turns by a whole number of full turns (for example 720) skip the newer end blend.
    bool wholeTurns = isTurn(type) && std::fmod(std::fabs(action.amount1), 360.0) == 0.0;
    bool rotating = !carriesNoRotation(type);
    // Example: p 0.9 with range 0.2 gives w 0.5, so the rotation is 0.5·captured + 0.45·target. At
    // p 1, w is 0 and the rotation is the target.
    if (legacy && p >= blendFrom && in.end != nullptr) {
        if (!blend->capturedFlag) {
            blend->capturedFlag = true;
            // The target is wrapped to within 180 of the captured rotation, so the blend turns the
            // short way.
            blend->captured = wrapAll(rotation);
            blend->target = wrapTowards(wrapAll(in.end->rotate()), blend->captured);
        }
        double w = (1.0 - p) / action.blendingRange;
        rotation = blend->captured * w + blend->target * ((1.0 - w) * p);
    } else if (!legacy && rotating && !wholeTurns && p >= blendFrom && in.end != nullptr) {
        if (!blend->capturedFlag) {
            blend->capturedFlag = true;
            blend->captured = wrapAll(rotation);
            blend->target = wrapTowards(wrapAll(in.end->rotate()), blend->captured);
        }
        // Smoothstep over the window: u runs from 0 to 1. For example, p 0.9 with range 0.2 gives
        // u 0.5 and smooth 0.5, easing in and out at the ends.
        double u = 1.0 - (1.0 - p) / action.blendingRange;
        double smooth = 3.0 * u * u - 2.0 * u * u * u;
        rotation = mix(blend->captured, blend->target, smooth);
    }
    result.setRotate(rotation);

    if (action.useCommonCenter && in.applyCentre) {
        turnAboutCentre(action, result, in, effect.rotation);
        if (p >= blendFrom && in.end != nullptr) {
            // After the centre turn, rotation (for rotating types), translate and origin are
            // pulled linearly to the end placement. w runs from 0 at blendFrom to 1 at p 1.
            double w = (p - blendFrom) / action.blendingRange;
            if (rotating)
                result.setRotate(
                    mix(result.rotate(), wrapTowards(in.end->rotate(), result.rotate()), w));
            result.setTranslate(mix(result.translate(), in.end->translate(), w));
            result.setOrigin(mix(result.origin(), in.end->origin(), w));
        }
    }
}

}  // namespace

void evaluatePathAction(const AnimPathAction& action, Transform& result, const PathActionInputs& in,
                        int* mode) {
    evaluate(action, result, in, mode, false);
}

void evaluatePathActionLegacy(const AnimPathAction& action, Transform& result,
                              const PathActionInputs& in) {
    evaluate(action, result, in, nullptr, true);
}
