/*
 * Shades material samples and reads and writes its settings as command lines. updateDirection
 * caches the position and, for directional and spot lights, the direction from the world matrix,
 * and the shading calls read only those cached values. intensityAt and shade both call attenuated
 * for falloff and the spot cone, then add the diffuse or the specular term. writeCommands emits
 * lines whose keywords the table in keywords() maps to the parsing handlers. One atomic flag holds
 * the global shadow switch.
 */
#include "render/scene/light.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "materials/sample_directions.h"

namespace {

// Each word's index is the value of the matching enum, which wordIndex and writeCommands rely on.
const char* const kTypeWords[] = {"POINT", "DIRECTIONAL", "SPOT", "AMBIENT"};
const char* const kFalloffWords[] = {"ABRUPT", "LINEAR", "INVERSE_SQUARE", "NONE"};
constexpr double kRadiansToDegreesLight = 57.2957786667;
constexpr double kDegreesToRadiansLight = 0.01745329278;

// Exact, case-sensitive match; -1 for any unknown word.
int wordIndex(const char* word, const char* const (&words)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(word, words[i]) == 0) return i;
    return -1;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 0.001;
}

// Below this distance INVERSE_SQUARE falloff would grow without bound.
constexpr double kMinFalloffDistance = 1e-6;

// Atomic, so one thread can switch shadows while render workers read the flag.
std::atomic<bool> shadowsEnabled{true};

}  // namespace

void setRenderShadowsEnabled(bool on) {
    shadowsEnabled.store(on);
}

bool renderShadowsEnabled() {
    return shadowsEnabled.load();
}

Light::Light(Scene* scene, const char* name) : Camera(scene, MemberType::Light, name) {
    DAGNode::transform().setRotationOrder("zyx");
    setMode(CameraMode::TransformMode);
}

// The cone is stored as cosines, so attenuated compares a dot product directly with no acos.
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
    // The map belongs to a frame and is not owned, so a copy never keeps the source's map.
    shadowMap_ = nullptr;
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
    // acos yields 0..pi, so each angle is a half-angle.
    double factor = unit == 1 ? 1.0 : kRadiansToDegreesLight;
    *inner = std::acos(cosInner_) * factor;
    *outer = std::acos(cosOuter_) * factor;
}

void LightX::setSpotAngles(double innerDegrees, double outerDegrees) {
    // Only the upper end is capped. When outer is inside inner, say inner 20 and outer 10, the
    // outer cosine is raised to the inner one and the cone ends with a hard edge at 20.
    cosInner_ = std::cos(std::min(innerDegrees, 90.0) * kDegreesToRadiansLight);
    cosOuter_ = std::cos(std::min(outerDegrees, 90.0) * kDegreesToRadiansLight);
    if (cosOuter_ > cosInner_) cosOuter_ = cosInner_;
}

int LightX::updateDirection() {
    const Matrix4x4& world = worldMatrix();
    position_ = world.getTranslation();
    // Point and ambient lights store only the position and keep their previous direction.
    if (type_ != LightType::Directional && type_ != LightType::Spot) return 0;
    Matrix4x4 inverse;
    invertMatrix(inverse, world);
    direction_ = normalized3D(Vector3D(inverse[2], inverse[6], inverse[10]));
    return 0;
}

Vector3D LightX::position() const {
    return position_;
}

// Linear example: intensity 1, falloff distance 10 and distance 4 give 0.6. Inverse square at
// distance 2 gives 0.25. A zero falloff distance under Linear makes 0/0, which the later !(i >
// 0.0) test turns into 0.
double LightX::attenuated(const Vector3D& p, const Vector3D& lightPos) const {
    double i = intensity_;
    if (falloff_ != LightFalloff::None) {
        Vector3D d = lightPos - p;
        double squared = dot3D(d, d);
        double distance = squared > 0.0 ? std::sqrt(squared) : 0.0;
        switch (falloff_) {
            case LightFalloff::Abrupt:
                if (distance > falloffDistance_) return 0.0;
                break;
            case LightFalloff::Linear:
                if (distance > falloffDistance_) return 0.0;
                i = intensity_ * (1.0 - distance / falloffDistance_);
                break;
            case LightFalloff::InverseSquare: {
                double r = std::max(distance, kMinFalloffDistance);
                i = intensity_ * (1.0 / r) * (1.0 / r);
                break;
            }
            default:
                break;
        }
    }
    if (!(i > 0.0)) return 0.0;
    if (type_ == LightType::Spot) {
        // c is the cosine between the ray leaving the light and the cone axis; direction_ points
        // towards the light, hence -1.
        double c = dot3D(normalized3D(p - lightPos), direction_ * -1.0);
        if (c < cosOuter_) return 0.0;
        if (c < cosInner_) {
            // t is 1 at the inner edge and 0 at the outer, and 3t² - 2t³ eases between them (t =
            // 0.5 gives 0.5). Equal cosines return above, so this never divides by zero.
            double t = 1.0 - (c - cosInner_) / (cosOuter_ - cosInner_);
            i *= 3.0 * t * t - 2.0 * t * t * t;
        }
    }
    return i;
}

// An ambient light only adds its colour to the ambient term: it reaches no
// point as diffuse or specular light.
double LightX::intensityAt(const Vector3D& p, const Vector3D& n) const {
    if (type_ == LightType::Ambient) return 0.0;
    Vector3D lightPos = position();
    double i = attenuated(p, lightPos);
    if (i <= 0.0) return 0.0;
    // A directional light uses its fixed direction; other lights aim from P to the light. n is
    // used as given, and the product is rounded to float before the clamp at 0.
    Vector3D l = type_ == LightType::Directional ? direction_ : normalized3D(lightPos - p);
    auto ln = static_cast<float>(dot3D(l, n));
    auto value = static_cast<float>(ln * i);
    return std::max(0.0, static_cast<double>(value));
}

ColorRGBA LightX::shade(const Vector3D& e, const Vector3D& p, const Vector3D& n, double exponent,
                        const ColorRGBA* color) const {
    if (type_ == LightType::Ambient) return ColorRGBA();
    Vector3D lightPos = position();
    double i = attenuated(p, lightPos);
    if (i <= 0.0) return ColorRGBA();
    Vector3D v = normalized3D(e - p);
    // Spot and directional lights both use direction_ here; only a point light aims at P.
    Vector3D l = type_ == LightType::Point ? normalized3D(lightPos - p) : direction_;
    Vector3D h = normalized3D(l + v);
    double c = dot3D(normalized3D(n), h);
    if (c <= 0.0) return ColorRGBA();
    // Schlick's rational form of c raised to exponent: c = 1 gives i, while c = 0.5 with exponent
    // 10 gives about 0.091 i.
    double s = c / (exponent - c * exponent + c) * i;
    const ColorRGBA& base = color != nullptr ? *color : color_;
    auto f = static_cast<float>(s);
    return base.scaledBy(f, f, f, f);
}

void hemisphereSampleDirections(GrowArray<Vector3D>& out, int count, bool polar, double blur) {
    // The materials' ray directions are the one rule; lights keep them in a GrowArray.
    std::vector<Vector3D> list;
    ::hemisphereSampleDirections(list, count, polar, blur);
    // Clears out first, so earlier contents are replaced rather than extended.
    out.count = 0;
    for (const Vector3D& d : list) out.append(d);
}

bool LightX::equals(const SceneMember& other) const {
    // Any member that is not a LightX compares unequal; shadow map resolutions are not compared.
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
    // A type outside the table stops the write with -1 after the camera block, before any light
    // line.
    if (type < 0 || type > 3) return -1;
    io.writeFormatted("type %s\n", kTypeWords[type]);
    if (type_ != LightType::Ambient) {
        io.writeFormatted("distance %f\n", falloffDistance_);
        if (type_ == LightType::Spot) {
            double inner, outer;
            spotAngles(0, &inner, &outer);
            io.writeFormatted("angles %f %f\n", inner, outer);
        }
        // The mask keeps the index inside the four words.
        io.writeFormatted("falloff %s\n", kFalloffWords[static_cast<int>(falloff_) & 3]);
    }
    io.writeFormatted("color %f %f %f %f\n", color_.r, color_.g, color_.b, color_.a);
    io.writeFormatted("intensity %f\n", intensity_);
    // Ambient lights write no shadow lines; the result is that of the last write.
    if (type_ == LightType::Ambient) return 0;
    io.writeFormatted("shadow %d\n", castsShadow() ? 1 : 0);
    io.writeFormatted("shadow-softness %d\n", shadowSoftness_);
    io.writeFormatted("shadow-darkness %f\n", shadowDarkness_);
    io.writeFormatted("shadowmap-xres %d\n", shadowMapXRes_);
    return io.writeFormatted("shadowmap-yres %d\n", shadowMapYRes_);
}

const KeywordTable& LightX::keywords() {
    // Built once and chained to the camera table, so one reader parses the camera lines and the
    // light lines alike.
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
    // An unknown word is a stream error and leaves the type unchanged.
    if (type < 0) return kStreamError;
    setLightType(type);
    return kStreamOk;
}

int LightX::colorCommand(CommandIO& io) {
    float c[4];
    // A failed read keeps the old colour and still reports kStreamOk; the other numeric handlers
    // below do the same.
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
    if (io.readDoubles(angles, 2) == 0) setSpotAngles(angles[0], angles[1]);
    return kStreamOk;
}

int LightX::shadowCommand(CommandIO& io) {
    int value = 0;
    // Only the value 1 turns shadows on; any other value turns them off.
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
