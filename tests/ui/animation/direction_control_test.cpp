// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/direction_control.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "anim_controls_fixture.h"
#include "render/image/image_buffer.h"
#include "scene/model/scene_utilities.h"
#include "toolkit/picture.h"
#include "win32_gtest.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels pixelsOf(qvPicture* picture) {
    Pixels out;
    if (picture == nullptr) return out;
    for (int y = 0; y < picture->getHeight(); ++y) {
        for (int x = 0; x < picture->getWidth(); ++x) {
            const uint8_t* p = picture->pixelAddress(x, y);
            out.insert(out.end(), p, p + 3);
        }
    }
    return out;
}

// The background bitmap as the picture shows it: blue, green, red bytes.
Pixels backgroundPixels(const ImageBuffer& image) {
    Pixels out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            out.push_back(static_cast<uint8_t>(c.b * 255.0f));
            out.push_back(static_cast<uint8_t>(c.g * 255.0f));
            out.push_back(static_cast<uint8_t>(c.r * 255.0f));
        }
    }
    return out;
}

int differingPixels(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++n;
    }
    return n;
}

using DirectionControlTest = AnimControlsTest;

// The window shows the picture that its paint rendered, at elevation 30
// and heading 45.
TEST_F(DirectionControlTest, PaintShowsTheRenderedPicture) {
    VividDirectionControl pointer("", qvRect(20, 20, 65, 65), top.get(), 10227, 0, 0, true);
    ASSERT_NE(nullptr, pointer.getBackgroundImage());
    EXPECT_EQ(45, pointer.getBackgroundImage()->width());
    EXPECT_EQ(45, pointer.getBackgroundImage()->height());
    pointer.setAngles(30, 45);
    pointer.show();
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "direction_arrow.bmp"));
    qvPicture* ball = pointer.getBallPicture();
    ASSERT_NE(nullptr, ball);
    EXPECT_EQ(45, ball->getWidth());
    EXPECT_EQ(45, ball->getHeight());
    for (int y : {2, 10, 22, 35, 42}) {
        for (int x : {2, 10, 22, 35, 42}) {
            const uint8_t* p = ball->pixelAddress(x, y);
            EXPECT_EQ(RGB(p[2], p[1], p[0]), pixelIn(*shot, topHwnd(), pointer.getHwnd(), x, y))
                << x << ", " << y;
        }
    }
}

TEST_F(DirectionControlTest, ArrowIsAShadedRenderOverTheBackground) {
    VividDirectionControl pointer("", qvRect(20, 20, 65, 65), top.get(), 10227, 0, 0, true);
    pointer.setAngles(30, 45);
    qvPicture* ball = pointer.renderBall();
    ASSERT_NE(nullptr, ball);
    const Pixels background = backgroundPixels(*pointer.getBackgroundImage());
    const Pixels arrow = pixelsOf(ball);
    const int changed = differingPixels(background, arrow);
    // The arrow covers part of the well and leaves its corners alone.
    EXPECT_GT(changed, 45 * 45 / 20);
    EXPECT_LT(changed, 45 * 45 / 2);
    for (int corner : {0, 44}) {
        const uint8_t* p = ball->pixelAddress(corner, corner);
        EXPECT_EQ(background[(corner * 45 + corner) * 3], p[0]);
    }
    // Shaded: the arrow shows more than a few tones.
    std::vector<int> tones;
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 45; ++x) {
            const uint8_t* p = ball->pixelAddress(x, y);
            size_t at = (static_cast<size_t>(y) * 45 + x) * 3;
            if (p[0] == background[at] && p[1] == background[at + 1]) continue;
            int tone = p[0] + p[1] + p[2];
            if (std::find(tones.begin(), tones.end(), tone) == tones.end()) tones.push_back(tone);
        }
    }
    EXPECT_GT(tones.size(), 8u);
}

TEST_F(DirectionControlTest, TheArrowTurnsWithItsAnglesAndFlatOnlyWithTheFirst) {
    VividDirectionControl ball("", qvRect(20, 20, 65, 65), top.get(), 1, 0, 0, true);
    VividDirectionControl flat("", qvRect(80, 20, 125, 65), top.get(), 2, 0, 0, false);
    auto picture = [](VividDirectionControl& c, double a, double b) {
        c.setAngles(a, b);
        return pixelsOf(c.renderBall());
    };
    // Three-dimensional: both angles count.
    const Pixels up = picture(ball, 30, 45);
    EXPECT_GT(differingPixels(up, picture(ball, 30, -45)), 20);
    EXPECT_GT(differingPixels(up, picture(ball, -30, 45)), 20);
    // Flat: the second angle changes nothing, the first turns it.
    const Pixels flat0 = picture(flat, 40, 0);
    EXPECT_EQ(0, differingPixels(flat0, picture(flat, 40, 90)));
    EXPECT_GT(differingPixels(flat0, picture(flat, 130, 0)), 20);
}

// Without a document there is no render: the background shows alone and
// the control goes on working.
TEST_F(DirectionControlTest, WithoutARenderedPictureTheBackgroundShowsAlone) {
    VividDirectionControl pointer("", qvRect(20, 20, 65, 65), top.get(), 10227, 30, 45, true);
    pointer.show();
    const Pixels background = backgroundPixels(*pointer.getBackgroundImage());
    EXPECT_GT(differingPixels(background, pixelsOf(pointer.renderBall())), 0);

    animControlsDocument() = AnimControlsDocument();
    EXPECT_EQ(0, differingPixels(background, pixelsOf(pointer.renderBall())));
    // A command event renders and paints without a picture as well.
    EXPECT_TRUE(pointer.sendCommand(5, 1, kEventOther));
    EXPECT_NE(nullptr, pointer.getBallPicture());
}

}  // namespace
