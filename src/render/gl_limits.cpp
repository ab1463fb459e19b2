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
    if (viewAspect > outputAspect)
        insetX = static_cast<int>((width - static_cast<int>(height * outputAspect)) * 0.5);
    else
        insetY = static_cast<int>((height - static_cast<int>(width / outputAspect)) * 0.5);
}

int multisampleCount(int antiAlias, int maxSamples) {
    return std::clamp(antiAlias - 1, 0, std::max(0, maxSamples));
}

bool extensionListHas(const char* list, const char* name) {
    if (list == nullptr || name == nullptr || *name == '\0') return false;
    size_t length = std::strlen(name);
    for (const char* p = list; *p != '\0';) {
        while (*p == ' ') ++p;
        const char* end = p;
        while (*end != '\0' && *end != ' ') ++end;
        if (static_cast<size_t>(end - p) == length && std::strncmp(p, name, length) == 0)
            return true;
        p = end;
    }
    return false;
}
