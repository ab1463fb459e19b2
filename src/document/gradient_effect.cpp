/*
 * Renders a gradient effect onto a picture. fillGradientMapping turns a GradientUnit's placement
 * settings into a GradientMapping holding rotation, stretch, scale and repeat bands, and
 * EffectRender carries out one render with it. run builds the target mask first, then either
 * drawTarget shows that mask in green, or gradientPass samples the gradient into drawn_ and
 * compositePass merges it with the input into the output. target_ and drawn_ are addressed with y
 * counting up from the bottom, while input and output use array rows r = h - 1 - y. Every pass
 * asks the manager once per row whether to stop, and returns the manager's cancel value when it
 * does.
 */
#include "document/gradient_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/box.h"
#include "document/gradient_manager.h"
#include "materials/shaders/gradient_unit.h"
#include "render/image/dither.h"
#include "render/image/image_buffer.h"
#include "render/image/layer_mask.h"

namespace {

// Degrees to radians as the effect has always turned them.
constexpr double kRadiansPerDegree = 0.01745329278;
// Colour of the target display; drawTarget replaces its alpha, pixel by pixel, with the mask
// coverage.
const ColorRGBA kShowTargetGreen(0.19607843f, 0.78431374f, 0.078431375f, 1.0f);

// An angle brought into [0, 360).
double wrapDegrees(double angle) {
    // NaN and infinite angles give 0.
    if (!std::isfinite(angle)) return 0.0;
    // fmod keeps the sign of its argument, so -30 comes out as -30 and is lifted to 330 on the
    // next line.
    angle = std::fmod(angle, 360.0);
    if (angle < 0) angle += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360; that case is returned as 0 so the
    // result stays below 360.
    return angle >= 360.0 ? 0.0 : angle;
}

// These two types sweep by angle, so their bands are measured in degrees and their transform turns
// an extra 180 degrees.
bool isAngular(int type) {
    return type == kGradientRadial || type == kGradientMirrorWrap;
}

// Appends one band. Band 0 starts the tables; the later ones carry on from
// the previous end, offset and centre.
void appendBand(GradientMapping& m, double width, double step, bool centred, Vector2D start) {
    // n is the count before this band, so bandEnds is a running sum: widths 10 then 20 give ends
    // 10 and 30.
    const int n = m.bandEnds.count;
    m.bandWidths.append(width);
    m.bandInverseWidths.append(1.0 / width);
    m.bandEnds.append((n > 0 ? m.bandEnds[n - 1] : 0.0) + width);
    // Only centred bands get offsets and centres, so for angular types those two tables stay
    // empty.
    if (!centred) return;
    // Each band's centre moves by step along the asymmetry direction from the previous centre; the
    // first moves from start.
    Vector2D d(step * m.asymmetryDirection.x, step * m.asymmetryDirection.y);
    Vector2D offset = n > 0 ? m.bandCentreOffsets[n - 1] : Vector2D(0, 0);
    Vector2D centre = n > 0 ? m.bandCentres[n - 1] : start;
    m.bandCentreOffsets.append(Vector2D(offset.x + d.x, offset.y + d.y));
    m.bandCentres.append(Vector2D(centre.x + d.x, centre.y + d.y));
}

// Bands of growing (g > 1), equal or shrinking (g < 1) width from first on,
// until they reach reach (g >= 1) or grow narrower than 1 (g < 1). A width
// of 0 or less would never end; no such band is built, and none at all when
// the first one would be. The count stops at kMaxGradientBands.
void buildBands(GradientMapping& m, double first, double g, double reach, bool centred,
                Vector2D start) {
    double width = first;
    // The negated test also rejects NaN, which fails every comparison.
    if (!(width > 0) || !std::isfinite(width)) return;
    appendBand(m, width, width * m.asymmetry * g, centred, start);
    while (m.bandEnds.count < kMaxGradientBands) {
        // A second band always follows the first. After that, g < 1 goes on while the last width
        // exceeds 1, and g >= 1 goes on while the last end is short of reach. For first 100, g 2
        // and reach 500 the ends are 100, 300 and 700, so three bands are built.
        const bool more =
            m.bandEnds.count == 1 || (g < 1 ? width > 1 : m.bandEnds[m.bandEnds.count - 1] < reach);
        if (!more) break;
        width *= g;
        // g of 0 or below, or a width that overflows to infinity, stops the loop here.
        if (!(width > 0) || !std::isfinite(width)) break;
        appendBand(m, width, width * m.asymmetry * g, centred, start);
    }
}

}  // namespace

void rotationAboutZDegrees(Matrix4x4& out, double degrees) {
    setIdentity(out);
    double c = 1.0, s = 0.0;
    // Angles within 0.001 degrees of a quarter turn get exact cosines and sines, so no tiny
    // rounding terms appear. Angles outside [0, 360), such as 360 or -90, go through cos and sin.
    if (std::fabs(degrees) < 0.001) {
        return;
    } else if (std::fabs(degrees - 90.0) < 0.001) {
        c = 0.0;
        s = 1.0;
    } else if (std::fabs(degrees - 180.0) < 0.001) {
        c = -1.0;
        s = 0.0;
    } else if (std::fabs(degrees - 270.0) < 0.001) {
        c = 0.0;
        s = -1.0;
    } else {
        c = std::cos(degrees * kRadiansPerDegree);
        s = std::sin(degrees * kRadiansPerDegree);
    }
    // Column vectors: x' = c x + s y, y' = -s x + c y.
    out[0] = c;
    out[4] = s;
    out[1] = -s;
    out[5] = c;
}

GradientOversampling gradientOversampling(int oversampling) {
    GradientOversampling o;
    // Integer division: oversampling 4 gives 2 steps and a threshold of (64 - 12.8) / 255, about
    // 0.2. Oversampling 0 gives 0 steps, and pixelColour then never refines.
    o.gridSteps = (oversampling + 2) / 3;
    o.threshold = (64.0 - 3.2 * oversampling) / 255.0;
    return o;
}

void fillGradientMapping(const GradientUnit& u, int width, int height, GradientMapping& m) {
    const int type = u.gradient.type;
    double r = wrapDegrees(u.rotation);

    // A sweep that divides the circle exactly is nudged, so that the last
    // repeat does not end exactly where the first starts.
    double a = u.angle;
    // For example 90 divides 360 four times and becomes 90.001. Sweeps of 0 or above 360 are left
    // alone.
    if (a != 0 && a <= 360) {
        double q = 360.0 / a;
        if (q == std::floor(q)) a += 0.001;
    }
    m.repeatAngle = a;
    // Reciprocal of the sweep's magnitude; a sweep of 0 gives 1.
    m.angleScale = a == 0 ? 1.0 : 1.0 / std::fabs(a);

    // Stretch is a percentage: 200 gives s = 2, stretch 0.5 and stretched true. 100 gives stretch
    // 1 with stretched false, and values near 0 fall back to 1.
    const double s = u.stretch * 0.01;
    m.stretched = std::fabs(s) > 0.001 && std::fabs(1.0 - s) > 0.0001;
    m.stretch = std::fabs(s) > 0.001 ? 1.0 / s : 1.0;
    m.stretchSquared = m.stretch * m.stretch;

    // Linear gradients are turned back a quarter turn; r is in [0, 360) here, so one wrap brings
    // the result back into that range.
    if (type == kGradientLinear) {
        r -= 90.0;
        if (r < 0) r += 360.0;
    }
    m.rotation = r;
    // A size of 0 is taken as 0.001 by the band widths and the scale alike.
    const double size = u.size == 0 ? 0.001 : u.size;
    m.firstBandSize = size;
    m.scale = 1.0 / size;
    m.flip = u.flip;
    // Shift, asymmetry and repeat scale are all percentages turned into fractions.
    m.shift = u.shift * 0.01;
    m.asymmetry = u.asymAmount * 0.01;
    const double g = u.scaleRepeats * 0.01;
    const double theta = wrapDegrees(u.asymDirection);

    // Bands are rebuilt from empty on every fill, and the direction stays (0, 0) unless asymmetry
    // is positive.
    m.clearBands();
    m.asymmetryDirection = Vector2D(0, 0);
    const bool repeating = u.outerEdges == kEdgesRepeat || u.outerEdges == kEdgesMirror;
    // Bands are needed only for asymmetry, or for a repeat scale other than 100% when the outer
    // edges repeat or mirror.
    if (m.asymmetry > 0 || (g != 1 && repeating)) {
        if (m.asymmetry > 0) {
            // The direction is taken relative to the gradient's rotation: equal angles give phi 0
            // and the direction (0, 1).
            double phi = (theta - m.rotation) * kRadiansPerDegree;
            m.asymmetryDirection = Vector2D(-std::sin(phi), std::cos(phi));
        }
        const double sx = u.startPosition.x, sy = u.startPosition.y;
        if (isAngular(type)) {
            // Angular bands start at the nudged sweep's magnitude and grow until they cover the
            // full 360 degrees.
            buildBands(m, std::fabs(a), g, 360.0, false, Vector2D(sx, sy));
        } else {
            // Distance by which the start point lies outside the picture, the largest of its four
            // overhangs.
            double outside = 0.0;
            if (sx < 0) outside = std::max(outside, -sx);
            if (sy < 0) outside = std::max(outside, -sy);
            if (sx > width) outside = std::max(outside, sx - width);
            if (sy > height) outside = std::max(outside, sy - height);
            // For example, an 800 x 600 picture with the start at (-100, 50) has 100 outside,
            // giving a coverage of 3300.
            const double coverage = 4.0 * std::max(width, height) + outside;
            buildBands(m, m.firstBandSize, g, coverage, true, Vector2D(sx, sy));
        }
    }
    // Angular types get r + 180, which may reach 540; rotationAboutZDegrees takes that through cos
    // and sin.
    rotationAboutZDegrees(m.transform, isAngular(type) ? r + 180.0 : r);
}

namespace {

// One render: the settings, the working images and the sampling of the
// gradient pass.
class EffectRender {
public:
    // The mapping and the oversampling grid are worked out once per render. unit_ binds to
    // *manager.unit, which renderGradientEffect checks for null before constructing this.
    EffectRender(VividGradientManager& manager, const ColorRGBA* input, int inputExtra,
                 ColorRGBA* output, int outputExtra, int w, int h, double pixelAspect, bool quick)
        : manager_(manager),
          unit_(*manager.unit),
          input_(input),
          inputExtra_(inputExtra),
          output_(output),
          outputExtra_(outputExtra),
          w_(w),
          h_(h),
          pixelAspect_(pixelAspect),
          quick_(quick),
          target_(w, h, PixelType::Float),
          drawn_(w, h, PixelType::Float) {
        fillGradientMapping(unit_, w, h, mapping_);
        oversampling_ = gradientOversampling(unit_.oversampling);
    }

    int run();

private:
    const ColorRGBA& inputAt(int x, int r) const {
        // Rows are w + extra colours apart.
        return input_[static_cast<size_t>(r) * (w_ + inputExtra_) + x];
    }
    ColorRGBA& outputAt(int x, int r) {
        return output_[static_cast<size_t>(r) * (w_ + outputExtra_) + x];
    }
    // Coverage is the target mask's alpha at (x, y), with y counted from the bottom.
    float coverageAt(int x, int y) const {
        ColorRGBA c;
        target_.getPixel(x, y, c);
        return c.a;
    }
    bool cancelled(int r) { return manager_.shouldCancel(r, h_); }

    // The x coordinate is scaled by the pixel aspect before evaluation. A result with zero alpha
    // is replaced by a default ColorRGBA.
    ColorRGBA sample(double px, double py) const {
        Vector3D p(px * pixelAspect_, py, 0);
        ColorRGBA c;
        evaluateGradient(unit_.gradient, p, unit_.outerEdges, mapping_, &c);
        if (c.a == 0) c = ColorRGBA();
        return c;
    }

    int drawTarget();
    int gradientPass();
    ColorRGBA pixelColour(int x, int r, int corner0, const ColorRGBA* top, const ColorRGBA* bottom);
    int compositePass();
    void compositePixel(ColorRGBA& out, int x, int r, int y, int x0, int x1, int y0, int y1,
                        bool empty, bool onOriginal, bool alphaTarget,
                        bool keepGradientAlpha) const;
    void finishPixel(ColorRGBA& out, int x, int y) const {
        if (!dither_) return;
        // The dither table is indexed by row and then column, each divided by the scale: with
        // scale 2, pixels 0 and 1 share index 0.
        ditherFloatImage(out.r, out.g, out.b, out.a, static_cast<int>(std::floor(y / ditherScale_)),
                         static_cast<int>(std::floor(x / ditherScale_)), true);
    }

public:
    void setDither(double scale) {
        dither_ = true;
        // A scale of 0 or below falls back to 1.
        ditherScale_ = scale > 0 ? scale : 1.0;
    }

private:
    VividGradientManager& manager_;
    const GradientUnit& unit_;
    const ColorRGBA* input_;
    int inputExtra_;
    ColorRGBA* output_;
    int outputExtra_;
    int w_, h_;
    double pixelAspect_;
    bool quick_;
    // Output pixels are dithered when set, the table stepping once every
    // ditherScale pixels.
    bool dither_ = false;
    double ditherScale_ = 1.0;
    GradientMapping mapping_;
    GradientOversampling oversampling_;
    ImageBuffer target_;
    ImageBuffer drawn_;
    // buildLayerMask fills targetBox_ and pictureBox_, and drawnBox_ grows over every drawn pixel
    // with alpha above 0.
    Box2D targetBox_, pictureBox_, drawnBox_;
    double sx_ = 0, sy_ = 0;
};

int EffectRender::run() {
    MaskTarget t;
    t.maskMode = unit_.targetType;
    t.edgeMode = unit_.targetProcessing;
    t.halfWidth = unit_.targetSizeH;
    t.halfHeight = unit_.targetSizeV;
    t.shear = unit_.targetShear;
    // The target position is a fraction of the picture size: 0.5 of an 800-pixel width puts the
    // centre at 400.
    t.centerX = unit_.targetPosition.x * w_;
    t.centerY = unit_.targetPosition.y * h_;
    t.thickness = unit_.targetThickness;
    t.feather = unit_.targetFeather;
    t.brightCutoff = unit_.targetBrightCutoff;
    t.darkCutoff = unit_.targetDarkCutoff;
    int result =
        buildLayerMask(target_, t, input_, inputExtra_, w_, h_, pixelAspect_, quick_, targetBox_,
                       pictureBox_, manager_.progress, nullptr, 0, ColorRGBA());
    // A mask error is returned as it is; an empty target returns 0 and leaves the output
    // unwritten.
    if (result != 0 || targetBox_.empty()) return result;
    sx_ = unit_.startPosition.x;
    sy_ = unit_.startPosition.y;
    // The target display skips both gradient passes.
    if (unit_.targetShowTarget) return drawTarget();
    result = gradientPass();
    return result != 0 ? result : compositePass();
}

int EffectRender::drawTarget() {
    for (int r = 0; r < h_; ++r) {
        if (cancelled(r)) return manager_.cancelValue;
        for (int x = 0; x < w_; ++x) {
            ColorRGBA green = kShowTargetGreen;
            // Output row r shows mask row h - 1 - r. When compositing on the original, the green
            // is laid onto a copy of the input pixel and that copy is written.
            green.a = coverageAt(x, h_ - 1 - r);
            if (!unit_.compositeOnOriginal) {
                outputAt(x, r) = green;
            } else {
                ColorRGBA beneath = inputAt(x, r);
                green.compositeOver(beneath, false, true);
                outputAt(x, r) = beneath;
            }
        }
    }
    return 0;
}

// The colour of pixel (x, array row r). top and bottom hold the corner
// samples of the row's upper (r) and lower (r + 1) corners, indexed from the
// column corner0; unused in quick mode.
ColorRGBA EffectRender::pixelColour(int x, int r, int corner0, const ColorRGBA* top,
                                    const ColorRGBA* bottom) {
    ColorRGBA base[4];
    int count;
    const double px = x - sx_, py = r - sy_;
    // Quick mode takes one sample at the pixel centre. Otherwise the four corner samples come from
    // the shared lines filled by gradientPass.
    if (quick_) {
        base[0] = sample(px + 0.5, py + 0.5);
        count = 1;
    } else {
        const int i = x - corner0;
        base[0] = top[i];
        base[1] = top[i + 1];
        base[2] = bottom[i];
        base[3] = bottom[i + 1];
        count = 4;
    }
    double red = 0, green = 0, blue = 0, alpha = 0;
    int n = 0;
    // Colour is averaged only over samples with alpha, while alpha is summed over all of them.
    // Transparent samples therefore thin the alpha but do not darken the colour: corners with
    // alphas 1, 1, 0 and 0 keep the colour of the opaque pair at alpha 0.5.
    auto add = [&](const ColorRGBA& c) {
        if (c.a != 0) {
            red += c.r;
            green += c.g;
            blue += c.b;
            ++n;
        }
        alpha += c.a;
    };
    for (int k = 0; k < count; ++k) add(base[k]);
    double weight = 1.0 / count;
    const int m = oversampling_.gridSteps;
    if (!quick_ && m >= 1) {
        // The limits start outside any expected colour range. A channel with no opaque corner
        // keeps hi below lo, and the hi >= lo test below skips it.
        float lo[4] = {2, 2, 2, 2}, hi[4] = {-2, -2, -2, -2};
        for (int k = 0; k < 4; ++k) {
            const ColorRGBA& c = base[k];
            if (c.a > 0) {
                lo[0] = std::min(lo[0], c.r), hi[0] = std::max(hi[0], c.r);
                lo[1] = std::min(lo[1], c.g), hi[1] = std::max(hi[1], c.g);
                lo[2] = std::min(lo[2], c.b), hi[2] = std::max(hi[2], c.b);
            }
            lo[3] = std::min(lo[3], c.a), hi[3] = std::max(hi[3], c.a);
        }
        bool refine = false;
        for (int k = 0; k < 4; ++k)
            if (hi[k] >= lo[k] && hi[k] - lo[k] >= oversampling_.threshold) refine = true;
        if (refine) {
            // The fine grid has (m + 2) x (m + 2) points spanning the pixel, and its four corners
            // were already added. For m = 2, step is 1/3, 12 new samples are taken and the weight
            // is 1/16.
            const double step = 1.0 / (m + 1);
            for (int j = 0; j <= m + 1; ++j)
                for (int i = 0; i <= m + 1; ++i) {
                    const bool corner = (i == 0 || i == m + 1) && (j == 0 || j == m + 1);
                    if (!corner) add(sample(px + i * step, py + j * step));
                }
            weight = 1.0 / ((m + 2.0) * (m + 2.0));
        }
    }
    ColorRGBA out;
    double a = alpha * weight;
    const float coverage = coverageAt(x, h_ - 1 - r);
    // An uncovered pixel stays at the default colour; boost below 1 only scales alpha.
    if (coverage > 0) {
        if (unit_.boost < 1) a *= unit_.boost;
        if (a > 0 && n > 0) {
            out.r = static_cast<float>(red / n);
            out.g = static_cast<float>(green / n);
            out.b = static_cast<float>(blue / n);
        }
        out.a = static_cast<float>(a);
    }
    // Boost above 1 lifts each colour channel by boost - 1, capped at 1; boost 1.25 adds 0.25.
    if (unit_.boost > 1) {
        const float lift = static_cast<float>(unit_.boost - 1);
        out.r = std::min(1.0f, out.r + lift);
        out.g = std::min(1.0f, out.g + lift);
        out.b = std::min(1.0f, out.b + lift);
    }
    return out;
}

int EffectRender::gradientPass() {
    Box2D box = targetBox_;
    box.unite(pictureBox_);
    // Rows run from the top (largest y) down, so the array row r rises by one each step.
    box.clip(0, 0, w_ - 1, h_ - 1);
    const int x0 = static_cast<int>(std::floor(box.minX));
    const int x1 = static_cast<int>(std::ceil(box.maxX));
    const int yTop = static_cast<int>(std::floor(box.maxY));
    const int yBottom = static_cast<int>(std::floor(box.minY));
    // Corner samples of the row's two corner lines, each evaluated once:
    // the lower line of one row is the upper line of the next.
    const int corners = x1 - x0 + 2;
    std::vector<ColorRGBA> upper(corners), lower(corners);
    std::vector<char> upperValid(corners, 0), lowerValid(corners, 0);
    auto fill = [&](std::vector<ColorRGBA>& line, std::vector<char>& valid, int i, int r) {
        if (!valid[i]) {
            line[i] = sample(x0 + i - sx_, r - sy_);
            valid[i] = 1;
        }
    };
    bool previousRow = false;
    for (int y = yTop; y >= yBottom; --y) {
        const int r = h_ - 1 - y;
        if (cancelled(r)) return manager_.cancelValue;
        // The previous row's lower line, with its valid flags, becomes this row's upper line, so
        // shared corners are not sampled twice.
        if (previousRow) {
            upper.swap(lower);
            upperValid.swap(lowerValid);
        } else {
            std::fill(upperValid.begin(), upperValid.end(), 0);
        }
        // The lower line always starts empty; its corners lie at array row r + 1.
        std::fill(lowerValid.begin(), lowerValid.end(), 0);
        previousRow = true;
        for (int x = x0; x <= x1; ++x) {
            ColorRGBA colour;
            // Pixels with neither input alpha nor mask coverage take no samples and are stored as
            // a default colour.
            if (inputAt(x, r).a > 0 || coverageAt(x, y) > 0) {
                if (!quick_) {
                    const int i = x - x0;
                    fill(upper, upperValid, i, r);
                    fill(upper, upperValid, i + 1, r);
                    fill(lower, lowerValid, i, r + 1);
                    fill(lower, lowerValid, i + 1, r + 1);
                }
                colour = pixelColour(x, r, x0, upper.data(), lower.data());
            }
            drawn_.setPixel(x, y, colour);
            if (colour.a > 0) drawnBox_.extend(x, y);
        }
    }
    return 0;
}

int EffectRender::compositePass() {
    Box2D box = drawnBox_;
    if (unit_.compositeOnOriginal) box.unite(pictureBox_);
    // Emptiness is tested before clipping.
    const bool empty = box.empty();
    box.clip(0, 0, w_ - 1, h_ - 1);
    const int x0 = static_cast<int>(std::floor(box.minX));
    const int x1 = static_cast<int>(std::ceil(box.maxX));
    const int y0 = static_cast<int>(std::floor(box.minY));
    const int y1 = static_cast<int>(std::ceil(box.maxY));
    const bool onOriginal = unit_.compositeOnOriginal;
    const bool alphaTarget = unit_.targetType == MaskMode::Alpha;
    // An alpha target with no feather and no inversion keeps the gradient's own alpha instead of
    // scaling it by coverage.
    const bool keepGradientAlpha =
        alphaTarget && unit_.targetFeather <= 0 && unit_.targetProcessing != EdgeMode::Invert;
    for (int r = 0; r < h_; ++r) {
        const int y = h_ - 1 - r;
        if (cancelled(r)) return manager_.cancelValue;
        for (int x = 0; x < w_; ++x) {
            ColorRGBA& out = outputAt(x, r);
            compositePixel(out, x, r, y, x0, x1, y0, y1, empty, onOriginal, alphaTarget,
                           keepGradientAlpha);
            finishPixel(out, x, y);
        }
    }
    return 0;
}

void EffectRender::compositePixel(ColorRGBA& out, int x, int r, int y, int x0, int x1, int y0,
                                  int y1, bool empty, bool onOriginal, bool alphaTarget,
                                  bool keepGradientAlpha) const {
    // Without the original underneath, pixels outside the drawn box are cleared. With it, every
    // pixel goes on to be composited.
    if (!onOriginal && (x < x0 || x > x1 || y < y0 || y > y1)) {
        out = ColorRGBA();
        return;
    }
    const ColorRGBA& in = inputAt(x, r);
    // Nothing drawn: the original is copied, or the pixel is cleared.
    if (empty) {
        out = onOriginal ? in : ColorRGBA();
        return;
    }
    const float coverage = coverageAt(x, y);
    ColorRGBA g;
    drawn_.getPixel(x, y, g);
    if (g.a == 0) g = ColorRGBA();
    if (!onOriginal) {
        // On its own, the gradient's alpha is scaled by coverage.
        out = ColorRGBA(g.r, g.g, g.b, g.a * coverage);
        return;
    }
    if (coverage <= 0) {
        out = in;
        return;
    }
    if (!keepGradientAlpha) g.a *= coverage;
    ColorRGBA copy = in;
    switch (unit_.transferMode) {
        case BlendMode::Normal:
            g.compositeOver(copy, false, true);
            break;
        case BlendMode::Screen:
        case BlendMode::Multiply:
        case BlendMode::Overlay:
        case BlendMode::Add:
        case BlendMode::MagicGlue1:
        case BlendMode::MagicGlue2:
        case BlendMode::MagicGlue3:
            g.blendOnto(unit_.transferMode, copy);
            break;
        default:  // an unknown mode leaves the picture as it is
            break;
    }
    // An unfeathered alpha target never ends below the input's alpha: copy.a 0.8, coverage 0.5 and
    // in.a 0.6 give max(0.4, 0.6) = 0.6.
    if (alphaTarget && unit_.targetFeather == 0) copy.a = std::max(copy.a * coverage, in.a);
    out = copy;
}

}  // namespace

int renderGradientEffect(VividGradientManager& manager, const ColorRGBA* input, int inputRowExtra,
                         ColorRGBA* output, int outputRowExtra, int width, int height,
                         double ditherScale, double pixelAspect, bool quick, bool dither) {
    // With a callback, a manager that is already cancelled, or a first ask that answers true,
    // stops before any work.
    if (manager.cancelCallback != nullptr) {
        if (manager.cancelled || manager.shouldCancel(0, 0)) return manager.cancelValue;
    }
    // No unit or an empty size returns 0 and leaves the output untouched.
    if (manager.unit == nullptr || width <= 0 || height <= 0) return 0;
    EffectRender render(manager, input, inputRowExtra, output, outputRowExtra, width, height,
                        pixelAspect, quick);
    if (dither) render.setDither(ditherScale);
    return render.run();
}
