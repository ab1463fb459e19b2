// Scene lights, placed like cameras (by default through their own
// Transform): point, directional, spot and ambient lights with colour,
// intensity, distance falloff, a spot cone and shadow settings.
#pragma once

#include "core/color.h"
#include "core/grow_array.h"
#include "render/scene/camera.h"
#include "scene/model/shading_light.h"

class ShadowMap;

// The scene manager's "RenderShadows" setting: with it off no light is
// shadowed whatever its own switch says. On by default.
void setRenderShadowsEnabled(bool on);
bool renderShadowsEnabled();

enum class LightType : int { Point = 0, Directional = 1, Spot = 2, Ambient = 3 };
enum class LightFalloff : int { Abrupt = 0, Linear = 1, InverseSquare = 2, None = 3 };

class Light : public Camera {
public:
    // The camera defaults, rotation order "zyx", mode TRANSFORM.
    Light(Scene* scene, const char* name);
    Light(Scene* scene, const char* name, const Light& templateLight)
        : Camera(scene, MemberType::Light, name, templateLight) {}
    Light(Scene* scene, const Light& source, int mode)
        : Camera(scene, MemberType::Light, source, mode) {}

    MemberType memberType() const override { return MemberType::Light; }

    // The shading operations the materials call for every sample (P the
    // point, N the normal, E the eye, all in world space).
    // 1 for fully lit, down to 1 - shadow darkness.
    virtual double shadowFactor(const Vector3D& p) const = 0;
    // The diffuse intensity reaching P, at least 0.
    virtual double intensityAt(const Vector3D& p, const Vector3D& n) const = 0;
    // The specular colour of exponent at P seen from E, of color (the
    // light's own when null).
    virtual ColorRGBA shade(const Vector3D& e, const Vector3D& p, const Vector3D& n,
                            double exponent, const ColorRGBA* color) const = 0;
    virtual LightType lightType() const = 0;
};

// The light that scenes hold and save; it shades materials through the
// materials' light interface.
class LightX : public Light, public ShadingLight {
public:
    // For reading and for new lights: a point light of colour white,
    // intensity 1, no falloff.
    LightX(Scene* scene, const char* name);
    // A new light named name with the values of source.
    LightX(Scene* scene, const char* name, const LightX& source);
    // A copy into a scene, its name by copy mode.
    LightX(Scene* scene, const LightX& source, int mode);

    const char* className() const override { return "LightX"; }
    const ShadingLight* shadingLight() const override { return this; }
    const KeywordTable& commandTable() const override { return keywords(); }
    void markForWrite() override { setWriteMark(true); }
    // The camera block, then the light lines.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();
    // Same flags, type and falloff; colours and the other light values
    // within 0.001 (camera values are not compared).
    bool equals(const SceneMember& other) const override;

    // For a light, the distance is the falloff distance.
    void setDistance(double distance) override { falloffDistance_ = distance; }
    double distance() const override { return falloffDistance_; }

    LightType lightType() const override { return type_; }
    // Values outside 0..3 are ignored.
    void setLightType(int type);
    void setFalloff(int falloff);
    LightFalloff falloff() const { return falloff_; }
    void setColor(const ColorRGBA& color) { color_ = color; }
    const ColorRGBA& color() const { return color_; }
    void setIntensity(double intensity) { intensity_ = intensity; }
    double intensity() const { return intensity_; }
    void setShadow(bool on) { flags_ = on ? flags_ | 1u : flags_ & ~1u; }
    bool castsShadow() const { return (flags_ & 1u) != 0; }
    void setShadowSoftness(int value) { shadowSoftness_ = value; }
    int shadowSoftness() const { return shadowSoftness_; }
    void setShadowDarkness(double value) { shadowDarkness_ = value; }
    double shadowDarkness() const { return shadowDarkness_; }
    // The inner and outer spot angles, in radians for unit 1, else degrees.
    void spotAngles(int unit, double* inner, double* outer) const;
    // Sets the cone from its two half-angles in degrees: each is capped at
    // 90, and an outer angle inside the inner one gives a hard edge there.
    void setSpotAngles(double innerDegrees, double outerDegrees);

    // For directional and spot lights: the light's local +z axis in world
    // space, pointing from the scene towards the light. Also notes the
    // light's position, which the shading operations read, so that render
    // workers never rebuild the light's matrices. Returns 0.
    int updateDirection();
    const Vector3D& direction() const { return direction_; }
    // The shadow map of the frame being rendered (not owned), or null.
    void setShadowMap(ShadowMap* map) { shadowMap_ = map; }
    ShadowMap* shadowMap() const { return shadowMap_; }

    double shadowFactor(const Vector3D& p) const override;
    double intensityAt(const Vector3D& p, const Vector3D& n) const override;

    // The materials' view of the light.
    int shadingLightType() const override { return static_cast<int>(type_); }
    ColorRGBA shadingColor() const override { return color_; }
    double shadingIntensity() const override { return intensity_; }
    double shadowFactor(const Vector3D& p, const Vector3D&) const override {
        return shadowFactor(p);
    }
    ColorRGBA highlight(const Vector3D& e, const Vector3D& p, const Vector3D& n, double exponent,
                        const ColorRGBA* tint) const override {
        return shade(e, p, n, exponent, tint);
    }
    ColorRGBA shade(const Vector3D& e, const Vector3D& p, const Vector3D& n, double exponent,
                    const ColorRGBA* color) const override;

    // The Transform and camera values, then every light value.
    void copyLightFrom(const LightX& other);
    // The assignment of the scene's member copy (modes 0 and 4 alike).
    void assignFrom(const LightX& source, int mode);

private:
    void copyLightValues(const LightX& other);
    // The intensity after falloff and, for a spot light, the cone; 0 when
    // nothing reaches P.
    double attenuated(const Vector3D& p, const Vector3D& lightPos) const;
    Vector3D position() const;

    int typeCommand(CommandIO& io);
    int colorCommand(CommandIO& io);
    int intensityCommand(CommandIO& io);
    int falloffCommand(CommandIO& io);
    int anglesCommand(CommandIO& io);
    int shadowCommand(CommandIO& io);
    int shadowSoftnessCommand(CommandIO& io);
    int shadowDarknessCommand(CommandIO& io);
    int shadowMapXResCommand(CommandIO& io);
    int shadowMapYResCommand(CommandIO& io);

    unsigned flags_ = 0;
    LightType type_ = LightType::Point;
    ColorRGBA color_{1.0f, 1.0f, 1.0f, 1.0f};
    double intensity_ = 1.0;
    LightFalloff falloff_ = LightFalloff::None;
    double falloffDistance_ = 5000.0;
    double cosInner_;
    double cosOuter_;
    int shadowSoftness_ = 6;
    double shadowDarkness_ = 0.8;
    int shadowMapXRes_ = 512;
    int shadowMapYRes_ = 512;
    Vector3D direction_{0.0, 0.0, 1.0};
    Vector3D position_;
    ShadowMap* shadowMap_ = nullptr;
};

// n x n directions (n = trunc(sqrt(count))) on rings about +y for the
// blurred rays of reflection and transparency; with blur above 0 they
// narrow to a cone about +y whose width grows with the blur.
void hemisphereSampleDirections(GrowArray<Vector3D>& out, int count, bool polar, double blur);
