// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/controls/shader_block_row.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/ui_hooks.h"
#include "core/ui_switches.h"
#include "materials/media_cache.h"
#include "materials/shaders/shader_color.h"
#include "materials/shaders/shader_editors.h"
#include "materials/shaders/shader_image.h"
#include "materials/shaders/shader_noise_perlin.h"
#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"
#include "render/image/texture_cache.h"
#include "render/pictures_without_opengl.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/menu.h"
#include "toolkit/menu_slider.h"
#include "toolkit/picture.h"
#include "toolkit/picture_frame.h"
#include "transform_dialog_script.h"
#include "ui/controls/transform_dialog.h"
#include "win32_gtest.h"

namespace {

constexpr int kRow = 5;

// Pictures read from their files, without OpenGL: what the image shader's
// previews sample.
class FilePictures : public PicturesWithoutOpenGL {
public:
    std::unique_ptr<ImageBuffer> loadImage(const char* path, bool premultiply) override {
        auto image = std::make_unique<ImageBuffer>(path, premultiply);
        if (image->width() <= 0) return nullptr;
        return image;
    }
};

class ShaderRowTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        top->setClientSize(420, 300);
        defaultSceneHooks().setCurrentScene(&scene);
        defaultShaderEditors().reset();
        defaultUiHooks().reset();
        row = std::make_unique<VividShaderBlock>(qvRect(10, 10, 330, 90), top.get(), kRow, false);
        row->show();
        drainQueue();
        commands().clear();
    }
    void TearDown() override {
        row.reset();
        defaultSceneHooks().setCurrentScene(nullptr);
        defaultShaderEditors().reset();
        ControlsTest::TearDown();
    }
    // The colour of a preview or thumbnail pixel.
    ColorRGBA pixel(int frame, int x, int y) {
        ColorRGBA c;
        row->getFrame(frame)->getPicture()->getPixel(x, y, c);
        return c;
    }
    static ShaderColor* colorShader(float r, float g, float b) {
        auto* shader = new ShaderColor;
        shader->setColor(ColorRGBA(r, g, b, 1));
        return shader;
    }
    // What the row told its parent, in order.
    std::string told() {
        std::string all;
        for (const std::string& c : commands()) all += c.substr(c.find(' ') + 1) + " ";
        return all;
    }
    SceneX scene;
    std::unique_ptr<VividShaderBlock> row;
};

void expectGrey(float level, const ColorRGBA& c) {
    EXPECT_NEAR(level, c.r, 1.0 / 255);
    EXPECT_NEAR(level, c.g, 1.0 / 255);
    EXPECT_NEAR(level, c.b, 1.0 / 255);
}

TEST_F(ShaderRowTest, ChoosingNoneRemovesTheColourShaderAndWhitensThePreviews) {
    ShaderBlock layer;
    layer.setColorShader(colorShader(0, 0, 1));
    row->setLayer(layer, false);
    EXPECT_NEAR(1.0, pixel(13, 5, 5).b, 1.0 / 255);
    EXPECT_NEAR(0.0, pixel(13, 5, 5).r, 1.0 / 255);
    // The type menu tells the row the chosen item, as a choice of the user.
    row->sendCommand(18, 1, kEventOther);
    EXPECT_EQ(nullptr, row->getLayer().colorShader());
    expectGrey(1, pixel(13, 5, 5));
    expectGrey(1, pixel(7, 20, 30));
    EXPECT_EQ("-12345 18 ", told());
}

TEST_F(ShaderRowTest, LuminanceForAlphaGreysTheAlphaPreviewOfARedShader) {
    ShaderBlock layer;
    layer.setColorShader(colorShader(1, 0, 0));
    row->getLayer().useLumForAlpha = true;
    row->setLayer(layer, false);
    expectGrey(0.37333333f, pixel(19, 10, 10));
    // Without it the shader's alpha (1) is the alpha.
    row->getLayer().useLumForAlpha = false;
    row->setLayer(layer, false);
    expectGrey(1, pixel(19, 10, 10));
}

TEST_F(ShaderRowTest, ALayerGivenToTheRowKeepsTheRowsOwnLuminanceFlag) {
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        ShaderBlock layer;
        layer.useLumForAlpha = !own;
        layer.rgbInverted = true;
        row->getLayer().useLumForAlpha = own;
        row->setLayer(layer, false);
        EXPECT_EQ(own, row->getLayer().useLumForAlpha);
        EXPECT_TRUE(row->getLayer().rgbInverted);
    }
}

TEST_F(ShaderRowTest, ChoosingTheSelectedBlendModeChangesOnlyTheAmount) {
    auto* blend = dynamic_cast<qvMenuSlider*>(row->getChild(9));
    ASSERT_NE(nullptr, blend);
    blend->setSliderValue(40, true);
    row->sendCommand(9, 1, kEventOther);
    EXPECT_NEAR(0.4, row->getLayer().blendingAmount, 1e-9);
    EXPECT_EQ("9 ", told());

    commands().clear();
    blend->getMenu()->selectId(3);
    row->sendCommand(9, 3, kEventOther);
    EXPECT_EQ(BlendMode::Multiply, row->getLayer().blendingStyle);
    EXPECT_EQ("-12345 9 ", told());
}

TEST_F(ShaderRowTest, ChoosingTheTypeTheShaderHasMakesANewOneWithItsSettings) {
    ShaderBlock layer;
    auto* noise = new ShaderNoisePerlin;
    Transform placed;
    placed.setRotate(Vector3D(0, 0, 30));
    noise->setTransform(placed);
    layer.setAlphaShader(noise);
    row->setLayer(layer, false);
    const Shader* before = row->getLayer().alphaShader();
    defaultShaderEditors().queueDialog([](const ShaderDialogRequest&) { return true; });
    row->sendCommand(24, 5, kEventOther);
    const Shader* after = row->getLayer().alphaShader();
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    EXPECT_EQ(kShaderNoisePerlin, after->kind());
    EXPECT_DOUBLE_EQ(30, after->placement().rotate().z);
    // Its editor opened at once.
    ASSERT_EQ(1u, defaultShaderEditors().calls().size());
    EXPECT_EQ(0u, defaultShaderEditors().calls()[0].find("dialog"));
}

TEST_F(ShaderRowTest, TheStackButtonsOnlyTellTheParent) {
    ShaderBlock layer;
    layer.setColorShader(colorShader(0.2f, 0.4f, 0.6f));
    row->setLayer(layer, false);
    for (int id : {12, 11, 10}) {
        SCOPED_TRACE(id);
        commands().clear();
        clickAt(row->getChild(id)->getHwnd(), 7, 7);
        EXPECT_EQ(std::to_string(id) + " ", told());
        ASSERT_NE(nullptr, row->getLayer().colorShader());
    }
}

TEST_F(ShaderRowTest, ButtonsToggleTheLayersSwitchesAndNoShaderBeeps) {
    struct Case {
        int id;
        bool ShaderBlock::*flag;
    };
    const Case cases[] = {{16, &ShaderBlock::rgbInverted},
                          {17, &ShaderBlock::rgbRepeat},
                          {22, &ShaderBlock::alphaInverted},
                          {23, &ShaderBlock::alphaRepeat}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        bool was = row->getLayer().*c.flag;
        commands().clear();
        clickAt(row->getChild(c.id)->getHwnd(), 7, 7);
        EXPECT_EQ(!was, row->getLayer().*c.flag);
        EXPECT_EQ("-12345 " + std::to_string(c.id) + " ", told());
    }
    // The placement button without a shader beeps, and the settings button
    // does nothing beyond its notice.
    commands().clear();
    clickAt(row->getChild(15)->getHwnd(), 7, 7);
    ASSERT_EQ(1u, defaultUiHooks().calls().size());
    clickAt(row->getChild(14)->getHwnd(), 7, 7);
    EXPECT_EQ("15 -12345 ", told());
}

TEST_F(ShaderRowTest, TheTransformDialogKeepsTheScaleOnOkAndAppliesWhileOpen) {
    ShaderBlock layer;
    auto* shader = colorShader(1, 1, 0);
    Transform placed;
    placed.setScale(Vector3D(0.5, 4, 1));
    placed.setTranslate(Vector3D(0.25, 0, 0));
    shader->setTransform(placed);
    layer.setColorShader(shader);
    row->setLayer(layer, false);
    VividShaderBlock::setTransformDialogPlace(450, 200);

    // OK without an edit: the placement is what it was.
    std::string shownScale;
    auto ok = std::make_unique<TransformDialogScript>([&](VividTransformDialog& dialog) {
        char text[64];
        transformEntryField(dialog, kTransformScaleX)->getText(text, sizeof text);
        shownScale = text;
        dialog.sendCommand(kTransformOk, 0, kEventOther);
    });
    clickAt(row->getChild(15)->getHwnd(), 7, 7);
    ok.reset();
    EXPECT_EQ("200", shownScale);
    const Transform& kept = row->getLayer().colorShader()->placement();
    EXPECT_NEAR(0.5, kept.scale().x, 1e-9);
    EXPECT_NEAR(4, kept.scale().y, 1e-9);
    EXPECT_NEAR(0.25, kept.translate().x, 1e-9);

    // Apply stores the typed values at once; Cancel then brings back the
    // placement from before the dialog.
    double appliedScale = 0;
    TransformDialogScript apply([&](VividTransformDialog& dialog) {
        transformEntryField(dialog, kTransformScaleX)->setText("50");
        dialog.sendCommand(kTransformApply, 0, kEventOther);
        appliedScale = row->getLayer().colorShader()->placement().scale().x;
        dialog.sendCommand(kTransformCancel, 0, kEventOther);
    });
    commands().clear();
    clickAt(row->getChild(15)->getHwnd(), 7, 7);
    EXPECT_NEAR(2, appliedScale, 1e-9);
    EXPECT_NEAR(0.5, row->getLayer().colorShader()->placement().scale().x, 1e-9);
    EXPECT_EQ("-12345 14 15 ", told());
}

TEST_F(ShaderRowTest, ARowWithAnImageAndANoiseShaderLooksAsAUserExpects) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    std::string folder = std::string(current).substr(2);
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    qvPicture picture(40, 30, 24);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            ColorRGBA c(x / 40.0f, y / 30.0f, 0.5f, 1);
            picture.setPixel(x, y, c);
        }
    }
    ASSERT_TRUE(writeBmp(picture, folder + "/row_picture.bmp"));
    initialisePictureLibrary();
    FilePictures platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    defaultShaderEditors().queueImage(folder + "/row_picture.bmp");
    row->sendCommand(18, 3, kEventOther);
    ASSERT_NE(nullptr, row->getLayer().colorShader());
    defaultShaderEditors().queueDialog([](const ShaderDialogRequest&) { return true; });
    row->sendCommand(24, 5, kEventOther);
    ASSERT_NE(nullptr, row->getLayer().alphaShader());
    auto shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "shader_row.bmp"));
    // The previews show the picture and the noise: neither is plain white.
    ColorRGBA corner = pixel(13, 35, 0);
    EXPECT_GT(corner.r, 0.8f);
    EXPECT_LT(pixel(13, 0, 31).r, 0.1f);
    row.reset();
    installMediaCache(nullptr);
}

}  // namespace
