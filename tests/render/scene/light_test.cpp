/*
 * Tests the light model: distance falloff, angle-weighted diffuse intensity, the directional axis,
 * the spot cone's smooth edge and angles read from a file, the specular term of shade, the shadow
 * factor, hemisphere sample directions and the written block of a new light. Every fixture light
 * sits at (0, 0, 10), and the tests call updateDirection after each transform change before asking
 * for intensities.
 */
#include "render/scene/light.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/keyword_text.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class LightTest : public ::testing::Test {
protected:
    // A light at (0, 0, 10) shining down -z.
    LightX* lightAt10(LightType type) {
        auto* light = new LightX(&scene, "light");
        light->transform().setTranslate(Vector3D(0, 0, 10));
        light->setLightType(static_cast<int>(type));
        // Called after the translate and the type are set, so the light's direction matches its
        // transform.
        light->updateDirection();
        return light;
    }

    // Declared before the scene, so the member classes are registered before the scene is
    // constructed.
    MemberClassesRegistered registered;
    SceneX scene;
};

const Vector3D kUp(0, 0, 1);

}  // namespace

TEST_F(LightTest, FalloffByDistance) {
    LightX* light = lightAt10(LightType::Point);
    light->setDistance(8);  // the falloff distance
    // With falloff distance 8: Linear at z = 6 (distance 4) gives 1 - 4/8 = 0.5; Abrupt stays 1 up
    // to distance 8 and is 0 at 8.5; InverseSquare at distance 2 gives 1/4.
    struct Case {
        LightFalloff falloff;
        double z;  // the lit point (0, 0, z): distance 10 - z
        double intensity;
    } cases[] = {
        {LightFalloff::Linear, 6, 0.5},   {LightFalloff::Linear, 2, 0.0},
        {LightFalloff::Linear, 1, 0.0},   {LightFalloff::Abrupt, 2, 1.0},
        {LightFalloff::Abrupt, 1.5, 0.0}, {LightFalloff::InverseSquare, 8, 0.25},
        {LightFalloff::None, -100, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.falloff));
        SCOPED_TRACE(c.z);
        light->setFalloff(static_cast<int>(c.falloff));
        // The normal points straight at the light, so the angle factor is 1 and only the falloff
        // changes the result.
        EXPECT_NEAR(c.intensity, light->intensityAt(Vector3D(0, 0, c.z), kUp), 1e-6);
    }
    // At the light itself the square falloff stays finite.
    light->setFalloff(static_cast<int>(LightFalloff::InverseSquare));
    EXPECT_TRUE(std::isfinite(light->intensityAt(Vector3D(0, 0, 10), kUp)));
    // Shades the point at the light's own position, the zero-distance case.
    ColorRGBA c = light->shade(Vector3D(0, 0, 20), Vector3D(0, 0, 10), kUp, 10, nullptr);
    EXPECT_TRUE(std::isfinite(c.r));
}

TEST_F(LightTest, DiffuseFollowsTheAngleAndAmbientGivesNothing) {
    LightX* light = lightAt10(LightType::Point);
    // From (10, 0, 0) the light is 45 degrees off the normal.
    EXPECT_NEAR(std::sqrt(0.5), light->intensityAt(Vector3D(10, 0, 0), kUp), 1e-6);
    // A normal facing away from the light gives 0, not a negative intensity.
    EXPECT_EQ(0.0, light->intensityAt(Vector3D(0, 0, 0), Vector3D(0, 0, -1)));
    light->setLightType(static_cast<int>(LightType::Ambient));
    EXPECT_EQ(0.0, light->intensityAt(Vector3D(0, 0, 0), kUp));
    EXPECT_EQ(0.0f, light->shade(Vector3D(0, 0, 5), Vector3D(), kUp, 10, nullptr).a);
}

TEST_F(LightTest, DirectionalLightUsesItsAxis) {
    LightX* light = lightAt10(LightType::Directional);
    light->transform().setRotate(Vector3D(-90, 0, 0));  // now shining down -y
    light->updateDirection();
    // direction() points opposite the light's travel: +y for a light shining down -y.
    EXPECT_NEAR(1, light->direction().y, 1e-9);
    // A directional light ignores the lit point's position; a normal along its axis gets full
    // intensity.
    EXPECT_NEAR(1, light->intensityAt(Vector3D(50, -3, 7), Vector3D(0, 1, 0)), 1e-6);
}

TEST_F(LightTest, SpotConeEdgesAndSmoothstep) {
    LightX* light = lightAt10(LightType::Spot);
    light->setSpotAngles(20, 40);
    // The factor converts degrees to radians.
    const double ci = std::cos(20 * 0.01745329278), co = std::cos(40 * 0.01745329278);
    // A point at depth 10 under the light whose angle has cosine c; the
    // normal faces the light so only the cone changes the answer.
    auto at = [&](double c) {
        // r = 10 tan(theta), since tan = sqrt(1 - c^2) / c, so (r, 0, 0) is seen from the light at
        // the angle whose cosine is c.
        double r = 10 * std::sqrt(1 - c * c) / c;
        Vector3D p(r, 0, 0);
        Vector3D toLight(-r, 0, 10);
        return light->intensityAt(p, toLight * (1.0 / std::sqrt(dot3D(toLight, toLight))));
    };
    EXPECT_NEAR(1.0, at(ci + 1e-9), 1e-6);
    EXPECT_NEAR(0.0, at(co - 1e-9), 1e-6);
    // Halfway between the inner and outer cosines, the smooth edge gives exactly half.
    EXPECT_NEAR(0.5, at((ci + co) / 2), 1e-6);

    // Angles read from a file: an outer angle inside the inner one gives a
    // hard edge at the inner angle.
    BlockReader reader(*light);
    ASSERT_EQ(0, reader.read("begin LightX\nangles 20 10\nend LightX\n"));
    double inner, outer;
    light->spotAngles(0, &inner, &outer);
    EXPECT_NEAR(20, inner, 1e-5);
    EXPECT_NEAR(20, outer, 1e-5);
}

TEST_F(LightTest, SpecularTerm) {
    LightX* light = lightAt10(LightType::Point);
    light->setColor(ColorRGBA(1, 0.5f, 0.25f, 1));
    // Eye and light straight above: c = 1 gives the full intensity.
    ColorRGBA c = light->shade(Vector3D(0, 0, 30), Vector3D(), kUp, 40, nullptr);
    EXPECT_NEAR(0.5, c.g, 1e-6);
    EXPECT_NEAR(1.0, c.a, 1e-6);
    // Exponent 1 gives c x i.
    Vector3D eye(10, 0, 0);
    // With exponent 1 the result is the cosine between the normal and the half vector of the light
    // (+z) and eye (+x) directions, 1/sqrt(2), times red 1.
    c = light->shade(eye, Vector3D(), kUp, 1, nullptr);
    Vector3D h = Vector3D(0, 0, 1) + Vector3D(1, 0, 0);
    EXPECT_NEAR(h.z / std::sqrt(dot3D(h, h)), c.r, 1e-6);
}

TEST_F(LightTest, ShadowFactorWithoutMapIsOne) {
    LightX* light = lightAt10(LightType::Directional);
    light->setShadow(true);
    // Shadows are on but no map exists, so the factor stays 1.
    EXPECT_EQ(1.0, light->shadowFactor(Vector3D()));
}

TEST_F(LightTest, HemisphereDirections) {
    GrowArray<Vector3D> dirs;
    hemisphereSampleDirections(dirs, 16, true, 0);
    ASSERT_EQ(16, dirs.count);
    const double pi = 3.141592653589793;
    EXPECT_NEAR(0, dirs[0].x, 1e-12);
    EXPECT_NEAR(0.9 * std::cos(pi / 8) + 0.1, dirs[0].y, 1e-12);
    EXPECT_NEAR(std::sin(pi / 8), dirs[0].z, 1e-12);
    hemisphereSampleDirections(dirs, 3, true, 0);
    // Asking for 3 directions yields a single one.
    ASSERT_EQ(1, dirs.count);
    EXPECT_NEAR(0.1, dirs[0].y, 1e-12);
    EXPECT_NEAR(1, dirs[0].z, 1e-12);
    hemisphereSampleDirections(dirs, 4, true, 0);
    ASSERT_EQ(4, dirs.count);
    EXPECT_NEAR(std::sqrt(0.5), dirs[1].z, 1e-12);
    hemisphereSampleDirections(dirs, 16, true, 100);
    // With the last argument at 100, sample 5 is still unit length and lies close to +y.
    EXPECT_NEAR(1, std::sqrt(dot3D(dirs[5], dirs[5])), 1e-12);
    EXPECT_GT(dirs[5].y, 0.99);
}

TEST_F(LightTest, NewLightWritesNoAngles) {
    auto* light = new LightX(&scene, "light");
    // A light with default angles writes no angles line.
    EXPECT_EQ(std::string::npos, blockText(*light).find("angles"));
}
