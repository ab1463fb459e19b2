/*
 * Builds a layer's mask from source colour rows. A per-pixel coverage is taken from alpha,
 * brightness, or a sheared circle or square, and written as the alpha of the mask with the rows
 * reversed, plus optionally into a coloured image. The edge effect and the feather blur then run
 * through ImageBuffer's blur and glow methods, limited to the mask bounds collected while filling.
 * The shape helpers soften the outermost pixel unless quick.
 */
#include "render/image/layer_mask.h"

#include <algorithm>
#include <cmath>

#include "render/image/image_buffer.h"

namespace {

// Coverage of the circle or ellipse of the target at source pixel (x, k).
float circleCoverage(const MaskTarget& t, int x, int k, double pixelAspect, bool quick, float a) {
    // Each row away from the centre shifts the shape sideways by twice the shear.
    double o = t.shear == 0.0 ? 0.0 : (k - t.centerY) * t.shear * 2.0;
    double h = t.halfWidth, v = t.halfHeight;
    // A circle without width or height covers nothing (and the stretch
    // below would divide by zero).
    if (!(h > 0 && v > 0)) return 0.0f;
    double sx = 1.0, sy = 1.0, r;
    // The shorter axis is stretched so the ellipse becomes a circle of the longer half size: h 10
    // and v 5 give sy 2 and r 10, so a pixel 5 rows off centre lies on the edge.
    if (v <= h) {
        sy = h / v;
        r = h;
    } else {
        sx = v / h;
        r = v;
    }
    double dx = pixelAspect * sx * (o + x - t.centerX);
    double dy = sy * (k - t.centerY);
    double d = std::sqrt(dx * dx + dy * dy);
    // The negated test also turns a NaN distance into no coverage.
    if (!(r - std::fabs(dx) >= 0 && r - std::fabs(dy) >= 0 && r - d >= 0)) return 0.0f;
    // Within one pixel of the edge, coverage ramps down to 0: r - d of 0.25 gives 0.25, never
    // above a.
    if (!quick && r - d < 1.0) return std::min(a, static_cast<float>(r - d));
    return a;
}

float squareCoverage(const MaskTarget& t, int x, int k, double pixelAspect, bool quick, float a) {
    double o = t.shear == 0.0 ? 0.0 : (k - t.centerY) * t.shear * 2.0;
    double ex = t.halfWidth - std::fabs(pixelAspect * (o + x - t.centerX));
    double ey = t.halfHeight - std::fabs(k - t.centerY);
    if (!(ex >= 0 && ey >= 0)) return 0.0f;
    if (quick) return a;
    // A corner pixel within one pixel of both edges takes the product: ex and ey of 0.5 give 0.25.
    if (ex < 1 && ey < 1) return std::min(a, static_cast<float>(ex * ey));
    if (ex < 1) return std::min(a, static_cast<float>(ex));
    if (ey < 1) return std::min(a, static_cast<float>(ey));
    return a;
}

// The blur of the mask builder: the smooth blur, or one box pass when quick.
void maskBlur(ImageBuffer& image, double radius, Box2D& region, int channels, bool quick) {
    if (quick)
        image.boxBlurPass(static_cast<float>(radius), &region, channels);
    else
        image.smoothBlur(static_cast<float>(radius), &region, channels);
}

// The edge effect, then the feather, all limited to the mask's bounds.
void applyEdgeEffect(ImageBuffer& mask, MaskTarget& t, bool quick, Box2D& bounds,
                     ImageBuffer* coloured) {
    constexpr int kAllChannels = 15, kAlphaChannel = 8;
    switch (t.edgeMode) {
        case EdgeMode::None:
            // With a coloured image, the feather blurs that image instead, and the feather is
            // cleared so the mask is not blurred by it again at the end.
            if (coloured != nullptr) {
                maskBlur(*coloured, t.feather, bounds, kAllChannels, quick);
                t.feather = 0.0;
            }
            break;
        case EdgeMode::EdgesOnly:
            mask.edgesOnlyMask(t.thickness, &bounds, kAlphaChannel);
            break;
        case EdgeMode::InnerGlow:
        case EdgeMode::OuterGlow: {
            ImageBuffer& glowing = coloured != nullptr ? *coloured : mask;
            // The glow gets the mask as its shape only when the coloured image shares it.
            ImageBuffer* shape = coloured != nullptr && !t.separateMask ? &mask : nullptr;
            if (t.edgeMode == EdgeMode::InnerGlow)
                glowing.innerGlowMask(t.feather, &bounds, quick, shape);
            else
                glowing.outerGlowMask(t.feather, &bounds, quick, shape);
            t.feather = 0.0;
            break;
        }
        default:
            break;
    }
    const bool brightness =
        t.maskMode == MaskMode::Brightness || t.maskMode == MaskMode::BrightnessAlpha;
    // A brightness mask kept separate from a coloured image takes a radius 1 blur of all channels,
    // and then another of alpha through the feather set here.
    if (coloured != nullptr && t.separateMask && brightness) {
        t.feather = 1.0;
        maskBlur(mask, 1.0, bounds, kAllChannels, quick);
    }
    if (t.feather > 0) maskBlur(mask, t.feather, bounds, kAlphaChannel, quick);
}

}  // namespace

int buildLayerMask(ImageBuffer& mask, MaskTarget t, const ColorRGBA* source, int rowSkip, int width,
                   int height, double pixelAspect, bool quick, Box2D& maskBounds,
                   Box2D& sourceBounds, LayerMaskProgress progress, ImageBuffer* coloured,
                   int colourKind, const ColorRGBA& colour) {
    int status = 0;
    const bool brightness =
        t.maskMode == MaskMode::Brightness || t.maskMode == MaskMode::BrightnessAlpha;
    // A brightness window cuts pixels off sharply, so a zero feather becomes 1.
    if (brightness && t.feather == 0.0) t.feather = 1.0;
    for (int k = 0; k < height; ++k) {
        // Stopping leaves the mask partly filled, with no edge effect or feather.
        if (progress != nullptr && progress(k, height, &status)) return status;
        const int m = height - 1 - k;
        const ColorRGBA* row = source + static_cast<size_t>(k) * (width + rowSkip);
        for (int x = 0; x < width; ++x) {
            const ColorRGBA& s = row[x];
            float coverage = 0.0f;
            // Source bounds follow source alpha whatever the coverage, so they can differ from the
            // mask bounds.
            if (s.a > 0) sourceBounds.extend(x, m);
            switch (t.maskMode) {
                case MaskMode::None:
                    coverage = 1.0f;
                    break;
                case MaskMode::Alpha:
                    coverage = s.a;
                    break;
                case MaskMode::Circle:
                case MaskMode::CircleAlpha:
                    coverage = circleCoverage(t, x, k, pixelAspect, quick,
                                              t.maskMode == MaskMode::Circle ? 1.0f : s.a);
                    break;
                case MaskMode::Square:
                case MaskMode::SquareAlpha:
                    coverage = squareCoverage(t, x, k, pixelAspect, quick,
                                              t.maskMode == MaskMode::Square ? 1.0f : s.a);
                    break;
                case MaskMode::Brightness:
                case MaskMode::BrightnessAlpha: {
                    // Luminance with the well-known 0.299, 0.587, 0.114 weights, capped at 1; both
                    // cutoffs are inclusive.
                    double y = std::min(1.0, 0.299 * s.r + 0.587 * s.g + 0.114 * s.b);
                    if (t.darkCutoff <= y && y <= t.brightCutoff)
                        coverage = t.maskMode == MaskMode::Brightness ? 1.0f : s.a;
                    break;
                }
                default:
                    break;
            }
            if (t.edgeMode == EdgeMode::Invert) coverage = 1.0f - coverage;
            // Every mask pixel is written, uncovered ones with alpha 0; the coloured image gets
            // only covered pixels.
            mask.setPixel(x, m, ColorRGBA(0, 0, 0, coverage));
            if (coverage > 0) {
                maskBounds.extend(x, m);
                if (coloured != nullptr) {
                    ColorRGBA c = colourKind == 1   ? colour
                                  : colourKind == 2 ? s
                                                    : ColorRGBA(0, 0, 0, 0);
                    c.a = coverage;
                    coloured->setPixel(x, m, c);
                }
            }
        }
    }
    applyEdgeEffect(mask, t, quick, maskBounds, coloured);
    return status;
}
