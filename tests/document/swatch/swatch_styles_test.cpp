/*
 * Tests the keyword lines of the four swatch record kinds, and how their apply and thumbnail code
 * behaves. written() runs a record's writeCommands into a MemCmdIO memory block, optionally
 * sending the thumbnail out first as hex. readInto() feeds text back through a MemCmdIO with the
 * record pushed as the current object. The round-trip test writes each kind in one scene and reads
 * it into a blank record in another. It checks item values, description quoting and thumbnail
 * pixels in both picture encodings.
 */
#include "document/swatch/swatch_styles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "extrusion/objectx/object_x_style.h"
#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/scene/light.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// A flat picture, which JPEG keeps within a level or two.
std::unique_ptr<Thumbnail> flatPicture(int width, int height, int r, int g, int b) {
    auto picture = std::make_unique<Thumbnail>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each pixel's first three bytes are set to red, green and blue.
            std::uint8_t* p = picture->pixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
        }
    return picture;
}

void expectFlatPicture(const Thumbnail* picture, int width, int height, int r, int g, int b) {
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(width, picture->width());
    ASSERT_EQ(height, picture->height());
    // Only the centre pixel is checked, within 3 levels, to allow for JPEG loss, while the size
    // must match exactly.
    const std::uint8_t* p = picture->pixelAddress(width / 2, height / 2);
    EXPECT_NEAR(r, p[0], 3);
    EXPECT_NEAR(g, p[1], 3);
    EXPECT_NEAR(b, p[2], 3);
}

// The record's keyword lines. With hexPicture its thumbnail goes out as hex
// text (written ahead of the record's other lines, as the record would).
std::string written(VividStyle& record, bool hexPicture, int* result = nullptr) {
    MemoryBlock block(16);
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    std::unique_ptr<Thumbnail> held;
    // The thumbnail is copied and written as hex, then detached so writeCommands does not write it
    // again in binary. It is put back afterwards. The round-trip test expects JPEGThumbnail in
    // this mode and JPEGBinaryThumbnail otherwise.
    if (hexPicture && record.thumbnail(-1, -1) != nullptr) {
        held = std::make_unique<Thumbnail>(*record.thumbnail(-1, -1));
        held->write(io, false);
        record.setThumbnail(nullptr);
    }
    int status = record.writeCommands(io);
    if (result != nullptr) *result = status;
    if (held != nullptr) record.setThumbnail(std::move(held));
    // Only the bytes written so far count, not the whole block.
    return std::string(block.data(), static_cast<size_t>(io.outputOffset()));
}

// Reads keyword lines into record as a swatch file's content.
int readInto(VividStyle& record, const std::string& text) {
    MemoryBlock block(text.size() + 1);
    std::memcpy(block.data(), text.data(), text.size());
    // The reader works in the record's owner scene, so items read from the text are created there.
    MemCmdIO io(record.owner());
    io.setInput(&block, 0);
    io.pushObject(&record);
    // The loop ends when the pushed record is popped, at the end of the stream, or on an error
    // status. The 1000-round cap stops a reader that never pops.
    for (int round = 0; round < 1000 && io.depth() > 0; ++round) {
        int status = io.readNextCommand();
        if (status == kStreamEnd) return 0;
        if (status != kStreamOk) return status;
    }
    return 0;
}

class SwatchStylesTest : public testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX library{"Library"};
    SceneX fresh{"Fresh"};
};

}  // namespace

// Each kind's keyword lines carry its item, its switches and its thumbnail
// (in either encoding) into a fresh library scene.
TEST_F(SwatchStylesTest, EachKindReadsBackIntoAFreshLibrarySceneInBothEncodings) {
    // make builds a filled record in the given scene. blank builds an empty record in the scene
    // being read into. check inspects that scene and the record read back.
    struct Case {
        const char* what;
        // Makes the record in the library; reads a fresh one and checks it.
        std::function<std::unique_ptr<VividStyle>(SceneX&)> make;
        std::function<std::unique_ptr<VividStyle>(SceneX&)> blank;
        std::function<void(SceneX&, VividStyle&)> check;
    } cases[] = {
        {"lighting style",
         [](SceneX& owner) {
             // The source scene is destroyed when this lambda returns, and the check still finds
             // Sun later. The style must therefore hold its own lights.
             SceneX source("Source");
             auto* sun = new LightX(&source, "Sun");
             sun->setColor(ColorRGBA(1, 0.5f, 0, 1));
             sun->setIntensity(0.7);
             auto style = std::make_unique<VividLightingStyle>(&owner, &source);
             style->setDescription("warm \"sun\" set");
             return std::unique_ptr<VividStyle>(std::move(style));
         },
         [](SceneX& owner) { return std::make_unique<VividLightingStyle>(&owner); },
         [](SceneX&, VividStyle& read) {
             auto& style = dynamic_cast<VividLightingStyle&>(read);
             EXPECT_EQ("warm \"sun\" set", style.description());
             ASSERT_NE(nullptr, style.lightingScene());
             auto* sun = dynamic_cast<LightX*>(style.lightingScene()->findLight("Sun"));
             ASSERT_NE(nullptr, sun);
             EXPECT_FLOAT_EQ(0.5f, sun->color().g);
             EXPECT_DOUBLE_EQ(0.7, sun->intensity());
         }},
        {"light",
         [](SceneX& owner) {
             auto* key = new LightX(&owner, "Key");
             key->setColor(ColorRGBA(0, 0, 1, 1));
             key->setIntensity(0.4);
             return std::unique_ptr<VividStyle>(std::make_unique<VividLightStyle>(&owner, key, 1));
         },
         [](SceneX& owner) { return std::make_unique<VividLightStyle>(&owner); },
         [](SceneX& owner, VividStyle&) {
             auto* key = dynamic_cast<LightX*>(owner.findLight("Key"));
             ASSERT_NE(nullptr, key);
             EXPECT_FLOAT_EQ(1.0f, key->color().b);
             EXPECT_DOUBLE_EQ(0.4, key->intensity());
         }},
        {"material",
         [](SceneX& owner) {
             auto* gold = new MaterialX(&owner, "Gold");
             gold->setBaseColor(ColorRGBA(0.9f, 0.7f, 0.1f, 1));
             gold->setSpecular(30, 0.8);
             return std::unique_ptr<VividStyle>(
                 std::make_unique<VividMaterialStyle>(&owner, gold, 1));
         },
         [](SceneX& owner) { return std::make_unique<VividMaterialStyle>(&owner); },
         [](SceneX& owner, VividStyle&) {
             auto* gold = dynamic_cast<MaterialX*>(owner.findMaterial("Gold"));
             ASSERT_NE(nullptr, gold);
             EXPECT_FLOAT_EQ(0.7f, gold->getBaseColor().g);
             double sharpness = 0, brightness = 0;
             gold->getSpecular(&sharpness, &brightness);
             EXPECT_DOUBLE_EQ(30, sharpness);
             EXPECT_DOUBLE_EQ(0.8, brightness);
         }},
        {"object style",
         [](SceneX& owner) {
             new MaterialX(&owner, "defaultMtl");
             auto* deep = new ObjectXStyle(&owner, "Deep", 15);
             deep->setDepth(42.5);
             auto style = std::make_unique<VividObjectStyle>(&owner, deep, true, 1);
             style->setDescription("a \"deep\" one");
             style->setNeedsUpdate(true);
             return std::unique_ptr<VividStyle>(std::move(style));
         },
         [](SceneX& owner) { return std::make_unique<VividObjectStyle>(&owner); },
         [](SceneX& owner, VividStyle& read) {
             auto& style = dynamic_cast<VividObjectStyle&>(read);
             EXPECT_EQ("a \"deep\" one", style.description());
             EXPECT_TRUE(style.useDefaultScene());
             EXPECT_TRUE(style.needsUpdate());
             auto* deep = dynamic_cast<ObjectXStyle*>(owner.findObjectStyle("Deep"));
             ASSERT_NE(nullptr, deep);
             EXPECT_DOUBLE_EQ(42.5, deep->depth());
         }},
    };
    for (const Case& c : cases) {
        for (bool hex : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (hex ? ", hex picture" : ", binary picture"));
            SceneX owner("Library");
            std::unique_ptr<VividStyle> record = c.make(owner);
            record->setThumbnail(flatPicture(20, 12, 200, 40, 90));
            int result = -5;
            const std::string text = written(*record, hex, &result);
            EXPECT_EQ(0, result);
            EXPECT_NE(std::string::npos,
                      text.find(hex ? "JPEGThumbnail\n" : "JPEGBinaryThumbnail\n"));
            // No Name line is written.
            EXPECT_EQ(std::string::npos, text.find("Name "));
            // Quotes inside a description are escaped.
            if (text.find("Description") != std::string::npos) {
                EXPECT_NE(std::string::npos, text.find("\\\""));
            }

            SceneX into("Fresh");
            std::unique_ptr<VividStyle> read = c.blank(into);
            ASSERT_EQ(0, readInto(*read, text));
            c.check(into, *read);
            expectFlatPicture(read->thumbnail(-1, -1), 20, 12, 200, 40, 90);
            // A thumbnail read from text is not marked stale.
            EXPECT_FALSE(read->thumbnailStale());
        }
    }
}

TEST_F(SwatchStylesTest, ARecordHoldingNothingWritesNothing) {
    VividLightingStyle lighting(&library);
    VividLightStyle light(&library);
    VividMaterialStyle material(&library);
    VividObjectStyle object(&library);
    for (VividStyle* record :
         {static_cast<VividStyle*>(&lighting), static_cast<VividStyle*>(&light),
          static_cast<VividStyle*>(&material), static_cast<VividStyle*>(&object)}) {
        // Each empty record writes nothing and returns -1, even with a thumbnail set.
        SCOPED_TRACE(record->className());
        record->setThumbnail(flatPicture(4, 4, 1, 2, 3));
        int result = 0;
        EXPECT_EQ("", written(*record, false, &result));
        EXPECT_EQ(-1, result);
    }
}

TEST_F(SwatchStylesTest, LongDescriptionsKeepTheirFirst254Characters) {
    const std::string longText(300, 'd');
    VividLightingStyle lighting(&library);
    lighting.setDescription(longText.c_str());
    // The description keeps 254 characters, so text of exactly 254 is kept whole.
    EXPECT_EQ(longText.substr(0, 254), lighting.description());
    lighting.setDescription(std::string(254, 'e').c_str());
    EXPECT_EQ(std::string(254, 'e'), lighting.description());

    // Read from a swatch file: the token reader takes up to 255 characters,
    // and the description keeps 254 of them.
    auto* style = new ObjectXStyle(&fresh, "Long", 15);
    VividObjectStyle object(&fresh, style, false, 1);
    ASSERT_EQ(0, readInto(object, "Description \"" + longText + "\"\n"));
    EXPECT_EQ(longText.substr(0, 254), object.description());
    ASSERT_EQ(0, readInto(lighting, "Description \"" + std::string(255, 'f') + "\"\n"));
    EXPECT_EQ(std::string(254, 'f'), lighting.description());
}

TEST_F(SwatchStylesTest, ALightSwatchKeepsTheTargetsVisibility) {
    auto* warm = new LightX(&library, "Warm");
    warm->setColor(ColorRGBA(1, 0.8f, 0.2f, 1));
    VividLightStyle swatch(&library, warm, 1);
    swatch.setThumbnail(flatPicture(8, 8, 250, 200, 50));

    for (bool visible : {false, true}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        auto* target = new LightX(&fresh, visible ? "Shown" : "Hidden");
        target->setVisible(visible);
        VividLightStyle targetSwatch(&fresh, target, 1);
        // Colour and thumbnail are copied, but each target keeps its own visibility, hidden or
        // shown.
        swatch.applyTo(targetSwatch);
        EXPECT_EQ(visible, target->isVisible(false));
        EXPECT_FLOAT_EQ(0.8f, target->color().g);
        ASSERT_NE(nullptr, targetSwatch.thumbnail(-1, -1));
        EXPECT_TRUE(targetSwatch.thumbnail(-1, -1)->samePixels(*swatch.thumbnail(-1, -1)));
    }
}

TEST_F(SwatchStylesTest, AMaterialSwatchCopiesOnlyItsFiveSurfaceSettings) {
    auto* source = new MaterialX(&library, "Source");
    source->setBaseColor(ColorRGBA(0.1f, 0.2f, 0.3f, 1));
    source->setSpecular(55, 0.25);
    source->setTransparencyAmount(0.4);
    source->setReflectivityAmount(0.6);
    source->setBumpAmount(0.75);
    source->setMaterialStyle(kMaterialCartoon);
    source->lineWidth = 4.0;
    VividMaterialStyle swatch(&library, source, 1);

    auto* target = new MaterialX(&fresh, "Target");
    target->setMaterialStyle(kMaterialFresnel);
    target->lineWidth = 2.0;
    VividMaterialStyle targetSwatch(&fresh, target, 1);
    swatch.applyTo(targetSwatch);

    EXPECT_FLOAT_EQ(0.1f, target->getBaseColor().r);
    EXPECT_FLOAT_EQ(0.2f, target->getBaseColor().g);
    EXPECT_FLOAT_EQ(0.3f, target->getBaseColor().b);
    double sharpness = 0, brightness = 0;
    target->getSpecular(&sharpness, &brightness);
    EXPECT_DOUBLE_EQ(55, sharpness);
    EXPECT_DOUBLE_EQ(0.25, brightness);
    EXPECT_DOUBLE_EQ(0.4, target->getTransparencyAmount());
    EXPECT_DOUBLE_EQ(0.6, target->getReflectivityAmount());
    EXPECT_DOUBLE_EQ(0.75, target->bumpAmount());
    // The rest of the target stays.
    EXPECT_EQ(kMaterialFresnel, target->materialStyle());
    EXPECT_DOUBLE_EQ(2.0, target->lineWidth);
    // A swatch without a thumbnail leaves the target without one.
    EXPECT_EQ(nullptr, targetSwatch.thumbnail(-1, -1));
    // A swatch without a thumbnail leaves the target with none, and the target is marked stale.
    EXPECT_TRUE(targetSwatch.thumbnailStale());
}

// Thumbnails are drawn from a tile's paint: a render that fails must not
// raise out of it.
TEST_F(SwatchStylesTest, AFailedRenderLeavesABlankPictureToDrawAgain) {
    auto* paint = new MaterialX(&library, "Paint");
    VividMaterialStyle style(&library, paint, 1);
    int calls = 0;
    // The renderer is global, so it is removed at the end and later tests do not use it.
    installSwatchThumbnailRenderer([&calls](VividStyle&, Thumbnail&) {
        ++calls;
        throw std::bad_alloc();
    });
    Thumbnail* picture = nullptr;
    // A render that throws still yields a picture of the requested size, here 20 by 16, with zero
    // pixels, and it is marked stale.
    EXPECT_NO_THROW(picture = style.thumbnail(20, 16));
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(20, picture->width());
    EXPECT_EQ(0, picture->pixelAddress(10, 8)[0]);
    EXPECT_TRUE(style.thumbnailStale());
    // The next paint tries again, and a render that works clears the flag.
    installSwatchThumbnailRenderer([&calls](VividStyle&, Thumbnail& p) {
        ++calls;
        p.pixelAddress(10, 8)[0] = 99;
    });
    picture = style.thumbnail(20, 16);
    // The second thumbnail call rendered again, so the renderer has now been called twice.
    EXPECT_EQ(2, calls);
    EXPECT_EQ(99, picture->pixelAddress(10, 8)[0]);
    EXPECT_FALSE(style.thumbnailStale());
    installSwatchThumbnailRenderer(nullptr);
}
