// The keyword text of the built-in scene, compiled into the program: five
// arrays of lines, read one after the other into one scene. Each ends with
// a null entry. The arrays are written by tools/builtin_content/ from simple
// geometric designs (see that folder) when the program is built.
#pragma once

// 107 "ProfileI" blocks: the bevel profile library.
extern const char* const kBuiltinProfileLines[];
// The "ObjectP" blocks "sphere", "lightIcon" and "directionIcon".
extern const char* const kBuiltinSphereLines[];
extern const char* const kBuiltinLightIconLines[];
extern const char* const kBuiltinDirectionIconLines[];
// "defaultMtl", "Black.7", "Black.2", "defaultObjXStyle",
// "defaultObjXStyleObject" and the profiles that object uses.
extern const char* const kBuiltinDefaultsLines[];
