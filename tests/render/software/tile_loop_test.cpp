// The tile loop of the software renderer with a flat shader: orientation,
// regions and independence from the thread count.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>

#include "render/image/image_buffer.h"
#include "render/render_fixtures.h"
#include "render/software/software_renderer.h"
#include "scene/model/object.h"

using namespace render_fixtures;

namespace {

// Shades by the object's name length and the corner weights, so that every
// fragment parameter shows in the picture.
class FlatShader : public FragmentShader {
public:
    ColorRGBA shade(SurfaceSample&, const FragmentPlanes& planes, double u, double v, bool, int,
                    int, int) override {
        float k = planes.object != nullptr ? 0.1f * std::strlen(planes.object->name()) : 0.5f;
        return ColorRGBA(k, static_cast<float>(u), static_cast<float>(v), 1.0f);
    }
};

class TileLoopTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX scene;
    FlatShader shader;
    SurfaceSample sampleTemplate;
};

}  // namespace

TEST_F(TileLoopTest, RowsCountFromTheBottomOfTheView) {
    orthoCamera(scene, 20, 20);
    addQuad(scene, "top", -10, 10, 5, 10, 0);  // the upper quarter of the view
    RenderSettings settings = settingsOf(20, 20, 1);
    RenderTileSet set(&scene, settings, nullptr, false);
    ImageBuffer image(20, 20, PixelType::Float);
    ASSERT_EQ(0, renderTilesParallel(set, sampleTemplate, shader, settings, image, nullptr));
    ColorRGBA c;
    image.getPixel(10, 2, c);
    EXPECT_NEAR(0.3f, c.r, 1e-6);
    image.getPixel(10, 17, c);
    EXPECT_EQ(0.0f, c.a);
}

TEST_F(TileLoopTest, RegionWritesOnlyInsideIt) {
    orthoCamera(scene, 20, 20);
    addQuad(scene, "quad", -10, 10, -10, 10, 0);
    RenderSettings settings = settingsOf(20, 20, 2);
    settings.renderRegionOn = true;
    settings.renderRegion = RenderRect{2, 3, 5, 8};  // rows from the bottom
    RenderTileSet set(&scene, settings, nullptr, false);
    ImageBuffer image(20, 20, PixelType::Float);
    image.fill(ColorRGBA(0, 0, 0, 0.25f));
    renderTilesParallel(set, sampleTemplate, shader, settings, image, nullptr);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            int tileRow = 19 - y;
            bool inside = x >= 2 && x <= 5 && tileRow >= 3 && tileRow <= 8;
            EXPECT_EQ(inside ? 1.0f : 0.25f, c.a) << x << "," << y;
        }
    }
}

TEST_F(TileLoopTest, ThreadCountDoesNotChangeThePicture) {
    new CameraX(&scene, "dflt_cam");
    for (int i = 0; i < 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "q%d", i);
        ObjectP* quad = addQuad(scene, name, -20 + 3 * i, 5 + 2 * i, -15 + i, 10 + i, i * 2.0);
        quad->transform().setRotate(Vector3D(10 * i, 20 - i, 5 * i));
        if (i % 3 == 0) quad->setVisibility(0.5);
    }
    RenderSettings settings = settingsOf(700, 90, 3);
    settings.opaqueSurfaces = false;
    ImageBuffer images[2] = {ImageBuffer(700, 90, PixelType::Float),
                             ImageBuffer(700, 90, PixelType::Float)};
    const int threads[2] = {1, std::max(4, omp_get_max_threads())};
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(threads[k]);
        RenderTileSet set(&scene, settings, nullptr, false);
        EXPECT_GT(set.tileCount(), 4);
        renderTilesParallel(set, sampleTemplate, shader, settings, images[k], nullptr);
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(0, std::memcmp(images[0].pixelData(), images[1].pixelData(), 700 * 90 * 16));
    ColorRGBA c;
    images[0].getPixel(350, 45, c);
    EXPECT_GT(c.a, 0.0f);
}
