#include "render/light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const kTypeWords[] = {"POINT", "DIRECTIONAL", "SPOT", "AMBIENT"};
const char* const kFalloffWords[] = {"ABRUPT", "LINEAR", "INVERSE_SQUARE", "NONE"};
constexpr double kRadiansToDegreesLight = 57.2957786667;
constexpr double kDegreesToRadiansLight = 0.01745329278;

int wordIndex(const char* word, const char* const (&words)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(word, words[i]) == 0) return i;
    return -1;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 0.001;
}

}  // namespace

Light::Light(Scene* scene, const char* name) : Camera(scene, MemberType::Light, name) {
    DAGNode::transform().setRotationOrder("zyx");
    setMode(CameraMode::TransformMode);
}

LightX::LightX(Scene* scene, const char* name)
    : Light(scene, name), cosInner_(std::cos(0.2617993917)), cosOuter_(std::cos(0.5235987834)) {}

LightX::LightX(Scene* scene, const char* name, const LightX& source) : Light(scene, name, source) {
    copyLightValues(source);
}

LightX::LightX(Scene* scene, const LightX& source, int mode) : Light(scene, source, mode) {
    copyLightValues(source);
}

void LightX::copyLightValues(const LightX& other) {
    type_ = other.type_;
    color_ = other.color_;
    intensity_ = other.intensity_;
    falloff_ = other.falloff_;
    falloffDistance_ = other.falloffDistance_;
    cosInner_ = other.cosInner_;
    cosOuter_ = other.cosOuter_;
    flags_ = other.flags_;
    shadowSoftness_ = other.shadowSoftness_;
    shadowDarkness_ = other.shadowDarkness_;
    shadowMapXRes_ = other.shadowMapXRes_;
    shadowMapYRes_ = other.shadowMapYRes_;
}

void LightX::copyLightFrom(const LightX& other) {
    copyFrom(other);
    copyLightValues(other);
}

void LightX::assignFrom(const LightX& source, int) {
    copyLightFrom(source);
}

void LightX::setLightType(int type) {
    if (type >= 0 && type <= 3) type_ = static_cast<LightType>(type);
}

void LightX::setFalloff(int falloff) {
    if (falloff >= 0 && falloff <= 3) falloff_ = static_cast<LightFalloff>(falloff);
}

void LightX::spotAngles(int unit, double* inner, double* outer) const {
    double factor = unit == 1 ? 1.0 : kRadiansToDegreesLight;
    *inner = std::acos(cosInner_) * factor;
    *outer = std::acos(cosOuter_) * factor;
}

bool LightX::equals(const SceneMember& other) const {
    const auto* light = dynamic_cast<const LightX*>(&other);
    if (light == nullptr) return false;
    return flags_ == light->flags_ && type_ == light->type_ && falloff_ == light->falloff_ &&
           near(color_.r, light->color_.r) && near(color_.g, light->color_.g) &&
           near(color_.b, light->color_.b) && near(color_.a, light->color_.a) &&
           near(intensity_, light->intensity_) && near(falloffDistance_, light->falloffDistance_) &&
           near(cosInner_, light->cosInner_) && near(cosOuter_, light->cosOuter_) &&
           near(shadowSoftness_, light->shadowSoftness_) &&
           near(shadowDarkness_, light->shadowDarkness_);
}

int LightX::writeCommands(CommandIO& io) {
    int result = Camera::writeCommands(io);
    if (result != 0) return result;
    int type = static_cast<int>(type_);
    if (type < 0 || type > 3) return -1;
    io.writeFormatted("type %s\n", kTypeWords[type]);
    if (type_ != LightType::Ambient) {
        io.writeFormatted("distance %f\n", falloffDistance_);
        if (type_ == LightType::Spot) {
            double inner, outer;
            spotAngles(0, &inner, &outer);
            io.writeFormatted("angles %f %f\n", inner, outer);
        }
        io.writeFormatted("falloff %s\n", kFalloffWords[static_cast<int>(falloff_) & 3]);
    }
    io.writeFormatted("color %f %f %f %f\n", color_.r, color_.g, color_.b, color_.a);
    io.writeFormatted("intensity %f\n", intensity_);
    if (type_ == LightType::Ambient) return 0;
    io.writeFormatted("shadow %d\n", castsShadow() ? 1 : 0);
    io.writeFormatted("shadow-softness %d\n", shadowSoftness_);
    io.writeFormatted("shadow-darkness %f\n", shadowDarkness_);
    io.writeFormatted("shadowmap-xres %d\n", shadowMapXRes_);
    return io.writeFormatted("shadowmap-yres %d\n", shadowMapYRes_);
}

const KeywordTable& LightX::keywords() {
    static const KeywordTable table(
        Camera::keywords(),
        {
            {"type", keywordHandler<LightX, &LightX::typeCommand>},
            {"color", keywordHandler<LightX, &LightX::colorCommand>},
            {"intensity", keywordHandler<LightX, &LightX::intensityCommand>},
            {"falloff", keywordHandler<LightX, &LightX::falloffCommand>},
            {"angles", keywordHandler<LightX, &LightX::anglesCommand>},
            {"shadow", keywordHandler<LightX, &LightX::shadowCommand>},
            {"shadow-softness", keywordHandler<LightX, &LightX::shadowSoftnessCommand>},
            {"shadow-darkness", keywordHandler<LightX, &LightX::shadowDarknessCommand>},
            {"shadowmap-xres", keywordHandler<LightX, &LightX::shadowMapXResCommand>},
            {"shadowmap-yres", keywordHandler<LightX, &LightX::shadowMapYResCommand>},
        });
    return table;
}

int LightX::typeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    int type = wordIndex(word, kTypeWords);
    if (type < 0) return kStreamError;
    setLightType(type);
    return kStreamOk;
}

int LightX::colorCommand(CommandIO& io) {
    float c[4];
    if (io.readFloats(c, 4) == 0) color_ = ColorRGBA(c[0], c[1], c[2], c[3]);
    return kStreamOk;
}

int LightX::intensityCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) == 0) intensity_ = value;
    return kStreamOk;
}

int LightX::falloffCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    int falloff = wordIndex(word, kFalloffWords);
    if (falloff < 0) return kStreamError;
    setFalloff(falloff);
    return kStreamOk;
}

int LightX::anglesCommand(CommandIO& io) {
    double angles[2];
    if (io.readDoubles(angles, 2) != 0) return kStreamOk;
    cosInner_ = std::cos(std::min(angles[0], 90.0) * kDegreesToRadiansLight);
    cosOuter_ = std::cos(std::min(angles[1], 90.0) * kDegreesToRadiansLight);
    if (cosOuter_ > cosInner_) cosOuter_ = cosInner_;
    return kStreamOk;
}

int LightX::shadowCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) setShadow(value == 1);
    return kStreamOk;
}

int LightX::shadowSoftnessCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) shadowSoftness_ = value;
    return kStreamOk;
}

int LightX::shadowDarknessCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) == 0) shadowDarkness_ = value;
    return kStreamOk;
}

int LightX::shadowMapXResCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) shadowMapXRes_ = value;
    return kStreamOk;
}

int LightX::shadowMapYResCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) == 0) shadowMapYRes_ = value;
    return kStreamOk;
}
