// Nanoseconds per sample of Material::shade over one million surface
// samples: a Standard material whose colour channel holds one image layer
// (a 512 x 512 picture in a minimal media cache), under two point lights, on
// one thread and on all.
#include <omp.h>

#include <cmath>
#include <cstdio>

#include "bench_support.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "materials/materials_members.h"
#include "materials/shaders/shader_image.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene_x.h"
#include "scene/model/shading_light.h"
#include "scene/model/surface_sample.h"

namespace {

// A point light with an inverse-square falloff and a Phong highlight.
class BenchLight : public DAGNode, public ShadingLight {
public:
    BenchLight(Scene* scene, const char* name, Vector3D at)
        : DAGNode(scene, MemberType::Light, name), at_(at) {}
    const char* className() const override { return "BenchLight"; }
    const ShadingLight* shadingLight() const override { return this; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    MemberType memberType() const override { return MemberType::Light; }
    void markForWrite() override {}

    int shadingLightType() const override { return 0; }
    ColorRGBA shadingColor() const override { return ColorRGBA(1, 1, 1, 1); }
    double shadingIntensity() const override { return 1; }
    // Lights the sample by the cosine between the normal and the direction to the light, times 100
    // over the squared distance, and gives zero when the light is behind the surface. For example,
    // Key at (5,5,10) seen from the origin with normal (0,0,1) gives d = (5,5,10), l2 = 150,
    // cosine ≈ 0.816, so the result is ≈ 0.544.
    double intensityAt(const Vector3D& p, const Vector3D& n) const override {
        Vector3D d(at_.x - p.x, at_.y - p.y, at_.z - p.z);
        double l2 = d.x * d.x + d.y * d.y + d.z * d.z;
        double cosine = (d.x * n.x + d.y * n.y + d.z * n.z) / std::sqrt(l2);
        return cosine > 0 ? cosine * 100 / l2 : 0;
    }
    double shadowFactor(const Vector3D&, const Vector3D&) const override { return 1; }
    ColorRGBA highlight(const Vector3D&, const Vector3D& p, const Vector3D& n, double exponent,
                        const ColorRGBA*) const override {
        // The highlight is the diffuse intensity raised to exponent / 100, so exponent 50 on an
        // intensity of 0.544 gives h ≈ 0.738, the same value in all four channels.
        float h = static_cast<float>(std::pow(std::max(0.0, intensityAt(p, n)), exponent * 0.01));
        return ColorRGBA(h, h, h, h);
    }

private:
    Vector3D at_;
};

}  // namespace

int main() {
    registerMaterialsMembers();
    SceneX scene;
    bench::Cache cache;
    // The cache stays installed from before the image layer is linked to the scene until after
    // every timed sample.
    installMediaCache(&cache);
    auto* material = new MaterialX(&scene, "Bench");
    auto* image = new ShaderImage();
    image->setImagePath("/bench/picture.png");
    image->relinkMediaTo(&scene);
    // Channel 0 is the colour channel: the block appended to it takes the image as its colour
    // shader.
    material->channel(0)->appendBlock(nullptr)->setColorShader(image);
    new BenchLight(&scene, "Key", Vector3D(5, 5, 10));
    new BenchLight(&scene, "Fill", Vector3D(-8, 2, 6));
    // One sample is prepared and shaded here, outside the timed runs.
    SurfaceSample prime;
    material->collectTextureNeeds(prime);
    prime.unclipped = true;
    material->shade(prime, true, -1, 0, false, false);

    int all = omp_get_max_threads();
    std::printf("material shading, %d samples, %d threads available\n", bench::kSamples, all);
    // Maps i onto a 1000 x 1000 grid: i = 2500 gives u = 0.5 and v = 0.002, a position in the
    // square from -5 to 5 on z = 0, and a 0.001-wide texture footprint. Only the red channel is
    // returned.
    auto shadeAt = [material](int i) {
        SurfaceSample s;
        double u = (i % 1000) / 1000.0, v = (i / 1000) / 1000.0;
        double f[6] = {u, v, 0, u + 0.001, v + 0.001, 0};
        for (int k = 0; k < 6; ++k) s.textureFootprint[k] = f[k];
        s.position = Vector3D(u * 10 - 5, v * 10 - 5, 0);
        s.normal = Vector3D(0, 0, 1);
        s.eyePosition = Vector3D(0, 0, 20);
        return material->shade(s, false, -1, 0, false, false).r;
    };
    // Runs once at one thread and once at all threads, so when only one thread is available the
    // same case is printed twice.
    for (int threads : {1, all})
        std::printf("Standard, one image layer, two lights: %.1f ns/sample at %d thread(s)\n",
                    bench::nanosecondsPerSample(threads, shadeAt), threads);
    installMediaCache(nullptr);
    return 0;
}
