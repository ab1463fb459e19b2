// Empty stand-ins for the built-in content, which the generator writes and
// so cannot link: an empty scene text and blank pictures. Nothing in the
// generator reads them.
#include "scene/files/builtin_scene_text.h"
#include "services/builtin_pictures.h"

const char* const kBuiltinProfileLines[] = {nullptr};
const char* const kBuiltinSphereLines[] = {nullptr};
const char* const kBuiltinLightIconLines[] = {nullptr};
const char* const kBuiltinDirectionIconLines[] = {nullptr};
const char* const kBuiltinDefaultsLines[] = {nullptr};

const std::uint8_t kMaterialBackgroundPixels[kMaterialBackgroundSize * kMaterialBackgroundSize] =
    {};
const std::uint8_t
    kLightStyleBackgroundPixels[kLightStyleBackgroundSize * kLightStyleBackgroundSize] = {};
const std::uint8_t kSpareBackgroundPixels[kSpareBackgroundSize * kSpareBackgroundSize] = {};
const std::uint8_t kMattePicturePixels[kFixedSwatchPictureSize * kFixedSwatchPictureSize] = {};
const std::uint8_t kShadowCatcherPicturePixels[kFixedSwatchPictureSize * kFixedSwatchPictureSize] =
    {};
const std::uint8_t kMaterialPreviewJpeg[kMaterialPreviewJpegSize] = {};
