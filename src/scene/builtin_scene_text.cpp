/*
 * Defines the five keyword-line arrays that the built-in scene reads; each holds only its closing
 * null.
 */
#include "scene/builtin_scene_text.h"

const char* const kBuiltinProfileLines[] = {nullptr};
const char* const kBuiltinSphereLines[] = {nullptr};
const char* const kBuiltinLightIconLines[] = {nullptr};
const char* const kBuiltinDirectionIconLines[] = {nullptr};
const char* const kBuiltinDefaultsLines[] = {nullptr};
