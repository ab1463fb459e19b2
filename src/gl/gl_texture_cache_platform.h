// The texture cache's platform in the Win32 world: bitmap resources, GL
// textures in the current context and the shared master context.
#pragma once

#include "render/image/texture_cache.h"

class GLTextureCachePlatform : public TextureCachePlatform {
public:
    // The file's picture through the image file reader the program
    // installs (setFloatImageLoader); null when it does not load.
    std::unique_ptr<ImageBuffer> loadImage(const char* path, bool premultiply) override;
    std::unique_ptr<ImageBuffer> resourceImage(int resourceId) override;
    unsigned createTexture(const ImageBuffer& image, void** context, void** device) override;
    void deleteTexture(unsigned texture) override;
    void currentContext(void** context, void** device) override;
    void makeCurrent(void* context, void* device) override;
    bool makeSharedContextCurrent() override;
    void alert(const char* text) override;
};
