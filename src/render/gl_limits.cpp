/*
 * Plain computations for the OpenGL views: they take numbers or strings and return values, so they
 * run without a GL context.
 */
#include "render/gl_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void letterboxInsets(int width, int height, int outputWidth, int outputHeight, double pixelAspect,
                     int& insetX, int& insetY) {
    insetX = 0;
    insetY = 0;
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0 || pixelAspect <= 0.0)
        return;
    double viewAspect = double(width) / height;
    double outputAspect = outputWidth * pixelAspect / outputHeight;
    if (std::fabs(viewAspect - outputAspect) < 0.001) return;
    // Example: an 800 x 400 view (aspect 2) on 640 x 480 output with square pixels (aspect 1.333)
    // is wider. So insetX = (800 - 533) * 0.5 = 133.5, truncated to 133.
    if (viewAspect > outputAspect)
        insetX = static_cast<int>((width - static_cast<int>(height * outputAspect)) * 0.5);
    else
        insetY = static_cast<int>((height - static_cast<int>(width / outputAspect)) * 0.5);
}

int multisampleCount(int antiAlias, int maxSamples) {
    // antiAlias 4 with 8 supported gives 3. antiAlias 0 or 1 gives 0, and a negative maxSamples
    // counts as 0.
    return std::clamp(antiAlias - 1, 0, std::max(0, maxSamples));
}

bool extensionListHas(const char* list, const char* name) {
    if (list == nullptr || name == nullptr || *name == '\0') return false;
    size_t length = std::strlen(name);
    for (const char* p = list; *p != '\0';) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ') ++end;
        // Comparing token length first keeps "GL_ARB_foo" from matching "GL_ARB_foo_bar". Leading
        // and repeated spaces are skipped before each token.
        if (static_cast<size_t>(end - p) == length && std::strncmp(p, name, length) == 0)
            return true;
        p = end;
    }
    return false;
}

float glSpotExponent(double a1, double a2) {
    const double kPi = 3.14159265358979323846;
    double cosine = std::cos((a1 + a2) * 0.5 * kPi / 180.0);
    // The negated test also catches a NaN cosine. For cone angles of 60 and 60 degrees, cos 60 =
    // 0.5 and the exponent is ln 0.9 / ln 0.5, about 0.152.
    if (!(cosine > 0.0)) return 0.0f;
    // A zero cone has ln(cos) = 0: the quotient is minus infinity and the
    // clamp takes it to 0.
    double exponent = std::log(double(0.9f)) / std::log(cosine);
    if (std::isnan(exponent)) return 0.0f;
    return static_cast<float>(std::clamp(exponent, 0.0, 128.0));
}

float glSpotCutoff(double a2) {
    // An a2 of 100 gives 90, and 30 gives 31.
    return static_cast<float>(std::min(a2, 89.0) + 1.0);
}

ColorRGBA contrastShiftColor(const ColorRGBA& color) {
    float shift = color.greyValue() < 0.5f ? 0.05f : -0.03f;
    return ColorRGBA(color.r + shift, color.g + shift, color.b + shift, color.a);
}

ColorRGBA contrastGrey(const ColorRGBA& color) {
    if (color.greyValue() < 0.5f) return ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    return ColorRGBA(0.15f, 0.15f, 0.15f, 1.0f);
}
